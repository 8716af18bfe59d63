// This file implements the input of TCustomGrid: keyboard navigation (arrows, pages, Home/End,
// Tab between cells), the mouse (selecting, sizing columns and rows, moving them), scrolling on a
// timer while selecting outside the cells, the wheel, and the grid's message dispatch.
#include <algorithm>

#include "ComCtrls.h"
#include "Forms.h"
#include "Grids.h"

namespace {
// This id links the timer started in MouseDown, stopped in StopTracking and answered in WMTimer.
const UINT_PTR ScrollTimerId = 1;
}  // namespace

// --- Keyboard ---------------------------------------------------------------------------------

bool TCustomGrid::CanGridAcceptKey(WORD, TShiftState) { return true; }

// The key is worked out on copies of the top-left and current cells. The cases may step out of
// range, since both copies are clamped at the end and applied only where they differ from the
// fields.
void TCustomGrid::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (!CanGridAcceptKey(Key, Shift)) {
    Key = 0;
    return;
  }
  TGridDrawInfo d;
  CalcDrawInfo(d);
  bool rowSelect = FOptions.Contains(goRowSelect);
  // A page is the number of fully visible scrolling cells: columns 3 to 7 give 7 - 3 + 1 = 5. The
  // floor of 1 lets a page key move even when not one cell fits whole.
  int pageWidth = std::max(d.Horz.LastFullVisibleCell - LeftCol() + 1, 1);
  int pageHeight = std::max(d.Vert.LastFullVisibleCell - TopRow() + 1, 1);
  TGridCoord topLeft = FTopLeft;
  TGridCoord current = FCurrent;
  bool moveAnchor = !Shift.Contains(ssShift);
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      // Ctrl with Up or Down scrolls the view and leaves the current cell where it is.
      case VK_UP: --topLeft.Y; break;
      case VK_DOWN: ++topLeft.Y; break;
      case VK_LEFT:
        if (!rowSelect) {
          // Cell and view shift by the same page, so the current cell keeps its place in the
          // window unless a clamp stops one of them.
          current.X -= pageWidth;
          topLeft.X -= pageWidth;
        }
        break;
      case VK_RIGHT:
        if (!rowSelect) {
          current.X += pageWidth;
          topLeft.X += pageWidth;
        }
        break;
      case VK_PRIOR: current.Y = TopRow(); break;
      case VK_NEXT: current.Y = d.Vert.LastFullVisibleCell; break;
      case VK_HOME:
        current.X = FFixedCols;
        current.Y = FFixedRows;
        break;
      case VK_END:
        current.X = ColCount() - 1;
        current.Y = RowCount() - 1;
        break;
      default: break;
    }
  } else {
    switch (Key) {
      case VK_UP: --current.Y; break;
      case VK_DOWN: ++current.Y; break;
      case VK_LEFT:
        // With whole rows selected the horizontal arrows scroll the view, and the current column
        // does not change.
        if (rowSelect) --topLeft.X;
        else --current.X;
        break;
      case VK_RIGHT:
        if (rowSelect) ++topLeft.X;
        else ++current.X;
        break;
      case VK_NEXT:
        current.Y += pageHeight;
        topLeft.Y += pageHeight;
        break;
      case VK_PRIOR:
        current.Y -= pageHeight;
        topLeft.Y -= pageHeight;
        break;
      case VK_HOME:
        if (rowSelect) current.Y = FFixedRows;
        else current.X = FFixedCols;
        break;
      case VK_END:
        if (rowSelect) current.Y = RowCount() - 1;
        else current.X = ColCount() - 1;
        break;
      case VK_TAB:
        if (!Shift.Contains(ssAlt)) {
          // To the next (previous) cell whose column is a tab stop, wrapping at the row's ends
          // and at the grid's.
          bool back = Shift.Contains(ssShift);
          // The step comes before the test, so Tab leaves the current cell first. With 4 columns,
          // 1 of them fixed, Tab from column 3 makes X 4, which wraps to column 1 of the next row.
          // The comparison with FCurrent ends the walk after a full round when no column is a tab
          // stop.
          do {
            if (back) {
              if (--current.X < FFixedCols) {
                current.X = ColCount() - 1;
                if (--current.Y < FFixedRows) current.Y = RowCount() - 1;
              }
            } else if (++current.X >= ColCount()) {
              current.X = FFixedCols;
              if (++current.Y >= RowCount()) current.Y = FFixedRows;
            }
          } while (!FTabStops[std::size_t(current.X)] && !(current == FCurrent));
          // Shift gives the direction here and does not extend the selection, so the anchor
          // follows the cell in both directions.
          moveAnchor = true;
        }
        break;
      // SetEditorMode also deselects the text, which leaves the caret at its end, whereas an
      // editor freshly loaded through ShowEditor has all its text selected.
      case VK_F2: SetEditorMode(true); break;
      default: break;
    }
  }
  TGridCoord maxTopLeft = MaxTopLeft();
  // std::clamp needs a lower bound no greater than the upper one. When MaxTopLeft falls below the
  // first scrolling cell, the inner max makes both bounds equal and the view stays at that cell.
  topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(maxTopLeft.X, FFixedCols));
  topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(maxTopLeft.Y, FFixedRows));
  current.X = std::clamp(current.X, FFixedCols, ColCount() - 1);
  current.Y = std::clamp(current.Y, FFixedRows, RowCount() - 1);
  if (!(topLeft == FTopLeft)) MoveTopLeft(topLeft.X, topLeft.Y);
  if (!(current == FCurrent)) FocusCell(current.X, current.Y, moveAnchor);
}

void TCustomGrid::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  // Return switches the editor on and off (and so commits what was typed).
  if (!FOptions.Contains(goAlwaysShowEditor) && Key == '\r') {
    // HideEditor passes the text to SetEditText before the editor's window is hidden.
    if (FEditorMode) HideEditor();
    else ShowEditor();
    // The in-place editor calls this method from its own KeyPress. The zero tells it that Return
    // is used up; otherwise it would go on to toggle its selection.
    Key = 0;
  }
}

void TCustomGrid::WMChar(TMessage& Message) {
  // The unsigned type matters: as a signed char, an accented letter above 127 would be negative
  // and fail the test against 32.
  auto ch = static_cast<unsigned char>(Message.WParam);
  // A character typed on the grid opens the editor and goes to it; so does Ctrl+V, whose
  // character pastes there, as in any edit (a new row's cell has no editor until a key opens it).
  const unsigned char CtrlV = 22;
  if (FOptions.Contains(goEditing) && (ch == '\b' || ch == CtrlV || ch >= 32)) {
    ShowEditor();
    if (FInplaceEdit && FInplaceEdit->HandleAllocated() && FInplaceEdit->Visible()) {
      // A newly loaded editor has its whole text selected, so the posted character replaces the
      // cell's text. The grid's KeyPress still sees it, through the editor's KeyPress, and the
      // return below keeps it from being seen twice.
      PostMessageA(FInplaceEdit->Handle(), WM_CHAR, Message.WParam, Message.LParam);
    }
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomGrid::WMGetDlgCode(TMessage& Message) {
  // Keys not claimed here are left to dialog navigation, so without goTabs the Tab key moves on to
  // the next control instead of the next cell.
  Message.Result = DLGC_WANTARROWS;
  if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
  if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::CMWantSpecialKey(TMessage& Message) {
  // Return toggles the editor; the form's default button does not get it.
  if (Message.WParam == VK_RETURN && FOptions.Contains(goEditing) && !FOptions.Contains(goAlwaysShowEditor) &&
      !FOptions.Contains(goRowSelect)) {
    // Row selection is excluded above because CanEditShow then refuses the editor, so Return stays
    // with the form.
    Message.Result = 1;
  }
}

// --- Mouse ------------------------------------------------------------------------------------

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo) {
  // From the leading edge: the boundaries and the sizing position are the cells' own.
  X = MirroredX(X);
  // Only State and Index are set when no boundary is hit. Callers must check State before they use
  // SizingPos or SizingOfs.
  State = gsNormal;
  Index = -1;
  TGridDrawInfo d;
  CalcDrawInfo(d);
  CalcFixedInfo(FixedInfo);
  // A boundary answers a few pixels on either side of its line.
  auto axisState = [&](const TGridAxisDrawInfo& Axis, int Pos, TGridState NewState) {
    int range = Axis.EffectiveLineWidth;
    int back = 0;
    if (range < 7) {
      range = 7;
      back = (range - Axis.EffectiveLineWidth) / 2;
    }
    // Line comes in as the start of cell I. Adding the extent gives its boundary, and on a miss
    // the line's width is added to reach the start of the next cell.
    auto test = [&](int I, int& Line) {
      Line += Axis.GetExtent(I);
      if (Pos >= Line - back && Pos <= Line - back + range) {
        State = NewState;
        SizingPos = Line;
        // The distance from pointer to boundary is kept so that the line does not jump on the
        // first move. Pressed at 98 for a boundary at 100, it is 2, and moving to 120 puts the
        // line at 122.
        SizingOfs = Line - Pos;
        Index = I;
        return true;
      }
      Line += Axis.EffectiveLineWidth;
      return false;
    };
    int line = 0;
    for (int i = 0; i < Axis.FixedCellCount; ++i) {
      if (test(i, line)) return;
    }
    // Cells scrolled out of view take no space, so the walk goes from the fixed cells straight to
    // the first visible one. The first hit wins where the zones of narrow cells overlap.
    for (int i = Axis.FirstGridCell; i < Axis.GridCellCount && line < Axis.GridExtent; ++i) {
      if (test(i, line)) return;
    }
  };
  // Columns are sized from the fixed rows and rows from the fixed columns. In the corner, where
  // both apply, a column boundary is preferred.
  if (FOptions.Contains(goColSizing) && Y >= 0 && Y < FixedInfo.Vert.GridBoundary) axisState(d.Horz, X, gsColSizing);
  if (State == gsNormal && FOptions.Contains(goRowSizing) && X >= 0 && X < FixedInfo.Horz.GridBoundary) {
    axisState(d.Vert, Y, gsRowSizing);
  }
}

bool TCustomGrid::Sizing(int X, int Y) {
  TGridState state;
  int index, pos, ofs;
  TGridDrawInfo fixedInfo;
  CalcSizingState(X, Y, state, index, pos, ofs, fixedInfo);
  return state != gsNormal;
}

// The indexes are passed by reference, so an override can change what is dragged and where it
// goes, or return false to refuse the drag.
bool TCustomGrid::BeginColumnDrag(int&, int&, TPoint) { return true; }

bool TCustomGrid::CheckColumnDrag(int& Origin, int& Destination, TPoint) {
  return Origin >= FFixedCols && Destination >= FFixedCols;
}

bool TCustomGrid::EndColumnDrag(int&, int&, TPoint) { return true; }

// The press picks the FGridState that MouseMove, MouseUp and WMTimer then follow; one that starts
// no drag or selection leaves it as it was.
void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    SetFocus();
    // The focus may not arrive, for example when the control being left keeps it. The click is
    // then dropped before any tracking starts.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  // The second press of a double click starts no new sizing, moving or selecting.
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    TGridDrawInfo fixedInfo;
    TGridState state;
    CalcSizingState(X, Y, state, FSizingIndex, FSizingPos, FSizingOfs, fixedInfo);
    if (state != gsNormal) {
      FGridState = state;
      TGridDrawInfo d;
      CalcDrawInfo(d);
      DrawSizingLine(d);
    } else {
      TGridCoord cell = MouseCoord(X, Y);
      if (cell.X >= 0) {
        if (FOptions.Contains(goColMoving) && cell.Y < FFixedRows && cell.X >= FFixedCols) {
          FMoveIndex = cell.X;
          FMovePos = cell.X;
          if (BeginColumnDrag(FMoveIndex, FMovePos, TPoint(X, Y))) {
            FGridState = gsColMoving;
            FMoveStart = TPoint(X, Y);
          }
        } else if (FOptions.Contains(goRowMoving) && cell.X < FFixedCols && cell.Y >= FFixedRows) {
          FMoveIndex = cell.Y;
          FMovePos = cell.Y;
          FGridState = gsRowMoving;
          FMoveStart = TPoint(X, Y);
        } else if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
          if (FOptions.Contains(goEditing) && cell == FCurrent && !Shift.Contains(ssShift)) {
            // A click on the current cell opens its editor.
            ShowEditor();
          } else {
            MoveColRow(cell.X, cell.Y, !Shift.Contains(ssShift), true);
            UpdateEdit();
            Click();
            FGridState = gsSelecting;
            // The timer keeps the selection scrolling while the pointer rests outside the cells
            // and no mouse moves arrive.
            SetTimer(FHandle, ScrollTimerId, 60, nullptr);
            FTimerRunning = true;
          }
        }
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  switch (FGridState) {
    case gsSelecting: {
      TGridCoord cell = MouseCoord(X, Y);
      // The anchor stays where the press put it, so the selection stretches to the cell under the
      // pointer.
      if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FCurrent)) MoveColRow(cell.X, cell.Y, false, false);
      break;
    }
    case gsColSizing:
    case gsRowSizing: {
      TGridDrawInfo d;
      CalcDrawInfo(d);
      // Drawing again at the old position takes the line away, so this must come before FSizingPos
      // changes. MouseUp and WMCancelMode clear the line the same way.
      if (FLineDrawn) DrawSizingLine(d);
      FSizingPos = (FGridState == gsColSizing ? MirroredX(X) : Y) + FSizingOfs;
      DrawSizingLine(d);
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      // A column drag looks up the cell at Y 0, so the pointer may stray from the header row
      // without losing its column.
      TGridCoord cell = MouseCoord(X, FGridState == gsColMoving ? 0 : Y);
      int pos = FGridState == gsColMoving ? cell.X : cell.Y;
      if (FGridState == gsRowMoving) pos = MouseCoord(0, Y).Y;
      int fixed = FGridState == gsColMoving ? FFixedCols : FFixedRows;
      // Over the fixed cells or outside the grid, the last valid target is kept.
      if (pos >= fixed && pos != FMovePos) {
        if (FLineDrawn) DrawMove();
        FMovePos = pos;
        if (FGridState == gsColMoving) CheckColumnDrag(FMoveIndex, FMovePos, TPoint(X, Y));
        DrawMove();
      }
      break;
    }
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  switch (FGridState) {
    case gsSelecting:
      // The release point is handled as one last move, so a selection ends at the cell where the
      // button came up.
      MouseMove(Shift, X, Y);
      StopTracking();
      UpdateEdit();
      break;
    case gsColSizing:
    case gsRowSizing: {
      TGridDrawInfo d;
      CalcDrawInfo(d);
      if (FLineDrawn) DrawSizingLine(d);
      bool cols = FGridState == gsColSizing;
      TRect cell = cols ? CellRect(FSizingIndex, 0) : CellRect(0, FSizingIndex);
      // The state is cleared before the size is applied, so code run by the change no longer finds
      // a drag in progress.
      FGridState = gsNormal;
      // The new size runs from the cell's start to the line: a column starting at 40 with the line
      // at 122 becomes 82 wide. A line dragged back to the start or past it gives 1 or less and
      // changes nothing.
      int size = FSizingPos - (cols ? cell.Left : cell.Top);
      if (!cell.IsEmpty() && size > 1) {
        if (cols) SetColWidths(FSizingIndex, size);
        else SetRowHeights(FSizingIndex, size);
      }
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      if (FLineDrawn) DrawMove();
      bool cols = FGridState == gsColMoving;
      FGridState = gsNormal;
      if (cols) {
        // EndColumnDrag comes first because it may still refuse the move or alter the indexes that
        // are compared after it.
        if (EndColumnDrag(FMoveIndex, FMovePos, TPoint(X, Y)) && FMoveIndex != FMovePos) MoveColumn(FMoveIndex, FMovePos);
      } else if (FMoveIndex != FMovePos) {
        MoveRow(FMoveIndex, FMovePos);
      }
      break;
    }
    default: break;
  }
  FGridState = gsNormal;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::StopTracking() {
  if (FTimerRunning && HandleAllocated()) KillTimer(FHandle, ScrollTimerId);
  FTimerRunning = false;
  FGridState = gsNormal;
}

void TCustomGrid::WMTimer(TMessage& Message) {
  // A tick already queued when the timer was killed can still arrive, and the state check keeps it
  // from scrolling.
  if (Message.WParam != ScrollTimerId || FGridState != gsSelecting) {
    TCustomControl::Dispatch(Message);
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(FHandle, &p);
  TGridDrawInfo d;
  CalcDrawInfo(d);
  TGridScrollDirections dirs;
  // Once mirrored, sdLeft means towards the leading edge, in right-to-left grids too.
  p.x = MirroredX(p.x);
  if (p.x < d.Horz.FixedBoundary) dirs.Include(sdLeft);
  else if (p.x > d.Horz.FullVisBoundary) dirs.Include(sdRight);
  if (p.y < d.Vert.FixedBoundary) dirs.Include(sdUp);
  else if (p.y > d.Vert.FullVisBoundary) dirs.Include(sdDown);
  if (!dirs.Empty()) TimedScroll(dirs);
}

void TCustomGrid::TimedScroll(TGridScrollDirections Direction) {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  TGridCoord maxTopLeft = MaxTopLeft();
  TGridCoord topLeft = FTopLeft;
  TGridCoord current = FCurrent;
  // The decrement moves the view back one column and makes that newly shown column the current
  // one.
  if (Direction.Contains(sdLeft) && topLeft.X > FFixedCols) current.X = --topLeft.X;
  if (Direction.Contains(sdRight) && topLeft.X < maxTopLeft.X) {
    ++topLeft.X;
    // The draw info dates from before the scroll. If column 7 was the last one fully visible,
    // column 8 becomes current as the view moves on by one.
    current.X = std::min(d.Horz.LastFullVisibleCell + 1, ColCount() - 1);
  }
  if (Direction.Contains(sdUp) && topLeft.Y > FFixedRows) current.Y = --topLeft.Y;
  if (Direction.Contains(sdDown) && topLeft.Y < maxTopLeft.Y) {
    ++topLeft.Y;
    current.Y = std::min(d.Vert.LastFullVisibleCell + 1, RowCount() - 1);
  }
  // At the end of the range nothing scrolls, and the selection stays as it is.
  if (topLeft == FTopLeft) return;
  MoveTopLeft(topLeft.X, topLeft.Y);
  MoveColRow(current.X, current.Y, false, false);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState, TPoint) {
  if (Row() < RowCount() - 1) SetRow(Row() + 1);
  // The wheel counts as handled even on the last row, so the turn is not offered elsewhere.
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState, TPoint) {
  if (Row() > FFixedRows) SetRow(Row() - 1);
  return true;
}

// --- Messages ---------------------------------------------------------------------------------

void TCustomGrid::Dispatch(TMessage& Message) {
  // A message listed here reaches TCustomControl only if its handler passes it on; WMGetDlgCode,
  // for one, answers alone.
  switch (Message.Msg) {
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case CM_CANCELMODE: CMCancelMode(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  // Hidden with its page, the grid is not left: its editor keeps what it holds and its caret for
  // the page's return (HideEditor would end the editing, and the cell came back loaded afresh from
  // its field, selected, so that the next key replaced it whole).
  if (!FOptions.Contains(goAlwaysShowEditor) && !TPageControl::LeftWithItsPage(this)) HideEditor();
}

void TCustomGrid::WMSetCursor(TMessage& Message) {
  TWMSetCursor m(Message);
  if (m.HitTest() == HTCLIENT && FGridState == gsNormal && Screen) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(FHandle, &p);
    TGridState state;
    int index, pos, ofs;
    TGridDrawInfo fixedInfo;
    // The point goes in unmirrored, because CalcSizingState mirrors X itself.
    CalcSizingState(p.x, p.y, state, index, pos, ofs, fixedInfo);
    if (state != gsNormal) {
      ::SetCursor(Screen->Cursors(state == gsColSizing ? crHSplit : crVSplit));
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

void TCustomGrid::WMSetFocus(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  InvalidateRect(Selection());
  // Back from the editor, or into a grid that keeps its editor shown. Given back by another
  // window (a message box closed) while the editor shows, the focus goes on to the editor, where
  // the keys typed next belong: the grid would take Home or End for a move to another cell.
  HWND From = reinterpret_cast<HWND>(Message.WParam);
  bool FromEditor = FInplaceEdit != nullptr && FInplaceEdit->HandleAllocated() && From == FInplaceEdit->Handle();
  // UpdateEdit would send the focus straight back to a visible editor, so it is skipped when the
  // focus has just come from there. After HideEditor the editor is already hidden and the call
  // does run, but FEditorMode is false and CanEditShow stops it.
  if (FInplaceEdit == nullptr || !FInplaceEdit->Visible() || !FromEditor) UpdateEdit();
}

void TCustomGrid::WMKillFocus(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  InvalidateRect(Selection());
  HWND to = reinterpret_cast<HWND>(Message.WParam);
  // Only the window is hidden. FEditorMode and the editor's cell are kept, so when the focus
  // returns to the same cell UpdateEdit shows the editor again without reloading its text.
  if (FInplaceEdit && FInplaceEdit->HandleAllocated() && to != FInplaceEdit->Handle()) FInplaceEdit->Hide();
}

void TCustomGrid::WMCancelMode(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The line is cleared while FGridState still tells which kind it is, since StopTracking resets
  // the state. The size or move under way is not applied.
  if (FLineDrawn) {
    if (FGridState == gsColMoving || FGridState == gsRowMoving) {
      DrawMove();
    } else {
      TGridDrawInfo d;
      CalcDrawInfo(d);
      DrawSizingLine(d);
    }
  }
  StopTracking();
}

void TCustomGrid::CMCancelMode(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (FGridState != gsNormal) {
    TMessage m{WM_CANCELMODE, 0, 0, 0};
    WMCancelMode(m);
  }
}

void TCustomGrid::CMFontChanged(TMessage& Message) {
  if (FInplaceEdit) FInplaceEdit->SetFont(Font());
  TCustomControl::Dispatch(Message);
}

// The scroll bar's side is the window's style: the window is made again.
void TCustomGrid::CMBiDiModeChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::CMShowingChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (Showing()) UpdateScrollRange();
}
