// This file implements the toolbars popup.
#include "kwBarToolbarsPopup.h"

#include "kwBarManager.h"
#include "kwBarUtils.h"

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarOwnLinksPopup)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarToolbarsPopup)

namespace {
TkwBarToolbarsPopup* ActivePopup = nullptr;
}

TkwBarOwnLinksPopup::TkwBarOwnLinksPopup(TkwBarManager* Manager)
    : TkwOwnedPopupLinks{std::make_unique<TkwBarItemLinks>(Manager, this)},
      TkwBarSubMenuControl(Manager, OwnedLinks.get()) {
  // The entries of the last popup go first, so that their temporary items are free to go now.
  FreeUnlinkedTemporaryItems();
}

TkwBarOwnLinksPopup::~TkwBarOwnLinksPopup() {
  // The links are emptied while the window's item controls no longer need them; the collection
  // itself goes after the base windows.
  Destroying();
  if (HandleAllocated()) DestroyHandle();
  DestroyControls();
  OwnedLinks->SetBarControl(nullptr);
  OwnedLinks->Clear();
}

TkwBarToolbarsPopup::TkwBarToolbarsPopup(TkwBarManager* Manager) : TkwBarOwnLinksPopup(Manager) {
  Manager->BuildToolbarsListLinks(ItemLinks());
  ActivePopup = this;
}

TkwBarToolbarsPopup::~TkwBarToolbarsPopup() {
  if (ActivePopup == this) ActivePopup = nullptr;
}

void ShowToolbarsPopup(TWinControl* Control, TkwBarManager* Manager, TPoint ScreenPoint) {
  if (!Manager) return;
  auto* popup = new TkwBarToolbarsPopup(Manager);
  if (popup->ItemLinks()->Count() == 0) {
    popup->CloseAndFree();
    return;
  }
  Manager->HideAllMenus();
  TkwPopupRequest request;
  request.Point = ScreenPoint;
  if (Control && Control->HandleAllocated()) request.OwnerWindow = GetAncestor(Control->Handle(), GA_ROOT);
  popup->ShowPopup(request);
}

TkwBarToolbarsPopup* GetActiveToolbarsPopup() { return ActivePopup; }
