// This file implements the dock sites and their rows and columns.
#include "kwDockControl.h"

#include <algorithm>

#include "Forms.h"
#include "kwBarControl.h"
#include "kwBarItemControlPainter.h"
#include "kwBarManager.h"
#include "kwBarToolbarsPopup.h"
#include "kwBarUtils.h"
#include "kwBars.h"

// Keeps docked bar windows in rows along one side of a parent and fits the site's thickness to
// them. Rows own columns, and a column ties a bar window to the position wanted for it. Docking
// and undocking edit these lists, then UpdateLayout turns wanted positions into bounds and resizes
// the site. The drag functions map a screen point to a row, a gap between rows or a place within a
// row. A manager's edge site stays hidden until a bar or a thickness arrives, and works out its
// place from its siblings meanwhile. The derived site adds its own alignment, colour and border.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwDockControl)

namespace {
// The margin round a dock site within which a dragged bar docks there.
const int DockingMargin = 23;
}  // namespace

// A row owns its columns but not the bar windows they point to, so deleting a row leaves the
// windows alive.
TkwDockRow::~TkwDockRow() {
  for (TkwDockCol* col : Cols) delete col;
}

// --- Creation and destruction ------------------------------------------------------------------------

TkwDockControl::TkwDockControl(TComponent* AOwner, TkwBarDockingStyle FixedStyle)
    : TkwDockSite(AOwner, FixedStyle) {
  FBackgroundBitmap = new TBitmap();
  FBackgroundBitmap->OnChange = TNotifyEvent(this, &TkwDockControl::BackgroundChanged);
  FOffscreen = new TBitmap();
  SetParentColor(true);
  AllowDocking = true;
}

TkwDockControl* TkwDockControl::CreateForManager(TComponent* AOwner, TkwBarDockingStyle Style, TkwBarManager* Manager) {
  // The manager's bars own the edge sites (they free them); the form only holds them as child
  // controls. Owned by the form they would be written with its description, and a description
  // read back would make them a second time beside those the manager makes.
  auto* dock = new TkwDockControl(nullptr, Style);
  // Indexed by docking style, whose order is none, left, top, right, bottom.
  // TkwBarDockControl::SetDockAlign has a similar table in another order, so the two can't be
  // exchanged.
  static const TAlign aligns[5] = {alNone, alLeft, alTop, alRight, alBottom};
  dock->ControlStyle.Include(csNoDesignVisible);
  if (Style == dsTop) dock->ControlStyle.Include(csActionClient);
  dock->SetAlign(aligns[Style]);
  // The bounds are set before the waiting flag, and with zero thickness; while the flag is set, a
  // thickness above zero makes SetBounds call TakePlace.
  dock->SetBounds(0, 0, 0, 0);
  // Most edge sites never hold a bar: each would cost the form a window as it shows.
  dock->FWaitsForABar = true;
  dock->SetVisible(false);
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) dock->SetParent(parent);
  dock->SetBarManager(Manager);
  return dock;
}

// Cuts the links from the outside in: the bar collection forgets the site, the manager is let go,
// the windows lose their dock site, and the rows and bitmaps are freed last. A column holds a
// plain pointer to its window, so IsLiveBarControl is asked before the window is touched.
TkwDockControl::~TkwDockControl() {
  Destroying();
  if (TkwBarManager* manager = BarManager())
    if (TkwBars* bars = manager->Bars()) bars->ForgetEdgeDockSite(this);
  SetBarManager(nullptr);
  for (TkwDockRow* row : FRows)
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl && IsLiveBarControl(col->BarControl)) col->BarControl->SetDockSite(nullptr);
  for (TkwDockRow* row : FRows) delete row;
  FRows.clear();
  delete FBackgroundBitmap;
  delete FOffscreen;
}

// The window class gets no redraw styles, so a resize doesn't repaint the whole site; LayoutRows
// invalidates it when needed. CS_DBLCLKS is what makes the system send the double clicks that
// WMLButtonDblClk handles.
void TkwDockControl::CreateParams(TCreateParams& Params) {
  TkwDockSite::CreateParams(Params);
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WindowClass.style = CS_DBLCLKS;
}

// Derived from the alignment, with top as the answer for anything other than left, right or
// bottom, alNone included.
TkwBarDockingStyle TkwDockControl::DockingStyle() const {
  switch (Align()) {
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    case alBottom: return dsBottom;
    default: return dsTop;
  }
}

TkwBars* TkwDockControl::GetBars() const { return BarManager() ? BarManager()->Bars() : nullptr; }

void TkwDockControl::ManagerChanged() {
  ResetBackgroundBitmap();
  UpdateColor();
}

// Without a manager, or with its automatic dock colour, the site follows its parent's colour;
// otherwise it takes the manager's DockColor.
void TkwDockControl::UpdateColor() {
  TkwBarManager* manager = BarManager();
  if (!manager || manager->AutoDockColor())
    SetParentColor(true);
  else
    SetColor(manager->DockColor());
}

bool TkwDockControl::GetSunkenBorder() const { return BarManager() && BarManager()->SunkenBorder(); }

int TkwDockControl::GetDockSize() const {
  int size = 0;
  for (int i = 0; i < GetRowCount(); ++i) size += RowThickness(i);
  return size;
}

// The two extra pixels are the one-pixel border that WMNCCalcSize takes off at both sides: rows of
// 52 need a site of 54. An empty site stays at 0, so no border shows without bars.
int TkwDockControl::GetTotalSize() {
  int size = GetDockSize();
  return size > 0 && GetSunkenBorder() ? size + 2 : size;
}

void TkwDockControl::SetDockSize(int Value) {
  if (IsVerticalDock())
    SetWidth(Value);
  else
    SetHeight(Value);
}

// The thickest bar decides: heights of 26 and 30 give 30. A row without bar windows, such as a
// place kept during loading, counts as 0.
int TkwDockControl::RowThickness(int Row) const {
  TkwDockRow* row = GetRow(Row);
  int thickness = 0;
  for (TkwDockCol* col : row->Cols) {
    if (!col->BarControl) continue;
    thickness = std::max(thickness, IsVerticalDock() ? col->BarControl->Width() : col->BarControl->Height());
  }
  return thickness;
}

TkwDockCol* TkwDockControl::FindCol(const TkwBarControl* Window) const {
  for (TkwDockRow* row : FRows)
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl == Window) return col;
  return nullptr;
}

// --- Background ---------------------------------------------------------------------------------------

void TkwDockControl::BackgroundChanged(TObject*) {
  Invalidate();
  UpdateDoubleBuffered();
  RepaintBars();
}

bool TkwDockControl::NeedsDoubleBuffer() const {
  TkwBarManager* manager = BarManager();
  return !FBackgroundBitmap->Empty() || ItemPainterOf(manager)->PaintsOwnBackgrounds() ||
         (manager && !manager->Backgrounds()->Bar()->Empty());
}

void TkwDockControl::ResetBackgroundBitmap() {
  if (FOffscreen) FOffscreen->SetSize(0, 0);
}

// The site's own bitmap comes first, then the manager's bar background, and the painter draws when
// both are empty. The painter isn't called for an empty client area.
void TkwDockControl::DrawBackground(HDC DC, const TRect& Rect, TColor Color, HBRUSH Brush, const TRect& OriginRect) {
  TkwBarManager* manager = BarManager();
  TBitmap* bitmap = !FBackgroundBitmap->Empty() ? FBackgroundBitmap
                    : manager && !manager->Backgrounds()->Bar()->Empty() ? manager->Backgrounds()->Bar()
                                                                         : nullptr;
  if (bitmap) {
    FillRectOrBitmap(DC, Rect, OriginRect, bitmap, Color, Brush);
    return;
  }
  if (ClientRect().IsEmpty()) return;
  ItemPainterOf(manager)->DrawDockBackground(this, DC, Color, Brush, OriginRect, Rect, Rect);
}

void TkwDockControl::RepaintBars() {
  for (TkwDockRow* row : FRows)
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl && col->BarControl->HandleAllocated()) {
        // Invalidate reaches only the client area, so the frame is repainted by a message of its
        // own; a WParam of 1 stands for the whole frame.
        SendMessageA(col->BarControl->Handle(), WM_NCPAINT, 1, 0);
        col->BarControl->Invalidate();
      }
}

void TkwDockControl::RepaintBackground() {
  ResetBackgroundBitmap();
  Invalidate();
  RepaintBars();
}

void TkwDockControl::Paint() {
  TRect client = ClientRect();
  DrawBackground(Canvas()->Handle(), client, Color(), nullptr, client);
}

// --- Docking ------------------------------------------------------------------------------------------

void TkwDockControl::DockBarWindow(TkwBarWindow* Window, TPoint ScreenPoint) {
  if (auto* bar = dynamic_cast<TkwBarControl*>(Window)) DockBarControl(bar, ScreenPoint, true);
}

void TkwDockControl::UndockBarWindow(TkwBarWindow* Window) {
  if (auto* bar = dynamic_cast<TkwBarControl*>(Window)) UndockBarControl(bar, nullptr, true);
}

// Differs from UndockBarWindow in leaving the layout alone, so the remaining bars keep their
// bounds until something else lays the site out.
void TkwDockControl::TakeOutBarWindow(TkwBarWindow* Window) {
  if (auto* bar = dynamic_cast<TkwBarControl*>(Window)) UndockBarControl(bar, nullptr, false);
}

void TkwDockControl::MoveBarWindow(TkwBarWindow* Window, TPoint ScreenPoint) {
  if (auto* bar = dynamic_cast<TkwBarControl*>(Window)) MoveBarControl(bar, ScreenPoint);
}

// Chooses a row, makes a column there, records the wanted position and hands the window over to
// this site. A bar with a locked position names its own row; otherwise the point decides. Does
// nothing without a manager or a window. With Reposition false the window is attached but not laid
// out.
void TkwDockControl::DockBarControl(TkwBarControl* Window, TPoint ScreenPoint, bool Reposition) {
  TkwBarManager* manager = BarManager();
  if (!manager || !Window) return;
  // Comes before any conversion of coordinates: a waiting site may have no window yet, and
  // ScreenToClient needs one.
  TakePlace();
  TkwBars* bars = manager->Bars();
  TkwBar* bar = Window->Bar();
  bool locked = Window->IsPositionLocked();
  bool loading = bars && bars->Busy;
  int rowIndex;
  bool newRow;
  if (locked) {
    rowIndex = bar->Row();
    newRow = bar->OneOnRow;
  } else {
    rowIndex = GetRowAtPoint(ScreenPoint, newRow);
  }
  // A bar that takes the whole row is given a new one, and the loop further down protects a row
  // that another such bar already holds.
  if (bar->WholeRow()) newRow = true;
  if (locked && loading) {
    // Rows loaded later get their places now, empty.
    while (GetRowCount() < rowIndex) FRows.push_back(new TkwDockRow(this));
  } else {
    // A new row may go behind the last one, an existing row has to exist: with 3 rows the limit is
    // 3 for a new row and 2 otherwise. With no rows the index becomes 0, and the next test turns
    // that into a new row.
    rowIndex = std::clamp(rowIndex, 0, newRow ? GetRowCount() : std::max(GetRowCount() - 1, 0));
  }
  if (rowIndex >= GetRowCount()) newRow = true;
  if (!newRow) {
    TkwDockRow* row = GetRow(rowIndex);
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl && col->BarControl != Window && col->BarControl->Bar()->WholeRow()) newRow = true;
  }
  TkwDockRow* row;
  TkwDockCol* col;
  if (newRow) {
    // Fills a row kept empty earlier instead of inserting one. If the bar of row 2 loads first,
    // rows 0 and 1 are made empty and it gets index 2; a bar alone on row 0 then uses the empty
    // row 0, and row 2 keeps its number.
    if (locked && loading && rowIndex < GetRowCount() && GetRow(rowIndex)->Cols.empty()) {
      row = GetRow(rowIndex);
    } else {
      row = new TkwDockRow(this);
      FRows.insert(FRows.begin() + std::min(rowIndex, GetRowCount()), row);
    }
    col = new TkwDockCol(row, Window);
    row->Cols.push_back(col);
  } else {
    row = GetRow(rowIndex);
    int index = GetColIndexAtPoint(row, ScreenPoint);
    col = new TkwDockCol(row, Window);
    row->Cols.insert(row->Cols.begin() + index, col);
  }
  TPoint point = ScreenPoint;
  if (!locked && bars && bars->Dragging) {
    // The offset comes from the window's size here, which its items measure on its canvas: a
    // window that floated until now has no handle, and gets one only under its new parent.
    if (Window->Parent() != this) Window->SetParent(this);
    TPoint offset = Window->GetDragOffset(DockingStyle());
    point.X -= offset.X;
    point.Y -= offset.Y;
  }
  // From here the point is in client coordinates. The coordinate along the row is kept from going
  // negative, so a bar dragged past the start of the site wants position 0.
  if (HandleAllocated()) ::ScreenToClient(Handle(), AsPOINT(&point));
  if (IsHorizontal())
    point.X = std::max(point.X, 0);
  else
    point.Y = std::max(point.Y, 0);
  // This is the wanted position, which LayoutRows reads at each layout; the window's real bounds
  // may differ when the row is crowded.
  col->Position = point;
  Window->SetDockingStyle(DockingStyle());
  Window->SetDockSite(this);
  if (Window->Parent() != this) Window->SetParent(this);
  if (Reposition) {
    // A window that is being moved isn't given these first bounds; its bounds come from the layout
    // that follows.
    if (!Window->IsMoving()) Window->SetBounds(point.X, point.Y, Window->Width(), Window->Height());
    UpdateLayout();
    // The place the layout found becomes the wanted one. While the bars are busy LayoutRows
    // returns at once, so the window's bounds say nothing yet and the position given stays.
    if (!bars || !bars->Busy) col->Position = TPoint(Window->Left(), Window->Top());
  }
}

// Col may be null and is then looked up; a window that isn't docked here is left alone. The column
// leaves its row before it is deleted, and a row that becomes empty goes too, which lowers the
// index of the rows behind it. The window's dock site is cleared only while it is still this one.
void TkwDockControl::UndockBarControl(TkwBarControl* Window, TkwDockCol* Col, bool Relayout) {
  if (!Col) Col = FindCol(Window);
  if (!Col) return;
  TkwDockRow* row = Col->Row;
  row->Cols.erase(std::remove(row->Cols.begin(), row->Cols.end(), Col), row->Cols.end());
  delete Col;
  if (row->Cols.empty()) {
    FRows.erase(std::remove(FRows.begin(), FRows.end(), row), FRows.end());
    delete row;
  }
  if (Window && Window->DockSite() == this) Window->SetDockSite(nullptr);
  if (Relayout) UpdateLayout();
}

// Takes the bar out without a layout, because DockBarControl lays the site out once the bar is in
// its new row. The target row is thus chosen among the rows that remain: a bar alone in its row
// has already lost that row.
void TkwDockControl::MoveBarControl(TkwBarControl* Window, TPoint ScreenPoint) {
  TkwDockCol* col = FindCol(Window);
  if (col) UndockBarControl(Window, col, false);
  DockBarControl(Window, ScreenPoint, true);
  if (DoubleBuffered) {
    ResetBackgroundBitmap();
    RepaintBars();
  }
}

// Makes the present places the wanted ones, so that later layouts start from what is on screen
// rather than from where the bars were dropped.
void TkwDockControl::SaveColumnPositions() {
  for (TkwDockRow* row : FRows)
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl) col->Position = TPoint(col->BarControl->Left(), col->BarControl->Top());
}

// --- Where a dragged bar lands ---------------------------------------------------------------------

TRect TkwDockControl::GetRowRect(int Row) {
  TRect client = ClientRect();
  int offset = 0;
  TkwBars* bars = GetBars();
  bool fromFar = bars && bars->Dragging && !IsNearEdge();
  int total = GetDockSize();
  for (int i = 0; i < Row; ++i) offset += RowThickness(i);
  int thickness = RowThickness(Row);
  if (fromFar) offset = (IsVerticalDock() ? client.Width() : client.Height()) - total + offset;
  if (IsVerticalDock()) return TRect(offset, 0, offset + thickness, client.Height());
  return TRect(0, offset, client.Width(), offset + thickness);
}

// Splits a row, or the margin before the first row (Boundary below 0), into three strips: before,
// a middle band of up to 5 pixels that means a new row, and after. Near the edge a row from 0 to
// 26 gives 0 to 9, 9 to 14 and 14 to 26. At a far edge the band is measured from the other side,
// which gives 12 to 17.
void TkwDockControl::GetRowZone(int Boundary, int Part, int& Lo, int& Hi) {
  TRect client = ClientRect();
  int size = IsVerticalDock() ? client.Width() : client.Height();
  int lo, hi;
  if (Boundary < 0) {
    if (IsNearEdge()) {
      lo = -DockingMargin;
      hi = 0;
    } else {
      lo = size - GetDockSize() - DockingMargin;
      hi = size - GetDockSize();
    }
  } else {
    TRect r = GetRowRect(Boundary);
    lo = IsVerticalDock() ? r.Left : r.Top;
    hi = IsVerticalDock() ? r.Right : r.Bottom;
  }
  int band = IsNearEdge() ? lo + (DockingMargin - 5) / 2 : hi - (DockingMargin - 5) / 2 - 5;
  // Keeps the band inside a thin row. For a row from 0 to 10 near the edge, 9 is pulled back to 5,
  // so the band is 5 to 10 and the last strip is empty.
  band = std::clamp(band, lo, std::max(lo, hi - 5));
  switch (Part) {
    case 0:
      Lo = lo;
      Hi = band;
      break;
    case 1:
      Lo = band;
      Hi = std::min(band + 5, hi);
      break;
    default:
      Lo = std::min(band + 5, hi);
      Hi = hi;
      break;
  }
}

// Returns the row index, with NewRow telling whether to insert there or join it. Strips include
// their low end and exclude their high end, so a point falls in one at most.
int TkwDockControl::GetRowAtPoint(TPoint ScreenPoint, bool& NewRow) {
  NewRow = false;
  if (GetRowCount() == 0) {
    NewRow = true;
    return 0;
  }
  TPoint point = ScreenPoint;
  if (HandleAllocated()) ::ScreenToClient(Handle(), AsPOINT(&point));
  int across = IsVerticalDock() ? point.X : point.Y;
  for (int b = -1; b < GetRowCount(); ++b)
    for (int part = 0; part < 3; ++part) {
      int lo, hi;
      GetRowZone(b, part, lo, hi);
      if (across < lo || across >= hi) continue;
      // The first strip belongs to row b, the other two to b + 1. With one row from 0 to 26 at a
      // near edge, 5 joins row 0, 11 makes a new row 1, and 20 also gives row 1, which doesn't
      // exist and so becomes new. At -5, in the margin, the answer is row 0.
      int row = part == 0 ? b : b + 1;
      NewRow = part == 1;
      if (row < 0) row = 0;
      if (row >= GetRowCount()) NewRow = true;
      return row;
    }
  // Beyond the strips the bar gets a new row: in front when the point lies before the end of the
  // rows, behind them otherwise.
  NewRow = true;
  return across < GetDockSize() ? 0 : GetRowCount();
}

// Returns the place before the first bar whose docked position is at or past the point. With bars
// at 0, 120 and 300, a point at 150 gives 2 and one at 120 gives 1; past the last bar the answer
// is the column count.
int TkwDockControl::GetColIndexAtPoint(TkwDockRow* Row, TPoint ScreenPoint) {
  TPoint point = ScreenPoint;
  if (HandleAllocated()) ::ScreenToClient(Handle(), AsPOINT(&point));
  for (int i = 0; i < Row->GetColCount(); ++i) {
    TkwBarControl* window = Row->GetCol(i)->BarControl;
    if (!window) continue;
    int at = IsHorizontal() ? window->Bar()->DockedLeft() : window->Bar()->DockedTop();
    if (at >= (IsHorizontal() ? point.X : point.Y)) return i;
  }
  return Row->GetColCount();
}

// Gives the middle of the new-row band, for example 11 for a band from 9 to 14. Only the
// coordinate across the rows is written; the caller's other coordinate stays as it was.
void TkwDockControl::GetRowSeparatorPoint(int Row, bool AfterRow, TPoint& ScreenPoint) {
  int lo, hi;
  GetRowZone(AfterRow ? Row : Row - 1, 1, lo, hi);
  TPoint origin(0, 0);
  if (HandleAllocated()) ::ClientToScreen(Handle(), AsPOINT(&origin));
  if (IsVerticalDock())
    ScreenPoint.X = origin.X + (lo + hi) / 2;
  else
    ScreenPoint.Y = origin.Y + (lo + hi) / 2;
}

// In screen coordinates, and empty when there is no window to measure from. A waiting site has no
// thickness, so a top one yields a strip 46 pixels high, the margin on both sides of its line.
// Left and right sites grow sideways only, not past their ends.
TRect TkwDockControl::GetDockingZone() {
  TRect zone;
  if (FWaitsForABar) {
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated()) return TRect();
    TRect place = PlaceInParent();
    POINT corners[2] = {{place.Left, place.Top}, {place.Right, place.Bottom}};
    MapWindowPoints(parent->Handle(), nullptr, corners, 2);
    zone = TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  } else {
    if (!HandleAllocated()) return TRect();
    RECT r;
    GetWindowRect(Handle(), &r);
    zone = r;
  }
  if (IsHorizontal())
    InflateBy(zone, DockingMargin, DockingMargin);
  else
    InflateBy(zone, DockingMargin, 0);
  return zone;
}

// A waiting site is hidden, so its own visibility would rule it out as a target; its parent's
// counts instead.
bool TkwDockControl::ShowsForDocking() const {
  if (FWaitsForABar) return Parent() && Parent()->Showing();
  return TkwDockSite::ShowsForDocking();
}

// --- A site waiting for a bar ---------------------------------------------------------------------

TRect TkwDockControl::PlaceInParent() const {
  TWinControl* parent = Parent();
  if (!FWaitsForABar || !parent) return BoundsRect();
  // The parent aligns its top controls first, then the bottom, left and right ones. An empty site
  // near its edge (top, left) stays first of its group, at the edge of the room the groups before
  // it leave; one at the far edge (bottom, right) gives way to the others of its group, which sit
  // nearer the edge than it (the alignment puts a control whose far side reaches further first).
  TRect room = parent->ClientRect();
  InflateBy(room, -parent->BorderWidth(), -parent->BorderWidth());
  int top = room.Top, bottom = room.Bottom, right = room.Right;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    if (control == this || !control->Visible()) continue;
    switch (control->Align()) {
      case alTop: top = std::max(top, control->Top() + control->Height()); break;
      case alBottom: bottom = std::min(bottom, control->Top()); break;
      case alRight: right = std::min(right, control->Left()); break;
      default: break;
    }
  }
  // When top and bottom controls overlap in a small parent, this keeps the height from turning
  // negative.
  bottom = std::max(bottom, top);
  switch (DockingStyle()) {
    case dsLeft: return TRect(room.Left, top, room.Left, bottom);
    case dsRight: return TRect(right, top, right, bottom);
    case dsBottom: return TRect(room.Left, bottom, room.Right, bottom);
    default: return TRect(room.Left, room.Top, room.Right, room.Top);
  }
}

TPoint TkwDockControl::ClientOrigin() const {
  if (!FWaitsForABar || !Parent()) return TkwDockSite::ClientOrigin();
  // Asked where a bar would dock before it docks: answered without making the window.
  TPoint origin = Parent()->ClientOrigin();
  TRect place = PlaceInParent();
  return TPoint(origin.X + place.Left, origin.Y + place.Top);
}

// A thickness set from outside ends the waiting just as docking a bar does; a length alone
// doesn't.
void TkwDockControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TkwDockSite::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FWaitsForABar && (IsVerticalDock() ? AWidth : AHeight) > 0) TakePlace();
}

void TkwDockControl::TakePlace() {
  if (!FWaitsForABar) return;
  // Cleared before SetVisible, so that anything asked of the site while it appears is answered
  // from its real bounds, and a nested call returns at once.
  FWaitsForABar = false;
  SetVisible(true);
  // Where the form has its window the site gets its own at once, as a shown site has.
  if (TWinControl* parent = Parent(); parent && parent->HandleAllocated()) HandleNeeded();
}

// --- Layout -------------------------------------------------------------------------------------------

void TkwDockControl::AlignControls(TControl*, TRect&) {
  TkwBarManager* manager = BarManager();
  if (!manager || !manager->IsLoading()) UpdateLayout();
}

// The entry to the layout. Setting the bounds of the bars and of the site can lead back here
// through AlignControls, so FLayingOut turns nested calls away, and it is cleared on an exception
// too, or the site would never be laid out again. A call under the manager's redraw lock is
// dropped, not remembered: whoever holds the lock must ask again afterwards.
void TkwDockControl::UpdateLayout() {
  TkwBarManager* manager = BarManager();
  if (!manager || FLayingOut) return;
  TCustomForm* form = manager->OwnerForm();
  if ((form && form->ComponentState().Contains(csDestroying)) || manager->RedrawLocked()) return;
  TkwActiveMDIChildHold hold(manager);
  FLayingOut = true;
  try {
    LayoutRows();
    AdjustSizeToRows();
  } catch (...) {
    FLayingOut = false;
    throw;
  }
  FLayingOut = false;
}

// Handles the rows one after another: measures the bars, places them by one of three cases,
// adjusts for bars that fill space, then sets the bounds. DockLeft and DockLength run along the
// row, DockTop and DockThickness across it, whichever way the site is turned.
void TkwDockControl::LayoutRows() {
  TkwBars* bars = GetBars();
  if (bars && bars->Busy) return;
  TkwBarManager* manager = BarManager();
  // The site comes above its siblings (the client area of an MDI frame); one that is there already
  // is not moved again, which costs the system a request and the site its position messages.
  if (manager && !manager->IsDesigning() && HandleAllocated() && GetWindow(Handle(), GW_HWNDPREV))
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  DisableAlign();
  bool vertical = IsVerticalDock();
  TkwBarDockingStyle style = DockingStyle();
  TRect client = ClientRect();
  // The room along a row, which is the client height in a vertical site.
  int L = vertical ? client.Height() : client.Width();
  int rowTop = 0;
  bool moved = false;
  for (TkwDockRow* row : FRows) {
    std::vector<TkwBarControl*> windows;
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl) windows.push_back(col->BarControl);
    if (windows.empty()) continue;
    int naturalSum = 0;
    // 1. The bars' minimal and natural lengths.
    for (TkwBarControl* w : windows) {
      // What the last layout hid must not influence the measuring, so the flag is cleared first.
      w->FLinksHidden = false;
      w->Bar()->ItemLinks()->SetRecentItemCount(-1);
      int nonClient = vertical ? w->Bar()->GetNonClientHeight(style) : w->Bar()->GetNonClientWidth(style);
      w->DockMinLength = w->GetMinimalLength(style) + nonClient;
      TSize natural = w->GetSizeForDockingStyle(style);
      w->DockNaturalLength = vertical ? natural.cy : natural.cx;
      if (w->Bar()->WholeRow()) w->DockNaturalLength = vertical ? natural.cy : natural.cx;
      // The addition applies to a bar that can be shortened but has no mark now. The next line
      // caps the result: a minimum of 50 becomes 61, but with a natural length of 55 it ends at
      // 55.
      if (!w->MarkExists() && w->DockMinLength != w->DockNaturalLength) w->DockMinLength += 11;
      w->DockMinLength = std::min(w->DockMinLength, w->DockNaturalLength);
      naturalSum += w->DockNaturalLength;
    }
    // The sizes a bar calculates leave out its frame: lengthWithout takes the frame off along the
    // row before the call, and thicknessFor adds the frame across the row to the result.
    auto thicknessFor = [&](TkwBarControl* W, int Length) {
      TSize size = vertical ? W->CalcSizeForHeight(style, Length) : W->CalcSizeForLength(style, Length);
      int nonClient = vertical ? W->Bar()->GetNonClientWidth(style) : W->Bar()->GetNonClientHeight(style);
      return (vertical ? size.cx : size.cy) + nonClient;
    };
    auto lengthWithout = [&](TkwBarControl* W, int Length) {
      int nonClient = vertical ? W->Bar()->GetNonClientHeight(style) : W->Bar()->GetNonClientWidth(style);
      return Length - nonClient;
    };
    TkwBarControl* first = windows.front();
    // Asking the first bar is enough, since DockBarControl gives a bar of this kind a row of its
    // own.
    if (first->Bar()->WholeRow()) {
      // 2. A bar that takes the whole row.
      int length = std::max(L, first->DockMinLength);
      first->DockLeft = 0;
      first->DockTop = rowTop;
      first->DockLength = length;
      // A bar that can wrap isn't marked as hiding links; its thickness at this length is
      // calculated instead.
      first->FLinksHidden = !first->CanWrap() && length < first->DockNaturalLength;
      first->DockThickness = thicknessFor(first, lengthWithout(first, length));
    } else if (L < naturalSum) {
      // 3. A crowded row: placed from the last bar to the first within the remaining length.
      int remaining = L;
      for (int k = int(windows.size()) - 1; k >= 0; --k) {
        TkwBarControl* w = windows[std::size_t(k)];
        int minBefore = 0, naturalBefore = 0;
        for (int j = 0; j < k; ++j) {
          minBefore += windows[std::size_t(j)]->DockMinLength;
          naturalBefore += windows[std::size_t(j)]->DockNaturalLength;
        }
        TkwDockCol* col = FindCol(w);
        int position = col ? (vertical ? col->Position.Y : col->Position.X) : 0;
        // The wanted position is held between the space the bars before it need at least and the
        // space they would like, so no bar is pushed below its minimum by a later one.
        int wanted = std::clamp(position, minBefore, std::max(minBefore, naturalBefore));
        int available = remaining - wanted;
        if (k == 0) available = remaining;
        int length;
        // Take a room of 300, bar A from 60 to 200 long and bar B from 50 to 180, with B wanted at
        // 150. B has 150 left, less than 180, so it is 150 long at 150. A then gets the remaining
        // 150 and starts at 0.
        if (available < w->DockNaturalLength) {
          length = std::max(w->DockMinLength, available);
          w->FLinksHidden = !w->CanWrap() && w->DockMinLength != w->DockNaturalLength;
        } else {
          length = w->DockNaturalLength;
        }
        // The first bar also takes whatever is left, so a crowded row has no gap at its start.
        if (k == 0) length = std::max(length, remaining);
        w->DockThickness = thicknessFor(w, lengthWithout(w, length));
        int left = std::clamp(remaining - length, minBefore, std::max(minBefore, naturalBefore));
        if (k == 0) left = 0;
        w->DockLeft = left;
        w->DockTop = rowTop;
        w->DockLength = length;
        remaining = left;
      }
    } else {
      // 4. A row with room: every bar at its natural length, at its place when it fits.
      int limit = L;
      for (int k = int(windows.size()) - 1; k >= 0; --k) {
        TkwBarControl* w = windows[std::size_t(k)];
        int naturalBefore = 0;
        for (int j = 0; j < k; ++j) naturalBefore += windows[std::size_t(j)]->DockNaturalLength;
        TkwDockCol* col = FindCol(w);
        int length = w->DockNaturalLength;
        int left = col ? (vertical ? col->Position.Y : col->Position.X) : 0;
        // Working from the back, a bar that would run over its limit is pulled forward. With a
        // room of 500, a bar 180 long wanted at 400 lands at 320, and 320 is then the limit for
        // the bar before it.
        if (left + length > limit) left = limit - length;
        // The bars before it must still fit at their natural lengths. The row has room for their
        // sum, so this can't push the bar past its limit.
        left = std::max(left, naturalBefore);
        w->DockLeft = left;
        w->DockTop = rowTop;
        w->DockLength = length;
        w->DockThickness = thicknessFor(w, lengthWithout(w, length));
        limit = left;
      }
    }
    // 5. Bars that use the rest of the space reach the next bar.
    for (std::size_t k = 0; k < windows.size(); ++k) {
      TkwBarControl* w = windows[k];
      if (!w->Bar()->UseRestSpace()) continue;
      // Such a bar starts where the one before it ends and runs to the next one's start, or to the
      // end of the row. Going forward, the start already includes the new length of the bar
      // before.
      int start = k == 0 ? 0 : windows[k - 1]->DockLeft + windows[k - 1]->DockLength;
      int end = k + 1 < windows.size() ? windows[k + 1]->DockLeft : L;
      w->DockLeft = start;
      w->DockLength = std::max(end - start, w->DockMinLength);
    }
    // 6. The last bar with hidden links stretches; every bar takes the row's thickness.
    TkwBarControl* last = windows.back();
    if (last->FLinksHidden) last->DockLength = std::max(L - last->DockLeft, last->DockMinLength);
    int thickness = 0;
    for (TkwBarControl* w : windows) thickness = std::max(thickness, w->DockThickness);
    for (TkwBarControl* w : windows) {
      // Steps 5 and 6 may have changed the length, so the bar is calculated again at its final
      // length before CalcControlsPositions places its items.
      if (vertical)
        w->CalcSizeForHeight(style, lengthWithout(w, w->DockLength));
      else
        w->CalcSizeForLength(style, lengthWithout(w, w->DockLength));
      // In a vertical site the two axes change places: DockTop becomes the left side and the row's
      // thickness the width.
      TRect bounds = vertical ? Bounds(w->DockTop, w->DockLeft, thickness, w->DockLength)
                              : Bounds(w->DockLeft, w->DockTop, w->DockLength, thickness);
      if (!(bounds == w->BoundsRect())) {
        moved = true;
        // Held only around the layout's own SetBounds, and released on an exception as well, so
        // the lock can't outlive the call.
        w->LockPositionUpdate();
        try {
          w->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        } catch (...) {
          w->UnlockPositionUpdate();
          throw;
        }
        w->UnlockPositionUpdate();
      }
      w->CalcControlsPositions();
      w->Invalidate();
    }
    rowTop += thickness;
  }
  EnableAlign();
  // The site draws only its background around the bars: again when a bar moved or the site's size
  // changed since the last layout (its class has no redraw styles), not when the bars were laid
  // out again where they were (a merged menu), each of them drawing itself again.
  TSize size{client.Width(), client.Height()};
  if (moved || size != FLaidOutSize) Invalidate();
  FLaidOutSize = size;
}

// Fits the site to its rows, keeping the side at the parent's edge in place. A bottom site at 274
// with a height of 26 that grows to 52 moves up to 248. The parent's alignment is held off during
// the change so that it runs once, with the new size.
void TkwDockControl::AdjustSizeToRows() {
  int size = GetTotalSize();
  int current = IsVerticalDock() ? Width() : Height();
  if (size == current) return;
  TWinControl* parent = Parent();
  if (parent) parent->DisableAlign();
  if (IsVerticalDock()) {
    int right = Left() + Width();
    SetBounds(DockingStyle() == dsRight ? right - size : Left(), Top(), size, Height());
  } else {
    int bottom = Top() + Height();
    SetBounds(Left(), DockingStyle() == dsBottom ? bottom - size : Top(), Width(), size);
  }
  if (parent) parent->EnableAlign();
  auto* active = dynamic_cast<TCustomkwBarControl*>(GetActiveBarControl());
  if (active && !active->HandleAllocated()) return;
  // The site changed size, so open menus may no longer stand by the items that opened them and are
  // closed. They stay open while their window has the mouse capture, for a quick customizing menu,
  // and when their root bar sits in a site that isn't the manager's while this one is.
  if (active && GetCapture() != active->Handle() && !active->IsQuickCustomizingMenu()) {
    TkwBarWindow* root = GetRootBarControl(active);
    auto* rootDock = root ? dynamic_cast<TkwDockControl*>(root->DockSite()) : nullptr;
    bool freeStanding = rootDock && !rootDock->IsManagerDock();
    if (!freeStanding || !IsManagerDock()) active->HideAll();
  }
}

void TkwDockControl::UpdateFrames() {
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, without which a border switched on
  // or off would not change the client area.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (TkwDockRow* row : FRows)
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl) col->BarControl->UpdateFrame();
  UpdateLayout();
}

// --- Messages -----------------------------------------------------------------------------------------

void TkwDockControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_MOUSEACTIVATE: WMMouseActivate(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    default: TkwDockSite::Dispatch(Message); break;
  }
}

void TkwDockControl::WMEraseBkgnd(TMessage& Message) {
  TRect client = ClientRect();
  DrawBackground(reinterpret_cast<HDC>(Message.WParam), client, Color(), nullptr, client);
  // A nonzero result tells the system that the background is done, so it doesn't erase again.
  Message.Result = 1;
}

void TkwDockControl::WMMouseActivate(TMessage& Message) {
  TkwBarManager* manager = BarManager();
  if (!manager || manager->IsDesigning()) {
    TkwDockSite::Dispatch(Message);
    return;
  }
  // A click on the site must not take the activation from the window that has it. The form is
  // still brought to the front, by a call that doesn't activate it. At design time the usual
  // handling applies.
  Message.Result = MA_NOACTIVATE;
  if (TCustomForm* form = manager->OwnerForm(); form && form->HandleAllocated())
    SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TkwDockControl::WMNCCalcSize(TMessage& Message) {
  TkwDockSite::Dispatch(Message);
  if (!GetSunkenBorder()) return;
  // LParam points to a RECT or to an NCCALCSIZE_PARAMS, depending on WParam; the latter starts
  // with the same rectangle, so one cast serves both.
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  InflateRect(r, -1, -1);
}

void TkwDockControl::WMNCPaint(TMessage& Message) {
  TkwDockSite::Dispatch(Message);
  if (!GetSunkenBorder() || !HandleAllocated()) return;
  TWindowDC dc(Handle(), TWindowDC::WholeWindow);
  RECT r;
  GetWindowRect(Handle(), &r);
  // A whole-window context has its origin at the window's corner, so the screen rectangle is moved
  // to 0, 0 before the edge is drawn.
  RECT all = {0, 0, r.right - r.left, r.bottom - r.top};
  DrawEdge(dc, &all, BDR_SUNKENOUTER, BF_RECT);
}

void TkwDockControl::WMSize(TMessage& Message) {
  ResetBackgroundBitmap();
  TkwDockSite::Dispatch(Message);
}

void TkwDockControl::WMRButtonDown(TMessage& Message) {
  TkwBarManager* manager = BarManager();
  TkwDockSite::Dispatch(Message);
  if (manager && !manager->IsCustomizing() && !ComponentState().Contains(csDesigning)) {
    // The coordinates are signed 16-bit values; without the cast to short, a negative one would
    // turn into a large positive one.
    POINT at{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
    ::ClientToScreen(Handle(), &at);
    ShowToolbarsPopup(this, manager, TPoint(at.x, at.y));
  }
}

void TkwDockControl::WMLButtonDblClk(TMessage& Message) {
  TkwBarManager* manager = BarManager();
  if (manager && manager->CanCustomize) {
    manager->SetCustomizing(true);
    return;
  }
  TkwDockSite::Dispatch(Message);
}

void TkwDockControl::WMWindowPosChanged(TMessage& Message) {
  TkwDockSite::Dispatch(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  // A change of neither place nor size, such as one of the stacking order, needs no work here.
  if (!pos || (pos->flags & SWP_NOMOVE && pos->flags & SWP_NOSIZE)) return;
  TkwBarManager* manager = BarManager();
  if (manager && DockingStyle() == dsBottom) {
    bool locked = manager->RedrawLocked();
    // Rebuilding several bars would ask for a layout each time, and UpdateLayout turns such calls
    // away under this lock. The earlier state is put back rather than cleared, since a caller may
    // hold the lock already.
    manager->SetRedrawLocked(true);
    for (TkwDockRow* row : FRows)
      for (TkwDockCol* col : row->Cols)
        if (col->BarControl && col->BarControl->Bar()->IsStatusBarStyle()) col->BarControl->Rebuild();
    manager->SetRedrawLocked(locked);
  }
  if (DoubleBuffered) RepaintBars();
}

// --- TkwBarDockControl --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarDockControl)
VELBOR_PUBLISHED(TkwBarDockControl,
  Prop("Align", &Self::DockAlign, &Self::SetDockAlign).Default(dalTop),
  Prop("AllowDocking", &Self::AllowDockingProperty, &Self::SetAllowDockingProperty).Default(true),
  Prop("AllowZeroSizeInDesignTime", &Self::AllowZeroSizeInDesignTime, &Self::SetAllowZeroSizeInDesignTime)
      .Default(false),
  Prop("BarManager", &Self::BarManagerProperty, &Self::SetBarManagerProperty),
  Prop("BackgroundBitmap", &Self::BackgroundBitmap, &Self::SetBackgroundBitmap),
  Prop("Color", &Self::DockColor, &Self::SetDockColor).Idents(ColorIdents).NoDefault().Stored(&Self::StoresColor),
  Prop("ParentColor", &Self::DockParentColor, &Self::SetDockParentColor).Default(true),
  Prop("SunkenBorder", &Self::SunkenBorder, &Self::SetSunkenBorder).Default(false),
  Prop("UseOwnColor", &Self::UseOwnColor, &Self::SetUseOwnColor).Default(false),
  Prop("UseOwnSunkenBorder", &Self::UseOwnSunkenBorder, &Self::SetUseOwnSunkenBorder).Default(false))

TkwBarDockControl::TkwBarDockControl(TComponent* AOwner) : TkwDockControl(AOwner, dsNone) {
  SetAlign(alTop);
  SetBounds(0, 0, 185, 3);
}

// Answers from FDockAlign rather than from the control's alignment, so the style is already the
// new one while SetDockAlign is still changing the rest.
TkwBarDockingStyle TkwBarDockControl::DockingStyle() const {
  switch (FDockAlign) {
    case dalBottom: return dsBottom;
    case dalLeft: return dsLeft;
    case dalRight: return dsRight;
    default: return dsTop;
  }
}

// Changes the style of the docked bars and the site's alignment under the redraw lock, so that no
// layout sees one without the other. The bars are rebuilt after the lock is back in its earlier
// state.
void TkwBarDockControl::SetDockAlign(TkwBarDockAlign Value) {
  if (Value == FDockAlign) return;
  TkwBarManager* manager = BarManager();
  bool locked = manager && manager->RedrawLocked();
  if (manager) manager->SetRedrawLocked(true);
  try {
    FDockAlign = Value;
    TkwBarDockingStyle style = DockingStyle();
    for (TkwDockRow* row : FRows)
      for (TkwDockCol* col : row->Cols)
        if (col->BarControl) col->BarControl->SetDockingStyle(style);
    // Indexed by TkwBarDockAlign, in the order none, top, bottom, left, right.
    static const TAlign aligns[5] = {alNone, alTop, alBottom, alLeft, alRight};
    SetAlign(aligns[Value]);
  } catch (...) {
    if (manager) manager->SetRedrawLocked(locked);
    throw;
  }
  if (manager) manager->SetRedrawLocked(locked);
  for (TkwDockRow* row : FRows)
    for (TkwDockCol* col : row->Cols)
      if (col->BarControl) col->BarControl->Rebuild();
  if (Parent()) Parent()->Invalidate();
}

void TkwBarDockControl::SetAllowZeroSizeInDesignTime(bool Value) {
  if (Value == FAllowZeroSizeInDesignTime) return;
  FAllowZeroSizeInDesignTime = Value;
  // An empty site takes its new size in Dispatch's WM_SIZE branch, so the message is sent here
  // although the size hasn't changed.
  if (HandleAllocated()) Perform(WM_SIZE);
}

// Setting the value also makes it the site's own, so from then on the manager's border no longer
// counts here.
void TkwBarDockControl::SetSunkenBorder(bool Value) {
  FSunkenBorder = Value;
  FUseOwnSunkenBorder = true;
  UpdateFrames();
}

void TkwBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (Value == FUseOwnSunkenBorder) return;
  // The border in effect is compared before and after, because switching the source may leave it
  // the same and the frames then need no update. Giving up the own setting copies the manager's
  // value into the field.
  bool before = GetSunkenBorder();
  FUseOwnSunkenBorder = Value;
  if (!Value) FSunkenBorder = BarManager() && BarManager()->SunkenBorder();
  if (GetSunkenBorder() != before) UpdateFrames();
}

void TkwBarDockControl::SetUseOwnColor(bool Value) {
  if (Value == FUseOwnColor) return;
  // Has to be set before UpdateColor, which does nothing while the site uses its own colour.
  FUseOwnColor = Value;
  if (!Value) UpdateColor();
}

void TkwBarDockControl::SetDockColor(TColor Value) {
  SetColor(Value);
  TkwBars* bars = GetBars();
  // A colour set while loading doesn't mark the site as having its own; UseOwnColor is a property
  // of its own and is read separately. The manager's colour comes in through SetColor directly and
  // so never gets here.
  if (!ComponentState().Contains(csLoading) && !(bars && bars->Busy)) FUseOwnColor = true;
}

void TkwBarDockControl::SetDockParentColor(bool Value) {
  SetParentColor(Value);
  TkwBars* bars = GetBars();
  if (!ComponentState().Contains(csLoading) && !(bars && bars->Busy)) FUseOwnColor = true;
}

void TkwBarDockControl::ManagerChanged() {
  TkwDockControl::ManagerChanged();
  if (!ComponentState().Contains(csDestroying)) UpdateFrames();
}

bool TkwBarDockControl::CanDock(TkwBar* Bar) {
  if (!AllowDocking) return false;
  TkwBarWindow* window = Bar ? Bar->GetControl() : nullptr;
  // Refuses a bar whose window contains this site: docking it would make the bar a child of its
  // own descendant.
  if (window && window->HandleAllocated() && HandleAllocated() && IsChildWindowOf(Handle(), window->Handle()))
    return false;
  return true;
}

void TkwBarDockControl::UpdateColor() {
  if (!FUseOwnColor) TkwDockControl::UpdateColor();
}

// While loading or busy, the rows may not be complete, so the present size counts as right and the
// site keeps it. At design time an empty site has a minimum size, unless zero is allowed, so that
// it can still be seen.
int TkwBarDockControl::GetDockSize() const {
  TkwBars* bars = GetBars();
  if (ComponentState().Contains(csLoading) || (bars && bars->Busy))
    return IsHorizontal() ? ClientRect().Height() : ClientRect().Width();
  if (FRows.empty() && IsDesigning() && !FAllowZeroSizeInDesignTime) return FDesignMinimum;
  return TkwDockControl::GetDockSize();
}

bool TkwBarDockControl::GetSunkenBorder() const {
  return FUseOwnSunkenBorder ? FSunkenBorder : TkwDockControl::GetSunkenBorder();
}

void TkwBarDockControl::CreateParams(TCreateParams& Params) {
  TkwDockControl::CreateParams(Params);
  // At design time Paint draws a frame along the edges, so a resize has to repaint the whole area,
  // or pieces of the old frame would remain.
  if (IsDesigning()) Params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW;
}

void TkwBarDockControl::Dispatch(TMessage& Message) {
  // An empty site sets itself to its minimum, or to 0. Setting the size brings another WM_SIZE,
  // and the comparison ends that: the second time the size already fits.
  if (Message.Msg == WM_SIZE && FRows.empty() && !ComponentState().Contains(csLoading)) {
    TkwDockControl::Dispatch(Message);
    int size = IsDesigning() && !FAllowZeroSizeInDesignTime ? FDesignMinimum : 0;
    if ((IsHorizontal() ? Height() : Width()) != size) SetDockSize(size);
    return;
  }
  if (Message.Msg == WM_CREATE) {
    TkwDockControl::Dispatch(Message);
    // Bars whose windows were destroyed with the site's come back once it exists again.
    if (TkwBars* bars = GetBars())
      for (int i = 0; i < bars->Count(); ++i) {
        TkwBar* bar = bars->Items(i);
        if (bar->DockControl() == this && bar->Visible() && !bar->GetControl()) {
          // The bar counts as visible although it has no window, so it is switched off first for
          // the second call to be a real change.
          bar->SetVisible(false);
          bar->SetVisible(true);
        }
      }
    return;
  }
  TkwDockControl::Dispatch(Message);
}

void TkwBarDockControl::Paint() {
  TkwDockControl::Paint();
  if (!ComponentState().Contains(csDesigning)) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetStyle(psDot);
  // A clear brush keeps Rectangle from filling over the background that was just painted.
  canvas->Brush()->SetStyle(bsClear);
  TRect client = ClientRect();
  canvas->Rectangle(client);
}

// The colour is decided again once the properties are read, since a manager and UseOwnColor may
// arrive in either order.
void TkwBarDockControl::Loaded() {
  TkwDockControl::Loaded();
  UpdateColor();
}
