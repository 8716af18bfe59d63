// This file implements the test of a grid's row being typed (see RowBeingTyped.h).
#include "RowBeingTyped.h"

#include "Controls.h"
#include "DataSet.h"
#include "DropDownLists.h"

bool RowBeingTyped(const TWinControl* Grid, const TDataSet* DataSet) {
  if (DataSet != nullptr && DataSet->Active() && (DataSet->State() == dsEdit || DataSet->State() == dsInsert))
    return true;
  // The list opened on the row before the row's edit began (a grid whose list puts nothing in edit).
  for (HWND Window = GetFocus(); Window != nullptr; Window = GetParent(Window))
    if (TWinControl* Typed = FindControl(Window))
      return (Typed == Grid || Grid->ContainsControl(Typed)) && DropDownLists::IsOpen(Typed);
  return false;
}
