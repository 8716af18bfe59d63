// This file implements TfrmAddGroupItems, the dialog that picks items and other groups to add to
// a bar group: one owner-drawn list with a header row before the groups and before each
// category's items. Built in code, like the new-item dialog.
#pragma once

#include <vector>

// The class library's own headers first: <windows.h> defines RegisterClass as a macro.
#include "Forms.h"
#include "ListControls.h"
#include "StdCtrls.h"

class TkwBarGroup;

class TfrmAddGroupItems : public TForm {
  VELBOR_DECLARE_CLASS(TfrmAddGroupItems, TForm)
 public:
  TfrmAddGroupItems(TkwBarGroup* Group, std::vector<TComponent*>* Result);
  ~TfrmAddGroupItems() override;

  // The components, by their names.
  TListBox* lbGroupItems = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;
  // The open dialog (nullptr: none), for the tests.
  static TfrmAddGroupItems* Active;

  // Handlers.
  void lbGroupItemsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void lbGroupItemsMeasureItem(TWinControl* Control, int Index, int& Height);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

 private:
  void ListWindowProc(TMessage& Message);
  void FillList();

  TkwBarGroup* FGroup;                   // not owned
  std::vector<TComponent*>* FResult;     // not owned
  TWndMethod FSavedListWindowProc;
};

// Lets the user pick items and groups for Group; true on OK, with the objects of the chosen rows
// appended to Result (nullptr for a header row: adding it to a group does nothing).
bool ShowAddGroupItemsDialog(TkwBarGroup* Group, std::vector<TComponent*>& Result);
