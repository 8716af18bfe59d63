// This file implements TkwBarSubMenuEditor, the sub-menu editor of a manager being designed: a
// caption bar alone, under which the links of a sub-item (or container item) open as a menu that
// commands are dragged onto and links dragged off. At most one is open in the process.
#pragma once

// The class library's own headers first: <windows.h> defines RegisterClass as a macro.
#include "Forms.h"

class TkwBarItemLinks;
class TkwBarSubMenuControl;

class TkwBarSubMenuEditor : public TForm {
  VELBOR_DECLARE_CLASS(TkwBarSubMenuEditor, TForm)
 public:
  TkwBarSubMenuEditor();

  // The links edited; attaching nullptr (or the links' owner going) frees the editor.
  TkwBarItemLinks* ItemLinks() const { return FItemLinks; }
  void SetItemLinks(TkwBarItemLinks* Value);
  // The links' menu window while it is open.
  TkwBarSubMenuControl* MenuWindow() const;

  // Handlers.
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // protected messages
  void WMGetMinMaxInfo(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);
  void WMNCLButtonDown(TMessage& Message);

 private:
  void CloseMenuWindow();

  TkwBarItemLinks* FItemLinks = nullptr;  // not owned
  TComponent* FLinksOwner = nullptr;      // not owned: its going frees the editor
  int FMenuWidth = 0;                     // the width last taken from the menu window
};

// Opens the editor on the links (a manager being designed enters customizing mode for it).
void ShowSubMenuEditor(TkwBarItemLinks* ItemLinks);
TkwBarSubMenuEditor* GetActiveSubMenuEditor();
