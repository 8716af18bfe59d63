// This file implements TzrBand, one band of a report page during a build: a horizontal strip (or,
// for the cross-tab bands, a vertical one) of report objects printed once per occasion, with its
// events and script, pending page and column breaks, the fit test, stretching, splitting across
// pages, band columns, sub-reports, cross-tab columns and the aggregate accumulators.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "Object.h"
#include "Strings.h"
#include "Variant.h"
#include "ZR_ClassGlobals.h"
#include "ZR_ObjectRecord.h"
#include "ZR_Pars.h"

class TzrPage;
class TzrView;
class TzrBandView;
class TzrDataset;
class TzrStretcheable;


// Where aggregate keys keep their fields: each field is followed by the byte 1.
String AggregateKeyField(const String& Key, int N);

class TzrBand : public TObject, public TzrAggregateBand {
  VELBOR_DECLARE_CLASS(TzrBand, TObject)
 public:
  TzrBand(int AKind, TzrPage* APage);
  // Frees the rest of the chain and releases the data sources.
  ~TzrBand() override;

  int Kind;
  TzrPage* Page;
  TzrBandView* View = nullptr;  // the band object that defined the band
  int Flags = 0;
  // The chain of bands of one kind; the first one also knows the last.
  TzrBand* Next = nullptr;
  TzrBand* Prev = nullptr;
  TzrBand* Last = nullptr;
  // Group headers of a data band (First/Last on the data band, Next/Prev on the groups).
  TzrBand* FirstGroup = nullptr;
  TzrBand* LastGroup = nullptr;
  TzrBand* NextGroup = nullptr;
  TzrBand* PrevGroup = nullptr;
  TzrBand* Child = nullptr;
  TzrBand* AggrBand = nullptr;
  // The cross-tab band whose cells this band is writing; its aggregates are those the cells read.
  TzrBand* CrossCellsBand = nullptr;
  TzrBand* Header = nullptr;
  TzrBand* Footer = nullptr;
  TzrBand* DataBand = nullptr;
  // Sub-reports.
  int SubReportLimit = 0;
  bool SubReportsPending = false;
  std::vector<bool> SubReportDone;
  // LINE# and LINETHROUGH#.
  int LocalLine = 1;
  int RunningLine = 1;
  Variant GroupValue;
  // The aggregates accumulated under their keys; no expression looks names up there.
  std::unique_ptr<TzrVariables> Values;
  int AccumulationCount = 0;
  int CalculatedHeight = -1;
  int ColumnCounter = 0;
  int SavedXAdjust = 0;
  int PendingNewPages = 0;
  int PendingNewColumns = 0;
  bool ScriptDone = false;     // the script already ran for this print
  bool RepeatPrint = false;    // being reprinted as a repeated header
  bool KeepPosition = false;
  bool SplitMode = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int PrintedHeight = 0;
  String Name;
  bool PrintIfSubsetEmpty = false;
  bool FormNewPage = false;
  bool Stretched = false;
  bool Breaked = false;
  bool PrintChildIfInvisible = false;
  bool Visible = true;
  // Plain objects, cross objects, then sub-report objects; not owned.
  std::vector<TzrView*> Objects;
  std::unique_ptr<TStringList> Lines;
  std::unique_ptr<TStringList> Script;
  TzrDataset* DataSource = nullptr;
  bool OwnsDataSource = false;
  TzrDataset* CrossDataSource = nullptr;
  bool OwnsCrossDataSource = false;
  // A group header's condition, in the parser's postfix form.
  String GroupCondition;

  // Prints the band: true when it did not fit and a page or column break was made (sub-report
  // play-back stops then).
  bool PrintBand();
  // The data source of a band named by text: a group condition, a repeat count, or a report data
  // source component. A master data band without one takes the report's Dataset (rtSimple).
  void AssignDataSource(const String& Text);
  void ReleaseDataSets();
  bool HasCross();
  // View is one of this row band's cells of a cross-tab band.
  bool IsCrossCell(const TzrView* View) const;
  bool IsDataBand() const;
  // Registration of the aggregates of the bands that accumulate over this data band.
  void CollectAggregates(TzrBand* Target);
  // Accumulates the aggregates of one record, or, with CurrentColumn, those the record adds to the
  // current column of its cross-tab.
  void DoAggregate(bool CurrentColumn = false);
  void InitValues();

  // TzrAggregateBand
  String BandName() override { return Name; }
  int BandType() override { return Kind; }
  TzrAggregateBand* AggregateBand() override { return AggrBand; }
  void SetAggregateBand(TzrAggregateBand* Band) override;
  void SetAggregate(const String& Key, const Variant& Value) override;
  Variant GetAggregate(const String& Key) override;
  bool CollectsCrossCells() override { return FCollectingCrossCells; }

  // Fit test: true when a band of Height at Y does not fit (a column or page break is made unless
  // Dry).
  bool CheckPageBreak(int Y, int AHeight, bool Dry);

  // Why evaluations nest beyond their bound while bands print (zrNestingCause): a band that
  // SHOWBAND shows inside itself without end, from its own script or from an object's it prints,
  // named; empty when the cause is not the bands.
  static String NestingCause();

 private:
  // Whether this band is printing inside itself because SHOWBAND showed it, or a band printed since
  // it began, again; and the error that says so.
  bool ShownInsideItself() const;
  String ShownInsideItselfError() const;
  // Why this band, the last of the bands printing, prints beyond the bound of their nesting.
  String NestingError() const;
  void DoPrint();
  void CalcHeight();
  int CalcStretchHeight();
  bool DrawObjects();
  void DrawObject(TzrView* View);
  void DrawPageBreak();
  void ShiftObjectsBelow(TzrView* View, int Delta);
  // Measures the stretched objects and works out how far each object is pushed down by the growth
  // of those above it (FPlaces).
  void PlaceStretchedObjects();
  void StretchObjects(int MaxHeight);
  void UnstretchObjects();
  void DrawCross();
  void DrawCrossCells(TzrBand* CrossBand, int X);
  // The cells of CrossBand in this band are measured or written: they read their aggregates through
  // it, the cells of the cross data band the column totals of this band.
  void EnterCrossCells(TzrBand* CrossBand);
  bool CrossColumnBreak(int& X, int ColumnWidth);
  void StartSubReports();
  bool PrintSubReports();
  bool IsFixedBand() const;
  // Where a stretched print puts each object (parallel to Objects): how far it is pushed down, and
  // the height its content needs (-1 when it is not measured).
  struct TStretchPlace {
    int Shift = 0;
    int Needed = -1;
  };
  std::vector<TStretchPlace> FPlaces;
  std::vector<int> FGrowth;  // how much each stretched object grows when it prints
  // Which objects lie below each stretched object (indexes into Objects: those of object i from
  // FBelowStart[i] to FBelowStart[i + 1] in FBelow), worked out from the places in FBelowFrom and
  // worked out again when an object's place, size or stretching differs from them (a script moved
  // it), rather than comparing every pair of objects at every record.
  struct TBelowFrom {
    const TzrView* View;
    int Left;
    int Top;
    int Width;
    int Height;
    bool Stretched;
    bool operator==(const TBelowFrom& O) const {
      return View == O.View && Left == O.Left && Top == O.Top && Width == O.Width && Height == O.Height &&
             Stretched == O.Stretched;
    }
  };
  std::vector<TBelowFrom> FBelowFrom;
  std::vector<std::size_t> FBelowStart;
  std::vector<std::size_t> FBelow;
  void FindObjectsBelow();
  std::vector<TzrStretcheable*> FStretchables;  // parallel to Objects; nullptr: not stretchable
  struct TSavedPlace {
    int Top;
    int Height;
  };
  std::vector<TSavedPlace> FSavedPlaces;
  // The memos of a split whose first part was announced to the print listeners.
  std::vector<TzrView*> FAnnounced;
  // Records accumulated since each footer's reset, by footer name (upper case).
  std::map<String, int> FCounts;
  // An aggregate key of Values read into its fields. A band accumulates at every record: its keys
  // are read again only when the list of keys changed.
  struct TAggregateKey {
    bool Cross = false;  // a cross-tab cell's key, whose first field is its column
    String Column;
    bool HasCode = false;
    int Code = 0;
    String Expression;
    bool CountInvisible = false;
    String CountName;
  };
  const TAggregateKey& AggregateKeyAt(int Index);
  std::vector<TAggregateKey> FKeys;
  bool FKeysRead = false;
  unsigned FKeysNameChanges = 0;
  // The footers a record was counted for, while DoAggregate runs.
  std::vector<String> FCounted;
  // Set while the aggregates of the cross-tab cells are registered.
  bool FCollectingCrossCells = false;
};
