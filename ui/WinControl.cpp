// This file implements TWinControl's window life (creation parameters, class registration,
// subclassing of native controls, destruction and re-creation), its children, focus and Tab order,
// and the dynamic methods of the keyboard.
#include <algorithm>

#include "Controls.h"
#include "Format.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "StandardCursor.h"
#include "TextOrder.h"

// Makes, shows, places and destroys the native window behind a control, and keeps its child list,
// Tab list, focus and keyboard events in step with it. HandleNeeded makes parents first, then
// CreateHandle runs CreateParams, CreateWnd and CreateWindowHandle; UpdateControlState and
// UpdateShowing decide when a window is made and shown. FControls runs from back to front and
// gives the stacking order, while FTabList holds the Tab order. The fields keep text and bounds
// while no window exists, so a window can be destroyed and made again.
TWinControl* SwapCreationControl(TWinControl* Control);
void ForgetCaptureControl(TControl* Control);

namespace {
// TabStop is stored whatever its value.
bool IsTabStopStored(TObject*) { return true; }

// The control whose window UpdateShowing is making in order to show it at once, and the controls
// whose windows were made so and wait for their show to take their place among their siblings: the
// show places the window too, in one move rather than two (each move a round trip to the window
// system, with its position messages; a new child window lies below its siblings).
TWinControl* MadeToShow = nullptr;
std::vector<TWinControl*> PlacedWithShow;
}  // namespace

// Claims a pending placement. True is answered once for each entry, and the caller that receives
// it must then place the window among its siblings.
bool TakePlaceWithShow(TWinControl* Control) {
  auto it = std::find(PlacedWithShow.begin(), PlacedWithShow.end(), Control);
  if (it == PlacedWithShow.end()) return false;
  PlacedWithShow.erase(it);
  return true;
}

VELBOR_IMPLEMENT_CLASS(TWinControl)
VELBOR_PUBLISHED(TWinControl,
  Prop("TabStop", &Self::TabStop, &Self::SetTabStop).Stored(&IsTabStopStored),
  Prop("TabOrder", &Self::TabOrder, &Self::SetTabOrder),
  Prop("BorderWidth", &Self::BorderWidth, &Self::SetBorderWidth).Default(0),
  Prop("DoubleBuffered", &Self::DoubleBuffered).Default(false),
  Prop("OnEnter", &Self::OnEnter),
  Prop("OnExit", &Self::OnExit),
  Prop("OnKeyDown", &Self::OnKeyDown),
  Prop("OnKeyUp", &Self::OnKeyUp),
  Prop("OnKeyPress", &Self::OnKeyPress))

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // Owned by the control and deleted in the destructor.
  FBrush = new TBrush();
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  Destroying();
  // The focus is taken away while the control still has its parents, since GetParentForm finds the
  // form through them. A form being destroyed doesn't ask itself.
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, true);
  // The window goes first (children's windows with it), then the child controls, which leave
  // their owner's list as they go.
  DestroyHandle();
  while (!FControls.empty()) delete FControls.back();
  SetParent(nullptr);
  delete FBrush;
}

// Asking for the handle makes the window, and its parents' windows, when there is none. Code that
// only wants to look tests FHandle.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // Making the parent's window may show the parent and so make this one too; CreateHandle then
  // returns at once.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
  // A window that waited (UpdateShowing made none) shows once made, when its parents show.
  if (FHandle && !FShowing && WindowCanWait()) UpdateControlState();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A control with a parent control ignores this: its window's parent is the parent control's
  // window.
  if (FParent || FParentWindow == Value) return;
  // A live window moves to the new parent with its content. With a null Value it is destroyed, and
  // the text is kept in FText by DestroyWnd.
  if (FHandle && Value) {
    ::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
  }
  FParentWindow = Value;
  UpdateControlState();
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FControls[std::size_t(Index)];
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  // The style of the live window is patched in place, matching what CreateParams would give a new
  // one.
  if (FHandle) {
    LONG style = GetWindowLongA(FHandle, GWL_STYLE);
    SetWindowLongA(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

// Answers the place among the siblings in the parent's Tab list, or -1 without a parent.
int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // While the description is read the siblings may not exist yet, so the value only waits in
  // FReadTabOrder until the parent's ReadState sorts its list.
  if (ControlState.Contains(csReadingState) || ComponentState().Contains(csReading)) {
    FReadTabOrder = Value;
    return;
  }
  if (!FParent) return;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The control has already left the list, so the size is a valid last place: among four siblings,
  // a Value of 9 is clamped to 3 and goes to the end.
  Value = std::clamp(Value, 0, int(list.size()));
  list.insert(list.begin() + Value, this);
}

void TWinControl::SetBorderWidth(int Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

TRect TWinControl::ClientRect() const {
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return r;
  }
  return TControl::ClientRect();
}

TPoint TWinControl::ClientOrigin() const {
  // The client area's corner (0, 0) is converted to screen coordinates; this makes the window if
  // there is none.
  POINT p{0, 0};
  ::ClientToScreen(const_cast<TWinControl*>(this)->Handle(), &p);
  return TPoint(p.x, p.y);
}

// --- Window life ----------------------------------------------------------------------------

void TWinControl::CreateParams(TCreateParams& Params) {
  // Everything is reset here, so an override calls the inherited method first and changes Params
  // afterwards.
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  // A container doesn't paint over its children, and WS_EX_CONTROLPARENT lets the dialog keyboard
  // navigation go into them.
  if (ControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  // A disabled control keeps an enabled window while it is being designed.
  if (!ComponentState().Contains(csDesigning) && !FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Handle() makes the parent's window if needed. Without a parent control the outside window is
  // used, which may be null.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProcA;
  Params.WindowClass.hCursor = StandardCursor(IDC_ARROW);
  Params.WindowClass.hbrBackground = nullptr;
  Params.WindowClass.hInstance = MainInstance();
  Params.WinClassName = ClassName();
}

// Fills WindowClass from a native class, so that CreateWnd finds the native window procedure
// there. WinClassName is left alone: the copy is registered under the control's own class name.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  HINSTANCE instance = Params.WindowClass.hInstance;
  WNDCLASSA native{};
  // The program's own classes are searched first, then the system's.
  if (!GetClassInfoA(instance, ControlClassName, &native) && !GetClassInfoA(nullptr, ControlClassName, &native)) {
    throw EOSError(Format("Classe de fenêtre %s introuvable"_a, {String(ControlClassName)}));
  }
  Params.WindowClass = native;
  Params.WindowClass.hInstance = instance;
  // The copy belongs to this program's instance and must not be global, and its windows don't keep
  // or share a device context as the native class may ask.
  Params.WindowClass.style &= ~(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS);
}

LRESULT CALLBACK InitWndProc(HWND, UINT, WPARAM, LPARAM);

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // The system refuses a child window without a parent, so the case gets an error that names the
  // control.
  if (!params.WndParent && (params.Style & WS_CHILD)) {
    throw EInvalidOperation(Format("Le contrôle '%s' n'a pas de fenêtre parente"_a, {Name()}));
  }
  // Kept before InitWndProc takes its place in the class, or the native behaviour would be lost.
  FDefWndProc = params.WindowClass.lpfnWndProc;
  WNDCLASSA registered{};
  bool known = GetClassInfoA(params.WindowClass.hInstance, params.WinClassName.c_str(), &registered);
  // A class is registered once for each name and then reused, so changes to WindowClass have no
  // effect on a name already registered with InitWndProc. One registered with another procedure is
  // replaced.
  if (!known || registered.lpfnWndProc != &InitWndProc) {
    if (known) UnregisterClassA(params.WinClassName.c_str(), params.WindowClass.hInstance);
    params.WindowClass.lpfnWndProc = &InitWndProc;
    params.WindowClass.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&params.WindowClass)) throw EOSError("Impossible d'enregistrer la classe " + params.WinClassName);
  }
  // A window made while this one is being made (the MDI client restores the maximized child,
  // whose handlers may make windows, before it makes a new child) gives the creation back.
  TWinControl* outer = SwapCreationControl(this);
  ControlState.Include(csCreating);
  {
    // Runs on an exception too, so the outer creation gets its control back and csCreating doesn't
    // stick.
    TScopeGuard restore([&] {
      SwapCreationControl(outer);
      ControlState.Exclude(csCreating);
    });
    CreateWindowHandle(params);
  }
  // CreateWindowHandle returns nothing: FHandle has to be set while the window is being made, and
  // a null one here means failure.
  if (!FHandle) throw EOSError(Format("Impossible de créer la fenêtre de '%s'"_a, {Name()}));
  // The window may have got other bounds than it asked for, so they are read back into the fields.
  UpdateBounds();
  SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->Handle()), 1);
  if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                  Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance,
                  Params.Param);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (FParent) {
    // A window is made below its siblings; one that is also above all of them (the first of
    // its parent's) is where it goes already. One made to show at once takes its place with its
    // show (CMShowingChanged), in one move.
    HWND after = FParent->PrecedingWindow(this);
    // HWND_TOP with no window above means the new window is already in place.
    if (after != HWND_TOP || GetWindow(FHandle, GW_HWNDPREV) != nullptr) {
      if (MadeToShow == this) PlacedWithShow.push_back(this);
      else SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // The children's anchors are worked out again now that the client area comes from a real window.
  for (TControl* c : FControls) c->UpdateAnchorRules();
}

// The text is saved in FText before the window goes, and CreateParams passes it on as the caption
// if one is made again.
void TWinControl::DestroyWnd() {
  int length = GetWindowTextLengthA(FHandle);
  String text(std::size_t(std::max(length, 0)), '\0');
  // The length announced may exceed the text copied, so the string is cut to the count
  // GetWindowTextA returns. The extra 1 is for the final null.
  if (length > 0) text.resize(std::size_t(GetWindowTextA(FHandle, text.data(), length + 1)));
  FText = text;
  FreeDeviceContexts();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  ControlState.Include(csDestroyingHandle);
  HWND h = FHandle;
  // FHandle is cleared only afterwards, so the messages sent during the destruction still find it;
  // csDestroyingHandle marks that time.
  DestroyWindow(h);
  ControlState.Exclude(csDestroyingHandle);
  FHandle = nullptr;
  // Without this, a window made later would count as shown already and get no CM_SHOWINGCHANGED.
  FShowing = false;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // The children go first, one by one: if the system destroyed them along with this window,
  // DestroyWnd would not save their texts.
  for (TControl* c : FControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  }
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  // Without a window nothing is to be done: the next creation reads the fields as they are then.
  if (FHandle) Perform(CM_RECREATEWND);
}

// Answers the window to insert Control's window after: that of the nearest later control in
// FControls that has one. With A, B, C in the list and no window for B, A goes below C, and C gets
// HWND_TOP.
HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it != FControls.end()) {
    for (++it; it != FControls.end(); ++it) {
      if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->FHandle) return w->FHandle;
    }
  }
  return HWND_TOP;
}

void TWinControl::UpdateShowing() {
  // Nothing is shown while the control's state is being read; in the designer a hidden control
  // shows as well.
  bool show = (FVisible || ComponentState().Contains(csDesigning)) && !ControlState.Contains(csReadingState);
  // A window made here and not placed by its show (a class showing its window its own way, or
  // the show failing) takes its place among its siblings on the way out.
  TScopeGuard placed([this] {
    if (TakePlaceWithShow(this) && FHandle && FParent)
      SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  });
  if (show) {
    if (!FHandle) {
      if (WindowCanWait()) return;
      TWinControl* outer = MadeToShow;
      MadeToShow = this;
      TScopeGuard restore([outer] { MadeToShow = outer; });
      CreateHandle();
    }
    // Works on a copy, since making or showing a child can change the list. The children are dealt
    // with before this window shows.
    for (TControl* c : std::vector<TControl*>(FControls)) {
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
    }
  }
  if (FHandle && FShowing != show) {
    // Set before the message, so that handlers see the new state, and put back if one of them
    // throws.
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      FShowing = !show;
      throw;
    }
  }
}

// Acts only when all the parents show and the topmost control is a form or sits in an outside
// window. Otherwise the window is left until the parents' UpdateShowing reaches it.
void TWinControl::UpdateControlState() {
  const TWinControl* top = this;
  while (top->FParent) {
    top = top->FParent;
    if (!top->Showing()) return;
  }
  if (dynamic_cast<const TCustomForm*>(top) || top->FParentWindow) UpdateShowing();
}

void TWinControl::UpdateBounds() {
  // The rectangle of a minimized window is not its normal size and must not overwrite the fields.
  if (!FHandle || IsIconic(FHandle)) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  // A child's bounds are kept relative to its parent's client area; a top-level window's stay in
  // screen coordinates.
  if (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = GetParent(FHandle)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  UpdateBoundsRect(r);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TRect r = ConstrainedBounds(ALeft, ATop, AWidth, AHeight);
  if (r == BoundsRect()) return;
  if (FHandle && !IsIconic(FHandle)) {
    // The window reports its new bounds back through WM_WINDOWPOSCHANGED and WM_SIZE.
    SetWindowPos(FHandle, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | DeferEraseWhileHidden(FHandle));
    UpdateBoundsRect(r);
  } else {
    UpdateBoundsRect(r);
    if (FHandle) {
      WINDOWPLACEMENT wp{};
      wp.length = sizeof(wp);
      GetWindowPlacement(FHandle, &wp);
      // A minimized window takes the new bounds as its restored position, so it stays minimized.
      wp.rcNormalPosition = r;
      // The placement's command is applied too: a hidden window stays hidden.
      if (!IsWindowVisible(FHandle)) wp.showCmd = SW_HIDE;
      SetWindowPlacement(FHandle, &wp);
    } else if (!ComponentState().Contains(csLoading)) {
      // While loading, the alignment is left to Loaded.
      Realign();
    }
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Tells RemoveControl, called on the old parent, to keep the live window, which InsertControl
  // then moves to the new one. With a null parent the flag stays false and the window is
  // destroyed.
  FReparenting = FHandle && AParent && !ComponentState().Contains(csDestroying);
  TScopeGuard restore([&] { FReparenting = false; });
  TControl::SetParent(AParent);
}

// --- Children -------------------------------------------------------------------------------

void TWinControl::InsertControl(TControl* AControl) {
  // Checked before anything changes, so a refusal by exception leaves both lists as they were.
  AControl->ValidateContainer(this);
  // Sent before the control is in the list, and CM_CONTROLCHANGE once it is settled; RemoveControl
  // sends the two in reverse order.
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), TRUE);
  FControls.push_back(AControl);
  AControl->FParent = this;
  auto* win = dynamic_cast<TWinControl*>(AControl);
  if (win) {
    FTabList.push_back(win);
    if (win->FHandle) {
      // Re-parenting a live window: the window moves, its content stays.
      ::SetParent(win->FHandle, Handle());
      SetWindowPos(win->FHandle, PrecedingWindow(win), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // A control still loading skips the parent's colour, font and hint messages, as well as showing
  // and alignment.
  if (!AControl->ComponentState().Contains(csLoading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    AControl->Perform(CM_PARENTBIDIMODECHANGED);
    if (win) win->UpdateControlState();
    else AControl->Invalidate();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), FALSE);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    // Done before the window is destroyed and while the control can still reach its form through
    // FParent.
    if (TCustomForm* form = GetParentForm(win)) form->DefocusControl(win, true);
    if (!win->FReparenting) win->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
    // The window survived but its new parent may not be showing; clearing the flag makes the next
    // UpdateShowing send CM_SHOWINGCHANGED again.
    if (win->FShowing && win->FReparenting) win->FShowing = false;
  } else {
    AControl->Invalidate();
    ForgetCaptureControl(AControl);
  }
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), FALSE);
  if (!ComponentState().Contains(csDestroying)) Realign();
}

// A control contains itself; null is contained in nothing.
bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control && Control != this) Control = Control->Parent();
  return Control == this;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  // Searches from the end of the list, so the topmost control wins.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (!c->Visible() || (!AllowDisabled && !c->Enabled())) continue;
    if (c->BoundsRect().Contains(Pos)) {
      // The point is passed in the control's own coordinates: (50, 30) over a control at (40, 20)
      // becomes (10, 10). A zero answer lets the search go on to the controls below.
      TMessage hit{CM_HITTEST, 0, MAKELPARAM(WORD(Pos.X - c->Left()), WORD(Pos.Y - c->Top())), 0};
      c->WindowProc(hit);
      if (hit.Result != 0) return c;
    }
  }
  return nullptr;
}

TControl* TWinControl::FindChildControl(const String& ControlName) const {
  for (TControl* c : FControls) {
    if (SameText(c->Name(), ControlName)) return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // Goes through a copy, as a handler may change the list, and stops at the first control that
  // sets a non-zero result.
  for (TControl* c : std::vector<TControl*>(FControls)) {
    c->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TControl* c : std::vector<TControl*>(FControls))
    if (c->Owner() == Root) Proc(c);
  TControl::GetChildren(Proc, Root);
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

void TWinControl::EnableAlign() {
  // Each call pairs with a DisableAlign. Only the outermost one realigns, and only if an alignment
  // was asked for meanwhile.
  if (--FAlignLevel == 0 && ControlState.Contains(csAlignmentNeeded) && !ComponentState().Contains(csLoading)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::SetZOrder(bool TopMost) {
  TControl::SetZOrder(TopMost);
  // A window already first among its siblings is left where it is: the system would change nothing
  // either, but only after a whole round of its window-placing messages.
  if (FHandle && !(TopMost && GetWindow(FHandle, GW_HWNDPREV) == nullptr)) {
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (FHandle) UpdateBounds();
  Realign();
}

void TWinControl::ReadState(TReader* Reader) {
  DisableAlign();
  // Aligns again even when reading throws, so the level stays balanced.
  TScopeGuard enableAlign([&] { EnableAlign(); });
  TControl::ReadState(Reader);
  // Tab orders read from the description apply now that every sibling is there.
  std::vector<std::pair<int, TWinControl*>> ordered;
  for (std::size_t i = 0; i < FTabList.size(); ++i) {
    TWinControl* c = FTabList[i];
    // A control with no order read uses its present index. With A, B, C having read 2, 0 and
    // nothing, the keys are 2, 0, 2 and the result is B, A, C, as the stable sort keeps ties in
    // order.
    ordered.emplace_back(c->FReadTabOrder >= 0 ? c->FReadTabOrder : int(i), c);
    c->FReadTabOrder = -1;
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < ordered.size(); ++i) FTabList[i] = ordered[i].second;
}

// --- Focus and Tab order ----------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // The control and its parents below the form must be visible and enabled; the form's own state
  // is not looked at.
  for (const TWinControl* c = this; c && c != form; c = c->FParent) {
    if (!c->FVisible || !c->FEnabled) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  // The form moves the focus when there is one; the system is asked directly only for a control in
  // an outside window.
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    throw EInvalidOperation(Format("Le contrôle '%s' n'a pas de fenêtre parente"_a, {Name()}));
  }
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

// Lists each control followed by its own descendants, so a container's content comes before the
// container's next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int count = int(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // An unknown or null CurControl starts just outside the end: among 4 controls, going forward
  // starts at 3 so that 0 is tried first, and going backward starts at 0 so that 3 is.
  int start = found == list.end() ? (GoForward ? count - 1 : 0) : int(found - list.begin());
  int i = start;
  do {
    // Adding count keeps the remainder from going negative. The starting control is tried last, so
    // it can itself be the answer.
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[std::size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Without the Tab stop check, the search is limited to direct children of this control.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

// --- Keyboard ---------------------------------------------------------------------------------

bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  // A form with KeyPreview sees the key first and can swallow it. The test against this keeps a
  // form from calling itself.
  if (form && form != this && form->KeyPreview && form->DoKeyDown(Message)) return true;
  if (!ControlStyle.Contains(csNoStdEvents)) {
    WORD key = WORD(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    // The handler may have replaced the key, so it goes back into the message; 0 means handled,
    // and true stops further processing. DoKeyUp and DoKeyPress follow the same rule.
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview && form->DoKeyUp(Message)) return true;
  if (!ControlStyle.Contains(csNoStdEvents)) {
    WORD key = WORD(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview && form->DoKeyPress(Message)) return true;
  if (!ControlStyle.Contains(csNoStdEvents)) {
    char c = char(Message.WParam);
    KeyPress(c);
    // Goes through unsigned char because a signed char would spread its sign: -23 must become 233,
    // not a huge WPARAM.
    Message.WParam = WPARAM(static_cast<unsigned char>(c));
    if (c == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::SetTextImpl(const String& Value) {
  FText = Value;
  if (FHandle) SetWindowTextA(FHandle, Value.c_str());
}

String TWinControl::GetText() const {
  // A live window holds the current text, which the user may have edited; FText answers only while
  // there is none.
  if (!FHandle) return FText;
  int length = GetWindowTextLengthA(FHandle);
  if (length <= 0) return String();
  String text(std::size_t(length), '\0');
  text.resize(std::size_t(GetWindowTextA(FHandle, text.data(), length + 1)));
  return text;
}

// --- Helpers ----------------------------------------------------------------------------------

TCustomForm* GetParentForm(const TControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  // The topmost ancestor counts, so a form placed inside another yields the outer one. The result
  // is null when the top is not a form or Control is null.
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(Control));
}

// Only the first single & marks the accelerator. In "A && &B" the doubled pair is skipped as a
// literal &, then B is compared, ignoring case. An & at the very end marks nothing.
bool IsAccel(WORD VK, const String& Caption) {
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return AnsiUpperChar(Caption[i + 1]) == AnsiUpperChar(char(VK));
  }
  return false;
}
