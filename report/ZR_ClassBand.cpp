// This file implements the printing of one band: events and script, pending breaks, the fit test,
// stretching, splitting across pages, band columns, sub-reports, cross-tab columns and the
// aggregate accumulators.
#include "ZR_ClassBand.h"

#include <algorithm>
#include <map>
#include <utility>

#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "Streams.h"
#include "ZR_ClassFunctions.h"
#include "ZR_ClassMemo.h"
#include "ZR_ClassPage.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassViews.h"
#include "ZR_DSet.h"
#include "ZR_Limits.h"
#include "ZR_Pars.h"

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrBand)

namespace {

// The parser asks the band printing why its evaluations nest without end.
[[maybe_unused]] const bool kNestingCauseTold = (zrNestingCause = &TzrBand::NestingCause, true);

constexpr char kKeySeparator = '\x01';
// A height no page holds: the fit test then always breaks.
constexpr int kUnreachable = 1000000000;
// The growth of a stretched object that nothing lies below: it reaches the band's bottom.
constexpr int kToBottom = kUnreachable;

// Keys of cross-tab bands carry the column as a first field: five fields instead of four.
bool IsCrossKey(const String& Key) { return std::count(Key.begin(), Key.end(), kKeySeparator) == 5; }

// What an average's records are counted under: its footer's name (upper case), behind the column
// for a cross-tab key, since each column of a cross-tab accumulates on its own.
String CountName(const String& Key) {
  if (!IsCrossKey(Key)) return AnsiUpperCase(AggregateKeyField(Key, 1));
  return AggregateKeyField(Key, 1) + kKeySeparator + AnsiUpperCase(AggregateKeyField(Key, 2));
}

// Lower lies below Upper when its top is at or under Upper's bottom and the two overlap
// horizontally: a growing Upper pushes it down.
bool LiesBelow(const TzrView* Upper, const TzrView* Lower) {
  return Lower != Upper && Lower->Top >= Upper->Top + Upper->Height && Lower->Left < Upper->Left + Upper->Width &&
         Lower->Left + Lower->Width > Upper->Left;
}

// Tells every object that listens to printed memos (listed when its page was compiled).
void NotifyPrintListeners(TzrView* Memo) {
  TList* listeners = zrGlobals().ScratchObjects();
  for (int i = 0; i < listeners->Count(); ++i) static_cast<TzrView*>(listeners->Items(i))->MemoPrinted(Memo);
}

}  // namespace

String AggregateKeyField(const String& Key, int N) {
  std::size_t start = 0;
  for (int field = 1;; ++field) {
    std::size_t end = Key.find(kKeySeparator, start);
    if (end == String::npos) return String();
    if (field == N) return Key.substr(start, end - start);
    start = end + 1;
  }
}

TzrBand::TzrBand(int AKind, TzrPage* APage)
    : Kind(AKind),
      Page(APage),
      Values(std::make_unique<TzrVariables>(false)),
      Lines(std::make_unique<TStringList>()),
      Script(std::make_unique<TStringList>()) {}

TzrBand::~TzrBand() {
  ReleaseDataSets();
  // Freeing the first band frees its chain, one band at a time (no recursion over long chains).
  TzrBand* next = Next;
  Next = nullptr;
  while (next != nullptr) {
    TzrBand* after = next->Next;
    next->Next = nullptr;
    delete next;
    next = after;
  }
}

bool TzrBand::IsDataBand() const {
  return Kind == btMasterDataKind || Kind == btDetailDataKind || Kind == btSubDetailDataKind;
}

bool TzrBand::IsFixedBand() const { return Kind == btPageFooter || Kind == btOverlay || Kind == btNoneKind; }

bool TzrBand::HasCross() {
  return std::any_of(Objects.begin(), Objects.end(), [this](const TzrView* v) { return IsCrossCell(v); });
}

bool TzrBand::IsCrossCell(const TzrView* View) const {
  return View->CrossBand != nullptr && !(Kind >= btCrossHeader && Kind <= btCrossFooterKind);
}

// ---- Data sources

void TzrBand::AssignDataSource(const String& Text) {
  if (Kind == btGroupHeader) {
    GroupCondition = Trim(Text).empty() ? String() : zrGlobals().Parser()->ConvertToPostfix(Text);
    return;
  }
  if (!Trim(Text).empty() && Text.find(';') == String::npos) ResolveDataSource(Trim(Text), DataSource, OwnsDataSource);
  TzrReport* report = Page->Report;
  if (Kind == btMasterDataKind && DataSource == nullptr && View != nullptr && report != nullptr &&
      report->ReportType == rtSimple && report->Dataset() != nullptr) {
    DataSource = report->Dataset();
    OwnsDataSource = false;
    DataSource->OpenSource();
  }
}

void TzrBand::ReleaseDataSets() {
  auto release = [](TzrDataset*& Source, bool& Owned) {
    TzrDataset* s = Source;
    bool owned = Owned;
    Source = nullptr;
    Owned = false;
    if (s == nullptr) return;
    // An owned source goes even when closing it fails.
    TScopeGuard free([s, owned] {
      if (owned) delete s;
    });
    s->CloseSource();
  };
  release(DataSource, OwnsDataSource);
  release(CrossDataSource, OwnsCrossDataSource);
}

// ---- Printing

bool TzrBand::ShownInsideItself() const {
  const std::vector<TzrBandPrinting>& printing = zrEngine.BandsPrinting;
  auto self = std::find_if(printing.begin(), printing.end(), [this](const TzrBandPrinting& P) { return P.Band == this; });
  // SHOWBAND printed this band, or a band printed since this one first began.
  return self != printing.end() && self + 1 != printing.end() &&
         std::any_of(self + 1, printing.end(), [](const TzrBandPrinting& P) { return P.Shown; });
}

String TzrBand::ShownInsideItselfError() const {
  return "La bande "_a + Name + " est montrée par SHOWBAND à l'intérieur d'elle-même sans fin, ou plus souvent que "_a
         "l'état ne le permet."_a;
}

String TzrBand::NestingCause() {
  const std::vector<TzrBandPrinting>& printing = zrEngine.BandsPrinting;
  // The evaluations nested through the bands printing when the last of them began past half
  // their bound; one that began below it has the cause in what it evaluates (a long chain of
  // variables), whatever SHOWBAND showed before.
  if (printing.empty() || printing.back().Depth < zrMaxNesting / 2) return String();
  const TzrBand* last = printing.back().Band;
  auto first = std::find_if(printing.begin(), printing.end(), [last](const TzrBandPrinting& P) { return P.Band == last; });
  // The last band prints inside itself, SHOWBAND having shown a band since it first began.
  if (first + 1 == printing.end() ||
      !std::any_of(first + 1, printing.end(), [](const TzrBandPrinting& P) { return P.Shown; }))
    return String();
  return last->ShownInsideItselfError();
}

String TzrBand::NestingError() const {
  const std::vector<TzrBandPrinting>& printing = zrEngine.BandsPrinting;
  if (ShownInsideItself()) return ShownInsideItselfError();
  auto self = std::find_if(printing.begin(), printing.end(), [this](const TzrBandPrinting& P) { return P.Band == this; });
  if (self + 1 != printing.end())
    return "La bande "_a + Name +
           " s'imprime à l'intérieur d'elle-même sans fin (ses bandes filles se suivent en boucle)."_a;
  const bool byShowBand = std::any_of(printing.begin(), printing.end(), [](const TzrBandPrinting& P) { return P.Shown; });
  return "La bande "_a + Name + " s'imprimerait à l'intérieur de "_a + IntToStr(zrMaxNestedBands) + " autres bandes ("_a +
         (byShowBand ? "bandes montrées par SHOWBAND, "_a : "") +
         "bandes filles ou sous-états enchaînés) : c'est plus que l'état n'en permet."_a;
}

bool TzrBand::PrintBand() {
  TzrReport* report = Page->Report;
  // Bands printed inside bands (child bands, sub-reports, a page begun under a band, bands shown by
  // SHOWBAND) nest no deeper than a bound, well before the program's stack runs out: child bands
  // that a script made follow one another in a loop, or a band that shows itself without end, print
  // themselves inside themselves, and a chain of child bands or of sub-reports may be merely too
  // long.
  zrEngine.BandsPrinting.push_back({this, std::exchange(zrEngine.ShowingBand, false), zrEvaluationDepth()});
  TScopeGuard printed([]() noexcept { zrEngine.BandsPrinting.pop_back(); });
  if (int(zrEngine.BandsPrinting.size()) > zrMaxNestedBands) {
    ReportBuildError(EzrLayoutError(NestingError()));
    return false;
  }
  bool savedSplit = SplitMode;
  zrEngine.CurBand = this;
  zrEngine.CurView = View;
  CalculatedHeight = -1;
  FPlaces.clear();
  PendingNewPages = 0;
  PendingNewColumns = 0;
  if (report->OnBeginBand) report->OnBeginBand(this);
  bool result = false;

  // A row of band columns left open by another band is closed first.
  TzrBand* last = Page->LastBand;
  if (last != nullptr && last != this && last->ColumnCounter > 1) {
    Page->XAdjust = last->SavedXAdjust;
    Page->CurY += std::max(last->CalculatedHeight, last->Height);
    last->ColumnCounter = 1;
  }

  KeepPosition = false;
  if (!ScriptDone && Script->Count() > 0) {
    try {
      // The evaluations of a script nest with the bands it shows, and reach their bound before the
      // bands do: a band shown inside itself without end stops there, SHOWBAND named as the cause
      // (NestingCause).
      zrGlobals().Interpreter()->RunScript(Script.get());
    } catch (const Exception& E) {
      ReportBuildError(E);
    }
  }
  ScriptDone = false;
  zrEngine.CurBand = this;
  if (report->Terminated) {
    SplitMode = savedSplit;
    return false;
  }

  int yBefore = Page->CurY;
  for (int i = 0; i < PendingNewPages; ++i) {
    Page->CurColumn = Page->Columns - 1;
    Page->NewColumn(this);
  }
  for (int i = 0; i < PendingNewColumns; ++i) Page->NewColumn(this);
  if (KeepPosition) Page->CurY = yBefore;
  zrEngine.CurBand = this;

  bool exists = View != nullptr || (Kind == btNoneKind && !Objects.empty());
  if (Visible) {
    if (Kind == btColumnHeader) Page->ColumnTop = Page->CurY + Height;
    if (Kind == btPageFooter) Top = Page->CurBottomY;
    if (exists) {
      CalculatedHeight = std::max(CalculatedHeight, Height);
      if (!IsFixedBand() && Kind != btColumnFooter) {
        CalcHeight();
        if (Page->CurY + CalculatedHeight > Page->CurBottomY && !SplitMode) {
          int footer = Page->ColumnFooterHeight();
          bool fitsEmptyPage = CalculatedHeight <= Page->CurBottomY - footer - Page->ColumnTop;
          bool pageEmpty = Page->CurY <= Page->ColumnTop;
          if (fitsEmptyPage || !pageEmpty) {
            if (Page->Skip) {
              if (report->OnEndBand) report->OnEndBand(this);
              SplitMode = savedSplit;
              return true;
            }
            CheckPageBreak(Page->CurY, kUnreachable, false);
            zrEngine.CurBand = this;
            result = true;
          } else {
            SplitMode = true;
          }
        }
      }
      if (IsDataBand() && DataSource != nullptr && Next != nullptr && Next->DataSource == nullptr) {
        for (TzrBand* b = this; b != nullptr; b = b->Next) {
          if (b != this && b->DataSource != nullptr) break;
          if (b->Visible) b->DoPrint();
        }
      } else {
        DoPrint();
        if (Child != nullptr) Child->PrintBand();
        zrEngine.CurBand = this;
        if (!IsDataBand() && Kind != btGroupHeader && FormNewPage && Visible) Page->NewPage();
      }
      if (SubReportsPending) result = true;
    }
  } else {
    if (PrintChildIfInvisible && Child != nullptr) Child->PrintBand();
    if (IsDataBand()) DoAggregate();
  }

  if (!RepeatPrint && (Kind != btPageFooter || report->PageNo >= report->EMFPages()->Count() - 1)) InitValues();
  if (report->OnEndBand) report->OnEndBand(this);
  SplitMode = savedSplit;
  return result;
}

bool TzrBand::CheckPageBreak(int Y, int AHeight, bool Dry) {
  if (Kind == btColumnFooter) return false;
  if (Page->CurBottomY >= Y + AHeight + Page->ColumnFooterHeight()) return false;
  if (!Dry) Page->NewColumn(this);
  return true;
}

void TzrBand::CalcHeight() {
  int h;
  if (IsDataBand() && DataSource != nullptr && Next != nullptr && Next->DataSource == nullptr) {
    h = 0;
    for (TzrBand* b = this; b != nullptr; b = b->Next) {
      if (b != this && b->DataSource != nullptr) break;
      h += b->CalcStretchHeight();
    }
  } else {
    h = Stretched ? CalcStretchHeight() : Height;
  }
  CalculatedHeight = std::max(CalculatedHeight, h);
}

int TzrBand::CalcStretchHeight() {
  int h = Height;
  TzrReport* report = Page->Report;
  if (HasCross() && Kind != btPageFooter) {
    TzrBand* crossData = Page->Bands(btCrossDataKind);
    TzrDataset* source = CrossDataSource != nullptr ? CrossDataSource : crossData->DataSource;
    Page->ColumnPosition = 1;
    report->DoBeginColumn(this);
    if (source != nullptr)
      for (source->First(); !source->Eof() && !report->Terminated; source->Next()) {
        int width = crossData->Width;
        report->DoPrintColumn(Page->ColumnPosition, width);
        for (TzrView* v : Objects) {
          if (v->CrossBand == nullptr || !(v->Flags & 1)) continue;
          if (auto* s = dynamic_cast<TzrStretcheable*>(v)) {
            EnterCrossCells(v->CrossBand);
            TScopeGuard cellsDone([this]() noexcept { CrossCellsBand = nullptr; });
            h = std::max(h, v->Top + s->CalcHeight());
          }
        }
        ++Page->ColumnPosition;
      }
    return h;
  }
  PlaceStretchedObjects();
  for (std::size_t i = 0; i < Objects.size(); ++i) {
    const TzrView* v = Objects[i];
    const TStretchPlace& place = FPlaces[i];
    if (place.Needed >= 0) h = std::max(h, v->Top + place.Shift + place.Needed);
    else if (place.Shift > 0) h = std::max(h, v->Top + place.Shift + v->Height);
  }
  return h;
}

void TzrBand::PlaceStretchedObjects() {
  // The band's objects stay the same for the whole build: which of them can measure themselves is
  // found once, not at every record.
  if (FStretchables.size() != Objects.size()) {
    FStretchables.clear();
    for (TzrView* v : Objects) FStretchables.push_back(dynamic_cast<TzrStretcheable*>(v));
  }
  FPlaces.assign(Objects.size(), TStretchPlace());
  bool grows = false;
  for (std::size_t i = 0; i < Objects.size(); ++i) {
    TzrView* v = Objects[i];
    if (v->CrossBand != nullptr || !(v->Flags & 1) || FStretchables[i] == nullptr) continue;
    zrEngine.CurBand = this;
    FPlaces[i].Needed = FStretchables[i]->CalcHeight();
    grows = grows || FPlaces[i].Needed > v->Height;
  }
  if (!grows) return;
  // Top to bottom, each object goes down by the largest push of the growing objects above it, so
  // that a push carries on through what lies below.
  std::vector<std::size_t> order(Objects.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return Objects[a]->Top < Objects[b]->Top; });
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::size_t lower = order[k];
    if (Objects[lower]->CrossBand != nullptr) continue;
    for (std::size_t m = 0; m < k; ++m) {
      std::size_t upper = order[m];
      const TStretchPlace& above = FPlaces[upper];
      int push = above.Shift + std::max(0, above.Needed - Objects[upper]->Height);
      if (push > FPlaces[lower].Shift && LiesBelow(Objects[upper], Objects[lower])) FPlaces[lower].Shift = push;
    }
  }
}

void TzrBand::FindObjectsBelow() {
  // The objects as they stand now; the lists stay while none of them moved or changed size.
  const std::size_t n = Objects.size();
  bool same = FBelowFrom.size() == n && FBelowStart.size() == n + 1;
  for (std::size_t i = 0; same && i < n; ++i) {
    const TzrView* v = Objects[i];
    same = FBelowFrom[i] == TBelowFrom{v, v->Left, v->Top, v->Width, v->Height, (v->Flags & 1) != 0};
  }
  if (same) return;
  FBelowFrom.clear();
  FBelowStart.assign(1, 0);
  FBelow.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const TzrView* v = Objects[i];
    FBelowFrom.push_back({v, v->Left, v->Top, v->Width, v->Height, (v->Flags & 1) != 0});
    // Only a stretched object with a height grows by what lies below it.
    if ((v->Flags & 1) && v->Height > 0)
      for (std::size_t k = 0; k < n; ++k)
        if (LiesBelow(v, Objects[k])) FBelow.push_back(k);
    FBelowStart.push_back(FBelow.size());
  }
}

void TzrBand::StretchObjects(int MaxHeight) {
  // A band printed without being measured (a fixed band) pushes nothing.
  if (FPlaces.size() != Objects.size()) FPlaces.assign(Objects.size(), TStretchPlace());
  // A stretched object reaches the band's bottom, unless others lie below it: then it grows by as
  // much as the nearest of them went down, keeping the gap above it. Which objects lie below which
  // is read from the places as designed.
  FindObjectsBelow();
  FGrowth.assign(Objects.size(), kToBottom);
  for (std::size_t i = 0; i < Objects.size(); ++i)
    for (std::size_t b = FBelowStart[i]; b < FBelowStart[i + 1]; ++b) {
      const std::size_t k = FBelow[b];
      FGrowth[i] = std::min(FGrowth[i], FPlaces[k].Shift - FPlaces[i].Shift);
    }
  FSavedPlaces.clear();
  for (std::size_t i = 0; i < Objects.size(); ++i) {
    TzrView* v = Objects[i];
    FSavedPlaces.push_back({v->Top, v->Height});
    v->Top += FPlaces[i].Shift;
    if (!(v->Flags & 1) || v->Height <= 0) continue;
    v->Height = FGrowth[i] == kToBottom ? MaxHeight - v->Top : std::max(v->Height + FGrowth[i], FPlaces[i].Needed);
  }
}

void TzrBand::UnstretchObjects() {
  for (std::size_t i = 0; i < Objects.size() && i < FSavedPlaces.size(); ++i) {
    Objects[i]->Top = FSavedPlaces[i].Top;
    Objects[i]->Height = FSavedPlaces[i].Height;
  }
  FSavedPlaces.clear();
}

void TzrBand::DoPrint() {
  if (View == nullptr && !(Kind == btNoneKind && !Objects.empty())) return;
  zrEngine.CurBand = this;
  int designedTop = Top;
  bool movable = !IsFixedBand();
  bool subReports = false;
  if (CalculatedHeight < 0) CalculatedHeight = Height;
  if (Stretched) {
    StretchObjects(CalculatedHeight);
    PrintedHeight = CalculatedHeight;
    {
      TScopeGuard unstretch([&]() noexcept {
        UnstretchObjects();
        Top = designedTop;
      });
      if (!SplitMode) {
        CheckPageBreak(Page->CurY, CalculatedHeight, false);
        zrEngine.CurBand = this;
        if (movable) Top = Page->CurY;
      }
      if (SplitMode) {
        if (movable) Top = Page->CurY;
        DrawPageBreak();
      } else {
        subReports = DrawObjects();
        if (HasCross()) DrawCross();
      }
      // The band's place stays until its columns are settled below.
      unstretch.Dismiss();
      UnstretchObjects();
    }
    if (!subReports && !SplitMode) Page->CurY += CalculatedHeight;
  } else {
    if (movable) {
      if (!SplitMode) {
        CheckPageBreak(Page->CurY, Height, false);
        zrEngine.CurBand = this;
      }
      Top = Page->CurY;
    }
    if (SplitMode) {
      PrintedHeight = CalculatedHeight;
      DrawPageBreak();
    } else {
      PrintedHeight = Height;
      subReports = DrawObjects();
      if (HasCross()) DrawCross();
      if (movable && !subReports) Page->CurY += Height;
    }
  }

  // Band columns: records side by side, NewColumnAfter records per column.
  if (Page->LastBand != this) ColumnCounter = 1;
  Page->LastBand = this;
  if (View != nullptr && View->Columns > 1 && View->NewColumnAfter == 1) {
    if (ColumnCounter == 1) SavedXAdjust = Page->XAdjust;
    ++ColumnCounter;
    if (ColumnCounter > View->Columns) {
      Page->XAdjust = SavedXAdjust;
      ColumnCounter = 1;
    } else {
      Page->XAdjust = SavedXAdjust + (View->ColumnWidth + View->ColumnGap) * (ColumnCounter - 1);
      Page->CurY -= std::max(CalculatedHeight, Height);
    }
  }
  Top = designedTop;
  if (IsDataBand()) DoAggregate();
}

bool TzrBand::DrawObjects() {
  TzrReport* report = Page->Report;
  for (TzrView* v : Objects) {
    if (report->Terminated) break;
    if (v->ObjectKind == zrKindSubReport) {
      if (!v->Visible) continue;
      SubReportLimit = std::max(0, Page->CurY + Height);
      StartSubReports();
      bool broke = PrintSubReports();
      if (!broke && Page->CurY < SubReportLimit) Page->CurY = SubReportLimit;
      return true;
    }
    DrawObject(v);
  }
  return false;
}

void TzrBand::DrawObject(TzrView* View) {
  // Cross-tab cells print with their columns (DrawCross), not with the row.
  if (View->CrossBand != nullptr && !(Kind >= btCrossHeader && Kind <= btCrossFooterKind)) return;
  TzrReport* report = Page->Report;
  TzrMemoView* memo = View->AsMemo();
  zrEngine.CurBand = this;
  if (!zrEngine.FirstPassRunning || SplitMode) {
    TzrEMFPages* pages = report->EMFPages();
    if (report->PageNo < 0 || report->PageNo >= pages->Count()) return;
    // A memo split over pages is announced with its first part only.
    bool part = memo != nullptr && memo->RenderPhase == zrDrawPart;
    bool announce = memo != nullptr && (!part || std::find(FAnnounced.begin(), FAnnounced.end(), View) == FAnnounced.end());
    int savedLeft = View->Left;
    int savedTop = View->Top;
    int savedWidth = View->Width;
    int savedHeight = View->Height;
    View->Left += Page->XAdjust - Page->LeftOffset();
    View->Top += Top;
    View->Parent = this;
    try {
      // An object beyond the bounds of a page (a memo grown past any page, a place a script left)
      // is the build's error, not a prepared page that fails each time it is painted; what the
      // object's own script and the handlers set as it is written is checked there.
      View->CheckGeometry();
      TMemoryStream* stream = pages->Pages(report->PageNo).Stream.get();
      stream->Seek(0, soEnd);
      View->WriteToPreparedPage(stream);
    } catch (const Exception& E) {
      View->Left = savedLeft;
      View->Top = savedTop;
      View->Width = savedWidth;
      View->Height = savedHeight;
      ReportBuildError(E);
      return;
    }
    View->Left = savedLeft;
    View->Top = savedTop;
    View->Width = savedWidth;
    View->Height = savedHeight;
    if (announce) {
      if (part) FAnnounced.push_back(View);
      NotifyPrintListeners(View);
    }
  } else if (!(memo != nullptr && memo->RenderPhase == zrDrawPart)) {
    try {
      View->RunScript();
      if (memo != nullptr) memo->RenderPhase = zrDrawWhole;
    } catch (const Exception& E) {
      ReportBuildError(E);
    }
  }
}

// A band taller than the page prints part by part: each part takes what fits of every object,
// memos continuing with their next line on the next page.
void TzrBand::DrawPageBreak() {
  struct TSaved {
    TzrView* View;
    int Left, Top, Width, Height;
  };
  std::vector<TSaved> saved;
  std::vector<TzrView*> pending;
  FAnnounced.clear();
  for (TzrView* v : Objects) {
    if (v->CrossBand != nullptr || v->ObjectKind == zrKindSubReport) continue;
    saved.push_back({v, v->Left, v->Top, v->Width, v->Height});
    if (v->BandAlign == baBottom) v->Top = CalculatedHeight - v->Height;
    if (auto* memo = dynamic_cast<TzrMemoView*>(v); memo != nullptr && memo->RenderPhase != zrDrawMeasure)
      memo->CalcHeight();
    v->Selected = true;
    pending.push_back(v);
  }
  auto restore = [&]() {
    for (const TSaved& s : saved) {
      s.View->Left = s.Left;
      s.View->Top = s.Top;
      s.View->Width = s.Width;
      s.View->Height = s.Height;
      s.View->Selected = false;
      if (auto* memo = dynamic_cast<TzrMemoView*>(s.View)) memo->RenderPhase = zrDrawWhole;
    }
  };
  TzrReport* report = Page->Report;
  int lastBottom = 0;
  {
    TScopeGuard restoreAll(restore);
    if (!CheckPageBreak(Page->CurY, PrintedHeight, true)) {
      Top = Page->CurY;
      for (TzrView* v : pending) DrawObject(v);
      lastBottom = PrintedHeight;
    } else {
      for (bool firstPart = true; !pending.empty() && !report->Terminated; firstPart = false) {
        Top = Page->CurY;
        int space = Page->CurBottomY - Page->ColumnFooterHeight() - Top - 2;
        lastBottom = 0;
        // A part that prints nothing and brings nothing nearer would repeat on every new page (the
        // first may just start too low on its page).
        bool progress = false;
        std::vector<TzrView*> next;
        for (TzrView* v : pending) {
          if (v->Top >= space) {
            progress = progress || space > 0;
            next.push_back(v);
            continue;
          }
          int bottom = v->Top + v->Height;
          auto* memo = dynamic_cast<TzrMemoView*>(v);
          if (bottom <= space) {
            if (memo != nullptr && memo->RenderPhase != zrDrawWhole) memo->RenderPhase = zrDrawPart;
            DrawObject(v);
            v->Selected = false;
            lastBottom = std::max(lastBottom, bottom);
            progress = true;
          } else if (memo != nullptr && memo->OutLines()->Count() > 0) {
            // The lines that fit print here; the rest waits at the top of the next part.
            int available = space - v->Top + 1;
            if (available >= memo->OneLineHeight()) {
              v->Height = available;
              memo->RenderPhase = zrDrawPart;
              DrawObject(v);
              lastBottom = std::max(lastBottom, space);
              progress = true;
            }
            int rest = memo->OutLines()->Count();
            int remainder = rest * memo->LineStep + 2 * memo->GapY + zrRound(2 * memo->FrameWidth);
            ShiftObjectsBelow(v, remainder - (bottom - space));
            v->Top = space;
            v->Height = remainder;
            memo->RenderPhase = zrDrawPart;
            next.push_back(v);
          } else {
            v->Top = std::max(v->Top, space);
            next.push_back(v);
          }
        }
        for (TzrView* v : next) v->Top -= space;
        pending = std::move(next);
        if (!pending.empty() && !progress && !firstPart) {
          ReportBuildError(EzrLayoutError("La bande "_a + Name + " ne tient sur aucune page."));
          break;
        }
        if (!pending.empty()) {
          CheckPageBreak(Page->CurY, kUnreachable, false);
          zrEngine.CurBand = this;
        }
      }
    }
  }
  PrintedHeight = lastBottom;
  Page->CurY += lastBottom;
}

// The objects still to print that lie below View and overlap it horizontally move by Delta.
void TzrBand::ShiftObjectsBelow(TzrView* View, int Delta) {
  for (TzrView* other : Objects)
    if (other->Selected && LiesBelow(View, other)) other->Top += Delta;
}

// ---- Sub-reports

void TzrBand::StartSubReports() {
  TzrReport* report = Page->Report;
  SubReportDone.clear();
  for (TzrView* v : Objects) {
    auto* sub = dynamic_cast<TzrSubReportView*>(v);
    if (sub == nullptr) continue;
    SubReportDone.push_back(!sub->Visible);
    if (!sub->Visible || sub->SubPage < 0 || sub->SubPage >= report->Pages()->Count()) {
      SubReportDone.back() = true;
      continue;
    }
    TzrPage* page = report->Pages()->Pages(sub->SubPage);
    page->ClearRecords();
    page->Mode = pmBuildList;
    {
      TzrPage* current = zrEngine.CurPage;
      TScopeGuard back([page, current]() noexcept {
        page->Mode = pmNormal;
        zrEngine.CurPage = current;
      });
      zrEngine.CurPage = page;
      page->BuildPage();
    }
    page->CurY = sub->Top + Top;
    page->CurBottomY = Page->CurBottomY;
    page->XAdjust = Page->XAdjust + sub->Left;
    page->ColumnTop = page->CurY;
    page->Margins = Page->Margins;
    page->Columns = 1;
    page->CurColumn = 0;
    page->PlayFrom = 0;
  }
}

bool TzrBand::PrintSubReports() {
  TzrReport* report = Page->Report;
  std::vector<TzrPage*> pages;
  for (TzrView* v : Objects)
    if (auto* sub = dynamic_cast<TzrSubReportView*>(v))
      pages.push_back(sub->SubPage >= 0 && sub->SubPage < report->Pages()->Count() ? report->Pages()->Pages(sub->SubPage)
                                                                                  : nullptr);
  bool broke = false;
  int lowest = 0;
  for (;;) {
    bool unfinished = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (SubReportDone[i] || pages[i] == nullptr) continue;
      bool stopped;
      {
        TzrPage* current = zrEngine.CurPage;
        TScopeGuard back([current]() noexcept { zrEngine.CurPage = current; });
        zrEngine.CurPage = pages[i];
        stopped = pages[i]->PlayRecords();
      }
      zrEngine.CurBand = this;
      if (stopped) {
        unfinished = true;
      } else {
        SubReportDone[i] = true;
        lowest = std::max(lowest, pages[i]->CurY);
      }
    }
    if (!unfinished || report->Terminated) break;
    if (Page->Skip) {
      Page->PendingBand = this;
      SubReportsPending = true;
      return true;
    }
    ScriptDone = true;
    Page->NewPage();
    zrEngine.CurBand = this;
    broke = true;
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (!SubReportDone[i] && pages[i] != nullptr) {
        pages[i]->CurY = Page->CurY;
        pages[i]->ColumnTop = Page->CurY;
        pages[i]->CurBottomY = Page->CurBottomY;
      }
  }
  SubReportsPending = false;
  for (TzrPage* p : pages)
    if (p != nullptr) p->ClearRecords();
  Page->CurY = std::max(Top + std::max(CalculatedHeight, Height), lowest);
  return broke;
}

// ---- Cross-tab

void TzrBand::DrawCross() {
  TzrReport* report = Page->Report;
  TzrBand* header = Page->Bands(btCrossHeader);
  TzrBand* data = Page->Bands(btCrossDataKind);
  TzrBand* footer = Page->Bands(btCrossFooterKind);
  report->DoBeginColumn(this);
  int startPage = report->PageNo;
  if (header != nullptr && header->View != nullptr) DrawCrossCells(header, header->Left);
  int x = data != nullptr ? data->Left : Page->LeftOffset();
  TzrDataset* source = CrossDataSource != nullptr ? CrossDataSource : (data != nullptr ? data->DataSource : nullptr);
  Page->ColumnPosition = 1;
  if (source != nullptr && data != nullptr && data->View != nullptr)
    for (source->First(); !source->Eof() && !report->Terminated; source->Next()) {
      int width = data->Width;
      report->DoPrintColumn(Page->ColumnPosition, width);
      data->Width = width;
      CrossColumnBreak(x, width);
      DrawCrossCells(data, x);
      data->DoAggregate();
      if (IsDataBand()) DoAggregate(true);
      x += width;
      ++Page->ColumnPosition;
    }
  if (footer != nullptr && footer->View != nullptr) {
    DrawCrossCells(footer, x);
    footer->InitValues();
  }
  report->PageNo = startPage;
  zrEngine.CurBand = this;
}

void TzrBand::DrawCrossCells(TzrBand* CrossBand, int X) {
  TzrReport* report = Page->Report;
  EnterCrossCells(CrossBand);
  TScopeGuard cellsDone([this]() noexcept { CrossCellsBand = nullptr; });
  for (TzrView* v : Objects) {
    if (v->CrossBand != CrossBand) continue;
    zrEngine.CurBand = this;
    if (zrEngine.FirstPassRunning) {
      try {
        v->RunScript();
      } catch (const Exception& E) {
        ReportBuildError(E);
      }
      continue;
    }
    TzrEMFPages* pages = report->EMFPages();
    if (report->PageNo < 0 || report->PageNo >= pages->Count()) return;
    // The cell leaves as it came whatever its script set: the next column starts from its design.
    const int savedLeft = v->Left, savedTop = v->Top, savedWidth = v->Width, savedHeight = v->Height;
    auto restore = [&]() noexcept {
      v->Left = savedLeft;
      v->Top = savedTop;
      v->Width = savedWidth;
      v->Height = savedHeight;
    };
    v->Left = X + v->Left;
    v->Top = Top + v->Top;
    v->Parent = this;
    try {
      v->CheckGeometry();
      TMemoryStream* stream = pages->Pages(report->PageNo).Stream.get();
      stream->Seek(0, soEnd);
      v->WriteToPreparedPage(stream);
    } catch (const Exception& E) {
      restore();
      ReportBuildError(E);
      return;
    }
    restore();
  }
}

void TzrBand::EnterCrossCells(TzrBand* CrossBand) {
  if (CrossBand->Kind == btCrossDataKind) CrossBand->AggrBand = this;
  CrossCellsBand = CrossBand;
}

bool TzrBand::CrossColumnBreak(int& X, int ColumnWidth) {
  if (X + ColumnWidth <= Page->RightOffset()) return false;
  TzrReport* report = Page->Report;
  TzrEMFPages* pages = report->EMFPages();
  ++report->PageNo;
  if (report->PageNo >= pages->Count()) {
    pages->Add(Page);
    TzrBand* overlay = Page->Bands(btOverlay);
    if (overlay != nullptr) Page->ShowBand(overlay);
    if (!Page->DisableRepeatHeader) Page->ShowBand(Page->Bands(btPageHeader));
  }
  X = Page->LeftOffset();
  report->UpdateProgress(report->PageNo + 1);
  TzrBand* header = Page->Bands(btCrossHeader);
  if (header != nullptr && header->View != nullptr && (header->Flags & zrbfRepeatHeader)) {
    DrawCrossCells(header, X);
    X += header->Width;
  }
  zrEngine.CurBand = this;
  return true;
}

// ---- Aggregates

void TzrBand::CollectAggregates(TzrBand* Target) {
  TzrReport* report = Page->Report;
  TStringList plainCalls, crossCalls;
  TAggregateFunctionsSplitter plain(&plainCalls, report->Dictionary()->Variables());
  TAggregateFunctionsSplitter cross(&crossCalls, report->Dictionary()->Variables());
  for (TzrView* v : Objects) {
    TAggregateFunctionsSplitter& splitter = IsCrossCell(v) ? cross : plain;
    splitter.SplitMemo(v->Memo());
    splitter.SplitScript(v->Script());
  }
  plain.SplitScript(Script.get());
  if (plainCalls.Count() == 0 && crossCalls.Count() == 0) return;
  TzrParser* parser = zrGlobals().Parser();
  report->SetAggregateCollection(this, Target);
  TScopeGuard done([this, report] {
    FCollectingCrossCells = false;
    report->SetAggregateCollection(nullptr, nullptr);
  });
  for (int i = 0; i < plainCalls.Count(); ++i) parser->Calculate(plainCalls[i]);
  // The cells' aggregates are registered as templates that each column copies.
  FCollectingCrossCells = true;
  for (int i = 0; i < crossCalls.Count(); ++i) parser->Calculate(crossCalls[i]);
}

void TzrBand::SetAggregateBand(TzrAggregateBand* Band) { AggrBand = dynamic_cast<TzrBand*>(Band); }

void TzrBand::SetAggregate(const String& Key, const Variant& Value) { Values->SetByName(Key, Value); }

Variant TzrBand::GetAggregate(const String& Key) {
  int index = Values->IndexOf(Key);
  if (index < 0) return Variant();
  Variant value = Values->GetByIndex(index);
  bool cross = IsCrossKey(Key);
  String code = AggregateKeyField(Key, cross ? 3 : 2);
  if (!code.empty() && code[0] == static_cast<char>(zrAggAvg)) {
    auto it = FCounts.find(CountName(Key));
    int count = it != FCounts.end() ? it->second : 0;
    return count == 0 ? Variant(0) : value / Variant(count);
  }
  return value;
}

const TzrBand::TAggregateKey& TzrBand::AggregateKeyAt(int Index) {
  if (!FKeysRead || FKeysNameChanges != Values->NameChanges()) {
    FKeys.clear();
    for (int i = 0; i < Values->Count(); ++i) {
      const String name = Values->NameAt(i);
      TAggregateKey& key = FKeys.emplace_back();
      key.Cross = IsCrossKey(name);
      const int offset = key.Cross ? 1 : 0;
      if (key.Cross) key.Column = AggregateKeyField(name, 1);
      const String code = AggregateKeyField(name, 2 + offset);
      key.HasCode = !code.empty();
      key.Code = key.HasCode ? static_cast<unsigned char>(code[0]) : 0;
      key.Expression = AggregateKeyField(name, 3 + offset);
      key.CountInvisible = AggregateKeyField(name, 4 + offset) == "1";
      key.CountName = CountName(name);
    }
    FKeysRead = true;
    FKeysNameChanges = Values->NameChanges();
  }
  return FKeys[std::size_t(Index)];
}

void TzrBand::DoAggregate(bool CurrentColumn) {
  const String column = CurrentColumn ? IntToStr(Page->ColumnPosition) : String();
  if (CurrentColumn) {
    // Every template key (column "0") gets its copy for the current column.
    for (int i = 0, n = Values->Count(); i < n; ++i) {
      String key = Values->NameAt(i);
      if (AggregateKeyField(key, 1) != "0") continue;
      String copy = column + key.substr(1);
      if (Values->IndexOf(copy) < 0) {
        int code = AggregateKeyField(key, 3).empty() ? 0 : static_cast<unsigned char>(AggregateKeyField(key, 3)[0]);
        Values->SetByName(copy, code == zrAggMin ? Variant(1e300) : Variant(0));
      }
    }
  }
  TzrParser* parser = zrGlobals().Parser();
  String lastExpression;
  Variant lastValue;
  bool haveLast = false;
  FCounted.clear();
  for (int i = 0; i < Values->Count(); ++i) {
    const TAggregateKey& key = AggregateKeyAt(i);
    // A record adds to the plain totals once, and to the cells' totals in each of its columns.
    if (key.Cross != CurrentColumn) continue;
    if (CurrentColumn && key.Column != column) continue;
    if (!key.HasCode) continue;
    if (!Visible && !key.CountInvisible) continue;
    if (std::find(FCounted.begin(), FCounted.end(), key.CountName) == FCounted.end()) FCounted.push_back(key.CountName);
    // Calculating may add keys, which are then read again: what is needed of this one is copied.
    const int code = key.Code;
    Variant value;
    if (code != zrAggCount) {
      if (haveLast && key.Expression == lastExpression) {
        value = lastValue;
      } else {
        lastExpression = key.Expression;
        value = parser->Calculate(lastExpression);
        lastValue = value;
        haveLast = true;
      }
    }
    Variant accumulator = Values->GetByIndex(i);
    if (VarIsNull(accumulator) || VarIsEmpty(accumulator)) accumulator = Variant(0);
    if (VarIsNull(value) || VarIsEmpty(value)) value = Variant(0);
    switch (code) {
      case zrAggMin: if (value < accumulator) accumulator = value; break;
      case zrAggMax: if (value > accumulator) accumulator = value; break;
      case zrAggCount: accumulator = accumulator + Variant(1); break;
      default: accumulator = accumulator + value; break;
    }
    Values->SetByIndex(i, accumulator);
  }
  // Each footer counts the records it accumulated since its own reset, so that one footer's reset
  // does not change another's average.
  for (const String& name : FCounted) ++FCounts[name];
  ++AccumulationCount;
}

void TzrBand::InitValues() {
  TzrParser* parser = zrGlobals().Parser();
  if (Kind == btGroupHeader) {
    for (TzrBand* g = this; g != nullptr; g = g->NextGroup)
      g->GroupValue = g->GroupCondition.empty() ? Variant() : parser->Evaluate(g->GroupCondition);
    return;
  }
  TzrBand* source = AggrBand;
  if (source == nullptr) return;
  for (int i = 0; i < source->Values->Count(); ++i) {
    String key = source->Values->NameAt(i);
    int offset = IsCrossKey(key) ? 1 : 0;
    if (!AnsiSameText(AggregateKeyField(key, 1 + offset), Name)) continue;
    String code = AggregateKeyField(key, 2 + offset);
    bool isMin = !code.empty() && static_cast<unsigned char>(code[0]) == zrAggMin;
    source->Values->SetByIndex(i, isMin ? Variant(1e300) : Variant(0));
  }
  String footer = AnsiUpperCase(Name);
  for (auto& [countName, count] : source->FCounts) {
    std::size_t column = countName.find(kKeySeparator);
    if ((column == String::npos ? countName : countName.substr(column + 1)) == footer) count = 0;
  }
  source->AccumulationCount = 0;
}
