// This file implements the test of a grid's row being typed (see RowBeingTyped.h).
#include "RowBeingTyped.h"

#include "Controls.h"
#include "DataSet.h"
#include "DropDownLists.h"
#include "StdCtrls.h"

bool RowBeingTyped(const TWinControl* Grid, const TDataSet* DataSet, bool EditorTyped) {
  // A choice under way in one of the grid's controls, its list shown or set aside (the keyboard
  // gone to another page meanwhile), also on a row whose edit has not begun (a grid whose list
  // puts nothing in edit).
  if (DropDownLists::IsOpenIn(Grid)) return true;
  if (DataSet == nullptr || !DataSet->Active()) return false;
  // A row added is the operator's from its "+" until it is written or dropped.
  if (DataSet->State() == dsInsert) return true;
  if (DataSet->State() != dsEdit) return false;
  if (DataSet->Modified() || EditorTyped) return true;
  // Text typed in the grid's control that has the keyboard (a combo's own edit counts as its
  // combo's), not yet written into its field.
  TWinControl* Typed = nullptr;
  for (HWND Window = GetFocus(); Window != nullptr && Typed == nullptr; Window = GetParent(Window))
    Typed = FindControl(Window);
  auto* Edit = Typed != nullptr && Grid->ContainsControl(Typed) ? dynamic_cast<TCustomEdit*>(Typed) : nullptr;
  return Edit != nullptr && Edit->Modified();
}
