// This file implements TqvCustomRichEdit itself: construction, the window (class, creation,
// destruction with its content kept, formatting rectangle), the window procedure, keys and mouse,
// display, form streaming and the unit's start-up.
#include "qvriched.h"

#include <algorithm>
#include <cmath>

#include "Exceptions.h"
#include "Filer.h"
#include "FloatFormat.h"
#include "Format.h"
#include "ScopeGuard.h"

#include "CommonDialogs.h"
#include "Grids.h"
#include "Menus.h"
#include "Printers.h"
#include "ShellLaunch.h"

#include "Qvintl.h"
#include "qvRichLayout.h"
#include "qvRichOle.h"
#include "qvRichServices.h"
#include "qvrich.h"

// --- The unit's start-up ----------------------------------------------------------------------

namespace {

// The number of StartUp calls not yet matched by ShutDown. The library, OLE and the clipboard
// formats are set up when it leaves 0, and the library and OLE are let go when it comes back to 0.
// After two StartUps the first ShutDown leaves 1 and returns, and the second leaves 0 and
// releases.
int StartCount = 0;
HMODULE RichEditLibrary = nullptr;
UINT FormatRtfUtf8 = 0;
UINT FormatRtfNcrs = 0;
UINT FormatRichText = 0;

// A library loaded without the system's box for a missing file; a handle below 32 counts as none.
HMODULE LoadQuietly(const char* Name) {
  // The error mode belongs to the whole process, so the earlier mode is put back straight after
  // the load, whether or not the load succeeds.
  UINT saved = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  HMODULE module = LoadLibraryA(Name);
  SetErrorMode(saved);
  return reinterpret_cast<UINT_PTR>(module) < 32 ? nullptr : module;
}

}  // namespace

// The constructor calls this for each control, before a window can ask for the library in
// CreateParams. Calls after the first only raise the count.
void TqvCustomRichEdit::StartUp() {
  if (StartCount++ > 0) return;
  OleInitialize(nullptr);
  RichEditLibrary = LoadQuietly("RICHED20.DLL");
  // The system gives one number to each format name, so these numbers agree with those of other
  // programs that register the same names. They stay 0 until StartUp has run.
  FormatRtfUtf8 = RegisterClipboardFormatA("RTF in UTF8");
  FormatRtfNcrs = RegisterClipboardFormatA("RTF with NCRs for nonASCII");
  FormatRichText = RegisterClipboardFormatA("Rich Text Format");
}

void TqvCustomRichEdit::ShutDown() {
  // A call with the count already at 0 does nothing, which keeps the count from going negative and
  // OLE from being closed twice.
  if (StartCount == 0 || --StartCount > 0) return;
  if (RichEditLibrary) FreeLibrary(RichEditLibrary);
  RichEditLibrary = nullptr;
  OleUninitialize();
}

UINT TqvCustomRichEdit::CF_RTFUTF8() { return FormatRtfUtf8; }
UINT TqvCustomRichEdit::CF_RTFNCRS() { return FormatRtfNcrs; }
UINT TqvCustomRichEdit::CF_RICHTEXT() { return FormatRichText; }

// --- Print margins and header/footer ----------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvPrintMargins)
VELBOR_PUBLISHED(TqvPrintMargins,
  Prop("Top", &Self::Top).Default(1.0),
  Prop("Bottom", &Self::Bottom).Default(1.0),
  Prop("Left", &Self::Left).Default(1.0),
  Prop("Right", &Self::Right).Default(1.0))

void TqvPrintMargins::Assign(TPersistent* Source) {
  // A null Source or one of another class leaves the margins as they are, without an error.
  auto* Other = dynamic_cast<TqvPrintMargins*>(Source);
  if (Other == nullptr) return;
  Top = Other->Top;
  Bottom = Other->Bottom;
  Left = Other->Left;
  Right = Other->Right;
}

VELBOR_IMPLEMENT_CLASS(TqvRTFHeaderFooter)
VELBOR_PUBLISHED(TqvRTFHeaderFooter,
  Prop("VertMargin", &Self::VertMargin).Default(0.5),
  Prop("LeftText", &Self::LeftText),
  Prop("CenterText", &Self::CenterText),
  Prop("RightText", &Self::RightText),
  Prop("Font", &Self::Font, &Self::SetFont),
  Prop("LineSeparator", &Self::LineSeparator).Default(false))

TqvRTFHeaderFooter::TqvRTFHeaderFooter() : FFont(new TFont) {}

TqvRTFHeaderFooter::~TqvRTFHeaderFooter() { delete FFont; }

void TqvRTFHeaderFooter::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqvRTFHeaderFooter*>(Source);
  if (Other == nullptr) return;
  VertMargin = Other->VertMargin;
  LeftText = Other->LeftText;
  CenterText = Other->CenterText;
  RightText = Other->RightText;
  LineSeparator = Other->LineSeparator;
  // The font's settings are copied into this object's own TFont and the pointer is not shared,
  // because each header or footer deletes its font in its destructor.
  FFont->Assign(Other->FFont);
}

VELBOR_IMPLEMENT_CLASS(TRichProtectClass)

void TRichProtectClass::AllowChange(TObject*, int, int, bool& AllowChange) { AllowChange = true; }

// --- TqvCustomRichEdit ------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvCustomRichEdit)

TqvCustomRichEdit::TqvCustomRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {
  StartUp();
  // The content is no caption: a description holds it as "Data".
  ControlStyle.Exclude(csSetCaption);
  // clNone means that no colour is put aside. CreateWnd tests for it before it swaps in the
  // frame's colour for a control without focus.
  FSavedColor = clNone;
  FEditWidth = rewWindowSize;
  FPrintMargins = new TqvPrintMargins;
  FPrintHeader = new TqvRTFHeaderFooter;
  FPrintFooter = new TqvRTFHeaderFooter;
  // There is no parent form yet, so this only stores the value. The part that asks the printer is
  // not reached during construction.
  SetPrintPageSize(1);
  SetWordWrap(true);
  MeasurementUnits = muInches;
  CreateDialogs();
  {
    TWindowDC Screen;
    // The screen's vertical resolution, such as 96. SetEditRect uses it for both directions when
    // it turns printer inches into screen pixels.
    FScreenPixelsPerInch = GetDeviceCaps(Screen, LOGPIXELSY);
  }
  FOleCallback = new TRichEditOleCallback(this);
  FRichEditVersion = 2;
  FEditorPosition = new TqvFormPosition;
  PrintJobName = Application->Title();
  FQvLines = new TqvRichEditStrings(this);
  HighlightColor = TColor(65535);
  FFrame = qvrich::CreateEditFrame(this);
}

TqvCustomRichEdit::~TqvCustomRichEdit() {
  // This sets csDestroying, which DestroyWnd tests: without it, the DestroyHandle below would save
  // the content of a control that is going away.
  Destroying();
  // The window goes while the whole control still answers its messages.
  DestroyHandle();
  delete FLayout;
  delete FFrameCanvas;
  delete FFrame;
  delete FFindDialog;
  delete FReplaceDialog;
  delete FFontDialog;
  delete FPopupMenuBuilt;
  delete FPrintMargins;
  delete FPrintHeader;
  delete FPrintFooter;
  delete FSavedContent;
  delete FEditorPosition;
  delete FQvLines;
  if (FSelectedObject) FSelectedObject->Release();
  // Detach has to come before Release: the callback is reference counted, and once this reference
  // is given up the object may no longer exist.
  static_cast<TRichEditOleCallback*>(FOleCallback)->Detach();
  FOleCallback->Release();
}

// The setters that follow test HandleAllocated before they send anything. Without a window they
// only store the value, and CreateWnd and the SetEditRect it calls apply it later.
LRESULT TqvCustomRichEdit::SendRich(UINT Msg, WPARAM W, LPARAM L) { return SendMessageA(Handle(), Msg, W, L); }

void TqvCustomRichEdit::SetAutoURLDetect(bool Value) {
  if (FAutoURLDetect == Value) return;
  FAutoURLDetect = Value;
  if (!HandleAllocated()) return;
  // Two settings work together: detection marks addresses in the text as links, and ENM_LINK makes
  // the window send the EN_LINK notices that HandleLinkNotify answers. The mask is read first so
  // that the other notices it asks for stay on.
  SendRich(EM_AUTOURLDETECT, Value);
  LRESULT Mask = SendRich(EM_GETEVENTMASK);
  SendRich(EM_SETEVENTMASK, 0, Value ? (Mask | ENM_LINK) : (Mask & ~ENM_LINK));
}

void TqvCustomRichEdit::SetPrintPageSize(int Value) {
  FPrintPageSize = Value;
  if (GetParentForm(this) != nullptr && UsesPrinterWidth()) {
    ApplyPrintPageSize();
    if (HandleAllocated()) SetEditRect();
  }
}

void TqvCustomRichEdit::SetEditWidth(TqvRichEditWidth Value) {
  if (FEditWidth == Value) return;
  FEditWidth = Value;
  if (HandleAllocated()) SetEditRect();
}

void TqvCustomRichEdit::SetOleOptions(TqvRichEditOleOptions Value) {
  if (FOleOptions == Value) return;
  FOleOptions = Value;
  // The OLE interface and callback are connected only in CreateWnd, so a changed option needs a
  // new window. The text survives through SaveContentForNewWindow and RestoreContentInNewWindow.
  if (HandleAllocated()) RecreateWnd();
}

void TqvCustomRichEdit::SetUserSpeedButton1(TSpeedButton* Value) {
  if (FUserSpeedButton1 == Value) return;
  FUserSpeedButton1 = Value;
  if (Value) {
    // The button can be destroyed before this control. FreeNotification makes it report that, and
    // Notification then clears the pointer.
    Value->FreeNotification(this);
    Value->Hide();
  }
}

void TqvCustomRichEdit::SetUserSpeedButton2(TSpeedButton* Value) {
  if (FUserSpeedButton2 == Value) return;
  FUserSpeedButton2 = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->Hide();
  }
}

void TqvCustomRichEdit::SetTitle(const String& Value) {
  if (FTitle != Value) FTitle = Value;
}

void TqvCustomRichEdit::SetGutterWidth(int Value) {
  if (FGutterWidth == Value) return;
  FGutterWidth = Value;
  if (HandleAllocated()) SetEditRect();
}

// Each pointer to a component that may be destroyed elsewhere is cleared here. A new field of that
// kind needs its line here too, or it would point to a deleted object.
void TqvCustomRichEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomRichEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FUserSpeedButton1) FUserSpeedButton1 = nullptr;
  if (AComponent == FUserSpeedButton2) FUserSpeedButton2 = nullptr;
  if (AComponent == FFindDialog) FFindDialog = nullptr;
  if (AComponent == FReplaceDialog) FReplaceDialog = nullptr;
  if (AComponent == FFontDialog) FFontDialog = nullptr;
  if (AComponent == FPopupMenuBuilt) {
    FPopupMenuBuilt = nullptr;
    // The items go with their menu, so their pointers are cleared together with it. Loaded skips
    // the empty entries.
    std::fill(std::begin(FPopupItems), std::end(FPopupItems), nullptr);
  }
  if (AComponent == FSpareMenu) FSpareMenu = nullptr;
  if (AComponent == FPaintCopy) FPaintCopy = nullptr;
}

bool TqvCustomRichEdit::GetReadOnly() { return TCustomRichEdit::ReadOnly(); }

void TqvCustomRichEdit::DoURLOpen(const String& URLLink, bool& UseDefault) {
  if (OnURLOpen) OnURLOpen(this, URLLink, UseDefault);
}

bool TqvCustomRichEdit::IsTransparent() {
  return qvrich::FrameTransparent(FFrame) && qvrich::FrameActive(FFrame, this) && !qvrich::IsDesigning(this);
}

void TqvCustomRichEdit::DoInitDialog(TForm* Form) {
  if (OnInitDialog) OnInitDialog(Form);
}

void TqvCustomRichEdit::DoCloseDialog(TForm* Form) {
  if (OnCloseDialog) OnCloseDialog(Form);
}

void TqvCustomRichEdit::DoCreateDialog(TForm* Form) {
  if (OnCreateDialog) OnCreateDialog(Form);
}

// --- The window -------------------------------------------------------------------------------

void TqvCustomRichEdit::CreateParams(TCreateParams& Params) {
  // Below version 2 the class library's own window is kept unchanged. ReadState sets version 1
  // before it reads a form, so a form without a stored "RichEditVersion" ends up here.
  if (FRichEditVersion < 2) {
    TCustomRichEdit::CreateParams(Params);
    return;
  }
  HMODULE Library = nullptr;
  if (MSVersion > 3) {
    // As a static this load is tried once in the process, and a failure is remembered as well. A
    // null result falls back to RICHED20.
    static HMODULE Newer = LoadQuietly("MSFTEDIT.DLL");
    Library = Newer;
  }
  if (Library == nullptr) Library = RichEditLibrary ? RichEditLibrary : LoadQuietly("RICHED20.DLL");
  TCustomRichEdit::CreateParams(Params);
  if (Library == nullptr || FSettings.UseRichEditClassName) CreateSubClass(Params, "RICHEDIT");
  // With ES_DISABLENOSCROLL a scroll bar that has nothing to scroll is shown disabled instead of
  // disappearing.
  if (!HideScrollBars()) Params.Style |= ES_DISABLENOSCROLL;
  if (!HideSelection()) Params.Style |= ES_NOHIDESEL;
  // Without these two class styles a change of size no longer makes the system repaint the whole
  // window.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  if (IsTransparent()) Params.ExStyle |= WS_EX_TRANSPARENT;
}

void TqvCustomRichEdit::CreateWnd() {
  // A new window wraps at its own width, or not at all, until told otherwise.
  FTargetWidthSet = false;
  {
    // The earlier value is put back, not simply false, so a call nested in another loading step
    // does not end that step's state. The guard does this on an exception too.
    bool Saved = FLoading;
    FLoading = true;
    TScopeGuard Restore([&] { FLoading = Saved; });
    TCustomRichEdit::CreateWnd();
  }
  // The window shows justified paragraphs as justified only with advanced typography switched on.
  if (FRichEditVersion > 1) SendRich(EM_SETTYPOGRAPHYOPTIONS, TO_ADVANCEDTYPOGRAPHY, TO_ADVANCEDTYPOGRAPHY);
  if (!FOleOptions.Contains(reoDisableOLE)) {
    IRichEditOle* Ole = nullptr;
    if (!SendRich(EM_GETOLEINTERFACE, 0, LPARAM(&Ole)) || Ole == nullptr) throw Exception("Unable to get interface");
    // EM_GETOLEINTERFACE hands over a counted reference. The old one is released before it is
    // replaced, and WMNCDestroy releases the last one.
    if (FRichEditOle) FRichEditOle->Release();
    FRichEditOle = Ole;
    if (!SendRich(EM_SETOLECALLBACK, 0, LPARAM(FOleCallback))) throw Exception("Unable to set callback");
  }
  // This comes after the callback is set, because the window asks the callback for storage when
  // the content it loads holds embedded objects.
  RestoreContentInNewWindow();
  if (FAutoURLDetect) {
    SendRich(EM_AUTOURLDETECT, TRUE);
    SendRich(EM_SETEVENTMASK, 0, SendRich(EM_GETEVENTMASK) | ENM_LINK);
  }
  if (IsTransparent() && Parent() != nullptr) qvrich::RemoveClipChildren(Parent());
  SetEditRect();
  if (!IsTransparent() && !qvrich::IsGridPaintCopy(this) && qvrich::FrameEnabled(FFrame) && !Focused() &&
      qvrich::FrameNonFocusColor(FFrame) != clNone && !qvrich::IsDesigning(this)) {
    // The control's own colour is put aside only if none is yet. A window created a second time
    // would otherwise save the frame's colour as the control's own.
    if (FSavedColor == clNone) FSavedColor = Color();
    SetColor(qvrich::FrameNonFocusColor(FFrame));
  }
}

// The content outlives the window whenever the control does: a window re-created for new
// options, a parent change or a new parent window all find the text and its formatting again.
void TqvCustomRichEdit::SaveContentForNewWindow() {
  if (FSavedContent == nullptr) FSavedContent = new TqvRichMemoryStream;
  FSavedContent->Clear();
  GetRichLines()->SaveToStream(FSavedContent);
  // The modified state is not part of the stream, so it is kept beside it. FContentSaved tells a
  // fresh copy from one already given back, since the stream object itself is kept for reuse.
  FSavedModified = Modified();
  FContentSaved = true;
}

void TqvCustomRichEdit::RestoreContentInNewWindow() {
  if (!FContentSaved || FSavedContent == nullptr) return;
  // Writing left the stream at its end, so it goes back to the start before loading. The modified
  // state is set last, so that the load cannot leave its own behind.
  FSavedContent->SetPosition(0);
  LoadContent(FSavedContent);
  FContentSaved = false;
  SetModified(FSavedModified);
}

void TqvCustomRichEdit::DestroyWnd() {
  // An older copy is made invalid first, then a new one is taken unless the control itself is
  // being destroyed. The copy must precede the Clear below, or an empty text would be saved.
  FContentSaved = false;
  if (!ComponentState().Contains(csDestroying)) SaveContentForNewWindow();
  {
    bool Saved = FLoading;
    FLoading = true;
    TScopeGuard Restore([&] { FLoading = Saved; });
    GetRichLines()->Clear();
  }
  TCustomRichEdit::DestroyWnd();
}

void TqvCustomRichEdit::WMNCDestroy(TMessage& Message) {
  if (FRichEditOle) {
    FRichEditOle->Release();
    FRichEditOle = nullptr;
  }
  TCustomRichEdit::Dispatch(Message);
}

bool TqvCustomRichEdit::UsesPrinterWidth() {
  // The printer list is asked for only when the printer's width is wanted. With no printer
  // installed the control falls back to the width of its window.
  return FEditWidth == rewPrinterSize && Printer()->Printers()->Count() > 0;
}

// Sets the rectangle in which the window lays out its text, either from the printer's page or from
// the client area and its frame. It must run again whenever gutter, width mode or window size
// changes, as the setters and WMSize do.
void TqvCustomRichEdit::SetEditRect() {
  if (!HandleAllocated()) return;
  bool Saved = FLoading;
  FLoading = true;
  TScopeGuard Restore([&] { FLoading = Saved; });
  TRect R;
  if (UsesPrinterWidth()) {
    HDC DC = Printer()->Handle();
    POINT Size{};
    // This gives the whole sheet in printer dots, including the edges the printer cannot reach, so
    // the margins count from the paper's edge.
    Escape(DC, GETPHYSPAGESIZE, 0, nullptr, &Size);
    int PpiX = GetDeviceCaps(DC, LOGPIXELSX);
    int PpiY = GetDeviceCaps(DC, LOGPIXELSY);
    double MarginInches =
        MeasureToTwips(FloatToStr(FPrintMargins->Left + FPrintMargins->Right)) / 1440.0;
    R.Left = FGutterWidth + 10;
    R.Top = 0;
    // For a sheet 5100 dots wide at 600 dots per inch, margins of 2 inches together, a 96-dot
    // screen and no gutter: 8.5 - 2 = 6.5 inches, or 624 pixels, so Right is 628. With Left at 10
    // the width is 618 pixels, sent below as 9270 twips.
    R.Right = int((double(Size.x) / PpiX - MarginInches) * FScreenPixelsPerInch) + FGutterWidth + 4;
    if (ScrollBars() == ssVertical || ScrollBars() == ssBoth) {
      int Low = 0, High = 0;
      GetScrollRange(Handle(), SB_VERT, &Low, &High);
      // Room for the vertical scroll bar is taken off only if there is something to scroll.
      if (High > Low) R.Right -= GetSystemMetrics(SM_CXVSCROLL) + 5;
    }
    R.Bottom = MulDiv(Size.y, FScreenPixelsPerInch, PpiY);
    // The window keeps its formatting rectangle inside its client area whatever it is asked: its
    // lines wrap at the width it is given for the printer as target device instead, in twips.
    SendRich(EM_SETTARGETDEVICE, WPARAM(DC), LPARAM(MulDiv(std::max(int(R.Right - R.Left), 1), 1440, FScreenPixelsPerInch)));
    FTargetWidthSet = true;
  } else {
    // The flag keeps this message from being sent at every resize of a window that was not
    // wrapping for the printer. CreateWnd clears it, since a new window has no target device.
    if (FTargetWidthSet) {
      // Back to the window's width, or to no wrapping at all.
      SendRich(EM_SETTARGETDEVICE, 0, WordWrap() ? 0 : 1);
      FTargetWidthSet = false;
    }
    R.Bottom = Height();
    R.Right = ClientWidth() - 2;
    // The cases go from the most special to the general: a borderless control in an inspector, one
    // in a grid cell, a framed one, then the rest. In each of them the text starts to the right of
    // the gutter, with a gutter of 20 at 18 or 19 before any frame adjustment.
    if (BorderStyle() == bsNone && qvrich::IsInInspector(this)) {
      R.Top = 0;
      R.Left = FGutterWidth - 2;
    } else if (BorderStyle() == bsNone && qvrich::IsInGrid(this)) {
      R.Top = 1;
      R.Left = FGutterWidth - 1;
    } else if (qvrich::FrameEnabled(FFrame) && qvrich::FrameServices.AdjustEditRect) {
      qvrich::FrameServices.AdjustEditRect(FFrame, R);
      R.Left += FGutterWidth - 2;
      if (GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT) R.Top -= 1;
      R.Bottom -= 2;
    } else {
      R.Top = 2;
      R.Left = FGutterWidth - 2;
      R.Bottom -= 2;
    }
  }
  RECT Native{R.Left, R.Top, R.Right, R.Bottom};
  SendRich(EM_SETRECT, 0, LPARAM(&Native));
}

void TqvCustomRichEdit::WMSize(TMessage& Message) {
  TCustomRichEdit::Dispatch(Message);
  // Line width taken from the printer does not follow the window, so a resize leaves that
  // rectangle alone.
  if (FEditWidth != rewPrinterSize || !UsesPrinterWidth()) SetEditRect();
}

namespace {

struct TCharsetSearch {
  bool Found = false;
  BYTE Charset = DEFAULT_CHARSET;
};

int CALLBACK FontCharsetProc(const LOGFONTA* Font, const TEXTMETRICA*, DWORD, LPARAM Data) {
  auto* Search = reinterpret_cast<TCharsetSearch*>(Data);
  Search->Found = true;
  Search->Charset = Font->lfCharSet;
  return 0;  // the first family of the name is enough
}

}  // namespace

TFontCharset TqvCustomRichEdit::GetFontCharset(const String& FaceName) {
  // DEFAULT_CHARSET asks for the face in every character set, and FontCharsetProc stops at the
  // first answer. If no font has that name, Found stays false and the charset of the control's own
  // font is returned.
  if (FSettings.CharsetFromFont) return Font()->Charset();
  LOGFONTA Wanted{};
  Wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(Wanted.lfFaceName, FaceName.c_str(), LF_FACESIZE);
  TCharsetSearch Search;
  TWindowDC Screen;
  EnumFontFamiliesExA(Screen, &Wanted, &FontCharsetProc, LPARAM(&Search), 0);
  return Search.Found ? TFontCharset(Search.Charset) : Font()->Charset();
}

// --- Messages ---------------------------------------------------------------------------------

void TqvCustomRichEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case EM_FINDTEXT:
    case EM_FINDTEXTEX:
      // Every find from outside the control's own FindText searches forward.
      if (!FSettings.OwnFindRequest) Message.WParam |= FR_DOWN;
      break;
    case WM_LBUTTONDOWN:
      // Changing the message before the inherited WndProc sees it makes the control report a
      // double click, which DblClick answers by opening the editor. With a first press at 1000 ms
      // and a limit of 500, a press at 1300 counts. The time is then cleared, so only the first
      // press after arrival can be turned.
      if (Parent() && qvrich::ClassInheritsFrom(Parent()->ClassType(), "TqvDBGrid")) {
        // The press that put the control into a grid cell and this one make a double click.
        if (FGridClickTime != 0 && DWORD(GetMessageTime()) - FGridClickTime < GetDoubleClickTime())
          Message.Msg = WM_LBUTTONDBLCLK;
        FGridClickTime = 0;
      }
      break;
    case CN_NOTIFY:
      if (reinterpret_cast<NMHDR*>(Message.LParam)->code == EN_LINK) {
        HandleLinkNotify(Message);
        return;
      }
      break;
    default:
      break;
  }
  TCustomRichEdit::WndProc(Message);
}

// A link is opened by a press and a release on it. The address is handed to the shell only when
// it is a web or mail address: a text from the data never starts a program or opens a file.
void TqvCustomRichEdit::HandleLinkNotify(TMessage& Message) {
  auto* Link = reinterpret_cast<ENLINK*>(Message.LParam);
  Message.Result = 0;
  // The key state must show the left button really down. MouseUp sends the window a left click of
  // its own for a right click, and that one must not open a link.
  if (Link->msg == WM_LBUTTONDOWN && (GetKeyState(VK_LBUTTON) & 0x8000)) {
    FLinkClickPending = true;
    POINT Cursor{};
    GetCursorPos(&Cursor);
    ::ScreenToClient(Handle(), &Cursor);
    POINTL At{Cursor.x, Cursor.y};
    // EM_CHARFROMPOS answers with the nearest character even for a point beside the text, so its
    // index is compared with the link's range.
    LONG Char = LONG(SendRich(EM_CHARFROMPOS, 0, LPARAM(&At)));
    if (Char < Link->chrg.cpMin || Char > Link->chrg.cpMax) FLinkClickPending = false;
  } else if (Link->msg == WM_LBUTTONUP && FLinkClickPending) {
    FLinkClickPending = false;
    // Two bytes per character leave room for double-byte text, and one more for the closing null:
    // a link of 20 characters gets 41 bytes. The string is then cut to the length actually copied.
    String Text(std::size_t(std::max<LONG>(Link->chrg.cpMax - Link->chrg.cpMin, 0)) * 2 + 1, '\0');
    TEXTRANGEA Range{Link->chrg, Text.data()};
    Text.resize(std::size_t(std::max<LRESULT>(SendRich(EM_GETTEXTRANGE, 0, LPARAM(&Range)), 0)));
    // A handler of OnURLOpen that sets this to false takes over the opening. Without a handler it
    // stays true.
    bool UseDefault = true;
    DoURLOpen(Text, UseDefault);
    if (UseDefault) {
      TCursor SavedCursor = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
      TScopeGuard Restore([&] { Screen->SetCursor(SavedCursor); });
      OpenDataAddress(Text, Handle());
    }
  }
}

void TqvCustomRichEdit::Dispatch(TMessage& Message) {
  // Handlers that pass a message on call the inherited Dispatch by its class name. A plain
  // Dispatch call would come back to this switch and not end.
  switch (Message.Msg) {
    case WM_SIZE: WMSize(Message); break;
    case WM_NCDESTROY: WMNCDestroy(Message); break;
    case WM_RBUTTONUP: WMRButtonUp(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CN_KEYDOWN: CNKeyDown(Message); break;
    default: TCustomRichEdit::Dispatch(Message); break;
  }
}

void TqvCustomRichEdit::WMRButtonUp(TMessage& Message) { TCustomRichEdit::Dispatch(Message); }

// With embedded objects the window asks its OLE callback for the menu, which shows the control's
// pop-up menu with the object's items; without them the class library shows the pop-up menu.
// Either way one right click opens one menu.
void TqvCustomRichEdit::WMContextMenu(TMessage& Message) {
  if (FRichEditOle == nullptr || FDefWndProc == nullptr) {
    TCustomRichEdit::Dispatch(Message);
    return;
  }
  // From the keyboard (Shift+F10, the menu key) there was no press.
  if (Message.LParam == -1) FContextMenuPending = true;
  Message.Result = CallWindowProcA(FDefWndProc, Handle(), Message.Msg, Message.WParam, Message.LParam);
}

void TqvCustomRichEdit::WMEraseBkgnd(TMessage& Message) {
  // A result of 1 tells the system that the background is done, so what is already drawn behind
  // the control stays.
  bool PaintCopy = ControlState.Contains(csPaintCopy);
  if ((PaintCopy && IsTransparent()) || qvrich::IsGridPaintCopy(this) || FPainting) {
    Message.Result = 1;
    return;
  }
  TCustomRichEdit::Dispatch(Message);
}

void TqvCustomRichEdit::WMChar(TMessage& Message) {
  // In a grid the Tab key moves between cells; its character never reaches the text.
  if (Message.WParam == VK_TAB && qvrich::IsInGrid(this)) {
    Message.Result = 0;
    return;
  }
  TCustomRichEdit::Dispatch(Message);
}

void TqvCustomRichEdit::WMVScroll(TMessage& Message) {
  if (IsTransparent() && CanFocus() && !Focused()) SetFocus();
  TCustomRichEdit::Dispatch(Message);
}

// The font is the default text attributes: the window is not sent the font itself, which would
// give the whole text that font and lose its formatting.
void TqvCustomRichEdit::CMFontChanged(TMessage& Message) {
  TControl::Dispatch(Message);
  if (!HandleAllocated()) return;
  TTextAttributes* Def = DefAttributes();
  TFont* F = Font();
  // Only attributes that differ are set, which spares the window needless format messages.
  if (Def->Name() != F->Name()) Def->SetName(F->Name());
  if (Def->Size() != F->Size()) Def->SetSize(F->Size());
  if (Def->Style() != F->Style()) Def->SetStyle(F->Style());
  if (Def->Color() != F->Color()) Def->SetColor(F->Color());
  if (Def->Charset() != F->Charset()) Def->SetCharset(F->Charset());
  if (Def->Pitch() != F->Pitch()) Def->SetPitch(F->Pitch());
}

void TqvCustomRichEdit::CMShowingChanged(TMessage& Message) {
  TCustomRichEdit::Dispatch(Message);
  TWinControl* P = Parent();
  // A parent that is aligned but still has no height or width when the control appears gets a new
  // alignment pass.
  if (Showing() && P != nullptr && P->Align() != alNone && (P->Height() == 0 || P->Width() == 0) &&
      !FSettings.NoRealignOnShow)
    RequestAlign();
}

void TqvCustomRichEdit::CNKeyDown(TMessage& Message) {
  if (!qvrich::IsDesigning(this)) {
    WORD Key = WORD(Message.WParam);
    bool Ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Returning here skips the inherited handling, so Enter becomes a line break and does not
    // press a form's default button. Ctrl+Enter goes on below.
    if (Key == VK_RETURN && WantReturns && !Ctrl) {
      Message.Result = 0;  // the window's
      return;
    }
    if ((Key == VK_TAB || Key == VK_RETURN) && qvrich::IsInGrid(this)) {
      auto* Grid = dynamic_cast<TCustomGrid*>(Parent());
      // Enter goes to the grid in any case, Tab only if the grid has goTabs. The key is passed on
      // only once the grid really has the focus, and the result 1 keeps the text from getting it
      // as well.
      if (Grid != nullptr && (Key != VK_TAB || Grid->Options().Contains(goTabs))) {
        Grid->SetFocus();
        if (Grid->Focused()) Grid->Perform(WM_KEYDOWN, Key, Message.LParam);
        Message.Result = 1;
        return;
      }
    }
  }
  TCustomRichEdit::Dispatch(Message);
}

// --- Mouse ------------------------------------------------------------------------------------

void TqvCustomRichEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomRichEdit::MouseDown(Button, Shift, X, Y);
  // WMContextMenu sets the same flag for a menu asked from the keyboard.
  FContextMenuPending = true;
}

void TqvCustomRichEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A release reported again while this one is handled is ignored, since the clicks sent below may
  // cause further messages.
  if (FInMouseUp) return;
  FInMouseUp = true;
  TScopeGuard Leave([&] { FInMouseUp = false; });
  if (Button == mbRight && HandleAllocated() && FDefWndProc != nullptr) {
    // A right click on an embedded object selects it; elsewhere the selection stays.
    CHARRANGE Saved{};
    SendRich(EM_EXGETSEL, 0, LPARAM(&Saved));
    CallWindowProcA(FDefWndProc, Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
    CallWindowProcA(FDefWndProc, Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
    CHARRANGE Now{};
    SendRich(EM_EXGETSEL, 0, LPARAM(&Now));
    // An equal start and end mean that the click only placed the caret, so the old selection, say
    // 5 to 9, comes back. An object hit by the click is selected as a range, such as 12 to 13, and
    // stays so.
    if (Now.cpMin == Now.cpMax) SendRich(EM_EXSETSEL, 0, LPARAM(&Saved));
  }
  TCustomRichEdit::MouseUp(Button, Shift, X, Y);
  // Any release ends a press on a link, so a press on one followed by a release elsewhere leaves
  // nothing for a later release to open.
  FLinkClickPending = false;
}

void TqvCustomRichEdit::DblClick() {
  TCustomRichEdit::DblClick();
  if (Parent() && qvrich::ClassInheritsFrom(Parent()->ClassType(), "TqvDBGrid")) ExecuteEditor();
}

void TqvCustomRichEdit::SelectionChange() {
  TCustomRichEdit::SelectionChange();
  if (!qvrich::FrameEnabled(FFrame) || !Focused() || !HandleAllocated()) return;
  RECT Format{};
  SendRich(EM_GETRECT, 0, LPARAM(&Format));
  POINTL Corner{Format.left + 1, Format.top + 1};
  // The first visible character and the number of lines show whether the text has scrolled or
  // grown. Only then is the strip left of the text repainted: with the text starting at 18, the
  // pixels from 2 to 18 over the full height.
  int TopChar = int(SendRich(EM_CHARFROMPOS, 0, LPARAM(&Corner)));
  int LineCount = int(SendRich(EM_GETLINECOUNT));
  if ((TopChar != FLastTopChar || LineCount != FLastLineCount) && Format.left > 2) {
    RECT Strip{2, 0, Format.left, ClientHeight()};
    InvalidateRect(Handle(), &Strip, FALSE);
  }
  FLastTopChar = TopChar;
  FLastLineCount = LineCount;
}

// --- Form streaming ---------------------------------------------------------------------------

void TqvCustomRichEdit::DefineProperties(TFiler* Filer) {
  // Properties are read in the order they were written, so the version comes before the content
  // and the window is of the right kind when "Data" arrives.
  Filer->DefineProperty("RichEditVersion", TReaderProc(this, &TqvCustomRichEdit::ReadRichEditVersion),
                        TWriterProc(this, &TqvCustomRichEdit::WriteRichEditVersion), true);
  TCustomRichEdit::DefineProperties(Filer);
  // The content is stored only without a field. A bound control takes its text from the data.
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TqvCustomRichEdit::ReadData),
                              TStreamProc(this, &TqvCustomRichEdit::WriteData), GetField() == nullptr);
}

void TqvCustomRichEdit::ReadRichEditVersion(TReader* Reader) {
  int Value = Reader->ReadInteger();
  // ReadState has just set 1, so a stored 2 differs and an existing window is created again, while
  // a stored 1 changes nothing.
  if (Value == FRichEditVersion) return;
  FRichEditVersion = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqvCustomRichEdit::WriteRichEditVersion(TWriter* Writer) {
  // A form is stored as version 2 whatever version it was read with.
  Writer->WriteInteger(2);
  FRichEditVersion = 2;
}

void TqvCustomRichEdit::ReadData(TStream* Stream) {
  // ReadState has turned PlainText on, but this content carries formatting, so it goes off before
  // loading. The data is a four-byte count followed by that many bytes. A count of 0 loads
  // nothing.
  PlainText = false;
  std::uint32_t Count = 0;
  if (Stream->Read(&Count, 4) == 4 && Count > 0 && GetField() == nullptr) {
    TqvRichMemoryStream Content;
    Content.SetSize(Count);
    Stream->ReadBuffer(Content.Memory(), Count);
    Content.SetPosition(0);
    GetRichLines()->LoadFromStream(&Content);
  }
  // Set for an empty content too, so that ReadState does not afterwards convert the lines as typed
  // RTF.
  FDataRead = true;
}

void TqvCustomRichEdit::WriteData(TStream* Stream) {
  TqvRichMemoryStream Content;
  GetRichLines()->SaveToStream(&Content);
  // The counterpart of ReadData: a content of 1000 bytes takes 1004 in the stream, an empty one
  // just the four bytes of its count.
  std::uint32_t Count = std::uint32_t(Content.Size());
  Stream->WriteBuffer(&Count, 4);
  if (Count > 0) Stream->WriteBuffer(Content.Memory(), Count);
}

void TqvCustomRichEdit::ReadState(TReader* Reader) {
  // A stored form without "RichEditVersion" keeps the class library's window class.
  FRichEditVersion = 1;
  if (FDataFieldSet) {
    TCustomRichEdit::ReadState(Reader);
    return;
  }
  TCursor SavedCursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // PlainText and the cursor are put back even if reading the form throws.
  TScopeGuard Restore([&] {
    PlainText = false;
    Screen->SetCursor(SavedCursor);
  });
  // Lines strings arrive as text; RTF typed into them becomes formatted text afterwards.
  PlainText = true;
  TCustomRichEdit::ReadState(Reader);
  if (!FDataRead && !FDataFieldSet) {
    TqvRichMemoryStream Text;
    // The lines are saved while PlainText is still on, which gives their raw characters. Loading
    // the same bytes with it off lets a text that begins as RTF be read as formatting. Swapping
    // the two steps would lose that.
    GetRichLines()->SaveToStream(&Text);
    PlainText = false;
    Text.SetPosition(0);
    LoadContent(&Text);
  }
}

void TqvCustomRichEdit::Loaded() {
  TCustomRichEdit::Loaded();
  TCustomForm* Form = GetParentForm(this);
  bool Designing = Form != nullptr && Form->ComponentState().Contains(csDesigning);
  // The window may have been created during reading although the control is invisible, so it is
  // hidden here. A form in the designer keeps it shown.
  if (Form != nullptr && !Designing && !Visible() && HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  if (!Designing && FPopupMenuBuilt != nullptr) {
    TqvRichEditPopupMenuLabels* Labels = qvIntl->RichEdit()->PopupMenuLabels();
    // Captions and FPopupItems are matched by index, from the edit command at 0 to the spelling
    // check at 14, so a change of order in one needs the same change in the other. Items that were
    // not built are null and skipped.
    const String Captions[] = {Labels->EditCaption,       Labels->CutCaption,         Labels->CopyCaption,
                               Labels->PasteCaption,      Labels->BoldCaption,        Labels->ItalicCaption,
                               Labels->UnderlineCaption,  Labels->FontCaption,        Labels->BulletStyleCaption,
                               Labels->ParagraphCaption,  Labels->TabsCaption,        Labels->FindCaption,
                               Labels->ReplaceCaption,    Labels->InsertObjectCaption, Labels->SpellCheckCaption};
    for (int i = 0; i < int(std::size(Captions)); ++i) {
      if (FPopupItems[i]) FPopupItems[i]->SetCaption(Captions[i]);
    }
  }
}
