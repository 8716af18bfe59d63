// Tests of the data-aware library's combo box (shown texts, stored codes) and lookup combo against
// the rule of every drop-down list (DropDownListCases.h).
#include "DropDownListCases.h"

#include "Qvdbcomb.h"
#include "qvdblook.h"

namespace {

using namespace drop_down_cases;

// The texts listed, their codes stored (shown text TAB code).
TWinControl* MakeCodeListCombo(const TListPlace& Place) {
  return ComboOfCodes<TqvDBComboBox>(Place, [&](TqvDBComboBox* Combo) {
    Combo->SetStyle(csDropDownList);
    Combo->SetMapList(true);
    TStringList Lines;
    for (const auto& [Code, Text] : kCodes) Lines.Add(String(Text) + "\t" + Code);
    Combo->SetItems(&Lines);
    Combo->DropDownCount = Place.RowsShown;
  });
}

TPoint CodeListRow(TWinControl* Combo, int Index) {
  TqvPopupListbox* List = static_cast<TqvDBComboBox*>(Combo)->ListBox();
  TRect Row = List->ItemRect(Index);
  return OnScreen(List, (Row.Left + Row.Right) / 2, (Row.Top + Row.Bottom) / 2);
}

TWinControl* MakeCodeLookupCombo(const TListPlace& Place) {
  return ComboOfCodes<TqvDBLookupCombo>(Place, [&](TqvDBLookupCombo* Combo) {
    Combo->SetLookupTable(Place.Codes);
    Combo->SetLookupField("CODE");
    Combo->Selected()->Add("LIB\t30\tLibell\xE9");
    Combo->DropDownCount = Place.RowsShown;
  });
}

// A data row of the open grid, below its titles.
TPoint CodeLookupRow(TWinControl* Combo, int Index) {
  TqvPopupGrid* List = static_cast<TqvDBLookupCombo*>(Combo)->List();
  int Row = Index + List->TitleRowCount();
  int Y = 0;
  for (int i = 0; i < Row; ++i) Y += List->RowHeights(i) + List->GridLineWidth();
  return OnScreen(List, List->ClientWidth() / 2, Y + List->RowHeights(Row) / 2);
}

String CodeListHighlighted(TWinControl* Combo) {
  return CodeOfRow(static_cast<TqvDBComboBox*>(Combo)->ListBox()->ItemIndex());
}

String CodeLookupHighlighted(TWinControl* Combo) { return static_cast<TqvDBLookupCombo*>(Combo)->LookupValue(); }

const TListKind kCodeListCombo{"qvDBComboBox", MakeCodeListCombo, CodeListRow, CodeListHighlighted};
const TListKind kCodeLookupCombo{"qvDBLookupCombo", MakeCodeLookupCombo, CodeLookupRow, CodeLookupHighlighted};

INSTANTIATE_TEST_SUITE_P(DataAware, DropDownListCase,
                         testing::ValuesIn(DropDownListKinds({&kCodeListCombo, &kCodeLookupCombo})), CaseName);

}  // namespace
