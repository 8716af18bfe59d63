// This file implements the groups page of TkwBarCustomizingForm, shown while the manager is being
// designed: the manager's bar groups, the members of the selected group, and the buttons and
// keys that add, delete and reorder both.
#include <algorithm>
#include <exception>

#include "kwBarAddGroupItems.h"
#include "kwBarCustomizingForm.h"
#include "kwBarGroups.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwCustomizeStrings.h"

namespace {
// Fills two linked list boxes, groups on the left and the selected group's members beside them,
// and carries out the commands given on them. A command changes the manager or the group first,
// then the lists are refilled through SelectGroup or SelectGroupItems, and both end in
// UpdateGroupButtons. The rows hold plain pointers to the components, so the lists must be
// refilled after a deletion before a row's object is used. FGroupItemsFocused, set by the list
// last entered, decides whether the move buttons act on groups or on members.
String GroupString(int Id) {
  TResStringRec rec{Id};
  return GetLocalizedResourceString(&rec);
}

// "kwBarGroup1", "kwBarGroup2", ...: the first name no component of Owner has.
String UniqueGroupName(TComponent* Owner) {
  // The loop ends at the first free number, so gaps are reused: with kwBarGroup1 and kwBarGroup3
  // taken, the result is kwBarGroup2. Without an owner there is nothing to clash with, and
  // kwBarGroup1 is returned at once.
  for (int n = 1;; ++n) {
    String name = "kwBarGroup" + std::to_string(n);
    if (!Owner || !Owner->FindComponent(name)) return name;
  }
}

// The members come out in row order, top to bottom. The move handlers rely on this when they take
// the front and the back as the ends of the selection.
std::vector<TComponent*> SelectedMembers(TListBox* List) {
  std::vector<TComponent*> members;
  for (int i = 0; i < List->Count(); ++i)
    if (List->Selected(i)) members.push_back(dynamic_cast<TComponent*>(List->Items()->Objects(i)));
  return members;
}
}  // namespace

void TkwBarCustomizingForm::BuildGroupsPage() {
  using F = TkwBarCustomizingForm;
  TabSheet5 = new TTabSheet(this);
  TabSheet5->SetPageControl(PageControl);
  TabSheet5->SetCaption(GroupString(KW_IDS_DM_GROUPS_PAGE));

  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  // The two extra pixels leave one above and one below the text, which the draw handlers put at
  // Rect.Top + 1: text 13 pixels high gives rows of 15.
  int rowHeight = measure.Canvas()->TextHeight("Qq") + 2;
  // The label is passed by reference, so the call sets the form's own label field as well as
  // returning the new list box.
  auto list = [&](int Left, int Width, TLabel*& Label, int Caption) {
    Label = new TLabel(this);
    Label->SetParent(TabSheet5);
    Label->SetBounds(Left, 6, Width, 14);
    Label->SetCaption(GroupString(Caption));
    auto* box = new TListBox(this);
    box->SetParent(TabSheet5);
    box->SetStyle(lbOwnerDrawVariable);
    box->SetIntegralHeight(false);
    box->SetBounds(Left, 22, Width, 196);
    box->SetItemHeight(rowHeight);
    Label->SetFocusControl(box);
    return box;
  };
  lbGroups = list(8, 110, LabelGroups, KW_IDS_DM_GROUPS);
  lbGroups->OnClick = TNotifyEvent(this, &F::lbGroupsClick);
  lbGroups->OnDrawItem = TDrawItemEvent(this, &F::lbGroupsDrawItem);
  lbGroups->OnMeasureItem = TMeasureItemEvent(this, &F::lbGroupsMeasureItem);
  lbGroups->OnEnter = TNotifyEvent(this, &F::lbGroupsEnter);
  lbGroups->OnKeyDown = TKeyEvent(this, &F::lbGroupsKeyDown);
  lbGroupItems = list(124, 162, LabelGroupItems, KW_IDS_DM_GROUP_ITEMS);
  // Rows of a fixed-height list take the height already given by SetItemHeight, so this list has
  // no OnMeasureItem handler.
  lbGroupItems->SetStyle(lbOwnerDrawFixed);
  lbGroupItems->SetMultiSelect(true);
  lbGroupItems->SetExtendedSelect(true);
  lbGroupItems->OnClick = TNotifyEvent(this, &F::lbGroupItemsClick);
  lbGroupItems->OnDrawItem = TDrawItemEvent(this, &F::lbGroupItemsDrawItem);
  lbGroupItems->OnEnter = TNotifyEvent(this, &F::lbGroupItemsEnter);
  lbGroupItems->OnKeyDown = TKeyEvent(this, &F::lbGroupItemsKeyDown);

  auto button = [&](int Left, int Top, int Width, int Caption, void (F::*Handler)(TObject*)) {
    auto* b = new TButton(this);
    b->SetParent(TabSheet5);
    b->SetBounds(Left, Top, Width, 23);
    b->SetCaption(GroupString(Caption));
    b->OnClick = TNotifyEvent(this, Handler);
    return b;
  };
  btnGroupAdd = button(8, 224, 53, KW_IDS_DM_GROUP_ADD, &F::btnGroupAddClick);
  btnGroupDelete = button(65, 224, 53, KW_IDS_DM_GROUP_DELETE, &F::btnGroupDeleteClick);
  btnGroupItemAdd = button(124, 224, 86, KW_IDS_DM_GROUP_ITEM_ADD, &F::btnGroupItemAddClick);
  btnGroupItemDelete = button(214, 224, 72, KW_IDS_DM_GROUP_ITEM_DELETE, &F::btnGroupItemDeleteClick);
  btnMoveUp = button(292, 22, 62, KW_IDS_DM_MOVE_UP, &F::btnMoveUpClick);
  btnMoveDown = button(292, 52, 62, KW_IDS_DM_MOVE_DOWN, &F::btnMoveDownClick);
  // This has to come last: it ends in UpdateGroupButtons, which uses both lists and the six
  // buttons created above.
  SelectGroup(0);
}

// Null stands for three cases alike: the page is not built, no row is selected, or the row's
// object is not a group. The button handlers check for it and then do nothing.
TkwBarGroup* TkwBarCustomizingForm::SelectedGroup() const {
  if (!lbGroups) return nullptr;
  int row = lbGroups->ItemIndex();
  return row < 0 ? nullptr : dynamic_cast<TkwBarGroup*>(lbGroups->Items()->Objects(row));
}

void TkwBarCustomizingForm::SelectGroup(int Row) {
  lbGroups->Items()->Clear();
  for (int i = 0; i < FManager->GetGroupCount(); ++i) {
    TComponent* group = FManager->GetGroup(i);
    lbGroups->Items()->AddObject(group->Name(), group);
  }
  // std::clamp needs a low bound not above the high one, so the empty list is handled apart and
  // gets -1. With three groups, Row 3 becomes 2 and Row -1 becomes 0.
  lbGroups->SetItemIndex(lbGroups->Count() > 0 ? std::clamp(Row, 0, lbGroups->Count() - 1) : -1);
  SelectGroupItems({});
}

// Selected is matched by pointer, so a member keeps its selection wherever it now stands in the
// group, and one that has left the group is simply dropped. With no group selected the list stays
// empty.
void TkwBarCustomizingForm::SelectGroupItems(const std::vector<TComponent*>& Selected) {
  lbGroupItems->Items()->Clear();
  if (TkwBarGroup* group = SelectedGroup())
    for (int i = 0; i < group->Count(); ++i) {
      TComponent* member = group->Items(i);
      int row = lbGroupItems->Items()->AddObject(member->Name(), member);
      if (std::find(Selected.begin(), Selected.end(), member) != Selected.end()) lbGroupItems->SetSelected(row, true);
    }
  UpdateGroupButtons();
}

void TkwBarCustomizingForm::UpdateGroups() {
  if (!lbGroups) return;
  // The selected group stays selected wherever it went; when it went, its row is kept. The group
  // may be in its destructor: it is only compared.
  int row = lbGroups->ItemIndex();
  // With no row selected, row stays -1 and SelectGroup turns that into the first group, if there
  // is one.
  TObject* selected = row >= 0 ? lbGroups->Items()->Objects(row) : nullptr;
  for (int i = 0; i < FManager->GetGroupCount(); ++i)
    if (FManager->GetGroup(i) == selected) row = i;
  SelectGroup(row);
}

void TkwBarCustomizingForm::UpdateGroupItems() {
  // The selected members are collected before SelectGroupItems runs, because it clears the list
  // and the selection with it.
  if (lbGroupItems) SelectGroupItems(SelectedMembers(lbGroupItems));
}

void TkwBarCustomizingForm::UpdateGroupButtons() {
  int group = lbGroups->ItemIndex();
  bool hasGroup = group >= 0;
  btnGroupDelete->SetEnabled(hasGroup);
  btnGroupItemAdd->SetEnabled(hasGroup);
  // The ends of the selection are enough to decide the moves. With rows 1 and 3 of five selected,
  // first is 1 and last is 3, so there is room both above and below; with row 0 in the selection,
  // moving up is disabled.
  int first = -1, last = -1;
  for (int i = 0; i < lbGroupItems->Count(); ++i)
    if (lbGroupItems->Selected(i)) {
      if (first < 0) first = i;
      last = i;
    }
  btnGroupItemDelete->SetEnabled(first >= 0);
  if (FGroupItemsFocused) {
    btnMoveUp->SetEnabled(first > 0);
    btnMoveDown->SetEnabled(last >= 0 && last < lbGroupItems->Count() - 1);
  } else {
    btnMoveUp->SetEnabled(group > 0);
    btnMoveDown->SetEnabled(hasGroup && group < lbGroups->Count() - 1);
  }
}

void TkwBarCustomizingForm::lbGroupsClick(TObject*) { SelectGroupItems({}); }

void TkwBarCustomizingForm::lbGroupsMeasureItem(TWinControl*, int, int& Height) {
  // The list's canvas has a device context only while a row is drawn; the form's has the same font.
  Canvas()->Font()->Assign(lbGroups->Font());
  // This must give the same height as rowHeight in BuildGroupsPage, or the text would no longer
  // fit its row evenly.
  Height = Canvas()->TextHeight("Qq") + 2;
}

void TkwBarCustomizingForm::lbGroupsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  // A group that has no members is greyed: it does nothing yet.
  TCanvas* canvas = lbGroups->Canvas();
  auto* group = dynamic_cast<TkwBarGroup*>(lbGroups->Items()->Objects(Index));
  // The selected row keeps the colour it was given, since grey text would be hard to read on the
  // highlight.
  if (group && group->Count() == 0 && lbGroups->ItemIndex() != Index) canvas->Font()->SetColor(clGrayText);
  canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 1, lbGroups->Items()->Get(Index));
}

void TkwBarCustomizingForm::lbGroupItemsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  // An item: its name, then its caption after a line; a group: its name alone.
  TCanvas* canvas = lbGroupItems->Canvas();
  String name = lbGroupItems->Items()->Get(Index);
  auto* item = dynamic_cast<TkwBarItem*>(lbGroupItems->Items()->Objects(Index));
  if (!item) {
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 1, name);
    return;
  }
  // The line has a pixel column of its own: in a row from 0 to 160 the name is clipped to 0..79,
  // the line stands at 80 and the caption starts at 81.
  int middle = (Rect.Left + Rect.Right) / 2;
  TRect left = Rect, right = Rect;
  left.Right = middle;
  right.Left = middle + 1;
  canvas->TextRect(left, left.Left + 2, left.Top + 1, name);
  canvas->TextRect(right, right.Left + 2, right.Top + 1, RemoveAmpersands(item->Caption()));
  canvas->Pen()->SetColor(State.Contains(odSelected) ? clHighlightText : clBtnShadow);
  canvas->MoveTo(middle, Rect.Top);
  canvas->LineTo(middle, Rect.Bottom);
}

void TkwBarCustomizingForm::lbGroupsEnter(TObject*) {
  // The flag outlives the focus: after a click on a move button it still tells which list was used
  // last.
  FGroupItemsFocused = false;
  UpdateGroupButtons();
}

void TkwBarCustomizingForm::lbGroupItemsEnter(TObject*) {
  FGroupItemsFocused = true;
  UpdateGroupButtons();
}

void TkwBarCustomizingForm::lbGroupItemsClick(TObject*) { UpdateGroupButtons(); }

void TkwBarCustomizingForm::lbGroupsKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // With Shift, Ctrl or Alt held, the key is left to the list box. A handled key is set to 0 below
  // so that it is not processed further.
  if (!Shift.Empty()) return;
  if (Key == VK_INSERT)
    btnGroupAddClick(this);
  else if (Key == VK_DELETE)
    btnGroupDeleteClick(this);
  else
    return;
  Key = 0;
}

void TkwBarCustomizingForm::lbGroupItemsKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (!Shift.Empty()) return;
  if (Key == VK_INSERT)
    btnGroupItemAddClick(this);
  else if (Key == VK_DELETE)
    btnGroupItemDeleteClick(this);
  else
    return;
  Key = 0;
}

void TkwBarCustomizingForm::btnGroupAddClick(TObject*) {
  TkwBarGroup* group = FManager->AddGroup();
  // The name is set before the list is refilled, because the rows show the name the group has at
  // that moment.
  group->SetName(UniqueGroupName(group->Owner()));
  SelectGroup(group->GetIndex());
}

void TkwBarCustomizingForm::btnGroupDeleteClick(TObject*) {
  TkwBarGroup* group = SelectedGroup();
  if (!group) return;
  // The next group takes the row; the previous one when the last was deleted.
  int row = lbGroups->ItemIndex();
  // The row number was read beforehand and is clamped by SelectGroup: when row 2 of three groups
  // is deleted, two remain and 2 becomes 1.
  delete group;
  SelectGroup(row);
}

void TkwBarCustomizingForm::btnGroupItemAddClick(TObject*) {
  TkwBarGroup* group = SelectedGroup();
  if (!group) return;
  std::vector<TComponent*> chosen;
  if (!ShowAddGroupItemsDialog(group, chosen)) return;
  chosen.erase(std::remove(chosen.begin(), chosen.end(), nullptr), chosen.end());
  // A group that holds this one refuses to join it: the others join all the same, and the refusal
  // is reported once the list shows them.
  std::exception_ptr refused;
  std::vector<TComponent*> added;
  for (TComponent* member : chosen) {
    try {
      group->Add(member);
      added.push_back(member);
    } catch (const Exception&) {
      // The first refusal is the one kept for the user; later ones are dropped while the loop goes
      // on with the remaining members.
      if (!refused) refused = std::current_exception();
    }
  }
  SelectGroupItems(added);
  if (refused) std::rethrow_exception(refused);
}

void TkwBarCustomizingForm::btnGroupItemDeleteClick(TObject*) {
  TkwBarGroup* group = SelectedGroup();
  if (!group) return;
  int first = -1;
  for (int i = 0; i < lbGroupItems->Count(); ++i)
    if (lbGroupItems->Selected(i) && first < 0) first = i;
  if (first < 0) return;
  // SelectedMembers returns a separate vector, so the loop does not depend on the list's rows
  // while members leave the group.
  for (TComponent* member : SelectedMembers(lbGroupItems)) group->Remove(member);
  // The member now at the first deleted row is selected (the last one when none is).
  std::vector<TComponent*> next;
  // With rows 1 and 3 of five selected, three members remain and min(1, 2) picks index 1, the
  // member that was in row 2.
  if (group->Count() > 0) next.push_back(group->Items(std::min(first, group->Count() - 1)));
  SelectGroupItems(next);
}

void TkwBarCustomizingForm::btnMoveUpClick(TObject*) {
  TkwBarGroup* group = SelectedGroup();
  if (!group) return;
  if (!FGroupItemsFocused) {
    int index = group->GetIndex();
    if (index <= 0) return;
    group->SetIndex(index - 1);
    SelectGroup(index - 1);
    return;
  }
  std::vector<TComponent*> selected = SelectedMembers(lbGroupItems);
  // The selection moves as a whole or not at all: if its topmost member is already first, nothing
  // moves. An index of -1, for a member not in the group, stops here too.
  if (selected.empty() || group->IndexOf(selected.front()) <= 0) return;
  // Going from the top down lets each member step over an unselected neighbour. In A B C D with B
  // and C selected, B moves first (B A C D), then C (B C A D); in the other order the second move
  // would undo the first.
  for (TComponent* member : selected) {
    int index = group->IndexOf(member);
    group->Move(index, index - 1);
  }
  SelectGroupItems(selected);
}

void TkwBarCustomizingForm::btnMoveDownClick(TObject*) {
  TkwBarGroup* group = SelectedGroup();
  if (!group) return;
  if (!FGroupItemsFocused) {
    int index = group->GetIndex();
    if (index >= FManager->GetGroupCount() - 1) return;
    group->SetIndex(index + 1);
    SelectGroup(index + 1);
    return;
  }
  std::vector<TComponent*> selected = SelectedMembers(lbGroupItems);
  if (selected.empty() || group->IndexOf(selected.back()) >= group->Count() - 1) return;
  // This runs from the bottom up for the same reason: in A B C D with B and C selected, C has to
  // pass D before B can follow it.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    int index = group->IndexOf(*it);
    group->Move(index, index + 1);
  }
  SelectGroupItems(selected);
}

void UpdateCustomizingFormGroups() {
  // Without an active customizing form there is nothing to refresh, and the next form fills its
  // lists when its page is built.
  if (TkwBarCustomizingForm* form = GetActiveCustomizingForm()) form->UpdateGroups();
}

void UpdateCustomizingFormGroupItems() {
  if (TkwBarCustomizingForm* form = GetActiveCustomizingForm()) form->UpdateGroupItems();
}
