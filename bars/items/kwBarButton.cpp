// This file implements the button item and its control.
#include "kwBarButton.h"

#include <algorithm>

#include "Menus.h"
#include "kwBarControl.h"
#include "kwBarManager.h"
#include "kwBarPopupMenu.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"

// The painter of the window that holds the control comes first; a control without a window gets
// the painter of its manager, and a null Control passes a null manager on.
const TkwBarItemControlPainter* PainterOf(const TkwBarItemControl* Control) {
  if (TCustomkwBarControl* window = ControlWindow(Control)) return window->Painter();
  return ItemPainterOf(Control ? Control->GetBarManager() : nullptr);
}

// --- TkwBarButton -----------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarButton)
VELBOR_PUBLISHED(TkwBarButton,
  Prop("AllowAllUp", &Self::AllowAllUp, &Self::SetAllowAllUp).Default(false),
  Prop("ButtonStyle", &Self::ButtonStyle, &Self::SetButtonStyle).Default(bsDefault),
  Prop("CloseSubMenuOnClick", &Self::CloseSubMenuOnClick, &Self::SetCloseSubMenuOnClick).Default(true),
  Prop("Down", &Self::Down, &Self::SetDown).Default(false),
  Prop("DropDownEnabled", &Self::DropDownEnabled, &Self::SetDropDownEnabled).Default(true),
  Prop("DropDownMenu", &Self::DropDownMenu, &Self::SetDropDownMenu),
  Prop("Glyph", &Self::Glyph, &Self::SetGlyph),
  Prop("GroupIndex", &Self::GroupIndex, &Self::SetGroupIndex).Default(0),
  Prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex).Default(-1).Stored(&Self::IsImageIndexStored),
  Prop("Lowered", &Self::Lowered, &Self::SetLowered).Default(false),
  Prop("PaintStyle", &Self::PaintStyle, &Self::SetPaintStyle).Default(psStandard),
  Prop("ShortCut", &Self::ShortCut, &Self::SetShortCut).Default(0).Stored(&Self::IsShortCutStored),
  Prop("UnclickAfterDoing", &Self::UnclickAfterDoing, &Self::SetUnclickAfterDoing).Default(true),
  Prop("OnClick", &Self::OnClick).Stored(&Self::IsOnClickStored))

TkwBarButton::TkwBarButton(TComponent* AOwner) : TkwBarItem(AOwner) {}

namespace {
// The check buttons of the manager in the group of Button (itself included).
template <class F>
void ForEachGroupButton(TkwBarButton* Button, F Do) {
  // Only check buttons count, so a button of another style with the same index is passed over.
  // Button itself is handed to Do as well, and callers that mean the others must leave it out.
  // Index 0 would match every ungrouped check button, which is why SetDown tests for a non-zero
  // index before it comes here.
  TkwBarManager* manager = Button->BarManager();
  if (!manager) return;
  for (int i = 0; i < manager->GetItemCount(); ++i) {
    auto* other = dynamic_cast<TkwBarButton*>(manager->GetItem(i));
    if (other && other->ButtonStyle() == bsChecked && other->GroupIndex() == Button->GroupIndex()) Do(other);
  }
}

// A link that has no control at the moment, or a control of another class, fails the cast and is
// skipped. An item with three links of which one is on screen gets one call.
template <class F>
void ForEachControl(TkwBarItem* Item, F Do) {
  for (int i = 0; i < Item->GetLinkCount(); ++i)
    if (auto* control = dynamic_cast<TkwBarButtonControl*>(Item->GetLink(i)->Control())) Do(control);
}
}  // namespace

// AllowAllUp belongs to the group, so the value is copied to each button of the manager with the
// same index. The fields are written directly: going through the setter would make each button
// start the same round again. Group 0 means no group, and there only this button changes.
void TkwBarButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  if (FGroupIndex == 0) return;
  TkwBarManager* manager = BarManager();
  for (int i = 0; manager && i < manager->GetItemCount(); ++i)
    if (auto* other = dynamic_cast<TkwBarButton*>(manager->GetItem(i)); other && other->FGroupIndex == FGroupIndex)
      other->FAllowAllUp = Value;
}

void TkwBarButton::SetButtonStyle(TkwBarButtonStyle Value) {
  if (Value == FButtonStyle) return;
  FButtonStyle = Value;
  // The field is cleared directly rather than through SetDown, whose group rule could refuse to
  // let the last button that is down go up. Without this a button could stay down in a style that
  // has no down state.
  FDown = false;
  if (!IsLoading()) ButtonStyleChanged();
}

// Only a check button can go down, even while loading, so ButtonStyle has to be set before Down.
// In a non-zero group, going down releases the button that was down, and going up may be refused.
// While loading only the field is set: the group is not consulted and no control is told.
void TkwBarButton::SetDown(bool Value) {
  if (Value == FDown || (Value && FButtonStyle != bsChecked)) return;
  TkwBarButton* released = nullptr;
  if (FButtonStyle == bsChecked && FGroupIndex != 0 && !IsLoading()) {
    if (Value) {
      ForEachGroupButton(this, [&](TkwBarButton* other) {
        if (other != this && other->FDown) released = other;
      });
    } else {
      // Without AllowAllUp one button of the group has to stay down. With A down and B up,
      // A->SetDown(false) finds no other button down and returns, leaving A down; B->SetDown(true)
      // is the way to release A.
      bool otherDown = false;
      ForEachGroupButton(this, [&](TkwBarButton* other) { otherDown = otherDown || (other != this && other->FDown); });
      if (!FAllowAllUp && !otherDown) return;
    }
  }
  FDown = Value;
  if (IsLoading()) return;
  DownChanged();
  if (released) {
    // The group's other button goes up without asking the group again.
    released->FDown = false;
    // Called after the released button's field is cleared, so its controls read the new state when
    // they answer.
    released->DownChanged();
  }
}

void TkwBarButton::SetDropDownEnabled(bool Value) {
  if (Value == FDropDownEnabled) return;
  FDropDownEnabled = Value;
  if (!IsLoading()) DropDownEnabledChanged();
}

void TkwBarButton::SetDropDownMenu(TkwBarPopupMenu* Value) {
  if (Value == FDropDownMenu) return;
  FDropDownMenu = Value;
  // The menu is another component and may be freed before this button. The request makes it report
  // its end to Notification, which clears FDropDownMenu; without that the pointer would dangle.
  if (Value) Value->FreeNotification(this);
}

void TkwBarButton::SetGroupIndex(int Value) {
  // Only check buttons can be grouped: for another style any index becomes 0. ButtonStyle
  // therefore has to be set before GroupIndex, in loading as well.
  if (FButtonStyle != bsChecked) Value = 0;
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  // A button enters its new group up, so that it does not bring a second down button into it.
  // SetDown already sees the new index here and applies that group's rule.
  if (!IsLoading()) SetDown(false);
}

void TkwBarButton::SetLowered(bool Value) {
  if (Value == FLowered) return;
  FLowered = Value;
  if (!IsLoading()) RebuildLinkBars();
}

void TkwBarButton::SetPaintStyle(TkwBarPaintStyle Value) {
  if (Value == FPaintStyle) return;
  FPaintStyle = Value;
  if (!IsLoading()) PaintStyleChanged();
}

TkwBarItemLinks* TkwBarButton::GetDropDownLinks() const { return FDropDownMenu ? FDropDownMenu->ItemLinks() : nullptr; }

// In a menu, or without a window, an enabled button always takes its accelerator. On a bar it does
// so only where the caption is shown. The link's own style is tried first; then the control is
// asked, because a psStandard button without a glyph shows its caption too.
bool TkwBarButton::AcceptsAccelerator(TkwBarItemLink* Link) const {
  if (!Enabled()) return false;
  TkwBarWindow* window = Link ? Link->GetBarControl() : nullptr;
  if (!window || window->IsSubMenu()) return true;
  TkwBarPaintStyle style = Link->GetPaintStyle();
  if (style == psCaption || style == psCaptionGlyph) return true;
  auto* control = dynamic_cast<TkwBarButtonControl*>(Link->Control());
  return control && control->ShowsCaption();
}

void TkwBarButton::DirectClick() {
  // The toggle comes before the inherited click, so whatever that runs finds the new Down value.
  if (Enabled() && FButtonStyle == bsChecked) SetDown(!FDown);
  TkwBarItem::DirectClick();
}

void TkwBarButton::ButtonStyleChanged() {
  ForEachControl(this, [](TkwBarButtonControl* c) { c->ButtonStyleChanged(); });
}

void TkwBarButton::DownChanged() {
  ForEachControl(this, [](TkwBarButtonControl* c) { c->DownChanged(); });
}

void TkwBarButton::DropDownEnabledChanged() {
  ForEachControl(this, [](TkwBarButtonControl* c) { c->DropDownEnabledChanged(); });
}

void TkwBarButton::PaintStyleChanged() {
  for (int i = 0; i < GetLinkCount(); ++i) {
    TkwBarItemLink* link = GetLink(i);
    // A link with a paint style of its own does not follow the item's, so its control has nothing
    // to update.
    if (link->UserDefine().Contains(udPaintStyle)) continue;
    if (auto* control = dynamic_cast<TkwBarButtonControl*>(link->Control())) control->PaintStyleChanged();
  }
}

// Builds and shows the menu window for Control at the screen point X, Y. It returns without a
// window if there is no menu, no bar window or no link. The caller, TkwBarButtonControl::DropDown,
// finds out by asking for the menu control afterwards.
void TkwBarButton::DropDown(TkwBarButtonControl* Control, int X, bool ByMouse, int Y) {
  TCustomkwBarControl* window = Control ? Control->Window() : nullptr;
  if (!FDropDownMenu || !window || !Control->Link()) return;
  TkwBarItemLinks* links = FDropDownMenu->ItemLinks();
  // The links have one bar control at a time, so a menu that is already open is not created again,
  // whichever control opened it.
  if (links->BarControl()) return;
  links->CreateBarControl();
  auto* menu = dynamic_cast<TkwBarSubMenuControl*>(links->BarControl());
  if (!menu) return;
  const TRect& r = Control->Link()->ItemRect;
  // The menu opens beside a control in a menu or a vertical bar (it may flip to its other side),
  // below it elsewhere (it may open above it).
  if (window->IsSubMenu() || IsVerticalBarControl(window))
    menu->OwnerWidth = r.Width();
  else
    menu->OwnerHeight = r.Height();
  if (Control->IsFlatLook()) menu->SetOwner(window->GetItemScreenRect(Control), window);
  menu->SetOwnerItemControl(Control);
  menu->SetBounds(X, Y, menu->Width(), menu->Height());
  // The two windows are tied together, and the handlers below set, before Show, so that the menu
  // already knows its parent and its opener when it appears.
  window->SetChildMenu(menu);
  menu->SetParentBarControl(window);
  menu->OnPopup = TNotifyEvent(Control, &TkwBarButtonControl::MenuPopup);
  menu->OnCloseUp = TNotifyEvent(Control, &TkwBarButtonControl::MenuCloseUp);
  menu->Animate = ByMouse;
  menu->Show();
  // Show may end with the menu gone, so it is checked before further use. A menu opened with the
  // mouse starts with nothing selected; one opened by keyboard gets its first selectable link
  // activated, whose control is created if it does not exist yet.
  if (ByMouse || !IsLiveBarControl(menu)) return;
  if (TkwBarItemLink* first = links->GetFirstSelectableLink()) {
    if (!first->Control()) first->CreateItemControl();
    if (first->Control()) menu->ActivateItem(first->Control());
  }
}

void TkwBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TkwBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

// --- TkwBarButtonControl ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarButtonControl)

TkwBarButtonControl::~TkwBarButtonControl() {
  // The menu's owner and both handlers point to this control. They are cut before CloseAndFree,
  // since closing would otherwise call back into an object being destroyed. A menu that is already
  // closing is left to finish.
  if (auto* menu = dynamic_cast<TkwBarSubMenuControl*>(GetDropDownMenuControl()); menu && !menu->IsClosing()) {
    menu->SetOwnerItemControl(nullptr);
    menu->OnPopup = TNotifyEvent();
    menu->OnCloseUp = TNotifyEvent();
    menu->CloseAndFree();
  }
}

void TkwBarButtonControl::MenuPopup(TObject*) {
  TkwBarButton* button = Button();
  // The menu window reports to the control, which passes the event on to the popup menu component
  // with that component as the sender. MenuCloseUp does the same for closing.
  if (TkwBarPopupMenu* popup = button ? button->DropDownMenu() : nullptr; popup && popup->OnPopup)
    popup->OnPopup(popup);
}

void TkwBarButtonControl::MenuCloseUp(TObject*) {
  TkwBarButton* button = Button();
  if (TkwBarPopupMenu* popup = button ? button->DropDownMenu() : nullptr; popup && popup->OnCloseUp)
    popup->OnCloseUp(popup);
}

TkwBarPaintStyle TkwBarButtonControl::GetPaintStyle() const {
  TkwBarPaintStyle style = Link() ? Link()->GetPaintStyle() : psStandard;
  // On a bar a psStandard button without a glyph would have nothing to show, so it counts as
  // psCaption. Sizes, drawing and accelerators all depend on this effective style, not on the
  // link's.
  if (IsWindowNotMenu() && style == psStandard && !HasGlyph()) style = psCaption;
  return style;
}

bool TkwBarButtonControl::ShowsCaption() const {
  TkwBarPaintStyle style = GetPaintStyle();
  return style == psCaption || style == psCaptionGlyph;
}

bool TkwBarButtonControl::GetDown() const {
  TkwBarButton* button = Button();
  return button && button->Down();
}

bool TkwBarButtonControl::GetDropDownEnabled() const {
  TkwBarButton* button = Button();
  return !button || button->DropDownEnabled();
}

bool TkwBarButtonControl::IsDropDownButton() const {
  TkwBarButton* button = Button();
  return button && button->ButtonStyle() == bsDropDown;
}

TkwBarWindow* TkwBarButtonControl::GetDropDownMenuControl() const {
  TkwBarButton* button = Button();
  TkwBarItemLinks* links = button ? button->GetDropDownLinks() : nullptr;
  // The links' window alone is not enough: a button can have several controls sharing one menu.
  // FDroppedDown tells whether this control is the one that opened it.
  return FDroppedDown && links ? links->BarControl() : nullptr;
}

bool TkwBarButtonControl::IsDropDownMenuOpen() const {
  const TkwBarItemControlPainter* painter = PainterOf(this);
  return painter && painter->IsFlatButtonLook() && FDroppedDown && GetDropDownMenuControl();
}

bool TkwBarButtonControl::IsArrowHot() const {
  TCustomkwBarControl* window = Window();
  if (!IsDropDownButton() || !window || !window->HandleAllocated() || !Link()) return false;
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(window->Handle(), &p);
  const TRect& r = Link()->ItemRect;
  // The arrow is the rightmost strip of the item rectangle, with the right edge excluded. With
  // Right at 100 and an arrow width of 11, x from 89 to 99 is on the arrow.
  return p.x >= r.Right - GetArrowWidth() && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

bool TkwBarButtonControl::IsArrowPressed() const { return IsPressedUnderMouse() && IsArrowHot(); }

bool TkwBarButtonControl::IsLowered() const {
  TkwBarButton* button = Button();
  return button && button->Lowered();
}

int TkwBarButtonControl::GetArrowWidth() const {
  TCustomkwBarControl* window = Window();
  if (window && window->IsSubMenu()) return window->MenuArrowWidth();
  TkwBarManager* manager = GetBarManager();
  return manager ? manager->ArrowWidth() : 11;
}

int TkwBarButtonControl::TextWidth(const String& Text) const {
  TCustomkwBarControl* window = Window();
  return window ? window->Canvas()->TextWidth(RemoveAmpersands(Text)) : 0;
}

int TkwBarButtonControl::CalcButtonHeight() {
  TCustomkwBarControl* window = Window();
  TkwBarManager* manager = GetBarManager();
  if (!window || !manager) return 0;
  if (window->IsSubMenu()) return window->Painter()->GetSubItemHeight(this, true);
  bool rotated = IsRotatedBarControl(window);
  int buttonHeight = rotated ? manager->ButtonSize() : manager->ButtonWidth();
  TkwBarPaintStyle style = GetPaintStyle();
  // With a caption the height is at least one text row: a RowUnit of 26 and a button height of 22
  // give 26. Without a caption the row does not matter and the result is 22. A lowered button then
  // gets its extra border on both sides.
  int height = window->RowUnit();
  if ((style == psCaption || style == psCaptionGlyph))
    height = std::max(height, buttonHeight);
  else
    height = buttonHeight;
  if (IsLowered()) height += 2 * window->Painter()->GetButtonExtraBorder(this);
  return height;
}

int TkwBarButtonControl::CalcButtonWidth() {
  TCustomkwBarControl* window = Window();
  TkwBarManager* manager = GetBarManager();
  if (!window || !manager) return 0;
  if (window->IsSubMenu()) {
    int row = window->RowUnit();
    // The row has room for the glyph and margins beside the text, and the shortcut adds its own
    // text and a gap. With a row of 20, a caption of 60 and a shortcut of 40, the width is 60 + 40
    // + 6 = 106, then 106 + 40 + 14 = 160. The painter may still adjust it.
    int width = TextWidth(GetCaption()) + 2 * row + 6;
    if (TShortCut shortCut = GetShortCut()) width += TextWidth(ShortCutToText(shortCut)) + row - 6;
    window->Painter()->AdjustMenuButtonWidth(this, width);
    return width;
  }
  bool rotated = IsRotatedBarControl(window);
  int width;
  // A caption alone gets one font size of margin, which Draw splits between its two sides; with a
  // glyph it gets the glyph's cell and 4 pixels. For a text of 50, a font size of 8 and a
  // ButtonSize of 23, that gives 58 or 77.
  if (ShowsCaption())
    width = TextWidth(GetCaption()) + (GetPaintStyle() == psCaption ? window->Font()->Size()
                                                                    : (rotated ? manager->ButtonWidth() : manager->ButtonSize()) + 4);
  else
    width = manager->ButtonSize();
  if (IsLowered()) width += 2 * window->Painter()->GetButtonExtraBorder(this);
  return width;
}

int TkwBarButtonControl::CalcHeight() {
  TCustomkwBarControl* window = Window();
  // On a rotated bar the caption runs downwards, so the length along the text becomes the height.
  // CalcWidth makes the opposite swap, and the two have to stay in step.
  if (window && IsRotatedBarControl(window) && ShowsCaption()) return CalcButtonWidth();
  return CalcButtonHeight();
}

int TkwBarButtonControl::CalcWidth() {
  TCustomkwBarControl* window = Window();
  int width = window && IsRotatedBarControl(window) && ShowsCaption() ? CalcButtonHeight() : CalcButtonWidth();
  // The arrow part is added to the width on rotated bars too, matching CutArrowPart, which takes
  // it off the right side.
  if (IsDropDownButton() && IsWindowNotMenu()) width += GetArrowWidth();
  return width;
}

void TkwBarButtonControl::GlyphChanged() {
  // Without caption the glyph decides the size.
  if (ShowsCaption() || !IsWindowNotMenu())
    Repaint();
  else
    Changed();
}

void TkwBarButtonControl::BeforeClick(bool ByMouse) {
  // A press on the arrow opens the menu instead of clicking. DropDown leaves FDroppedDown set if a
  // menu came, and Click then returns at once, so the button's own action does not run.
  if (IsDropDownButton() && ByMouse && FArrowPressed) {
    DropDown(true);
    return;
  }
  if (IsWindowNotMenu() || IsDropDownButton()) Repaint();
}

void TkwBarButtonControl::Click(bool ByMouse) {
  if (FDroppedDown) return;
  TkwBarButton* button = Button();
  TCustomkwBarControl* window = Window();
  if (button && button->ButtonStyle() == bsChecked) button->SetDown(!button->Down());
  ControlInactivate(true);
  // Toggling and inactivating can run code that destroys the window or this control. The window is
  // tested first and then asked whether it still holds the control; the inherited Click must not
  // run on a freed object.
  if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
  TkwBarItemControl::Click(ByMouse);
}

void TkwBarButtonControl::ControlInactivate(bool Now) {
  if (FDroppedDown && IsDropDownButton()) {
    if (auto* menu = dynamic_cast<TkwBarSubMenuControl*>(GetDropDownMenuControl()); menu && !menu->IsClosing()) {
      // The menu is detached and the flag cleared before closing, so that anything called during
      // the close finds this control no longer dropped down and does not try to close the menu
      // again.
      menu->SetOwnerItemControl(nullptr);
      FDroppedDown = false;
      menu->CloseAndFree();
    }
    FDroppedDown = false;
  }
  TkwBarItemControl::ControlInactivate(Now);
}

bool TkwBarButtonControl::IsSelected() const { return ClickState() || TkwBarItemControl::IsSelected(); }

bool TkwBarButtonControl::WantsKey(WORD Key) const {
  if (!IsDropDownButton()) return false;
  TCustomkwBarControl* window = Window();
  // The key points to where the menu opens: to the right of a menu row, and below or above a
  // button on a bar.
  if (window && window->IsSubMenu()) return Key == VK_RIGHT;
  return Key == VK_UP || Key == VK_DOWN;
}

void TkwBarButtonControl::KeyDown(WORD& Key) {
  if (Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) DropDown(false);
}

void TkwBarButtonControl::DropDown(bool ByMouse) {
  TkwBarButton* button = Button();
  TCustomkwBarControl* window = Window();
  if (FDroppedDown || !button || !window || !GetEnabled() || !button->DropDownEnabled() || !button->DropDownMenu())
    return;
  // Set before the menu exists: it blocks a second call while this one runs, and
  // GetDropDownMenuControl finds the menu only with the flag set.
  FDroppedDown = true;
  if (!Active()) ControlActivate(true);
  Repaint();
  TRect r = Link()->ItemRect;
  TPoint point;
  // The point is in client coordinates until the conversion below. For an item from (10, 0) to
  // (60, 22), a horizontal bar opens the menu at (10, 22) and a vertical one at (60, 0); in a menu
  // the painter's offset moves it up from the row's top.
  if (window->IsSubMenu())
    point = TPoint(r.Right, r.Top - window->Painter()->GetSubMenuTopOffset());
  else if (IsVerticalBarControl(window))
    point = TPoint(r.Right, r.Top);
  else
    point = TPoint(r.Left, r.Bottom);
  ::ClientToScreen(window->Handle(), AsPOINT(&point));
  button->DropDown(this, point.X, ByMouse, point.Y);
  // Opening the menu can run handlers that remove the bar or rebuild its controls, so no member
  // may be touched before this check.
  if (!IsLiveBarControl(window) || !window->HasItemControl(this)) return;
  // No menu window came (an empty menu): the button is not dropped down.
  if (!GetDropDownMenuControl()) FDroppedDown = false;
  if (window->Painter()->RedrawsOnDropDown() || !FDroppedDown) Repaint();
}

void TkwBarButtonControl::ResetDropDown() {
  // Only the state is cleared here; a menu window that is still open is not closed.
  FDroppedDown = false;
  if (auto* toolbar = dynamic_cast<TkwBarControl*>(Window())) toolbar->SetMenuOpenedByKeyboard(false);
}

bool TkwBarButtonControl::DrawnPressed() const {
  TCustomkwBarControl* window = Window();
  if (!window) return false;
  TkwBarButton* button = Button();
  bool checked = button && button->ButtonStyle() == bsChecked;
  // A check button does not take the pressed look from ClickState, as its Down state is drawn
  // separately. The second test is for the mouse: a press on the arrow, or an open menu, does not
  // press the main part.
  if (ClickState() && !checked) return true;
  return IsSelected() && window->IsActive() && IsPressedUnderMouse() && !IsArrowHot() && !FDroppedDown;
}

TkwCellStates TkwBarButtonControl::CellStates() const {
  TkwCellStates states;
  if (IsSelected()) states.Include(cstSelected);
  if (DrawnPressed()) states.Include(cstPressed);
  if (GetDown()) states.Include(cstDown);
  if (IsDropDownButton()) {
    states.Include(cstSplit).Include(cstOpensMenu);
    // An open menu makes the button look down, though only with a painter of the flat look, since
    // IsDropDownMenuOpen requires it.
    if (IsDropDownMenuOpen()) states.Include(cstDown);
  }
  if (!HasGlyph()) states.Include(cstNoGlyph);
  return states;
}

// Shrinks Rect in place and returns the strip cut off. A Rect from 0 to 34 with an arrow width of
// 11 becomes 0 to 23, and the arrow is 23 to 34. In menus and for other styles Rect stays whole
// and the result is empty, which DrawArrowPart takes as nothing to draw.
TRect TkwBarButtonControl::CutArrowPart(TRect& Rect) const {
  if (!IsDropDownButton() || !IsWindowNotMenu()) return TRect();
  TRect arrow(Rect.Right - GetArrowWidth(), Rect.Top, Rect.Right, Rect.Bottom);
  Rect.Right = arrow.Left;
  return arrow;
}

void TkwBarButtonControl::DrawArrowPart(const TRect& Arrow, int Kind, bool Selected) {
  TCustomkwBarControl* window = Window();
  if (!window || Arrow.IsEmpty()) return;
  const TkwBarItemControlPainter* painter = window->Painter();
  COLORREF arrowColor;
  HBRUSH face;
  painter->GetPaintColors(this, Kind, FDroppedDown, Selected, GetEnabled(), arrowColor, face);
  painter->DrawButtonArrowPart(this, window->Canvas()->Handle(), Arrow, face, arrowColor, Selected, IsArrowPressed(),
                               FDroppedDown, GetDropDownEnabled(), GetDropDownMenuControl() != nullptr, Kind);
}

void TkwBarButtonControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = Window();
  if (!window || Rect.IsEmpty()) return;
  const TkwBarItemControlPainter* painter = window->Painter();
  HDC dc = window->Canvas()->Handle();
  bool selected = IsSelected();
  TRect r = Rect;
  if (Kind == ilMenu) {
    DrawGlyphAndCaption(dc, GetDown(), selected, true, r);
    if (TShortCut shortCut = GetShortCut()) {
      TRect text = r;
      text.Right -= 5;
      DrawCaption(dc, ShortCutToText(shortCut), text, caRight, GetEnabled(), selected, false, false,
                           true);
    }
    return;
  }
  // The arrow is cut off first, so the lowered frame, the glyph and the caption all keep to the
  // main part.
  TRect arrow = CutArrowPart(r);
  if (IsLowered()) DrawLoweredFrame(dc, r);
  TkwCellStates states = CellStates();
  DrawGlyph(r, states, Kind, GetImageIndex(), GetImages(), GetGlyph());
  if (ShowsCaption()) {
    TRect text = r;
    TkwBarManager* manager = GetBarManager();
    bool rotated = Kind == ilRotated;
    // This matches the room that CalcButtonWidth reserves: half the font size before a lone
    // caption, leaving the other half after it, or the glyph's cell when there is a glyph. On a
    // rotated bar the offset runs down from the top.
    int offset = GetPaintStyle() == psCaption ? window->Font()->Size() / 2
                 : !manager                   ? 0
                 : rotated                    ? manager->ButtonWidth()
                                              : manager->ButtonSize();
    if (rotated)
      text.Top += offset;
    else
      text.Left += offset;
    if (states.Contains(cstPressed)) painter->ShiftPressedCaption(this, true, text);
    // On bars the caption keeps its colour while hot (the highlight-text colour is the menus').
    DrawCaption(dc, GetCaption(), text, caLeft, GetEnabled(), false, rotated, false, true);
  }
  DrawArrowPart(arrow, Kind, selected);
}
