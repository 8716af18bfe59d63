// This file implements TqvRichLayout, the rich-text control's own page layout from the measures of
// a hidden rich-edit window holding the same content.
#include "qvRichLayout.h"

#include <algorithm>
#include <cmath>

#include "Exceptions.h"
#include "ScopeGuard.h"
#include "Streams.h"

#include "qvriched.h"

namespace {

struct TCookie {
  TStream* Stream;
};

DWORD CALLBACK LayoutStreamIn(DWORD_PTR Cookie, LPBYTE Buffer, LONG Count, LONG* Done) {
  try {
    *Done = LONG(reinterpret_cast<TCookie*>(Cookie)->Stream->Read(Buffer, Count));
    return 0;
  } catch (...) {
    *Done = 0;
    return 1;
  }
}

// The attributes that make one run: where any of them changes, a new run starts.
constexpr DWORD kRunMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR |
                           CFM_CHARSET | CFM_BACKCOLOR | CFM_OFFSET;

// The font of a run at a resolution.
HFONT RunFont(const CHARFORMAT2A& Format, int PixelsPerInch) {
  LOGFONTA Font{};
  Font.lfHeight = -std::max(1, MulDiv(Format.yHeight, PixelsPerInch, 1440));
  Font.lfWeight = (Format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  Font.lfItalic = (Format.dwEffects & CFE_ITALIC) ? TRUE : FALSE;
  Font.lfUnderline = (Format.dwEffects & CFE_UNDERLINE) ? TRUE : FALSE;
  Font.lfStrikeOut = (Format.dwEffects & CFE_STRIKEOUT) ? TRUE : FALSE;
  Font.lfCharSet = Format.bCharSet;
  Font.lfPitchAndFamily = Format.bPitchAndFamily;
  lstrcpynA(Font.lfFaceName, Format.szFaceName, LF_FACESIZE);
  return CreateFontIndirectA(&Font);
}

// The advances of Count characters drawn on Device: the device's own, given to it so that it
// places each character where its metrics say (a printer left to itself may set a text at its
// font's exact widths, wider than the whole pixels it reports), and shrunk evenly when they take
// more room than the layout window's screen font gives them (scaled by Scale, the device's pixels
// per layout pixel). None when the device gives no metrics.
std::vector<INT> PieceAdvances(HDC Device, HDC Screen, const char* Chars, int Count, double Scale) {
  SIZE Room{};
  GetTextExtentPoint32A(Screen, Chars, Count, &Room);
  std::vector<INT> Ends(static_cast<std::size_t>(Count), 0);
  SIZE Drawn{};
  if (!GetTextExtentExPointA(Device, Chars, Count, 0, nullptr, Ends.data(), &Drawn) || Drawn.cx <= 0) return {};
  const double Allowed = Room.cx * Scale;
  const double Shrink = Drawn.cx > Allowed && Allowed > 0 ? Allowed / Drawn.cx : 1.0;
  std::vector<INT> Advances(static_cast<std::size_t>(Count));
  int Before = 0;
  for (std::size_t i = 0; i < Ends.size(); ++i) {
    int End = std::max(Before, int(std::floor(Ends[i] * Shrink)));
    Advances[i] = End - Before;
    Before = End;
  }
  return Advances;
}

}  // namespace

TqvRichLayout::TqvRichLayout(TqvCustomRichEdit* Source, int WidthTwips, int PixelsPerInch)
    : FPpi(std::max(PixelsPerInch, 1)), FScreenPpi(Source->ScreenPixelsPerInch()), FWidthTwips(WidthTwips) {
  int Width = std::max(MulDiv(WidthTwips, FPpi, 1440), 1);
  FWindow = CreateWindowExA(0, RICHEDIT_CLASS20A, "", WS_POPUP | ES_MULTILINE, 0, 0, Width, 100, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  if (FWindow == nullptr) throw EOSError("Impossible de créer la fenêtre de mise en page"_a);
  Send(EM_EXLIMITTEXT, 0, 0x7FFFFFF0);
  Send(EM_SETTARGETDEVICE, 0, 0);
  RECT Format{0, 0, Width, 0x3FFFFFFF};
  Send(EM_SETRECT, 0, LPARAM(&Format));
  // The window's own default is the bold System font, which text in the control's default format
  // would take: it starts from the control's default instead.
  CHARFORMAT2A Default{};
  Default.cbSize = sizeof(Default);
  SendMessageA(Source->Handle(), EM_GETCHARFORMAT, SCF_DEFAULT, LPARAM(&Default));
  Send(EM_SETCHARFORMAT, SCF_DEFAULT, LPARAM(&Default));
  TqvRichMemoryStream Content;
  Source->GetRichLines()->SaveToStream(&Content);
  Content.SetPosition(0);
  TCookie Cookie{&Content};
  EDITSTREAM Edit{};
  Edit.dwCookie = DWORD_PTR(&Cookie);
  Edit.pfnCallback = &LayoutStreamIn;
  Send(EM_STREAMIN, SF_RTF, LPARAM(&Edit));
  ScaleToTheDevice();
  Measure();
}

// The window measures its fonts on the screen: every measure of the content grows by the device's
// resolution over the screen's, so that its fonts are the device's own in pixels (a zoom would
// scale fonts already rounded to the screen's pixels) and its pixels are the device's.
void TqvRichLayout::ScaleToTheDevice() {
  if (FPpi == FScreenPpi) return;
  auto Scale = [&](LONG Twips) { return LONG(MulDiv(Twips, FPpi, FScreenPpi)); };
  GETTEXTLENGTHEX Ask{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  int Length = int(Send(EM_GETTEXTLENGTHEX, WPARAM(&Ask)));
  String Text(std::size_t(Length) + 1, '\0');
  TEXTRANGEA All{{0, Length}, Text.data()};
  Text.resize(std::size_t(std::max<LRESULT>(Send(EM_GETTEXTRANGE, 0, LPARAM(&All)), 0)));
  // The characters, run by run, and the mark that ends the text.
  std::vector<TRun> Runs;
  this->Runs(0, Length, Runs);
  Runs.push_back(TRun{Length, Length + 1, {}});
  Runs.back().Format.cbSize = sizeof(CHARFORMAT2A);
  CHARRANGE End{Length, Length + 1};
  Send(EM_EXSETSEL, 0, LPARAM(&End));
  Send(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&Runs.back().Format));
  for (const TRun& Run : Runs) {
    CHARFORMAT2A Size{};
    Size.cbSize = sizeof(Size);
    Size.dwMask = CFM_SIZE | CFM_OFFSET;
    Size.yHeight = Scale(Run.Format.yHeight);
    Size.yOffset = Scale(Run.Format.yOffset);
    CHARRANGE Range{Run.Start, Run.End};
    Send(EM_EXSETSEL, 0, LPARAM(&Range));
    Send(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&Size));
  }
  // Each paragraph's indents, spacing and tab stops; the default stops (every half inch) made
  // explicit, at the device's scale.
  for (int Start = 0; Start <= Length;) {
    CHARRANGE At{Start, Start};
    Send(EM_EXSETSEL, 0, LPARAM(&At));
    PARAFORMAT2 Paragraph{};
    Paragraph.cbSize = sizeof(Paragraph);
    Send(EM_GETPARAFORMAT, 0, LPARAM(&Paragraph));
    Paragraph.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_TABSTOPS;
    Paragraph.dxStartIndent = Scale(Paragraph.dxStartIndent);
    Paragraph.dxRightIndent = Scale(Paragraph.dxRightIndent);
    Paragraph.dxOffset = Scale(Paragraph.dxOffset);
    Paragraph.dySpaceBefore = Scale(Paragraph.dySpaceBefore);
    Paragraph.dySpaceAfter = Scale(Paragraph.dySpaceAfter);
    if (Paragraph.bLineSpacingRule == 3 || Paragraph.bLineSpacingRule == 4) {
      Paragraph.dwMask |= PFM_LINESPACING;
      Paragraph.dyLineSpacing = Scale(Paragraph.dyLineSpacing);
    }
    if (Paragraph.cTabCount == 0) {
      Paragraph.cTabCount = MAX_TAB_STOPS;
      for (int i = 0; i < MAX_TAB_STOPS; ++i) Paragraph.rgxTabs[i] = Scale(720 * (i + 1));
    } else {
      for (int i = 0; i < Paragraph.cTabCount; ++i)
        Paragraph.rgxTabs[i] = (Paragraph.rgxTabs[i] & LONG(0xFF000000)) | (Scale(Paragraph.rgxTabs[i] & 0xFFFFFF) & 0xFFFFFF);
    }
    Send(EM_SETPARAFORMAT, 0, LPARAM(&Paragraph));
    std::size_t Mark = Text.find('\r', std::size_t(Start));
    if (Mark == String::npos) break;
    Start = int(Mark) + 1;
  }
}

TqvRichLayout::~TqvRichLayout() {
  if (FWindow) DestroyWindow(FWindow);
}

POINT TqvRichLayout::PositionOf(int Char) {
  POINTL At{};
  Send(EM_POSFROMCHAR, WPARAM(&At), Char);
  return POINT{At.x, At.y};
}

void TqvRichLayout::Measure() {
  GETTEXTLENGTHEX Ask{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  FLength = int(Send(EM_GETTEXTLENGTHEX, WPARAM(&Ask)));
  FText.assign(std::size_t(FLength) + 1, '\0');
  TEXTRANGEA All{{0, FLength}, FText.data()};
  FText.resize(std::size_t(std::max<LRESULT>(Send(EM_GETTEXTRANGE, 0, LPARAM(&All)), 0)));
  int Count = int(Send(EM_GETLINECOUNT));
  FLines.clear();
  for (int i = 0; i < Count; ++i) {
    TLine Line{};
    Line.Start = int(Send(EM_LINEINDEX, WPARAM(i)));
    if (Line.Start < 0 || Line.Start > FLength) break;
    int Next = i + 1 < Count ? int(Send(EM_LINEINDEX, WPARAM(i + 1))) : FLength;
    if (Next < Line.Start) Next = FLength;
    Line.End = Next;
    while (Line.End > Line.Start && (FText[std::size_t(Line.End - 1)] == '\r' || FText[std::size_t(Line.End - 1)] == '\n'))
      --Line.End;
    Line.Top = PositionOf(Line.Start).y;
    Line.ParagraphStart = Line.Start == 0 || FText[std::size_t(Line.Start - 1)] == '\r';
    FLines.push_back(Line);
  }
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    TLine& Line = FLines[i];
    Line.Height = i + 1 < FLines.size() ? FLines[i + 1].Top - Line.Top : Height(Line);
    if (Line.Height <= 0) Line.Height = Height(Line);
  }
}

// The height of a line from its tallest font (the last line has no next line to measure against).
int TqvRichLayout::Height(const TLine& Line) {
  std::vector<TRun> Runs;
  this->Runs(Line.Start, std::max(Line.End, std::min(Line.Start + 1, FLength)), Runs);
  int Tallest = 0;
  TWindowDC Screen;
  for (const TRun& Run : Runs) {
    TOwnedFont Font(RunFont(Run.Format, FScreenPpi));
    TSelectedObject Selected(Screen, Font);
    TEXTMETRICA Metrics{};
    GetTextMetricsA(Screen, &Metrics);
    Tallest = std::max(Tallest, int(Metrics.tmHeight));
  }
  return std::max(Tallest, 1);
}

// The runs of [Start, End) whose characters share their formatting.
void TqvRichLayout::Runs(int Start, int End, std::vector<TRun>& Out) {
  if (End <= Start) return;
  CHARRANGE Range{Start, End};
  Send(EM_EXSETSEL, 0, LPARAM(&Range));
  TRun Run{Start, End, {}};
  Run.Format.cbSize = sizeof(Run.Format);
  Send(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&Run.Format));
  if ((Run.Format.dwMask & kRunMask) == kRunMask || End - Start == 1) {
    Out.push_back(Run);
    return;
  }
  int Middle = Start + (End - Start) / 2;
  Runs(Start, Middle, Out);
  Runs(Middle, End, Out);
}

int TqvRichLayout::FormatRange(FORMATRANGE& Range, bool Render) {
  int Start = Range.chrg.cpMin;
  int Limit = Range.chrg.cpMax < 0 ? FLength : std::min(int(Range.chrg.cpMax), FLength);
  std::size_t First = 0;
  while (First < FLines.size() && !(FLines[First].Start <= Start && (First + 1 == FLines.size() || FLines[First + 1].Start > Start)))
    ++First;
  if (Start >= Limit || First >= FLines.size()) {
    Range.rc.bottom = Range.rc.top;
    return Start;
  }
  int Room = MulDiv(Range.rc.bottom - Range.rc.top, FPpi, 1440);
  int Origin = FLines[First].Top;
  std::size_t After = First;
  while (After < FLines.size() && FLines[After].Start < Limit) {
    const TLine& Line = FLines[After];
    if (After > First && Line.Top + Line.Height - Origin > Room) break;
    ++After;
  }
  const TLine& Lowest = FLines[After - 1];
  int UsedPixels = Lowest.Top + Lowest.Height - Origin;
  if (Render && Range.hdc) {
    int PpiX = GetDeviceCaps(Range.hdc, LOGPIXELSX);
    int PpiY = GetDeviceCaps(Range.hdc, LOGPIXELSY);
    int LeftPx = MulDiv(Range.rc.left, PpiX, 1440);
    int TopPx = MulDiv(Range.rc.top, PpiY, 1440);
    for (std::size_t i = First; i < After; ++i) {
      const TLine& Line = FLines[i];
      DrawLine(Range.hdc, Line, LeftPx, TopPx + MulDiv(Line.Top - Origin, PpiY, FPpi), PpiX, PpiY);
    }
  }
  Range.rc.bottom = Range.rc.top + MulDiv(UsedPixels, 1440, FPpi);
  return After < FLines.size() ? std::min(FLines[After].Start, Limit) : Limit;
}

// One line: each run in its own font and colours, each piece of it where the layout window puts
// it, on a common baseline.
void TqvRichLayout::DrawLine(HDC DC, const TLine& Line, int LeftPx, int TopPx, int DevicePpiX, int DevicePpiY) {
  std::vector<TRun> LineRuns;
  Runs(Line.Start, Line.End, LineRuns);
  auto DeviceX = [&](double ScreenX) { return LeftPx + int(std::lround(ScreenX * DevicePpiX / FPpi)); };
  // The content's fonts are sized for the window's screen resolution at the layout's scale.
  const int FontPpi = MulDiv(FScreenPpi, DevicePpiY, FPpi);
  TSavedDC Saved(DC);
  SetTextAlign(DC, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  int Ascent = 0;
  for (const TRun& Run : LineRuns) {
    TOwnedFont Font(RunFont(Run.Format, FontPpi));
    TSelectedObject Selected(DC, Font);
    TEXTMETRICA Metrics{};
    GetTextMetricsA(DC, &Metrics);
    Ascent = std::max(Ascent, int(Metrics.tmAscent));
  }
  int Baseline = TopPx + Ascent;
  if (Line.ParagraphStart && !LineRuns.empty()) {
    PARAFORMAT2 Paragraph{};
    Paragraph.cbSize = sizeof(Paragraph);
    CHARRANGE At{Line.Start, Line.Start};
    Send(EM_EXSETSEL, 0, LPARAM(&At));
    Send(EM_GETPARAFORMAT, 0, LPARAM(&Paragraph));
    if (Paragraph.wNumbering == PFN_BULLET) {
      TOwnedFont Font(RunFont(LineRuns.front().Format, FontPpi));
      TSelectedObject Selected(DC, Font);
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, RGB(0, 0, 0));
      int X = std::max(0, int(PositionOf(Line.Start).x) - MulDiv(Paragraph.dxOffset, FScreenPpi, 1440));
      TextOutA(DC, DeviceX(X), Baseline, "\x95", 1);
    }
  }
  TWindowDC Screen;
  for (const TRun& Run : LineRuns) {
    TOwnedFont DeviceFont(RunFont(Run.Format, FontPpi));
    TSelectedObject OnDevice(DC, DeviceFont);
    TOwnedFont LayoutFont(RunFont(Run.Format, FScreenPpi));
    TSelectedObject OnScreen(Screen, LayoutFont);
    SetTextColor(DC, (Run.Format.dwEffects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : Run.Format.crTextColor);
    if ((Run.Format.dwMask & CFM_BACKCOLOR) && !(Run.Format.dwEffects & CFE_AUTOBACKCOLOR)) {
      SetBkMode(DC, OPAQUE);
      SetBkColor(DC, Run.Format.crBackColor);
    } else {
      SetBkMode(DC, TRANSPARENT);
    }
    // Pieces between tabs: each starts where the layout window puts its first character, and its
    // characters follow at the widths the device's font gives them (a face the device draws in
    // another font, such as a bitmap face, keeps its words whole), closer together, evenly, where
    // they would take more room than the window gave them, so that no line passes the width it
    // was laid out at.
    int Piece = Run.Start;
    while (Piece < Run.End) {
      while (Piece < Run.End && FText[std::size_t(Piece)] == '\t') ++Piece;
      int PieceEnd = Piece;
      while (PieceEnd < Run.End && FText[std::size_t(PieceEnd)] != '\t') ++PieceEnd;
      int Count = PieceEnd - Piece;
      if (Count <= 0) break;
      const char* Chars = FText.data() + Piece;
      std::vector<INT> Advances = PieceAdvances(DC, Screen, Chars, Count, double(DevicePpiX) / FPpi);
      ExtTextOutA(DC, DeviceX(PositionOf(Piece).x), Baseline, 0, nullptr, Chars, UINT(Count),
                  Advances.empty() ? nullptr : Advances.data());
      Piece = PieceEnd;
    }
  }
}
