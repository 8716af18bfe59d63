// This file implements the bar manager, its category list and its background bitmaps.
#include "kwBarManager.h"

#include <algorithm>

#include "Filer.h"
#include "Modules.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "kwBarGroups.h"
#include "kwBarHint.h"
#include "kwBarHooks.h"
#include "kwBarItem.h"
#include "kwBarItemControl.h"
#include "kwBarPainter.h"
#include "kwBarPopupMenu.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwBars.h"
#include "kwDockSite.h"
#include "kwOffice11Colors.h"

// --- TkwBarManagerCategories ----------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarManagerCategories)

TkwBarManagerCategories::TkwBarManagerCategories(TkwBarManager* Manager) : FManager(Manager) {
  // The list owns its flags objects, so a category's flags are freed along with its string and
  // nothing else may delete them.
  OwnsObjects = true;
  // While the manager is loading the names come from the stream, so the default category is added
  // only for a manager created in code.
  if (!Manager->IsLoading()) Add(GetLocalizedResourceString(&kjSDefaultCategory));
}

// Flags objects are made on first demand and handed to the list, which then owns them. The
// manager's getters read Objects() directly instead, so merely asking for a category's state never
// creates one. Returns null only for an index out of range.
TkwBarCategoryFlags* TkwBarManagerCategories::Flags(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  auto* flags = dynamic_cast<TkwBarCategoryFlags*>(Objects(Index));
  if (!flags) {
    flags = new TkwBarCategoryFlags();
    PutObject(Index, flags);
  }
  return flags;
}

// Renumbers the items whose category lies in From..To, both ends included; an empty range (From
// above To) changes nothing. It writes FCategory directly, so it touches neither the names nor the
// flags. The caller must keep the strings in step.
void TkwBarManagerCategories::ShiftItems(int From, int To, int Delta) {
  for (TkwBarItem* item : FManager->FItems)
    if (item->FCategory >= From && item->FCategory <= To) item->FCategory += Delta;
}

void TkwBarManagerCategories::Delete(int Index) {
  // During Move the items already carry their final numbers, so the base class's removal of the
  // string must neither delete items nor renumber them.
  if (FMoving) {
    TStringList::Delete(Index);
    return;
  }
  if (Index < 0 || Index >= Count()) return;
  // Deleting an item takes it out of the manager's FItems, so the doomed items are gathered in a
  // separate vector before the first one goes.
  std::vector<TkwBarItem*> items;
  FManager->GetItemsOfCategory(Index, items);
  for (TkwBarItem* item : items) delete item;
  // Closes the gap in the numbering: after deleting category 1 of 0..3, the items of 2 and 3
  // become 1 and 2. It must follow the deletion of the items, or those of the next category would
  // take the index of the one being removed.
  ShiftItems(Index + 1, Count(), -1);
  TStringList::Delete(Index);
  // Deleting the last category puts the default one back, so there is still a category to put
  // items in.
  if (Count() == 0) Add(GetLocalizedResourceString(&kjSDefaultCategory));
}

// Index may equal Count(), which appends. The items are renumbered before the string goes in,
// while Count() still gives the old number. With 3 categories and Index 1, the items of 2 become
// 3, then those of 1 become 2, which leaves 1 free for the new category.
void TkwBarManagerCategories::Insert(int Index, const String& S) {
  if (Index < 0 || Index > Count()) return;
  // From the top down, so that no two categories share an index meanwhile.
  if (!FMoving)
    for (int category = Count() - 1; category >= Index; --category) ShiftItems(category, category, 1);
  TStringList::Insert(Index, S);
}

void TkwBarManagerCategories::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count()) return;
  // Both groups are collected before either is changed. Otherwise the items just moved to Index2
  // would be found again in the second pass and sent back to Index1.
  std::vector<TkwBarItem*> first, second;
  FManager->GetItemsOfCategory(Index1, first);
  FManager->GetItemsOfCategory(Index2, second);
  for (TkwBarItem* item : first) item->FCategory = Index2;
  for (TkwBarItem* item : second) item->FCategory = Index1;
  TStringList::Exchange(Index1, Index2);
}

// Renumbers the items first and then moves the string. Moving 0 to 2 parks the items of 0, turns 1
// into 0 and 2 into 1, then gives the parked items 2.
void TkwBarManagerCategories::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex) return;
  // The parking number has to lie outside the real categories, so that ShiftItems, whose range
  // here starts at 0 or above, can't pick the parked items up.
  constexpr int SetAside = -1000;
  for (TkwBarItem* item : FManager->FItems)
    if (item->FCategory == CurIndex) item->FCategory = SetAside;
  if (CurIndex < NewIndex)
    ShiftItems(CurIndex + 1, NewIndex, -1);
  else
    ShiftItems(NewIndex, CurIndex - 1, 1);
  for (TkwBarItem* item : FManager->FItems)
    if (item->FCategory == SetAside) item->FCategory = NewIndex;
  // FMoving tells the Delete and Insert overrides to leave the items alone while the base class
  // moves the string. The guard resets it even when the move throws, since otherwise later
  // deletions would leave their items behind.
  FMoving = true;
  TScopeGuard moved([&] { FMoving = false; });
  TStringList::Move(CurIndex, NewIndex);
}

// Moves the items of one category over to another number without touching names or flags. Items
// already at NewIndex stay there, so the two groups merge and can't be told apart afterwards.
void TkwBarManagerCategories::SetCategoryIndex(int OldIndex, int NewIndex) {
  if (OldIndex < 0 || OldIndex >= Count() || NewIndex < 0) return;
  for (TkwBarItem* item : FManager->FItems)
    if (item->FCategory == OldIndex) item->FCategory = NewIndex;
}

void TkwBarManagerCategories::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (!source) {
    TStringList::Assign(Source);
    return;
  }
  // Clear() below would empty the source as well if the list were assigned to itself.
  if (source == this) return;
  // The update bracket holds back OnChange until the whole list has been copied, so the manager
  // doesn't hear of each string on its own.
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  Clear();
  for (int i = 0; i < source->Count(); ++i) {
    auto* flags = dynamic_cast<TkwBarCategoryFlags*>(source->Objects(i));
    TkwBarCategoryFlags* copy = nullptr;
    if (flags) {
      // Each list owns its flags objects, so the flags are copied and not shared; a shared object
      // would be freed twice. A source entry without flags is added with null and reads as the
      // defaults.
      copy = new TkwBarCategoryFlags();
      copy->ItemsVisible = flags->ItemsVisible;
      copy->PendingItemsVisible = flags->PendingItemsVisible;
      copy->HasPending = flags->HasPending;
      copy->Visible = flags->Visible;
    }
    AddObject(source->Strings(i), copy);
  }
}

void TkwBarManagerCategories::DefineProperties(TFiler* Filer) {
  TStringList::DefineProperties(Filer);
  // The manager writes the flags (under "Categories."); the list reads them, and its names given
  // as "Categories.Strings".
  Filer->DefineProperty("Strings", TReaderProc(this, &TkwBarManagerCategories::ReadStrings), nullptr, false);
  Filer->DefineProperty("ItemsVisibles", TReaderProc(this, &TkwBarManagerCategories::ReadItemsVisibles), nullptr,
                        false);
  Filer->DefineProperty("Visibles", TReaderProc(this, &TkwBarManagerCategories::ReadVisibles), nullptr, false);
}

void TkwBarManagerCategories::ReadStrings(TReader* Reader) {
  BeginUpdate();
  TScopeGuard endUpdate([&] { EndUpdate(); });
  // Clearing drops the default category and any flags with it. The names therefore have to be read
  // before the flag lists, which match their values to categories by position and ignore positions
  // beyond Count().
  Clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) Add(Reader->ReadString());
  Reader->ReadListEnd();
}

// A list that ends early leaves the later categories as they are; a value out of range is left
// out.
void TkwBarManagerCategories::ReadItemsVisibles(TReader* Reader) {
  Reader->ReadListBegin();
  for (int i = 0; !Reader->EndOfList(); ++i) {
    // The value is read before it is checked, so a surplus or out-of-range entry is still consumed
    // and the reader stays in step with the list.
    int value = Reader->ReadInteger();
    // While the manager loads, this only parks the value as pending; Loaded applies it once the
    // items have their own visibility.
    if (i < Count() && value >= ivNever && value <= ivAlways) FManager->SetCategoryItemsVisible(i, TkwBarItemVisible(value));
  }
  Reader->ReadListEnd();
}

// Unlike the items' visibility, this flag is stored at once even during loading, because
// SetCategoryVisible changes no items and so has nothing to wait for.
void TkwBarManagerCategories::ReadVisibles(TReader* Reader) {
  Reader->ReadListBegin();
  for (int i = 0; !Reader->EndOfList(); ++i) {
    bool value = Reader->ReadBoolean();
    if (i < Count()) FManager->SetCategoryVisible(i, value);
  }
  Reader->ReadListEnd();
}

// Writes one value for every category, in order, with the getter supplying the default where a
// category has no flags object. Leaving such entries out would shift the later values to the wrong
// categories on reading.
void TkwBarManagerCategories::WriteItemsVisibles(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int i = 0; i < Count(); ++i) Writer->WriteInteger(FManager->GetCategoryItemsVisible(i));
  Writer->WriteListEnd();
}

void TkwBarManagerCategories::WriteVisibles(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int i = 0; i < Count(); ++i) Writer->WriteBoolean(FManager->GetCategoryVisible(i));
  Writer->WriteListEnd();
}

// --- TkwBarBackgrounds ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarBackgrounds)
VELBOR_PUBLISHED(TkwBarBackgrounds,
  Prop("Bar", &Self::Bar, &Self::SetBar),
  Prop("SubMenu", &Self::SubMenu, &Self::SetSubMenu))

TkwBarBackgrounds::TkwBarBackgrounds(TkwBarManager* Manager) : FManager(Manager) {
  FBar = new TBitmap();
  // Drawing into the bar bitmap directly, without going through SetBar, restyles the manager
  // through this handler too.
  FBar->OnChange = TNotifyEvent(this, &TkwBarBackgrounds::BarChanged);
  FSubMenu = new TBitmap();
}

TkwBarBackgrounds::~TkwBarBackgrounds() {
  delete FBar;
  delete FSubMenu;
}

void TkwBarBackgrounds::SetBar(TBitmap* Value) {
  bool wasEmpty = FBar->Empty();
  // The handler is detached during the copy so that one assignment causes one restyle, however
  // often the bitmap reports a change. Going from empty to empty causes none.
  FBar->OnChange = nullptr;
  FBar->Assign(Value);
  FBar->OnChange = TNotifyEvent(this, &TkwBarBackgrounds::BarChanged);
  if (!wasEmpty || !FBar->Empty()) BarChanged(nullptr);
}

void TkwBarBackgrounds::BarChanged(TObject*) {
  // During destruction this check is essential: the manager deletes its look-and-feel object
  // early, and StyleChanged may read it to find the effective style.
  if (!FManager->IsLoading() && !FManager->IsDestroying()) FManager->StyleChanged();
}

void TkwBarBackgrounds::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TkwBarBackgrounds*>(Source)) {
    SetBar(source->FBar);
    SetSubMenu(source->FSubMenu);
    return;
  }
  // The base class raises the conversion error for a source of some other type.
  TPersistent::Assign(Source);
}

TPersistent* TkwBarBackgrounds::GetOwner() { return FManager; }

// --- TkwBarManager: streaming ---------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarManager)
VELBOR_PUBLISHED(TkwBarManager,
  Prop("AllowCallFromAnotherForm", &Self::AllowCallFromAnotherForm).Default(false),
  Prop("AllowReset", &Self::AllowReset, &Self::SetAllowReset).Default(true),
  Prop("AlwaysMerge", &Self::AlwaysMerge).Default(false),
  Prop("AlwaysSaveText", &Self::AlwaysSaveText).Default(false),
  Prop("AutoDockColor", &Self::AutoDockColor, &Self::SetAutoDockColor).Default(true),
  Prop("AutoHideEmptyBars", &Self::AutoHideEmptyBars, &Self::SetAutoHideEmptyBars).Default(false),
  Prop("Scaled", &Self::Scaled, &Self::SetScaled).Default(true),
  Prop("Font", &Self::Font, &Self::SetFont),
  Prop("Backgrounds", &Self::Backgrounds, &Self::SetBackgrounds),
  Prop("Bars", &Self::Bars, &Self::SetBars),
  Prop("ButtonArrowWidth", &Self::ButtonArrowWidth, &Self::SetButtonArrowWidth).Default(11),
  Prop("CanCustomize", &Self::CanCustomize).Default(true),
  Prop("Categories", &Self::Categories, &Self::SetCategories),
  Prop("DockColor", &Self::DockColor, &Self::SetDockColor).Idents(ColorIdents).NoDefault()
      .Stored(&Self::StoresDockColor),
  Prop("FlatCloseButton", &Self::FlatCloseButton, &Self::SetFlatCloseButton).Default(false),
  Prop("HelpButtonGlyph", &Self::HelpButtonGlyph, &Self::SetHelpButtonGlyph),
  Prop("HelpContext", &Self::HelpContext).Default(0),
  Prop("HideFloatingBarsWhenInactive", &Self::HideFloatingBarsWhenInactive, &Self::SetHideFloatingBarsWhenInactive)
      .Default(true),
  Prop("HotImages", &Self::HotImages, &Self::SetHotImages),
  Prop("ImageListBkColor", &Self::ImageListBkColor, &Self::SetImageListBkColor).Idents(ColorIdents)
      .Default(clFuchsia),
  Prop("Images", &Self::Images, &Self::SetImages),
  Prop("DisabledImages", &Self::DisabledImages, &Self::SetDisabledImages),
  Prop("DisabledLargeImages", &Self::DisabledLargeImages, &Self::SetDisabledLargeImages),
  Prop("IniFileName", &Self::IniFileName),
  Prop("LargeImages", &Self::LargeImages, &Self::SetLargeImages),
  Prop("LargeButtonArrowWidth", &Self::LargeButtonArrowWidth, &Self::SetLargeButtonArrowWidth).Default(13),
  Prop("LargeIcons", &Self::LargeIcons, &Self::SetLargeIcons).Default(false),
  Prop("LookAndFeel", &Self::LookAndFeel, &Self::SetLookAndFeel),
  Prop("MenuAnimations", &Self::MenuAnimations, &Self::SetMenuAnimations).Default(maNone),
  Prop("MenusShowRecentItemsFirst", &Self::MenusShowRecentItemsFirst, &Self::SetMenusShowRecentItemsFirst)
      .Default(true),
  Prop("MostRecentItemsPercents", &Self::MostRecentItemsPercents, &Self::SetMostRecentItemsPercents).Default(95),
  Prop("NotDocking", &Self::NotDocking).Default(TkwBarDockingStyles{}),
  Prop("PopupMenuLinks", &Self::PopupMenuLinks, &Self::SetPopupMenuLinks),
  Prop("RegistryPath", &Self::RegistryPath),
  Prop("ShowCloseButton", &Self::ShowCloseButton, &Self::SetShowCloseButton).Default(false),
  Prop("ShowFullMenusAfterDelay", &Self::ShowFullMenusAfterDelay, &Self::SetShowFullMenusAfterDelay).Default(true),
  Prop("ShowHelpButton", &Self::ShowHelpButton, &Self::SetShowHelpButton).Default(false),
  Prop("ShowHint", &Self::ShowHint, &Self::SetShowHint).Default(true),
  Prop("ShowHintForDisabledItems", &Self::ShowHintForDisabledItems).Default(true),
  Prop("ShowShortCutInHint", &Self::ShowShortCutInHint, &Self::SetShowShortCutInHint).Default(false),
  Prop("StoreInIniFile", &Self::StoreInIniFile).Default(false),
  Prop("StoreInRegistry", &Self::StoreInRegistry).Default(false),
  Prop("StretchGlyphs", &Self::StretchGlyphs).Default(true),
  Prop("Style", &Self::Style, &Self::SetStyle).Default(bmsEnhanced),
  Prop("SunkenBorder", &Self::SunkenBorder, &Self::SetSunkenBorder).Default(false),
  Prop("UseF10ForMenu", &Self::UseF10ForMenu).Default(true),
  Prop("UseFullReset", &Self::UseFullReset).Default(false),
  Prop("UseSystemFont", &Self::UseSystemFont, &Self::SetUseSystemFont).NoDefault(),
  Prop("WaitForDockingTime", &Self::WaitForDockingTime, &Self::SetWaitForDockingTime).Default(21),
  Prop("OnBarAdd", &Self::OnBarAdd),
  Prop("OnBarAfterReset", &Self::OnBarAfterReset),
  Prop("OnBarBeforeReset", &Self::OnBarBeforeReset),
  Prop("OnBarClose", &Self::OnBarClose),
  Prop("OnBarDelete", &Self::OnBarDelete),
  Prop("OnBarDockingStyleChange", &Self::OnBarDockingStyleChange),
  Prop("OnBarVisibleChange", &Self::OnBarVisibleChange),
  Prop("OnItemLinkAdd", &Self::OnItemLinkAdd),
  Prop("OnItemLinkChange", &Self::OnItemLinkChange),
  Prop("OnItemLinkDelete", &Self::OnItemLinkDelete),
  Prop("OnCloseButtonClick", &Self::OnCloseButtonClick),
  Prop("OnHelpButtonClick", &Self::OnHelpButtonClick),
  Prop("OnHideCustomizingForm", &Self::OnHideCustomizingForm),
  Prop("OnShowCustomizingForm", &Self::OnShowCustomizingForm),
  Prop("OnDocking", &Self::OnDocking),
  Prop("OnMenuMerge", &Self::OnMenuMerge),
  Prop("OnShowCustomizingPopup", &Self::OnShowCustomizingPopup),
  Prop("OnShowToolbarsPopup", &Self::OnShowToolbarsPopup),
  Prop("OnClickItem", &Self::OnClickItem))

void RegisterBarManagerClasses() {
  RegisterClass(TkwBarManager::StaticClass());
  RegisterLookAndFeelClasses();
  RegisterBarPopupMenuClasses();
}

bool TkwBarManager::ReadingDesignCopy = false;

// Finds the smallest n for which n * (100 - percent) / 100 reaches 1 in integer division. For 95
// percent that is 20, since 19 * 5 / 100 is 0 and 20 * 5 / 100 is 1; for 0 percent it is 1. From
// 100 up the product would never become positive and the loop would not end, hence the early 0.
int RecentThresholdOf(int MostRecentItemsPercents) {
  if (MostRecentItemsPercents >= 100) return 0;
  int n = 1;
  while (n * (100 - MostRecentItemsPercents) / 100 <= 0) ++n;
  return n;
}

// --- Construction and destruction ------------------------------------------------------------------

namespace {
// Without an explicit owner the manager attaches to the application's main form. The result may be
// null, which the constructor then refuses because it needs a form.
TComponent* ManagerOwner(TComponent* AOwner) {
  if (AOwner) return AOwner;
  return Application.Exists() ? Application->MainForm() : nullptr;
}
}  // namespace

TkwBarManager::TkwBarManager(TComponent* AOwner) : TComponent(ManagerOwner(AOwner)) {
  StartBarLibrary();
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) throw EInvalidOperation(GetLocalizedResourceString(&kwSManagerBadOwner));
  // A form takes one manager only. The test has to come before AddBarManager below, which enters
  // this manager in the list of managers.
  if (FindManagerOfForm(form)) throw EInvalidOperation(GetLocalizedResourceString(&kwSManagerSecond));
  FCreating = false;
  FOwnerForm = form;
  AddBarManager(this);
  FDesignMode = ComponentState().Contains(csDesigning);
  InstallBarHooks(this);
  FBackgrounds = new TkwBarBackgrounds(this);
  FThemesUsable = AreThemesUsable();
  // A provisional painter, so that CalcButtonMetrics has one to ask. The real choice waits for
  // StyleChanged at the end of the constructor, as it may depend on the look-and-feel object
  // created further down.
  FPainter = BarPainter(bpkStandard);
  FDesignerNotifyEnabled = true;
  FCategories = new TkwBarManagerCategories(this);
  FCategories->OnChange = TNotifyEvent(this, &TkwBarManager::CategoriesChanged);
  FBars = new TkwBars(this);
  FPopupMenuLinks = new TkwBarPopupMenuLinks(this);
  FFont = new TFont();
  // Name and height are set before OnChange is attached. FontChanged would otherwise take them for
  // a change by the user and switch the system font off.
  FFont->SetName("Tahoma");
  FFont->SetHeight(-11);
  FFont->OnChange = TNotifyEvent(this, &TkwBarManager::FontChanged);
  FHelpButtonGlyph = new TBitmap();
  // One change link for each image list slot, with the same index in both arrays. All five report
  // to the same handler, which refreshes the glyphs of every item and doesn't ask which list
  // changed.
  for (int i = 0; i < 5; ++i) {
    FImageLinks[i] = new TChangeLink();
    FImageLinks[i]->OnChange = TNotifyEvent(this, &TkwBarManager::ImageListChanged);
  }
  FThemeNotifier = new TkwThemeChangedNotificator();
  FThemeNotifier->OnThemeChanged = TEvent<void()>(this, &TkwBarManager::ThemeChanged);
  FRecentThreshold = RecentThresholdOf(FMostRecentItemsPercents);
  CalcButtonMetrics();
  FLookAndFeel = new TkjLookAndFeel(this);
  FLookAndFeel->OnChanged = TkjLookAndFeelChangedEvent(this, &TkwBarManager::LookAndFeelChanged);
  AddOffice11ColorsRef();
  // Remembers that the reference on the shared colours was taken, so that the destructor gives it
  // back exactly once.
  FHoldsOffice11Colors = true;
  CreateBrushes();
  // The font step needs the bars to exist, because a font change runs through UpdateMenuFont to
  // every bar. StyleChanged comes last, since it uses the painter, the dock sites and the
  // look-and-feel object.
  ApplySystemFont();
  StyleChanged();
}

TkwBarManager::~TkwBarManager() {
  if (FCreating) return;
  // Marks the manager as being destroyed before anything is torn down. ImageListChanged,
  // DesignerModified and the bitmap handler check this state and return early, so they don't work
  // with members that are already gone.
  Destroying();
  // The two sources of style changes go first, so that neither can call StyleChanged on a
  // half-destroyed manager.
  delete FLookAndFeel;
  FLookAndFeel = nullptr;
  delete FThemeNotifier;
  FThemeNotifier = nullptr;
  ForgetBarHintManager(this);
  // Leaves customizing while the bars and their windows still exist. In this state SetCustomizing
  // returns once the windows are closed and the hook is told, without building the controls anew.
  SetCustomizing(false);
  DeleteBrushes();
  while (!FPopupMenus.empty()) delete FPopupMenus.back();
  if (FLastMDIChild) FLastMDIChild->RemoveFreeNotification(this);
  FLastMDIChild = nullptr;
  for (int i = 0; i < 5; ++i) {
    // The image lists belong to others and live on, so each link is unregistered before it is
    // deleted; a list would otherwise keep a dangling pointer to it.
    if (FImageLists[i]) FImageLists[i]->UnRegisterChanges(FImageLinks[i]);
    delete FImageLinks[i];
    FImageLinks[i] = nullptr;
  }
  delete FHelpButtonGlyph;
  FHelpButtonGlyph = nullptr;
  // The groups go with the manager (each leaves the list as it goes).
  while (!FGroups.empty()) delete FGroups.back();
  // The bars before the font: their windows draw with it until they go.
  delete FBars;
  FBars = nullptr;
  delete FFont;
  FFont = nullptr;
  FMenuFont.Reset();
  // The free-standing sites outlive the manager: they only forget it.
  std::vector<TkwDockSite*> sites = FDockSites;
  // RemoveDockControl erases a site from FDockSites, so the loop runs over a copy. FBars is
  // already null here, and RemoveDockControl allows for that.
  for (TkwDockSite* site : sites) site->SetBarManager(nullptr);
  FDockSites.clear();
  while (!FItems.empty()) delete FItems.back();
  RemoveBarHooks(this);
  RemoveBarManager(this);
  delete FCategories;
  FCategories = nullptr;
  FBarsToShow.clear();
  delete FPopupMenuLinks;
  FPopupMenuLinks = nullptr;
  delete FBackgrounds;
  FBackgrounds = nullptr;
  if (FHoldsOffice11Colors) ReleaseOffice11ColorsRef();
}

void TkwBarManager::CategoriesChanged(TObject*) { DesignerModified(); }

void TkwBarManager::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The dock sizes are written only when at least one of the four edge sites has a size other than
  // 0.
  bool hasData = false;
  for (TkwBarDockingStyle style : {dsLeft, dsRight, dsTop, dsBottom})
    if (TkwDockSite* site = FBars ? FBars->EdgeDockSite(style) : nullptr) hasData = hasData || site->GetDockSize() != 0;
  Filer->DefineProperty("DockControlHeights", TReaderProc(this, &TkwBarManager::ReadDockControlHeights),
                        TWriterProc(this, &TkwBarManager::WriteDockControlHeights), hasData);
  // The flags of the categories follow their names (the list reads them itself).
  bool flags = CategoriesHaveFlags();
  // In an inherited form the flags are written only when some category differs from the
  // ancestor's. A category the ancestor lacks reads there as ivNever and not visible, so an added
  // category with the default flags counts as a difference.
  if (auto* ancestor = dynamic_cast<TkwBarManager*>(Filer->Ancestor())) {
    flags = false;
    for (int i = 0; i < FCategories->Count(); ++i)
      flags = flags || GetCategoryItemsVisible(i) != ancestor->GetCategoryItemsVisible(i) ||
              GetCategoryVisible(i) != ancestor->GetCategoryVisible(i);
  }
  Filer->DefineProperty("Categories.ItemsVisibles", nullptr,
                        TWriterProc(this, &TkwBarManager::WriteCategoryItemsVisibles), flags);
  Filer->DefineProperty("Categories.Visibles", nullptr, TWriterProc(this, &TkwBarManager::WriteCategoryVisibles),
                        flags);
}

bool TkwBarManager::CategoriesHaveFlags() const { return FCategories && FCategories->Count() > 0; }

void TkwBarManager::WriteCategoryItemsVisibles(TWriter* Writer) { FCategories->WriteItemsVisibles(Writer); }

void TkwBarManager::WriteCategoryVisibles(TWriter* Writer) { FCategories->WriteVisibles(Writer); }

void TkwBarManager::ReadDockControlHeights(TReader* Reader) {
  // The order left, right, top, bottom is the stream format: the values carry no names, so this
  // table must match the one in WriteDockControlHeights.
  static const TkwBarDockingStyle order[4] = {dsLeft, dsRight, dsTop, dsBottom};
  Reader->ReadListBegin();
  for (int i = 0; i < 4 && !Reader->EndOfList(); ++i) {
    // The value is kept in FDockHeights even when the edge site doesn't exist. Entries past the
    // fourth are read and dropped below, so that the list end is found where expected.
    FDockHeights[i] = Reader->ReadInteger();
    if (TkwDockSite* site = FBars->EdgeDockSite(order[i])) site->SetDockSize(FDockHeights[i]);
  }
  while (!Reader->EndOfList()) Reader->ReadInteger();
  Reader->ReadListEnd();
}

void TkwBarManager::WriteDockControlHeights(TWriter* Writer) {
  static const TkwBarDockingStyle order[4] = {dsLeft, dsRight, dsTop, dsBottom};
  Writer->WriteListBegin();
  for (TkwBarDockingStyle style : order) {
    TkwDockSite* site = FBars->EdgeDockSite(style);
    // A missing site is written as 0 and not skipped, so that the sizes after it keep their
    // positions.
    Writer->WriteInteger(site ? site->GetDockSize() : 0);
  }
  Writer->WriteListEnd();
}

void TkwBarManager::ReadState(TReader* Reader) {
  // Counts how often the manager is read from a stream; with form inheritance one load can read
  // the same component once per level.
  ++FResourceReadCount;
  TComponent::ReadState(Reader);
}

void TkwBarManager::Loaded() {
  TComponent::Loaded();
  if (FRedrawLocked) return;
  {
    // While Busy is set, DoBarDockingStyleChange stays silent, so restoring the docking positions
    // neither fires the event nor marks the design as modified.
    FBars->Busy = true;
    TScopeGuard idle([&] { FBars->Busy = false; });
    // Runs over a copy of the item list, so that the loop stays valid if applying the loaded links
    // adds or removes items.
    for (TkwBarItem* item : std::vector<TkwBarItem*>(FItems)) {
      if (TkwBarItemLinks* links = item->GetSubItemLinks()) links->ApplyLoadedState(true);
      // The loaded visibility is put straight into the field, without the work SetVisible does for
      // a change at run time.
      item->FVisible = item->FLoadedVisible;
    }
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ApplyPendingState();
    // A stored layout replaces the design's, at run time only (a design copy never takes one).
    if (!FDesignMode && !ReadingDesignCopy) {
      // With both stores switched on, both are read, the ini file after the registry.
      if (StoreInRegistry) LoadFromRegistry(RegistryPath);
      if (StoreInIniFile) LoadFromIniFile(IniFileName);
    }
  }
  // Applies what SetCategoryItemsVisible parked during loading. This has to wait until the items
  // have their own loaded visibility, because that method changes only the items whose value
  // equals the category's old one.
  for (int i = 0; i < FCategories->Count(); ++i) {
    TkwBarCategoryFlags* flags = FCategories->Flags(i);
    if (flags->HasPending) {
      flags->HasPending = false;
      SetCategoryItemsVisible(i, flags->PendingItemsVisible);
    }
  }
  // Laying out the sites for the first time is not an edit; while this flag is set,
  // DesignerModified doesn't notify the form designer.
  FInLoadedLayout = true;
  for (TkwDockSite* site : std::vector<TkwDockSite*>(FDockSites)) site->UpdateLayout();
  FInLoadedLayout = false;
}

void TkwBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One image list may serve several slots, so all five are checked. SetImageList also unregisters
  // the slot's change link and refreshes the glyphs.
  for (int i = 0; i < 5; ++i)
    if (FImageLists[i] == AComponent) SetImageList(i, nullptr);
  FGroups.erase(std::remove(FGroups.begin(), FGroups.end(), AComponent), FGroups.end());
  if (FPopupMenuLinks) FPopupMenuLinks->Forget(AComponent);
  if (AComponent == FLastMDIChild) {
    // The child's entries go with its items; the system menu shown for it goes now.
    FLastMDIChild = nullptr;
    FLastChildZoomed = false;
    // The system menu entry, if present, is the first link of the main menu bar. Only the link is
    // deleted directly; its temporary item is then without links and goes with
    // FreeUnlinkedTemporaryItems.
    TkwBarItemLinks* links = FMainMenuBar ? FMainMenuBar->ItemLinks() : nullptr;
    if (links && links->Count() > 0 && IsMDISystemMenuLink(links->Items(0))) {
      delete links->Items(0);
      FreeUnlinkedTemporaryItems();
    }
  }
}

void TkwBarManager::SetName(const String& NewName) {
  String oldName = Name();
  TComponent::SetName(NewName);
  if (!FDesignMode || oldName.empty() || oldName == NewName) return;
  // The items named after the manager follow its new name.
  for (TkwBarItem* item : std::vector<TkwBarItem*>(FItems)) {
    // Only items with the same owner as the manager follow the renaming.
    if (item->Owner() != Owner()) continue;
    const String& name = item->Name();
    // The item's name must begin with the manager's old name, in any case, and go on after it.
    // Renaming "Bars1" to "Main" turns "bars1Open" into "MainOpen", while an item named just
    // "Bars1" is left alone.
    if (name.size() <= oldName.size() || !SameText(name.substr(0, oldName.size()), oldName)) continue;
    // If the new name is already taken or not valid, that item simply keeps its old one; the error
    // must not stop the renaming of the others.
    try {
      item->SetName(NewName + name.substr(oldName.size()));
    } catch (EComponentError&) {
    }
  }
}

void TkwBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Offers the streaming system the items and groups owned by the root being written. Items with a
  // negative category belong to no category and are not streamed.
  for (TkwBarItem* item : FItems)
    if (item->Owner() == Root && item->Category() >= 0) Proc(item);
  for (TComponent* group : FGroups)
    if (group->Owner() == Root) Proc(group);
}

// --- Designer and events ----------------------------------------------------------------------------

void TkwBarManager::DesignerModified() {
  if (IsLoading() || IsDestroying() || !FDesignerNotifyEnabled) return;
  // The modified mark is set at run time as well; everything after it concerns design mode only.
  FModified = true;
  if (!FDesignMode || FInLoadedLayout || !FormDesignerModifiedHook()) return;
  // An image list that is still loading means the form's components are still being read, so what
  // looks like a change here is not the user's edit.
  for (TCustomImageList* images : FImageLists)
    if (images && images->ComponentState().Contains(csLoading)) return;
  FormDesignerModifiedHook()(FOwnerForm);
}

void TkwBarManager::ItemChangedAtDesignTime(TkwBarItem* Item) {
  if (!FDesignMode || IsLoading() || IsDestroying() || !Item || Item->Category() < 0) return;
  if (CustomizingFormHooks().ItemChanged) CustomizingFormHooks().ItemChanged(Item);
}

// This and the similar Do methods below pass an event on with the manager as sender, and do
// nothing when no handler is set.
void TkwBarManager::DoBarAdd(TkwBar* Bar) {
  if (OnBarAdd) OnBarAdd(this, Bar);
}

void TkwBarManager::DoBarDelete(TkwBar* Bar) {
  if (OnBarDelete) OnBarDelete(this, Bar);
}

void TkwBarManager::DoBarVisibleChange(TkwBar* Bar) {
  if (OnBarVisibleChange) OnBarVisibleChange(this, Bar);
}

void TkwBarManager::DoItemLinkAdd(TkwBarItemLink* Link) {
  if (OnItemLinkAdd) OnItemLinkAdd(this, Link);
}

void TkwBarManager::DoItemLinkChange(TkwBarItemLink* Link) {
  if (OnItemLinkChange) OnItemLinkChange(this, Link);
}

void TkwBarManager::DoItemLinkDelete(TkwBarItemLink* Link) {
  if (OnItemLinkDelete) OnItemLinkDelete(this, Link);
}

void TkwBarManager::DoBarAfterReset(TkwBar* Bar) {
  if (OnBarAfterReset) OnBarAfterReset(this, Bar);
}

void TkwBarManager::DoBarBeforeReset(TkwBar* Bar) {
  if (OnBarBeforeReset) OnBarBeforeReset(this, Bar);
}

void TkwBarManager::DoBarClose(TkwBar* Bar) {
  if (OnBarClose) OnBarClose(this, Bar);
}

void TkwBarManager::DoBarDockingStyleChange(TkwBar* Bar) {
  // Busy is set while Loaded restores the bars. Those docking changes come from the stored layout,
  // so they neither fire the event nor count as an edit.
  if (FBars && FBars->Busy) return;
  if (OnBarDockingStyleChange) OnBarDockingStyleChange(this, Bar);
  DesignerModified();
}

void TkwBarManager::DoCloseButtonClick() {
  if (OnCloseButtonClick) OnCloseButtonClick(this);
}

void TkwBarManager::DoHelpButtonClick() {
  if (OnHelpButtonClick) OnHelpButtonClick(this);
}

void TkwBarManager::DoShowCustomizingPopup(TkwBarItemLinks* Links) {
  if (OnShowCustomizingPopup) OnShowCustomizingPopup(this, Links);
}

void TkwBarManager::DoShowToolbarsPopup(TkwBarItemLinks* Links) {
  if (OnShowToolbarsPopup) OnShowToolbarsPopup(this, Links);
}

void TkwBarManager::DoClickItem(TkwBarItem* Item) {
  if (OnClickItem) OnClickItem(this, Item);
}

// --- Items, categories, groups ------------------------------------------------------------------------

void TkwBarManager::AddItem(TkwBarItem* Item) {
  // An item must be listed once only. ShiftItems walks this list and would shift the category of
  // an item listed twice by two.
  if (std::find(FItems.begin(), FItems.end(), Item) == FItems.end()) FItems.push_back(Item);
}

void TkwBarManager::RemoveItem(TkwBarItem* Item) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  // Drops the pointers that would dangle once the item is gone: the selected control showing it
  // and the item being dragged.
  if (FSelectedItemControl && FSelectedItemControl->GetItem() == Item) FSelectedItemControl = nullptr;
  if (DragItem == Item) DragItem = nullptr;
  if (!IsDestroying() && CustomizingFormHooks().ItemRemoved) CustomizingFormHooks().ItemRemoved(this, Item);
}

TkwBarItem* TkwBarManager::GetItem(int Index) const {
  return Index >= 0 && Index < int(FItems.size()) ? FItems[std::size_t(Index)] : nullptr;
}

int TkwBarManager::IndexOfItem(const TkwBarItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TkwBarManager::ExchangeItems(int Index1, int Index2) {
  if (!GetItem(Index1) || !GetItem(Index2)) return;
  std::swap(FItems[std::size_t(Index1)], FItems[std::size_t(Index2)]);
  DesignerModified();
}

// NewIndex is the position the item has afterwards, not a gap in the old order. With A, B, C, D,
// moving 0 to 2 first leaves B, C, D and then gives B, C, A, D. The last index is valid and puts
// the item at the end.
void TkwBarManager::MoveItem(int CurIndex, int NewIndex) {
  TkwBarItem* item = GetItem(CurIndex);
  if (!item || NewIndex < 0 || NewIndex >= int(FItems.size())) return;
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, item);
  DesignerModified();
}

// Component names are compared without regard to case. Null means no item has this name.
TkwBarItem* TkwBarManager::FindItemByName(const String& Name) const {
  for (TkwBarItem* item : FItems)
    if (SameText(item->Name(), Name)) return item;
  return nullptr;
}

// The list is emptied first, so the caller's old contents never survive, even for an invalid
// category. Items with a category outside the list can't be fetched this way.
void TkwBarManager::GetItemsOfCategory(int Category, std::vector<TkwBarItem*>& List) const {
  List.clear();
  if (Category < 0 || Category >= FCategories->Count()) return;
  for (TkwBarItem* item : FItems)
    if (item->Category() == Category) List.push_back(item);
}

// In design mode all items of the category are returned. At run time those not visible now and the
// control containers are left out.
void TkwBarManager::GetCategoryVisibleItems(int Category, std::vector<TkwBarItem*>& List) const {
  GetItemsOfCategory(Category, List);
  if (FDesignMode) return;
  List.erase(std::remove_if(List.begin(), List.end(),
                            [](TkwBarItem* i) { return !i->IsVisibleNow() || i->IsControlContainer(); }),
             List.end());
}

TkwBarItemVisible TkwBarManager::GetCategoryItemsVisible(int Index) const {
  if (Index < 0 || Index >= FCategories->Count()) return ivNever;
  auto* flags = dynamic_cast<TkwBarCategoryFlags*>(FCategories->Objects(Index));
  // A category without a flags object counts as ivAlways, while an index out of range gave ivNever
  // above.
  return flags ? flags->ItemsVisible : ivAlways;
}

void TkwBarManager::SetCategoryItemsVisible(int Index, TkwBarItemVisible Value) {
  TkwBarCategoryFlags* flags = FCategories->Flags(Index);
  if (!flags) return;
  // During loading the items may not have their visibility yet, so the value is only noted. Loaded
  // calls again when everything has been read.
  if (IsLoading()) {
    flags->PendingItemsVisible = Value;
    flags->HasPending = true;
    return;
  }
  TkwBarItemVisible old = flags->ItemsVisible;
  flags->ItemsVisible = Value;
  bool locked = FRedrawLocked;
  std::vector<TkwBar*> emptyBefore;
  // Records which bars have no available items before the change, so that afterwards only bars
  // emptied by this very change are hidden. Drawing is locked for the whole step, so the bars
  // don't flicker while items and bars change.
  bool autoHide = !FDesignMode && FAutoHideEmptyBars;
  if (autoHide) {
    for (int i = 0; i < FBars->Count(); ++i)
      if (FBars->Items(i)->ItemLinks()->GetAvailableItemCount() == 0) emptyBefore.push_back(FBars->Items(i));
    SetRedrawLocked(true);
  }
  std::vector<TkwBarItem*> items;
  GetItemsOfCategory(Index, items);
  if (Value == ivAlways) std::reverse(items.begin(), items.end());
  // Only items that still follow the category are changed. When the category goes from ivAlways to
  // ivNever, an item that already had some other value of its own keeps it.
  for (TkwBarItem* item : items)
    if (item->Visible() == old) item->SetVisible(Value);
  if (autoHide) {
    for (int i = 0; i < FBars->Count(); ++i) {
      TkwBar* bar = FBars->Items(i);
      bool empty = bar->ItemLinks()->GetAvailableItemCount() == 0;
      // A bar is hidden only if it was visible and had items before. The mark it gets lets a later
      // ivAlways bring back just the bars hidden here, and not those the user closed.
      if (Value == ivNever && empty && bar->Visible() &&
          std::find(emptyBefore.begin(), emptyBefore.end(), bar) == emptyBefore.end()) {
        bar->SetVisible(false);
        bar->HiddenBecauseEmpty = true;
      } else if (Value == ivAlways && !empty && bar->HiddenBecauseEmpty) {
        bar->SetVisible(true);
        bar->HiddenBecauseEmpty = false;
      }
    }
  }
  // Restores the lock state found on entry, so a caller that had already locked drawing keeps its
  // lock.
  SetRedrawLocked(locked);
  if (old != Value) DesignerModified();
}

bool TkwBarManager::GetCategoryVisible(int Index) const {
  if (Index < 0 || Index >= FCategories->Count()) return false;
  auto* flags = dynamic_cast<TkwBarCategoryFlags*>(FCategories->Objects(Index));
  return flags ? flags->Visible : true;
}

// Stores the flag only and changes no item. GetCategoryRealIndex reads it to skip hidden
// categories in run-time lists.
void TkwBarManager::SetCategoryVisible(int Index, bool Value) {
  TkwBarCategoryFlags* flags = FCategories->Flags(Index);
  if (!flags) return;
  flags->Visible = Value;
  DesignerModified();
}

// Turns a position in a list of visible categories into the real index. If category 1 of 0..2 is
// hidden, position 1 means category 2. Design mode shows all categories, so the index stays as it
// is; a position past the last visible one gives -1.
int TkwBarManager::GetCategoryRealIndex(int Index) const {
  if (FDesignMode) return Index;
  int visible = -1;
  for (int i = 0; i < FCategories->Count(); ++i)
    if (GetCategoryVisible(i) && ++visible == Index) return i;
  return -1;
}

void TkwBarManager::SetCategories(TStrings* Value) { FCategories->Assign(Value); }

TkwBarGroup* TkwBarManager::AddGroup() {
  auto* group = new TkwBarGroup(FOwnerForm);
  group->SetBarManager(this);
  return group;
}

// The manager asks to be told when the group is freed, and Notification then takes it off the
// list. A group that is already listed is ignored.
void TkwBarManager::RegisterGroup(TComponent* Group) {
  if (!Group || std::find(FGroups.begin(), FGroups.end(), Group) != FGroups.end()) return;
  FGroups.push_back(Group);
  Group->FreeNotification(this);
}

void TkwBarManager::UnregisterGroup(TComponent* Group) {
  FGroups.erase(std::remove(FGroups.begin(), FGroups.end(), Group), FGroups.end());
}

TComponent* TkwBarManager::GetGroup(int Index) const {
  return Index >= 0 && Index < int(FGroups.size()) ? FGroups[std::size_t(Index)] : nullptr;
}

void TkwBarManager::GroupsChanged(bool Members) {
  if (!FDesignMode || IsLoading() || IsDestroying()) return;
  if (CustomizingFormHooks().GroupsChanged) CustomizingFormHooks().GroupsChanged(this, Members);
}

// --- Dock sites -------------------------------------------------------------------------------------

void TkwBarManager::AddDockControl(TkwDockSite* Site) {
  if (!Site || std::find(FDockSites.begin(), FDockSites.end(), Site) != FDockSites.end()) return;
  FDockSites.push_back(Site);
  Site->FreeNotification(this);
}

void TkwBarManager::RemoveDockControl(TkwDockSite* Site) {
  auto it = std::find(FDockSites.begin(), FDockSites.end(), Site);
  if (it == FDockSites.end()) return;
  // The site must also leave the list of locked sites, or the next unlock would send a message to
  // a site that no longer belongs here.
  FRedrawLockedSites.erase(std::remove(FRedrawLockedSites.begin(), FRedrawLockedSites.end(), Site),
                           FRedrawLockedSites.end());
  if (FBars) {
    for (int i = 0; i < FBars->Count(); ++i) {
      TkwBar* bar = FBars->Items(i);
      // Asked before the two pointers below are cleared, because the answer may depend on them. A
      // visible bar on this site is hidden, as it has lost its place.
      bool current = bar->GetCurrentDockSite() == Site;
      if (bar->FDockControl == Site) bar->FDockControl = nullptr;
      if (bar->FDockedDockControl == Site) bar->FDockedDockControl = nullptr;
      if (current && bar->Visible()) bar->SetVisible(false);
    }
    FBars->ForgetEdgeDockSite(Site);
  }
  // The site is looked up again, since the iterator from above would be invalid if hiding the bars
  // had changed the list.
  FDockSites.erase(std::find(FDockSites.begin(), FDockSites.end(), Site));
  // A site that lives on goes back to its parent's colour; one being destroyed is left alone.
  if (!Site->ComponentState().Contains(csDestroying)) Site->SetParentColor(true);
}

// Resolves a path as DockControlPath writes it. A name without a dot is sought on the owner form.
// Otherwise the first part names a global component such as a form, and each further part is a
// component owned by the one before. "Form2.Frame1.Dock1" takes three steps. A missing step, or a
// component that isn't a dock site, gives null.
TkwDockSite* TkwBarManager::FindDockControl(const String& Path) const {
  std::size_t dot = Path.find('.');
  TComponent* component = nullptr;
  if (dot == String::npos) {
    component = FOwnerForm ? FOwnerForm->FindComponent(Path) : nullptr;
  } else {
    TComponent* root = FindGlobalComponent(Path.substr(0, dot));
    String rest = Path.substr(dot + 1);
    while (root && !rest.empty()) {
      std::size_t next = rest.find('.');
      root = root->FindComponent(rest.substr(0, next));
      rest = next == String::npos ? String() : rest.substr(next + 1);
    }
    component = root;
  }
  return dynamic_cast<TkwDockSite*>(component);
}

// Puts the names of the owners in front, outermost first, and stops at the first owner without a
// name. FindDockControl reads the result back.
String TkwBarManager::DockControlPath(const TkwDockSite* Site) {
  if (!Site) return String();
  String path = Site->Name();
  for (TComponent* owner = Site->Owner(); owner && !owner->Name().empty(); owner = owner->Owner())
    path = owner->Name() + "." + path;
  return path;
}

// With the automatic colour on, the docks follow the form. The stored colour is kept but not used.
TColor TkwBarManager::GetDockColor() const {
  if (FAutoDockColor && FOwnerForm) return FOwnerForm->Color();
  return FStoredDockColor;
}

// --- Bars and menus -----------------------------------------------------------------------------------

void TkwBarManager::SetPopupMenuLinks(TkwBarPopupMenuLinks* Value) { FPopupMenuLinks->Assign(Value); }

// Listed menus are told of font changes, and the destructor deletes those still listed.
void TkwBarManager::AddPopupMenu(TkwBarPopupMenu* Menu) {
  if (Menu && std::find(FPopupMenus.begin(), FPopupMenus.end(), Menu) == FPopupMenus.end()) FPopupMenus.push_back(Menu);
}

void TkwBarManager::RemovePopupMenu(TkwBarPopupMenu* Menu) {
  FPopupMenus.erase(std::remove(FPopupMenus.begin(), FPopupMenus.end(), Menu), FPopupMenus.end());
}

void TkwBarManager::AddBarToShow(TkwBar* Bar) {
  if (Bar && std::find(FBarsToShow.begin(), FBarsToShow.end(), Bar) == FBarsToShow.end()) FBarsToShow.push_back(Bar);
}

// Returns the first bar whose caption matches exactly, case included, unlike FindItemByName.
TkwBar* TkwBarManager::FindBarByCaption(const String& Caption) const {
  for (int i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Caption() == Caption) return FBars->Items(i);
  return nullptr;
}

namespace {
// A temporary item of a built-in menu: made by class name (the items library registers them),
// owned by the library.
TkwBarItem* MakeTemporaryItem(TClass ItemClass) {
  // The class is looked up by name elsewhere and may be null if it was never registered. The
  // ancestry test is what makes the static_cast below valid.
  if (!ItemClass || !ItemClass->InheritsFrom(TkwBarItem::StaticClass())) return nullptr;
  auto* item = static_cast<TkwBarItem*>(ItemClass->Create(nullptr));
  AddTemporaryItem(item);
  return item;
}

// Sets a property by its published name, so this code needs no knowledge of the concrete item
// class. A property that is missing, read-only or not ordinal is passed over.
void SetPublished(TObject* Object, const char* Name, long long Value) {
  if (const TPropInfo* info = GetPropInfo(Object, Name); info && info->IsWritable() && info->IsOrdinal())
    info->SetOrd(Object, Value);
}
}  // namespace

void TkwBarManager::BuildToolbarsListLinks(TkwBarItemLinks* Links) {
  TClass buttonClass = GetClass("TkwBarButton");
  for (int i = 0; i < FBars->Count(); ++i) {
    TkwBar* bar = FBars->Items(i);
    if (!bar->IsClosable() || bar->Hidden()) continue;
    TkwBarItem* item = MakeTemporaryItem(buttonClass);
    if (!item) break;
    item->SetCaption(bar->Caption());
    // The bar's index travels in the tag, and ToolbarItemClick uses it to find the bar again. It
    // holds only as long as the order of the bars doesn't change while the menu is open.
    item->Tag = i;
    SetPublished(item, "ButtonStyle", 1);  // checked
    SetPublished(item, "Down", bar->Visible() ? 1 : 0);
    item->OnClick = TNotifyEvent(this, &TkwBarManager::ToolbarItemClick);
    Links->Add()->SetItem(item);
  }
  AddCustomizeItemLink(Links, true, buttonClass);
  DoShowToolbarsPopup(Links);
}

void TkwBarManager::AddCustomizeItemLink(TkwBarItemLinks* Links, bool BeginGroup, TClass ItemClass) {
  if (!CanCustomize) return;
  TkwBarItem* item = MakeTemporaryItem(ItemClass);
  if (!item) return;
  item->SetCaption(GetLocalizedResourceString(&kwSCustomize));
  // The entry is greyed while a customizing window is already open.
  item->SetEnabled(!OpenCustomizingWindow());
  // This tag sets the entry apart from those of the bars, which carry a bar index;
  // ToolbarItemClick tests for it first.
  item->Tag = 1000;
  item->OnClick = TNotifyEvent(this, &TkwBarManager::ToolbarItemClick);
  TkwBarItemLink* link = Links->Add();
  link->SetItem(item);
  link->SetBeginGroup(BeginGroup);
}

void TkwBarManager::ToolbarItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TkwBarItem*>(Sender);
  if (!item) return;
  if (item->Tag == 1000) {
    SetCustomizing(true);
    return;
  }
  if (item->Tag >= 0 && item->Tag < FBars->Count()) {
    TkwBar* bar = FBars->Items(item->Tag);
    bar->SetVisible(!bar->Visible());
  }
}

void TkwBarManager::SetCustomizing(bool Value) {
  if (Value == FRunTimeCustomizing) return;
  // Hiding and destroying controls can change the list of live windows, so this manager's windows
  // are collected beforehand.
  std::vector<TkwBarWindow*> windows;
  for (int i = 0; i < LiveBarControlCount(); ++i)
    if (LiveBarControl(i)->GetBarManager() == this) windows.push_back(LiveBarControl(i));
  for (TkwBarWindow* window : windows)
    if (IsLiveBarControl(window)) {
      // HideAll can close windows, the one being handled among them, so each is checked against
      // the live list before and after.
      window->HideAll();
      if (IsLiveBarControl(window)) window->DestroyControls();
    }
  // The mode changes after the old controls are gone and before the new ones are made, so that
  // CreateControls already works in the new mode.
  FRunTimeCustomizing = Value;
  if (CustomizingFormHooks().Show) CustomizingFormHooks().Show(this, Value);
  if (IsDestroying()) return;
  for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ItemLinks()->SetRecentItemCount(-1);
  for (TkwBarItem* item : FItems)
    if (TkwBarItemLinks* links = item->GetSubItemLinks()) links->SetRecentItemCount(-1);
  for (TkwBarWindow* window : windows)
    if (IsLiveBarControl(window)) {
      window->CreateControls();
      window->RepaintBar();
    }
}

// The active bar may belong to another form's manager, whose menus must stay open.
void TkwBarManager::HideAllMenus() {
  TkwBarWindow* active = GetActiveBarControl();
  if (active && active->GetBarManager() == this) active->HideAll();
}

void TkwBarManager::SetSelectedItemControl(TkwBarItemControl* Control) {
  if (Control == FSelectedItemControl) return;
  TkwBarItemControl* previous = FSelectedItemControl;
  // While customizing, a window keeps its own selection. If the new control lies under another
  // root bar, or there is none, the old window has to drop its selection, or two bars would show
  // one at once.
  if (IsCustomizing() && previous) {
    TkwBarWindow* previousRoot = GetItemControlRootBar(previous);
    if ((!Control || GetItemControlRootBar(Control) != previousRoot) && previous->BarWindow() &&
        previous->BarWindow()->SelectedControl() == previous)
      previous->BarWindow()->ClearSelection();
  }
  FSelectedItemControl = Control;
  // Repainting removes the old selection mark; during a drag this is left out.
  if (previous && !DraggingItem) previous->Repaint();
}

// Only drops the pointer, without the repaint SetSelectedItemControl does, so it suits a control
// that is on its way out.
void TkwBarManager::ForgetSelectedItemControl(TkwBarItemControl* Control) {
  if (FSelectedItemControl == Control) FSelectedItemControl = nullptr;
}

HWND TkwBarManager::GetActiveMDIChild() const {
  if (!FOwnerForm || !FOwnerForm->ClientHandle()) return nullptr;
  // While somebody holds the answer it is asked for once and then reused. A separate flag says
  // whether it is known, since null is a valid answer too.
  if (FActiveChildHolds > 0 && FActiveChildKnown) return FActiveChild;
  // The bars ask for every layout of the main menu: a client without children has no active one,
  // and asking it would cost the message and its round of the thread's hooks.
  HWND client = FOwnerForm->ClientHandle();
  HWND active = nullptr;
  if (GetWindow(client, GW_CHILD)) active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
  if (FActiveChildHolds > 0) {
    FActiveChild = active;
    FActiveChildKnown = true;
  }
  return active;
}

// Holds may be nested: only the release of the last one forgets the answer. The test for a
// positive count keeps a surplus release from driving it below 0.
void TkwBarManager::ReleaseActiveMDIChild() {
  if (FActiveChildHolds > 0 && --FActiveChildHolds == 0) FActiveChildKnown = false;
}

TkwActiveMDIChildHold::TkwActiveMDIChildHold(TkwBarManager* Manager) : FManager(Manager) {
  if (FManager) FManager->HoldActiveMDIChild();
}

TkwActiveMDIChildHold::~TkwActiveMDIChildHold() {
  if (!FManager) return;
  // The manager may have been destroyed while the hold was open. Its destructor takes it off the
  // global list, so the pointer is used only if it is still found there.
  for (int i = 0; i < BarManagerCount(); ++i)
    if (GetBarManager(i) == FManager) {
      FManager->ReleaseActiveMDIChild();
      return;
    }
}

int TkwBarManager::GetSizingBorderWidth() const { return FPainter->GetSizingBorderWidth(); }
int TkwBarManager::GetSizingBorderHeight() const { return FPainter->GetSizingBorderHeight(); }

// The bar's own prohibitions win. After them the manager's apply to floating and to the edge
// sites, while a free-standing site decides for itself. OnDocking is called last with the result
// reached so far.
bool TkwBarManager::CanDock(TkwBar* Bar, TkwBarDockingStyle Style, TkwDockSite* Site) {
  bool result;
  if (Bar->NotDocking.Contains(Style))
    result = false;
  else if (!Site || Site->IsEdgeSite())
    result = !NotDocking.Contains(Style);
  else
    result = Site->CanDock(Bar);
  if (OnDocking) OnDocking(Bar, Style, Site, result);
  return result;
}

// --- Style, painter, metrics --------------------------------------------------------------------------

TkwBarManagerStyle TkwBarManager::GetEffectiveStyle() const {
  // An explicit style is taken as it is. Otherwise the look-and-feel decides: its native style
  // gives bmsXP only when themes are usable, and its Kind decides in the other cases.
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->NativeStyle() && AreThemesUsable()) return bmsXP;
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    case lfUltraFlat: return bmsFlat;
  }
  return bmsStandard;
}

// Chooses the painter for the effective style and passes the result on. The measures cached from
// the painter must be renewed before the windows refresh theirs, and the background is redrawn
// last.
void TkwBarManager::StyleChanged() {
  FStyleChanging = true;
  FThemesUsable = AreThemesUsable();
  switch (GetEffectiveStyle()) {
    case bmsFlat: FPainter = BarPainter(bpkFlat); break;
    // The XP painter needs usable themes; without them even an explicitly chosen bmsXP draws with
    // the enhanced painter.
    case bmsXP: FPainter = BarPainter(FThemesUsable ? bpkXP : bpkEnhanced); break;
    case bmsEnhanced: FPainter = BarPainter(bpkEnhanced); break;
    case bmsOffice11: FPainter = BarPainter(bpkOffice11); break;
    default: FPainter = BarPainter(bpkStandard); break;
  }
  FBarContentOffset = FPainter->GetGripOffset();
  FGripSize = FPainter->GetGripAreaSize();
  FEditInset = FPainter->GetMenuSeparatorIndent();
  CalcButtonMetrics();
  // Without themes the brush is null, so nothing may rely on it unless FThemesUsable is set.
  FThemedBrush.Reset(FThemesUsable ? CreateSolidBrush(GetThemedToolbarColor()) : nullptr);
  for (int i = 0; i < LiveBarControlCount(); ++i)
    if (LiveBarControl(i)->GetBarManager() == this) LiveBarControl(i)->RefreshMetrics();
  RefreshBarWindows();
  if (CustomizingFormHooks().StyleChanged) CustomizingFormHooks().StyleChanged(this);
  FStyleChanging = false;
}

void TkwBarManager::RefreshBarWindows() {
  for (TkwDockSite* site : FDockSites) site->RefreshStyle();
  for (int i = 0; i < LiveBarControlCount(); ++i)
    if (LiveBarControl(i)->GetBarManager() == this) LiveBarControl(i)->RefreshBackground();
}

void TkwBarManager::CalcButtonMetrics() {
  FGlyphSize = FLargeIcons ? 32 : 16;
  // Falls back on the base painter when none has been chosen yet.
  const TkwBarPainter* painter = FPainter ? FPainter : BaseBarPainter();
  FButtonSize = FGlyphSize + painter->GetButtonExtraWidth();
  FButtonWidth = FGlyphSize + painter->GetButtonExtraHeight();
  FArrowWidth = painter->GetButtonArrowWidth(this);
}

void TkwBarManager::LookAndFeelChanged(TkjLookAndFeel*, TkjLookAndFeelValues) { StyleChanged(); }

void TkwBarManager::ThemeChanged() {
  // The shared colours are renewed first, so that the repaint started by StyleChanged already uses
  // the new ones.
  RefreshOffice11Colors();
  StyleChanged();
}

// --- Colours ------------------------------------------------------------------------------------------

void TkwBarManager::CreateBrushes() {
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Darkens a channel to 80 percent; MulDiv rounds to the nearest value, so 128 becomes 102.
  auto scale = [](int c) { return MulDiv(c, 8, 10); };
  // Moves a channel 16 percent of the way to white: 192 becomes 192 + 10 = 202, and 255 stays 255,
  // so the result can't overflow.
  auto lighten = [](int c) { return c + MulDiv(255 - c, 16, 100); };
  COLORREF frame = NearestScreenColor(TColor(RGB(scale(GetRValue(shadow)), scale(GetGValue(shadow)), scale(GetBValue(shadow)))));
  COLORREF barFace = RGB(lighten(GetRValue(face)), lighten(GetGValue(face)), lighten(GetBValue(face)));
  FLightHighlightColor = SystemLightColor(-2, 30, 72);
  COLORREF colors[5] = {frame, barFace, SystemLightColor(11, 9, 73), SystemLightColor(14, 44, 40),
                        FLightHighlightColor};
  for (int i = 0; i < 5; ++i) FBrushes[i].Reset(CreateSolidBrush(colors[i]));
}

void TkwBarManager::DeleteBrushes() {
  for (TOwnedBrush& brush : FBrushes) brush.Reset();
  FThemedBrush.Reset();
}

// The brushes hold fixed colours taken from the system when they were made, so they must be made
// anew before the windows are redrawn. DeleteBrushes drops the themed one too, which is why it is
// restored here separately.
void TkwBarManager::SystemColorsChanged() {
  DeleteBrushes();
  CreateBrushes();
  if (FThemesUsable) FThemedBrush.Reset(CreateSolidBrush(GetThemedToolbarColor()));
  RefreshOffice11Colors();
  BarSystemColorsChanged();
  RefreshBarWindows();
}

// --- Fonts --------------------------------------------------------------------------------------------

void TkwBarManager::SetFont(TFont* Value) { FFont->Assign(Value); }

void TkwBarManager::FontChanged(TObject*) {
  // A change from outside means the font is now the user's own choice, so the system font is
  // switched off. ApplySystemFont sets the flag to keep its own change from counting as one.
  if (!FSettingSystemFont) FUseSystemFont = false;
  if (FScaled) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
      // With scaling on, the height always follows the system's menu font, whatever height was
      // just set. The handler is detached meanwhile, or setting the height would call this method
      // again without end.
      FFont->OnChange = nullptr;
      FFont->SetHeight(metrics.lfMenuFont.lfHeight);
      FFont->OnChange = TNotifyEvent(this, &TkwBarManager::FontChanged);
    }
  }
  UpdateMenuFont();
}

void TkwBarManager::UpdateMenuFont() {
  // The shared handle is rebuilt first; the bars, popup menus and open submenus are then told to
  // take up the change.
  CreateBarFontHandle(FFont, FMenuFont, FScaled);
  if (!FBars) return;
  for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->ManagerFontChanged();
  for (TkwBarPopupMenu* menu : FPopupMenus) menu->ManagerFontChanged();
  for (int i = 0; i < LiveBarControlCount(); ++i)
    if (LiveBarControl(i)->GetBarManager() == this && LiveBarControl(i)->IsSubMenu()) LiveBarControl(i)->UpdateFont();
}

void TkwBarManager::ApplySystemFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
  if (!FUseSystemFont && !FScaled) return;
  // Changing the font calls FontChanged, which would clear FUseSystemFont if this flag weren't
  // set. With the system font on, the whole font is replaced; with scaling alone, only its height.
  FSettingSystemFont = true;
  TScopeGuard done([&] { FSettingSystemFont = false; });
  if (FUseSystemFont)
    FFont->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
  else
    FFont->SetHeight(metrics.lfMenuFont.lfHeight);
}

void TkwBarManager::SetUseSystemFont(bool Value) {
  if (Value == FUseSystemFont) return;
  FUseSystemFont = Value;
  // Switching the option off leaves the current font as it is.
  if (Value) ApplySystemFont();
}

void TkwBarManager::SetScaled(bool Value) {
  if (Value == FScaled) return;
  FScaled = Value;
  // With the system font in use the height already is the system's, so there is nothing to apply.
  if (Value && !FUseSystemFont) ApplySystemFont();
}

// --- Property setters ---------------------------------------------------------------------------------

void TkwBarManager::SetAutoDockColor(bool Value) {
  if (Value == FAutoDockColor) return;
  FAutoDockColor = Value;
  for (TkwDockSite* site : FDockSites) {
    site->UpdateColor();
    site->RepaintBackground();
  }
}

void TkwBarManager::SetDockColor(TColor Value) {
  // Setting the value already stored still has an effect while the automatic colour is on, because
  // assigning a colour also switches that off.
  if (Value == FStoredDockColor && !FAutoDockColor) return;
  FStoredDockColor = Value;
  FAutoDockColor = false;
  for (TkwDockSite* site : FDockSites) {
    site->UpdateColor();
    site->RepaintBackground();
  }
}

void TkwBarManager::SetAutoHideEmptyBars(bool Value) {
  if (Value == FAutoHideEmptyBars) return;
  FAutoHideEmptyBars = Value;
  // Clearing the marks makes the hiding permanent: bars that were hidden for being empty stay
  // hidden, and SetCategoryItemsVisible won't bring them back later.
  if (!Value)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->HiddenBecauseEmpty = false;
}

void TkwBarManager::SetBars(TkwBars* Value) { FBars->Assign(Value); }

namespace {
void RebuildWindowsOf(TkwBarManager* Manager) {
  for (int i = 0; i < LiveBarControlCount(); ++i)
    if (LiveBarControl(i)->GetBarManager() == Manager) LiveBarControl(i)->RepaintBar();
}
}  // namespace

void TkwBarManager::SetButtonArrowWidth(int Value) {
  if (Value < 2 || Value == FButtonArrowWidth) return;
  FButtonArrowWidth = Value;
  CalcButtonMetrics();
  RebuildWindowsOf(this);
}

void TkwBarManager::SetLargeButtonArrowWidth(int Value) {
  if (Value < 2 || Value == FLargeButtonArrowWidth) return;
  FLargeButtonArrowWidth = Value;
  RebuildWindowsOf(this);
}

void TkwBarManager::SetFlatCloseButton(bool Value) {
  if (Value == FFlatCloseButton) return;
  FFlatCloseButton = Value;
  TkwBarWindow* mainWindow = FMainMenuBar ? FMainMenuBar->GetControl() : nullptr;
  // The selection on the main menu bar is released before the bar is rebuilt, so that it doesn't
  // refer to a control of the old layout.
  if (mainWindow && FSelectedItemControl && FSelectedItemControl->BarWindow() == mainWindow)
    mainWindow->SelectItemIfFree(nullptr);
  if (mainWindow) mainWindow->RepaintBar();
}

void TkwBarManager::SetShowCloseButton(bool Value) {
  if (Value == FShowCloseButton) return;
  FShowCloseButton = Value;
  TkwBarWindow* mainWindow = FMainMenuBar ? FMainMenuBar->GetControl() : nullptr;
  if (mainWindow && FSelectedItemControl && FSelectedItemControl->BarWindow() == mainWindow)
    mainWindow->SelectItemIfFree(nullptr);
  if (mainWindow) mainWindow->RepaintBar();
}

void TkwBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (Value == FHideFloatingBarsWhenInactive) return;
  FHideFloatingBarsWhenInactive = Value;
  // When the option is switched on, the floating windows stay up only if the owner form is the
  // active window. HandleAllocated is tested first, so that asking doesn't create the form's
  // window.
  bool show = !Value || (FOwnerForm && FOwnerForm->HandleAllocated() && GetActiveWindow() == FOwnerForm->Handle());
  for (int i = 0; i < FBars->Count(); ++i) {
    TkwBar* bar = FBars->Items(i);
    TkwBarWindow* window = bar->GetControl();
    if (!window || bar->DockingStyle() != dsNone || !bar->Visible()) continue;
    if (show)
      window->Show();
    else
      window->Hide();
  }
}

void TkwBarManager::SetImageListBkColor(TColor Value) {
  if (Value == FImageListBkColor) return;
  FImageListBkColor = Value;
  for (int i = 0; i < LiveBarControlCount(); ++i)
    if (LiveBarControl(i)->GetBarManager() == this) LiveBarControl(i)->Invalidate();
}

// Index must be 0 to 4 and isn't checked. The old list loses the slot's link before the new one
// gets it, so the link is never registered with two lists. FreeNotification lets Notification
// empty the slot when the list is freed; null simply clears it.
void TkwBarManager::SetImageList(int Index, TCustomImageList* Value) {
  if (Value == FImageLists[Index]) return;
  if (FImageLists[Index]) FImageLists[Index]->UnRegisterChanges(FImageLinks[Index]);
  FImageLists[Index] = Value;
  if (Value) {
    Value->RegisterChanges(FImageLinks[Index]);
    Value->FreeNotification(this);
  }
  ImageListChanged(FImageLinks[Index]);
}

void TkwBarManager::ImageListChanged(TObject*) {
  if (IsLoading() || IsDestroying()) return;
  bool locked = FRedrawLocked;
  // Locking makes the glyph changes of all items end in one repaint. The earlier state is put back
  // afterwards, so an outer lock stays in force.
  SetRedrawLocked(true);
  for (TkwBarItem* item : FItems) {
    item->GlyphChanged();
    item->LargeGlyphChanged();
    item->HotGlyphChanged();
  }
  SetRedrawLocked(locked);
}

void TkwBarManager::SetLargeIcons(bool Value) {
  if (Value == FLargeIcons) return;
  FLargeIcons = Value;
  // The button measures depend on the glyph size, 16 or 32, and must be renewed before the windows
  // are rebuilt from them.
  CalcButtonMetrics();
  DesignerModified();
  RebuildWindowsOf(this);
  if (CustomizingFormHooks().OptionsChanged) CustomizingFormHooks().OptionsChanged(this);
}

void TkwBarManager::SetMenuAnimations(TkwBarMenuAnimations Value) {
  if (Value == FMenuAnimations) return;
  FMenuAnimations = Value;
  DesignerModified();
  // Lets the customizing form follow a change made in code; the option setters below do the same.
  if (CustomizingFormHooks().OptionsChanged) CustomizingFormHooks().OptionsChanged(this);
}

void TkwBarManager::SetMenusShowRecentItemsFirst(bool Value) {
  if (Value == FMenusShowRecentItemsFirst) return;
  FMenusShowRecentItemsFirst = Value;
  DesignerModified();
  if (CustomizingFormHooks().OptionsChanged) CustomizingFormHooks().OptionsChanged(this);
}

void TkwBarManager::SetMostRecentItemsPercents(BYTE Value) {
  // The parameter is unsigned, so only the upper limit needs enforcing. The threshold derives from
  // the percentage and is recomputed with it.
  if (Value > 100) Value = 100;
  if (Value == FMostRecentItemsPercents) return;
  FMostRecentItemsPercents = Value;
  FRecentThreshold = RecentThresholdOf(Value);
}

void TkwBarManager::SetShowFullMenusAfterDelay(bool Value) {
  if (Value == FShowFullMenusAfterDelay) return;
  FShowFullMenusAfterDelay = Value;
  DesignerModified();
  if (CustomizingFormHooks().OptionsChanged) CustomizingFormHooks().OptionsChanged(this);
}

void TkwBarManager::SetShowHelpButton(bool Value) {
  if (Value == FShowHelpButton) return;
  FShowHelpButton = Value;
  DesignerModified();
  if (CustomizingFormHooks().OptionsChanged) CustomizingFormHooks().OptionsChanged(this);
}

void TkwBarManager::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  DesignerModified();
  if (CustomizingFormHooks().OptionsChanged) CustomizingFormHooks().OptionsChanged(this);
}

void TkwBarManager::SetShowShortCutInHint(bool Value) {
  if (Value == FShowShortCutInHint) return;
  FShowShortCutInHint = Value;
  DesignerModified();
  if (CustomizingFormHooks().OptionsChanged) CustomizingFormHooks().OptionsChanged(this);
}

void TkwBarManager::SetStyle(TkwBarManagerStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  StyleChanged();
}

void TkwBarManager::SetSunkenBorder(bool Value) {
  if (Value == FSunkenBorder) return;
  FSunkenBorder = Value;
  for (TkwDockSite* site : FDockSites) site->RefreshFrame();
}

void TkwBarManager::SetWaitForDockingTime(int Value) {
  if (Value < 0 || Value == FWaitForDockingTime) return;
  FWaitForDockingTime = Value;
}

// The lock is a plain switch and doesn't count. Code that may run inside another lock must save
// the old value and set it again at the end, as ImageListChanged does, or it would unlock too
// early.
void TkwBarManager::SetRedrawLocked(bool Value) {
  if (Value == FRedrawLocked) return;
  FRedrawLocked = Value;
  if (Value) {
    for (TkwDockSite* site : FDockSites)
      if (site->HandleAllocated() && IsWindowVisible(site->Handle())) {
        SendMessageA(site->Handle(), WM_SETREDRAW, FALSE, 0);
        // Just the sites locked here are remembered, because WM_SETREDRAW with TRUE makes a window
        // visible again; sent to all sites, it would bring up hidden ones.
        FRedrawLockedSites.push_back(site);
      }
  } else {
    std::vector<TkwDockSite*> locked;
    // The list is emptied before the messages go out, so the member is already clean if a message
    // leads back into this method.
    locked.swap(FRedrawLockedSites);
    for (TkwDockSite* site : locked)
      if (site->HandleAllocated()) SendMessageA(site->Handle(), WM_SETREDRAW, TRUE, 0);
  }
  if (FBars)
    for (int i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetUpdateLock(Value);
  if (Value) return;
  for (TkwDockSite* site : FDockSites)
    if (site->HandleAllocated() && IsWindowVisible(site->Handle())) {
      // Nothing was drawn during the lock, so the layout is brought up to date first and then the
      // whole site is repainted, frame and children included. The visibility test works only now,
      // because a locked window counts as hidden.
      site->UpdateLayout();
      RedrawWindow(site->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}
