// This file implements the test the grids share of a row being typed: the grid's current row is
// in hand while a list is open (shown or set aside) in one of the grid's controls, while it is a
// new row (its dataset in insert), and while an existing row in edit has been typed in: a field of
// it written, the grid's editor typed in (EditorTyped), or the text of the grid's control that has
// the keyboard changed. A row put in edit with nothing typed in it (a list dropped down and closed
// by Escape) is not in hand. A row in hand is not moved by the grid's scroll bars, nor dropped or
// written when the grid is hidden with its page.
#pragma once

class TDataSet;
class TWinControl;

bool RowBeingTyped(const TWinControl* Grid, const TDataSet* DataSet, bool EditorTyped = false);
