// This file implements the all-commands page of TkwBarCustomizingForm, shown while the manager is
// being designed: every command that has a category, or only those that may have a shortcut, in
// three columns (name, caption, shortcut).
#include <algorithm>

#include "Menus.h"
#include "TypInfo.h"
#include "kwBarCustomizingForm.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwCustomizeStrings.h"

namespace {
// Fills and draws a list of commands whose three columns are as wide as their widest texts.
// UpdateAllCommands rebuilds the rows and then calls UpdateAllCommandWidths, which stores the
// widths that LAllCommandsDrawItem uses to place the cells; a changed text therefore needs a new
// measurement. Rows hold plain item pointers, and both measuring and drawing read the items
// through them, so a row must go before its item is used no more.
constexpr int kColumnGap = 10;  // between a column's widest text and the next column

String PageString(int Id) {
  TResStringRec rec{Id};
  return GetLocalizedResourceString(&rec);
}

// The three column texts of a command.
String ColumnText(TkwBarItem* Item, int Column) {
  switch (Column) {
    case 0: return Item->Name();
    case 1: return RemoveAmpersands(Item->Caption());
    default: return ShortCutToText(Item->ShortCut());
  }
}
}  // namespace

void TkwBarCustomizingForm::BuildAllCommandsPage() {
  TabSheet4 = new TTabSheet(this);
  TabSheet4->SetPageControl(PageControl);
  TabSheet4->SetCaption(PageString(KW_IDS_DM_ALL_COMMANDS_PAGE));
  CBShowCommandsWithShortCut = new TCheckBox(this);
  CBShowCommandsWithShortCut->SetParent(TabSheet4);
  CBShowCommandsWithShortCut->SetBounds(8, 6, 344, 17);
  CBShowCommandsWithShortCut->SetCaption(PageString(KW_IDS_DM_SHORTCUT_COMMANDS));
  CBShowCommandsWithShortCut->OnClick = TNotifyEvent(this, &TkwBarCustomizingForm::CBShowCommandsWithShortCutClick);
  LAllCommands = new TListBox(this);
  LAllCommands->SetParent(TabSheet4);
  LAllCommands->SetStyle(lbOwnerDrawFixed);
  LAllCommands->SetIntegralHeight(false);
  LAllCommands->SetBounds(8, 28, 344, 224);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  // Measured on a bitmap with the form's font, plus 2 pixels because the texts are drawn one pixel
  // below the row's top.
  LAllCommands->SetItemHeight(measure.Canvas()->TextHeight("Qq") + 2);
  LAllCommands->OnDrawItem = TDrawItemEvent(this, &TkwBarCustomizingForm::LAllCommandsDrawItem);
  // This has to come last: it reads the check box and fills the list created above.
  UpdateAllCommands();
}

void TkwBarCustomizingForm::UpdateAllCommands() {
  // The page is built only in design mode, but the update functions are also called without it;
  // then there is nothing to do.
  if (!LAllCommands) return;
  bool shortCutOnly = CBShowCommandsWithShortCut->Checked();
  // Read before the rows are cleared, since clearing loses the selection.
  int row = LAllCommands->ItemIndex();
  LAllCommands->Items()->Clear();
  for (int i = 0; i < FManager->GetItemCount(); ++i) {
    TkwBarItem* item = FManager->GetItem(i);
    // The filter asks whether the item's class has a ShortCut property, not whether a shortcut is
    // assigned, so commands with an empty third column can remain.
    if (item->Category() < 0 || (shortCutOnly && !GetPropInfo(item, "ShortCut"))) continue;
    LAllCommands->Items()->AddObject(item->Name(), item);
  }
  // The selection returns by row, not by item: row 7 with 5 rows left becomes 4, and no selection
  // (-1) becomes row 0.
  if (LAllCommands->Count() > 0) LAllCommands->SetItemIndex(std::clamp(row, 0, LAllCommands->Count() - 1));
  UpdateAllCommandWidths();
}

void TkwBarCustomizingForm::UpdateAllCommandWidths() {
  if (!LAllCommands) return;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(LAllCommands->Font());
  // Starting again from zero lets a column shrink when its widest text is gone.
  std::fill(std::begin(FAllCommandWidths), std::end(FAllCommandWidths), 0);
  for (int i = 0; i < LAllCommands->Count(); ++i) {
    auto* item = static_cast<TkwBarItem*>(LAllCommands->Items()->Objects(i));
    for (int column = 0; column < 3; ++column)
      FAllCommandWidths[column] = std::max(FAllCommandWidths[column], measure.Canvas()->TextWidth(ColumnText(item, column)));
  }
  // The 30 pixels cover the two gaps of 10 and leave 10 after the last column: widths 100, 150 and
  // 60 give 340.
  int extent = FAllCommandWidths[0] + FAllCommandWidths[1] + FAllCommandWidths[2] + 30;
  SendMessageA(LAllCommands->Handle(), LB_SETHORIZONTALEXTENT, WPARAM(extent), 0);
  LAllCommands->Invalidate();
}

void TkwBarCustomizingForm::LAllCommandsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* canvas = LAllCommands->Canvas();
  auto* item = static_cast<TkwBarItem*>(LAllCommands->Items()->Objects(Index));
  // The whole row is filled first, because the cells drawn below do not cover everything to the
  // right of the last column.
  canvas->FillRect(Rect);
  int left = Rect.Left;
  for (int column = 0; column < 3; ++column) {
    if (column > 0) {
      // A one-pixel line halfway in the gap before the column.
      canvas->Pen()->SetColor(State.Contains(odSelected) ? clHighlightText : clBtnShadow);
      canvas->MoveTo(left - kColumnGap / 2, Rect.Top);
      canvas->LineTo(left - kColumnGap / 2, Rect.Bottom);
    }
    // With a first width of 100, its cell is 0 to 104, the line stands at 105 and the second
    // column starts at 110.
    TRect cell(left, Rect.Top, left + FAllCommandWidths[column] + 4, Rect.Bottom);
    canvas->TextRect(cell, cell.Left + 2, cell.Top + 1, ColumnText(item, column));
    left += FAllCommandWidths[column] + kColumnGap;
  }
}

void TkwBarCustomizingForm::CBShowCommandsWithShortCutClick(TObject*) { UpdateAllCommands(); }

void UpdateCustomizingFormAllCommandWidths() {
  if (TkwBarCustomizingForm* form = GetActiveCustomizingForm()) form->UpdateAllCommandWidths();
}
