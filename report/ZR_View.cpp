// This file implements the preview window's life, options, layout, painting, page navigation,
// keys, mouse, wheel and scroll bars, the painter of the pages and the embedded preview panel.
#include "ZR_View.h"

#include <algorithm>
#include <cmath>

#include "Registry.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "ZR_ClassPrepared.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassView.h"
#include "ZR_Utils.h"
#include "Printers.h"

// Shows the prepared pages of a report and lets the user zoom, scroll and page through them.
// AttachPages takes the page set from the report, ApplyOptions and ResetView choose buttons and
// zoom, and Layout gives each page a PreviewRect in unscrolled coordinates. The scroll bar
// handlers turn positions into OffsetX and OffsetY, which the painter adds to those rectangles and
// the mouse code subtracts again. CurrentPage counts from 1, while page indexes count from 0.
// ReleasePages hands the set back, after which FPages is empty and the handlers that need pages
// return early. The embedded panel borrows the controls of a window it owns.
VELBOR_IMPLEMENT_CLASS(TzrPBox)
VELBOR_IMPLEMENT_CLASS(TzrPreviewForm)
VELBOR_HANDLERS(TzrPreviewForm, VELBOR_HANDLER(FormCreate), VELBOR_HANDLER(FormDestroy), VELBOR_HANDLER(FormClose),
                VELBOR_HANDLER(FormShow), VELBOR_HANDLER(FormActivate), VELBOR_HANDLER(FormDeactivate),
                VELBOR_HANDLER(FormResize), VELBOR_HANDLER(FormKeyDown), VELBOR_HANDLER(FormMouseDown),
                VELBOR_HANDLER(VScrollBarChange), VELBOR_HANDLER(HScrollBarChange), VELBOR_HANDLER(HScrollBarEnter),
                VELBOR_HANDLER(PgUpClick), VELBOR_HANDLER(PgDownClick), VELBOR_HANDLER(ZoomBtnClick),
                VELBOR_HANDLER(N3Click), VELBOR_HANDLER(LoadBtnClick), VELBOR_HANDLER(SaveBtnClick),
                VELBOR_HANDLER(PrintBtnClick), VELBOR_HANDLER(PageSetupBtnClick), VELBOR_HANDLER(FindBtnClick),
                VELBOR_HANDLER(HelpBtnClick), VELBOR_HANDLER(ExitBtnClick), VELBOR_HANDLER(EditBtnClick),
                VELBOR_HANDLER(NewPageBtnClick), VELBOR_HANDLER(DelPageBtnClick), VELBOR_HANDLER(PreviewPanelResize))
VELBOR_FIELDS(TzrPreviewForm, VELBOR_FIELD(TopPanel), VELBOR_FIELD(Bevel2), VELBOR_FIELD(Panel1),
              VELBOR_FIELD(ZoomBtn), VELBOR_FIELD(zrTBSeparator1), VELBOR_FIELD(LoadBtn), VELBOR_FIELD(SaveBtn),
              VELBOR_FIELD(PrintBtn), VELBOR_FIELD(PageSetupBtn), VELBOR_FIELD(zrTBSeparator2),
              VELBOR_FIELD(FindBtn), VELBOR_FIELD(HelpBtn), VELBOR_FIELD(zrTBSeparator3), VELBOR_FIELD(ExitBtn),
              VELBOR_FIELD(PreviewPanel), VELBOR_FIELD(ScrollBox1), VELBOR_FIELD(RPanel), VELBOR_FIELD(VScrollBar),
              VELBOR_FIELD(PgUp), VELBOR_FIELD(PgDown), VELBOR_FIELD(BPanel), VELBOR_FIELD(Bevel1),
              VELBOR_FIELD(Label1), VELBOR_FIELD(Bevel3), VELBOR_FIELD(Label2), VELBOR_FIELD(HScrollBar),
              VELBOR_FIELD(ProcMenu), VELBOR_FIELD(N1), VELBOR_FIELD(N2), VELBOR_FIELD(N3), VELBOR_FIELD(N4),
              VELBOR_FIELD(N5), VELBOR_FIELD(N6), VELBOR_FIELD(N7), VELBOR_FIELD(OpenDialog),
              VELBOR_FIELD(SaveDialog))
VELBOR_IMPLEMENT_CLASS(TzrPreview)
VELBOR_PUBLISHED(TzrPreview,
  Prop("ScrollBars", &Self::ScrollBars, &Self::SetScrollBars).Default(ssBoth),
  Prop("ShowToolbar", &Self::ShowToolbar, &Self::SetShowToolbar).Default(false))

double zrLastScale = 1.0;
// Shared by all preview windows: N3Click stores the chosen zoom here and ResetView reads it, so
// the next report opens with the same zoom. The stored factor matters only in zmScale, because
// Layout recalculates it in the other modes.
int zrLastScaleMode = zmScale;

namespace {

// Zoom factors stay between 1 % and 1000 %: a page of no size or a painter of none gives no
// division by zero and no empty layout.
constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 10.0;
// The negated comparison also catches NaN. A painter 10 pixels wide in page-width mode gives (10 -
// 20) / 800, a negative factor, which becomes 0.01.
double BoundedScale(double S) {
  if (!(S > kMinScale)) return kMinScale;
  return std::min(S, kMaxScale);
}

// A page's size in report pixels; at least one pixel.
int PageWidthOf(const TzrPreparedPage& P) { return std::max(P.PrintArea.PageWidth, 1); }
int PageHeightOf(const TzrPreparedPage& P) { return std::max(P.PrintArea.PageHeight, 1); }

}  // namespace

// ---- The painter

TzrPBox::TzrPBox(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetColor(TColor(0x808080));
  Tag = 207;
  SetCaption(String());
}

void TzrPBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    default: TPanel::Dispatch(Message); break;
  }
}

// Handled: the paint covers the whole client area.
void TzrPBox::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// Works in three passes: the grey background with the pages cut out of the clip region, then the
// white sheets with their frames, then the contents. The background therefore never overwrites the
// inside of a visible page, which keeps scrolling free of flicker.
void TzrPBox::Paint() {
  TzrPreviewForm* p = Preview;
  // Layout clears PaintAllowed while it moves the page rectangles, so a paint in between would use
  // half-updated positions.
  if (p == nullptr || !p->PaintAllowed) return;
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  TzrEMFPages* pages = p->Pages();
  if (pages == nullptr || pages->Count() == 0) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(client);
    return;
  }
  HDC dc = c->Handle();
  // The clip exclusions below must not outlive the background fill, so the state is saved here and
  // restored after it.
  int saved = SaveDC(dc);
  std::vector<TRect> shown(std::size_t(pages->Count()));
  std::vector<bool> visible(std::size_t(pages->Count()), false);
  for (int i = 0; i < pages->Count(); ++i) {
    TRect r = pages->Pages(i).PreviewRect;
    // The offsets are negated scroll positions: a page with Top 510 at scroll position 500 is
    // drawn at 10.
    r = TRect(r.Left + p->OffsetX, r.Top + p->OffsetY, r.Right + p->OffsetX, r.Bottom + p->OffsetY);
    shown[std::size_t(i)] = r;
    if (r.Top > 2000 || r.Bottom < 0) continue;
    RECT rr = r;
    // RectVisible tests against the current clip region, so a page on screen but outside the
    // clipped area being repainted also counts as not visible.
    visible[std::size_t(i)] = RectVisible(dc, &rr) != 0;
    // The cut-out is one pixel smaller on each side, which leaves the frame's own pixels to the
    // background fill and the Rectangle call below.
    if (visible[std::size_t(i)]) ExcludeClipRect(dc, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  c->Brush()->SetColor(TColor(0x808080));
  c->FillRect(client);
  RestoreDC(dc, saved);
  // RestoreDC put back the old pen and brush behind the canvas's back. Refresh makes the canvas
  // select its own again before the sheets are drawn.
  c->Refresh();
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetMode(pmCopy);
  c->Brush()->SetColor(clWhite);
  for (int i = 0; i < pages->Count(); ++i) {
    if (!visible[std::size_t(i)]) continue;
    const TRect& r = shown[std::size_t(i)];
    c->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    // The shadow, one pixel outside the bottom and right edges.
    c->MoveTo(r.Left + 1, r.Bottom);
    c->LineTo(r.Right, r.Bottom);
    c->LineTo(r.Right, r.Top + 1);
  }
  // Draw is called for hidden pages too, since that call is what frees their unpacked copies.
  for (int i = 0; i < pages->Count(); ++i) {
    TzrPreparedPage& page = pages->Pages(i);
    page.DrawingEnabled = visible[std::size_t(i)];
    if (!page.DrawingEnabled) {
      // Off screen: its unpacked copy is freed.
      pages->Draw(i, c, TRect());
      continue;
    }
    const TRect& r = shown[std::size_t(i)];
    TRect target = r;
    // Without UseMargins the drawing fills only the printable area inside the margins, not the
    // whole sheet. At Scale 0.5, with OffsetX 20 and a left margin of 40, it starts 30 pixels
    // right of the sheet's edge; a PrintableWidth of 760 with margins of 40 on both sides becomes
    // 340 pixels wide.
    if (!page.UseMargins) {
      const TzrPrintArea& a = page.PrintArea;
      int left = r.Left + zrRound((a.OffsetX + page.Margins.Left) * p->Scale);
      int top = r.Top + zrRound((a.OffsetY + page.Margins.Top) * p->Scale);
      target = TRect(left, top, left + zrRound((a.PrintableWidth - page.Margins.Left - page.Margins.Right) * p->Scale),
                     top + zrRound((a.PrintableHeight - page.Margins.Top - page.Margins.Bottom) * p->Scale));
    }
    pages->Draw(i, c, target);
  }
}

void TzrPBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  // The first press reported after a double click is dropped, so it neither starts a drag nor
  // follows a link.
  if (SkipNextDown) {
    SkipNextDown = false;
    return;
  }
  if (Preview != nullptr) Preview->MouseOnPainter(Button, X, Y);
}

void TzrPBox::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  if (Preview == nullptr) return;
  // The page follows the pointer: moving down by 10 pixels lowers the scroll position by 10.
  // LastPos is then moved along, so each step counts only once. No hover test runs during a drag.
  if (Dragging) {
    Preview->VScrollBar->SetPosition(Preview->VScrollBar->Position() + LastPos.Y - Y);
    Preview->HScrollBar->SetPosition(Preview->HScrollBar->Position() + LastPos.X - X);
    LastPos = TPoint(X, Y);
    return;
  }
  Preview->HoverOnPainter(X, Y);
}

void TzrPBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseUp(Button, Shift, X, Y);
  Dragging = false;
}

// Makes the page of the last left press current, without scrolling to it. ClickedPage is set by
// MouseOnPainter and is tested against 0 for the case that no page was pressed yet.
void TzrPBox::DblClick() {
  TPanel::DblClick();
  Dragging = false;
  SkipNextDown = true;
  if (Preview != nullptr && ClickedPage > 0) {
    Preview->CurrentPage = ClickedPage;
    Preview->UpdatePageLabel();
  }
}

// ---- The window

TzrPreviewForm::TzrPreviewForm(TComponent* AOwner) : TForm(AOwner) { RegisterReportWindows(); }

TzrPreviewForm::~TzrPreviewForm() = default;

bool TzrPreviewForm::Modal() const { return FormState().Contains(fsModal); }

void TzrPreviewForm::FormCreate(TObject*) {
  Painter = new TzrPBox(this);
  Painter->Preview = this;
  Painter->SetParent(ScrollBox1);
  Painter->SetAlign(alClient);
  ScrollBox1->OnMouseWheelUp = TMouseWheelUpDownEvent(this, &TzrPreviewForm::ScrollBoxWheelUp);
  ScrollBox1->OnMouseWheelDown = TMouseWheelUpDownEvent(this, &TzrPreviewForm::ScrollBoxWheelDown);
  // The painter covers the scroll box, so both get the same handlers and the wheel works whichever
  // of them receives it.
  Painter->OnMouseWheelUp = ScrollBox1->OnMouseWheelUp;
  Painter->OnMouseWheelDown = ScrollBox1->OnMouseWheelDown;
  // One small step per wheel event in a window of its own; AttachReport raises this for the
  // embedded panel.
  WheelFactor = 1;
  const struct {
    TzrSpeedButton* Button;
    TzrGlyph Glyph;
  } kGlyphs[] = {{ZoomBtn, zgZoom}, {LoadBtn, zgOpen}, {SaveBtn, zgSave}, {PrintBtn, zgPrint},
                 {PageSetupBtn, zgPageSetup}, {FindBtn, zgFind}, {HelpBtn, zgHelp}, {ExitBtn, zgExit},
                 {PgUp, zgPageUp}, {PgDown, zgPageDown}};
  for (const auto& g : kGlyphs) g.Button->SetGlyph(KeptGlyph(g.Glyph));
}

// Frees the pages the window still holds. After ReleasePages there are none left, and the report
// keeps them.
void TzrPreviewForm::FormDestroy(TObject*) {
  FPages.reset();
  Application->ProcessPendingWork();
}

void TzrPreviewForm::FormClose(TObject*, TCloseAction& Action) {
  // The position of an MDI child is neither saved here nor restored in FormShow, so the two
  // conditions must stay alike.
  if (FormStyle() != fsMDIChild) SaveFormPosition(this);
  // The window frees itself once closed.
  Action = caFree;
}

void TzrPreviewForm::FormShow(TObject*) {
  ApplyCaptions();
  // An MDI child was made in the normal state (ShowPreview) and shows as its client places it:
  // maximised over a maximised child, as every child of the client is.
  if (FormStyle() != fsMDIChild) RestoreFormPosition(this);
}

void TzrPreviewForm::FormActivate(TObject*) {
  // Setting the active control to one that cannot take the focus would raise an exception, hence
  // the test.
  if (ScrollBox1->CanFocus()) SetActiveControl(ScrollBox1);
}

void TzrPreviewForm::FormDeactivate(TObject*) {}

void TzrPreviewForm::ApplyCaptions() {
  N1->SetCaption(EngineString(53020));
  N2->SetCaption(EngineString(53021));
  N3->SetCaption(EngineString(53022));
  N5->SetCaption(EngineString(53029));
  N6->SetCaption(EngineString(53030));
  N7->SetCaption(EngineString(53031));
  ZoomBtn->Hint = EngineString(53024);
  LoadBtn->Hint = EngineString(53025);
  SaveBtn->Hint = EngineString(53026);
  PrintBtn->Hint = EngineString(53027);
  PageSetupBtn->Hint = EngineString(53027);
  FindBtn->Hint = EngineString(53028);
  HelpBtn->Hint = EngineString(53032);
  ExitBtn->Hint = EngineString(53023);
}

// Moves the page set out of the report, so this window owns it until ReleasePages. The report must
// have a set to give, as it is used at once.
void TzrPreviewForm::AttachPages(TzrReport* AReport) {
  Report = AReport;
  FPages = AReport->TakeEMFPages();
  FPages->Report = AReport;
}

// Gives the ownership back to the report and leaves FPages empty. Without this call the pages are
// destroyed together with the window.
void TzrPreviewForm::ReleasePages() {
  if (Report == nullptr) return;
  Report->SetEMFPages(std::move(FPages));
}

// Needs AttachPages first, because the options come from Report, and must run before ResetView,
// which reads the zoom mode set at the end of this method.
void TzrPreviewForm::ApplyOptions() {
  if (Report == nullptr) return;
  if (!Report->ComponentState().Contains(csDesigning)) {
    const TzrPreviewButtons& b = Report->PreviewButtons;
    ZoomBtn->SetVisible(b.Contains(pbZoom));
    LoadBtn->SetVisible(b.Contains(pbLoad));
    SaveBtn->SetVisible(b.Contains(pbSave));
    PrintBtn->SetVisible(b.Contains(pbPrint));
    FindBtn->SetVisible(b.Contains(pbFind));
    PageSetupBtn->SetVisible(b.Contains(pbPageSetup));
    // False once the embedded panel has taken over the toolbar; Help and Exit are then hidden,
    // whatever the report asks for.
    bool own = TopPanel->Parent() == this;
    HelpBtn->SetVisible(b.Contains(pbHelp) && own);
    ExitBtn->SetVisible(b.Contains(pbExit) && own);
    zrTBSeparator1->SetVisible(ZoomBtn->Visible());
    zrTBSeparator3->SetVisible(FindBtn->Visible() || HelpBtn->Visible());
  }
  bool printers = false;
  // Reading the printer list can throw. That counts as having no printer, so the preview still
  // opens with printing and page setup disabled.
  try {
    printers = Printer()->Printers()->Count() > 0;
  } catch (const Exception&) {
    printers = false;
  }
  PrintBtn->SetEnabled(printers);
  PageSetupBtn->SetEnabled(PrintBtn->Enabled());
  // This system has no report designer: the page-editing items never show.
  N4->SetVisible(false);
  N5->SetVisible(false);
  N6->SetVisible(false);
  N7->SetVisible(false);
  // Any other InitialZoom leaves the mode last used in place.
  switch (Report->InitialZoom) {
    case pzPageWidth: zrLastScaleMode = zmPageWidth; break;
    case pzOnePage: zrLastScaleMode = zmWholePage; break;
    case pzTwoPages: zrLastScaleMode = zmTwoPages; break;
    default: break;
  }
  TRegistry registry;
  registry.OpenKey("Software\\Tarvelo\\" + Application->Title(), true);
  SetButtonsGrayed(Report->GrayedButtons);
}

// Controls on the panel that are not TzrTBButton fail the cast and are left alone.
void TzrPreviewForm::SetButtonsGrayed(bool Value) {
  for (int i = 0; i < Panel1->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TzrTBButton*>(Panel1->Controls(i))) b->SetGrayedInactive(Value);
}

// Applies the remembered zoom and lays the pages out again. With ToFirstPage false the current
// page is kept, and Layout scrolls to its top.
void TzrPreviewForm::ResetView(bool ToFirstPage) {
  Scale = BoundedScale(zrLastScale);
  ZoomMode = zrLastScaleMode;
  // The Tag of these three items is the zoom mode itself, while the Tag of the other zoom items is
  // a percentage.
  for (TMenuItem* item : {N1, N2, N3})
    if (item->Tag == ZoomMode) item->SetChecked(true);
  if (ZoomMode == zmScale)
    for (int i = 0; i < ProcMenu->Items()->Count(); ++i)
      if (ProcMenu->Items()->Items(i)->Tag == zrRound(Scale * 100)) ProcMenu->Items()->Items(i)->SetChecked(true);
  if (ToFirstPage) {
    CurrentPage = 1;
    // The old positions are cleared before the bars move, so the change handlers work out a shift
    // of zero and do not scroll the picture.
    OffsetX = OffsetY = OldH = OldV = 0;
    HScrollBar->SetPosition(0);
    VScrollBar->SetPosition(0);
  }
  UpdatePageLabel();
  Layout();
  if (FPages) {
    // An empty target makes Draw free the unpacked copy. The next paint enables the pages that are
    // visible again.
    for (int i = 0; i < FPages->Count(); ++i) {
      FPages->Pages(i).DrawingEnabled = false;
      FPages->Draw(i, Canvas(), TRect());
    }
    N7->SetEnabled(FPages->Count() > 1);
  }
  Painter->Invalidate();
}

void TzrPreviewForm::FormResize(TObject*) { Layout(); }

void TzrPreviewForm::PreviewPanelResize(TObject*) { Layout(); }

TRect TzrPreviewForm::PageRect(int Index) const { return FPages->Pages(Index).PreviewRect; }

// Sets the zoom, the pages per row, each PreviewRect and the scroll ranges, in that order, since
// every step uses the one before. It ends at the top of the current page, so a resize also returns
// there.
void TzrPreviewForm::Layout() {
  // A resize can arrive before FormCreate has made the painter or before any pages are attached.
  if (Painter == nullptr || !FPages || FPages->Count() == 0) return;
  PaintAllowed = false;
  // Restores painting on every way out, even an exception. Until then the scroll bar handlers
  // update the offsets but do not shift the picture.
  TScopeGuard allow([this] { PaintAllowed = true; });
  int count = FPages->Count();
  // The page number may come from a longer report. The clamp needs a count of at least 1, which
  // the test above ensures.
  CurrentPage = std::clamp(CurrentPage, 1, count);
  const TzrPreparedPage& current = FPages->Pages(CurrentPage - 1);
  int w0 = PageWidthOf(current);
  int h0 = PageHeightOf(current);
  int pw = Painter->Width();
  int ph = Painter->Height();
  // The fitting modes measure the current page only and reserve gaps of 10 pixels. A painter 820
  // wide shows an 800 wide page at 1.0; for two such pages, 1230 gives (1230 - 30) / 1600 = 0.75.
  // Whole-page mode looks at the height alone.
  switch (ZoomMode) {
    case zmPageWidth: Scale = double(pw - 20) / w0; break;
    case zmWholePage: Scale = double(ph - 20) / h0; break;
    case zmTwoPages: Scale = double(pw - 30) / (2.0 * w0); break;
    default: break;
  }
  Scale = BoundedScale(Scale);
  if (ZoomMode == zmScale) {
    for (int i = 0; i < ProcMenu->Items()->Count(); ++i)
      if (ProcMenu->Items()->Items(i)->Tag == zrRound(Scale * 100)) ProcMenu->Items()->Items(i)->SetChecked(true);
  } else {
    for (TMenuItem* item : {N1, N2, N3})
      if (item->Tag == ZoomMode) item->SetChecked(true);
  }
  ZoomBtn->SetCaption(IntToStr(zrRound(Scale * 100)) + "%");

  // Pages per row: as many as fit the painter's width.
  int perRow = 0;
  int x = 10;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    // Tries each page after the previous one with a 10 pixel gap on either side. With a painter
    // 1000 wide and pages of 300, f runs 320, 630, 940 and then 1250, which is too wide, so perRow
    // becomes 3.
    int f = zrRound(PageWidthOf(FPages->Pages(i)) * Scale) + x + 10;
    if (f > pw) {
      perRow = std::max(perRow, k);
      x = 10;
      k = 0;
    } else {
      x = f;
      ++k;
      if (i == count - 1) perRow = std::max(perRow, k);
    }
  }
  // A page wider than the painter gives 0 above, and the row loop below would never advance with a
  // step of 0.
  perRow = std::max(perRow, 1);
  if (ZoomMode == zmWholePage) perRow = 1;
  if (ZoomMode == zmTwoPages) perRow = 2;
  FPagesPerRow = perRow;

  int maxRight = 0;
  int maxBottom = 0;
  int y = 10;
  // Pages in a row share the same top edge, and the next row starts 10 pixels below the tallest of
  // them.
  for (int first = 0; first < count; first += perRow) {
    int rowBottom = y;
    int left = 10;
    int last = std::min(first + perRow, count);
    for (int i = first; i < last; ++i) {
      TzrPreparedPage& page = FPages->Pages(i);
      int w = zrRound(PageWidthOf(page) * Scale);
      int h = zrRound(PageHeightOf(page) * Scale);
      int l = left;
      // A page alone in its row is centred if it is narrower than the painter: 400 in 1000 starts
      // at 300. A wider one starts at 10, so its left edge can be reached by scrolling.
      if (last - first == 1 && w < pw) l = (pw - w) / 2;
      page.PreviewRect = TRect(l, y, l + w, y + h);
      left = l + w + 10;
      rowBottom = std::max(rowBottom, y + h);
      maxRight = std::max(maxRight, l + w);
      maxBottom = std::max(maxBottom, y + h);
    }
    y = rowBottom + 10;
  }

  // The two page buttons sit at the bottom of the right panel, 16 pixels apart, and the scroll bar
  // gets the height above them, never less than 0.
  PgDown->SetTop(RPanel->Height() - 16);
  PgUp->SetTop(PgDown->Top() - 16);
  VScrollBar->SetHeight(std::max(PgUp->Top() - 1, 0));
  HScrollBar->SetWidth(std::max(BPanel->Width() - HScrollBar->Left() - (RPanel->Visible() ? VScrollBar->Width() : 0), 0));
  int hRange = maxRight - pw;
  int vRange = maxBottom - ph;
  // The extra 10 lets the gap after the last page scroll into view: a bottom of 1500 in a painter
  // 600 high gives a range of 910. If everything fits, the range is 0 and the bar is disabled.
  hRange = hRange <= 0 ? 0 : hRange + 10;
  vRange = vRange <= 0 ? 0 : vRange + 10;
  HScrollBar->SetMax(hRange);
  HScrollBar->SetEnabled(hRange != 0);
  VScrollBar->SetMax(vRange);
  VScrollBar->SetEnabled(vRange != 0);
  if (Visible() && ScrollBox1->CanFocus()) SetActiveControl(ScrollBox1);
  // Must come after the new maximum is set, as the bar's position is limited by it.
  ScrollToCurrentPage();
}

// Leaves the 10 pixel gap above the page. Only the bar is moved here; OffsetY follows in
// VScrollBarChange.
void TzrPreviewForm::ScrollToCurrentPage() {
  if (!FPages || FPages->Count() == 0) return;
  VScrollBar->SetPosition(std::max(FPages->Pages(CurrentPage - 1).PreviewRect.Top - 10, 0));
}

void TzrPreviewForm::UpdatePageLabel() {
  // Called before the test for pages, so the embedded panel is notified even when there are none.
  if (PageChangedHook) PageChangedHook(this);
  if (!FPages || FPages->Count() == 0) {
    Label1->SetCaption(String());
    return;
  }
  Label1->SetCaption(EngineString(55004) + " " + IntToStr(CurrentPage) + "/" + IntToStr(FPages->Count()));
}

// Numbers outside 1 to the page count are ignored, so callers may pass a link's number unchecked.
void TzrPreviewForm::GoToPage(int Number) {
  if (!FPages || Number < 1 || Number > FPages->Count()) return;
  CurrentPage = Number;
  UpdatePageLabel();
  ScrollToCurrentPage();
}

void TzrPreviewForm::VScrollBarChange(TObject*) {
  int position = VScrollBar->Position();
  // Shifts the pixels already drawn and repaints only the strip that appears. The handle is tested
  // first because a control that has no window yet has nothing to scroll.
  if (Painter->HandleAllocated() && PaintAllowed)
    ScrollWindowEx(Painter->Handle(), 0, OldV - position, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  OldV = position;
  OffsetY = -position;
  if (!FPages) return;
  int line = 11 - OffsetY;
  for (int i = 0; i < FPages->Count(); ++i) {
    const TRect& r = FPages->Pages(i).PreviewRect;
    if (r.Top < line && line < r.Bottom) {
      if (CurrentPage != i + 1) {
        CurrentPage = i + 1;
        UpdatePageLabel();
      }
      // The first match wins, so in a row of several pages it is the leftmost. When the line falls
      // in a gap between rows, CurrentPage stays as it was.
      break;
    }
  }
}

void TzrPreviewForm::HScrollBarChange(TObject*) {
  int position = HScrollBar->Position();
  if (Painter->HandleAllocated() && PaintAllowed)
    ScrollWindowEx(Painter->Handle(), OldH - position, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  OldH = position;
  OffsetX = -position;
}

void TzrPreviewForm::HScrollBarEnter(TObject*) {
  // Passes the focus on, so the horizontal bar does not keep it after a click.
  if (ScrollBox1->CanFocus()) ScrollBox1->SetFocus();
}

// On page 1 the number stays, but the view still scrolls back to the top of that page.
void TzrPreviewForm::PgUpClick(TObject*) {
  if (!FPages) return;
  if (CurrentPage > 1) --CurrentPage;
  UpdatePageLabel();
  ScrollToCurrentPage();
}

void TzrPreviewForm::PgDownClick(TObject*) {
  if (!FPages) return;
  if (CurrentPage < FPages->Count()) ++CurrentPage;
  UpdatePageLabel();
  ScrollToCurrentPage();
}

void TzrPreviewForm::WheelScrollUp() { VScrollBar->SetPosition(VScrollBar->Position() - VScrollBar->SmallChange * WheelFactor); }

void TzrPreviewForm::WheelScrollDown() {
  VScrollBar->SetPosition(VScrollBar->Position() + VScrollBar->SmallChange * WheelFactor);
}

void TzrPreviewForm::ScrollBoxWheelUp(TObject*, TShiftState, TPoint, bool& Handled) {
  WheelScrollUp();
  // Marks the wheel event as dealt with, so it is not processed a second time elsewhere.
  Handled = true;
}

void TzrPreviewForm::ScrollBoxWheelDown(TObject*, TShiftState, TPoint, bool& Handled) {
  WheelScrollDown();
  Handled = true;
}

void TzrPreviewForm::ZoomBtnClick(TObject*) {
  if (!FPages) return;
  for (TMenuItem* item : {N4, N5, N6, N7}) item->SetVisible(false);
  TPoint p = ZoomBtn->ClientToScreen(TPoint(0, ZoomBtn->Height()));
  ProcMenu->Popup(p.X, p.Y);
}

// Serves all zoom items of the menu. A Tag from 1 to 3 is a zoom mode, anything else a percentage:
// 150 gives 1.5. An item for 1, 2 or 3 percent is therefore not possible.
void TzrPreviewForm::N3Click(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr || !FPages) return;
  OffsetX = 0;
  if (item->Tag >= 1 && item->Tag <= 3) {
    ZoomMode = item->Tag;
  } else {
    ZoomMode = zmScale;
    Scale = BoundedScale(item->Tag / 100.0);
  }
  item->SetChecked(true);
  HScrollBar->SetPosition(0);
  Layout();
  // Stored after Layout, which has by then worked out the real factor for the fitting modes.
  zrLastScale = Scale;
  zrLastScaleMode = ZoomMode;
  Painter->Invalidate();
}

void TzrPreviewForm::EditBtnClick(TObject*) {}
void TzrPreviewForm::NewPageBtnClick(TObject*) {}
void TzrPreviewForm::DelPageBtnClick(TObject*) {}

void TzrPreviewForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    default: TForm::Dispatch(Message); break;
  }
}

// Arrows and Tab stay with the form's key handler.
void TzrPreviewForm::CMDialogKey(TMessage& Message) { Message.Result = 0; }

void TzrPreviewForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (!FPages) return;
  bool ctrl = Shift.Contains(ssCtrl);
  WORD key = Key;
  // Every key counts as used unless it is put back below, and that happens only for unknown keys
  // without Ctrl.
  Key = 0;
  switch (key) {
    case VK_UP: VScrollBar->SetPosition(VScrollBar->Position() - VScrollBar->SmallChange); return;
    case VK_DOWN: VScrollBar->SetPosition(VScrollBar->Position() + VScrollBar->SmallChange); return;
    case VK_LEFT: HScrollBar->SetPosition(HScrollBar->Position() - HScrollBar->SmallChange); return;
    case VK_RIGHT: HScrollBar->SetPosition(HScrollBar->Position() + HScrollBar->SmallChange); return;
    case VK_PRIOR:
      if (ctrl) PgUpClick(nullptr);
      else VScrollBar->SetPosition(VScrollBar->Position() - VScrollBar->LargeChange);
      return;
    case VK_NEXT:
      if (ctrl) PgDownClick(nullptr);
      else VScrollBar->SetPosition(VScrollBar->Position() + VScrollBar->LargeChange);
      return;
    case VK_SPACE: {
      // The space's character is already queued: inside the menu it would run the (absent)
      // highlighted item and close the menu at once.
      MSG pending;
      PeekMessageA(&pending, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
      ZoomBtnClick(nullptr);
      return;
    }
    case VK_ESCAPE: ExitBtnClick(nullptr); return;
    default: break;
  }
  if (!ctrl) {
    if (key == VK_F3 && !FindText.empty()) {
      // ResumePage counts from 0. If the user has moved to another page since the last search
      // step, the search goes on from the start of the page now shown: on page 4, ResumePage
      // becomes 3 and the ordinal 0.
      if (CurrentPage != ResumePage + 1) {
        ResumePage = CurrentPage - 1;
        ResumeOrdinal = 0;
      }
      FindAgain();
      return;
    }
    Key = key;
    return;
  }
  switch (key) {
    case VK_HOME: VScrollBar->SetPosition(0); break;
    case VK_END:
      CurrentPage = FPages->Count();
      UpdatePageLabel();
      ScrollToCurrentPage();
      break;
    case 'O': LoadBtnClick(nullptr); break;
    case 'S': SaveBtnClick(nullptr); break;
    case 'P':
      // The shortcut respects the button's state, so nothing prints when ApplyOptions found no
      // printer.
      if (PrintBtn->Enabled()) PrintBtnClick(nullptr);
      break;
    case 'F': FindBtnClick(nullptr); break;
    default: break;
  }
}

// Takes painter coordinates and removes the scroll offsets, the reverse of what Paint does.
// Returns an index from 0, or -1 for a gap or when there are no pages.
int TzrPreviewForm::PageAt(int X, int Y) const {
  if (!FPages) return -1;
  TPoint p(X - OffsetX, Y - OffsetY);
  for (int i = 0; i < FPages->Count(); ++i)
    if (FPages->Pages(i).PreviewRect.Contains(p)) return i;
  return -1;
}

void TzrPreviewForm::MouseOnPainter(TMouseButton Button, int X, int Y) {
  if (!FPages) return;
  if (Button == mbRight) {
    TPoint p = Painter->ClientToScreen(TPoint(X, Y));
    ProcMenu->Popup(p.X, p.Y);
    return;
  }
  if (Button != mbLeft) return;
  int index = PageAt(X, Y);
  if (index >= 0) {
    Painter->ClickedPage = index + 1;
    const TRect& r = FPages->Pages(index).PreviewRect;
    // Converts the point to unscaled page pixels: at Scale 0.5, X 130 on a page whose left edge is
    // at 30 gives 200. Scale is never 0, as BoundedScale keeps it at 0.01 or more.
    TPoint at(zrRound((X - OffsetX - r.Left) / Scale), zrRound((Y - OffsetY - r.Top) / Scale));
    String url;
    int cursor = 0;
    if (FPages->ObjectAt(index, at, url, cursor, true)) {
      // An '@' followed by a number is a jump to that page: "@5" goes to page 5. Text that is no
      // number, or a number below 1, means page 1, and a number past the last page does nothing.
      std::size_t sign = url.find('@');
      if (sign != String::npos && sign + 1 < url.size()) {
        int number = std::max(StrToIntDef(url.substr(sign + 1), 1), 1);
        if (number <= FPages->Count()) GoToPage(number);
      }
      return;
    }
  }
  // A press that hits no link starts a drag, also in the gaps between pages. There ClickedPage
  // still holds the page of an earlier press.
  Painter->Dragging = true;
  Painter->LastPos = TPoint(X, Y);
  if (Painter->ClickedPage > 0) {
    CurrentPage = Painter->ClickedPage;
    UpdatePageLabel();
  }
}

// Runs on every mouse move without a drag. Cursor and text start from their defaults, so both are
// cleared as soon as the pointer leaves a link.
void TzrPreviewForm::HoverOnPainter(int X, int Y) {
  int index = PageAt(X, Y);
  String text;
  TCursor cursor = crDefault;
  if (index >= 0) {
    const TRect& r = FPages->Pages(index).PreviewRect;
    TPoint at(zrRound((X - OffsetX - r.Left) / Scale), zrRound((Y - OffsetY - r.Top) / Scale));
    String url;
    int c = 0;
    if (FPages->ObjectAt(index, at, url, c, false)) {
      cursor = TCursor(c);
      std::size_t sign = url.find('@');
      if (sign != String::npos && sign + 1 < url.size())
        text = EngineString(55004) + " " + url.substr(sign + 1);
      else
        text = url;
    }
  }
  Painter->SetCursor(cursor);
  // The label is set only when its text changes, which avoids repainting it with each mouse move.
  if (Label2->Caption() != text) Label2->SetCaption(text);
}

void TzrPreviewForm::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (!FHelpMode) return;
  // The click that ends help mode: no help file exists in this system, nothing is shown.
  FHelpMode = false;
  SetMouseCapture(false);
  Screen->SetCursor(crDefault);
}

// ---- The embedded panel

TzrPreview::TzrPreview(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelInner(bvNone);
  SetBevelOuter(bvLowered);
  // Created without an owner, so the destructor has to free it. The window itself is not shown;
  // only its panels are moved into this control.
  FWindow = CreateForm<TzrPreviewForm>(nullptr);
  FWindow->PageChangedHook = TNotifyEvent(this, &TzrPreview::DoPageChanged);
}

TzrPreview::~TzrPreview() {
  if (FWindow != nullptr) FWindow->Free();
}

void TzrPreview::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  // Hides the panels that hold the bars, not the bars themselves. Layout reads the right panel's
  // visibility to set the width of the horizontal bar.
  FWindow->RPanel->SetVisible(Value == ssVertical || Value == ssBoth);
  FWindow->BPanel->SetVisible(Value == ssHorizontal || Value == ssBoth);
}

void TzrPreview::SetShowToolbar(bool Value) {
  FShowToolbar = Value;
  // Switching off returns the toolbar to the window. ApplyOptions checks this parent to decide
  // about Help and Exit.
  FWindow->TopPanel->SetParent(Value ? static_cast<TWinControl*>(this) : static_cast<TWinControl*>(FWindow));
}

// The order matters: the panels get their new parent first, so ResetView lays the pages out for
// this control's size; AttachPages sets the report ApplyOptions reads, and ApplyOptions picks the
// zoom mode ResetView applies.
void TzrPreview::AttachReport(TzrReport* Report) {
  FWindow->PreviewPanel->SetParent(this);
  if (FShowToolbar) FWindow->TopPanel->SetParent(this);
  FWindow->PreviewPanel->SetVisible(true);
  FWindow->AttachPages(Report);
  FWindow->ApplyOptions();
  FWindow->ResetView(true);
  if (PopupMenu() != nullptr) FWindow->Painter->SetPopupMenu(PopupMenu());
  FWindow->WheelFactor = 3;
}

// Call this before the panel is destroyed if the report is to keep its pages, as the window frees
// those it still holds.
void TzrPreview::ReleasePages() { FWindow->ReleasePages(); }

int TzrPreview::CurrentPage() const { return FWindow->CurrentPage; }

// Forwards the window's notice with this panel as the sender and the page number counted from 1.
void TzrPreview::DoPageChanged(TObject*) {
  if (OnPageChanged) OnPageChanged(this, FWindow->CurrentPage);
}
