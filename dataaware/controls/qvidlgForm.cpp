// This file implements TqvLookupDlg, the window of the lookup and search dialogs, and its sort-order
// combo TqvTempKeyCombo (see qvidlg.h): the controls made at creation, the layout around the
// grid, the sort order deciding the search field, and the keys that reach the grid from the
// search edit.
#include <algorithm>
#include <cassert>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "Qvdatsrc.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "StdCtrls.h"
#include "Format.h"
#include "StrUtils.h"
#include "Strings.h"
#include "Table.h"
#include "TypInfo.h"
#include "qvControlUtils.h"
#include "qvDataSetUtils.h"
#include "qvFieldSettings.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"
#include "qvidlg.h"

// Creates the lookup window's controls hidden or roughly placed, then fits them to the caller's
// dataset when the window shows. DoShow settles the size limits, lets OnInitDialog adjust them,
// binds the dataset, and then picks the search field, that field's picture mask and the layout, in
// this order because each step reads what the one before it left. A new order in the sort combo
// runs the same three steps again, but changes just the column widths and not the window's size.
// The dataset, options, limits and button captions must therefore be set before the window is
// shown. Keys go through the form first, which closes the window on Enter and hands the arrow and
// page keys to the grid.
VELBOR_IMPLEMENT_CLASS(TqvLookupDlg)
VELBOR_IMPLEMENT_CLASS(TqvTempKeyCombo)
VELBOR_HANDLERS(TqvLookupDlg, VELBOR_HANDLER(FormKeyDown), VELBOR_HANDLER(FormKeyUp), VELBOR_HANDLER(FormCloseQuery),
                VELBOR_HANDLER(qvKeyCombo1Change), VELBOR_HANDLER(qvKeyCombo1Enter), VELBOR_HANDLER(qvDBGrid1DblClick),
                VELBOR_HANDLER(qvDBGrid1MouseDown), VELBOR_HANDLER(qvDBGrid1ColumnMoved),
                VELBOR_HANDLER(DataSource1DataChange), VELBOR_HANDLER(UserButton1Click),
                VELBOR_HANDLER(UserButton2Click))

namespace {

// The fields of a ";"-separated list that the dataset has, in order.
std::vector<TField*> FieldsOf(TDataSet* DataSet, const String& Names) {
  // For "City; Name" the first round takes characters 0 to 3, the second starts at 5 and reads to
  // the end, and Trim removes the blank before "Name". A name without a field in the dataset is
  // left out, so the result can be shorter than the list, or empty.
  std::vector<TField*> Fields;
  for (std::size_t Start = 0; Start <= Names.size();) {
    std::size_t End = Names.find(';', Start);
    if (TField* F = DataSet->FindField(Trim(Names.substr(Start, End == String::npos ? String::npos : End - Start))))
      Fields.push_back(F);
    if (End == String::npos) break;
    Start = End + 1;
  }
  return Fields;
}

// A null dataset gives false, since dynamic_cast passes null through.
bool IsTable(TDataSet* DataSet) { return dynamic_cast<TTable*>(DataSet) != nullptr; }

}  // namespace

// --- TqvTempKeyCombo -------------------------------------------------------------------------------

TqvTempKeyCombo::TqvTempKeyCombo(TComponent* AOwner)
    : TqvKeyCombo(AOwner), FDialog(dynamic_cast<TqvLookupDlg*>(AOwner)) {
  // The cast already works although the window is still being built: the combo is made in the body
  // of the window's constructor, when the object's dynamic type is TqvLookupDlg.
  assert(FDialog != nullptr && "the combo belongs to a lookup window");
}

void TqvTempKeyCombo::KeyDown(WORD& Key, TShiftState Shift) {
  // Down opens the list; the form's preview has seen every other key.
  if (Key == VK_DOWN && !Shift.Contains(ssAlt) && !IsDroppedDown()) {
    SetFocus();
    SetDroppedDown(true);
    // A zero key counts as handled, so Down does not also move the selection in the list it has
    // just opened.
    Key = 0;
  }
}

// For an engine table the result joins index name and index fields, such as "ByCity|City", so a
// change in either part counts as a new order. Without a data source, as when DoShow takes it
// away, the result is empty.
String TqvTempKeyCombo::CurrentOrder() {
  TDataSet* DataSet = DataSource() != nullptr ? DataSource()->DataSet() : nullptr;
  if (DataSet == nullptr) return String();
  if (auto* Table = dynamic_cast<TTable*>(DataSet)) return Table->IndexName() + "|" + Table->IndexFields();
  return IsPublishedProp(DataSet, "IndexFieldNames") ? GetStrProp(DataSet, "IndexFieldNames") : String();
}

// The combo also changes when it follows the dataset; only a new order is a sort change.
void TqvTempKeyCombo::Change() {
  // The inherited call must come first: the comparison below reads the order back from the
  // dataset.
  TqvKeyCombo::Change();
  String Order = CurrentOrder();
  if (Order == FLastOrder) return;
  // Stored before the window is told, so that a further change raised during its handling, with
  // the order still the same, ends at the comparison above.
  FLastOrder = Order;
  if (FDialog != nullptr) FDialog->qvKeyCombo1Change(this);
}

// --- TqvLookupDlg: creation ------------------------------------------------------------------------

TqvLookupDlg::TqvLookupDlg(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  Font()->SetColor(clBlack);
  Font()->SetStyle(TFontStyles{fsBold});
  SetClientWidth(344);
  SetClientHeight(343);
  // With the preview on, FormKeyDown and FormKeyUp see a key before the focused control does; the
  // arrow keys typed in the search edit could not reach the grid otherwise.
  KeyPreview = true;
  OnCloseQuery = TCloseQueryEvent(this, &TqvLookupDlg::FormCloseQuery);
  OnKeyDown = TKeyEvent(this, &TqvLookupDlg::FormKeyDown);
  OnKeyUp = TKeyEvent(this, &TqvLookupDlg::FormKeyUp);

  // Made before the controls because the edit, the grid and the combo are linked to it as they are
  // created. It has no dataset until DoShow gives it one.
  DataSource1 = new TqvDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->OnDataChange = TDataChangeEvent(this, &TqvLookupDlg::DataSource1DataChange);

  // Names, parents and places one control; a null Parent means the window itself. Most bounds
  // passed here are starting values that ArrangeControls replaces, but the left edge of the grid
  // and the sizes of the labels and user buttons go into its sums.
  auto Place = [this](TControl* Control, const char* Name, int Left, int Top, int Width, int Height,
                      TWinControl* Parent = nullptr) {
    Control->SetName(Name);
    Control->SetParent(Parent != nullptr ? Parent : this);
    Control->SetBounds(Left, Top, Width, Height);
  };
  qvIncrementalSearch1 = new TqvIncrementalSearch(this);
  Place(qvIncrementalSearch1, "qvIncrementalSearch1", 8, 24, 329, 20);
  qvIncrementalSearch1->SetAutoSize(false);
  qvIncrementalSearch1->SetDataSource(DataSource1);
  qvIncrementalSearch1->Hint = "Enter characters for incremental search";
  qvIncrementalSearch1->SetShowHint(true);
  qvIncrementalSearch1->SetTabOrder(0);

  SearchCharacterLabel = new TLabel(this);
  Place(SearchCharacterLabel, "SearchCharacterLabel", 8, 8, 106, 13);
  SearchCharacterLabel->SetCaption("&Search Characters");
  SearchCharacterLabel->SetFocusControl(qvIncrementalSearch1);

  SortByLabel = new TLabel(this);
  Place(SortByLabel, "SortByLabel", 8, 48, 59, 13);
  SortByLabel->SetCaption("Search &By");
  SortByLabel->SetVisible(false);

  qvDBGrid1 = new TqvDBGrid(this);
  Place(qvDBGrid1, "qvDBGrid1", 8, 84, 329, 209);
  qvDBGrid1->IniAttributes()->SetSectionName("qvLookupDlgqvDBGrid1");
  qvDBGrid1->IniAttributes()->SetDelimiter(";;");
  qvDBGrid1->SetTitleColor(clBtnFace);
  qvDBGrid1->SetFixedCols(0);
  qvDBGrid1->SetShowHorzScrollBar(true);
  qvDBGrid1->SetDataSource(DataSource1);
  qvDBGrid1->SetOptions({dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                         dgAlwaysShowSelection, dgConfirmDelete, dgPerfectRowFit});
  qvDBGrid1->SetTabOrder(1);
  qvDBGrid1->SetTitleAlignment(taLeftJustify);
  qvDBGrid1->SetTitleLines(1);
  qvDBGrid1->SetTitleButtons(false);
  qvDBGrid1->SetTitleFont(Font());
  // The window changes the dataset's rows and fields itself; the grid follows without flicker.
  qvDBGrid1->SuppressDataChanged = true;
  qvDBGrid1->OnDblClick = TNotifyEvent(this, &TqvLookupDlg::qvDBGrid1DblClick);
  qvDBGrid1->OnMouseDown = TMouseEvent(this, &TqvLookupDlg::qvDBGrid1MouseDown);
  qvDBGrid1->OnColumnMoved = TqvColumnMovedEvent(this, &TqvLookupDlg::qvDBGrid1ColumnMoved);

  StatusHeader = new THeaderControl(this);
  // Unaligned, so that the bounds set here and in ArrangeControls hold instead of being decided by
  // the parent's alignment.
  StatusHeader->SetAlign(alNone);
  Place(StatusHeader, "StatusHeader", 56, 252, 185, 21);
  StatusHeader->Hint = "Table Name and current record position";
  StatusHeader->SetShowHint(true);
  StatusHeader->SetTabOrder(3);
  StatusHeader->SetVisible(false);
  // UpdateStatus and ArrangeControls address these two sections by index: 0 holds the table's
  // name, 1 the record position.
  for (int i = 0; i < 2; ++i) StatusHeader->Sections()->Add()->AllowClick = false;

  UserButtonPanel = new TPanel(this);
  Place(UserButtonPanel, "UserButtonPanel", 8, 300, 329, 40);
  UserButtonPanel->SetBevelInner(bvRaised);
  UserButtonPanel->SetBevelOuter(bvLowered);
  UserButtonPanel->SetCaption(String());
  UserButtonPanel->SetTabOrder(2);
  UserButtonPanel->SetVisible(false);
  UserButton1 = new TButton(this);
  Place(UserButton1, "UserButton1", 12, 8, 89, 26, UserButtonPanel);
  // ArrangeControls shows a user button when its caption is not empty, and this caption is not: a
  // button that is not wanted needs its caption cleared before the window is shown. The same goes
  // for the second button.
  UserButton1->SetCaption("UserButton1");
  UserButton1->SetVisible(false);
  UserButton1->OnClick = TNotifyEvent(this, &TqvLookupDlg::UserButton1Click);
  UserButton2 = new TButton(this);
  Place(UserButton2, "UserButton2", 124, 8, 89, 26, UserButtonPanel);
  UserButton2->SetCaption("UserButton2");
  UserButton2->SetVisible(false);
  UserButton2->OnClick = TNotifyEvent(this, &TqvLookupDlg::UserButton2Click);

  // Below the visible area until the layout places them.
  OKBtn = qvCreateDialogButton(this, qvDialogButtonOK);
  OKBtn->SetName("OKBtn");
  OKBtn->SetTop(600);
  OKBtn->SetTabOrder(4);
  OKBtn->SetDefault(true);
  OKBtn->SetVisible(true);
  CancelBtn = qvCreateDialogButton(this, qvDialogButtonCancel);
  CancelBtn->SetName("CancelBtn");
  CancelBtn->SetTop(600);
  CancelBtn->SetTabOrder(5);
  CancelBtn->SetVisible(true);

  // Gets no bounds here; ArrangeControls places it beside the search edit or below the grid,
  // depending on opGroupControls, and leaves it hidden without opShowSearchBy.
  qvKeyCombo1 = new TqvTempKeyCombo(this);
  qvKeyCombo1->SetName("qvKeyCombo1");
  qvKeyCombo1->SetParent(this);
  qvKeyCombo1->SetVisible(false);
  qvKeyCombo1->SetDataSource(DataSource1);
  qvKeyCombo1->SetShowHint(true);
  SortByLabel->SetFocusControl(qvKeyCombo1);
}

// --- What the caller gave ------------------------------------------------------------------------------

void TqvLookupDlg::SetDataSet(TDataSet* Value) {
  // The dataset and the owner component may be one and the same object. The request is then kept,
  // because the window still has to hear of the object's end for the other pointer's sake.
  if (DataSet != nullptr && DataSet != OwnerComponent) DataSet->RemoveFreeNotification(this);
  DataSet = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TqvLookupDlg::SetOwnerComponent(TComponent* Value) {
  // The mirror of SetDataSet: the request stays while DataSet still points to the same component.
  if (OwnerComponent != nullptr && OwnerComponent != DataSet) OwnerComponent->RemoveFreeNotification(this);
  OwnerComponent = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TqvLookupDlg::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, not an else: one freed component can be behind both pointers. The sort,
  // mask and sortability methods check DataSet for null and do nothing after this.
  if (AComponent == DataSet) DataSet = nullptr;
  if (AComponent == OwnerComponent) OwnerComponent = nullptr;
}

// --- Showing -----------------------------------------------------------------------------------------

bool TqvLookupDlg::IsWindowsNT() {
  OSVERSIONINFOA Version{};
  // GetVersionExA needs the structure's size filled in beforehand and fails without it; a failed
  // call counts as not being of the NT family.
  Version.dwOSVersionInfoSize = sizeof Version;
  return GetVersionExA(&Version) && Version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

void TqvLookupDlg::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    default: TForm::Dispatch(Message);
  }
}

// On the NT family the first change of the showing state makes the window anew instead of
// showing it: the new window's own change is handled as usual (the form's show comes with it), and
// the first window goes without ever having been seen. Later changes are handled as usual.
void TqvLookupDlg::CMShowingChanged(TMessage& Message) {
  if (!FWindowRecreated && IsWindowsNT()) {
    // Set before the window is made anew, because the new window's showing change comes through
    // this method too and would otherwise recreate it again and again.
    FWindowRecreated = true;
    RecreateWnd();
    return;
  }
  // Goes to the base class's Dispatch directly; the window's own would lead straight back here.
  TForm::Dispatch(Message);
}


// Decides whether the sort combo is offered at all (DoShow drops opShowSearchBy when this is
// false) and whether ApplySortOrder looks for sort fields. The client dataset is recognised by its
// class name, so its header is not needed here.
bool TqvLookupDlg::SortableDataSet() {
  if (DataSet == nullptr) return false;
  return IsTable(DataSet) || DataSet->InheritsFrom("TClientDataSet") || IsPublishedProp(DataSet, "IndexDefs") ||
         qvKeyCombo1->UsesFieldSort(DataSet);
}

// Runs after OnInitDialog in DoShow, so label captions, hints and a font style set by that handler
// are replaced by the texts and style of qvIntl.
void TqvLookupDlg::ApplyIntlStrings() {
  TqvIntl* Intl = qvIntl;
  TqvSearchDialogIntl* Texts = Intl->SearchDialog();
  Font()->SetStyle(Intl->DialogFontStyle);
  // Given to the titles again because the style has just changed since the constructor did so.
  qvDBGrid1->SetTitleFont(Font());
  SearchCharacterLabel->SetCaption(Texts->SearchCharLabel);
  SortByLabel->SetCaption(Texts->SearchByLabel);
  qvIncrementalSearch1->Hint = Texts->SearchCharHint;
  qvKeyCombo1->Hint = Texts->SearchByHint;
}

void TqvLookupDlg::ApplySearchPictureMask() {
  if (!PictureMaskFromField || DataSet == nullptr) return;
  String Field = qvIncrementalSearch1->SearchField();
  if (Field.empty()) return;
  String Mask;
  bool AutoFill = true, UseMask = true;
  qvGetPictureMaskInfo(qvGetPictureMaskSource(OwnerComponent, DataSet), Field, true, Mask, AutoFill, UseMask);
  // A mask that is not to be used is cleared rather than left alone; otherwise the mask of the
  // previous search field would go on limiting what can be typed.
  qvIncrementalSearch1->PictureMask = UseMask ? Mask : String();
  qvIncrementalSearch1->PictureMaskAutoFill = AutoFill;
}

void TqvLookupDlg::DoShow() {
  // While this is set, qvKeyCombo1Change leaves the text of the search edit alone. The guard
  // resets it also when a handler throws.
  FShowing = true;
  TScopeGuard Shown([&] { FShowing = false; });
  if (!SortableDataSet()) Options.Exclude(opShowSearchBy);

  TRect Work;
  qvGetWorkArea(Work);
  int ScreenWidth = GetSystemMetrics(SM_CXSCREEN), ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Zero means as large as the screen allows. On a screen of 1920 by 1080, a MaxWidth of 0 or 3000
  // becomes 1880 and 500 stays 500; a MaxHeight of 0 becomes 880.
  MaxWidth = MaxWidth == 0 ? ScreenWidth - 40 : std::min(MaxWidth, ScreenWidth - 40);
  MaxHeight = MaxHeight == 0 ? ScreenHeight - 200 : std::min(MaxHeight, ScreenHeight - 200);
  // The final size is not known before ArrangeControls, so the limits stand in for it: a work area
  // from 0 to 1920 and a MaxWidth of 500 give (1920 - 540) / 2 = 690. Both functions read the
  // limits when called, so they follow a change made by OnInitDialog.
  auto CentredLeft = [&] { return (Work.Left + Work.Right - MaxWidth - 40) / 2; };
  auto CentredTop = [&] { return std::max(0, (Work.Top + Work.Bottom - MaxHeight - 200) / 2); };
  SetLeft(CentredLeft());
  SetTop(CentredTop());
  int FirstLeft = Left(), FirstTop = Top();

  if (OwnerComponent != nullptr && OwnerComponent->InheritsFrom("TqvDBLookupComboDlg") &&
      IsPublishedProp(OwnerComponent, "SearchDelay"))
    qvIncrementalSearch1->SearchDelay = int(GetOrdProp(OwnerComponent, "SearchDelay"));
  qvIncrementalSearch1->OnPerformCustomSearch =
      TqvPerformSearchEvent::FromMethod(qvGetPerformCustomSearchEvent(OwnerComponent));

  FRequestedLeft = -1;
  // Runs until the window has been activated once; a later showing does not call the handler
  // again.
  if (OnInitDialog && !FActivated) {
    int WidthBefore = MaxWidth, HeightBefore = MaxHeight;
    OnInitDialog(this);
    // The window is centred again for a changed limit, but not when the handler has moved that
    // edge itself.
    if (MaxWidth != WidthBefore && Left() == FirstLeft) SetLeft(CentredLeft());
    if (MaxHeight != HeightBefore && Top() == FirstTop) SetTop(CentredTop());
    // A left edge that now differs from the first one is kept for ArrangeControls, which otherwise
    // centres the finished window.
    if (Left() != FirstLeft) FRequestedLeft = Left();
  }

  // Done before the data source gets its dataset, so that an unused combo does not follow it.
  if (!Options.Contains(opShowSearchBy)) qvKeyCombo1->SetDataSource(nullptr);
  DataSource1->SetDataSet(DataSet);
  ApplyIntlStrings();
  ApplySortOrder();
  ApplySearchPictureMask();
  ArrangeControls(false);
  if (Options.Contains(opShowSearchBy)) qvKeyCombo1->RefreshItems(qvDBGrid1);
  // Takes the present order as the starting point, so that opening the window does not count as a
  // sort change and OnSortChange waits for a really new order.
  qvKeyCombo1->NoteOrder();
  TForm::DoShow();
}

TTable* TqvLookupDlg::StatusTable() {
  auto* Table = dynamic_cast<TTable*>(DataSource1->DataSet());
  return Table != nullptr && Table->Active() && Table->IsSequenced() ? Table : nullptr;
}

void TqvLookupDlg::UpdateStatus() {
  // The data source exists before the status line and can report a change while the constructor is
  // still running, hence the null test.
  if (StatusHeader == nullptr || !StatusHeader->Visible()) return;
  TTable* Table = StatusTable();
  if (Table == nullptr) return;
  // Brings the table's cursor to the current record before the record number is read from it.
  Table->UpdateCursorPos();
  String Name = Table->TableName();
  while (!Name.empty() && Name.back() == '\0') Name.pop_back();
  TqvSearchDialogIntl* Texts = qvIntl->SearchDialog();
  StatusHeader->Sections()->Items(0)->SetText(Name);
  StatusHeader->Sections()->Items(1)->SetText(Texts->StatusRecLabel + " " + IntToStr(Table->RecNo()) + " " +
                                               Texts->StatusOfLabel + " " + IntToStr(Table->RecordCount()));
}

void TqvLookupDlg::Activate() {
  // Done at the first activation alone, so that coming back to the window neither moves the focus
  // nor types the initial text over what the user has entered.
  if (!FActivated) {
    if (qvIncrementalSearch1->Visible()) qvIncrementalSearch1->SetFocus();
    UpdateStatus();
    FActivated = true;
    if (!InitialText.empty()) {
      qvIncrementalSearch1->SetText(InitialText);
      // Without match text the caret goes behind the initial text, so typing continues it: after
      // "Sm" the caret stands at 2 and an "i" gives "Smi".
      if (qvIncrementalSearch1->ShowMatchText) qvIncrementalSearch1->ExecuteSearch();
      else qvIncrementalSearch1->SetSelStart(int(InitialText.size()));
    }
  }
  TForm::Activate();
}

// --- Layout ------------------------------------------------------------------------------------------

void TqvLookupDlg::ArrangeControls(bool WidthsOnly) {
  bool ShowButtons = Options.Contains(opShowOKCancel);
  bool Caption1 = !UserButton1->Caption().empty(), Caption2 = !UserButton2->Caption().empty();
  // Minimum is the narrowest grid under which the buttons still fit. With OK and Cancel 80 wide
  // and one user button of 89 it is 80 + 80 + 18 + 89 + 30 = 297.
  int Minimum = SortByLabel->Left() + SortByLabel->Width() + 3;
  if (ShowButtons) {
    Minimum = OKBtn->Width() + CancelBtn->Width() + 18;
    if (Caption1) Minimum += UserButton1->Width() + 30;
    if (Caption2) Minimum += UserButton2->Width() + 30;
  } else if (Caption1 && Caption2) {
    // The 35 is the spacing used in the panel below: 10 before the first button, 15 between the
    // two and 10 after the second.
    Minimum = std::max(Minimum, UserButton1->Width() + UserButton2->Width() + 35);
  } else if (Caption1 || Caption2) {
    Minimum = std::max(Minimum, (Caption1 ? UserButton1 : UserButton2)->Width() + 35);
  }
  bool Status = Options.Contains(opShowStatusBar);
  if (Status) Minimum = std::max(Minimum, StatusHeader->Width());

  // The column widths are read just below, so the grid needs its window handle and a layout that
  // matches the present fields first.
  qvDBGrid1->HandleNeeded();
  qvDBGrid1->RebuildLayout();
  auto ColumnsWidth = [&] {
    // Room for a vertical scroll bar is counted in whether or not one shows. With a bar of 17 and
    // columns of 11, 100 and 120 with lines of 1, the sum is 17 + 4 + 12 + 101 + 121 = 255.
    int Sum = GetSystemMetrics(SM_CXVSCROLL) + 4;
    for (int i = 0; i < qvDBGrid1->ColCount(); ++i) Sum += qvDBGrid1->ColWidths(i) + qvDBGrid1->GridLineWidth();
    return Sum;
  };
  int Wanted = ColumnsWidth();
  // The width before any stretching; it decides below whether the horizontal scroll bar can go.
  int FirstWanted = Wanted;
  if (Wanted < Minimum && qvDBGrid1->ColCount() > 0) {
    int Last = qvDBGrid1->ColCount() - 1;
    // The last column takes up the difference: for 255 wanted and a minimum of 297 it grows by 42.
    // The sum is then measured again instead of assumed.
    qvDBGrid1->SetColWidths(Last, qvDBGrid1->ColWidths(Last) + Minimum - Wanted);
    Wanted = ColumnsWidth();
  }
  // After a sort change the window keeps its size and place, so that it does not jump while the
  // user works in it.
  if (WidthsOnly) return;

  int ScreenWidth = GetSystemMetrics(SM_CXSCREEN), ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Limited again because OnInitDialog may have changed the limits after DoShow did this.
  MaxWidth = MaxWidth == 0 ? ScreenWidth - 40 : std::min(MaxWidth, ScreenWidth - 40);
  MaxHeight = MaxHeight == 0 ? ScreenHeight - 200 : std::min(MaxHeight, ScreenHeight - 200);
  // Minimum wins over MaxWidth: 500 wanted, a limit of 200 and a minimum of 297 give 297, as the
  // buttons would not fit otherwise.
  int GridWidth = std::max(std::min(Wanted, MaxWidth), Minimum);
  qvDBGrid1->SetHeight(MaxHeight);
  qvDBGrid1->SetWidth(GridWidth);
  if (GridWidth >= FirstWanted) qvDBGrid1->SetShowHorzScrollBar(false);
  // Comes after the full height and the scroll bar are settled, because the bar takes height away
  // from the rows.
  qvDBGrid1->FitHeightToRows();

  int Dpi = Screen->PixelsPerInch();
  SearchCharacterLabel->SetTop(8);
  // The label's height is scaled with the screen: at 96 dots per inch the edit stands at 8 + 13 +
  // 3 = 24, at 120 at 8 + 16 + 3 = 27.
  qvIncrementalSearch1->SetTop(MulDiv(13, Dpi, 96) + SearchCharacterLabel->Top() + 3);
  qvIncrementalSearch1->SetLeft(qvDBGrid1->Left());
  qvDBGrid1->SetTop(qvIncrementalSearch1->Top() + qvIncrementalSearch1->Height() + 8);
  // Bottom is the lower edge of what has been placed so far. The status line and an ungrouped
  // combo push it down, and the buttons and the window's height are measured from it.
  int Bottom = qvDBGrid1->Top() + qvDBGrid1->Height();

  if (Status && StatusTable() != nullptr) StatusHeader->SetVisible(true);
  if (StatusHeader->Visible()) {
    // Against the grid's lower edge above buttons; apart from it when it ends the window.
    int Top = ShowButtons || Caption1 || Caption2 ? Bottom - 1 : Bottom + 10;
    StatusHeader->SetBounds(qvDBGrid1->Left(), Top, GridWidth, StatusHeader->Height());
    StatusHeader->Sections()->Items(0)->SetWidth(GridWidth / 2);
    // The second section gets the remainder, so an odd width is used up: 301 splits into 150 and
    // 151.
    StatusHeader->Sections()->Items(1)->SetWidth(GridWidth - GridWidth / 2);
    Bottom = StatusHeader->Top() + StatusHeader->Height();
    // Needed here because UpdateStatus does nothing while the line is hidden.
    UpdateStatus();
  }

  bool SearchBy = Options.Contains(opShowSearchBy);
  if (!SearchBy) {
    qvIncrementalSearch1->SetWidth(GridWidth);
  } else if (Options.Contains(opGroupControls)) {
    // Edit and combo share the row above the grid with a gap of 20: a grid of 329 gives each 154,
    // and the combo starts at 8 + 154 + 20 = 182. Bottom stays as it is, since nothing is added
    // below the grid.
    int Half = (GridWidth - 20) / 2;
    qvIncrementalSearch1->SetWidth(Half);
    qvKeyCombo1->SetBounds(qvIncrementalSearch1->Left() + Half + 20, qvIncrementalSearch1->Top(), Half,
                           qvKeyCombo1->Height());
    SortByLabel->SetBounds(SearchCharacterLabel->Left() + Half + 20, SearchCharacterLabel->Top(), SortByLabel->Width(),
                           SortByLabel->Height());
    SortByLabel->SetVisible(true);
    qvKeyCombo1->SetVisible(true);
    // Puts the combo between the search edit and the grid for the Tab key, as it stands on the
    // screen.
    qvKeyCombo1->SetTabOrder(1);
  } else {
    qvIncrementalSearch1->SetWidth(GridWidth);
    SortByLabel->SetBounds(SearchCharacterLabel->Left(), Bottom + 8, SortByLabel->Width(), SortByLabel->Height());
    qvKeyCombo1->SetBounds(qvDBGrid1->Left(), SortByLabel->Top() + SortByLabel->Height() + 3, GridWidth,
                           qvKeyCombo1->Height());
    SortByLabel->SetVisible(true);
    qvKeyCombo1->SetVisible(true);
    Bottom = qvKeyCombo1->Top() + qvKeyCombo1->Height();
  }

  if (Caption1 || Caption2) {
    // Bottom is not moved on, because OK and Cancel share this row. The panel starts 5 lower and
    // its buttons 8 inside it, which matches the 13 used for OK and Cancel.
    UserButtonPanel->SetTop(Bottom + 5);
    UserButtonPanel->SetLeft(qvDBGrid1->Left());
    int Right = 0;
    if (Caption1) {
      UserButton1->SetLeft(10);
      UserButton1->SetVisible(true);
      Right = UserButton1->Left() + UserButton1->Width();
    }
    if (Caption2) {
      // With both buttons 89 wide the first spans 10 to 99 and the second 114 to 203, so the panel
      // is 213 wide beside OK and Cancel. A second button alone starts at 15.
      UserButton2->SetLeft(Right > 0 ? Right + 15 : 15);
      UserButton2->SetVisible(true);
      Right = UserButton2->Left() + UserButton2->Width();
    }
    UserButtonPanel->SetWidth(ShowButtons ? Right + 10 : GridWidth);
    UserButtonPanel->SetVisible(true);
  }

  int FormWidth = qvDBGrid1->Left() + GridWidth + 7;
  SetClientWidth(FormWidth);
  if (ShowButtons) {
    int Top = Bottom + 13;
    // In the narrowest window OK and Cancel move 5 to the right, which leaves more room between
    // them and the user buttons' panel.
    int Shift = GridWidth == Minimum ? 5 : 0;
    OKBtn->SetTabStop(true);
    CancelBtn->SetTabStop(true);
    OKBtn->SetBounds(FormWidth - 2 * OKBtn->Width() - 28 + Shift, Top, OKBtn->Width(), OKBtn->Height());
    CancelBtn->SetBounds(FormWidth - OKBtn->Width() - 15 + Shift, Top, CancelBtn->Width(), CancelBtn->Height());
    // The lower of the two, OK or the panel, decides the height.
    SetClientHeight(std::max(OKBtn->Top() + OKBtn->Height(),
                             (Caption1 || Caption2) ? UserButtonPanel->Top() + UserButtonPanel->Height() : 0) +
                    9);
  } else if (Caption1 || Caption2) {
    SetClientHeight(UserButtonPanel->Top() + UserButtonPanel->Height() + 9);
  } else {
    // The two buttons stay out of sight, still pressed by Enter and Escape.
    OKBtn->SetTop(600);
    CancelBtn->SetTop(600);
    SetClientHeight(Bottom + 9);
  }
  // Has to follow the setting of the client width, since the centre is worked out from the
  // window's final width.
  SetLeft(FRequestedLeft >= 0 ? FRequestedLeft : (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2);

  // In the grouped layout the sort label begins just 20 beyond the edit's half, so a long search
  // label could run into it.
  if (SearchBy && Options.Contains(opGroupControls) && qvIncrementalSearch1->Width() < SearchCharacterLabel->Width())
    SearchCharacterLabel->SetCaption(qvIntl->SearchDialog()->SearchCharShortLabel);
}

// --- Sort order ----------------------------------------------------------------------------------------

void TqvLookupDlg::SearchFieldFromFirstColumn() {
  // A grid without fields leaves the search field as it was.
  if (qvDBGrid1->GetFieldCount() == 0) return;
  if (TField* First = qvDBGrid1->GetFields(0)) qvIncrementalSearch1->SetSearchField(First->FieldName());
}

void TqvLookupDlg::ApplySortOrder() {
  if (DataSet == nullptr) return;
  auto* Table = dynamic_cast<TTable*>(DataSet);
  // This choice lasts for a dataset that cannot be sorted; for a sortable one the field is cleared
  // below and taken from the sort order.
  if (!qvDBGrid1->UseTFields() && !(Table != nullptr && Table->IndexFieldCount() > 0)) SearchFieldFromFirstColumn();
  bool FieldSort = qvKeyCombo1->UsesFieldSort(DataSet);
  if (!SortableDataSet()) return;

  // Cleared first, so that the field of the former order does not remain when the new one yields
  // no field.
  qvIncrementalSearch1->SetSearchField(String());
  std::vector<TField*> Sorted;
  if (Table != nullptr) {
    // The sort fields come from one of three places: a table's index fields, the combo's text
    // turned from a display label into a field name, or the IndexName property read as a list of
    // field names.
    Sorted = FieldsOf(DataSet, Table->IndexFields());
  } else if (DataSet->InheritsFrom("TClientDataSet") || !IsPublishedProp(DataSet, "IndexDefs") || FieldSort) {
    String Name = qvFieldNameFromDisplayLabel(DataSet, qvKeyCombo1->Text());
    if (TField* F = DataSet->FindField(Name)) Sorted.push_back(F);
  } else if (IsPublishedProp(DataSet, "IndexName")) {
    Sorted = FieldsOf(DataSet, GetStrProp(DataSet, "IndexName"));
  }

  bool Reorder = !Options.Contains(opDisableReorderColumns);
  // Moving fields one at a time would let the grid react to each step. The guard ends this on the
  // early return and on an exception too.
  DataSet->DisableControls();
  TScopeGuard Enable([&] { DataSet->EnableControls(); });
  if (qvDBGrid1->UseTFields()) {
    if (Sorted.empty()) return;
    // Applied again before the sort fields move to the front, so that the new order starts from
    // the chosen columns and not from the previous sort.
    qvApplySelectedToFields(DataSet, qvDBGrid1->Selected());
    int Position = 0;
    for (TField* F : Sorted) {
      // A hidden field uses up no position: with A hidden, a sort by A, B, C puts B at 0 and C at
      // 1.
      if (!F->Visible()) continue;
      if (Reorder) F->SetIndex(Position++);
    }
    qvIncrementalSearch1->SetSearchField(Sorted.front()->FieldName());
  } else {
    TStrings* Lines = qvDBGrid1->Selected();
    bool First = true;
    for (std::size_t i = 0; i < Sorted.size(); ++i) {
      // Looked up anew for each field because earlier moves shift the lines. With lines Name,
      // City, Zip and a sort by Zip, City, the first round gives Zip, Name, City and the second
      // Zip, City, Name. A sort field without a line is passed over, and the first one that has a
      // line becomes the search field.
      int Index = -1;
      if (!qvFindSelectedField(Lines, Sorted[i]->FieldName(), Index)) continue;
      if (Reorder && Index != int(i) && int(i) < Lines->Count()) {
        String Line = Lines->Strings(Index);
        Lines->Delete(Index);
        Lines->Insert(int(i), Line);
      }
      if (First) qvIncrementalSearch1->SetSearchField(Sorted[i]->FieldName());
      First = false;
    }
    qvDBGrid1->SetSelected(Lines);
  }
}

void TqvLookupDlg::qvKeyCombo1Change(TObject*) {
  // Text typed for the old search field means nothing in the new one; during DoShow it is kept.
  if (!FShowing) qvIncrementalSearch1->Clear();
  ApplySortOrder();
  ApplySearchPictureMask();
  ArrangeControls(true);
  // While the list is open the focus stays in the combo, so the user can go on through its entries
  // with the arrow keys.
  if (!qvKeyCombo1->IsDroppedDown() && qvIncrementalSearch1->CanFocus()) qvIncrementalSearch1->SetFocus();
  if (OnSortChange) OnSortChange(this);
}

// --- Keys, mouse and closing -----------------------------------------------------------------------------

void TqvLookupDlg::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // The key sent on to the grid comes back here through the form's preview; without the flag it
  // would be sent again without end. Keys pressed in the combo are its own.
  if (FPassingKey || ActiveControl() == qvKeyCombo1) return;
  switch (Key) {
    case VK_RETURN:
      // Moving the focus first makes the control that had it handle its exit before the window
      // closes.
      if (OKBtn->CanFocus()) OKBtn->SetFocus();
      SetModalResult(mrOk);
      Key = 0;
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: {
      // The grid moves while the focus stays where it is (in the search edit).
      if (ActiveControl() == qvDBGrid1) break;
      // SendMessageA returns after the grid has dealt with the key, so the flag covers the whole
      // of it, and the guard clears it even if a handler throws.
      FPassingKey = true;
      TScopeGuard Passed([&] { FPassingKey = false; });
      SendMessageA(qvDBGrid1->Handle(), WM_KEYDOWN, Key, 0);
      Key = 0;
      break;
    }
    default:
      break;
  }
  (void)Shift;
}

void TqvLookupDlg::FormKeyUp(TObject*, WORD& Key, TShiftState) {
  // FormKeyDown leaves the combo's keys alone, so Enter and Escape there end the choice instead of
  // the dialog: the list closes and the search edit gets the focus.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && ActiveControl() == qvKeyCombo1) {
    qvKeyCombo1->SetDroppedDown(false);
    if (qvIncrementalSearch1->CanFocus()) qvIncrementalSearch1->SetFocus();
  }
}

void TqvLookupDlg::FormCloseQuery(TObject*, bool& CanClose) {
  // An Enter or Escape meant for the open list must not close the whole window.
  if (qvKeyCombo1->IsDroppedDown()) {
    CanClose = false;
    return;
  }
  // With a search delay, Enter can arrive before the typed text has been searched for. The waiting
  // search runs now, so that OnCloseDialog and the caller find the dataset on the matching record.
  qvIncrementalSearch1->FlushPendingSearch();
  if (OnCloseDialog) OnCloseDialog(this);
}

void TqvLookupDlg::qvDBGrid1DblClick(TObject*) {
  // In a grid that can be edited a double click belongs to the cell and does not choose the row.
  if (qvDBGrid1->CanEditGrid()) return;
  // On a memo cell the double click is left to the memo's own dialog, unless that is switched off.
  if (FMemoClicked && !qvDBGrid1->MemoAttributes().Contains(mDisableDialog)) return;
  SetModalResult(mrOk);
}

void TqvLookupDlg::qvDBGrid1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  int Col = -1, Row = -1;
  qvDBGrid1->CellAtPoint(X, Y, Col, Row);
  // The mouse press comes before the double click it belongs to, so qvDBGrid1DblClick finds here
  // whether that click was on a memo. A point off the cells counts as none.
  FMemoClicked = Col >= 0 && Row >= 0 && qvDBGrid1->IsMemoCell(Col, Row);
}

void TqvLookupDlg::qvDBGrid1ColumnMoved(TObject*, int, int) {
  // With the dataset's own fields the search field stays with the sort order, wherever the columns
  // are dragged.
  if (!qvDBGrid1->UseTFields()) SearchFieldFromFirstColumn();
}

void TqvLookupDlg::UserButton1Click(TObject*) {
  // The click sets no modal result: the window stays open unless the handler closes it.
  if (OnUserButton1Click) OnUserButton1Click(this, DataSource1->DataSet());
}

void TqvLookupDlg::UserButton2Click(TObject*) {
  if (OnUserButton2Click) OnUserButton2Click(this, DataSource1->DataSet());
}
