// This file implements TkwBarItemAddEditor, the dialog that makes a bar item of one of the item
// classes offered in the add-item lists, with its name, caption and category, owned by the
// manager's form. Built in code, like the customizing window.
#pragma once

// The class library's own headers first: <windows.h> defines RegisterClass as a macro.
#include "Forms.h"
#include "ListControls.h"
#include "StdCtrls.h"

class TkwBarItem;
class TkwBarManager;

class TkwBarItemAddEditor : public TForm {
  VELBOR_DECLARE_CLASS(TkwBarItemAddEditor, TForm)
 public:
  TkwBarItemAddEditor(TkwBarManager* Manager, int Category);

  // The components, by their names.
  TEdit* Edit1 = nullptr;     // name
  TEdit* Edit2 = nullptr;     // caption
  TComboBox* ComboBox1 = nullptr;  // item class
  TComboBox* ComboBox2 = nullptr;  // category
  TButton* BOk = nullptr;
  TButton* BCancel = nullptr;
  // The item made on OK (handed to the caller).
  TkwBarItem* ABarItem = nullptr;
  // The open dialog (nullptr: none), for the tests.
  static TkwBarItemAddEditor* Active;

  // Handlers.
  void ComboBox1Click(TObject* Sender);
  void BOkClick(TObject* Sender);

 private:
  TkwBarManager* FManager;  // not owned
};

// Asks for a new item of the manager; the item made, or nullptr on Cancel. Category: the one
// selected at first (row 0 when not a valid index).
TkwBarItem* ShowAddItemDialog(TkwBarManager* Manager, int Category);
