// This file implements the engine-like table over SQLite.
#include "Table.h"

#include <cmath>
#include <cstdio>

#include "DataSet.h"
#include "DateTimeFormat.h"
#include "Field.h"
#include "FloatFormat.h"
#include "ScopeGuard.h"
#include "SqlTokens.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "StrUtils.h"
#include "TextOrder.h"

VELBOR_IMPLEMENT_CLASS(TTable)
VELBOR_PUBLISHED(TTable,
  Prop("TableName", &Self::TableName, &Self::SetTableName),
  Prop("IndexName", &Self::IndexName, &Self::SetIndexName))

namespace {
std::vector<String> SplitFields(const String& Fields) {
  std::vector<String> Result;
  std::size_t Start = 0;
  while (Start <= Fields.size()) {
    std::size_t Semi = Fields.find(';', Start);
    if (Semi == String::npos) Semi = Fields.size();
    String Name = Trim(Fields.substr(Start, Semi - Start));
    if (!Name.empty()) Result.push_back(Name);
    Start = Semi + 1;
  }
  return Result;
}

String Bracketed(const String& Name) { return "[" + Name + "]"; }

bool ListsField(const String& Fields, const String& Name) {
  for (const String& Field : SplitFields(Fields))
    if (AnsiSameText(Field, Name)) return true;
  return false;
}

// A value as an SQL literal: a text between single quotes with its quotes doubled, a number, a
// date as its day count.
String Literal(const Variant& Value) {
  switch (VarType(Value)) {
    case varBoolean: return Value.AsBoolean() ? "1" : "0";
    case varSmallint: case varInteger: case varInt64: case varByte: return std::to_string(Value.AsInt64());
    case varDouble: case varSingle: case varCurrency: case varDate: {
      char Text[40];
      std::snprintf(Text, sizeof Text, "%.17g", Value.AsDouble());
      return Text;
    }
    default: return QuoteSql(Value.AsString(), '\'');
  }
}

bool IsTextField(TField* Field) {
  TFieldType T = Field->DataType();
  return T == ftString || T == ftFixedChar || T == ftWideString || T == ftMemo || T == ftFmtMemo || T == ftGuid;
}

// A key value as the index field holds it: a text given for a number, a date, a time or a Boolean
// is read as one (an empty text stands for a null key); false when the text is none, so that no
// record can have that key.
bool KeyForField(TField* Field, const Variant& Value, Variant& Key) {
  Key = Value;
  if (VarType(Value) != varString || IsTextField(Field)) return true;
  String Text = Trim(Value.AsString());
  if (Text.empty()) {
    Key = Variant::Null();
    return true;
  }
  double Number;
  TDateTime Moment;
  bool IsBoolean;
  switch (Field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
      if (!TryStrToFloat(Text, Number)) return false;
      Key = Variant(Number);
      return true;
    case ftDate: case ftDateTime: case ftTimeStamp:
      if (!TryStrToDateTime(Text, Moment)) return false;
      Key = Variant(Moment);
      return true;
    case ftTime:
      if (!TryStrToTime(Text, Moment)) return false;
      Key = Variant(Moment);
      return true;
    case ftBoolean:
      if (!TryStrToBool(Text, IsBoolean)) return false;
      Key = Variant(IsBoolean);
      return true;
    default:
      return true;
  }
}

// Field's value against Value in the order the index sorts: texts in the program's text order
// (case and accents aside) for a case-blind index, else byte by byte as the file stores them; the
// rest as numbers; a null field sorts first.
int CompareFieldValue(TField* Field, const Variant& Value, bool CaseInsensitive) {
  if (Field->IsNull()) return VarIsNull(Value) || VarIsEmpty(Value) ? 0 : -1;
  if (VarIsNull(Value) || VarIsEmpty(Value)) return 1;
  if (IsTextField(Field)) {
    if (CaseInsensitive) return AnsiCompareText(Field->AsString(), Value.AsString());
    int Order = AnsiToUtf8(Field->AsString()).compare(AnsiToUtf8(Value.AsString()));
    return Order < 0 ? -1 : Order > 0 ? 1 : 0;
  }
  double A = Field->DataType() == ftBoolean ? (Field->AsBoolean() ? 1 : 0) : Field->AsFloat();
  double B = VarType(Value) == varBoolean ? (Value.AsBoolean() ? 1 : 0) : Value.AsDouble();
  return A < B ? -1 : A > B ? 1 : 0;
}
// Two values of a key field in the order the file sorts them: null first, then numbers, then texts
// (in the program's text order, or byte by byte for a binary collation), then the rest as text.
int CompareKeyValues(const Variant& A, const Variant& B, bool Binary) {
  bool NullA = VarIsNull(A) || VarIsEmpty(A), NullB = VarIsNull(B) || VarIsEmpty(B);
  if (NullA || NullB) return NullA == NullB ? 0 : NullA ? -1 : 1;
  auto Rank = [](const Variant& V) {
    switch (VarType(V)) {
      case varBoolean: case varSmallint: case varInteger: case varInt64: case varByte:
      case varDouble: case varSingle: case varCurrency: case varDate:
        return 0;
      default:
        return 1;
    }
  };
  int RankA = Rank(A), RankB = Rank(B);
  if (RankA != RankB) return RankA < RankB ? -1 : 1;
  if (RankA == 0) {
    double X = VarType(A) == varBoolean ? (A.AsBoolean() ? 1 : 0) : A.AsDouble();
    double Y = VarType(B) == varBoolean ? (B.AsBoolean() ? 1 : 0) : B.AsDouble();
    return X < Y ? -1 : X > Y ? 1 : 0;
  }
  if (!Binary) {
    int Order = AnsiCompareText(A.AsString(), B.AsString());
    return Order < 0 ? -1 : Order > 0 ? 1 : 0;
  }
  int Order = AnsiToUtf8(A.AsString()).compare(AnsiToUtf8(B.AsString()));
  return Order < 0 ? -1 : Order > 0 ? 1 : 0;
}
}  // namespace

TTable::TTable(TComponent* AOwner) : TDBDataSet(AOwner) {}

TTable::~TTable() {
  Destroying();
  Close();
}

void TTable::SetTableName(const String& Value) {
  if (FTableName == Value) return;
  if (!ComponentState().Contains(csLoading)) Close();
  FTableName = Value;
  FIndexDefs.clear();
  FIndexDefsRead = false;
}

// --- Indexes -------------------------------------------------------------------------------------

void TTable::UpdateIndexDefs() {
  FIndexDefs.clear();
  FIndexDefsRead = TableName().empty();
  if (FIndexDefsRead) return;
  // A read that fails (a table not in the file yet) leaves none read: the next use reads again.
  TScopeGuard Unread([&] {
    if (!FIndexDefsRead) FIndexDefs.clear();
  });
  SqliteSession& Session = OpenSession();
  std::vector<String> Key = Session.PrimaryKey(TableName());
  auto TextColumn = [&](const String& Column) {
    for (const TSqliteColumnInfo& Info : Session.TableColumns(TableName()))
      if (AnsiSameText(Info.Name, Column)) return Pos("CHAR", UpperCase(Info.DeclaredType)) > 0 || Pos("TEXT", UpperCase(Info.DeclaredType)) > 0;
    return false;
  };
  if (!Key.empty()) {
    TIndexDef Def{"PrimaryKey", "", true, true, false, "", false, ""};
    for (const String& Column : Key) Def.Fields += (Def.Fields.empty() ? "" : ";") + Column;
    FIndexDefs.push_back(Def);
  }
  SqliteStatement List = Session.PrepareNative("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name");
  List.Bind(1, Variant(TableName()));
  while (List.Step()) {
    if (List.ColumnText(2) == "pk") continue;  // already the primary key
    TIndexDef Def{List.ColumnText(0), "", false, List.ColumnInt64(1) != 0, false, "", false, ""};
    SqliteStatement Info =
        Session.PrepareNative("SELECT name, coll, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
    Info.Bind(1, Variant(Def.Name));
    while (Info.Step()) {
      if (Info.ColumnInt64(2) != 0) {
        Def.DescFields += (Def.DescFields.empty() ? "" : ";") + Info.ColumnText(0);
        if (Def.Fields.empty()) Def.Descending = true;
      }
      Def.Fields += (Def.Fields.empty() ? "" : ";") + Info.ColumnText(0);
      Def.Collations += (Def.Collations.empty() ? "" : ";") + Info.ColumnText(1);
      if (TextColumn(Info.ColumnText(0)) && !AnsiSameText(Info.ColumnText(1), "BINARY")) Def.CaseInsensitive = true;
    }
    if (!Def.Fields.empty()) FIndexDefs.push_back(Def);
  }
  // A text primary key sorts in the column's collation: the program's text order.
  if (!FIndexDefs.empty() && FIndexDefs[0].Primary) {
    for (const String& Column : Key)
      if (TextColumn(Column)) FIndexDefs[0].CaseInsensitive = true;
  }
  FIndexDefsRead = true;
}

const std::vector<TIndexDef>& TTable::IndexDefs() {
  if (!FIndexDefsRead) UpdateIndexDefs();
  return FIndexDefs;
}

void TTable::SetIndexName(const String& Value) {
  String Fields, DescFields, Collations;
  if (!Value.empty()) {
    const TIndexDef* Found = nullptr;
    for (const TIndexDef& Def : IndexDefs())
      if (AnsiSameText(Def.Name, Value)) Found = &Def;
    if (!Found) DatabaseError("Index '" + Value + "' not found", this);
    Fields = Found->Fields;
    DescFields = Found->DescFields;
    Collations = Found->Collations;
  }
  FIndexName = Value;
  FIndexFields = Fields;
  FIndexDescFields = DescFields;
  FIndexCollations = Collations;
  FRangeStart.clear();
  FRangeEnd.clear();
  Reread();
}

int TTable::IndexFieldCount() const { return int(SplitFields(FIndexFields).size()); }

TField* TTable::IndexField(int Index) { return FieldByName(SplitFields(FIndexFields).at(std::size_t(Index))); }

String TTable::StatementText() const {
  String Sql = FTableName.empty() ? String() : "select * from [" + FTableName + "]";
  if (Sql.empty()) return Sql;
  std::vector<String> Fields = SplitFields(FIndexFields);
  // An index field compares and sorts in the index's collation, which may not be its column's.
  std::vector<String> Collations = SplitFields(FIndexCollations);
  auto Column = [&](std::size_t i) {
    return Bracketed(Fields[i]) + (i < Collations.size() ? " collate " + Bracketed(Collations[i]) : String());
  };
  auto Bound = [&](const std::vector<Variant>& Values, const char* Op) {
    std::size_t N = std::min(Values.size(), Fields.size());
    String Columns, Literals;
    for (std::size_t i = 0; i < N; ++i) {
      Columns += (i ? ", " : "") + Column(i);
      Literals += (i ? ", " : "") + Literal(Values[i]);
    }
    return N == 1 ? Columns + " " + Op + " " + Literals : "(" + Columns + ") " + Op + " (" + Literals + ")";
  };
  String Where;
  if (!FRangeStart.empty()) Where = Bound(FRangeStart, ">=");
  if (!FRangeEnd.empty()) Where += (Where.empty() ? "" : " and ") + Bound(FRangeEnd, "<=");
  if (!Where.empty()) Sql += " where " + Where;
  std::vector<String> Order = SplitFields(OrderFields());
  if (!Order.empty()) {
    Sql += " order by ";
    for (std::size_t i = 0; i < Order.size(); ++i)
      Sql += (i ? ", " : "") + (Fields.empty() ? Bracketed(Order[i]) : Column(i)) +
             (ListsField(FIndexDescFields, Order[i]) ? " desc" : "");
  }
  return Sql;
}

String TTable::OrderFields() const {
  if (!FIndexFields.empty()) return FIndexFields;
  for (const TIndexDef& Def : FIndexDefs)
    if (Def.Primary) return Def.Fields;
  return String();
}

void TTable::InternalOpen() {
  IndexDefs();  // the primary key orders the rows while no index is named
  TDBDataSet::InternalOpen();
}

void TTable::ClonedRowsRead() {
  std::vector<String> Order = SplitFields(OrderFields());
  if (Order.empty()) return;
  // Each key field compares in its index's collation: binary ones byte by byte, the others in the
  // program's text order; without named collations, as the index sorts its texts.
  const TIndexDef* Index = OrderIndexDef();
  bool CaseInsensitive = Index == nullptr || Index->CaseInsensitive;
  std::vector<String> Collations = FIndexFields.empty() ? std::vector<String>() : SplitFields(FIndexCollations);
  std::vector<bool> Binary, Descending;
  for (std::size_t i = 0; i < Order.size(); ++i) {
    Binary.push_back(i < Collations.size() ? AnsiSameText(Collations[i], "BINARY") : !CaseInsensitive);
    Descending.push_back(ListsField(FIndexDescFields, Order[i]));
  }
  // A range end bounds the leading fields it gives, compared as whole rows of values.
  auto CompareLeading = [&](const TRowValues& Row, const std::vector<Variant>& Bound) {
    for (std::size_t i = 0; i < Bound.size() && i < Row.size(); ++i)
      if (int Order = CompareKeyValues(Row[i], Bound[i], Binary[i])) return Order;
    return 0;
  };
  auto Keep = [&](const TRowValues& Row) {
    if (!FRangeStart.empty() && CompareLeading(Row, FRangeStart) < 0) return false;
    if (!FRangeEnd.empty() && CompareLeading(Row, FRangeEnd) > 0) return false;
    return true;
  };
  auto Compare = [&](const TRowValues& A, const TRowValues& B) {
    for (std::size_t i = 0; i < A.size(); ++i)
      if (int Order = CompareKeyValues(A[i], B[i], Binary[i])) return Descending[i] ? -Order : Order;
    return 0;
  };
  ArrangeClonedRows(Order, Keep, Compare);
}

void TTable::Reread() {
  if (!Active()) return;
  Close();
  Open();
}

// --- Searches ------------------------------------------------------------------------------------

const TIndexDef* TTable::OrderIndexDef() {
  for (const TIndexDef& Def : IndexDefs())
    if (FIndexName.empty() ? Def.Primary : AnsiSameText(Def.Name, FIndexName)) return &Def;
  return nullptr;
}

int TTable::CompareKey(const std::vector<Variant>& Keys) {
  const TIndexDef* Index = OrderIndexDef();
  bool CaseInsensitive = Index == nullptr || Index->CaseInsensitive;
  std::size_t N = std::min(Keys.size(), std::size_t(IndexFieldCount()));
  for (std::size_t i = 0; i < N; ++i) {
    TField* Field = IndexField(int(i));
    int Order = CompareFieldValue(Field, Keys[i], CaseInsensitive);
    // A downward key field: a greater value comes first.
    if (Order != 0) return ListsField(FIndexDescFields, Field->FieldName()) ? -Order : Order;
  }
  return 0;
}

bool TTable::KeysFor(const std::vector<Variant>& Values, std::vector<Variant>& Keys) {
  Keys.clear();
  std::size_t N = std::min(Values.size(), std::size_t(IndexFieldCount()));
  for (std::size_t i = 0; i < N; ++i) {
    Variant Key;
    if (!KeyForField(IndexField(int(i)), Values[i], Key)) return false;
    Keys.push_back(Key);
  }
  return true;
}

bool TTable::FindKey(const std::vector<Variant>& Values) {
  CheckBrowseMode();
  std::vector<Variant> Keys;
  if (IndexFieldCount() == 0 || Values.empty() || !KeysFor(Values, Keys)) return false;
  TBookmark Saved = GetBookmark();
  bool Found = false;
  DisableControls();
  TScopeGuard Enable([&] { EnableControls(); });
  for (First(); !Eof(); Next()) {
    int Order = CompareKey(Keys);
    if (Order == 0) {
      Found = true;
      break;
    }
    if (Order > 0) break;  // past the key in index order
  }
  if (!Found) GotoBookmark(Saved);
  return Found;
}

void TTable::FindNearest(const std::vector<Variant>& Values) {
  CheckBrowseMode();
  std::vector<Variant> Keys;
  if (IndexFieldCount() == 0 || !KeysFor(Values, Keys)) return;
  DisableControls();
  TScopeGuard Enable([&] { EnableControls(); });
  for (First(); !Eof(); Next())
    if (CompareKey(Keys) >= 0) break;
  if (Eof()) Last();
}

// The values of a range end as keys of the index fields, up to the first null one: a null key sorts
// before every value, so the fields from it on bound nothing. A text no key can be stays a text.
std::vector<Variant> TTable::RangeKeys(const std::vector<Variant>& Values) {
  std::vector<Variant> Keys;
  std::vector<String> Fields = SplitFields(FIndexFields);
  std::size_t N = std::min(Values.size(), Fields.size());
  for (std::size_t i = 0; i < N; ++i) {
    // Without its fields (a closed table) a value is taken as it is.
    TField* Field = FindField(Fields[i]);
    Variant Key;
    if (Field == nullptr || !KeyForField(Field, Values[i], Key)) Key = Values[i];
    if (VarIsNull(Key) || VarIsEmpty(Key)) break;
    Keys.push_back(Key);
  }
  return Keys;
}

void TTable::SetRange(const std::vector<Variant>& Start, const std::vector<Variant>& End) {
  if (IndexFieldCount() == 0) DatabaseError("No index for a range", this);
  FRangeStart = RangeKeys(Start);
  FRangeEnd = RangeKeys(End);
  Reread();
}

void TTable::CancelRange() {
  if (!HasRange()) return;
  FRangeStart.clear();
  FRangeEnd.clear();
  Reread();
}

void TTable::ClearRangeKeys() {
  FRangeStart.clear();
  FRangeEnd.clear();
}
