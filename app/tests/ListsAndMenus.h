// This file implements what the tests of the record window's lists on an operator's desktop share:
// whether a list of any kind shows, the value its highlighted row would write, the lists and the
// preview on the screen, the commands of the main window's menu bar clicked as the operator clicks
// them, and the close button it shows for the record window.
#pragma once

#include <gtest/gtest.h>

#include "WinApi.h"

#include <vector>

#include "DisplayInput.h"
#include "DropDownLists.h"
#include "OxDBComboBox.h"
#include "OxLookupCombo.h"
#include "Qvdbcomb.h"
#include "UiTestSupport.h"
#include "ZR_View.h"
#include "kwBarControl.h"
#include "kwBarManager.h"
#include "kwBarSubItem.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "pFrmMain.h"
#include "qvdblook.h"

// Whether a combo's list shows on the screen (open, and not set aside), whatever the combo's kind.
inline bool ListeOuverte(TWinControl* Combo) {
  if (DropDownLists::IsAside(Combo)) return false;
  if (auto* Ox = dynamic_cast<TOxDBLookupCombo*>(Combo)) return Ox->ListVisible();
  if (auto* Codes = dynamic_cast<TqvDBCustomComboBox*>(Combo)) return Codes->ListVisible();
  if (auto* Qv = dynamic_cast<TqvDBCustomLookupCombo*>(Combo)) return Qv->ListVisible();
  if (auto* Natif = dynamic_cast<TCustomComboBox*>(Combo)) return Natif->DroppedDown();
  return false;
}

// The value the row highlighted in a combo's open list would write.
inline String ValeurSurlignee(TWinControl* Combo) {
  if (auto* Ox = dynamic_cast<TOxDBLookupCombo*>(Combo)) return Ox->List()->Value();
  if (auto* Codes = dynamic_cast<TqvDBCustomComboBox*>(Combo)) {
    int Index = Codes->ListBox() != nullptr ? Codes->ListBox()->ItemIndex() : -1;
    return Index >= 0 ? Codes->GetValueForDisplay(Codes->ListBox()->Items()->Strings(Index)) : String();
  }
  if (auto* Qv = dynamic_cast<TqvDBCustomLookupCombo*>(Combo)) return Qv->LookupValue();
  // The native list selects the box's row as it highlights it.
  if (auto* Natif = dynamic_cast<TOxDBComboBox*>(Combo)) return Natif->GetComboText();
  return String();
}

// The visible top-level windows of the program that are no form (the list of a lookup combo, of a
// combo box, the calendar of a date picker), named after the control that owns each.
inline BOOL CALLBACK NoterListe(HWND Window, LPARAM Names) {
  TWinControl* Control = IsWindowVisible(Window) ? FindControl(Window) : nullptr;
  if (Control != nullptr && dynamic_cast<TCustomForm*>(Control) == nullptr)
    reinterpret_cast<std::vector<String>*>(Names)->push_back(Control->Owner() != nullptr ? Control->Owner()->Name()
                                                                                          : Control->ClassName());
  return TRUE;
}

inline std::vector<String> ListesALEcran() {
  std::vector<String> Names;
  EnumThreadWindows(GetCurrentThreadId(), &NoterListe, LPARAM(&Names));
  return Names;
}

// The preview window open now (the last one when several).
inline TzrPreviewForm* ApercuOuvert() {
  TzrPreviewForm* Found = nullptr;
  for (int i = 0; i < frmMainForm->MDIChildCount(); ++i)
    if (auto* Apercu = dynamic_cast<TzrPreviewForm*>(frmMainForm->MDIChildren(i))) Found = Apercu;
  return Found;
}

// The link of a menu bar or of an open menu whose caption, without its "&", is Caption.
inline TkwBarItemLink* LienDuMenu(TkwBarItemLinks* Liens, const char* Caption) {
  for (int i = 0; i < Liens->Count(); ++i)
    if (RemoveAmpersands(Liens->Items(i)->GetCaption()) == Caption) return Liens->Items(i);
  ADD_FAILURE() << "no menu entry " << Caption;
  return nullptr;
}

// The centre of a menu entry on the screen, in the bar or the menu that shows it.
inline TPoint CentreDuLien(TkwBarItemLink* Lien) {
  TRect R = Lien->ItemRect;
  if (TkwBarWindow* Fenetre = Lien->GetBarControl(); Fenetre != nullptr && Fenetre->HandleAllocated())
    MapWindowPoints(Fenetre->Handle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
  return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// A command of the main window's menu bar clicked as the operator clicks it: its menu on the bar,
// then its entry in the menu that opens.
inline void CliquerMenu(const char* Menu, const char* Entree) {
  TkwBarItemLink* Lien = LienDuMenu(frmMainForm->MainMenuBar->ItemLinks(), Menu);
  ASSERT_NE(Lien, nullptr);
  auto* SousMenu = dynamic_cast<TkwBarSubItem*>(Lien->Item());
  ASSERT_NE(SousMenu, nullptr);
  DisplayClick(CentreDuLien(Lien));
  TkwBarWindow* Ouvert = nullptr;
  ASSERT_TRUE(WaitFor("the menu shown", [&] {
    Ouvert = SousMenu->ItemLinks()->BarControl();
    return Ouvert != nullptr && Ouvert->HandleAllocated() && IsWindowVisible(Ouvert->Handle());
  }));
  ASSERT_TRUE(Painted(Ouvert));
  TkwBarItemLink* Commande = LienDuMenu(SousMenu->ItemLinks(), Entree);
  ASSERT_NE(Commande, nullptr);
  DisplayClick(CentreDuLien(Commande));
}

// The close button the main menu shows for a maximised child, on the screen.
inline TPoint CroixDuMenu() {
  auto* Barre = dynamic_cast<TkwBarControl*>(frmMainForm->MainMenuBar->GetControl());
  EXPECT_TRUE(Barre != nullptr && Barre->IsMDIButtonsShown());
  if (Barre == nullptr) return TPoint();
  const TRect Bouton = Barre->GetCaptionButtonRect(2);
  return Barre->ClientToScreen(TPoint((Bouton.Left + Bouton.Right) / 2, (Bouton.Top + Bouton.Bottom) / 2));
}
