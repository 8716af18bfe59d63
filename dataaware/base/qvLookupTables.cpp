// This file implements the lookup tables of the library's dataset classes (see qvLookupTables.h).
#include "qvLookupTables.h"

#include <algorithm>
#include <memory>

#include "DataSet.h"
#include "Dialogs.h"
#include "Field.h"
#include "Params.h"
#include "StrUtils.h"
#include "Streams.h"
#include "Strings.h"
#include "Qvtypes.h"
#include "qvFieldSettings.h"
#include "qvPropAccess.h"
#include "qvRecordSearch.h"
#include "qvStrUtils.h"

// Fills the lookup fields of a dataset from other tables, driven by two parallel lists. A line of
// LookupFields holds the target field, database, table, result field and index; the line of the
// same number in LookupLinks pairs master fields with lookup fields. qvCalcLookupFields makes the
// tables when first needed, keeps them in the owner's list, opens and positions them and copies
// the results. qvFindLookupRecord and the calculated branch of qvResolveLookupValue reuse the
// tables of that list, while qvSyncLookupTable works on a table it is given. The last two
// functions copy a field into a parameter and read blob text.
String qvLookupTableClassName = "TqvTable";

namespace {

std::vector<String> Split(const String& Line) {
  TqvLineParts Parts(Line, ';');
  std::vector<String> Result;
  for (int i = 0; i < Parts.Count(); ++i) Result.push_back(Parts.Part(i));
  return Result;
}

// A part beyond the end reads as empty, so short lines need no length checks in the callers.
String Part(const std::vector<String>& Parts, std::size_t Index) {
  return Index < Parts.size() ? Parts[Index] : String();
}

// Takes a null list or a missing line as empty, since the links list may be shorter than the
// fields list.
String LineOf(TStrings* List, int Index) {
  return List != nullptr && Index >= 0 && Index < List->Count() ? List->Strings(Index) : String();
}

// Cuts at the first dot: "CUST.DB" gives "CUST".
String BeforeDot(const String& Name) {
  std::size_t Dot = Name.find('.');
  return Dot == String::npos ? Name : Name.substr(0, Dot);
}

// A line of six parts or more ending with "N" names its table without the extension.
String LineTableName(const std::vector<String>& Parts) {
  String Name = Part(Parts, 2);
  if (Parts.size() >= 6 && Parts.back() == "N") Name = BeforeDot(Name);
  return Name;
}

// The index fields of a line of six parts or more: parts 5 to n-2.
String IndexFieldsOf(const std::vector<String>& Parts) {
  // In a line of eight parts, parts 5 and 6 are the index fields, joined as "LAST;FIRST"; the last
  // part is the flag that LineTableName reads.
  String Fields;
  for (std::size_t i = 5; i + 1 < Parts.size(); ++i) Fields += (Fields.empty() ? "" : ";") + Parts[i];
  return Fields;
}

// The first master field (an even part) the dataset lacks; empty when it has them all.
String MissingLinkField(TDataSet* Set, const std::vector<String>& Links) {
  // Steps by two because the odd parts name fields of the lookup table. A missing field with an
  // empty name is returned as "?", since callers take an empty result to mean that nothing is
  // missing.
  for (std::size_t i = 0; i < Links.size(); i += 2)
    if (!qvDataSetHasField(Set, Links[i])) return Links[i].empty() ? String("?") : Links[i];
  return String();
}

void HideField(TDataSet* Set, const String& Name) {
  if (TField* Field = Set->FindField(Name)) Field->SetVisible(false);
}

// Gives the table the line's index: the one named (fewer than six parts), else the one over the
// fields of parts 5 to n-2. False when that fails (a table missing from its file has no index
// definitions to read; fields that no index covers name none).
bool SetLineIndex(IqvLookupTable* Table, const std::vector<String>& Parts) {
  try {
    if (Parts.size() < 6) Table->SetIndexName(Part(Parts, 4));
    else Table->SetIndexName(Table->IndexForFieldsAnyCase(IndexFieldsOf(Parts)));
    return true;
  } catch (Exception&) {
    return false;
  }
}

// Opens a table that is closed, giving it first the line's index when that could not be done yet.
// A table that cannot be set up or opened leaves its fields empty for this record, without a
// word: the next calculation tries it again.
bool EnsureOpen(IqvLookupTable* Table, const std::vector<String>& Parts) {
  TDataSet* Data = Table->LookupDataSet();
  if (Data->Active()) return true;
  if (Table->IndexPending) {
    if (!SetLineIndex(Table, Parts)) return false;
    // Cleared only once the index is set, so a failed attempt is repeated at the next call.
    Table->IndexPending = false;
  }
  try {
    Data->Open();
    return true;
  } catch (Exception&) {
    return false;
  }
}

// A table of the registered class for a line, owned by the dataset; null when the class is not
// there (reported once). Its index is pending when the line's could not be set.
IqvLookupTable* MakeTable(TDataSet* Set, const std::vector<String>& Parts) {
  TClass Class = GetClass(qvLookupTableClassName);
  TObject* Made = Class != nullptr && Class->Factory != nullptr ? Class->Create(Set) : nullptr;
  // The registered class may be one that does not implement IqvLookupTable; the object made is
  // then deleted here.
  auto* Table = dynamic_cast<IqvLookupTable*>(Made);
  if (Table == nullptr) {
    delete Made;
    // Calculation runs again and again, so without this flag the message would come back at each
    // pass.
    static bool Reported = false;
    if (!Reported) {
      Reported = true;
      MessageDlg("No lookup table class " + qvLookupTableClassName, mtWarning, TMsgDlgButtons{mbOK}, 0);
    }
    return nullptr;
  }
  // Database and table come first, because choosing the index may need the table's index
  // definitions.
  Table->SetDatabaseName(Part(Parts, 1));
  Table->SetTableName(LineTableName(Parts));
  Table->IndexPending = !SetLineIndex(Table, Parts);
  Table->SetReadOnly(true);
  return Table;
}

}  // namespace

// Returns null for a dataset that keeps no lookup tables. Otherwise the pointer leads to the
// owner's own list, so additions are seen by the owner.
TqvLookupTableList* qvGetLookupTableList(TDataSet* DataSet) {
  auto* Owner = dynamic_cast<IqvLookupTableOwner*>(DataSet);
  return Owner != nullptr ? &Owner->LookupTableList() : nullptr;
}

// Compares names with case. Callers also compare LookupLinksKey, because two lines on one table
// with different links need separate record positions.
bool qvLookupTableMatches(IqvLookupTable* Table, const std::vector<String>& Parts) {
  return Table->DatabaseName() == Part(Parts, 1) && Table->TableName() == LineTableName(Parts);
}

// Handles one record of Set. Each line finds or makes its table, and lines that share a table
// position it once: the first stores the outcome in PassFound and the others reuse it.
void qvCalcLookupFields(TDataSet* Set, TStrings* LookupFields, TStrings* LookupLinks, TqvLookupTableList& Tables) {
  // Positions from the previous pass belong to another record, so each table starts as not
  // positioned.
  for (IqvLookupTable* Table : Tables) Table->PassPositioned = false;
  for (int i = 0; LookupFields != nullptr && i < LookupFields->Count(); ++i) {
    std::vector<String> Parts = Split(LookupFields->Strings(i));
    String LinksLine = LineOf(LookupLinks, i);
    IqvLookupTable* Table = nullptr;
    for (IqvLookupTable* Candidate : Tables) {
      if (qvLookupTableMatches(Candidate, Parts) && qvSameText(Candidate->LookupLinksKey, LinksLine)) {
        Table = Candidate;
        break;
      }
    }
    if (Table == nullptr) {
      // Made once, listed even when it cannot be set up or opened: the next passes try it again.
      Table = MakeTable(Set, Parts);
      if (Table == nullptr) continue;
      // The key must be stored, as the search above compares it; without it the next pass would
      // not recognise the table and would make another.
      Table->LookupLinksKey = LinksLine;
      Tables.push_back(Table);
    }
    if (!EnsureOpen(Table, Parts)) continue;
    std::vector<String> Links = Split(LinksLine);
    if (!MissingLinkField(Set, Links).empty()) {
      HideField(Set, Part(Parts, 0));
      return;
    }
    bool Found;
    if (!Table->PassPositioned) {
      // Marks the table as being positioned by this code. The flag is cleared on both ways out, so
      // an exception cannot leave it set.
      Table->InLookupLink = true;
      try {
        Found = qvPositionLookupTable(Table, Set, Links);
      } catch (...) {
        Table->InLookupLink = false;
        throw;
      }
      Table->InLookupLink = false;
      Table->PassFound = Found;
    } else {
      Found = Table->PassFound;
    }
    if (TField* LookupField = Set->FindField(Part(Parts, 0))) {
      // Starts empty, so a link without a match, or a result field that does not exist, clears the
      // lookup field.
      String Value;
      if (Found) {
        if (TField* Result = Table->LookupDataSet()->FindField(Part(Parts, 3)))
          Value = dynamic_cast<TBlobField*>(Result) ? Result->AsString() : Result->Text();
      }
      LookupField->SetText(Value);
    }
    // From here on, later lines with the same table and links take PassFound instead of searching
    // again.
    Table->PassPositioned = true;
  }
}

// Without an index only the first pair is used, in an exact search on the lookup field. With an
// index the values of all master fields go to FindKey in the order of the links, so that order
// must follow the index's fields.
bool qvPositionLookupTable(IqvLookupTable* Table, TDataSet* Master, const std::vector<String>& Links) {
  TDataSet* Data = Table->LookupDataSet();
  if (Table->IndexFieldCount() == 0) {
    TField* Key = Master->FindField(Part(Links, 0));
    if (Key == nullptr) return false;
    return qvLocateFieldValue(Data, Key->AsString(), Part(Links, 1), mtExactMatch, false);
  }
  // One to six complete pairs are accepted; an odd count means a master field without its partner.
  if (Links.size() < 2 || Links.size() > 12 || Links.size() % 2 != 0) return false;
  std::vector<String> Values;
  for (std::size_t i = 0; i < Links.size(); i += 2) {
    TField* Key = Master->FindField(Links[i]);
    if (Key == nullptr) return false;
    Values.push_back(Key->AsString());
  }
  return Table->FindKey(Values);
}

bool qvSyncLookupTable(TDataSet* Set, IqvLookupTable* Table, const String& FieldName, String& FirstLinkField) {
  TStrings* LookupFields = qvGetLookupFields(Set);
  TStrings* LookupLinks = qvGetLookupLinks(Set);
  // Purged before the search, since a line number found earlier might no longer fit the lists.
  qvPurgeFieldLists(Set, LookupFields, LookupLinks, qvGetControlTypeList(Set));
  int Line = -1;
  for (int i = 0; LookupFields != nullptr && i < LookupFields->Count(); ++i) {
    if (qvSameText(TqvLineParts(LookupFields->Strings(i), ';').Part(0), FieldName)) {
      Line = i;
      break;
    }
  }
  if (Line < 0) return false;
  std::vector<String> Parts = Split(LookupFields->Strings(Line));
  // The index is changed only when the table is the one the line names, ignoring case and
  // extension: "Cust.db" matches "CUST".
  if (UpperCase(BeforeDot(Table->TableName())) == UpperCase(BeforeDot(Part(Parts, 2)))) {
    if (Parts.size() < 6) {
      if (Table->IndexName() != Part(Parts, 4)) Table->SetIndexName(Part(Parts, 4));
    } else {
      // Raised only while the index is being selected and lowered on both ways out, so a failure
      // does not leave the table ignoring its master link.
      Table->IgnoreMasterLink = true;
      try {
        Table->SelectIndexForFields(IndexFieldsOf(Parts));
      } catch (...) {
        Table->IgnoreMasterLink = false;
        throw;
      }
      Table->IgnoreMasterLink = false;
    }
  }
  std::vector<String> Links = Split(LineOf(LookupLinks, Line));
  if (!MissingLinkField(Set, Links).empty()) {
    HideField(Set, FieldName);
    return false;
  }
  // Set before positioning, so the caller gets the name even when no record is found. Earlier
  // returns leave it unchanged.
  FirstLinkField = Part(Links, 0);
  return qvPositionLookupTable(Table, Set, Links);
}

bool qvFindLookupRecord(TField* Field, String& LinkValue, TField*& ResultField) {
  // The field itself is the default, so ResultField is usable even when no table is found.
  ResultField = Field;
  TDataSet* Set = Field->DataSet();
  TqvLookupTableList* Tables = qvGetLookupTableList(Set);
  if (Tables == nullptr) return false;
  String Database, TableName, Links, Result;
  qvGetFieldLookupInfo(Field, Database, TableName, Links, Result);
  for (IqvLookupTable* Table : *Tables) {
    if (Table->DatabaseName() != Database || Table->TableName() != TableName ||
        !qvSameText(Table->LookupLinksKey, Links))
      continue;
    if (TField* Found = Table->LookupDataSet()->FindField(Result)) ResultField = Found;
    // Only the first link field is read, and FindKey gets that single value. LinkValue is set
    // whether or not a record is found, but stays untouched when no table matches.
    TField* Link = Set->FindField(Part(Split(Links), 0));
    LinkValue = Link != nullptr ? Link->AsString() : String();
    return Table->FindKey({LinkValue});
  }
  return false;
}

namespace {

// Set while a lookup value is resolved: the positioning may filter again.
bool Resolving = false;

}  // namespace

// Returns the lookup table's field, positioned on the matching record, or null. Calculated fields
// go through the tables already in the list, and none is made here; fields of the dataset's own
// lookup kind go through their LookupDataSet. With a ParamCallback the key values come from
// parameters instead of the record.
TField* qvResolveLookupValue(TDataSet* Set, TField* Field, TqvParamCallback ParamCallback) {
  if (Field->Calculated()) {
    TqvLookupTableList* Tables = qvGetLookupTableList(Set);
    // A call that arrives while another is positioning a table gets null, which stops the
    // recursion.
    if (Resolving || Tables == nullptr) return nullptr;
    std::vector<String> Links = Split(qvGetFieldLookupLinks(Set, Field->FieldName()));
    TStrings* LookupFields = qvGetLookupFields(Set);
    TStrings* LookupLinks = qvGetLookupLinks(Set);
    for (int i = 0; LookupFields != nullptr && i < LookupFields->Count(); ++i) {
      std::vector<String> Parts = Split(LookupFields->Strings(i));
      if (!qvSameText(Part(Parts, 0), Field->FieldName())) continue;
      for (IqvLookupTable* Table : *Tables) {
        if (!qvLookupTableMatches(Table, Parts) || !qvSameText(Table->LookupLinksKey, LineOf(LookupLinks, i))) continue;
        Resolving = true;
        bool Positioned;
        try {
          Positioned = qvPositionLookupTableByParams(Set, Table->LookupDataSet(), Links, ParamCallback);
        } catch (...) {
          Resolving = false;
          throw;
        }
        Resolving = false;
        if (Positioned) return Table->LookupDataSet()->FindField(qvGetFieldLookupField(Set, Field->FieldName()));
        // The first table that matches decides; a failed search does not go on to another.
        return nullptr;
      }
    }
    return nullptr;
  }
  if (Field->Lookup() && Field->LookupDataSet() != nullptr) {
    std::vector<String> Pairs;
    int KeyPos = 1, LookupPos = 1;
    // Walks both key lists in step and stops when either runs out: "A;B" with "X;Y" gives A, X, B,
    // Y, the order of a links line.
    while (KeyPos > 0 && LookupPos > 0) {
      String Key, LookupKey;
      qvGetToken(Field->KeyFields(), ";", KeyPos, Key);
      qvGetToken(Field->LookupKeyFields(), ";", LookupPos, LookupKey);
      if (Key.empty() || LookupKey.empty()) break;
      Pairs.push_back(Key);
      Pairs.push_back(LookupKey);
    }
    if (qvPositionLookupTableByParams(Set, Field->LookupDataSet(), Pairs, ParamCallback))
      return Field->LookupDataSet()->FindField(Field->LookupResultField());
  }
  return nullptr;
}

// An IqvLookupTable is searched through its index with up to six values; another dataset is
// searched with Locate on the first pair alone.
bool qvPositionLookupTableByParams(TDataSet* Set, TDataSet* Table, const std::vector<String>& Pairs,
                                   TqvParamCallback ParamCallback) {
  if (auto* Lookup = dynamic_cast<IqvLookupTable*>(Table)) {
    if (Pairs.size() < 2 || Pairs.size() > 12 || Pairs.size() % 2 != 0) return false;
    std::vector<String> Values;
    for (std::size_t i = 0; i < Pairs.size(); i += 2) {
      if (ParamCallback) {
        TParam* Param = ParamCallback(Pairs[i]);
        // A missing parameter or field counts as an empty text, which keeps the later values in
        // their places in the key.
        Values.push_back(Param != nullptr ? Param->AsString() : String());
      } else {
        TField* Own = Set->FindField(Pairs[i]);
        Values.push_back(Own != nullptr ? Own->AsString() : String());
      }
    }
    return Lookup->FindKey(Values);
  }
  if (Pairs.size() < 2) return false;
  TField* Own = Set->FindField(Pairs[0]);
  if (Own == nullptr) return false;
  Variant Value;
  if (ParamCallback) {
    TParam* Param = ParamCallback(Pairs[0]);
    if (Param == nullptr) return false;
    Value = Own->IsNull() ? Param->Value() : Variant(Param->AsString());
  } else {
    // A null is passed on as null rather than as an empty text, which Locate would compare
    // differently.
    Value = Own->IsNull() ? Own->AsVariant() : Variant(Own->AsString());
  }
  // No options means that the whole value must match, with case.
  return Table->Locate(Pairs[1], Value, TLocateOptions{});
}

// Uses the setter that fits the field's type, so the parameter takes that type as well. A null
// field gives an empty string, and a type not listed leaves Param as it was.
void qvFieldToParamData(TField* Field, TParam* Param) {
  if (Field == nullptr) {
    Param->SetAsString(String());
    return;
  }
  switch (Field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
      // The whole text: nothing cuts it to a buffer's size.
      Param->SetAsString(Field->AsString());
      break;
    case ftSmallint: Param->SetAsSmallInt(Field->AsInteger()); break;
    case ftWord: Param->SetAsWord(Field->AsInteger()); break;
    case ftInteger:
    case ftAutoInc: Param->SetAsInteger(Field->AsInteger()); break;
    case ftBoolean: Param->SetAsBoolean(Field->AsBoolean()); break;
    case ftFloat: Param->SetAsFloat(Field->AsFloat()); break;
    case ftCurrency: Param->SetAsCurrency(Field->AsFloat()); break;
    case ftBCD:
    case ftFMTBcd: Param->SetAsBCD(Field->AsFloat()); break;
    case ftDate: Param->SetAsDate(Field->AsDateTime()); break;
    case ftTime: Param->SetAsTime(Field->AsDateTime()); break;
    case ftDateTime:
    case ftTimeStamp: Param->SetAsDateTime(Field->AsDateTime()); break;
    default: break;
  }
}

String qvReadBlobText(TDataSet* Set, TField* Field, int MaxLength) {
  if (MaxLength <= 0 || Field == nullptr) return String();
  std::unique_ptr<TStream> Stream(Set->CreateBlobStream(Field, bmRead));
  if (!Stream) return String();
  // The smaller of the two limits counts: 5000 asked for with a memo size of 1000 reads at most
  // 1000 bytes.
  std::size_t Limit = std::size_t(std::min(MaxLength, qvFilterMemoSize()));
  String Text(Limit, '\0');
  long long Read = Stream->Read(Text.data(), (long long)Limit);
  // Cuts the buffer to what was read, so a short blob carries no trailing zero characters and a
  // failed read gives an empty text.
  Text.resize(Read > 0 ? std::size_t(Read) : 0);
  return Text;
}
