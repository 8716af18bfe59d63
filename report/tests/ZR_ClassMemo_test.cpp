// Tests of the memo's text layout (word wrap, hyphenation points, paragraph marks, a word longer
// than the line, line breaks, accented text), of its lines as handed to an export filter
// (alignment, line spacing, frame sides per line), of clipping, of stretched memos in a build and
// of a memo split over pages, checked on the objects of the prepared pages; widths are measured
// with the same font on the engine's measuring canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "Field.h"
#include "ZR_ClassExport.h"
#include "ZR_DBRel.h"
#include "ZrReportFixture.h"

namespace {

String Marked(const String& S) { return S + zrLineEnd; }

// Measures texts as the layout does: Arial 10 at 96 pixels per inch on the measuring canvas.
int Width(const String& Text) {
  TCanvas* canvas = zrGlobals().ScratchBitmap()->Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetStyle(TFontStyles{});
  canvas->Font()->SetHeight(-13);
  return canvas->TextWidth(Text);
}

class ZrMemoLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    zrEngine.Running = true;
    Memo.PlaceAt(0, 0, 100, 200);
    Memo.Flags = zrmfWordWrap;
  }
  void TearDown() override { zrEngine.Running = false; }

  // The memo's lines laid out in a box whose text area is Available pixels wide.
  std::vector<String> Layout(const String& Text, int Available) {
    Memo.Width = Available + 2 * Memo.GapX;
    Memo.OutLines()->Clear();
    Memo.OutLines()->Add(Text);
    Memo.LayOutLines();
    return Memo.LaidOutLines();
  }

  TzrMemoView Memo;
};

TEST_F(ZrMemoLayout, WordWrapBreaksAtBlanksAndMarksTheParagraphEnd) {
  String text = "abc def";
  int box = (Width("abc") + Width("abc def")) / 2;
  EXPECT_EQ(Layout(text, box), (std::vector<String>{"abc", Marked("def")}));
  EXPECT_EQ(Layout(text, Width(text)), (std::vector<String>{Marked("abc def")})) << "a line that fits stays whole";
  // Three words: each line takes what fits.
  String three = "marais tourbe roselière"_a;
  EXPECT_EQ(Layout(three, Width("marais tourbe") + 1), (std::vector<String>{"marais tourbe", Marked("roselière"_a)}));
}

TEST_F(ZrMemoLayout, AccentedTextIsMeasuredWithItsOwnWidths) {
  String text = "Étang élevé où nichent hérons"_a;
  int box = Width("Étang élevé où"_a) + 1;
  std::vector<String> lines = Layout(text, box);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Étang élevé où"_a);
  for (const String& line : lines) {
    String bare = line;
    if (!bare.empty() && bare.back() == zrLineEnd) bare.pop_back();
    EXPECT_LE(Width(bare), box) << bare;
  }
}

TEST_F(ZrMemoLayout, WordLongerThanTheLineIsCutAtTheLastCharacterThatFits) {
  String word = "abcdefghijklmnop";
  int box = Width("abcdefg") + 1;
  std::vector<String> lines = Layout(word, box);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "abcdefg");
  EXPECT_EQ(lines[1][0], 'h') << "the next character begins the next line";
  String joined;
  for (const String& l : lines) joined += l;
  EXPECT_EQ(joined, Marked(word)) << "nothing lost";
  // A line of one character wider than the box is kept whole.
  EXPECT_EQ(Layout("W", 1), (std::vector<String>{Marked("W")}));
}

TEST(ZrHasLineBreak, FindsACarriageReturnOrALineFeedAnywhere) {
  const struct {
    String Text;
    bool Break;
  } kCases[] = {
      {String(), false},       {"marais", false},         {"\rmarais", true},
      {"marais\n", true},      {"ma\r\nrais", true},      {String("ma\0rais", 7), false},
      {String(40, 'x') + "\n" + String(40, 'y'), true},  {String(81, 'x'), false},
  };
  for (const auto& c : kCases) EXPECT_EQ(zrHasLineBreak(c.Text), c.Break) << c.Text;
}

// A text's width in a font is what the system measures for it, for every character of the code page,
// with or without character spacing, in each font measured on the same canvas one after the other.
TEST(ZrTextWidth, IsTheSystemsWidthInEachFontAndSpacing) {
  String every;
  for (int c = 255; c >= 0; --c) every += char(c);
  const String accented = "Étang élevé où nichent les hérons, cœur « humide »"_a;
  const String kTexts[] = {String(), "W", "marais tourbe", accented, every, "\x82\xA0\x82\xA2 \x93\xFA"};
  const struct {
    const char* Name;
    int Height;
    TFontStyles Style;
    TFontCharset Charset;
  } kFonts[] = {
      {"Arial", -12, TFontStyles{}, DEFAULT_CHARSET},
      {"Arial", -12, TFontStyles{fsBold}, DEFAULT_CHARSET},
      {"Arial", -17, TFontStyles{fsItalic, fsUnderline}, ANSI_CHARSET},
      {"Courier New", -13, TFontStyles{}, DEFAULT_CHARSET},
      {"Tahoma", -11, TFontStyles{fsBold, fsItalic}, DEFAULT_CHARSET},
      {"MS Sans Serif", -11, TFontStyles{}, DEFAULT_CHARSET},
      {"Arial", -12, TFontStyles{}, RUSSIAN_CHARSET},
      {"Arial", -12, TFontStyles{}, SHIFTJIS_CHARSET},
      {"Arial", -12, TFontStyles{}, DEFAULT_CHARSET},
  };
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  TCanvas* canvas = bitmap.Canvas();
  for (const auto& f : kFonts) {
    canvas->Font()->SetName(f.Name);
    canvas->Font()->SetHeight(f.Height);
    canvas->Font()->SetStyle(f.Style);
    canvas->Font()->SetCharset(f.Charset);
    for (int spacing : {0, 2, -1}) {
      SetTextCharacterExtra(canvas->Handle(), spacing);
      for (const String& text : kTexts)
        EXPECT_EQ(zrTextWidth(canvas, text), canvas->TextWidth(text))
            << f.Name << " " << f.Height << " charset " << f.Charset << " spacing " << spacing << ": " << text;
    }
    SetTextCharacterExtra(canvas->Handle(), 0);
  }
}

// A line too long for its box is cut after the last character whose beginning of the line, measured
// alone in the memo's font and spacing, still fits; every line of it, and of a paragraph after a line
// break, at every width where a cut moves.
TEST_F(ZrMemoLayout, ALongLineIsCutWhereItsBeginningMeasuredAloneStopsFitting) {
  const String accented = "Étangsélevésoùnichentleshérons"_a;
  const struct {
    const char* Font;
    TFontStyles Style;
    int Spacing;
  } kFonts[] = {
      {"Arial", TFontStyles{}, 0},
      {"Arial", TFontStyles{fsBold}, 3},
      {"Courier New", TFontStyles{}, 0},
      {"Tahoma", TFontStyles{fsItalic}, -1},
  };
  const String kTexts[] = {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", accented, "abcdefghij\r\nWWWiiiMMMlllwwwkkk"};
  TBitmap measuring;
  measuring.SetSize(8, 8);
  for (const auto& f : kFonts) {
    Memo.Font()->SetName(f.Font);
    Memo.Font()->SetStyle(f.Style);
    Memo.CharSpacing = f.Spacing;
    TCanvas* canvas = measuring.Canvas();
    canvas->Font()->Assign(Memo.Font());
    canvas->Font()->SetHeight(-13);
    // The width of a text measured alone, as the memo's font and spacing give it.
    auto alone = [&](const String& Text) {
      SetTextCharacterExtra(canvas->Handle(), f.Spacing);
      const int w = canvas->TextWidth(Text);
      SetTextCharacterExtra(canvas->Handle(), 0);
      return w;
    };
    for (const String& text : kTexts) {
      // The boxes where a cut moves: each beginning's own width and a pixel less.
      std::vector<int> boxes;
      for (std::size_t n = 2; n < text.size(); ++n) {
        boxes.push_back(alone(text.substr(0, n)));
        boxes.push_back(alone(text.substr(0, n)) - 1);
      }
      for (int box : boxes) {
        const std::vector<String> lines = Layout(text, box);
        const String where = String(f.Font) + " spacing " + IntToStr(f.Spacing) + " box " + IntToStr(box) + ": " + text;
        ASSERT_FALSE(lines.empty()) << where;
        String joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
          String line = lines[i];
          joined += line;
          const bool paragraphEnd = !line.empty() && line.back() == zrLineEnd;
          if (paragraphEnd) line.pop_back();
          ASSERT_FALSE(line.empty()) << where;
          if (line.size() > 1) {
            EXPECT_LE(alone(line), box) << where << " line " << i;
          }
          if (paragraphEnd) continue;
          // The line's next character did not fit.
          ASSERT_LT(i + 1, lines.size()) << where;
          EXPECT_GT(alone(line + lines[i + 1][0]), box) << where << " line " << i;
        }
        String expected = text;
        const std::size_t brk = expected.find("\r\n");
        if (brk != String::npos) expected.replace(brk, 2, String(1, zrLineEnd));
        EXPECT_EQ(joined, Marked(expected)) << where;
      }
    }
  }
}

TEST_F(ZrMemoLayout, LineBreaksInsideTheText) {
  EXPECT_EQ(Layout("ab\r\ncd", 500), (std::vector<String>{Marked("ab"), Marked("cd")}));
  EXPECT_EQ(Layout("abc\r\n", 500), (std::vector<String>{Marked("abc")})) << "no empty extra line";
}

TEST_F(ZrMemoLayout, WordBreakOnLatinLettersBreaksOnlyAtBlanks) {
  Memo.Flags |= zrmfWordBreak;
  String text = "tourbière humide"_a;
  EXPECT_EQ(Layout(text, Width("tourbière hu"_a)), (std::vector<String>{"tourbière"_a, Marked("humide")}));
  EXPECT_TRUE(HyphenationPoints("tourbe").empty());
  // Cyrillic vowels (code page 1251 positions) give hyphenation points.
  EXPECT_FALSE(HyphenationPoints("\xCC\xCE\xD0\xCE\xC7").empty());
}

TEST_F(ZrMemoLayout, TextExtentCountsTheLinesAndGaps) {
  Memo.LineSpacing = 4;
  Layout("un deux trois", std::max(Width("deux"), Width("trois")) + 1);
  ASSERT_EQ(Memo.LaidOutLines().size(), 3u);
  EXPECT_EQ(Memo.LineStep, 4 + 13);
  EXPECT_EQ(Memo.TextExtent, 3 * 17 + 2 * Memo.GapY);
}

// The measuring canvases keep their fonts from one layout to the next: each layout must still be
// measured in its own font, whichever fonts were measured before it and however many.
TEST_F(ZrMemoLayout, EachLayoutIsMeasuredInItsOwnFontWhateverWasMeasuredBefore) {
  const String text = "marais tourbe roselière"_a;
  const int box = Width("marais tourbe") + 1;
  const std::vector<String> regular{"marais tourbe", Marked("roselière"_a)};
  ASSERT_EQ(Layout(text, box), regular);
  {
    // The same letters in bold are wider: "marais tourbe" no longer fits the box.
    TBitmap bold;
    bold.SetSize(8, 8);
    bold.Canvas()->Font()->Assign(Memo.Font());
    bold.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
    ASSERT_GT(bold.Canvas()->TextWidth("marais tourbe"), box);
    Memo.Font()->SetStyle(TFontStyles{fsBold});
    EXPECT_EQ(Layout(text, box).front(), "marais") << "laid out in bold";
    Memo.Font()->SetStyle(TFontStyles{});
  }
  EXPECT_EQ(Layout(text, box), regular) << "back to the regular font";
  // More fonts than canvases kept: the regular font's canvas is given to another font meanwhile.
  for (int size = 5; size < 5 + int(TzrGlobals::kMeasuringCanvases) + 2; ++size) {
    Memo.Font()->SetSize(size);
    Layout(text, box);
  }
  Memo.Font()->SetSize(10);
  EXPECT_EQ(Layout(text, box), regular) << "after more fonts than canvases kept";
  EXPECT_EQ(Memo.LineStep, Memo.LineSpacing + 13) << "the line height of the font laid out";
}

// A measuring canvas is asked for a font differing from the one asked before in one value: the
// canvas given holds every value asked, and a font asked again is found with its font kept.
TEST(ZrMeasuringCanvas, HoldsEveryValueOfTheFontAskedAndKeepsAFontAskedBefore) {
  TFont base;
  base.SetName("Arial");
  base.SetHeight(-12);
  const struct {
    const char* Change;
    void (*Apply)(TFont&);
    int Height;
  } kCases[] = {
      {"name", [](TFont& F) { F.SetName("Courier New"); }, -12},
      {"style", [](TFont& F) { F.SetStyle(TFontStyles{fsItalic}); }, -12},
      {"colour", [](TFont& F) { F.SetColor(clRed); }, -12},
      {"character set", [](TFont& F) { F.SetCharset(RUSSIAN_CHARSET); }, -12},
      {"pitch", [](TFont& F) { F.SetPitch(fpFixed); }, -12},
      {"orientation", [](TFont& F) { F.SetOrientation(900); }, -12},
      {"height", [](TFont&) {}, -17},
  };
  TCanvas* first = zrGlobals().MeasuringCanvas(&base, -12);
  for (const auto& c : kCases) {
    TFont asked;
    asked.Assign(&base);
    c.Apply(asked);
    TFont* held = zrGlobals().MeasuringCanvas(&asked, c.Height)->Font();
    EXPECT_EQ(held->Name(), asked.Name()) << c.Change;
    EXPECT_EQ(held->Style(), asked.Style()) << c.Change;
    EXPECT_EQ(held->Color(), asked.Color()) << c.Change;
    EXPECT_EQ(held->Charset(), asked.Charset()) << c.Change;
    EXPECT_EQ(held->Pitch(), asked.Pitch()) << c.Change;
    EXPECT_EQ(held->Orientation(), asked.Orientation()) << c.Change;
    EXPECT_EQ(held->Height(), c.Height) << c.Change;
  }
  HFONT kept = first->Font()->Handle();
  EXPECT_EQ(zrGlobals().MeasuringCanvas(&base, -12), first) << "the base font's canvas, found again";
  EXPECT_EQ(first->Font()->Handle(), kept) << "its font kept, not made again";
}

// A memo drawn after another finds the canvas holding the other's font: it draws in its own font
// whichever value differs, and a canvas already holding its font keeps it.
TEST_F(ZrMemoLayout, AMemoDrawsInItsOwnFontAfterAnotherMemosFont) {
  TBitmap target;
  target.SetSize(8, 8);
  TCanvas* canvas = target.Canvas();
  Memo.ZoomY = 1.5;
  const struct {
    const char* Change;
    void (*Apply)(TFont&);
  } kCases[] = {
      {"same font", [](TFont&) {}},
      {"name", [](TFont& F) { F.SetName("Courier New"); }},
      {"style", [](TFont& F) { F.SetStyle(TFontStyles{fsBold}); }},
      {"colour", [](TFont& F) { F.SetColor(clBlue); }},
      {"character set", [](TFont& F) { F.SetCharset(RUSSIAN_CHARSET); }},
      {"pitch", [](TFont& F) { F.SetPitch(fpVariable); }},
      {"size", [](TFont& F) { F.SetSize(14); }},
  };
  for (const auto& c : kCases) {
    TzrMemoView before;
    before.ZoomY = 1.5;
    before.ApplyFontToCanvas(canvas);
    HFONT held = canvas->Font()->Handle();
    Memo.Font()->Assign(before.Font());
    c.Apply(*Memo.Font());
    Memo.ApplyFontToCanvas(canvas);
    TFont* font = canvas->Font();
    EXPECT_EQ(font->Name(), Memo.Font()->Name()) << c.Change;
    EXPECT_EQ(font->Style(), Memo.Font()->Style()) << c.Change;
    EXPECT_EQ(font->Color(), Memo.Font()->Color()) << c.Change;
    EXPECT_EQ(font->Charset(), Memo.Font()->Charset()) << c.Change;
    EXPECT_EQ(font->Pitch(), Memo.Font()->Pitch()) << c.Change;
    EXPECT_EQ(font->Height(), -int(Memo.Font()->Size() * 96.0 / 72.0 * 1.5)) << c.Change;
    if (String(c.Change) == "same font") {
      EXPECT_EQ(font->Handle(), held) << "the font held is kept selected";
    }
  }
}

// A memo's lines are broken at 96 pixels per inch; the preview draws them at its zoom, in a font
// whose widths the screen rounds otherwise. Each line is drawn across the width the layout gave it,
// scaled, so that a line that filled its box still lies inside it at every zoom: drawn in the
// zoomed font's own widths, the last word of such a line went past the box and was cut off, while
// the printer printed it whole. The line that fills the box is drawn alone in a wider box, from the
// same place, and must end inside the narrow one (begin inside it, aligned to the right).
TEST_F(ZrMemoLayout, AtEveryZoomEachLineLiesInsideItsBox) {
  const String text = "Marais tourbeux de l'Étang Noir, prairies humides et roselières des rives "
                      "du lac du Bourget, entre le canal de Savières et les marais de Lavours"_a;
  const String firstLine = "Marais tourbeux de l'Étang Noir, prairies humides et roselières"_a;
  TBitmap page;
  page.SetPixelFormat(pf24bit);
  page.SetSize(1000, 120);
  TCanvas* canvas = page.Canvas();
  // The first and last columns holding ink above Bottom.
  auto inkColumns = [&](int Bottom) {
    std::pair<int, int> ink{-1, -1};
    for (int x = 0; x < page.Width(); ++x)
      for (int y = 0; y < Bottom; ++y)
        if (canvas->Pixels(x, y) != clWhite) {
          if (ink.first < 0) ink.first = x;
          ink.second = x;
          break;
        }
    return ink;
  };
  auto blank = [&] {
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, page.Width(), page.Height()));
  };
  Memo.Font()->SetName("Arial");
  Memo.Font()->SetSize(9);
  Memo.FrameTyp = 0;
  for (int align : {int(zrtaLeft), int(zrtaRight)})
    for (int spacing : {0, 1}) {
      Memo.CharSpacing = spacing;
      Memo.Alignment = align;
      // A box whose first line is filled to the pixel.
      TCanvas* measuring = zrGlobals().MeasuringCanvas(Memo.Font(), -12);
      SetTextCharacterExtra(measuring->Handle(), spacing);
      const int lineWidth = measuring->TextWidth(firstLine);
      SetTextCharacterExtra(measuring->Handle(), 0);
      const int left = 300, width = lineWidth + 2 * Memo.GapX;
      for (int percent = 50; percent <= 200; percent += 5) {
        const double zoom = percent / 100.0;
        const String where = String(align == zrtaLeft ? "left" : "right") + ", spacing " + IntToStr(spacing) +
                             ", zoom " + IntToStr(percent) + "%";
        Memo.PlaceAt(left, 10, width, 60);
        Memo.Memo()->SetText(text);
        Memo.ZoomX = Memo.ZoomY = zoom;
        blank();
        Memo.PaintOnCanvas(canvas);
        ASSERT_GE(Memo.OutLines()->Count(), 2) << where;
        ASSERT_EQ(Memo.OutLines()->Strings(0), firstLine) << where << ": the layout fills the first line";
        // The first line alone in a box 250 pixels wider on its open side.
        Memo.PlaceAt(align == zrtaLeft ? left : left - 250, 10, width + 250, 60);
        Memo.Memo()->SetText(firstLine + zrLineEnd);
        blank();
        Memo.PaintOnCanvas(canvas);
        const std::pair<int, int> ink = inkColumns(zrRound(30 * zoom));
        ASSERT_GE(ink.first, 0) << where;
        if (align == zrtaLeft)
          EXPECT_LT(ink.second, zrRound((left + width) * zoom) - 1) << where << ": the line goes past its box";
        else
          EXPECT_GE(ink.first, zrRound(left * zoom) + 1) << where << ": the line begins before its box";
      }
    }
}

// A filter that records the lines a memo hands over.
class TLineRecorder : public TzrExportFilter {
 public:
  explicit TLineRecorder(TComponent* AOwner) : TzrExportFilter(AOwner) {}
  struct TLine {
    int X, Y, Sides;
    String Text;
  };
  std::vector<TLine> Lines;
  void ExportText(const TRect&, int X, TzrView*, int FrameSides, const String& Text, int Y) override {
    Lines.push_back({X, Y, FrameSides, Text});
  }
};

class ZrMemoExport : public ZrMemoLayout {
 protected:
  void SetUp() override {
    ZrMemoLayout::SetUp();
    Owner = std::make_unique<TComponent>(nullptr);
    Report = new TzrReport(Owner.get());
    Recorder = new TLineRecorder(Owner.get());
    Report->CurrentFilter = Recorder;
    Report->MakeCurrent(true);
    Memo.PlaceAt(100, 50, 200, 100);
    zrEngine.Running = true;
  }
  void TearDown() override {
    Owner.reset();
    ZrMemoLayout::TearDown();
  }
  std::unique_ptr<TComponent> Owner;
  TzrReport* Report = nullptr;
  TLineRecorder* Recorder = nullptr;
};

TEST_F(ZrMemoExport, HorizontalAlignmentAndLineSpacing) {
  Memo.Memo()->SetText("un\r\nmarais\r\ndes tourbières"_a);
  Memo.LineSpacing = 3;
  struct Case {
    int Alignment;
    const char* Name;
  };
  for (Case c : {Case{zrtaLeft, "left"}, Case{zrtaRight, "right"}, Case{zrtaCenter, "centre"}}) {
    Memo.Alignment = c.Alignment;
    Recorder->Lines.clear();
    Memo.ExportObject();
    ASSERT_EQ(Recorder->Lines.size(), 3u) << c.Name;
    int paintWidth = 201;  // from Left to Left + Width, both edges included
    for (std::size_t i = 0; i < 3; ++i) {
      const TLineRecorder::TLine& l = Recorder->Lines[i];
      int tw = Width(l.Text);
      int expected = c.Alignment == zrtaRight    ? 100 + paintWidth - 2 - tw - 1
                     : c.Alignment == zrtaCenter ? 100 + 2 + (paintWidth - 4 - tw) / 2
                                                 : 100 + 2;
      EXPECT_EQ(l.X, expected) << c.Name << " line " << i;
      EXPECT_EQ(l.Y, 50 + 1 + int(i) * (3 + 13)) << c.Name << " line " << i;
    }
    EXPECT_EQ(Recorder->Lines[2].Text, "des tourbières"_a);
  }
}

TEST_F(ZrMemoExport, FrameSidesPerLine) {
  Memo.Memo()->SetText("a\r\nb\r\nc");
  Memo.FrameTyp = zrFrameAll;
  Memo.ExportObject();
  ASSERT_EQ(Recorder->Lines.size(), 3u);
  EXPECT_EQ(Recorder->Lines[0].Sides, zrFrameLeft | zrFrameRight | zrFrameTop);
  EXPECT_EQ(Recorder->Lines[1].Sides, zrFrameLeft | zrFrameRight);
  EXPECT_EQ(Recorder->Lines[2].Sides, zrFrameLeft | zrFrameRight | zrFrameBottom);
  Memo.Memo()->SetText("seul");
  Recorder->Lines.clear();
  Memo.ExportObject();
  ASSERT_EQ(Recorder->Lines.size(), 1u);
  EXPECT_EQ(Recorder->Lines[0].Sides, zrFrameAll);
}

TEST_F(ZrMemoExport, ClipToBoxCountsTheLinesThatFit) {
  // A box for four lines of 15 pixels (Arial 10, spacing 2) and its gaps.
  Memo.PlaceAt(0, 0, 200, 4 * 15 + 2 * Memo.GapY + 1);
  for (int i = 0; i < 10; ++i) Memo.OutLines()->Add(Marked("ligne " + IntToStr(i)));
  Memo.Canvas = zrGlobals().ScratchBitmap()->Canvas();
  Memo.ClipToBox = true;
  Memo.ComputeDrawRect();
  Memo.RenderLines();
  Memo.RestoreCoordinates();
  EXPECT_EQ(Memo.LinesDrawn, 4);
}

// ---- Memos in a build

class ZrMemoBuild : public ZrReportTest {
 protected:
  void SetUp() override {
    ZrReportTest::SetUp();
    Page = AddPage();
    Master = AddBand(Page, btMasterDataKind, 20, 20, "zrZones");
    Text = AddMemo(Page, "Notice", 20, 20, 120, 18, "[qZones.\"NOM\"] ([qZones.\"REGION\"]), surface [qZones.\"SURFACE\"] ha");
    After = AddMemo(Page, "Apres", 200, 20, 80, 18, "[qZones.\"CODE\"]");
  }
  TzrPage* Page = nullptr;
  TzrBandView* Master = nullptr;
  TzrMemoView* Text = nullptr;
  TzrMemoView* After = nullptr;
};

TEST_F(ZrMemoBuild, StretchedBandGrowsWithItsWrappedMemo) {
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1;
  ASSERT_TRUE(Report->Prepare());
  std::vector<TPrintedObject> objects = PrintedObjects(0);
  // Each record: the wrapped notice (laid out on the page, lines within the width) then the code.
  int y = TemplatePage()->TopOffset();
  std::size_t i = 0;
  for (const TWetland& w : FixtureWetlands()) {
    ASSERT_LT(i + 1, objects.size());
    const TPrintedObject& notice = objects[i];
    EXPECT_EQ(notice.Name, "Notice");
    EXPECT_EQ(notice.Top, y) << w.Code;
    std::vector<String> lines;
    String text = notice.Text;
    for (std::size_t bar; (bar = text.find('|')) != String::npos; text = text.substr(bar + 1)) lines.push_back(text.substr(0, bar));
    lines.push_back(text);
    EXPECT_GE(lines.size(), 2u) << "wrapped: " << notice.Text;
    for (const String& line : lines) EXPECT_LE(Width(line), 120 - 2 * 2) << line;
    EXPECT_EQ(notice.Height, int(lines.size()) * 15 + 2) << "the object takes the band's stretched height";
    EXPECT_EQ(objects[i + 1].Text, w.Code);
    y += notice.Height;
    i += 2;
  }
}

// A script may give its memo another text at any record: each record prints what the text it has
// then says, never the expansion of an earlier one.
TEST_F(ZrMemoBuild, EachRecordExpandsTheTextItsScriptGaveTheMemo) {
  After->Script()->SetText(
      "if [qZones.\"REGION\"] = 'Provence' then Memo := '<[qZones.\"NOM\"]>' else Memo := '[qZones.\"CODE\"]'");
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Texts(0, "Apres"), (std::vector<String>{"001", "002", "003", "<Camargue>", "<Etang de Berre>"}));
}

// A memo that grows pushes down what lies below it in its columns, keeping the designed gap; what
// lies beside it is not moved; a stretched object beside it reaches the grown band's bottom, and one
// with objects below it grows by as much as they went down (a rule down to a rule across).
TEST_F(ZrMemoBuild, AGrowingMemoPushesDownTheObjectsBelowIt) {
  Master->Flags |= zrbfStretched;
  Master->Height = 44;
  Text->Flags |= 1;
  AddMemo(Page, "Dessous", 60, 44, 120, 18, "[qZones.\"REGION\"]");
  TzrMemoView* side = AddMemo(Page, "Cote", 300, 20, 60, 18, "[qZones.\"SURFACE\"]");
  side->Flags |= 1;
  auto* rule = new TzrLineView();
  rule->Name = "Filet";
  rule->PlaceAt(150, 20, 0, 18);
  Page->AddObject(rule);
  ASSERT_TRUE(Report->Prepare());
  std::vector<TPrintedObject> objects = PrintedObjects(0);
  int y = TemplatePage()->TopOffset();
  std::size_t row = 0;
  for (std::size_t i = 0; i + 4 < objects.size() && row < FixtureWetlands().size(); i += 5, ++row) {
    const TPrintedObject& notice = objects[i];
    ASSERT_EQ(notice.Name, "Notice");
    ASSERT_EQ(objects[i + 1].Name, "Apres");
    ASSERT_EQ(objects[i + 2].Name, "Dessous");
    ASSERT_EQ(objects[i + 3].Name, "Cote");
    ASSERT_EQ(objects[i + 4].Name, "Filet");
    const TPrintedObject& under = objects[i + 2];
    const TPrintedObject& beside = objects[i + 3];
    const TPrintedObject& down = objects[i + 4];
    int lines = int(std::count(notice.Text.begin(), notice.Text.end(), '|')) + 1;
    ASSERT_GE(lines, 2) << notice.Text;
    EXPECT_EQ(notice.Top, y) << notice.Text;
    EXPECT_EQ(notice.Height, lines * 15 + 2) << "the memo keeps the height of its lines: something lies below it";
    EXPECT_EQ(under.Top, notice.Top + notice.Height + 6) << "pushed down by the memo's growth, the gap kept";
    EXPECT_EQ(objects[i + 1].Top, notice.Top) << "beside the memo: not moved";
    EXPECT_EQ(objects[i + 1].Height, 18) << "not stretched";
    EXPECT_EQ(beside.Top, notice.Top);
    EXPECT_EQ(beside.Top + beside.Height, under.Top + under.Height) << "a stretched neighbour takes the band's height";
    EXPECT_EQ(down.Top, notice.Top);
    EXPECT_EQ(down.Top + down.Height, under.Top - 6) << "the rule grows with what lies below it, the gap kept";
    y = under.Top + under.Height;
  }
  EXPECT_EQ(row, FixtureWetlands().size());
}

// Which objects lie below which follows the places they have at each record: a script that moves
// an object out from under the memo at some records (and back under it at others) has the memo
// and the rule reach the band's bottom at those records, and keep their own heights at the others.
TEST_F(ZrMemoBuild, WhatLiesBelowAGrowingMemoFollowsTheObjectsMovedAtEachRecord) {
  struct Case {
    const char* Beside;  // the region whose rows have the object moved beside the memo
  };
  Master->Flags |= zrbfStretched;
  Master->Height = 64;
  Text->Flags |= 1;
  AddMemo(Page, "Dessous", 60, 44, 120, 40, "[qZones.\"REGION\"]");
  auto* rule = new TzrLineView();
  rule->Name = "Filet";
  rule->PlaceAt(150, 20, 0, 18);
  Page->AddObject(rule);
  const String band = Master->Name;
  for (Case c : {Case{"Provence"}, Case{"Bretagne"}}) {
    SCOPED_TRACE(c.Beside);
    // A build reads its template back: the band is found again on the page each time.
    TzrView* master = TemplatePage()->FindObjectByName(band);
    ASSERT_NE(master, nullptr);
    master->Script()->SetText(String("begin if [qZones.\"REGION\"] = '") + c.Beside +
                              "' then Dessous.Left := 400 else Dessous.Left := 60 end");
    ASSERT_TRUE(Report->Prepare());
    std::vector<TPrintedObject> objects = PrintedObjects(0);
    ASSERT_EQ(objects.size(), 4 * FixtureWetlands().size());
    for (std::size_t row = 0; row < FixtureWetlands().size(); ++row) {
      const TWetland& w = FixtureWetlands()[row];
      const TPrintedObject& notice = objects[4 * row];
      const TPrintedObject& under = objects[4 * row + 2];
      const TPrintedObject& down = objects[4 * row + 3];
      ASSERT_EQ(notice.Name, "Notice");
      ASSERT_EQ(objects[4 * row + 1].Text, w.Code);
      ASSERT_EQ(under.Name, "Dessous");
      ASSERT_EQ(down.Name, "Filet");
      const int lines = int(std::count(notice.Text.begin(), notice.Text.end(), '|')) + 1;
      if (String(w.Region) == c.Beside) {
        EXPECT_EQ(under.Left, 400) << w.Code;
        EXPECT_EQ(under.Top, notice.Top + 24) << w.Code << ": beside the memo, not pushed";
        const int bottom = under.Top + under.Height;
        ASSERT_GT(bottom, notice.Top + lines * 15 + 2) << w.Code << ": the band is taller than the memo's lines";
        EXPECT_EQ(notice.Top + notice.Height, bottom) << w.Code << ": nothing below the memo, it reaches the bottom";
        EXPECT_EQ(down.Top + down.Height, bottom) << w.Code << ": nothing below the rule either";
      } else {
        EXPECT_EQ(under.Left, 60) << w.Code;
        EXPECT_EQ(notice.Height, lines * 15 + 2) << w.Code << ": something lies below the memo";
        EXPECT_EQ(under.Top, notice.Top + notice.Height + 6) << w.Code << ": pushed down, the gap kept";
        EXPECT_EQ(down.Top + down.Height, under.Top - 6) << w.Code << ": the rule grows with what lies below it";
      }
    }
  }
}

// The same when the band is taller than a page and splits: the object below the memo prints after
// the memo's last line, on the page where the memo ends.
TEST_F(ZrMemoBuild, AnObjectBelowASplitMemoPrintsAfterItsLastLine) {
  Zones->Close();
  Zones->SQL()->SetText("select * from ZONE where CODE = '001'");
  Zones->Open();
  Text->Memo()->Clear();
  for (int i = 1; i <= 120; ++i) Text->Memo()->Add("ligne " + IntToStr(i));
  Text->Flags |= 1;
  Master->Flags |= zrbfStretched;
  Master->Height = 44;
  AddMemo(Page, "Dessous", 20, 44, 120, 18, "[qZones.\"REGION\"]");
  ASSERT_TRUE(Report->Prepare());
  int pages = Report->EMFPages()->Count();
  ASSERT_GE(pages, 2);
  int lastLineBottom = -1;
  int lastLinePage = -1;
  int belowPage = -1;
  TPrintedObject below;
  for (int p = 0; p < pages; ++p)
    for (const TPrintedObject& o : PrintedObjects(p)) {
      if (o.Name == "Notice" && o.Text.find("ligne 120") != String::npos) {
        lastLinePage = p;
        lastLineBottom = o.Top + o.Height;
      } else if (o.Name == "Dessous") {
        belowPage = p;
        below = o;
      }
    }
  ASSERT_GE(lastLinePage, 1);
  ASSERT_EQ(belowPage, lastLinePage) << "printed once, with the memo's last part";
  EXPECT_EQ(below.Text, "Bretagne");
  EXPECT_GE(below.Top, lastLineBottom) << "not over the memo";
  EXPECT_LE(below.Top, lastLineBottom + 15 + 6) << "right after it";
}

// Wrapping as the prepared page holds it: every line within the box, the accented names measured
// with their own widths, a word longer than the box cut where it stops fitting, nothing lost.
TEST_F(ZrMemoBuild, WrappedLinesOnThePreparedPageFitTheBox) {
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1;
  Text->Width = 64;
  // Not opening with the reference: a memo that is only a field's reference takes the field's whole
  // content when the field is a memo.
  Text->Memo()->SetText("Hydromorphologiquement [qZones.\"NOM\"]");
  ASSERT_TRUE(Report->Prepare());
  std::vector<String> notices = Texts(0, "Notice");
  ASSERT_EQ(notices.size(), FixtureWetlands().size());
  auto withoutBlanks = [](String S) {
    S.erase(std::remove(S.begin(), S.end(), ' '), S.end());
    return S;
  };
  for (std::size_t i = 0; i < notices.size(); ++i) {
    std::vector<String> lines;
    String text = notices[i];
    for (std::size_t bar; (bar = text.find('|')) != String::npos; text = text.substr(bar + 1)) lines.push_back(text.substr(0, bar));
    lines.push_back(text);
    ASSERT_GE(lines.size(), 3u) << notices[i];
    String joined;
    for (const String& line : lines) {
      EXPECT_LE(Width(line), 64 - 2 * 2) << line;
      joined += line;
    }
    EXPECT_EQ(withoutBlanks(joined), withoutBlanks("Hydromorphologiquement" + String(FixtureWetlands()[i].Name)));
  }
}

// What a row writes into the prepared page: a memo whose highlight condition holds takes the
// highlight's font and fill there; a memo aligned to the band's bottom keeps its own place and is
// written without the alignment; a line aligned to the bottom sits on the stretched band's bottom.
TEST_F(ZrMemoBuild, HighlightAndBottomAlignmentAsWritten) {
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1;
  After->HighlightCondition = "[qZones.\"SURFACE\"] > 5";
  After->HighlightFontColor = 0x0000FF;
  After->HighlightFillColor = 0x00FFFF;
  After->BandAlign = baBottom;
  auto* rule = new TzrLineView();
  rule->Name = "Trait";
  rule->PlaceAt(300, 20, 100, 0);
  rule->BandAlign = baBottom;
  Page->AddObject(rule);
  ASSERT_TRUE(Report->Prepare());
  TzrPage* page = Report->EMFPages()->UnpackPage(0);
  std::size_t row = 0;
  TzrView* notice = nullptr;
  for (int i = 0; i < page->ObjectCount(); ++i) {
    TzrView* v = page->Objects(i);
    if (v->Name == "Notice") {
      notice = v;
    } else if (v->Name == "Apres") {
      ASSERT_NE(notice, nullptr);
      auto* memo = dynamic_cast<TzrMemoView*>(v);
      ASSERT_NE(memo, nullptr);
      const TWetland& w = FixtureWetlands()[row];
      bool high = w.Surface > 5;
      EXPECT_EQ(memo->Font()->Style(), high ? TFontStyles{fsBold} : TFontStyles{}) << w.Code;
      EXPECT_EQ(memo->Font()->Color(), high ? TColor(0x0000FF) : TColor(0)) << w.Code;
      EXPECT_EQ(memo->FillColor, high ? TColor(0x00FFFF) : zrNoColor) << w.Code;
      EXPECT_EQ(memo->Top, notice->Top) << w.Code;
      EXPECT_EQ(memo->BandAlign, baNone) << w.Code;
    } else if (v->Name == "Trait") {
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(v->Top, notice->Top + notice->Height) << FixtureWetlands()[row].Code;
      ++row;
    }
  }
  EXPECT_EQ(row, FixtureWetlands().size());
  Report->EMFPages()->Pages(0).Page.reset();
}

TEST_F(ZrMemoBuild, MemoTallerThanThePageContinuesOnTheNextPage) {
  // One record whose notice has 120 lines: far more than a page holds.
  Zones->Close();
  Zones->SQL()->SetText("select * from ZONE where CODE = '001'");
  Zones->Open();
  String longText;
  for (int i = 1; i <= 120; ++i) longText += (i > 1 ? "|" : "") + String("ligne ") + IntToStr(i);
  Text->Memo()->Clear();
  for (int i = 1; i <= 120; ++i) Text->Memo()->Add("ligne " + IntToStr(i));
  Text->Flags |= 1;
  Master->Flags |= zrbfStretched;
  ASSERT_TRUE(Report->Prepare());
  int pages = Report->EMFPages()->Count();
  ASSERT_GE(pages, 2);
  // The pages hold the lines in order, each page as many as fit under its bottom limit.
  std::vector<String> all;
  for (int p = 0; p < pages; ++p) {
    for (const TPrintedObject& o : PrintedObjects(p)) {
      if (o.Name != "Notice") continue;
      EXPECT_LE(o.Top + o.Height, TemplatePage()->BottomOffset() + 1) << "page " << p;
      String text = o.Text;
      for (std::size_t bar; (bar = text.find('|')) != String::npos; text = text.substr(bar + 1))
        if (bar > 0) all.push_back(text.substr(0, bar));
      if (!text.empty()) all.push_back(text);
    }
  }
  ASSERT_EQ(all.size(), 120u);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(all[std::size_t(i)], "ligne " + IntToStr(i + 1));
  (void)longText;
}

}  // namespace

namespace {

// A memo's lines are its substituted text split at the line breaks it holds, the breaks a value
// brings included: a final break makes no extra line, an empty line stays, in both passes of a
// two-pass build.
TEST_F(ZrMemoBuild, SubstitutedTextIsSplitAtItsLineBreaks) {
  struct Case {
    const char* Text;
    const char* Printed;  // the first record's lines, joined by "|"
    int Flags = 0;
  };
  const Case cases[] = {
      {"[qZones.\"CODE\"] [qZones.\"REGION\"]", "001 Bretagne"},
      {"['ab' + CRLF + 'cd']", "ab|cd"},
      {"['ab' + CRLF + CRLF + 'cd']", "ab||cd"},
      {"[qZones.\"CODE\" + CRLF]", "001"},
      {"un\r\n\r\n[qZones.\"CODE\"]", "un||001"},
      // A memo of text only prints its lines as written, brackets and all.
      {"un\r\n\r\n[qZones.\"CODE\"]", "un||[qZones.\"CODE\"]", zrmfTextOnly},
  };
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1;
  Text->Width = 300;
  const int flags = Text->Flags;
  for (int passes = 1; passes <= 2; ++passes) {
    Report->DoublePass = passes - 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Text) + (passes == 2 ? " (two passes)" : ""));
      TzrView* notice = TemplatePage()->FindObjectByName("Notice");
      ASSERT_NE(notice, nullptr);
      notice->Flags = flags | c.Flags;
      notice->Memo()->SetText(c.Text);
      ASSERT_TRUE(Report->Prepare());
      std::vector<String> texts = Texts(0, "Notice");
      ASSERT_EQ(texts.size(), FixtureWetlands().size());
      EXPECT_EQ(texts[0], c.Printed);
    }
  }
  Report->DoublePass = 0;
}

TEST_F(ZrMemoBuild, SuppressPrintsARepeatedValueOnce) {
  Text->Memo()->SetText("[qZones.\"REGION\"]");
  Text->Flags |= zrmfSuppress;
  ASSERT_TRUE(Report->Prepare());
  EXPECT_EQ(Texts(0, "Notice"), (std::vector<String>{"Bretagne", "Provence"}));
  EXPECT_EQ(Texts(0, "Apres").size(), FixtureWetlands().size()) << "the other objects of the rows print";
}

// The first pass of a two-pass build measures a stretched memo that hides repeated texts as the
// final pass prints it, whole where its text is new and not at all where it repeats: the page
// count it gives the page totals is the count of pages printed.
TEST_F(ZrMemoBuild, TheFirstPassCountsThePagesOfAStretchedMemoHidingRepeatedTexts) {
  Report->DoublePass = 1;
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1 | zrmfSuppress;
  // Not the field's reference alone: a memo that is only a field's reference takes the field's text.
  Text->Memo()->SetText("Région [qZones.\"REGION\"]"_a);
  for (int i = 2; i <= 40; ++i) Text->Memo()->Add("ligne " + IntToStr(i));
  AddBand(Page, btPageFooter, 1000, 20);
  AddMemo(Page, "Pied", 20, 1000, 300, 18, "[PAGE#] / [TOTALPAGES]");
  ASSERT_TRUE(Report->Prepare());
  const int pages = Report->EMFPages()->Count();
  ASSERT_GE(pages, 2) << "two texts of 40 lines";
  std::vector<String> printed;
  for (int p = 0; p < pages; ++p)
    for (const String& text : Texts(p, "Notice")) printed.push_back(text.substr(0, text.find('|')));
  EXPECT_EQ(printed, (std::vector<String>{"Région Bretagne"_a, "Région Provence"_a}));
  for (int p = 0; p < pages; ++p)
    EXPECT_EQ(Texts(p, "Pied"), (std::vector<String>{IntToStr(p + 1) + " / " + IntToStr(pages)})) << "page " << p + 1;
}

// The report's handler of each object about to print, giving the notice lines of its own.
class TRewriter : public TObject {
 public:
  void Rewrite(TStringList* Lines, TzrView* View) {
    if (View->Name == "Notice") Lines->SetText("un\r\ndeux\r\ntrois");
  }
};

// A handler of the report that gives a stretched memo other lines is heard before the memo is
// measured: the band grows with the handler's lines, which are printed as given; an object whose
// lines it leaves alone prints its own text expanded.
TEST_F(ZrMemoBuild, LinesGivenBeforePrintingAreMeasuredAndPrinted) {
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1;
  TRewriter rewriter;
  Report->OnBeforePrint = TzrBeforePrintEvent(&rewriter, &TRewriter::Rewrite);
  ASSERT_TRUE(Report->Prepare());
  std::vector<TPrintedObject> objects = PrintedObjects(0);
  int y = TemplatePage()->TopOffset();
  std::size_t i = 0;
  for (const TWetland& w : FixtureWetlands()) {
    ASSERT_LT(i + 1, objects.size());
    EXPECT_EQ(objects[i].Name, "Notice");
    EXPECT_EQ(objects[i].Text, "un|deux|trois") << w.Code;
    EXPECT_EQ(objects[i].Top, y) << w.Code;
    EXPECT_EQ(objects[i].Height, 3 * 15 + 2) << w.Code;
    EXPECT_EQ(objects[i + 1].Text, w.Code);
    y += objects[i].Height;
    i += 2;
  }
  Report->OnBeforePrint = nullptr;
}

// A handler that gives the notice lines of its own: never, always, or in the final pass only.
class TFinalPassRewriter : public TObject {
 public:
  enum TWhen { Never, Always, FinalPassOnly };
  TWhen When = Never;
  TzrReport* Report = nullptr;
  void Rewrite(TStringList* Lines, TzrView* View) {
    bool rewrite = When == Always || (When == FinalPassOnly && Report->FinalPass);
    if (View->Name == "Notice" && rewrite) Lines->SetText("un\r\ndeux\r\ntrois quatre cinq six sept huit");
  }
};

// The second pass of a two-pass build lays out a stretched memo from what it holds then: a text, a
// width, a font or lines given before printing that differ from the first pass's give the pages a
// single pass with the final pass's values gives, never the lines the first pass measured.
TEST_F(ZrMemoBuild, TheSecondPassLaysOutWhatChangedSinceTheFirst) {
  struct Case {
    const char* What;
    const char* Script;  // COND stands for the condition holding in the final pass
    bool Handler;
  };
  const Case cases[] = {
      {"text", "if COND then Memo := 'Hydromorphologiquement [qZones.\"NOM\"]' else Memo := '[qZones.\"CODE\"]'",
       false},
      {"width", "if COND then Width := 64", false},
      {"font", "if COND then Font.Size := 24", false},
      {"lines given before printing", "", true},
  };
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1;
  TFinalPassRewriter rewriter;
  rewriter.Report = Report;
  // Each notice as printed: its text, place and height, over every page.
  auto build = [&](const Case& c, const String& Condition, bool TwoPasses, TFinalPassRewriter::TWhen When) {
    String script = c.Script;
    if (std::size_t at = script.find("COND"); at != String::npos) script.replace(at, 4, Condition);
    TzrView* notice = TemplatePage()->FindObjectByName("Notice");
    EXPECT_NE(notice, nullptr);
    if (notice != nullptr) notice->Script()->SetText(script);
    rewriter.When = c.Handler ? When : TFinalPassRewriter::Never;
    Report->OnBeforePrint = TzrBeforePrintEvent(&rewriter, &TFinalPassRewriter::Rewrite);
    Report->DoublePass = TwoPasses ? 1 : 0;
    std::vector<String> printed;
    EXPECT_TRUE(Report->Prepare());
    for (int p = 0; p < Report->EMFPages()->Count(); ++p)
      for (const TPrintedObject& o : PrintedObjects(p))
        if (o.Name == "Notice") printed.push_back(o.Text + " @" + IntToStr(p) + ":" + IntToStr(o.Top) + "+" + IntToStr(o.Height));
    return printed;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<String> final = build(c, "1 = 1", false, TFinalPassRewriter::Always);
    std::vector<String> first = build(c, "1 = 0", false, TFinalPassRewriter::Never);
    ASSERT_EQ(final.size(), FixtureWetlands().size());
    ASSERT_NE(final, first) << "the case lays out differently in each pass";
    EXPECT_EQ(build(c, "FINALPASS <> 0", true, TFinalPassRewriter::FinalPassOnly), final);
  }
  Report->OnBeforePrint = nullptr;
}

// A display handler of the names' fields that shows them in angle brackets.
class TBracketedName : public TObject {
 public:
  void GetText(TField* Sender, String& Text, bool) { Text = "<" + Sender->AsString() + ">"; }
};

// A stretched memo that is one field's reference is measured and printed with its field's text at
// each record: a blob field (a text column of no size) gives the memo the blob's text as its lines,
// which its display handler does not see; a field of another type is substituted as any
// expression, through its handler.
TEST_F(ZrMemoBuild, MemoBoundToOneFieldTakesABlobsTextAndSubstitutesOtherFields) {
  struct Case {
    const char* Column;
    bool Blob;
  };
  const Case cases[] = {{"NOM", true}, {"NOM_COURT", false}};
  Zones->Close();
  Zones->SQL()->SetText(
      "select CODE, NOM, cast(NOM as varchar(60)) as NOM_COURT, REGION, SURFACE from ZONE order by REGION, CODE");
  Zones->Open();
  Master->Flags |= zrbfStretched;
  Text->Flags |= 1;
  TBracketedName handler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Column);
    TField* field = Zones->FieldByName(c.Column);
    ASSERT_EQ(zrIsBlobField(field), c.Blob) << "the fixture's field type";
    field->OnGetText = TFieldGetTextEvent(&handler, &TBracketedName::GetText);
    // A build reads its template back: the memo is found again on the page each time.
    TzrView* notice = TemplatePage()->FindObjectByName("Notice");
    ASSERT_NE(notice, nullptr);
    notice->Memo()->SetText(String("[qZones.\"") + c.Column + "\"]");
    ASSERT_TRUE(Report->Prepare());
    std::size_t row = 0;
    bool wrapped = false;
    for (const TPrintedObject& o : PrintedObjects(0)) {
      if (o.Name != "Notice") continue;
      ASSERT_LT(row, FixtureWetlands().size());
      const TWetland& w = FixtureWetlands()[row++];
      String shown = c.Blob ? String(w.Name) : "<" + String(w.Name) + ">";
      String joined = o.Text;
      std::replace(joined.begin(), joined.end(), '|', ' ');
      EXPECT_EQ(joined, shown) << w.Code;
      const int lines = int(std::count(o.Text.begin(), o.Text.end(), '|')) + 1;
      wrapped = wrapped || lines > 1;
      // One line: the object reaches the bottom of its band (20).
      EXPECT_EQ(o.Height, lines > 1 ? lines * 15 + 2 : 20) << w.Code << ": measured with the lines it prints";
    }
    EXPECT_EQ(row, FixtureWetlands().size());
    EXPECT_TRUE(wrapped) << "some name takes two lines";
    field->OnGetText = nullptr;
  }
}

}  // namespace
