// This file implements the memo view: its properties, highlight, substitution, measuring for the
// band engine, writing into prepared pages (whole or the part that fits), export, records and XML
// attributes.
#include "ZR_ClassMemo.h"

#include <optional>

#include "Field.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "Streams.h"
#include "ZR_ClassBand.h"
#include "ZR_ClassGlobals.h"
#include "ZR_ClassReport.h"
#include "ZR_ObjectRecord.h"
#include "ZR_Utils.h"

// Turns a memo's template lines into output lines by expanding bracketed expressions, then wraps,
// measures and writes them. CalcHeight substitutes and lays out the text and leaves RenderPhase at
// zrDrawMeasure, so that WriteToPreparedPage reuses those output lines instead of expanding them
// again. In phase zrDrawPart the write puts out the lines that fit and leaves the rest in the
// output lines for the next call. Both paths apply the highlight only for the length of the call.
// Layouts recorded in the first pass of a two-pass build are handed out again in the second by
// order of measuring.
VELBOR_IMPLEMENT_CLASS(TzrMemoView)

namespace {

// Appends Text to Lines as the platform's text property would: split at line breaks, a final line
// break making no extra line.
void AppendText(TStringList* Lines, String&& Text) {
  // A text of one line, the most frequent, is moved in whole, without a copy.
  if (!Text.empty() && !zrHasLineBreak(Text)) {
    // Empty text does not come this way: it falls through to the loop and adds nothing, so callers
    // that need a blank line add it themselves.
    Lines->AddMoved(std::move(Text));
    return;
  }
  std::size_t p = 0;
  const std::size_t n = Text.size();
  while (p < n) {
    std::size_t start = p;
    while (p < n && Text[p] != '\r' && Text[p] != '\n') ++p;
    Lines->AddMoved(Text.substr(start, p - start));
    // A carriage return followed by a line feed counts as one break, while two breaks in a row
    // give an empty line between them: "a\r\n\r\nb" becomes "a", "" and "b".
    if (p < n && Text[p] == '\r') ++p;
    if (p < n && Text[p] == '\n') ++p;
  }
}

// Tells whether a before-print handler left the lines alone. The counts are compared first, so
// that the index is valid in both lists.
bool SameLines(TStrings* A, TStrings* B) {
  if (A->Count() != B->Count()) return false;
  for (int i = 0; i < A->Count(); ++i)
    if (A->Strings(i) != B->Strings(i)) return false;
  return true;
}

struct TMemoFlag {
  const char* Name;
  int Bit;
};
// The names must be in upper case, because SetProperty and GetProperty compare them with the
// upper-cased property name.
constexpr TMemoFlag kMemoFlags[] = {{"WORDWRAP", zrmfWordWrap},     {"WORDBREAK", zrmfWordBreak},
                                    {"AUTOWIDTH", zrmfAutoWidth},   {"TEXTONLY", zrmfTextOnly},
                                    {"SUPPRESS", zrmfSuppress},     {"HIDEZEROS", zrmfHideZeros},
                                    {"UNDERLINES", zrmfUnderlines}, {"RTLREADING", zrmfRTLReading}};

}  // namespace

TzrMemoView::TzrMemoView() : FFont(std::make_unique<TFont>()) {
  ObjectKind = zrKindMemo;
  NameStem = "Memo";
  Flags = 3;
  FFont->SetName("Arial");
  FFont->SetSize(10);
  FFont->SetColor(0);
  // Reading the default charset makes the engine's globals if they do not exist yet, so
  // constructing the first memo can trigger their creation.
  FFont->SetCharset(zrGlobals().RichTextCharset);
}

TzrMemoView::~TzrMemoView() = default;

void TzrMemoView::ListProperties() {
  TzrView::ListProperties();
  for (const char* name : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"}) EnterProperty(name, zrpkScript);
  EnterProperty("Font", zrpkEditor);
  EnterProperty("Alignment", zrpkScript);
  EnterProperty("DisplayFormat", zrpkEditor);
  EnterProperty("Highlight", zrpkEditor);
  EnterProperty("LineSpacing", zrpkInteger);
  EnterProperty("CharSpacing", zrpkInteger);
  EnterProperty("GapX", zrpkInteger);
  EnterProperty("GapY", zrpkInteger);
  for (const char* name : {"Stretched", "WordWrap", "WordBreak", "AutoWidth", "TextOnly", "Suppress", "HideZeros"})
    EnterProperty(name, zrpkBoolean);
  EnterProperty("Lines.Count", zrpkScript);
  EnterProperty("Underlines", zrpkBoolean);
  EnterProperty("RTLReading", zrpkBoolean);
}

// The base class sees every assignment first, and its outcome is not tested here. A font entry
// ends the search; a flag name sets or clears its own bit and leaves the other bits of Flags as
// they were.
void TzrMemoView::SetProperty(const String& PropName, const Variant& Value) {
  TzrStretcheable::SetProperty(PropName, Value);
  String n = AnsiUpperCase(PropName);
  if (WriteFontEntry(Font(), n, Value)) return;
  if (n == "ALIGNMENT") Alignment = Value.AsInteger();
  else if (n == "LINESPACING") LineSpacing = Value.AsInteger();
  else if (n == "CHARSPACING") CharSpacing = Value.AsInteger();
  for (const TMemoFlag& f : kMemoFlags)
    if (n == f.Name) Flags = Value.AsBoolean() ? (Flags | f.Bit) : (Flags & ~f.Bit);
}

// An empty Variant means that the name was not recognised, so the first non-empty answer wins:
// base class, font, own fields, then flags. An unknown name returns empty.
Variant TzrMemoView::GetProperty(const String& PropName) {
  Variant result = TzrStretcheable::GetProperty(PropName);
  if (!VarIsEmpty(result)) return result;
  String n = AnsiUpperCase(PropName);
  result = ReadFontEntry(Font(), n);
  if (!VarIsEmpty(result)) return result;
  if (n == "ALIGNMENT") return Variant(Alignment);
  if (n == "LINESPACING") return Variant(LineSpacing);
  if (n == "CHARSPACING") return Variant(CharSpacing);
  if (n == "LINES.COUNT") return Variant(Memo()->Count());
  for (const TMemoFlag& f : kMemoFlags)
    if (n == f.Name) return Variant((Flags & f.Bit) != 0);
  return result;
}

void TzrMemoView::CallMethod(const String& Method, Variant& Result, const Variant& Arg1, const Variant& Arg2,
                             const Variant& Arg3) {
  TzrStretcheable::CallMethod(Method, Result, Arg1, Arg2, Arg3);
  // The list methods are tried only while Result is still empty after the base call. They work on
  // the template lines, so a change made here shows in the output after the next substitution.
  if (VarIsEmpty(Result)) RunListMethod(Memo(), AnsiUpperCase(Method), Result, Arg1, Arg2, Arg3, "LINES");
}

// The field's text goes straight to the output lines. The template is untouched, and the next
// substitution clears this text.
void TzrMemoView::LoadFromBlobField(TField* Field) { OutLines()->SetText(Field->AsString()); }

void TzrMemoView::SubstituteMemo() {
  TStringList* out = OutLines();
  // The lines change in one update for whoever listens to them; without a listener the update's
  // bracket would only cost its guard at every record.
  if (out->OnChange || out->OnChanging) {
    out->BeginUpdate();
    // The guard closes the update even when expanding an expression raises an exception.
    TScopeGuard endUpdate([out] { out->EndUpdate(); });
    WriteSubstitutedLines();
  } else {
    WriteSubstitutedLines();
  }
}

// Rebuilds the output lines from the template. Their number may differ from the template's, since
// one expression can expand to several lines: a value "A\r\nB" gives two.
void TzrMemoView::WriteSubstitutedLines() {
  TStringList* out = OutLines();
  out->Clear();
  TzrReport* report = zrEngine.CurReport;
  // Without a current report, or with the text-only flag, brackets are copied as plain text.
  const bool expand = report != nullptr && (Flags & zrmfTextOnly) == 0;
  // The cache of parsed lines only grows; entry i belongs to template line i.
  if (expand && FReadLines.size() < std::size_t(Memo()->Count())) FReadLines.resize(std::size_t(Memo()->Count()));
  for (int i = 0; i < Memo()->Count(); ++i) {
    // The template's line is only looked at: its text goes to the output lines once expanded, or
    // copied once when it holds nothing to expand.
    const String& source = Memo()->LineAt(i);
    // Blank template lines are added explicitly, because AppendText adds nothing for empty text
    // and the lines below would move up. The same holds below for an expression that expands to
    // nothing.
    if (source.empty()) {
      out->Add(String());
    } else if (expand) {
      // Each line is read again only when a script or a load changed it.
      TzrBracketedText& line = FReadLines[std::size_t(i)];
      line.Read(source);
      String s = line.Expand(report);
      if (s.empty())
        out->Add(String());
      else
        AppendText(out, std::move(s));
    } else {
      AppendText(out, String(source));
    }
  }
}

// Must be paired with RestoreHighlight. Callers apply it before layout or writing, because the
// highlight style can change the width of the text.
void TzrMemoView::ApplyHighlight() {
  // Without a condition nothing changes, and nothing is saved to be put back.
  FHighlightSaved = !HighlightCondition.empty();
  if (!FHighlightSaved) return;
  if (!FSavedFont) FSavedFont = std::make_unique<TFont>();
  // Font and fill are saved before the condition is evaluated, so RestoreHighlight can put them
  // back whether the condition held, failed or raised an exception.
  FSavedFont->Assign(Font());
  FSavedFill = FillColor;
  // A condition that cannot be evaluated means no highlight.
  try {
    Variant value = zrGlobals().Parser()->Evaluate(HighlightCondition);
    // Any result that does not equal 0 turns the highlight on. Only style, font colour and fill
    // change; font name and size stay.
    if (!(value == Variant(0))) {
      Font()->SetStyle(FontStyleFromCode<TFontStyles>(HighlightStyle));
      Font()->SetColor(HighlightFontColor);
      FillColor = HighlightFillColor;
    }
  } catch (const Exception&) {
  }
}

void TzrMemoView::RestoreHighlight() {
  if (!FHighlightSaved) return;
  // Clearing the flag makes a second call do nothing, so an old saved font cannot overwrite later
  // changes.
  FHighlightSaved = false;
  Font()->Assign(FSavedFont.get());
  FillColor = FSavedFill;
}

// The result is negative, as in a font height that counts character height: size 12 gives 12 * 96
// / 72 = 16, returned as -16. Callers subtract it to add the height.
int TzrMemoView::FontPixelHeight() { return -zrRound(Font()->Size() * 96.0 / 72.0); }

// Returns the height the text needs, or 0 when the memo is hidden, has no lines or repeats a
// suppressed text. On the way it fills the output lines with the wrapped text.
int TzrMemoView::CalcHeight() {
  // The phase stays set after the return: it tells WriteToPreparedPage that script and
  // substitution have already run.
  RenderPhase = zrDrawMeasure;
  PrepareDrawing(zrGlobals().ScratchBitmap()->Canvas());
  // The script runs before Visible is tested, so it can hide the memo for this record.
  RunScript();
  int result = 0;
  if (!Visible) return 0;
  TzrReport* report = zrEngine.CurReport;
  if (report != nullptr && report->MayRewriteLines(this)) {
    // The handler works on a copy of the template. If it changes nothing, the lines are expanded
    // as usual; if it changes them, its text is kept and not expanded here.
    OutLines()->Assign(Memo());
    report->BeforePrintObject(OutLines(), this);
    if (SameLines(OutLines(), Memo())) SubstituteMemo();
  } else {
    // Nothing can change the lines before they are substituted, which writes them all.
    SubstituteMemo();
  }
  ApplyHighlight();
  ComputeDrawRect();
  TScopeGuard restore([this]() noexcept { RestoreCoordinates(); });
  auto unhighlight = [this] { RestoreHighlight(); };
  // Declared after the coordinates guard, so it is destroyed first: the highlight goes, then the
  // coordinates come back.
  std::optional<TScopeGuard<decltype(unhighlight)>> highlighted;
  if (FHighlightSaved) highlighted.emplace(unhighlight);
  if (OutLines()->Count() > 0) {
    const std::vector<String>& laidOut = LayOutMeasuredLines();
    // The output lines now hold one entry for each wrapped line, which is what a later write
    // takes. The laid-out lines live in a separate vector, so clearing here does not touch them.
    OutLines()->Clear();
    for (const String& line : laidOut) OutLines()->Add(line);
    result = TextExtent;
    // Only a memo that hides repeated texts compares its text with the last one printed.
    if (Flags & zrmfSuppress) {
      String text = OutLines()->Text();
      if (text == LastPrintedText) result = 0;
      // In the first pass of a two-pass build the text is remembered here, while measuring;
      // otherwise it is remembered when WriteToPreparedPage writes it.
      if (report != nullptr && report->DoublePass != 0 && zrEngine.FirstPassRunning) LastPrintedText = text;
    }
  }
  return result;
}

// Every value that can alter line breaks or extent has to be both compared here and filled in
// LayoutInputs. One left out would let the second pass reuse a layout that no longer fits.
bool TzrMemoView::TLayoutInputs::operator==(const TLayoutInputs& O) const {
  return FontHeight == O.FontHeight && FontPixelsPerInch == O.FontPixelsPerInch && FontStyle == O.FontStyle &&
         FontCharset == O.FontCharset && FontPitch == O.FontPitch && FontOrientation == O.FontOrientation &&
         Width == O.Width && Height == O.Height && GapX == O.GapX && GapY == O.GapY && Flags == O.Flags &&
         Alignment == O.Alignment && LineSpacing == O.LineSpacing && CharSpacing == O.CharSpacing &&
         PreWrapped == O.PreWrapped && Running == O.Running && FontName == O.FontName;
}

TzrMemoView::TLayoutInputs TzrMemoView::LayoutInputs() const {
  TLayoutInputs in;
  const TFont* font = FFont.get();
  in.FontName = font->Name();
  in.FontHeight = font->Height();
  in.FontPixelsPerInch = font->PixelsPerInch;
  in.FontStyle = unsigned(font->Style().Bits());
  in.FontCharset = int(font->Charset());
  in.FontPitch = int(font->Pitch());
  in.FontOrientation = font->Orientation();
  in.Width = Width;
  in.Height = Height;
  in.GapX = GapX;
  in.GapY = GapY;
  in.Flags = Flags;
  in.Alignment = Alignment;
  in.LineSpacing = LineSpacing;
  in.CharSpacing = CharSpacing;
  in.PreWrapped = PreWrapped;
  in.Running = zrEngine.Running;
  return in;
}

// The reference points into a kept entry or into FLaidOut and holds only until the next measuring,
// so the caller copies the lines at once.
const std::vector<String>& TzrMemoView::LayOutMeasuredLines() {
  // Both passes of a two-pass build measure the same objects in the same order; the turn of
  // measuring within the pass finds what the first pass laid out at that point. The output lines
  // and every input of the layout are compared: a text, a width or a font that changed between the
  // passes (a handler, a script, a highlight, the page count) is laid out again.
  const int pass = zrEngine.PassesStarted;
  if (FMeasuringPass != pass) {
    FMeasuringPass = pass;
    FMeasuringTurn = 0;
    // Kept layouts survive only into the pass right after the one that recorded them. Recorded in
    // pass 5, they serve pass 6; a pass 7 drops them, and FMeasuredPass becomes 0, meaning nothing
    // is kept, unless pass 7 is itself a first pass.
    if (zrEngine.FirstPassRunning || FMeasuredPass != pass - 1) {
      FMeasured.clear();
      FMeasuredInputs.clear();
      FMeasuredPass = zrEngine.FirstPassRunning ? pass : 0;
    }
  }
  // Each call uses up a turn, even when its layout is not reused, so that later objects still line
  // up with the first pass.
  const std::size_t turn = FMeasuringTurn++;
  if (zrEngine.FirstPassRunning) {
    LayOutLines();
    TLayoutInputs inputs = LayoutInputs();
    // Only the last stored inputs are compared, so a run of records with the same font and size
    // shares one entry, while a sequence A, B, A stores three. Layouts refer to them by index,
    // which stays valid when the vector grows.
    if (FMeasuredInputs.empty() || !(FMeasuredInputs.back() == inputs)) FMeasuredInputs.push_back(std::move(inputs));
    TMeasuredLayout& kept = FMeasured.emplace_back();
    kept.Inputs = int(FMeasuredInputs.size()) - 1;
    kept.Lines.reserve(std::size_t(OutLines()->Count()));
    for (int i = 0; i < OutLines()->Count(); ++i) kept.Lines.push_back(OutLines()->LineAt(i));
    kept.LaidOut = std::move(FLaidOut);
    FLaidOut.clear();
    kept.LineStep = LineStep;
    kept.TextExtent = TextExtent;
    return kept.LaidOut;
  }
  if (FMeasuredPass != 0 && turn < FMeasured.size()) {
    TMeasuredLayout& kept = FMeasured[turn];
    // A layout already taken has had its lines moved out, so it must not match again.
    bool same = !kept.Taken && int(kept.Lines.size()) == OutLines()->Count() &&
                FMeasuredInputs[std::size_t(kept.Inputs)] == LayoutInputs();
    for (int i = 0; same && i < OutLines()->Count(); ++i) same = kept.Lines[std::size_t(i)] == OutLines()->LineAt(i);
    if (same) {
      FLaidOut = std::move(kept.LaidOut);
      // Line step and text extent come back along with the lines, because LayOutLines is skipped
      // and CalcHeight returns TextExtent.
      LineStep = kept.LineStep;
      TextExtent = kept.TextExtent;
      kept.Taken = true;
      // The last turn of the first pass taken: nothing more is kept.
      if (turn + 1 == FMeasured.size()) {
        FMeasured.clear();
        FMeasuredInputs.clear();
        FMeasuredPass = 0;
      }
      return FLaidOut;
    }
  }
  // A mismatch costs one full layout; the kept entries stay for the following turns.
  LayOutLines();
  return FLaidOut;
}

// Frame, gaps and one line step. With FrameWidth 1, GapY 2, LineSpacing 2 and font size 12, the
// step is 2 + 16 = 18 and the result 2 + 4 + 18 = 24.
int TzrMemoView::OneLineHeight() {
  int step = LineSpacing - FontPixelHeight();
  return zrRound(2 * FrameWidth) + 2 * GapY + step;
}

// The part of Height that whole lines cannot fill, frame and gaps included. With the same values
// and Height 100, 94 remains for text, five lines of 18 take 90, and the result is 4 + 4 + 2 = 10.
int TzrMemoView::LeftoverHeight() {
  int r = zrRound(2 * FrameWidth);
  int step = LineSpacing - FontPixelHeight();
  // A line spacing negative enough to cancel the font height would otherwise give a zero or
  // negative divisor.
  if (step <= 0) return 2 * GapY + r;
  int rest = (Height - r - 2 * GapY) % step;
  // In C++ the remainder takes the sign of the dividend, so a box lower than its frame and gaps
  // gives a negative one: -3 becomes 15 with a step of 18.
  if (rest < 0) rest += step;
  return 2 * GapY + rest + r;
}

// Acts by RenderPhase: zrDrawWhole runs script and substitution here, zrDrawMeasure takes the
// lines CalcHeight prepared, and zrDrawPart takes the lines left by the previous part.
void TzrMemoView::WriteToPreparedPage(TStream* Stream) {
  TzrReport* report = zrEngine.CurReport;
  PrepareDrawing(zrGlobals().ScratchBitmap()->Canvas());
  ClipToBox = true;
  if (RenderPhase == zrDrawWhole) RunScript();
  bool substitute = RenderPhase != zrDrawMeasure;
  if (RenderPhase == zrDrawWhole && report != nullptr && report->OnBeforePrint) {
    OutLines()->Assign(Memo());
    report->BeforePrintObject(OutLines(), this);
    substitute = SameLines(OutLines(), Memo());
  }
  if (RenderPhase != zrDrawPart && substitute) SubstituteMemo();

  // Whatever happens, the object leaves as it came: phase, tag, alignment, place, font and fill.
  String savedTag = Tag;
  int savedAlign = BandAlign;
  int savedTop = Top;
  int savedWidth = Width;
  TScopeGuard restore([&]() noexcept {
    Tag = std::move(savedTag);
    BandAlign = savedAlign;
    Top = savedTop;
    Width = savedWidth;
    // The phase falls back to zrDrawWhole after every call, also for a hidden memo, so a caller
    // has to set zrDrawPart again before each further part.
    RenderPhase = zrDrawWhole;
  });
  if (!Visible) return;
  ApplyHighlight();
  // Only a memo with a highlight condition has a font and a fill to put back (first, before the rest).
  auto unhighlight = [this] { RestoreHighlight(); };
  std::optional<TScopeGuard<decltype(unhighlight)>> highlighted;
  if (FHighlightSaved) highlighted.emplace(unhighlight);
  std::vector<String> kept;
  if (RenderPhase == zrDrawPart) {
    // The lines that fit are drawn (and counted) on the measuring canvas; the rest waits.
    ComputeDrawRect();
    TCanvas* canvas = Canvas;
    {
      // Canvas and coordinates come back before anything is written, even if rendering raises an
      // exception.
      TScopeGuard back([&]() noexcept {
        Canvas = canvas;
        RestoreCoordinates();
      });
      Canvas = zrGlobals().ScratchBitmap()->Canvas();
      RenderLines();
    }
    // All lines are copied before the cut, because the entry is written from the output lines and
    // the rest is needed again afterwards.
    for (int i = 0; i < OutLines()->Count(); ++i) kept.push_back(OutLines()->Strings(i));
    while (OutLines()->Count() > LinesDrawn) OutLines()->Delete(OutLines()->Count() - 1);
    bool marked = false;
    for (int i = 0; i < OutLines()->Count(); ++i)
      if (OutLines()->Strings(i).find(zrLineEnd) != String::npos) marked = true;
    // A reader takes the lines as laid out only when one of them carries a mark.
    if (!marked) OutLines()->Add(String(1, zrLineEnd));
  }
  if (Tag.find('[') != String::npos) {
    int savedCode = FormatCode;
    TScopeGuard code([&]() noexcept { FormatCode = savedCode; });
    // Format code 0 keeps the memo's own display format from being applied to values inside the
    // tag. The expanded tag lasts only for this write; the guard above puts the bracketed text
    // back for the next record.
    FormatCode = 0;
    ExpandBrackets(Tag);
  }
  TzrBand* band = zrEngine.CurBand;
  // These changes to alignment, top and width are meant for the written entry alone and are undone
  // on return.
  if (BandAlign == baBottom) BandAlign = baNone;
  if (BandAlign == baTop && band != nullptr) Top = band->Top;
  if (BandAlign == baWidth && band != nullptr && band->Kind >= btCrossHeader && band->Kind <= btCrossFooterKind) {
    Width = band->Width;
    BandAlign = baNone;
  }
  const bool suppress = (Flags & zrmfSuppress) != 0;
  String text = suppress ? OutLines()->Text() : String();
  // A repeated text writes no entry at all, so its frame and fill are left out too. The remembered
  // text changes only after a write.
  if (!(suppress && text == LastPrintedText)) {
    WritePreparedEntry(Stream);
    if (suppress) LastPrintedText = text;
  }
  if (RenderPhase == zrDrawPart) {
    OutLines()->Clear();
    for (std::size_t i = std::size_t(LinesDrawn); i < kept.size(); ++i) OutLines()->Add(kept[i]);
  }
}

void TzrMemoView::ExportObject() {
  TzrView::ExportObject();
  Exporting = true;
  // Exporting is cleared even if painting fails, so a later ordinary paint does not run with the
  // flag set.
  TScopeGuard done([this]() noexcept { Exporting = false; });
  PaintOnCanvas(zrGlobals().ScratchBitmap()->Canvas());
}

void TzrMemoView::ApplyRecord(const TzrObjectRecord& Record) {
  TzrStretcheable::ApplyRecord(Record);
  Font()->SetName(Record.FontName);
  Font()->SetSize(Record.FontSize);
  Font()->SetStyle(FontStyleFromCode<TFontStyles>(Record.FontStyleCode));
  Font()->SetColor(static_cast<TColor>(Record.FontColor));
  Alignment = Record.Alignment;
  // A record without a charset gets the localised default, whereas the optional values below keep
  // what the memo already has.
  Font()->SetCharset(Record.Charset.value_or(zrGlobals().RichTextCharset));
  if (Record.HighlightStyle) HighlightStyle = *Record.HighlightStyle;
  if (Record.HighlightFontColor) HighlightFontColor = static_cast<TColor>(*Record.HighlightFontColor);
  if (Record.HighlightFillColor) HighlightFillColor = static_cast<TColor>(*Record.HighlightFillColor);
  if (Record.HighlightCondition) HighlightCondition = *Record.HighlightCondition;
  if (Record.LineSpacing) LineSpacing = *Record.LineSpacing;
  if (Record.CharSpacing) CharSpacing = *Record.CharSpacing;
  // This only adds word wrap; it does not clear the flag when the record lacks the mark.
  if (Record.AlwaysWraps) Flags |= zrmfWordWrap;
}

// Order and widths of the fields are the stream format, so a change here needs the matching change
// in the reader. The fields are gathered first and written in one go after the base class's part.
void TzrMemoView::WriteRecord(TStream* Stream) {
  TzrStretcheable::WriteRecord(Stream);
  TzrRecordBytes bytes;
  bytes.CountedString(Font()->Name());
  bytes.I32(Font()->Size());
  bytes.U16(static_cast<std::uint16_t>(FontStyleToCode(Font()->Style())));
  bytes.U32(static_cast<std::uint32_t>(Font()->Color()));
  bytes.U32(static_cast<std::uint32_t>(Alignment));
  bytes.U16(static_cast<std::uint16_t>(Font()->Charset() & 0xFF));
  // A prepared record carries no highlight settings, since the font written above already has the
  // highlight's style and colour when one applies.
  if (!PreparedRecord) {
    bytes.U16(static_cast<std::uint16_t>(HighlightStyle));
    bytes.U32(static_cast<std::uint32_t>(HighlightFontColor));
    bytes.U32(static_cast<std::uint32_t>(HighlightFillColor));
    bytes.CountedString(HighlightCondition);
  }
  bytes.I32(LineSpacing);
  bytes.I32(CharSpacing);
  bytes.WriteTo(Stream);
}

void TzrMemoView::CheckGeometry() const {
  TzrStretcheable::CheckGeometry();
  CheckMemoMeasures(Name, Font()->Size(), LineSpacing, CharSpacing);
}

// Flags are written only in one state: word wrap when it is off, the others when they are on.
// Absence of the attribute stands for the opposite state.
void TzrMemoView::SaveToXml(TStream* Stream) {
  TzrStretcheable::SaveToXml(Stream);
  if (Flags & 1) WriteXmlAttribute(Stream, "StretchMode", "smMaxHeight");
  if ((Flags & zrmfWordWrap) == 0) WriteXmlAttribute(Stream, "WordWrap", "False");
  if (Flags & zrmfAutoWidth) WriteXmlAttribute(Stream, "AutoWidth", "True");
  if (Flags & zrmfTextOnly) WriteXmlAttribute(Stream, "AllowExpressions", "False");
  if (Flags & zrmfSuppress) WriteXmlAttribute(Stream, "SuppressRepeated", "True");
  if (Flags & zrmfHideZeros) WriteXmlAttribute(Stream, "HideZeros", "True");
  if (Flags & zrmfUnderlines) WriteXmlAttribute(Stream, "Underlines", "True");
  if (Flags & zrmfRTLReading) WriteXmlAttribute(Stream, "RTLReading", "True");
  WriteXmlAttribute(Stream, "Font.Name", XmlEscapeText(Font()->Name()));
  WriteXmlAttribute(Stream, "Font.Height", IntToStr(Font()->Height()));
  WriteXmlAttribute(Stream, "Font.Color", IntToStr(Font()->Color()));
  WriteXmlAttribute(Stream, "Font.Style", IntToStr(int(Font()->Style().Bits())));
  WriteXmlAttribute(Stream, "LineSpacing", IntToStr(LineSpacing));
  WriteXmlAttribute(Stream, "CharSpacing", IntToStr(CharSpacing));
  if (!HighlightCondition.empty()) {
    WriteXmlAttribute(Stream, "Highlight.Condition", XmlEscapeText(HighlightCondition));
    WriteXmlAttribute(Stream, "Highlight.Font.Style", IntToStr(HighlightStyle));
    WriteXmlAttribute(Stream, "Highlight.Font.Color", IntToStr(HighlightFontColor));
    WriteXmlAttribute(Stream, "Highlight.Color", IntToStr(HighlightFillColor));
  }
  WriteXmlAttribute(Stream, "HAlign", IntToStr(Alignment & 3));
  // If both vertical bits are set, middle wins: the value is 2 for middle, 1 for bottom and 0 for
  // neither.
  WriteXmlAttribute(Stream, "VAlign", IntToStr((Alignment & zrtaMiddle) ? 2 : (Alignment & zrtaBottom) ? 1 : 0));
  if (Alignment & zrtaRotated) WriteXmlAttribute(Stream, "Rotation", "90");
  int category = FormatCategory(FormatCode);
  int index = FormatIndex(FormatCode);
  String kind, pattern;
  switch (category) {
    case zrfcNumber: {
      kind = "fkNumeric";
      WriteXmlAttribute(Stream, "DisplayFormat.DecimalSeparator", XmlEscapeText(String(1, FormatSeparator(FormatCode))));
      const char* const kNumberPatterns[] = {"%g", "%2.2f", "%2.2n", "%2.2m"};
      pattern = index < 4 ? kNumberPatterns[index] : XmlEscapeText(FormatText);
      break;
    }
    case zrfcDate:
      kind = "fkDateTime";
      // Index 3 uses a fixed pattern instead of the fourth entry of the localised table; from 4
      // on, the memo's own format text is used.
      pattern = index < 3 ? zrGlobals().DateFormats[std::size_t(index)] : index == 3 ? "dd mmmm yyyy" : XmlEscapeText(FormatText);
      break;
    case zrfcTime:
      kind = "fkDateTime";
      pattern = index < 4 ? zrGlobals().TimeFormats[std::size_t(index)] : XmlEscapeText(FormatText);
      break;
    case zrfcBoolean:
      kind = "fkBoolean";
      pattern = index < 4 ? XmlEscapeText(zrGlobals().BooleanFormats[std::size_t(index)]) : XmlEscapeText(FormatText);
      break;
    default:
      break;
  }
  // A category not handled above leaves kind empty, and no kind or pattern is written.
  if (!kind.empty()) {
    WriteXmlAttribute(Stream, "DisplayFormat.Kind", kind);
    WriteXmlAttribute(Stream, "DisplayFormat.FormatStr", pattern);
  }
}
