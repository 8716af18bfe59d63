// This file implements TCustomForm and TForm: completion from the form description, the window's
// styles, showing (modeless and modal), closing with its actions, focus and activation, and the
// keys a form handles for its controls (Tab, arrows, shortcuts).
#include <algorithm>
#include <map>
#include <optional>

#include "DialogFrame.h"
#include "Dialogs.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "KeysTypedAhead.h"
#include "Resources.h"
#include "ScopeGuard.h"

TFormHooks FormHooks;

namespace {
// Posted to an MDI child whose layout waits while a maximised child covers it.
constexpr UINT CM_COVEREDLAYOUT = CM_BASE + 0x100;

// The maximised sibling on top of the MDI child Window's client, which it lies wholly under (every
// child lies within the client, which the maximised one fills); null when none.
HWND MaximizedChildOver(HWND Window) {
  HWND client = GetParent(Window);
  HWND top = client ? GetWindow(client, GW_CHILD) : nullptr;
  return top && top != Window && IsZoomed(top) ? top : nullptr;
}

// Whether the MDI child Window lies under a maximised sibling; Shown: one that shows, otherwise
// also one still hidden (the client restores the maximised child as it makes another maximised,
// before that one shows).
bool CoveredByMaximizedChild(HWND Window, bool Shown = true) {
  HWND top = MaximizedChildOver(Window);
  return top && (!Shown || IsWindowVisible(top));
}

// Whether the MDI child Window lies under a maximised sibling that the client is making: not shown
// yet (it shows once its controls have their windows).
bool UnderMaximizedChildBeingMade(HWND Window) {
  HWND top = MaximizedChildOver(Window);
  return top && !IsWindowVisible(top);
}

TPoint ClientSizeOf(const TRect& Client) { return TPoint(Client.Width(), Client.Height()); }

// An MDI child that was covered is drawn whole as it shows again: its controls, not moved, would
// keep what the screen had under the child that covered them (the client restores and maximises
// children with their drawing turned off).
void RedrawUncovered(HWND Window) {
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The system's MDI code tells the frame that its frame changed each time it joins a maximised
// child's title to the frame's, or gives the frame its own again: as the client restores one child
// and maximises another (a child opened over a maximised one), and as a maximised child goes. The
// title itself is already drawn then (the frame's caption is drawn again as its text is set, and
// the window manager is given the new title): with no menu, and the styles its frame was last
// computed with and the window manager last took in (as the frame last showed or changed its
// frame), its non-client area would be computed and drawn again as it is, and the window manager,
// told so, would take in the frame's decorations again with nothing new to draw (some 3 ms each
// at a load of 8, more under heavier load). Such a change is taken back. Any other keeps it: a
// change of styles or menu since, even one the frame was already computed with as it was resized
// (the window manager takes the styles in only with a change of frame), or a move, resize, show or
// hide that comes with it.
struct TFrameStyles {
  DWORD Style;
  DWORD ExStyle;
  HMENU Menu;
  bool operator==(const TFrameStyles&) const = default;
};

TFrameStyles FrameStylesOf(HWND Frame) {
  // Whether the frame shows changes neither its frame nor what the window manager draws of it.
  return {DWORD(GetWindowLongA(Frame, GWL_STYLE)) & ~DWORD(WS_VISIBLE), DWORD(GetWindowLongA(Frame, GWL_EXSTYLE)),
          GetMenu(Frame)};
}

// An MDI frame's styles as its frame was last computed, and as the window manager last took them in.
struct TFrameStylesSeen {
  std::optional<TFrameStyles> Computed;
  std::optional<TFrameStyles> TakenIn;
};

std::map<HWND, TFrameStylesSeen>& FramesSeen() {
  static std::map<HWND, TFrameStylesSeen> frames;
  return frames;
}

// The frame's window is computed (WM_NCCALCSIZE).
void FrameComputed(HWND Frame) { FramesSeen()[Frame].Computed = FrameStylesOf(Frame); }

// The frame's window showed or changed its frame (WM_WINDOWPOSCHANGED).
void FramePlaced(HWND Frame, const WINDOWPOS& Pos) {
  if (Pos.flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW)) FramesSeen()[Frame].TakenIn = FrameStylesOf(Frame);
}

void FrameGone(HWND Frame) { FramesSeen().erase(Frame); }

void DropUnneededFrameChange(HWND Frame, WINDOWPOS& Pos) {
  constexpr UINT Unmoved = SWP_NOSIZE | SWP_NOMOVE;
  if (!(Pos.flags & SWP_FRAMECHANGED) || (Pos.flags & Unmoved) != Unmoved ||
      (Pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
    return;
  }
  auto found = FramesSeen().find(Frame);
  if (found == FramesSeen().end()) return;
  const TFrameStyles now = FrameStylesOf(Frame);
  if (now.Menu || found->second.Computed != now || found->second.TakenIn != now) return;
  Pos.flags &= ~SWP_FRAMECHANGED;
}
}  // namespace

const TIntIdents ModalResultIdents = {
    {mrNone, "mrNone"},   {mrOk, "mrOk"},   {mrCancel, "mrCancel"}, {mrAbort, "mrAbort"},
    {mrRetry, "mrRetry"}, {mrIgnore, "mrIgnore"}, {mrYes, "mrYes"}, {mrNo, "mrNo"},
    {mrAll, "mrAll"},     {mrNoToAll, "mrNoToAll"}, {mrYesToAll, "mrYesToAll"},
};

namespace {
// Counts focus changes: a focus message whose handler moved the focus elsewhere ends the chain.
int FocusCount = 0;

bool SendFocusMessage(HWND Window, UINT Msg) {
  int count = FocusCount;
  SendMessageA(Window, Msg, 0, 0);
  return FocusCount == count;
}

bool IsClientSizeStored(TObject*) { return true; }

// The client joins the frame's title and its maximised child's as "frame - [child]" in a buffer of
// some 160 characters, so a long child title lost its end (a record named in 100 characters lost
// its last letters). Once the client has joined them, the join is given again whole, straight to
// the frame's default procedure as the client gives it; a title the client did not join is left.
void JoinFrameTitle(HWND Frame, HWND Client, const String& FrameTitle) {
  if (!Frame || !Client) return;
  auto TextOf = [](HWND Window) {
    String text(std::size_t(std::max(GetWindowTextLengthA(Window), 0)), '\0');
    if (!text.empty()) text.resize(std::size_t(GetWindowTextA(Window, text.data(), int(text.size()) + 1)));
    return text;
  };
  BOOL maximized = FALSE;
  HWND child = reinterpret_cast<HWND>(SendMessageA(Client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  if (!child || !maximized) return;
  const String head = FrameTitle + " - [";
  const String now = TextOf(Frame);
  if (now.compare(0, head.size(), head) != 0) return;
  const String whole = head + TextOf(child) + "]";
  if (now != whole) DefWindowProcA(Frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(whole.c_str()));
}
}  // namespace

VELBOR_IMPLEMENT_CLASS(TCustomForm)
VELBOR_PUBLISHED(TCustomForm,
  Prop("ClientWidth", &Self::ClientWidth, &Self::SetClientWidth).Stored(&IsClientSizeStored),
  Prop("ClientHeight", &Self::ClientHeight, &Self::SetClientHeight).Stored(&IsClientSizeStored),
  Prop("FormStyle", &Self::FormStyle, &Self::SetFormStyle).Default(fsNormal),
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bsSizeable),
  Prop("BorderIcons", &Self::BorderIcons, &Self::SetBorderIcons).Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}),
  Prop("Position", &Self::Position, &Self::SetPosition).Default(poDesigned),
  Prop("WindowState", &Self::WindowState, &Self::SetWindowState).Default(wsNormal),
  Prop("KeyPreview", &Self::KeyPreview).Default(false),
  Prop("ActiveControl", &Self::ActiveControl, &Self::SetActiveControl),
  Prop("Menu", &Self::Menu, &Self::SetMenu),
  Prop("ModalResult", &Self::ModalResult, &Self::SetModalResult).Idents(ModalResultIdents).Default(mrNone).Stored(false),
  Prop("PixelsPerInch", &Self::PixelsPerInch),
  Prop("TextHeight", &Self::TextHeight),
  Prop("Scaled", &Self::Scaled).Default(true),
  Prop("OldCreateOrder", &Self::OldCreateOrder),
  Prop("AutoScroll", &Self::AutoScroll),
  Prop("TileMode", &Self::TileMode).Default(tbHorizontal),
  Prop("OnCreate", &Self::OnCreate),
  Prop("OnDestroy", &Self::OnDestroy),
  Prop("OnShow", &Self::OnShow),
  Prop("OnHide", &Self::OnHide),
  Prop("OnActivate", &Self::OnActivate),
  Prop("OnDeactivate", &Self::OnDeactivate),
  Prop("OnPaint", &Self::OnPaint),
  Prop("OnClose", &Self::OnClose),
  Prop("OnCloseQuery", &Self::OnCloseQuery),
  Prop("OnShortCut", &Self::OnShortCut))

VELBOR_IMPLEMENT_CLASS(TForm)

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomForm(AOwner, false) {}

TCustomForm::TCustomForm(TComponent* AOwner, bool CreateNew) : TWinControl(AOwner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  SetParentFont(false);
  SetColor(clBtnFace);
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);
  FConstructed = CreateNew;
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // Freed by a bare delete, the form's own class is already gone: no OnDestroy then (Free runs it).
  if (!FDestructing) {
    FDestructing = true;
    Destroying();
    DestroyHandle();
  }
  Screen->RemoveForm(this);
  if (Application.Exists() && Application->MainForm() == this) Application->FMainForm = nullptr;
  delete FCanvas;
  FCanvas = nullptr;
}

void TCustomForm::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  FFormState.Include(fsCreating);
  {
    TScopeGuard restore([&] { FFormState.Exclude(fsCreating); });
    InitInheritedComponent(this, TForm::StaticClass());
  }
  DoCreate();
  // An MDI child is visible from its creation.
  if (FFormStyle == fsMDIChild) SetVisible(true);
  else if (FVisible) UpdateControlState();
}

void TCustomForm::Free() {
  BeforeDestruction();
  delete this;
}

void TCustomForm::BeforeDestruction() {
  if (FDestructing) return;
  FDestructing = true;
  Destroying();
  auto& saved = Screen->FSaveFocusedList;
  saved.erase(std::remove(saved.begin(), saved.end(), this), saved.end());
  DoDestroy();
  MergeMenu(false);
  DestroyHandle();
}

TCanvas* TCustomForm::Canvas() const { return FCanvas; }

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMenu) {
    FMenu = nullptr;
    if (FHandle) ::SetMenu(FHandle, nullptr);
  }
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
}

// --- Properties -----------------------------------------------------------------------------

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  // The client places a new child (cascading); it keeps its designed size.
  if (Value == fsMDIChild && FPosition == poDesigned) FPosition = poDefaultPosOnly;
  FFormStyle = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The client size stays as it was set (descriptions give ClientWidth after BorderStyle).
  FBorderStyle = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

TWindowState TCustomForm::WindowState() const {
  if (FHandle) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  static const int Commands[] = {SW_RESTORE, SW_MINIMIZE, SW_SHOWMAXIMIZED};
  FWindowState = Value;
  if (FHandle && Showing() && !ComponentState().Contains(csLoading)) {
    if (FFormStyle == fsMDIChild && Application->MainForm()) {
      HWND client = Application->MainForm()->ClientHandle();
      if (Value == wsMaximized) SendMessageA(client, WM_MDIMAXIMIZE, WPARAM(FHandle), 0);
      else if (Value == wsNormal) SendMessageA(client, WM_MDIRESTORE, WPARAM(FHandle), 0);
      else ShowWindow(FHandle, SW_MINIMIZE);
    } else {
      ShowWindow(FHandle, Commands[Value]);
    }
  }
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  bool loading = ComponentState().Contains(csLoading);
  if (Control && (Control == this || GetParentForm(Control) != this || (!loading && !Control->CanFocus()))) {
    throw EInvalidOperation("Impossible de focaliser une fenêtre désactivée ou invisible"_a);
  }
  FActiveControl = Control;
  if (!loading && FActive) SetWindowFocus();
}

void TCustomForm::SetMenu(TComponent* Value) {
  if (FMenu == Value) return;
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (Value) Value->FreeNotification(this);
  if (FHandle && FFormStyle != fsMDIChild) {
    HMENU menu = Value && FormHooks.MenuHandle ? FormHooks.MenuHandle(Value) : nullptr;
    ::SetMenu(FHandle, menu);
  }
  // A menu given to the active form merges at once, as it would on the next activation.
  if (FActive) MergeMenu(true);
}

TRect TCustomForm::ClientRect() const {
  if (FHandle) return TWinControl::ClientRect();
  // Without a window: the frame the window would have, taken off the bounds.
  DWORD ex = 0;
  DWORD style = FrameStyle(ex);
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FMenu != nullptr && FFormStyle != fsMDIChild, ex);
  return Rect(0, 0, std::max(FWidth - (r.right - r.left), 0), std::max(FHeight - (r.bottom - r.top), 0));
}

void TCustomForm::SetClientSize(int AWidth, int AHeight) {
  if (FHandle) {
    TWinControl::SetClientSize(AWidth, AHeight);
    return;
  }
  DWORD ex = 0;
  DWORD style = FrameStyle(ex);
  RECT r{0, 0, AWidth, AHeight};
  AdjustWindowRectEx(&r, style, FMenu != nullptr && FFormStyle != fsMDIChild, ex);
  SetBounds(FLeft, FTop, r.right - r.left, r.bottom - r.top);
}

// --- Window ---------------------------------------------------------------------------------

DWORD TCustomForm::FrameStyle(DWORD& ExStyle) const {
  DWORD style = 0;
  TFormBorderStyle border = FBorderStyle;
  if (FFormStyle == fsMDIChild && (border == bsNone || border == bsDialog)) border = bsSizeable;
  switch (border) {
    case bsNone:
      if (!FParent && !ParentWindow()) style |= WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow: style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      style |= WS_POPUP | WS_CAPTION;
      ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (border == bsToolWindow || border == bsSizeToolWin) ExStyle |= WS_EX_TOOLWINDOW;
  TBorderIcons icons = FBorderIcons;
  if (border == bsNone) icons = {};
  else if (border == bsDialog || border == bsToolWindow || border == bsSizeToolWin) icons = icons * TBorderIcons{biSystemMenu, biHelp};
  if (icons.Contains(biSystemMenu)) {
    style |= WS_SYSMENU;
    if (icons.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
    if (icons.Contains(biHelp) && !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (FFormStyle == fsStayOnTop) ExStyle |= WS_EX_TOPMOST;
  return style;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  if (!FParent && !ParentWindow()) {
    Params.WndParent = FModalOwner ? FModalOwner : Application->Handle();
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  Params.WindowClass.style = CS_DBLCLKS;
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) {
    Params.X = CW_USEDEFAULT;
    Params.Y = CW_USEDEFAULT;
  }
  if (FPosition == poDefault || FPosition == poDefaultSizeOnly) {
    Params.Width = CW_USEDEFAULT;
    Params.Height = CW_USEDEFAULT;
  }
  DWORD ex = 0;
  Params.Style |= FrameStyle(ex);
  Params.ExStyle = (Params.ExStyle & WS_EX_CONTROLPARENT) | ex;
  if (FFormStyle == fsMDIChild) {
    Params.Style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_MDICHILD;
  }
  if (FFormStyle == fsMDIForm) Params.Style |= WS_CLIPCHILDREN;
  if (StandsOnDesktop()) Params.ExStyle |= WS_EX_APPWINDOW;
  // A hidden form takes its state when it shows (CMShowingChanged): made minimized, its window
  // could not be given another state before then.
  if (FWindowState == wsMinimized && FFormStyle != fsMDIChild && FVisible) Params.Style |= WS_MINIMIZE;
}

bool TCustomForm::StandsOnDesktop() const {
  if (FFormStyle == fsMDIChild || FParent || ParentWindow()) return false;
  // The application's window is never shown, so the main form stands for the program on the
  // desktop. Owned by that hidden window and without this style, it was a window the window
  // manager keeps out of its task list and never gives the keyboard back to by itself: once a
  // dialog or message box over it closed, the keyboard went nowhere until a click.
  if (Application.Exists() && Application->IsMainForm(this)) return true;
  // A modal form is the window the operator works in while it runs. Owned and without this
  // style, a form that is neither a popup nor framed as a dialog (a single border, a sizing
  // border) is told to the window manager as a normal window kept out of its task list, and Wine
  // never asks the window manager to activate a window it shows: openbox left such a form
  // inactive as it appeared, the main form's title bar coloured active over a dialog the keys
  // went to, until a click. A window of the task list it activates as it appears.
  return FFormState.Contains(fsModal);
}

void TCustomForm::KeepDesktopStyle() {
  const LONG ex = GetWindowLongA(FHandle, GWL_EXSTYLE);
  const LONG wanted = StandsOnDesktop() ? (ex | WS_EX_APPWINDOW) : (ex & ~WS_EX_APPWINDOW);
  if (wanted != ex) SetWindowLongA(FHandle, GWL_EXSTYLE, wanted);
}

namespace {
// Bounds of the given size centred on the screen's work area.
TRect ScreenCentred(int Width, int Height) {
  const TRect area = Screen->WorkAreaRect();
  return Bounds(area.Left + (area.Width() - Width) / 2, area.Top + (area.Height() - Height) / 2, Width, Height);
}
}  // namespace

void TCustomForm::CreateWnd() {
  // Centred on the screen, the form's window is made where it will show: made where its
  // description put it, it would be moved as it shows, a round of the system's messages and of the
  // window manager's for nothing. Showing centres it again at its size then, which moves nothing
  // unless the size changed meanwhile.
  if (!FPositioned && !FParent && !ParentWindow() && FFormStyle != fsMDIChild &&
      (FPosition == poScreenCenter || FPosition == poDesktopCenter)) {
    UpdateBoundsRect(ScreenCentred(FWidth, FHeight));
  }
  TWinControl::CreateWnd();
  // A dialog's caption is the platform's, with its close button alone (DialogFrame.h).
  KeepDialogFrame(FHandle);
  if (FFormStyle == fsMDIForm && !FClientHandle) CreateClientWindow();
  if (FMenu && FFormStyle != fsMDIChild && FormHooks.MenuHandle) ::SetMenu(FHandle, FormHooks.MenuHandle(FMenu));
}

// MDI children are made hidden by the MDI client (WM_MDICREATE); showing one activates it.
void TCustomForm::DestroyWindowHandle() {
  if (FFormStyle == fsMDIChild && FClientHandle == nullptr && Application.Exists() && Application->MainForm() &&
      Application->MainForm()->ClientHandle() && FFormState.Contains(fsCreatedMDIChild)) {
    ControlState.Include(csDestroyingHandle);
    SendMessageA(Application->MainForm()->ClientHandle(), WM_MDIDESTROY, WPARAM(FHandle), 0);
    ControlState.Exclude(csDestroyingHandle);
    FHandle = nullptr;
    FFormState.Exclude(fsCreatedMDIChild);
  } else {
    TWinControl::DestroyWindowHandle();
  }
  FClientHandle = nullptr;
  FHiddenWorkAreaKept = false;
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  // Hidden, a form that shows maximized lays its controls out at that size from the start: laid
  // out at its restored size first, each would be laid out, moved and redrawn again as it shows.
  RECT window;
  TRect maximized;
  if (ShowsMaximizedWhileHidden(window, maximized)) Rect = maximized;
  if (FFormStyle == fsMDIChild) FLaidOutClientSize = ClientSizeOf(Rect);
  TWinControl::AlignControls(AControl, Rect);
  if (FClientHandle) {
    const TRect target = Bounds(Rect.Left, Rect.Top, std::max(Rect.Width(), 0), std::max(Rect.Height(), 0));
    // Laid out again where it already is (placed before the form showed): not moved again.
    RECT now;
    GetWindowRect(FClientHandle, &now);
    MapWindowPoints(nullptr, FHandle, reinterpret_cast<POINT*>(&now), 2);
    if (TRect(now.left, now.top, now.right, now.bottom) == target) return;
    SetWindowPos(FClientHandle, HWND_BOTTOM, target.Left, target.Top, target.Width(), target.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | DeferEraseWhileHidden(FClientHandle));
  }
}

void TCustomForm::PaintWindow(HDC DC) {
  {
    TCanvasDCScope scope(FCanvas, DC);
    Paint();
  }
}

void TCustomForm::VisibleChanging() {
  if (FFormStyle == fsMDIChild && FVisible && !ComponentState().Contains(csDestroying)) {
    throw EInvalidOperation("Impossible de cacher une fiche enfant MDI");
  }
}

// --- Showing and closing --------------------------------------------------------------------

void TCustomForm::Show() {
  AfterConstruction();
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::PositionForm() {
  if (FPositioned) return;
  TPosition pos = FPosition;
  TCustomForm* center = nullptr;
  if (pos == poMainFormCenter || pos == poOwnerFormCenter) {
    center = pos == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
    if (!center && Application.Exists()) center = Application->MainForm();
    if (center == this || (center && !center->HandleAllocated())) center = nullptr;
    if (!center) pos = poScreenCenter;
  }
  if (FFormStyle == fsMDIChild) return;
  if (pos == poScreenCenter || pos == poDesktopCenter) {
    SetBoundsRect(ScreenCentred(FWidth, FHeight));
    FPositioned = true;
  } else if (center) {
    TRect r = center->BoundsRect();
    SetBounds(r.Left + (r.Width() - FWidth) / 2, r.Top + (r.Height() - FHeight) / 2, FWidth, FHeight);
    FPositioned = true;
  }
}

bool TCustomForm::MaximizedRects(RECT& Window, TRect& Client) const {
  // The maximized window covers the work area of its monitor, its borders (the frame without the
  // caption) pushed off the area; the client is what its whole frame leaves.
  // Hidden, the form asks for its maximized size at each layout while it is made (each realignment,
  // the MDI client's making, the show): the work area found at the first question is kept while
  // the window stays where it was, as each question checks the display's settings twice with the
  // wine server (three requests each).
  RECT placed{};
  const bool hidden = !IsWindowVisible(FHandle) && GetWindowRect(FHandle, &placed);
  RECT work;
  if (hidden && FHiddenWorkAreaKept && EqualRect(&placed, &FHiddenWorkAreaWindow)) {
    work = FHiddenWorkArea;
  } else {
    FHiddenWorkAreaKept = false;
    HMONITOR monitor = MonitorFromWindow(FHandle, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoA(monitor, &info)) return false;
    work = info.rcWork;
    if (hidden) {
      FHiddenWorkArea = work;
      FHiddenWorkAreaWindow = placed;
      FHiddenWorkAreaKept = true;
    }
  }
  const DWORD style = DWORD(GetWindowLongA(FHandle, GWL_STYLE)) & ~(WS_MINIMIZE | WS_MAXIMIZE);
  const DWORD ex = DWORD(GetWindowLongA(FHandle, GWL_EXSTYLE));
  if ((style & (WS_CHILD | WS_POPUP)) || (style & WS_CAPTION) != WS_CAPTION || !(style & WS_MAXIMIZEBOX)) return false;
  RECT borders{0, 0, 0, 0};
  AdjustWindowRectEx(&borders, style & ~WS_BORDER, FALSE, ex);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, GetMenu(FHandle) != nullptr, ex);
  Window = RECT{work.left + borders.left, work.top + borders.top, work.right - borders.left, work.bottom - borders.top};
  const int width = Window.right - Window.left - (frame.right - frame.left);
  const int height = Window.bottom - Window.top - (frame.bottom - frame.top);
  if (width <= 0 || height <= 0) return false;
  Client = TRect(0, 0, width, height);
  return true;
}

bool TCustomForm::ShowsMaximizedWhileHidden(RECT& Window, TRect& Client) const {
  return FWindowState == wsMaximized && FFormStyle != fsMDIChild && FHandle && !IsWindowVisible(FHandle) &&
         MaximizedRects(Window, Client);
}

void TCustomForm::ShowMaximizedAtSize(const RECT& Window) {
  // Under a window manager the system maximizes a top-level window by asking the manager, and
  // leaves the native window at the size it had: the manager first reports that size back, and
  // the frame is laid out at it, then at the maximized size again. The hidden window takes the
  // maximized size first, marked maximized already, so that the system keeps the bounds it had
  // as those it is restored to: given back once it shows, they would move the visible window to
  // the maximized position the system keeps (the work area's corner, where the window's borders
  // are not pushed off the screen), and a window manager would move it back.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  const bool placed = GetWindowPlacement(FHandle, &placement);
  const LONG style = GetWindowLongA(FHandle, GWL_STYLE);
  SetWindowLongA(FHandle, GWL_STYLE, style | WS_MAXIMIZE);
  SetWindowPos(FHandle, nullptr, Window.left, Window.top, Window.right - Window.left, Window.bottom - Window.top,
               SWP_NOZORDER | SWP_NOACTIVATE | DeferEraseWhileHidden(FHandle));
  // Marked maximized and at that size, the window is only shown: shown maximized, the system would
  // compute the maximized bounds again (some fourteen checks of the display's settings, each three
  // requests to the wine server) to find them where the window already is. A window left minimized
  // while it was hidden is maximized by the system.
  ShowWindow(FHandle, (style & WS_MINIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  if (!placed) return;
  WINDOWPLACEMENT shown{};
  shown.length = sizeof shown;
  if (GetWindowPlacement(FHandle, &shown) && !EqualRect(&shown.rcNormalPosition, &placement.rcNormalPosition)) {
    shown.rcNormalPosition = placement.rcNormalPosition;
    SetWindowPlacement(FHandle, &shown);
  }
}

namespace {
// A maximised child on top covers the whole MDI client, and every other child lies within the
// client: anything they had left to draw (the one maximised before, restored as Child was made and
// laid out again at its new size) would be drawn where none of it shows. It is dropped; what shows
// again when Child goes or moves, the window manager has drawn then.
void DropPaintsCoveredBy(HWND Child, HWND Client) {
  if (!IsWindowVisible(Child) || !IsZoomed(Child) || GetWindow(Client, GW_CHILD) != Child) return;
  for (HWND behind = GetWindow(Child, GW_HWNDNEXT); behind; behind = GetWindow(behind, GW_HWNDNEXT)) {
    if (IsWindowVisible(behind)) {
      RedrawWindow(behind, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_NOFRAME | RDW_NOINTERNALPAINT | RDW_ALLCHILDREN);
    }
  }
}
}  // namespace

void TCustomForm::CMShowingChanged(TMessage&) {
  static const int ShowCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation("Impossible de modifier Visible dans OnShow ou OnHide");
  FFormState.Include(fsShowing);
  TScopeGuard restore([&] {
    FFormState.Exclude(fsShowing);
    FHiddenWorkAreaKept = false;
  });
  if (Showing()) {
    DoShow();
    PositionForm();
    if (FFormStyle == fsMDIChild) {
      HWND client = Application->MainForm() ? Application->MainForm()->ClientHandle() : nullptr;
      if (FWindowState == wsMaximized && client && IsZoomed(FHandle)) {
        // Made maximized (CreateWindowHandle), the child has its maximized place, frame and state
        // already: it is only shown, and activated as the client activates a child that shows.
        // Shown maximized again, the system would work the maximized size out anew and compute
        // its frame again, asking for the monitors' settings a dozen times.
        SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE);
      } else if (FWindowState == wsMaximized && client) {
        ShowWindow(FHandle, SW_SHOWMAXIMIZED);
      } else {
        ShowWindow(FHandle, ShowCommands[FWindowState]);
      }
      // Maximized while hidden, the child's title was not joined to the frame's (the client
      // joins a visible child's only): the frame's own title given again to the frame makes the
      // client join the child's to it now that it shows. Given to the child, the title would also
      // have the client tell the frame that its frame changed, and the window manager take in the
      // frame's decorations again (some 10 ms) with nothing new to draw.
      if (client && IsZoomed(FHandle)) {
        TCustomForm* frame = Application->MainForm();
        if (!frame->FText.empty()) {
          SendMessageA(frame->FHandle, WM_SETTEXT, 0, LPARAM(frame->FText.c_str()));
        } else {
          const String title = GetText();
          SendMessageA(FHandle, WM_SETTEXT, 0, LPARAM(title.c_str()));
        }
      }
      if (client) {
        SendMessageA(client, WM_MDIACTIVATE, WPARAM(FHandle), 0);
        SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
      }
      // The active control takes the focus now that the controls show.
      if (FActive) SetWindowFocus();
      // Once the focus has left the child behind (its controls draw themselves again as they lose it).
      if (client) DropPaintsCoveredBy(FHandle, client);
    } else {
      // Shown maximized, the form lays its controls out at that size while it is still hidden:
      // placed on the visible window, each would be moved and redrawn in turn.
      RECT window;
      TRect maximized;
      if (ShowsMaximizedWhileHidden(window, maximized)) {
        RealignIn(maximized);
        ShowMaximizedAtSize(window);
      } else {
        ShowWindow(FHandle, ShowCommands[FWindowState]);
      }
    }
  } else {
    DoHide();
    if (Screen->ActiveForm() == this) MergeMenu(false);
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    if (FActive && FFormStyle != fsMDIChild) {
      // The next form up takes the activation the hidden one had.
      FActive = false;
      for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != this && f->HandleAllocated() && IsWindowVisible(f->FHandle) && IsWindowEnabled(f->FHandle) &&
            f->FFormStyle != fsMDIChild) {
          SetActiveWindow(f->FHandle);
          break;
        }
      }
    }
  }
}

namespace {
struct TTaskWindowList {
  HWND Except;
  std::vector<HWND> Windows;
};

BOOL CALLBACK DisableTaskWindow(HWND Window, LPARAM Data) {
  auto* list = reinterpret_cast<TTaskWindowList*>(Data);
  if (Window != list->Except && IsWindowVisible(Window) && IsWindowEnabled(Window)) list->Windows.push_back(Window);
  return TRUE;
}
}  // namespace

std::vector<HWND> DisableTaskWindows(HWND Except) {
  TTaskWindowList list{Except, {}};
  EnumThreadWindows(GetCurrentThreadId(), &DisableTaskWindow, LPARAM(&list));
  for (HWND w : list.Windows) EnableWindow(w, FALSE);
  Application->NormalizeTopMosts();
  return list.Windows;
}

void EnableTaskWindows(const std::vector<HWND>& Windows) {
  Application->RestoreTopMosts();
  for (HWND w : Windows) {
    if (IsWindow(w)) EnableWindow(w, TRUE);
  }
}

namespace {
// The window a modal form about to show disables that is to own it: the active form, as for the
// message boxes and common dialogs; none when that would make the form its own owner's owner.
HWND ModalOwnerOf(HWND Form) {
  HWND owner = Application->ActiveFormHandle();
  for (HWND w = owner; w; w = GetWindow(w, GW_OWNER)) {
    if (w == Form) return nullptr;
  }
  return owner;
}

// Gives a top-level window another owner.
void SetOwnerWindow(HWND Window, HWND Owner) { SetWindowLongPtrA(Window, GWLP_HWNDPARENT, LONG_PTR(Owner)); }
}  // namespace

TModalResult TCustomForm::ShowModal() {
  AfterConstruction();
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild) {
    throw EInvalidOperation("Impossible de rendre modale une fenêtre visible"_a);
  }
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  // The form outlives its run: a release asked for meanwhile (its OnClose's caFree) frees it once
  // ShowModal has returned, its ending included. Freed by a pending message that the ending ran
  // (a handler of the window activated under it let them run), the form was then hidden and
  // given back its owner as a freed object.
  ++FModalRuns;
  TScopeGuard releaseAfterRun([this] {
    if (--FModalRuns == 0 && FReleaseAfterRun) {
      FReleaseAfterRun = false;
      Release();
    }
  });
  TModalRun run;
  FFormState.Include(fsModal);
  HWND activeWindow = GetActiveWindow();
  Screen->FSaveFocusedList.insert(Screen->FSaveFocusedList.begin(), Screen->FFocusedForm);
  Screen->FFocusedForm = this;
  TCursor savedCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  // While it runs, the form is owned by the window it disables, as a message box is: a window
  // manager keeps an owned window above its owner whatever is clicked. Owned by the application's
  // hidden window, as the main form is, it was the main form's equal to the window manager, and a
  // click on the main form beside it buried it there for good, the keys acting on it unseen.
  HWND owner = ModalOwnerOf(FHandle);
  // Every other window of the program is disabled while the form runs.
  std::vector<HWND> disabled = DisableTaskWindows(Handle());
  // Once the form is the application's again, a form kept for later does not go with the window
  // that owned it meanwhile, and does not stay on top with it when it is back on top.
  auto releaseOwner = [&] {
    if (FModalOwner && HandleAllocated()) SetOwnerWindow(FHandle, Application->Handle());
    FModalOwner = nullptr;
  };
  bool programEnabled = false;
  auto enableProgram = [&] {
    if (programEnabled) return;
    programEnabled = true;
    releaseOwner();
    EnableTaskWindows(disabled);
  };
  TScopeGuard restoreProgram([&] {
    enableProgram();
    if (!Screen->FSaveFocusedList.empty()) {
      Screen->FFocusedForm = Screen->FSaveFocusedList.front();
      Screen->FSaveFocusedList.erase(Screen->FSaveFocusedList.begin());
    }
    Screen->SetCursor(savedCursor);
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    FFormState.Exclude(fsModal);
    // Hidden by now: the window leaves the task list without the window manager seeing it go.
    if (HandleAllocated()) KeepDesktopStyle();
  });
  // The owner is given once the window is made (for the application) and the stay-on-top windows
  // have stepped down: a window made for an owner that stays on top is made to stay on top too,
  // and then holds its owner on top.
  FModalOwner = owner;
  if (FModalOwner) SetOwnerWindow(FHandle, FModalOwner);
  // A window of the task list while it runs, so that the window manager activates it as it shows.
  KeepDesktopStyle();
  TModalResult result = mrNone;
  Show();
  // The program's windows are enabled again before the form hides, as the system's own dialogs
  // do: hiding the active form then activates the window under it at once, where hidden first it
  // left no window that could be activated until the loop's end.
  TScopeGuard hide([&] {
    enableProgram();
    Hide();
  });
  // However the loop is left, what follows is the run's ending.
  TScopeGuard ending([&] { run.Ending(); });
  SendMessageA(FHandle, CM_ACTIVATE, 0, 0);
  FModalResult = mrNone;
  do {
    Application->HandleMessage();
    if (Application->Terminated()) FModalResult = mrCancel;
    else if (FModalResult != mrNone) CloseModal();
  } while (FModalResult == mrNone);
  result = FModalResult;
  run.Ending();
  SendMessageA(FHandle, CM_DEACTIVATE, 0, 0);
  if (GetActiveWindow() != FHandle) activeWindow = nullptr;
  return result;
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

bool TCustomForm::CloseQuery() {
  if (FFormStyle == fsMDIForm) {
    for (int i = 0; i < MDIChildCount(); ++i) {
      if (!MDIChildren(i)->CloseQuery()) return false;
    }
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action;
  if (FFormStyle == fsMDIChild) action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  else action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application.Exists() && Application->MainForm() == this) Application->Terminate();
  else if (action == caHide) Hide();
  else if (action == caMinimize) SetWindowState(wsMinimized);
  else Release();
}

void TCustomForm::Release() {
  if (FHandle) PostMessageA(FHandle, CM_RELEASE, 0, 0);
  else if (Application->Handle()) PostMessageA(Application->Handle(), CM_RELEASE, 0, LPARAM(this));
}

// The one destruction point of a form that frees itself on close: the posted release message,
// handled once the message that closed it has returned, and, for a form running modally, once
// its ShowModal has returned (the message is posted again then).
void TCustomForm::CMRelease(TMessage&) {
  if (FModalRuns > 0) {
    FReleaseAfterRun = true;
    return;
  }
  BeforeDestruction();
  delete this;
}

// --- Focus and activation -------------------------------------------------------------------

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!FVisible || !FEnabled) throw EInvalidOperation("Impossible de focaliser une fenêtre désactivée ou invisible"_a);
  SetWindowFocus();
}

bool TCustomForm::Focused() const { return FActive && FActiveControl == nullptr; }

void TCustomForm::FocusControl(TWinControl* Control) {
  bool wasActive = FActive;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetWindowFocus() {
  TWinControl* target = FActiveControl ? FActiveControl : this;
  if (!target->HandleAllocated() && !Showing()) return;
  ::SetFocus(target->Handle());
}

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (!Value || ComponentState().Contains(csDestroying)) return;
  if (!FActiveControl && !ComponentState().Contains(csDesigning)) {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) FActiveControl = first;
  }
  MergeMenu(true);
  SetWindowFocus();
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // A form going away runs no focus events: its handlers may already be gone.
  if (ComponentState().Contains(csDestroying)) return true;
  // The MDI client gives the focus to the child's window: the child passes it on to its active
  // control, which reports in its turn.
  if (Control == this && FFormStyle == fsMDIChild && FActiveControl && FActiveControl != this &&
      FActiveControl->CanFocus()) {
    ::SetFocus(FActiveControl->Handle());
    return false;
  }
  ++FocusCount;
  FActiveControl = Control != this ? Control : nullptr;
  Screen->SetActive(this, Control);
  if (Control->ControlState.Contains(csFocusing)) return false;
  Control->ControlState.Include(csFocusing);
  bool done = false;
  TScopeGuard restore([&] { Control->ControlState.Exclude(csFocusing); });
  do {
    if (Screen->FFocusedForm != this) {
      if (TCustomForm* previous = Screen->FFocusedForm) {
        Screen->FFocusedForm = nullptr;
        if (previous->HandleAllocated() && !SendFocusMessage(previous->FHandle, CM_DEACTIVATE)) break;
      }
      Screen->FFocusedForm = this;
      if (!SendFocusMessage(FHandle, CM_ACTIVATE)) break;
    }
    if (!FFocusedControl) FFocusedControl = this;
    if (FFocusedControl != Control) {
      bool moved = false;
      while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
        HWND h = FFocusedControl->Handle();
        FFocusedControl = FFocusedControl->Parent();
        if (!SendFocusMessage(h, CM_EXIT)) {
          moved = true;
          break;
        }
      }
      if (moved) break;
      while (FFocusedControl != Control) {
        TWinControl* step = Control;
        while (step->Parent() != FFocusedControl) step = step->Parent();
        FFocusedControl = step;
        if (!SendFocusMessage(step->Handle(), CM_ENTER)) {
          moved = true;
          break;
        }
      }
      if (moved) break;
      Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
    }
    done = true;
  } while (false);
  return done;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Removing && Screen.Exists() && Screen->FActiveControl && Control->ContainsControl(Screen->FActiveControl)) {
    Screen->FActiveControl = nullptr;
  }
  if (FActiveControl && Control->ContainsControl(FActiveControl)) {
    if (ComponentState().Contains(csDestroying)) FActiveControl = nullptr;
    else SetActiveControl(nullptr);
  }
}

void TCustomForm::MergeMenu(bool MergeState) {
  if (FormHooks.MergeMenu) FormHooks.MergeMenu(this, MergeState);
}

bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (!handled && FormHooks.IsShortCut) handled = FormHooks.IsShortCut(this, Message);
  return handled;
}

void TCustomForm::UpdateActions() {
  if (FormHooks.UpdateActions) FormHooks.UpdateActions(this);
}

// --- Messages -------------------------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); break;
    case WM_MDIACTIVATE: WMMDIActivate(Message); break;
    case WM_CLOSE: WMClose(Message); break;
    case WM_QUERYENDSESSION: WMQueryEndSession(Message); break;
    case WM_SYSCOMMAND: WMSysCommand(Message); break;
    case WM_DESTROY: WMDestroy(Message); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case CM_ACTIVATE: CMActivate(Message); break;
    case CM_DEACTIVATE: CMDeactivate(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_RELEASE: CMRelease(Message); break;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
      // The work area or the monitors may have changed: asked again at the next question.
      FHiddenWorkAreaKept = false;
      TWinControl::Dispatch(Message);
      break;
    case CM_COVEREDLAYOUT: {
      if (!FLayoutWaitsUncovered || !FHandle || CoveredByMaximizedChild(FHandle) ||
          ComponentState().Contains(csDestroying)) {
        break;
      }
      EndCoveredLayoutWait();
      break;
    }
    case WM_NCDESTROY:
      FrameGone(FHandle);
      TWinControl::Dispatch(Message);
      break;
    case WM_NCCALCSIZE:
      if (FFormStyle == fsMDIForm) FrameComputed(FHandle);
      TWinControl::Dispatch(Message);
      break;
    case WM_WINDOWPOSCHANGING:
      // A form that was hidden shows as a window of its own: it takes no key typed before it is
      // drawn (KeysTypedAhead.h).
      if ((reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags & SWP_SHOWWINDOW) &&
          !(GetWindowLongA(FHandle, GWL_STYLE) & WS_VISIBLE) &&
          (FFormStyle == fsMDIChild || !(GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD))) {
        NoteWindowShowing(FHandle, reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags);
      }
      TWinControl::Dispatch(Message);
      if (FClientHandle) DropUnneededFrameChange(FHandle, *reinterpret_cast<WINDOWPOS*>(Message.LParam));
      // Restored under a maximised child being made, nothing of the child shows until it is
      // uncovered, when it is drawn whole (EndCoveredLayoutWait): its frame and controls are not
      // drawn now.
      if (FFormStyle == fsMDIChild && UnderMaximizedChildBeingMade(FHandle)) {
        reinterpret_cast<WINDOWPOS*>(Message.LParam)->flags |= SWP_NOREDRAW;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      if (FFormStyle == fsMDIForm) FramePlaced(FHandle, *reinterpret_cast<const WINDOWPOS*>(Message.LParam));
      TWinControl::Dispatch(Message);
      if (!(reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags & SWP_NOSIZE)) KeepDialogFrame(FHandle);
      // A child shown, hidden, moved, resized or brought up may uncover one whose layout waits:
      // it looks once the change is over (the client restores a child before it maximises another).
      if (FFormStyle == fsMDIChild) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
          TCustomForm* form = Screen->Forms(i);
          if (form->FLayoutWaitsUncovered && form->HandleAllocated()) {
            PostMessageA(form->Handle(), CM_COVEREDLAYOUT, 0, 0);
          }
        }
      }
      break;
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (!FormHooks.MenuMessage || !FormHooks.MenuMessage(this, Message)) TWinControl::Dispatch(Message);
      break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TCustomForm::DefaultHandler(TMessage& Message) {
  if (!FHandle) {
    TWinControl::DefaultHandler(Message);
    return;
  }
  if (Message.Msg >= CM_BASE && Message.Msg < CN_BASE + 0x400) {
    TWinControl::DefaultHandler(Message);
    return;
  }
  // The frame places its client window itself (AlignControls, after WM_SIZE): the frame procedure
  // would first stretch it over the whole client area, under the aligned controls, and the client
  // would erase and paint at a size it keeps for no time.
  if (FClientHandle && Message.Msg == WM_SIZE) {
    TWinControl::DefaultHandler(Message);
  } else if (FClientHandle) {
    Message.Result = DefFrameProcA(FHandle, FClientHandle, Message.Msg, Message.WParam, Message.LParam);
    if (Message.Msg == WM_DESTROY) FClientHandle = nullptr;
    else if (Message.Msg == WM_SETTEXT && Message.LParam)
      JoinFrameTitle(FHandle, FClientHandle, reinterpret_cast<const char*>(Message.LParam));
  } else if (FFormStyle == fsMDIChild) {
    Message.Result = DefMDIChildProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
    // The client joined this child's title to the frame's as the title changed or the child was
    // maximised.
    if (Message.Msg == WM_SETTEXT || (Message.Msg == WM_SIZE && Message.WParam == SIZE_MAXIMIZED)) {
      TCustomForm* frame = Application->MainForm();
      if (frame && frame->FClientHandle && frame->FClientHandle == GetParent(FHandle))
        JoinFrameTitle(frame->FHandle, frame->FClientHandle, frame->FText);
    }
  } else {
    TWinControl::DefaultHandler(Message);
  }
}

void TCustomForm::WMActivate(TMessage& Message) {
  if (FFormStyle == fsMDIForm) {
    // The frame passes the focus on to its active child (the native frame procedure does).
    DefaultHandler(Message);
    FActive = LOWORD(Message.WParam) != WA_INACTIVE;
    return;
  }
  SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
}

void TCustomForm::WMMDIActivate(TMessage& Message) {
  DefaultHandler(Message);
  if (FFormStyle == fsMDIChild) SetActive(HWND(Message.LParam) == FHandle);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMQueryEndSession(TMessage& Message) { Message.Result = CloseQuery() ? 1 : 0; }

void TCustomForm::WMSysCommand(TMessage& Message) {
  WPARAM command = Message.WParam & 0xFFF0;
  if ((command == SC_MINIMIZE || command == SC_RESTORE || command == SC_MAXIMIZE) && FFormStyle != fsMDIChild) {
    // The form keeps its own state in step with what the user asked.
    DefaultHandler(Message);
    FWindowState = command == SC_MINIMIZE ? wsMinimized : command == SC_MAXIMIZE ? wsMaximized : wsNormal;
    return;
  }
  DefaultHandler(Message);
}

void TCustomForm::WMDestroy(TMessage& Message) {
  if (FMenu && FHandle) ::SetMenu(FHandle, nullptr);
  TWinControl::Dispatch(Message);
}

void TCustomForm::WMGetMinMaxInfo(TMessage& Message) {
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  TSizeConstraints* c = Constraints();
  DefaultHandler(Message);
  if (c->MinWidth() > 0) info->ptMinTrackSize.x = c->MinWidth();
  if (c->MinHeight() > 0) info->ptMinTrackSize.y = c->MinHeight();
  if (c->MaxWidth() > 0) info->ptMaxTrackSize.x = c->MaxWidth();
  if (c->MaxHeight() > 0) info->ptMaxTrackSize.y = c->MaxHeight();
}

// The state follows the sizes of a window on screen only: a hidden one is sized by its creation
// (the MDI client makes a child hidden and restored), which must not overwrite the state that
// showing will apply.
void TCustomForm::WMSize(TMessage& Message) {
  if (FHandle && !FFormState.Contains(fsShowing) && IsWindowVisible(FHandle)) {
    if (Message.WParam == SIZE_MINIMIZED) FWindowState = wsMinimized;
    else if (Message.WParam == SIZE_MAXIMIZED) FWindowState = wsMaximized;
    else if (Message.WParam == SIZE_RESTORED) FWindowState = wsNormal;
  }
  // The MDI client restores the maximised child while it makes another one maximised over it, and
  // maximises it again when that one goes. Nothing of it shows meanwhile: it keeps the layout of
  // the size it showed at, and is laid out once it is resized uncovered to another size, or
  // something of it shows again at another size (CM_COVEREDLAYOUT). A layout asked for meanwhile
  // (AlignControl) runs at once, at the window's true size.
  if (FFormStyle == fsMDIChild && FHandle && Message.WParam != SIZE_MINIMIZED &&
      !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying)) {
    if (CoveredByMaximizedChild(FHandle, false)) {
      UpdateBounds();
      TControl::Dispatch(Message);
      FLayoutWaitsUncovered = true;
      return;
    }
    if (FLayoutWaitsUncovered) {
      UpdateBounds();
      TControl::Dispatch(Message);
      EndCoveredLayoutWait();
      return;
    }
  }
  TWinControl::Dispatch(Message);
}

// A covered MDI child shows again: laid out if its size changed while it waited (back at the size
// it was laid out at, its controls are where they belong), then drawn whole.
void TCustomForm::EndCoveredLayoutWait() {
  FLayoutWaitsUncovered = false;
  if (ClientSizeOf(ClientRect()) != FLaidOutClientSize) Realign();
  RedrawUncovered(FHandle);
  Resize();
}

void TCustomForm::WMEraseBkgnd(TMessage& Message) {
  if (FFormStyle == fsMDIForm) {
    Message.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomForm::CMActivate(TMessage&) {
  if (ComponentState().Contains(csReading)) FFormState.Include(fsActivated);
  else Activate();
}

void TCustomForm::CMDeactivate(TMessage&) {
  if (!ComponentState().Contains(csReading)) Deactivate();
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(FActiveControl, Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN,
                                              false);
          Message.Result = 1;
        }
        return;
      default:
        break;
    }
  }
  TWinControl::Dispatch(Message);
}
