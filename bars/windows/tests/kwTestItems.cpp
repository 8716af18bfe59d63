// This file implements the bar items the bar windows' tests use.
#include "kwTestItems.h"

#include <algorithm>

#include "Menus.h"
#include "kwBarControl.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"

namespace {
TCustomkwBarControl* WindowOf(const TkwBarItemControl* Control) { return ControlWindow(Control); }

// Ampersands are stripped first, so accelerator marks add nothing to the measured width. Without a
// window there is no canvas to measure on and the result is 0.
int TextWidthIn(TCustomkwBarControl* Window, const String& Text) {
  return Window ? Window->Canvas()->TextWidth(RemoveAmpersands(Text)) : 0;
}

bool IsRotated(const TkwBarItemControl* Control) { return IsRotatedBarControl(Control->BarWindow()); }
}  // namespace

// --- Button ---------------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarButton)

TkwBarButton::TkwBarButton(TComponent* AOwner) : TkwBarItem(AOwner) {}

TkwBarButton::~TkwBarButton() {
  delete FDropDownLinks;
  FDropDownLinks = nullptr;
}

// Clears the down state because SetDown accepts true only for bsChecked. The bars are rebuilt
// rather than repainted since the style affects size: bsDropDown adds the arrow's width in
// CalcWidth.
void TkwBarButton::SetButtonStyle(TkwBarButtonStyle Value) {
  if (Value == FButtonStyle) return;
  FButtonStyle = Value;
  FDown = false;
  RebuildLinkBars();
}

// Setting true is ignored unless the style is bsChecked, while clearing works in any style.
void TkwBarButton::SetDown(bool Value) {
  if (Value == FDown || (Value && FButtonStyle != bsChecked)) return;
  FDown = Value;
  RepaintLinks();
}

void TkwBarButton::SetPaintStyle(TkwBarPaintStyle Value) {
  if (Value == FPaintStyle) return;
  FPaintStyle = Value;
  RebuildLinkBars();
}

// Creates the links on first use. The button owns them and deletes them in its destructor.
TkwBarItemLinks* TkwBarButton::DropDownLinks() {
  if (!FDropDownLinks) FDropDownLinks = new TkwBarItemLinks(BarManager(), this);
  return FDropDownLinks;
}

// An enabled button in a menu, or one with no window, takes its accelerator whatever it shows. On
// a bar the link's paint style must include the caption, where the accelerator letter can be seen.
bool TkwBarButton::AcceptsAccelerator(TkwBarItemLink* Link) const {
  if (!Enabled()) return false;
  TkwBarWindow* window = Link ? Link->GetBarControl() : nullptr;
  if (!window || window->IsSubMenu()) return true;
  TkwBarPaintStyle style = Link->GetPaintStyle();
  return style == psCaption || style == psCaptionGlyph;
}

void TkwBarButton::DoClick() {
  ++Clicks;
  TkwBarItem::DoClick();
}

// --- Button control ------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarButtonControl)

TkwBarButtonControl::~TkwBarButtonControl() {
  // The menu is detached from this control before it closes, so that closing cannot reach back
  // into a control that is being destroyed.
  if (auto* menu = dynamic_cast<TkwBarSubMenuControl*>(GetSubMenuControl()); menu && !menu->IsClosing()) {
    menu->SetOwnerItemControl(nullptr);
    menu->CloseAndFree();
  }
}

// On a bar, a psStandard button without a glyph would have nothing to show, so it is treated as
// psCaption. Sizing and drawing both go through this result and therefore agree.
TkwBarPaintStyle TkwBarButtonControl::GetPaintStyle() const {
  TkwBarPaintStyle style = Link() ? Link()->GetPaintStyle() : psStandard;
  if (IsWindowNotMenu() && style == psStandard && !HasGlyph()) style = psCaption;
  return style;
}

bool TkwBarButtonControl::ShowsCaption() const {
  TkwBarPaintStyle style = GetPaintStyle();
  return style == psCaption || style == psCaptionGlyph;
}

int TkwBarButtonControl::GetArrowWidth() const {
  TCustomkwBarControl* window = WindowOf(this);
  if (window && window->IsSubMenu()) return window->MenuArrowWidth();
  TkwBarManager* manager = GetBarManager();
  return manager ? manager->ArrowWidth() : 11;
}

// Tests the cursor's current position, not that of a stored mouse message, against the arrow strip
// in client coordinates. Right and bottom edges are exclusive: with ItemRect.Right at 100 and an
// arrow of 11, x from 89 to 99 counts as hot.
bool TkwBarButtonControl::IsArrowHot() const {
  TkwBarButton* button = Button();
  TCustomkwBarControl* window = WindowOf(this);
  if (!button || button->ButtonStyle() != bsDropDown || !window || !window->HandleAllocated() || !Link()) return false;
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(window->Handle(), &p);
  const TRect& r = Link()->ItemRect;
  return p.x >= r.Right - GetArrowWidth() && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

int TkwBarButtonControl::CalcHeight() {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarManager* manager = GetBarManager();
  if (!window || !manager) return 0;
  if (window->IsSubMenu()) return window->Painter()->GetSubItemHeight(this, true);
  int height = window->RowUnit();
  int buttonHeight = IsRotated(this) ? manager->ButtonSize() : manager->ButtonWidth();
  // With a caption, the row unit is the minimum: a row of 25 and a button of 22 give 25. Without
  // one, the button measure alone decides, even if it is smaller than the row.
  if (ShowsCaption())
    height = std::max(height, buttonHeight);
  else
    height = buttonHeight;
  // A rotated caption runs along the height, so the extent needed is the one CalcWidth measures.
  if (IsRotated(this) && ShowsCaption()) return CalcWidth();
  return height;
}

int TkwBarButtonControl::CalcWidth() {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarManager* manager = GetBarManager();
  if (!window || !manager) return 0;
  int row = window->RowUnit();
  if (window->IsSubMenu()) {
    // With a row unit of 20 and a caption 50 wide this gives 50 + 40 + 6 = 96. A shortcut text 40
    // wide adds 40 + 20 - 6, for 150 in total, before the painter's adjustment.
    int width = TextWidthIn(window, GetCaption()) + 2 * row + 6;
    if (TShortCut shortCut = GetShortCut()) width += TextWidthIn(window, ShortCutToText(shortCut)) + row - 6;
    window->Painter()->AdjustMenuButtonWidth(this, width);
    return width;
  }
  int width;
  // A caption alone is padded by one font size, half of which Draw puts to its left. With a glyph,
  // the room is the button size plus 4: a text of 40 and a button size of 23 make 67.
  if (ShowsCaption())
    width = TextWidthIn(window, GetCaption()) +
            (GetPaintStyle() == psCaption ? window->Font()->Size() : manager->ButtonSize() + 4);
  else
    width = manager->ButtonSize();
  if (Button() && Button()->ButtonStyle() == bsDropDown) width += GetArrowWidth();
  return width;
}

// cstDown has two sources: a button that is down, and, in the flat look, a drop-down button whose
// menu is open.
TkwCellStates TkwBarButtonControl::CellStates(int) const {
  TkwCellStates states;
  if (IsSelected()) states.Include(cstSelected);
  if (DrawnPressed()) states.Include(cstPressed);
  TkwBarButton* button = Button();
  if (button && button->Down()) states.Include(cstDown);
  if (button && button->ButtonStyle() == bsDropDown) {
    states.Include(cstSplit).Include(cstOpensMenu);
    TCustomkwBarControl* window = WindowOf(this);
    if (FDroppedDown && window && window->Painter()->IsFlatButtonLook() && GetSubMenuControl()) states.Include(cstDown);
  }
  if (!HasGlyph()) states.Include(cstNoGlyph);
  return states;
}

// A running click state shows as pressed at once, except on checked buttons. Otherwise the mouse
// must be pressing the selected button in an active window, away from the arrow and with no menu
// dropped, so the main part and the arrow never look pressed for the same press.
bool TkwBarButtonControl::DrawnPressed() const {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarButton* button = Button();
  if (!window || !button) return false;
  if (ClickState() && button->ButtonStyle() != bsChecked) return true;
  return IsSelected() && window->IsActive() && IsPressedUnderMouse() && !IsArrowHot() && !FDroppedDown;
}

void TkwBarButtonControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarButton* button = Button();
  if (!window || !button || Rect.IsEmpty()) return;
  // Counted only after the early return, so a call with an empty rectangle or no window leaves the
  // counter alone.
  ++button->Draws;
  const TkwBarItemControlPainter* painter = window->Painter();
  HDC dc = window->Canvas()->Handle();
  bool dropDown = button->ButtonStyle() == bsDropDown;
  TRect r = Rect;
  TRect arrow;
  // The arrow strip is cut off before anything is laid out, so glyph and caption cannot run under
  // it. A button from 0 to 60 with an arrow of 11 keeps 0 to 49 for its content.
  if (dropDown) {
    arrow = TRect(r.Right - GetArrowWidth(), r.Top, r.Right, r.Bottom);
    r.Right = arrow.Left;
  }
  bool selected = IsSelected();
  if (Kind == ilMenu) {
    painter->DrawGlyphAndCaption(this, dc, button->Down(), selected, true, r);
    // The shortcut shares the caption's rectangle but is right-aligned, ending 5 pixels before the
    // edge. CalcWidth reserves room for both texts.
    if (TShortCut shortCut = GetShortCut()) {
      TRect text = r;
      text.Right -= 5;
      painter->DrawCaption(this, dc, ShortCutToText(shortCut), text, caRight, GetEnabled(), selected, false, false,
                           true);
    }
  } else {
    TkwCellStates states = CellStates(Kind);
    painter->DrawGlyph(this, r, states, Kind, GetImageIndex(), GetImages(), GetGlyph());
    if (ShowsCaption()) {
      TRect text = r;
      TkwBarManager* manager = GetBarManager();
      if (GetPaintStyle() == psCaption)
        text.Left += window->Font()->Size() / 2;
      else
        text.Left += manager ? manager->ButtonSize() : 0;
      if (states.Contains(cstPressed)) painter->ShiftPressedCaption(this, true, text);
      // On bars the caption keeps its colour while hot (the highlight-text colour is the menus').
      painter->DrawCaption(this, dc, GetCaption(), text, caLeft, GetEnabled(), false, Kind == ilRotated, false, true);
    }
  }
  if (dropDown) {
    COLORREF arrowColor;
    HBRUSH face;
    painter->GetPaintColors(this, Kind, FDroppedDown, selected, GetEnabled(), arrowColor, face);
    painter->DrawButtonArrowPart(this, dc, arrow, face, arrowColor, selected, DrawnPressed(), FDroppedDown,
                                 button->DropDownEnabled, GetSubMenuControl() != nullptr, Kind);
  }
}

// The links belong to the button item, but FDroppedDown belongs to this control. The flag is
// tested first so that a control which did not drop the menu down does not claim it.
TkwBarWindow* TkwBarButtonControl::GetSubMenuControl() const {
  TkwBarButton* button = Button();
  TkwBarItemLinks* links = button ? button->GetDropDownLinks() : nullptr;
  return FDroppedDown && links ? links->BarControl() : nullptr;
}

// Opens the drop-down menu beside or below the button. The order is: mark as dropped, create the
// menu window, place it, connect it to this control and its window, then show it. A call while the
// menu is already down does nothing.
void TkwBarButtonControl::DropDown(bool ByMouse) {
  TkwBarButton* button = Button();
  TCustomkwBarControl* window = WindowOf(this);
  if (FDroppedDown || !button || !window || !GetEnabled() || !button->DropDownEnabled) return;
  TkwBarItemLinks* links = button->DropDownLinks();
  if (links->GetVisibleItemCount() == 0) return;
  // Set before the menu exists so that a nested call returns early and GetSubMenuControl reports
  // the menu once it is created. It must be taken back if no menu results.
  FDroppedDown = true;
  if (!Active()) ControlActivate(true);
  Repaint();
  links->CreateBarControl();
  auto* menu = dynamic_cast<TkwBarSubMenuControl*>(links->BarControl());
  if (!menu) {
    FDroppedDown = false;
    return;
  }
  TRect r = Link()->ItemRect;
  TPoint point;
  // From a menu or a vertical bar the popup opens to the right, otherwise below. For an ItemRect
  // of (10, 5, 60, 25), below means the point (10, 25) with OwnerHeight 20, and a vertical bar
  // gives (60, 5) with OwnerWidth 50.
  bool sideways = window->IsSubMenu() || IsVerticalBarControl(window);
  if (sideways) {
    point = TPoint(r.Right, r.Top - (window->IsSubMenu() ? window->Painter()->GetSubMenuTopOffset() : 0));
    menu->OwnerWidth = r.Width();
  } else {
    point = TPoint(r.Left, r.Bottom);
    menu->OwnerHeight = r.Height();
  }
  ::ClientToScreen(window->Handle(), AsPOINT(&point));
  if (window->IsFlatLook()) menu->SetOwner(window->GetItemScreenRect(this), window);
  // The menu needs its owner control, parent bar and position in place before Show, which already
  // makes it visible.
  menu->SetOwnerItemControl(this);
  menu->SetBounds(point.X, point.Y, menu->Width(), menu->Height());
  window->SetChildMenu(menu);
  menu->SetParentBarControl(window);
  menu->Show();
  // Showing a menu can run other code that closes it again, so the pointer is checked before
  // further use.
  if (!IsLiveBarControl(menu)) return;
  // A menu opened from the keyboard starts with its first selectable entry active, so the next key
  // has something to act on. A mouse opening leaves the choice to the pointer.
  if (!ByMouse) {
    if (TkwBarItemLink* first = links->GetFirstSelectableLink()) {
      if (!first->Control()) first->CreateItemControl();
      if (first->Control()) menu->ActivateItem(first->Control());
    }
  }
  // The window is checked first, then whether it still holds this control; only after both may
  // members of this object be used.
  if (IsLiveBarControl(window) && window->HasItemControl(this) && window->Painter()->RedrawsOnDropDown()) Repaint();
}

// Clears the state only and does not close the menu, unlike ControlInactivate.
void TkwBarButtonControl::ResetDropDown() {
  FDroppedDown = false;
  if (auto* toolbar = dynamic_cast<TkwBarControl*>(WindowOf(this))) toolbar->SetMenuOpenedByKeyboard(false);
}

void TkwBarButtonControl::BeforeClick(bool ByMouse) {
  TkwBarButton* button = Button();
  if (button && button->ButtonStyle() == bsDropDown && ByMouse && FArrowPressed) {
    DropDown(true);
    return;
  }
  Repaint();
}

// A click while the menu is down is ignored. A checked button toggles before the base class
// handles the click, so code run from there sees the new state.
void TkwBarButtonControl::Click(bool ByMouse) {
  if (FDroppedDown) return;
  TkwBarButton* button = Button();
  if (button && button->ButtonStyle() == bsChecked) button->SetDown(!button->Down());
  TCustomkwBarControl* window = WindowOf(this);
  ControlInactivate(true);
  // Inactivating may destroy the window or this control. The window pointer was saved beforehand
  // so this test reads no member of a control that may be gone.
  if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
  TkwBarItemControl::Click(ByMouse);
}

void TkwBarButtonControl::ControlInactivate(bool Now) {
  if (FDroppedDown) {
    // The menu must be fetched while FDroppedDown is still set, since GetSubMenuControl returns
    // null afterwards. The flag is then cleared before closing, so a nested call finds nothing
    // left to close.
    if (auto* menu = dynamic_cast<TkwBarSubMenuControl*>(GetSubMenuControl())) {
      menu->SetOwnerItemControl(nullptr);
      FDroppedDown = false;
      menu->CloseAndFree();
    }
    FDroppedDown = false;
  }
  TkwBarItemControl::ControlInactivate(Now);
}

bool TkwBarButtonControl::IsSelected() const { return ClickState() || TkwBarItemControl::IsSelected(); }

// In a menu, Up and Down are left for moving between entries and only Right opens the drop-down.
// On a bar it is Up or Down.
bool TkwBarButtonControl::WantsKey(WORD Key) const {
  TkwBarButton* button = Button();
  if (!button || button->ButtonStyle() != bsDropDown) return false;
  TCustomkwBarControl* window = WindowOf(this);
  if (window && window->IsSubMenu()) return Key == VK_RIGHT;
  return Key == VK_UP || Key == VK_DOWN;
}

void TkwBarButtonControl::KeyDown(WORD& Key) {
  if (Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) DropDown(false);
}

// --- Sub-item -----------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarSubItem)

TkwBarSubItem::TkwBarSubItem(TComponent* AOwner) : TkwBarItem(AOwner) {
  FLinks = new TkwBarItemLinks(BarManager(), this);
}

TkwBarSubItem::~TkwBarSubItem() {
  delete FLinks;
  FLinks = nullptr;
}

void TkwBarSubItem::PaintMenuBar(TCanvas* Canvas, const TRect& R) {
  if (OnPaintBar) OnPaintBar(this, Canvas, R);
}

// --- Sub-item control ----------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarSubItemControl)

namespace {
// At most one delayed open or close is pending at a time.
TkwBarSubItemControl* PendingControl = nullptr;
// Meaningful only while PendingControl is set: true for a delayed open, false for a delayed close.
// CancelPending leaves it unchanged.
bool PendingOpens = false;
UINT_PTR PendingTimer = 0;

// The timers have no window, so they can be stopped only by the id SetTimer returned. Losing that
// id would leave the timer firing.
void CancelPending() {
  if (PendingTimer) KillTimer(nullptr, PendingTimer);
  PendingTimer = 0;
  PendingControl = nullptr;
}

// Called from the system's message dispatch, which C++ exceptions must not cross.
void CALLBACK PendingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  try {
    TkwBarSubItemControl::RunPending();
  } catch (...) {
    // A menu that fails to open or close stays as it is.
  }
}
}  // namespace

// The request is copied and cancelled before it is carried out. That makes the repeating timer
// fire once, and lets the activation or closing schedule a new request without having it wiped out
// here.
void TkwBarSubItemControl::RunPending() {
  TkwBarSubItemControl* control = PendingControl;
  bool opens = PendingOpens;
  CancelPending();
  if (!control) return;
  if (opens)
    control->ControlActivate(true);
  else
    control->ControlInactivate(true);
}

TkwBarSubItemControl::~TkwBarSubItemControl() {
  // A timer left running would otherwise call into a destroyed control.
  if (PendingControl == this) CancelPending();
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  if (menu && GetItem() && !GetItem()->IsDestroying() && !menu->IsClosing()) {
    menu->SetOwnerItemControl(nullptr);
    menu->CloseAndFree();
  }
}

// The menu is found through the item, so every control of the same item sees the same menu,
// whichever of them opened it.
TkwBarSubMenuControl* TkwBarSubItemControl::GetSubMenuWindow() const {
  TkwBarSubItem* item = SubItem();
  return item ? dynamic_cast<TkwBarSubMenuControl*>(item->ItemLinks()->BarControl()) : nullptr;
}

// Highlights the entry and then opens its menu, either at once or after a 400 ms wait when
// hovering in a menu. If the item's menu is already open through another link's control, that one
// is closed first, because the item has only one menu.
void TkwBarSubItemControl::ControlActivate(bool Now) {
  TkwBarSubItem* item = SubItem();
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarManager* manager = GetBarManager();
  if (!item || !window || !manager) return;
  if (GetSubMenuWindow()) {
    TkwBarItemLink* active = item->GetActiveLink();
    if (!active || active->Control() == this) {
      // Coming back to the entry whose menu is open calls off a close that was waiting.
      if (PendingControl == this) CancelPending();
      return;
    }
    active->Control()->ControlInactivate(true);
    if (!IsLiveBarControl(window)) return;
  }
  TkwBarItemControl::ControlActivate(Now);
  // A disabled entry is still highlighted but opens nothing, except in design mode.
  if (!GetEnabled() && !manager->IsDesigning()) return;
  // Entries on a bar never wait for the timer: they either stop at the highlight or open
  // immediately.
  if (!window->IsSubMenu()) {
    auto* toolbar = dynamic_cast<TkwBarControl*>(window);
    if (!window->IsCustomizing() && !(toolbar && toolbar->MenuOpenedByKeyboard())) return;
    Now = true;
  }
  if (!Now && !manager->IsCustomizing()) {
    // Only one request can wait, so another control's has to be settled first. If that control
    // sits in the parent menu, its request is merely dropped, since acting on it could close the
    // menu this entry is in. Any other control is inactivated right away.
    if (PendingControl && PendingControl != this) {
      TkwBarSubItemControl* other = PendingControl;
      bool parentEntry = WindowOf(other) == window->ParentControl();
      CancelPending();
      if (!parentEntry) {
        try {
          other->ControlInactivate(true);
        } catch (...) {
        }
        if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
      }
    }
    // Also covers an earlier request by this same control, whose 400 ms then start again. SetTimer
    // without a window creates a new timer each time, so the old one has to be stopped first.
    CancelPending();
    PendingControl = this;
    PendingOpens = true;
    PendingTimer = SetTimer(nullptr, 0, 400, &PendingTimerProc);
    return;
  }
  item->ItemLinks()->CreateBarControl();
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  if (!menu) return;
  // Read and reset before showing, so the flag applies to a single opening.
  const bool animated = FOpenedByMouse;
  FOpenedByMouse = false;
  menu->ShowFor(this, window, animated);
}

// In a menu, a close that is not urgent waits 400 ms, giving the pointer time to cross other
// entries on its way to the submenu. If any request is already waiting, the close happens at once
// instead.
void TkwBarSubItemControl::ControlInactivate(bool Now) {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarManager* manager = GetBarManager();
  if (window && window->IsSubMenu() && !Now && !PendingControl && window->HandleAllocated() &&
      !window->IsDestroying() && manager && !manager->IsCustomizing()) {
    PendingControl = this;
    PendingOpens = false;
    PendingTimer = SetTimer(nullptr, 0, 400, &PendingTimerProc);
    return;
  }
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  // Detached before the base class and the close run, so that the closing menu no longer refers to
  // this control.
  if (menu) menu->SetOwnerItemControl(nullptr);
  TkwBarItemControl::ControlInactivate(Now);
  if (PendingControl == this) CancelPending();
  if (menu && !menu->IsClosing()) menu->CloseAndFree();
  if (window && IsLiveBarControl(window) && !window->IsSubMenu() && window->HasItemControl(this)) Repaint();
}

void TkwBarSubItemControl::BeforeClick(bool ByMouse) {
  TkwBarManager* manager = GetBarManager();
  if (GetSubMenuWindow()) {
    TCustomkwBarControl* window = WindowOf(this);
    // Clicking an entry whose menu is open closes it only while customizing or in the bmsStandard
    // style; otherwise the menu stays open.
    if ((window && window->IsCustomizing()) || (manager && manager->GetEffectiveStyle() == bmsStandard))
      ControlInactivate(true);
    return;
  }
  ControlActivate(true);
  TkwBarSubMenuControl* menu = GetSubMenuWindow();
  if (ByMouse || !menu) return;
  TkwBarItemLinks* links = menu->ItemLinks();
  // For a keyboard opening, activates the first entry that is both selectable and enabled,
  // creating controls as it goes. If there is none, the menu opens with no active entry.
  for (int i = 0; i < links->GetShownItemCount(); ++i) {
    TkwBarItemLink* link = links->GetShownItem(i);
    if (!link->Control()) link->CreateItemControl();
    if (link->Control() && link->Control()->IsSelectable() && link->Control()->GetEnabled()) {
      menu->ActivateItem(link->Control());
      break;
    }
  }
}

bool TkwBarSubItemControl::WantsKey(WORD Key) const {
  TCustomkwBarControl* window = WindowOf(this);
  return Key == VK_RIGHT && window && window->IsSubMenu();
}

void TkwBarSubItemControl::KeyDown(WORD& Key) {
  if (Key == VK_RIGHT) ControlClick(false);
}

// On a rotated bar the painter's width and height trade places, here and in CalcWidth. A control
// without an item is measured as if it had a caption.
int TkwBarSubItemControl::CalcHeight() {
  TCustomkwBarControl* window = WindowOf(this);
  if (!window) return 0;
  TkwBarSubItem* item = SubItem();
  bool caption = !item || item->ShowCaption;
  return IsRotated(this) ? window->Painter()->GetSubItemWidth(this, caption)
                         : window->Painter()->GetSubItemHeight(this, caption);
}

int TkwBarSubItemControl::CalcWidth() {
  TCustomkwBarControl* window = WindowOf(this);
  if (!window) return 0;
  TkwBarSubItem* item = SubItem();
  bool caption = !item || item->ShowCaption;
  return IsRotated(this) ? window->Painter()->GetSubItemHeight(this, caption)
                         : window->Painter()->GetSubItemWidth(this, caption);
}

void TkwBarSubItemControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = WindowOf(this);
  if (!window || Rect.Width() == 0) return;
  TkwBarSubItem* item = SubItem();
  // Active is needed as well, because the menu is shared by all controls of the item and another
  // one may have opened it.
  bool open = Active() && GetSubMenuWindow() != nullptr;
  window->Painter()->DrawSubItem(this, window->Canvas()->Handle(), Kind, IsSelected(), open, Rect,
                                 !item || item->ShowCaption);
}

// --- Large button -------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarLargeButton)

TkwBarLargeButton::TkwBarLargeButton(TComponent* AOwner) : TkwBarButton(AOwner) { FLargeGlyph = new TBitmap(); }

TkwBarLargeButton::~TkwBarLargeButton() { delete FLargeGlyph; }

VELBOR_IMPLEMENT_CLASS(TkwBarLargeButtonControl)

int TkwBarLargeButtonControl::CalcHeight() {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarLargeButton* item = Large();
  if (!window || !item || window->IsSubMenu()) return TkwBarButtonControl::CalcHeight();
  // A fixed height is taken as it is, without the painter's extra border. Fixed widths are handled
  // the same way.
  if (item->Height > 0) return item->Height;
  TBitmap* glyph = item->LargeGlyph();
  // Draw uses a 20 by 20 placeholder for an empty glyph, hence 26. With a glyph of 32 and text of
  // 13, stacking them gives 38 + 14 = 52, while side by side the larger of 38 and 19 counts.
  int height = glyph->Empty() ? 26 : glyph->Height() + 6;
  if (item->ShowCaption) {
    int text = window->Canvas()->TextHeight("Qq");
    if (item->GlyphLayout == glTop || item->GlyphLayout == glBottom)
      height += text + 1;
    else
      height = std::max(height, text + 6);
  }
  return height + 2 * window->Painter()->GetButtonExtraBorder(this);
}

int TkwBarLargeButtonControl::CalcWidth() {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarLargeButton* item = Large();
  if (!window || !item || window->IsSubMenu()) return TkwBarButtonControl::CalcWidth();
  if (item->Width > 0) return item->Width;
  TBitmap* glyph = item->LargeGlyph();
  // A glyph 32 wide needs 42. With a caption of 60, stacked layouts take the larger of 42 and 76,
  // and side-by-side layouts need 42 + 66 = 108.
  int width = glyph->Empty() ? 30 : glyph->Width() + 10;
  if (item->ShowCaption) {
    int text = TextWidthIn(window, GetCaption());
    if (item->GlyphLayout == glTop || item->GlyphLayout == glBottom)
      width = std::max(width, text + 16);
    else
      width += text + 6;
  }
  width += 2 * window->Painter()->GetButtonExtraBorder(this);
  if (item->ButtonStyle() == bsDropDown) {
    TkwBarManager* manager = GetBarManager();
    width += manager ? window->Painter()->GetLargeButtonArrowWidth(manager) : 13;
  }
  return width;
}

// Fixes the glyph's place first and gives the caption what remains. In menus the item is drawn as
// an ordinary button.
void TkwBarLargeButtonControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = WindowOf(this);
  TkwBarLargeButton* item = Large();
  if (!window || !item || Kind == ilMenu) {
    TkwBarButtonControl::Draw(Rect, Kind);
    return;
  }
  if (Rect.IsEmpty()) return;
  const TkwBarItemControlPainter* painter = window->Painter();
  HDC dc = window->Canvas()->Handle();
  TRect r = Rect;
  bool selected = IsSelected();
  bool pressed = DrawnPressed() || (item->Down() && item->ButtonStyle() != bsChecked);
  TRect content = r;
  InflateBy(content, -1, -1);
  // Shifted before the glyph is placed, so glyph and caption move together while the cell itself
  // stays put.
  painter->ShiftPressedContent(this, item->Down(), pressed, content);
  TBitmap* glyph = item->LargeGlyph();
  bool hasGlyph = !glyph->Empty();
  int gw = hasGlyph ? glyph->Width() : 20, gh = hasGlyph ? glyph->Height() : 20;
  TRect glyphRect;
  // These offsets match the calculated size: a 32 by 32 glyph in a 42 by 38 button has 1 pixel of
  // inset plus 4 at each side, and 1 plus 2 above and below.
  if (!item->ShowCaption) {
    glyphRect = Bounds(content.Left + 4, content.Top + 2, gw, gh);
  } else {
    switch (item->GlyphLayout) {
      case glTop: glyphRect = Bounds(content.Left + (content.Width() - gw) / 2, content.Top + 2, gw, gh); break;
      case glBottom: glyphRect = Bounds(content.Left + (content.Width() - gw) / 2, content.Bottom - 2 - gh, gw, gh); break;
      case glLeft: glyphRect = Bounds(content.Left + 4, content.Top + (content.Height() - gh) / 2, gw, gh); break;
      case glRight: glyphRect = Bounds(content.Right - 4 - gw, content.Top + (content.Height() - gh) / 2, gw, gh); break;
    }
  }
  TkwCellStates states;
  if (selected) states.Include(cstSelected);
  if (pressed) states.Include(cstPressed);
  if (item->Down()) states.Include(cstDown);
  if (!hasGlyph) states.Include(cstNoGlyph);
  // Graying is lifted while the button is selected, so the glyph regains its colours under the
  // pointer.
  if (item->AutoGrayScale && !selected) states.Include(cstGrayed);
  states.Include(cstKeepSize);
  painter->DrawGlyphCell(this, r, states, -1, nullptr, hasGlyph ? glyph : nullptr, Kind, glyphRect);
  if (item->ShowCaption) {
    TRect text = content;
    int align = caCenter;
    switch (item->GlyphLayout) {
      case glTop: text.Top = glyphRect.Bottom; break;
      case glBottom: text.Bottom = glyphRect.Top; break;
      case glLeft:
        text.Left = glyphRect.Right + 3;
        align = caLeft;
        break;
      case glRight:
        text.Right = glyphRect.Left - 3;
        align = caRight;
        break;
    }
    painter->DrawCaption(this, dc, GetCaption(), text, align, GetEnabled(), false, Kind == ilRotated, false, true);
  }
}

// --- Registration -------------------------------------------------------------------------------------

void RegisterTestItems() {
  // Makes repeated calls harmless, so each test can call this without registering the classes
  // twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterBarItemClass(TkwBarButton::StaticClass(), TkwBarButtonControl::StaticClass(), true);
  RegisterBarItemClass(TkwBarSubItem::StaticClass(), TkwBarSubItemControl::StaticClass(), true);
  RegisterBarItemClass(TkwBarLargeButton::StaticClass(), TkwBarLargeButtonControl::StaticClass(), true);
}
