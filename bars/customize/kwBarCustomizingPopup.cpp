// This file implements the customizing popup of a link.
#include "kwBarCustomizingPopup.h"

#include "Dialogs.h"
#include "Forms.h"
#include "kjBase.h"
#include <algorithm>

#include "ScopeGuard.h"
#include "kwBarButton.h"
#include "kwBarControl.h"
#include "kwBarCustomizingForm.h"
#include "kwBarEdit.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarSubItem.h"
#include "kwBarUtils.h"
#include "kwCustomizeStrings.h"

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarCustomizingPopup)

namespace {
TkwBarCustomizingPopup* ActivePopup = nullptr;
TkwBarItemLink* PopupLink = nullptr;
TkwBarItemLinks* PopupLinks = nullptr;

enum TEntryKind { ekButton, ekEdit, ekSubItem };
struct TEntry {
  int Tag;
  int Caption;
  TEntryKind Kind;
  bool Checked;
  int GroupIndex;
  bool BeginGroup;
};
// The entries the popup shows for a link, by Tag (design-mode entries 8 and 9 included).
constexpr TEntry Entries[] = {
    {0, KW_IDS_CP_RESET, ekButton, false, 0, true},
    {1, KW_IDS_CP_DELETE, ekButton, false, 0, false},
    {2, KW_IDS_CP_NAME, ekEdit, false, 0, true},
    {3, KW_IDS_CP_DEFAULT_STYLE, ekButton, true, -1000, true},
    {4, KW_IDS_CP_TEXT_ONLY_ALWAYS, ekButton, true, -1000, false},
    {5, KW_IDS_CP_TEXT_ONLY_MENUS, ekButton, true, -1000, false},
    {6, KW_IDS_CP_IMAGE_AND_TEXT, ekButton, true, -1000, false},
    {7, KW_IDS_CP_BEGIN_GROUP, ekButton, true, 0, true},
    {8, KW_IDS_CP_VISIBLE, ekButton, true, 0, false},
    {9, KW_IDS_CP_MOST_RECENT, ekButton, true, 0, false},
};
// The design commands of an empty place of a bar or menu; the last one only in a tool bar.
constexpr TEntry DesignEntries[] = {
    {-4, KW_IDS_CP_ADD_SUBITEM, ekButton, false, 0, false},
    {-3, KW_IDS_CP_ADD_BUTTON, ekButton, false, 0, false},
    {-2, KW_IDS_CP_ADD_ITEM, ekSubItem, false, 0, false},
    {-1, KW_IDS_CP_DELETE_BAR, ekButton, false, 0, true},
};
// The Tag of "Add Item"'s entry for the n-th listed item class is ListedClassTag - n.
constexpr int ListedClassTag = -100;

String ResString(int Id) {
  TResStringRec rec{Id};
  return GetLocalizedResourceString(&rec);
}

template <class T>
T* MakeTemporary() {
  auto* item = new T(nullptr);
  AddTemporaryItem(item);
  return item;
}

// The entries' click handlers. An entry's click runs after its menu has closed and freed itself,
// so the handlers live on, and so does the link the popup was opened for: it is dropped when the
// next popup opens or a command has used it.
class TPopupCommands : public TObject {
 public:
  void EntryClick(TObject* Sender);
  void NameAccepted(TObject* Sender);
};
TPopupCommands Commands;
bool RunningDesignCommand = false;

TkwBarButton* MakeEntryButton(const TEntry& Entry) {
  auto* button = MakeTemporary<TkwBarButton>();
  if (Entry.Checked) button->SetButtonStyle(bsChecked);
  button->SetGroupIndex(Entry.GroupIndex);
  button->OnClick = TNotifyEvent(&Commands, &TPopupCommands::EntryClick);
  return button;
}

// "Add Item": a sub-item with a button per item class offered in the add-item lists. Its buttons
// join the temporary items before it, so that the pass that frees it frees them next.
TkwBarSubItem* MakeAddItemSubItem() {
  auto* subItem = new TkwBarSubItem(nullptr);
  for (int i = 0; i < GetListedItemClassCount(); ++i) {
    auto* button = MakeTemporary<TkwBarButton>();
    button->SetCaption(GetListedItemClass(i)->Name);
    button->Tag = ListedClassTag - i;
    button->OnClick = TNotifyEvent(&Commands, &TPopupCommands::EntryClick);
    subItem->ItemLinks()->Add()->SetItem(button);
  }
  AddTemporaryItem(subItem);
  return subItem;
}

void AddEntryLink(TkwBarItemLinks* Links, const TEntry& Entry, TkwBarItem* Item, const String& Caption) {
  Item->SetCaption(Caption);
  Item->Tag = Entry.Tag;
  TkwBarItemLink* link = Links->Add();
  link->SetItem(Item);
  link->SetBeginGroup(Entry.BeginGroup);
}

// Whether the link's item takes the paint styles (its own button kind).
bool TakesPaintStyle(const TkwBarItemLink* Link) {
  auto* button = dynamic_cast<TkwBarButton*>(Link->Item());
  return button && button->IsButtonItem();
}
}  // namespace

TkwBarCustomizingPopup::TkwBarCustomizingPopup(TkwBarManager* Manager, TkwBarItemLink* Link, TkwBarItemLinks* Links)
    : TkwBarOwnLinksPopup(Manager) {
  TkwBarItemLinks* links = ItemLinks();
  PopupLink = Link;
  PopupLinks = Links;
  ActivePopup = this;
  FFirstEntry = links->Count();
  bool designing = Manager->IsDesigning();
  if (!Link) {
    if (!designing) return;
    bool inToolbar = Links && dynamic_cast<TkwBarControl*>(Links->BarControl());
    for (const TEntry& entry : DesignEntries) {
      if (entry.Tag == -1 && !inToolbar) continue;
      TkwBarItem* item = entry.Kind == ekSubItem ? static_cast<TkwBarItem*>(MakeAddItemSubItem()) : MakeEntryButton(entry);
      AddEntryLink(links, entry, item, ResString(entry.Caption));
    }
    Manager->DoShowCustomizingPopup(links);
    return;
  }
  int last = !designing ? 7 : Manager->HasEnhancedStyle() ? 9 : 8;
  bool styles = TakesPaintStyle(Link);
  int style = styles ? int(Link->GetPaintStyle()) : 0;
  for (const TEntry& entry : Entries) {
    if (entry.Tag > last) break;
    TkwBarItem* item;
    if (entry.Kind == ekEdit) {
      auto* edit = MakeTemporary<TkwBarEdit>();
      edit->SetText(Link->GetCaption());
      edit->OnChange = TNotifyEvent(&Commands, &TPopupCommands::NameAccepted);
      item = edit;
    } else {
      TkwBarButton* button = MakeEntryButton(entry);
      if (entry.Tag >= 3 && entry.Tag <= 6) {
        button->SetEnabled(styles);
        button->SetDown(entry.Tag - 3 == style);
      } else if (entry.Tag == 7) {
        button->SetEnabled(Link->Collection() && Link->Index() > 0);
        button->SetDown(Link->BeginGroup());
      } else if (entry.Tag == 8) {
        button->SetDown(Link->Visible());
      } else if (entry.Tag == 9) {
        button->SetDown(Link->MostRecentlyUsed());
      }
      item = button;
    }
    AddEntryLink(links, entry, item, ResString(entry.Tag == 2 && designing ? KW_IDS_CP_CAPTION : entry.Caption));
  }
  Manager->DoShowCustomizingPopup(links);
}

TkwBarCustomizingPopup::~TkwBarCustomizingPopup() {
  if (ActivePopup == this) ActivePopup = nullptr;
}

void TkwBarCustomizingPopup::DoCloseUp() {
  TkwBarManager* manager = GetBarManager();
  if (ActivePopup == this && PopupLink && manager && !manager->IsDestroying())
    if (TkwBarItemControl* control = PopupLink->Control())
      if (TkwBarWindow* window = control->BarWindow(); window && IsLiveBarControl(window) &&
                                                      window->SelectedControl() == control) {
        window->SetSelectedItem(nullptr);
        if (manager->SelectedItemControl() == control) manager->SetSelectedItemControl(nullptr);
      }
  TkwBarOwnLinksPopup::DoCloseUp();
}

namespace {
// Whether Links are still those of one of the manager's bars or items: the popup that showed
// them has gone by the time its command runs.
bool LinksExist(TkwBarManager* Manager, TkwBarItemLinks* Links) {
  for (int i = 0; i < Manager->Bars()->Count(); ++i)
    if (Manager->Bars()->Items(i)->ItemLinks() == Links) return true;
  for (int i = 0; i < Manager->GetItemCount(); ++i)
    if (Manager->GetItem(i)->GetSubItemLinks() == Links) return true;
  return false;
}

// A new item of ItemClass on the owner form, linked into Links after Link (at the end without
// one), its link's control selected. An exception destroys the item and goes on.
void AddDesignItem(TkwBarManager* Manager, TClass ItemClass, TkwBarItemLink* Link, TkwBarItemLinks* Links) {
  TkwBarItem* item = nullptr;
  TkwBarItemLink* created = nullptr;
  try {
    item = dynamic_cast<TkwBarItem*>(ItemClass->Create(Manager->OwnerForm()));
    if (!item) throw EInvalidOperation(ItemClass->Name);
    int category = Manager->Categories()->IndexOf(ResString(KW_IDS_CP_DEFAULT_CATEGORY));
    item->SetCategory(std::max(category, 0));
    item->SetName(MakeUniqueItemName(Manager, ItemClass));
    item->SetCaption(ResString(KW_IDS_CP_NEW_ITEM));
    Links->BeginUpdate();
    TScopeGuard update([&] { Links->EndUpdate(); });
    created = Links->Add();
    created->SetItem(item);
    if (Link) created->SetIndex(Link->Index() + 1);
  } catch (...) {
    delete item;
    throw;
  }
  UpdateCustomizingFormItemCategory(item);
  TkwBarWindow* window = Links->BarControl();
  if (!window || !IsLiveBarControl(window)) return;
  window->RepaintBar();
  if (IsLiveBarControl(window) && created->Control() && !created->ItemRect.IsEmpty())
    window->SetSelectedItem(created->Control());
}

// "Delete Bar": the tool bar whose links the popup showed goes, and its row in the customizing
// window with it.
void DeleteDesignBar(TkwBarItemLinks* Links) {
  auto* bar = dynamic_cast<TkwBar*>(Links->OwnerObject());
  if (!bar) return;
  RemoveCustomizingFormBar(bar);
  delete bar;
}

void RunDesignCommand(int Tag, TkwBarItemLink* Link, TkwBarItemLinks* Links) {
  TkwBarManager* manager = Links ? Links->BarManager() : nullptr;
  if (!manager || !LinksExist(manager, Links)) return;
  if (Link && Link->Collection() != Links) Link = nullptr;
  RunningDesignCommand = true;
  TScopeGuard done([] { RunningDesignCommand = false; });
  if (Tag == -1) {
    DeleteDesignBar(Links);
    return;
  }
  TClass itemClass = Tag == -4 ? TkwBarSubItem::StaticClass()
                     : Tag == -3 ? TkwBarButton::StaticClass()
                                 : GetListedItemClass(ListedClassTag - Tag);
  if (itemClass) AddDesignItem(manager, itemClass, Link, Links);
}

void TPopupCommands::EntryClick(TObject* Sender) {
  auto* item = dynamic_cast<TkwBarItem*>(Sender);
  if (!item) return;
  TkwBarItemLink* link = PopupLink;
  TkwBarItemLinks* links = PopupLinks;
  PopupLink = nullptr;
  PopupLinks = nullptr;
  if (item->Tag < 0) {
    RunDesignCommand(item->Tag, link, links);
    return;
  }
  if (!link) return;
  switch (item->Tag) {
    case 0: link->SetUserDefine(TkwBarUserDefines()); break;
    case 1: delete link; break;
    case 3: case 4: case 5: case 6: link->SetUserPaintStyle(TkwBarPaintStyle(item->Tag - 3)); break;
    case 7: link->SetBeginGroup(!link->BeginGroup()); break;
    case 8: link->SetVisible(!link->Visible()); break;
    case 9: link->SetMostRecentlyUsed(!link->MostRecentlyUsed()); break;
    default: break;
  }
}

void TPopupCommands::NameAccepted(TObject* Sender) {
  auto* edit = dynamic_cast<TkwBarEdit*>(Sender);
  TkwBarItemLink* link = PopupLink;
  TkwBarManager* manager = link ? link->GetBarManager() : nullptr;
  if (!edit || !manager) return;
  String text = edit->Text();
  if (text.empty()) {
    // The popup goes first: the message is modal.
    manager->HideAllMenus();
    MessageBox(ResString(KW_IDS_CP_BLANK_NAME), Application->Title(), MB_OK | MB_ICONERROR);
    return;
  }
  if (manager->IsDesigning()) {
    if (link->Item()) link->Item()->SetCaption(text);
    manager->DesignerModified();
  } else {
    link->SetUserCaption(text);
  }
}

}  // namespace

TkwBarCustomizingPopup* GetActiveCustomizingPopup() { return ActivePopup; }
TkwBarItemLink* GetCustomizingPopupLink() { return ActivePopup ? PopupLink : nullptr; }
bool IsRunningCustomizingDesignCommand() { return RunningDesignCommand; }

void SetCustomizingTopmost(bool On) {
  TkwBarCustomizingPopup* popup = GetActiveCustomizingPopup();
  if (!popup || !popup->HandleAllocated()) return;
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  TkwBarItemLink* link = GetCustomizingPopupLink();
  TkwBarWindow* window = link ? link->GetBarControl() : nullptr;
  if (window && !IsLiveBarControl(window)) window = nullptr;
  if (On) {
    SetWindowPos(popup->Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
    HWND above = popup->Handle();
    for (TkwBarWindow* w = window; w && IsLiveBarControl(w) && w->HandleAllocated(); w = w->ParentBarControl()) {
      // Among the topmost windows first: not every system makes a window topmost for being
      // placed below one.
      SetWindowPos(w->Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
      SetWindowPos(w->Handle(), above, 0, 0, 0, 0, flags);
      above = w->Handle();
    }
    return;
  }
  TkwBarWindow* root = window;
  while (root && root->ParentBarControl() && IsLiveBarControl(root->ParentBarControl())) root = root->ParentBarControl();
  for (auto* w = dynamic_cast<TCustomkwBarControl*>(root); w && IsLiveBarControl(w); w = w->ChildMenu())
    if (w->HandleAllocated() && w != popup) SetWindowPos(w->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(popup->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

void ShowCustomizingPopup(TkwBarWindow* Window, TkwBarItemLink* Link, TPoint ScreenPoint) {
  TkwBarManager* manager = Window ? Window->GetBarManager() : nullptr;
  if (!manager) return;
  if (ActivePopup) ActivePopup->CloseAndFree();
  auto* popup = new TkwBarCustomizingPopup(manager, Link, Window->ItemLinks());
  if (popup->ItemLinks()->Count() == 0) {
    popup->CloseAndFree();
    return;
  }
  TkwPopupRequest request;
  request.Point = ScreenPoint;
  request.OwnerWindow = GetAncestor(Window->Handle(), GA_ROOT);
  popup->ShowPopup(request);
}
