// This file implements the text export filter: the grid of text records of a page, its layout in
// columns with frames, and the text file it writes; and the two export options dialogs.
#include "ZR_E_TXT.h"

#include <algorithm>
#include <cmath>

#include "FloatFormat.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Streams.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassMemo.h"
#include "ZR_Utils.h"
#include "ZR_ExportForms.h"
// The class library's windows come last: the API macros they bring do not reach the declarations
// above.
#include "Forms.h"

// Turns the texts of a report page into rows of characters and writes them to the stream.
// StartPage empties the grid of text records in FLines, ExportText files each text under its grid
// line, ordered from left to right, and FinishPage lays the grid out as rows in FOutput, where
// frame sides stand as codes 1 to 15 until the row is written. ScaleX and ScaleY set how much of
// the page one character and one line cover. TzrRTFExport fills the same grid through its base
// class but lays it out itself. The code of both filters' options dialogs closes the file.
VELBOR_IMPLEMENT_CLASS(TzrTextExport)
VELBOR_PUBLISHED(TzrTextExport,
  Prop("ScaleX", &Self::ScaleX),
  Prop("ScaleY", &Self::ScaleY),
  Prop("KillEmptyLines", &Self::KillEmptyLines).Default(true),
  Prop("ConvertToOEM", &Self::ConvertToOEM).Default(false),
  Prop("ExportFrames", &Self::ExportFrames).Default(false),
  Prop("UsePseudographic", &Self::UsePseudographic).Default(false),
  Prop("PageBreaks", &Self::PageBreaks).Default(true))

VELBOR_IMPLEMENT_CLASS(TzrTXTExportForm)
VELBOR_HANDLERS(TzrTXTExportForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(CB3Click))
VELBOR_FIELDS(TzrTXTExportForm, VELBOR_FIELD(CB1), VELBOR_FIELD(CB2), VELBOR_FIELD(CB3), VELBOR_FIELD(CB4),
              VELBOR_FIELD(CB5), VELBOR_FIELD(Label1), VELBOR_FIELD(E1), VELBOR_FIELD(E2), VELBOR_FIELD(Button1),
              VELBOR_FIELD(Button2))
VELBOR_IMPLEMENT_CLASS(TzrRTFExportForm)
VELBOR_HANDLERS(TzrRTFExportForm, VELBOR_HANDLER(FormCreate))
VELBOR_FIELDS(TzrRTFExportForm, VELBOR_FIELD(CB1), VELBOR_FIELD(CB2), VELBOR_FIELD(CB3), VELBOR_FIELD(CB5),
              VELBOR_FIELD(Label1), VELBOR_FIELD(E1), VELBOR_FIELD(E2), VELBOR_FIELD(Button1), VELBOR_FIELD(Button2))

namespace {

// The frame pieces in table order, and their characters.
constexpr char kPieces[] = {5, 10, 6, 12, 3, 9, 11, 7, 14, 13, 15};
// Runs parallel to kPieces, as kPlain does: the piece at index i is drawn with character i, so all
// three must keep the same order and length.
constexpr char kPseudographic[] = "\xB3\xC4\xDA\xBF\xC0\xD9\xC1\xC3\xC2\xB4\xC5";
constexpr char kPlain[] = "|-+++++++++";

// The codes are sets of arms: 1 up, 2 right, 4 down, 8 left. A vertical line is 1 + 4 = 5 and a
// top left corner 2 + 4 = 6.
constexpr char kVertical = 5;
constexpr char kHorizontal = 10;
constexpr char kTopLeft = 6;
constexpr char kTopRight = 12;
constexpr char kBottomLeft = 3;
constexpr char kBottomRight = 9;

// PrintableText strips control characters from the texts, so a code found in a laid-out row comes
// from a frame and not from a report text.
bool IsFrameCode(char C) { return C >= 1 && C <= 15; }

// An empty row counts as true, so a blank row can take the top side of a box.
bool OnlyFramesAndSpaces(const String& S) {
  for (char c : S)
    if (c != ' ' && !IsFrameCode(c)) return false;
  return true;
}

// A frame piece at 1-based position P of line S: combined with a piece already there.
void PutPiece(String& S, int P, char Code) {
  if (P < 1) P = 1;
  if (int(S.size()) < P) S.resize(std::size_t(P), ' ');
  char& c = S[std::size_t(P - 1)];
  // Arms add up where boxes touch: a top left corner (6) over a bottom left one (3) gives 7, a
  // vertical with a branch to the right.
  c = IsFrameCode(c) ? char(c | Code) : Code;
}

// A horizontal side of W characters from position D, with its corners.
void PutSide(String& S, int D, int W, bool Left, bool Right, char LeftCorner, char RightCorner) {
  // With D = 3, W = 5 and both flags set, the corners go to 3 and 7 and the horizontals to 4, 5
  // and 6. Without a vertical side, the horizontal runs on to that end.
  if (Left) {
    PutPiece(S, D, LeftCorner);
    --W;
    ++D;
  }
  if (Right) {
    PutPiece(S, D + W - 1, RightCorner);
    --W;
  }
  for (int i = 0; i < W; ++i) PutPiece(S, D + i, kHorizontal);
}

void WriteLine(TStream* Stream, const String& S) {
  String line = S + "\r\n";
  Stream->WriteBuffer(line.data(), std::int64_t(line.size()));
}

// Text without the control characters a laid-out line may carry (its paragraph mark).
String PrintableText(const String& S) {
  String out;
  out.reserve(S.size());
  for (char c : S)
    if (static_cast<unsigned char>(c) >= 32) out += c;
  return out;
}

}  // namespace

char FrameCodeCharacter(char Code, bool Pseudographic) {
  // Half lines do not arise from the pieces; they are shown as the line they belong to.
  if (Code == zrFrameUp || Code == zrFrameDown) Code = kVertical;
  if (Code == zrFrameRightward || Code == zrFrameLeftward) Code = kHorizontal;
  for (std::size_t i = 0; i < std::size(kPieces); ++i)
    if (kPieces[i] == Code) return Pseudographic ? kPseudographic[i] : kPlain[i];
  return ' ';
}

TzrTextExport::TzrTextExport(TComponent* AOwner) : TzrTextExport(AOwner, true) {}

// Only a text filter itself enrols as one: a descendant is no text filter to the save dialog.
TzrTextExport::TzrTextExport(TComponent* AOwner, bool EnrolAsText)
    : TzrExportFilter(AOwner), FOutput(std::make_unique<TStringList>()) {
  ShowDialog = true;
  if (EnrolAsText) FEnrolled = EnrolExportFilter(this, EngineString(55212) + " (*.txt)", "*.txt");
}

TzrTextExport::~TzrTextExport() {
  FreePageLines();
  // TzrRTFExport passes false to the constructor and enrols and drops itself, so it must not be
  // dropped here as a text filter.
  if (FEnrolled) DropExportFilter(this);
}

void TzrTextExport::FreePageLines() { FLines.clear(); }

void TzrTextExport::StartPage() {
  FreePageLines();
  // Only a starting size: ExportText adds lines when a text lies further down.
  FLines.resize(kGridLines);
}

int TzrTextExport::LineOfY(int Y) const {
  double step = 14.0 / (ScaleY > 0 ? ScaleY : 1.0);
  int line = int(std::nearbyint(Y / step));
  return std::max(line, 0);
}

void TzrTextExport::ExportText(const TRect& DrawRect, int X, TzrView* View, int FrameSides, const String& Text, int Y) {
  if (View == nullptr) return;
  TzrTextRec rec;
  rec.X = X;
  rec.Y = Y;
  rec.Text = PrintableText(Text);
  if (auto* memo = dynamic_cast<TzrMemoView*>(View)) {
    rec.FontName = memo->Font()->Name().substr(0, 31);
    rec.FontSize = memo->Font()->Size();
    rec.FontStyle = FontStyleToCode(memo->Font()->Style());
    rec.FontColor = memo->Font()->Color();
    rec.FontCharset = memo->Font()->Charset();
    rec.Alignment = memo->Alignment;
    // For right-aligned text X is the right end, from which FinishPage counts the text's length
    // back.
    if (rec.Alignment == zrtaRight) rec.X = DrawRect.Right;
  }
  rec.Rect = DrawRect;
  rec.FrameSides = FrameSides;
  rec.FillColor = View->FillColor;
  // A line further down than the grid reaches grows it: every line of the page has its place.
  int line = LineOfY(Y);
  if (line >= int(FLines.size())) FLines.resize(std::size_t(line) + 1);
  auto& chain = FLines[std::size_t(line)];
  // Keeps the chain sorted by X, since FinishPage builds the row in one pass from left to right.
  // Of two records with equal X, the later one goes first.
  auto at = std::find_if(chain.begin(), chain.end(), [&](const TzrTextRec& r) { return r.X >= rec.X; });
  chain.insert(at, std::move(rec));
}

int TzrTextExport::LastUsedLine() const {
  for (int i = int(FLines.size()) - 1; i >= 0; --i)
    if (!FLines[std::size_t(i)].empty()) return i;
  return -1;
}

void TzrTextExport::FinishPage() {
  TStringList& out = *FOutput;
  out.Clear();
  const double cw = 6.5 / (ScaleX > 0 ? ScaleX : 1.0);
  // At a scale of 1 a character covers 6.5 units, so X = 65 is column 10.
  auto column = [cw](int X) { return int(std::nearbyint(X / cw)); };
  auto ensure = [&out](int N) {
    while (out.Count() <= N) out.Add(String());
  };
  int last = LastUsedLine();
  for (int l = 0; l <= last; ++l) {
    const auto& chain = FLines[std::size_t(l)];
    if (chain.empty() && KillEmptyLines) continue;
    // n is the row that will hold this line's text. Frames are placed around it first, and n moves
    // down when a row is inserted above.
    int n = out.Count();
    String s;
    int end = 0;
    for (const TzrTextRec& rec : chain) {
      int b = column(rec.X);
      if (rec.Alignment == zrtaRight) b -= int(rec.Text.size());
      if (b > end) s.append(std::size_t(b - end), ' ');
      s += rec.Text;
      end = b + int(rec.Text.size());
      if (!ExportFrames || rec.FrameSides == 0) continue;
      // Frame positions count from 1 and text columns from 0: a box and its text both starting at
      // column 10 put the side at index 9, just before the text.
      int d = std::max(column(rec.Rect.Left), 1);
      int w = column(rec.Rect.Right) - d + 1;
      if (rec.FrameSides & zrFrameTop) {
        if (out.Count() > 0) {
          // The top side goes into the row above the text. A row of frames there is shared, so
          // stacked boxes have one common line; a row with text, or no row above at all, calls for
          // a new one.
          if (n == 0 || !OnlyFramesAndSpaces(out[n - 1])) {
            out.Insert(n, String());
            ++n;
          }
        } else {
          out.Add(String());
          n = 1;
        }
        String line = out[n - 1];
        PutSide(line, d, w, rec.FrameSides & zrFrameLeft, rec.FrameSides & zrFrameRight, kTopLeft, kTopRight);
        out.Put(n - 1, line);
      }
      if (rec.FrameSides & zrFrameBottom) {
        // The next grid line takes its n from the row count, so it starts below this side.
        ensure(n + 1);
        String line = out[n + 1];
        PutSide(line, d, w, rec.FrameSides & zrFrameLeft, rec.FrameSides & zrFrameRight, kBottomLeft, kBottomRight);
        out.Put(n + 1, line);
      }
      if (rec.FrameSides & (zrFrameLeft | zrFrameRight)) {
        ensure(n);
        String line = out[n];
        if (rec.FrameSides & zrFrameLeft) PutPiece(line, d, kVertical);
        if (rec.FrameSides & zrFrameRight) PutPiece(line, d + w - 1, kVertical);
        out.Put(n, line);
      }
    }
    if (n >= out.Count()) {
      ensure(n - 1);
      out.Add(s);
    } else {
      String line = out[n];
      if (line.size() < s.size()) line.resize(s.size(), ' ');
      // Text fills only the spaces, so the frame pieces already in the row stay whole.
      for (std::size_t k = 0; k < s.size(); ++k)
        if (line[k] == ' ') line[k] = s[k];
      out.Put(n, line);
    }
  }
  if (PageBreaks) out.Add(String(1, '\x0C'));
  // Without a stream the finished rows simply stay in FOutput.
  if (Stream == nullptr) return;
  for (int i = 0; i < out.Count(); ++i) {
    String line = out[i];
    // Converted before the frame codes are replaced, so that the pseudographic characters do not
    // go through the conversion themselves.
    if (ConvertToOEM && !line.empty()) ::CharToOemBuffA(line.data(), line.data(), DWORD(line.size()));
    // The form feed has the same value as the top right corner, 12, so the page break is
    // recognised as a whole row before codes are translated.
    if (line == String(1, '\x0C')) {
      WriteLine(Stream, line);
      continue;
    }
    for (char& c : line)
      if (IsFrameCode(c)) c = FrameCodeCharacter(c, UsePseudographic);
    WriteLine(Stream, line);
  }
}

namespace {

String ScaleText(double Value) { return FloatToStr(Value); }

// Text that is not a number gives 1.0 instead of stopping the export.
double ScaleValue(const String& Text) {
  try {
    return TextToFloat(Text);
  } catch (const Exception&) {
    return 1.0;
  }
}

}  // namespace

int TzrTextExport::ShowOptionsDialog() {
  if (!ShowDialog) return mrOk;
  RegisterReportWindowControls();
  auto* form = CreateForm<TzrTXTExportForm>(nullptr);
  TScopeGuard free([form] { form->Free(); });
  form->CB1->SetChecked(KillEmptyLines);
  form->CB2->SetChecked(ConvertToOEM);
  form->CB3->SetChecked(ExportFrames);
  form->CB4->SetChecked(UsePseudographic);
  form->CB5->SetChecked(PageBreaks);
  form->E1->SetText(ScaleText(ScaleX));
  form->E2->SetText(ScaleText(ScaleY));
  // Called by hand so that CB4 is enabled or disabled to match ExportFrames before the window
  // shows.
  form->CB3Click(form->CB3);
  int result = form->ShowModal();
  KillEmptyLines = form->CB1->Checked();
  ConvertToOEM = form->CB2->Checked();
  ExportFrames = form->CB3->Checked();
  UsePseudographic = form->CB4->Checked();
  PageBreaks = form->CB5->Checked();
  ScaleX = ScaleValue(form->E1->Text());
  ScaleY = ScaleValue(form->E2->Text());
  return result;
}

// ---- The options dialogs

TzrTXTExportForm::TzrTXTExportForm(TComponent* AOwner) : TForm(AOwner) {}

void TzrTXTExportForm::FormCreate(TObject*) {
  SetCaption(EngineString(54800));
  CB1->SetCaption(EngineString(54801));
  CB2->SetCaption(EngineString(54802));
  CB3->SetCaption(EngineString(54803));
  CB4->SetCaption(EngineString(54804));
  CB5->SetCaption(EngineString(54805));
  Label1->SetCaption(EngineString(54806));
  Button1->SetCaption(EngineString(55000));
  Button2->SetCaption(EngineString(55001));
}

void TzrTXTExportForm::CB3Click(TObject*) { CB4->SetEnabled(CB3->Checked()); }

TzrRTFExportForm::TzrRTFExportForm(TComponent* AOwner) : TForm(AOwner) {}

// Several string numbers, such as 54801 and 54805, are shared with the text dialog, so changing
// one of those strings alters both windows.
void TzrRTFExportForm::FormCreate(TObject*) {
  SetCaption(EngineString(54820));
  CB1->SetCaption(EngineString(54801));
  CB2->SetCaption(EngineString(54821));
  CB3->SetCaption(EngineString(54822));
  CB5->SetCaption(EngineString(54805));
  Label1->SetCaption(EngineString(54806));
  Button1->SetCaption(EngineString(55000));
  Button2->SetCaption(EngineString(55001));
}
