// This file implements the index helpers and the searches of TqvTable, and the unit routines that
// search the library's tables: qvFindKey, qvSetRangeFromDataSet, qvTableLocate and
// qvFieldsMapToIndex.
#include "qvDBDataSets.h"

#include "Dialogs.h"
#include "Field.h"
#include "Qvintl.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "qvFieldSettings.h"
#include "qvRecordSearch.h"

namespace {
// The first name of a ";"-separated list.
String FirstOf(const String& Fields) { return Trim(Fields.substr(0, Fields.find(';'))); }

// Tells the types for which upper and lower case matter when qvFieldsMapToIndex compares an index
// with a search.
bool IsTextField(TField* Field) {
  TFieldType Type = Field->DataType();
  return Type == ftString || Type == ftFixedChar || Type == ftWideString || Type == ftMemo || Type == ftFmtMemo;
}

// A key value as the text the record would show for it.
String KeyText(const Variant& Value) {
  if (VarType(Value) == varBoolean) return Value.AsBoolean() ? "True" : "False";
  return VarToStr(Value);
}
}  // namespace

// --- Indexes -------------------------------------------------------------------------------------

void TqvTable::RefreshIndexDefs() {
  const std::vector<TIndexDef>& Defs = IndexDefs();
  // The definitions are read again when there are none, or when the first bears the table's own
  // name plus "Index0", such as "Table1Index0"; otherwise the list at hand is used.
  if (Defs.empty() || AnsiSameText(Defs[0].Name, Name() + "Index0")) UpdateIndexDefs();
}

String TqvTable::IndexFieldsOf(const String& Name) {
  // An empty name stands for the definition called "PrimaryKey". A name that is not found gives an
  // empty field list.
  String Wanted = Name.empty() ? String("PrimaryKey") : Name;
  for (const TIndexDef& Def : IndexDefs())
    if (AnsiSameText(Def.Name, Wanted)) return Def.Fields;
  return String();
}

bool TqvTable::FindIndex(const String& Fields, bool CaseSensitive, bool Exact, String& Name) {
  String Wanted = AnsiUpperCase(Fields);
  for (const TIndexDef& Def : IndexDefs()) {
    String Have = AnsiUpperCase(Def.Fields);
    if (Have.compare(0, Wanted.size(), Wanted) != 0) continue;
    // The match must end at a field boundary: "City" fits the index "City;Zip" but not "CityCode".
    // Name is written only on success.
    if (Have.size() > Wanted.size() && Have[Wanted.size()] != ';') continue;
    if (Exact && Have.size() != Wanted.size()) continue;
    // Skips when the two flags are equal, since they are opposites: a case-sensitive search needs
    // an index whose CaseInsensitive is false.
    if (Def.CaseInsensitive == CaseSensitive) continue;
    Name = Def.Name;
    return true;
  }
  return false;
}

String TqvTable::IndexForFields(const String& Fields, bool CaseSensitive) {
  String Name;
  if (FindIndex(Fields, CaseSensitive, true, Name) || FindIndex(Fields, CaseSensitive, false, Name)) return Name;
  return "?";
}

String TqvTable::IndexForFieldsAnyCase(const String& Fields) {
  String Name;
  // An index on exactly these fields beats one that merely begins with them, and within each round
  // a case-insensitive index is tried first. The result "?" means none fits.
  for (bool Exact : {true, false})
    for (bool CaseSensitive : {false, true})
      if (FindIndex(Fields, CaseSensitive, Exact, Name)) return Name;
  return "?";
}

String TqvTable::FirstIndexFieldName() {
  String Fields = IndexFieldNames().empty() ? IndexFields() : IndexFieldNames();
  return FirstOf(Fields);
}

bool TqvTable::SelectIndexForFields(const String& Fields) {
  if (Fields.empty() || FQuery->Count() > 0) return false;
  RefreshIndexDefs();
  // For a table without a master, an order that already begins with this field is good enough, and
  // no index is switched.
  if (GetDataSource() == nullptr && AnsiSameText(FirstIndexFieldName(), Fields)) return true;
  String Wanted = Fields;
  if (GetDataSource() != nullptr && !IgnoreMasterLink) {
    // A detail table keeps its master fields in front of the searched one.
    std::size_t Masters = 1;
    // One field more than there are semicolons: "A;B" gives 2.
    for (char C : MasterFields()) Masters += C == ';';
    String Own = IndexFields(), Prefix;
    std::size_t Start = 0;
    // Takes that many leading fields from the current index. With two masters and the index
    // "Cust;Order;Date", the prefix is "Cust;Order;", and a search for "Item;Qty" wants
    // "Cust;Order;Item".
    for (std::size_t i = 0; i < Masters && Start <= Own.size(); ++i) {
      std::size_t Semi = Own.find(';', Start);
      if (Semi == String::npos) Semi = Own.size();
      Prefix += Own.substr(Start, Semi - Start) + ";";
      Start = Semi + 1;
    }
    Wanted = Prefix + FirstOf(Fields);
  }
  TFindRecordCounter Finding(this);
  String Name = IndexForFieldsAnyCase(Wanted);
  if (Name == "?") return false;
  if (!AnsiSameText(Name, TTable::IndexName())) {
    // A detail table's range belongs to the index it leaves.
    if (GetDataSource() != nullptr) ClearCurrentRange();
    SwitchToIndex(Name);
  }
  return true;
}

void TqvTable::SetIndexFromSelected(TStrings* Lines) {
  if (Lines == nullptr || Lines->Count() == 0) return;
  String Line = Lines->Strings(0);
  // The field name is the part before the first tab; a line without a tab is taken whole.
  SelectIndexForFields(Line.substr(0, Line.find('\t')));
}

void TqvTable::SwitchToIndex(const String& Name) {
  for (const TIndexDef& Def : IndexDefs())
    if (AnsiSameText(Def.Name, Name)) qvSwitchTableIndex(this, Def.Name);
}

void TqvTable::SetReadOnly(bool Value) {
  // On an open table the call is silently without effect, so the lock type must be chosen before
  // opening.
  if (Active()) return;
  SetLockType(Value ? ltReadOnly : ltOptimistic);
}

bool TqvTable::IsDBaseTable() { return EndsText(".DBF", TTable::TableName()); }

bool TqvTable::IsParadoxTable() {
  String Name = AnsiLowerCase(TTable::TableName());
  // The last letter tells "orders.db" from "orders.dbf", which also contains ".db".
  return Name.find(".db") != String::npos && !Name.empty() && Name.back() == 'b';
}

// --- Ranges and searches -------------------------------------------------------------------------

void TqvTable::SetRangeStartOnly(const std::vector<Variant>& Values) {
  CheckBrowseMode();
  // The empty end list leaves the range open: it runs from the given values to the end of the
  // index.
  SetRange(Values, {});
}

void TqvTable::ClearCurrentRange() { ClearRangeKeys(); }

void TqvTable::CancelSearchRange() {
  // A table kept in ranges is, by default, opened again without its range, its field layout kept.
  if (!qvKeepsPlaceByRange(this) || !qvIntl->CancelRangeByReopen || !Active()) {
    CancelRange();
    return;
  }
  // The layout is read before Close and put back after Open, and the range is dropped in between,
  // while the table is closed.
  TStringList Layout;
  qvGetSelectedFromFields(this, &Layout);
  Close();
  CancelRange();
  Open();
  qvApplySelectedToFields(this, &Layout);
}

bool TqvTable::FindNearestInIndex(const String& Text, int Position) {
  TFindRecordCounter Finding(this);
  return qvFindNearestInIndex(this, Text, Position);
}

bool TqvTable::FindKey(const std::vector<String>& Values) {
  return qvFindKey(this, std::vector<Variant>(Values.begin(), Values.end()));
}

bool qvFindKey(TqvTable* Table, const std::vector<Variant>& Values) {
  int Count = Table->TTable::IndexFieldCount();
  if (Count == 0) return false;
  // Fewer values than index fields are allowed and match the leading fields; more would make Holds
  // ask for index fields that do not exist.
  if (int(Values.size()) > Count) {
    MessageDlg("Table " + Table->Name() + ": FindKey has too many lookup values for index " + Table->TTable::IndexName(),
               mtWarning, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  TqvTable::TFindRecordCounter Finding(Table);
  // Whether the current record holds the values (as texts, case ignored).
  auto Holds = [&] {
    if (Table->IsEmpty()) return false;
    for (std::size_t i = 0; i < Values.size(); ++i)
      if (AnsiLowerCase(Table->IndexField(int(i))->AsString()) != AnsiLowerCase(KeyText(Values[i]))) return false;
    return true;
  };
  if (qvKeepsPlaceByRange(Table)) {
    // The current record may already fit. A range with an end is still replaced, except in a
    // lookup link, where such a closed range is the usual one.
    if (Holds() && (!Table->HasRangeEnd() || Table->InLookupLink)) return true;
    // A blank first value finds nothing; outside a lookup link it also removes the search range,
    // so that all records show again.
    if (Values.empty() || KeyText(Values[0]).empty()) {
      if (Table->InLookupLink) return false;
      Table->CancelSearchRange();
      return false;
    }
    // A lookup link gets a range of just the matching records. Otherwise the range runs on from
    // the values, so First may land on the next higher record, and Holds decides whether the key
    // was found.
    if (Table->InLookupLink) Table->SetRange(Values, Values);
    else Table->SetRangeStartOnly(Values);
    Table->First();
    return Holds();
  }
  if (Table->NarrowSearch) Table->CancelSearchRange();
  // Saves the search, and a move of the record, when the right one is already current.
  if (Holds()) return true;
  return Table->TTable::FindKey(Values);
}

void qvSetRangeFromDataSet(TqvTable* Table, TDataSet* Source) {
  if (Table == nullptr || Source == nullptr || Table == Source) return;
  TqvQuietStep Quiet(Table);
  std::vector<Variant> Start;
  // Each index field needs a field of the same name in the source, as FieldByName throws for a
  // missing one.
  for (int i = 0; i < Table->TTable::IndexFieldCount(); ++i)
    Start.push_back(Variant(Source->FieldByName(Table->IndexField(i)->FieldName())->Text()));
  Table->SetRangeStartOnly(Start);
}

bool qvTableLocate(TqvTable* Table, const String& Value, const String& FieldName, TqvLocateMatchType MatchType,
                   bool CaseSensitive) {
  TqvTable::TFindRecordCounter Finding(Table);
  return qvLocateFieldValue(Table, Value, FieldName, MatchType, CaseSensitive);
}

bool qvFieldsMapToIndex(TDataSet* DataSet, const String& Fields, bool CaseSensitive) {
  std::vector<TField*> Listed;
  DataSet->GetFieldList(Listed, Fields);
  auto* Table = dynamic_cast<TTable*>(DataSet);
  // The listed fields must be the leading ones of the index in the same order, so there cannot be
  // more of them than the index has.
  if (Table == nullptr || Listed.empty() || int(Listed.size()) > Table->IndexFieldCount()) return false;
  bool CaseInsensitive = false;
  for (const TIndexDef& Def : Table->IndexDefs())
    if (AnsiSameText(Def.Name, Table->IndexName())) CaseInsensitive = Def.CaseInsensitive;
  bool AnyText = false;
  for (std::size_t i = 0; i < Listed.size(); ++i) {
    if (!AnsiSameText(Table->IndexField(int(i))->FieldName(), Listed[i]->FieldName())) return false;
    AnyText = AnyText || IsTextField(Listed[i]);
  }
  // Case matters only if a text field is among them: a list of numbers fits either kind of index,
  // while text needs an index whose case rule is that of the search.
  return !AnyText || CaseInsensitive == !CaseSensitive;
}
