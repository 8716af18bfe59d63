// This file implements TkwBarCustomizingForm, the customizing window of the bar managers, and the
// module-level operations that open, close and refresh it.
#include "kwBarCustomizingForm.h"

#include <algorithm>

#include "Dialogs.h"
#include "Format.h"
#include "kjBase.h"
#include "kwBarButton.h"
#include "kwBarCombo.h"
#include "kwBarItemAddEditor.h"
#include "kwBarCustomizingPopup.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarNameEd.h"
#include "kwBarPopupMenu.h"
#include "kwBarSubItem.h"
#include "kwBarSubMenuEditor.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "kwCustomizeStrings.h"

namespace {
// Runs the single customizing window and turns its clicks into calls on the bar manager it was
// opened for. The constructor builds the pages and fills them from the manager; design mode adds
// popup menus and two more pages. The lists hold plain pointers to bars and items, so the
// functions that RegisterBarCustomizing installs as hooks refresh or drop rows when those objects
// change or go. OpenForm names the open window, and Closing keeps the end of the window and the
// end of customizing mode from starting each other again. FUpdating marks the time when controls
// are loaded, so their handlers do not write the values back.
constexpr TResStringRec kwSCustomizeCaption{KW_IDS_CZ_CUSTOMIZE};
constexpr TResStringRec kwSToolbarsPage{KW_IDS_CZ_TOOLBARS_PAGE};
constexpr TResStringRec kwSCommandsPage{KW_IDS_CZ_COMMANDS_PAGE};
constexpr TResStringRec kwSOptionsPage{KW_IDS_CZ_OPTIONS_PAGE};
constexpr TResStringRec kwSClose{KW_IDS_CZ_CLOSE};
constexpr TResStringRec kwSToolbars{KW_IDS_CZ_TOOLBARS};
constexpr TResStringRec kwSNew{KW_IDS_CZ_NEW};
constexpr TResStringRec kwSRename{KW_IDS_CZ_RENAME};
constexpr TResStringRec kwSDelete{KW_IDS_CZ_DELETE};
constexpr TResStringRec kwSReset{KW_IDS_CZ_RESET};
constexpr TResStringRec kwSCategories{KW_IDS_CZ_CATEGORIES};
constexpr TResStringRec kwSCommands{KW_IDS_CZ_COMMANDS};
constexpr TResStringRec kwSDescription{KW_IDS_CZ_DESCRIPTION};
constexpr TResStringRec kwSPersonalized{KW_IDS_CZ_PERSONALIZED};
constexpr TResStringRec kwSRecentFirst{KW_IDS_CZ_RECENT_FIRST};
constexpr TResStringRec kwSFullMenus{KW_IDS_CZ_FULL_MENUS};
constexpr TResStringRec kwSResetUsage{KW_IDS_CZ_RESET_USAGE};
constexpr TResStringRec kwSOther{KW_IDS_CZ_OTHER};
constexpr TResStringRec kwSLargeIcons{KW_IDS_CZ_LARGE_ICONS};
constexpr TResStringRec kwSShowTips{KW_IDS_CZ_SHOW_TOOLTIPS};
constexpr TResStringRec kwSShortCutTips{KW_IDS_CZ_SHORTCUT_TIPS};
constexpr TResStringRec kwSMenuAnimations{KW_IDS_CZ_MENU_ANIMATIONS};
// The order must match TkwBarMenuAnimations: the combo box row is cast to that type, and the
// manager's value is cast back to a row.
constexpr TResStringRec kwSAnimations[] = {{KW_IDS_CZ_ANIM_NONE}, {KW_IDS_CZ_ANIM_RANDOM}, {KW_IDS_CZ_ANIM_UNFOLD},
                                          {KW_IDS_CZ_ANIM_SLIDE}, {KW_IDS_CZ_ANIM_FADE}};
constexpr TResStringRec kwSCustomBar{KW_IDS_CZ_CUSTOM_BAR};
constexpr TResStringRec kwSDeleteBar{KW_IDS_CZ_DELETE_BAR};
constexpr TResStringRec kwSModify{KW_IDS_DM_MODIFY};
constexpr TResStringRec kwSDeleteCategory{KW_IDS_DM_DELETE_CATEGORY};
constexpr TResStringRec kwSClearCategory{KW_IDS_DM_CLEAR_CATEGORY};

String DesignString(int Id) {
  TResStringRec rec{Id};
  return GetLocalizedResourceString(&rec);
}

// The open window, whether it is being destroyed, and the owner forms it disabled.
TkwBarCustomizingForm* OpenForm = nullptr;
// Set while the window or the customizing mode is already being ended, so that the call coming
// back from the other side does not free the form twice.
bool Closing = false;
std::vector<HWND> DisabledWindows;

// Undoes the disabling done in ShowCustomizingForm. A form may have been destroyed meanwhile,
// hence the IsWindow test; the cleared list makes a second call do nothing, which matters because
// both FormClose and ShowCustomizingForm call this.
void EnableDisabledWindows() {
  for (HWND wnd : DisabledWindows)
    if (IsWindow(wnd)) EnableWindow(wnd, TRUE);
  DisabledWindows.clear();
}

// The width of a text without its ampersands in the manager's font on the screen.
int CaptionWidth(TkwBarManager* Manager, const String& Caption) {
  // A bitmap's canvas can measure before any window of the form exists.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Manager->Font());
  return measure.Canvas()->TextWidth(RemoveAmpersands(Caption));
}

// Creates a control and places it on Parent. The new control is owned by Parent's owner, so what
// sits on a page belongs to the form; the form itself has no owner, so it owns its direct
// children.
template <class T>
T* Make(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* control = new T(Parent->Owner() ? Parent->Owner() : Parent);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

// A section heading: its text, then a line from the text's right edge to Right.
TBevel* Heading(TWinControl* Parent, const String& Text, int Left, int Top, int Right, TLabel*& Label) {
  Label = Make<TLabel>(Parent, Left, Top, 10, 14);
  // The width of 10 given above is provisional: automatic sizing and the caption set the real one,
  // which the line's start is computed from.
  Label->SetAutoSize(true);
  Label->SetCaption(Text);
  int start = Left + Label->Width();
  // A label at 8 that is 60 wide with Right at 352 gives a line from 68, 284 pixels long. A text
  // reaching past Right still leaves a width of 1.
  TBevel* bevel = Make<TBevel>(Parent, start, Top + 7, std::max(Right - start, 1), 2);
  bevel->SetShape(bsTopLine);
  return bevel;
}
}  // namespace

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarCustomizingForm)

TkwBarCustomizingForm::TkwBarCustomizingForm(TkwBarManager* Manager) : TForm(nullptr, true), FManager(Manager) {
  SetBorderStyle(bsDialog);
  // Only the name and character set follow the manager; the font size is not taken over, since the
  // layout below uses fixed pixel positions.
  Font()->SetName(Manager->Font()->Name());
  Font()->SetCharset(Manager->Font()->Charset());
  SetCaption(GetLocalizedResourceString(&kwSCustomizeCaption));
  SetClientWidth(380);
  SetClientHeight(328);
  SetPosition(poScreenCenter);

  PageControl = Make<TPageControl>(this, 6, 6, 368, 284);
  auto page = [&](const TResStringRec* Caption) {
    auto* sheet = new TTabSheet(this);
    sheet->SetPageControl(PageControl);
    sheet->SetCaption(GetLocalizedResourceString(Caption));
    return sheet;
  };
  TabSheet1 = page(&kwSToolbarsPage);
  TabSheet2 = page(&kwSCommandsPage);
  TabSheet3 = page(&kwSOptionsPage);
  PageControl->SetActivePage(TabSheet1);
  PageControl->OnChange = TNotifyEvent(this, &TkwBarCustomizingForm::PageControlChange);

  String close = GetLocalizedResourceString(&kwSClose);
  int closeWidth = CaptionWidth(Manager, close) + 49;
  // The width follows the caption, and the button's right edge stays on that of the page control,
  // at 6 + 368 = 374.
  BClose = Make<TButton>(this, PageControl->Left() + PageControl->Width() - closeWidth, 298, closeWidth, 23);
  BClose->SetCaption(close);
  BClose->Cancel = true;
  BClose->OnClick = TNotifyEvent(this, &TkwBarCustomizingForm::BCloseClick);
  BHelp = Make<TBitBtn>(this, PageControl->Left(), 298, 23, 23);
  BHelp->OnClick = TNotifyEvent(this, &TkwBarCustomizingForm::BHelpClick);
  UpdateHelpButton();

  BuildToolbarsPage();
  BuildCommandsPage();
  // The design menus attach to the two lists of the commands page, so that page must be built
  // first.
  if (Manager->IsDesigning()) BuildDesignMenus();
  BuildOptionsPage();
  if (Manager->IsDesigning()) {
    BuildAllCommandsPage();
    BuildGroupsPage();
  }
  OnClose = TCloseEvent(this, &TkwBarCustomizingForm::FormClose);

  // Filling waits until all pages exist: FillCategories also fills the commands and clears the
  // description, and UpdateOptions touches the controls of both option panels.
  FillBars();
  FillCategories();
  UpdateStyle();
  UpdateOptions();
  UpdateBarButtons();
}

// When the window goes first, the manager is told to leave customizing mode. Should that call come
// back to ShowCustomizingForm, Closing keeps it from freeing this form again. When
// ShowCustomizingForm started the destruction, Closing is already set and the manager is not
// called.
TkwBarCustomizingForm::~TkwBarCustomizingForm() {
  if (!Closing) {
    Closing = true;
    if (FManager) FManager->SetCustomizing(false);
  }
  Closing = false;
  // ShowCustomizingForm clears the pointer before it frees the form; this covers the case where
  // the window was closed by itself.
  if (OpenForm == this) OpenForm = nullptr;
}

void TkwBarCustomizingForm::BuildToolbarsPage() {
  LabelToobars = Make<TLabel>(TabSheet1, 8, 6, 200, 14);
  LabelToobars->SetCaption(GetLocalizedResourceString(&kwSToolbars));
  BarsListBox = Make<TCheckListBox>(TabSheet1, 8, 22, 224, 222);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  BarsListBox->SetItemHeight(measure.Canvas()->TextHeight("0") + 2);
  BarsListBox->OnClick = TNotifyEvent(this, &TkwBarCustomizingForm::UpdateBarButtons);
  LabelToobars->SetFocusControl(BarsListBox);
  auto button = [&](const TResStringRec* Caption, int Top, void (TkwBarCustomizingForm::*Handler)(TObject*)) {
    auto* b = Make<TButton>(TabSheet1, 242, Top, 106, 23);
    b->SetCaption(GetLocalizedResourceString(Caption));
    b->OnClick = TNotifyEvent(this, Handler);
    return b;
  };
  BBarNew = button(&kwSNew, 22, &TkwBarCustomizingForm::BBarNewClick);
  BBarRename = button(&kwSRename, 52, &TkwBarCustomizingForm::BBarRenameClick);
  BBarDelete = button(&kwSDelete, 82, &TkwBarCustomizingForm::BBarDeleteClick);
  BBarReset = button(&kwSReset, 112, &TkwBarCustomizingForm::BBarResetClick);
  // The button resets a bar to an earlier state, which is offered to users at run time only, and
  // only if the manager can do it.
  BBarReset->SetVisible(!FManager->IsDesigning() && FManager->CanReset());
}

void TkwBarCustomizingForm::BuildCommandsPage() {
  LabelCategories = Make<TLabel>(TabSheet2, 8, 6, 130, 14);
  LabelCategories->SetCaption(GetLocalizedResourceString(&kwSCategories));
  LCategories = Make<TListBox>(TabSheet2, 8, 22, 130, 176);
  LCategories->OnClick = TNotifyEvent(this, &TkwBarCustomizingForm::LCategoriesClick);
  // A label's access key moves the focus to the control named here, so the list must exist before
  // this line.
  LabelCategories->SetFocusControl(LCategories);
  LabelCommands = Make<TLabel>(TabSheet2, 146, 6, 200, 14);
  LabelCommands->SetCaption(GetLocalizedResourceString(&kwSCommands));
  LCommands = Make<TCommandsListBox>(TabSheet2, 146, 22, 206, 176);
  LCommands->BarManager = FManager;
  LCommands->OnClick = TNotifyEvent(this, &TkwBarCustomizingForm::LCommandsClick);
  LabelCommands->SetFocusControl(LCommands);
  Bevel1 = Heading(TabSheet2, GetLocalizedResourceString(&kwSDescription), 8, 206, 352, LabelDescription);
  DescriptionLabel = Make<TLabel>(TabSheet2, 8, 224, 344, 28);
  DescriptionLabel->SetAutoSize(false);
  DescriptionLabel->SetWordWrap(true);
  // The bounds are set once more after automatic sizing is off, so the label keeps two lines' room
  // whatever size it took before.
  DescriptionLabel->SetBounds(8, 224, 344, 28);
}

// Builds two panels on the same spot, of which UpdateOptions shows one according to the manager's
// style. The options found on both share their handlers, which is why those handlers read the
// control from Sender.
void TkwBarCustomizingForm::BuildOptionsPage() {
  auto check = [&](TWinControl* Parent, const TResStringRec* Caption, int Top,
                   void (TkwBarCustomizingForm::*Handler)(TObject*)) {
    auto* box = Make<TCheckBox>(Parent, 16, Top, 320, 17);
    box->SetCaption(GetLocalizedResourceString(Caption));
    box->OnClick = TNotifyEvent(this, Handler);
    return box;
  };
  auto animations = [&](TWinControl* Parent, int Top) {
    auto* label = Make<TLabel>(Parent, 16, Top + 3, 10, 14);
    label->SetAutoSize(true);
    label->SetCaption(GetLocalizedResourceString(&kwSMenuAnimations));
    // Placed after the label's measured width, so a longer translation pushes the box to the right
    // rather than being covered by it.
    auto* combo = Make<TComboBox>(Parent, 16 + label->Width() + 10, Top, 100, 21);
    combo->SetStyle(csDropDownList);
    int widest = 0;
    for (const TResStringRec& text : kwSAnimations) {
      String s = GetLocalizedResourceString(&text);
      combo->Items()->Add(s);
      widest = std::max(widest, CaptionWidth(FManager, s));
    }
    // The widest entry decides the width, with 54 pixels added for the arrow and the margins.
    combo->SetWidth(widest + 54);
    combo->OnChange = TNotifyEvent(this, &TkwBarCustomizingForm::ComboBoxMenuAnimationsClick);
    label->SetFocusControl(combo);
    return combo;
  };
  auto panel = [&] {
    auto* p = Make<TPanel>(TabSheet3, 0, 0, 360, 256);
    p->SetBevelOuter(bvNone);
    return p;
  };
  StandardOptionsPanel = panel();
  CBLargeIcons = check(StandardOptionsPanel, &kwSLargeIcons, 10, &TkwBarCustomizingForm::CBLargeIconsClick);
  CBHint1 = check(StandardOptionsPanel, &kwSShowTips, 32, &TkwBarCustomizingForm::CBHint1Click);
  CBHint2 = check(StandardOptionsPanel, &kwSShortCutTips, 54, &TkwBarCustomizingForm::CBHint2Click);
  ComboBoxMenuAnimations = animations(StandardOptionsPanel, 80);

  EnhancedOptionsPanel = panel();
  TLabel* heading = nullptr;
  Heading(EnhancedOptionsPanel, GetLocalizedResourceString(&kwSPersonalized), 8, 8, 352, heading);
  CBMenusShowRecentItemsFirst = check(EnhancedOptionsPanel, &kwSRecentFirst, 28,
                                      &TkwBarCustomizingForm::CBMenusShowRecentItemsFirstClick);
  CBShowFullMenusAfterDelay = check(EnhancedOptionsPanel, &kwSFullMenus, 50,
                                    &TkwBarCustomizingForm::CBShowFullMenusAfterDelayClick);
  String reset = GetLocalizedResourceString(&kwSResetUsage);
  BResetUsageData = Make<TButton>(EnhancedOptionsPanel, 16, 74, CaptionWidth(FManager, reset) + 17, 23);
  BResetUsageData->SetCaption(reset);
  BResetUsageData->OnClick = TNotifyEvent(this, &TkwBarCustomizingForm::BResetUsageDataClick);
  Heading(EnhancedOptionsPanel, GetLocalizedResourceString(&kwSOther), 8, 108, 352, heading);
  CBLargeIconsEx = check(EnhancedOptionsPanel, &kwSLargeIcons, 128, &TkwBarCustomizingForm::CBLargeIconsClick);
  CBHint1Ex = check(EnhancedOptionsPanel, &kwSShowTips, 150, &TkwBarCustomizingForm::CBHint1Click);
  CBHint2Ex = check(EnhancedOptionsPanel, &kwSShortCutTips, 172, &TkwBarCustomizingForm::CBHint2Click);
  ComboBoxMenuAnimationsEx = animations(EnhancedOptionsPanel, 198);
}

void TkwBarCustomizingForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The styles are replaced, not extended, so nothing the base class put there remains.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style |= CS_SAVEBITS;
  // Being owned by the manager's form keeps this window above it. This works only if that form
  // already has a handle, and the test avoids creating one here.
  if (FManager->OwnerForm() && FManager->OwnerForm()->HandleAllocated())
    Params.WndParent = FManager->OwnerForm()->Handle();
}

// Both special handlers pass the message on to TForm::Dispatch themselves, so the normal handling
// still takes place.
void TkwBarCustomizingForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); break;
    case WM_DESTROY: WMDestroy(Message); break;
    default: TForm::Dispatch(Message); break;
  }
}

void TkwBarCustomizingForm::WMActivate(TMessage& Message) {
  TForm::Dispatch(Message);
  // A customizing popup open on a link keeps the page as it is.
  if (LOWORD(Message.WParam) != WA_INACTIVE && !GetActiveCustomizingPopup()) PageControlChange(this);
  // The owner keeps its active look while its customizing window is the active one.
  TCustomForm* owner = FManager->OwnerForm();
  // LParam names the other window of the activation change. If that is the owner, Windows already
  // sends it the right message, so only other cases are passed on to it.
  if (owner && owner->HandleAllocated() && reinterpret_cast<HWND>(Message.LParam) != owner->Handle())
    SendMessageA(owner->Handle(), WM_NCACTIVATE, LOWORD(Message.WParam) != WA_INACTIVE, 0);
}

void TkwBarCustomizingForm::WMDestroy(TMessage& Message) {
  TForm::Dispatch(Message);
  // The window can be destroyed before the form object is. Run-time customizing ends then, with
  // Closing set so that the manager's call back does not free the form inside its own message.
  if (!Closing && FManager && FManager->IsRunTimeCustomizing()) {
    Closing = true;
    FManager->SetCustomizing(false);
    Closing = false;
  }
}

// Hidden bars are listed only in design mode, so a row number is not a bar index; the bar is
// stored with its row instead. The first visible bar becomes the selection, or none (-1) if no
// listed bar is visible.
void TkwBarCustomizingForm::FillBars() {
  BarsListBox->Items()->Clear();
  int selected = -1;
  TkwBars* bars = FManager->Bars();
  for (int i = 0; i < bars->Count(); ++i) {
    TkwBar* bar = bars->Items(i);
    if (bar->Hidden() && !FManager->IsDesigning()) continue;
    int row = BarsListBox->Items()->Add(bar->Caption());
    BarsListBox->Items()->PutObject(row, bar);
    if (selected < 0 && bar->Visible()) selected = row;
  }
  BarsListBox->SetItemIndex(selected);
}

void TkwBarCustomizingForm::FillCategories() {
  LCategories->Items()->Clear();
  TkwBarManagerCategories* categories = FManager->Categories();
  // Outside design mode invisible categories are skipped, so rows and category indexes can differ.
  // With categories A, hidden B and C, row 1 is C with index 2, and GetCategoryRealIndex has to
  // translate.
  for (int i = 0; i < categories->Count(); ++i)
    if (FManager->IsDesigning() || FManager->GetCategoryVisible(i)) LCategories->Items()->Add(categories->Get(i));
  if (LCategories->Count() > 0) LCategories->SetItemIndex(0);
  // Called even when no category is listed, since it is also what empties the commands list.
  LCategoriesClick(this);
}

TkwBar* TkwBarCustomizingForm::SelectedBar() const { return BarsListBox->BarOfRow(BarsListBox->ItemIndex()); }

// Outside design mode a bar that came from the resource can be neither renamed nor deleted, and
// the others can be deleted only if they are closable. With no bar selected all three buttons are
// disabled.
void TkwBarCustomizingForm::UpdateBarButtons(TObject*) {
  TkwBar* bar = SelectedBar();
  bool design = FManager->IsDesigning();
  bool rename = bar && (design || !bar->FromResource);
  BBarRename->SetEnabled(rename);
  BBarDelete->SetEnabled(rename && (design || bar->IsClosable()));
  BBarReset->SetEnabled(bar && bar->CanReset());
}

void TkwBarCustomizingForm::UpdateStyle() {
  // The form's own manager exists only in design mode, where it serves the popup menus.
  if (BarManager1) {
    BarManager1->SetStyle(FManager->Style());
    BarManager1->LookAndFeel()->Assign(FManager->LookAndFeel());
  }
  LCommands->SetColor(FManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace);
  LCommands->Invalidate();
}

void TkwBarCustomizingForm::UpdateHelpButton() {
  TBitmap* glyph = FManager->HelpButtonGlyph();
  BHelp->SetGlyph(glyph);
  // Without a glyph of the manager's the button still says what it does.
  BHelp->SetCaption(glyph && !glyph->Empty() ? String() : String("?"));
  BHelp->SetVisible(FManager->ShowHelpButton());
}

void TkwBarCustomizingForm::UpdateOptions() {
  bool standard = FManager->GetEffectiveStyle() == bmsStandard;
  StandardOptionsPanel->SetVisible(standard);
  EnhancedOptionsPanel->SetVisible(!standard);
  // Setting a check box or combo box can run its click handler. The flag makes the handlers ignore
  // that, so loading the options does not set them on the manager again.
  FUpdating = true;
  CBMenusShowRecentItemsFirst->SetChecked(FManager->MenusShowRecentItemsFirst());
  CBShowFullMenusAfterDelay->SetChecked(FManager->ShowFullMenusAfterDelay());
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  CBLargeIcons->SetChecked(FManager->LargeIcons());
  CBLargeIconsEx->SetChecked(FManager->LargeIcons());
  CBHint1->SetChecked(FManager->ShowHint());
  CBHint1Ex->SetChecked(FManager->ShowHint());
  CBHint2->SetChecked(FManager->ShowShortCutInHint());
  CBHint2Ex->SetChecked(FManager->ShowShortCutInHint());
  CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  ComboBoxMenuAnimations->SetItemIndex(int(FManager->MenuAnimations()));
  ComboBoxMenuAnimationsEx->SetItemIndex(int(FManager->MenuAnimations()));
  FUpdating = false;
}

void TkwBarCustomizingForm::RemoveBar(TkwBar* Bar) {
  // The bar is found by its address alone, so this also works for a bar that is just being
  // destroyed.
  int row = BarsListBox->Items()->IndexOfObject(Bar);
  if (row >= 0) BarsListBox->Items()->Delete(row);
}

void TkwBarCustomizingForm::UpdateBar(TkwBar* Bar) {
  int row = BarsListBox->Items()->IndexOfObject(Bar);
  if (row < 0) return;
  // The row is rewritten only if the text differs. Replacing it can lose the stored bar and the
  // selection, so both are set again.
  if (BarsListBox->Items()->Get(row) != Bar->Caption()) {
    int selected = BarsListBox->ItemIndex();
    BarsListBox->Items()->Put(row, Bar->Caption());
    BarsListBox->Items()->PutObject(row, Bar);
    BarsListBox->SetItemIndex(selected);
  }
  UpdateBarButtons();
  // Only the check mark's rectangle is repainted, as the bar's visibility may have changed without
  // its caption.
  if (BarsListBox->HandleAllocated()) {
    RECT r = BarsListBox->CheckRect(row);
    InvalidateRect(BarsListBox->Handle(), &r, FALSE);
  }
}

// Passes the showing and hiding of the owner form on to this window; moves and size changes carry
// neither flag and do nothing here.
void TkwBarCustomizingForm::SyncVisibility(const WINDOWPOS& WindowPos) {
  if (!HandleAllocated()) return;
  if (WindowPos.flags & SWP_SHOWWINDOW) ShowWindow(Handle(), SW_SHOW);
  if (WindowPos.flags & SWP_HIDEWINDOW) ShowWindow(Handle(), SW_HIDE);
}

void TkwBarCustomizingForm::BBarNewClick(TObject*) {
  String name = FManager->Bars()->MakeUniqueName(GetLocalizedResourceString(&kwSCustomBar));
  if (!ShowBarNameDialog(name, 0, 0, nullptr, FManager)) return;
  TkwBar* bar = FManager->Bars()->Add();
  bar->SetCaption(name);
  // Floating beside the window: 50 pixels to its left, or to its right when that would leave the
  // work area; not above the work area.
  TRect work = GetMonitorWorkArea(TPoint(Left(), Top()));
  // With the window at 30 and the work area starting at 0, 30 - 50 = -20 lies outside, so the bar
  // goes 10 pixels past the window's right edge.
  int left = Left() - 50;
  if (left < work.Left) left = Left() + Width() + 10;
  int top = Top() < work.Top ? work.Top + 10 : Top();
  bar->SetFloatLeft(left);
  bar->SetFloatTop(top);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  // The bar is looked up first, so it does not get a second row if one was added while it was
  // being set up.
  int row = BarsListBox->Items()->IndexOfObject(bar);
  if (row < 0) {
    row = BarsListBox->Items()->Add(bar->Caption());
    BarsListBox->Items()->PutObject(row, bar);
  }
  BarsListBox->SetItemIndex(row);
  UpdateBarButtons();
}

void TkwBarCustomizingForm::BBarRenameClick(TObject*) {
  TkwBar* bar = SelectedBar();
  if (!bar) return;
  int row = BarsListBox->ItemIndex();
  String name = bar->Caption();
  if (!ShowBarNameDialog(name, 0, 1, bar, FManager)) return;
  bar->SetCaption(name);
  // The caption change can already have updated the row through UpdateBar; the text is written
  // here only if it has not.
  if (BarsListBox->Items()->Get(row) != name) {
    BarsListBox->Items()->Put(row, name);
    BarsListBox->Items()->PutObject(row, bar);
  }
  BarsListBox->SetItemIndex(row);
  UpdateBarButtons();
}

void TkwBarCustomizingForm::BBarDeleteClick(TObject*) {
  TkwBar* bar = SelectedBar();
  if (!bar) return;
  int row = BarsListBox->ItemIndex();
  String text = Format(GetLocalizedResourceString(&kwSDeleteBar), {BarsListBox->Items()->Get(row)});
  if (MessageBox(text, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  // The row goes before the bar is destroyed, so the list never holds a pointer to a deleted bar.
  BarsListBox->Items()->Delete(row);
  // The row that moved up takes the selection: deleting row 2 of 5 selects the new row 2, deleting
  // row 4 selects row 3.
  if (BarsListBox->Count() > 0) BarsListBox->SetItemIndex(std::min(row, BarsListBox->Count() - 1));
  bar->SetIndex(FManager->Bars()->Count() - 1);
  UpdateBarButtons();
  delete bar;
  UpdateBarButtons();
}

void TkwBarCustomizingForm::BBarResetClick(TObject*) {
  if (TkwBar* bar = SelectedBar()) bar->ConfirmReset();
}

void TkwBarCustomizingForm::BCloseClick(TObject*) { Close(); }

// The program has no help file: the manager's event is all a help context could lead to.
void TkwBarCustomizingForm::BHelpClick(TObject*) {
  if (!FManager->IsDesigning()) FManager->DoHelpButtonClick();
}

// Rebuilds the commands list from the selected category and leaves no command selected, which is
// why the description is cleared. Other methods call it directly after they change the category
// selection or the items.
void TkwBarCustomizingForm::LCategoriesClick(TObject*) {
  LCommands->Items()->Clear();
  int row = LCategories->ItemIndex();
  if (row >= 0) {
    std::vector<TkwBarItem*> items;
    FManager->GetCategoryVisibleItems(FManager->GetCategoryRealIndex(row), items);
    for (TkwBarItem* item : items) {
      int line = LCommands->Items()->Add(item->Caption());
      LCommands->Items()->PutObject(line, item);
    }
  }
  DescriptionLabel->SetCaption(String());
}

// The refresh functions call this too, with a null sender. Without a selected command the
// description becomes empty.
void TkwBarCustomizingForm::LCommandsClick(TObject*) {
  FManager->SetSelectedItemControl(nullptr);
  TkwBarItem* item = LCommands->ItemOfRow(LCommands->ItemIndex());
  DescriptionLabel->SetCaption(item ? item->Description() : String());
  DispatchPaintMessages();
}

void TkwBarCustomizingForm::CommandsSubMenuEditorClick(TObject*) {
  if (!FManager->IsDesigning()) return;
  // The cast yields null both for no selection and for an item that has no submenu, so the editor
  // opens for submenu items only.
  if (auto* item = dynamic_cast<TCustomkwBarSubItem*>(LCommands->ItemOfRow(LCommands->ItemIndex())))
    ShowSubMenuEditor(item->ItemLinks());
}

// --- Design mode: categories and commands ---------------------------------------------------------

void TkwBarCustomizingForm::BuildDesignMenus() {
  // A manager of the form's own holds the menu items, so they do not appear among the commands of
  // the manager being designed.
  BarManager1 = new TkwBarManager(this);
  BarManager1->Font()->Assign(FManager->Font());
  auto menu = [&](void (TkwBarCustomizingForm::*Popup)(TObject*)) {
    auto* m = new TkwBarPopupMenu(this);
    m->SetBarManager(BarManager1);
    m->OnPopup = TNotifyEvent(this, Popup);
    return m;
  };
  CategoriesPopupMenu = menu(&TkwBarCustomizingForm::CategoriesPopupMenuPopup);
  CommandsPopupMenu = menu(&TkwBarCustomizingForm::CommandsPopupMenuPopup);
  // Gives the item its caption and links it into the menu; BeginGroup puts a separator before it.
  auto entry = [&](TkwBarPopupMenu* Menu, TkwBarItem* Item, const String& Caption, bool BeginGroup) {
    Item->SetCaption(Caption);
    TkwBarItemLink* link = Menu->ItemLinks()->Add();
    link->SetItem(Item);
    link->SetBeginGroup(BeginGroup);
  };
  auto button = [&](TkwBarPopupMenu* Menu, int Caption, void (TkwBarCustomizingForm::*Click)(TObject*),
                    bool BeginGroup = false) {
    auto* item = new TkwBarButton(this);
    item->OnClick = TNotifyEvent(this, Click);
    entry(Menu, item, DesignString(Caption), BeginGroup);
    return item;
  };
  using F = TkwBarCustomizingForm;
  CategoriesAdd = button(CategoriesPopupMenu, KW_IDS_DM_ADD, &F::CategoriesAddClick);
  CategoriesInsert = button(CategoriesPopupMenu, KW_IDS_DM_INSERT, &F::CategoriesInsertClick);
  CategoriesRename = button(CategoriesPopupMenu, KW_IDS_DM_RENAME, &F::CategoriesRenameClick);
  CategoriesVisible = button(CategoriesPopupMenu, KW_IDS_DM_VISIBLE, &F::CategoriesVisibleClick, true);
  CategoriesVisible->SetButtonStyle(bsChecked);
  // What the category's items show as their Visible: the identifiers of the values.
  CategoriesItemsVisible = new TkwBarCombo(this);
  // The order must match TkwBarItemVisible, since the row is cast to that type in
  // CategoriesItemsVisibleChange and back when the menu opens.
  for (const char* value : {"ivNever", "ivInCustomizing", "ivAlways"}) CategoriesItemsVisible->Items()->Add(value);
  CategoriesItemsVisible->SetWidth(110);
  CategoriesItemsVisible->OnChange = TNotifyEvent(this, &F::CategoriesItemsVisibleChange);
  entry(CategoriesPopupMenu, CategoriesItemsVisible, String(), false);
  CategoriesDelete = button(CategoriesPopupMenu, KW_IDS_DM_DELETE, &F::CategoriesDeleteClick, true);

  CommandsAdd = button(CommandsPopupMenu, KW_IDS_DM_ADD, &F::CommandsAddClick);
  CommandsDelete = button(CommandsPopupMenu, KW_IDS_DM_DELETE, &F::CommandsDeleteClick);
  CommandsClear = button(CommandsPopupMenu, KW_IDS_DM_CLEAR, &F::CommandsClearClick);
  CommandsMoveUp = button(CommandsPopupMenu, KW_IDS_DM_MOVE_UP, &F::CommandsMoveUpClick, true);
  // LCommandsKeyDown handles the same key combination when the list has the focus; the two must be
  // changed together.
  CommandsMoveUp->SetShortCut(scCtrl | VK_UP);
  CommandsMoveDown = button(CommandsPopupMenu, KW_IDS_DM_MOVE_DOWN, &F::CommandsMoveDownClick);
  CommandsMoveDown->SetShortCut(scCtrl | VK_DOWN);
  CommandsSubMenuEditor = button(CommandsPopupMenu, KW_IDS_DM_SUBMENU_EDITOR, &F::CommandsSubMenuEditorClick, true);

  // The buttons sit at the right end of the lists' labels, over the lists' right edges.
  String caption = GetLocalizedResourceString(&kwSModify);
  int width = CaptionWidth(FManager, caption) + 12;
  auto modify = [&](TControl* List, TkwBarPopupMenu* Menu) {
    // The categories list ends at 8 + 130 = 138, so a button 60 wide starts at 78 and ends flush
    // with it.
    auto* b = Make<TCheckableButton>(TabSheet2, List->Left() + List->Width() - width, 3, width, 17);
    b->SetCaption(caption);
    b->SetDropDownMenu(Menu);
    return b;
  };
  CategoriesPopupButton = modify(LCategories, CategoriesPopupMenu);
  CommandsPopupButton = modify(LCommands, CommandsPopupMenu);
  LCommands->DesignMenu = CommandsPopupMenu;
  LCategories->OnKeyDown = TKeyEvent(this, &F::LCategoriesKeyDown);
  LCategories->OnMouseDown = TMouseEvent(this, &F::LCategoriesMouseDown);
  LCommands->OnKeyDown = TKeyEvent(this, &F::LCommandsKeyDown);
}

// Returns an index into the manager's categories, not a row. Callers treat a negative value as no
// selection.
int TkwBarCustomizingForm::SelectedCategory() const { return FManager->GetCategoryRealIndex(LCategories->ItemIndex()); }

TkwBarItem* TkwBarCustomizingForm::SelectedCommand() const { return LCommands->ItemOfRow(LCommands->ItemIndex()); }

// Refreshes all pages after a change to the categories and then selects Row. FillCategories has to
// run before the selection is set, because it always goes back to the first row.
void TkwBarCustomizingForm::SelectCategory(int Row) {
  // Deleted items leave their groups and the all-commands list: neither page may keep them.
  UpdateGroupItems();
  UpdateAllCommands();
  FillCategories();
  // Row may lie past the end after a deletion: removing row 4 of 5 leaves four rows, so row 3 is
  // selected.
  LCategories->SetItemIndex(std::min(Row, LCategories->Count() - 1));
  LCategoriesClick(this);
}

// The counterpart of SelectCategory for commands: the list is refilled first, then Row is limited
// to the rows that remain. An empty list gets no selection, and the last call then clears the
// description.
void TkwBarCustomizingForm::SelectCommand(int Row) {
  UpdateGroupItems();
  UpdateAllCommands();
  LCategoriesClick(this);
  if (LCommands->Count() > 0) LCommands->SetItemIndex(std::clamp(Row, 0, LCommands->Count() - 1));
  LCommandsClick(this);
}

void TkwBarCustomizingForm::LCategoriesKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Keys pressed together with Shift, Ctrl or Alt are left to the list.
  if (!Shift.Empty()) return;
  if (Key == VK_INSERT) {
    Key = 0;
    CategoriesInsertClick(this);
  } else if (Key == VK_DELETE) {
    Key = 0;
    CategoriesDeleteClick(this);
  }
}

void TkwBarCustomizingForm::LCommandsKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Key is set to 0 only after one of the branches matched; other keys leave through the return
  // and keep their usual effect in the list.
  WORD key = Key;
  if (Shift.Empty() && key == VK_INSERT)
    CommandsAddClick(this);
  else if (Shift.Empty() && key == VK_DELETE)
    CommandsDeleteClick(this);
  else if (Shift == TShiftState{ssCtrl} && key == VK_UP)
    CommandsMoveUpClick(this);
  else if (Shift == TShiftState{ssCtrl} && key == VK_DOWN)
    CommandsMoveDownClick(this);
  else
    return;
  Key = 0;
}

void TkwBarCustomizingForm::CategoriesPopupMenuPopup(TObject*) {
  int category = SelectedCategory();
  bool selected = category >= 0;
  CategoriesInsert->SetEnabled(selected);
  CategoriesRename->SetEnabled(selected);
  CategoriesVisible->SetEnabled(selected);
  // The check mark is read from the manager each time the menu opens, since visibility can also
  // change in code.
  CategoriesVisible->SetDown(selected && FManager->GetCategoryVisible(category));
  CategoriesItemsVisible->SetEnabled(selected);
  // Showing the current value must not count as a choice of the user; CategoriesItemsVisibleChange
  // returns while the flag is set.
  FUpdating = true;
  CategoriesItemsVisible->SetItemIndex(selected ? int(FManager->GetCategoryItemsVisible(category)) : -1);
  FUpdating = false;
  // A manager keeps at least one category.
  CategoriesDelete->SetEnabled(selected && FManager->Categories()->Count() > 1);
}

void TkwBarCustomizingForm::CategoriesAddClick(TObject*) {
  String name;
  if (!ShowBarNameDialog(name, 1, 0, nullptr, FManager)) return;
  FManager->Categories()->Add(name);
  SelectCategory(FManager->Categories()->Count() - 1);
}

void TkwBarCustomizingForm::CategoriesInsertClick(TObject*) {
  // Without a selection the new category is inserted at the front.
  int category = std::max(SelectedCategory(), 0);
  String name;
  if (!ShowBarNameDialog(name, 1, 1, nullptr, FManager)) return;
  FManager->Categories()->Insert(category, name);
  SelectCategory(category);
}

void TkwBarCustomizingForm::CategoriesRenameClick(TObject*) {
  int category = SelectedCategory();
  if (category < 0) return;
  String name = FManager->Categories()->Get(category);
  if (!ShowBarNameDialog(name, 1, 2, nullptr, FManager)) return;
  FManager->Categories()->Put(category, name);
  SelectCategory(category);
}

void TkwBarCustomizingForm::CategoriesVisibleClick(TObject*) {
  int category = SelectedCategory();
  // The new state is the opposite of the manager's, not of the menu button's, so the button's own
  // state does not matter.
  if (category >= 0) FManager->SetCategoryVisible(category, !FManager->GetCategoryVisible(category));
}

void TkwBarCustomizingForm::CategoriesItemsVisibleChange(TObject*) {
  int category = SelectedCategory();
  int value = CategoriesItemsVisible->ItemIndex();
  // A row of -1 means that no value is chosen and must not be cast to the enumeration.
  if (FUpdating || category < 0 || value < 0) return;
  FManager->SetCategoryItemsVisible(category, TkwBarItemVisible(value));
}

void TkwBarCustomizingForm::CategoriesDeleteClick(TObject*) {
  int category = SelectedCategory();
  // The Delete key arrives here without the menu having been opened, so the conditions that enable
  // the menu entry are tested again.
  if (category < 0 || FManager->Categories()->Count() < 2) return;
  String text = Format(GetLocalizedResourceString(&kwSDeleteCategory), {FManager->Categories()->Get(category)});
  if (MessageBox(text, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  // The category's items go with it.
  FManager->Categories()->Delete(category);
  // The same index now names the category that followed the deleted one; SelectCategory falls back
  // to the last row if there was none.
  SelectCategory(category);
}

void TkwBarCustomizingForm::CommandsPopupMenuPopup(TObject*) {
  int row = LCommands->ItemIndex();
  TkwBarItem* item = SelectedCommand();
  CommandsAdd->SetEnabled(SelectedCategory() >= 0);
  CommandsDelete->SetEnabled(item != nullptr);
  CommandsClear->SetEnabled(LCommands->Count() > 0);
  // A command can move up unless it is in the first row and down unless it is in the last; the
  // move handlers test the same limits for the keyboard.
  CommandsMoveUp->SetEnabled(item && row > 0);
  CommandsMoveDown->SetEnabled(item && row < LCommands->Count() - 1);
  CommandsSubMenuEditor->SetEnabled(dynamic_cast<TCustomkwBarSubItem*>(item) != nullptr);
}

void TkwBarCustomizingForm::CommandsAddClick(TObject*) {
  int category = SelectedCategory();
  if (category < 0) return;
  TkwBarItem* item = ShowAddItemDialog(FManager, category);
  if (!item) return;
  // The all-commands page is refilled here because selecting the item below refreshes only the
  // commands page.
  UpdateAllCommands();
  // The dialog may have put it in another category.
  SelectCustomizingFormItem(item, true);
}

void TkwBarCustomizingForm::CommandsDeleteClick(TObject*) {
  TkwBarItem* item = SelectedCommand();
  if (!item) return;
  // Read before the deletion, because ItemRemoved takes the row out of the list and the selection
  // may go with it. SelectCommand then picks the command that moved into its place.
  int row = LCommands->ItemIndex();
  delete item;
  SelectCommand(row);
}

void TkwBarCustomizingForm::CommandsClearClick(TObject*) {
  int category = SelectedCategory();
  if (category < 0 || LCommands->Count() == 0) return;
  String text = Format(GetLocalizedResourceString(&kwSClearCategory), {FManager->Categories()->Get(category)});
  if (MessageBox(text, Application->Title(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  // The items are collected into a separate vector first: each deletion changes the manager's own
  // list and the rows on the pages, which therefore cannot be walked meanwhile.
  std::vector<TkwBarItem*> items;
  FManager->GetItemsOfCategory(category, items);
  for (TkwBarItem* item : items) delete item;
  SelectCommand(0);
}

// Swaps the command with the one shown above it. The manager's indexes of the two need not be
// neighbours, as items of other categories can lie between: with indexes 2 and 7, those two trade
// places and 3 to 6 stay.
void TkwBarCustomizingForm::CommandsMoveUpClick(TObject*) {
  int row = LCommands->ItemIndex();
  if (!SelectedCommand() || row <= 0) return;
  FManager->ExchangeItems(FManager->IndexOfItem(LCommands->ItemOfRow(row)),
                          FManager->IndexOfItem(LCommands->ItemOfRow(row - 1)));
  SelectCommand(row - 1);
}

void TkwBarCustomizingForm::CommandsMoveDownClick(TObject*) {
  int row = LCommands->ItemIndex();
  // The last row has no command below it to trade places with, so row + 1 stays inside the list
  // after this test.
  if (!SelectedCommand() || row >= LCommands->Count() - 1) return;
  FManager->ExchangeItems(FManager->IndexOfItem(LCommands->ItemOfRow(row)),
                          FManager->IndexOfItem(LCommands->ItemOfRow(row + 1)));
  SelectCommand(row + 1);
}

void TkwBarCustomizingForm::PageControlChange(TObject*) {
  // Of the pages, only the toolbars page is refreshed when it comes up; the others are kept
  // current by the update functions.
  if (PageControl->ActivePage() == TabSheet1) UpdateBarButtons();
}

void TkwBarCustomizingForm::CBMenusShowRecentItemsFirstClick(TObject*) {
  if (FUpdating) return;
  // The delay option depends on this one, so its box is enabled or disabled at once; UpdateOptions
  // applies the same rule when loading.
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  FManager->SetMenusShowRecentItemsFirst(CBMenusShowRecentItemsFirst->Checked());
}

void TkwBarCustomizingForm::CBShowFullMenusAfterDelayClick(TObject*) {
  if (!FUpdating) FManager->SetShowFullMenusAfterDelay(CBShowFullMenusAfterDelay->Checked());
}

void TkwBarCustomizingForm::BResetUsageDataClick(TObject*) { FManager->ConfirmResetUsageData(); }

// Serves the boxes of both option panels, so the new value is taken from the box that was clicked.
void TkwBarCustomizingForm::CBLargeIconsClick(TObject* Sender) {
  if (!FUpdating) FManager->SetLargeIcons(static_cast<TCheckBox*>(Sender)->Checked());
}

void TkwBarCustomizingForm::CBHint1Click(TObject* Sender) {
  if (FUpdating) return;
  // On the enhanced panel the shortcut option can be used only while tips are shown at all.
  if (Sender == CBHint1Ex) CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  FManager->SetShowHint(static_cast<TCheckBox*>(Sender)->Checked());
}

void TkwBarCustomizingForm::CBHint2Click(TObject* Sender) {
  if (!FUpdating) FManager->SetShowShortCutInHint(static_cast<TCheckBox*>(Sender)->Checked());
}

void TkwBarCustomizingForm::ComboBoxMenuAnimationsClick(TObject* Sender) {
  int index = static_cast<TComboBox*>(Sender)->ItemIndex();
  // A row of -1 means that nothing is selected, and it is not a value of the enumeration.
  if (!FUpdating && index >= 0) FManager->SetMenuAnimations(TkwBarMenuAnimations(index));
}

void TkwBarCustomizingForm::FormClose(TObject*, TCloseAction& Action) {
  // The owner forms are enabled before this window disappears. Otherwise Windows would find them
  // disabled and could activate another program's window.
  EnableDisabledWindows();
  // Closing frees the form, and its destructor then ends the manager's customizing mode.
  Action = caFree;
}

// --- Module-level operations --------------------------------------------------------------------

void ShowCustomizingForm(TkwBarManager* Manager, bool Show) {
  if (Show) {
    // There is one window for all managers: while it is open, a further request does nothing, even
    // for another manager.
    if (OpenForm) return;
    if (Manager->OnShowCustomizingForm) Manager->OnShowCustomizingForm(Manager);
    for (int i = 0; i < BarManagerCount(); ++i) {
      TCustomForm* form = GetBarManager(i)->OwnerForm();
      // Only forms that are enabled now are disabled and remembered, so a form that was disabled
      // for another reason stays so when the window closes. This also records a form shared by two
      // managers just once.
      if (form && form->HandleAllocated() && IsWindowEnabled(form->Handle())) {
        EnableWindow(form->Handle(), FALSE);
        DisabledWindows.push_back(form->Handle());
      }
    }
    // The pointer is set only when the constructor has returned, so hooks that run during
    // construction find no open window and leave the unfinished form alone.
    OpenForm = new TkwBarCustomizingForm(Manager);
    OpenForm->Show();
    return;
  }
  // When Closing is set, the call comes while the form is already going away, and only the steps
  // after this block are left to do.
  if (!Closing) {
    EnableDisabledWindows();
    if (TkwBarCustomizingForm* form = OpenForm) {
      Closing = true;
      // Cleared before the form is freed, so hooks called during its destruction do not reach a
      // half-destroyed window.
      OpenForm = nullptr;
      form->Free();
      Closing = false;
    }
  }
  // The editor edits in customizing mode only, however that mode ends.
  if (TkwBarSubMenuEditor* editor = GetActiveSubMenuEditor()) editor->Free();
  if (Manager->OnHideCustomizingForm) Manager->OnHideCustomizingForm(Manager);
}

TkwBarCustomizingForm* GetActiveCustomizingForm() { return OpenForm; }

// Gives a helper dialog the look of the open customizing window, or the manager's font if none is
// open. With neither, the dialog keeps its own font.
void PrepareCustomizingDialog(TForm* Dialog, TkwBarManager* Manager) {
  Dialog->SetBorderStyle(bsDialog);
  Dialog->SetPosition(poScreenCenter);
  if (OpenForm)
    Dialog->Font()->Assign(OpenForm->Font());
  else if (Manager)
    Dialog->Font()->Assign(Manager->Font());
}

void RefreshCustomizingForm() {
  if (!OpenForm) return;
  UpdateCustomizingFormCommands();
  UpdateCustomizingFormOptions();
  OpenForm->UpdateStyle();
}

void RemoveCustomizingFormBar(TkwBar* Bar) {
  if (OpenForm) OpenForm->RemoveBar(Bar);
}

void UpdateCustomizingFormBar(TkwBar* Bar) {
  if (OpenForm) OpenForm->UpdateBar(Bar);
}

void UpdateCustomizingFormCommands() {
  if (!OpenForm) return;
  // The rows keep their objects, so repainting is enough here; a changed set of items needs
  // UpdateCustomizingFormCategories instead.
  OpenForm->LCommands->Invalidate();
  OpenForm->LCommandsClick(nullptr);
  OpenForm->UpdateAllCommandWidths();
}

void UpdateCustomizingFormOptions() {
  if (OpenForm) OpenForm->UpdateOptions();
}

void UpdateCustomizingFormHelpButton() {
  if (OpenForm) OpenForm->UpdateHelpButton();
}

void UpdateCustomizingFormCategories() {
  if (!OpenForm) return;
  TCommandsListBox* commands = OpenForm->LCommands;
  // Refilling the commands drops the selection, so the row is kept and set again, limited to the
  // new last row. It goes back to the same position, not necessarily the same command.
  int row = commands->ItemIndex();
  OpenForm->LCategoriesClick(nullptr);
  if (row >= 0 && commands->Count() > 0) commands->SetItemIndex(std::min(row, commands->Count() - 1));
  OpenForm->LCommandsClick(nullptr);
  OpenForm->UpdateAllCommands();
}

void UpdateCustomizingFormItemCategory(TkwBarItem* Item) {
  if (!OpenForm || !Item) return;
  int row = OpenForm->LCategories->ItemIndex();
  // The list is refilled only when it shows the category the item has now; for other categories
  // the visible rows are not affected.
  if (row >= 0 && OpenForm->BarManager()->GetCategoryRealIndex(row) == Item->Category()) OpenForm->LCategoriesClick(nullptr);
}

// Shows the item on the commands page, changing the category if needed. Force refills the list
// even when the category is already right, which CommandsAddClick needs because a new item has no
// row yet.
void SelectCustomizingFormItem(TkwBarItem* Item, bool Force) {
  if (!OpenForm || !Item) return;
  TkwBarManager* manager = OpenForm->BarManager();
  TListBox* categories = OpenForm->LCategories;
  int selected = manager->GetCategoryRealIndex(categories->ItemIndex());
  if (Force || selected != Item->Category()) {
    // Stays -1 if the item's category is not listed; the categories then lose their selection and
    // the commands list is emptied.
    int row = -1;
    for (int i = 0; i < categories->Count(); ++i)
      if (manager->GetCategoryRealIndex(i) == Item->Category()) row = i;
    categories->SetItemIndex(row);
    OpenForm->LCategoriesClick(nullptr);
  }
  OpenForm->LCommands->SetItemIndex(OpenForm->LCommands->Items()->IndexOfObject(Item));
  OpenForm->LCommandsClick(nullptr);
}

namespace {
// Any control inside the window counts as part of it, at whatever depth. A null handle belongs to
// no window.
bool OwnsCustomizingWindow(HWND Wnd) {
  if (!OpenForm || !OpenForm->HandleAllocated() || !Wnd) return false;
  return Wnd == OpenForm->Handle() || IsChild(OpenForm->Handle(), Wnd);
}

void OptionsChanged(TkwBarManager* Manager) {
  // The hooks are called for every manager, but the window shows just one, so changes to the
  // others are ignored.
  if (!OpenForm || OpenForm->BarManager() != Manager) return;
  OpenForm->UpdateOptions();
  OpenForm->UpdateHelpButton();
}

void OwnerFormMoved(TkwBarManager* Manager, const WINDOWPOS& WindowPos) {
  if (OpenForm && OpenForm->BarManager() == Manager) OpenForm->SyncVisibility(WindowPos);
}

void StyleChanged(TkwBarManager* Manager) {
  if (OpenForm && OpenForm->BarManager() == Manager) RefreshCustomizingForm();
}

// Design mode: what changes in code while the window is open shows on its pages.
void ItemChanged(TkwBarItem* Item) {
  if (!OpenForm || OpenForm->BarManager() != Item->BarManager()) return;
  UpdateCustomizingFormCommands();
  // The all-commands and group-item lists hold the items' names, which may be what changed.
  OpenForm->UpdateAllCommands();
  OpenForm->UpdateGroupItems();
}

// The item may be in its destructor: its rows go without it being asked anything.
void ItemRemoved(TkwBarManager* Manager, TkwBarItem* Item) {
  if (!OpenForm || OpenForm->BarManager() != Manager) return;
  for (TCustomListBox* list : {static_cast<TCustomListBox*>(OpenForm->LCommands),
                               static_cast<TCustomListBox*>(OpenForm->LAllCommands)}) {
    // The all-commands list does not exist outside design mode, so its pointer can be null.
    int row = list ? list->Items()->IndexOfObject(Item) : -1;
    if (row >= 0) list->Items()->Delete(row);
  }
  // Measuring reads each remaining row's item, so it must wait until the rows of the removed item
  // are gone.
  OpenForm->UpdateAllCommandWidths();
}

void GroupsChanged(TkwBarManager* Manager, bool Members) {
  if (!OpenForm || OpenForm->BarManager() != Manager) return;
  // A change of members refreshes just the items of a group; otherwise the list of groups itself
  // is rebuilt.
  if (Members)
    OpenForm->UpdateGroupItems();
  else
    OpenForm->UpdateGroups();
}

HWND SubMenuEditorWindow() {
  TkwBarSubMenuEditor* editor = GetActiveSubMenuEditor();
  // An editor that is hidden or has no handle yet counts as none; asking for the handle without
  // the test could create the window.
  return editor && editor->HandleAllocated() && IsWindowVisible(editor->Handle()) ? editor->Handle() : nullptr;
}

HWND CustomizingWindow() { return OpenForm && OpenForm->HandleAllocated() ? OpenForm->Handle() : nullptr; }
}  // namespace

// Connects this code to the bar managers, which call it through the shared hook table. It must run
// before a manager is asked to show its customizing window.
void RegisterBarCustomizing() {
  TkwCustomizingFormHooks& hooks = CustomizingFormHooks();
  hooks.Show = &ShowCustomizingForm;
  hooks.BarChanged = &UpdateCustomizingFormBar;
  hooks.BarRemoved = &RemoveCustomizingFormBar;
  hooks.OptionsChanged = &OptionsChanged;
  hooks.StyleChanged = &StyleChanged;
  hooks.OwnerFormMoved = &OwnerFormMoved;
  hooks.ShowCustomizingPopup = &ShowCustomizingPopup;
  hooks.SubMenuEditorWindow = &SubMenuEditorWindow;
  hooks.OwnsWindow = &OwnsCustomizingWindow;
  hooks.SetTopmost = &SetCustomizingTopmost;
  hooks.ItemChanged = &ItemChanged;
  hooks.GroupsChanged = &GroupsChanged;
  hooks.ItemRemoved = &ItemRemoved;
  hooks.Window = &CustomizingWindow;
}
