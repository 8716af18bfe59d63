// This file implements the combo items, their controls and the drop-down list.
#include "kwBarCombo.h"

#include <algorithm>

#include "Forms.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "UtilityWindow.h"
#include "kwBarButton.h"
#include "kwBarControl.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBars.h"

namespace {
// Carries a drop-down from the key or click that opens it to the choice that closes it.
// SetDroppedDown in the control passes a screen point to the item's DropDown, which sizes, places
// and shows the window without activating it; the focus stays in the edit window, which forwards
// the list's keys. Item and control each hold an item index. The control's is tentative and
// follows arrows and mouse; it reaches the item on Enter, Tab or a chosen row. SyncListWithText
// matches list, index and text again after opening.
TPoint ComboPointOf(LPARAM LParam) { return TPoint(short(LOWORD(LParam)), short(HIWORD(LParam))); }
}  // namespace

// --- TCustomkwBarCombo --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomkwBarCombo)
VELBOR_PUBLISHED(TCustomkwBarCombo,
  Prop("ShowEditor", &Self::ShowEditor, &Self::SetShowEditor).Default(true),
  Prop("OnCheckKeyForDropDownWindow", &Self::OnCheckKeyForDropDownWindow),
  Prop("OnCloseUp", &Self::OnCloseUp),
  Prop("OnDropDown", &Self::OnDropDown),
  Prop("OnGetDropDownWindow", &Self::OnGetDropDownWindow))

bool TCustomkwBarCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  // Tab, Enter and Escape stay with the editor by default, since they end the editing. The handler
  // sees this answer and may turn it either way.
  bool accept = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, Key, Shift, accept);
  return accept;
}

// Without a handler the result is null, and DropDown then opens nothing.
HWND TCustomkwBarCombo::GetDropDownWindow() {
  HWND window = nullptr;
  if (OnGetDropDownWindow) OnGetDropDownWindow(this, window);
  return window;
}

void TCustomkwBarCombo::CloseUp() {
  // The window is hidden, not destroyed, so it can be shown again at the next opening.
  if (HWND window = GetDropDownWindow()) ShowWindow(window, SW_HIDE);
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomkwBarCombo::DropDown(int X, int Y) {
  // The event comes first, so a handler can still fill the items or make the window before it is
  // fetched and measured.
  if (OnDropDown) OnDropDown(this);
  HWND window = GetDropDownWindow();
  if (!window) return;
  // Sizing comes before placing, because PlaceDropDownWindow reads the window's actual size to
  // decide where it fits.
  PrepareDropDownWindow();
  PlaceDropDownWindow(X, Y);
  // Moved while still hidden and shown by a second call, so it does not flash up at its former
  // place.
  SetWindowPos(window, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  DroppedDown();
}

void TCustomkwBarCombo::PlaceDropDownWindow(int& X, int& Y) {
  HWND window = GetDropDownWindow();
  if (!window) return;
  TkwBarItemLink* link = GetActiveLink();
  // The link's size is what a flipped window has to clear to reach the item's other side. Without
  // a link it is zero.
  int lw = link ? link->ItemRect.Width() : 0;
  int lh = link ? link->ItemRect.Height() : 0;
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  TRect area = GetMonitorWorkArea(TPoint(X, Y));
  TkwBarWindow* bar = link ? link->GetBarControl() : nullptr;
  // Beside a submenu or vertical bar the window flips left only if there is more room there. With
  // a work area 0 to 1920, X at 1900, a list 200 wide and an item 100 wide, X becomes 1600.
  if (bar && (bar->IsSubMenu() || IsVerticalBarControl(bar))) {
    // The point is the control's top-right corner.
    if (X + w > area.Right && X - lw - area.Left > area.Right - X) X = X - w - lw;
    if (Y + h > area.Bottom) Y = area.Bottom - h;
  } else {
    // The point is the bottom-left corner of the value part.
    if (X + w > area.Right) X = area.Right - w;
    // Flips above the item only if that side has more room. With a bottom of 1040, Y at 1000, a
    // list 150 high and an item 22 high, Y becomes 828, and the list ends at the item's top.
    if (Y + h > area.Bottom && Y - lh - area.Top > area.Bottom - Y) Y = Y - lh - h;
  }
  // Applied last: a window too large for the work area loses its right or bottom part, not its
  // first rows.
  X = std::max(X, area.Left);
  Y = std::max(Y, area.Top);
}

// --- TkwBarDropDownListBox ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarDropDownListBox)

TkwBarDropDownListBox::TkwBarDropDownListBox(TComponent* AOwner, TkwBarCustomCombo* Combo)
    : TCustomListBox(AOwner), FCombo(Combo) {
  // Variable heights make the list ask for each row's height, which ends in the combo's
  // MeasureItem.
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
  SetVisible(false);
  // The list is a top-level window: its rows are drawn and measured through a hidden owner.
  FOwnerWindow = AllocateTopLevelHWnd(TWndMethod(this, &TkwBarDropDownListBox::OwnerWndProc));
  SetParentWindow(FOwnerWindow);
}

TkwBarDropDownListBox::~TkwBarDropDownListBox() {
  // The list's window goes before its owner, since Windows destroys owned windows along with the
  // owner.
  if (HandleAllocated()) DestroyHandle();
  if (FOwnerWindow) DeallocateHWnd(FOwnerWindow);
  FOwnerWindow = nullptr;
}

void TkwBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // A child window would be clipped by its parent; a popup can reach beyond the bar. WndParent
  // then names the owner, which receives the drawing and measuring messages.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_HSCROLL | LBS_WANTKEYBOARDINPUT)) | WS_POPUP;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = FOwnerWindow;
}

void TkwBarDropDownListBox::CreateWindowHandle(const TCreateParams& Params) {
  CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                  Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance,
                  Params.Param);
}

void TkwBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // The selection shows as focused although the focus stays in the combo's editor.
  // (Straight to the list box's own procedure: the window class's is the control library's.)
  TMessage focus;
  focus.Msg = WM_SETFOCUS;
  DefaultHandler(focus);
}

void TkwBarDropDownListBox::OwnerWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_COMMAND:
    case WM_CTLCOLORLISTBOX:
      if (HandleAllocated()) {
        // Sent back to the list as control notifications, so its own DrawItem and MeasureItem run.
        // Messages that come before the list has a handle get the default handling.
        Message.Result = Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    default:
      break;
  }
  Message.Result = DefWindowProcA(FOwnerWindow, Message.Msg, Message.WParam, Message.LParam);
}

// Gives 0 without a combo or painter. WMNCCalcSize then reserves no frame and WMNCPaint draws
// none.
int TkwBarDropDownListBox::BorderWidth() const {
  const TkwBarItemControlPainter* painter = ItemPainterOf(FCombo ? FCombo->BarManager() : nullptr);
  return painter ? painter->GetDropDownListBorderWidth() : 0;
}

void TkwBarDropDownListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // The row painter draws the focus rectangle itself.
  State.Exclude(odFocused);
  if (FCombo) FCombo->DrawItem(Index, Rect, State);
}

void TkwBarDropDownListBox::MeasureItem(int Index, int& Height) {
  if (FCombo) FCombo->MeasureItem(Index, Height);
}

// Passes the row to the control showing the combo, not to the item: the edit text follows the
// highlight, and the item changes only in Choose.
void TkwBarDropDownListBox::Click() {
  if (!FCombo) return;
  TkwBarItemLink* link = FCombo->GetActiveLink();
  if (auto* control = link ? dynamic_cast<TkwBarComboControl*>(link->Control()) : nullptr)
    control->SetItemIndex(ItemIndex());
}

int TkwBarDropDownListBox::RowAt(TPoint Point) const {
  TRect client = ClientRect();
  // While the mouse is captured, points outside the list arrive too; they count as no row.
  if (!client.Contains(Point)) return -1;
  return ItemAtPos(Point, true);
}

void TkwBarDropDownListBox::TrackRow(int Row) {
  // Off the rows the last highlight stays. The same row is skipped, so small mouse moves do not
  // set the text again and again.
  if (Row < 0 || Row == ItemIndex()) return;
  SetItemIndex(Row);
  Click();
}

void TkwBarDropDownListBox::Choose() {
  if (!FCombo) return;
  // Read before the menus close, as closing may change the list's state. The item is changed last,
  // so its handlers run with the menus already closed.
  int index = ItemIndex();
  if (TkwBarItemLink* link = FCombo->GetActiveLink(); link && link->OriginalLink) link->OriginalLink->MarkUsed(true);
  if (TkwBarManager* manager = FCombo->BarManager()) manager->HideAllMenus();
  // With no row highlighted the list just closes and the item keeps its value.
  if (index >= 0) FCombo->SetItemIndex(index);
}

void TkwBarDropDownListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    // A click in the list must not activate it, or the editor would lose the focus and the
    // drop-down would close.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_CAPTURECHANGED:
      // Once the capture is lost, the press that opened the list is over, so a later release must
      // not be taken for its end.
      Tracking = false;
      TCustomListBox::Dispatch(Message);
      break;
    default: TCustomListBox::Dispatch(Message); break;
  }
}

void TkwBarDropDownListBox::WMNCCalcSize(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  int border = BorderWidth();
  // The frame is taken from each side: a border of 1 turns 200 by 100 into a client area of 198 by
  // 98.
  InflateRect(r, -border, -border);
}

void TkwBarDropDownListBox::WMNCPaint(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  const TkwBarItemControlPainter* painter = ItemPainterOf(FCombo ? FCombo->BarManager() : nullptr);
  if (!painter || BorderWidth() == 0) return;
  // A window device context starts at the window's outer corner, so the frame is drawn from 0, 0
  // with the full window size.
  HDC dc = GetWindowDC(Handle());
  RECT w;
  GetWindowRect(Handle(), &w);
  painter->DrawDropDownListBorder(dc, TRect(0, 0, w.right - w.left, w.bottom - w.top));
  ReleaseDC(Handle(), dc);
}

void TkwBarDropDownListBox::WMLButtonDown(TMessage& Message) {
  // The list follows the mouse itself: the native list would take the focus from the editor.
  Tracking = false;
  TrackRow(RowAt(ComboPointOf(Message.LParam)));
  // Captured so that the release reaches the list even when the mouse has left it.
  SetCapture(Handle());
}

void TkwBarDropDownListBox::WMLButtonUp(TMessage&) {
  // Tracking still set means the button that opened the list was released before the mouse reached
  // a row: a plain click, which leaves the list open.
  if (Tracking) {
    ReleaseCapture();
    return;
  }
  if (GetCapture() == Handle()) ReleaseCapture();
  Choose();
}

void TkwBarDropDownListBox::WMMouseMove(TMessage& Message) {
  TPoint point = ComboPointOf(Message.LParam);
  int row = RowAt(point);
  // Having reached a row, the opening press has become a drag, so its release chooses. Press, drag
  // and release thus pick a row in one movement.
  if (row >= 0) Tracking = false;
  TrackRow(row);
}

void TkwBarDropDownListBox::WMKeyDown(TMessage& Message) {
  if (ItemIndex() < 0 && Count() > 0) {
    // With no row chosen, Up or Down chooses the top row shown rather than stepping past it.
    SetItemIndex(TopIndex());
    WORD key = WORD(Message.WParam);
    if (key == VK_UP || key == VK_DOWN) {
      Click();
      return;
    }
  }
  TCustomListBox::Dispatch(Message);
}

// --- TkwBarCustomCombo -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarCustomCombo)
VELBOR_PUBLISHED(TkwBarCustomCombo,
  Prop("DropDownCount", &Self::DropDownCount, &Self::SetDropDownCount).Default(8),
  Prop("DropDownWidth", &Self::DropDownWidth, &Self::SetDropDownWidth).Default(0),
  Prop("OnDrawItem", &Self::OnDrawItem),
  Prop("OnMeasureItem", &Self::OnMeasureItem))

TkwBarCustomCombo::TkwBarCustomCombo(TComponent* AOwner) : TCustomkwBarCombo(AOwner) {
  FItems = new TStringList();
  FItems->OnChange = TNotifyEvent(this, &TkwBarCustomCombo::ItemsChangedHandler);
  FList = new TkwBarDropDownListBox(nullptr, this);
}

TkwBarCustomCombo::~TkwBarCustomCombo() {
  // The list points back to this item, and its row callbacks read FItems, so it is deleted before
  // the strings.
  delete FList;
  FList = nullptr;
  delete FItems;
  FItems = nullptr;
}

// An index outside the strings, -1 included, gives the item's own text, so free text can be drawn
// like a row.
String TkwBarCustomCombo::RowText(int Index) const {
  return Index >= 0 && Index < FItems->Count() ? FItems->Strings(Index) : Text();
}

void TkwBarCustomCombo::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  // Set before SetText, which keeps an index that already names the text. With strings A, B, A,
  // choosing index 2 stays at 2 and does not fall back to 0.
  FItemIndex = Value;
  String text = Value >= 0 ? FItems->Strings(Value) : String();
  if (text != Text()) {
    SetText(text);
    return;
  }
  // Reached when the new entry has the same text as the old one. SetText is not called then, so
  // the change is reported here.
  RepaintLinks();
  Change();
  RepaintLinks();
}

void TkwBarCustomCombo::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  FItems->SetSorted(Value);
  // Sorting moves the strings, so the index is found again from the text. Free text gives -1.
  FItemIndex = FItems->IndexOf(Text());
}

void TkwBarCustomCombo::SetText(const String& Value) {
  // The index is searched again only if it does not already name Value, which keeps the choice
  // among equal strings. It is updated before the base call, so code run by the change finds index
  // and text in agreement.
  if (FItemIndex == -1 || FItemIndex >= FItems->Count() || FItems->Strings(FItemIndex) != Value)
    FItemIndex = FItems->IndexOf(Value);
  TCustomkwBarCombo::SetText(Value);
}

void TkwBarCustomCombo::ItemsChanged() {
  // An index still in range is kept even if another string now stands there; code that inserts or
  // deletes rows must select again itself. An index of -1 never meets this test, so an empty list
  // does not cause a change.
  if (FItemIndex >= FItems->Count())
    SetItemIndex(-1);
  else
    RepaintLinks();
}

// While a link has the focus its control's tentative index counts; otherwise the item's own does.
int TkwBarCustomCombo::GetCurrentItemIndex() const {
  TkwBarItemLink* link = GetFocusedLink();
  if (auto* control = link ? dynamic_cast<TkwBarComboControl*>(link->Control()) : nullptr) return control->ItemIndex();
  return FItemIndex;
}

bool TkwBarCustomCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  // Only these four keys, pressed without Shift, Ctrl or Alt, go to the list. Letters, Home and
  // End stay with the editor, so typing goes on while the list is open.
  return (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) && Shift.Empty();
}

HWND TkwBarCustomCombo::GetDropDownWindow() {
  // A window supplied by the event takes precedence over the built-in list.
  if (HWND window = TCustomkwBarCombo::GetDropDownWindow()) return window;
  // What the making of the list sets off (the form losing its activation closes the menus) finds
  // no list yet rather than making a second one.
  if (FList->ControlState.Contains(csCreating)) return nullptr;
  FList->HandleNeeded();
  return FList->Handle();
}

TCanvas* TkwBarCustomCombo::GetCanvas() const {
  // While DrawValue runs, drawing goes to the bar's canvas, even if the list has one of its own.
  if (FDrawingCanvas) return FDrawingCanvas;
  if (FList->Canvas()->HandleAllocated()) return FList->Canvas();
  // The list's canvas has a device context only while a row is drawn: measuring (the rows' heights
  // asked for while strings are added) goes through a bitmap's, in the list's font.
  if (!FMeasureBitmap) {
    auto* self = const_cast<TkwBarCustomCombo*>(this);
    self->FMeasureBitmap = std::make_unique<TBitmap>();
    self->FMeasureBitmap->SetSize(1, 1);
  }
  // Assigned at each call, because PrepareDropDownWindow can give the list another font between
  // two measurements.
  FMeasureBitmap->Canvas()->Font()->Assign(FList->Font());
  return FMeasureBitmap->Canvas();
}

void TkwBarCustomCombo::MeasureItem(int Index, int& Height) {
  // A height of 0 means one line of text. The handler runs afterwards and has the last word.
  Height = FItemHeight > 0 ? FItemHeight : GetCanvas()->TextHeight("Qq");
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TkwBarCustomCombo::GetItemWidth(int Index, int& Width) { Width = GetCanvas()->TextWidth(RowText(Index)) + 2; }

int TkwBarCustomCombo::GetDropDownWidth() {
  int count = FItems->Count();
  int scroll = count > FDropDownCount ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int w = FDropDownWidth;
  if (FDropDownWidth < 1) {
    if (TkwBarItemLink* link = GetActiveLink()) {
      auto* control = dynamic_cast<TkwBarEditControl*>(link->Control());
      // An automatic width lines the list up with the value part. A link 160 wide with a caption
      // of 40 gives 116, and 120 with the 4 added at the end. A scroll bar is subtracted here and
      // added back there, so the total stays 120 unless a row is wider.
      w = link->ItemRect.Width() - (control ? control->GetCaptionWidth() : 0) - 4;
    }
    w -= scroll;
    for (int i = 0; i < count; ++i) {
      int itemWidth = 0;
      GetItemWidth(i, itemWidth);
      w = std::max(w, itemWidth);
    }
  }
  return w + 4 + scroll;
}

void TkwBarCustomCombo::PrepareDropDownWindow() {
  // The list takes the font of the window the combo shows in.
  TkwBarItemLink* link = GetActiveLink();
  if (auto* window = link ? dynamic_cast<TCustomkwBarControl*>(link->GetBarControl()) : nullptr) {
    // The list's font must own its handle, so it gets a copy; the bar window keeps the original.
    // Until Release the holder owns the copy.
    TOwnedFont font(CloneFontHandle(window->GetFont()));
    FList->Font()->SetHandle(font.Release());
    FList->Font()->SetColor(clWindowText);
  }
  FList->HandleNeeded();
  // Copied at every opening, so strings changed while the list was closed are shown.
  FList->Items()->Assign(FItems);
  int height = 4;
  // Each visible row is measured, since heights may differ. Eight rows of 13 pixels give 108 with
  // the extra 4, and an empty list is 4 high.
  int rows = std::min(FItems->Count(), FDropDownCount);
  for (int i = 0; i < rows; ++i) {
    int h = 0;
    MeasureItem(i, h);
    height += h;
  }
  SetWindowPos(FList->Handle(), nullptr, 0, 0, GetDropDownWidth(), height,
               SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void TkwBarCustomCombo::DroppedDown() {
  // A button still held means a press opened the list. Capturing the mouse brings the drag and the
  // release to the list, and Tracking marks that no row has been reached yet.
  if (IsPrimaryMouseButtonDown()) {
    SetCapture(FList->Handle());
    FList->Tracking = true;
  } else {
    FList->Tracking = false;
  }
}

void TkwBarCustomCombo::DropDown(int X, int Y) {
  TCustomkwBarCombo::DropDown(X, Y);
  // Comes after the base call, which copies the strings afresh and so loses the list's selection.
  SyncListWithText();
}

void TkwBarCustomCombo::CloseUp() {
  if (FList->HandleAllocated() && GetCapture() == FList->Handle()) ReleaseCapture();
  // A list never made has nothing to hide.
  if (!FList->HandleAllocated()) {
    // The base call would make the list through GetDropDownWindow just to hide it. The event is
    // still raised, as after any other closing.
    if (OnCloseUp) OnCloseUp(this);
    return;
  }
  TCustomkwBarCombo::CloseUp();
}

void TkwBarCustomCombo::CurChange() {
  TCustomkwBarCombo::CurChange();
  SyncListWithText();
}

// Finds the first string sharing the longest beginning with Text, ignoring case. For "gre" in
// Gold, Gray, Green, the best length goes 1, 2, 3 and the result is Green. A later string replaces
// an earlier one only with a longer match, and -1 means that not even the first letter fits.
int TkwBarCustomCombo::FindItemByPrefix(const String& Text) const {
  String text = AnsiUpperCase(Text);
  if (text.empty()) return -1;
  std::size_t best = 0;
  int result = -1;
  for (int i = 0; i < FItems->Count(); ++i) {
    String s = AnsiUpperCase(FItems->Strings(i));
    // Strings that lack the beginning matched so far cannot do better, so comparing goes on from
    // that length.
    if (s.compare(0, best, text, 0, best) != 0 || s.size() < best) continue;
    std::size_t k = best;
    while (k < s.size() && k < text.size() && s[k] == text[k]) {
      ++k;
      best = k;
      result = i;
    }
    if (best == text.size()) return result;
  }
  return result;
}

void TkwBarCustomCombo::SyncListWithText() {
  TkwBarItemLink* link = GetActiveLink();
  auto* control = link ? dynamic_cast<TkwBarComboControl*>(link->Control()) : nullptr;
  if (!control) return;
  String text = control->GetText();
  int i = control->ItemIndex();
  // An index whose string equals the text is kept, which preserves the choice among equal strings;
  // otherwise the nearest beginning is searched.
  if (i < 0 || FItems->Count() == 0 || i >= FItems->Count() || FItems->Strings(i) != text) i = FindItemByPrefix(text);
  // Only the index moves. Setting the text as well would overwrite what is being typed.
  control->SetItemIndexOnly(i);
  if (!GetDroppedDown() || !FList->HandleAllocated()) return;
  // A row is highlighted only when the whole text matches. For a partial match the list scrolls
  // there without a selection, which WMKeyDown uses as its starting row.
  if (i >= 0 && AnsiUpperCase(FItems->Strings(i)) == AnsiUpperCase(text)) {
    FList->SetItemIndex(i);
  } else {
    FList->SetItemIndex(-1);
    if (i >= 0) FList->SetTopIndex(i);
  }
}

void TkwBarCustomCombo::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
  } else if (const TkwBarItemControlPainter* painter = ItemPainterOf(BarManager())) {
    painter->DrawComboListItem(GetCanvas(), Rect, RowText(Index), State.Contains(odSelected),
                               State.Contains(odFocused), FDrawingInControl);
  }
  // Drawn after the handler or the painter, so the focus rectangle appears with custom drawing
  // too.
  if (State.Contains(odFocused)) DrawFocusRect(GetCanvas()->Handle(), AsRECT(Rect));
}

void TkwBarCustomCombo::DrawValue(TkwBarWinControl* Control, TkwBarItemLink* Link, TCanvas* Canvas, const TRect& Rect) {
  // These fields direct GetCanvas to the bar's canvas for this one call. The guard clears them
  // even if a drawing handler throws, or later rows would be drawn on a canvas that is gone.
  FDrawingCanvas = Canvas;
  FDrawingInControl = true;
  TScopeGuard reset([&] {
    FDrawingCanvas = nullptr;
    FDrawingInControl = false;
  });
  auto* control = dynamic_cast<TkwBarComboControl*>(Control);
  // The focused link shows the control's tentative entry, while the item's other links still show
  // its current value.
  int index = Link && Link == GetFocusedLink() && control ? control->ItemIndex() : FItemIndex;
  DrawItem(index, Rect, TOwnerDrawState());
}

VELBOR_IMPLEMENT_CLASS(TkwBarCombo)
VELBOR_PUBLISHED(TkwBarCombo,
  Prop("ItemHeight", &Self::ItemHeight, &Self::SetItemHeight).Default(0),
  Prop("Items", &Self::Items, &Self::SetItems),
  Prop("Sorted", &Self::Sorted, &Self::SetSorted).Default(false),
  Prop("ItemIndex", &Self::ItemIndex, &Self::SetItemIndex).Default(-1))

// --- TCustomkwBarComboControl ------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCustomkwBarComboControl)

TCustomkwBarComboControl::~TCustomkwBarComboControl() {
  if (FDroppedDown) {
    // Cleared before CloseUp, so that a handler asking this control finds it closed already.
    FDroppedDown = false;
    if (TCustomkwBarCombo* combo = Combo(); combo && !combo->IsDestroying()) combo->CloseUp();
  }
}

HWND TCustomkwBarComboControl::GetDropDownWindow() const {
  TCustomkwBarCombo* combo = Combo();
  // Tested first, because asking the item for its window could make the list.
  return FDroppedDown && combo ? combo->GetDropDownWindow() : nullptr;
}

void TCustomkwBarComboControl::SetDroppedDown(bool Value) {
  TCustomkwBarCombo* combo = Combo();
  if (Value == FDroppedDown || !combo || combo->ReadOnly()) return;
  // Changed before the item is called, so a nested call with the same value returns at once.
  FDroppedDown = Value;
  Repaint();
  if (!Value) {
    combo->CloseUp();
    return;
  }
  TCustomkwBarControl* window = Window();
  // Without a window handle there is no screen position to open at, so the flag goes back.
  if (!window || !window->HandleAllocated()) {
    FDroppedDown = false;
    return;
  }
  TRect r = window->GetItemRect(this);
  // Matches the corner PlaceDropDownWindow expects: top right beside a submenu or vertical bar,
  // elsewhere below the value part, past the caption.
  TPoint point = window->IsSubMenu() || IsVerticalBarControl(window) ? TPoint(r.Right, r.Top)
                                                                      : TPoint(r.Left + GetCaptionWidth(), r.Bottom);
  ::ClientToScreen(window->Handle(), AsPOINT(&point));
  combo->DropDown(point.X, point.Y);
  // Without a drop-down window nothing is open: the control is not dropped down either.
  if (FDroppedDown && !combo->GetDropDownWindow()) {
    FDroppedDown = false;
    if (IsLiveBarControl(window) && window->HasItemControl(this)) Repaint();
  }
}

void TCustomkwBarComboControl::ControlInactivate(bool Now) {
  SetDroppedDown(false);
  TkwBarEditControl::ControlInactivate(Now);
}

TRect TCustomkwBarComboControl::DropDownTarget() const {
  TRect r = FButtonRect;
  TCustomkwBarCombo* combo = Combo();
  // Without an editor there is no text to click into, so the value part opens the list just like
  // the button.
  if (combo && !combo->ShowEditor()) r.Left = std::min(r.Left, GetEditRect().Left);
  TCustomkwBarControl* window = Window();
  if (window && window->HandleAllocated() && FEditWindow)
    MapWindowPoints(window->Handle(), FEditWindow, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void TCustomkwBarComboControl::EditWndProc(TMessage& Message) {
  TCustomkwBarCombo* combo = Combo();
  if (!combo) {
    TkwBarEditControl::EditWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      WORD key = WORD(Message.WParam);
      if (Message.Msg == WM_KEYDOWN && key == VK_F4) {
        SetDroppedDown(!FDroppedDown);
        return;
      }
      HWND dropDown = FDroppedDown ? combo->GetDropDownWindow() : nullptr;
      if (dropDown) {
        // A WM_CHAR carries a character code, not a key: "(" has the same number as the Down key.
        // It therefore follows the decision made for the key press before it.
        bool route = Message.Msg == WM_CHAR ? FKeyRouted
                                            : combo->CheckKeyForDropDownWindow(key, KeyDataToShiftState(Message.LParam));
        if (Message.Msg == WM_KEYDOWN) FKeyRouted = route;
        if (route) {
          Message.Result = SendMessageA(dropDown, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      }
      break;
    }
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      WORD key = WORD(Message.WParam);
      // Bit 29 of a system key message is set while Alt is held.
      bool alt = (Message.LParam & (1 << 29)) != 0;
      if ((key == VK_UP || key == VK_DOWN) && alt) {
        // The window's default handling still hears of the key: to it, a release of Alt with no
        // other key pressed meanwhile is Alt alone, which opens the window menu in a modal loop.
        if (FEditWindow) DefWindowProcA(FEditWindow, Message.Msg, Message.WParam, Message.LParam);
        // Toggles on the press only; the release is consumed as well, so one stroke makes one
        // change.
        if (Message.Msg == WM_SYSKEYDOWN) SetDroppedDown(!FDroppedDown);
        return;
      }
      break;
    }
    default:
      break;
  }
  // Kept for comparison, as the base handling may close the edit window or put another in its
  // place.
  HWND edit = FEditWindow;
  TkwBarEditControl::EditWndProc(Message);
  if (!edit || edit != FEditWindow || !IsWindowVisible(edit)) return;
  UINT msg = Message.Msg;
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) FPressedWhileDropped = FDroppedDown;
  if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK && msg != WM_LBUTTONUP) return;
  if (!DropDownTarget().Contains(ComboPointOf(Message.LParam))) return;
  bool press = msg != WM_LBUTTONUP;
  // A closed list opens on the press; an open one closes on the release. The state at the press
  // decides both, so a click toggles once and not twice.
  if ((!FPressedWhileDropped && press) || (FPressedWhileDropped && !press)) SetDroppedDown(!FDroppedDown);
}

void TCustomkwBarComboControl::Draw(const TRect& Rect, int Kind) {
  TCustomkwBarControl* window = Window();
  TCustomkwBarCombo* combo = Combo();
  if (!window || !combo || Rect.Width() == 0) return;
  const TkwBarItemControlPainter* painter = window->Painter();
  bool selected = IsSelected();
  bool enabled = GetEnabled();
  TRect inner = DrawCaptionAndFrame(Rect, Kind, selected);
  TRect edit = inner;
  // The value part ends before the gap and the button: an inner width of 120 with a gap of 1 and a
  // button of 16 leaves 103.
  edit.Right -= painter->GetComboButtonGap() + window->ComboButtonWidth();
  if (enabled) SetEditRectField(edit);
  HDC dc = window->Canvas()->Handle();
  // While the edit window is in use it shows the value itself, so painting the value beneath it is
  // skipped.
  if (!(enabled && Focused() && combo->ShowEditor())) DrawValuePart(dc, edit);
  TRect button;
  painter->DrawComboButton(this, dc, Kind, selected, enabled, FDroppedDown, inner, button);
  FButtonRect = button;
}

void TCustomkwBarComboControl::DrawValuePart(HDC DC, const TRect& Rect) {
  TCustomkwBarCombo* combo = Combo();
  TCustomkwBarControl* window = Window();
  if (!combo || !window) return;
  COLORREF text, back;
  window->Painter()->GetEditColors(this, text, back);
  // Restores the clipping, font and colours of the window's device context on leaving.
  TSavedDC saved(DC);
  IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Font()->Assign(window->Canvas()->Font());
  canvas.Font()->SetColor(TColor(text));
  canvas.Brush()->SetColor(TColor(back));
  combo->DrawValue(this, Link(), &canvas, Rect);
  // The device context belongs to the window, so the canvas lets go of it before it is destroyed.
  canvas.SetHandle(nullptr);
}

// --- TkwBarComboControl -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarComboControl)

void TkwBarComboControl::SetItemIndexOnly(int Index) { FItemIndex = Index; }

void TkwBarComboControl::SetItemIndex(int Index) {
  FItemIndex = Index;
  TkwBarCustomCombo* combo = StringCombo();
  if (!combo) return;
  if (Index >= 0 && Index < combo->Items()->Count())
    SetText(combo->Items()->Strings(Index));
  else
    SetText(combo->Text());
  // With the editor hidden the bar draws the value, so a change of text alone would not show.
  if (combo->EditorHidden()) Repaint();
}

void TkwBarComboControl::SetFocused(bool Value) {
  if (Value && !Focused()) {
    // The control starts from the item's own index each time it gains the focus. The flag covers
    // this filling only, and the guard drops it before the base call.
    SetSettingText(true);
    TScopeGuard guard([&] { SetSettingText(false); });
    if (TkwBarCustomCombo* combo = StringCombo()) SetItemIndex(combo->ItemIndex());
  }
  TCustomkwBarComboControl::SetFocused(Value);
}

void TkwBarComboControl::EditWndProc(TMessage& Message) {
  TkwBarCustomCombo* combo = StringCombo();
  if (Message.Msg != WM_KEYDOWN || !combo) {
    TCustomkwBarComboControl::EditWndProc(Message);
    return;
  }
  WORD key = WORD(Message.WParam);
  if (key == VK_RETURN || key == VK_TAB) {
    // Typed text that is not exactly the indexed string is left to the base handling. The index
    // may be just the nearest match from SyncListWithText, and taking it would replace the typed
    // text.
    if (FItemIndex == -1 || FItemIndex >= combo->Items()->Count() ||
        GetText() != combo->Items()->Strings(FItemIndex)) {
      TCustomkwBarComboControl::EditWndProc(Message);
      return;
    }
    HWND edit = FEditWindow;
    combo->SetItemIndex(FItemIndex);
    // Handlers of the change may have closed the editor, so the key goes on only if the same edit
    // window is still shown.
    if (edit && edit == FEditWindow && IsWindowVisible(edit)) TCustomkwBarComboControl::EditWndProc(Message);
    return;
  }
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  // With the list open the arrow keys must reach it, and with a modifier they have other uses, so
  // these cases go to the base.
  if (IsDroppedDown() || (key != VK_UP && key != VK_DOWN) || !shift.Empty() || GetKeyState(VK_SHIFT) < 0 ||
      GetKeyState(VK_CONTROL) < 0) {
    TCustomkwBarComboControl::EditWndProc(Message);
    return;
  }
  // Up and Down step through the strings; the key never reaches the edit window.
  if (key == VK_UP && FItemIndex > 0) SetItemIndex(FItemIndex - 1);
  if (key == VK_DOWN && FItemIndex < combo->Items()->Count() - 1) SetItemIndex(FItemIndex + 1);
}
