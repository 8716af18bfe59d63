// Tests of the data-aware combo box's dropped list against the rule of every drop-down list
// (DropDownListCases.h), in both its styles: a list of choices only, and an edit that shows a value
// no row holds as its text.
#include "DropDownListCases.h"

namespace {

using namespace drop_down_cases;

// The codes themselves listed: the box writes the text it shows.
TWinControl* MakeDBComboBoxOfCodes(const TListPlace& Place, TComboBoxStyle Style) {
  return ComboOfCodes<TDBComboBox>(Place, [&](TDBComboBox* Combo) {
    Combo->SetStyle(Style);
    for (const auto& [Code, Text] : kCodes) Combo->Items()->Add(Code);
    Combo->SetDropDownCount(Place.RowsShown);
  });
}

const TListKind kDBComboBoxChoicesOnly{"DBComboBoxList", [](const TListPlace& P) { return MakeDBComboBoxOfCodes(P, csDropDownList); },
                             NativeListRow, NativeListHighlighted};
const TListKind kDBComboBoxWithEdit{"DBComboBoxEdit", [](const TListPlace& P) { return MakeDBComboBoxOfCodes(P, csDropDown); },
                          NativeListRow, NativeListHighlighted};

INSTANTIATE_TEST_SUITE_P(ClassLibrary, DropDownListCase, testing::ValuesIn(DropDownListKinds({&kDBComboBoxChoicesOnly, &kDBComboBoxWithEdit})),
                         CaseName);

}  // namespace
