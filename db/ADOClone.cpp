// This file implements TCustomADODataSet's clones: a dataset opened as a second cursor over the rows
// of another open dataset (its source), with the source's bookmarks, its own order, filter and
// position, and its writes made through the source.
#include <algorithm>
#include <numeric>

#include "ADODB.h"
#include "ADOCellCodec.h"
#include "ADOStore.h"
#include "FieldDefs.h"

// Assigning the current source again does nothing, so an open clone stays open. Otherwise the
// dataset closes before the pointer changes, except while loading, and the free notification moves
// from the old source to the new one.
void TCustomADODataSet::SetCloneSource(TCustomADODataSet* Value) {
  if (FCloneSource == Value) return;
  if (Value == this) DatabaseError(DBConsts::SCircularDataLink, this);
  if (!FComponentState.Contains(csLoading)) Close();
  if (FCloneSource) FCloneSource->RemoveFreeNotification(this);
  FCloneSource = Value;
  if (FCloneSource) FCloneSource->FreeNotification(this);
}

// Gives the source to write through, or raises an error unless it is open with a cursor and in
// neither edit nor insert state.
TCustomADODataSet& TCustomADODataSet::WritableSource() {
  if (!FCloneSource->Active() || !FCloneSource->FCursor)
    DatabaseError("Le jeu de données dont ce clone lit les lignes est fermé"_a, this);
  if (FCloneSource->State() == dsEdit || FCloneSource->State() == dsInsert)
    DatabaseError("Le jeu de données dont ce clone lit les lignes est en cours de modification"_a, this);
  return *FCloneSource;
}

// Copies the source cursor's column layout first, then its rows, then builds and binds the fields,
// and parses the filter last.
void TCustomADODataSet::OpenClone() {
  TCustomADODataSet& Source = *FCloneSource;
  if (!Source.Active() || !Source.FCursor)
    DatabaseError("Le jeu de données dont ce clone lit les lignes est fermé"_a, this);
  const TAdoCursor& S = *Source.FCursor;
  FCursor = std::make_unique<TAdoCursor>();
  try {
    TAdoCursor& C = *FCursor;
    C.Columns = S.Columns;
    C.DataSize = S.DataSize;
    C.EmptySize = S.EmptySize;
    C.SizeSlot = S.SizeSlot;
    C.BlobCount = S.BlobCount;
    C.JetSql = S.JetSql;
    C.NativeSql = S.NativeSql;
    C.BaseTable = S.BaseTable;
    C.KeyMode = S.KeyMode;
    C.KeyColumns = S.KeyColumns;
    C.RowIdColumn = S.RowIdColumn;
    ReadCloneRows(0);
    InternalInitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    // Rounds the row data plus calculated fields up to a multiple of 8: 21 + 10 = 31 bytes gives
    // 32. CalcFieldsSize is read once the fields are bound.
    C.InfoOffset = (std::size_t(C.DataSize) + std::size_t(CalcFieldsSize()) + 7) & ~std::size_t(7);
    FBookmarkSize = int(sizeof(int));
    ParseFilter();
  } catch (...) {
    FFilter.reset();
    // Scratch is reachable only through the cursor, so it is freed before the cursor is reset.
    if (FCursor && FCursor->Scratch) FreeRecordBuffer(FCursor->Scratch);
    FCursor.reset();
    throw;
  }
}

// Replaces all the clone's rows with copies of the source's, then puts the position on row KeepId
// if it is found.
void TCustomADODataSet::ReadCloneRows(int KeepId) {
  TAdoCursor& S = *FCloneSource->FCursor;
  TAdoCursor& C = *FCursor;
  int Position = C.Position;
  // Every row of the source, the ones it has still to read from its statement too.
  S.ReadAll();
  C.RowsChanged();
  C.Rows.clear();
  for (const TAdoRow& Row : S.Rows) {
    TAdoRow Copy = S.CopyRow(Row);
    // The clone owns its own copy of the original values too, sharing no TAdoRow with the source.
    if (Row.Original) Copy.Original = std::make_unique<TAdoRow>(S.CopyRow(*Row.Original));
    C.Rows.push_back(std::move(Copy));
  }
  C.NextId = S.NextId;
  C.Position = -1;
  ClonedRowsRead();
  // Counted after ClonedRowsRead, so the total matches the rows then in the list.
  C.DeletedCount = int(std::count_if(C.Rows.begin(), C.Rows.end(), [](const TAdoRow& Row) { return Row.Status == usDeleted; }));
  int Index = IndexOfId(KeepId, -1);
  // Without KeepId the old position is kept within bounds: 7 with 5 rows left becomes 5, just past
  // the last.
  C.Position = Index >= 0 ? Index : std::clamp(Position, -1, int(C.Rows.size()));
}

void TCustomADODataSet::CloneWritten(int Id) {
  ReadCloneRows(Id);
  // The source's windows show the change as they show their own.
  TCustomADODataSet& Source = *FCloneSource;
  if (Source.State() == dsBrowse) {
    Source.UpdateCursorPos();
    Source.Resync(TResyncMode{});
  }
}

// Filters and sorts row indexes, not rows: values 30, 10, 20 with Keep accepting 15 and up give 0,
// 2, sorted ascending to 2, 0. Position and DeletedCount are left to the caller.
void TCustomADODataSet::ArrangeClonedRows(const std::vector<String>& Names,
                                          const std::function<bool(const TRowValues&)>& Keep,
                                          const std::function<int(const TRowValues&, const TRowValues&)>& Compare) {
  TAdoCursor& C = *FCursor;
  std::vector<int> Columns;
  for (const String& Name : Names) {
    int Column = C.DataIndexOf(Name);
    if (Column < 0) DatabaseError("Champ '" + Name + "' non trouvé"_a, this);
    Columns.push_back(Column);
  }
  // Filled for rejected rows too, so an index in Order fits both Values and C.Rows.
  std::vector<TRowValues> Values(C.Rows.size());
  std::vector<std::size_t> Order;
  for (std::size_t i = 0; i < C.Rows.size(); ++i) {
    const TAdoRow& Row = C.Rows[i];
    for (int Column : Columns) Values[i].push_back(AdoCell::Value(C.Columns[std::size_t(Column)], Row.Data.get(), Row.Blobs));
    if (!Keep || Keep(Values[i])) Order.push_back(i);
  }
  if (Compare)
    std::stable_sort(Order.begin(), Order.end(),
                     [&](std::size_t A, std::size_t B) { return Compare(Values[A], Values[B]) < 0; });
  // Rows move only after every Keep and Compare call, so an exception from either leaves C.Rows
  // intact.
  std::deque<TAdoRow> Rows;
  for (std::size_t i : Order) Rows.push_back(std::move(C.Rows[i]));
  C.Rows = std::move(Rows);
  C.RowsChanged();
}
