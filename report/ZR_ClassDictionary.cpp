// This file implements the data dictionary of a report: its variables, field aliases and band data
// sources, the lookups that turn names into dataset fields, and its template record.
#include "ZR_ClassDictionary.h"

#include <algorithm>
#include <array>

#include "DataSet.h"
#include "Field.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "ZR_ClassFactory.h"
#include "Streams.h"
#include "ZR_ClassGlobals.h"
#include "ZR_Utils.h"

VELBOR_IMPLEMENT_CLASS(TzrDataDictionary)

namespace {

// The count goes first and the name and value pairs follow in index order. Values pass through
// VarToStr, so whatever type a variable holds, it is stored as text.
void WriteEntries(TStream* Stream, TzrVariables* From) {
  WriteI32(Stream, From->Count());
  for (int i = 0; i < From->Count(); ++i) {
    WriteCountedString(Stream, From->NameAt(i));
    WriteCountedString(Stream, VarToStr(From->GetByIndex(i)));
  }
}

// Stamps of the dictionaries' caches, each given once in the program's life.
unsigned NewStamp() {
  // Counting starts at 1, so a stamp of 0 matches no dictionary until the counter wraps. As the
  // counter is shared, a stamp taken from one dictionary cannot match another.
  static unsigned last = 0;
  return ++last;
}

}  // namespace

// The datasets of the cache are the application's: one may be freed between two evaluations, and
// its entries must go with it.
class TzrDataDictionary::TDataSetWatch : public TComponent {
 public:
  explicit TDataSetWatch(TzrDataDictionary& Dictionary) : TComponent(nullptr), FDictionary(Dictionary) {}

  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The component is already being destroyed here, so it is only passed on to be compared by
    // address.
    if (Operation == opRemove) FDictionary.ForgetDataSet(AComponent);
  }

 private:
  TzrDataDictionary& FDictionary;
};

TzrDataDictionary::TzrDataDictionary()
    : FVariables(std::make_unique<TzrVariables>()),
      FFieldAliases(std::make_unique<TzrVariables>()),
      FBandDataSources(std::make_unique<TzrVariables>()),
      FDisabled(std::make_unique<TStringList>()),
      FStamp(NewStamp()),
      FWatch(std::make_unique<TDataSetWatch>(*this)) {}

// Defaulted here rather than in the class, because destroying FWatch needs the complete
// TDataSetWatch, which is defined above.
TzrDataDictionary::~TzrDataDictionary() = default;

// Empties the three lists but not the field cache. A caller replacing the contents must call
// ClearCache too, as ApplyRecord does, or IsVariable and GetValue go on answering from old
// entries.
void TzrDataDictionary::Clear() {
  FVariables->Clear();
  FFieldAliases->Clear();
  FBandDataSources->Clear();
}

// Orders names byte by byte in upper case, so "id" and "ID" are the same key, and a name that
// begins another sorts before it. The table is built at the first comparison. The unsigned casts
// keep bytes above 127 from becoming negative indexes.
bool TzrDataDictionary::TUpperCaseLess::operator()(const String& A, const String& B) const {
  static const std::array<unsigned char, 256> kUpper = [] {
    std::array<unsigned char, 256> upper{};
    for (int c = 0; c < 256; ++c) upper[std::size_t(c)] = static_cast<unsigned char>(AnsiUpperChar(char(c)));
    return upper;
  }();
  std::size_t n = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char a = kUpper[static_cast<unsigned char>(A[i])], b = kUpper[static_cast<unsigned char>(B[i])];
    if (a != b) return a < b;
  }
  return A.size() < B.size();
}

void TzrDataDictionary::ClearCache() {
  // The notifications are withdrawn while the entries still name their datasets.
  for (const auto& [name, item] : FCache) FWatch->RemoveFreeNotification(item.DataSet);
  EntriesChanged();
  FCache.clear();
}

void TzrDataDictionary::EntriesChanged() {
  // The spellings point into the entries.
  FSpellings.clear();
  // A new stamp invalidates at once each TKnownField that callers hold, since those also point
  // into the entries.
  FStamp = NewStamp();
}

void TzrDataDictionary::ForgetDataSet(const TComponent* DataSet) {
  EntriesChanged();
  std::erase_if(FCache, [&](const auto& Entry) {
    return static_cast<const TComponent*>(Entry.second.DataSet) == DataSet;
  });
}

void TzrDataDictionary::AddCacheItem(const String& Name, TDataSet* DataSet, const String& Field) {
  // A name cached again keeps its entry, so the spellings pointing to it see the new one; a new
  // entry answers spellings known to have none.
  if (FCache.insert_or_assign(Name, TCacheItem{DataSet, Field}).second) EntriesChanged();
  DataSet->FreeNotification(FWatch.get());
}

const TzrDataDictionary::TCacheItem* TzrDataDictionary::FindCached(const String& Name, TKnownField* Known) const {
  // Texts made up while a report runs are asked too: past a bound their spellings are forgotten.
  constexpr std::size_t kKeptSpellings = 4096;
  // The fastest path: an answer the caller kept, including "no entry", holds as long as the stamp
  // is unchanged. Otherwise the exact spelling is looked up, and only then the cache itself.
  if (Known != nullptr && Known->Stamp == FStamp) return Known->Item;
  const TCacheItem* item;
  if (auto spelled = FSpellings.find(Name); spelled != FSpellings.end()) {
    item = spelled->second;
  } else {
    auto it = FCache.find(Name);
    item = it == FCache.end() ? nullptr : &it->second;
    // Dropping the spellings needs no new stamp, because kept answers point to the cache entries
    // and not to the spellings.
    if (FSpellings.size() >= kKeptSpellings) FSpellings.clear();
    FSpellings.emplace(Name, item);
  }
  if (Known != nullptr) *Known = {item, FStamp};
  return item;
}

bool TzrDataDictionary::CachedField(const String& Name, TDataSet*& DataSet, String& Field) const {
  const TCacheItem* item = FindCached(Name);
  if (item == nullptr) return false;
  DataSet = item->DataSet;
  Field = item->Field;
  return true;
}

// Splits at the last point outside double quotes: Main.Orders."Unit.Price" gives Main.Orders as
// the dataset and the quoted part as the field. Without such a point it returns false and leaves
// both outputs untouched.
bool TzrDataDictionary::SplitFieldName(const String& Text, String& DataSet, String& Field) {
  bool quoted = false;
  std::size_t point = String::npos;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '"') quoted = !quoted;
    else if (Text[i] == '.' && !quoted) point = i;
  }
  if (point == String::npos) return false;
  DataSet = Text.substr(0, point);
  Field = RemoveQuotes(Text.substr(point + 1));
  return true;
}

// The list is keyed by the real name and holds the alias as its value, so this searches the values
// and returns the key. The first match wins, and a text that is no alias comes back unchanged.
String TzrDataDictionary::AliasName(const String& Text) const {
  for (int i = 0; i < FFieldAliases->Count(); ++i)
    if (AnsiSameText(VarToStr(FFieldAliases->GetByIndex(i)), Text)) return FFieldAliases->NameAt(i);
  return Text;
}

// Besides answering, this fills the cache that CachedFieldValue and GetValue read. NeverField is
// set when the form of the text rules out a field. A reference that merely fails to resolve leaves
// it false, as a later attempt may succeed.
bool TzrDataDictionary::IsVariable(const String& Name, bool* NeverField) {
  if (NeverField != nullptr) *NeverField = false;
  if (FindCached(Name) != nullptr) return true;
  auto never = [&]() {
    if (NeverField != nullptr) *NeverField = true;
    return false;
  };
  auto tryField = [&](const String& Reference, const String& CacheName) {
    String dataSetPart, fieldPart;
    if (!SplitFieldName(Reference, dataSetPart, fieldPart)) return never();
    dataSetPart = AliasName(dataSetPart);
    // Translates a field alias within the dataset found. With the entries Data.Orders = Sales and
    // Data.Orders."Price" = Cost, the text Sales."Cost" first becomes dataset Data.Orders, then
    // field Price, and Data.Orders."Price" is resolved.
    for (int i = 0; i < FFieldAliases->Count(); ++i) {
      String alias = FFieldAliases->NameAt(i);
      if (VarToStr(FFieldAliases->GetByIndex(i)) == fieldPart && AnsiUpperCase(alias).compare(0, dataSetPart.size(), AnsiUpperCase(dataSetPart)) == 0) {
        String unused, aliasField;
        if (SplitFieldName(alias, unused, aliasField)) fieldPart = aliasField;
        break;
      }
    }
    String reference = dataSetPart + ".\"" + fieldPart + "\"";
    if (!MayReferToField(reference)) return never();
    TDataSet* dataSet = nullptr;
    String field;
    // A name that is not a dataset field is not an error here: it is resolved otherwise.
    try {
      ResolveFieldReference(reference, dataSet, field);
    } catch (const Exception&) {
      return false;
    }
    if (dataSet == nullptr || field.empty()) return false;
    AddCacheItem(CacheName, dataSet, field);
    return true;
  };
  int index = FVariables->IndexOf(Name);
  if (index >= 0) {
    String expression = VarToStr(FVariables->GetByIndex(index));
    // The field is cached under the variable's own name, so later reads skip the expression. The
    // result is ignored because the name is a variable either way.
    if (!expression.empty() && expression.find('.') != String::npos) tryField(expression, Name);
    return true;
  }
  if (Name.find('.') == String::npos) return never();
  return tryField(Name, Name);
}

bool TzrDataDictionary::CachedFieldValue(const String& Name, Variant& Value, TKnownField* Known, bool* Blank) {
  const TCacheItem* item = FindCached(Name, Known);
  if (item == nullptr) return false;
  TDataSet* dataSet = item->DataSet;
  // Reading a value can open the dataset as a side effect.
  if (!dataSet->Active()) dataSet->Open();
  if (TField* field = FindFieldAt(dataSet, item->Field, item->FieldIndex)) {
    GetFieldValue(field, Value);
    // Blank is written only when the field is found, so the caller must initialise it. A null
    // boolean does not count as blank.
    if (Blank != nullptr) *Blank = field->IsNull() && field->DataType() != ftBoolean;
  } else {
    // A cached name whose field is missing from the dataset still counts as handled: the value is
    // Null and the result true.
    Value = Variant::Null();
  }
  return true;
}

// A cached field comes first, then a script variable of the same name, then the dictionary's own
// value. A script variable counts only if the dictionary also lists the name; otherwise the result
// stays Null.
void TzrDataDictionary::GetValue(const String& Name, Variant& Value, bool* Blank) {
  Value = Variant::Null();
  if (CachedFieldValue(Name, Value, nullptr, Blank)) return;
  int index = FVariables->IndexOf(Name);
  if (index < 0) return;
  TzrVariables* scriptVariables = zrGlobals().ScriptVariables();
  int scriptIndex = scriptVariables->IndexOf(Name);
  if (scriptIndex >= 0) {
    Value = scriptVariables->GetByIndex(scriptIndex);
    return;
  }
  Value = FVariables->GetByIndex(index);
  // A non-empty string is an expression to calculate; other values are returned as they are.
  if (VarIsStr(Value) && !VarToStr(Value).empty()) Value = zrGlobals().Parser()->Calculate(VarToStr(Value));
}

// ---- The template record

void TzrDataDictionary::LoadFromStream(TStream* Stream) {
  // The record's layout is read according to zrEngine.StreamVersion, so that must be set for this
  // stream beforehand.
  ApplyRecord(ReadDictionaryRecord(Stream, zrEngine.StreamVersion));
}

void TzrDataDictionary::ApplyRecord(const TzrDictionaryRecord& Record) {
  Clear();
  ClearCache();
  for (const auto& [name, value] : Record.Variables) FVariables->SetByName(name, Variant(value));
  for (const auto& [name, value] : Record.FieldAliases) FFieldAliases->SetByName(name, Variant(value));
  for (const auto& [name, value] : Record.BandDataSources) FBandDataSources->SetByName(name, Variant(value));
  if (Record.Marker == -1) {
    // With this marker, entries with an empty value are pruned: an alias only if its name does not
    // resolve to a field, a band data source in every case. Both loops run backwards because
    // Delete shifts the entries after it.
    for (int i = FFieldAliases->Count() - 1; i >= 0; --i) {
      if (!VarToStr(FFieldAliases->GetByIndex(i)).empty()) continue;
      TDataSet* dataSet = nullptr;
      String field;
      try {
        ResolveFieldReference(FFieldAliases->NameAt(i), dataSet, field);
      } catch (const Exception&) {
        dataSet = nullptr;
      }
      if (dataSet == nullptr || field.empty()) FFieldAliases->Delete(i);
    }
    for (int i = FBandDataSources->Count() - 1; i >= 0; --i)
      if (VarToStr(FBandDataSources->GetByIndex(i)).empty()) FBandDataSources->Delete(i);
  }
}

void TzrDataDictionary::SaveToStream(TStream* Stream) {
  WriteI16(Stream, -2);
  WriteEntries(Stream, FVariables.get());
  WriteEntries(Stream, FFieldAliases.get());
  WriteEntries(Stream, FBandDataSources.get());
}
