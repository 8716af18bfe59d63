// This file implements the build of a report page: the band walk over the data (headers, data rows
// on three levels, groups, footers), page and column breaks, page footers, and the recording and
// play-back of sub-report pages.
#include <algorithm>

#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "ZR_ClassPage.h"
#include "ZR_ClassReport.h"
#include "ZR_DBSet.h"
#include "ZR_DSet.h"
#include "ZR_Limits.h"

namespace {

// Indexed by Level - 1, so level 1 is the master band, 2 the detail and 3 the subdetail. DoLoop
// and the search for DeepestLevel both rely on this order.
constexpr int kDataKinds[3] = {btMasterDataKind, btDetailDataKind, btSubDetailDataKind};

// A band of kind btNoneKind may lack a view and still print, as long as it holds objects; a band
// of another kind needs its view.
bool Exists(TzrBand* Band) {
  return Band != nullptr && (Band->View != nullptr || (Band->Kind == btNoneKind && !Band->Objects.empty()));
}

}  // namespace

// Returns 0 while IgnoreColumnFooter is set. BuildPage sets it around the report summary, by which
// time the column footer has been printed and needs no more room kept for it.
int TzrPage::ColumnFooterHeight() const {
  TzrBand* footer = FBands[btColumnFooter];
  if (IgnoreColumnFooter || footer == nullptr || footer->View == nullptr) return 0;
  return footer->Height;
}

// The one switch between printing and recording: in pmBuildList the band goes to the end of
// FRecords, and PlayRecords prints it later in the same order. A null band is accepted, so callers
// pass FBands entries unchecked.
void TzrPage::ShowBand(TzrBand* Band) {
  if (!Exists(Band)) return;
  if (Mode == pmBuildList) {
    FRecords.push_back({Band, raPrint});
    return;
  }
  Band->PrintBand();
}

// Goes past ShowBand and the queue, so the band is not recorded even in pmBuildList. An unknown
// name is ignored.
void TzrPage::ShowBandByName(const String& BandName) {
  TzrBand* band = FindBand(BandName);
  if (band == nullptr) return;
  // Printed at once, also a band that is printing: a band may show itself as often as a count in
  // its script asks. One that shows itself without end stops at the bounds of nesting the build
  // has, with an error that names SHOWBAND (TzrBand::NestingCause).
  zrEngine.ShowingBand = true;
  band->PrintBand();
}

void TzrPage::Queue(TzrBand* Band) {
  if (Exists(Band)) FQueue.push_back(Band);
}

// The queue is swapped out before the first band prints. A band queued while these print therefore
// starts a new queue, and a nested call does not print the same bands twice.
void TzrPage::PrintQueue() {
  std::vector<TzrBand*> queue;
  queue.swap(FQueue);
  for (TzrBand* band : queue) ShowBand(band);
}

// Runs in two modes. In pmNormal it opens or continues a page, prints title and headers, walks the
// data with DoLoop, then closes with the summary and footers. In other modes only the data walk is
// done, which is how pmBuildList fills FRecords for PlayRecords. The order matters, since CurY,
// CurColumn and CurBottomY carry the position from one band to the next.
void TzrPage::BuildPage() {
  TzrReport* report = Report;
  TzrBand* master = FBands[btMasterDataKind];

  if (!report->PrintIfEmpty) {
    bool empty = true;
    // A master band that is missing, has no view or has no data source counts as empty, and so
    // does a source that throws when it is opened.
    if (master != nullptr && master->View != nullptr && master->DataSource != nullptr) {
      try {
        master->DataSource->First();
        empty = master->DataSource->Eof();
      } catch (const Exception&) {
        empty = true;
      }
    }
    if (empty) {
      if (report->Append) ++report->PageNo;
      return;
    }
  }

  if (Mode == pmNormal) {
    DisableRepeatHeader = false;
    try {
      ExecuteScript(Script());
    } catch (const Exception& E) {
      ReportBuildError(E);
      return;
    }
    // No height is left on the page the previous report ended on, so this one starts its own page.
    // A report that ended in its second column always comes here, because AppendY was then set to
    // the bottom of the page.
    if (report->Append && report->AppendY == report->AppendBottom) {
      report->Append = false;
      report->PageNo = report->EMFPages()->Count();
    }
    CurBottomY = report->Append && report->AppendFooterPrinted ? report->AppendBottom : BottomOffset();
    CurColumn = 0;
    XAdjust = LeftOffset();
    if (report->Append) {
      CurY = report->AppendY;
      ColumnTop = CurY;
    } else {
      report->EMFPages()->Add(this);
      CurY = TopOffset();
      ColumnTop = CurY;
      ShowBand(FBands[btOverlay]);
      ShowBand(FBands[btNoneKind]);
    }
    if (!report->OnManualBuild) {
      int pages = report->EMFPages()->Count();
      ShowBand(FBands[btReportTitle]);
      // An unchanged page count means the title did not break the page. If it did, NewPage has
      // already printed the page and column headers, and they would appear twice.
      if (report->EMFPages()->Count() == pages) {
        TzrBand* header = FBands[btPageHeader];
        if (Exists(header) && (header->Flags & zrbfOnFirstPage)) ShowBand(header);
        ColumnTop = CurY;
        ShowBand(FBands[btColumnHeader]);
      }
    }
  }

  if (!report->OnManualBuild) {
    // Becomes the number of the deepest level with a view: master and detail bands without a
    // subdetail give 2, and DoLoop then prints its queue on level 2 instead of going deeper.
    DeepestLevel = 0;
    for (int level = 1; level <= 3; ++level)
      if (FBands[std::size_t(kDataKinds[level - 1])] != nullptr && FBands[std::size_t(kDataKinds[level - 1])]->View != nullptr)
        DeepestLevel = level;
    if (DeepestLevel > 0) DoLoop(1);
  }

  if (Mode == pmNormal) {
    int pageBeforeSummary = report->PageNo;
    if (report->OnManualBuild) {
      report->OnManualBuild(this);
    } else {
      // With this set, NewPage leaves out the column footer. The footer is printed on the next
      // line, and a summary that runs onto a new page would otherwise print it again.
      DisableRepeatHeader = true;
      ShowBand(FBands[btColumnFooter]);
      pageBeforeSummary = report->PageNo;
      IgnoreColumnFooter = true;
      ShowBand(FBands[btReportSummary]);
      IgnoreColumnFooter = false;
      DisableRepeatHeader = false;
    }
    // A report that ended beyond its first column leaves no free strip across the page, so the
    // whole height is marked as used for a report appended after it.
    report->AppendY = CurColumn > 0 ? CurBottomY : CurY;
    report->AppendBottom = CurBottomY;
    CurColumn = 0;
    XAdjust = LeftOffset();
    if (!report->OnManualBuild) {
      TzrBand* footer = FBands[btPageFooter];
      int flags = Exists(footer) ? footer->Flags : 0;
      if ((report->PageNo == 0 && (flags & zrbfOnFirstPage)) || (flags & zrbfOnLastPage)) {
        int saved = footer->Flags;
        // ShowPageFooters skips page 0 unless this flag is set. A one-page report whose footer is
        // marked only for the last page needs it for the length of the call; the saved flags are
        // put back after it.
        footer->Flags |= zrbfOnFirstPage;
        ShowPageFooters();
        footer->Flags = saved;
        report->AppendFooterPrinted = true;
      } else {
        report->AppendFooterPrinted = false;
      }
    }
    if (report->OnEndPage) report->OnEndPage(report->PageNo);
    TzrReport* main = zrEngine.MainReport;
    if (main != nullptr && main != report && main->OnEndPage) main->OnEndPage(report->PageNo);
    report->PageNo = pageBeforeSummary + 1;
  }
  LastBand = nullptr;
}

// Walks the records of one level and calls itself for the level below. Bands are queued instead of
// printed at once, so headers and parent records wait until a record on the deepest level prints
// the queue. With a master and a detail, the queue reads master header, master, detail header,
// detail when the first detail prints.
void TzrPage::DoLoop(int Level) {
  TzrReport* report = Report;
  for (TzrBand* band = FBands[std::size_t(kDataKinds[Level - 1])]; band != nullptr; band = band->Next) {
    if (band->View == nullptr || band->DataSource == nullptr) continue;
    TzrDataset* source = band->DataSource;
    source->First();
    if (Mode == pmBuildList) {
      FRecords.push_back({band, raFirst});
    } else {
      band->LocalLine = 1;
      band->RunningLine = 1;
    }
    for (TzrBand* g = band->FirstGroup; g != nullptr; g = g->NextGroup) {
      g->LocalLine = 0;
      g->RunningLine = 0;
    }
    if (!source->Eof()) {
      Queue(band->Header);
      for (TzrBand* g = band->FirstGroup; g != nullptr; g = g->NextGroup) {
        ++g->LocalLine;
        ++g->RunningLine;
        Queue(g);
      }
      if (band->Footer != nullptr) band->Footer->InitValues();
    }
    while (!source->Eof() && !report->Terminated) {
      Queue(band);
      // Printing before the deeper level runs empties the queue, so this record appears even if
      // nothing is found below it.
      if (band->PrintIfSubsetEmpty) PrintQueue();
      bool printed = true;
      if (Level < DeepestLevel) {
        DoLoop(Level + 1);
        if (!FQueue.empty()) {
          if (band->PrintIfSubsetEmpty) {
            PrintQueue();
          } else {
            FQueue.pop_back();
            printed = false;
          }
        }
      } else {
        PrintQueue();
      }
      // The move comes before the group test because a group's end shows only in the next record's
      // value. That is why the footers below need a step back.
      source->Next();
      for (TzrBand* g = band->FirstGroup; g != nullptr; g = g->NextGroup) {
        bool atEnd = source->Eof();
        // An empty or null group value counts as a break on each record, without evaluating the
        // condition. The end of the data closes the groups too.
        bool breaks = atEnd || VarIsEmpty(g->GroupValue) || VarIsNull(g->GroupValue);
        if (!breaks) {
          Variant value = g->GroupCondition.empty() ? Variant() : zrGlobals().Parser()->Evaluate(g->GroupCondition);
          breaks = !(value == g->GroupValue);
        }
        if (!breaks) continue;
        // The footers print with the group's last record: step back onto it. A source over a
        // dataset still stands on its last record at its end, so it needs no step there.
        bool steppedBack = false;
        if (!(atEnd && dynamic_cast<TzrDBDataSet*>(source) != nullptr)) {
          try {
            source->Prior();
            steppedBack = true;
          } catch (const Exception&) {
            steppedBack = false;
          }
        }
        // Groups inside the one that breaks end with it, so their footers are queued first, from
        // the innermost outwards. Groups around it stay open.
        for (TzrBand* inner = band->LastGroup; inner != nullptr && inner != g; inner = inner->PrevGroup) {
          Queue(inner->Footer);
          inner->LocalLine = 0;
          inner->RunningLine = 0;
        }
        Queue(g->Footer);
        PrintQueue();
        if (atEnd) {
          if (steppedBack) source->Next();
          break;
        }
        // Returns to the first record of the new group before its headers are queued and the loop
        // goes on.
        if (steppedBack) source->Next();
        if ((g->Flags & zrbfFormNewPage) && g->Visible && Mode == pmNormal) NewPage();
        // The group that broke and those inside it start again. An inner group was reset to 0 and
        // becomes 1, while the breaking group goes on counting, say from 3 to 4.
        for (TzrBand* h = g; h != nullptr; h = h->NextGroup) {
          ++h->LocalLine;
          ++h->RunningLine;
          Queue(h);
        }
        // The increment after this loop makes it 1 for the first record of the new group.
        // RunningLine is left alone and counts across groups.
        band->LocalLine = 0;
        break;
      }
      if (Mode == pmBuildList) {
        FRecords.push_back({band, raNext});
      } else if (printed) {
        ++CurrentRecord;
        ++band->RunningLine;
        ++band->LocalLine;
        if (!source->Eof() && band->FormNewPage && band->Visible) NewPage();
      }
    }
    if (!FQueue.empty())
      FQueue.pop_back();
    else
      ShowBand(band->Footer);
  }
}

void TzrPage::NewPage() {
  TzrReport* report = Report;
  // A band that the new page prints and that begins a page itself (a damaged flag, a header's
  // script asking a new page) would begin pages inside pages until the stack runs out.
  if (zrEngine.PagesBegun >= zrMaxNestedPages) {
    ReportBuildError(EzrLayoutError("L'état commence une page pendant qu'il en commence une, sans fin "_a
                                    "(une bande d'en-tête ou de pied de page demande une nouvelle page) : son "
                                    "modèle est sans doute endommagé."_a));
    return;
  }
  ++zrEngine.PagesBegun;
  TScopeGuard begun([]() noexcept { --zrEngine.PagesBegun; });
  report->UpdateProgress(report->PageNo + 1);
  if (!DisableRepeatHeader) ShowBand(FBands[btColumnFooter]);
  // Must come before the new page is added, because it prints a footer for each page below
  // Count(). With one page and PageNo 0, it ends page 0 and leaves PageNo at 1, the index of the
  // page added next.
  ShowPageFooters();
  CurBottomY = BottomOffset();
  report->EMFPages()->Add(this);
  report->Append = false;
  ShowBand(FBands[btOverlay]);
  CurY = TopOffset();
  ColumnTop = CurY;
  ShowBand(FBands[btPageHeader]);
  // Set again below the page header, so that NewColumn starts the other columns under it and not
  // over it.
  ColumnTop = CurY;
  ShowBand(FBands[btColumnHeader]);
}

// With Columns at 3, CurColumn goes from 0 to 1 to 2, and the next call starts a page, where
// ShowPageFooters puts the column back to 0.
void TzrPage::NewColumn(TzrBand* Band) {
  if (CurColumn < Columns - 1) {
    ShowBand(FBands[btColumnFooter]);
    ++CurColumn;
    XAdjust += ColumnWidth + ColumnGap;
    CurY = ColumnTop;
    ShowBand(FBands[btColumnHeader]);
  } else {
    NewPage();
  }
  if (Band == nullptr || DisableRepeatHeader) return;
  // Headers of the groups the band belongs to, and its own header, again at the top.
  TzrBand* data = Band->IsDataBand() ? Band : (Band->Kind == btGroupHeader ? Band->DataBand : nullptr);
  // Printed again as a repeat: the kept values of the group conditions stay.
  auto repeat = [this](TzrBand* Header) {
    Header->RepeatPrint = true;
    TScopeGuard done([Header]() noexcept { Header->RepeatPrint = false; });
    ShowBand(Header);
  };
  // The walk stops at Band itself: when a group header caused the break, it is about to print, and
  // the groups inside it have not begun.
  if (data != nullptr)
    for (TzrBand* g = data->FirstGroup; g != nullptr && g != Band; g = g->NextGroup)
      if (g->Flags & zrbfRepeatHeader) repeat(g);
  if (Band->IsDataBand() && Band->Header != nullptr && (Band->Header->Flags & zrbfRepeatHeader)) repeat(Band->Header);
  zrEngine.CurBand = Band;
}

void TzrPage::ShowPageFooters() {
  TzrReport* report = Report;
  CurColumn = 0;
  XAdjust = LeftOffset();
  TzrBand* footer = FBands[btPageFooter];
  int flags = Exists(footer) ? footer->Flags : 0;
  if (report->PageNo != 0 || (flags & zrbfOnFirstPage)) {
    while (report->PageNo < report->EMFPages()->Count()) {
      // The page was begun by an earlier report that has already printed its footer and fired
      // OnEndPage, so only the page number moves on.
      if (!(report->Append && report->AppendFooterPrinted)) {
        if (report->OnEndPage) report->OnEndPage(report->PageNo);
        TzrReport* main = zrEngine.MainReport;
        if (main != nullptr && main != report && main->OnEndPage) main->OnEndPage(report->PageNo);
        ShowBand(footer);
      }
      ++report->PageNo;
    }
  }
  report->PageNo = report->EMFPages()->Count();
}

// Plays FRecords from PlayFrom and can be resumed. When PrintBand returns true the method leaves
// with true before PlayFrom moves, so the next call takes up the same record; false means the list
// is played to its end.
bool TzrPage::PlayRecords() {
  for (; PlayFrom < int(FRecords.size()); ++PlayFrom) {
    const TRecord& record = FRecords[std::size_t(PlayFrom)];
    TzrBand* band = record.Band;
    switch (record.Action) {
      case raPrint:
        if (PendingBand != nullptr) {
          TzrBand* pending = PendingBand;
          // Cleared before printing, so the band is taken up once. If it returns true, the record
          // at PlayFrom is still unplayed and waits for the next call.
          PendingBand = nullptr;
          if (pending->SubReportsPending && pending->PrintBand()) return true;
        }
        if (band->PrintBand()) return true;
        break;
      case raFirst:
        if (band->DataSource != nullptr) band->DataSource->First();
        band->LocalLine = 1;
        break;
      // Repeats the step DoLoop made while recording, so that the bands after it print with the
      // same record.
      case raNext:
        if (band->DataSource != nullptr) band->DataSource->Next();
        ++CurrentRecord;
        ++band->RunningLine;
        ++band->LocalLine;
        break;
    }
  }
  return false;
}
