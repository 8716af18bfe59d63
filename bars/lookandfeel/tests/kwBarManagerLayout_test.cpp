// Tests of the layout storage: a layout written to the registry and to an ini file in their
// formats and read back; saving again keeps only the current bars and nothing but the manager's
// keys goes; bars made at run time come back; a damaged or foreign layout leaves the design in
// place, one with a huge number in a name is read in the time of the sections it holds, and a
// user glyph announcing more than its bytes is refused in their time; a layout file of many
// sections is read in about the time of its text; a manager read from a description reads its
// layout and writes it when its form goes.
#include "BarTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "FileUtils.h"
#include "OsPort.h"
#include "Filer.h"
#include "IniFiles.h"
#include "Registry.h"
#include "StrUtils.h"
#include "kwBarUtils.h"

namespace {

const char* const kRoot = "\\Software\\VelborTests";
const char* const kPath = "Software\\VelborTests\\BarLayout";
const char* const kKey = "\\Software\\VelborTests\\BarLayout";

String TempIni(const char* Name) { return OsPort::TempFolder() + Name; }

// What a layout holds of a manager, as text to compare.
String Snapshot(TkwBarManager* Manager) {
  String s = "LargeIcons=" + IntToStr(Manager->LargeIcons()) + " MenuAnimations=" + IntToStr(Manager->MenuAnimations()) +
             " ShowHint=" + IntToStr(Manager->ShowHint()) + "\n";
  auto links = [&](TkwBarItemLinks* Links) {
    for (int j = 0; j < Links->Count(); ++j) {
      TkwBarItemLink* link = Links->Items(j);
      s += "  " + (link->Item() ? link->Item()->Name() : String("-")) + " group=" + IntToStr(link->BeginGroup()) +
           " visible=" + IntToStr(link->Visible()) + " caption=" + link->GetCaption() +
           " paint=" + IntToStr(link->GetPaintStyle()) + " glyph=" + IntToStr(link->UserDefine().Contains(udGlyph)) +
           "\n";
    }
  };
  for (int i = 0; i < Manager->Bars()->Count(); ++i) {
    TkwBar* bar = Manager->Bars()->Items(i);
    s += bar->Caption() + " style=" + IntToStr(bar->DockingStyle()) + " docked=" + IntToStr(bar->DockedDockingStyle()) +
         " row=" + IntToStr(bar->Row()) + " oneOnRow=" + IntToStr(bar->OneOnRow) + " float=" + IntToStr(bar->FloatLeft()) +
         "," + IntToStr(bar->FloatTop()) + "," + IntToStr(bar->FloatClientWidth()) + "," +
         IntToStr(bar->FloatClientHeight()) + " visible=" + IntToStr(bar->Visible()) + "\n";
    links(bar->ItemLinks());
  }
  for (int i = 0; i < Manager->GetItemCount(); ++i)
    if (TkwBarItemLinks* sub = Manager->GetItem(i)->GetSubItemLinks()) {
      s += Manager->GetItem(i)->Name() + ":\n";
      links(sub);
    }
  return s;
}

class Layout : public BarFormTest {
 protected:
  void SetUp() override {
    BarFormTest::SetUp();
    TRegistry().DeleteKey(kRoot);
    Form->SetName("frmLayout");
    Manager->SetName("kwBarManager1");
    for (const char* name : {"btnOuvrir", "btnEnregistrer", "btnImprimer", "btnCopier", "btnColler"}) {
      TTestBarButton* item = AddButton(String("&") + (name + 3));
      item->SetName(name);
    }
    Edition = new TTestSubItem(Form.get());
    Edition->SetName("mnuEdition");
    Edition->SetCaption("&Edition");
    Edition->SetCategory(0);
    Edition->ItemLinks()->Add()->SetItem(Item("btnCopier"));
    Edition->ItemLinks()->Add()->SetItem(Item("btnColler"));
    Standard = AddBar("Standard", false);
    Link(Standard, Item("btnOuvrir"));
    Link(Standard, Item("btnEnregistrer"), true);
    Link(Standard, Item("btnImprimer"))->SetVisible(false);
    Link(Standard, Edition);
    Standard->SetRow(1);
    Standard->SetVisible(true);
    Tools = AddBar("Outils", false);
    Tools->SetDockingStyle(dsNone);
    Tools->SetFloatLeft(520);
    Tools->SetFloatTop(300);
    Tools->SetFloatClientWidth(140);
    Tools->SetFloatClientHeight(26);
    Link(Tools, Item("btnCopier"))->SetUserCaption("Copie");
    Link(Tools, Item("btnColler"))->SetUserPaintStyle(psCaptionGlyph);
    Tools->SetVisible(true);
    ShowForm();
  }
  void TearDown() override {
    BarFormTest::TearDown();
    TRegistry().DeleteKey(kRoot);
    OsPort::DeleteFile(TempIni("velbor-bars-layout.ini"));
  }
  TkwBarItem* Item(const char* Name) { return Manager->FindItemByName(Name); }
  // Everything a layout holds changed.
  void ChangeEverything() {
    Manager->SetLargeIcons(true);
    Manager->SetMenuAnimations(maFade);
    Manager->SetShowHint(false);
    delete Standard->ItemLinks()->Items(0);
    Standard->ItemLinks()->Items(0)->SetBeginGroup(false);
    Standard->SetRow(3);
    Standard->OneOnRow = true;
    Standard->SetDockingStyle(dsBottom);
    Tools->ItemLinks()->Items(0)->SetUserDefine({});
    Tools->SetVisible(false);
    Tools->SetFloatLeft(40);
    Edition->ItemLinks()->Clear();
  }
  TkwBar* Standard = nullptr;
  TkwBar* Tools = nullptr;
  TTestSubItem* Edition = nullptr;
};

TEST_F(Layout, IsWrittenToTheRegistryInItsFormatAndReadBack) {
  // A glyph of the user's: the registry keeps it as a bitmap.
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(16, 15);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 16, 15));
  glyph.Canvas()->SetPixels(3, 4, clBlue);
  Tools->ItemLinks()->Items(1)->SetUserGlyph(&glyph);
  String saved = Snapshot(Manager);
  Manager->SaveToRegistry(kPath);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  EXPECT_EQ(reg.ReadInteger("BarCount"), 2);
  EXPECT_EQ(reg.ReadInteger("MenuAnimations"), maNone);
  EXPECT_TRUE(reg.ReadBool("ShowHint"));
  EXPECT_TRUE(reg.ValueExists("MenusShowRecentItemsFirst"));
  ASSERT_TRUE(reg.OpenKeyReadOnly(String(kKey) + "\\Bar1"));
  EXPECT_EQ(reg.ReadString("Caption"), "Outils");
  EXPECT_EQ(reg.ReadInteger("DockingStyle"), dsNone);
  EXPECT_EQ(reg.ReadInteger("FloatLeft"), 520);
  EXPECT_EQ(reg.ReadInteger("ItemLinkCount"), 2);
  ASSERT_TRUE(reg.OpenKeyReadOnly(String(kKey) + "\\Bar0\\ItemLink1"));
  EXPECT_EQ(reg.ReadString("ItemName"), "btnEnregistrer");
  EXPECT_TRUE(reg.ReadBool("BeginGroup"));
  EXPECT_EQ(reg.GetDataType("UserDefine"), rdBinary);
  EXPECT_EQ(reg.GetDataSize("UserDefine"), 1);
  ASSERT_TRUE(reg.OpenKeyReadOnly(String(kKey) + "\\Bar1\\ItemLink0"));
  BYTE defines = 0;
  reg.ReadBinaryData("UserDefine", &defines, 1);
  EXPECT_EQ(defines, 1);
  EXPECT_EQ(reg.ReadString("UserCaption"), "Copie");
  EXPECT_TRUE(reg.ValueExists("UseCount"));
  ASSERT_TRUE(reg.OpenKeyReadOnly(String(kKey) + "\\SubItem_mnuEdition"));
  EXPECT_EQ(reg.ReadInteger("ItemLinkCount"), 2);
  reg.CloseKey();
  ChangeEverything();
  Tools->ItemLinks()->Items(1)->SetUserDefine({});
  ASSERT_NE(Snapshot(Manager), saved);
  Manager->LoadFromRegistry(kPath);
  EXPECT_EQ(Snapshot(Manager), saved);
  TBitmap* read = Tools->ItemLinks()->Items(1)->GetGlyph();
  ASSERT_EQ(read->Width(), 16);
  EXPECT_EQ(read->Height(), 15);
  EXPECT_EQ(ColorToRGB(read->Canvas()->Pixels(3, 4)), ColorToRGB(clBlue));
  EXPECT_EQ(ColorToRGB(read->Canvas()->Pixels(10, 10)), ColorToRGB(clRed));
  EXPECT_EQ(Standard->GetControl()->DockSite(), Manager->Bars()->EdgeDockSite(dsTop));
  ASSERT_NE(WindowOf(Tools), nullptr);
  EXPECT_TRUE(IsWindowVisible(WindowOf(Tools)->Handle()));
}

TEST_F(Layout, IsWrittenToAnIniFileInItsSectionsAndReadBack) {
  String file = TempIni("velbor-bars-layout.ini");
  String saved = Snapshot(Manager);
  Manager->SaveToIniFile(file);
  TStringList lines;
  lines.LoadFromFile(file);
  String text = lines.Text();
  for (const char* expected : {"[frmLayout.kwBarManager1.Main]", "BarCount=2", "[frmLayout.kwBarManager1.Bar0]",
                               "Caption=Standard", "[frmLayout.kwBarManager1.Bar0.ItemLink1]", "ItemName=btnEnregistrer",
                               "BeginGroup=1", "[frmLayout.kwBarManager1.Bar1.ItemLink0]", "UserDefine=1",
                               "UserCaption=Copie", "[frmLayout.kwBarManager1.SubItem_mnuEdition]"})
    EXPECT_NE(text.find(expected), String::npos) << expected << "\n" << text;
  ChangeEverything();
  Manager->LoadFromIniFile(file);
  EXPECT_EQ(Snapshot(Manager), saved);
}

// Saving again keeps exactly the bars there are, and leaves what is not the manager's.
TEST_F(Layout, SavingAgainKeepsOnlyTheCurrentBarsAndOtherKeysAndSections) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(String(kKey) + "\\Settings", true));
    reg.WriteString("Theme", "sombre");
  }
  TkwBar* extra = AddBar("Extra", false);
  Manager->SaveToRegistry(kPath);
  EXPECT_TRUE(TRegistry().KeyExists(String(kKey) + "\\Bar2"));
  delete extra;
  Manager->SaveToRegistry(kPath);
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(String(kKey) + "\\Bar2"));
  EXPECT_TRUE(reg.KeyExists(String(kKey) + "\\Bar1\\ItemLink1"));
  ASSERT_TRUE(reg.OpenKeyReadOnly(String(kKey) + "\\Settings"));
  EXPECT_EQ(reg.ReadString("Theme"), "sombre");
  // An ini file shared by two managers keeps both.
  String file = TempIni("velbor-bars-layout.ini");
  TFormPtr<TForm> other(CreateForm<TForm>(nullptr));
  other->SetName("frmOther");
  auto* second = new TkwBarManager(other.get());
  second->SetName("kwBarManager1");
  second->Bars()->Add()->SetCaption("Autre");
  second->SaveToIniFile(file);
  Manager->SaveToIniFile(file);
  second->SaveToIniFile(file);
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadString("frmLayout.kwBarManager1.Bar1", "Caption", ""), "Outils");
  EXPECT_EQ(ini.ReadString("frmOther.kwBarManager1.Bar0", "Caption", ""), "Autre");
}

TEST_F(Layout, BarsMadeAtRunTimeComeBack) {
  TkwBar* extra = AddBar("Mes commandes", false);
  Link(extra, Item("btnImprimer"));
  extra->SetVisible(true);
  String saved = Snapshot(Manager);
  Manager->SaveToRegistry(kPath);
  delete extra;
  ASSERT_EQ(Manager->Bars()->Count(), 2);
  Manager->LoadFromRegistry(kPath);
  ASSERT_EQ(Manager->Bars()->Count(), 3);
  EXPECT_EQ(Snapshot(Manager), saved);
}

// A layout says which bars show: a bar it does not hold is hidden, from either store; one it holds
// as hidden hides too.
TEST_F(Layout, LoadingHidesTheBarsTheLayoutDoesNotShow) {
  String file = TempIni("velbor-bars-layout.ini");
  Tools->SetVisible(false);
  Manager->SaveToRegistry(kPath);
  Manager->SaveToIniFile(file);
  TkwBar* extra = AddBar("Extra", false);
  Link(extra, Item("btnImprimer"));
  for (bool registry : {true, false}) {
    SCOPED_TRACE(registry ? "registry" : "ini file");
    extra->SetVisible(true);
    Tools->SetVisible(true);
    if (registry)
      Manager->LoadFromRegistry(kPath);
    else
      Manager->LoadFromIniFile(file);
    EXPECT_TRUE(Standard->Visible());
    EXPECT_FALSE(Tools->Visible());
    EXPECT_FALSE(extra->Visible());
    EXPECT_EQ(extra->GetControl(), nullptr);
  }
}

// A link without item (a reset keeps the link of an item that is gone) counts in the bar's links
// but has no key or section of its own: the links after it are read back all the same, from either
// store, wherever it stands, and whatever the recent order of the links (here the first link is the
// least recently used: its recent index is the count's last).
TEST_F(Layout, TheLinksAroundALinkWithoutItemAreReadBack) {
  const struct {
    const char* Name;
    std::vector<const char*> Items;  // nullptr: a link without item
  } layouts[] = {
      {"before the last links", {"btnOuvrir", nullptr, "btnImprimer", "btnCopier"}},
      {"last", {"btnOuvrir", "btnImprimer", "btnCopier", nullptr}},
  };
  String file = TempIni("velbor-bars-layout.ini");
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    TkwBar* recent = AddBar("Récents"_a, false);
    for (const char* item : layout.Items)
      if (item)
        Link(recent, Item(item));
      else
        recent->ItemLinks()->Add();
    TkwBarItemLink* first = recent->ItemLinks()->Items(0);
    first->MarkUnused();
    recent->SetVisible(true);
    ASSERT_EQ(first->GetRecentIndex(), 3);
    const String expected = "btnOuvrir btnImprimer btnCopier ";
    auto links = [&] {
      String names;
      for (int j = 0; j < recent->ItemLinks()->Count(); ++j)
        if (TkwBarItem* item = recent->ItemLinks()->Items(j)->Item()) names += item->Name() + " ";
      return names;
    };
    Manager->SaveToRegistry(kPath);
    Manager->SaveToIniFile(file);
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKeyReadOnly(String(kKey) + "\\Bar2"));
      EXPECT_EQ(reg.ReadInteger("ItemLinkCount"), 4);
    }
    for (bool registry : {true, false}) {
      SCOPED_TRACE(registry ? "registry" : "ini file");
      recent->ItemLinks()->Clear();
      Link(recent, Item("btnColler"));
      if (registry)
        Manager->LoadFromRegistry(kPath);
      else
        Manager->LoadFromIniFile(file);
      EXPECT_EQ(links(), expected);
    }
    delete recent;
  }
}

TEST_F(Layout, UsageIsKeptOnlyWithTheEnhancedStyle) {
  Manager->SetStyle(bmsStandard);
  Manager->SaveToRegistry(kPath);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(String(kKey) + "\\Bar0\\ItemLink0"));
  EXPECT_FALSE(reg.ValueExists("UseCount"));
  EXPECT_FALSE(reg.ValueExists("RecentIndex"));
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  EXPECT_FALSE(reg.ValueExists("MenusShowRecentItemsFirst"));
}

// Each damage of a layout saved from the state there is now: whatever is wrong is refused, so the
// state after loading is the one before.
TEST_F(Layout, ADamagedOrForeignRegistryLayoutLeavesTheDesignInPlace) {
  struct Case {
    const char* Name;
    const char* Key;  // below the layout's key
    const char* Value;
    int Integer;      // written as an integer unless Text is given
    const char* Text;
    bool Delete;
  } cases[] = {
      {"a huge bar count", "", "BarCount", 1000000, nullptr, false},
      {"a negative bar count", "", "BarCount", -3, nullptr, false},
      {"an unknown animation", "", "MenuAnimations", 42, nullptr, false},
      {"an unknown docking style", "Bar0", "DockingStyle", 99, nullptr, false},
      {"an unknown docked style", "Bar0", "DockedDockingStyle", -7, nullptr, false},
      {"a negative row", "Bar0", "Row", -5, nullptr, false},
      {"a width no window can have", "Bar1", "FloatClientWidth", 0x7FFFFFFF, nullptr, false},
      {"a caption of another type", "Bar0", "Caption", 12, nullptr, false},
      {"a visibility of another type", "Bar1", "Visible", 0, "yes", false},
      {"a dock site that is an edit", "Bar0", "DockControl", 0, "Edit1", false},
      {"a dock site of nothing", "Bar0", "DockControl", 0, "frmNowhere.Dock1", false},
      {"a link count missing", "Bar0", "ItemLinkCount", 0, nullptr, true},
      {"a link count far too large", "Bar0", "ItemLinkCount", 5000, nullptr, false},
      {"a negative link count", "SubItem_mnuEdition", "ItemLinkCount", -1, nullptr, false},
      {"unknown flags of a link", "Bar1\\ItemLink0", "UserDefine", 0, "\xFF", false},
      {"an unknown paint style", "Bar1\\ItemLink1", "UserPaintStyle", 17, nullptr, false},
      {"a usage index out of range", "Bar0\\ItemLink0", "RecentIndex", 9999, nullptr, false},
      {"a negative use count", "Bar0\\ItemLink0", "UseCount", -40, nullptr, false},
  };
  auto* edit = new TTestEdit(Form.get());
  edit->SetName("Edit1");
  edit->SetParent(Form.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRegistry().DeleteKey(kRoot);
    Manager->SaveToRegistry(kPath);
    String before = Snapshot(Manager);
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(*c.Key ? String(kKey) + "\\" + c.Key : String(kKey), false));
      if (c.Delete)
        reg.DeleteValue(c.Value);
      else if (String(c.Value) == "UserDefine")
        reg.WriteBinaryData(c.Value, c.Text, 1);
      else if (c.Text)
        reg.WriteString(c.Value, c.Text);
      else
        reg.WriteInteger(c.Value, c.Integer);
    }
    DWORD start = GetTickCount();
    EXPECT_NO_THROW(Manager->LoadFromRegistry(kPath));
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_EQ(Snapshot(Manager), before);
  }
  // A layout of another form: none of its links names an item here.
  TRegistry().DeleteKey(kRoot);
  Manager->SaveToRegistry(kPath);
  String before = Snapshot(Manager);
  {
    TRegistry reg;
    for (const char* key : {"Bar0\\ItemLink0", "Bar0\\ItemLink1", "Bar0\\ItemLink2", "Bar0\\ItemLink3",
                            "Bar1\\ItemLink0", "Bar1\\ItemLink1"}) {
      ASSERT_TRUE(reg.OpenKey(String(kKey) + "\\" + key, false)) << key;
      reg.WriteString("ItemName", String("btnEtranger") + key[3]);
    }
  }
  Manager->LoadFromRegistry(kPath);
  EXPECT_EQ(Snapshot(Manager), before);
}

TEST_F(Layout, ADamagedIniLayoutLeavesTheDesignInPlace) {
  String file = TempIni("velbor-bars-layout.ini");
  struct Case {
    const char* Section;
    const char* Key;
    const char* Value;
  } cases[] = {{"Main", "BarCount", "beaucoup"},     {"Main", "MenuAnimations", "-1"},
               {"Bar0", "DockingStyle", "9"},         {"Bar1", "FloatTop", "99999999"},
               {"Bar0", "ItemLinkCount", "-2"},       {"Bar0.ItemLink1", "ItemName", "btnInconnu"},
               {"Bar1.ItemLink1", "UserDefine", "64"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.Section) + " " + c.Key);
    OsPort::DeleteFile(file);
    Manager->SaveToIniFile(file);
    String before = Snapshot(Manager);
    {
      TMemIniFile ini(file);
      ini.WriteString(String("frmLayout.kwBarManager1.") + c.Section, c.Key, c.Value);
      ini.UpdateFile();
    }
    EXPECT_NO_THROW(Manager->LoadFromIniFile(file));
    String after = Snapshot(Manager);
    if (String(c.Key) == "ItemName") {
      // One unknown link is dropped with its values; the others stay.
      EXPECT_EQ(after.find("btnEnregistrer"), after.rfind("btnEnregistrer")) << after;
      Link(Standard, Item("btnEnregistrer"), true)->SetIndex(1);
      after = Snapshot(Manager);
    }
    EXPECT_EQ(after, before);
  }
}

// The process's resident memory, in megabytes.
long ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6) / 1024;
  return 0;
}

// Watches the loading of one layout from a plain thread that touches no window: a load still
// running after its time, or a process grown past its memory bound, is named and the program ends,
// since a load that loops for hours never comes back to the test to be checked.
class TLoadWatch {
 public:
  TLoadWatch(const std::string& What, int Seconds, long Megabytes)
      : FWhat(What), FSeconds(Seconds), FMegabytes(Megabytes), FStart(ResidentMegabytes()), FWatch([this] { Watch(); }) {}
  ~TLoadWatch() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FDone = true;
    }
    FWake.notify_all();
    FWatch.join();
  }

 private:
  void Watch() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(FLock);
    while (!FWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return FDone; })) {
      const long resident = ResidentMegabytes();
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(FSeconds) || resident > FStart + FMegabytes) {
        std::fprintf(stderr, "\n%s: still loading after %d s or past %ld MB more (%ld MB resident, %ld at its start)\n",
                     FWhat.c_str(), FSeconds, FMegabytes, resident, FStart);
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }
  const std::string FWhat;
  const int FSeconds;
  const long FMegabytes;
  const long FStart;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FDone = false;
  std::thread FWatch;
};

// A layout edited by hand with numbers of nine digits in its names, and a count to match: a bar
// "Bar900000000" and a link "ItemLink999999999" of the first bar, the second bar's section taken
// out. From the registry and from an ini file, it loads in the time of the sections it holds:
// the bars there are take their sections, the second bar stays hidden (a gap stays a gap), the
// far section makes one bar after them, and the far link comes after the first bar's links.
TEST_F(Layout, AHugeNumberInASectionNameMakesOnlyTheBarsAndLinksThere) {
  const String file = TempIni("velbor-bars-layout.ini");
  const String expectedStandard = "btnOuvrir btnEnregistrer btnImprimer mnuEdition btnColler ";
  auto names = [](TkwBar* Bar) {
    String text;
    for (int j = 0; j < Bar->ItemLinks()->Count(); ++j)
      if (TkwBarItem* item = Bar->ItemLinks()->Items(j)->Item()) text += item->Name() + " ";
    return text;
  };
  for (bool registry : {true, false}) {
    SCOPED_TRACE(registry ? "registry" : "ini file");
    while (Manager->Bars()->Count() > 2) delete Manager->Bars()->Items(2);
    while (Standard->ItemLinks()->Count() > 4) delete Standard->ItemLinks()->Items(4);
    Standard->SetVisible(true);
    Tools->SetVisible(true);
    TRegistry().DeleteKey(kRoot);
    OsPort::DeleteFile(file);
    if (registry) {
      Manager->SaveToRegistry(kPath);
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(kKey, false));
      reg.WriteInteger("BarCount", 900000001);
      ASSERT_TRUE(reg.DeleteKey("Bar1"));
      ASSERT_TRUE(reg.OpenKey(String(kKey) + "\\Bar0", false));
      reg.WriteInteger("ItemLinkCount", 1000000000);
      ASSERT_TRUE(reg.OpenKey(String(kKey) + "\\Bar0\\ItemLink999999999", true));
      reg.WriteString("ItemName", "btnColler");
      ASSERT_TRUE(reg.OpenKey(String(kKey) + "\\Bar900000000", true));
      reg.WriteString("Caption", "Lointaine");
      reg.WriteInteger("DockingStyle", dsTop);
      reg.WriteBool("Visible", true);
      reg.WriteInteger("ItemLinkCount", 1);
      ASSERT_TRUE(reg.OpenKey(String(kKey) + "\\Bar900000000\\ItemLink0", true));
      reg.WriteString("ItemName", "btnImprimer");
    } else {
      Manager->SaveToIniFile(file);
      TMemIniFile ini(file);
      const String p = "frmLayout.kwBarManager1.";
      ini.WriteInteger(p + "Main", "BarCount", 900000001);
      ini.EraseSection(p + "Bar1");
      ini.EraseSection(p + "Bar1.ItemLink0");
      ini.EraseSection(p + "Bar1.ItemLink1");
      ini.WriteInteger(p + "Bar0", "ItemLinkCount", 1000000000);
      ini.WriteString(p + "Bar0.ItemLink999999999", "ItemName", "btnColler");
      ini.WriteString(p + "Bar900000000", "Caption", "Lointaine");
      ini.WriteInteger(p + "Bar900000000", "DockingStyle", dsTop);
      ini.WriteBool(p + "Bar900000000", "Visible", true);
      ini.WriteInteger(p + "Bar900000000", "ItemLinkCount", 1);
      ini.WriteString(p + "Bar900000000.ItemLink0", "ItemName", "btnImprimer");
      ini.UpdateFile();
    }
    const auto start = std::chrono::steady_clock::now();
    {
      TLoadWatch watch(registry ? "the registry layout" : "the ini layout", 20, 200);
      if (registry)
        Manager->LoadFromRegistry(kPath);
      else
        Manager->LoadFromIniFile(file);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    ASSERT_EQ(Manager->Bars()->Count(), 3);
    EXPECT_EQ(names(Standard), expectedStandard);
    EXPECT_TRUE(Standard->Visible());
    EXPECT_FALSE(Tools->Visible());
    TkwBar* distant = Manager->Bars()->Items(2);
    EXPECT_EQ(distant->Caption(), "Lointaine");
    EXPECT_EQ(names(distant), "btnImprimer ");
    EXPECT_TRUE(distant->Visible());
  }
}

// A user glyph of 1,080 bytes whose header announces an 8-bit run-length picture of 32,768 x 32,768
// pixels, its runs only an end of picture: what it says would take a gigabyte to make, what it holds
// fills nothing. It is refused as a damaged picture before any image is made, in the time and memory
// of its bytes, and its link's bar keeps the design's links, as with any other damaged value.
TEST_F(Layout, AUserGlyphAnnouncingMoreThanItsBytesIsRefusedInTheirTime) {
  Manager->SaveToRegistry(kPath);
  const String before = Snapshot(Manager);
  {
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = 32768;
    info.biHeight = 32768;
    info.biPlanes = 1;
    info.biBitCount = 8;
    info.biCompression = BI_RLE8;
    const String runs("\0\x01", 2);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info) + 256 * sizeof(RGBQUAD);
    file.bfSize = file.bfOffBits + DWORD(runs.size());
    String glyph(reinterpret_cast<const char*>(&file), sizeof(file));
    glyph.append(reinterpret_cast<const char*>(&info), sizeof(info));
    glyph.append(256 * sizeof(RGBQUAD), '\x40');
    glyph += runs;
    ASSERT_EQ(glyph.size(), 1080u);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(String(kKey) + "\\Bar1\\ItemLink0", false));
    const BYTE defines = 1 | 2;  // the caption and the glyph
    reg.WriteBinaryData("UserDefine", &defines, 1);
    reg.WriteBinaryData("UserGlyph", glyph.data(), int(glyph.size()));
  }
  const auto start = std::chrono::steady_clock::now();
  {
    TLoadWatch watch("the layout with a glyph of a gigabyte", 10, 100);
    EXPECT_NO_THROW(Manager->LoadFromRegistry(kPath));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(Snapshot(Manager), before);
  EXPECT_FALSE(Tools->ItemLinks()->Items(0)->UserDefine().Contains(udGlyph));
}

String FileText(const String& Path) {
  OsPort::FileHandle file = OsPort::OpenFile(Path, OsPort::fmOpenRead);
  if (file == OsPort::InvalidHandle) return String();
  String text(std::size_t(OsPort::SeekFile(file, 0, OsPort::SeekOrigin::End)), '\0');
  OsPort::SeekFile(file, 0, OsPort::SeekOrigin::Begin);
  OsPort::ReadFile(file, text.data(), std::int64_t(text.size()));
  OsPort::CloseFile(file);
  return text;
}

void WriteFileText(const String& Path, const String& Text) {
  OsPort::FileHandle file = OsPort::CreateFile(Path);
  ASSERT_NE(file, OsPort::InvalidHandle);
  OsPort::WriteFile(file, Text.data(), std::int64_t(Text.size()));
  OsPort::CloseFile(file);
}

// A layout file of many sections is read in about the time the file takes to read bare (its text
// read and parsed into a TMemIniFile): a bar of 20,000 links (hidden: what is timed is the reading,
// not its window laying 20,000 buttons out), and a layout of two bars among the sections of 100,000
// other forms (the form's own layout at the end of the file). Reading their sections one by one
// among all the others took a minute.
TEST_F(Layout, ALayoutFileOfManySectionsIsReadInTheTimeOfItsText) {
  const String file = TempIni("velbor-bars-layout.ini");
  const String p = "frmLayout.kwBarManager1.";
  OsPort::DeleteFile(file);
  Manager->SaveToIniFile(file);
  const String saved = FileText(file);
  const String savedSnapshot = Snapshot(Manager);
  const char* const items[] = {"btnOuvrir", "btnEnregistrer", "btnImprimer", "btnCopier", "btnColler"};

  String manyLinks = saved;
  const String count = "[" + p + "Bar0]";
  const std::size_t bar0 = manyLinks.find(count);
  ASSERT_NE(bar0, String::npos);
  const std::size_t links = manyLinks.find("ItemLinkCount=4", bar0);
  ASSERT_NE(links, String::npos);
  manyLinks.replace(links, 15, "ItemLinkCount=20000");
  const std::size_t visible = manyLinks.find("\r\nVisible=1\r\n", bar0);
  ASSERT_LT(visible, links);
  manyLinks.replace(visible, 13, "\r\nVisible=0\r\n");
  for (int j = 4; j < 20000; ++j)
    manyLinks += "\r\n[" + p + "Bar0.ItemLink" + IntToStr(j) + "]\r\nItemName=" + items[j % 5] +
                 "\r\nBeginGroup=0\r\nUserDefine=0\r\nVisible=1\r\nUseCount=0\r\nRecentIndex=-1\r\n";

  String amongOthers;
  for (int k = 0; k < 100000; ++k)
    amongOthers += "[frmAutre" + IntToStr(k) + ".kwBarManager1.Bar0]\r\nCaption=Autre\r\nRow=0\r\nVisible=1\r\n\r\n";
  amongOthers += saved;

  const struct {
    const char* Name;
    const String& Text;
  } cases[] = {{"a bar of 20,000 links", manyLinks}, {"two bars among 100,000 other forms", amongOthers}};
  using std::chrono::steady_clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileText(file, c.Text);
    const auto bareStart = steady_clock::now();
    { TMemIniFile bare(file); }
    const auto bare = steady_clock::now() - bareStart;
    ChangeEverything();
    const auto start = steady_clock::now();
    {
      TLoadWatch watch(c.Name, 120, 400);
      Manager->LoadFromIniFile(file);
    }
    const auto elapsed = steady_clock::now() - start;
    EXPECT_LT(elapsed, 3 * bare + std::chrono::milliseconds(500))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms against "
        << std::chrono::duration_cast<std::chrono::milliseconds>(bare).count() << " ms bare";
    if (&c.Text == &manyLinks) {
      ASSERT_EQ(Standard->ItemLinks()->Count(), 20000);
      EXPECT_EQ(Standard->ItemLinks()->Items(19999)->Item()->Name(), items[19999 % 5]);
      EXPECT_FALSE(Standard->Visible());
      WriteFileText(file, saved);
      Manager->LoadFromIniFile(file);
    }
    EXPECT_EQ(Snapshot(Manager), savedSnapshot);
  }
}

// The program's path: a manager read from its description takes the stored layout, and stores it
// when its form's window goes.
TEST_F(Layout, IsReadWithTheManagerAndWrittenWhenTheFormGoes) {
  String file = TempIni("velbor-bars-layout.ini");
  OsPort::DeleteFile(file);
  String description =
      "object frmStored: TForm\n"
      "  Width = 400\n"
      "  Height = 200\n"
      "  object kwBarManager1: TkwBarManager\n"
      "    Bars = <\n"
      "      item\n"
      "        Caption = 'Standard'\n"
      "        DockedDockingStyle = dsTop\n"
      "        DockingStyle = dsTop\n"
      "        ItemLinks = <\n"
      "          item\n"
      "            Item = btnOuvrir\n"
      "          end>\n"
      "        Visible = True\n"
      "      end>\n"
      "    Categories = (\n"
      "      'Default')\n"
      "    IniFileName = '" + file + "'\n"
      "    StoreInIniFile = True\n"
      "    object btnOuvrir: TTestBarButton\n"
      "      Caption = '&Ouvrir'\n"
      "      Category = 0\n"
      "    end\n"
      "  end\n"
      "end\n";
  auto read = [&] {
    TForm* form = CreateForm<TForm>(nullptr);
    ReadComponentFromText(form, description, "frmStored");
    form->Show();
    return form;
  };
  TForm* form = read();
  auto* manager = dynamic_cast<TkwBarManager*>(form->FindComponent("kwBarManager1"));
  ASSERT_NE(manager, nullptr);
  manager->Bars()->Items(0)->SetDockingStyle(dsBottom);
  manager->SetLargeIcons(true);
  form->Free();
  ASSERT_TRUE(OsPort::FileExists(file));
  form = read();
  manager = dynamic_cast<TkwBarManager*>(form->FindComponent("kwBarManager1"));
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Bars()->Items(0)->DockingStyle(), dsBottom);
  EXPECT_TRUE(manager->LargeIcons());
  form->Free();
}

}  // namespace
