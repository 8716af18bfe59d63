// This file implements the items edited in place and their controls.
#include "kwBarEdit.h"

#include <algorithm>

#include "Forms.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "kwBarButton.h"
#include "kwBarControl.h"
#include "kwBarHooks.h"
#include "kwBarManager.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"

// --- TkwBarWindowItem --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarWindowItem)
VELBOR_PUBLISHED(TkwBarWindowItem,
  Prop("Text", &Self::Text, &Self::SetText),
  Prop("OnChange", &Self::OnChange),
  Prop("OnCurChange", &Self::OnCurChange),
  Prop("OnEnter", &Self::OnEnter),
  Prop("OnExit", &Self::OnExit),
  Prop("OnKeyDown", &Self::OnKeyDown),
  Prop("OnKeyPress", &Self::OnKeyPress),
  Prop("OnKeyUp", &Self::OnKeyUp))

void TkwBarWindowItem::SetText(const String& Value) {
  // The comparison comes first so that committing the same text twice, as Enter followed by the
  // closing of the editor can do, fires OnChange only once.
  if (Value == FText) return;
  FText = Value;
  RepaintLinks();
  Change();
  // The OnChange handler may have altered what the links show, so they are repainted again after
  // it.
  RepaintLinks();
}

// The result is null both when no link is active and when the active link's control is of another
// kind, so callers test only the pointer.
TkwBarWinControl* TkwBarWindowItem::GetActiveWinControl() const {
  TkwBarItemLink* link = GetActiveLink();
  return link ? dynamic_cast<TkwBarWinControl*>(link->Control()) : nullptr;
}

// The choice depends on the active link having an edit control, not on that control being focused.
// Such a control without an edit window gives an empty string rather than the committed text.
String TkwBarWindowItem::GetCurrentText() const {
  TkwBarWinControl* control = GetActiveWinControl();
  return control ? control->GetText() : FText;
}

// With an active edit control the text goes to its edit window alone: FText keeps the committed
// value and OnChange does not fire until a commit.
void TkwBarWindowItem::SetCurrentText(const String& Value) {
  if (TkwBarWinControl* control = GetActiveWinControl())
    control->SetText(Value);
  else
    SetText(Value);
}

TkwBarItemLink* TkwBarWindowItem::GetFocusedLink() const {
  TkwBarWinControl* control = GetActiveWinControl();
  return control && control->Focused() ? control->Link() : nullptr;
}

bool TkwBarWindowItem::GetDroppedDown() const {
  TkwBarWinControl* control = GetActiveWinControl();
  return control && control->GetDropDownWindow() != nullptr;
}

void TkwBarWindowItem::FocusEditor(bool VisibleOnly) {
  for (int i = 0; i < GetLinkCount(); ++i) {
    auto* control = dynamic_cast<TkwBarWinControl*>(GetLink(i)->Control());
    TCustomkwBarControl* window = control ? control->Window() : nullptr;
    if (!window || !window->HandleAllocated()) continue;
    if (VisibleOnly && !IsWindowVisible(window->Handle())) continue;
    // The editor opens in a tool bar, which enters menu mode with the control; the first such link
    // lying in a menu is refused as the wrong kind of window, and nothing is focused.
    auto* toolbar = dynamic_cast<TkwBarControl*>(window);
    if (!toolbar) throw EInvalidCast("Transtypage de classe incorrect");
    toolbar->BeginMenuMode(control);
    // Entering menu mode can run code that frees the bar or rebuilds its controls, so both are
    // checked again before the click.
    if (IsLiveBarControl(window) && window->HasItemControl(control)) control->ControlClick(false);
    return;
  }
}

void TkwBarWindowItem::HideItemControl(TkwBarItemControl* Control) {
  if (auto* control = dynamic_cast<TkwBarWinControl*>(Control)) control->SetFocused(false);
}

void TkwBarWindowItem::Change() {
  // Loading sets the text without notifying. CurChange has no such test, because it reports typing
  // rather than a stored value.
  if (!IsLoading() && OnChange) OnChange(this);
}

void TkwBarWindowItem::CurChange() {
  if (OnCurChange) OnCurChange(this);
}

void TkwBarWindowItem::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TkwBarWindowItem::DoExit() {
  if (OnExit) OnExit(this);
}

// Key is passed by reference: the handler can replace it or set it to 0, and EditWndProc goes on
// with whatever is left in it.
void TkwBarWindowItem::DoKeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TkwBarWindowItem::DoKeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TkwBarWindowItem::DoKeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

// --- TkwBarEdit ---------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarEdit)
VELBOR_PUBLISHED(TkwBarEdit,
  Prop("Glyph", &Self::Glyph, &Self::SetGlyph),
  Prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex).Default(-1).Stored(&Self::IsImageIndexStored),
  Prop("MaxLength", &Self::MaxLength, &Self::SetMaxLength).Default(0),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("ShowCaption", &Self::ShowCaption, &Self::SetShowCaption).Default(false),
  Prop("Width", &Self::Width, &Self::SetWidth).Default(100),
  Prop("OnClick", &Self::OnClick).Stored(&Self::IsOnClickStored))

void TkwBarEdit::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  if (!IsLoading()) RebuildLinkBars();
}

void TkwBarEdit::SetWidth(int Value) {
  // The minimum is applied before the comparison. With a width of 20, asking for 5 becomes 20 and
  // counts as no change.
  EnsureMinItemWidth(Value);
  if (Value == FWidth) return;
  FWidth = Value;
  if (!IsLoading()) WidthChanged();
}

void TkwBarEdit::WidthChanged() {
  for (int i = 0; i < GetLinkCount(); ++i) {
    TkwBarItemLink* link = GetLink(i);
    // A link with a width of its own does not follow the item's width.
    if (link->UserDefine().Contains(udWidth)) continue;
    if (auto* control = dynamic_cast<TkwBarEditControl*>(link->Control())) control->WidthChanged();
  }
}

bool TkwBarEdit::AcceptsAccelerator(TkwBarItemLink* Link) const {
  if (!TkwBarWindowItem::AcceptsAccelerator(Link)) return false;
  TkwBarWindow* window = Link ? Link->GetBarControl() : nullptr;
  // Without a link there is no window to ask, so ShowCaption alone decides.
  return FShowCaption || (window && window->IsSubMenu());
}

void TkwBarEdit::DrawValue(TkwBarWinControl* Control, TkwBarItemLink*, TCanvas* Canvas, const TRect& Rect) {
  // An open editor shows the text being typed, which can differ from the committed one.
  String text = Control && Control->Focused() ? Control->GetText() : Text();
  if (const TkwBarItemControlPainter* painter = ItemPainterOf(BarManager()))
    painter->DrawEditText(Control, Canvas, Rect, text);
}

// --- TkwBarWinControl --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarWinControl)

namespace {
// The window property that leads a subclassed edit window to its control.
const char* const kControlProp = "VelborBarWinControl";

bool IsMoving(TkwBarWindow* Window) {
  auto* toolbar = dynamic_cast<TkwBarControl*>(Window);
  return toolbar && toolbar->IsMoving();
}

// GetKeyState sets the top bit of a 16-bit signed value while the key is down, which makes it
// negative. The toggle bit alone gives 1 and does not count as held.
bool IsKeyHeld(int Key) { return GetKeyState(Key) < 0; }
}  // namespace

TkwBarWinControl::TkwBarWinControl(TkwBarItemLink* ALink) : TkwBarItemControl(ALink) { IsWindowControl = true; }

TkwBarWinControl::~TkwBarWinControl() {
  // While the tool bar is being moved the edit window is not destroyed here, only detached by
  // Unsubclass. Otherwise DestroyEditWindow has already cleared FEditWindow and Unsubclass does
  // nothing.
  if (!IsMoving(BarWindow())) DestroyEditWindow();
  Unsubclass();
}

LRESULT CALLBACK TkwBarWinControl::SubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* control = static_cast<TkwBarWinControl*>(GetPropA(Wnd, kControlProp));
  if (!control) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  TMessage message;
  message.Msg = Msg;
  message.WParam = WParam;
  message.LParam = LParam;
  // An exception must not pass through the system code that called this procedure, so it is handed
  // to the application's handler here.
  try {
    control->EditWndProc(message);
  } catch (...) {
    HandleApplicationException(nullptr);
  }
  return message.Result;
}

void TkwBarWinControl::Subclass() {
  // FPreviousProc doubles as the mark of a subclassed window. A second call would store
  // SubclassProc as the previous procedure, and DefaultEditProc would then call itself without
  // end.
  if (!FEditWindow || FPreviousProc) return;
  // The property is set before the procedure is replaced, so the first message to reach
  // SubclassProc already finds its control. Unsubclass undoes the two in the opposite order for
  // the same reason.
  SetPropA(FEditWindow, kControlProp, this);
  FPreviousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(FEditWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TkwBarWinControl::SubclassProc)));
}

void TkwBarWinControl::Unsubclass() {
  if (!FEditWindow || !FPreviousProc) return;
  SetWindowLongPtrA(FEditWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPreviousProc));
  RemovePropA(FEditWindow, kControlProp);
  FPreviousProc = nullptr;
}

void TkwBarWinControl::DefaultEditProc(TMessage& Message) {
  if (FPreviousProc && FEditWindow)
    Message.Result = CallWindowProcA(FPreviousProc, FEditWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TkwBarWinControl::RemovePendingChars() {
  MSG pending;
  // The filter takes only WM_CHAR messages of this edit window. They are queued when a key press
  // is translated, so they can still be waiting after the key down has been handled.
  while (FEditWindow && PeekMessageA(&pending, FEditWindow, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

void TkwBarWinControl::CreateEditWindow() { Subclass(); }

void TkwBarWinControl::DestroyEditWindow() {
  if (!FEditWindow) return;
  // Closing comes first, while the edit window still exists, because SetFocused may read its text
  // to commit it and moves the focus elsewhere.
  SetFocused(false);
  HWND edit = FEditWindow;
  Unsubclass();
  // The field is cleared before the window is destroyed, so code that runs during the destruction
  // sees a control without an edit window. The window is no longer subclassed by then, and its
  // WM_DESTROY does not come back to EditWndProc.
  FEditWindow = nullptr;
  DestroyWindow(edit);
}

void TkwBarWinControl::WindowDestroying() { DestroyEditWindow(); }

String TkwBarWinControl::GetText() const {
  if (!FEditWindow) return String();
  // Read through a buffer of 256 characters: a longer text is cut to its first 255.
  char buffer[256];
  int got = int(SendMessageA(FEditWindow, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer)));
  // The clamp keeps the length within the buffer: 300 typed characters give 255, and a negative
  // result would give an empty string.
  return String(buffer, std::size_t(std::clamp(got, 0, int(sizeof(buffer)) - 1)));
}

void TkwBarWinControl::SetText(const String& Value) {
  if (!FEditWindow) return;
  SetWindowTextA(FEditWindow, Value.c_str());
  TkwBarWindowItem* item = WindowItem();
  // With the editor hidden the edit window has no width, so the new text shows only if the control
  // itself is redrawn.
  if (item && item->EditorHidden()) Repaint();
}

TRect TkwBarWinControl::GetEditRect() const {
  if (!GetEnabled()) return TRect();
  TRect r = FEditRect;
  TkwBarWindowItem* item = WindowItem();
  // Zero width hides the edit window while it still holds the keyboard focus and receives the
  // keys.
  if (item && item->EditorHidden()) r.Right = r.Left;
  return r;
}

bool TkwBarWinControl::CanClick() const { return IsRotatedBarControl(BarWindow()); }

void TkwBarWinControl::ControlInactivate(bool Now) {
  TkwBarItemControl::ControlInactivate(Now);
  SetFocused(false);
}

void TkwBarWinControl::BeforeClick(bool ByMouse) {
  SetFocused(true);
  TkwBarItemControl::BeforeClick(ByMouse);
}

// Opening places, fills and focuses the edit window; closing hides it, gives the focus back and
// may commit the text. FFocused changes before any window call in both directions, because those
// calls send focus messages back into EditWndProc, which reads it, and a nested call with the same
// value ends at the first test.
void TkwBarWinControl::SetFocused(bool Value) {
  if (Value == FFocused) return;
  TCustomkwBarControl* window = Window();
  TkwBarManager* manager = GetBarManager();
  if (Value) {
    // A control made before its bar window had a handle makes its edit window now.
    if (!FEditWindow) CreateEditWindow();
    // FFocused is still false here, so a failed opening leaves the control closed and it can be
    // tried again.
    if (!FEditWindow || !window) return;
    FFocused = true;
    HWND focus = GetFocus();
    // GetFocus gives null when no window of this thread has the focus. The owner form then stands
    // in as the window to return to.
    if (!focus || !IsWindowVisible(focus)) {
      TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
      focus = form && form->HandleAllocated() ? form->Handle() : nullptr;
    }
    FFocusBefore = focus;
    SendMessageA(FEditWindow, WM_SETFONT, reinterpret_cast<WPARAM>(window->GetFont()), FALSE);
    if (!Active()) ControlActivate(true);
    // Activating the control can run code that destroys the edit window, so it is checked again
    // before it is placed.
    if (!FEditWindow) return;
    TRect r = GetEditRect();
    SetWindowPos(FEditWindow, HWND_TOP, r.Left, r.Top, r.Width(), r.Height(), SWP_SHOWWINDOW);
    window->Painter()->AdjustEditWindow(this, FEditWindow, r);
    {
      // While the flag is set, the change notification caused by loading the text is not reported
      // as typing. The guard clears it even if an exception is thrown.
      FSettingText = true;
      TScopeGuard guard([&] { FSettingText = false; });
      if (TkwBarWindowItem* item = WindowItem()) SetText(item->Text());
    }
    ::SetFocus(FEditWindow);
    return;
  }
  FFocused = false;
  if (FEditWindow) ShowWindow(FEditWindow, SW_HIDE);
  // While the manager's activation guard is set the focus is left where it is, and FFocusBefore is
  // kept.
  if (!manager || !manager->ActivationGuard()) {
    TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
    // The customizing window taking the focus back must not cover the customizing popup.
    const TkwCustomizingFormHooks& hooks = CustomizingFormHooks();
    bool topmost = FFocusBefore && hooks.OwnsWindow && hooks.SetTopmost && hooks.OwnsWindow(FFocusBefore);
    if (topmost) hooks.SetTopmost(true);
    // The remembered window may have been destroyed or hidden while the editor was open. The focus
    // then goes to the owner form, or to the window after it in the Z order when the form is
    // hidden.
    if (FFocusBefore && IsWindow(FFocusBefore) && IsWindowVisible(FFocusBefore))
      ::SetFocus(FFocusBefore);
    else if (form && form->HandleAllocated() && IsWindowVisible(form->Handle()))
      ::SetFocus(form->Handle());
    else if (form && form->HandleAllocated())
      ::SetFocus(GetNextWindow(form->Handle(), GW_HWNDNEXT));
    if (topmost) hooks.SetTopmost(false);
    FFocusBefore = nullptr;
  }
  // Leaving the editor commits what was typed, unless it was left with Escape.
  bool escape = IsKeyHeld(VK_ESCAPE) && !IsKeyHeld(VK_CONTROL) && !IsKeyHeld(VK_MENU);
  // The commit comes last, so OnChange runs with the editor already closed and the focus returned.
  // Without AlwaysSaveText, closing discards the typed text unless Enter or Tab committed it
  // earlier.
  if (manager && manager->AlwaysSaveText && !escape)
    if (TkwBarWindowItem* item = WindowItem()) item->SetText(GetText());
}

void TkwBarWinControl::EditWndProc(TMessage& Message) {
  TCustomkwBarControl* window = Window();
  TkwBarWindowItem* item = WindowItem();
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (item) item->DoEnter();
      DefaultEditProc(Message);
      return;
    case WM_KILLFOCUS: {
          // The guard fires DoExit on every way out of this block, after HideAll where that is
          // called. It uses only the local item pointer and not the control, which closing the bar
          // may free.
          TScopeGuard exit([&] {
        if (item) item->DoExit();
      });
      // The focus was taken while the editor is still open, not given up by SetFocused(false), so
      // the whole bar is closed.
      if (FFocused) {
        DefaultEditProc(Message);
        if (window && IsLiveBarControl(window)) window->HideAll();
        return;
      }
      if (dynamic_cast<TkwBarControl*>(window)) {
        HWND to = reinterpret_cast<HWND>(Message.WParam);
        // A window that is not a tool bar is replaced by its parent. When the focus moves to
        // another edit window on this same bar, the parent is this bar and it stays open.
        if (to && !dynamic_cast<TkwBarControl*>(FindControl(to))) to = GetParent(to);
        if (!window->HandleAllocated() || to != window->Handle()) {
          // The focus left the bar.
          DefaultEditProc(Message);
          RemovePendingChars();
          if (IsLiveBarControl(window)) window->HideAll();
          return;
        }
      }
      // The focus stayed within the bar, or the window is not a tool bar: the message only goes on
      // to the edit window's own procedure.
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      if (item) {
        if (Message.Msg == WM_CHAR) {
          char key = char(Message.WParam);
          item->DoKeyPress(key);
          if (key == 0) return;
          // The cast through BYTE prevents sign extension: the character 0xE9 is -23 as a signed
          // char and would become a huge WPARAM, whereas this gives 233.
          Message.WParam = WPARAM(BYTE(key));
        } else {
          WORD key = WORD(Message.WParam);
          TShiftState shift = KeyDataToShiftState(Message.LParam);
          if (Message.Msg == WM_KEYDOWN)
            item->DoKeyDown(key, shift);
          else
            item->DoKeyUp(key, shift);
          if (key == 0) return;
          Message.WParam = key;
        }
      }
      // From here on only key downs remain, with the key as the item's handler left it. Key ups
      // and characters go to the edit window through the end of the method.
      if (Message.Msg != WM_KEYDOWN) break;
      WORD key = WORD(Message.WParam);
      if (key == VK_TAB && window) {
        // The character already queued for Tab is dropped before the key is handed to the bar
        // window, or the edit window would still receive it.
        RemovePendingChars();
        SendMessageA(window->Handle(), WM_KEYDOWN, Message.WParam, Message.LParam);
        return;
      }
      if ((key == VK_RETURN || key == VK_ESCAPE) && window) {
        // Deselecting closes this editor.
        window->ActivateItem(nullptr);
        RemovePendingChars();
        // Closing the editor can run handlers that free the bar, so it is checked before it is
        // used again.
        if (!IsLiveBarControl(window)) return;
        if (key == VK_ESCAPE) {
          // Escape leaves only the editor: the item stays selected as if by keyboard, provided the
          // bar still has this control. Enter closes the whole bar instead.
          if (window->HasItemControl(this)) {
            SelectedByMouse = false;
            window->SetSelectedItem(this);
          }
        } else {
          window->HideAll();
        }
        return;
      }
      DefaultEditProc(Message);
      return;
    }
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      if (Message.Msg == WM_SYSKEYDOWN) {
        ++FSysKeyCount;
      } else if (FSysKeyCount == 0) {
        // The matching key down went to another window or has already been handled, so this
        // release is ignored.
        return;
      } else {
        --FSysKeyCount;
      }
      // Alt going down only raises the count, as its meaning depends on what follows. Released
      // alone, it goes from 1 to 0 and is handled below as a lone Alt. With Alt+F, the F press
      // raises the count to 2, is handled and resets it to 0, so both releases are ignored and the
      // main menu does not open after the accelerator.
      if (Message.Msg == WM_SYSKEYDOWN && Message.WParam == VK_MENU) break;
      FSysKeyCount = 0;
      WPARAM key = Message.WParam;
      LPARAM data = Message.LParam;
      bool shiftF10 = key == VK_F10 && IsKeyHeld(VK_SHIFT);
      if (window && IsLiveBarControl(window)) window->HideAll();
      if (shiftF10) return;
      // The bar library takes the key as its keyboard hook would: an Alt released alone opens the
      // main menu, Alt with a letter runs the accelerator.
      bool altAlone = key == VK_MENU && Message.Msg == WM_SYSKEYUP;
      // Bits 30 and 31 of the key data mark a key being released; they are added for a key up so
      // that the data has that form.
      HandBarKey(key, data | (Message.Msg == WM_SYSKEYUP ? LPARAM(0xC0000000) : 0), altAlone);
      // The key may have run a command that destroyed the edit window, and there is then nothing
      // to pass the message to.
      if (!FEditWindow) return;
      break;
    }
    case WM_RBUTTONDOWN:
      if (window && window->HandleAllocated()) {
        // The casts to short keep negative coordinates: a low word of 0xFFFF is -1, not 65535. The
        // point is then converted from the edit window to the bar window, which handles the right
        // press in its place.
        POINT p = {short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
        MapWindowPoints(FEditWindow, window->Handle(), &p, 1);
        SendMessageA(window->Handle(), WM_RBUTTONDOWN, Message.WParam, MAKELPARAM(p.x, p.y));
      }
      return;
    default:
      break;
  }
  // While the edit window holds the mouse capture, as when text is selected by dragging, the
  // messages go straight to it even when the pointer leaves the edit rectangle.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL && window && window->HandleAllocated() &&
      GetCapture() != FEditWindow && Link()) {
    POINT p = {short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
    MapWindowPoints(FEditWindow, window->Handle(), &p, 1);
    TPoint point(p.x, p.y);
    // A press beside the edit part of the item (on a combo's button) is the bar's.
    if (!GetEditRect().Contains(point) && Link()->ItemRect.Contains(point)) return;
  }
  // This is reached when the edit window is destroyed from outside, for instance along with its
  // bar window, since DestroyEditWindow removes the subclassing first. The editor is closed while
  // its text can still be read.
  if (Message.Msg == WM_DESTROY) {
      SetFocused(false);
    HWND edit = FEditWindow;
    DefaultEditProc(Message);
    // The fields are cleared only if they still refer to the window being destroyed.
    if (edit == FEditWindow) {
      Unsubclass();
      FEditWindow = nullptr;
    }
    return;
  }
  DefaultEditProc(Message);
}

// --- TkwBarEditControl -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarEditControl)

TkwBarEditControl::TkwBarEditControl(TkwBarItemLink* ALink) : TkwBarWinControl(ALink) {
  // A tool bar being moved makes its controls again when the move ends.
  if (!IsMoving(BarWindow())) CreateEditWindow();
}

bool TkwBarEditControl::ShowsCaption() const {
  TkwBarEdit* item = Edit();
  TkwBarWindow* window = BarWindow();
  return (window && window->IsSubMenu()) || (item && item->ShowCaption());
}

int TkwBarEditControl::GetCaptionWidth() const {
  TCustomkwBarControl* window = Window();
  if (!ShowsCaption() || !window) return 0;
  // The ampersands that mark accelerators are not drawn as characters, so they are removed before
  // measuring.
  int width = window->Canvas()->TextWidth(RemoveAmpersands(GetCaption()));
  return window->Painter()->GetEditCaptionWidth(const_cast<TkwBarEditControl*>(this), width);
}

int TkwBarEditControl::CalcHeight() {
  TCustomkwBarControl* window = Window();
  if (!window) return 0;
  int height = window->RowHeight();
  if (ShowsCaption()) height = std::max(height, window->RowUnit());
  return height;
}

int TkwBarEditControl::GetMinWidth() { return GetCaptionWidth() + 20; }

// The item's width covers only the edit part, and the caption is added to it: a caption of 40 with
// a link width of 100 gives 140. The minimum for the same caption is 60.
int TkwBarEditControl::CalcWidth() { return GetCaptionWidth() + (Link() ? Link()->GetWidth() : 100); }

bool TkwBarEditControl::IsSelected() const {
  TkwBarWindow* window = BarWindow();
  // While the bar is being customized a selected item is not drawn as an active editor.
  return TkwBarWinControl::IsSelected() && !(window && window->IsCustomizing());
}

void TkwBarEditControl::BeforeClick(bool ByMouse) {
  TkwBarWinControl::BeforeClick(ByMouse);
  // The base has just opened the editor, if it could. Selecting from 0 to -1 selects the whole
  // text, so typing replaces it.
  if (Focused() && FEditWindow) SendMessageA(FEditWindow, EM_SETSEL, 0, -1);
}

void TkwBarEditControl::WidthChanged() {
  if (TkwBarWindow* window = BarWindow()) window->RepaintBar();
}

void TkwBarEditControl::CreateEditWindow() {
  TCustomkwBarControl* window = Window();
  // An edit window needs its parent's handle. When the bar has none yet, nothing is made, and
  // SetFocused tries again on opening.
  if (!window || !window->HandleAllocated() || FEditWindow) return;
  DWORD style = window->Painter()->GetEditWindowStyle() | WS_CHILD;
  // The size of 100 by 100 is only provisional; SetFocused places the window over the edit
  // rectangle each time it opens.
  FEditWindow = CreateWindowExA(0, "EDIT", "", style, 0, 0, 100, 100, window->Handle(), nullptr, MainInstance(),
                                nullptr);
  if (!FEditWindow) return;
  if (TkwBarEdit* item = Edit()) {
    SetWindowTextA(FEditWindow, item->Text().c_str());
    SendMessageA(FEditWindow, EM_LIMITTEXT, WPARAM(item->MaxLength()), 0);
  }
  // Subclassing comes last, so the initial text and limit are set before any message is routed
  // through EditWndProc.
  TkwBarWinControl::CreateEditWindow();
}

void TkwBarEditControl::SetFocused(bool Value) {
  if (Value == Focused()) return;
  if (Value && FEditWindow) {
    TkwBarEdit* item = Edit();
    // A hidden editor is treated as read-only too. The state is sent on opening, so changing
    // ReadOnly on the item does not affect an editor that is already open.
    bool readOnly = item && (item->ReadOnly() || item->EditorHidden());
    SendMessageA(FEditWindow, EM_SETREADONLY, readOnly, 0);
  }
  TkwBarWinControl::SetFocused(Value);
}

void TkwBarEditControl::SetText(const String& Value) {
  // The old text is read before it is replaced, so the painter can be told whether the text really
  // changed.
  String before = GetText();
  TkwBarWinControl::SetText(Value);
  if (FEditWindow) PainterOf(this)->SelectEditText(this, FEditWindow, before != Value);
}

void TkwBarEditControl::EditWndProc(TMessage& Message) {
  TkwBarEdit* item = Edit();
  if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB) && item) {
    // Enter and Tab commit what was typed.
    if (Message.WParam == VK_RETURN && Link()) {
      TkwBarItemLink* original = Link()->GetOriginalLink();
      original->MarkUsed(true);
    }
    HWND edit = FEditWindow;
    // The commit precedes the base handling, so OnChange fires before OnKeyDown for these two
    // keys. A handler that cancels the key there does not undo the commit.
    item->SetText(GetText());
    // A handler closed the editor (or rebuilt the bar): nothing more is done with the window.
    if (!edit || edit != FEditWindow || !IsWindowVisible(edit)) return;
  } else if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == EN_CHANGE) {
    // Only typing is reported. Text loaded by SetFocused arrives with SettingText set and is left
    // out.
    if (!SettingText() && item) item->CurChange();
    return;
  }
  TkwBarWinControl::EditWndProc(Message);
}

TRect TkwBarEditControl::DrawCaptionAndFrame(const TRect& Rect, int Kind, bool Selected) {
  TCustomkwBarControl* window = Window();
  HDC dc = window->Canvas()->Handle();
  const TkwBarItemControlPainter* painter = window->Painter();
  // The same rectangle goes through both painter calls, caption first, so the frame is drawn
  // around what the caption leaves.
  TRect r = Rect;
  if (ShowsCaption()) painter->DrawEditCaption(this, dc, Selected, Kind, r);
  painter->DrawEditFrame(this, dc, Selected, Kind, r);
  return r;
}

void TkwBarEditControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = Window();
  if (!window || Rect.Width() == 0) return;
  TRect inner = DrawCaptionAndFrame(Rect, Kind, IsSelected());
  // GetEditRect relies on this value, so the edit window opens where the item was last drawn while
  // enabled.
  if (GetEnabled()) SetEditRectField(inner);
  // While the editor is open the edit window shows the value.
  if (!(Focused() && GetEnabled())) DrawValuePart(window->Canvas()->Handle(), inner);
}

void TkwBarEditControl::DrawValuePart(HDC DC, const TRect& Rect) {
  TkwBarEdit* item = Edit();
  PainterOf(this)->DrawEditValue(this, DC, false, Rect, item ? item->Text() : String(), false);
}
