// This file implements the side bar (TOxLookOut), its pages (TOxLookOutPage), the scroll arrows
// (TOxUpArrowBtn, TOxDwnArrowBtn) and the in-place caption editor (TOxLookOutEdit).
#include "OxLookOut.h"

#include <algorithm>

#include "ExtCtrls.h"
#include "Format.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "Menus.h"
#include "ScopeGuard.h"
#include "Timer.h"

namespace {

// Posted to a page once its caption editor is hidden: the editor is freed outside its own messages.
constexpr UINT WM_OXFREEEDITOR = WM_APP + 0x164;

bool Designing(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }

// Drops every mouse message waiting in the queue (after a popup menu: the clicks that closed it).
void RemovePendingMouseMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, 0x20A, PM_REMOVE)) {
  }
}

void PopupAt(TComponent* Menu, TControl* Control, int X, int Y) {
  auto* popup = dynamic_cast<TPopupMenu*>(Menu);
  if (!popup) return;
  TPoint p = Control->ClientToScreen(TPoint(X, Y));
  popup->SetPopupComponent(Control);
  popup->Popup(p.X, p.Y);
  RemovePendingMouseMessages();
}

}  // namespace

// --- TOxUpArrowBtn / TOxDwnArrowBtn ----------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TOxUpArrowBtn)
VELBOR_PUBLISHED(TOxUpArrowBtn, Prop("AutoRepeat", &Self::AutoRepeat).Default(false))
VELBOR_IMPLEMENT_CLASS(TOxDwnArrowBtn)

TOxUpArrowBtn::TOxUpArrowBtn(TComponent* AOwner) : TSpeedButton(AOwner) {
  SetParentColor(true);
  int size = GetSystemMetrics(SM_CXVSCROLL);
  SetBounds(0, 0, size, size);
}

TOxUpArrowBtn::~TOxUpArrowBtn() { StopTimer(); }

TOxLookOutPage* TOxUpArrowBtn::Page() const { return dynamic_cast<TOxLookOutPage*>(Parent()); }

void TOxUpArrowBtn::StopTimer() {
  delete FRepeatTimer;
  FRepeatTimer = nullptr;
}

void TOxUpArrowBtn::RefreshPage() {
  TOxLookOutPage* page = Page();
  if (!page || !page->HandleAllocated()) return;
  RECT r = page->ClientRect();
  r.top += 19;
  InvalidateRect(page->Handle(), &r, TRUE);
  UpdateWindow(page->Handle());
}

bool TOxUpArrowBtn::ScrollStep() {
  TOxLookOutPage* page = Page();
  if (!page || !Visible()) return false;
  page->ShowEarlierButtons();
  RefreshPage();
  return true;
}

bool TOxDwnArrowBtn::ScrollStep() {
  TOxLookOutPage* page = Page();
  if (!page) return false;
  page->ShowLaterButtons();
  RefreshPage();
  return Visible();
}

void TOxUpArrowBtn::RepeatTick(TObject*) {
  if (FRepeatTimer) FRepeatTimer->SetInterval(120);
  if (FPressed && MouseCapture() && Visible()) ScrollStep();
}

void TOxDwnArrowBtn::RepeatTick(TObject*) {
  if (FRepeatTimer) FRepeatTimer->SetInterval(120);
  if (FPressed && MouseCapture()) {
    ScrollStep();
    if (!Visible()) FPressed = false;
  }
}

void TOxUpArrowBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPressed = true;
  if (TOxLookOutPage* page = Page()) AutoRepeat = page->AutoRepeat;
  if (AutoRepeat && !FRepeatTimer) {
    FRepeatTimer = new TTimer(nullptr);
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TOxUpArrowBtn::RepeatTick));
  }
  TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TOxUpArrowBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  StopTimer();
  FPressed = false;
  ScrollStep();
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

// The down arrow does not run the speed button's own press handling: only the events and a repaint.
void TOxDwnArrowBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPressed = true;
  if (TOxLookOutPage* page = Page()) AutoRepeat = page->AutoRepeat;
  if (AutoRepeat && !FRepeatTimer) {
    FRepeatTimer = new TTimer(nullptr);
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TOxDwnArrowBtn::RepeatTick));
  }
  TControl::MouseDown(Button, Shift, X, Y);
  Invalidate();
}

void TOxDwnArrowBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  delete FRepeatTimer;
  FRepeatTimer = nullptr;
  FPressed = false;
  ScrollStep();
  TControl::MouseUp(Button, Shift, X, Y);
  Invalidate();
}

void TOxUpArrowBtn::Paint() {
  UINT state = IsDownArrow() ? DFCS_SCROLLDOWN : DFCS_SCROLLUP;
  if (FPressed) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  RECT r = ClientRect();
  if (Flat() && !FHot) {
    OffsetRect(&r, 0, IsDownArrow() ? 2 : -2);
    state |= DFCS_FLAT;
  }
  if (Flat()) InflateRect(&r, 1, 1);
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(Color());
  DrawFrameControl(canvas->Handle(), &r, DFC_SCROLL, state);
  if (Flat() && FHot) {
    TRect frame = ClientRect();
    if (FPressed) {
      Frame3D(canvas, frame, clBlack, IsDownArrow() ? clBtnShadow : clWhite, 1);
    } else {
      Frame3D(canvas, frame, clWhite, clBlack, 1);
    }
  }
}

void TOxUpArrowBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_DESIGNHITTEST: CMDesignHitTest(Message); break;
    default: TSpeedButton::Dispatch(Message); break;
  }
}

void TOxUpArrowBtn::CMMouseEnter(TMessage& Message) {
  TSpeedButton::Dispatch(Message);
  FHot = true;
  if (Flat()) Invalidate();
}

void TOxUpArrowBtn::CMMouseLeave(TMessage& Message) {
  TSpeedButton::Dispatch(Message);
  FHot = false;
  if (Flat()) Invalidate();
}

// The arrows work in the designer too.
void TOxUpArrowBtn::CMDesignHitTest(TMessage& Message) { Message.Result = 1; }

// --- TOxLookOutEdit ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TOxLookOutEdit)

void TOxLookOutEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    default: TEdit::Dispatch(Message); break;
  }
}

void TOxLookOutEdit::WMKillFocus(TMessage& Message) {
  TEdit::Dispatch(Message);
  Hide();
}

// --- TOxLookOut --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TOxLookOut)
VELBOR_PUBLISHED(TOxLookOut,
  Prop("Smooth", &Self::Smooth).Default(false),
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bsSingle),
  Prop("ImageSize", &Self::ImageSize, &Self::SetImageSize).Default(isLarge),
  Prop("FlatButtons", &Self::FlatButtons, &Self::SetFlatButtons).Default(false),
  Prop("ActivePage", &Self::GetActivePage, &Self::SetActivePage),
  Prop("Color", &Self::Color, &Self::SetColor).Idents(ColorIdents).Default(clBtnFace))

TOxLookOut::TOxLookOut(TComponent* AOwner) : TOxCustomControl(AOwner) {
  HearInsertions();  // a page its owner gains joins the pages when it is one of this bar's
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque};
  FExpandRequest = TOxExpandRequest(this, &TOxLookOut::ExpandPage);
  SetBounds(0, 0, 92, 300);
  SetColor(clBtnFace);
}

TOxLookOut::~TOxLookOut() {
  for (TOxLookOutPage* page : FPages) page->RemoveFreeNotification(this);
}

void TOxLookOut::CreateParams(TCreateParams& Params) {
  TOxCustomControl::CreateParams(Params);
  // The frame is drawn by WM_NCPAINT; no border style of the system's.
  Params.Style &= ~DWORD(WS_BORDER);
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

void TOxLookOut::SetAutoSize(bool Value) {
  TOxCustomControl::SetAutoSize(Value);
  if (Value) UpdateControls();
}

void TOxLookOut::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TOxLookOut::SetFlatButtons(bool Value) {
  if (Value == FFlatButtons) return;
  FFlatButtons = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TOxLookOut::SetImageSize(TOxImageSize Value) {
  FImageSize = Value;
  TMessage m{CM_OXIMAGESIZECHANGED, WPARAM(Value), LPARAM(this), 0};
  Broadcast(m);
}

TOxLookOutPage* TOxLookOut::GetActivePage() const { return Designing(this) ? FActivePage : FCurrentPage; }

void TOxLookOut::SetActivePage(TOxLookOutPage* Page) {
  if (Page && Page->Visible() && Page->Parent() == this) {
    ExpandPage(Page);
    return;
  }
  // Not a page of this bar that can show: the last visible page ends expanded.
  std::vector<TOxLookOutPage*> pages = FPages;
  for (TOxLookOutPage* page : pages) {
    if (page->Visible()) {
      ExpandPage(page);
    } else {
      FActivePage = nullptr;
    }
  }
}

TOxLookOutPage* TOxLookOut::GetPage(int Index) const {
  if (Index < 0 || Index >= int(FPages.size())) {
    throw EListError(Format("Index de liste hors limites (%d)", {Index}));
  }
  return FPages[std::size_t(Index)];
}

void TOxLookOut::ExpandPage(TControl* Page) {
  auto* page = dynamic_cast<TOxLookOutPage*>(Page);
  if (page) {
    FActivePage = page;
    FCurrentPage = page;
    page->DrawTitleBand();
  }
  if (OnClick) OnClick(Page);
  PlacePages(Page);
  // The open page's window is made where the layout has put it.
  if (page) page->ShowOwnWindow();
}

void TOxLookOut::PlacePages(TControl* Page) {
  int h = Height();
  int visible = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    if (Controls(i)->Visible()) ++visible;
  }
  // Too low for every title band and a little room: nothing is moved. The pages may then show
  // more than their bands: each gets its window.
  if (visible * 19 + 65 >= h) {
    FStacked = false;
    for (TOxLookOutPage* page : std::vector<TOxLookOutPage*>(FPages)) page->ShowOwnWindow();
    return;
  }
  FStacked = true;
  int border = FFlatButtons ? 2 : 4;
  int invisible = 0;
  bool passed = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) {
      ++invisible;
      continue;
    }
    c->SetAlign(alNone);
    const int height = h - (visible - 1) * 20;
    if (c == Page) passed = true;
    int rank = i - invisible;
    int target = (c == Page || !passed) ? rank * 20 : h - (visible - rank) * 20 - border + 1;
    if (FPlacingAtOnce) {
      // Nothing shows between the steps of this layout: the page's window is moved once,
      // straight to its place (each move of a window costs a round trip to the window system).
      if (AutoSize()) c->SetBounds(0, target, Width() - border, height);
      else c->SetBounds(c->Left(), target, c->Width(), height);
    } else {
      if (AutoSize()) c->SetBounds(0, c->Top(), Width() - border, c->Height());
      c->SetHeight(height);
    }
    SlidePage(c, target, 20, Smooth);
  }
  ClipPageWindows();
}

void TOxLookOut::SlidePage(TControl* C, int Target, int Step, bool Smooth) {
  // Inside a paint, or while the bar's window is made, no message may run: a key or a menu's
  // message would be handled in the middle of it, out of its turn (a menu opened from the
  // keyboard lost its keys that way).
  if (FPlacingAtOnce) {
    C->SetTop(Target);
    return;
  }
  if (Smooth && !Designing(this) && Step > 0) {
    while (C->Top() != Target) {
      int top = C->Top();
      int next = top < Target ? std::min(top + Step, Target) : std::max(top - Step, Target);
      C->SetTop(next);
      ClipPageWindows();
      Application->ProcessPendingWork();
    }
  }
  C->SetTop(Target);
  ClipPageWindows();
  Application->ProcessPendingWork();
}

TControl* TOxLookOut::PageToExpand() const {
  TControl* page = FCurrentPage ? FCurrentPage : FActivePage;
  if (!page && ControlCount() > 0) page = dynamic_cast<TOxLookOutPage*>(Controls(0));
  return page;
}

void TOxLookOut::UpdateControls() {
  if (TControl* page = PageToExpand()) ExpandPage(page);
}

void TOxLookOut::CreateWnd() {
  TOxCustomControl::CreateWnd();
  // The pages answer to the bar once it has its window, as each does once it has its own: one
  // still drawn by the bar is expanded by its click or accelerator all the same.
  for (TOxLookOutPage* page : FPages) {
    page->FManager = this;
    page->FExpandRequest = FExpandRequest;
  }
  // The pages' windows, made after this one, are made where the first paint's layout puts them:
  // made where they were, each would be moved at that paint.
  if (!AutoSize() || ControlCount() == 0) return;
  if (TControl* page = PageToExpand()) {
    FPlacingAtOnce = true;
    TScopeGuard done([this] { FPlacingAtOnce = false; });
    PlacePages(page);
  }
}

void TOxLookOut::Paint() {
  if (Visible() || Designing(this)) {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
  // With AutoSize the layout follows every resize.
  if (AutoSize() && ControlCount() > 0) {
    FPlacingAtOnce = true;
    TScopeGuard done([this] { FPlacingAtOnce = false; });
    UpdateControls();
  }
  PaintWindowlessPages(Canvas()->Handle());
}

HRGN TOxLookOut::ShownPart(TOxLookOutPage* Page) const {
  RECT client = ClientRect();
  RECT own = Page->BoundsRect();
  RECT shown;
  if (!IntersectRect(&shown, &own, &client)) return nullptr;
  HRGN part = CreateRectRgnIndirect(&shown);
  int i = 0;
  while (i < ControlCount() && Controls(i) != Page) ++i;
  for (++i; i < ControlCount(); ++i) {
    if (!Controls(i)->Visible()) continue;
    RECT over = Controls(i)->BoundsRect();
    HRGN cut = CreateRectRgnIndirect(&over);
    int kind = CombineRgn(part, part, cut, RGN_DIFF);
    DeleteObject(cut);
    if (kind == NULLREGION) break;
  }
  RECT box;
  if (GetRgnBox(part, &box) == NULLREGION) {
    DeleteObject(part);
    return nullptr;
  }
  return part;
}

void TOxLookOut::PaintWindowlessPages(HDC DC) {
  // The region is set in the context's device units: its origin may have been moved (a paint into
  // another context).
  POINT origin{0, 0};
  LPtoDP(DC, &origin, 1);
  for (int i = 0; i < ControlCount(); ++i) {
    auto* page = dynamic_cast<TOxLookOutPage*>(Controls(i));
    if (!page || page->HandleAllocated() || !page->Visible()) continue;
    HRGN part = ShownPart(page);
    if (!part) continue;
    TScopeGuard freePart([part] { DeleteObject(part); });
    // As the page's own paint does: its buttons and arrows are in place before it draws (the
    // arrows made first, as with the page's window).
    page->CreateArrows();
    page->ArrangeButtons(page->ButtonStackStart());
    page->PlaceArrowButtons();
    int saved = SaveDC(DC);
    TScopeGuard restore([DC, saved] { RestoreDC(DC, saved); });
    OffsetRgn(part, origin.x, origin.y);
    if (ExtSelectClipRgn(DC, part, RGN_AND) == NULLREGION) continue;
    POINT org;
    GetWindowOrgEx(DC, &org);
    SetWindowOrgEx(DC, org.x - page->Left(), org.y - page->Top(), nullptr);
    page->Perform(WM_PAINT, WPARAM(DC));
  }
}

void TOxLookOut::ClipPageWindows() {
  if (!HandleAllocated()) return;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* page = dynamic_cast<TOxLookOutPage*>(Controls(i));
    if (!page || !page->HandleAllocated()) continue;
    const TRect own = page->BoundsRect();
    const RECT local{0, 0, own.Width(), own.Height()};
    HRGN region = nullptr;
    for (int j = i + 1; j < ControlCount(); ++j) {
      auto* later = dynamic_cast<TOxLookOutPage*>(Controls(j));
      if (!later || later->HandleAllocated() || !later->Visible()) continue;
      RECT over = later->BoundsRect();
      OffsetRect(&over, -own.Left, -own.Top);
      RECT common;
      if (!IntersectRect(&common, &over, &local)) continue;
      if (!region) region = CreateRectRgnIndirect(&local);
      HRGN cut = CreateRectRgnIndirect(&common);
      CombineRgn(region, region, cut, RGN_DIFF);
      DeleteObject(cut);
    }
    page->SetWindowClip(region);
  }
}

bool TOxLookOut::PassToWindowlessPage(TMessage& Message) {
  if (Designing(this) || !HandleAllocated()) return false;
  const TPoint p(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
  TOxLookOutPage* page = nullptr;
  for (int i = ControlCount() - 1; i >= 0; --i) {
    if (!Controls(i)->Visible() || !Controls(i)->BoundsRect().Contains(p)) continue;
    page = dynamic_cast<TOxLookOutPage*>(Controls(i));
    break;
  }
  if (!page || page->HandleAllocated()) return false;
  // A move while the mouse is held (by the bar, or elsewhere) makes no window.
  if (Message.Msg == WM_MOUSEMOVE && GetCapture() != nullptr) return false;
  HWND window = page->Handle();
  if (!IsWindowVisible(window)) return false;
  Message.Result = SendMessageA(window, Message.Msg, Message.WParam, MAKELPARAM(p.X - page->Left(), p.Y - page->Top()));
  return true;
}

void TOxLookOut::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (PassToWindowlessPage(Message)) return;
      break;
    default: break;
  }
  TOxCustomControl::WndProc(Message);
}

void TOxLookOut::PageJoined(TOxLookOutPage* Page) {
  if (std::find(FPages.begin(), FPages.end(), Page) == FPages.end()) FPages.push_back(Page);
  Page->FreeNotification(this);
}

void TOxLookOut::PageLeft(TOxLookOutPage* Page) {
  FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
  if (FActivePage == Page) FActivePage = nullptr;
  if (FCurrentPage == Page) FCurrentPage = nullptr;
  Page->RemoveFreeNotification(this);
}

void TOxLookOut::Notification(TComponent* AComponent, TOperation Operation) {
  TOxCustomControl::Notification(AComponent, Operation);
  auto* page = dynamic_cast<TOxLookOutPage*>(AComponent);
  if (!page && Operation == opRemove) {
    // A page being freed is no longer a TOxLookOutPage: it is found by address.
    auto it = std::find(FPages.begin(), FPages.end(), static_cast<TOxLookOutPage*>(static_cast<void*>(AComponent)));
    if (it == FPages.end()) return;
    page = *it;
  }
  if (!page) return;
  if (Operation == opRemove) {
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    if (FActivePage == page) FActivePage = nullptr;
    if (FCurrentPage == page) FCurrentPage = nullptr;
  } else if (page->Parent() == this && std::find(FPages.begin(), FPages.end(), page) == FPages.end()) {
    FPages.push_back(page);
  }
  if (HandleAllocated() && !ComponentState().Contains(csDestroying)) Invalidate();
}

void TOxLookOut::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    // Handled: the paint fills the whole client area. The system erases a window whenever one of
    // its pages moves, or as its form shows, apart from its paint.
    case WM_ERASEBKGND: Message.Result = 1; break;
    default: TOxCustomControl::Dispatch(Message); break;
  }
}

void TOxLookOut::WMNCCalcSize(TMessage& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  InflateRect(r, -BorderSize(), -BorderSize());
  Message.Result = 0;
}

void TOxLookOut::WMNCPaint(TMessage& Message) {
  TWindowDC dc(Handle(), TWindowDC::WholeWindow);
  RECT r;
  GetWindowRect(Handle(), &r);
  OffsetRect(&r, -r.left, -r.top);
  if (FBorderStyle == bsSingle) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  } else {
    TOwnedBrush brush(CreateSolidBrush(ColorToRGB(Color())));
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, brush);
  }
  Message.Result = 0;
}

// --- TOxLookOutPage ----------------------------------------------------------------------------

namespace {
// A size of its own is written whatever it is; one taken from the bar is the bar's to write.
bool IsPageImageSizeStored(TObject* Page) { return !static_cast<TOxLookOutPage*>(Page)->ParentImageSize(); }
}  // namespace

VELBOR_IMPLEMENT_CLASS(TOxLookOutPage)
VELBOR_PUBLISHED(TOxLookOutPage,
  Prop("AutoRepeat", &Self::AutoRepeat).Default(false),
  Prop("ParentImageSize", &Self::ParentImageSize, &Self::SetParentImageSize).Default(true),
  Prop("ShowPressed", &Self::ShowPressed).Default(false),
  Prop("Margin", &Self::Margin, &Self::SetMargin).Default(0),
  Prop("PopUpMenu", &Self::PopUpMenu, &Self::SetPopUpMenu),
  Prop("Bitmap", &Self::Bitmap, &Self::SetBitmap),
  Prop("ImageSize", &Self::ImageSize, &Self::SetImageSize).Stored(&IsPageImageSizeStored),
  Prop("HighlightFont", &Self::HighlightFont, &Self::SetHighlightFont),
  Prop("OnEdited", &Self::OnEdited))

TOxLookOutPage::TOxLookOutPage(TComponent* AOwner) : TOxCustomControl(AOwner) {
  HearInsertions();  // its scroll arrows are brought back to the front over a newcomer
  // No click events: the page raises its own click from its title band.
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csSetCaption};
  FBitmap = new TBitmap();
  FHighlightFont = new TFont();
  FHighlightFont->Assign(Font());
  SetBounds(0, 0, 92, 100);
  SetColor(clBtnShadow);
  SetCaption("Page");
}

TOxLookOutPage::~TOxLookOutPage() {
  if (FWindowClip) DeleteObject(FWindowClip);
  if (TOxLookOut* bar = dynamic_cast<TOxLookOut*>(Parent())) bar->PageLeft(this);
  delete FEdit;
  FEdit = nullptr;
  delete FUpArrow;
  FUpArrow = nullptr;
  delete FDownArrow;
  FDownArrow = nullptr;
  // The buttons belong to the form; they only leave the list.
  for (TOxCustomLookOutButton* b : FButtons) b->RemoveFreeNotification(this);
  FButtons.clear();
  delete FBitmap;
  delete FHighlightFont;
}

void TOxLookOutPage::SetParent(TWinControl* AParent) {
  auto* oldBar = dynamic_cast<TOxLookOut*>(Parent());
  TOxCustomControl::SetParent(AParent);
  auto* newBar = dynamic_cast<TOxLookOut*>(Parent());
  if (oldBar == newBar) return;
  if (oldBar) oldBar->PageLeft(this);
  if (!newBar) return;
  newBar->PageJoined(this);
  // A page that follows its bar takes the bar's size on joining it: a description read stores
  // no ParentImageSize while it has its default, so its setter does not run then.
  if (FParentImageSize) SetParentImageSize(true);
}

void TOxLookOutPage::CreateWnd() {
  // The buttons are stacked and the arrows placed for them before the window exists, at the size
  // the bar has given the page: moved on the window, each would ask for the part of the page it
  // leaves and the part it takes to be painted (a request to the window system each), where the
  // page, shown for the first time, is painted whole anyway.
  CreateArrows();
  ArrangeButtons(ButtonStackStart());
  PlaceArrowButtons();
  if (FWindowClip) DeleteObject(FWindowClip);
  FWindowClip = nullptr;
  TOxCustomControl::CreateWnd();
  if (auto* bar = dynamic_cast<TOxLookOut*>(Parent())) {
    FManager = bar;
    FExpandRequest = bar->ExpandRequest();
    // Cut, before it shows, where later pages still drawn by the bar lie over it.
    bar->ClipPageWindows();
  }
  if (GetParentForm(this)) {
    FUpArrow->BringToFront();
    FDownArrow->BringToFront();
  }
}

TOxLookOut* TOxLookOutPage::Bar() const { return dynamic_cast<TOxLookOut*>(Parent()); }

bool TOxLookOutPage::WindowCanWait() const {
  TOxLookOut* bar = Bar();
  return bar && bar->FStacked && !Designing(this) && bar->PageToExpand() != this;
}

void TOxLookOutPage::ShowOwnWindow() {
  if (!HandleAllocated() && Visible()) UpdateControlState();
}

void TOxLookOutPage::InvalidateOnBar(const TRect& Rect) {
  TOxLookOut* bar = Bar();
  if (!bar || !bar->HandleAllocated()) return;
  RECT r = Rect;
  OffsetRect(&r, Left(), Top());
  InvalidateShownWindow(bar->Handle(), &r, false);
}

void TOxLookOutPage::SetWindowClip(HRGN Region) {
  if (!Region && !FWindowClip) return;
  if (Region && FWindowClip && EqualRgn(Region, FWindowClip)) {
    DeleteObject(Region);
    return;
  }
  if (FWindowClip) DeleteObject(FWindowClip);
  FWindowClip = Region;
  HRGN given = nullptr;
  if (Region) {
    given = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(given, Region, nullptr, RGN_COPY);
  }
  // The system takes the region given.
  SetWindowRgn(Handle(), given, IsWindowVisible(Handle()));
}

void TOxLookOutPage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const TRect before = BoundsRect();
  TOxCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Drawn by the bar, the page is painted again where it was and where it goes; the bar's own
  // layout paints it as it lays the pages out.
  TOxLookOut* bar = Bar();
  if (HandleAllocated() || !bar || bar->FPlacingAtOnce || !Visible() || BoundsRect() == before) return;
  InvalidateOnBar(TRect(before.Left - Left(), before.Top - Top(), before.Right - Left(), before.Bottom - Top()));
  InvalidateOnBar(ClientRect());
}

void TOxLookOutPage::CreateArrows() {
  if (!FUpArrow) {
    FUpArrow = new TOxUpArrowBtn(nullptr);
    FUpArrow->SetVisible(false);
    FUpArrow->SetParent(this);
  }
  if (!FDownArrow) {
    FDownArrow = new TOxDwnArrowBtn(nullptr);
    FDownArrow->SetVisible(false);
    FDownArrow->SetParent(this);
  }
  PlaceArrowButtons();
}

TOxCustomLookOutButton* TOxLookOutPage::GetButton(int Index) const {
  if (Index < 0 || Index >= int(FButtons.size())) {
    throw EListError(Format("Index de liste hors limites (%d)", {Index}));
  }
  return FButtons[std::size_t(Index)];
}

void TOxLookOutPage::SetMargin(int Value) {
  if (Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TOxLookOutPage::SetPopUpMenu(TComponent* Value) {
  if (Value == FPopUpMenu) return;
  if (FPopUpMenu) FPopUpMenu->RemoveFreeNotification(this);
  FPopUpMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TOxLookOutPage::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  if (FBitmap->Empty()) {
    ControlStyle.Exclude(csOpaque);
  } else {
    ControlStyle.Include(csOpaque);
  }
  Invalidate();
}

void TOxLookOutPage::SetHighlightFont(TFont* Value) {
  FHighlightFont->Assign(Value);
  DrawTitleBand();
}

void TOxLookOutPage::SetImageSize(TOxImageSize Value) {
  FImageSize = Value;
  if (Designing(this)) FParentImageSize = false;
  TMessage m{CM_OXIMAGESIZECHANGED, WPARAM(Value), LPARAM(this), 0};
  if (Parent()) Parent()->Broadcast(m);
  m.Result = 0;
  Broadcast(m);
}

void TOxLookOutPage::SetParentImageSize(bool Value) {
  FParentImageSize = Value;
  if (!Value) return;
  if (auto* bar = dynamic_cast<TOxLookOut*>(Parent())) {
    FImageSize = bar->ImageSize();
    TMessage m{CM_OXIMAGESIZECHANGED, WPARAM(FImageSize), LPARAM(this), 0};
    Broadcast(m);
  }
}

void TOxLookOutPage::Click() {
  if (!Enabled()) return;
  if (FExpandRequest) FExpandRequest(this);
  TOxCustomControl::Click();
}

TRect TOxLookOutPage::TitleBand() const {
  TRect r = ClientRect();
  r.Bottom = r.Top + 19;
  return r;
}

void TOxLookOutPage::DrawTitleBand() {
  if (!HandleAllocated() && !ControlState.Contains(csCustomPaint)) {
    // Drawn by the bar: its next paint draws the band (the bar's own layout, inside its paint, is
    // followed by the drawing of its pages: asking for another paint there would never end).
    TOxLookOut* bar = Bar();
    if (!bar || !bar->FPlacingAtOnce) InvalidateOnBar(TitleBand());
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->SetFont(FHot ? FHighlightFont : Font());
  TRect band = TitleBand();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(band);
  bool pressed = ShowPressed && FPressed;
  TRect r = band;
  if (FManager && FManager->FlatButtons()) {
    if (FManager->GetActivePage() == this) {
      TRect body = ClientRect();
      body.Top = band.Bottom;
      Frame3D(canvas, body, cl3DDkShadow, clBtnFace, 1);
    }
    if (pressed) {
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
    } else if (FHot) {
      Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow, 1);
      Frame3D(canvas, r, clBtnFace, clBtnShadow, 1);
    } else {
      Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
    }
  } else if (pressed) {
    Frame3D(canvas, r, cl3DDkShadow, clBtnHighlight, 1);
    Frame3D(canvas, r, clBtnShadow, clBtnFace, 1);
  } else {
    Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, r, clBtnFace, clBtnShadow, 1);
  }
  canvas->Brush()->SetStyle(bsClear);
  RECT text = band;
  if (pressed) OffsetRect(&text, 1, 1);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  String caption = Caption();
  HDC dc = canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  if (!Enabled()) {
    RECT shadow = text;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawTextA(dc, caption.c_str(), int(caption.size()), &shadow, format);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
  }
  DrawTextA(dc, caption.c_str(), int(caption.size()), &text, format);
}

void TOxLookOutPage::PlaceArrowButtons() {
  if (!FUpArrow || !FDownArrow) return;
  TRect r = ClientRect();
  if (Height() <= 64) {
    FDownArrow->SetTop(FUpArrow->Top() + 16);
  } else {
    FUpArrow->SetBounds(r.Right - 23, r.Top + 25, 16, 16);
    FDownArrow->SetBounds(r.Right - 23, r.Bottom - 23, 16, 16);
  }
  std::vector<TControl*> shown;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c == FUpArrow || c == FDownArrow || c == FEdit) continue;
    if (c->Visible() || Designing(this)) shown.push_back(c);
  }
  std::stable_sort(shown.begin(), shown.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
  auto whollyInside = [&r](TControl* c) {
    return r.Contains(TPoint(r.Left + 1, c->Top())) && r.Contains(TPoint(r.Left + 1, c->Top() + c->Height()));
  };
  bool down = !shown.empty() && !whollyInside(shown.back());
  bool up = !shown.empty() && !whollyInside(shown.front());
  if (FDownArrow->Visible() != down) FDownArrow->SetVisible(down);
  if (FUpArrow->Visible() != up) FUpArrow->SetVisible(up);
}

void TOxLookOutPage::SortButtons() {
  std::stable_sort(FButtons.begin(), FButtons.end(),
                   [](TOxCustomLookOutButton* a, TOxCustomLookOutButton* b) { return a->Top() < b->Top(); });
}

void TOxLookOutPage::ArrangeButtons(unsigned short Start) {
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csWriting) ||
      state.Contains(csDestroying)) {
    return;
  }
  if (ControlCount() < 3) {
    if (FUpArrow) FUpArrow->SetVisible(false);
    if (FDownArrow) FDownArrow->SetVisible(false);
    return;
  }
  if (FArranging || FButtons.empty()) return;
  SortButtons();
  FArranging = true;
  const int n = int(FButtons.size());
  for (int i = 0; i < n; ++i) {
    TOxCustomLookOutButton* b = FButtons[std::size_t(i)];
    if (!b->Visible() && !Designing(this)) continue;
    b->SetAlign(alNone);
    int top;
    if (i < FTopButtonIndex) {
      top = -(b->Height() + 1) * (n - i);  // parked above the page
    } else if (Start > Height()) {
      top = (Height() + 1) * (i + 1);  // parked below
    } else {
      top = Start + FMargin;
      Start = static_cast<unsigned short>(Start + b->Height() + FMargin);
    }
    int left = b->Left();
    if (FCenterLarge && b->ImageSize() == isLarge) left = (Width() - b->Width()) / 2;
    b->SetBounds(left, top, b->Width(), b->Height());
  }
  FArranging = false;
}

void TOxLookOutPage::ShowEarlierButtons() {
  if (FTopButtonIndex > 0) --FTopButtonIndex;
}

void TOxLookOutPage::ShowLaterButtons() {
  if (FTopButtonIndex < ControlCount() - 3) ++FTopButtonIndex;
}

void TOxLookOutPage::SlideButton(TControl* C, int Target, int Step, bool Smooth) {
  const TComponentState state = ComponentState();
  if (Smooth && !state.Contains(csDesigning) && !state.Contains(csLoading) && !FArranging && Step > 0) {
    FArranging = true;
    while (C->Top() != Target) {
      int top = C->Top();
      int next = top < Target ? std::min(top + Step, Target) : std::max(top - Step, Target);
      C->SetTop(next);
      Application->ProcessPendingWork();
    }
  }
  C->SetTop(Target);
  Application->ProcessPendingWork();
  FArranging = false;
}

void TOxLookOutPage::SwapButtons(TOxCustomLookOutButton* A, TOxCustomLookOutButton* B) {
  int topA = A->Top();
  A->SetTop(B->Top());
  B->SetTop(topA);
  auto a = std::find(FButtons.begin(), FButtons.end(), A);
  auto b = std::find(FButtons.begin(), FButtons.end(), B);
  if (a != FButtons.end() && b != FButtons.end()) std::iter_swap(a, b);
}

void TOxLookOutPage::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  if (!FBitmap->Empty()) {
    ControlStyle.Include(csOpaque);
    // Tiled from the top-left corner through an off-screen picture of the page.
    TBitmap tiled;
    tiled.SetSize(client.Width(), client.Height());
    int w = FBitmap->Width(), h = FBitmap->Height();
    for (int y = 0; y < client.Height(); y += h) {
      for (int x = 0; x < client.Width(); x += w) tiled.Canvas()->Draw(x, y, FBitmap);
    }
    canvas->Draw(0, 0, &tiled);
  } else {
    ControlStyle.Exclude(csOpaque);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
  }
  DrawTitleBand();
  PlaceArrowButtons();
  ArrangeButtons(ButtonStackStart());
}

void TOxLookOutPage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOxCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbRight && FPopUpMenu) {
    PopupAt(FPopUpMenu, this, X, Y);
    FPressed = false;
  } else if (Button == mbLeft && TitleBand().Contains(TPoint(X, Y))) {
    FPressed = true;
    DrawTitleBand();
  }
}

void TOxLookOutPage::MouseMove(TShiftState Shift, int X, int Y) {
  if (TitleBand().Contains(TPoint(X, Y))) {
    if (!FHot) {
      FHot = true;
      DrawTitleBand();
    }
  } else if (FHot || FPressed) {
    FHot = false;
    DrawTitleBand();
  }
  TOxCustomControl::MouseMove(Shift, X, Y);
}

void TOxLookOutPage::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOxCustomControl::MouseUp(Button, Shift, X, Y);
  if (!Enabled()) return;
  FPressed = false;
  // The bar expands the page first, then the page's OnClick fires.
  if (Button == mbLeft && TitleBand().Contains(TPoint(X, Y))) Click();
  DrawTitleBand();
}

void TOxLookOutPage::Notification(TComponent* AComponent, TOperation Operation) {
  TOxCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FPopUpMenu) FPopUpMenu = nullptr;
    auto it = std::find(FButtons.begin(), FButtons.end(),
                        static_cast<TOxCustomLookOutButton*>(static_cast<void*>(AComponent)));
    if (it != FButtons.end()) FButtons.erase(it);
  } else if (!Designing(this) && FUpArrow && FDownArrow) {
    FUpArrow->BringToFront();
    FDownArrow->BringToFront();
  }
}

void TOxLookOutPage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_OXIMAGESIZECHANGED: CMImageSizeChanged(Message); break;
    case WM_PAINT: WMPaint(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case CM_INVALIDATE: CMInvalidate(Message); break;
    case CM_VISIBLECHANGED:
      TOxCustomControl::Dispatch(Message);
      // The windows of the pages under it are cut again for it, or no longer.
      if (TOxLookOut* bar = Bar()) bar->ClipPageWindows();
      break;
    // Handled: the paint covers the whole client area, with the picture or the colour; erased
    // apart from it (as its form shows), a page was filled twice.
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_OXFREEEDITOR:
      if (FEdit && !FEdit->Visible()) {
        delete FEdit;
        FEdit = nullptr;
      }
      break;
    default: TOxCustomControl::Dispatch(Message); break;
  }
}

// The paint places the arrows and stacks the buttons after drawing the page: a control it moves
// then asks for another paint of the page, which it is painting (and the arrows, placed before the
// buttons move, are placed for them only by that next paint). The page's own paint (not one into a
// context given) stacks the buttons and places the arrows for them first, before the window's
// region to paint is taken, so that the region holds what they move and the paint's own layout
// finds everything in place.
void TOxLookOutPage::WMPaint(TMessage& Message) {
  if (Message.WParam == 0) {
    ArrangeButtons(ButtonStackStart());
    PlaceArrowButtons();
  }
  TOxCustomControl::Dispatch(Message);
}

// A page has no frame, scroll bar or caption: with nothing outside its client area, the system's
// painting of that area draws nothing, but asks for a context clipped among the pages, which
// overlap. One given a frame all the same leaves it to the system.
void TOxLookOutPage::WMNCPaint(TMessage& Message) {
  RECT window, client;
  GetWindowRect(Handle(), &window);
  GetClientRect(Handle(), &client);
  if (window.right - window.left == client.right && window.bottom - window.top == client.bottom) {
    Message.Result = 0;
    return;
  }
  TOxCustomControl::Dispatch(Message);
}

// A page drawn by its bar is painted again by the bar (a notice from a child, WParam 1, is only
// passed on).
void TOxLookOutPage::CMInvalidate(TMessage& Message) {
  if (Message.WParam == 0 && !HandleAllocated()) InvalidateOnBar(ClientRect());
  TOxCustomControl::Dispatch(Message);
}

void TOxLookOutPage::CMMouseLeave(TMessage& Message) {
  TOxCustomControl::Dispatch(Message);
  if (FHot) {
    FHot = false;
    DrawTitleBand();
  }
}

void TOxLookOutPage::CMEnabledChanged(TMessage& Message) {
  if (FUpArrow || FDownArrow) {
    if (FUpArrow) FUpArrow->SetEnabled(Enabled());
    if (FDownArrow) FDownArrow->SetEnabled(Enabled());
  }
  TOxCustomControl::Dispatch(Message);
  if (HandleAllocated()) Refresh();
}

void TOxLookOutPage::CMDialogChar(TMessage& Message) {
  if (IsAccel(WORD(Message.WParam), Caption()) && Enabled()) {
    Click();
    Message.Result = 1;
    return;
  }
  TOxCustomControl::Dispatch(Message);
}

void TOxLookOutPage::CMImageSizeChanged(TMessage& Message) {
  if (Message.LParam == LPARAM(this) || !FParentImageSize) return;
  FImageSize = TOxImageSize(Message.WParam);
  // The buttons follow their page.
  TMessage m{CM_OXIMAGESIZECHANGED, Message.WParam, LPARAM(this), 0};
  Broadcast(m);
}

// --- In-place caption edit ---------------------------------------------------------------------

void TOxLookOutPage::DoEdited(String& Caption) {
  if (OnEdited) OnEdited(this, Caption);
}

void TOxLookOutPage::EditCaption() {
  if (!FEdit) {
    FEdit = new TOxLookOutEdit(nullptr);
    FEdit->SetParent(this);
  } else {
    FEdit->Show();
  }
  FEdit->SetText(Caption());
  FEdit->SetBounds(0, 0, FEdit->Width(), 19);
  FEdit->AutoSelect = true;
  FEdit->OnKeyPress = TKeyPressEvent(this, &TOxLookOutPage::EditKeyPress);
  FEdit->OnMouseDown = TMouseEvent(this, &TOxLookOutPage::EditMouseDown);
  FEdit->SetFocus();
  SetCapture(FEdit->Handle());
  FEdit->SelectAll();
}

// Hidden at once; freed from the page's queue, once the editor's own message has returned.
void TOxLookOutPage::EndEdit() {
  if (!FEdit) return;
  if (FEdit->HandleAllocated() && GetCapture() == FEdit->Handle()) ReleaseCapture();
  Screen->SetCursor(crDefault);
  FEdit->Hide();
  if (HandleAllocated()) PostMessageA(Handle(), WM_OXFREEEDITOR, 0, 0);
}

void TOxLookOutPage::EditKeyPress(TObject*, char& Key) {
  if (Key == VK_RETURN) {
    Key = 0;
    String text = FEdit->Text();
    DoEdited(text);
    FEdit->SetText(text);
    EndEdit();
    SetCaption(text);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    EndEdit();
  }
}

void TOxLookOutPage::EditMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (!FEdit->ClientRect().Contains(TPoint(X, Y)) || (Button == mbRight && FEdit->Visible())) {
    EndEdit();
  } else {
    SetCapture(FEdit->Handle());
    Screen->SetCursor(crIBeam);
  }
}
