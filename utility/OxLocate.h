// This file implements the record-locate object of the dataset lookup controls: TOxLocateObject
// (makes the row whose field matches a text the current row), its factory LocateObjectFactory with
// NewLocateObject, and TOxDBLocate, the kind the factory makes, which checks that the text converts
// to the field's type before any row is visited and seeks engine-like tables through an index.
#pragma once

#include "DataSet.h"

class TField;
class TTable;
struct TIndexDef;

class TOxLocateObject : public TObject {
  VELBOR_DECLARE_CLASS(TOxLocateObject, TObject)
 public:
  TOxLocateObject() = default;

  // Properties.
  TDataSet* DataSet() const { return SearchDataSet; }
  // DataSetChanged first, then the new dataset is kept (not owned).
  void SetDataSet(TDataSet* Value);
  // May an index serve a search on a field that is not indexed (the lookup controls copy theirs).
  bool IndexSwitch = true;

  // Operations.
  // Makes the row whose field FieldName matches Value the current row of the dataset: the whole
  // value when Exact, a prefix otherwise. False when nothing matches, the cursor then back where it
  // was. A field name the dataset lacks raises its error.
  bool Locate(const String& FieldName, const String& Value, bool Exact, bool CaseSensitive);
  // The field's text in the current row against SearchText (cut to its length for a prefix search),
  // in the text order, with or without case.
  bool MatchesCurrent(TField* Field);
  // The same test of a text.
  bool MatchesText(String Text) const;

 protected:
  // Overridables, in the order a search consults them.
  virtual void CheckValue(TField* Field);
  virtual void DataSetChanged() {}
  virtual bool LocateByFilter();
  virtual bool LocateByKey() { return false; }
  virtual bool LocateByScan();
  virtual bool CanUseKey() { return false; }
  virtual bool CanUseFilter();

  // State of the search under way.
  TDataSet* SearchDataSet = nullptr;
  TField* SearchField = nullptr;
  String SearchText;
  bool WholeValue = false;
  bool MatchCase = false;
  TBookmark StartRecord;
};

// The factory of the locate objects; this unit points it at a maker of TOxDBLocate.
using TOxLocateObjectFactory = TOxLocateObject* (*)();
extern TOxLocateObjectFactory LocateObjectFactory;

// A new locate object (the caller owns it) from LocateObjectFactory, or a plain TOxLocateObject
// when the factory is empty; attached to DataSet when one is given.
TOxLocateObject* NewLocateObject(TDataSet* DataSet = nullptr);

// The locate object of the program. It checks that the text converts to the field's type, so
// that a search for "abc" in a number field fails before any row is read, and searches an
// engine-like table through the index of the searched field: in the table itself when that index
// orders it, otherwise in a read-only clone of the table (a second cursor over the rows it holds,
// its changes not yet applied included) ordered by that index, whose row the table then goes to
// by its bookmark. A prefix search on a number field of an engine table or query matches the
// start of the field's text, in a read-only clone too. Every search that goes through no index is
// the dataset's own Locate.
class TOxDBLocate : public TOxLocateObject {
  VELBOR_DECLARE_CLASS(TOxDBLocate, TOxLocateObject)
 public:
  TOxDBLocate() = default;

 protected:
  void CheckValue(TField* Field) override;
  bool CanUseKey() override;
  bool LocateByKey() override;
  bool CanUseFilter() override;
  bool LocateByFilter() override;

 private:
  // The searched table's index whose only field is the search field and whose order suits the
  // search; nullptr when it has none.
  const TIndexDef* KeyIndex(TTable* Table) const;
  // Goes to the first row of Table, ordered by the search field, that matches the search.
  bool SeekIn(TTable* Table);
};
