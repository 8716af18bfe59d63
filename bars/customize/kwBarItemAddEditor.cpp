// This file implements TkwBarItemAddEditor, the new-item dialog.
#include "kwBarItemAddEditor.h"

#include <algorithm>

#include "ScopeGuard.h"
#include "kjBase.h"
#include "kwBarCustomizingForm.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwCustomizeStrings.h"

namespace {
// Builds a modal form in code, fills one list with the manager's categories and another with the
// item classes on offer, and creates the chosen item when OK is pressed. Choosing a class proposes
// a free name for it. The item is made while the dialog is still open, so a failure can be
// answered by another try. The calling function reads the finished item from the dialog before
// freeing it.
constexpr TResStringRec kwSAddItemCaption{KW_IDS_CZ_ADD_ITEM};
constexpr TResStringRec kwSItemName{KW_IDS_CZ_ITEM_NAME};
constexpr TResStringRec kwSItemCaption{KW_IDS_CZ_ITEM_CAPTION};
constexpr TResStringRec kwSItemType{KW_IDS_CZ_ITEM_TYPE};
constexpr TResStringRec kwSItemCategory{KW_IDS_CZ_ITEM_CATEGORY};
constexpr TResStringRec kwSItemAddOK{KW_IDS_CZ_OK};
constexpr TResStringRec kwSItemAddCancel{KW_IDS_CZ_CANCEL};
}  // namespace

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarItemAddEditor)

TkwBarItemAddEditor* TkwBarItemAddEditor::Active = nullptr;

TkwBarItemAddEditor::TkwBarItemAddEditor(TkwBarManager* Manager, int Category)
    : TForm(nullptr, true), FManager(Manager) {
  PrepareCustomizingDialog(this, Manager);
  SetFormStyle(fsStayOnTop);
  SetCaption(GetLocalizedResourceString(&kwSAddItemCaption));

  // All sizes derive from text measured in the form's font. With a line height of 16, margin is
  // 16, rowHeight 24 and rowStep 30, so the field of row 2 starts at 16 + 60 = 76 and its label 4
  // lower, centred on it.
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  int line = canvas->TextHeight("0");
  int margin = line;
  int rowHeight = line + 8, rowStep = rowHeight + 6;
  // Labels in one column as wide as the widest, the fields beside them.
  const TResStringRec* labels[] = {&kwSItemName, &kwSItemCaption, &kwSItemType, &kwSItemCategory};
  int labelWidth = 0;
  for (const TResStringRec* label : labels)
    labelWidth = std::max(labelWidth, canvas->TextWidth(GetLocalizedResourceString(label)));
  int fieldLeft = margin + labelWidth + 8, fieldWidth = 26 * canvas->TextWidth("0");
  for (int row = 0; row < 4; ++row) {
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetCaption(GetLocalizedResourceString(labels[row]));
    label->SetBounds(margin, margin + row * rowStep + (rowHeight - line) / 2, labelWidth, line + 2);
  }
  auto edit = [&](int Row) {
    auto* control = new TEdit(this);
    control->SetParent(this);
    control->SetBounds(fieldLeft, margin + Row * rowStep, fieldWidth, rowHeight);
    return control;
  };
  auto combo = [&](int Row) {
    auto* control = new TComboBox(this);
    control->SetParent(this);
    control->SetStyle(csDropDownList);
    control->SetBounds(fieldLeft, margin + Row * rowStep, fieldWidth, rowHeight);
    return control;
  };
  Edit1 = edit(0);
  Edit2 = edit(1);
  ComboBox1 = combo(2);
  ComboBox2 = combo(3);

  int buttonWidth = 7 * canvas->TextWidth("0") + 20, buttonHeight = line + 12;
  int buttonsTop = margin + 4 * rowStep + margin / 2;
  int right = fieldLeft + fieldWidth;
  // Unlike Cancel, this button has no ModalResult: a click must not close the dialog before the
  // item exists, so BOkClick sets the result itself.
  BOk = new TButton(this);
  BOk->SetParent(this);
  BOk->SetCaption(GetLocalizedResourceString(&kwSItemAddOK));
  BOk->SetDefault(true);
  BOk->SetBounds(right - 2 * buttonWidth - 6, buttonsTop, buttonWidth, buttonHeight);
  BOk->OnClick = TNotifyEvent(this, &TkwBarItemAddEditor::BOkClick);
  BCancel = new TButton(this);
  BCancel->SetParent(this);
  BCancel->SetCaption(GetLocalizedResourceString(&kwSItemAddCancel));
  BCancel->ModalResult = mrCancel;
  BCancel->Cancel = true;
  BCancel->SetBounds(right - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
  SetClientWidth(right + margin);
  SetClientHeight(buttonsTop + buttonHeight + margin);

  TkwBarManagerCategories* categories = Manager->Categories();
  for (int i = 0; i < categories->Count(); ++i) ComboBox2->Items()->Add(categories->Get(i));
  ComboBox2->SetItemIndex(Category >= 0 && Category < categories->Count() ? Category : 0);
  // Rows are added in class index order, because the handlers turn the selected row straight back
  // into a class with GetListedItemClass.
  for (int i = 0; i < GetListedItemClassCount(); ++i) ComboBox1->Items()->Add(GetListedItemClass(i)->Name);
  ComboBox1->OnClick = TNotifyEvent(this, &TkwBarItemAddEditor::ComboBox1Click);
  ComboBox1->SetItemIndex(0);
  // Runs the handler directly so that Edit1 already holds a name for the first class when the
  // dialog appears.
  ComboBox1Click(ComboBox1);
  SetActiveControl(Edit1);
}

// Replaces whatever name was typed, since the proposal depends on the class chosen.
void TkwBarItemAddEditor::ComboBox1Click(TObject*) {
  TClass itemClass = GetListedItemClass(ComboBox1->ItemIndex());
  if (itemClass) Edit1->SetText(MakeUniqueItemName(FManager, itemClass));
}

void TkwBarItemAddEditor::BOkClick(TObject*) {
  TClass itemClass = GetListedItemClass(ComboBox1->ItemIndex());
  if (!itemClass) return;
  TkwBarItem* item = nullptr;
  try {
    // The manager's form is the owner, so the item outlives this dialog. A wrong type, or a name
    // refused with an exception, ends in the handler below.
    item = dynamic_cast<TkwBarItem*>(itemClass->Create(FManager->OwnerForm()));
    if (!item) throw EInvalidOperation(itemClass->Name);
    item->SetName(Edit1->Text());
    item->SetCategory(ComboBox2->ItemIndex());
    item->SetCaption(Edit2->Text());
    NotifyDesignerOfManager(FManager);
  } catch (const Exception&) {
    // No message: the dialog stays open with a name that is free.
    delete item;
    ComboBox1Click(ComboBox1);
    Edit1->SetFocus();
    return;
  }
  // Set only once every step has succeeded; after Cancel it is still nullptr.
  ABarItem = item;
  SetModalResult(mrOk);
}

TkwBarItem* ShowAddItemDialog(TkwBarManager* Manager, int Category) {
  if (!Manager) return nullptr;
  auto* dialog = new TkwBarItemAddEditor(Manager, Category);
  // The guard runs after the return value has been read, so ABarItem is fetched while the dialog
  // still exists.
  TScopeGuard free([&] {
    TkwBarItemAddEditor::Active = nullptr;
    dialog->Free();
  });
  TkwBarItemAddEditor::Active = dialog;
  if (dialog->ShowModal() != mrOk) return nullptr;
  return dialog->ABarItem;
}
