// Tests of the list of recently used files: its limit, its shortened paths in a menu, the entry
// dropped when clicked, and its entries kept in order across a written and read form.
#include "Filer.h"
#include "ItemsTestSupport.h"
#include "kwBarMRUListItem.h"

namespace {

std::vector<String> EntriesOf(TkwBarListItem* Item) {
  std::vector<String> entries;
  for (int i = 0; i < Item->Items()->Count(); ++i) entries.push_back(Item->Items()->Strings(i));
  return entries;
}

// A new limit drops the entries beyond it from the end; entries added later are the program's to
// keep within it.
TEST_F(BarItemsTest, TheRecentFileListIsCutToANewLimit) {
  auto* mru = AddItem<TkwBarMRUListItem>("Derniers");
  EXPECT_EQ(mru->MaxItemCount(), 5);
  for (const char* s : {"a", "b", "c", "d", "e"}) mru->Items()->Add(s);
  mru->Items()->Insert(0, "f");
  EXPECT_EQ(EntriesOf(mru), (std::vector<String>{"f", "a", "b", "c", "d", "e"})) << "an addition drops nothing";
  mru->SetMaxItemCount(3);
  EXPECT_EQ(EntriesOf(mru), (std::vector<String>{"f", "a", "b"}));
  mru->SetMaxItemCount(5);
  EXPECT_EQ(EntriesOf(mru), (std::vector<String>{"f", "a", "b"}));
  mru->SetMaxItemCount(-2);
  EXPECT_EQ(mru->MaxItemCount(), 0);
  for (const char* s : {"g", "h", "i", "j"}) mru->Items()->Add(s);
  EXPECT_EQ(mru->Items()->Count(), 7) << "0 means no limit";
  mru->RemoveItem("h", nullptr);
  mru->Items()->PutObject(0, mru);
  mru->RemoveItem("", mru);
  EXPECT_EQ(EntriesOf(mru), (std::vector<String>{"a", "b", "g", "i", "j"}));
}

// However long a path (here past 600 characters), the shortened text keeps its start and its file
// name: nothing of it is cut before the ellipsis is placed.
TEST_F(BarItemsTest, AVeryLongPathIsShortenedToItsStartAndItsFileName) {
  auto* mru = AddItem<TkwBarMRUListItem>("Derniers");
  String path = "C:";
  while (path.size() < 600) path += "\\Dossier des zones humides";
  const String name = "\\Fiche finale.txt";
  path += name;
  String shown;
  mru->GetDisplayText(path, shown);
  EXPECT_LT(shown.size(), 100u) << shown;
  EXPECT_EQ(shown.substr(0, 3), "C:\\") << shown;
  EXPECT_NE(shown.find("..."), String::npos) << shown;
  ASSERT_GT(shown.size(), name.size());
  EXPECT_EQ(shown.substr(shown.size() - name.size()), name) << shown;
}

class RecentFiles : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    Bar = AddBar("Menu", true);
    File = AddItem<TkwBarSubItem>("&Fichier");
    Link(Bar, File);
    Mru = AddItem<TkwBarMRUListItem>("Derniers");
    Mru->OnClick = Counting();
    Mru->Items()->Add("C:\\Very\\Long\\Path\\To\\Some\\Folder\\Of\\The\\Inventory\\Document.txt");
    Mru->Items()->Add("C:\\marais.txt");
    Mru->Items()->Add("C:\\tourbiere.txt");
    Link(File->ItemLinks(), AddItem<TkwBarButton>("&Ouvrir"));
    Link(File->ItemLinks(), Mru, true);
    Bar->SetVisible(true);
    ShowForm();
    ASSERT_TRUE(Painted());
  }
  TkwBar* Bar = nullptr;
  TkwBarSubItem* File = nullptr;
  TkwBarMRUListItem* Mru = nullptr;
};

TEST_F(RecentFiles, AMenuShowsTheEntriesNumberedWithLongPathsShortened) {
  ASSERT_TRUE(OpenMenu(Bar->ItemLinks()->Items(0), File));
  ASSERT_EQ(Mru->ButtonCount(), 3);
  String first = Mru->Button(0)->Caption();
  EXPECT_EQ(first.substr(0, 3), "&1 ");
  EXPECT_NE(first.find("..."), String::npos) << first;
  EXPECT_EQ(first.substr(3, 3), "C:\\") << "the path keeps its start";
  EXPECT_EQ(first.substr(first.size() - 13), "\\Document.txt") << "and its file name";
  EXPECT_EQ(Mru->Button(1)->Caption(), "&2 C:\\marais.txt");
  RECT menu;
  GetWindowRect(MenuOf(File)->Handle(), &menu);
  SaveScreenArea(TRect(menu.left, menu.top, menu.right, menu.bottom), "recent-files");
}

TEST_F(RecentFiles, AClickedEntryLeavesTheListWhenAsked) {
  Mru->SetRemoveItemOnClick(true);
  ASSERT_TRUE(OpenMenu(Bar->ItemLinks()->Items(0), File));
  ASSERT_EQ(Mru->ButtonCount(), 3);
  ClickAt(CentreOf(Mru->Button(1)->GetLink(0)));
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(File); }));
  EXPECT_EQ(Clicks[Mru], 1);
  EXPECT_EQ(EntriesOf(Mru), (std::vector<String>{Mru->Items()->Strings(0), "C:\\tourbiere.txt"}));
  EXPECT_EQ(Mru->ItemIndex(), -1);
  // Without the setting the entry stays and is the chosen one.
  Mru->SetRemoveItemOnClick(false);
  ASSERT_TRUE(OpenMenu(Bar->ItemLinks()->Items(0), File));
  ASSERT_EQ(Mru->ButtonCount(), 2);
  EXPECT_EQ(Mru->Button(1)->Caption(), "&2 C:\\tourbiere.txt") << "the menu shows the entries as they are now";
  ClickAt(CentreOf(Mru->Button(1)->GetLink(0)));
  ASSERT_TRUE(WaitFor("the menu closed", [&] { return !MenuOf(File); }));
  EXPECT_EQ(Clicks[Mru], 2);
  EXPECT_EQ(Mru->Items()->Count(), 2);
  EXPECT_EQ(Mru->ItemIndex(), 1);
}

// The entries are written before the limit; read back, a list longer than the default limit (or
// under no limit) keeps every entry, in order, and so does one whose limit is not written (the
// default); a limit below the entries read cuts them.
TEST_F(BarItemsTest, TheRecentFileListIsWrittenAndReadInOrderWithinItsLimit) {
  RegisterBarManagerClasses();
  struct Case {
    const char* Name;
    int Limit;
    int Entries;
  };
  const Case cases[] = {{"below the default", 3, 3}, {"above the default", 8, 7}, {"no limit", 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form.reset();
    Form.reset(CreateForm<TForm>(nullptr));
    Manager = new TkwBarManager(Form.get());
    Form->SetName("frmFichiers");
    auto* mru = AddItem<TkwBarMRUListItem>("Derniers");
    mru->SetName("mruFichiers");
    mru->SetMaxItemCount(c.Limit);
    mru->SetRemoveItemOnClick(true);
    std::vector<String> written;
    for (int i = 0; i < c.Entries; ++i) written.push_back("C:\\Fiches\\zone" + std::to_string((i * 5 + 3) % c.Entries) + ".txt");
    for (const String& s : written) mru->Items()->Add(s);
    ASSERT_EQ(EntriesOf(mru), written);
    String text = WriteComponentToText(Form.get());
    String mruText = ObjectText(text, "mruFichiers");
    EXPECT_NE(mruText.find("MaxItemCount = " + std::to_string(c.Limit)), String::npos) << mruText;

    TFormPtr<TForm> copy(CreateForm<TForm>(nullptr));
    ReadComponentFromText(copy.get(), text, "frmFichiers");
    auto* read = dynamic_cast<TkwBarMRUListItem*>(copy->FindComponent("mruFichiers"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MaxItemCount(), c.Limit);
    EXPECT_TRUE(read->RemoveItemOnClick());
    EXPECT_EQ(EntriesOf(read), written);
    if (c.Limit != 0) continue;
    // A description whose limit is below its entries (edited by hand) is cut to the limit once read.
    std::size_t at = text.find("MaxItemCount = 0");
    ASSERT_NE(at, String::npos);
    text.replace(at, 16, "MaxItemCount = 4");
    TFormPtr<TForm> cut(CreateForm<TForm>(nullptr));
    ReadComponentFromText(cut.get(), text, "frmFichiers");
    auto* readCut = dynamic_cast<TkwBarMRUListItem*>(cut->FindComponent("mruFichiers"));
    ASSERT_NE(readCut, nullptr);
    EXPECT_EQ(EntriesOf(readCut), std::vector<String>(written.begin(), written.begin() + 4));
    // Without its line, the limit is the default, which no entry read goes through.
    at = text.find("MaxItemCount = 4");
    ASSERT_NE(at, String::npos);
    text.erase(at, text.find('\n', at) - at + 1);
    TFormPtr<TForm> unlimited(CreateForm<TForm>(nullptr));
    ReadComponentFromText(unlimited.get(), text, "frmFichiers");
    auto* readDefault = dynamic_cast<TkwBarMRUListItem*>(unlimited->FindComponent("mruFichiers"));
    ASSERT_NE(readDefault, nullptr);
    EXPECT_EQ(readDefault->MaxItemCount(), 5);
    EXPECT_EQ(EntriesOf(readDefault), written);
  }
}

}  // namespace
