// This file implements the filter dialog component without its windows.
#include "qvFilterDialog.h"

#include <memory>

#include "ADODB.h"
#include "Controls.h"
#include "DBTables.h"
#include "DateTimeFormat.h"
#include "Dialogs.h"
#include "Field.h"
#include "FieldDefs.h"
#include "FloatFormat.h"
#include "Forms.h"
#include "IniFiles.h"
#include "OsPort.h"
#include "ScopeGuard.h"
#include "SqlTokens.h"
#include "StrUtils.h"
#include "Table.h"
#include "TextOrder.h"
#include "qvControlUtils.h"
#include "qvDBDataSets.h"
#include "qvDataSetUtils.h"
#include "qvFieldSettings.h"
#include "qvFilterDialogForm.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"

// Turns the search criteria in FieldInfos into a filter on the dataset behind DataSource. Execute
// lets this window pointer edit the criteria, and ApplyCriteria then takes one of two routes: the
// local one (filter text, record handler and index range) or the query one, which merges a WHERE
// clause into the saved statement. The query route looks its fields up in DBFieldInfos and does
// not fill that catalogue itself, so BuildFieldInfos has to run before it. FInternalChange is
// raised while the component closes or reopens the dataset, so that DataSetActiveChanged does not
// take this for a close from outside and drop the criteria.
TqvFilterDialogWindow qvFilterDialogWindow = &qvShowFilterDlg;

// Tells the dialog when its dataset opens or closes.
class TqvFilterDataLink : public TDataLink {
 public:
  explicit TqvFilterDataLink(TqvFilterDialog* Dialog) : FDialog(Dialog) {}

 protected:
  // Also runs when the dialog itself closes the dataset; DataSetActiveChanged tells the two cases
  // apart by FInternalChange.
  void ActiveChanged() override { FDialog->DataSetActiveChanged(Active()); }

 private:
  // Not owned: the dialog holds this link in FDataLink, so the pointer stays good for the life of
  // the link.
  TqvFilterDialog* FDialog;
};

namespace {

void Warn(const String& Text) { MessageDlg(Text, mtWarning, TMsgDlgButtons{mbOK}, 0); }

bool IsIntegerType(TFieldType T) { return T == ftSmallint || T == ftInteger || T == ftWord || T == ftAutoInc; }
// A boolean counts as a number because the filter text compares it with an unquoted 1 or 0.
bool IsNumberType(TFieldType T) {
  return IsIntegerType(T) || T == ftBoolean || T == ftFloat || T == ftCurrency || T == ftBCD || T == ftFMTBcd;
}
bool IsTextType(TFieldType T) { return T == ftString || T == ftFixedChar || T == ftWideString; }

// The datasets of the library have their own record filter, OnFilter.
bool SetLibraryFilter(TDataSet* DataSet, TFilterRecordEvent Handler) {
  // The result tells SetFilterEvent and ClearFilterEvent whether one of the four library classes
  // took the handler; on false they use the dataset's OnFilterRecord instead.
  if (auto* T = dynamic_cast<TqvTable*>(DataSet)) T->SetOnFilter(Handler);
  else if (auto* Q = dynamic_cast<TqvQuery*>(DataSet)) Q->SetOnFilter(Handler);
  else if (auto* P = dynamic_cast<TqvStoredProc*>(DataSet)) P->SetOnFilter(Handler);
  else if (auto* B = dynamic_cast<TqvQBE*>(DataSet)) B->SetOnFilter(Handler);
  else return false;
  return true;
}

// For a dataset of another class the result is an empty event, which does not equal the dialog's
// own handler when the destructor compares them.
TFilterRecordEvent LibraryFilter(TDataSet* DataSet) {
  if (auto* T = dynamic_cast<TqvTable*>(DataSet)) return T->OnFilter();
  if (auto* Q = dynamic_cast<TqvQuery*>(DataSet)) return Q->OnFilter();
  if (auto* P = dynamic_cast<TqvStoredProc*>(DataSet)) return P->OnFilter();
  if (auto* B = dynamic_cast<TqvQBE*>(DataSet)) return B->OnFilter();
  return TFilterRecordEvent();
}

// Indexed by TqvFilterMatchType, so the order has to follow the enum: SaveCriteria writes the name
// at the position of the value, and LoadCriteria turns the position of the name back into the
// value. A changed name makes files saved earlier fail to load.
const char* const MatchNames[] = {"fdMatchStart", "fdMatchAny", "fdMatchExact", "fdMatchEnd", "fdMatchRange", "fdMatchNone"};

// Values are written between quotes (blanks at either end survive the file) with "\" escaping
// "\", CR and LF (line ends too).
String EncodeValue(const String& Value) {
  String Out = "\"";
  for (char C : Value) {
    // The backslash is doubled so that DecodeValue can tell it from an escape. The text C:\new is
    // written as C:\\new; with a single backslash it would come back with a line feed in place of
    // \n. Quotes inside the value stay as they are, since DecodeValue removes one enclosing pair
    // at the most.
    if (C == '\\') Out += "\\\\";
    else if (C == '\r') Out += "\\r";
    else if (C == '\n') Out += "\\n";
    else Out += C;
  }
  return Out + "\"";
}

// A value without its quotes and escapes; false for a trailing or unknown escape.
bool DecodeValue(const String& Quoted, String& Value) {
  String Text = Quoted;
  // The quotes are optional on reading. The length test keeps a text that is a single quote
  // character from being taken for an opening and a closing one.
  if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"') Text = Text.substr(1, Text.size() - 2);
  Value.clear();
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char C = Text[i];
    if (C != '\\') {
      Value += C;
      continue;
    }
    // Steps to the character after the backslash; when the backslash was the last character there
    // is none, and the value is refused.
    if (++i >= Text.size()) return false;
    switch (Text[i]) {
      case '\\': Value += '\\'; break;
      case 'r': Value += '\r'; break;
      case 'n': Value += '\n'; break;
      default: return false;
    }
  }
  return true;
}

constexpr const char* CriteriaSection = "FilterCriteria";
// SaveCriteria writes this number and LoadCriteria demands exactly the same one, so raising it
// shuts out the files written before.
constexpr int CriteriaFormat = 1;

}  // namespace

// --- The tables of query modification ----------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvSQLTablesCollectionItem)
VELBOR_PUBLISHED(TqvSQLTablesCollectionItem,
  Prop("TableName", &Self::TableName),
  Prop("TableAliasName", &Self::TableAliasName))
VELBOR_IMPLEMENT_CLASS(TqvSQLTablesCollection)

String TqvSQLTablesCollectionItem::DisplayName() const {
  // The alias wins over the table name: the item at index 0 with table ORDERS and alias O shows as
  // "0 - O".
  String Shown = !TableAliasName.empty() ? TableAliasName : !TableName.empty() ? TableName : String("<Unassigned>");
  return IntToStr(Index()) + " - " + Shown;
}

void TqvSQLTablesCollectionItem::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TqvSQLTablesCollectionItem*>(Source)) {
    TableName = Other->TableName;
    TableAliasName = Other->TableAliasName;
    return;
  }
  TCollectionItem::Assign(Source);
}

// --- Settings objects ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvFilterPropertyOptions)
VELBOR_PUBLISHED(TqvFilterPropertyOptions,
  Prop("DatasetFilterType", &Self::DatasetFilterType).Default(fdUseOnFilter),
  Prop("UseLikeOperator", &Self::UseLikeOperator).Default(false),
  Prop("LikeWildcardChar", &Self::LikeWildcardChar).Default('%'),
  Prop("LikeSupportsUpperKeyword", &Self::LikeSupportsUpperKeyword).Default(false),
  Prop("UseBracketsAroundFields", &Self::UseBracketsAroundFields).Default(true))

void TqvFilterPropertyOptions::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqvFilterPropertyOptions*>(Source);
  if (Other == nullptr) return TPersistent::Assign(Source);
  // Copied member by member: an option added to the class has to be added here too, or Assign
  // loses it.
  DatasetFilterType = Other->DatasetFilterType;
  UseLikeOperator = Other->UseLikeOperator;
  LikeWildcardChar = Other->LikeWildcardChar;
  LikeSupportsUpperKeyword = Other->LikeSupportsUpperKeyword;
  UseBracketsAroundFields = Other->UseBracketsAroundFields;
}

VELBOR_IMPLEMENT_CLASS(TqvFieldOperators)
VELBOR_PUBLISHED(TqvFieldOperators,
  Prop("OrChar", &Self::OrChar, &Self::SetOrChar),
  Prop("AndChar", &Self::AndChar, &Self::SetAndChar),
  Prop("NullChar", &Self::NullChar, &Self::SetNullChar))

void TqvFieldOperators::SetWord(String& Word, const String& Value) {
  // Compared before the blanks are cut, so "or " counts as a change from "or" but is stored as
  // "or" again.
  if (Value != Word) {
    Word = Value;
    qvTrimBlanks(Word);
  }
  // Tested even when the word did not change. The new word is already stored, and the warning does
  // not take it back.
  if (FWords.Ambiguous()) Warn("Operators do not have a unique value.");
}

void TqvFieldOperators::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqvFieldOperators*>(Source);
  if (Other == nullptr) return TPersistent::Assign(Source);
  // Copies the words past SetWord, so an ambiguous set is taken over without the warning.
  FWords = Other->FWords;
}

VELBOR_IMPLEMENT_CLASS(TqvFilterDialogRounding)
VELBOR_PUBLISHED(TqvFilterDialogRounding,
  Prop("Epsilon", &Self::Epsilon).Default(0.0001),
  Prop("RoundingMethod", &Self::RoundingMethod).Default(fdrmFixed))

void TqvFilterDialogRounding::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqvFilterDialogRounding*>(Source);
  if (Other == nullptr) return TPersistent::Assign(Source);
  Epsilon = Other->Epsilon;
  RoundingMethod = Other->RoundingMethod;
}

// --- The component -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvFilterDialog)
VELBOR_PUBLISHED(TqvFilterDialog,
  Prop("DataSource", &Self::DataSource, &Self::SetDataSource),
  Prop("OnDialogSummary", &Self::OnDialogSummary),
  Prop("Options", &Self::Options),
  Prop("SortBy", &Self::SortBy).Default(fdSortByFieldNo),
  Prop("Caption", &Self::Caption),
  Prop("FilterMethod", &Self::FilterMethod, &Self::SetFilterMethod).Default(fdByFilter),
  Prop("DefaultMatchType", &Self::DefaultMatchType).Default(fdMatchStart),
  Prop("DefaultFilterBy", &Self::DefaultFilterBy).Default(fdSmartFilter),
  Prop("DefaultField", &Self::DefaultField),
  Prop("FieldsFetchMethod", &Self::FieldsFetchMethod).Default(fmUseTTable),
  Prop("FieldOperators", &Self::FieldOperators),
  Prop("Rounding", &Self::Rounding),
  Prop("FilterPropertyOptions", &Self::GetFilterPropertyOptions),
  Prop("OnFilterPropertyOptions", &Self::OnFilterPropertyOptions),
  Prop("SelectedFields", &Self::SelectedFields, &Self::SetSelectedFields),
  Prop("FilterOptimization", &Self::FilterOptimization).Default(fdNone),
  Prop("UpperRangePadChar", &Self::UpperRangePadChar).Default('z'),
  Prop("DlgHeight", &Self::DlgHeight, &Self::SetDlgHeight).Default(267),
  Prop("QueryFormatDateMode", &Self::QueryFormatDateMode).Default(qfdMonthDayYear),
  Prop("SQLTables", &Self::SQLTables, &Self::SetSQLTables),
  Prop("SQLUpperString", &Self::SQLUpperString),
  Prop("SQLPropertyName", &Self::SQLPropertyName),
  Prop("OnInitDialog", &Self::OnInitDialog),
  Prop("OnExecuteSQL", &Self::OnExecuteSQL),
  Prop("OnEncodeValue", &Self::OnEncodeValue),
  Prop("OnEncodeDateTime", &Self::OnEncodeDateTime),
  Prop("OnSelectField", &Self::OnSelectField),
  Prop("OnInitTempDataSet", &Self::OnInitTempDataSet),
  Prop("OnAcceptFilterRecord", &Self::OnAcceptFilterRecord))

TqvFilterDialog::TqvFilterDialog(TComponent* AOwner)
    : TqvCustomDialog(AOwner),
      FDataLink(std::make_unique<TqvFilterDataLink>(this)),
      FSelectedFields(std::make_unique<TStringList>()),
      FSavedSQL(std::make_unique<TStringList>()),
      FSQLTables(std::make_unique<TqvSQLTablesCollection>(this)) {
  // Bound once to AcceptRecord, which looks at OnAcceptFilterRecord at the moment of the call; a
  // handler assigned later therefore works without binding again.
  FRecordFilter.OnAcceptFilterRecord = TqvOnAcceptFilterRecord(this, &TqvFilterDialog::AcceptRecord);
}

TqvFilterDialog::~TqvFilterDialog() {
  // The dataset keeps no handler of a dialog that is gone.
  if (TDataSet* DataSet = GetPrimaryDataSet()) {
    TFilterRecordEvent Own(&FRecordFilter, &TqvRecordFilter::FilterRecord);
    // The comparison spares a handler that the program has put in place of the dialog's own. Both
    // places are checked, since SetFilterEvent may have used either, depending on the class of the
    // dataset.
    if (LibraryFilter(DataSet) == Own) SetLibraryFilter(DataSet, TFilterRecordEvent());
    auto* Engine = dynamic_cast<TDBDataSet*>(DataSet);
    if ((Engine ? Engine->UserFilterRecord() : DataSet->OnFilterRecord()) == Own)
      DataSet->SetOnFilterRecord(TFilterRecordEvent());
  }
  // Detached in the body of the destructor, while the members that a resulting ActiveChanged would
  // read still exist.
  FDataLink->SetDataSource(nullptr);
}

TDataSource* TqvFilterDialog::DataSource() const { return FDataLink->DataSource(); }

void TqvFilterDialog::SetDataSource(TDataSource* Value) {
  // A TTable has no statement to modify, so the method falls back to fdByFilter. The field is set
  // directly because SetFilterMethod would still judge by the old data source.
  if (Value != nullptr && Value->DataSet() != nullptr && Value->DataSet()->InheritsFrom("TTable"))
    FFilterMethod = fdByFilter;
  // The old source is released before the new one is registered. With the same source assigned
  // twice, the opposite order would end without a notification.
  if (TDataSource* Old = FDataLink->DataSource()) Old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TqvFilterDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TqvCustomDialog::Notification(AComponent, Operation);
  // The link must not keep a pointer to a data source that is being destroyed.
  if (Operation == opRemove && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

TDataSet* TqvFilterDialog::GetPrimaryDataSet() { return DataSource() != nullptr ? DataSource()->DataSet() : nullptr; }

bool TqvFilterDialog::HasSQLProperty() {
  // Asks the inner dataset where there is one, since GetSQLText and SetSQLText work on that one
  // too.
  TDataSet* DataSet = GetFilterDataSet(nullptr);
  if (DataSet == nullptr) return false;
  return DataSet->InheritsFrom("TQuery") || GetPropInfo(DataSet, GetSQLPropertyName()) != nullptr;
}

void TqvFilterDialog::SetFilterMethod(TqvFilterMethod Value) {
  TDataSet* DataSet = GetPrimaryDataSet();
  // Without a dataset the value cannot be checked and is accepted as it is. With one, a method
  // other than fdByFilter needs a statement property or a TSimpleDataSet; otherwise the method
  // becomes fdByFilter and the user is told.
  if (DataSet == nullptr || Value == fdByFilter || HasSQLProperty() || DataSet->InheritsFrom("TSimpleDataSet")) {
    FFilterMethod = Value;
    return;
  }
  FFilterMethod = fdByFilter;
  Warn("Invalid FilterMethod for Dataset. \rOnly fdByFilter is supported for this type of Dataset");
}

void TqvFilterDialog::SetDlgHeight(int Value) {
  // The default height is also the floor: a smaller value is ignored without a message, so setting
  // 200 on a dialog of 300 leaves 300.
  if (Value > 267) FDlgHeight = Value;
}

String TqvFilterDialog::GetSQLPropertyName() {
  // A name set by the program wins over the choice by class.
  if (!SQLPropertyName.empty()) return SQLPropertyName;
  TDataSet* DataSet = GetPrimaryDataSet();
  // These classes keep their statement in the single string CommandText and not in a string list,
  // which is why GetSQLText handles both kinds of property.
  if (DataSet != nullptr && (DataSet->InheritsFrom("TClientDataSet") || DataSet->InheritsFrom("TADODataSet") ||
                             DataSet->InheritsFrom("TSimpleDataSet")))
    return "CommandText";
  return "SQL";
}

TDataSet* TqvFilterDialog::GetFilterDataSet(TDataSet* DataSet) {
  if (DataSet == nullptr) DataSet = GetPrimaryDataSet();
  // A TSimpleDataSet carries its statement in a dataset inside it. When that one cannot be had,
  // the outer dataset is returned, so the result is null only without a primary dataset.
  if (DataSet != nullptr && DataSet->InheritsFrom("TSimpleDataSet"))
    if (TDataSet* Inner = qvGetDataSetProperty(DataSet)) return Inner;
  return DataSet;
}

TqvDBFieldInfo* TqvFilterDialog::FindDBFieldInfo(const String& FieldName) {
  for (TqvDBFieldInfo& Entry : DBFieldInfos)
    if (qvSameText(Entry.FieldName, FieldName)) return &Entry;
  return nullptr;
}

// The callers here fill the returned entry completely before they add the next one, and so hold no
// reference while the catalogue grows.
TqvDBFieldInfo& TqvFilterDialog::AddDBFieldInfo() { return DBFieldInfos.emplace_back(); }

void TqvFilterDialog::DataSetActiveChanged(bool Active) {
  TDataSet* DataSet = GetPrimaryDataSet();
  // The criteria are dropped only for a real close from outside: not while the dataset is on its
  // way to open, not during the dialog's own reopening, and not for the query method, which closes
  // the dataset as part of its work.
  if (Active || DataSet == nullptr || DataSet->State() == dsOpening || FInternalChange ||
      !OnFilterPropertyOptions.Contains(fdClearWhenCloseDataSet) || FFilterMethod != fdByFilter)
    return;
  if (!FieldInfos.empty() && DataSet->InheritsFrom("TDBDataSet")) qvSetFilterEnabled(DataSet, false);
  ClearCriteria();
}

void TqvFilterDialog::ShowSummary(const std::vector<TqvFieldInfo>& Criteria) {
  // Starts false when there is a handler, so a handler that leaves it alone replaces the standard
  // summary, and one that sets it gets the standard summary as well.
  bool DoDefault = !OnDialogSummary;
  if (OnDialogSummary) OnDialogSummary(this, Criteria, DoDefault);
  if (DoDefault) qvShowFilterSummary(this, Criteria);
}

void TqvFilterDialog::DoInitDialog() {
  if (OnInitDialog) OnInitDialog(FFilterDlg);
}

void TqvFilterDialog::DoSelectField(const String& FieldName, String& PictureMask, TStrings* ComboList) {
  if (OnSelectField) OnSelectField(this, FieldName, PictureMask, ComboList);
}

void TqvFilterDialog::DoInitTempDataSet(TDataSet* DataSet, TDataSet* TempDataSet) {
  if (OnInitTempDataSet) OnInitTempDataSet(this, DataSet, TempDataSet);
}

void TqvFilterDialog::AcceptRecord(TObject*, TDataSet* DataSet, bool& Accept, bool& DefaultFiltering) {
  // Without a handler both flags keep the values the record filter gave them.
  if (OnAcceptFilterRecord) OnAcceptFilterRecord(this, DataSet, Accept, DefaultFiltering);
}

// --- The field catalogue -------------------------------------------------------------------------

void TqvFilterDialog::BuildFieldInfos() {
  // Modifying a query needs the column and the table that qualifies it; a local filter gets along
  // with the fields of the dataset.
  if (FFilterMethod == fdByQueryModify) BuildFieldInfosFromSQL();
  else BuildFieldInfosFromFields();
}

void TqvFilterDialog::BuildFieldInfosFromFields() {
  // Cleared before the dataset is tested, so that a dialog without dataset offers no fields of an
  // earlier one.
  DBFieldInfos.clear();
  TDataSet* DataSet = GetPrimaryDataSet();
  if (DataSet == nullptr) return;
  for (int i = 0; i < DataSet->Fields()->Count(); ++i) {
    TField* Field = DataSet->Fields()->Fields(i);
    TqvDBFieldInfo& Entry = AddDBFieldInfo();
    // Both names are the field name and TableName stays empty, because a local filter addresses
    // fields and not columns of tables.
    Entry.FieldName = Entry.SQLFieldName = Field->FieldName();
    Entry.FieldType = Field->DataType();
    Entry.DisplayLabel = Field->DisplayLabel();
    Entry.Size = Field->Size();
  }
}

void TqvFilterDialog::GetSQLText(TStrings* Lines) {
  Lines->Clear();
  TDataSet* DataSet = GetFilterDataSet(nullptr);
  if (DataSet == nullptr) return;
  const TPropInfo* Prop = GetPropInfo(DataSet, GetSQLPropertyName());
  if (Prop == nullptr) return;
  // A class property is read as a string list, another one as a single string that becomes one
  // entry of Lines, whatever line breaks it holds.
  if (Prop->Kind == tkClass) {
    if (auto* List = dynamic_cast<TStrings*>(GetObjectProp(DataSet, Prop))) Lines->Assign(List);
  } else {
    Lines->Add(GetStrProp(DataSet, Prop));
  }
}

void TqvFilterDialog::SetSQLText(TStrings* Lines) {
  if (TDataSet* DataSet = GetFilterDataSet(nullptr)) qvSetStringsProperty(DataSet, Lines, GetSQLPropertyName());
}

void TqvFilterDialog::BuildFieldInfosFromSQL() {
  DBFieldInfos.clear();
  TDataSet* DataSet = GetFilterDataSet(nullptr);
  if (DataSet == nullptr) return;
  if (FieldsFetchMethod == fmUseTFields) {
    DataSet->FieldDefs()->Update();
    String Table;
    if (FSQLTables->Count() > 0) {
      // The first SQLTables entry, by its alias if it has one, qualifies the fields whose Origin
      // names no table.
      TqvSQLTablesCollectionItem* First = FSQLTables->Items(0);
      Table = !First->TableAliasName.empty() ? First->TableAliasName : First->TableName;
    }
    for (int i = 0; i < DataSet->Fields()->Count(); ++i) {
      TField* Field = DataSet->Fields()->Fields(i);
      TqvDBFieldInfo& Entry = AddDBFieldInfo();
      Entry.FieldName = Entry.SQLFieldName = Field->FieldName();
      Entry.TableName = Table;
      // "table.column": the column and the table it comes from.
      if (!VarArrayGet(SQLOptionFlags, 2).AsBoolean() && !Field->Origin.empty()) {
        // Split at the last point, so that a table name with a point in it stays whole. The Origin
        // "ORDERS"."CUSTNO", with its quotes, gives the column CUSTNO and the table ORDERS once
        // the loop below has cut the quotes. An Origin without a point gives a column and leaves
        // the default table.
        std::size_t Dot = Field->Origin.rfind('.');
        Entry.SQLFieldName = Trim(Field->Origin.substr(Dot == String::npos ? 0 : Dot + 1));
        if (Dot != String::npos) Entry.TableName = Trim(Field->Origin.substr(0, Dot));
        for (String* Part : {&Entry.SQLFieldName, &Entry.TableName})
          if (Part->size() >= 2 && (Part->front() == '"' || Part->front() == '[')) *Part = Part->substr(1, Part->size() - 2);
      }
      Entry.FieldType = Field->DataType();
      Entry.Size = Field->Size();
      Entry.DisplayLabel = Field->DisplayLabel();
    }
    return;
  }
  // A client dataset describes its fields itself; no table is read.
  if (DataSet->InheritsFrom("TClientDataSet")) {
    BuildFieldInfosFromFieldInfo(DataSet);
    return;
  }
  // The tables of the statement's FROM list, with their aliases.
  std::vector<TqvSQLTable> Tables;
  // Tables listed in SQLTables take the place of those in the statement. An entry without a table
  // name is passed over, and one without an alias is qualified by its table name.
  for (int i = 0; i < FSQLTables->Count(); ++i) {
    const TqvSQLTablesCollectionItem* Item = FSQLTables->Items(i);
    if (!Item->TableName.empty())
      Tables.push_back({Item->TableName, Item->TableAliasName.empty() ? Item->TableName : Item->TableAliasName});
  }
  // Tests the collection and not Tables: entries that all lack a table name still keep the
  // statement from being parsed.
  if (FSQLTables->Count() == 0) {
    TStringList Lines;
    GetSQLText(&Lines);
    std::vector<TSqlToken> Tokens = TokenizeSql(Lines.Text());
    // Holds pointers into Tokens, so Tokens must not change while this list is in use.
    std::vector<const TSqlToken*> Meaning;
    for (const TSqlToken& T : Tokens)
      if (!T.IsSpace() && T.Kind != TSqlTokenKind::End) Meaning.push_back(&T);
    std::size_t i = 0;
    // Counts open parentheses, so that a FROM inside them is passed over. In "select (select
    // max(X) from B) from A" the first FROM stands at depth 1, and the table list starts at A.
    int Depth = 0;
    for (; i < Meaning.size(); ++i) {
      if (Meaning[i]->IsSymbol("(")) ++Depth;
      else if (Meaning[i]->IsSymbol(")")) --Depth;
      else if (Depth == 0 && Meaning[i]->IsWord("FROM")) break;
    }
    // Steps over FROM itself. When there was none, i already equals the size and the loop does not
    // run, which leaves Tables empty. "from ORDERS o, CUSTOMER as c where" gives ORDERS with alias
    // o and CUSTOMER with alias c, then stops because no comma follows.
    for (++i; i < Meaning.size();) {
      const TSqlToken& Name = *Meaning[i];
      if (Name.Kind != TSqlTokenKind::Word && Name.Kind != TSqlTokenKind::QuotedName && Name.Kind != TSqlTokenKind::BracketName) break;
      // The alias starts as the table name and is replaced when one follows.
      TqvSQLTable Table{Name.Name(), Name.Name()};
      ++i;
      if (i < Meaning.size() && Meaning[i]->IsWord("AS")) ++i;
      // WHERE, ORDER and GROUP are words to the tokenizer as well; without the exclusion "from
      // ORDERS where" would give the table the alias "where".
      if (i < Meaning.size() && (Meaning[i]->Kind == TSqlTokenKind::Word || Meaning[i]->Kind == TSqlTokenKind::QuotedName) &&
          !Meaning[i]->IsWord("WHERE") && !Meaning[i]->IsWord("ORDER") && !Meaning[i]->IsWord("GROUP"))
        Table.TableAliasName = Meaning[i++]->Name();
      Tables.push_back(Table);
      if (i < Meaning.size() && Meaning[i]->IsSymbol(",")) ++i;
      else break;
    }
  }
  for (const TqvSQLTable& Table : Tables) {
    // The table's columns, read through a temporary dataset on the same database.
    std::unique_ptr<TDataSet> Temp = MakeTempDataSet(DataSet, Table.TableName);
    // A table for which no temporary dataset can be made is passed over, and the others are still
    // read.
    if (!Temp) continue;
    // Comes before the columns are read, so that the program's handler can still set what the
    // reading needs.
    DoInitTempDataSet(DataSet, Temp.get());
    try {
      Temp->FieldDefs()->Update();
    } catch (const Exception& E) {
      // A table that cannot be read is reported but does not stop the others.
      Warn("TqvFilterDialog: " + E.Message);
      continue;
    }
    for (int f = 0; f < Temp->FieldDefs()->Count(); ++f) {
      TFieldDef* Def = Temp->FieldDefs()->Items(f);
      // The first table that has a column name keeps it. With CUSTNO in both ORDERS and CUSTOMER,
      // in that order, the catalogue offers it once and qualifies it by ORDERS.
      if (FindDBFieldInfo(Def->Name()) != nullptr) continue;
      TqvDBFieldInfo& Entry = AddDBFieldInfo();
      Entry.FieldName = Entry.SQLFieldName = Def->Name();
      Entry.TableName = Table.TableAliasName;
      Entry.FieldType = Def->DataType();
      Entry.Size = Def->Size();
      TField* Shown = Temp->FindField(Def->Name());
      TField* Own = DataSet->FindField(Def->Name());
      // The label comes from the temporary dataset's field, else from the same field of the
      // filtered dataset, else it is the column name.
      Entry.DisplayLabel = Shown != nullptr ? Shown->DisplayLabel() : Own != nullptr ? Own->DisplayLabel() : Def->Name();
    }
  }
}

std::unique_ptr<TDataSet> TqvFilterDialog::MakeTempDataSet(TDataSet* DataSet, const String& TableName) {
  // An engine dataset reads a table as a table of the same database.
  if (DataSet->InheritsFrom("TDBDataSet") && FieldsFetchMethod == fmUseTTable) {
    // Owned by the dialog and by the pointer at once: deleting the table through the pointer takes
    // it off its owner's list, so it is not freed twice.
    auto Table = std::make_unique<TTable>(this);
    auto* Engine = dynamic_cast<TDBDataSet*>(DataSet);
    // An existing connection object is shared; the database name serves when there is none.
    if (Engine != nullptr && Engine->Connection() != nullptr) Table->SetConnection(Engine->Connection());
    else Table->SetDatabaseName(qvGetDatabaseName(DataSet));
    qvSetSessionName(Table.get(), qvGetSessionName(DataSet));
    Table->SetTableName(TableName);
    Table->SetLockType(ltReadOnly);
    return Table;
  }
  // Any other: a dataset of its own class on the same database, reading "Select * from" the table.
  TClass Class = DataSet->ClassType();
  // Held as a plain object until the cast proves it a dataset, so that an object of another kind
  // is freed on the way out. A class without a factory cannot be created and yields no dataset.
  std::unique_ptr<TObject> Made(Class->Factory != nullptr ? Class->Create(this) : nullptr);
  auto* Temp = dynamic_cast<TDataSet*>(Made.get());
  if (Temp == nullptr) return nullptr;
  Made.release();
  std::unique_ptr<TDataSet> Result(Temp);
  qvSetDatabaseName(Temp, qvGetDatabaseName(DataSet));
  qvSetSessionName(Temp, qvGetSessionName(DataSet));
  bool Ado = DataSet->InheritsFrom("TCustomADODataSet"), Ib = DataSet->InheritsFrom("TIBCustomDataSet");
  if (Ado) qvSetConnectionString(Temp, qvGetConnectionString(DataSet));
  if (Ib) qvSetDatabaseObject(Temp, qvGetDatabaseObject(DataSet));
  if (Ado || DataSet->InheritsFrom("TSimpleDataSet")) qvSetConnection(Temp, qvGetConnection(DataSet));
  if (Ado || Ib) {
    qvSetCursorLocation(Temp, 0);
    // Only the columns are wanted, so one record is enough.
    qvSetMaxRecords(Temp, 1);
  }
  // A name that is no plain identifier (a blank in it) is quoted.
  bool Plain = !TableName.empty() && !(TableName[0] >= '0' && TableName[0] <= '9');
  for (char C : TableName)
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_')) Plain = false;
  TStringList Select;
  Select.Add("Select * from " + (Plain ? TableName : QuoteSql(TableName)));
  qvSetStringsProperty(Temp, &Select, GetSQLPropertyName());
  return Result;
}

void TqvFilterDialog::BuildFieldInfosFromFieldInfo(TDataSet* DataSet) {
  // "SQL name;field name;table;label;type name;size", one line per field offered.
  auto* Lines = dynamic_cast<TStrings*>(IsPublishedProp(DataSet, "FieldInfo") ? GetObjectProp(DataSet, "FieldInfo") : nullptr);
  if (Lines == nullptr) return;
  for (int i = 0; i < Lines->Count(); ++i) {
    // The line "CUSTNO;CustNo;ORDERS;Customer;ftInteger;0" offers CustNo under the label Customer
    // and searches the column CUSTNO of ORDERS.
    TqvLineParts Parts(Lines->Strings(i), ';');
    TqvDBFieldInfo& Entry = AddDBFieldInfo();
    Entry.SQLFieldName = Parts.Part(0);
    Entry.FieldName = Parts.Part(1);
    Entry.TableName = Parts.Part(2);
    Entry.DisplayLabel = Parts.Part(3);
    // The type is given by its enum name, such as ftString. An unknown name gives a negative
    // number and the entry becomes ftUnknown instead of being refused; in the same way a size that
    // is no number becomes 0.
    int Type = GetEnumValue(&EnumTypeInfo(static_cast<TFieldType*>(nullptr)), Trim(Parts.Part(4)));
    Entry.FieldType = Type < 0 ? ftUnknown : TFieldType(Type);
    Entry.Size = StrToIntDef(Trim(Parts.Part(5)), 0);
  }
}

// --- Execution -----------------------------------------------------------------------------------

bool TqvFilterDialog::Execute() {
  TDataSet* DataSet = GetPrimaryDataSet();
  if (DataSet == nullptr) return false;
  // Only the local filter needs an open dataset; the query route closes it and opens it again by
  // itself.
  if (!DataSet->Active() && FFilterMethod == fdByFilter) {
    MessageDlg("Dataset must be active to perform local filtering (FilterMethod=fdByFilter).", mtError,
               TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  // A warning only, the work goes on. With both words alike BuildFilterText reads the word as
  // "or", because it compares with the or-word.
  if (ValueOperators().OrChar == ValueOperators().AndChar) Warn("And and Or Operators have the same value.");
  TCursor SavedCursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // Puts the cursor back on each way out, an exception from the query included.
  TScopeGuard RestoreCursor([&] { Screen->SetCursor(SavedCursor); });
  // Without the window the present criteria are applied as they are, and the result is true
  // whatever ApplyCriteria returns.
  if (!ShowDialog) {
    ApplyCriteria();
    return true;
  }
  if (qvFilterDialogWindow == nullptr) {
    MessageDlg("TqvFilterDialog: the filter window is not available in this program.", mtError,
               TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  bool Changed = false;
  bool Confirmed = qvFilterDialogWindow(this, Changed);
  // Confirming unchanged criteria while the filter is already on does not run it again. The result
  // says that the user confirmed, not that the filter succeeded.
  if (Confirmed && (Changed || !qvGetFilterOptions(DataSet).Contains(ofoEnabled))) ApplyCriteria();
  return Confirmed;
}

bool TqvFilterDialog::ApplyCriteria() {
  TDataSet* DataSet = GetPrimaryDataSet();
  if (DataSet == nullptr) return false;
  // Paints the owner form now, since the filtering that follows may keep the program from painting
  // for a while.
  if (auto* Form = dynamic_cast<TCustomForm*>(Owner())) Form->Update();
  qvSetFilterEnabled(DataSet, true);
  // The query route needs both a statement property and a method other than fdByFilter. The local
  // route reports true once it was taken, since ApplyLocalFilter returns no result.
  if (!HasSQLProperty() || FFilterMethod == fdByFilter) {
    ApplyLocalFilter();
    return true;
  }
  return ApplyQueryFilter();
}

void TqvFilterDialog::ClearFilterEvent(TDataSet* DataSet) {
  // For a library dataset only OnFilter is emptied, and an OnFilterRecord handler it may have
  // stays in place.
  if (!SetLibraryFilter(DataSet, TFilterRecordEvent())) DataSet->SetOnFilterRecord(TFilterRecordEvent());
}

void TqvFilterDialog::SetFilterEvent(TDataSet* DataSet) {
  // The handler points into a member of this dialog, which is why the destructor has to take it
  // off the dataset.
  TFilterRecordEvent Handler(&FRecordFilter, &TqvRecordFilter::FilterRecord);
  if (SetLibraryFilter(DataSet, Handler)) return;
  DataSet->SetOnFilterRecord(Handler);
  // The dataset filters again through the new handler.
  FInternalChange = true;
  TScopeGuard Done([&] { FInternalChange = false; });
  DataSet->SetFiltered(false);
  DataSet->SetFiltered(true);
}

void TqvFilterDialog::ApplyLocalFilter() {
  TDataSet* DataSet = GetPrimaryDataSet();
  if (DataSet == nullptr) return;
  TqvDatasetFilterType Type = FilterPropertyOptions.DatasetFilterType;
  if (Type == fdUseFilterProp || Type == fdUseBothFilterTypes) {
    // With both filter types the text goes first, and a text that fails ends the work before the
    // record handler is set. With the text alone there is nothing more to do.
    if (!ApplyFilterProperty() || Type == fdUseFilterProp) return;
  }
  if (!DataSet->Active()) DataSet->Open();
  // The old handler goes before the range below moves the table, since the record filter still
  // holds the earlier criteria.
  ClearFilterEvent(DataSet);
  // The range only narrows what is read; the record filter set below still gets the full list of
  // criteria.
  if (auto* Table = dynamic_cast<TqvTable*>(DataSet)) ApplyIndexRange(Table);
  if (FieldInfos.empty() && OnFilterPropertyOptions.Contains(fdClearWhenNoCriteria)) {
    // The handler was removed above and is not set again, so no criteria means an unfiltered
    // dataset here. Without the option an empty criteria list is installed like another.
    DataSet->SetFiltered(false);
    return;
  }
  FRecordFilter.Criteria = FieldInfos;
  FRecordFilter.Operators = ValueOperators();
  FRecordFilter.Epsilon = FRounding.Epsilon;
  FRecordFilter.UpperRangePadChar = UpperRangePadChar;
  // The record filter is completed before SetFilterEvent, because switching the handler on filters
  // at once and would otherwise use the earlier criteria.
  FRecordFilter.Reset();
  SetFilterEvent(DataSet);
}

bool TqvFilterDialog::ApplyQueryFilter() {
  TDataSet* DataSet = GetFilterDataSet(nullptr);
  if (DataSet == nullptr) return false;
  TStringList Current;
  // Read before the dataset is closed and its text replaced; on the first run this is the text
  // that gets saved.
  GetSQLText(&Current);
  FInternalChange = true;
  TScopeGuard Done([&] { FInternalChange = false; });
  DataSet->Close();
  // The statement as it was before the first filter is kept, and each later run starts from it.
  // After a filter on A, a filter on B is merged into the saved text and not into the one that
  // already tests A, so conditions do not pile up.
  if (FSavedSQL->Count() > 0) SetSQLText(FSavedSQL.get());
  else FSavedSQL->Assign(&Current);
  // A criterion without field name is found by its label, or by the label a SelectedFields line
  // gives its field.
  std::vector<TqvFieldInfo> Criteria = FieldInfos;
  for (TqvFieldInfo& C : Criteria) {
    if (!C.FieldName.empty()) continue;
    // The label itself is the fallback when no SelectedFields line matches. With the line
    // "CustNo;Customer" the label Customer becomes CustNo; the loop does not stop at a match, so
    // the last matching line decides. This works on a copy, and FieldInfos keeps its empty name.
    C.FieldName = C.DisplayLabel;
    for (int i = 0; i < FSelectedFields->Count(); ++i) {
      String Line = FSelectedFields->Strings(i);
      std::size_t Semi = Line.find(';');
      if (Semi != String::npos && qvSameText(Line.substr(Semi + 1), C.DisplayLabel)) C.FieldName = Line.substr(0, Semi);
    }
  }
  TqvWhereOptions Options;
  Options.Operators = ValueOperators();
  Options.UpperFunction = GetSQLUpperFunction();
  Options.QuoteFieldNames = QuoteFieldNames;
  Options.UpperRangePadChar = UpperRangePadChar;
  Options.Hooks = ValueHooks();
  try {
    FLastWhereClause = qvBuildWhereClause(Criteria, DBFieldInfos, Options);
  } catch (const EDatabaseError& E) {
    // A field missing from the catalogue, or a value of the wrong type: the query stays closed.
    Warn(E.Message);
    return false;
  }
  // Merged into the saved statement, not into what the dataset held when the call began.
  String Merged = qvMergeWhereClause(FSavedSQL->Text(), FLastWhereClause.Text());
  TStringList Lines;
  Lines.SetText(Merged);
  SetSQLText(&Lines);
  // The values travel as parameters, never inside the text.
  if (auto* Ado = dynamic_cast<TCustomADODataSet*>(DataSet)) {
    // Builds the parameter list from the new text, so it has to follow SetSQLText and precede the
    // assignment of the values.
    Ado->Parameters()->ParseSQL(Ado->CommandText());
    for (const auto& [Name, Value] : FLastWhereClause.Params) Ado->Parameters()->ParamByName(Name)->SetValue(Value);
  } else if (TParams* Params = qvGetParams(DataSet)) {
    // A name the dataset has no parameter for is passed over here.
    for (const auto& [Name, Value] : FLastWhereClause.Params)
      if (TParam* Param = Params->FindParam(Name)) Param->SetValue(Value);
  }
  // Runs after the text and the parameters are set and before the opening, so the handler sees the
  // query as it will be run.
  if (OnExecuteSQL && DataSet->InheritsFrom("TQuery")) OnExecuteSQL(nullptr, DataSet);
  try {
    DataSet->Open();
  } catch (const Exception&) {
    // Shows the statement that failed, then passes the exception on to the caller; the dataset
    // still carries the merged text.
    String Text = "Unable to Execute SQL:\r";
    for (int i = 0; i < Lines.Count(); ++i) Text += Lines.Strings(i) + "\r";
    Warn(Text);
    throw;
  }
  return true;
}

// --- The filter text -----------------------------------------------------------------------------

namespace {

// A number as the filter text reads it (a point before the decimals); false for a text that is
// not a number, which never reaches the filter.
bool IsMomentType(TFieldType T) { return T == ftDate || T == ftTime || T == ftDateTime || T == ftTimeStamp; }

// A moment as the dataset's filter reads it: the locale's short format.
String FilterMoment(TDateTime Value, TFieldType Type) {
  if (Type == ftDate) return DateToStr(Value);
  if (Type == ftTime) return TimeToStr(Value);
  return DateTimeToStr(Value);
}

// Reads the number and writes it with 15 significant digits, which is what a double holds
// reliably: "1.50" becomes 1.5, and 0.1 stays 0.1 without a tail of rounding digits. The longest
// result has 22 characters, so the buffer is ample. Out is written on success only.
bool FilterNumber(const String& Part, String& Out) {
  double Value;
  String Text = Trim(Part);
  if (!TryStrToFloat(Text, Value)) return false;
  char Buffer[40];
  std::snprintf(Buffer, sizeof Buffer, "%.15g", Value);
  Out = Buffer;
  return true;
}

}  // namespace

std::vector<String> TqvFilterDialog::BuildFilterText() {
  TDataSet* DataSet = GetPrimaryDataSet();
  std::vector<String> Lines;
  if (DataSet == nullptr) return Lines;
  const TqvFilterPropertyOptions& P = FilterPropertyOptions;
  for (std::size_t i = 0; i < FieldInfos.size(); ++i) {
    TqvFieldInfo& C = FieldInfos[i];
    // C is a reference, so the name found for the label is stored in FieldInfos and stays there
    // for later runs.
    if (C.FieldName.empty()) C.FieldName = qvFieldNameFromDisplayLabel(DataSet, C.DisplayLabel);
    // The text is written for start, any, exact and range criteria. The remaining match types add
    // nothing to it and are passed over without a message.
    bool Value = C.MatchType == fdMatchStart || C.MatchType == fdMatchAny || C.MatchType == fdMatchExact;
    if (!Value && C.MatchType != fdMatchRange) continue;
    String F = P.UseBracketsAroundFields ? "[" + C.FieldName + "]" : C.FieldName;
    TField* Field = DataSet->FindField(C.FieldName);
    if (Field == nullptr) DatabaseError("Field Name not found in referenced tables. \r" + F);
    // A criterion on a blob, lookup or calculated field is left out of the text and not refused.
    if (dynamic_cast<TBlobField*>(Field) || Field->Lookup() || Field->Calculated()) continue;
    TFieldType Type = Field->DataType();
    // Raises an EDatabaseError, so the code after a call to it does not run; ApplyFilterProperty
    // catches the error before it has touched the dataset.
    auto Invalid = [&](const String& Text) { DatabaseError("Invalid value for " + C.FieldName + ": " + Text); };
    TqvValueHooks Hooks = ValueHooks();
    auto Encode = [&](String& Text) { Text = Hooks.Value(Type, F, Text); };
    // A date, time or date-time typed: the text a hook made of it, else the filter's own form.
    auto Moment = [&](const String& Text, bool RangeEnd) {
      TDateTime V;
      // A time field takes a time alone; the other moment types take a date with or without a
      // time.
      if (!(Type == ftTime ? TryStrToTime(Text, V) : TryStrToDateTime(Text, V))) Invalid(Text);
      String Shaped;
      return Hooks.ShapedMoment(V, Type, C.FieldName, RangeEnd ? &F : nullptr, Shaped) ? Shaped : FilterMoment(V, Type);
    };
    std::vector<String> Own;
    if (Value) {
      // The first joining word decides for the whole value, and its parts are all joined by the
      // same connector.
      String Joining = qvFindValueOperator(C.FilterValue, ValueOperators());
      bool Or = !Joining.empty() && AnsiSameText(Joining, ValueOperators().OrChar);
      // Ignoring case works by raising both sides: the field is wrapped in the upper function and
      // the value is converted below. This makes sense for text only, so numbers and moments are
      // left out.
      bool Upper = P.UseLikeOperator && P.LikeSupportsUpperKeyword && !C.CaseSensitive && !IsNumberType(Type) &&
                   Type != ftDate && Type != ftTime && Type != ftDateTime && Type != ftTimeStamp;
      String Ref = Upper ? GetSQLUpperFunction() + "(" + F + ")" : F;
      String Clause;
      for (String Part : qvValueParts(C.FilterValue, Joining, ValueOperators())) {
        if (Upper) Part = AnsiUpperCase(Part);
        String Test;
        // Tested before the field type, so that the null word also works for numbers and dates:
        // "null" on Qty gives "[Qty] is NULL". Ignoring case matters here, since the part may
        // already be in capitals.
        if (AnsiSameText(Part, ValueOperators().NullChar)) {
          Test = Ref + " is NULL";
        } else if (IsNumberType(Type)) {
          String Number;
          if (Type == ftBoolean) {
            String U = AnsiUpperCase(Trim(Part));
            // Takes the English and French words as well as 1, -1 and 0, in capitals or not.
            // Another text leaves Number empty and is refused.
            Number = U == "TRUE" || U == "VRAI" || U == "1" || U == "-1" ? "1" : U == "FALSE" || U == "FAUX" || U == "0" ? "0" : "";
            if (Number.empty()) Invalid(Part);
          } else if (!FilterNumber(Part, Number)) {
            Invalid(Part);
          }
          Encode(Number);
          Test = Ref + "=" + Number;
        } else if (IsMomentType(Type)) {
          // Compared whole: no wildcard. A value the hook changed is written as it stands.
          String Typed = Part;
          Encode(Part);
          String Written = Part != Typed ? Part : Moment(Trim(Part), false);
          Test = (Type == ftDate ? "" : "   ") + Ref + "=" + QuoteSql(Written, '\'');
        } else {
          String Wild = P.UseLikeOperator ? String(1, P.LikeWildcardChar) : String("*");
          // "Smi" at the start becomes 'Smi%' after like, with the default wildcard, and 'Smi*'
          // after "=", where the closing asterisk asks for a partial comparison.
          if (C.MatchType == fdMatchStart) Part += Wild;
          else if (C.MatchType == fdMatchAny) Part = Wild + Part + Wild;
          Encode(Part);
          // A value that fills the field loses the wildcard it cannot use.
          if (auto* Str = dynamic_cast<TStringField*>(Field); Str && Str->Size() > 0 && int(Part.size()) > Str->Size())
            Part.resize(std::size_t(Str->Size()));
          // Quoted after the cut to the field size, since cutting a quoted text would lose the
          // closing quote.
          String Quoted = QuoteSql(Part, '\'');
          // "Any" can be expressed with like only; without it the part is left out, because "="
          // takes the asterisk at the end of the text and not in front.
          if (C.MatchType == fdMatchExact) Test = Ref + "=" + Quoted;
          else if (P.UseLikeOperator) Test = Ref + " like " + Quoted;
          else if (C.MatchType == fdMatchAny) continue;
          else Test = Ref + "=" + Quoted;
        }
        // The connector goes in front of each test but the first, so a part left out above leaves
        // no stray "or" behind.
        Clause += (Clause.empty() ? "" : Or ? " or " : " and ") + Test;
      }
      if (Clause.empty()) continue;  // dropped: nothing of it is written, no connector either
      Own.push_back("(" + Clause + ")");
    } else {
      String Low = C.MinValue, High = C.MaxValue;
      bool Number = IsNumberType(Type);
      // The upper end is padded so that texts beginning with it lie inside. Up to "M" with the pad
      // character z and a size of 6 means up to "Mzzzzz", which lets "Miller" in; a bare "M" would
      // shut it out.
      if (IsTextType(Type) && !High.empty()) High = PadUpperRange(Field->Size(), High);
      if (Number) {
        // Input and output may be the same string, because FilterNumber works on a trimmed copy
        // and writes at the end. The message shows the value as it was typed.
        if (!Low.empty() && !FilterNumber(Low, Low)) Invalid(C.MinValue);
        if (!High.empty() && !FilterNumber(High, High)) Invalid(C.MaxValue);
      }
      if (IsMomentType(Type)) {
        if (!Low.empty()) Low = Moment(Low, true);
        if (!High.empty()) High = Moment(High, true);
      } else {
        if (!Low.empty()) Encode(Low);
        if (!High.empty()) Encode(High);
      }
      auto Side = [&](const char* Op, const String& V) { return "(" + F + Op + (Number ? V : QuoteSql(V, '\'')) + ")"; };
      // An open side writes nothing. A range from 5 to 10 on Qty gives the three lines "([Qty] >=
      // 5)", " and" and "([Qty] <= 10)", and a range with a maximum alone gives the last one only.
      if (!Low.empty()) Own.push_back(Side(" >= ", Low));
      if (!High.empty()) {
        if (!Low.empty()) Own.push_back(" and");
        Own.push_back(Side(" <= ", High));
      }
      // Both sides open: the criterion is dropped before a connector is written for it.
      if (Own.empty()) continue;
    }
    // The connector joins a criterion to the last one written, so a dropped criterion never
    // leaves two criteria without one between them.
    bool First = Lines.empty();
    // The clause stands in parentheses, so "not" turns the whole of it around: not ([A]='x' or
    // [A]='y'). A range criterion does not look at NonMatching.
    if (Value && C.NonMatching) Lines.push_back(First ? "  not" : "  and not");
    else if (!First) Lines.push_back(" and");
    Lines.insert(Lines.end(), Own.begin(), Own.end());
  }
  return Lines;
}

TqvValueHooks TqvFilterDialog::ValueHooks() const {
  // The WHERE clause and the filter text both take their date mode and encoding handlers from
  // here, so a new hook set here reaches both.
  TqvValueHooks Hooks;
  Hooks.DateMode = QueryFormatDateMode;
  Hooks.OnEncodeValue = OnEncodeValue;
  Hooks.OnEncodeDateTime = OnEncodeDateTime;
  return Hooks;
}

bool TqvFilterDialog::ApplyFilterProperty() {
  TDataSet* DataSet = GetPrimaryDataSet();
  if (DataSet == nullptr) return false;
  std::vector<String> Lines;
  try {
    Lines = BuildFilterText();
  } catch (const EDatabaseError& E) {
    // Nothing of the dataset is touched.
    Warn(E.Message);
    return false;
  }
  String Text;
  for (const String& Line : Lines) Text += " " + Line;
  // Kept before the dataset has accepted it, so it holds the last text tried and not necessarily
  // the one in force.
  FLastFilterText = Text;
  TCursor SavedCursor = Screen->Cursor();
  try {
    FInternalChange = true;
    TScopeGuard Done([&] { FInternalChange = false; });
    // The text is changed while the dataset is closed and unfiltered, so that it is evaluated
    // once, on opening, and not against the old state in between.
    DataSet->Close();
    Screen->SetCursor(crHourGlass);
    DataSet->SetFiltered(false);
    DataSet->SetFilterText(Text);
    // Without criteria the dataset stays filtered with an empty text, unless the option asks for
    // the filter to be switched off.
    DataSet->SetFiltered(!Lines.empty() || !OnFilterPropertyOptions.Contains(fdClearWhenNoCriteria));
    // Takes off the record handler of the last run before opening; ApplyLocalFilter sets it again
    // with the new criteria.
    if (FilterPropertyOptions.DatasetFilterType == fdUseBothFilterTypes) ClearFilterEvent(DataSet);
    DataSet->Open();
    Screen->SetCursor(SavedCursor);
  } catch (const Exception&) {
    Screen->SetCursor(SavedCursor);
    // Raised a second time because the guard inside the try block has already lowered it. Without
    // this the close below would count as one from outside and could clear the criteria.
    FInternalChange = true;
    TScopeGuard Done([&] { FInternalChange = false; });
    DataSet->Close();
    DataSet->SetFiltered(false);
    // The dataset comes back open and unfiltered; an exception from this second opening goes to
    // the caller.
    DataSet->SetFilterText(String());
    DataSet->Open();
    String Message = "Unable to Execute Filter:\r";
    for (const String& Line : Lines) Message += Line + "\r";
    Warn(Message);
    return false;
  }
  return true;
}

// --- Index ranges --------------------------------------------------------------------------------

namespace {

// A range end as a key of the index field.
Variant KeyValue(TField* Field, const String& Text) {
  double Number;
  TDateTime Moment;
  TFieldType Type = Field != nullptr ? Field->DataType() : ftString;
  // A number or moment that cannot be read falls through to the last line and is handed over as
  // text.
  if ((IsNumberType(Type) || Type == ftLargeint) && TryStrToFloat(Text, Number)) return Variant(Number);
  if ((Type == ftDate || Type == ftDateTime || Type == ftTimeStamp) && TryStrToDateTime(Text, Moment)) return Variant(Moment);
  return Variant(Text);
}

}  // namespace

void TqvFilterDialog::ApplyIndexRange(TqvTable* Table) {
  // FRangeApplied marks a range set by this dialog, so a range set by the program is not cancelled
  // here. It runs before the option is tested, which also removes an old range after the
  // optimization was turned off.
  if (FRangeApplied) {
    FInternalChange = true;
    TScopeGuard Done([&] { FInternalChange = false; });
    Table->CancelSearchRange();
    FRangeApplied = false;
  }
  // A table with a data source is a detail table whose records follow its master; a range of the
  // dialog would interfere with that.
  if (FilterOptimization == fdNone || Table->GetDataSource() != nullptr) return;
  // The range of a criterion on the active index's first field; false when it gives none.
  auto SetRangeFor = [&](const TqvFieldInfo& C) {
    TField* Field = Table->FindField(C.FieldName);
    int Size = Field != nullptr ? Field->Size() : 0;
    bool Text = Field != nullptr && IsTextType(Field->DataType());
    // An end left empty is an open end of the range.
    std::vector<Variant> Low, High;
    if (C.MatchType == fdMatchExact && !C.FilterValue.empty()) {
      Low = High = {KeyValue(Field, C.FilterValue)};
    } else if (C.MatchType == fdMatchStart && !C.FilterValue.empty() && Text) {
      Low = {Variant(C.FilterValue)};
      // With "Smi", a size of 6 and the pad character z the range runs from "Smi" to "Smizzz",
      // which covers the texts starting with "Smi".
      High = {Variant(PadUpperRange(Size, C.FilterValue))};
    } else if (C.MatchType == fdMatchRange && (!C.MinValue.empty() || !C.MaxValue.empty())) {
      if (!C.MinValue.empty()) Low = {KeyValue(Field, C.MinValue)};
      if (!C.MaxValue.empty()) High = {Text ? Variant(PadUpperRange(Size, C.MaxValue)) : KeyValue(Field, C.MaxValue)};
    } else {
      return false;
    }
    FInternalChange = true;
    TScopeGuard Done([&] { FInternalChange = false; });
    Table->SetRange(Low, High);
    FRangeApplied = true;
    return true;
  };
  auto Usable = [&](const TqvFieldInfo& C) {
    // A range is one unbroken stretch of the index. A reversed criterion would need what lies
    // outside it, and a value with a joining word could need several stretches, so neither is
    // used.
    return !C.NonMatching && !C.FieldName.empty() &&
           (C.MatchType == fdMatchRange || qvFindValueOperator(C.FilterValue, ValueOperators()).empty());
  };
  if (FilterOptimization == fdUseActiveIndex) {
    if (Table->IndexFieldCount() == 0) return;
    String First = Table->FirstIndexFieldName();
    // A table holds one range at a time, so the first criterion that gives one ends the search.
    for (const TqvFieldInfo& C : FieldInfos)
      if (Usable(C) && C.FieldName == First && SetRangeFor(C)) return;
    return;
  }
  for (const TqvFieldInfo& C : FieldInfos) {
    if (!Usable(C)) continue;
    // The index that fits the criterion's case setting is asked for first and the other kind
    // second; "?" is the answer for no index. A range criterion does not use CaseSensitive and
    // asks for the index that ignores case.
    bool CaseFirst = C.MatchType == fdMatchRange ? false : C.CaseSensitive;
    String Name = Table->IndexForFields(C.FieldName, CaseFirst);
    if (Name == "?") Name = Table->IndexForFields(C.FieldName, !CaseFirst);
    if (Name == "?") continue;
    {
      // The table opens again on its new index: that closing is not the operator's.
      FInternalChange = true;
      TScopeGuard Done([&] { FInternalChange = false; });
      Table->SwitchToIndex(Name);
    }
    // When the criterion gives no range, the next one is tried; the table stays on the index just
    // chosen.
    if (SetRangeFor(C)) return;
  }
}

// --- Saved criteria ------------------------------------------------------------------------------

void TqvFilterDialog::SaveCriteria(const String& FileName) {
  TMemIniFile Ini(FileName);
  // Removes the sections of an earlier save. Otherwise saving two criteria over five would leave
  // Criterion3 to Criterion5 in the file.
  Ini.Clear();
  Ini.WriteInteger(CriteriaSection, "Format", CriteriaFormat);
  Ini.WriteInteger(CriteriaSection, "Count", int(FieldInfos.size()));
  for (std::size_t i = 0; i < FieldInfos.size(); ++i) {
    const TqvFieldInfo& C = FieldInfos[i];
    // Sections are numbered from 1, and LoadCriteria counts the same way.
    String Section = "Criterion" + IntToStr(int(i) + 1);
    Ini.WriteString(Section, "FieldName", EncodeValue(C.FieldName));
    Ini.WriteString(Section, "DisplayLabel", EncodeValue(C.DisplayLabel));
    Ini.WriteString(Section, "MatchType", MatchNames[C.MatchType]);
    Ini.WriteString(Section, "FilterValue", EncodeValue(C.FilterValue));
    Ini.WriteString(Section, "MinValue", EncodeValue(C.MinValue));
    Ini.WriteString(Section, "MaxValue", EncodeValue(C.MaxValue));
    Ini.WriteBool(Section, "CaseSensitive", C.CaseSensitive);
    Ini.WriteBool(Section, "NonMatching", C.NonMatching);
  }
  // The values are collected in memory and reach the file here.
  Ini.UpdateFile();
}

bool TqvFilterDialog::LoadCriteria(const String& FileName) {
  // Shows the reason and returns false, so that a check can leave with one statement. The present
  // criteria stay as they are, because FieldInfos is not touched before the end.
  auto Refuse = [&](const String& Why) {
    MessageDlg("The saved search criteria of " + FileName + " cannot be read: " + Why + ".", mtError,
               TMsgDlgButtons{mbOK}, 0);
    return false;
  };
  if (!OsPort::FileExists(FileName)) return Refuse("the file does not exist");
  std::unique_ptr<TMemIniFile> Ini;
  try {
    Ini = std::make_unique<TMemIniFile>(FileName);
  } catch (const Exception& E) {
    return Refuse(E.Message);
  }
  // Compared as text, so a file without the entry is refused like one with another number.
  if (Ini->ReadString(CriteriaSection, "Format", "") != IntToStr(CriteriaFormat)) return Refuse("it is not a criteria file");
  int Count;
  // The upper limit keeps a damaged number from driving the loop below.
  if (!TryStrToInt(Ini->ReadString(CriteriaSection, "Count", ""), Count) || Count < 0 || Count > 10000)
    return Refuse("the number of criteria is damaged");
  std::vector<TqvFieldInfo> Read;
  for (int i = 1; i <= Count; ++i) {
    String Section = "Criterion" + IntToStr(i);
    String Where = " (criterion " + IntToStr(i) + ")";
    if (!Ini->SectionExists(Section)) return Refuse("a criterion is missing" + Where);
    TqvFieldInfo C;
    struct {
      const char* Key;
      String* Value;
    } Texts[] = {{"FieldName", &C.FieldName}, {"DisplayLabel", &C.DisplayLabel}, {"FilterValue", &C.FilterValue},
                 {"MinValue", &C.MinValue},   {"MaxValue", &C.MaxValue}};
    // The key has to exist even when its value is empty: an empty value is saved as a pair of
    // quotes, so a key that is not there means damage.
    for (auto& Text : Texts)
      if (!Ini->ValueExists(Section, Text.Key) || !DecodeValue(Ini->ReadString(Section, Text.Key, ""), *Text.Value))
        return Refuse(String("the value ") + Text.Key + " is damaged" + Where);
    // One of the two is enough, because both routes find the field by its label when the name is
    // empty.
    if (C.FieldName.empty() && C.DisplayLabel.empty()) return Refuse("a criterion names no field" + Where);
    String Match = Ini->ReadString(Section, "MatchType", "");
    int Type = -1;
    // The position of the name is the enum value. Names are compared exactly, case included, and a
    // name not found leaves -1, which is refused below.
    for (int t = 0; t <= fdMatchNone; ++t)
      if (Match == MatchNames[t]) Type = t;
    if (Type < 0 || Type == fdMatchNone) return Refuse("the match type is damaged" + Where);
    C.MatchType = TqvFilterMatchType(Type);
    for (auto [Key, Flag] : {std::pair<const char*, bool*>{"CaseSensitive", &C.CaseSensitive}, {"NonMatching", &C.NonMatching}}) {
      String Text = Ini->ReadString(Section, Key, "");
      // SaveCriteria writes 0 or 1. A flag that is absent reads as an empty text and is refused
      // rather than taken as false.
      if (Text != "0" && Text != "1") return Refuse(String("the flag ") + Key + " is damaged" + Where);
      *Flag = Text == "1";
    }
    Read.push_back(C);
  }
  // Replaced in one step after the whole file was read, so a file damaged at its last criterion
  // changes nothing. The new criteria are not applied here; that takes a call of ApplyCriteria.
  FieldInfos = std::move(Read);
  return true;
}

namespace {

// Navigators open the dialog by class name.
struct TFilterDialogRegistration {
  // Runs when the static object below is built at program start, so the class can be found by name
  // before the first form asks for it.
  TFilterDialogRegistration() { RegisterClass(TqvFilterDialog::StaticClass()); }
} FilterDialogRegistration;

}  // namespace
