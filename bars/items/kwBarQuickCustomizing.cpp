// This file implements quick customizing: the window of a tool bar's mark, the "&Add or Remove
// Buttons" entry and its check entries.
#include "kwBarQuickCustomizing.h"

#include <algorithm>

#include "Forms.h"
#include "kwBarItems.h"
#include "kwBarManager.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"

// Builds the popup that a tool bar's mark opens, together with the tick menu inside it. Tool bar
// code enters through the hooks set by InstallQuickCustomizing: opening closes an earlier window,
// adds a hidden bar to hold the links, and shows the new window beside the mark. CurrentWindow is
// the state shared by the hooks, the timer and the destructor. Closing goes the other way round:
// code here sets the tool bar's mark to normal, and CloseQuickWindow deletes the window, then its
// bar. Check entries share one item, so each finds its tool bar link through OriginalLink.
VELBOR_IMPLEMENT_CLASS(TkwBarQuickSubItem)
VELBOR_IMPLEMENT_CLASS(TkwBarQuickCustItem)
VELBOR_IMPLEMENT_CLASS(TkwBarQuickCustExtButton)
VELBOR_IMPLEMENT_CLASS(TkwBarQuickCustExtButtonControl)
VELBOR_IMPLEMENT_CLASS(TkwBarQuickCustItemControl)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarQuickControl)

namespace {
// Set by the window's constructor and cleared by its destructor. It is null between windows, so
// the functions here test it before use.
TkwBarQuickControl* CurrentWindow = nullptr;
// Zero while no timer runs. The timer belongs to no window, so this id from SetTimer is the only
// handle for killing it.
UINT_PTR CloseTimer = 0;

void StopCloseTimer() {
  if (!CloseTimer) return;
  KillTimer(nullptr, CloseTimer);
  CloseTimer = 0;
}

// The shared timer: the window closes when another bar window holds the mouse.
void CALLBACK CloseTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // A system timer repeats until it is killed; stopping it first makes it fire once and lets the
  // next selection move start a new one.
  StopCloseTimer();
  try {
    TkwBarQuickControl* window = CurrentWindow;
    // Without a captured mouse no other bar window is in use, so the window stays open.
    HWND capture = GetCapture();
    if (!window || !capture) return;
    // The cast gives null when the capture belongs to a control that is not a bar window, and then
    // nothing closes.
    auto* holder = dynamic_cast<TkwBarWindow*>(FindControlOfWindow(capture));
    if (holder && holder != window && IsLiveBarControl(holder) && IsLiveBarControl(window->Toolbar()))
      window->Toolbar()->SetMarkState(msNormal);
  } catch (...) {
    // Nothing leaves a timer procedure; the window stays open.
  }
}

// The "&Reset Toolbar" entry: the entry's Tag is the index of the bar to reset. The window is gone
// by the time the command runs, so the handler lives outside it.
class TQuickResetCommand : public TObject {
 public:
  void Click(TObject* Sender) {
    auto* item = dynamic_cast<TkwBarItem*>(Sender);
    TkwBarManager* manager = item ? FindManagerOfForm(dynamic_cast<TCustomForm*>(item->Owner())) : nullptr;
    // The bar list can shrink between filling the menu and running the command, so the index is
    // tested again: a Tag of 3 with three bars left fails 3 < 3 and does nothing.
    if (manager && item->Tag >= 0 && item->Tag < manager->Bars()->Count()) manager->Bars()->Items(int(item->Tag))->ConfirmReset();
  }
};
// One instance serves the reset buttons of successive windows. It holds no state and finds its bar
// through Sender.
TQuickResetCommand ResetCommand;

void OpenQuickWindow(TkwBarControl* Toolbar) {
  TkwBarManager* manager = Toolbar->GetBarManager();
  if (!manager || !manager->OwnerForm()) return;
  // The earlier window must close before the next is built, because the constructor overwrites
  // CurrentWindow and the old window could no longer be found through it.
  if (CurrentWindow) CurrentWindow->Toolbar()->SetMarkState(msNormal);
  TkwBarQuickControl* window = TkwBarQuickControl::CreateForBar(manager, Toolbar);
  window->ShowNearRect(Toolbar->GetMarkScreenRect());
}

// A control selected in a bar window outside menu mode closes the open window of another bar at
// once; any move starts the timer that closes it when another bar window takes the mouse.
void QuickSelectionMoved(TCustomkwBarControl* Window, TkwBarItemControl* Control) {
  TkwBarQuickControl* window = CurrentWindow;
  if (!window) return;
  TkwBarQuickControl::StartTimer();
  // No control means that the selection was only cleared. That starts the timer above but closes
  // nothing at once.
  if (!Control || Window->IsActive() || !IsLiveBarControl(window->Toolbar())) return;
  // The window itself, its menus and its tool bar are not another bar.
  TkwBarWindow* root = GetRootBarControl(Window);
  if (Window == window || root == window || root == window->Toolbar()) return;
  window->Toolbar()->SetMarkState(msNormal);
}

// Deletes the open window only for the tool bar it belongs to; a call for another tool bar leaves
// it alone.
void CloseQuickWindow(TkwBarControl* Toolbar) {
  TkwBarQuickControl* window = CurrentWindow;
  if (!window || window->Toolbar() != Toolbar) return;
  // The bar is read now because the window that knows it is deleted on the next line.
  TkwBar* bar = window->Bar();
  delete window;
  // The links go after the window that shows them.
  delete bar;
}

TCustomkwBarControl* QuickWindowOf(TkwBarControl* Toolbar) {
  TkwBarQuickControl* window = CurrentWindow;
  return window && window->Toolbar() == Toolbar ? window : nullptr;
}
}  // namespace

// Sets or clears the four hooks together, so Open is never installed without the Close that frees
// its window.
void InstallQuickCustomizing(bool Install) {
  TkwQuickCustomizingHooks& hooks = QuickCustomizingHooks();
  hooks.Open = Install ? &OpenQuickWindow : nullptr;
  hooks.Close = Install ? &CloseQuickWindow : nullptr;
  hooks.Window = Install ? &QuickWindowOf : nullptr;
  hooks.SelectionMoved = Install ? &QuickSelectionMoved : nullptr;
}

// --- Items ------------------------------------------------------------------------------------------------

TkwBarQuickSubItem::TkwBarQuickSubItem(TComponent* AOwner) : TkwBarSubItem(AOwner) { GeneratedLinks = true; }

int TkwBarQuickCustExtButtonControl::CheckColumnWidth() {
  TCustomkwBarControl* window = Window();
  // In the entry's menu the column is the menu's check band, which the painters draw behind it.
  if (auto* menu = dynamic_cast<TkwBarSubMenuControl*>(window); menu && menu->GetCheckBandWidth() > 0)
    return menu->GetCheckBandWidth();
  // Outside a check band the column is square, as wide as a row is high.
  return window ? window->RowHeight() : 0;
}

// Must add the same width that Draw takes off. A button of 120 with a column of 22 asks for 142,
// and Draw leaves 120 for the button.
int TkwBarQuickCustExtButtonControl::CalcWidth() { return TkwBarButtonControl::CalcWidth() + CheckColumnWidth(); }

void TkwBarQuickCustExtButtonControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = Window();
  if (!window || Rect.IsEmpty()) return;
  const TkwBarItemControlPainter* painter = window->Painter();
  HDC dc = window->Canvas()->Handle();
  bool selected = IsSelected();
  TRect rest = Rect;
  // The column never exceeds the entry: with a width of 15 and a column of 22, the button part
  // becomes empty instead of having its left edge beyond its right.
  rest.Left += std::min(CheckColumnWidth(), Rect.Width());
  TkwBarButtonControl::Draw(rest, Kind);
  // The column: the window's ground, the square the painter frames, and the tick.
  TRect column(Rect.Left, Rect.Top, rest.Left, Rect.Bottom);
  FillRect(dc, AsRECT(column), selected ? window->GetSelectedBrush() : window->ItemBrush());
  TRect square = column;
  InflateBy(square, -1, -1);
  int right = square.Right;
  painter->DrawQuickCustomizingCheckColumn(this, dc, selected, right, square);
  if (IsTicked()) {
    TOwnedPen pen(CreatePen(PS_SOLID, 1, GetSysColor(GetEnabled() ? COLOR_MENUTEXT : COLOR_GRAYTEXT)));
    HGDIOBJ old = SelectObject(dc, pen);
    // Centres a tick seven pixels wide. In a square from 2 to 20 both ways, x is 8 and y is 10:
    // the strokes run from (8,10) to (10,12) and on to (15,7).
    int x = (square.Left + square.Right) / 2 - 3, y = (square.Top + square.Bottom) / 2 - 1;
    // The same stroke is drawn three times, each one pixel lower, which gives the thin pen a thick
    // tick.
    for (int i = 0; i < 3; ++i) {
      MoveToEx(dc, x, y + i, nullptr);
      LineTo(dc, x + 2, y + 2 + i);
      LineTo(dc, x + 7, y - 3 + i);
    }
    // The old pen goes back before the owned pen is destroyed at the end of this block, since a
    // pen must not be deleted while it is selected.
    SelectObject(dc, old);
  }
  painter->DrawQuickCustomizingCheckFrame(this, dc, selected, square, Rect);
}

// The check item is shared by the entries, so it cannot tell them apart. Caption, glyph, tick and
// click all start from this link, which is null when the control has none.
TkwBarItemLink* TkwBarQuickCustItemControl::ToolbarLink() const { return Link() ? Link()->OriginalLink : nullptr; }

String TkwBarQuickCustItemControl::GetCaption() const {
  TkwBarItemLink* link = ToolbarLink();
  return link ? link->GetCaption() : TkwBarButtonControl::GetCaption();
}

TBitmap* TkwBarQuickCustItemControl::GetGlyph() const {
  TkwBarItemLink* link = ToolbarLink();
  return link ? link->GetGlyph() : TkwBarButtonControl::GetGlyph();
}

int TkwBarQuickCustItemControl::GetImageIndex() const {
  TkwBarItemLink* link = ToolbarLink();
  return link && link->Item() ? link->Item()->GetImageIndex() : -1;
}

String TkwBarQuickCustItemControl::GetHint() const {
  TkwBarItemLink* link = ToolbarLink();
  return link && link->Item() ? link->Item()->Hint() : String();
}

TShortCut TkwBarQuickCustItemControl::GetShortCut() const {
  TkwBarItemLink* link = ToolbarLink();
  return link && link->Item() ? link->Item()->ShortCut() : 0;
}

// The tick is read from the tool bar link each time and stored nowhere, so a repaint is enough to
// show a change.
bool TkwBarQuickCustItemControl::IsTicked() const {
  TkwBarItemLink* link = ToolbarLink();
  return link && link->Visible();
}

// The base click runs first and can run handlers that close the menu. The window must therefore be
// known to be alive before it is asked whether it still holds this control; otherwise the click
// ends without toggling.
void TkwBarQuickCustItemControl::Click(bool ByMouse) {
  TkwBarItemLink* link = ToolbarLink();
  TCustomkwBarControl* window = Window();
  TkwBarButtonControl::Click(ByMouse);
  if (!window || !IsLiveBarControl(window) || !window->HasItemControl(this)) return;
  if (link) link->SetVisible(!link->Visible());
  Repaint();
}

// --- The window --------------------------------------------------------------------------------------------

TkwBarQuickControl* TkwBarQuickControl::Current() { return CurrentWindow; }

void TkwBarQuickControl::StartTimer() {
  // A running timer is not restarted, so steady mouse movement cannot put the check off: moves at
  // 0 and 150 ms still lead to one check at about 200 ms.
  if (!CloseTimer && CurrentWindow) CloseTimer = SetTimer(nullptr, 0, 200, &CloseTimerProc);
}

bool TkwBarQuickControl::TimerRunning() { return CloseTimer != 0; }

TkwBarQuickControl* TkwBarQuickControl::CreateForBar(TkwBarManager* Manager, TkwBarControl* Toolbar) {
  // Clears out temporary items whose links went with an earlier window, before the new one adds
  // its own.
  FreeUnlinkedTemporaryItems();
  TkwBar* own = Manager->Bars()->Add();
  own->SetAllowQuickCustomizing(false);
  own->SetHidden(true);
  // The links are shown with the tool bar's font settings, so they look the same in the window as
  // on the bar.
  own->SetFont(Toolbar->Bar()->Font());
  own->SetUseOwnFont(Toolbar->Bar()->UseOwnFont());
  // The window's destructor does not delete this bar. CloseQuickWindow does, once the window is
  // gone.
  return new TkwBarQuickControl(Manager, Toolbar, own);
}

TkwBarQuickControl::TkwBarQuickControl(TkwBarManager* Manager, TkwBarControl* Toolbar, TkwBar* OwnBar)
    : TkwBarControl(Manager, OwnBar), FOwnBar(OwnBar), FToolbar(Toolbar) {
  CurrentWindow = this;
  FMarkRect = Toolbar->GetMarkScreenRect();
  SetParentBarControl(Toolbar);
  SetOwner(FMarkRect, Toolbar);
  // The form is the owner and the item is registered as temporary, so the window's destructor
  // leaves it alone.
  FSubItem = new TkwBarQuickSubItem(Manager->OwnerForm());
  FSubItem->SetCaption(GetLocalizedResourceString(&kwSAddRemoveButtons));
  // When the bar does not allow quick customizing, the entry still appears, but disabled and
  // without a handler to fill its menu.
  bool allowed = Toolbar->Bar()->AllowQuickCustomizing();
  FSubItem->SetEnabled(allowed);
  if (allowed) FSubItem->OnPopup = TNotifyEvent(this, &TkwBarQuickControl::FillAddRemoveMenu);
  AddTemporaryItem(FSubItem);
  TkwBarItemLinks* source = Toolbar->ItemLinks();
  TkwBarItemLinks* links = OwnBar->ItemLinks();
  for (int i = 0; i < source->GetVisibleItemCount(); ++i) {
    TkwBarItemLink* link = source->GetVisibleItem(i);
    // A link counts as shown when it has a shown index and its control, if there is one, has a
    // real rectangle. Index 4 with an empty rectangle means it did not fit, so it is copied into
    // the window.
    bool shown = link->GetShownIndex() >= 0 && !(link->Control() && link->ItemRect.IsEmpty());
    if (shown) continue;
    TkwBarItemLink* copy = links->Add();
    copy->Assign(link);
    copy->OriginalLink = link;
  }
  TkwBarItemLink* entry = links->Add();
  entry->SetItem(FSubItem);
  entry->SetBeginGroup(true);
}

TkwBarQuickControl::~TkwBarQuickControl() {
  Destroying();
  // Only the registered window stops the timer and clears the pointer, so the destructor cannot
  // unregister a different one.
  if (CurrentWindow == this) {
    StopCloseTimer();
    CurrentWindow = nullptr;
  }
  // The controls first: the entry's menu closes with them, before its check item goes.
  if (HandleAllocated())
    DestroyHandle();
  else
    DestroyControls();
  delete FCheckItem;
}

// Rebuilds the whole menu at each popup, so links added to or removed from the tool bar since the
// last opening are picked up.
void TkwBarQuickControl::FillAddRemoveMenu(TObject*) {
  TkwBarManager* manager = GetBarManager();
  if (!manager || !IsLiveBarControl(FToolbar)) return;
  TCustomForm* form = manager->OwnerForm();
  FreeUnlinkedTemporaryItems();
  TkwBarItemLinks* links = FSubItem->ItemLinks();
  // The links go first because they refer to the check item deleted next. On the first opening
  // that pointer is null and the delete does nothing.
  links->Clear();
  delete FCheckItem;
  FCheckItem = new TkwBarQuickCustItem(form);
  TkwBarItemLinks* source = FToolbar->ItemLinks();
  // Walks the available links, not just the visible ones, because a hidden link must be listed to
  // be ticked back on.
  for (int i = 0; i < source->GetAvailableItemCount(); ++i) {
    TkwBarItemLink* link = source->GetAvailableItem(i);
    // A link without a control cannot be tested here and is listed.
    if (link->Control() && !link->Control()->IsOwnManagerItem()) continue;
    TkwBarItemLink* entry = links->Add();
    entry->SetItem(FCheckItem);
    entry->OriginalLink = link;
  }
  bool reset = manager->CanReset() && FToolbar->Bar()->CanReset();
  if (reset) {
    auto* button = new TkwBarQuickCustExtButton(form);
    AddTemporaryItem(button);
    button->SetCaption(GetLocalizedResourceString(&kwSResetToolbar));
    // The command outlives the window, so it gets the bar's index through Tag and no pointer to
    // the window.
    button->Tag = FToolbar->Bar()->Index();
    button->OnClick = TNotifyEvent(&ResetCommand, &TQuickResetCommand::Click);
    TkwBarItemLink* entry = links->Add();
    entry->SetItem(button);
    entry->SetBeginGroup(true);
  }
  manager->AddCustomizeItemLink(links, !reset, TkwBarQuickCustExtButton::StaticClass());
}

void TkwBarQuickControl::ShowNearRect(const TRect& MarkRect) {
  FMarkRect = MarkRect;
  // The window handle is made before anything is measured or placed.
  HandleNeeded();
  TkwBarManager* manager = GetBarManager();
  // The rows are as wide as the widest entry ("&Add or Remove Buttons" on its own row).
  int length = 0;
  TkwBarItemLinks* links = ItemLinks();
  for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
    TkwBarItemLink* link = links->GetVisibleItem(i);
    // Widths come from the controls, so a link that has none yet gets one before it is measured.
    if (!link->Control()) link->CreateItemControl();
    if (link->Control()) length = std::max(length, link->Control()->GetWidth());
  }
  TSize size = CalcSizeForLength(dsNone, length);
  // WMNCCalcSize takes these borders off again. A content width of 150 with borders of 3 needs a
  // window of 156.
  int w = size.cx + 2 * (manager ? manager->GetSizingBorderWidth() : 0);
  int h = size.cy + 2 * (manager ? manager->GetSizingBorderHeight() : 0);
  const TRect& r = MarkRect;
  bool rotated = IsRotatedBarControl(FToolbar);
  int x, y;
  if (rotated) {
    x = r.Right;
    y = r.Top;
  } else if (FToolbar->IsFloating() && Painter()->AlignsQuickCustomizingToMark()) {
    x = r.Left;
    y = r.Bottom;
  } else {
    x = r.Right - w;
    y = r.Bottom;
  }
  // The corner chosen above decides the monitor, so the window stays on the screen where it would
  // open.
  TRect area = GetMonitorWorkArea(TPoint(x, y));
  if (rotated) {
    // A window beside a vertical bar flips to the other side of the mark. With the mark from 1000
    // to 1012, a width of 156 and an area ending at 1024, 1168 is too far, so x becomes 844.
    if (x + w > area.Right) x = r.Left - w;
    if (y < area.Top) y = area.Top;
    if (y + h > area.Bottom) y = area.Bottom - h;
  } else {
    if (x < area.Left) x = area.Left;
    if (x + w > area.Right) x = area.Right - w;
    // Moving up to the area's edge would cover the mark, so the window goes above it. With the
    // mark from 740 to 756, a height of 80 and an area ending at 768, y becomes 660.
    if (y + h > area.Bottom) y = r.Top - h;
  }
  SetWindowPos(Handle(), HWND_TOP, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Active, the window closes on a press outside it, as menus do.
  SetActive(true);
}

HBRUSH TkwBarQuickControl::GetBackgroundBrush() { return Painter()->GetQuickCustomizingBrush(this); }

bool TkwBarQuickControl::AdjoinsOwnerRect() {
  return TkwBarControl::AdjoinsOwnerRect() || (IsLiveBarControl(FToolbar) && CurrentWindow == this);
}

void TkwBarQuickControl::HideAll() {
  // The tool bar and the active state are read before the base call, because hiding can change
  // them.
  TkwBarControl* toolbar = FToolbar;
  bool active = GetActiveBarControl() == this;
  TkwBarControl::HideAll();
  if (!IsLiveBarControl(toolbar)) return;
  // Only a mouse press can reopen the window through the mark; after closing by other means the
  // next click must count.
  if (active && IsPrimaryMouseButtonDown()) {
    POINT cursor;
    GetCursorPos(&cursor);
    // The press that closes the window must not open it again on the mark.
    if (toolbar->GetMarkScreenRect().Contains(TPoint(cursor.x, cursor.y))) toolbar->SwallowNextClick = true;
  }
  // This frees the window, so it stays last and no member may be used after it.
  toolbar->SetMarkState(msNormal);
}

void TkwBarQuickControl::CreateParams(TCreateParams& Params) {
  TkwBarControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  TkwBarManager* manager = GetBarManager();
  TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
  // For a popup window this is the owner, not a parent: the window stays above the form and is
  // hidden when the form is minimized.
  Params.WndParent = form ? form->Handle() : nullptr;
}

void TkwBarQuickControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    // No tool bars popup from this window.
    case WM_RBUTTONDOWN: Message.Result = DefWindowProcA(Handle(), Message.Msg, Message.WParam, Message.LParam); break;
    default: TkwBarControl::Dispatch(Message); break;
  }
}

void TkwBarQuickControl::WMNCCalcSize(TMessage& Message) {
  // LParam points to a rectangle in both forms of this message, since the larger structure begins
  // with one.
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  TkwBarManager* manager = GetBarManager();
  int bw = manager ? manager->GetSizingBorderWidth() : 0;
  int bh = manager ? manager->GetSizingBorderHeight() : 0;
  r->left += bw;
  // Keeps the client area from turning inside out: a width of 4 with borders of 3 gives left 3 and
  // right 3, not 1.
  r->right = std::max(r->left, LONG(r->right - bw));
  r->top += bh;
  r->bottom = std::max(r->top, LONG(r->bottom - bh));
  Message.Result = 0;
}

void TkwBarQuickControl::WMNCHitTest(TMessage& Message) {
  // Screen coordinates are negative on monitors left of or above the primary one, so the halves
  // are read as signed.
  POINT point{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
  ::ScreenToClient(Handle(), &point);
  // The frame is a border that neither sizes nor moves the window.
  Message.Result = ClientRect().Contains(TPoint(point.x, point.y)) ? HTCLIENT : HTBORDER;
}

void TkwBarQuickControl::WMNCPaint(TMessage&) {
  if (!HandleAllocated()) return;
  TWindowDC dc(Handle(), TWindowDC::WholeWindow);
  RECT w;
  GetWindowRect(Handle(), &w);
  TRect all(0, 0, w.right - w.left, w.bottom - w.top);
  POINT origin{0, 0};
  ::ClientToScreen(Handle(), &origin);
  TRect client = ClientRect();
  // Moves the client rectangle into window coordinates. With the window at 100,100 and the client
  // origin at 103,103, it shifts by 3 each way.
  OffsetBy(client, origin.x - w.left, origin.y - w.top);
  TOwnedRegion frame(CreateRectRgn(all.Left, all.Top, all.Right, all.Bottom));
  TOwnedRegion inside(CreateRectRgn(client.Left, client.Top, client.Right, client.Bottom));
  // Cutting out the client area keeps the frame painting from covering the entries.
  CombineRgn(frame, frame, inside, RGN_DIFF);
  HBRUSH brush = GetBackgroundBrush();
  DrawFrameBackground(dc, frame, false, brush);
  FrameRect(dc, AsRECT(all), GetSysColorBrush(COLOR_BTNSHADOW));
  // Comes after the shadow edge, so the strip is drawn over it.
  Painter()->DrawOwnerJoinStrip(this, dc);
}

void TkwBarQuickControl::WMWindowPosChanged(TMessage& Message) {
  // The base class handles the message first, because letting the mark go below can free this
  // window. IsDestroying keeps the destructor, whose DestroyHandle also hides the window, from
  // starting a second close.
  TkwBarControl::Dispatch(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  // Hidden by someone else (the system, a closing form): the mark lets go, which frees the window.
  if (pos && (pos->flags & SWP_HIDEWINDOW) && !IsDestroying() && IsLiveBarControl(FToolbar))
    FToolbar->SetMarkState(msNormal);
}
