// This file implements TCustomADODataSet's static cursor: opening (the statement run once, its
// columns described, its rows read into memory as they are needed), the buffer protocol over the
// rows, field values, blob streams, bookmarks, record numbers, filters, the searches done in
// memory, and the master link that re-selects the rows when the master moves.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>

#include "ADODB.h"
#include "ADOCellCodec.h"
#include "ADOStore.h"
#include "Field.h"
#include "FieldDefs.h"
#include "ScopeGuard.h"
#include "SqliteSession.h"
#include "Streams.h"
#include "StrUtils.h"
#include "TextOrder.h"

// --- The master link ----------------------------------------------------------------------------

// The detail's link to its master data source: any move of the master, or a change of a field
// that feeds a parameter, asks the dataset to refresh its parameters.
class TAdoMasterLink : public TDetailDataLink {
 public:
  explicit TAdoMasterLink(TCustomADODataSet* ADataSet) : FDataSet(ADataSet) {}

 protected:
  // A closed dataset has no rows to refresh, and one being destroyed must not select again: the
  // destructor calls Destroying before it closes and deletes this link. Otherwise the link's own
  // state decides: active refreshes from the master, inactive clears the parameters.
  void ActiveChanged() override {
    if (!FDataSet->Active() || FDataSet->ComponentState().Contains(csDestroying)) return;
    if (Active())
      FDataSet->MasterChanged(this);
    else
      FDataSet->MasterDisabled(this);
  }
  // A layout change may add or remove the master's fields that feed parameters, so it is handled
  // as a new activation.
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(TField* Field) override {
    // In dsSetKey the master's fields hold the values of a search being typed, not those of a
    // record, so nothing is taken from them.
    if (!FDataSet->Active() || DataSource()->State() == dsSetKey) return;
    // A null Field means that the whole record changed, as after a move. A named field matters
    // only when it feeds this dataset, so typing in an unrelated master column does not select the
    // rows again.
    if (Field != nullptr && !FDataSet->IsMasterField(Field)) return;
    FDataSet->MasterChanged(this);
  }
  TDataSet* GetDetailDataSet() override { return FDataSet; }

 private:
  // Not owned: the dataset creates the link in its constructor and deletes it in its destructor.
  TCustomADODataSet* FDataSet;
};

namespace {

// ReadRecord points here when a record carries no blobs, so its callers can dereference the vector
// without testing for null.
const std::vector<String> kNoBlobs;

// The record info shares the allocation of the record's data and lies behind it. Offset must be
// the cursor's InfoOffset, which is rounded up to 8 so that the cast gives an aligned structure.
TAdoRecInfo* InfoOf(char* Buffer, std::size_t Offset) { return reinterpret_cast<TAdoRecInfo*>(Buffer + Offset); }

// The field type and size of a declared column type; ftUnknown for an expression.
TFieldType DeclaredFieldType(const String& Declared, int& Size) {
  // Only the text branch sets a size; the other types leave with 0.
  Size = 0;
  String Upper = UpperCase(Trim(Declared));
  // ColumnKindOf chooses the family of the type, and the spelling of the declaration then refines
  // it within that family. The searches run on the upper-case copy, so the case of the declaration
  // does not matter.
  switch (ColumnKindOf(Declared)) {
    case TSqliteColumnKind::Unknown:
      return ftUnknown;
    case TSqliteColumnKind::Text:
      Size = TextSizeOf(Declared);
      // A text declared without a length has no bound to reserve in the record, so it becomes a
      // memo.
      if (Size == 0) return ftMemo;
      // NVARCHAR, NCHAR: wide text, as the old engine's Unicode columns.
      return Upper[0] == 'N' ? ftWideString : ftString;
    case TSqliteColumnKind::Integer:
      if (Upper.find("BIGINT") != String::npos || Upper.find("INT64") != String::npos) return ftLargeint;
      if (Upper.find("SMALLINT") != String::npos) return ftSmallint;
      return ftInteger;
    case TSqliteColumnKind::Boolean:
      return ftBoolean;
    case TSqliteColumnKind::Date:
      // The whole name is compared, not a part of it: DATETIME contains both DATE and TIME, and
      // must fall through to ftDateTime.
      if (Upper == "DATE") return ftDate;
      if (Upper == "TIME") return ftTime;
      return ftDateTime;
    case TSqliteColumnKind::Blob:
      if (Upper.find("IMAGE") != String::npos || Upper.find("GRAPHIC") != String::npos ||
          Upper.find("PICTURE") != String::npos)
        return ftGraphic;
      return ftBlob;
    case TSqliteColumnKind::Float:
      return ftFloat;
  }
  return ftUnknown;
}

// The columns of the statement's result, typed from their declarations (expressions are typed
// from their values when the rows are read).
void DescribeColumns(const SqliteStatement& Statement, TAdoCursor& Cursor) {
  // Column i of the statement becomes column i of the cursor. The columns left at ftUnknown are
  // settled later by LayOutColumns, which has to run before any row is stored.
  for (int i = 0; i < Statement.ColumnCount(); ++i) {
    TAdoColumn Column;
    Column.Name = Statement.ColumnName(i);
    Column.DeclaredType = Statement.ColumnDeclType(i);
    Column.StatementIndex = i;
    Column.Type = DeclaredFieldType(Column.DeclaredType, Column.Size);
    Cursor.Columns.push_back(std::move(Column));
  }
}

// The text order's equality is equality after this folding (TextOrder.h): a case-insensitive
// search compares folded bytes.
const std::array<unsigned char, 256>& FoldTable() {
  // Built once, at the first case-insensitive search, then shared by the later ones.
  static const std::array<unsigned char, 256> Table = [] {
    std::array<unsigned char, 256> T{};
    for (int i = 0; i < 256; ++i) T[std::size_t(i)] = static_cast<unsigned char>(AnsiLowerChar(char(i)));
    return T;
  }();
  return Table;
}

// With loPartialKey the value is cut to the key's length before the comparison: the key "Dup" (3)
// meets "Dupont" (6) on its first 3 bytes and matches, while "Du" is refused as too short. An
// empty partial key matches any text. Without the option the lengths must be equal, which rejects
// most rows before a byte is read.
bool TextKeyMatches(const char* Value, std::size_t Length, const String& Key, TLocateOptions Options) {
  if (Options.Contains(loPartialKey)) {
    if (Length < Key.size()) return false;
    Length = Key.size();
  } else if (Length != Key.size()) {
    return false;
  }
  if (!Options.Contains(loCaseInsensitive)) return std::memcmp(Value, Key.data(), Length) == 0;
  const auto& Fold = FoldTable();
  // The casts to unsigned char matter where char is signed: an accented byte would otherwise give
  // a negative index into the table.
  for (std::size_t i = 0; i < Length; ++i)
    if (Fold[static_cast<unsigned char>(Value[i])] != Fold[static_cast<unsigned char>(Key[i])]) return false;
  return true;
}

}  // namespace

// --- Construction --------------------------------------------------------------------------------

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner) : TDataSet(AOwner) {
  LookupFieldsOnRead = true;
  FParameters = new TParameters(this);
  FMasterLink = new TAdoMasterLink(this);
}

// The order counts. Destroying comes first so that the master link ignores what the closing sets
// off, and Close runs while this class's virtual methods can still be called. The link pointer is
// set to null because GetDataSource tests it and may still be asked afterwards.
TCustomADODataSet::~TCustomADODataSet() {
  Destroying();
  Close();
  delete FMasterLink;
  FMasterLink = nullptr;
  if (FConnection != nullptr) FConnection->RemoveDataSet(this);
  delete FParameters;
}

// --- Properties -------------------------------------------------------------------------------------

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (FConnection == Value) return;
  // Closed before the connection changes, since the open cursor reads through the old one's
  // session. While the component is loading, its properties arrive one by one and nothing is
  // closed.
  if (!FComponentState.Contains(csLoading)) Close();
  if (FConnection != nullptr) {
    FConnection->RemoveDataSet(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  if (FConnection != nullptr) {
    FConnection->AddDataSet(this);
    FConnection->FreeNotification(this);
  }
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) {
    // The connection closes its datasets before it goes.
    FConnection = nullptr;
  }
  if (Operation == opRemove && AComponent == FCloneSource) {
    // A clone does not outlive its source's rows.
    Close();
    FCloneSource = nullptr;
  }
}

void TCustomADODataSet::SetConnectionString(const String& Value) {
  if (FConnectionString == Value) return;
  // Close comes before FOwnConnection is dropped, because the cursor's statement runs on that
  // connection's session. The next OpenSession creates a connection from the new string.
  Close();
  FConnectionString = Value;
  FOwnConnection.reset();
}

void TCustomADODataSet::SetLockType(TADOLockType Value) {
  if (FLockType == Value) return;
  // The lock type is used at opening, to decide whether the statement is prepared for writing back
  // and whether it may be read in parts, so it cannot change under an open cursor.
  CheckInactive();
  FLockType = Value;
}

void TCustomADODataSet::SetParameters(TParameters* Value) { FParameters->Assign(Value); }

TDataSource* TCustomADODataSet::GetDataSource() { return FMasterLink ? FMasterLink->DataSource() : nullptr; }

void TCustomADODataSet::SetDataSource(TDataSource* Value) {
  // A data source that leads back to this dataset would make each refresh set off another one
  // without end.
  if (Value != nullptr && IsLinkedTo(Value)) DatabaseError(DBConsts::SCircularDataLink, this);
  FMasterLink->SetDataSource(Value);
}

void TCustomADODataSet::SetMasterFields(const String& Value) {
  if (FMasterFields == Value) return;
  FMasterFields = Value;
  // The parameters are matched to the master's fields by name, not through this list, so
  // MasterChanged selects again only if one of their values differs at this moment.
  if (Active() && FMasterLink->Active()) MasterChanged(FMasterLink);
}

void TCustomADODataSet::SetCommandText(const String& Value) {
  if (FCommandText == Value) return;
  // The rows shown belong to the old text, so the dataset closes before the text is replaced and
  // the parameters are parsed again.
  if (!FComponentState.Contains(csLoading)) Close();
  FCommandText = Value;
  CommandTextChanged();
}

void TCustomADODataSet::SetCommandType(TCommandType Value) {
  if (FCommandType == Value) return;
  if (!FComponentState.Contains(csLoading)) Close();
  FCommandType = Value;
  CommandTextChanged();
}

void TCustomADODataSet::CommandTextChanged() {
  // A description gives the parameters after the text; they replace these.
  if (ParamCheck && FCommandType != cmdTable && FCommandType != cmdTableDirect) FParameters->ParseSQL(StatementText());
}

const String& TCustomADODataSet::BaseTable() const {
  // Since a reference is returned, a closed dataset needs a string that outlives the call. The
  // reference into an open cursor is valid only until the dataset closes.
  static const String kNone;
  return FCursor ? FCursor->BaseTable : kNone;
}

// --- Opening -------------------------------------------------------------------------------------

SqliteSession& TCustomADODataSet::OpenSession() {
  // The sources are tried in order: the connection component, then the session of the cloned
  // dataset if no connection string is set here, then a private connection made from the string.
  // The private connection is created at first need and kept from one opening to the next, until
  // SetConnectionString drops it.
  if (FConnection != nullptr) return FConnection->CheckSession();
  if (FCloneSource != nullptr && FConnectionString.empty()) return FCloneSource->OpenSession();
  if (FConnectionString.empty()) DatabaseError("Connexion manquante", this);
  if (!FOwnConnection) {
    FOwnConnection = std::make_unique<TADOConnection>(nullptr);
    FOwnConnection->LoginPrompt = false;
    FOwnConnection->SetConnectionString(FConnectionString);
  }
  return FOwnConnection->CheckSession();
}

void TCustomADODataSet::BindParameters(SqliteStatement& Statement) { BindStatementParameters(Statement, FParameters); }

// Two ways to link: with MasterFields set, the fields listed there count; without it, a master
// field counts when a parameter has its name. RecordChanged uses the answer to ignore the other
// fields.
bool TCustomADODataSet::IsMasterField(TField* Field) const {
  if (!FMasterFields.empty()) {
    std::vector<TField*> Fields;
    if (TDataSet* Master = FMasterLink->DataSet()) Master->GetFieldList(Fields, FMasterFields);
    return std::find(Fields.begin(), Fields.end(), Field) != Fields.end();
  }
  return FParameters->FindParam(Field->FieldName()) != nullptr;
}

// Copies into each parameter the value of the master's field of the same name; parameters without
// such a field keep theirs. The result tells whether something really changed, so that the caller
// can spare a select.
bool TCustomADODataSet::RefreshParamsFromMaster() {
  TDataSet* Master = FMasterLink->DataSet();
  if (Master == nullptr || !Master->Active()) return false;
  bool Changed = false;
  for (int i = 0; i < FParameters->Count(); ++i) {
    TParameter* Param = FParameters->Items(i);
    TField* Field = Master->FindField(Param->Name());
    if (Field == nullptr) continue;
    Variant Value = Field->Value();
    // A change of type alone counts as a change, even if the two values would compare equal after
    // conversion.
    if (VarType(Param->Value()) != VarType(Value) || !(Param->Value() == Value)) {
      Param->SetValue(Value);
      Changed = true;
    }
  }
  return Changed;
}

void TCustomADODataSet::MasterChanged(TObject*) {
  // Moving between two master rows that give the same values, say key 7 to key 7, changes no
  // parameter, and the detail keeps its rows and its position.
  if (!Active() || !RefreshParamsFromMaster()) return;
  // The rows of another master: what waits in the cache belongs to the one left.
  if (State() == dsEdit || State() == dsInsert) Cancel();
  // The edit had to be cancelled first: Requery calls CheckBrowseMode, which would post a pending
  // edit, here under the parameters of the new master.
  Requery();
}

// Without a master the parameters are set to null, so a condition such as column = parameter
// selects no row. When they were all null already, nothing is read again.
void TCustomADODataSet::MasterDisabled(TObject*) {
  if (!Active()) return;
  bool Changed = false;
  for (int i = 0; i < FParameters->Count(); ++i) {
    TParameter* Param = FParameters->Items(i);
    if (!VarIsNull(Param->Value())) {
      Param->SetValue(Variant::Null());
      Changed = true;
    }
  }
  if (!Changed) return;
  if (State() == dsEdit || State() == dsInsert) Cancel();
  Requery();
}

void TCustomADODataSet::DoOnNewRecord() {
  // A new detail row takes the master's key.
  TDataSet* Master = FMasterLink->DataSet();
  // With MasterFields, the master's fields are paired by position with those of IndexFieldNames,
  // or with the same names when that is empty: "Id;Year" against "OrderId;OrderYear" puts Id into
  // OrderId and Year into OrderYear. Names beyond the shorter list are ignored.
  if (FMasterLink->Active() && Master != nullptr && Master->Active()) {
    if (!FMasterFields.empty()) {
      std::vector<TField*> Masters, Details;
      Master->GetFieldList(Masters, FMasterFields);
      GetFieldList(Details, FIndexFieldNames.empty() ? FMasterFields : FIndexFieldNames);
      for (std::size_t i = 0; i < Masters.size() && i < Details.size(); ++i) Details[i]->SetValue(Masters[i]->Value());
    } else {
      // Without MasterFields, the parameter names make the link: a name that is a field on both
      // sides is copied. Calculated and lookup fields of the detail are left out, as they are not
      // stored.
      for (int i = 0; i < FParameters->Count(); ++i) {
        const String& Name = FParameters->Items(i)->Name();
        TField* From = Master->FindField(Name);
        TField* To = FindField(Name);
        if (From != nullptr && To != nullptr && To->FieldKind() == fkData) To->SetValue(From->Value());
      }
    }
  }
  // The base comes last because it fires OnNewRecord: the handler then sees the master's values
  // and may replace them.
  TDataSet::DoOnNewRecord();
}

SqliteStatement TCustomADODataSet::PrepareSelect(SqliteSession& Session) {
  // The cursor's texts are those of its opening: a statement it kept is the same one.
  if (std::optional<SqliteStatement> Spare = FCursor->TakeSpareStatement()) return std::move(*Spare);
  // The cursor's columns hold their index in the statement, so a new select must give the same
  // columns in the same order. That is why the native text, when the cursor has one, goes before
  // the Jet text.
  if (!FCursor->NativeSql.empty()) return Session.PrepareNative(FCursor->NativeSql);
  return Session.Prepare(FCursor->JetSql);
}

// Gives the columns their types (an expression's from its values, in one pass over the rows) and
// lays them out.
void TCustomADODataSet::LayOutColumns(SqliteStatement& Statement) {
  TAdoCursor& C = *FCursor;
  // Expressions take their type from their values: one pass over the rows first.
  bool Unknown = std::any_of(C.Columns.begin(), C.Columns.end(), [](const TAdoColumn& Col) { return Col.Type == ftUnknown; });
  // This pass runs the whole query once more than the reading does, so it is skipped when every
  // column has a declared type.
  if (Unknown) {
    // What the values of one column have shown so far. Nulls leave no trace, so a column with all
    // four flags false held nothing but nulls, or there was no row.
    struct TSeen {
      bool Text = false, Float = false, Integer = false, Blob = false;
      long long Min = 0, Max = 0;
      std::size_t Length = 0;
    };
    std::vector<TSeen> Seen(C.Columns.size());
    while (Statement.Step()) {
      for (std::size_t i = 0; i < C.Columns.size(); ++i) {
        if (C.Columns[i].Type != ftUnknown) continue;
        TSeen& S = Seen[i];
        int Index = C.Columns[i].StatementIndex;
        switch (Statement.ColumnType(Index)) {
          case TSqliteValueType::Integer: {
            long long V = Statement.ColumnInt64(Index);
            // The first integer sets both bounds; the later ones widen them.
            if (!S.Integer) S.Min = S.Max = V;
            S.Min = std::min(S.Min, V);
            S.Max = std::max(S.Max, V);
            S.Integer = true;
            break;
          }
          case TSqliteValueType::Float:
            S.Float = true;
            break;
          case TSqliteValueType::Blob:
            S.Blob = true;
            break;
          case TSqliteValueType::Text:
            S.Text = true;
            S.Length = std::max(S.Length, Statement.ColumnText(Index).size());
            break;
          case TSqliteValueType::Null:
            break;
        }
      }
    }
    // The pass has used up the rows. The statement goes back to its start because StartReading
    // takes the same one, with the parameters already bound.
    Statement.Reset();
    for (std::size_t i = 0; i < C.Columns.size(); ++i) {
      TAdoColumn& Col = C.Columns[i];
      if (Col.Type != ftUnknown) continue;
      const TSeen& S = Seen[i];
      // The widest kind seen wins: blob, then text, then float, then integer. A column with 1, 2.5
      // and 'n/a' becomes a string; with just 1 and 2.5 it becomes a float.
      if (S.Blob) {
        Col.Type = ftBlob;
      } else if (S.Text) {
        // Up to 8192 bytes the text is a string sized by the longest value; at 8193 it becomes a
        // memo, whose size is 0. A column of empty strings still gets size 1, as a string field
        // cannot have size 0.
        Col.Type = S.Length > 8192 ? ftMemo : ftString;
        Col.Size = S.Length > 8192 ? 0 : int(std::max<std::size_t>(S.Length, 1));
      } else if (S.Float) {
        Col.Type = ftFloat;
      } else if (S.Integer) {
        // The whole range must fit in 32 bits: a largest value of 2147483647 gives ftInteger,
        // 2147483648 gives ftLargeint.
        Col.Type = S.Min >= INT32_MIN && S.Max <= INT32_MAX ? ftInteger : ftLargeint;
      } else {
        Col.Type = ftString;  // nothing but nulls
        Col.Size = 20;
      }
    }
  }
  // Last, because the place of each column in the record depends on the final types and sizes.
  C.Layout();
}

// Reads the statement's rows from its start, as they are needed. With eoAsyncFetch, a worker
// thread reads them ahead once the dataset is done with its statement and its columns (each caller
// has it start: TAdoCursor::ReadAhead).
void TCustomADODataSet::StartReading(SqliteStatement Statement) {
  // A MaxRecords of zero or less means no limit, which the cursor takes as -1.
  FCursor->StartReading(std::move(Statement), MaxRecords > 0 ? MaxRecords : -1);
}

void TCustomADODataSet::InternalInitFieldDefs() {
  // Reached in two ways: from InternalOpen with the cursor in place, or on a closed dataset whose
  // fields are asked for. The second builds a temporary cursor just to describe the columns and
  // drops it at the end.
  bool WasOpen = FCursor != nullptr;
  if (!WasOpen) {
    // Asked while closed: the statement is described, no row is kept.
    SqliteSession& Session = OpenSession();
    String Text = StatementText();
    if (Text.empty()) DatabaseError("Aucun texte de commande", this);
    FCursor = std::make_unique<TAdoCursor>();
    FCursor->JetSql = Text;
    try {
      SqliteStatement Statement = Session.Prepare(Text);
      DescribeColumns(Statement, *FCursor);
      AnalyzeWriteBack(Session, Statement, *FCursor, false);
      // Bound before the layout, since LayOutColumns may run the statement to find the type of an
      // expression.
      BindParameters(Statement);
      LayOutColumns(Statement);
    } catch (...) {
      // A cursor left behind would make IsCursorOpen answer true for a dataset that is closed.
      FCursor.reset();
      throw;
    }
  }
  FieldDefs()->Clear();
  std::vector<TSqliteColumnInfo> Table;
  if (!FCursor->BaseTable.empty()) {
    // The table's description serves only the Required flags. If it cannot be read, the fields are
    // still defined, with none of them required.
    try {
      Table = OpenSession().TableColumns(FCursor->BaseTable);
    } catch (EDatabaseError&) {
      Table.clear();
    }
  }
  for (std::size_t i = 0; i < FCursor->Columns.size(); ++i) {
    TAdoColumn& Col = FCursor->Columns[i];
    // Two columns of one name (a join): the second gets a suffix, as the old engine's fields did.
    String Name = Col.Name;
    // The numbers grow until the name is free: three columns called Name become Name, Name_1 and
    // Name_2.
    for (int n = 1; FieldDefs()->IndexOf(Name) >= 0; ++n) Name = Col.Name + "_" + IntToStr(n);
    // The unique name goes back into the cursor, so that columns and fields keep the same names
    // and a second call while open finds nothing left to rename.
    Col.Name = Name;
    // A column the base table declares NOT NULL without a default must be given.
    bool Required = false;
    for (const TSqliteColumnInfo& Info : Table)
      if (!Col.BaseColumn.empty() && SameText(Info.Name, Col.BaseColumn)) Required = Info.NotNull && Info.DefaultSql.empty();
    bool Sized = Col.Kind == TNativeKind::Text8 || Col.Kind == TNativeKind::Text16 || Col.Kind == TNativeKind::Bytes;
    // Only text and byte columns carry a size in their field definition; for the others the type
    // fixes the width.
    int Size = Sized ? Col.Size : 0;
    FieldDefs()->Add(Name, Col.Type, Size, Required);
    // Field numbers start at 1, column indexes at 0. The methods that read or write a field find
    // its column as FieldNo() - 1.
    FieldDefs()->Items(FieldDefs()->Count() - 1)->SetFieldNo(int(i) + 1);
  }
  FieldDefs()->Updated = true;
  if (!WasOpen) FCursor.reset();
}

void TCustomADODataSet::InternalOpen() {
  if (FCloneSource) {
    OpenClone();
    return;
  }
  SqliteSession& Session = OpenSession();
  String Text = StatementText();
  if (Text.empty()) DatabaseError("Aucun texte de commande", this);
  // Before the statement is bound, so that the first select already asks for the rows of the
  // master's current record.
  if (FMasterLink->Active()) RefreshParamsFromMaster();
  // From here the cursor exists but is not complete, and the steps depend on one another:
  // describe, analyse, bind, lay out, start reading, create the fields, then compute the buffer
  // layout. The catch below undoes them as a whole.
  FCursor = std::make_unique<TAdoCursor>();
  try {
    FCursor->JetSql = Text;
    SqliteStatement Statement = Session.Prepare(Text);
    DescribeColumns(Statement, *FCursor);
    // The statement may be replaced by one that also reads the rowid.
    AnalyzeWriteBack(Session, Statement, *FCursor, FLockType != ltReadOnly);
    // Binding has to wait for AnalyzeWriteBack, because a statement put in place of the first
    // would not carry its bindings.
    BindParameters(Statement);
    LayOutColumns(Statement);
    StartReading(std::move(Statement));
    InternalInitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    // A buffer holds the stored cells, then the calculated fields, then the record info at the
    // next multiple of 8: with 45 and 10 bytes, 55 + 7 = 62 is rounded down to 56. It is computed
    // after BindFields, which settles the size of the calculated fields, and before any record
    // buffer is allocated.
    FCursor->InfoOffset = (std::size_t(FCursor->DataSize) + std::size_t(CalcFieldsSize()) + 7) & ~std::size_t(7);
    // A bookmark is the row's Id, an int.
    FBookmarkSize = int(sizeof(int));
    // The filter is parsed against the cursor's columns, so it has to wait until they are
    // described and named.
    ParseFilter();
    ScheduleLookedUpColumn();
    if (ExecuteOptions.Contains(eoAsyncFetch)) StartReadingAhead(Session);
  } catch (...) {
    FFilter.reset();
    // FreeRecordBuffer finds the blobs through the cursor's InfoOffset, so the scratch buffer goes
    // before the cursor.
    if (FCursor && FCursor->Scratch) FreeRecordBuffer(FCursor->Scratch);
    FCursor.reset();
    throw;
  }
}

SqliteStatement TCustomADODataSet::PreparePart(SqliteSession& Session, const String& Text) {
  SqliteStatement Part = Session.Prepare(Text);
  const std::vector<TAdoColumn>& Columns = FCursor->Columns;
  // The rows of a part are stored with the layout made for the whole command, so the part must
  // give as many columns, in the same order and with the same declared types. It must also be a
  // pure read, as it may run on another connection.
  bool Same = Part.ColumnCount() == int(Columns.size()) && Part.ReadsOnly();
  for (std::size_t i = 0; Same && i < Columns.size(); ++i)
    Same = Columns[i].StatementIndex == int(i) && Part.ColumnDeclType(int(i)) == Columns[i].DeclaredType;
  if (!Same) DatabaseError("Une partie de la lecture ne donne pas les colonnes de la commande : " + Text, this);
  BindParameters(Part);
  return Part;
}

void TCustomADODataSet::StartReadingAhead(SqliteSession& Session) {
  // Reading in parts needs rows that other connections can read and that nobody counts or writes
  // back. A row limit cannot be shared among parts, changes in an open transaction are invisible
  // to other connections, and a native text differs from the command that the parts divide.
  // Otherwise one worker reads the whole command.
  const bool InParts = ReadAheadParts.size() > 1 && FLockType == ltReadOnly && MaxRecords <= 0 &&
                       FCursor->NativeSql.empty() && !Session.InTransaction();
  if (!InParts) {
    FCursor->ReadAhead(Session);
    return;
  }
  // The first part's worker starts before the other parts are prepared.
  FCursor->ReadAheadFrom(Session, PreparePart(Session, ReadAheadParts[0]));
  // If no worker has started on the first part, the others are not prepared.
  if (!FCursor->ReadingAhead()) return;
  std::vector<TAdoReadPart> Parts;
  for (std::size_t i = 1; i < ReadAheadParts.size(); ++i) {
    TAdoReadPart Part;
    // The first part is read through the dataset's own session, so the extra connections are
    // numbered from the second: part 1 takes reader 0, part 2 takes reader 1.
    Part.Session = Session.OpenReader(i - 1);
    if (Part.Session == nullptr && FParameters->Count() == 0) {
      // The part's connection is opened by its worker, which prepares the part there; the part is
      // checked here on the dataset's connection, and read there should that opening fail.
      Part.Of = &Session;
      Part.ReaderIndex = i - 1;
      Part.Text = ReadAheadParts[i];
    } else if (Part.Session == nullptr) {
      // A part with parameters is bound here, on its connection opened here.
      try {
        Part.Session = &Session.Reader(i - 1);
      } catch (const EDatabaseError&) {
        // No other connection: the part is read on the dataset's, a row at a time with the others.
        Part.Session = nullptr;
      }
    }
    Part.Statement = std::make_unique<SqliteStatement>(PreparePart(Part.Session ? *Part.Session : Session, ReadAheadParts[i]));
    Parts.push_back(std::move(Part));
  }
  FCursor->ReadPartsAhead(std::move(Parts));
}

// The order follows from who needs whom: the scratch buffer is freed through the cursor's
// InfoOffset, the fields are unbound before they are destroyed, and the filter parsed on the
// cursor's columns goes before the cursor itself.
void TCustomADODataSet::InternalClose() {
  if (FCursor && FCursor->Scratch) FreeRecordBuffer(FCursor->Scratch);
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  FFilter.reset();
  FCursor.reset();
}

bool TCustomADODataSet::IsCursorOpen() { return FCursor != nullptr; }

// Selects the rows again with the current parameters and goes to the first one. The columns, their
// layout and the fields are kept from the opening, which is why PrepareSelect must return the same
// statement. On a closed dataset it simply opens.
void TCustomADODataSet::Requery() {
  if (!Active()) {
    Open();
    return;
  }
  CheckBrowseMode();
  if (FCloneSource) {
    // No row has Id 0, so the clone is asked to keep no particular row.
    ReadCloneRows(0);
    First();
    return;
  }
  SqliteSession& Session = OpenSession();
  SqliteStatement Statement = PrepareSelect(Session);
  BindParameters(Statement);
  StartReading(std::move(Statement));
  if (ExecuteOptions.Contains(eoAsyncFetch)) FCursor->ReadAhead(Session);
  First();
}

// Unlike Requery, a refresh tries to stay in place. A clone is given the Id of its current row, or
// 0 when it stands before the first or after the last. An ordinary cursor keeps its position
// number, so the row at that number may be another one if rows came or went before it.
void TCustomADODataSet::InternalRefresh() {
  if (FCloneSource) {
    int Position = FCursor->Position;
    bool On = Position >= 0 && Position < int(FCursor->Rows.size());
    ReadCloneRows(On ? FCursor->Rows[std::size_t(Position)].Id : 0);
    return;
  }
  int Position = FCursor->Position;
  SqliteSession& Session = OpenSession();
  SqliteStatement Statement = PrepareSelect(Session);
  BindParameters(Statement);
  StartReading(std::move(Statement));
  if (ExecuteOptions.Contains(eoAsyncFetch)) FCursor->ReadAhead(Session);
  FCursor->Position = ClampPosition(Position);
}

// Positions run from -1, before the first row, to the number of rows, after the last. HaveRow
// first reads as far as the position wanted, so the limit is not taken from a half-read result:
// position 10 over a result of 4 rows gives 4.
int TCustomADODataSet::ClampPosition(int Position) {
  if (Position >= 0) FCursor->HaveRow(Position);
  return std::clamp(Position, -1, int(FCursor->Rows.size()));
}

// --- Record buffers --------------------------------------------------------------------------------

char* TCustomADODataSet::AllocRecordBuffer() {
  std::size_t Offset = FCursor->InfoOffset;
  // The closing parentheses zero the whole buffer, so the calculated fields and the info start
  // from a known state.
  char* Buffer = new char[Offset + sizeof(TAdoRecInfo)]();
  TAdoRecInfo* Info = InfoOf(Buffer, Offset);
  Info->Flag = bfCurrent;
  Info->Status = usUnmodified;
  // The blobs live outside the buffer, in a vector that it owns and that FreeRecordBuffer deletes.
  // Copying a whole buffer byte by byte would therefore give two owners to one vector. Without
  // blob columns the pointer is null and users must test it.
  Info->Blobs = FCursor->BlobCount > 0 ? new std::vector<String>(std::size_t(FCursor->BlobCount)) : nullptr;
  return Buffer;
}

void TCustomADODataSet::FreeRecordBuffer(char*& Buffer) {
  if (Buffer == nullptr) return;
  // The offset must be the one the buffer was allocated with, so buffers are freed while their
  // cursor still exists.
  delete InfoOf(Buffer, FCursor->InfoOffset)->Blobs;
  delete[] Buffer;
  Buffer = nullptr;
}

// The stored cells only: the calculated fields and the record info behind them are not counted.
unsigned TCustomADODataSet::GetRecordSize() { return unsigned(FCursor->DataSize); }

void TCustomADODataSet::InternalInitRecord(char* Buffer) {
  FCursor->ClearData(Buffer);
  TAdoRecInfo* Info = InfoOf(Buffer, FCursor->InfoOffset);
  // Id 0 marks a record that is not among the stored rows yet; IndexOfId answers -1 for it.
  Info->Id = 0;
  Info->Index = FCursor->Position;
  Info->Status = usInserted;
  if (Info->Blobs) std::fill(Info->Blobs->begin(), Info->Blobs->end(), String());
}

void TCustomADODataSet::FillBuffer(char* Buffer, int Index) {
  const TAdoRow& Row = FCursor->Rows[std::size_t(Index)];
  // Only the bytes the row really uses are copied, so what lies beyond them in the buffer is left
  // from its previous content and must not be read.
  std::memcpy(Buffer, Row.Data.get(), FCursor->UsedSize(Row.Data.get()));
  TAdoRecInfo* Info = InfoOf(Buffer, FCursor->InfoOffset);
  Info->Id = Row.Id;
  Info->Index = Index;
  Info->Flag = bfCurrent;
  Info->Status = Row.Status;
  if (Info->Blobs) *Info->Blobs = Row.Blobs;
  // Last, because the calculated fields are worked out from the stored cells and blobs just
  // copied.
  GetCalcFields(Buffer);
}

int TCustomADODataSet::IndexOfId(int Id, int Hint) const {
  const std::deque<TAdoRow>& Rows = FCursor->Rows;
  if (Id == 0) return -1;
  // The hint is the index the row had when its buffer was filled. It is still right as long as no
  // row moved, and saves the scan from the start; a wrong hint costs time, not correctness, since
  // the Id is checked.
  if (Hint >= 0 && Hint < int(Rows.size()) && Rows[std::size_t(Hint)].Id == Id) return Hint;
  for (std::size_t i = 0; i < Rows.size(); ++i)
    if (Rows[i].Id == Id) return int(i);
  return -1;
}

// The tests go from the cheapest to the dearest: the status, then the parsed filter on the stored
// row, then the OnFilterRecord handler, which needs a filled buffer. A row must pass both filters.
// The scratch buffer is allocated at the first need and overwritten by each call.
bool TCustomADODataSet::RowVisible(int Index) {
  const TAdoRow& Row = FCursor->Rows[std::size_t(Index)];
  if (Row.Status == usDeleted) return false;
  if (!Filtered()) return true;
  if (FFilter && !FFilter->Matches(*FCursor, Row)) return false;
  if (!FOnFilterRecord) return true;
  if (FCursor->Scratch == nullptr) FCursor->Scratch = AllocRecordBuffer();
  FillBuffer(FCursor->Scratch, Index);
  return FilterRecord(FCursor->Scratch);
}

// Moves the cursor and loops until a row passes the filters or an end is reached. gmCurrent does
// not loop: a hidden current row is an error, and the caller decides where to go.
TGetResult TCustomADODataSet::GetRecord(char* Buffer, TGetMode GetMode, bool) {
  TAdoCursor& C = *FCursor;
  int N = int(C.Rows.size());
  bool Filtering = Filtered() && (FFilter || FOnFilterRecord);
  for (;;) {
    switch (GetMode) {
      case gmNext:
        if (C.Position < N) ++C.Position;
        if (C.Position >= N) {
          // The rows read so far are used up, so one more is asked for. With 3 rows read and
          // position 2, the position becomes 3; either a fourth row arrives and is examined, or
          // the end is reported with the position left at 3, from where gmPrior steps back to 2.
          if (!C.HaveRow(C.Position)) return grEOF;
          N = int(C.Rows.size());
        }
        break;
      case gmPrior:
        if (C.Position >= 0) --C.Position;
        if (C.Position < 0) return grBOF;
        break;
      case gmCurrent:
        if (C.Position < 0 || !C.HaveRow(C.Position)) return grError;
        N = int(C.Rows.size());
        break;
    }
    const TAdoRow& Row = C.Rows[std::size_t(C.Position)];
    // The parsed filter works on the stored row, so the rows it refuses are not copied into the
    // buffer.
    bool Visible = Row.Status != usDeleted && !(Filtering && FFilter && !FFilter->Matches(C, Row));
    if (Visible) {
      FillBuffer(Buffer, C.Position);
      // The handler reads the fields from this buffer, which is why it is asked after the filling.
      if (!Filtering || FilterRecord(Buffer)) return grOK;
    }
    if (GetMode == gmCurrent) return grError;
  }
}

// Before the first row, so that the next gmNext gives row 0.
void TCustomADODataSet::InternalFirst() { FCursor->Position = -1; }

void TCustomADODataSet::InternalLast() {
  // The place after the last row is known only when all rows are in memory, so going to the end
  // waits for the whole result.
  FCursor->ReadAll();
  FCursor->Position = int(FCursor->Rows.size());
}

// --- Bookmarks and positions ---------------------------------------------------------------------

void TCustomADODataSet::GetBookmarkData(char* Buffer, void* Data) {
  // The bookmark holds the Id and not the index, so it still finds its row when others before it
  // come or go. It is copied as bytes because bookmark memory need not be aligned for an int.
  std::memcpy(Data, &InfoOf(Buffer, FCursor->InfoOffset)->Id, sizeof(int));
}

void TCustomADODataSet::SetBookmarkData(char* Buffer, const void* Data) {
  std::memcpy(&InfoOf(Buffer, FCursor->InfoOffset)->Id, Data, sizeof(int));
}

TBookmarkFlag TCustomADODataSet::GetBookmarkFlag(char* Buffer) {
  return InfoOf(Buffer, FCursor->InfoOffset)->Flag;
}

void TCustomADODataSet::SetBookmarkFlag(char* Buffer, TBookmarkFlag Value) {
  InfoOf(Buffer, FCursor->InfoOffset)->Flag = Value;
}

void TCustomADODataSet::InternalGotoBookmark(const void* Bookmark) {
  int Id;
  std::memcpy(&Id, Bookmark, sizeof Id);
  int Index = IndexOfId(Id, -1);
  // A deleted row stays in the list with its status, so finding the Id is not enough.
  if (Index < 0 || FCursor->Rows[std::size_t(Index)].Status == usDeleted)
    DatabaseError(DBConsts::SBookmarkNotFound, this);
  FCursor->Position = Index;
}

void TCustomADODataSet::InternalSetToRecord(char* Buffer) {
  TAdoRecInfo* Info = InfoOf(Buffer, FCursor->InfoOffset);
  int Index = IndexOfId(Info->Id, Info->Index);
  // When the row is gone, the cursor takes the place it had, limited to the rows there are and
  // never before the first: index 5 over 3 rows gives 3, and index -1 gives 0.
  FCursor->Position = Index >= 0 ? Index : std::max(ClampPosition(Info->Index), 0);
}

bool TCustomADODataSet::BookmarkValid(const TBookmark& Bookmark) {
  if (!FCursor || Bookmark.size() != sizeof(int)) return false;
  int Id;
  std::memcpy(&Id, Bookmark.data(), sizeof Id);
  int Index = IndexOfId(Id, -1);
  return Index >= 0 && FCursor->Rows[std::size_t(Index)].Status != usDeleted;
}

// Bookmarks are ordered by the place of their rows, not by the Id. One of the wrong size, or whose
// row is gone, counts as -1: it comes before the valid ones and equals another of its kind.
int TCustomADODataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  auto IndexOf = [this](const TBookmark& B) {
    if (!FCursor || B.size() != sizeof(int)) return -1;
    int Id;
    std::memcpy(&Id, B.data(), sizeof Id);
    return IndexOfId(Id, -1);
  };
  int A = IndexOf(Bookmark1), B = IndexOf(Bookmark2);
  return A < B ? -1 : A > B ? 1 : 0;
}

bool TCustomADODataSet::GetCurrentRecord(char* Buffer) {
  if (IsEmpty() || State() != dsBrowse) return false;
  // Only the stored cells are copied, so the caller's buffer must hold GetRecordSize bytes and
  // receives neither blobs nor calculated fields.
  std::memcpy(Buffer, ActiveBuffer(), std::size_t(FCursor->DataSize));
  return true;
}

int TCustomADODataSet::VisibleCount() {
  // A count needs the complete result, so asking for it on a large query waits for the last row.
  FCursor->ReadAll();
  // Without a filter no row is visited: 100 rows of which 3 are deleted give 97. With one, each
  // call tests the rows again, and OnFilterRecord runs for those that reach it.
  if (!Filtered() || (!FFilter && !FOnFilterRecord)) return int(FCursor->Rows.size()) - FCursor->DeletedCount;
  int Count = 0;
  for (int i = 0; i < int(FCursor->Rows.size()); ++i)
    if (RowVisible(i)) ++Count;
  return Count;
}

int TCustomADODataSet::GetRecordCount() {
  CheckActive();
  return VisibleCount();
}

int TCustomADODataSet::GetRecNo() {
  if (!Active() || IsEmpty()) return -1;
  char* Buffer = ActiveBuffer();
  TAdoRecInfo* Info = InfoOf(Buffer, FCursor->InfoOffset);
  // A record just inserted, or an empty one at either end, has no number.
  if (Info->Flag != bfCurrent) return -1;
  int Index = IndexOfId(Info->Id, Info->Index);
  if (Index < 0) return -1;
  // With nothing hidden, the number is the index plus one. Otherwise the visible rows are counted
  // up to this one: at index 4, with row 1 deleted, the number is 4 and not 5.
  if (FCursor->DeletedCount == 0 && (!Filtered() || (!FFilter && !FOnFilterRecord))) return Index + 1;
  int Number = 0;
  for (int i = 0; i <= Index; ++i)
    if (RowVisible(i)) ++Number;
  return Number;
}

void TCustomADODataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  if (Value < 1 || Value == RecNo()) return;
  int Number = 0;
  // Rows are read only until the wanted number is reached. A number beyond the last visible row
  // leaves the cursor where it is, with no event and no error.
  for (int i = 0; FCursor->HaveRow(i); ++i) {
    // The counter advances for visible rows only, because a hidden one ends the test before the
    // increment.
    if (!RowVisible(i) || ++Number != Value) continue;
    DoBeforeScroll();
    FCursor->Position = i;
    Resync(TResyncMode{rmCenter});
    DoAfterScroll();
    return;
  }
}

bool TCustomADODataSet::GetCanModify() {
  // A clone works on its source's rows, so a read-only source makes it read-only as well.
  if (FCloneSource && FCloneSource->LockType() == ltReadOnly) return false;
  return FLockType != ltReadOnly && FCursor != nullptr && FCursor->KeyMode != TAdoKeyMode::None;
}

TUpdateStatus TCustomADODataSet::UpdateStatus() {
  if (!Active() || IsEmpty()) return usUnmodified;
  if (State() == dsInsert) return usInserted;
  TAdoRecInfo* Info = InfoOf(ActiveBuffer(), FCursor->InfoOffset);
  int Index = IndexOfId(Info->Id, Info->Index);
  // The stored row is asked first, since its status may have changed after the buffer was filled.
  return Index >= 0 ? FCursor->Rows[std::size_t(Index)].Status : Info->Status;
}

bool TCustomADODataSet::HasPendingChanges() const {
  if (!FCursor) return false;
  // Only the rows already in memory are examined; no reading is set off.
  return std::any_of(FCursor->Rows.begin(), FCursor->Rows.end(),
                     [](const TAdoRow& Row) { return Row.Status != usUnmodified; });
}

// --- Field values ----------------------------------------------------------------------------------

const char* TCustomADODataSet::ReadRecord(const std::vector<String>*& Blobs) {
  Blobs = &kNoBlobs;
  if (!FCursor) return nullptr;
  if (State() == dsOldValue || State() == dsCurValue) {
    // The row as the database holds it (old values), or as the cursor holds it (current values).
    char* Active = ActiveBuffer();
    if (Active == nullptr || IsEmpty()) return nullptr;
    TAdoRecInfo* Info = InfoOf(Active, FCursor->InfoOffset);
    int Index = IndexOfId(Info->Id, Info->Index);
    if (Index < 0) return nullptr;
    const TAdoRow& Row = FCursor->Rows[std::size_t(Index)];
    if (State() == dsOldValue) {
      // A modified row keeps its first cells in Original. Without them, an inserted row has no old
      // value and gives null, and any other row has not changed, so its present cells are the old
      // ones.
      if (Row.Original) {
        Blobs = &Row.Original->Blobs;
        return Row.Original->Data.get();
      }
      if (Row.Status == usInserted) return nullptr;
    }
    Blobs = &Row.Blobs;
    return Row.Data.get();
  }
  char* Record = GetStateRecordBuffer();
  if (Record == nullptr) return nullptr;
  if (std::vector<String>* Own = InfoOf(Record, FCursor->InfoOffset)->Blobs) Blobs = Own;
  return Record;
}

// Shared by GetFieldData and ViewFieldText. A null answer means that there is no record, or that
// the field has no column in the cursor, and both read it as a null value.
const TAdoColumn* TCustomADODataSet::ReadColumn(TField* Field, const char*& Record, const std::vector<String>*& Blobs) {
  Record = ReadRecord(Blobs);
  int Column = Field->FieldNo() - 1;
  if (Record == nullptr || Column < 0 || Column >= int(FCursor->Columns.size())) return nullptr;
  return &FCursor->Columns[std::size_t(Column)];
}

bool TCustomADODataSet::GetFieldData(TField* Field, void* Buffer) {
  if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup) {
    char* Record = GetStateRecordBuffer();
    return Record != nullptr && ReadCalcField(Record, Field, Buffer);
  }
  const char* Record;
  const std::vector<String>* Blobs;
  const TAdoColumn* Column = ReadColumn(Field, Record, Blobs);
  return Column != nullptr && AdoCell::ToField(*Column, Record, *Blobs, Field, Buffer);
}

bool TCustomADODataSet::ViewFieldText(TField* Field, bool& Null, std::string_view& Text) {
  // False means that no direct view is possible, not that the value is null: the caller has to
  // read a calculated or lookup field in the ordinary way.
  if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup) return false;
  const char* Record;
  const std::vector<String>* Blobs;
  const TAdoColumn* Column = ReadColumn(Field, Record, Blobs);
  if (Column == nullptr) {
    // No record, or no column: null, as GetFieldData answers.
    Null = true;
    Text = {};
    return true;
  }
  // Text is a view and not a copy, so it must be used before the record changes.
  return AdoCell::ViewText(*Column, Record, Field, Null, Text);
}

void TCustomADODataSet::SetFieldData(TField* Field, const void* Buffer) {
  char* Record = GetStateRecordBuffer();
  if (Record == nullptr) DatabaseError(DBConsts::SNotEditing, this);
  if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup) {
    WriteCalcField(Record, Field, Buffer);
    return;
  }
  int Column = Field->FieldNo() - 1;
  if (Column < 0 || Column >= int(FCursor->Columns.size())) return;
  std::vector<String>* Blobs = InfoOf(Record, FCursor->InfoOffset)->Blobs;
  // A record without blob columns has no vector, but the cell writer takes a reference, so an
  // empty local one is passed.
  std::vector<String> NoBlobs;
  if (Blobs == nullptr) Blobs = &NoBlobs;
  AdoCell::FromField(FCursor->Columns[std::size_t(Column)], Record, *Blobs, Field, Buffer);
}

// A blob's bytes, read when the stream opens and written back to the record when a stream opened
// for writing goes.
class TAdoBlobStream : public TStringStream {
 public:
  TAdoBlobStream(TCustomADODataSet* DataSet, TField* Field, TBlobStreamMode Mode)
      : TStringStream(String()), FDataSet(DataSet), FField(Field), FMode(Mode) {
    // Raised here, when the stream is opened, because the destructor that writes the data back
    // cannot raise.
    if (Mode != bmRead && DataSet->GetStateRecordBuffer() == nullptr) DatabaseError(DBConsts::SNotEditing, DataSet);
    // bmWrite starts from an empty stream, replacing the old content; the other two modes load it
    // first, then go back to the start because the writing left the position at the end.
    if (Mode != bmWrite) {
      const std::vector<String>* Blobs;
      const char* Record = DataSet->ReadRecord(Blobs);
      int Column = Field->FieldNo() - 1;
      if (Record != nullptr && Column >= 0 && Column < int(DataSet->FCursor->Columns.size()))
        WriteString(AdoCell::Text(DataSet->FCursor->Columns[std::size_t(Column)], Record, *Blobs));
      SetPosition(0);
    }
  }
  // The write-back happens here and not at each write, so the stream must be deleted before the
  // record is posted, or its content will not be part of it.
  ~TAdoBlobStream() override {
    if (FMode == bmRead) return;
    char* Record = FDataSet->GetStateRecordBuffer();
    int Column = FField->FieldNo() - 1;
    if (Record == nullptr || Column < 0 || Column >= int(FDataSet->FCursor->Columns.size())) return;
    std::vector<String>* Blobs =
        InfoOf(Record, FDataSet->FCursor->InfoOffset)->Blobs;
    std::vector<String> NoBlobs;
    if (Blobs == nullptr) Blobs = &NoBlobs;
    try {
      // An empty blob is null, as TBlobField reads it.
      AdoCell::SetValue(FDataSet->FCursor->Columns[std::size_t(Column)], Record, *Blobs,
                        DataString().empty() ? Variant::Null() : Variant(DataString()));
    } catch (...) {
      // A text that does not convert to the column's type is dropped: a destructor cannot raise.
    }
  }

 private:
  TCustomADODataSet* FDataSet;
  TField* FField;
  TBlobStreamMode FMode;
};

TStream* TCustomADODataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  // The caller owns the stream and must delete it.
  return new TAdoBlobStream(this, Field, Mode);
}

// --- Searches in memory -------------------------------------------------------------------------------

namespace {

// One key of a search, matched against the stored cells.
struct TKeyMatch {
  int Column;
  TField* Field;
  Variant Key;
  // Set for a null or unassigned key, which matches null cells and nothing else.
  bool Null;
  bool FastText;  // an 8-bit text field over an 8-bit text column
  // Filled once from Key for a text field, so that the key is not converted again for each row.
  String Text;
};

}  // namespace

// Whether Field, over the cursor's Column, holds 8-bit text stored as it is: its exact searches go
// through the column's hash.
static bool IsText8Key(const TAdoCursor& C, TField* Field, int Column) {
  return C.Columns[std::size_t(Column)].Kind == TNativeKind::Text8 && NativeKindOf(Field->DataType()) == TNativeKind::Text8;
}

// The bytes of a text that Field, over the cursor's Column, compares.
static std::size_t KeyLimit(const TAdoCursor& C, TField* Field, int Column) {
  // The smaller of the two sizes: a 50-byte column read through a 20-byte field is compared on 20.
  // The hash and the scan must cut at the same length, or the same search would depend on the path
  // taken.
  return std::min(std::size_t(C.Columns[std::size_t(Column)].Size), std::size_t(Field->Size()));
}

// The index of the first visible row matching the keys; -1 when none. Handled is false when a key
// field is not a stored column (calculated, lookup): the caller falls back on the scan of TDataSet.
static int FindRow(TCustomADODataSet* DataSet, TAdoCursor& C, const String& KeyFields, const Variant& KeyValues,
                   TLocateOptions Options, bool& Handled, const std::function<bool(int)>& Visible) {
  Handled = false;
  std::vector<TField*> Fields;
  DataSet->GetFieldList(Fields, KeyFields);
  // Several fields need one value each, so a single value is refused. One field takes either a
  // plain value or the first element of an array.
  if (Fields.size() > 1 && !VarIsArray(KeyValues)) DatabaseError("Nombre de valeurs incorrect"_a, DataSet);
  std::vector<TKeyMatch> Keys;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    TField* Field = Fields[i];
    int Column = Field->FieldNo() - 1;
    // Handled is still false here, which tells this -1 apart from a search that found nothing.
    if (Field->FieldKind() != fkData || Column < 0 || Column >= int(C.Columns.size())) return -1;
    TKeyMatch K{Column, Field, Fields.size() == 1 && !VarIsArray(KeyValues) ? KeyValues : KeyValues.GetElement(int(i)),
                false, false, String()};
    K.Null = VarIsNull(K.Key) || VarIsEmpty(K.Key);
    if (!K.Null && IsTextFieldType(Field->DataType())) {
      K.Text = K.Key.AsString();
      K.FastText = IsText8Key(C, Field, Column);
    }
    Keys.push_back(std::move(K));
  }
  Handled = true;
  int From = 0;
  // One text searched exactly (a lookup field's key): through the hash of its column, kept from
  // one search to the next. A row it finds that is not visible (deleted, filtered out) leaves the
  // rows after it to the scan below.
  if (Keys.size() == 1 && Keys[0].FastText && Options.Empty()) {
    const TKeyMatch& K = Keys[0];
    int Index = C.KeyIndexOn(K.Column, KeyLimit(C, K.Field, K.Column)).Find(C, K.Text);
    if (Index < 0 || Visible(Index)) return Index;
    // If the hash finds row 4 and a filter hides it, the scan resumes at row 5.
    From = Index + 1;
  }
  // HaveRow reads further rows as the scan reaches them, so a match near the start does not wait
  // for the whole result.
  for (int Index = From; C.HaveRow(Index); ++Index) {
    const TAdoRow& Row = C.Rows[std::size_t(Index)];
    if (Row.Status == usDeleted) continue;
    bool Match = true;
    for (const TKeyMatch& K : Keys) {
      const char* Data = Row.Data.get();
      // Nulls are settled before any value is compared: a null cell matches a null key, and a null
      // against a value on either side is a mismatch.
      if (IsNullCell(Data, K.Column)) {
        Match = K.Null;
      } else if (K.Null) {
        Match = false;
      } else if (K.FastText) {
        std::string_view Value = AdoCell::Text8View(C.Columns[std::size_t(K.Column)], Data);
        // The cell is cut to the field's size, so that the search compares the text the field
        // shows.
        Match = TextKeyMatches(Value.data(), std::min(Value.size(), std::size_t(K.Field->Size())), K.Text, Options);
      } else if (IsTextFieldType(K.Field->DataType())) {
        String Value = AdoCell::Text(C.Columns[std::size_t(K.Column)], Data, Row.Blobs);
        Match = TextKeyMatches(Value.data(), Value.size(), K.Text, Options);
      } else {
        Match = AdoCell::Value(C.Columns[std::size_t(K.Column)], Data, Row.Blobs) == K.Key;
      }
      if (!Match) break;
    }
    // Visibility is tested after the keys because it may fill a buffer and call the filter
    // handler.
    if (Match && Visible(Index)) return Index;
  }
  return -1;
}

void TCustomADODataSet::PrepareLookups(const String& KeyFields) {
  // Only one text is hashed: keys of several fields are searched by a scan.
  if (KeyFields.find(';') != String::npos) return;
  // Remembered even while the dataset is closed: InternalOpen schedules the column at each
  // opening.
  FLookedUpFields = KeyFields;
  if (FCursor) ScheduleLookedUpColumn();
}

void TCustomADODataSet::ScheduleLookedUpColumn() {
  if (FLookedUpFields.empty()) return;
  TField* Field = FindField(FLookedUpFields);
  int Column = Field != nullptr ? Field->FieldNo() - 1 : -1;
  // Fields that the hash cannot serve are left out without an error; searches on them go on by
  // scanning.
  if (Field == nullptr || Field->FieldKind() != fkData || Column < 0 || Column >= int(FCursor->Columns.size()) ||
      !IsText8Key(*FCursor, Field, Column))
    return;
  FCursor->LookedUpColumn = Column;
  // The same limit as FindRow uses, so that the index prepared in idle time is the one the
  // searches ask for.
  FCursor->LookedUpLimit = KeyLimit(*FCursor, Field, Column);
  ScheduleKeyIndex(FCursor.get());
}

// A slice of the idle work: reading 256 rows takes well under a millisecond, and hashing the
// looked-up texts of 2,048 rows about as long.
constexpr int kIdleRowsRead = 256;
constexpr std::size_t kIdleRowsHashed = 2048;

bool TCustomADODataSet::ContinueIdleWork() {
  // Hashing gets its turn only when no pending read has taken this slice, as the rows must be in
  // memory before they can be hashed.
  if (SqliteSession::ContinuePendingReads(kIdleRowsRead)) return true;
  return ContinueKeyIndexes(kIdleRowsHashed);
}

bool TCustomADODataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  bool Handled;
  int Index = FindRow(this, *FCursor, KeyFields, KeyValues, Options, Handled,
                      [this](int I) { return RowVisible(I); });
  // A key on a calculated or lookup field has no stored cell, so the base class searches by moving
  // through the records.
  if (!Handled) return TDataSet::Locate(KeyFields, KeyValues, Options);
  DoBeforeScroll();
  SetFound(Index >= 0);
  if (Index < 0) return false;
  // The cursor is placed first; Resync then loads the buffers around it, and rmExact requires that
  // very row to be current.
  FCursor->Position = Index;
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
  return true;
}

Variant TCustomADODataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  CheckBrowseMode();
  bool Handled;
  int Index = FindRow(this, *FCursor, KeyFields, KeyValues, TLocateOptions{}, Handled,
                      [this](int I) { return RowVisible(I); });
  if (!Handled) return TDataSet::Lookup(KeyFields, KeyValues, ResultFields);
  if (Index < 0) return Variant::Null();
  if (FCursor->Scratch == nullptr) FCursor->Scratch = AllocRecordBuffer();
  // Filled after the search, because RowVisible uses the same scratch buffer while it tests the
  // rows.
  FillBuffer(FCursor->Scratch, Index);
  // The result fields read the row found through the filter state, without moving.
  char* SaveBuffer = FilterBuffer;
  FilterBuffer = FCursor->Scratch;
  // In dsFilter the fields read from FilterBuffer, so the result fields see the row found while
  // the active record stays as it is.
  TDataSetState SaveState = SetTempState(dsFilter);
  Variant Result;
  // The guard restores the state and the buffer even if reading a result field raises, for example
  // on an unknown name.
  TScopeGuard restoreState([&] {
    RestoreState(SaveState);
    FilterBuffer = SaveBuffer;
  });
  Result = FieldValues(ResultFields);
  return Result;
}

// --- Filters ---------------------------------------------------------------------------------------

void TCustomADODataSet::ParseFilter() {
  // On a closed dataset there are no columns to parse against: the text is just kept, and
  // InternalOpen calls this again.
  FFilter.reset();
  String Text = Trim(Filter());
  if (FCursor && !Text.empty()) FFilter = TAdoFilter::Parse(Text, *FCursor, FilterOptions());
}

void TCustomADODataSet::SetFilterText(const String& Value) {
  if (Active()) {
    // Parsed first: a text in error leaves the filter as it was.
    String Text = Trim(Value);
    std::unique_ptr<TAdoFilter> Parsed = Text.empty() ? nullptr : TAdoFilter::Parse(Text, *FCursor, FilterOptions());
    FFilter = std::move(Parsed);
  }
  TDataSet::SetFilterText(Value);
}

void TCustomADODataSet::SetFilterOptions(TFilterOptions Value) {
  if (Active()) {
    String Text = Trim(Filter());
    // Parsed with the new options before the base stores them; if the parsing raises, both the
    // filter and the options stay as they were.
    FFilter = Text.empty() ? nullptr : TAdoFilter::Parse(Text, *FCursor, Value);
  }
  TDataSet::SetFilterOptions(Value);
}
