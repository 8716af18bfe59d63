// Tests of the utility library's two combos that drop a list down, the data-aware combo box with
// stored values and the lookup combo, against the rule of every drop-down list
// (DropDownListCases.h).
#include "DropDownListCases.h"

#include "OxDBComboBox.h"
#include "OxLookupCombo.h"

namespace {

using namespace drop_down_cases;

// The combo box of the record window's diagnoses: the texts listed, their codes stored.
TWinControl* MakeStoredValuesCombo(const TListPlace& Place) {
  return ComboOfCodes<TOxDBComboBox>(Place, [&](TOxDBComboBox* Combo) {
    for (const auto& [Code, Text] : kCodes) {
      Combo->Items()->Add(Text);
      Combo->Values()->Add(Code);
    }
    Combo->SetDropDownCount(Place.RowsShown);
  });
}

TWinControl* MakeUtilityLookupCombo(const TListPlace& Place) {
  return ComboOfCodes<TOxDBLookupCombo>(Place, [&](TOxDBLookupCombo* Combo) {
    Combo->SetLookupSource(Place.CodesSource);
    Combo->SetLookupField("CODE");
    Combo->SetLookupDisplay("LIB");
    Combo->DropDownCount = Place.RowsShown;
  });
}

TPoint UtilityLookupRow(TWinControl* Combo, int Index) {
  TOxDBLookupList* List = static_cast<TOxDBLookupCombo*>(Combo)->List();
  return OnScreen(List, 40, Index * List->ItemHeight() + List->ItemHeight() / 2);
}

String UtilityLookupHighlighted(TWinControl* Combo) { return static_cast<TOxDBLookupCombo*>(Combo)->List()->Value(); }

const TListKind kStoredValuesCombo{"OxDBComboBox", MakeStoredValuesCombo, NativeListRow, NativeListHighlighted};
const TListKind kUtilityLookupCombo{"OxDBLookupCombo", MakeUtilityLookupCombo, UtilityLookupRow,
                                    UtilityLookupHighlighted};

INSTANTIATE_TEST_SUITE_P(Utility, DropDownListCase,
                         testing::ValuesIn(DropDownListKinds({&kStoredValuesCombo, &kUtilityLookupCombo})), CaseName);

}  // namespace
