// This file declares the toolbars popup: the menu that a right click on a dock site or a tool bar
// opens, with one check entry per listable tool bar and the customize command.
#pragma once

#include <memory>

#include "kwBarSubMenuControl.h"
#include "kwBars.h"

// Holds a popup's own links so that they outlive the window classes' destructors, which still
// read them.
struct TkwOwnedPopupLinks {
  std::unique_ptr<TkwBarItemLinks> OwnedLinks;
};

// A menu window of the library's own with links of its own (owner and window: the popup). Its
// entries work as in any menu while the manager customizes.
class TkwBarOwnLinksPopup : private TkwOwnedPopupLinks, public TkwBarSubMenuControl {
  VELBOR_DECLARE_CLASS(TkwBarOwnLinksPopup, TkwBarSubMenuControl)
 public:
  explicit TkwBarOwnLinksPopup(TkwBarManager* Manager);
  // The window and its item controls go before the links are emptied.
  ~TkwBarOwnLinksPopup() override;
  bool IsCustomizing() const override { return false; }
};

class TkwBarToolbarsPopup : public TkwBarOwnLinksPopup {
  VELBOR_DECLARE_CLASS(TkwBarToolbarsPopup, TkwBarOwnLinksPopup)
 public:
  // Fills its links with the manager's tool bar list.
  explicit TkwBarToolbarsPopup(TkwBarManager* Manager);
  ~TkwBarToolbarsPopup() override;
};

// Opens the manager's toolbars popup with its top-left corner at ScreenPoint; nothing opens when
// the manager lists no tool bar and cannot customize. Control is the window clicked.
void ShowToolbarsPopup(TWinControl* Control, TkwBarManager* Manager, TPoint ScreenPoint);
// The toolbars popup open now (nullptr: none).
TkwBarToolbarsPopup* GetActiveToolbarsPopup();
