// Tests of the report objects: properties by name and the owner of a dotted name, list methods,
// geometry under zoom, band alignment, the XML element starts, the picture's target, the line and
// the shape, and pixels: a memo, its frame and its background drawn as the same font and colours
// draw them.
#include <gtest/gtest.h>

#include "ZrReportFixture.h"
#include "ScopeGuard.h"
#include "Streams.h"
#include "ZR_ObjectRecord.h"
#include "ZR_Shape.h"

namespace {

// A report of two pages with a memo, owned by a form, current in the engine.
class ZrViews : public ::testing::Test {
 protected:
  // The order matters: the report and its memo must exist before the report is made current and
  // its parser bound, and the tests evaluate names only after both.
  void SetUp() override {
    RegisterShapeView();
    Owner = std::make_unique<TComponent>(nullptr);
    Report = new TzrReport(Owner.get());
    Report->SetName("zrVues");
    First = Report->Pages()->Add();
    First->Name = "Recto";
    Second = Report->Pages()->Add();
    Second->Name = "Verso";
    Memo = new TzrMemoView();
    Memo->Name = "Memo1";
    // Left 10, top 20, width 100, height 40: the later tests count on these numbers, as in
    // "Memo1.Left + 5" giving 15.
    Memo->PlaceAt(10, 20, 100, 40);
    First->AddObject(Memo);
    Report->MakeCurrent(true);
    Report->BindParser();
    // Names without an object in front are looked up on this view, so a bare "Width" answers 100.
    zrEngine.CurView = Memo;
  }
  // The engine is global and outlives the test, so its pointers are cleared before Owner frees the
  // objects they point to. Running is put back because several tests switch it on.
  void TearDown() override {
    zrEngine.CurView = nullptr;
    zrEngine.CurPage = nullptr;
    zrEngine.Running = false;
    Owner.reset();
  }
  std::string Xml(TzrView* View) {
    TStringStream stream;
    View->SaveToXml(&stream);
    return stream.DataString();
  }

  TModalScript Modal;
  // Holds the report's lifetime. The raw pointers below are borrowed: the fixture does not delete
  // them, and they must not be used once Owner is reset.
  std::unique_ptr<TComponent> Owner;
  TzrReport* Report = nullptr;
  TzrPage* First = nullptr;
  TzrPage* Second = nullptr;
  TzrMemoView* Memo = nullptr;
};

TEST_F(ZrViews, PropertiesByName) {
  // Names are matched without regard to case, so "framewidth" and "STRETCHED" reach the same
  // properties as their usual spellings.
  Memo->SetProperty("framewidth", Variant(2.5));
  Memo->SetProperty("STRETCHED", Variant(false));
  Memo->SetProperty("Font.Size", Variant(14));
  Memo->SetProperty("Font.Style", Variant(2));
  Memo->SetProperty("WordBreak", Variant(true));
  Memo->SetProperty("Memo", Variant("a\r\nb"));
  EXPECT_EQ(Memo->FrameWidth, 2.5);
  // Bit 1 of Flags is the stretch setting, which writing False to STRETCHED clears.
  EXPECT_EQ(Memo->Flags & 1, 0);
  EXPECT_EQ(Memo->Font()->Size(), 14);
  EXPECT_EQ(Memo->Font()->Style(), TFontStyles{fsBold}) << "2 is bold in the report's numbering";
  EXPECT_TRUE(Memo->Flags & zrmfWordBreak);
  // The line break in "a\r\nb" splits the text into two lines. DataField then reads the first of
  // them, "a".
  EXPECT_EQ(Memo->GetProperty("Memo.Count").AsInteger(), 2);
  EXPECT_EQ(VarToStr(Memo->GetProperty("DataField")), "a");
  // The style is translated in both directions: the 2 written above became fsBold in the font and
  // reads back as 2.
  EXPECT_EQ(Memo->GetProperty("Font.Style").AsInteger(), 2);
  // An unknown name gives an empty Variant and raises nothing, so a caller can tell it from a
  // property that has a value.
  EXPECT_TRUE(VarIsEmpty(Memo->GetProperty("NoSuchProperty")));
  EnsureProperties(Memo);
  ASSERT_NE(FindObjectProperty(Memo, "framewidth"), nullptr);
  // Kind is a set of bits: the width is a float and also belongs to the properties that describe
  // the place.
  EXPECT_EQ(FindObjectProperty(Memo, "FrameWidth")->Kind, zrpkFloat | zrpkPosition);
  EXPECT_EQ(FindObjectProperty(Memo, "Name")->Kind, 257);
  TzrPropRec* style = FindObjectProperty(Memo, "FrameStyle");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Choices->Count(), 6);
  // Values runs parallel to the six Choices and is indexed from 0, so element 5 is the value of
  // the last choice.
  EXPECT_EQ(style->Values.GetElement(5).AsInteger(), 5);
}

TEST_F(ZrViews, DottedNamesFindTheirObject) {
  TzrObject* object = nullptr;
  String property;
  // The page is found by its position, counted from 1, since its own name is "Verso" and not
  // "Page2".
  ResolvePropertyOwner("Page2.Name", object, property);
  EXPECT_EQ(object, Second);
  EXPECT_EQ(property, "Name");
  // "Font" names no object here, so the whole dotted text stays the property and the current view
  // becomes its owner.
  ResolvePropertyOwner("Font.Size", object, property);
  EXPECT_EQ(object, Memo) << "a property of the current object";
  EXPECT_EQ(property, "Font.Size");
  ResolvePropertyOwner("Memo1.Left", object, property);
  EXPECT_EQ(object, Memo);
  EXPECT_EQ(property, "Left");
  ResolvePropertyOwner("Absent.Left", object, property);
  // The variable still held Memo from the call before, so null shows that a failed search
  // overwrites it. Callers must test it before use.
  EXPECT_EQ(object, nullptr);
  Variant value;
  Report->ResolveName("Page2.Name", value);
  EXPECT_EQ(VarToStr(value), "Verso");
}

// A memo's bracket is tried as a property before it is calculated: the names of properties, in any
// case, whole or dotted, still answer, and an expression that only starts like one is calculated.
TEST_F(ZrViews, BracketsAnswerPropertiesAndCalculateTheRest) {
  Memo->Font()->SetSize(11);
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"Width", "100"},         {"memo1.LEFT", "10"},      {"Font.Size", "11"},
      {"Memo1.Font.Size", "11"}, {"page2.name", "Verso"},   {"Memo1.Left + 5", "15"},
      {"Memo1.Top*2", "40"},    {"(Memo1.Height)", "40"},
  };
  // "Memo1.Left + 5" starts with a valid property name but must give 10 + 5 = 15, not stop at
  // Left. Likewise the top, 20, times 2 gives 40.
  for (const auto& c : cases) {
    Variant value;
    Report->ResolveName(c.Text, value);
    EXPECT_EQ(VarToStr(value), c.Expected) << c.Text;
  }
}

// A memo's line is expanded bracket by bracket from the left: quotes and nested brackets belong to
// their expression, what a value inserts is not read again, and a bracket left open takes the rest
// of the line. The cases run one after the other through the same memo, whose line changes each
// time.
TEST_F(ZrViews, MemoLinesExpandEachBracketOnceFromTheLeft) {
  TzrVariables* variables = zrGlobals().ScriptVariables();
  variables->SetByName("Crochet", Variant("[Width]"));
  // Script variables are global, so the entry has to go even when a fatal assertion leaves the
  // test early. Its index is looked up at that moment, not when the guard is made.
  TScopeGuard forget([variables] { variables->Delete(variables->IndexOf("Crochet")); });
  // A closing bracket inside quotes does not end the expression, so ['a]b' + '[c']] gives a]b[c].
  // Two brackets side by side are joined as texts: 2 and 4 make 24. A value of blanks alone prints
  // nothing, while ' a ' keeps its blanks. The last case repeats the second, to show that nothing
  // is left over from the lines between.
  const struct {
    const char* Line;
    const char* Expected;
  } cases[] = {
      {"sans crochet", "sans crochet"},
      {"[Width]", "100"},
      {"L=[Width] H=[Memo1.Height] fin", "L=100 H=40 fin"},
      {"[1 + 1][2 + 2]", "24"},
      {"[IF([Width] > 50, 'large', 'petit')] !", "large !"},
      {"['a]b' + '[c']]", "a]b[c]"},
      {"<[Crochet]> [Width]", "<[Width]> 100"},
      {"avant [1 + 2", "avant 3"},
      {"[1 / 4 #N0,2] ou [1 / 4]", "0,25 ou 0,25"},
      {"<['   ']> <[' a ']>", "<> < a >"},
      {"[Width]", "100"},
  };
  for (const auto& c : cases) {
    Memo->Memo()->SetText(c.Line);
    // The expanded text goes to OutLines, one output line for each case here.
    Memo->SubstituteMemo();
    ASSERT_EQ(Memo->OutLines()->Count(), 1) << c.Line;
    EXPECT_EQ(Memo->OutLines()->Strings(0), c.Expected) << c.Line;
  }
}

TEST_F(ZrViews, ListMethodsEvaluateTheirArguments) {
  Variant result;
  // Arguments arrive as expression text and are calculated first, so a literal needs its own inner
  // quotes. The three pieces here become the single line "mare temporaire".
  Memo->CallMethod("MEMO.ADD", result, Variant("'mare' + ' ' + 'temporaire'"), Variant(), Variant());
  // LINES and MEMO reach the same list, and the calculated 2 is stored, not the text "1 + 1".
  Memo->CallMethod("LINES.ADD", result, Variant("1 + 1"), Variant(), Variant());
  EXPECT_EQ(Memo->Memo()->Text(), "mare temporaire\r\n2\r\n");
  Memo->CallMethod("Memo.IndexOf", result, Variant("'2'"), Variant(), Variant());
  // Indexes count from 0, so 1 is the second line. Deleting index 0 below therefore leaves only
  // "2".
  EXPECT_EQ(result.AsInteger(), 1);
  Memo->CallMethod("memo.delete", result, Variant("0"), Variant(), Variant());
  EXPECT_EQ(Memo->Memo()->Text(), "2\r\n");
  Memo->CallMethod("HIDE", result, Variant(), Variant(), Variant());
  EXPECT_FALSE(Memo->Visible);
  Memo->CallMethod("SHOW", result, Variant(), Variant(), Variant());
  EXPECT_TRUE(Memo->Visible);
}

TEST_F(ZrViews, GeometryUnderZoom) {
  zrEngine.Running = true;
  Memo->ZoomX = Memo->ZoomY = 2;
  Memo->ShiftX = 5;
  Memo->ShiftY = 7;
  Memo->GapX = 2;
  Memo->GapY = 1;
  Memo->FrameWidth = 1;
  Memo->FrameTyp = 0;
  Memo->ComputeDrawRect();
  // Zoom comes first, then the shift: 10 * 2 + 5 = 25 across and 20 * 2 + 7 = 47 down. The width
  // is only zoomed, 100 * 2 = 200.
  EXPECT_EQ(Memo->Left, 25);
  EXPECT_EQ(Memo->Top, 47);
  EXPECT_EQ(Memo->Width, 200);
  EXPECT_EQ(Memo->GapX, 2 * 2 + 1) << "twice the gap and the half frame width";
  // In whole numbers the half frame width of 1, halved again, is 0, so nothing is added to the
  // zoomed gap.
  EXPECT_EQ(Memo->GapY, 2 * 1) << "the half frame width halved again";
  // Right and bottom lie one past the zoomed size: 25 + 200 + 1 = 226 and 47 + 80 + 1 = 128.
  EXPECT_EQ(Memo->PaintRect, TRect(25, 47, 226, 128));
  // ComputeDrawRect changes the object's own fields, so the view holds zoomed numbers until this
  // call puts the stored ones back.
  Memo->RestoreCoordinates();
  EXPECT_EQ(Memo->Left, 10);
  EXPECT_EQ(Memo->GapX, 2);
  EXPECT_EQ(Memo->FrameWidth, 1);
}

TEST_F(ZrViews, BandAlignment) {
  zrEngine.Running = true;
  zrEngine.CurPage = First;
  First->UseMargins = true;
  First->Margins = TRect(10, 10, 0, 0);
  Memo->BandAlign = baLeft;
  Memo->Width = 50;
  // Far from the margin on purpose, so that ending at 10 can only come from the alignment.
  Memo->Left = 300;
  auto* second = new TzrMemoView();
  second->Name = "Memo2";
  second->PlaceAt(400, 20, 50, 40);
  second->BandAlign = baLeft;
  First->AddObject(second);
  TCanvas* canvas = zrGlobals().ScratchBitmap()->Canvas();
  // The first memo is prepared before the second, whose place depends on it: moved to 10 with
  // width 50, it ends at 60, where the second one then starts.
  Memo->PrepareDrawing(canvas);
  second->PrepareDrawing(canvas);
  EXPECT_EQ(Memo->Left, 10);
  EXPECT_EQ(second->Left, 60) << "after its left neighbour";
  // Centred between printable limits 20 and 520.
  First->Margins = TRect(20, 10, First->PrintArea.PageWidth - 520, 0);
  // Margins holds distances from the paper's edges, so a right margin of PageWidth - 520 puts the
  // limit at 520. The centred left edge is 20 + (500 - 100) / 2 = 220.
  second->BandAlign = baCenter;
  second->Width = 100;
  second->PrepareDrawing(canvas);
  EXPECT_EQ(second->Left, 220);
  // Right: against the right limit.
  second->BandAlign = baRight;
  second->PrepareDrawing(canvas);
  // The right limit less the width: 520 - 100 = 420.
  EXPECT_EQ(second->Left, 420);
}

TEST_F(ZrViews, XmlElementStarts) {
  Memo->BandAlign = baRest;
  Memo->Tag = "a < b & \"c\"";
  Memo->FrameTyp = zrFrameLeft | zrFrameBottom;
  std::string xml = Xml(Memo);
  EXPECT_EQ(xml.substr(0, 30), "<TzrxMemoView Name=\"Memo1\" Lef");
  // The leading space in the searched text keeps a longer attribute name that ends the same way
  // from matching.
  EXPECT_NE(xml.find(" Align=\"4\""), std::string::npos) << xml;
  EXPECT_NE(xml.find(" TagStr=\"a &lt; b &amp; &quot;c&quot;\""), std::string::npos) << xml;
  EXPECT_NE(xml.find(" Frame.Typ=\"9\""), std::string::npos) << "left 1 and bottom 8 in the XML's numbering";
  Memo->BandAlign = baTop;
  EXPECT_NE(Xml(Memo).find(" Align=\"0\""), std::string::npos);
  TzrBandView band;
  band.Name = "Entete";
  band.SetBandType(btGroupHeader);
  band.Flags = zrbfRepeatHeader;
  // For a group header this text is written as the Condition attribute, with its "<" escaped.
  band.FormatText = "[x] < 3";
  std::string element = Xml(&band);
  EXPECT_EQ(element.substr(0, 16), "<TzrxGroupHeader");
  std::size_t first = element.find("ReprintOnNewPage");
  EXPECT_NE(first, std::string::npos);
  // The second search starts one character after the first match, so finding nothing proves there
  // is a single occurrence.
  EXPECT_EQ(element.find("ReprintOnNewPage", first + 1), std::string::npos) << "once";
  EXPECT_NE(element.find(" Condition=\"[x] &lt; 3\""), std::string::npos) << element;
  band.SetBandType(btCrossDataKind);
  EXPECT_EQ(Xml(&band), "") << "cross-tab bands have no element";
}

TEST_F(ZrViews, PictureTargetWithKeepAspectAndCenter) {
  TzrPictureView picture;
  picture.PlaceAt(0, 0, 100, 100);
  picture.Flags = 1 | zrpfKeepAspect | zrpfCenter;
  // The targets below lie within PaintRect, which this call computes. Only Flags changes
  // afterwards, so one call serves all three cases.
  picture.ComputeDrawRect();
  EXPECT_EQ(picture.PictureTarget(100, 50), TRect(0, 25, 101, 75)) << "100 x 50, moved down by 25";
  picture.Flags = 1;
  EXPECT_EQ(picture.PictureTarget(100, 50), picture.PaintRect) << "stretched over the box";
  picture.Flags = zrpfCenter;
  // Centred at its own size: in whole numbers, (100 - 20) / 2 = 40 across and (100 - 10) / 2 = 45
  // down.
  EXPECT_EQ(picture.PictureTarget(20, 10), TRect(40, 45, 60, 55));
  picture.RestoreCoordinates();
}

// ---- Pixels

// A white 300 x 120 bitmap to draw on.
std::unique_ptr<TBitmap> WhiteBitmap() {
  // Each call makes a new bitmap that the caller owns. Filling it white first means that a pixel
  // nobody painted reads 0xFFFFFF.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(300, 120);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(TRect(0, 0, 300, 120));
  return bitmap;
}

// Both bitmaps must have the same size, since only A's is used for the loops. Where is set on a
// difference alone, and rows are read from the top, so it names the topmost one.
bool SamePixels(TBitmap* A, TBitmap* B, String& Where) {
  for (int y = 0; y < A->Height(); ++y)
    for (int x = 0; x < A->Width(); ++x)
      if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y)) {
        Where = IntToStr(x) + "," + IntToStr(y);
        return false;
      }
  return true;
}

TEST_F(ZrViews, MemoDrawsItsTextWhereTheSameFontDoes) {
  zrEngine.Running = true;
  Memo->PlaceAt(20, 10, 250, 60);
  Memo->Memo()->SetText("Marais de Brière"_a);
  // Colours are written blue, green, red from the high byte down, so this is a dark red.
  Memo->Font()->SetColor(0x0000C0);
  auto drawn = WhiteBitmap();
  Memo->PaintOnCanvas(drawn->Canvas());
  // The same text, font and colour at the memo's first line: gaps 2 and 1.
  auto expected = WhiteBitmap();
  // Comparing with text drawn by the same canvas class keeps the test independent of how a machine
  // renders the font's edges.
  TCanvas* c = expected->Canvas();
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(-13);
  c->Font()->SetColor(0x0000C0);
  // A clear brush leaves the white behind the letters untouched.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(20 + 2, 10 + 1, "Marais de Brière"_a);
  String where;
  EXPECT_TRUE(SamePixels(drawn.get(), expected.get(), where)) << "first difference at " << where;
}

TEST_F(ZrViews, FrameAndBackgroundFollowTheSidesAndColour) {
  zrEngine.Running = true;
  Memo->PlaceAt(20, 10, 100, 50);
  Memo->FillColor = 0x00FFFF;
  Memo->FrameTyp = zrFrameLeft | zrFrameTop;
  Memo->FrameColor = 0xFF0000;
  auto drawn = WhiteBitmap();
  Memo->PaintOnCanvas(drawn->Canvas());
  TCanvas* c = drawn->Canvas();
  EXPECT_EQ(c->Pixels(20, 30), 0xFF0000) << "left side";
  EXPECT_EQ(c->Pixels(60, 10), 0xFF0000) << "top side";
  EXPECT_EQ(c->Pixels(60, 30), 0x00FFFF) << "background";
  // The memo covers x from 20 to 119 and y from 10 to 59, so 120 and 60 in the next two checks are
  // the first positions outside.
  EXPECT_EQ(c->Pixels(119, 30), 0x00FFFF) << "no right side: the background reaches the edge";
  EXPECT_EQ(c->Pixels(120, 30), 0xFFFFFF);
  EXPECT_EQ(c->Pixels(60, 60), 0xFFFFFF) << "below the object";
  // Without a fill colour nothing is painted while the engine runs.
  auto transparent = WhiteBitmap();
  Memo->FillColor = zrNoColor;
  Memo->FrameTyp = 0;
  Memo->PaintOnCanvas(transparent->Canvas());
  EXPECT_EQ(transparent->Canvas()->Pixels(60, 30), 0xFFFFFF);
}

TEST_F(ZrViews, LineAndShapeFigures) {
  zrEngine.Running = true;
  TzrLineView line;
  line.PlaceAt(10, 40, 200, 3);
  line.FrameColor = 0x000000;
  auto drawn = WhiteBitmap();
  line.PaintOnCanvas(drawn->Canvas());
  // Painting changes the line itself: the height of 3 given above becomes 0, and the frame side is
  // set to the top.
  EXPECT_EQ(line.Height, 0) << "a line wider than high is horizontal and keeps height 0";
  EXPECT_EQ(line.FrameTyp, zrFrameTop);
  EXPECT_EQ(drawn->Canvas()->Pixels(100, 40), 0x000000);
  // Two pixels below the line the bitmap is still white, so the original height of 3 was not
  // filled.
  EXPECT_EQ(drawn->Canvas()->Pixels(100, 42), 0xFFFFFF);

  // A filled ellipse: its centre takes the fill, its box corners stay white.
  TzrShapeView shape;
  shape.PlaceAt(100, 20, 90, 40);
  shape.Shape = skEllipse;
  shape.FillColor = 0x00FF00;
  shape.FrameColor = 0x000000;
  auto figure = WhiteBitmap();
  shape.PaintOnCanvas(figure->Canvas());
  // The centre of the box: 100 + 90 / 2 = 145 and 20 + 40 / 2 = 40.
  EXPECT_EQ(figure->Canvas()->Pixels(145, 40), 0x00FF00);
  // One pixel inside the corner of the box, which the curve of the ellipse does not reach.
  EXPECT_EQ(figure->Canvas()->Pixels(101, 21), 0xFFFFFF);
  // Without a fill colour only the outline is drawn.
  shape.FillColor = zrNoColor;
  auto outline = WhiteBitmap();
  shape.PaintOnCanvas(outline->Canvas());
  EXPECT_EQ(outline->Canvas()->Pixels(145, 40), 0xFFFFFF);
  EXPECT_EQ(outline->Canvas()->Pixels(100, 40), 0x000000) << "the outline's left end";
}

}  // namespace

namespace {

TEST_F(ZrViews, DoubleAndDashedFrameSides) {
  zrEngine.Running = true;
  Memo->PlaceAt(50, 20, 100, 60);
  Memo->FrameTyp = zrFrameLeft;
  Memo->FrameColor = 0x000000;
  Memo->FillColor = 0x00FFFF;
  // Double, width 1: the frame colour one pixel on each side, the fill colour on the side itself.
  Memo->FrameStyle = zrFrameDouble;
  auto drawn = WhiteBitmap();
  Memo->PaintOnCanvas(drawn->Canvas());
  EXPECT_EQ(drawn->Canvas()->Pixels(49, 50), 0x000000);
  EXPECT_EQ(drawn->Canvas()->Pixels(50, 50), 0x00FFFF);
  EXPECT_EQ(drawn->Canvas()->Pixels(51, 50), 0x000000);
  // Dashed, width 3: three one-pixel dashed lines side by side, gaps included.
  Memo->FrameStyle = 1;
  Memo->FrameWidth = 3;
  // No fill, so the gaps between dashes show the white bitmap and are counted as other.
  Memo->FillColor = zrNoColor;
  auto dashed = WhiteBitmap();
  Memo->PaintOnCanvas(dashed->Canvas());
  for (int x : {49, 50, 51}) {
    int black = 0, other = 0;
    // The conditional picks which counter to increment over the 60 rows of the side. The limits of
    // 10 ask for both dashes and gaps without fixing their exact lengths.
    for (int y = 20; y < 80; ++y) (dashed->Canvas()->Pixels(x, y) == 0x000000 ? black : other)++;
    EXPECT_GT(black, 10) << "column " << x;
    EXPECT_GT(other, 10) << "column " << x << " has gaps";
  }
  // Width 3 is centred on the side at x = 50, so it takes columns 49 to 51 and leaves 48 and 52
  // white.
  EXPECT_EQ(dashed->Canvas()->Pixels(48, 50), 0xFFFFFF);
  EXPECT_EQ(dashed->Canvas()->Pixels(52, 50), 0xFFFFFF);
}

// A place written to a prepared page is checked against the bounds a reader accepts; the first
// field out of them is the one named, with its value.
TEST(ZrViewGeometry, FirstFieldOutOfBoundsIsNamed) {
  struct TCase {
    int Left, Top, Width, Height, GapX, GapY;
    double FrameWidth;
    const char* Error;  // nullptr: accepted
  };
  // Places, sizes and gaps are accepted from -11820 to 11820, both ends included, and the frame
  // width from 0 to 100. In the last case both the width and the vertical gap are out, and the
  // width is named because it is checked first.
  const TCase cases[] = {
      {0, 0, 100, 18, 2, 1, 1, nullptr},
      {-11820, 11820, -11820, 11820, -11820, 11820, 0, nullptr},
      {0, 0, 100, 18, 2, 1, 100, nullptr},
      {11821, 0, 100, 18, 2, 1, 1, "Objet M : position horizontale hors limites (11821)"},
      {0, -11821, 100, 18, 2, 1, 1, "Objet M : position verticale hors limites (-11821)"},
      {0, 0, 11821, 18, 2, 1, 1, "Objet M : largeur hors limites (11821)"},
      {0, 0, 100, -11821, 2, 1, 1, "Objet M : hauteur hors limites (-11821)"},
      {0, 0, 100, 18, 11821, 1, 1, "Objet M : marge horizontale hors limites (11821)"},
      {0, 0, 100, 18, 2, -11821, 1, "Objet M : marge verticale hors limites (-11821)"},
      {0, 0, 100, 18, 2, 1, -1, "Objet M : épaisseur du cadre hors limites (-1)"_a},
      {0, 0, 100, 18, 2, 1, 101, "Objet M : épaisseur du cadre hors limites (101)"_a},
      {0, 0, 11821, 18, 2, -11821, 1, "Objet M : largeur hors limites (11821)"},
  };
  for (const TCase& c : cases) {
    // Declared inside the loop so that each case starts empty, and it stays empty when nothing is
    // thrown.
    String error;
    try {
      CheckViewGeometry("M", c.Left, c.Top, c.Width, c.Height, c.GapX, c.GapY, c.FrameWidth);
    } catch (const EReadError& E) {
      error = E.Message;
    }
    // A null Error is turned into an empty text here, which is what an accepted place leaves in
    // error.
    EXPECT_EQ(error, c.Error == nullptr ? String() : String(c.Error))
        << c.Left << " " << c.Top << " " << c.Width << " " << c.Height << " " << c.FrameWidth;
  }
}

}  // namespace
