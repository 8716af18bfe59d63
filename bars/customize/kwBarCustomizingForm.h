// This file implements TkwBarCustomizingForm, the non-modal window of a bar manager's customizing
// mode: its toolbars page (show, hide, create, rename, delete and reset toolbars), its commands
// page (categories and their commands, which are dragged onto bars and menus) and its options
// page; and the module-level operations through which the manager and its bars keep it up to
// date. At most one is open in the process; while it is, the forms of all bar managers are
// disabled.
#pragma once

#include <vector>

// The class library's own headers first: <windows.h> defines RegisterClass as a macro.
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ListControls.h"
#include "StdCtrls.h"
#include "kwBarCustomizingLists.h"

class TkwBar;
class TkwBarButton;
class TkwBarItem;
class TkwBarCombo;
class TkwBarManager;
class TkwBarPopupMenu;

class TkwBarCustomizingForm : public TForm {
  VELBOR_DECLARE_CLASS(TkwBarCustomizingForm, TForm)
 public:
  explicit TkwBarCustomizingForm(TkwBarManager* Manager);
  ~TkwBarCustomizingForm() override;

  TkwBarManager* BarManager() const { return FManager; }
  // The components, by their names.
  TPageControl* PageControl = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TTabSheet* TabSheet3 = nullptr;
  TTabSheet* TabSheet4 = nullptr;  // design mode: every command with a category
  TTabSheet* TabSheet5 = nullptr;  // design mode: the manager's bar groups
  TButton* BClose = nullptr;
  TBitBtn* BHelp = nullptr;  // shown when the manager asks for it
  TCheckListBox* BarsListBox = nullptr;
  TLabel* LabelToobars = nullptr;
  TButton* BBarNew = nullptr;
  TButton* BBarRename = nullptr;
  TButton* BBarDelete = nullptr;
  TButton* BBarReset = nullptr;
  TLabel* LabelCategories = nullptr;
  TListBox* LCategories = nullptr;
  TLabel* LabelCommands = nullptr;
  TCommandsListBox* LCommands = nullptr;
  TLabel* LabelDescription = nullptr;
  TBevel* Bevel1 = nullptr;
  TLabel* DescriptionLabel = nullptr;
  TPanel* StandardOptionsPanel = nullptr;
  TCheckBox* CBHint1 = nullptr;
  TCheckBox* CBHint2 = nullptr;
  TCheckBox* CBLargeIcons = nullptr;
  TComboBox* ComboBoxMenuAnimations = nullptr;
  TPanel* EnhancedOptionsPanel = nullptr;
  TCheckBox* CBMenusShowRecentItemsFirst = nullptr;
  TCheckBox* CBShowFullMenusAfterDelay = nullptr;
  TButton* BResetUsageData = nullptr;
  TCheckBox* CBLargeIconsEx = nullptr;
  TCheckBox* CBHint1Ex = nullptr;
  TCheckBox* CBHint2Ex = nullptr;
  TComboBox* ComboBoxMenuAnimationsEx = nullptr;
  // Design mode only: the "... modify" buttons and their menus, on a bar manager of the window's
  // own.
  TkwBarManager* BarManager1 = nullptr;
  TCheckableButton* CategoriesPopupButton = nullptr;
  TCheckableButton* CommandsPopupButton = nullptr;
  TkwBarPopupMenu* CategoriesPopupMenu = nullptr;
  TkwBarPopupMenu* CommandsPopupMenu = nullptr;
  TkwBarButton* CategoriesAdd = nullptr;
  TkwBarButton* CategoriesInsert = nullptr;
  TkwBarButton* CategoriesRename = nullptr;
  TkwBarButton* CategoriesVisible = nullptr;
  TkwBarCombo* CategoriesItemsVisible = nullptr;
  TkwBarButton* CategoriesDelete = nullptr;
  TkwBarButton* CommandsAdd = nullptr;
  TkwBarButton* CommandsDelete = nullptr;
  TkwBarButton* CommandsClear = nullptr;
  TkwBarButton* CommandsMoveUp = nullptr;
  TkwBarButton* CommandsMoveDown = nullptr;
  TkwBarButton* CommandsSubMenuEditor = nullptr;
  // Design mode only: the all-commands page.
  TCheckBox* CBShowCommandsWithShortCut = nullptr;
  TListBox* LAllCommands = nullptr;
  // Design mode only: the groups page.
  TLabel* LabelGroups = nullptr;
  TListBox* lbGroups = nullptr;
  TLabel* LabelGroupItems = nullptr;
  TListBox* lbGroupItems = nullptr;
  TButton* btnGroupAdd = nullptr;
  TButton* btnGroupDelete = nullptr;
  TButton* btnGroupItemAdd = nullptr;
  TButton* btnGroupItemDelete = nullptr;
  TButton* btnMoveUp = nullptr;
  TButton* btnMoveDown = nullptr;

  // What the module-level operations run.
  void UpdateBarButtons(TObject* Sender = nullptr);
  void UpdateOptions();
  void UpdateStyle();
  void UpdateHelpButton();
  void RemoveBar(TkwBar* Bar);
  void UpdateBar(TkwBar* Bar);
  // Design mode: the all-commands list again; its column widths and horizontal extent again.
  void UpdateAllCommands();
  void UpdateAllCommandWidths();
  // Design mode: the groups list again (the selected group kept, or its row when it went, limited
  // to the last), then the selected group's members.
  void UpdateGroups();
  void UpdateGroupItems();
  // Shows or hides the window with its owner form.
  void SyncVisibility(const WINDOWPOS& WindowPos);

  // Handlers.
  void BBarNewClick(TObject* Sender);
  void BBarRenameClick(TObject* Sender);
  void BBarDeleteClick(TObject* Sender);
  void BBarResetClick(TObject* Sender);
  void BCloseClick(TObject* Sender);
  void BHelpClick(TObject* Sender);
  void LCategoriesClick(TObject* Sender);
  void LCommandsClick(TObject* Sender);
  // Design mode: categories and commands edited through the "... modify" menus and keys.
  void LCategoriesKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // Design mode: a category pressed and dragged in LCategories moves to the row where the button
  // goes up (Target: LCategories; nullptr when the drag was cancelled or ended elsewhere).
  void LCategoriesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LCategoriesDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
  void LCategoriesEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  // The row of the category being dragged, and the row it would land on (-1: none).
  int DraggedCategory() const { return FDraggedCategory; }
  int CategoryDropRow() const { return FCategoryDropRow; }
  void LCommandsKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void CategoriesPopupMenuPopup(TObject* Sender);
  void CategoriesAddClick(TObject* Sender);
  void CategoriesInsertClick(TObject* Sender);
  void CategoriesRenameClick(TObject* Sender);
  void CategoriesVisibleClick(TObject* Sender);
  void CategoriesItemsVisibleChange(TObject* Sender);
  void CategoriesDeleteClick(TObject* Sender);
  void CommandsPopupMenuPopup(TObject* Sender);
  void CommandsAddClick(TObject* Sender);
  void CommandsDeleteClick(TObject* Sender);
  void CommandsClearClick(TObject* Sender);
  void CommandsMoveUpClick(TObject* Sender);
  void CommandsMoveDownClick(TObject* Sender);
  // The sub-menu editor on the selected command's links (a sub-item or container).
  void CommandsSubMenuEditorClick(TObject* Sender);
  void PageControlChange(TObject* Sender);
  // Design mode: the all-commands page.
  void LAllCommandsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void CBShowCommandsWithShortCutClick(TObject* Sender);
  // Design mode: the groups page.
  void lbGroupsClick(TObject* Sender);
  void lbGroupsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void lbGroupsEnter(TObject* Sender);
  void lbGroupsKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void lbGroupsMeasureItem(TWinControl* Control, int Index, int& Height);
  void btnGroupAddClick(TObject* Sender);
  void btnGroupDeleteClick(TObject* Sender);
  void lbGroupItemsClick(TObject* Sender);
  void lbGroupItemsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void lbGroupItemsEnter(TObject* Sender);
  void lbGroupItemsKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnGroupItemAddClick(TObject* Sender);
  void btnGroupItemDeleteClick(TObject* Sender);
  void btnMoveUpClick(TObject* Sender);
  void btnMoveDownClick(TObject* Sender);
  void CBMenusShowRecentItemsFirstClick(TObject* Sender);
  void CBShowFullMenusAfterDelayClick(TObject* Sender);
  void BResetUsageDataClick(TObject* Sender);
  void CBLargeIconsClick(TObject* Sender);
  void CBHint1Click(TObject* Sender);
  void CBHint2Click(TObject* Sender);
  void ComboBoxMenuAnimationsClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

  // protected messages
  void WMActivate(TMessage& Message);
  void WMDestroy(TMessage& Message);

 private:
  void BuildToolbarsPage();
  void BuildCommandsPage();
  void BuildOptionsPage();
  void FillBars();
  void FillCategories();
  void BuildDesignMenus();
  void BuildAllCommandsPage();
  void BuildGroupsPage();
  class TkwBarGroup* SelectedGroup() const;
  // The groups list refilled with Row selected (limited to the last; none when empty).
  void SelectGroup(int Row);
  // The members list refilled with the members in Selected selected.
  void SelectGroupItems(const std::vector<TComponent*>& Selected);
  void UpdateGroupButtons();
  // Design mode: the category list refilled with Row selected; the commands of the selected
  // category refilled with Row selected (limited to the last).
  void SelectCategory(int Row);
  void SelectCommand(int Row);
  int SelectedCategory() const;
  // The row of LCategories at a client point (-1: none); the mark where the dragged category would
  // land moved to Row (-1: hidden).
  int CategoryRowAt(int X, int Y) const;
  void ShowCategoryDropMark(int Row);
  TkwBarItem* SelectedCommand() const;
  TkwBar* SelectedBar() const;

  TkwBarManager* FManager;  // not owned: the manager being customized
  bool FUpdating = false;   // the window itself changes a check box or a selection
  int FDraggedCategory = -1;
  int FCategoryDropRow = -1;
  // Which of the groups page's lists had the focus last: what the move buttons move.
  bool FGroupItemsFocused = false;
  // The all-commands list's widest name, caption and shortcut text, in pixels.
  int FAllCommandWidths[3] = {0, 0, 0};
};

// Opens the window for the manager (nothing when one is open) or closes it. What the manager's
// customizing mode calls.
void ShowCustomizingForm(TkwBarManager* Manager, bool Show);
TkwBarCustomizingForm* GetActiveCustomizingForm();
// Makes a dialog of the customizing window: a centred dialog frame in the open window's font, or
// the manager's when none is open (Manager may be nil).
void PrepareCustomizingDialog(TForm* Dialog, TkwBarManager* Manager);
void RefreshCustomizingForm();
void RemoveCustomizingFormBar(TkwBar* Bar);
void UpdateCustomizingFormBar(TkwBar* Bar);
void UpdateCustomizingFormCommands();
void UpdateCustomizingFormOptions();
void UpdateCustomizingFormHelpButton();
// The commands of the selected category again, the selected row kept (limited to the last); then
// the design-mode all-commands list.
void UpdateCustomizingFormCategories();
// The command list again when it shows the item's category (an item was added to it).
void UpdateCustomizingFormItemCategory(class TkwBarItem* Item);
// Selects the item's category (when Force or when another is selected), then the item.
void SelectCustomizingFormItem(class TkwBarItem* Item, bool Force);

// Design mode: the groups page again after the manager's groups or their members changed.
void UpdateCustomizingFormAllCommandWidths();
void UpdateCustomizingFormGroups();
void UpdateCustomizingFormGroupItems();

// Registers the window with the bar library, so that the managers' customizing mode opens it.
// Once, before a manager enters customizing mode.
void RegisterBarCustomizing();
