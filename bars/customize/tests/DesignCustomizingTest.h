// The fixture of the tests of a customizing window opened on a manager being designed: a form
// in design mode with two categories of items and a menu bar, the window open on its commands
// page; and helpers that press the "... modify" buttons and answer the name dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Dialogs.h"
#include "ItemsTestSupport.h"
#include "kwBarCombo.h"
#include "kwBarCustomizingForm.h"
#include "kwBarItemAddEditor.h"
#include "kwBarNameEd.h"
#include "kwBarPopupMenu.h"
#include "kwBarSubMenuEditor.h"

// Unnamed: tests written in their file's unnamed namespace find this WhenReady before the bar
// tests' global one.
namespace {

// Runs Work from the message loop once Ready holds, looked at every few milliseconds: from inside
// whatever modal loop (a menu's, a dialog's) runs by then. A test fails when Ready does not come
// within kWaitLimit.
void WhenReady(std::function<bool()> Ready, std::function<void()> Work) {
  if (Ready()) Work();
  else LaterWhen(std::move(Ready), std::move(Work), "a menu or dialog");
}

class DesignCustomizing : public BarItemsTest {
 protected:
  void SetUp() override {
    BarItemsTest::SetUp();
    RegisterBarCustomizing();
    MakeFormDesigned();
    Manager->Categories()->Add("Fichier");
    Manager->Categories()->Add("Outils");
    Open = Add<TkwBarButton>("&Ouvrir", 1);
    Save = Add<TkwBarButton>("Enregistrer", 1);
    Recent = Add<TkwBarSubItem>("Récents"_a, 1);
    Zoom = Add<TkwBarButton>("Zoom", 2);
    Open->SetName("btnOuvrir");
    Save->SetName("btnEnregistrer");
    Recent->SetName("siRecents");
    Zoom->SetName("btnZoom");
    TkwBar* menu = AddBar("Menu principal", true);
    Link(Recent->ItemLinks(), Open);
    menu->SetVisible(true);
    ShowForm();
    Manager->SetCustomizing(true);
    Window = GetActiveCustomizingForm();
    ASSERT_NE(Window, nullptr);
    Window->PageControl->SetActivePage(Window->TabSheet2);
    ASSERT_TRUE(WaitFor("the window painted", [&] {
      return IsWindowVisible(Window->Handle()) && !GetUpdateRect(Window->Handle(), nullptr, FALSE);
    }));
  }
  void TearDown() override {
    if (TkwBarSubMenuEditor* editor = GetActiveSubMenuEditor()) editor->Free();
    if (Manager) Manager->SetCustomizing(false);
    BarItemsTest::TearDown();
  }
  template <class T>
  T* Add(const String& Caption, int Category) {
    T* item = AddItem<T>(Caption);
    item->SetCategory(Category);
    return item;
  }
  static std::vector<String> Rows(TCustomListBox* List) {
    std::vector<String> rows;
    for (int i = 0; i < List->Count(); ++i) rows.push_back(List->Items()->Get(i));
    return rows;
  }
  std::vector<String> Categories() const {
    std::vector<String> names;
    for (int i = 0; i < Manager->Categories()->Count(); ++i) names.push_back(Manager->Categories()->Get(i));
    return names;
  }
  void SelectCategory(int Row) {
    Window->LCategories->SetItemIndex(Row);
    Window->LCategoriesClick(nullptr);
  }
  void SelectCommand(TkwBarItem* Item) {
    Window->LCommands->SetItemIndex(Window->LCommands->Items()->IndexOfObject(Item));
    Window->LCommandsClick(nullptr);
  }
  // Presses a "... modify" button with the mouse and runs Work once its menu shows, painted;
  // Work closes the menu (an entry clicked or Escape). Returns once the menu has closed.
  void WithMenu(TCheckableButton* Button, std::function<void(TkwBarPopupMenu*)> Work) {
    TkwBarPopupMenu* menu = Button->DropDownMenu();
    ASSERT_NE(menu, nullptr);
    bool ran = false;
    WhenReady(
        [=] {
          TkwBarWindow* window = menu->GetSubMenuControl();
          return window && IsWindowVisible(window->Handle()) && !GetUpdateRect(window->Handle(), nullptr, FALSE);
        },
        [=, &ran] {
          ran = true;
          Work(menu);
        });
    ClickControl(Button);
    ASSERT_TRUE(WaitFor("the menu closed", [&] { return ran && !menu->IsShown() && !Button->Down(); }));
  }
  // Clicks a menu's entry with the mouse.
  void ClickEntry(TkwBarPopupMenu* Menu, TkwBarItem* Item) {
    TkwBarItemLinks* links = Menu->ItemLinks();
    for (int i = 0; i < links->Count(); ++i)
      if (links->Items(i)->Item() == Item) {
        ClickAt(CentreOf(links->Items(i)));
        return;
      }
    ADD_FAILURE() << "no entry for " << Item->Caption();
  }
  void ChooseFromMenu(TCheckableButton* Button, TkwBarItem* Item) {
    WithMenu(Button, [=, this](TkwBarPopupMenu* Menu) { ClickEntry(Menu, Item); });
  }
  // Answers the next name dialog with Name (OK), recording its caption.
  void AnswerNameDialog(const String& Name, String* Caption = nullptr) {
    WhenReady([] { return TkwBarNameEd::Active && TkwBarNameEd::Active->Visible(); }, [=] {
      if (Caption) *Caption = TkwBarNameEd::Active->Caption();
      TkwBarNameEd::Active->EName()->SetText(Name);
      TkwBarNameEd::Active->SetModalResult(mrOk);
    });
  }
  TkwBarCustomizingForm* Window = nullptr;
  TkwBarButton* Open = nullptr;
  TkwBarButton* Save = nullptr;
  TkwBarSubItem* Recent = nullptr;
  TkwBarButton* Zoom = nullptr;
};

}  // namespace
