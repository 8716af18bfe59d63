// Tests of the object factory, the three registries and the engine services: data source names,
// the band's data set, versioned strings, build errors, hexadecimal texts and the upward font.
#include "ZR_ClassFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "../../db/tests/VectorDataSet.h"
#include "Component.h"
#include "Modules.h"
#include "StrUtils.h"
#include "Streams.h"
#include "ZR_ClassFunctions.h"
#include "ZR_ClassGlobals.h"
#include "ZR_DBSet.h"
#include "ZR_Utils.h"
#include "Graphics.h"

// Report objects as the factory sees them.
class TTestView : public TObject, public TzrFactoryProduct {
  VELBOR_DECLARE_CLASS(TTestView, TObject)
 public:
  // Both fields start at -1, so a test can tell a setter that was never called from one that was:
  // a built-in object must still show Kind -1 after creation.
  int Kind = -1;
  int Id = -1;
  void SetObjectKind(int Value) override { Kind = Value; }
  void SetObjectId(int Value) override { Id = Value; }
};
VELBOR_IMPLEMENT_CLASS(TTestView)

class TTestMemo : public TTestView {
  VELBOR_DECLARE_CLASS(TTestMemo, TTestView)
};
VELBOR_IMPLEMENT_CLASS(TTestMemo)

class TTestShape : public TTestView {
  // The add-in tests enrol different classes. They never take an add-in out again, and a class
  // already enrolled is not added twice, so a test that expects the count to grow by one needs a
  // class of its own.
  VELBOR_DECLARE_CLASS(TTestShape, TTestView)
};
VELBOR_IMPLEMENT_CLASS(TTestShape)

class TTestRich : public TTestView {
  VELBOR_DECLARE_CLASS(TTestRich, TTestView)
};
VELBOR_IMPLEMENT_CLASS(TTestRich)

class TTestChart : public TTestView {
  VELBOR_DECLARE_CLASS(TTestChart, TTestView)
};
VELBOR_IMPLEMENT_CLASS(TTestChart)

class TTestGauge : public TTestView {
  VELBOR_DECLARE_CLASS(TTestGauge, TTestView)
};
VELBOR_IMPLEMENT_CLASS(TTestGauge)

// Export filters of two classes.
class TTextFilter : public TComponent {
  VELBOR_DECLARE_CLASS(TTextFilter, TComponent)
 public:
  using TComponent::TComponent;
};
VELBOR_IMPLEMENT_CLASS(TTextFilter)

class TRtfFilter : public TComponent {
  VELBOR_DECLARE_CLASS(TRtfFilter, TComponent)
 public:
  using TComponent::TComponent;
};
VELBOR_IMPLEMENT_CLASS(TRtfFilter)

// A third library, registered and dropped by the tests.
class TTestLibrary : public TzrFunctionLibrary {
  VELBOR_DECLARE_CLASS(TTestLibrary, TzrFunctionLibrary)
 public:
  TTestLibrary() {
    // The name goes into the list and the description separately. The library test checks both:
    // the call finds TWICE, and the installed functions end with its description.
    List()->Add("TWICE");
    AddDescription("TWICE", "Tests", "TWICE(x)/Le double");
  }
  void ExecuteFunction(int, const Variant& p1, const Variant&, const Variant&, Variant& Val) override {
    // The argument arrives as the text of an expression, so the parser has to evaluate it before
    // the doubling: "21" becomes 21, then 42. The function index can be ignored because the
    // library lists a single name.
    Val = zrGlobals().Parser()->Calculate(VarToStr(p1)) * Variant(2);
  }
};
VELBOR_IMPLEMENT_CLASS(TTestLibrary)

namespace {

// The report being built, recording what the helpers ask.
class TFactoryHost : public TzrEngineHost {
 public:
  // Compared as a whole list in the build error test, so an extra request to this host that is
  // logged, such as a band lookup, would fail it.
  std::vector<String> Log;
  TComponent* Owner = nullptr;
  TzrDataset* ReportSource = nullptr;
  int BandType = -1;
  // Maps a band type to its source. A type that is absent stands for a page without that band.
  std::map<int, TzrDataset*> PageBands;
  bool HasObject = false;

  TComponent* ReportOwner() override { return Owner; }
  String ReportName() override { return "zrFiche"; }
  bool UseDefaultDataSetName() override { return false; }
  TzrDataset* ReportDataSource() override { return ReportSource; }
  void Terminate() override { Log.push_back("terminate"); }
  int PrintingBandType() override { return BandType; }
  bool PageDataBandSource(int Type, TzrDataset*& Source) override {
    // Logged before the lookup, so a request for a missing band is recorded too. In that case
    // Source is left untouched and the result is false.
    Log.push_back("band " + IntToStr(Type));
    auto it = PageBands.find(Type);
    if (it == PageBands.end()) return false;
    Source = it->second;
    return true;
  }
  bool CurrentObject(String& Name, TStrings* Memo) override {
    // Without an object neither Name nor Memo is touched; with one, the two lines are added to
    // whatever Memo already holds.
    if (!HasObject) return false;
    Name = "Memo1";
    Memo->Add("[Nom]");
    Memo->Add("[Taille] m");
    return true;
  }
  TzrAggregateBand* AggregateCurrentBand() override { return nullptr; }
  TzrAggregateBand* AggregateTargetBand() override { return nullptr; }
  int ColumnPosition() override { return 0; }
};

class ZrEngineServices : public ::testing::Test {
 protected:
  // The engine is global, while the host lives in the fixture. Host is constructed before this
  // body runs and destroyed after the destructor's body, so the global pointer never outlives it.
  ZrEngineServices() { zrEngine.Host = &Host; }
  ~ZrEngineServices() override {
    zrEngine.Host = nullptr;
    // The error text accumulates over failed creations, so a leftover would show up in the next
    // test's expected text. The stream version is put back for the same reason.
    zrEngine.BuildError = false;
    zrEngine.BuildErrorText.clear();
    zrEngine.StreamVersion = zrCurrentVersion;
  }
  TFactoryHost Host;
};

// ---- Factory

TEST_F(ZrEngineServices, FactoryMakesBuiltInAndAddInObjectsWithConsecutiveIds) {
  // The views of the program may be registered already: they are put back at the end.
  TClass savedMemo = BuiltInObjectClass(zrKindMemo);
  TClass savedLine = BuiltInObjectClass(zrKindLine);
  SetBuiltInObjectClass(zrKindMemo, TTestMemo::StaticClass());
  // Clearing the class of the line kind sets up the later check that a built-in kind without a
  // class gives nothing, whatever the program has registered.
  SetBuiltInObjectClass(zrKindLine, nullptr);
  EnrolAddInClass(TTestShape::StaticClass(), nullptr, "55226");
  // Reading the next id does not use it up: if it returns 10, the memo gets 10, the shape 11, and
  // the read at the end returns 12.
  int first = NextObjectId();
  // The caller owns what the factory returns. The class name counts for add-ins; a built-in kind
  // is made from its registered class, whatever name is passed.
  std::unique_ptr<TObject> memo(CreateReportObject(zrKindMemo, "ignored"));
  std::unique_ptr<TObject> shape(CreateReportObject(zrKindAddIn, "TTestShape"));
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(memo->ClassName(), "TTestMemo");
  EXPECT_EQ(shape->ClassName(), "TTestShape");
  auto* m = static_cast<TTestView*>(memo.get());
  auto* s = static_cast<TTestView*>(shape.get());
  EXPECT_EQ(m->Id, first);
  EXPECT_EQ(s->Id, first + 1);
  EXPECT_EQ(m->Kind, -1) << "built-in objects keep the kind their class gives";
  EXPECT_EQ(s->Kind, zrKindAddIn);
  EXPECT_EQ(NextObjectId(), first + 2);
  // Kinds that are neither built in nor add-in, and built-in kinds without a class, give nothing.
  EXPECT_EQ(CreateReportObject(7, "TTestShape"), nullptr);
  // The valid add-in name must not serve as a fallback: the kind decides first.
  EXPECT_EQ(CreateReportObject(zrKindLine, "TTestShape"), nullptr);
  EXPECT_THROW(SetBuiltInObjectClass(5, TTestMemo::StaticClass()), EListError);
  SetBuiltInObjectClass(zrKindMemo, savedMemo);
  SetBuiltInObjectClass(zrKindLine, savedLine);
}

TEST_F(ZrEngineServices, UnknownAddInClassAccumulatesTheErrorText) {
  // This first failure also leaves its name in the engine's error text, which is why the message
  // checked below lists two names, each followed by a carriage return.
  EXPECT_THROW(CreateReportObject(zrKindAddIn, "ttestshape"), EClassNotFound) << "class names compare exactly";
  try {
    CreateReportObject(zrKindAddIn, "TzrChartView");
    FAIL() << "no exception";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message, "ttestshape\rTzrChartView\r");
  }
  EXPECT_TRUE(zrEngine.BuildError);
}

TEST(ZrRegistries, AddInsAreEnrolledOnce) {
  // The registries are shared by the whole test program, so counts are taken relative to what
  // earlier tests left, and the new entry is looked up at index "before".
  int before = AddInCount();
  TObject picture;
  EnrolAddInClass(TTestRich::StaticClass(), &picture, "55223");
  // The second enrolment is dropped silently and changes nothing: the picture and the hint "55223"
  // of the first one stay.
  EnrolAddInClass(TTestRich::StaticClass(), nullptr, "again");
  ASSERT_EQ(AddInCount(), before + 1);
  const TzrAddInObjectInfo& info = AddIns(before);
  EXPECT_EQ(info.ClassRef, TTestRich::StaticClass());
  EXPECT_EQ(info.ButtonPicture, &picture);
  EXPECT_EQ(info.Hint, "55223");
  EXPECT_EQ(info.Reserved, 0u);
  // Valid indexes run from 0 to the count less one, so the count itself is the first one refused.
  EXPECT_THROW(AddIns(AddInCount()), EListError);
}

TEST(ZrRegistries, AddInPicturesKeepTheirImageButNoDeviceContext) {
  // A bitmap given as such, and one held by a picture; both were drawn on, so both hold a context.
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  bitmap.Canvas()->SetPixels(1, 2, clRed);
  TPicture picture;
  picture.Bitmap()->SetSize(4, 4);
  picture.Bitmap()->Canvas()->SetPixels(3, 0, clBlue);
  // Without these two checks the later ones could pass simply because no context had ever existed.
  ASSERT_TRUE(bitmap.Canvas()->HandleAllocated());
  ASSERT_TRUE(picture.Bitmap()->Canvas()->HandleAllocated());

  EnrolAddInClass(TTestChart::StaticClass(), &bitmap, "chart");
  EnrolAddInClass(TTestGauge::StaticClass(), &picture, "gauge");

  // Tested before the pixels are read back, since reading a pixel may need a context again.
  EXPECT_FALSE(bitmap.Canvas()->HandleAllocated());
  EXPECT_FALSE(picture.Bitmap()->Canvas()->HandleAllocated());
  EXPECT_EQ(bitmap.Canvas()->Pixels(1, 2), clRed);
  EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(3, 0), clBlue);
  // The entry keeps the very object it was given, here the picture and not the bitmap inside it.
  EXPECT_EQ(AddIns(AddInCount() - 1).ButtonPicture, &picture);
}

TEST(ZrRegistries, ExportFiltersByClassAndMask) {
  TTextFilter text1(nullptr), text2(nullptr), text3(nullptr);
  TRtfFilter rtf(nullptr);
  int before = ExportFilterCount();
  EXPECT_TRUE(EnrolExportFilter(&text1, "Fichier text ASCII (*.txt)", "*.txt"));
  EXPECT_TRUE(EnrolExportFilter(&text2, "Autre (*.rtf)", "*.rtf"));
  // Refused because class and mask together repeat those of text1; the different description does
  // not help. Sharing just the class (text2) or just the mask (rtf) is accepted.
  EXPECT_FALSE(EnrolExportFilter(&text3, "Encore (*.txt)", "*.txt"));
  EXPECT_TRUE(EnrolExportFilter(&rtf, "Fichier texte enrichie (RTF) (*.rtf)", "*.rtf"));
  ASSERT_EQ(ExportFilterCount(), before + 3);
  // The later filter of the class goes; those after it move down.
  DropExportFilter(&text1);
  ASSERT_EQ(ExportFilterCount(), before + 2);
  // Dropping goes by class, not by instance: passing text1 removed text2, the later entry, and rtf
  // moved from before + 2 to before + 1.
  EXPECT_EQ(ExportFilters(before).Filter, &text1);
  EXPECT_EQ(ExportFilters(before + 1).Filter, &rtf);
  EXPECT_EQ(ExportFilters(before + 1).FileMask, "*.rtf");
  DropExportFilter(&text1);
  DropExportFilter(&text1);  // none left: nothing happens
  DropExportFilter(&rtf);
  EXPECT_EQ(ExportFilterCount(), before);
}

TEST(ZrRegistries, TablesRefuseTheSixtyFifthEntry) {
  std::vector<std::unique_ptr<TTextFilter>> filters;
  int before = ExportFilterCount();
  // Fills whatever room is left. The masks differ by i because a repeated class and mask would be
  // refused before the table is full; the vector keeps the filters alive while they are enrolled.
  for (int i = before; i < zrMaxRegistryEntries; ++i) {
    filters.push_back(std::make_unique<TTextFilter>(nullptr));
    ASSERT_TRUE(EnrolExportFilter(filters.back().get(), "d", "*." + IntToStr(i)));
  }
  TTextFilter extra(nullptr);
  // A full table throws, whereas a duplicate returns false. The mask is new, so it cannot be taken
  // for a duplicate, and the count must stay at the limit.
  EXPECT_THROW(EnrolExportFilter(&extra, "d", "*.new"), EzrRegistryFull);
  EXPECT_EQ(ExportFilterCount(), zrMaxRegistryEntries);
  // Each call removes one entry of the class, so as many calls as enrolments empty the table again
  // for the other tests.
  for (auto& f : filters) DropExportFilter(f.get());
  EXPECT_EQ(ExportFilterCount(), before);
}

TEST(ZrRegistries, FunctionLibrariesEnrolAndDrop) {
  int before = FunctionLibraryCount();
  EnrolFunctionLibrary(TTestLibrary::StaticClass());
  EnrolFunctionLibrary(TTestLibrary::StaticClass());
  ASSERT_EQ(FunctionLibraryCount(), before + 1);
  Variant val;
  ASSERT_TRUE(CallLibraryFunction("TWICE", Variant("21"), Variant(), Variant(), val));
  EXPECT_EQ(val.AsInteger(), 42);
  // A name that no library lists is reported by the result false, not by an exception.
  EXPECT_FALSE(CallLibraryFunction("THRICE", Variant("1"), Variant(), Variant(), val));
  TzrInstalledFunctions* installed = zrGlobals().InstalledFunctions();
  int described = installed->Count();
  EXPECT_EQ(installed->Items(described - 1).Name, "TWICE");
  DropFunctionLibrary(TTestLibrary::StaticClass());
  EXPECT_EQ(FunctionLibraryCount(), before);
  // One drop takes away exactly one description, which also shows that the second enrolment had
  // not added another.
  EXPECT_EQ(installed->Count(), described - 1);
  EXPECT_FALSE(CallLibraryFunction("TWICE", Variant("21"), Variant(), Variant(), val));
  // A class that does not descend from the library class is refused at enrolment rather than at
  // the first call.
  EXPECT_THROW(EnrolFunctionLibrary(TTextFilter::StaticClass()), EInvalidCast);
}

// ---- Data sources by name

TEST_F(ZrEngineServices, ResolveDataSourceCountsOrLooksUp) {
  TComponent form(nullptr);
  Host.Owner = &form;
  // The form owns the components created with it and deletes them when it goes out of scope, hence
  // no delete here.
  auto* byName = new TzrUserDataset(&form);
  byName->SetName("zrSource");
  auto* other = new TComponent(&form);
  other->SetName("Other");

  TzrDataset* source = nullptr;
  bool created = false;
  ResolveDataSource("25", source, created);
  ASSERT_NE(source, nullptr);
  // A source made from a count belongs to the caller, as "created" tells. It needs its own owner
  // here because the calls below overwrite "source"; a source found by name stays the form's.
  std::unique_ptr<TzrDataset> owned(source);
  EXPECT_TRUE(created);
  EXPECT_EQ(source->RangeEnd, reCount);
  int records = 0;
  for (source->First(); !source->Eof(); source->Next()) ++records;
  EXPECT_EQ(records, 25);

  ResolveDataSource("zrSource", source, created);
  EXPECT_EQ(source, byName);
  EXPECT_FALSE(created);
  // Only a leading digit 1 to 9 counts records: "0abc" is a name, and no component has it.
  ResolveDataSource("0abc", source, created);
  EXPECT_EQ(source, nullptr);
  EXPECT_FALSE(created);
  ResolveDataSource("missing", source, created);
  EXPECT_EQ(source, nullptr);
  // A name that exists but belongs to something other than a data source throws, while an unknown
  // name just gives null. Without an owner to search, the lookup throws as well.
  EXPECT_THROW(ResolveDataSource("Other", source, created), EInvalidCast);
  Host.Owner = nullptr;
  EXPECT_THROW(ResolveDataSource("zrSource", source, created), EClassNotFound);
}

TEST_F(ZrEngineServices, ResolveDataSourceOpensWhatItFinds) {
  TComponent form(nullptr);
  Host.Owner = &form;
  auto* data = new TVectorDataSet({{"X", ftInteger}}, &form);
  auto* source = new TzrDBDataSet(&form);
  source->SetName("zrZones");
  source->SetDataSet(data);
  TzrDataset* found = nullptr;
  // Starts as true, so that the false expected below proves the call wrote it.
  bool created = true;
  ResolveDataSource("zrZones", found, created);
  EXPECT_EQ(found, source);
  EXPECT_FALSE(created);
  // Nothing in the test opens the dataset, so it is the lookup that did.
  EXPECT_TRUE(data->Active());
}

// ---- The band's data set

TEST_F(ZrEngineServices, CurrentBandDataSetFollowsTheBandType) {
  TComponent form(nullptr);
  // Returns the source together with the dataset beneath it: the host hands out sources, but the
  // function under test answers with datasets.
  auto makeSource = [&](const char* Name) {
    auto* data = new TVectorDataSet({{"X", ftInteger}}, &form);
    data->SetName(Name);
    auto* source = new TzrDBDataSet(&form);
    source->SetDataSet(data);
    return std::make_pair(source, static_cast<TDataSet*>(data));
  };
  auto [reportSource, reportData] = makeSource("qReport");
  auto [master, masterData] = makeSource("qMaster");
  auto [detail, detailData] = makeSource("qDetail");
  auto [subDetail, subDetailData] = makeSource("qSub");
  auto [cross, crossData] = makeSource("qCross");
  TzrUserDataset user(nullptr);
  Host.ReportSource = reportSource;
  Host.PageBands = {{btMasterData, master}, {btDetailData, detail}, {btSubDetailData, subDetail}, {btCrossData, cross}};

  // Several band types share one source: 8 and 9 end at the detail data, 11 and 12 at the
  // sub-detail data, 19 and 20 at the cross data. The types -1, 7, 10, 13 and 21 take the report's
  // own source even though the page has its bands.
  struct Case {
    int BandType;
    TDataSet* Expected;
  } cases[] = {
      {-1, reportData}, {0, masterData},     {2, masterData},     {5, masterData},    {6, masterData},
      {16, masterData}, {17, masterData},    {7, reportData},     {8, detailData},    {9, detailData},
      {10, reportData}, {11, subDetailData}, {12, subDetailData}, {13, reportData},   {19, crossData},
      {20, crossData},  {21, reportData},
  };
  for (const Case& c : cases) {
    Host.BandType = c.BandType;
    EXPECT_EQ(CurrentBandDataSet(), c.Expected) << c.BandType;
  }
  // A page without the band falls back on the report's source; a source that is not over a
  // dataset gives nothing.
  Host.PageBands.erase(btDetailData);
  // Type 9 gave the detail data in the table above; with that band erased it must reach the
  // report's source.
  Host.BandType = 9;
  EXPECT_EQ(CurrentBandDataSet(), reportData);
  Host.ReportSource = &user;
  EXPECT_EQ(CurrentBandDataSet(), nullptr);
  zrEngine.Host = nullptr;
  EXPECT_EQ(CurrentBandDataSet(), nullptr);
}

// ---- Versioned strings

TEST_F(ZrEngineServices, VersionedStringsFollowTheStreamVersion) {
  // The older layout ends each text with a zero byte and separates lines by carriage returns. The
  // zeros are appended as characters because a plain literal would be cut at the first one.
  String legacy = String("abc") + '\0' + "l1\rl2" + '\0';
  // The newer layout puts a two-byte length, low byte first, before the text and still ends it
  // with a zero; the lines begin with their number, here 1, then length 2 and "l1". The literal is
  // split before "abc" because those letters are hexadecimal digits and would be drawn into the
  // \x00 escape. The sizes 5 and 4 keep the embedded zeros.
  String counted = String("\x03\x00" "abc", 5) + '\0' + String("\x01\x00\x02\x00", 4) + "l1" + '\0';
  struct Case {
    int Version;
    String Data;
    std::vector<String> Lines;
  } cases[] = {{21, legacy, {"l1", "l2"}}, {22, legacy, {"l1", "l2"}}, {23, counted, {"l1"}}, {25, counted, {"l1"}}};
  for (const Case& c : cases) {
    // The layout changes between versions 22 and 23, so both sides of the border are tried.
    zrEngine.StreamVersion = c.Version;
    TStringStream stream(c.Data);
    EXPECT_EQ(ReadVersionedString(&stream), "abc") << c.Version;
    TStringList lines;
    ReadVersionedLines(&stream, &lines);
    ASSERT_EQ(lines.Count(), int(c.Lines.size())) << c.Version;
    for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines[i], c.Lines[std::size_t(i)]);
    // Reaching the end shows that the closing zeros are consumed too; one left behind would shift
    // whatever is read next from the stream.
    EXPECT_EQ(stream.Position(), stream.Size()) << c.Version;
  }
}

// ---- Build errors

TEST_F(ZrEngineServices, ReportBuildErrorComposesTheTextAndStopsTheReport) {
  Host.HasObject = true;
  ReportBuildError(EConvertError("'x' n'est pas une valeur entière correcte"_a));
  EXPECT_TRUE(zrEngine.BuildError);
  // The memo's lines each follow a carriage return, an empty line separates them from the report's
  // name, and another precedes the exception's message.
  EXPECT_EQ(zrEngine.BuildErrorText,
            "Une erreur s'est produite durant la préparation"_a + String("\r[Nom]\r[Taille] m\r\rEtat: zrFiche\r") +
                "Object: Memo1\r\r'x' n'est pas une valeur entière correcte"_a);
  EXPECT_EQ(Host.Log, (std::vector<String>{"terminate"}));

  Host.HasObject = false;
  ReportBuildError(Exception("boom"));
  // The text is replaced, not extended, unlike the list of unknown classes. Without an object the
  // memo lines and the "Object:" line drop out, but the empty lines around the report's name
  // remain.
  EXPECT_EQ(zrEngine.BuildErrorText, "Une erreur s'est produite durant la préparation"_a +
                                         String("\r\rEtat: zrFiche\r\rboom"));
}

// ---- Hexadecimal texts

TEST(ZrHex, EncodeAndDecode) {
  // The third text contains a zero byte, so its size is given; it must come out as "00" and not
  // end the encoding.
  struct Case {
    String Plain;
    const char* Hex;
  } cases[] = {{"abc", "616263"}, {"", ""}, {String("\x00\xFF\x0A", 3), "00FF0A"}, {"é"_a, "E9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(HexEncode(c.Plain), c.Hex);
    EXPECT_EQ(HexDecode(c.Hex), c.Plain);
  }
  // Digits are taken in pairs: 61 gives "a", 62 gives "b", and the single F has no partner.
  EXPECT_EQ(HexDecode("6162F"), "ab") << "a last odd digit is ignored";
  EXPECT_EQ(HexDecode("e9"), "\xE9") << "lower-case digits read as upper-case";
  // Just the length is checked: one pair makes one byte, and the test leaves its value open.
  EXPECT_EQ(HexDecode("G0").size(), 1u) << "digits are not checked";
}

}  // namespace

// ---- The upward font

namespace {

// The box of the non-white pixels of a 24-bit bitmap.
TRect InkBox(TBitmap* Bitmap) {
  // The box starts inside out, so the first inked pixel sets all four sides. A blank 300 by 300
  // bitmap keeps Left 300 and Right -1, which the callers catch with IsEmpty.
  TRect box(Bitmap->Width(), Bitmap->Height(), -1, -1);
  for (int y = 0; y < Bitmap->Height(); ++y) {
    auto* row = static_cast<const unsigned char*>(Bitmap->ScanLine(y));
    for (int x = 0; x < Bitmap->Width(); ++x)
      if (row[3 * x] != 0xFF || row[3 * x + 1] != 0xFF || row[3 * x + 2] != 0xFF) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        // Right and Bottom lie one past the ink: a lone pixel at x = 149 gives Left 149 and Right
        // 150, hence width 1.
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  }
  return box;
}

TRect DrawAndMeasure(HFONT Font, const String& Text) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(300, 300);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  // Ink is whatever is not white, so the background has to be painted first; the grey edges of
  // smoothed letters count as ink too.
  canvas->FillRect(Rect(0, 0, 300, 300));
  HDC dc = canvas->Handle();
  {
    TSelectedObject selected(dc, Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 150, 250, Text.c_str(), int(Text.size()));
  }
  // GDI may hold drawing calls back in a batch; they must be carried out before the pixels are
  // read directly from memory.
  GdiFlush();
  return InkBox(&bitmap);
}

}  // namespace

TEST(ZrUpwardFont, KeepsTheDescriptionAndRunsUpwards) {
  TFont font;
  // An outline face: a bitmap face (the default "MS Sans Serif") cannot turn.
  font.SetName("Tahoma");
  font.SetHeight(-24);
  // Bold and italic are set so that the comparison below can show the style being carried over to
  // the new font.
  font.SetStyle({fsBold, fsItalic});
  TOwnedFont upward(MakeUpwardFont(&font));
  ASSERT_NE(upward.Get(), nullptr);
  ASSERT_NE(upward.Get(), font.Handle()) << "a new font, the caller's to delete";

  LOGFONTA original{}, turned{};
  // GetObjectA returns the number of bytes it stored, so anything but the full size would leave
  // part of the description unfilled.
  ASSERT_EQ(GetObjectA(font.Handle(), sizeof(original), &original), int(sizeof(original)));
  ASSERT_EQ(GetObjectA(upward, sizeof(turned), &turned), int(sizeof(turned)));
  // Both angles are in tenths of a degree, counter-clockwise: 900 is a quarter turn, which makes
  // the text run upwards.
  EXPECT_EQ(turned.lfEscapement, 900);
  EXPECT_EQ(turned.lfOrientation, 900);
  EXPECT_EQ(turned.lfHeight, -24);
  EXPECT_EQ(turned.lfWeight, original.lfWeight);
  EXPECT_TRUE(turned.lfItalic);
  EXPECT_STREQ(turned.lfFaceName, original.lfFaceName);

  // Drawn from (150, 250): the upward text is a tall column rising from its start, the plain one
  // a wide line.
  TRect up = DrawAndMeasure(upward, "WWWWWW");
  TRect plain = DrawAndMeasure(font.Handle(), "WWWWWW");
  ASSERT_FALSE(up.IsEmpty());
  ASSERT_FALSE(plain.IsEmpty());
  EXPECT_GT(up.Height(), 2 * up.Width());
  // y grows downwards and Bottom is exclusive, so 251 still allows ink on the starting row 250 but
  // none below it.
  EXPECT_LE(up.Bottom, 251);
  // The top must be above row 190, so the text really rises more than 60 pixels from its start.
  EXPECT_LT(up.Top, 250 - 60);
  EXPECT_GT(plain.Width(), 2 * plain.Height());
  // One pixel left of the start at 150 is tolerated.
  EXPECT_GE(plain.Left, 149);
}
