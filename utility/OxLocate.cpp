// This file implements the record-locate object of the lookup controls and its factory.
#include "OxLocate.h"

#include <algorithm>
#include <memory>

#include "DBTables.h"
#include "Field.h"
#include "FloatFormat.h"
#include "Format.h"
#include "Forms.h"
#include "OxCloneDataSets.h"
#include "OxFileUtils.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Table.h"
#include "TextOrder.h"

VELBOR_IMPLEMENT_CLASS(TOxLocateObject)
VELBOR_IMPLEMENT_CLASS(TOxDBLocate)

namespace {

TOxLocateObject* MakeDBLocate() { return new TOxDBLocate(); }

bool IsStringField(TField* Field) {
  TFieldType type = Field->DataType();
  return type == ftString || type == ftFixedChar || type == ftWideString;
}

// Restores the screen cursor when a search ends, however it ends.
class TCursorScope {
 public:
  explicit TCursorScope(TCursor Cursor) {
    if (!Screen) return;
    FSaved = Screen->Cursor();
    Screen->SetCursor(Cursor);
  }
  ~TCursorScope() {
    if (Screen) Screen->SetCursor(FSaved);
  }
  TCursorScope(const TCursorScope&) = delete;
  TCursorScope& operator=(const TCursorScope&) = delete;

 private:
  TCursor FSaved = crDefault;
};

// An engine filter keeping the rows whose field's text a search matches.
struct TTextFilter {
  const TOxLocateObject* Search;
  String FieldName;
};

bool KeepsMatchingText(void* Filter, TDataSet* DataSet) {
  auto* filter = static_cast<TTextFilter*>(Filter);
  return filter->Search->MatchesText(DataSet->FieldByName(filter->FieldName)->AsString());
}

}  // namespace

TOxLocateObjectFactory LocateObjectFactory = &MakeDBLocate;

TOxLocateObject* NewLocateObject(TDataSet* DataSet) {
  TOxLocateObject* result = LocateObjectFactory ? LocateObjectFactory() : new TOxLocateObject();
  if (DataSet != nullptr) result->SetDataSet(DataSet);
  return result;
}

// --- TOxLocateObject ------------------------------------------------------------------------------

void TOxLocateObject::SetDataSet(TDataSet* Value) {
  DataSetChanged();
  SearchDataSet = Value;
}

void TOxLocateObject::CheckValue(TField*) {}

bool TOxLocateObject::MatchesCurrent(TField* Field) {
  // An empty dataset has no current row to match, whatever is sought.
  return !Field->DataSet()->IsEmpty() && MatchesText(Field->AsString());
}

bool TOxLocateObject::MatchesText(String Text) const {
  if (!WholeValue && Text.size() > SearchText.size()) Text.resize(SearchText.size());
  return MatchCase ? AnsiCompareStr(Text, SearchText) == 0 : AnsiCompareText(Text, SearchText) == 0;
}

bool TOxLocateObject::LocateByFilter() {
  TCursorScope hourglass(crHourGlass);
  TLocateOptions options;
  if (!MatchCase) options.Include(loCaseInsensitive);
  if (!WholeValue) options.Include(loPartialKey);
  Variant key = SearchText.empty() ? Variant() : Variant(SearchText);
  return SearchDataSet->Locate(SearchField->FieldName(), key, options);
}

bool TOxLocateObject::LocateByScan() {
  SearchDataSet->First();
  while (!SearchDataSet->Eof()) {
    if (MatchesCurrent(SearchField)) return true;
    SearchDataSet->Next();
  }
  return false;
}

bool TOxLocateObject::CanUseFilter() {
  TFieldKind kind = SearchField->FieldKind();
  return kind == fkData || kind == fkInternalCalc;
}

bool TOxLocateObject::Locate(const String& FieldName, const String& Value, bool Exact, bool CaseSensitive) {
  if (SearchDataSet == nullptr) return false;
  SearchDataSet->CheckBrowseMode();
  TField* field = SearchDataSet->FieldByName(FieldName);
  SearchDataSet->CursorPosChanged();
  SearchField = field;
  SearchText = Value;
  WholeValue = Exact;
  MatchCase = CaseSensitive;
  auto endSearch = [this] {
    SearchText.clear();
    SearchField = nullptr;
    StartRecord.clear();
  };
  if (!IsStringField(field)) {
    MatchCase = true;
    try {
      CheckValue(field);
    } catch (...) {
      // A text the field cannot hold matches no row.
      endSearch();
      return false;
    }
  }
  StartRecord = SearchDataSet->GetBookmark();
  SearchDataSet->DisableControls();
  bool result = false;
  TScopeGuard enableControls([&] {
    SearchDataSet->EnableControls();
    endSearch();
  });
  result = MatchesCurrent(field);
  if (!result) {
    if (CanUseKey()) result = LocateByKey();
    else if (CanUseFilter()) result = LocateByFilter();
    else result = LocateByScan();
    if (!result && SearchDataSet->Active() && !StartRecord.empty() &&
        !(SearchDataSet->Bof() && SearchDataSet->Eof()) && SearchDataSet->BookmarkValid(StartRecord)) {
      try {
        SearchDataSet->GotoBookmark(StartRecord);
      } catch (...) {
        // The row the search started from went away meanwhile: the cursor stays where it is.
      }
    }
  }
  return result;
}

// --- TOxDBLocate ----------------------------------------------------------------------------------

void TOxDBLocate::CheckValue(TField* Field) {
  auto notInteger = [&] {
    RaiseDatabaseError(Format("'%s' n'est pas une valeur entière correcte pour le champ '%s'"_a,
                              {SearchText, Field->DisplayName()}));
  };
  switch (Field->DataType()) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc: {
      long long value = 0;
      if (!TryStrToInt64(SearchText, value)) notInteger();
      long long low = -2147483648LL, high = 2147483647LL;
      if (Field->DataType() == ftSmallint) low = -32768, high = 32767;
      if (Field->DataType() == ftWord) low = 0, high = 65535;
      if (value < low || value > high) notInteger();
      break;
    }
    case ftLargeint: {
      long long value = 0;
      if (!TryStrToInt64(SearchText, value)) notInteger();
      break;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      // The platform's conversion error names the text.
      StrToFloat(SearchText);
      break;
    default:
      // Text, booleans (true for a text starting with 1, T, Y), bytes and blobs take any text;
      // dates and times are compared as text.
      break;
  }
}

bool TOxDBLocate::CanUseKey() {
  auto* table = dynamic_cast<TTable*>(SearchDataSet);
  if (table == nullptr) return false;
  // The table's file is a local database, so IndexSwitch alone lets another index serve.
  std::vector<TField*> indexFields;
  table->GetFieldList(indexFields, table->IndexFields());
  bool indexed = std::find(indexFields.begin(), indexFields.end(), SearchField) != indexFields.end();
  if (!indexed && !IndexSwitch) return false;
  // An index orders whole values: a prefix of a number's text is not a range of its keys.
  if (!WholeValue && !IsStringField(SearchField)) return false;
  table->UpdateIndexDefs();
  return KeyIndex(table) != nullptr;
}

const TIndexDef* TOxDBLocate::KeyIndex(TTable* Table) const {
  for (const TIndexDef& def : Table->IndexDefs())
    if (AnsiSameText(def.Fields, SearchField->FieldName()) && (def.CaseInsensitive || MatchCase)) return &def;
  return nullptr;
}

bool TOxDBLocate::LocateByKey() {
  auto* table = static_cast<TTable*>(SearchDataSet);
  try {
    table->CheckBrowseMode();
    if (AnsiSameText(table->IndexFields(), SearchField->FieldName())) return SeekIn(table);
    // A second, read-only cursor over the table's own rows (its cached changes too), ordered by
    // the search field's index; the table then goes to the very row found, by its bookmark.
    std::unique_ptr<TOxCloneTable> clone = std::make_unique<TOxCloneTable>(table);
    clone->SetReadOnly(true);
    clone->AttachTo(table, false);
    clone->SetIndexName(KeyIndex(table)->Name);
    if (!SeekIn(clone.get())) return false;
    table->GotoBookmark(clone->GetBookmark());
    return true;
  } catch (...) {
    // A search that cannot go through the index finds nothing; the cursor goes back.
    return false;
  }
}

bool TOxDBLocate::SeekIn(TTable* Table) {
  TField* field = Table->FieldByName(SearchField->FieldName());
  Table->FindNearest({Variant(SearchText)});
  // In the index's order the rows equal to the text without case follow one another, from the
  // nearest key on; the first of them that matches as asked (with case, say) is the row.
  for (; !Table->Eof(); Table->Next()) {
    String text = field->AsString();
    if (!WholeValue && text.size() > SearchText.size()) text.resize(SearchText.size());
    if (AnsiCompareText(text, SearchText) != 0) return false;
    if (MatchesCurrent(field)) return true;
  }
  return false;
}

bool TOxDBLocate::CanUseFilter() {
  // Every dataset here searches with its own Locate, calculated and lookup fields included, and an
  // engine dataset's filters never refuse a cursor.
  return true;
}

bool TOxDBLocate::LocateByFilter() {
  auto* engine = dynamic_cast<TDBDataSet*>(SearchDataSet);
  if (engine == nullptr || WholeValue || IsStringField(SearchField)) return TOxLocateObject::LocateByFilter();
  // A prefix of a number's text: a second, read-only cursor over the dataset's own rows keeps
  // those whose text starts with it, and the dataset goes to the first, without passing over the
  // others.
  TCursorScope hourglass(crHourGlass);
  try {
    std::unique_ptr<TOxCloneDbDataset> clone = std::make_unique<TOxCloneDbDataset>(engine);
    clone->SetReadOnly(true);
    clone->AttachTo(engine, false);
    TTextFilter filter{this, SearchField->FieldName()};
    clone->AddFilter(&KeepsMatchingText, &filter);
    if (clone->IsEmpty()) return false;
    engine->GotoBookmark(clone->GetBookmark());
    return true;
  } catch (...) {
    return false;
  }
}
