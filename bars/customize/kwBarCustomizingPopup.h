// This file declares the customizing popup: the menu that a right button press on a link opens
// while the manager customizes, to reset, delete, rename and restyle that one link.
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
// Opens the popup for Link of Window at ScreenPoint (the bar windows' hook).
void ShowCustomizingPopup(TkwBarWindow* Window, TkwBarItemLink* Link, TPoint ScreenPoint);
