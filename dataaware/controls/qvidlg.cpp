// This file implements the lookup and search dialog components and the run of their window (see
// qvidlg.h).
#include "qvidlg.h"

#include <memory>

#include "Dialogs.h"
#include "Exceptions.h"
#include "Field.h"
#include "Qvdatsrc.h"
#include "ScopeGuard.h"
#include "Format.h"
#include "StrUtils.h"
#include "Strings.h"
#include "Table.h"
#include "qvControlUtils.h"
#include "qvDBDataSets.h"
#include "qvFieldSettings.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"

// Runs a modal window over a dataset so the user can pick a row, and keeps a second dataset on the
// same table in step with it. The components gather their properties into a settings record, and
// qvExecuteLookupDlg builds the window, fills it from that record and shows it. In
// TqvCustomLookupDialog::Execute the browsed table is first moved to the search table's row, and
// after a confirmed choice the search table follows the browsed one. Unusable combinations of
// datasets are refused with a warning before a window is made. Free notifications clear the
// dataset pointers when a dataset goes away.
const char* const qvLookupDlgNoLookupTable = "You must define a lookupTable.";
const char* const qvLookupDlgNoSearchTable = "You must define a searchTable.";
const char* const qvLookupDlgNotActive = "Search Table is not active.";
const char* const qvLookupDlgSameObject =
    "Your SearchTable and ShadowSearchTable must reference two distinct TDataSet objects, but each must reference "
    "the same physical table.";
const char* const qvLookupDlgOtherTable =
    "Your SearchTable and ShadowSearchTable must reference two distinct TDataSet objects, and each must reference "
    "the same physical table.";
const char* const qvLookupDlgInactiveColumns = "DataSet for this component must be active.";

VELBOR_IMPLEMENT_CLASS(TqvCustomLookupDialog)
VELBOR_IMPLEMENT_CLASS(TqvLookupDialog)
VELBOR_IMPLEMENT_CLASS(TqvSearchDialog)
VELBOR_PUBLISHED(TqvLookupDialog,
  Prop("Selected", &Self::Selected, &Self::SetSelected),
  Prop("GridTitleAlignment", &Self::GridTitleAlignment).Default(taLeftJustify),
  Prop("GridColor", &Self::GridColor),
  Prop("Options", &Self::Options).Default(qvDefaultLookupDlgOptions),
  Prop("GridOptions", &Self::GridOptions).Default(qvLookupDlgGridOptionsStored),
  Prop("LookupTable", &Self::LookupTable, &Self::SetLookupTable),
  Prop("Caption", &Self::Caption),
  Prop("MaxWidth", &Self::MaxWidth),
  Prop("MaxHeight", &Self::MaxHeight),
  Prop("CharCase", &Self::CharCase).Default(ecNormal),
  Prop("PictureMaskFromField", &Self::PictureMaskFromField).Default(false),
  Prop("UseTFields", &Self::UseTFields).Default(true),
  Prop("UserButton1Caption", &Self::UserButton1Caption),
  Prop("UserButton2Caption", &Self::UserButton2Caption),
  Prop("OnUserButton1Click", &Self::OnUserButton1Click),
  Prop("OnUserButton2Click", &Self::OnUserButton2Click),
  Prop("OnInitDialog", &Self::OnInitDialog),
  Prop("OnCloseDialog", &Self::OnCloseDialog),
  Prop("OnSortChange", &Self::OnSortChange),
  Prop("OnPerformCustomSearch", &Self::OnPerformCustomSearch),
  Prop("ControlType", &Self::ControlType, &Self::SetControlType),
  Prop("ControlInfoInDataset", &Self::ControlInfoInDataset).Default(true),
  Prop("PictureMaskFromDataset", &Self::PictureMaskFromDataset).Default(true),
  Prop("PictureMasks", &Self::PictureMasks, &Self::SetPictureMasks))
VELBOR_PUBLISHED(TqvSearchDialog,
  Prop("Selected", &Self::Selected, &Self::SetSelected),
  Prop("GridTitleAlignment", &Self::GridTitleAlignment).Default(taLeftJustify),
  Prop("GridColor", &Self::GridColor),
  Prop("Options", &Self::Options).Default(qvDefaultLookupDlgOptions),
  Prop("GridOptions", &Self::GridOptions).Default(qvLookupDlgGridOptionsStored),
  Prop("SearchTable", &Self::SearchTable, &Self::SetSearchTable),
  Prop("ShadowSearchTable", &Self::ShadowSearchTable, &Self::SetShadowSearchTable),
  Prop("PictureMaskFromField", &Self::PictureMaskFromField).Default(false),
  Prop("Caption", &Self::Caption),
  Prop("MaxWidth", &Self::MaxWidth),
  Prop("MaxHeight", &Self::MaxHeight),
  Prop("CharCase", &Self::CharCase).Default(ecNormal),
  Prop("UseTFields", &Self::UseTFields).Default(true),
  Prop("UserButton1Caption", &Self::UserButton1Caption),
  Prop("UserButton2Caption", &Self::UserButton2Caption),
  Prop("OnUserButton1Click", &Self::OnUserButton1Click),
  Prop("OnUserButton2Click", &Self::OnUserButton2Click),
  Prop("OnSyncDataSets", &Self::OnSyncDataSets),
  Prop("OnInitDialog", &Self::OnInitDialog),
  Prop("OnCloseDialog", &Self::OnCloseDialog),
  Prop("OnSortChange", &Self::OnSortChange),
  Prop("OnPerformCustomSearch", &Self::OnPerformCustomSearch),
  Prop("ControlType", &Self::ControlType, &Self::SetControlType),
  Prop("ControlInfoInDataset", &Self::ControlInfoInDataset).Default(true),
  Prop("PictureMaskFromDataset", &Self::PictureMaskFromDataset).Default(true),
  Prop("PictureMasks", &Self::PictureMasks, &Self::SetPictureMasks))

namespace {

// The navigator's search button and form descriptions find the components by name.
struct TLookupDialogClassRegistration {
  TLookupDialogClassRegistration() {
    RegisterClass(TqvLookupDialog::StaticClass());
    RegisterClass(TqvSearchDialog::StaticClass());
  }
} LookupDialogClassRegistration;

// The window lives for one run; Free runs its OnDestroy while it is whole.
struct TFormFree {
  // Used as the deleter of the smart pointer that owns the window, so Free is called on every way
  // out, exceptions included.
  void operator()(TCustomForm* Form) const { Form->Free(); }
};

// An engine table's primary key fields; empty for any other dataset.
String PrimaryKeyFields(TDataSet* DataSet) {
  auto* Table = dynamic_cast<TTable*>(DataSet);
  // Without a table there is no index information; the empty result makes DoSyncDataSets leave the
  // row alone.
  if (Table == nullptr) return String();
  for (const TIndexDef& Def : Table->IndexDefs())
    if (Def.Primary) return Def.Fields;
  return String();
}

}  // namespace

// --- Running the window --------------------------------------------------------------------------

void qvBuildLookupSelected(TStrings* Lines, TDataSet* DataSet) {
  // The list is emptied before the check, so a missing or closed dataset leaves it empty rather
  // than with stale lines.
  Lines->Clear();
  if (DataSet == nullptr || !DataSet->Active()) {
    MessageDlg(qvLookupDlgInactiveColumns, mtInformation, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  TFields* Fields = DataSet->Fields();
  for (int i = 0; i < Fields->Count(); ++i) {
    TField* F = Fields->Fields(i);
    if (!F->Visible()) continue;
    // One line per visible field, with tabs between the parts: a field Name of width 20 labelled
    // Customer gives Name, 20, Customer and F.
    Lines->Add(F->FieldName() + "\t" + IntToStr(F->DisplayWidth()) + "\t" + F->DisplayLabel() + "\tF");
  }
}

bool qvExecuteLookupDlg(TCustomForm* ActiveForm, TComponent* Owner, TDataSet* DataSet,
                        const TqvLookupDlgSettings& Settings) {
  // Taken before the window touches a field; put back once the window let go of the dataset,
  // unless the dataset was freed while the window ran (the window then forgot it).
  TqvFieldLayout Layout(DataSet);
  // Declared after Layout and before Detach on purpose. Destruction runs backwards, so the guard
  // releases the dataset while the window still exists, then the window is freed, and Layout goes
  // last.
  std::unique_ptr<TqvLookupDlg, TFormFree> Form(CreateForm<TqvLookupDlg>(Application));
  Form->SetDataSet(DataSet);
  TScopeGuard Detach([&] {
    Form->DataSource1->SetDataSet(nullptr);
    if (Form->DataSet == DataSet) Layout.Restore();
  });
  Form->SetCaption(Settings.Caption);
  if (ActiveForm != nullptr && ActiveForm->FormStyle() == fsStayOnTop) Form->SetFormStyle(fsStayOnTop);

  TqvDBGrid* Grid = Form->qvDBGrid1;
  // An empty list counts as no choice at all, and the columns are then built from the visible
  // fields.
  TStrings* Selected = Settings.Selected != nullptr && Settings.Selected->Count() > 0 ? Settings.Selected : nullptr;
  if (Selected != nullptr) {
    Grid->SetSelected(Selected);
  } else {
    TStringList Built;
    qvBuildLookupSelected(&Built, DataSet);
    Grid->SetSelected(&Built);
  }
  Form->PictureMaskFromField = Settings.PictureMaskFromField;
  Form->SetOwnerComponent(Owner);
  // The masks may come from the owner component or from the dataset, as qvGetPictureMaskSource
  // decides; a null result leaves the grid's own masks untouched. The control types on the next
  // line work the same way.
  if (TStrings* Masks = qvGetPictureMasks(qvGetPictureMaskSource(Owner, DataSet))) Grid->SetPictureMasks(Masks);
  if (TStrings* Kinds = qvGetControlTypeList(qvGetControlInfoSource(Owner, DataSet))) Grid->SetControlType(Kinds);
  Grid->SetUseTFields(Settings.UseTFields);
  Grid->SetOptions(Settings.GridOptions);
  if (Settings.GridOptions.Contains(dgMultiSelect)) Grid->MultiSelectOptions = {msoAutoUnselect, msoShiftSelect};
  Grid->SetColor(Settings.GridColor);
  Grid->SetTitleAlignment(Settings.GridTitleAlignment);

  // Only a list given by the caller is applied to the fields. A built one was read from those same
  // fields and would bring nothing new. Layout, taken at the start, is what puts the fields back
  // afterwards.
  if (Selected != nullptr && Settings.UseTFields) qvApplySelectedToFields(DataSet, Selected);
  Form->Options = Settings.Options;
  Form->MaxWidth = Settings.MaxWidth;
  Form->MaxHeight = Settings.MaxHeight;
  Form->InitialText = Settings.InitialText;
  Form->qvIncrementalSearch1->SetCharCase(Settings.CharCase);
  Grid->SetFixedCols(Settings.Options.Contains(opFixFirstColumn) ? 1 : 0);

  Form->OnUserButton1Click = Settings.OnUserButton1Click;
  Form->OnUserButton2Click = Settings.OnUserButton2Click;
  Form->OnInitDialog = Settings.OnInitDialog;
  Form->OnCloseDialog = Settings.OnCloseDialog;
  Form->OnSortChange = Settings.OnSortChange;
  Form->UserButton1->SetCaption(Settings.UserButton1Caption);
  Form->UserButton2->SetCaption(Settings.UserButton2Caption);

  // Any way of closing other than OK gives false. The guard runs after this result has been worked
  // out.
  return Form->ShowModal() == mrOk;
}

// --- TqvCustomLookupDialog ------------------------------------------------------------------------

TqvCustomLookupDialog::TqvCustomLookupDialog(TComponent* AOwner)
    : TqvCustomDialog(AOwner), FSelected(new TStringList), FControlType(new TStringList),
      FPictureMasks(new TStringList) {
  Caption = "Search";
}

TqvCustomLookupDialog::~TqvCustomLookupDialog() {
  // Tells a running Execute, through its own local flag, that the component no longer exists.
  if (FFreedMark != nullptr) *FFreedMark = true;
  delete FSelected;
  delete FControlType;
  delete FPictureMasks;
}

// Copies the lines; the caller keeps ownership of its list, and FSelected stays the same object
// for the component's whole life. The two setters below follow the same rule.
void TqvCustomLookupDialog::SetSelected(TStrings* Value) { FSelected->Assign(Value); }
void TqvCustomLookupDialog::SetControlType(TStrings* Value) { FControlType->Assign(Value); }
void TqvCustomLookupDialog::SetPictureMasks(TStrings* Value) { FPictureMasks->Assign(Value); }

void TqvCustomLookupDialog::SetShadowSearchTable(TDataSet* Value) {
  if (FLookupTable == Value) return;
  // The same dataset may sit in both fields. Its notification is then kept, since the other field
  // still needs to hear when it is freed.
  if (FLookupTable != nullptr && FLookupTable != FSearchTable) FLookupTable->RemoveFreeNotification(this);
  FLookupTable = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TqvCustomLookupDialog::SetSearchTable(TDataSet* Value) {
  if (FSearchTable == Value) return;
  // Mirrors SetShadowSearchTable: the notification is withdrawn only when FLookupTable does not
  // hold the same dataset.
  if (FSearchTable != nullptr && FSearchTable != FLookupTable) FSearchTable->RemoveFreeNotification(this);
  FSearchTable = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TqvCustomLookupDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TqvCustomDialog::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests rather than an either-or, because one dataset can be held in both fields
  // and both must be cleared.
  if (AComponent == FLookupTable) FLookupTable = nullptr;
  if (AComponent == FSearchTable) FSearchTable = nullptr;
}

TDataSet* TqvCustomLookupDialog::GetPrimaryDataSet() {
  // The base class has no answer of its own; a derived class has to override this before anyone
  // calls it.
  throw EInvalidOperation(
      "Derived classes of \"TqvCustomLookupDialog\" must implement function \"GetPrimaryDataSet\"");
}

void TqvCustomLookupDialog::Warn(const char* Text) { MessageDlg(Text, mtWarning, TMsgDlgButtons{mbOK}, 0); }

TqvLookupDlgSettings TqvCustomLookupDialog::Settings() {
  TqvLookupDlgSettings S;
  // Passes the component's own list, not a copy, so the record must not outlive the component.
  // InitialText is not filled here and keeps its default.
  S.Selected = FSelected;
  S.Caption = Caption;
  S.Options = Options;
  S.GridOptions = GridOptions;
  S.GridColor = GridColor;
  S.GridTitleAlignment = GridTitleAlignment;
  S.MaxWidth = MaxWidth;
  S.MaxHeight = MaxHeight;
  S.CharCase = CharCase;
  S.UseTFields = UseTFields;
  S.PictureMaskFromField = PictureMaskFromField;
  S.UserButton1Caption = UserButton1Caption;
  S.UserButton2Caption = UserButton2Caption;
  S.OnUserButton1Click = OnUserButton1Click;
  S.OnUserButton2Click = OnUserButton2Click;
  S.OnInitDialog = OnInitDialog;
  S.OnCloseDialog = OnCloseDialog;
  S.OnSortChange = OnSortChange;
  return S;
}

void TqvCustomLookupDialog::DoSyncDataSets(TDataSet* MoveDataSet, TDataSet* BaseDataSet) {
  // A handler replaces the built-in move completely, including the primary key lookup.
  if (OnSyncDataSets) {
    OnSyncDataSets(this, MoveDataSet, BaseDataSet);
    return;
  }
  // Two datasets over one table: the moved one goes to the row of the base's primary key.
  String Keys = PrimaryKeyFields(BaseDataSet);
  // Without a primary key or a current row there is nothing to look for, and the moved dataset
  // stays where it is.
  if (Keys.empty() || BaseDataSet->IsEmpty()) return;
  std::vector<String> Names;
  // Splits the field list at semicolons. For "OrderNo;ItemNo" the first pass finds End = 7 and
  // takes OrderNo, the second starts at 8, finds no further semicolon, takes ItemNo and stops.
  for (std::size_t Start = 0; Start <= Keys.size();) {
    std::size_t End = Keys.find(';', Start);
    Names.push_back(Trim(Keys.substr(Start, End == String::npos ? String::npos : End - Start)));
    if (End == String::npos) break;
    Start = End + 1;
  }
  Variant Values;
  // Locate takes a plain value for a single field but an array for several, in the order of the
  // field names. Two key fields give an array with bounds 0 to 1.
  if (Names.size() == 1) {
    Values = BaseDataSet->FieldByName(Names[0])->Value();
  } else {
    Values = VarArrayCreate(0, int(Names.size()) - 1, varVariant);
    for (std::size_t i = 0; i < Names.size(); ++i)
      VarArrayPut(Values, BaseDataSet->FieldByName(Names[i])->Value(), int(i));
  }
  // The empty option set asks for an exact match, with neither partial keys nor ignored case.
  MoveDataSet->Locate(Keys, Values, TLocateOptions{});
}

bool TqvCustomLookupDialog::Execute() {
  // FLookupTable doubles as the shadow search table. When it is unset, the search table itself is
  // shown and no second dataset has to be moved.
  TDataSet* Browsed = FLookupTable;
  if (Browsed == nullptr) {
    if (InheritsFrom("TqvLookupDialog")) {
      Warn(qvLookupDlgNoLookupTable);
      return false;
    }
    if (FSearchTable == nullptr) {
      Warn(qvLookupDlgNoSearchTable);
      return false;
    }
    if (!FSearchTable->Active()) {
      Warn(qvLookupDlgNotActive);
      return false;
    }
    return qvExecuteLookupDlg(Screen->ActiveForm(), this, FSearchTable, Settings());
  }
  // With a single object in both roles, browsing would already move the search table, and a
  // cancelled search could not leave it on its old row.
  if (Browsed == FSearchTable) {
    Warn(qvLookupDlgSameObject);
    return false;
  }
  // Tables are compared by database and table name, ignoring case. This comes before the activity
  // test, so a wrong pairing is reported even while the tables are closed.
  if (FSearchTable != nullptr &&
      (!qvSameText(qvGetDatabaseName(Browsed), qvGetDatabaseName(FSearchTable)) ||
       !qvSameText(qvGetTableName(Browsed), qvGetTableName(FSearchTable)))) {
    Warn(qvLookupDlgOtherTable);
    return false;
  }
  if (!Browsed->Active() || (FSearchTable != nullptr && !FSearchTable->Active())) {
    Warn(qvLookupDlgNotActive);
    return false;
  }
  if (FSearchTable != nullptr) {
    // An SQLite file is searched by key: the browsed table needs no range of its own.
    if (auto* Table = dynamic_cast<TqvTable*>(Browsed); Table != nullptr && Table->NarrowSearch) Table->CancelRange();
    // Positioning is only a convenience for the user, so a failure here, be it from the handler or
    // from Locate, must not keep the window from opening.
    try {
      DoSyncDataSets(Browsed, FSearchTable);
    } catch (const std::exception&) {
      // The window shows anyway, on the browsed table's own row.
    }
  }
  // Lives on the stack rather than in the component, so it can still be read after a handler has
  // freed the component.
  bool Freed = false;
  FFreedMark = &Freed;
  bool Confirmed = false;
  {
    // Also runs when the window throws. After the component is gone its FFreedMark must not be
    // written, hence the test of the local flag first.
    TScopeGuard Unmark([&]() noexcept {
      if (!Freed) FFreedMark = nullptr;
    });
    Confirmed = qvExecuteLookupDlg(Screen->ActiveForm(), this, Browsed, Settings());
  }
  // A component freed by a handler while its window was open has no search table left to move.
  if (!Confirmed || Freed) return Confirmed;
  // Both fields are tested again because Notification may have cleared them while the window was
  // open, and Browsed may be used only if FLookupTable is still set. Bof and Eof together mean an
  // empty table with no row to follow.
  if (FSearchTable != nullptr && FLookupTable != nullptr && !(Browsed->Bof() && Browsed->Eof()))
    DoSyncDataSets(FSearchTable, Browsed);
  return true;
}

// --- TqvLookupDialog, TqvSearchDialog ---------------------------------------------------------------

TqvLookupDialog::TqvLookupDialog(TComponent* AOwner) : TqvCustomLookupDialog(AOwner) { Caption = "Lookup"; }

bool TqvLookupDialog::Execute() {
  if (FLookupTable == nullptr) {
    Warn(qvLookupDlgNoLookupTable);
    return false;
  }
  if (!FLookupTable->Active()) {
    Warn(qvLookupDlgNotActive);
    return false;
  }
  // Replaces the two-table procedure of the base class: only FLookupTable is shown, the user's
  // choice stays as its current row and no other dataset is moved. No member is touched after the
  // call returns.
  return qvExecuteLookupDlg(Screen->ActiveForm(), this, FLookupTable, Settings());
}

// Keeps the "Search" caption set by the base constructor, and runs the inherited Execute with its
// pair of tables.
TqvSearchDialog::TqvSearchDialog(TComponent* AOwner) : TqvCustomLookupDialog(AOwner) {}
