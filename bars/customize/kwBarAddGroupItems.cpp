// This file implements TfrmAddGroupItems, the group-items dialog.
#include "kwBarAddGroupItems.h"

#include <algorithm>

#include "ScopeGuard.h"
#include "kwBarCustomizingForm.h"
#include "kwBarGroups.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwCustomizeStrings.h"

namespace {
// Runs a modal dialog that offers a manager's groups and items in one multi-select list and
// returns the picked objects through the caller's vector. ShowAddGroupItemsDialog creates the
// form, whose constructor lays out the controls and fills the rows; a row pairs a text with an
// object, or with no object when it is a header. Drawing picks a row's layout from its text and
// the type of its object, and FormCloseQuery copies the selected objects out after OK. The form
// keeps plain pointers to the group and the vector, so both must outlive the modal loop.
constexpr TResStringRec kwSAddGroupItemsCaption{KW_IDS_CZ_ADD_GROUP_ITEMS};
constexpr TResStringRec kwSGroupsHeader{KW_IDS_CZ_GROUPS_HEADER};
constexpr TResStringRec kwSGroupItemsOK{KW_IDS_CZ_OK};
constexpr TResStringRec kwSGroupItemsCancel{KW_IDS_CZ_CANCEL};

// A header row's text starts with this mark; it is not drawn.
constexpr char kHeaderMark = '~';
// The empty test comes first, so an empty row text counts as an ordinary row and its first
// character is not read.
bool IsHeader(const String& Text) { return !Text.empty() && Text[0] == kHeaderMark; }
}  // namespace

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TfrmAddGroupItems)

TfrmAddGroupItems* TfrmAddGroupItems::Active = nullptr;

// Group must not be null, since it is dereferenced at once; ShowAddGroupItemsDialog checks it
// before it gets here.
TfrmAddGroupItems::TfrmAddGroupItems(TkwBarGroup* Group, std::vector<TComponent*>* Result)
    : TForm(nullptr, true), FGroup(Group), FResult(Result) {
  TkwBarManager* manager = Group->BarManager();
  // This sets the form's font, so it must come before the canvas takes that font: the sizes below
  // are measured with it.
  PrepareCustomizingDialog(this, manager);
  SetCaption(GetLocalizedResourceString(&kwSAddGroupItemsCaption));

  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  int line = canvas->TextHeight("0");
  int margin = line;
  // Room for 16 rows at the row height set below, plus 4 pixels: a text height of 13 gives 16 * 15
  // + 4 = 244.
  int listWidth = 44 * canvas->TextWidth("0"), listHeight = 16 * (canvas->TextHeight("Qq") + 2) + 4;

  lbGroupItems = new TListBox(this);
  lbGroupItems->SetName("lbGroupItems");
  lbGroupItems->SetParent(this);
  lbGroupItems->SetStyle(lbOwnerDrawFixed);
  lbGroupItems->SetMultiSelect(true);
  lbGroupItems->SetExtendedSelect(true);
  lbGroupItems->SetIntegralHeight(false);
  lbGroupItems->SetBounds(margin, margin, listWidth, listHeight);
  lbGroupItems->OnDrawItem = TDrawItemEvent(this, &TfrmAddGroupItems::lbGroupItemsDrawItem);
  lbGroupItems->OnMeasureItem = TMeasureItemEvent(this, &TfrmAddGroupItems::lbGroupItemsMeasureItem);
  lbGroupItems->SetItemHeight(canvas->TextHeight("Qq") + 2);
  // No background erase (the rows and the filled remainder cover the client area); a change of
  // width repaints the whole list, since the rows are split at half the width.
  FSavedListWindowProc = lbGroupItems->WindowProc;
  // The old procedure is saved first, because ListWindowProc forwards to it and the destructor
  // puts it back.
  lbGroupItems->WindowProc = TWndMethod(this, &TfrmAddGroupItems::ListWindowProc);
  HWND list = lbGroupItems->Handle();
  SetClassLongPtrA(list, GCL_STYLE, GetClassLongPtrA(list, GCL_STYLE) | CS_HREDRAW);

  int buttonWidth = 7 * canvas->TextWidth("0") + 20, buttonHeight = line + 12;
  int buttonsTop = margin + listHeight + margin / 2;
  int right = margin + listWidth;
  btnOk = new TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetCaption(GetLocalizedResourceString(&kwSGroupItemsOK));
  btnOk->SetDefault(true);
  btnOk->ModalResult = mrOk;
  // OK ends 6 pixels before Cancel begins: with right at 300 and buttons 70 wide, OK covers 154 to
  // 224 and Cancel 230 to 300.
  btnOk->SetBounds(right - 2 * buttonWidth - 6, buttonsTop, buttonWidth, buttonHeight);
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption(GetLocalizedResourceString(&kwSGroupItemsCancel));
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  btnCancel->SetBounds(right - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
  SetClientWidth(right + margin);
  SetClientHeight(buttonsTop + buttonHeight + margin);
  OnCloseQuery = TCloseQueryEvent(this, &TfrmAddGroupItems::FormCloseQuery);

  FillList();
  SetActiveControl(lbGroupItems);
}

TfrmAddGroupItems::~TfrmAddGroupItems() {
  // The list is still alive here; messages it gets while the base class tears it down must no
  // longer reach a method of this form.
  if (lbGroupItems) lbGroupItems->WindowProc = FSavedListWindowProc;
}

// Adds the other groups first, then one block for each category that has visible items. Headers
// are added without an object, which is how a selected header ends up as nullptr in the result.
void TfrmAddGroupItems::FillList() {
  TkwBarManager* manager = FGroup->BarManager();
  if (!manager) return;
  TStrings* rows = lbGroupItems->Items();
  if (manager->GetGroupCount() > 1) {
    rows->Add(String(1, kHeaderMark) + GetLocalizedResourceString(&kwSGroupsHeader));
    for (int i = 0; i < manager->GetGroupCount(); ++i) {
      TComponent* group = manager->GetGroup(i);
      // The edited group is left out, so it cannot be picked as a member of itself.
      if (group != FGroup) rows->AddObject(group->Name(), group);
    }
  }
  TkwBarManagerCategories* categories = manager->Categories();
  for (int category = 0; category < categories->Count(); ++category) {
    std::vector<TkwBarItem*> items;
    manager->GetCategoryVisibleItems(category, items);
    // Skipping here, before the header is added, keeps a category without visible items from
    // leaving a lone header.
    if (items.empty()) continue;
    rows->Add(String(1, kHeaderMark) + categories->Get(category));
    for (TkwBarItem* item : items) rows->AddObject(item->Caption(), item);
  }
}

void TfrmAddGroupItems::ListWindowProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // A nonzero result tells Windows that the background is done, which avoids flicker between
    // erase and paint.
    Message.Result = 1;
    return;
  }
  // The saved procedure paints the rows first; the strip below them is filled only after that.
  FSavedListWindowProc(Message);
  if (Message.Msg != WM_PAINT) return;
  // Below the last row: button face (the background is never erased).
  RECT client;
  HWND list = lbGroupItems->Handle();
  GetClientRect(list, &client);
  int count = lbGroupItems->Count();
  if (count > 0) {
    TRect last = lbGroupItems->ItemRect(count - 1);
    // If the last row ends at 90 in a client area 244 high, 90 to 244 is filled; if it ends at or
    // below the bottom edge, nothing is left to fill.
    client.top = std::max<LONG>(client.top, last.Bottom);
  }
  if (client.top >= client.bottom) return;
  HDC dc = GetDC(list);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(list, dc);
}

void TfrmAddGroupItems::lbGroupItemsMeasureItem(TWinControl*, int, int& Height) {
  // The list's canvas has a device context only while a row is drawn; the form's has the same font.
  Canvas()->Font()->Assign(lbGroupItems->Font());
  Height = Canvas()->TextHeight("Qq") + 2;
}

// Draws one of three layouts: a header without its mark, a group as a single text, or an item as
// caption and name on either side of a dividing line.
void TfrmAddGroupItems::lbGroupItemsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* canvas = lbGroupItems->Canvas();
  String text = lbGroupItems->Items()->Get(Index);
  if (IsHeader(text)) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Font()->SetColor(clBtnText);
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 1, text.substr(1));
    return;
  }
  TObject* object = lbGroupItems->Items()->Objects(Index);
  auto* member = dynamic_cast<TComponent*>(object);
  bool selected = State.Contains(odSelected);
  if (member && FGroup->IndexOf(member) >= 0) {
    // Already in the group: greyed, never highlighted.
    canvas->Brush()->SetColor(clWindow);
    canvas->Font()->SetColor(clBtnFace);
  }
  auto* item = dynamic_cast<TkwBarItem*>(object);
  // A row that is neither a header nor a bar item is a group; it has no second text, so it uses
  // the full width.
  if (!item) {
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 1, "   " + text);
    return;
  }
  // A row from 0 to 300 splits at 150: the caption gets 0 to 150, the name starts at 151, and the
  // line is drawn at 150.
  int middle = (Rect.Left + Rect.Right) / 2;
  TRect left = Rect, right = Rect;
  left.Right = middle;
  right.Left = middle + 1;
  canvas->TextRect(left, left.Left + 2, left.Top + 1, "   " + text);
  canvas->TextRect(right, right.Left + 2, right.Top + 1, "   " + item->Name());
  canvas->Pen()->SetColor(selected ? clHighlightText : clWindowText);
  canvas->MoveTo(middle, Rect.Top);
  canvas->LineTo(middle, Rect.Bottom);
}

// Used as the moment to collect the result, while the list still has its selection. CanClose is
// left untouched, and any close other than OK adds nothing.
void TfrmAddGroupItems::FormCloseQuery(TObject*, bool&) {
  if (ModalResult() != mrOk || !FResult) return;
  for (int i = 0; i < lbGroupItems->Count(); ++i)
    if (lbGroupItems->Selected(i))
      FResult->push_back(dynamic_cast<TComponent*>(lbGroupItems->Items()->Objects(i)));
}

bool ShowAddGroupItemsDialog(TkwBarGroup* Group, std::vector<TComponent*>& Result) {
  if (!Group) return false;
  auto* dialog = new TfrmAddGroupItems(Group, &Result);
  // The guard frees the dialog on every way out, an exception from ShowModal included, and clears
  // Active first so that it does not point to a freed form.
  TScopeGuard free([&] {
    TfrmAddGroupItems::Active = nullptr;
    dialog->Free();
  });
  TfrmAddGroupItems::Active = dialog;
  return dialog->ShowModal() == mrOk;
}
