// This file implements the test the grids share of a row being typed: the grid's current row is
// in hand while its dataset is in edit or insert, or while a list is open in the grid's control
// that has the keyboard. Such a row is not moved by the grid's scroll bar, nor dropped or written
// when the grid is hidden with its page.
#pragma once

class TDataSet;
class TWinControl;

bool RowBeingTyped(const TWinControl* Grid, const TDataSet* DataSet);
