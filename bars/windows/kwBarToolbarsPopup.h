// This file declares the toolbars popup: the menu that a right click on a dock site or a tool bar
// opens, with one check entry per listable tool bar and the customize command.
#pragma once

#include <memory>

#include "kwBarSubMenuControl.h"
#include "kwBars.h"

// Holds the popup's own links so that they outlive the window classes' destructors, which still
// read them.
struct TkwOwnedPopupLinks {
  std::unique_ptr<TkwBarItemLinks> OwnedLinks;
};

class TkwBarToolbarsPopup : private TkwOwnedPopupLinks, public TkwBarSubMenuControl {
  VELBOR_DECLARE_CLASS(TkwBarToolbarsPopup, TkwBarSubMenuControl)
 public:
  // Fills its links with the manager's tool bar list.
  explicit TkwBarToolbarsPopup(TkwBarManager* Manager);
  ~TkwBarToolbarsPopup() override;
  // Its entries work as in any menu while the manager customizes.
  bool IsCustomizing() const override { return false; }
};

// Opens the manager's toolbars popup with its top-left corner at ScreenPoint; nothing opens when
// the manager lists no tool bar and cannot customize. Control is the window clicked.
void ShowToolbarsPopup(TWinControl* Control, TkwBarManager* Manager, TPoint ScreenPoint);
// The toolbars popup open now (nullptr: none).
TkwBarToolbarsPopup* GetActiveToolbarsPopup();
