// This file implements TzrDataDictionary, a report's variables (names for expressions), field
// aliases and band data-source aliases, with the cache of names resolved to dataset fields, and
// its record in the template file.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "Strings.h"
#include "ZR_Pars.h"
#include "ZR_TemplateFile.h"

class TStream;
class TDataSet;
class TComponent;

class TzrDataDictionary : public TObject {
  VELBOR_DECLARE_CLASS(TzrDataDictionary, TObject)
  struct TCacheItem;

 public:
  TzrDataDictionary();
  ~TzrDataDictionary() override;

  // The value of a variable is the text of an expression; names beginning with a blank are
  // categories.
  TzrVariables* Variables() const { return FVariables.get(); }
  TzrVariables* FieldAliases() const { return FFieldAliases.get(); }
  TzrVariables* BandDataSources() const { return FBandDataSources.get(); }
  TStringList* DisabledDatasets() const { return FDisabled.get(); }

  // A cached name, a dictionary variable, or a dataset field reference ("qListe.\"ZH_CODE\"",
  // through the aliases) that a dataset answers (then cached). NeverField, when given, tells a name
  // that is none of these whether it could name a field of a dataset that appeared later: true
  // when no dataset could answer it while the aliases stay as they are.
  bool IsVariable(const String& Name, bool* NeverField = nullptr);
  // A cached field's value, or a variable's: a script variable of the same name, else its
  // expression evaluated. Null when nothing answers.
  // Blank, when given, tells whether the value is a field's that holds none (see CachedFieldValue).
  void GetValue(const String& Name, Variant& Value, bool* Blank = nullptr);
  // Cuts at the last point outside double quotes: the dataset part and the field (unquoted); false
  // when there is no such point.
  static bool SplitFieldName(const String& Text, String& DataSet, String& Field);
  // The alias whose value equals Text (case-insensitive), else Text.
  String AliasName(const String& Text) const;
  void AddCacheItem(const String& Name, TDataSet* DataSet, const String& Field);
  // The cached dataset and field of a name; false when it is not cached.
  bool CachedField(const String& Name, TDataSet*& DataSet, String& Field) const;
  // What a name asked again and again (a memo's expression, at every record) was found to be in the
  // cache, kept by the one who asks: its entry, or none. It holds while the cache has neither gained
  // nor lost an entry (Stamp; no two dictionaries give the same stamp).
  struct TKnownField {
    const TCacheItem* Item = nullptr;
    unsigned Stamp = 0;
  };
  // A cached name's field value (null when the dataset has lost the field), its dataset opened
  // when closed; false, Value untouched, when the name is not cached. Known, when given, answers
  // without looking the name up while it holds, and is brought up to date otherwise. Blank, when
  // given, tells whether the field holds no value to show: null and not a yes/no field (whose null
  // is "no", as a check box shows it), though Value is the typed empty value of the expressions.
  bool CachedFieldValue(const String& Name, Variant& Value, TKnownField* Known = nullptr, bool* Blank = nullptr);
  void Clear();
  void ClearCache();

  // The dictionary record of a template (without its tag), in the engine's stream version.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  // Takes a dictionary record read from a template.
  void ApplyRecord(const TzrDictionaryRecord& Record);

 private:
  std::unique_ptr<TzrVariables> FVariables;
  std::unique_ptr<TzrVariables> FFieldAliases;
  std::unique_ptr<TzrVariables> FBandDataSources;
  std::unique_ptr<TStringList> FDisabled;
  struct TCacheItem {
    TDataSet* DataSet;
    String Field;
    mutable int FieldIndex = -1;  // where the field was found last (FindFieldAt)
  };
  // Names compared as upper-cased, without making upper-case copies at each lookup.
  struct TUpperCaseLess {
    bool operator()(const String& A, const String& B) const;
  };
  class TDataSetWatch;

  // The entry of FCache answering Name, null when none does (Known as in CachedFieldValue).
  const TCacheItem* FindCached(const String& Name, TKnownField* Known = nullptr) const;
  // Drops the entries of a dataset being freed.
  void ForgetDataSet(const TComponent* DataSet);
  // FCache gained or lost entries: what was found about names no longer holds.
  void EntriesChanged();

  std::map<String, TCacheItem, TUpperCaseLess> FCache;
  // Each name as it was asked, to its entry of FCache or null when none answers it: a report asks
  // for a name in the same letters at every record, found by its hash rather than by comparisons
  // letter by letter.
  mutable std::unordered_map<String, const TCacheItem*> FSpellings;
  unsigned FStamp;  // changes with EntriesChanged
  std::unique_ptr<TDataSetWatch> FWatch;  // told when a dataset of FCache is freed
};

class TzrReport;

// What a memo's bracketed expression was found to be, kept with the memo's line for the next
// record: by which report, whether a dataset field of its cache answers it, else the steps of the
// expression it is while no list of names has changed.
struct TzrKnownName {
  const TzrReport* Report = nullptr;
  TzrDataDictionary::TKnownField Field;
  TzrParser::TPrepared Steps;
  unsigned Generation = 0;  // zrVariablesGeneration() when Steps were found
};
