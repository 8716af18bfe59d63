// This file implements the customizing popup of a link.
#include "kwBarCustomizingPopup.h"

#include "Dialogs.h"
#include "Forms.h"
#include "kjBase.h"
#include "kwBarButton.h"
#include "kwBarEdit.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwCustomizeStrings.h"

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarCustomizingPopup)

namespace {
TkwBarCustomizingPopup* ActivePopup = nullptr;
TkwBarItemLink* PopupLink = nullptr;
TkwBarItemLinks* PopupLinks = nullptr;

enum TEntryKind { ekButton, ekEdit };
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
  if (!Link) return;
  bool designing = Manager->IsDesigning();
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
      auto* button = MakeTemporary<TkwBarButton>();
      if (entry.Checked) button->SetButtonStyle(bsChecked);
      button->SetGroupIndex(entry.GroupIndex);
      button->OnClick = TNotifyEvent(&Commands, &TPopupCommands::EntryClick);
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
    item->SetCaption(ResString(entry.Tag == 2 && designing ? KW_IDS_CP_CAPTION : entry.Caption));
    item->Tag = entry.Tag;
    TkwBarItemLink* link = links->Add();
    link->SetItem(item);
    link->SetBeginGroup(entry.BeginGroup);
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
void TPopupCommands::EntryClick(TObject* Sender) {
  auto* item = dynamic_cast<TkwBarItem*>(Sender);
  TkwBarItemLink* link = PopupLink;
  if (!item || !link) return;
  PopupLink = nullptr;
  PopupLinks = nullptr;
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
