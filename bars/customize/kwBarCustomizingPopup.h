// This file declares the customizing popup: the menu that a right button press on a link opens
// while the manager customizes, to reset, delete, rename and restyle that one link; in design
// mode, on an empty place of a bar or menu, it adds items there or deletes the tool bar.
#pragma once

#include "kwBarToolbarsPopup.h"

class TkwBarCustomizingPopup : public TkwBarOwnLinksPopup {
  VELBOR_DECLARE_CLASS(TkwBarCustomizingPopup, TkwBarOwnLinksPopup)
 public:
  // The entries for Link (shown in Links); becomes the open customizing popup.
  TkwBarCustomizingPopup(TkwBarManager* Manager, TkwBarItemLink* Link, TkwBarItemLinks* Links);
  ~TkwBarCustomizingPopup() override;
  // The index in its links of the first built-in entry.
  int FirstEntryIndex() const { return FFirstEntry; }

 protected:
  // Closing clears the selection of the link's control in its window.
  void DoCloseUp() override;

 private:
  int FFirstEntry = 0;
};

// The open customizing popup (nullptr: none), and the link it was opened for.
TkwBarCustomizingPopup* GetActiveCustomizingPopup();
TkwBarItemLink* GetCustomizingPopupLink();
// Whether one of the popup's design commands (adding an item, deleting a bar) is running.
bool IsRunningCustomizingDesignCommand();
// On: the open popup, then the window of its link and that window's parents, kept topmost in
// that order; off: those windows and the menus open below them, then the popup, no longer
// topmost. Nothing without an open popup.
void SetCustomizingTopmost(bool On);
// Opens the popup for Link of Window at ScreenPoint (the bar windows' hook).
void ShowCustomizingPopup(TkwBarWindow* Window, TkwBarItemLink* Link, TPoint ScreenPoint);
