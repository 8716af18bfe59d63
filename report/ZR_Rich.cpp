// This file implements the rich-text report object (substitution, measuring, splitting, drawing
// through a metafile, its record), the editor window with its ruler and buttons, and the
// registration of both.
#include "ZR_Rich.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CommonDialogs.h"
#include "FileUtils.h"
#include "DataSet.h"
#include "Field.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Streams.h"
#include "ZR_ClassBand.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassGlobals.h"
#include "ZR_ClassReport.h"
#include "ZR_Combo.h"
#include "ZR_Ctrls.h"
#include "ZR_ExportForms.h"
#include "ZR_Pars.h"
#include "ZR_Utils.h"
#include "ZR_UtilsXml.h"
#include "Registry.h"

// Keeps formatted text in a hidden rich edit per object, and prints it by copying it into one
// shared edit on the editor form, where bracketed expressions are replaced so the template text
// stays intact. TRichText takes a snapshot of an edit, and LayOutRichText breaks it into lines, to
// measure or to draw. StartPos, EndPos and PrintedPos carry the place where one page stopped over
// to the next, so CalcHeight has to reset them before WriteToPreparedPage cuts out the parts. The
// editor window works on the same shared edit, so its content lasts only until the next copy into
// it.
VELBOR_IMPLEMENT_CLASS(TzrRichView)
VELBOR_IMPLEMENT_CLASS(TzrRichObject)
VELBOR_IMPLEMENT_CLASS(TzrRichForm)
VELBOR_HANDLERS(TzrRichForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormShow), VELBOR_HANDLER(FormActivate),
                VELBOR_HANDLER(FormResize), VELBOR_HANDLER(FormPaint), VELBOR_HANDLER(SelectionChange),
                VELBOR_HANDLER(FileOpen), VELBOR_HANDLER(FileSaveAs), VELBOR_HANDLER(EditUndo),
                VELBOR_HANDLER(SelectFont), VELBOR_HANDLER(SpeedButton2Click), VELBOR_HANDLER(BoldButtonClick),
                VELBOR_HANDLER(AlignButtonClick), VELBOR_HANDLER(BulletsButtonClick), VELBOR_HANDLER(FontNameChange),
                VELBOR_HANDLER(FontSizeChange), VELBOR_HANDLER(RulerResize), VELBOR_HANDLER(RulerItemMouseDown),
                VELBOR_HANDLER(RulerItemMouseMove), VELBOR_HANDLER(FirstIndMouseUp), VELBOR_HANDLER(LeftIndMouseUp),
                VELBOR_HANDLER(RightIndMouseUp), VELBOR_HANDLER(MarkerPaint), VELBOR_HANDLER(OkBtnClick),
                VELBOR_HANDLER(CancBtnClick), VELBOR_HANDLER(HelpBtnClick))
VELBOR_FIELDS(TzrRichForm, VELBOR_FIELD(SpeedBar), VELBOR_FIELD(OpenButton), VELBOR_FIELD(SaveButton),
              VELBOR_FIELD(UndoButton), VELBOR_FIELD(SpeedButton1), VELBOR_FIELD(SpeedButton2), VELBOR_FIELD(HelpBtn),
              VELBOR_FIELD(CancBtn), VELBOR_FIELD(OkBtn), VELBOR_FIELD(BoldButton), VELBOR_FIELD(ItalicButton),
              VELBOR_FIELD(UnderlineButton), VELBOR_FIELD(LeftAlign), VELBOR_FIELD(CenterAlign),
              VELBOR_FIELD(RightAlign), VELBOR_FIELD(BulletsButton), VELBOR_FIELD(FontName), VELBOR_FIELD(FontSize),
              VELBOR_FIELD(Ruler), VELBOR_FIELD(RulerLine), VELBOR_FIELD(FirstInd), VELBOR_FIELD(LeftInd),
              VELBOR_FIELD(RightInd), VELBOR_FIELD(RichEdit1), VELBOR_FIELD(OpenDialog), VELBOR_FIELD(SaveDialog),
              VELBOR_FIELD(FontDialog1))

namespace {

// The single editor window. zrRichForm fills it on first use, and TRichFormOwner sets it back to
// null before freeing the window, which tells ~TzrRichView that its edit is already gone.
TzrRichForm* gRichForm = nullptr;


// The character count of an edit's text as the control counts it.
int TextLengthOf(TRichEdit* Edit) { return Edit->TextLength(); }


// The layout of a rich edit's text, done here: the platform's formatting request of the control
// (EM_FORMATRANGE) answers nothing on this system, so the text, its character runs and its
// paragraphs are read from the control and laid out and drawn with the window system's text calls.
// Lengths are screen pixels at 96 per inch, as the report's objects measure their texts.
struct TRichFormat {
  String Face;
  int Height = 13;  // pixels
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  // A character with the automatic colour is stored as black.
  COLORREF Color = 0;
  int Charset = DEFAULT_CHARSET;
  // Neighbouring characters that compare equal form one run, measured and drawn with one font, so
  // a new field that affects the look must take part here.
  bool operator==(const TRichFormat&) const = default;
};

// Positions index TRichText::Text. "abc\rde" gives the paragraphs 0 to 3 and 4 to 6, with the mark
// at 3 in neither range.
struct TRichParagraph {
  int Start = 0;
  int End = 0;  // the paragraph mark's position (or the text's end)
  int Alignment = PFA_LEFT;
  int FirstIndent = 0;  // pixels from the left edge, first line
  int LeftIndent = 0;   // the other lines
  int RightIndent = 0;
  bool Bullet = false;
};

// A snapshot: later changes to the edit do not reach it. Formats runs parallel to Text, one entry
// per character, paragraph marks included.
class TRichText {
 public:
  // The control reports formats for its selection, so the constructor moves the selection through
  // the text and puts the old one back at the end.
  explicit TRichText(TRichEdit* Edit) {
    HWND h = Edit->Handle();
    GETTEXTLENGTHEX lengthInfo{GTL_NUMCHARS | GTL_PRECISE, 1252};
    int length = int(SendMessageA(h, EM_GETTEXTLENGTHEX, WPARAM(&lengthInfo), 0));
    // One byte more than the text, for the terminating null that EM_GETTEXTEX writes within cb.
    Text.assign(std::size_t(std::max(length, 0)) + 1, '\0');
    GETTEXTEX get{};
    get.cb = DWORD(Text.size());
    // GT_DEFAULT leaves a paragraph mark as a single '\r'. With CR/LF pairs the offsets in Text
    // would drift from the control's own positions by one per paragraph.
    get.flags = GT_DEFAULT;
    get.codepage = 1252;
    int got = int(SendMessageA(h, EM_GETTEXTEX, WPARAM(&get), LPARAM(Text.data())));
    // Cuts the buffer to the characters copied, which drops the terminator.
    Text.resize(std::size_t(std::max(got, 0)));
    CHARRANGE saved{};
    SendMessageA(h, EM_EXGETSEL, 0, LPARAM(&saved));
    Formats.resize(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
      CHARRANGE one{LONG(i), LONG(i + 1)};
      SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&one));
      CHARFORMAT2A cf{};
      cf.cbSize = sizeof(cf);
      SendMessageA(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
      TRichFormat f;
      f.Face = cf.szFaceName;
      // Twips to pixels, 1440 and 96 to the inch: 240 twips (12 points) become 16 pixels. The
      // floor of 1 matters because a font height of 0 would ask the system for its default size.
      f.Height = std::max(1, int(std::nearbyint(cf.yHeight * 96.0 / 1440.0)));
      f.Bold = (cf.dwEffects & CFE_BOLD) != 0;
      f.Italic = (cf.dwEffects & CFE_ITALIC) != 0;
      f.Underline = (cf.dwEffects & CFE_UNDERLINE) != 0;
      f.StrikeOut = (cf.dwEffects & CFE_STRIKEOUT) != 0;
      // With CFE_AUTOCOLOR set, crTextColor carries no meaning.
      f.Color = (cf.dwEffects & CFE_AUTOCOLOR) ? RGB(0, 0, 0) : cf.crTextColor;
      f.Charset = cf.bCharSet;
      Formats[i] = f;
    }
    int p = 0;
    // The test is <= so that an empty text still yields one paragraph, from 0 to 0.
    while (p <= int(Text.size())) {
      TRichParagraph para;
      para.Start = p;
      std::size_t mark = Text.find('\r', std::size_t(p));
      para.End = mark == String::npos ? int(Text.size()) : int(mark);
      // An empty selection at the paragraph's start makes EM_GETPARAFORMAT answer for this
      // paragraph.
      CHARRANGE at{LONG(p), LONG(p)};
      SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&at));
      PARAFORMAT2 pf{};
      pf.cbSize = sizeof(pf);
      SendMessageA(h, EM_GETPARAFORMAT, 0, LPARAM(&pf));
      auto px = [](LONG Twips) { return int(std::nearbyint(Twips * 96.0 / 1440.0)); };
      para.Alignment = pf.wAlignment;
      para.FirstIndent = px(pf.dxStartIndent);
      // dxOffset is relative to the first line's indent, hence the sum: a start of 720 and an
      // offset of -360 twips give 48 pixels for the first line and 24 for the others.
      para.LeftIndent = px(pf.dxStartIndent + pf.dxOffset);
      para.RightIndent = px(pf.dxRightIndent);
      para.Bullet = pf.wNumbering == PFN_BULLET;
      Paragraphs.push_back(para);
      if (mark == String::npos) break;
      p = int(mark) + 1;
      // A mark at the very end opens no further paragraph: "ab\r" gives just the one from 0 to 2.
      if (p == int(Text.size())) break;
    }
    SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&saved));
  }

  String Text;
  std::vector<TRichFormat> Formats;
  std::vector<TRichParagraph> Paragraphs;
};

// A font of the window system for a format.
class TRichFont {
 public:
  // Owns the GDI font for its own lifetime. The font must be selected out of the device context
  // before the object dies, so users put the old font back first.
  explicit TRichFont(const TRichFormat& F) {
    LOGFONTA lf{};
    // A negative height asks for the character height without internal leading, which is what a
    // point size means; a positive one would be taken as the cell height and give smaller letters.
    lf.lfHeight = -F.Height;
    lf.lfWeight = F.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = F.Italic;
    lf.lfUnderline = F.Underline;
    lf.lfStrikeOut = F.StrikeOut;
    lf.lfCharSet = BYTE(F.Charset);
    // lf starts zeroed, so copying at most LF_FACESIZE - 1 characters keeps the name terminated.
    std::strncpy(lf.lfFaceName, F.Face.c_str(), LF_FACESIZE - 1);
    FFont = CreateFontIndirectA(&lf);
  }
  ~TRichFont() { DeleteObject(FFont); }
  // A copy would delete the same font handle twice.
  TRichFont(const TRichFont&) = delete;
  TRichFont& operator=(const TRichFont&) = delete;
  HFONT Get() const { return FFont; }

 private:
  HFONT FFont;
};

// Lays the text out from Start in a box Width pixels wide (and Height high, or unlimited when
// negative) on DC, drawing it when Draw is set. The first character that did not fit (the text's
// length when all of it did); Bottom receives the height used.
int LayOutRichText(const TRichText& Text, int Start, int Width, int Height, HDC DC, bool Draw, int& Bottom) {
  const String& s = Text.Text;
  const int length = int(s.size());
  Bottom = 0;
  // Nothing is left to lay out: Bottom stays 0 and the whole length counts as done.
  if (Start >= length) return length;
  int y = 0;
  struct TPiece {
    int From, To;  // characters [From, To)
    int Width;
  };
  // The width of a range, added up run by run, since each run needs its own font in the device
  // context.
  auto measure = [&](int From, int To) {
    int w = 0;
    int i = From;
    while (i < To) {
      int j = i;
      while (j < To && Text.Formats[std::size_t(j)] == Text.Formats[std::size_t(i)]) ++j;
      TRichFont font(Text.Formats[std::size_t(i)]);
      HGDIOBJ old = SelectObject(DC, font.Get());
      SIZE size{};
      GetTextExtentPoint32A(DC, s.data() + i, j - i, &size);
      SelectObject(DC, old);
      w += size.cx;
      i = j;
    }
    return w;
  };
  // The tallest font of the range sets the line height, and the largest ascent sets the baseline
  // that all its runs share.
  auto lineHeight = [&](int From, int To, int& Ascent) {
    int height = 0;
    Ascent = 0;
    int i = std::min(From, std::max(length - 1, 0));
    // An empty range still looks at one character, the paragraph mark, so a blank line takes the
    // height of its mark's font: From = To = 5 examines character 5.
    int end = std::max(To, i + 1);
    for (; i < end && i < length; ++i) {
      TRichFont font(Text.Formats[std::size_t(i)]);
      HGDIOBJ old = SelectObject(DC, font.Get());
      TEXTMETRICA tm{};
      GetTextMetricsA(DC, &tm);
      SelectObject(DC, old);
      height = std::max(height, int(tm.tmHeight));
      Ascent = std::max(Ascent, int(tm.tmAscent));
    }
    return height;
  };
  for (const TRichParagraph& para : Text.Paragraphs) {
    // Paragraphs that end before Start belong to an earlier part.
    if (para.End < Start) continue;
    int pos = std::max(para.Start, Start);
    // A paragraph resumed in its middle, as on a following page, counts as not first: it takes
    // LeftIndent and gets no bullet.
    bool first = pos == para.Start;
    // The test stands at the end so that an empty paragraph still produces one line.
    do {
      int indent = first ? para.FirstIndent : para.LeftIndent;
      // With Width 200, an indent of 20 and a right indent of 10 the room is 170. The floor of 1
      // keeps it positive when the indents use up the width.
      int room = std::max(Width - indent - para.RightIndent, 1);
      // As many pieces (a word and the blanks after it) as fit; a word longer than the line is cut.
      int end = pos;
      int used = 0;
      while (end < para.End) {
        int wordEnd = end;
        while (wordEnd < para.End && s[std::size_t(wordEnd)] != ' ') ++wordEnd;
        while (wordEnd < para.End && s[std::size_t(wordEnd)] == ' ') ++wordEnd;
        int w = measure(end, wordEnd);
        // A word that does not fit goes to the next line, provided this line already holds
        // something.
        if (used + w > room && end > pos) break;
        // The word stands first on its line and is still too wide, so it is shortened from its
        // end. At least one character stays, which guarantees that every line moves pos forward.
        if (used + w > room) {
          while (wordEnd > end + 1 && used + measure(end, wordEnd) > room) --wordEnd;
          w = measure(end, wordEnd);
        }
        used += w;
        end = wordEnd;
        if (used >= room) break;
      }
      int ascent = 0;
      int h = lineHeight(pos, end, ascent);
      // Tested before drawing, so no line is drawn half cut off. With Height 40 and lines of 16,
      // the third would end at 48: its first position is returned and Bottom stays 32. If not even
      // the first line fits, the result is the starting position.
      if (Height >= 0 && y + h > Height) return pos;
      if (Draw) {
        // Blanks at the line's end are left out, or they would push right-aligned and centred text
        // to the left.
        int trailing = end;
        while (trailing > pos && s[std::size_t(trailing - 1)] == ' ') --trailing;
        int visible = measure(pos, trailing);
        int x = indent;
        // With Width 200, a right indent of 10 and 50 pixels of visible text, x is 140.
        if (para.Alignment == PFA_RIGHT) x = Width - para.RightIndent - visible;
        // Centred between the indents, not in the whole width: an indent of 20, a room of 170 and
        // 50 visible pixels give 80.
        if (para.Alignment == PFA_CENTER) x = indent + (room - visible) / 2;
        if (first && para.Bullet) {
          TRichFont font(Text.Formats[std::size_t(std::min(pos, length - 1))]);
          HGDIOBJ old = SelectObject(DC, font.Get());
          SetTextAlign(DC, TA_BASELINE | TA_LEFT);
          // The bullet hangs 12 pixels to the left of the text, or at the left edge when the
          // indent is smaller than that. 0x95 is the bullet of code page 1252.
          ExtTextOutA(DC, std::max(indent - 12, 0), y + ascent, 0, nullptr, "\x95", 1, nullptr);
          SelectObject(DC, old);
        }
        int i = pos;
        while (i < trailing) {
          int j = i;
          while (j < trailing && Text.Formats[std::size_t(j)] == Text.Formats[std::size_t(i)]) ++j;
          const TRichFormat& f = Text.Formats[std::size_t(i)];
          TRichFont font(f);
          HGDIOBJ old = SelectObject(DC, font.Get());
          SetTextColor(DC, f.Color);
          SetBkMode(DC, TRANSPARENT);
          // Baseline alignment lets runs of different sizes stand on one line at y + ascent.
          SetTextAlign(DC, TA_BASELINE | TA_LEFT);
          ExtTextOutA(DC, x, y + ascent, 0, nullptr, s.data() + i, UINT(j - i), nullptr);
          SIZE size{};
          // Measured while the run's font is still selected; the next run starts where this one
          // ends.
          GetTextExtentPoint32A(DC, s.data() + i, j - i, &size);
          SelectObject(DC, old);
          x += size.cx;
          i = j;
        }
      }
      y += h;
      Bottom = y;
      pos = end;
      first = false;
    } while (pos < para.End);
    // The last paragraph is done, so a final paragraph mark counts as laid out too.
    if (para.End >= length) return length;
    // The paragraph mark belongs to the paragraph.
    if (pos == para.End) pos = para.End + 1;
  }
  return length;
}

// The form every rich edit of the engine lives on.
TWinControl* RichHost() { return zrRichForm(); }

}  // namespace

// ---- The object

TzrRichView::TzrRichView() {
  // The edit is parented to the editor form to have a window to live in, so creating the first
  // view also creates that form.
  ObjectKind = zrKindAddIn;
  NameStem = "Rich";
  FRichEdit = new TRichEdit(nullptr);
  FRichEdit->SetVisible(false);
  FRichEdit->SetParent(RichHost());
}

TzrRichView::~TzrRichView() {
  // Once the editor window is gone, the edit went with it.
  if (gRichForm != nullptr) delete FRichEdit;
}

// Carries text and formatting over through a stream. The source does not stay untouched: it ends
// up fully selected and unprotected.
void TzrRichView::CopyRichText(TRichEdit* Target, TRichEdit* Source) {
  Source->SelectAll();
  // Protected text would refuse the replacements and deletions made later in the copy.
  Source->SelAttributes()->SetProtected(false);
  TMemoryStream stream;
  Source->Lines()->SaveToStream(&stream);
  // Saving left the position at the end; without the rewind the load would find nothing.
  stream.SetPosition(0);
  Target->Lines()->LoadFromStream(&stream);
}

// Walks from bracket to bracket and replaces each in place, so the surrounding formatting stays.
// Without a current report the text is left as it is.
void TzrRichView::SubstituteExpressions(TRichEdit* Edit) {
  TzrReport* report = zrEngine.CurReport;
  if (report == nullptr) return;
  zrEngine.CurView = this;
  Edit->Lines()->BeginUpdate();
  // Ends the update on every way out, including an exception from an evaluation.
  TScopeGuard end([Edit] { Edit->Lines()->EndUpdate(); });
  int from = 0;
  for (;;) {
    // Read anew in each round, since every replacement can change the length.
    int length = TextLengthOf(Edit);
    int open = Edit->FindText("[", from, length - from, TSearchTypes());
    if (open < 0) return;
    Edit->SetSelStart(open);
    Edit->SetSelLength(length - open);
    String rest = Edit->SelText();
    int first = 1;
    int last = 1;
    String expression = ExtractBracketed(rest, first, last);
    // No expression was found at this bracket; the search ends here and the rest of the text stays
    // as written.
    if (first == last) return;
    String value = report->EvaluateExpression(expression);
    Edit->SetSelStart(open);
    // last serves as the number of characters to replace, counted from the bracket and limited to
    // what follows it.
    Edit->SetSelLength(std::min(last, int(rest.size())));
    Edit->SetSelText(value);
    // Replacing the selection leaves the caret behind the new text, so the value is selected again
    // before its character set is changed.
    Edit->SetSelStart(open);
    Edit->SetSelLength(int(value.size()));
    Edit->SelAttributes()->SetCharset(TFontCharset(zrGlobals().RichTextCharset));
    // A bracket at 5 replaced by a value of four characters continues the search at 9, so brackets
    // inside a value are not evaluated.
    from = open + int(value.size());
  }
}

// Measuring reads the shared edit, where PrepareContent has put the evaluated text; drawing reads
// the object's own edit, which ApplyRecord fills from a record.
void TzrRichView::FormatRich(bool Draw) {
  TRichEdit* edit = Draw ? FRichEdit : zrRichForm()->RichEdit1;
  TRichText text(edit);
  int bottom = 0;
  if (!Draw) {
    HDC dc = GetDC(nullptr);
    // The gaps are taken off on both sides: Width 200 with GapX 5 leaves lines of 190 pixels.
    EndPos = LayOutRichText(text, StartPos, Width - 2 * GapX, Height - 2 * GapY, dc, false, bottom);
    ReleaseDC(nullptr, dc);
    return;
  }
  // Drawn at the object's own size into a metafile, which is then stretched onto the drawing
  // rectangle: the same text at any zoom and on the printer.
  int w = std::max(Saved.Width - 2 * Saved.GapX, 1);
  int h = std::max(Saved.Height - 2 * Saved.GapY, 1);
  TMetafile metafile;
  metafile.SetWidth(w);
  metafile.SetHeight(h);
  {
    // The inner block destroys the canvas before the metafile is drawn, because the recording is
    // complete only once its canvas is closed.
    TMetafileCanvas canvas(&metafile, nullptr);
    EndPos = LayOutRichText(text, StartPos, w, h, canvas.Handle(), true, bottom);
  }
  TRect r(PaintRect.Left + GapX, PaintRect.Top + GapY, PaintRect.Right - GapX, PaintRect.Bottom - GapY);
  Canvas->StretchDraw(r, &metafile);
}

// The text's own height, laid out without a bottom; an empty text one short line.
int TzrRichView::MeasureHeight() {
  // Reads the shared edit, so PrepareContent must have run for this object first.
  TRichText text(zrRichForm()->RichEdit1);
  HDC dc = GetDC(nullptr);
  int bottom = 0;
  LayOutRichText(text, StartPos, Width - 2 * GapX, -1, dc, false, bottom);
  ReleaseDC(nullptr, dc);
  // Nothing was laid out: 8 pixels stand in, so with GapY 2 the result is 12.
  if (bottom < 2) bottom = 8;
  return bottom + 2 * GapY;
}

// Overwrites the shared edit with this object's template text and evaluates it there. The object's
// own edit keeps its brackets, ready for the next evaluation with other data.
void TzrRichView::PrepareContent() {
  CopyRichText(zrRichForm()->RichEdit1, FRichEdit);
  if ((Flags & zrrfTextOnly) == 0) SubstituteExpressions(zrRichForm()->RichEdit1);
}

int TzrRichView::CalcHeight() {
  // A new text begins: positions left by an earlier printing would make the next partial output
  // skip text.
  EndPos = 0;
  PrintedPos = 0;
  // The script runs before the test because it may change Visible; a hidden object takes no
  // height.
  RunScript();
  if (!Visible) return 0;
  OutLines()->Assign(Memo());
  if (TzrReport* report = zrEngine.CurReport) report->BeforePrintObject(OutLines(), this);
  PrepareContent();
  StartPos = 0;
  return MeasureHeight();
}

// Works out the extra height needed for text still unprinted: it drops what was printed up to
// EndPos, lays the rest into the object's area, cuts off what does not fit there and measures what
// stays.
int TzrRichView::LeftoverHeight() {
  TRichEdit* shared = zrRichForm()->RichEdit1;
  PrepareContent();
  // FormatRich overwrites EndPos, yet the next part written must still start where the last one
  // ended, so both positions are restored below.
  int keptEnd = EndPos;
  int keptPrinted = PrintedPos;
  StartPos = 0;
  shared->SetSelStart(0);
  shared->SetSelLength(EndPos);
  shared->SetSelText(String());
  FormatRich(false);
  if (EndPos < TextLengthOf(shared)) {
    shared->SetSelStart(EndPos);
    shared->SetSelLength(TextLengthOf(shared) - EndPos);
    shared->SetSelText(String());
  }
  int h = std::max(MeasureHeight(), Height);
  EndPos = keptEnd;
  PrintedPos = keptPrinted;
  // When the rest fits into the object, h equals Height and the gaps and frame remain: GapY 2 and
  // FrameWidth 1 give 6.
  return int(std::nearbyint(h - Height + 2 * GapY + 2 * FrameWidth));
}

void TzrRichView::PaintOnCanvas(TCanvas* ACanvas) {
  PrepareDrawing(ACanvas);
  ComputeDrawRect();
  TScopeGuard restore([this] { RestoreCoordinates(); });
  DrawBackground();
  StartPos = 0;
  // When the gaps leave no area, just the background and the frame are drawn.
  if (Saved.Width - 2 * Saved.GapX > 0 && Saved.Height - 2 * Saved.GapY > 0) FormatRich(true);
  DrawFrame();
}

void TzrRichView::WriteToPreparedPage(TStream* Stream) {
  // An object that has not been given a canvas prepares itself on the scratch bitmap's.
  PrepareDrawing(Canvas != nullptr ? Canvas : zrGlobals().ScratchBitmap()->Canvas());
  OutLines()->Assign(Memo());
  if (TzrReport* report = zrEngine.CurReport) report->BeforePrintObject(OutLines(), this);
  RunScript();
  // A hidden object writes no entry at all.
  if (!Visible) return;
  // Expressions in the tag are expanded for this entry; the guard puts the template's tag back
  // afterwards.
  String savedTag = Tag;
  TScopeGuard tag([&] { Tag = savedTag; });
  if (Tag.find('[') != String::npos) ExpandBrackets(Tag);
  PrepareContent();
  TRichEdit* shared = zrRichForm()->RichEdit1;
  if (RenderPhase == zrDrawPart) {
    // This part begins where the previous one ended, and FormatRich then moves EndPos to this
    // part's end.
    StartPos = EndPos;
    FormatRich(false);
    int length = TextLengthOf(shared);
    // The tail goes first, because deleting the head would shift EndPos. With 1000 characters,
    // PrintedPos 300 and EndPos 650, first 650 to 1000 and then 0 to 300 are removed; 350
    // characters are written and PrintedPos becomes 650.
    if (EndPos < length) {
      shared->SetSelStart(EndPos);
      shared->SetSelLength(length - EndPos);
      shared->SetSelText(String());
    }
    shared->SetSelStart(0);
    shared->SetSelLength(PrintedPos);
    shared->SetSelText(String());
    PrintedPos = EndPos;
  }
  // Makes WriteRecord take the evaluated text from the shared edit. The guard resets it, as a
  // later save must write the template text again.
  WriteShared = true;
  TScopeGuard shared_off([this] { WriteShared = false; });
  WritePreparedEntry(Stream);
}

void TzrRichView::ApplyRecord(const TzrObjectRecord& Record) {
  TzrStretcheable::ApplyRecord(Record);
  // Cleared before the test, so a record without text does not leave the previous record's text in
  // the object.
  FRichEdit->Lines()->Clear();
  if (!Record.HasRichText || Record.RichText.empty()) return;
  TMemoryStream text;
  text.WriteBuffer(Record.RichText.data(), std::int64_t(Record.RichText.size()));
  text.SetPosition(0);
  FRichEdit->Lines()->LoadFromStream(&text);
}

// Appends a flag byte, a 32-bit position and the text if there is one. The position is the
// stream's own, not a length: with the flag at 100 the field lies at 101, a text of 400 bytes
// starts at 105, and 505 is stored.
void TzrRichView::WriteRecord(TStream* Stream) {
  TzrStretcheable::WriteRecord(Stream);
  TRichEdit* source = WriteShared ? zrRichForm()->RichEdit1 : FRichEdit;
  bool hasText = TextLengthOf(source) > 0;
  WriteU8(Stream, hasText ? 1 : 0);
  std::int64_t placeholder = Stream->Position();
  WriteU32(Stream, 0);
  if (hasText) source->Lines()->SaveToStream(Stream);
  std::int64_t end = Stream->Position();
  Stream->SetPosition(placeholder);
  WriteU32(Stream, static_cast<std::uint32_t>(end));
  // Back to the end, or whatever is written next would overwrite the text.
  Stream->SetPosition(end);
}

void TzrRichView::LoadFromBlobField(TField* Field) {
  TMemoryStream stream;
  String data = Field->AsString();
  // An empty field writes nothing, and the edit is then loaded from an empty stream.
  if (!data.empty()) stream.WriteBuffer(data.data(), std::int64_t(data.size()));
  stream.SetPosition(0);
  FRichEdit->Lines()->LoadFromStream(&stream);
}

void TzrRichView::SaveToXml(TStream* Stream) {
  TzrStretcheable::SaveToXml(Stream);
  TMemoryStream content;
  FRichEdit->Lines()->SaveToStream(&content);
  TMemoryStream block;
  String name = "RichEdit";
  // The block starts with the name's length and the name, then a byte of 10 and the content's
  // size: 1 + 8 + 1 + 4 = 14 bytes before the text itself. The whole goes out as hexadecimal
  // digits.
  WriteU8(&block, std::uint8_t(name.size()));
  block.WriteBuffer(name.data(), std::int64_t(name.size()));
  WriteU8(&block, 10);
  WriteU32(&block, std::uint32_t(content.Size()));
  content.SetPosition(0);
  block.CopyFrom(&content, content.Size());
  WriteXmlAttribute(Stream, "Propdata", StreamToHex(&block));
  if (Flags & 1) WriteXmlAttribute(Stream, "StretchMode", "smMaxHeight");
  if (Flags & zrrfTextOnly) WriteXmlAttribute(Stream, "AllowExpressions", "False");
  if (Memo()->Count() > 0) {
    TDataSet* dataSet = nullptr;
    String field;
    // The first memo line is tried as a field reference; the two data attributes are written when
    // it yields both a data set and a field.
    ResolveFieldReference(Memo()->Strings(0), dataSet, field);
    if (dataSet != nullptr && !field.empty()) {
      String owner = dataSet->Owner() != nullptr ? dataSet->Owner()->Name() : String();
      WriteXmlAttribute(Stream, "DataSet", owner + "." + dataSet->Name());
      WriteXmlAttribute(Stream, "DataField", XmlEscapeText(field));
    }
  }
}

void TzrRichView::ListProperties() {
  TzrStretcheable::ListProperties();
  EnterProperty("GapX", zrpkInteger);
  EnterProperty("GapY", zrpkInteger);
  EnterProperty("Lines", zrpkEditor | zrpkTextEntry | zrpkScript);
  EnterProperty("Stretched", zrpkBoolean);
  EnterProperty("TextOnly", zrpkBoolean);
  EnterProperty("DataField", zrpkEditor | zrpkTextEntry | zrpkText);
}

void TzrRichView::SetProperty(const String& PropName, const Variant& Value) {
  TzrStretcheable::SetProperty(PropName, Value);
  if (AnsiUpperCase(PropName) == "TEXTONLY") Flags = Value.AsBoolean() ? (Flags | zrrfTextOnly) : (Flags & ~zrrfTextOnly);
}

Variant TzrRichView::GetProperty(const String& PropName) {
  Variant result = TzrStretcheable::GetProperty(PropName);
  // Answered here when the base class has no value of that name, so a base property would take
  // precedence.
  if (VarIsEmpty(result) && AnsiUpperCase(PropName) == "TEXTONLY") return Variant((Flags & zrrfTextOnly) != 0);
  return result;
}

// Edits a copy in the shared edit, so cancelling leaves the object's text as it was. The guard
// empties the shared edit on both ways out, after the accepted text has been copied back.
bool TzrRichView::ShowEditor() {
  TzrRichForm* form = zrRichForm();
  CopyRichText(form->RichEdit1, FRichEdit);
  TScopeGuard empty([form] { form->RichEdit1->Lines()->Clear(); });
  if (form->ShowModal() != mrOk) return false;
  CopyRichText(FRichEdit, form->RichEdit1);
  return true;
}

// ---- The editor window

TzrRichForm::TzrRichForm(TComponent* AOwner) : TForm(AOwner) {}

TTextAttributes* TzrRichForm::CurrentAttributes() {
  return RichEdit1->SelLength() > 0 ? RichEdit1->SelAttributes() : RichEdit1->DefAttributes();
}

void TzrRichForm::FormCreate(TObject*) {
  String folder = ExtractFilePath(Application->ExeName());
  OpenDialog->InitialDir = folder;
  SaveDialog->InitialDir = folder;
  const struct {
    TzrSpeedButton* Button;
    TzrGlyph Glyph;
  } kGlyphs[] = {{OpenButton, zgOpen}, {SaveButton, zgSave}, {UndoButton, zgUndo}, {SpeedButton1, zgFont},
                 {SpeedButton2, zgExpression}, {HelpBtn, zgHelp}, {CancBtn, zgCancel}, {OkBtn, zgOk},
                 {BoldButton, zgBold}, {ItalicButton, zgItalic}, {UnderlineButton, zgUnderline},
                 {LeftAlign, zgLeft}, {CenterAlign, zgCenter}, {RightAlign, zgRight}, {BulletsButton, zgBullets}};
  for (const auto& g : kGlyphs) {
    TBitmap glyph;
    DrawGlyph(g.Glyph, &glyph);
    g.Button->SetGlyph(&glyph);
  }
  // Connected in code; from here on each move of the selection refreshes the buttons, lists and
  // ruler markers.
  RichEdit1->OnSelectionChange = TNotifyEvent(this, &TzrRichForm::SelectionChange);
  FillRuler();
  SelectionChange(nullptr);
}

void TzrRichForm::Localize() {
  SetCaption(EngineString(53560));
  const struct {
    TControl* Control;
    int Id;
  } kHints[] = {{OpenButton, 53561}, {SaveButton, 53562}, {UndoButton, 53563}, {BoldButton, 53564},
                {ItalicButton, 53565}, {LeftAlign, 53566}, {CenterAlign, 53567}, {RightAlign, 53568},
                {UnderlineButton, 53569}, {BulletsButton, 53570}, {SpeedButton1, 53571}, {HelpBtn, 53032},
                {CancBtn, 53572}, {OkBtn, 53573}, {SpeedButton2, 53575}, {FontName, 53576}, {FontSize, 53577}};
  for (const auto& h : kHints) h.Control->Hint = EngineString(h.Id);
}

void TzrRichForm::FormShow(TObject*) { Localize(); }

void TzrRichForm::FormActivate(TObject*) {
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
}

// The margins follow from the client size, and the right marker is placed from the ruler's right
// end, so both are computed again.
void TzrRichForm::FormResize(TObject*) {
  SetEditMargins();
  SelectionChange(nullptr);
}

void TzrRichForm::FormPaint(TObject*) { SetEditMargins(); }

void TzrRichForm::SetEditMargins() {
  // Asking for Handle could create the window too early, so nothing is done until it exists.
  if (!RichEdit1->HandleAllocated()) return;
  // Leaves 6 pixels free on the left and right: a client width of 400 gives text from 6 to 394.
  RECT r{6, 0, RichEdit1->ClientWidth() - 6, RichEdit1->ClientHeight()};
  SendMessageA(RichEdit1->Handle(), EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

void TzrRichForm::FillRuler() {
  String caption;
  for (int i = 0; i < 100; ++i) caption += "\t|";
  Ruler->SetCaption(caption);
}

// Shows the selection's formatting in the controls, the opposite direction to the click and change
// handlers.
void TzrRichForm::SelectionChange(TObject*) {
  if (!RichEdit1->HandleAllocated()) return;
  // Setting the controls below may fire their handlers, which would write the shown state back
  // into the text; they return at once while this is set.
  FUpdating = true;
  TScopeGuard done([this] { FUpdating = false; });
  TParaAttributes* p = RichEdit1->Paragraph();
  // Points to pixels at 96 per inch: an indent of 36 points puts the marker at 48 + 2 = 50.
  FirstInd->SetLeft(int(p->FirstIndent() * 4.0 / 3.0) + 2);
  // LeftIndent is relative to the first line's indent, so both are added for the position on the
  // ruler.
  LeftInd->SetLeft(int((p->LeftIndent() + p->FirstIndent()) * 4.0 / 3.0) + 2);
  // Counted from the right end: a ruler 400 wide and an indent of 0 give 400 - 8 - 6 = 386.
  RightInd->SetLeft(Ruler->ClientWidth() - int((p->RightIndent() + 6) * 4.0 / 3.0) - 6);
  TFontStyles style = RichEdit1->SelAttributes()->Style();
  BoldButton->SetDown(style.Contains(fsBold));
  ItalicButton->SetDown(style.Contains(fsItalic));
  UnderlineButton->SetDown(style.Contains(fsUnderline));
  BulletsButton->SetDown(p->Numbering() == nsBullet);
  // The lists take no text of their own: the entry of the selection's size and name is chosen.
  FontSize->SetItemIndex(FontSize->Items()->IndexOf(IntToStr(RichEdit1->SelAttributes()->Size())));
  // A name that is not in the list gives -1, which leaves no entry chosen.
  FontName->SetItemIndex(FontName->Items()->IndexOf(RichEdit1->SelAttributes()->Name()));
  switch (p->Alignment()) {
    case taLeftJustify: LeftAlign->SetDown(true); break;
    case taRightJustify: RightAlign->SetDown(true); break;
    case taCenter: CenterAlign->SetDown(true); break;
  }
}

void TzrRichForm::FileOpen(TObject*) {
  OpenDialog->Filter = EngineString(55218) + " (*.rtf)|*.rtf";
  if (!OpenDialog->Execute()) return;
  RichEdit1->Lines()->LoadFromFile(OpenDialog->FileName);
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
  SelectionChange(nullptr);
}

void TzrRichForm::FileSaveAs(TObject*) {
  SaveDialog->Filter = EngineString(55218) + " (*.rtf)|*.rtf|" + EngineString(55212) + " (*.txt)|*.txt";
  if (!SaveDialog->Execute()) return;
  RichEdit1->Lines()->SaveToFile(SaveDialog->FileName);
}

void TzrRichForm::EditUndo(TObject*) {
  if (RichEdit1->HandleAllocated()) RichEdit1->Undo();
}

void TzrRichForm::SelectFont(TObject*) {
  // The dialog opens with the selection's font, while its result goes to the default attributes
  // when nothing is selected.
  FontDialog1->Font()->Assign(RichEdit1->SelAttributes());
  if (FontDialog1->Execute()) CurrentAttributes()->Assign(FontDialog1->Font());
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
}

// Expressions come from a report designer, which this system does not have.
void TzrRichForm::SpeedButton2Click(TObject*) {}

// Builds the whole style from the state of all three buttons, so it serves a click on any of them.
void TzrRichForm::BoldButtonClick(TObject*) {
  if (FUpdating) return;
  TFontStyles style;
  if (BoldButton->Down()) style.Include(fsBold);
  if (ItalicButton->Down()) style.Include(fsItalic);
  if (UnderlineButton->Down()) style.Include(fsUnderline);
  CurrentAttributes()->SetStyle(style);
}

void TzrRichForm::AlignButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (button == nullptr) return;
  // The button's Tag picks the alignment: 313 is centred, 314 right, and any other value left.
  TAlignment alignment = button->Tag == 313 ? taCenter : button->Tag == 314 ? taRightJustify : taLeftJustify;
  RichEdit1->Paragraph()->SetAlignment(alignment);
}

void TzrRichForm::BulletsButtonClick(TObject*) {
  if (FUpdating) return;
  RichEdit1->Paragraph()->SetNumbering(BulletsButton->Down() ? nsBullet : nsNone);
}

void TzrRichForm::FontNameChange(TObject*) {
  if (FUpdating) return;
  // Without a chosen entry the index is -1 and the name is left alone.
  if (FontName->ItemIndex() >= 0) CurrentAttributes()->SetName(FontName->Items()->Strings(FontName->ItemIndex()));
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
}

void TzrRichForm::FontSizeChange(TObject*) {
  if (FUpdating) return;
  if (FontSize->ItemIndex() >= 0)
    CurrentAttributes()->SetSize(StrToIntDef(FontSize->Items()->Strings(FontSize->ItemIndex()), CurrentAttributes()->Size()));
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
}

// Keeps the right margin equal to the left one: with Left at 4 and a ruler 400 wide the line is
// 392 wide.
void TzrRichForm::RulerResize(TObject*) { RulerLine->SetWidth(Ruler->ClientWidth() - 2 * RulerLine->Left()); }

void TzrRichForm::RulerItemMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int) {
  auto* marker = dynamic_cast<TControl*>(Sender);
  if (marker == nullptr) return;
  // The marker is centred under the pointer. X counts from the marker's own edge, so X + Left is
  // the place on the ruler: a marker 8 wide at 50, pressed at 3, moves to 49.
  FDragOffset = marker->Width() / 2;
  marker->SetLeft(X + marker->Left() - FDragOffset);
  FDragging = true;
}

void TzrRichForm::RulerItemMouseMove(TObject* Sender, TShiftState, int X, int) {
  auto* marker = dynamic_cast<TControl*>(Sender);
  if (FDragging && marker != nullptr) marker->SetLeft(X + marker->Left() - FDragOffset);
}

// Reverses the conversion in SelectionChange: a marker 8 wide at 50 has an offset of 4, and (50 +
// 4 - 6) / (4/3) gives back 36 points.
void TzrRichForm::FirstIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  RichEdit1->Paragraph()->SetFirstIndent(int((FirstInd->Left() + FDragOffset - 6) / (4.0 / 3.0)));
  // The left indent is stored relative to the first one, so it is set again from its own marker;
  // otherwise the other lines would shift along with the first.
  LeftIndMouseUp(Sender, Button, Shift, X, Y);
}

void TzrRichForm::LeftIndMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  FDragging = false;
  TParaAttributes* p = RichEdit1->Paragraph();
  // FirstIndent must already hold its new value here. A left marker at 74 with an offset of 4
  // stands for 54 points; less a first indent of 36, 18 is stored.
  p->SetLeftIndent(int((LeftInd->Left() + FDragOffset - 6) / (4.0 / 3.0)) - p->FirstIndent());
  SelectionChange(nullptr);
}

void TzrRichForm::RightIndMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  FDragging = false;
  // The counterpart of the right marker's placing: a ruler of 400, the marker at 386 and an offset
  // of 4 give 16 pixels, that is 12 points, less 12, so 0.
  RichEdit1->Paragraph()->SetRightIndent(int((Ruler->ClientWidth() + FDragOffset - RightInd->Left() - 2) / (4.0 / 3.0)) -
                                         12);
  SelectionChange(nullptr);
}

void TzrRichForm::MarkerPaint(TObject* Sender) {
  auto* marker = dynamic_cast<TPaintBox*>(Sender);
  if (marker == nullptr) return;
  TCanvas* c = marker->Canvas();
  int w = marker->Width();
  int h = marker->Height();
  c->Brush()->SetColor(clBtnFace);
  // The background is painted first, as the triangle covers just part of the box.
  c->FillRect(TRect(0, 0, w, h));
  c->Brush()->SetColor(clBlack);
  c->Pen()->SetColor(clBlack);
  // The first indent points down from the top; the others up from the bottom.
  bool down = marker == FirstInd;
  std::vector<TPoint> points = down ? std::vector<TPoint>{TPoint(0, 0), TPoint(w - 1, 0), TPoint(w / 2, h - 1)}
                                   : std::vector<TPoint>{TPoint(0, h - 1), TPoint(w - 1, h - 1), TPoint(w / 2, 0)};
  c->Polygon(points);
}

void TzrRichForm::OkBtnClick(TObject*) { SetModalResult(mrOk); }

void TzrRichForm::CancBtnClick(TObject*) { SetModalResult(mrCancel); }

void TzrRichForm::HelpBtnClick(TObject*) {}

// ---- Registration

namespace {
// Its one static instance, in zrRichForm, frees the window when the program ends.
struct TRichFormOwner {
  ~TRichFormOwner() {
    TzrRichForm* form = gRichForm;
    // Cleared before the form is freed, so a view destroyed during or after that does not delete
    // an edit the form has taken with it.
    gRichForm = nullptr;
    try {
      // An exception leaving a destructor would end the program, so it is swallowed here.
      if (form != nullptr) form->Free();
    } catch (...) {
    }
  }
};
}  // namespace

TzrRichForm* zrRichForm() {
  if (gRichForm == nullptr) {
    // The classes must be registered before the form is created, so that its controls can be made
    // by class name. gRichForm is still null while CreateForm runs, so code reached from there
    // must not call zrRichForm, or it would start a second window.
    RegisterRichTextWindows();
    static TRichFormOwner owner;
    gRichForm = CreateForm<TzrRichForm>(nullptr);
  }
  return gRichForm;
}

void RegisterRichTextWindows() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a nested call returns at once and nothing is registered twice.
  done = true;
  RegisterReportWindowControls();
  RegisterReportCombos();
  for (TClass c : {TzrRichView::StaticClass(), TzrRichObject::StaticClass(), TzrRichForm::StaticClass(),
                   TzrSpeedButton::StaticClass()})
    RegisterClass(c);
  // Handed to the add-in registry together with the class and not deleted here.
  auto* picture = new TBitmap();
  DrawGlyph(zgFont, picture);
  EnrolAddInClass(TzrRichView::StaticClass(), picture, EngineString(55223));
}

void StartRichText() { zrRichForm(); }
