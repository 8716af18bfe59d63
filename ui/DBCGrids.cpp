// This file implements the panel grid TDBCtrlGrid and the panel TDBCtrlPanel that holds its
// controls: layout of the panels, the record window of the data link, paint-copies of the other
// panels, keys and the scroll bar.
#include "DBCGrids.h"

#include <cassert>

#include "Colors.h"
#include "DataSet.h"
#include "RowBeingTyped.h"
#include "ScopeGuard.h"
#include "ScrollBarState.h"

// The grid's view of the dataset: one buffer per panel.
class TDBCtrlGridLink : public TDataLink {
 public:
  // The grid creates this link and deletes it in its destructor, so the back pointer held here is
  // not owned and stays valid for the link's whole life.
  explicit TDBCtrlGridLink(TDBCtrlGrid* Grid) : FGrid(Grid) {}

 protected:
  // These four events can each change which record is active or how many are buffered, so they
  // share one full refresh that places the panel and the scroll bar afresh.
  void ActiveChanged() override { FGrid->DataChanged(); }
  void DataSetChanged() override { FGrid->DataChanged(); }
  void DataSetScrolled(int) override { FGrid->DataChanged(); }
  void LayoutChanged() override { FGrid->DataChanged(); }
  // The current panel is painted again too: OnPaintPanel may set its editors by the new values.
  void RecordChanged(TField*) override {
    // A changed field moves no record, so only painting is asked for; the panel's place and the
    // scroll bar stay as they are.
    FGrid->Invalidate();
    FGrid->Panel()->Invalidate();
  }

 private:
  TDBCtrlGrid* FGrid;
};

// --- TDBCtrlPanel -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TDBCtrlPanel)

TDBCtrlPanel::TDBCtrlPanel(TComponent* AOwner)
    : TCustomControl(AOwner), FGrid(dynamic_cast<TDBCtrlGrid*>(AOwner)) {
  // The owner must be a TDBCtrlGrid: the cast gives nullptr for anything else. The grid makes its
  // panel in its constructor body, where dynamic_cast already sees the full grid type.
  assert(FGrid != nullptr);
  ControlStyle = {csAcceptsControls, csOpaque};
  SetParent(FGrid);
}

void TDBCtrlPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TDBCtrlPanel::Paint() {
  TCanvas* canvas = Canvas();
  // Only the live panel shows the selected colour, and only while the grid has the focus; a
  // paint-copy stands for another record and takes the grid's colour.
  bool selected = FGrid->FFocused && !ControlState.Contains(csPaintCopy);
  canvas->Brush()->SetColor(selected ? FGrid->SelectedColor() : FGrid->Color());
  canvas->FillRect(ClientRect());
  // The current panel is drawn through OnPaintPanel too, on its own canvas.
  if (!ControlState.Contains(csPaintCopy)) {
    // While FPaintCanvas is set, the grid's Canvas() returns it, so an OnPaintPanel handler
    // drawing on the grid's canvas lands in this panel, in panel coordinates. Copies skip this
    // step because DrawPanelCopy calls PaintPanel itself; otherwise the event would fire twice for
    // them.
    TCanvas* saved = FGrid->FPaintCanvas;
    FGrid->FPaintCanvas = canvas;
    FGrid->PaintPanel(FGrid->PanelIndex());
    FGrid->FPaintCanvas = saved;
  }
}

void TDBCtrlPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

// Handled: Paint fills the whole panel.
void TDBCtrlPanel::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// --- TDBCtrlGrid --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TDBCtrlGrid)
VELBOR_PUBLISHED(TDBCtrlGrid,
  Prop("DataSource", &Self::DataSource, &Self::SetDataSource),
  Prop("PanelCount", &Self::PanelCount, &Self::SetPanelCount).Default(3),
  Prop("PanelHeight", &Self::PanelHeight, &Self::SetPanelHeight).Default(72),
  Prop("PanelWidth", &Self::PanelWidth, &Self::SetPanelWidth).Default(200),
  Prop("Orientation", &Self::Orientation, &Self::SetOrientation).Default(goVertical),
  Prop("SelectedColor", &Self::SelectedColor, &Self::SetSelectedColor),
  Prop("AllowInsert", &Self::AllowInsert).Default(true),
  Prop("AllowDelete", &Self::AllowDelete).Default(true),
  Prop("OnPaintPanel", &Self::OnPaintPanel))

TDBCtrlGrid::TDBCtrlGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle = {csOpaque, csDoubleClicks};
  SetTabStop(true);
  // The link comes before the panel and the layout, since UpdateLayout asks PanelIndex for the
  // active record and that goes through the link.
  FDataLink = new TDBCtrlGridLink(this);
  FDataLink->SetBufferCount(FPanelCount);
  FPanel = new TDBCtrlPanel(this);
  UpdateLayout();
}

TDBCtrlGrid::~TDBCtrlGrid() {
  // The pointer is cleared as well because DataChanged and Notification test it before use. The
  // panel needs no delete here: it goes with the grid's child controls.
  delete FDataLink;
  FDataLink = nullptr;
}

TDataSource* TDBCtrlGrid::DataSource() const { return FDataLink->DataSource(); }

void TDBCtrlGrid::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  // Asks to be told when the data source is destroyed, whoever owns it; Notification then calls
  // back here with nullptr.
  if (Value != nullptr) Value->FreeNotification(this);
  DataChanged();
}

// Child controls belong on the panel, not on the grid itself: the panel is what gets painted once
// per record.
TComponent* TDBCtrlGrid::GetChildParent() { return FPanel; }

// A closed dataset counts as none, so a single null test in the callers covers both a missing
// source and an inactive link.
TDataSet* TDBCtrlGrid::DataSet() const { return FDataLink->Active() ? FDataLink->DataSet() : nullptr; }

void TDBCtrlGrid::SetPanelCount(int Value) {
  if (Value < 1) Value = 1;
  if (FPanelCount == Value) return;
  FPanelCount = Value;
  // The buffer count is set before the layout, which reads the active record's place within the
  // buffers.
  FDataLink->SetBufferCount(Value);
  UpdateLayout();
}

void TDBCtrlGrid::SetPanelHeight(int Value) {
  if (Value < 1) Value = 1;
  if (FPanelHeight == Value) return;
  FPanelHeight = Value;
  UpdateLayout();
}

void TDBCtrlGrid::SetPanelWidth(int Value) {
  if (Value < 1) Value = 1;
  if (FPanelWidth == Value) return;
  FPanelWidth = Value;
  UpdateLayout();
}

void TDBCtrlGrid::SetOrientation(TDBCtrlGridOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // CreateParams picks the vertical or horizontal scroll bar style from FOrientation, so the
  // window has to be made again after the field has changed.
  RecreateWnd();
  UpdateLayout();
}

void TDBCtrlGrid::SetSelectedColor(TColor Value) {
  if (FSelectedColor == Value) return;
  FSelectedColor = Value;
  FPanel->Invalidate();
}

int TDBCtrlGrid::PanelIndex() const { return DataSet() != nullptr ? FDataLink->ActiveRecord() : 0; }

TCanvas* TDBCtrlGrid::Canvas() const { return FPaintCanvas != nullptr ? FPaintCanvas : TCustomControl::Canvas(); }

// Counts panels from 0 along the orientation. With panels of 200 by 72, index 2 is at (0, 144)
// when vertical and at (400, 0) when horizontal.
TRect TDBCtrlGrid::PanelBounds(int Index) const {
  if (FOrientation == goVertical) return Bounds(0, Index * FPanelHeight, FPanelWidth, FPanelHeight);
  return Bounds(Index * FPanelWidth, 0, FPanelWidth, FPanelHeight);
}

void TDBCtrlGrid::UpdateLayout() {
  // The grid's client area is exactly the panels; the scroll bar comes on top of it.
  int scroll = FOrientation == goVertical ? GetSystemMetrics(SM_CXVSCROLL) : GetSystemMetrics(SM_CYHSCROLL);
  // Three vertical panels of 200 by 72 give a height of 216 and a width of 200 plus the system's
  // scroll bar width. The size always follows from the panels, so any other size lasts only until
  // the next layout.
  int w = FOrientation == goVertical ? FPanelWidth + scroll : FPanelWidth * FPanelCount;
  int h = FOrientation == goVertical ? FPanelHeight * FPanelCount : FPanelHeight + scroll;
  SetBounds(Left(), Top(), w, h);
  FPanel->SetBoundsRect(PanelBounds(PanelIndex()));
  Invalidate();
}

void TDBCtrlGrid::DataChanged() {
  if (FDataLink == nullptr) return;
  FPanel->SetBoundsRect(PanelBounds(PanelIndex()));
  // Without an open dataset the panel stays visible; an open dataset with no records hides it.
  FPanel->SetVisible(DataSet() == nullptr || FDataLink->RecordCount() > 0);
  UpdateScrollBar();
  Invalidate();
  FPanel->Invalidate();
}

void TDBCtrlGrid::UpdateScrollBar() {
  // Without a window there is nothing to set; CreateWnd calls again once there is one.
  if (!HandleAllocated()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  // SIF_DISABLENOSCROLL disables a bar that has nothing to scroll instead of removing it, so the
  // client area keeps the size UpdateLayout allowed for. With no records the zeroed range gives
  // that disabled bar.
  si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  TDataSet* set = DataSet();
  if (set != nullptr && set->RecordCount() > 0) {
    // One scroll unit per record; the thumb covers the panels shown.
    si.nMin = 0;
    si.nMax = set->RecordCount() - 1;
    si.nPage = UINT(FPanelCount);
    // RecNo counts from 1, while the bar's position is the record in the first panel, counted from
    // 0. For RecNo 7 shown in panel 2, recNo is 6 and the position 4.
    int recNo = set->RecNo() - 1;
    si.nPos = recNo < 0 ? 0 : recNo - PanelIndex();
  }
  int bar = FOrientation == goVertical ? SB_VERT : SB_HORZ;
  // The bar is drawn again only when it changes; a new window's bar is set once all the same, so
  // that an empty grid shows it disabled.
  if (FScrollBarSet && ScrollBarShows(FHandle, bar, si)) return;
  FScrollBarSet = true;
  SetScrollInfo(FHandle, bar, &si, TRUE);
}

// Moves only the dataset; the link's events then bring the panel, the copies and the scroll bar
// into line. Without an open dataset every key is ignored.
void TDBCtrlGrid::DoKey(TDBCtrlGridKey Key) {
  TDataSet* set = DataSet();
  if (set == nullptr) return;
  switch (Key) {
    case gkUp:
    case gkScrollUp:
    case gkLeft:
      set->Prior();
      break;
    case gkDown:
    case gkScrollDown:
    case gkRight:
      set->Next();
      break;
    case gkPageUp: set->MoveBy(-FPanelCount); break;
    case gkPageDown: set->MoveBy(FPanelCount); break;
    case gkHome: set->First(); break;
    case gkEnd: set->Last(); break;
    case gkEditMode:
      // Editing starts only from browsing, and only when the data source allows automatic editing.
      if (set->State() == dsBrowse && DataSource()->AutoEdit) set->Edit();
      break;
    case gkInsert:
      if (AllowInsert) set->Insert();
      break;
    case gkAppend:
      if (AllowInsert) set->Append();
      break;
    case gkDelete:
      if (AllowDelete && !set->IsEmpty()) set->Delete();
      break;
    case gkCancel: set->Cancel(); break;
    case gkPriorTab: SelectNext(nullptr, false, true); break;
    case gkNextTab: SelectNext(nullptr, true, true); break;
    case gkNull: break;
  }
}

void TDBCtrlGrid::KeyDown(WORD& Key, TShiftState Shift) {
  // The base goes first and takes Key by reference, so the switch below works on whatever value it
  // leaves; a key set to 0 there moves nothing.
  TCustomControl::KeyDown(Key, Shift);
  TDBCtrlGridKey gk = gkNull;
  switch (Key) {
    case VK_UP: gk = gkUp; break;
    case VK_DOWN: gk = gkDown; break;
    // Left and right step through records only in a horizontal grid; in a vertical one the key is
    // passed on unchanged.
    case VK_LEFT: gk = FOrientation == goHorizontal ? gkLeft : gkNull; break;
    case VK_RIGHT: gk = FOrientation == goHorizontal ? gkRight : gkNull; break;
    case VK_PRIOR: gk = gkPageUp; break;
    case VK_NEXT: gk = gkPageDown; break;
    case VK_HOME: gk = gkHome; break;
    case VK_END: gk = gkEnd; break;
    case VK_ESCAPE: gk = gkCancel; break;
    case VK_F2: gk = gkEditMode; break;
    default: break;
  }
  if (gk != gkNull) {
    DoKey(gk);
    Key = 0;
  }
}

void TDBCtrlGrid::PaintPanel(int Index) {
  if (OnPaintPanel) OnPaintPanel(this, Index);
}

void TDBCtrlGrid::DrawPanelCopy(HDC DC, int Index) {
  TRect r = PanelBounds(Index);
  // The panel is drawn off-screen with record Index active, then copied into place.
  TBitmap bitmap;
  bitmap.SetSize(r.Width(), r.Height());
  HDC bitmapDC = bitmap.Canvas()->Handle();
  int saved = FDataLink->ActiveRecord();
  // Points the link at another buffered record without moving the dataset, so the panel's controls
  // paint that record's values.
  FDataLink->SetActiveRecord(Index);
  {
    // The guards put the canvas and then the active record back at the end of this block, also
    // when painting throws. A record left switched would make PanelIndex report the wrong panel.
    TScopeGuard restoreRecord([&] { FDataLink->SetActiveRecord(saved); });
    FPanel->PaintTo(bitmapDC, 0, 0);
    TCanvas* canvasSaved = FPaintCanvas;
    FPaintCanvas = bitmap.Canvas();
    TScopeGuard restoreCanvas([&] { FPaintCanvas = canvasSaved; });
    PaintPanel(Index);
  }
  BitBlt(DC, r.Left, r.Top, r.Width(), r.Height(), bitmapDC, 0, 0, SRCCOPY);
}

void TDBCtrlGrid::Paint() {
  // The qualified call gets the grid's own window canvas, past any redirection by FPaintCanvas.
  HDC dc = TCustomControl::Canvas()->Handle();
  TCustomControl::Canvas()->Brush()->SetColor(Color());
  TCustomControl::Canvas()->FillRect(ClientRect());
  TDataSet* set = DataSet();
  if (set == nullptr) return;
  int count = FDataLink->RecordCount();
  int current = PanelIndex();
  for (int i = 0; i < count; ++i) {
    // The current panel is a real window that paints itself. With three panels, two records and
    // panel 1 current, only panel 0 is copied and panel 2 stays background.
    if (i != current) DrawPanelCopy(dc, i);
  }
}

void TDBCtrlGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the background fill in Paint off the live panel's window.
  Params.Style |= WS_CLIPCHILDREN | (FOrientation == goVertical ? WS_VSCROLL : WS_HSCROLL);
}

void TDBCtrlGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  FScrollBarSet = false;
  UpdateScrollBar();
}

void TDBCtrlGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink != nullptr && AComponent == DataSource()) SetDataSource(nullptr);
}

void TDBCtrlGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_GETDATALINK: CMGetDataLink(Message); break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

bool TDBCtrlGrid::IsRowBeingTyped() const { return RowBeingTyped(this, DataSet()); }

void TDBCtrlGrid::ScrollMessage(TMessage& Message) {
  TDataSet* set = DataSet();
  // The row being typed stays the current row, with what was typed and the keyboard where it was
  // typed: moving the record from under it would write or drop it and put another row under the
  // keyboard. The grid shows the panels around its current one, so the row stays in sight.
  if (set == nullptr || IsRowBeingTyped()) return;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: DoKey(gkScrollUp); break;
    case SB_LINEDOWN: DoKey(gkScrollDown); break;
    case SB_PAGEUP: DoKey(gkPageUp); break;
    case SB_PAGEDOWN: DoKey(gkPageDown); break;
    case SB_TOP: DoKey(gkHome); break;
    case SB_BOTTOM: DoKey(gkEnd); break;
    case SB_THUMBPOSITION: {
      int target = int(HIWORD(Message.WParam));
      // The thumb gives the wanted first record, so the current one moves by the same distance.
      // With RecNo 7 in panel 2 the first record is 4, and a target of 10 moves by 6. Only the
      // thumb's release is handled, not its dragging.
      set->MoveBy(target - (set->RecNo() - 1 - PanelIndex()));
      break;
    }
    default: break;
  }
}

void TDBCtrlGrid::WMVScroll(TMessage& Message) { ScrollMessage(Message); }

void TDBCtrlGrid::WMHScroll(TMessage& Message) { ScrollMessage(Message); }

// Handled: Paint fills the whole client area.
void TDBCtrlGrid::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// Asks the dialog key handling to leave the arrow keys to the grid, where KeyDown turns them into
// record moves.
void TDBCtrlGrid::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TDBCtrlGrid::CMEnter(TMessage& Message) {
  FFocused = true;
  FPanel->Invalidate();
  // Passes the message on to the base handling; an unqualified Dispatch would come straight back
  // here.
  TCustomControl::Dispatch(Message);
}

void TDBCtrlGrid::CMExit(TMessage& Message) {
  FFocused = false;
  FPanel->Invalidate();
  TCustomControl::Dispatch(Message);
}

// Lends the link to the sender; the grid still owns and deletes it.
void TDBCtrlGrid::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink); }

void RegisterDBCtrlGrid() { RegisterClass(TDBCtrlGrid::StaticClass()); }
