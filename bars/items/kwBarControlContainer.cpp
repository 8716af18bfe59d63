// This file implements the control container item and its item control.
#include "kwBarControlContainer.h"

#include <algorithm>

#include "ScopeGuard.h"
#include "kwBarItems.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "kwBarItemControlPainter.h"
#include "kwCustomBarControl.h"

namespace {

// The borderless form the hosted control is moved into; it belongs to nobody but the item.
class TContainerPlaceForm : public TForm {
  VELBOR_DECLARE_CLASS(TContainerPlaceForm, TForm)
 public:
  // No owner is passed, so the item that makes the form has to delete it.
  TContainerPlaceForm() : TForm(nullptr, true) {
    SetBorderStyle(bsNone);
    SetVisible(false);
  }
};
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TContainerPlaceForm)

}  // namespace

// --- TkwBarControlContainerItem ----------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarControlContainerItem)
VELBOR_PUBLISHED(TkwBarControlContainerItem, Prop("Control", &Self::Control, &Self::SetControl))

TkwBarControlContainerItem::TkwBarControlContainerItem(TComponent* AOwner) : TkwBarItem(AOwner) {
  FPlaceForm = new TContainerPlaceForm();
}

TkwBarControlContainerItem::~TkwBarControlContainerItem() {
  // The control gets its own procedure back and leaves the holder before the holder is deleted;
  // otherwise it would keep calling a method of an item that is gone.
  SetControl(nullptr);
  delete FPlaceForm;
  // HideItemControl tests this pointer, so it must not be left pointing at the deleted form.
  FPlaceForm = nullptr;
}

// The old control is unhooked completely before the new one is hooked, because both use the one
// FSavedWindowProc. Null only gives up the current control.
void TkwBarControlContainerItem::SetControl(TControl* Value) {
  if (Value == FControl) return;
  if (Value) {
    // The search for another holder runs before anything is changed, so when it throws the item
    // still has its old control, hooked as before.
    if (TkwBarManager* manager = BarManager()) {
      for (int i = 0; i < manager->GetItemCount(); ++i) {
        auto* other = dynamic_cast<TkwBarControlContainerItem*>(manager->GetItem(i));
        if (other && other != this && other->Control() == Value)
          throw EInvalidOperation(GetLocalizedResourceString(&kwSSameControl));
      }
    }
  }
  if (FControl) {
    FControl->WindowProc = FSavedWindowProc;
    FSavedWindowProc = TWndMethod();
    FControl->RemoveFreeNotification(this);
    TkwBarManager* manager = BarManager();
    // A control that is being destroyed is not given a new parent. In design mode PlaceControl
    // does not move the control, so it stays where the designer put it.
    if (!FControl->ComponentState().Contains(csDestroying) && !(manager && manager->IsDesigning()))
      FControl->SetParent(nullptr);
  }
  FControl = Value;
  if (FControl) {
    FControl->FreeNotification(this);
    FSavedWindowProc = FControl->WindowProc;
    FControl->WindowProc = TWndMethod(this, &TkwBarControlContainerItem::ContainerWindowProc);
    // The size at the time of hooking is the one ContainerWindowProc compares with, so a message
    // that repeats it causes no new layout.
    FLastWidth = FControl->Width();
    FLastHeight = FControl->Height();
  }
  if (!IsLoading()) RebuildLinkBars();
}

// One link shown as text is enough. A link that has no item control yet fails the cast and is
// passed over.
bool TkwBarControlContainerItem::SomeLinkShowsText() const {
  for (int i = 0; i < GetLinkCount(); ++i)
    if (auto* control = dynamic_cast<TkwBarControlContainerControl*>(GetLink(i)->Control()))
      if (control->ShowsAsText()) return true;
  return false;
}

bool TkwBarControlContainerItem::AcceptsAccelerator(TkwBarItemLink* Link) const {
  auto* control = Link ? dynamic_cast<TkwBarControlContainerControl*>(Link->Control()) : nullptr;
  return control && control->ShowsAsText() && TkwBarItem::AcceptsAccelerator(Link);
}

void TkwBarControlContainerItem::ContainerWindowProc(TMessage& Message) {
  // Kept on the stack: the hosted control may be given up while its message runs.
  TWndMethod saved = FSavedWindowProc;
  // The control is remembered as well, to notice after the call whether the message made the item
  // change or drop it.
  TControl* control = FControl;
  if (saved) saved(Message);
  // While some link shows the item as text, a new size of the control does not lay the bars out
  // again.
  if (!control || control != FControl || SomeLinkShowsText()) return;
  // The system sends WM_WINDOWPOSCHANGED with a pointer to a WINDOWPOS, so apart from WM_SIZE only
  // such a message sent with 0 counts.
  bool sized = Message.Msg == WM_SIZE || (Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam == 0);
  if (!sized || (control->Width() == FLastWidth && control->Height() == FLastHeight)) return;
  // The new size is stored before the rebuild: laying out can place the control and send further
  // size messages, and these must find nothing changed.
  FLastWidth = control->Width();
  FLastHeight = control->Height();
  RebuildLinkBars();
}

void TkwBarControlContainerItem::HideItemControl(TkwBarItemControl* AControl) {
  auto* control = dynamic_cast<TkwBarControlContainerControl*>(AControl);
  // With several links the holder shows in the bar of the control that placed it last. When
  // another link's control goes, the holder stays where it is.
  if (!control || FPlacedBy != control) return;
  FPlacedBy = nullptr;
  if (!FPlaceForm) return;
  // Hidden first, then taken out of the bar window, since Windows destroys child windows together
  // with their parent.
  FPlaceForm->SetVisible(false);
  FPlaceForm->SetParentWindow(nullptr);
}

void TkwBarControlContainerItem::SetName(const String& NewName) {
  TkwBarItem::SetName(NewName);
  // The placeholder shows the name.
  if (!FControl && !IsLoading()) RebuildLinkBars();
}

void TkwBarControlContainerItem::Notification(TComponent* AComponent, TOperation Operation) {
  TkwBarItem::Notification(AComponent, Operation);
  // FreeNotification in SetControl brings this call when the control is destroyed. SetControl then
  // clears the pointer and, seeing csDestroying, leaves the parent alone.
  if (Operation == opRemove && AComponent == FControl) SetControl(nullptr);
}

// --- TkwBarControlContainerControl -------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarControlContainerControl)

TkwBarControlContainerControl::~TkwBarControlContainerControl() {
  if (TkwBarControlContainerItem* item = Container()) item->HideItemControl(this);
}

TCustomkwBarControl* TkwBarControlContainerControl::Window() const { return ControlWindow(this); }

bool TkwBarControlContainerControl::ShowsAsText() const {
  TCustomkwBarControl* window = Window();
  if (!window) return false;
  // A menu shows text whatever the link's paint style. On a bar only psCaption does, and a control
  // without link counts as psStandard.
  if (window->IsSubMenu()) return true;
  TkwBarPaintStyle style = Link() ? Link()->GetPaintStyle() : psStandard;
  return style == psCaption;
}

bool TkwBarControlContainerControl::ShowsHostedControl() const {
  TkwBarControlContainerItem* item = Container();
  TkwBarManager* manager = GetBarManager();
  return !ShowsAsText() && item && item->Control() && !(manager && manager->IsDesigning());
}

bool TkwBarControlContainerControl::IsSelectable() const {
  TkwBarManager* manager = GetBarManager();
  // In design mode the placeholder follows the ordinary rule, so it can be selected. At run time
  // an item showing its hosted control cannot.
  if (manager && manager->IsDesigning()) return TkwBarItemControl::IsSelectable();
  return ShowsAsText() && TkwBarItemControl::IsSelectable();
}

int TkwBarControlContainerControl::CalcWidth() {
  TCustomkwBarControl* window = Window();
  TkwBarManager* manager = GetBarManager();
  TkwBarControlContainerItem* item = Container();
  if (!window || !manager || !item) return 0;
  TCanvas* canvas = window->Canvas();
  int fontSize = window->Font()->Size();
  if (window->IsSubMenu()) {
    // With a caption 60 pixels wide and a row unit of 20 this is 60 + 40 + 6 = 106, before the
    // painter is asked.
    int width = canvas->TextWidth(RemoveAmpersands(GetCaption())) + 2 * window->RowUnit() + 6;
    window->Painter()->AdjustMenuButtonWidth(this, width);
    return width;
  }
  // The font size is the margin for both sides together; Draw starts the caption half of it from
  // the left.
  if (ShowsAsText()) return canvas->TextWidth(RemoveAmpersands(GetCaption())) + fontSize;
  if (item->Control() && !manager->IsDesigning()) return item->Control()->Width();
  // The placeholder is as wide as its whole text, so that the text is never cut.
  return canvas->TextWidth(PlaceholderText()) + fontSize;
}

String TkwBarControlContainerControl::PlaceholderText() const {
  TkwBarControlContainerItem* item = Container();
  if (!item) return String();
  String name = item->Control() ? item->Control()->Name() : item->Name();
  return String(GetLocalizedResourceString(&kwSPlaceFor)) + name;
}

int TkwBarControlContainerControl::CalcHeight() {
  TCustomkwBarControl* window = Window();
  TkwBarManager* manager = GetBarManager();
  TkwBarControlContainerItem* item = Container();
  if (!window || !manager || !item) return 0;
  if (window->IsSubMenu()) return window->Painter()->GetSubItemHeight(this, true);
  // An assigned control gives the height in design mode too, while the width there comes from the
  // placeholder's text.
  if (!ShowsAsText() && item->Control()) return item->Control()->Height();
  return std::max(window->RowUnit(), manager->ButtonWidth());
}

// For a hosted control drawing means placing: nothing is painted here, and the holder is moved to
// the link's current rectangle. Text and placeholder are painted on the bar's canvas.
void TkwBarControlContainerControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = Window();
  TkwBarControlContainerItem* item = Container();
  if (!window || !item || Rect.IsEmpty()) return;
  HDC dc = window->Canvas()->Handle();
  TkwBarManager* manager = GetBarManager();
  if (ShowsAsText()) {
    if (Kind == ilMenu || window->IsSubMenu()) {
      DrawGlyphAndCaption(dc, false, IsSelected(), true, Rect);
    } else {
      FillRect(dc, AsRECT(Rect), window->ItemBrush());
      TRect text = Rect;
      text.Left += window->Font()->Size() / 2;
      DrawCaption(dc, GetCaption(), text, caLeft, GetEnabled(), false, Kind == ilRotated, false, true);
    }
    return;
  }
  if (!item->Control() || (manager && manager->IsDesigning())) {
    DrawPlaceholder(dc, Rect);
    return;
  }
  PlaceControl();
}

void TkwBarControlContainerControl::DrawPlaceholder(HDC DC, const TRect& Rect) {
  TCustomkwBarControl* window = Window();
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  FrameRect(DC, AsRECT(Rect), frame);
  DeleteObject(frame);
  TRect inside = Rect;
  InflateBy(inside, -1, -1);
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNSHADOW));
  COLORREF background = BrushColor(window->ItemBrush());
  // The gaps of a hatch brush are filled with the background colour of the DC, and only in OPAQUE
  // mode, so both are set before the fill.
  COLORREF oldBk = SetBkColor(DC, background);
  int oldMode = SetBkMode(DC, OPAQUE);
  FillRect(DC, AsRECT(inside), hatch);
  DeleteObject(hatch);
  String text = PlaceholderText();
  // Transparent again, so that the hatch stays visible between the letters.
  SetBkMode(DC, TRANSPARENT);
  COLORREF oldText = SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ oldFont = SelectObject(DC, window->Canvas()->Font()->Handle());
  DrawTextA(DC, text.c_str(), int(text.size()), AsRECT(inside), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The DC belongs to the bar's canvas, so the font, colours and mode found there are put back.
  SelectObject(DC, oldFont);
  SetTextColor(DC, oldText);
  SetBkMode(DC, oldMode);
  SetBkColor(DC, oldBk);
}

void TkwBarControlContainerControl::PlaceControl() {
  TkwBarControlContainerItem* item = Container();
  TCustomkwBarControl* window = Window();
  if (!item || !window || item->FPlacing || !ShowsHostedControl() || !window->HandleAllocated()) return;
  // Moving the control sends it size messages, which can lead to a new layout and back here. The
  // flag turns such nested calls away, and the guard clears it on every way out.
  item->FPlacing = true;
  TScopeGuard done([&] { item->FPlacing = false; });
  TCustomForm* holder = item->FPlaceForm;
  const TRect& r = Link()->ItemRect;
  // An empty rectangle means the link has no place at the moment. Then the holder is taken over
  // only for a sole link, so that it is not pulled away from the bar of another link.
  if (!r.IsEmpty() || item->GetLinkCount() == 1) holder->SetParentWindow(window->Handle());
  // A holder already in this window is shrunk to the empty rectangle too. A link at (10, 2, 110,
  // 23) gives a holder at 10, 2 of 100 by 21 pixels.
  if (!r.IsEmpty() || holder->ParentWindow() == window->Handle()) holder->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  TControl* control = item->Control();
  control->SetParent(holder);
  // With an empty rectangle the control keeps its size. CalcWidth and CalcHeight read that size,
  // so a control shrunk to nothing would measure as nothing from then on.
  if (!r.IsEmpty()) {
    control->SetBounds(0, 0, holder->ClientWidth(), holder->ClientHeight());
    control->SetVisible(true);
  }
  holder->SetColor(TColor(BrushColor(window->ItemBrush())));
  // HideItemControl compares with this to decide whether the holder may be hidden.
  item->FPlacedBy = this;
  holder->SetVisible(true);
}
