// This file implements TqvFilterDialogView, the summary window of the filter dialog (see
// qvFilterSummaryForm.h).
#include "qvFilterSummaryForm.h"

#include <memory>

#include "Buttons.h"
#include "Qvintl.h"
#include "StdCtrls.h"
#include "qvControlUtils.h"
#include "qvFilterDialog.h"
#include "qvStrUtils.h"

// Builds a modal dialog in code and fills its grid with one row for each filter criterion. The
// constructor creates the grid and the Cancel button and then calls FormCreate, which lays out the
// window, adds the OK button and takes the texts from qvIntl. qvShowFilterSummary sets the order
// of use: construct, AfterConstruction, ShowCriteria for the rows, then ShowModal. FormShow and
// the two grid handlers work as events once the window is up.
VELBOR_IMPLEMENT_CLASS(TqvFilterDialogView)

TqvFilterDialogView::TqvFilterDialogView(TComponent* AOwner) : TForm(AOwner, true) {
  // Stands only until FormCreate finds a SummaryCaption that is not empty.
  SetCaption("Show Search Summary");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  Font()->SetStyle(TFontStyles{fsBold});
  SetClientWidth(Scaled(481));
  SetClientHeight(Scaled(206));
  StringGrid1 = new TStringGrid(this);
  StringGrid1->SetParent(this);
  StringGrid1->SetColCount(3);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetRowCount(8);
  StringGrid1->SetFixedRows(1);
  // Without fixed column the first column scrolls: shown first, and current.
  StringGrid1->SetLeftCol(0);
  StringGrid1->SetCol(0);
  StringGrid1->SetDefaultRowHeight(Scaled(18));
  StringGrid1->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
  StringGrid1->SetScrollBars(ssVertical);
  StringGrid1->SetTabStop(false);
  StringGrid1->OnDrawCell = TDrawCellEvent(this, &TqvFilterDialogView::StringGrid1DrawCell);
  StringGrid1->OnEnter = TNotifyEvent(this, &TqvFilterDialogView::StringGrid1Enter);
  CancelBtn = qvCreateDialogButton(this, qvDialogButtonCancel);
  // Out of sight: Escape presses it.
  CancelBtn->SetTop(Scaled(206) + 100);
  CancelBtn->SetVisible(true);
  OnShow = TNotifyEvent(this, &TqvFilterDialogView::FormShow);
  // Called directly and last, because it sizes and labels the grid created above.
  FormCreate(this);
}

int TqvFilterDialogView::Scaled(int Pixels) const { return qvScaleByPixelsPerInch(Pixels, Screen->PixelsPerInch()); }

void TqvFilterDialogView::FormCreate(TObject*) {
  // The columns add up to 457 of the grid's 464 before scaling, which leaves seven for the lines
  // between them and the border.
  const int Widths[] = {120, 140, 197};
  // Comes before the centring below, which reads ClientWidth.
  SetWidth(Scaled(489));
  int GridWidth = Scaled(464);
  // Eight rows of 18 and their lines, inside the grid's border.
  int GridHeight = 8 * (StringGrid1->DefaultRowHeight() + 1) + 4;
  // The height is fixed at the header and seven criteria; a longer list scrolls.
  StringGrid1->SetBounds((ClientWidth() - GridWidth) / 2, Scaled(8), GridWidth, GridHeight);
  for (int Col = 0; Col < 3; ++Col) StringGrid1->SetColWidths(Col, Scaled(Widths[Col]));
  OKButton = qvCreateDialogButton(this, qvDialogButtonOK);
  OKButton->SetTabOrder(0);
  OKButton->SetDefault(true);
  OKButton->SetBounds((ClientWidth() - OKButton->Width()) / 2, StringGrid1->Top() + GridHeight + Scaled(9),
                      OKButton->Width(), OKButton->Height());
  OKButton->SetVisible(true);
  // Taken from the button's final place, so this replaces the height set in the constructor.
  SetClientHeight(OKButton->Top() + OKButton->Height() + Scaled(9));
  TqvFilterDialogIntl* Texts = qvIntl->FilterDialog();
  StringGrid1->SetCells(0, 0, Texts->SummaryFieldLabel);
  StringGrid1->SetCells(1, 0, Texts->SummarySearchLabel);
  StringGrid1->SetCells(2, 0, Texts->SummaryValueLabel);
  if (!Texts->SummaryCaption.empty()) SetCaption(Texts->SummaryCaption);
}

// Replaces the constructor's bold with the style chosen in qvIntl at the time of showing.
void TqvFilterDialogView::FormShow(TObject*) { Font()->SetStyle(qvIntl->DialogFontStyle); }

void TqvFilterDialogView::ShowCriteria(const std::vector<TqvFieldInfo>& Criteria, const TqvValueOperators& Operators) {
  TqvFilterDialogIntl* Texts = qvIntl->FilterDialog();
  // One row more than the criteria, since row 0 keeps the headings FormCreate wrote.
  StringGrid1->SetRowCount(int(Criteria.size()) + 1);
  int Row = 1;
  for (const TqvFieldInfo& C : Criteria) {
    String Kind, Value;
    if (C.MatchType == fdMatchRange) {
      Kind = qvRemoveChar(Texts->ByRangeLabel, '&');
      // Ends 5 and 10 read ">=5, <=10"; an open end drops out together with the comma.
      if (!C.MinValue.empty()) Value = ">=" + C.MinValue;
      if (!C.MinValue.empty() && !C.MaxValue.empty()) Value += ", ";
      if (!C.MaxValue.empty()) Value += "<=" + C.MaxValue;
    } else {
      const String& Label = C.MatchType == fdMatchStart ? Texts->MatchStartLabel
                            : C.MatchType == fdMatchAny ? Texts->MatchAnyLabel
                                                        : Texts->MatchExactLabel;
      Kind = qvRemoveChar(Label, '&');
      Value = C.FilterValue;
      if (C.NonMatching) {
        // A joined value is bracketed so that the "not" text is read as covering all of it, not
        // just its first part.
        bool Joined = !qvFindValueOperator(C.FilterValue, Operators).empty();
        Value = Texts->ViewSummaryNotText + (Joined ? " (" + C.FilterValue + ")" : " " + C.FilterValue);
      }
    }
    // A label "Order~Date" is shown as "Order Date".
    StringGrid1->SetCells(0, Row, qvReplaceChar(C.DisplayLabel, '~', ' '));
    StringGrid1->SetCells(1, Row, Kind);
    StringGrid1->SetCells(2, Row, Value);
    ++Row;
  }
}

// Leaves the header to the grid and paints the other cells black on white. The state is ignored,
// so a selected cell looks like its neighbours.
void TqvFilterDialogView::StringGrid1DrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  if (ARow == 0) return;
  TCanvas* Canvas = StringGrid1->Canvas();
  Canvas->Brush()->SetColor(clWhite);
  Canvas->Font()->SetColor(clBlack);
  Canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, StringGrid1->Cells(ACol, ARow));
}

void TqvFilterDialogView::StringGrid1Enter(TObject*) {
  // The cells may be selected and copied, never changed.
  StringGrid1->SetEditorMode(true);
  if (TInplaceEdit* Editor = StringGrid1->InplaceEditor()) Editor->SetReadOnly(true);
}

namespace {

// Lets unique_ptr release the form through Free, also when filling or showing it throws.
struct TSummaryFormFree {
  void operator()(TCustomForm* Form) const { Form->Free(); }
};

}  // namespace

// Dialog must not be null: its operators decide which values count as joined.
void qvShowFilterSummary(TqvFilterDialog* Dialog, const std::vector<TqvFieldInfo>& Criteria) {
  std::unique_ptr<TqvFilterDialogView, TSummaryFormFree> View(new TqvFilterDialogView(Application));
  View->AfterConstruction();
  View->ShowCriteria(Criteria, Dialog->ValueOperators());
  View->ShowModal();
}
