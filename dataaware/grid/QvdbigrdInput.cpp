// This file implements how the grid engine takes keys and mouse buttons: record and column
// navigation, insert and delete, Tab and Enter between columns and records, Escape, F2; the
// keyboard hook every grid shares, which forwards navigation keys from a control embedded in a
// cell to its grid, a key routine behind the filter of the keys typed before their window showed; the ditto shortcuts; presses on cells, title buttons, URL cells and column
// boundaries; fitting a column on a double click; and the loop that drags a column.
#include "Qvdbigrd.h"

#include <algorithm>

#include "Dialogs.h"
#include "Field.h"
#include "Forms.h"
#include "KeysTypedAhead.h"
#include "Menus.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "ShellLaunch.h"
#include "StdCtrls.h"
#include "qvControlUtils.h"
#include "qvLinkAddress.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"

// DrawMarker, in the column drag, takes its two arrows from this list. While the pointer is null
// or the list holds fewer than two images, a drag still works but shows no arrows.
extern TCustomImageList* qvGridArrowGlyphs;

namespace {

// GKeyboardHook tells whether the key routine is registered, GKeyboardHookUsers how many grids
// hold it. Only HoldKeyboardHook and ReleaseKeyboardHook change them, so the two stay in step.
bool GKeyboardHook = false;
int GKeyboardHookUsers = 0;
// The drag loop compares a timer message with both its window and this id, so a timer of another
// window or with another id is dispatched as usual.
constexpr UINT_PTR DragTimerId = 1;

// Compares by class name through the ancestors. Null is accepted, so a caller can pass Parent()
// without testing it first.
bool IsPublishedGrid(const TControl* Control) {
  return Control != nullptr && qvClassInheritsFrom(Control->ClassType(), "TqvDBGrid");
}

// The nearest grid engine among Control and its parents.
TqvCustomDBGrid* GridOf(TControl* Control) {
  // The walk stops at the first grid of whatever kind. If that grid does not descend from this
  // engine the answer is null, even when an engine grid lies further out: a key is not sent past
  // the grid that directly surrounds the control.
  for (TControl* C = Control; C != nullptr; C = C->Parent()) {
    if (C->InheritsFrom(TCustomGrid::StaticClass()))
      return qvClassInheritsFrom(C->ClassType(), "TqvCustomDBGrid") ? static_cast<TqvCustomDBGrid*>(C) : nullptr;
  }
  return nullptr;
}

}  // namespace

bool qvGridKeyboardHook(WPARAM WParam, LPARAM LParam);

bool qvGridKeyboardHookInstalled() { return GKeyboardHook; }
int qvGridKeyboardHookUsers() { return GKeyboardHookUsers; }

// --- The keyboard hook ------------------------------------------------------------------------

// Every grid that took the focus holds the hook until it leaves (at the top level) or goes: the
// hook stays installed while one grid still holds it. It sees the keys the filter of the keys typed
// ahead lets through, after the menus (an open menu takes every key): a key it passes on to a grid
// was typed once the grid's window showed, whatever the time of the message it posts.
void TqvCustomDBGrid::HoldKeyboardHook() {
  // The flag makes the call repeatable: a grid counts once however often it takes the focus, so
  // one release balances it.
  if (FHoldsHook) return;
  FHoldsHook = true;
  // The count is tested before it grows: the first holder (0 to 1) registers the routine, and
  // later holders only add to the count.
  if (GKeyboardHookUsers++ == 0 && !GKeyboardHook) {
    AddKeyRoutine(&qvGridKeyboardHook, TKeyRoutineRank::Controls);
    GKeyboardHook = true;
  }
}

void TqvCustomDBGrid::ReleaseKeyboardHook() {
  // A grid that holds nothing must not lower the count, or the routine would be removed while
  // another grid still relies on it.
  if (!FHoldsHook) return;
  FHoldsHook = false;
  // Here the count is tested after it falls, so the routine goes with the last holder (1 to 0).
  if (--GKeyboardHookUsers == 0 && GKeyboardHook) {
    RemoveKeyRoutine(&qvGridKeyboardHook);
    GKeyboardHook = false;
  }
}

// True swallows the key.
bool qvGridKeyboardHook(WPARAM WParam, LPARAM LParam) {
  if (Screen == nullptr) return false;
  try {
    TWinControl* Control = Screen->ActiveControl();
    // While a cell is edited the active control can still be the grid although the focus is in its
    // inplace editor. Control is switched to the editor then, so that the focus and caret tests
    // below look at the window really being typed in.
    if (auto* AsGrid = dynamic_cast<TqvCustomDBGrid*>(Control)) {
      TInplaceEdit* Editor = AsGrid->InplaceEditor();
      if (Editor != nullptr && Editor->HandleAllocated() && GetFocus() == Editor->Handle()) Control = Editor;
    }
    if (Control == nullptr || !Control->HandleAllocated()) return false;
    TqvCustomDBGrid* Grid = GridOf(Control);
    WORD Key = WORD(WParam);
    // Bit 31 of the key message's LPARAM is set for a release, and bit 29 while Alt is down.
    bool Released = (LParam & 0x80000000) != 0;
    bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    bool Alt = (LParam & 0x20000000) != 0;
    // Sends the key to the grid and returns true, so that the embedded control does not act on it
    // as well. It uses Grid unchecked: each caller must have ruled out null.
    auto Post = [&]() -> bool {
      PostMessageA(Grid->Handle(), WM_KEYDOWN, Key, 0);
      return true;
    };
    bool HasFocus = GetFocus() == Control->Handle();
    // A key for the cell being typed, scrolled out of sight, shows it first: the key goes on to the
    // cell where the operator sees it (a list set aside shows again under it).
    if (Grid != nullptr && !Released && Key != VK_SHIFT && Key != VK_CONTROL && Key != VK_MENU) Grid->ShowCellTyped();
    // Tab and Enter of the control that has the focus.
    if ((Key == VK_TAB || Key == VK_RETURN) && !Ctrl && !Alt && HasFocus) {
      // A release is not swallowed here. Only the press is turned into a message for the grid.
      if (Released) return false;
      // Tab goes to the grid whatever its options, Enter only when the grid treats Enter as Tab.
      // Otherwise Enter stays with the control, as in a memo that starts a new line.
      if (Grid != nullptr && (Grid->KeyOptions.Contains(dgEnterToTab) || Key == VK_TAB)) return Post();
      return false;
    }
    // The ditto shortcuts.
    if (Grid != nullptr && !Released && Grid->HandleDittoKey(Key, LParam)) return true;
    if (Released && Grid != nullptr) {
      // Releases pass on (the ditto's and every other).
    }
    bool Navigation = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_LEFT ||
                      Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
    // With Ctrl, the navigation keys and Delete go from an embedded control to its grid without a
    // look at the caret. They stay with the control while it has a child reaching outside its
    // client area, and a grid that is itself the control gets its key unaided.
    if (Ctrl && (Navigation || Key == VK_DELETE)) {
      if (qvHasChildOutsideClient(Control)) return false;
      if (Grid != nullptr && Control != Grid && !Released) return Post();
      return false;
    }
    // Without Ctrl, End and Delete are left out: they stay with the embedded control.
    bool Forwarded = (Navigation && Key != VK_END) || Key == VK_INSERT;
    if (!Forwarded || Ctrl || Alt || qvHasChildOutsideClient(Control)) return false;
    // The caret's keys stay in an editor that holds a text its field refused.
    bool Caret = Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT;
    if (Caret && Grid != nullptr && Control == Grid->InplaceEditor() && Grid->EditorTextRefused()) return false;
    if (Released) return false;
    if (Grid == nullptr) return false;
    HWND Focus = GetFocus();
    // The focus must be in the grid or in a window inside it. Otherwise the key belongs to some
    // other control and a post would move the wrong record.
    if (Focus == nullptr || (Focus != Grid->Handle() && !IsChild(Grid->Handle(), Focus))) return false;
    bool Arrow = Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
    // Arrows are forwarded only from a control whose direct parent is a grid, or while the grid
    // itself is the active control. A control nested deeper, say in a panel within a cell, keeps
    // its arrows.
    if (Arrow && (Control->Parent() == nullptr || !Control->Parent()->InheritsFrom(TCustomGrid::StaticClass())) &&
        Screen->ActiveControl() != Grid)
      return false;
    // Page Up, Page Down and Insert leave an edit at once. The other keys leave it only when the
    // caret has nowhere left to go or the whole text is selected, so that moving within the text
    // still works.
    if (auto* Edit = dynamic_cast<TCustomEdit*>(Control); Edit != nullptr && Key != VK_PRIOR && Key != VK_NEXT &&
                                                          Key != VK_INSERT) {
      DWORD Start = 0, End = 0;
      SendMessageA(Edit->Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
      int Length = GetWindowTextLengthA(Edit->Handle());
      bool Masked = qvClassInheritsFrom(Control->ClassType(), "TqvDBCustomEdit");
      bool AtEdge = false;
      switch (Key) {
        case VK_HOME:
        // With the text "abc", Left leaves the cell from selection 0..0 (caret at the start) or
        // 0..3 (all selected). From 1..1 it stays and moves the caret. A masked edit may also
        // leave from 0..1.
        case VK_LEFT: AtEdge = Start == 0 && (End == 0 || int(End) == Length || (Masked && End == 1)); break;
        // With "abc", Right leaves from 3..3 (caret at the end) or 0..3 (all selected), but not
        // from 1..3, where it first drops the selection.
        case VK_RIGHT: AtEdge = (Start == 0 || Start == End) && int(End) == Length; break;
        case VK_UP:
        // Up and Down leave only when the whole text is selected, which an empty text (0..0,
        // length 0) also satisfies. With a caret inside a text they stay with the edit.
        case VK_DOWN: AtEdge = Start == 0 && int(End) == Length; break;
        default: break;
      }
      if (!AtEdge) return false;
    }
    // A key typed with the focus on the grid's own window reaches it anyway. Posting it too would
    // move twice.
    if (Focus == Grid->Handle()) return false;
    return Post();
  } catch (...) {
    // No exception may leave the routine into the message handling that calls it. The key then
    // goes on as if the routine had not seen it.
    return false;
  }
}

// --- Ditto ------------------------------------------------------------------------------------

bool TqvCustomDBGrid::HandleDittoKey(WORD Key, LPARAM KeyData) {
  TShortCut Pressed = ShortCut(Key, KeyDataToShiftState(KeyData));
  // A key that gives no shortcut, or a grid without an open dataset, leaves nothing to copy: the
  // key passes on.
  if (Pressed == 0 || !FDataLink->Active()) return false;
  TDataSet* Set = FDataLink->DataSet();
  TqvDittoDirection Direction = FDittoAttributes->DittoDirection;
  if (FDittoAttributes->ShortCutDittoRecord != 0 && Pressed == TShortCut(FDittoAttributes->ShortCutDittoRecord)) {
    // The option chooses the list of fields to walk: the grid's own, or that of the whole dataset,
    // which may include fields the grid does not show.
    if (FDittoAttributes->Options.Contains(qvdoSkipHiddenFields)) {
      for (int i = 0; i < GetFieldCount(); ++i) DittoField(GetFields(i), Direction);
    } else {
      for (int i = 0; i < Set->Fields()->Count(); ++i) DittoField(Set->Fields()->Fields(i), Direction);
    }
    // The record shortcut swallows the key even when no field took a value, unlike the field
    // shortcut, which returns what DittoField reports.
    return true;
  }
  if (FDittoAttributes->ShortCutDittoField != 0 && Pressed == TShortCut(FDittoAttributes->ShortCutDittoField))
    return DittoField(SelectedField(), Direction);
  return false;
}

bool TqvCustomDBGrid::DittoField(TField* Field, TqvDittoDirection Direction) {
  if (Field == nullptr) return false;
  // Read-only counts from either side: the field itself or the grid's column for it.
  if (FDittoAttributes->Options.Contains(qvdoSkipReadOnlyFields) &&
      (Field->ReadOnly() || ColumnByName(Field->FieldName())->ReadOnly()))
    return false;
  if (FDittoAttributes->Options.Contains(qvdoSkipBlobFields) && Field->InheritsFrom(TBlobField::StaticClass())) return false;
  String Value;
  bool Got = false;
  switch (Direction) {
    case qvDittoPrior: Got = GetPriorRecordValue(Field->FieldName(), Value); break;
    case qvDittoNext: Got = GetNextRecordValue(Field->FieldName(), Value); break;
    // The earlier record is tried first. The || leaves the next record unread when the prior one
    // gave a value.
    case qvDittoPriorOrNext:
      Got = GetPriorRecordValue(Field->FieldName(), Value) || GetNextRecordValue(Field->FieldName(), Value);
      break;
  }
  if (!Got) return false;
  bool Allow = true;
  // Without a handler Allow stays true. A handler that clears it leaves the field as it was, and
  // DittoField reports false.
  if (OnDitto) OnDitto(this, FDataLink->DataSet(), Field, Value, Allow);
  if (!Allow) return false;
  // The result is true even when the grid cannot be edited now: the shortcut was recognised and
  // its value found, only the writing is left out.
  if (CanEditModify()) Field->SetText(Value);
  return true;
}

// --- Keys -------------------------------------------------------------------------------------

bool TqvCustomDBGrid::ConfirmDelete() {
  if (!FOptions.Contains(dgConfirmDelete)) return true;
  // Any answer other than Cancel lets the deletion go ahead.
  return MessageDlg(qvGridDeleteRecordQuestion, mtConfirmation, mbOKCancel, 0) != mrCancel;
}

void TqvCustomDBGrid::PreviousRecord() {
  TDataSet* Set = FDataLink->DataSet();
  // A new record at the end into which nothing was typed is cancelled instead of being posted by
  // the move: going up from an empty appended row makes it vanish.
  if (Set->State() == dsInsert && !Set->Modified() && !FDataLink->Modified() && Set->Eof()) {
    Set->Cancel();
  } else if (Set->Bof() && FDataLink->ActiveRecord() > 0) {
    Set->MoveBy(-1);
  } else {
    Set->Prior();
  }
}

void TqvCustomDBGrid::NextRecord() {
  TDataSet* Set = FDataLink->DataSet();
  if (Set->State() == dsInsert && !Set->Modified() && !FDataLink->Modified()) {
    // An untouched new record at the end is kept: pressing Down on the empty last row neither
    // cancels it nor adds another. Inserted elsewhere, it is cancelled.
    if (!Set->Eof()) Set->Cancel();
  } else if (Set->Eof() && FDataLink->ActiveRecord() < FDataLink->RecordCount() - 1 && Set->State() != dsInsert) {
    Set->MoveBy(1);
  } else {
    Set->Next();
  }
  // Reaching the end opens a new record if the grid and the dataset permit it. The test for
  // dsBrowse matters: an empty row still being inserted also stands at Eof and must not be
  // followed by a second one.
  if (Set->Eof() && Set->CanModify() && FOptions.Contains(dgEditing) && KeyOptions.Contains(dgAllowInsert) &&
      !ReadOnly && Set->State() == dsBrowse) {
    HideCustomControl();
    Set->Append();
  }
}

// Walks the columns from the selected one, moving to another record when it runs off either end,
// until it meets a tab stop. With dgTabExitsOnLastCol it leaves the grid for the form's next or
// previous control instead of changing the record.
void TqvCustomDBGrid::TabToNextColumn(bool Forward) {
  int B = SelectedIndex();
  int N = B;
  // B, N, Last and FirstEditable count data columns, while TabStops, Col and FixedCols count grid
  // columns, which include the indicator. With 6 grid columns and an offset of 1, Last is 4.
  int Last = ColCount() - 1 - FIndicatorOffset;
  int FirstEditable = FOptions.Contains(dgFixedEditable) ? 0 : FixedCols() - FIndicatorOffset;
  TCustomForm* Form = GetParentForm(this);
  // The bound ends the walk when no column is a tab stop. With Last at 4 it allows 13 steps,
  // enough to cross the columns twice.
  for (int Guard = 0; Guard <= 2 * (Last + 2); ++Guard) {
    N += Forward ? 1 : -1;
    if (!Forward && N < FirstEditable) {
      HideCustomControl();
      if (FOptions.Contains(dgTabExitsOnLastCol)) {
        if (Form != nullptr) Form->SelectNext(this, false, true);
        return;
      }
      // Keeps the editor from opening in the old column while the record changes. The flag is
      // lifted further down, once the column to stop at is known.
      if (TabStops(Last + FIndicatorOffset)) FSuppressEditorOnMove = true;
      PreviousRecord();
      N = Last;
    } else if (Forward && N > Last) {
      HideCustomControl();
      if (FOptions.Contains(dgTabExitsOnLastCol)) {
        if (Form != nullptr) Form->SelectNext(this, true, true);
        return;
      }
      if (B == 0 && TabStops(FIndicatorOffset)) FSuppressEditorOnMove = true;
      NextRecord();
      N = FirstEditable;
    }
    // The walk came round to the column it started from. That column is still selected, so only
    // the record has changed.
    if (N == B) return;
    if (TabStops(N + FIndicatorOffset)) {
      FSuppressEditorOnMove = false;
      int Target = N;
      // Stepping from editable fixed columns into the scrolling ones goes to the first one in
      // view, without scrolling back. With FixedCols 2, an offset of 1 and LeftCol 5, N is 1 and
      // Target becomes 4.
      if (FOptions.Contains(dgFixedEditable) && Forward && N == FixedCols() - FIndicatorOffset)
        Target = std::max(LeftCol() - FIndicatorOffset, N);
      if (!FOptions.Contains(dgFixedEditable) || Target + FIndicatorOffset >= FixedCols()) {
        SetSelectedIndex(Target);
      } else {
        // A fixed column is entered by hand. The text typed so far is written to the record before
        // the cell moves, since afterwards the editor belongs to another column. Last, the
        // scrolling columns return to their first position.
        FDataLink->UpdateRecord();
        HideCustomControl();
        MoveColRow(Target + FIndicatorOffset, Row(), true, false);
        DoColEnter();
        InvalidateEditor();
        SetLeftCol(FixedCols());
      }
      return;
    }
    FSuppressEditorOnMove = false;
  }
}

void TqvCustomDBGrid::KeyDown(WORD& Key, TShiftState Shift) {
  // The program's handler first; an exception it raises passes before any grid action.
  TCustomControl::KeyDown(Key, Shift);
  // A handler that sets Key to 0 has dealt with the key, and nothing below runs.
  if (Key == 0 || !FDataLink->Active() || !CanGridAcceptKey(Key, Shift)) return;
  TDataSet* Set = FDataLink->DataSet();
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) {
    Update();
    // Before the row changes, the cell control is pushed 10 pixels beyond the right edge of the
    // client area, so that it does not stay visible over the row being left.
    if (FCellControl != nullptr) FCellControl->SetLeft(ClientWidth() + 10);
    if (!AcquireFocus()) return;
  }
  // In a right-to-left grid the arrow towards the right goes back to the earlier columns.
  if (!Shift.Contains(ssCtrl) && UseRightToLeftAlignment()) {
    if (Key == VK_LEFT) Key = VK_RIGHT;
    else if (Key == VK_RIGHT) Key = VK_LEFT;
  }
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      case VK_UP:
      // ActiveRecord counts from 0 within the buffered rows, so moving back by it reaches the
      // first of them, not the first record of the dataset.
      case VK_PRIOR: Set->MoveBy(-FDataLink->ActiveRecord()); break;
      case VK_DOWN:
      // Moves to the last buffered row: with 10 rows and ActiveRecord 3 the distance is 6, which
      // ends on row 9.
      case VK_NEXT: Set->MoveBy(FDataLink->BufferCount() - FDataLink->ActiveRecord() - 1); break;
      case VK_HOME: Set->First(); break;
      case VK_END: Set->Last(); break;
      case VK_LEFT:
        // A grid placed directly in a published grid ignores Ctrl+Left.
        if (!IsPublishedGrid(Parent())) SetSelectedIndex(0);
        break;
      case VK_RIGHT: SetSelectedIndex(Set->FieldCount() - 1); break;
      case VK_DELETE:
        // ConfirmDelete stands last in the chain, so the question appears only when a deletion is
        // really possible.
        if (KeyOptions.Contains(dgAllowDelete) && !ReadOnly && Set->CanModify() && FOptions.Contains(dgEditing) &&
            !Set->IsEmpty() && ConfirmDelete()) {
          Set->Delete();
          HideEditor();
        }
        // The key is used up even when the operator declined or deletion is not allowed, so the
        // code that called KeyDown does not act on it.
        Key = 0;
        break;
      default: break;
    }
    return;
  }
  switch (Key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
      // When the cell control, or a direct child of it, has the focus, the grid takes it back
      // before acting. If that fails the key does nothing, and the operator stays in the control.
      if (FCellControl != nullptr && Screen != nullptr && Screen->ActiveControl() != nullptr &&
          (Screen->ActiveControl() == FCellControl || Screen->ActiveControl()->Parent() == FCellControl)) {
        if (!AcquireFocus()) return;
      }
      break;
    default: break;
  }
  switch (Key) {
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) TabToNextColumn(!Shift.Contains(ssShift));
      break;
    case VK_RETURN:
      if (KeyOptions.Contains(dgEnterToTab)) TabToNextColumn(!Shift.Contains(ssShift));
      break;
    case VK_ESCAPE:
      // Drops the edit not yet written to the record. An editor that is always shown cannot be
      // hidden, so its text is checked again instead, which matters only when OnCheckValue is
      // assigned.
      FDataLink->Reset();
      if (!FOptions.Contains(dgAlwaysShowEditor)) {
        HideEditor();
      } else if (OnCheckValue) {
        if (auto* Editor = dynamic_cast<TqvInplaceEdit*>(InplaceEditor())) Editor->ValidateText(Editor->Text());
      }
      break;
    case VK_PRIOR: Set->MoveBy(-VisibleRowCount()); break;
    case VK_NEXT: Set->MoveBy(VisibleRowCount()); break;
    case VK_HOME:
      // With a single field or whole-row selection there is no column to go to, so Home and End
      // move through the records instead.
      if (Set->FieldCount() == 1 || FOptions.Contains(dgRowSelect)) Set->First();
      else SetSelectedIndex(0);
      break;
    case VK_END:
      if (Set->FieldCount() == 1 || FOptions.Contains(dgRowSelect)) Set->Last();
      else SetSelectedIndex(Set->FieldCount() - 1);
      break;
    case VK_LEFT:
      if (FOptions.Contains(dgRowSelect)) PreviousRecord();
      else if (SelectedIndex() > 0) SetSelectedIndex(SelectedIndex() - 1);
      break;
    case VK_RIGHT:
      if (FOptions.Contains(dgRowSelect)) {
        NextRecord();
      } else if (FOptions.Contains(dgFixedEditable) && Col() == FixedCols() - 1 && Col() >= FIndicatorOffset) {
        // From the last fixed column Right goes to the first scrolling column in view. Adding 1 to
        // the index would select the column just after the fixed ones and scroll the grid back to
        // it.
        SetSelectedIndex(LeftCol() - FIndicatorOffset);
      } else {
        SetSelectedIndex(SelectedIndex() + 1);
      }
      break;
    case VK_UP: PreviousRecord(); break;
    case VK_DOWN: NextRecord(); break;
    case VK_INSERT:
      if (!ReadOnly && FOptions.Contains(dgEditing) && KeyOptions.Contains(dgAllowInsert) && Set->CanModify()) Set->Insert();
      break;
    case VK_F2:
      // F2 opens the editor only for a field that is no blob and in a cell without an embedded
      // control, which does its own editing.
      if (TField* Field = SelectedField();
          Field != nullptr && !Field->InheritsFrom(TBlobField::StaticClass()) && !HasEmbeddedControl(Col(), Row()))
        SetEditorMode(true);
      break;
    default: break;
  }
}

void TqvCustomDBGrid::KeyPress(char& Key) {
  // Key is changed on the next line and perhaps by the inherited handler, so the tests for Enter
  // below use the character as it arrived.
  char Received = Key;
  if (KeyOptions.Contains(dgEnterToTab) && Key == '\r') Key = '\t';
  bool AlwaysShow = FOptions.Contains(dgAlwaysShowEditor);
  // Enter writes the typed text to the record before the inherited handler can close or move the
  // editor.
  if (!AlwaysShow && Received == '\r') FDataLink->UpdateRecord();
  TCustomGrid::KeyPress(Key);
  if (AlwaysShow || Received != '\r') return;
  bool CanShow = CanEditShow();
  if (!CanShow && EditorMode()) HideEditor();
  if (CanShow) {
    // Enter is handed back to the caller as a return when the cell control wants returns.
    // Otherwise, while an editor can be shown, Key stays as the inherited handler left it.
    if (FCellControl != nullptr && qvGetWantReturns(FCellControl)) Key = '\r';
  } else {
    Key = '\r';
  }
}

bool TqvCustomDBGrid::DoMouseWheelDown(TShiftState, TPoint) {
  // One notch of the wheel moves by a record, not by a screen. The result is true even without an
  // open dataset, so the wheel counts as handled here.
  if (FDataLink->Active() && FDataLink->DataSet() != nullptr) FDataLink->DataSet()->Next();
  return true;
}

bool TqvCustomDBGrid::DoMouseWheelUp(TShiftState, TPoint) {
  if (FDataLink->Active() && FDataLink->DataSet() != nullptr) FDataLink->DataSet()->Prior();
  return true;
}

// --- Mouse buttons ----------------------------------------------------------------------------

void TqvCustomDBGrid::ResetTitlePress() {
  // A column of -1 means that no title is pressed, which is what MouseUp and DragColumn test.
  FPressedCol = -1;
  FPressedRow = -1;
  FPressedOnGroup = false;
}

void TqvCustomDBGrid::PressTitleButton(int ACol, int ARow, int Y) {
  // The indicator column has no button, and the designer must be able to select and drag titles
  // without pressing them.
  if (!FTitleButtons || ComponentState().Contains(csDesigning) || ACol < FIndicatorOffset) return;
  FPressedCol = ACol;
  FPressedRow = ARow;
  FPressedOnGroup = false;
  InvalidateCell(ACol, ARow);
  if (!GetColumn(DataColOf(ACol))->GroupName().empty()) {
    TRect Header;
    int Last = ACol, First = ACol;
    GetGroupHeaderRect(ACol, ARow, Header, true, Last, First);
    TRect Chosen;
    // In a grouped title a press below the header belongs to the column, and one on or above its
    // lower edge to the whole group. FPressedOnGroup carries that choice to MouseUp.
    if (Y >= Header.Bottom) GetTitleTextRect(ACol, ARow, Chosen);
    else {
      Chosen = Header;
      FPressedOnGroup = true;
    }
    // Widened by a pixel to the right and below before mirroring, so that in a right-to-left grid
    // the extra column of pixels falls on the proper side.
    Chosen.Right += 1;
    Chosen.Bottom += 1;
    Chosen = MirroredRect(Chosen);
    if (HandleAllocated()) ::InvalidateRect(FHandle, AsRECT(Chosen), FALSE);
  }
}

void TqvCustomDBGrid::SplitURLLink(const String& Value, String& Display, String& Address) {
  // "Shop#target" gives the display "Shop" and the address "target". Without a #, or with nothing
  // after it, the display text serves as the address too. Only the first # divides: later ones
  // stay in the address.
  std::size_t Hash = Value.find('#');
  Display = Value.substr(0, Hash);
  Address = Hash == String::npos ? String() : Value.substr(Hash + 1);
  if (Address.empty()) Address = Display;
}

void TqvCustomDBGrid::DoURLOpen(String& URLLink, TField* Field, bool& UseDefault) {
  if (OnURLOpen) OnURLOpen(this, URLLink, Field, UseDefault);
}

void TqvCustomDBGrid::OpenURLCell(int ACol) {
  String Name = GetColumnFieldName(ACol);
  TField* Field = Name.empty() ? nullptr : FDataLink->DataSet()->FindField(Name);
  if (Field == nullptr) return;
  String Display, Address;
  SplitURLLink(Field->AsString(), Display, Address);
  bool UseDefault = true;
  DoURLOpen(Address, Field, UseDefault);
  // The handler has opened the link itself or refused it. Until then it may also have replaced the
  // address, which is passed by reference.
  if (!UseDefault) return;
  Address = qvLinkAddress(Address);
  if (Address.empty()) return;
  TCursor Saved = Screen != nullptr ? Screen->Cursor() : crDefault;
  if (Screen != nullptr) Screen->SetCursor(crHourGlass);
  TScopeGuard Restore([&] {
    // An hourglass that was already showing is not put back but replaced by the default cursor.
    if (Screen != nullptr) Screen->SetCursor(Saved == crHourGlass ? crDefault : Saved);
  });
  // Only web, ftp and mail addresses read from data reach the shell.
  OpenDataAddress(Address, FHandle);
}

void TqvCustomDBGrid::PassClickToControl(int X, int Y) {
  if (FCellControl == nullptr || !FCellControl->HandleAllocated()) return;
  POINT Point{X, Y};
  MapWindowPoints(FHandle, FCellControl->Handle(), &Point, 1);
  HWND Child = ChildWindowFromPointEx(FCellControl->Handle(), Point, CWP_SKIPINVISIBLE);
  // A child window under the point gets a whole click, press and release. Without one the cell
  // control itself gets the press alone.
  if (Child != nullptr && Child != FCellControl->Handle()) {
    POINT Inner{X, Y};
    // Converted afresh from the grid's coordinates, because a mouse message carries its point
    // relative to the window that receives it.
    MapWindowPoints(FHandle, Child, &Inner, 1);
    SendMessageA(Child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Inner.x, Inner.y));
    SendMessageA(Child, WM_LBUTTONUP, 0, MAKELPARAM(Inner.x, Inner.y));
  } else {
    SendMessageA(FCellControl->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Point.x, Point.y));
  }
}

void TqvCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // 1.
  FSizingCol = -1;
  FSizingColWidth = 0;
  HideCellHint();
  // Taken before anything below can move the current row: the later record move is the difference
  // between the pressed row and this one.
  int OldRow = Row();
  // 2. A double click: fit the column, or the program's double click.
  if (Shift.Contains(ssDouble) && Button == mbLeft) {
    if (!AcquireFocus()) return;
    if (FOptions.Contains(dgDblClickColSizing)) {
      // Five pixels back towards the leading edge (to the right in a right-to-left grid).
      int Before = UseRightToLeftAlignment() ? X + 5 : X - 5;
      int C, R;
      CellAtPoint(Before, Y, C, R);
      if (C >= FIndicatorOffset && R == 0 && FOptions.Contains(dgTitles)) {
        TRect Title;
        GetTitleTextRect(C, 0, Title);
        // The last 8 pixels of the title count as its boundary. With the title ending at 100, a
        // double click at 103 looks at 98 and fits the column it has just passed, while one at 96
        // looks at 91 and is an ordinary double click.
        if (MirroredX(Before) >= Title.Right - 8) {
          FitColumnToContents(C);
          return;
        }
      }
    }
    DblClick();
    return;
  }
  // 3. A sizing boundary.
  if (Sizing(X, Y)) {
    if (FOptions.Contains(dgRowResize) || UsesProportionalColResize()) {
      TGridState State;
      int Index = -1, Pos = 0, Ofs = 0;
      TGridDrawInfo Fixed;
      CalcSizingState(X, Y, State, Index, Pos, Ofs, Fixed);
      if (State == gsColSizing && Index >= 0) {
        FSizingCol = Index;
        FSizingColWidth = ColWidths(Index);
      }
    }
    int C, R;
    // Looks 8 pixels back, so that a press just past the boundary still names the column that ends
    // there. MouseUp reports this column to OnColWidthChanged.
    CellAtPoint(UseRightToLeftAlignment() ? X + 8 : X - 8, Y, C, R);
    PatchFlags.SizingColumn = C;
    // The typed text goes into the record first, before the columns change under the editor.
    if (FDataLink->Active()) FDataLink->UpdateRecord();
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  // 4. A cell.
  int C, R;
  CellAtPoint(X, Y, C, R);
  // A press on the indicator column is not counted as a change of cell, since it selects no field.
  bool CellChanged = (C != Col() || R != Row()) && C >= FIndicatorOffset;
  if (C < 0) {
    // A press on no cell (below the rows, beside the columns) is no field: the row being typed
    // keeps the keyboard in the grid's editor or cell control, where the keys typed next go on, as
    // a press on the scroll bar leaves it. Taken into the grid, the keys went to its cells and the
    // list set aside on the row closed unchosen, which emptied the new row.
    if (!IsTypingInCell()) AcquireFocus();
    Update();
    TControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  bool TitleCell = R < FTitleOffset;
  bool ColumnMoving = FOptions.Contains(dgColumnResize);
  if (TitleCell && (ComponentState().Contains(csDesigning) || ColumnMoving)) {
    if (C >= FixedCols()) {
      if (!AcquireFocus()) return;
      if (Button == mbLeft) {
        // Must come before DragColumn, which takes back the pressed look once the pointer moves
        // far enough. If it does not, the press stands and MouseUp turns it into a title click.
        PressTitleButton(C, R, Y);
        // The drag loop may see the grid freed: nothing of it is touched then.
        std::shared_ptr<bool> Alive = FAlive;
        DragColumn(X, Y);
        if (!*Alive) return;
      }
      Update();
      // When the drag loop ended on a release of the button, MouseUp has already run by the time
      // this inherited handler does.
      TControl::MouseDown(Button, Shift, X, Y);
    } else {
      TCustomGrid::MouseDown(Button, Shift, X, Y);
    }
    return;
  }
  if ((!TitleCell || ColumnMoving) && FDataLink->Active() && !TitleCell) {
    // 4.1. The current cell pressed again opens its editor.
    if (!CellChanged && C == Col() && R == Row() && !HasEmbeddedControl(C, R) && !IsMemoCell(C, R) && Button != mbRight)
      ShowEditorIfAllowed();
    // 4.2.
    bool RowChanged = R >= FTitleOffset && R != OldRow;
    // The column is selected before the record moves. Without this flag the editor could open in
    // the new column while the old record is still current.
    FSuppressEditorOnMove = RowChanged;
    // Holds back the cell change notice, so that the column step and the record step together give
    // one DoCellChanged, sent when both are done. The early return below must clear it too.
    FSuppressCellChanged = true;
    if (CellChanged && FCellControl != nullptr) FCellControl->SetLeft(ClientWidth() + 10);
    // If selecting the column scrolls the grid, the pressed point no longer lies over the same
    // cell. The click is then not passed on to the embedded control.
    int OldLeft = LeftCol();
    if (!AcquireFocus()) {
      FSuppressCellChanged = false;
      return;
    }
    // 4.3.
    if (!FOptions.Contains(dgRowSelect) && (C >= FixedCols() || FOptions.Contains(dgFixedEditable)) && C >= FIndicatorOffset)
      SetSelectedIndex(DataColOf(C));
    // 4.4.
    FSuppressEditorOnMove = false;
    // Grid rows and records move alike: from row 3 to a press on row 6 the dataset moves by 3.
    if (RowChanged && R >= FTitleOffset) FDataLink->DataSet()->MoveBy(R - OldRow);
    FSuppressCellChanged = false;
    if (CellChanged) DoCellChanged();
    // 4.5. URL cells.
    if (Button == mbLeft && C < int(FCache.size()) && FCache[std::size_t(C)]->ControlKind == "URL-Link") OpenURLCell(C);
    // 4.6. Multi-selection.
    if (FOptions.Contains(dgMultiSelect) && !IsSelectedCheckColumn(C)) {
      // Ctrl or Shift toggles the record just made current and leaves the others. A plain left
      // click with msoAutoUnselect makes it the only one selected.
      if (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) {
        if (IsCurrentRowSelected()) UnselectCurrentRecord();
        else SelectCurrentRecord();
      } else if (MultiSelectOptions.Contains(msoAutoUnselect) && Button == mbLeft) {
        UnselectAllRecords();
        SelectCurrentRecord();
      }
    }
    // The current cell repainted at once; the rest of the pending region stays pending.
    if (HandleAllocated()) {
      // The waiting region is copied and then validated, so that UpdateWindow paints just the
      // current cell. The copy is handed back afterwards, and the rest is painted when its turn
      // comes.
      TOwnedRegion Pending(CreateRectRgn(0, 0, 0, 0));
      int Kind = GetUpdateRgn(FHandle, Pending, FALSE);
      ValidateRect(FHandle, nullptr);
      InvalidateCell(Col(), Row());
      UpdateWindow(FHandle);
      if (Kind != NULLREGION && Kind != ERROR) InvalidateRgn(FHandle, Pending, FALSE);
    }
    // A click passed on to an embedded control that is not an edit.
    if (CellChanged && FCellControl != nullptr && !qvClassInheritsFrom(FCellControl->ClassType(), "TCustomEdit") &&
        LeftCol() == OldLeft && !Shift.Contains(ssCtrl))
      PassClickToControl(X, Y);
  } else if (TitleCell) {
    if (!AcquireFocus()) return;
    // Columns cannot be moved here, so the title is pressed like a button without entering the
    // drag loop.
    if (Button == mbLeft) PressTitleButton(C, R, Y);
  }
  Update();
  TControl::MouseDown(Button, Shift, X, Y);
}

void TqvCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before the inherited handler, which ends the sizing and with it the state.
  TGridState State = GridState();
  TCustomGrid::MouseUp(Button, Shift, X, Y);
  if (State == gsColSizing && OnColWidthChanged && IsPublishedGrid(this))
    OnColWidthChanged(this, PatchFlags.SizingColumn);
  if (State == gsRowSizing && IsPublishedGrid(this) && FOptions.Contains(dgRowResize) && RowCount() > FTitleOffset) {
    TWindowDC Screen;
    TSelectedObject Selected(Screen, Font()->Handle());
    SIZE Size{};
    GetTextExtentPoint32A(Screen, "W", 1, &Size);
    // The height of a row at 100 percent: the text height plus 2 pixels, and one more when fixed
    // row lines are drawn.
    int Base = Size.cy + 2 + (DrawsFixedRowLines() ? 1 : 0);
    int Sized = RowHeights(std::min(FTitleOffset, RowCount() - 1));
    // A row may not grow past what the client area leaves under the titles.
    int H = std::min(Sized, ClientHeight() - (FTitleOffset > 0 ? RowHeights(0) : 0) - 1);
    // With a Base of 18, a row dragged to 27 gives 150 percent. The result does not fall below the
    // design percentage, and a Base under 1 is taken as 1 to avoid dividing by zero.
    int Percent = std::max(int(std::lround(H * 100.0 / std::max(Base, 1))), FDesignRowHeightPercent);
    FRowHeightPercent = Percent;
    RebuildLayout();
  }
  if (FPressedCol >= 0) {
    int C, R;
    CellAtPoint(X, Y, C, R);
    // Copied because the press is cleared before the click is reported, so that the title is
    // already drawn released when the handler runs.
    int PressedCol = FPressedCol, PressedRow = FPressedRow;
    bool OnGroup = FPressedOnGroup;
    ResetTitlePress();
    InvalidateTitleRow();
    // A click needs press and release on the same title with no drag between. Sliding off the
    // title before letting go cancels it.
    if (C == PressedCol && R == PressedRow && Y >= 0 && !FDragTookPlace) {
      TField* Field = GetFieldByDataCol(DataColOf(C));
      if (Field != nullptr) {
        String Group = GetColumn(DataColOf(C))->GroupName();
        if (!Group.empty()) {
          TRect Header;
          int Last = C, First = C;
          GetGroupHeaderRect(C, 0, Header, true, Last, First);
          // The header is laid out from the leading edge: the point is too.
          DoTitleButtonClick(Header.Contains(TPoint(MirroredX(X), Y)) || OnGroup ? Group : Field->FieldName());
        } else {
          DoTitleButtonClick(Field->FieldName());
        }
      }
    }
  }
  // Done for every release, also one that began on no title, so that no press or drag flag reaches
  // the next press.
  ResetTitlePress();
  FDragTookPlace = false;
  FSizingCol = -1;
}

void TqvCustomDBGrid::DoTitleButtonClick(const String& Name) {
  if (OnTitleButtonClick) OnTitleButtonClick(this, Name);
}

void TqvCustomDBGrid::WMButtonDown(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning)) {
    TCustomForm* Form = GetParentForm(this);
    if (Form != nullptr && Form->FormStyle() == fsMDIChild && Screen != nullptr) {
      TWinControl* Active = Screen->ActiveControl();
      // A press in an MDI child that does not hold the active control first gives the grid the
      // focus. If the focus does not arrive, the press is dropped, since acting on it would change
      // cells in a form that refused to become active.
      if (Active == nullptr || GetParentForm(Active) != Form) {
        TWinControl::SetFocus();
        if (GetFocus() != FHandle) return;
      }
    }
  }
  TCustomGrid::Dispatch(Message);
}

// --- The column drag --------------------------------------------------------------------------

void TqvCustomDBGrid::DragColumn(int X, int Y) {
  if (!HandleAllocated()) return;
  // The loop below dispatches messages: any of them may free the grid. It stops at once then,
  // touching nothing of it.
  std::shared_ptr<bool> Alive = FAlive;
  HWND Window = FHandle;
  // The loop lives as long as this capture: when another window takes it the drag ends without
  // moving a column.
  SetCapture(Window);
  FGroupDrag = false;
  FInGroupDrag = false;
  FDragTookPlace = false;
  int RightLimit = Width();
  bool Started = false;
  bool TimerOn = false;
  // Direction is 0 before any sideways movement, 1 towards later columns and 2 towards earlier
  // ones.
  int Source = -1, Target = -1, DrawnTarget = -1, GrabOffset = 0, Direction = 0;
  TRect SourceRect, ImageRect;
  int LastX = MirroredX(X);
  // Runs however the loop is left, by an exception too. The timer and the capture are given back
  // only while the grid exists.
  auto Cleanup = [&] {
    if (!*Alive) return;
    if (TimerOn) KillTimer(Window, DragTimerId);
    if (GetCapture() == Window) ReleaseCapture();
  };
  TScopeGuard Finish(Cleanup);
  // Points of the window (PX) are mirrored into the order of the columns (MirroredX) for the
  // geometry of a right-to-left grid; the image and the markers go back to the window mirrored.
  auto TargetAt = [&](int PX) {
    int C, R;
    // The height is fixed just inside the title, so the pointer may stray up or down during the
    // drag without losing its target.
    CellAtPoint(std::max(PX, 0), std::max(std::min(SourceRect.Top + 1, ClientHeight() - 1), 0), C, R);
    TRect Last = CellRect(ColCount() - 1, 0);
    // A point beyond the last column means that column. Elsewhere off the cells the previous
    // target holds, or the source if there is none yet.
    if (C < 0 && !Last.IsEmpty() && MirroredX(PX) >= Last.Right) C = ColCount() - 1;
    if (C < 0) C = Target;
    if (C < 0) C = Source;
    C = std::clamp(C, std::max(FixedCols(), 0), ColCount() - 1);
    String Group = GetColumn(DataColOf(C))->GroupName();
    String SourceGroup = GetColumn(DataColOf(Source))->GroupName();
    if (FInGroupDrag) {
      // A column dragged within its group cannot leave it: over another group the last target
      // inside stays.
      if (Group != SourceGroup) C = Target >= 0 ? Target : Source;
    } else if (!Group.empty() && C != Source) {
      TRect Header;
      int GLast = C, GFirst = C;
      GetGroupHeaderRect(C, 0, Header, false, GLast, GFirst);
      // A group is not split by a column from outside: the target jumps to its far end. Over a
      // group in columns 4 to 6 it is 6 when moving towards later columns, otherwise 4.
      C = Direction == 1 ? GLast : GFirst;
    }
    return C;
  };
  auto DrawMarker = [&] {
    // Nothing is redrawn while the target stays the same. PlaceImage sets DrawnTarget to -1,
    // because its repainting may have wiped the arrows.
    if (Target == DrawnTarget) return;
    DrawnTarget = Target;
    InvalidateTitleRow();
    UpdateWindow(Window);
    if (Target == Source || qvGridArrowGlyphs == nullptr || qvGridArrowGlyphs->Count() < 2) return;
    TRect T = CellRect(Target, 0);
    if (T.IsEmpty()) return;
    bool Left = Target < Source;
    // A column moved back lands before the target, so its leading edge is marked. Moved forward it
    // lands behind, at the trailing edge.
    int Edge = Left ? T.Left : T.Right;
    int GW = qvGridArrowGlyphs->Width();
    int GY = std::max(0, (RowHeights(0) - qvGridArrowGlyphs->Height()) / 2);
    TControlCanvas Screen;
    Screen.SetControl(this);
    // Mirrored, each arrow takes the other's place and points the other way.
    bool Mirrored = UseRightToLeftAlignment();
    auto Arrow = [&](int AX, int Glyph) {
      TRect At = MirroredRect(Bounds(AX, GY, GW, qvGridArrowGlyphs->Height()));
      qvGridArrowGlyphs->Draw(&Screen, At.Left, GY, Mirrored ? 1 - Glyph : Glyph);
    };
    // At the leading edge of the first data column only the inner arrow is drawn: the outer one
    // would fall on the indicator or outside the grid.
    if (!(Left && Target == FIndicatorOffset)) Arrow(Edge - GW, 0);
    Arrow(Edge + 1, 1);
  };
  // LX: the point's place from the leading edge.
  auto PlaceImage = [&](int LX) {
    if (!FDragImage) return;
    TRect Old = ImageRect;
    ImageRect = MirroredRect(
        Bounds(LX - GrabOffset, SourceRect.Top + DragVertOffset, FDragImage->Width(), FDragImage->Height()));
    ::InvalidateRect(Window, AsRECT(Old), FALSE);
    // The new place is marked valid before the update, so that the window repaints only the part
    // the image has left, and the copy below does not flicker.
    ValidateRect(Window, AsRECT(ImageRect));
    UpdateWindow(Window);
    DrawnTarget = -1;
    TWindowDC DC(Window);
    BitBlt(DC, ImageRect.Left, ImageRect.Top, ImageRect.Width(), ImageRect.Height(), FDragImage->Canvas()->Handle(), 0,
           0, SRCCOPY);
  };
  MSG Msg;
  while (*Alive && GetCapture() == Window) {
    POINT Cursor;
    GetCursorPos(&Cursor);
    ::ScreenToClient(Window, &Cursor);
    // Held within the client area, so that a pointer beyond the edge still counts as being at it
    // and the grid goes on scrolling.
    Cursor.x = std::clamp(int(Cursor.x), 0, std::max(ClientWidth() - 1, 0));
    Cursor.y = std::clamp(int(Cursor.y), 0, std::max(ClientHeight() - 1, 0));
    BOOL Got = GetMessageA(&Msg, nullptr, 0, 0);
    if (Got == 0) {
      // The quit message was taken from the queue here. It is posted again so that the program's
      // own message loop ends too.
      PostQuitMessage(int(Msg.wParam));
      break;
    }
    if (Got < 0) break;
    if (Msg.message == WM_TIMER && Msg.hwnd == Window && Msg.wParam == DragTimerId) {
      if (!Started) continue;
      bool Moved = false;
      TGridDrawInfo Info;
      CalcDrawInfo(Info);
      int CX = MirroredX(Cursor.x);
      // Scrolls by one column for each timer message while the pointer is within 10 pixels of an
      // edge and last moved towards it. With RightLimit at 400 that starts at 390. The direction
      // test keeps a drag begun near an edge from scrolling at once.
      if (CX >= RightLimit - 10 && Direction == 1 && Info.Horz.LastFullVisibleCell < ColCount() - 1) {
        BeginPaintLock();
        SetLeftCol(LeftCol() + 1);
        EndPaintLock(true);
        Moved = true;
      } else if (CX <= Info.Horz.FixedBoundary + 10 && Direction == 2 && LeftCol() > FixedCols()) {
        BeginPaintLock();
        SetLeftCol(LeftCol() - 1);
        EndPaintLock(true);
        Moved = true;
      }
      if (Moved) {
        UpdateWindow(Window);
        PlaceImage(CX);
        Target = TargetAt(Cursor.x);
        DrawMarker();
      }
      continue;
    }
    if (Msg.message == WM_MOUSEMOVE && Msg.hwnd == Window) {
      // The cast to short keeps the sign: under capture the pointer may be left of the window or
      // above it, and 0xFFFB must read as -5.
      int MX = short(LOWORD(Msg.lParam)), MY = short(HIWORD(Msg.lParam));
      if (!Started) {
        // Up to 2 pixels in either direction is still a click. From 3 on it is a drag, and the
        // rest of this block sets it up once.
        if (std::abs(MX - X) <= 2 && std::abs(MY - Y) < 3) continue;
        Started = true;
        int PressedCol = FPressedCol;
        // A drag is no click: the press is withdrawn and its title redrawn, and FDragTookPlace
        // keeps MouseUp from reporting one.
        ResetTitlePress();
        if (PressedCol >= 0) InvalidateTitleRow();
        FDragTookPlace = true;
        int C, R;
        CellAtPoint(X, Y, C, R);
        Source = std::max(C, FixedCols());
        Target = Source;
        GetTitleRectAt(Source, SourceRect, Y);
        String Group = GetColumn(DataColOf(Source))->GroupName();
        if (!Group.empty()) {
          TRect Cell = CellRect(Source, 0);
          // In a grouped title the press height decides: with a cell 40 high, a press at 25 drags
          // the column inside its group, one at 10 the whole group.
          if (Y >= Cell.Top + Cell.Height() / 2) FInGroupDrag = true;
          else FGroupDrag = true;
        }
        int Allowance = FShowVertScrollBar ? GetSystemMetrics(SM_CXVSCROLL) + 9 : 10;
        int IW = std::max(SourceRect.Width(), ColWidths(Source));
        // The image is kept narrower than the grid without its scroll bar and indicator, and at
        // least 1 pixel wide so that the bitmap can exist.
        IW = std::min(IW, Width() - Allowance - (FOptions.Contains(dgIndicator) ? FIndicatorWidth + 2 : 0));
        IW = std::max(IW, 1);
        int IH = std::max(SourceRect.Height(), 1);
        FDragImage = std::make_unique<TBitmap>();
        FDragImage->SetPixelFormat(pf24bit);
        FDragImage->SetSize(IW, IH);
        {
          // Tells the drawing code that it paints into the image. The guard clears it and the
          // mapping even when DrawCell raises, or the grid itself would next be drawn in that
          // mode.
          FDrawingDragImage = true;
          // The title of a right-to-left grid is drawn mirrored, as it shows in the grid.
          bool Mirrored = UseRightToLeftAlignment();
          if (Mirrored) SetRightToLeftMapping(true);
          TScopeGuard Done([&] {
            if (Mirrored) SetRightToLeftMapping(false);
            FDrawingDragImage = false;
          });
          TCanvas* Canvas = FDragImage->Canvas();
          Canvas->Brush()->SetColor(FTitleColor);
          Canvas->FillRect(Rect(0, 0, IW, IH));
          if (FGroupDrag) {
            TRect Header;
            int GLast = Source, GFirst = Source;
            GetGroupHeaderRect(Source, 0, Header, false, GLast, GFirst);
            DrawCell(Source, 0, Rect(0, 0, IW, IH / 2), {gdFixed});
            int XX = 0;
            for (int G = GFirst; G <= GLast; ++G) {
              DrawCell(G, 0, Rect(XX, IH / 2, XX + ColWidths(G), IH), {gdFixed});
              // Each member is followed by a dark and a light line, 2 pixels in all: after a
              // column of width 50 the next begins at 52.
              XX += ColWidths(G);
              Canvas->Pen()->SetColor(clBlack);
              Canvas->MoveTo(XX, IH / 2);
              Canvas->LineTo(XX, IH);
              Canvas->Pen()->SetColor(clBtnHighlight);
              Canvas->MoveTo(XX + 1, IH / 2);
              Canvas->LineTo(XX + 1, IH);
              XX += 2;
            }
          } else {
            DrawCell(Source, 0, Rect(0, 0, IW, IH), {gdFixed});
          }
          Canvas->Brush()->SetColor(clBlack);
          Canvas->FrameRect(Rect(0, 0, IW, IH));
        }
        // Keeps the image under the pointer where it was grabbed: a press at 130 on a title
        // starting at 100 gives 30, and the image is placed 30 before the pointer.
        GrabOffset = MirroredX(X) - SourceRect.Left;
        SetTimer(Window, DragTimerId, 100, nullptr);
        TimerOn = true;
        TGridDrawInfo Info;
        CalcDrawInfo(Info);
        // The width of a vertical scroll bar is taken off only when the columns fill the grid, so
        // that scrolling starts before the bar is reached.
        RightLimit = Width() - (Info.Horz.GridBoundary >= Info.Horz.GridExtent ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        ImageRect = TRect();
      }
      int LX = MirroredX(MX);
      // An equal position leaves Direction alone, so a purely vertical movement does not change
      // it.
      if (LX > LastX) Direction = 1;
      else if (LX < LastX) Direction = 2;
      LastX = LX;
      PlaceImage(LX);
      Target = TargetAt(MX);
      DrawMarker();
      continue;
    }
    if (Msg.message == WM_LBUTTONUP && Msg.hwnd == Window) {
      if (Started) {
        // Stopped before the columns move, so that no further scroll step changes the positions
        // the drop is worked out from.
        KillTimer(Window, DragTimerId);
        TimerOn = false;
        ::InvalidateRect(Window, AsRECT(ImageRect), FALSE);
        FDragImage.reset();
        int MX = short(LOWORD(Msg.lParam));
        int Drop = TargetAt(MX);
        Drop = std::clamp(Drop, FixedCols(), ColCount() - 1);
        ResetTitlePress();
        if (Drop != Source) {
          if (FGroupDrag) {
            TRect Header;
            int GLast = Source, GFirst = Source;
            GetGroupHeaderRect(Source, 0, Header, false, GLast, GFirst);
            if (Drop > Source) {
              // Taking out the first member shifts the others down, so the next one is again at
              // GFirst. Members A and B at 2 and 3 dropped on 6: A goes to 6, then B, now at 2,
              // goes to 6 and A to 5, which keeps their order.
              for (int G = GFirst; G <= GLast && Drop < ColCount(); ++G) MoveColumn(GFirst, Drop);
            } else {
              // Moving back, the members still to come keep their places, so each is taken from
              // its own index: 5 and 6 dropped on 2 go to 2 and 3.
              for (int G = GFirst; G <= GLast; ++G) MoveColumn(G, Drop + (G - GFirst));
            }
          } else {
            MoveColumn(Source, Drop);
          }
        }
        // Moving columns can run program code that frees the grid, so it is tested again before
        // being touched.
        if (*Alive) InvalidateTitleRow();
      }
      if (*Alive && GetCapture() == Window) ReleaseCapture();
      TranslateMessage(&Msg);
      // The release is still delivered to the grid: MouseUp completes a title click if no drag
      // started, and clears the drag flag if one did.
      DispatchMessageA(&Msg);
      break;
    }
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  // Reached with an image still held when the capture was lost or the program is quitting.
  if (*Alive) FDragImage.reset();
}
