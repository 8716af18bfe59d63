// This file implements TqvDBNavigator with its data link, its bookmarks and its glyph list (see
// qvDBNavigator.h).
#include "qvDBNavigator.h"

#include <algorithm>
#include <cstdlib>

#include "DataSet.h"
#include "Forms.h"
#include "Qvlocate.h"
#include "qvRecordViewDialog.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "qvPropAccess.h"

// --- Styles, glyphs and hints -------------------------------------------------------------------

bool qvIsDialogStyle(TqvNavButtonStyle Style) { return Style >= nbsFilterDialog && Style <= nbsSearchDialog; }

String qvNavStyleName(TqvNavButtonStyle Style) {
  // The + 3 drops the prefix "nbs", so every identifier in the enum's name table has to keep a
  // three-letter prefix. The glyph resource names are built from the rest. A value without an
  // identifier gives an empty string.
  const char* Name = EnumTypeInfo(static_cast<TqvNavButtonStyle*>(nullptr)).Ident(Style);
  return Name ? String(Name + 3) : String();
}

namespace {

// The glyph list: one for the program, owned by the application (so that it goes before the
// window system does), made again if asked for after that.
class TqvNavGlyphList : public TImageList {
 public:
  // The constructor sets this and the destructor clears it, so it is null before the first request
  // and again once the application has freed the list.
  static TqvNavGlyphList* Instance;
  explicit TqvNavGlyphList(TComponent* AOwner) : TImageList(AOwner, 18, 18) { Instance = this; }
  ~TqvNavGlyphList() override {
    // Only the list that is still registered clears the pointer; a list that another has since
    // replaced leaves the newer one in place.
    if (Instance == this) Instance = nullptr;
  }
};
TqvNavGlyphList* TqvNavGlyphList::Instance = nullptr;

// The classes the form descriptions and the dialog buttons make by name.
struct TNavigatorClassRegistration {
  // Runs while the program's static objects are built, so the four classes are known by name
  // before any form description is read.
  TNavigatorClassRegistration() {
    for (TClass Class : {TqvDBNavigator::StaticClass(), TqvNavButton::StaticClass(), TqvLocateDialog::StaticClass(),
                         TqvRecordViewDialog::StaticClass()})
      RegisterClass(Class);
  }
} NavigatorClassRegistration;

}  // namespace

TCustomImageList* qvNavImageList() {
  if (TqvNavGlyphList::Instance != nullptr) return TqvNavGlyphList::Instance;
  // The result need not be stored in Instance here: the constructor has already done that.
  auto* List = new TqvNavGlyphList(Application);
  // Read from the resources when a navigator first paints or counts them: a form read at start
  // builds navigators that may never show.
  List->SetDeferredImages([List] {
    // Each pass adds two images, enabled then disabled, and this order fixes the image numbers:
    // nbsNext is 2 and so gets images 4 and 5. Reordering the enum moves the glyphs with it.
    // nbsCustom has no standard glyph and ends the loop.
    for (int Style = nbsFirst; Style < nbsCustom; ++Style) {
      // For nbsPriorPage the two resource names are "QV_DBN_PRIORPAGE_ENABLED" and
      // "QV_DBN_PRIORPAGE_DISABLED".
      String Base = "QV_DBN_" + AnsiUpperCase(qvNavStyleName(TqvNavButtonStyle(Style)));
      for (const char* State : {"_ENABLED", "_DISABLED"}) {
        TBitmap Glyph;
        Glyph.LoadFromResourceName(MainInstance(), Base + State);
        List->AddMasked(&Glyph, Glyph.TransparentColor());
      }
    }
  });
  return List;
}

bool qvIsNavImageList(const TCustomImageList* List) {
  // The null test is needed because Instance is null too until the list is made, and two nulls
  // would otherwise count as a match.
  return List != nullptr && List == TqvNavGlyphList::Instance;
}

String qvFormatPageHint(const String& Hint, int Distance) {
  // Only a hint whose one directive is "%d" is formatted; any other "%" leaves it as it stands.
  String Result;
  // With Distance 10, "Back %d rows" becomes "Back 10 rows" and the count ends at 1.
  int Directives = 0;
  for (std::size_t i = 0; i < Hint.size(); ++i) {
    if (Hint[i] != '%') {
      Result += Hint[i];
      continue;
    }
    if (i + 1 < Hint.size() && Hint[i + 1] == '%') {
      Result += '%';
      // Skips the second character of the pair, so that the "%" in "%%d" is not read again as the
      // start of a directive.
      ++i;
    } else if (i + 1 < Hint.size() && Hint[i + 1] == 'd' && Directives == 0) {
      Result += IntToStr(Distance);
      ++Directives;
      ++i;
    } else {
      // Reached by a second "%d", by any other letter after "%", and by a "%" that ends the hint.
      // The partly built Result is dropped.
      return Hint;
    }
  }
  // Without a "%d" the original is returned, not Result, so "50%%" keeps both of its percent
  // signs.
  return Directives == 1 ? Result : Hint;
}

// --- TqvNavRepeatInterval, TqvNavBookmark, TqvNavDataLink -----------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvNavRepeatInterval)
VELBOR_PUBLISHED(TqvNavRepeatInterval,
  Prop("InitialDelay", &Self::InitialDelay).Default(500),
  Prop("Interval", &Self::Interval).Default(100))

void TqvNavRepeatInterval::Assign(TPersistent* Source) {
  // The cast also fails for a null Source, which then goes to the inherited Assign like an object
  // of a foreign class.
  if (auto* Other = dynamic_cast<TqvNavRepeatInterval*>(Source)) {
    InitialDelay = Other->InitialDelay;
    Interval = Other->Interval;
    return;
  }
  TPersistent::Assign(Source);
}

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TqvNavBookmark)

TqvNavBookmark::~TqvNavBookmark() {
  // The entry owns its bookmark and hands it back to the dataset it came from. DataSet is null
  // only when that dataset is being destroyed and can no longer be called.
  if (DataSet != nullptr) DataSet->FreeBookmark(Bookmark);
}

VELBOR_IMPLEMENT_CLASS(TqvNavDataLink)

TqvNavDataLink::~TqvNavDataLink() {
  // The navigator hears nothing of the link's last changes.
  FNavigator = nullptr;
  SetDataSource(nullptr);
}

// The three reactions only pass the event on to the navigator. FNavigator is null for a link made
// without one and during the link's destruction.
void TqvNavDataLink::ActiveChanged() {
  if (FNavigator != nullptr) FNavigator->ActiveChanged();
}

void TqvNavDataLink::DataSetChanged() {
  if (FNavigator != nullptr) FNavigator->DataChanged();
}

void TqvNavDataLink::EditingChanged() {
  if (FNavigator != nullptr) FNavigator->EditingChanged();
}

// --- TqvDBNavigator ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvDBNavigator)
namespace {
// As the class library stores it: only a hint setting of the bar's own.
bool IsShowHintStored(TObject* Instance) { return !static_cast<TControl*>(Instance)->ParentShowHint(); }
}  // namespace
// The defaults given here equal the initial values of the fields in the class, such as 10 for
// MoveBy and noConfirmDelete for Options. Change both together.
VELBOR_PUBLISHED(TqvDBNavigator,
  Prop("AutosizeStyle", &Self::AutosizeStyle, &Self::SetAutosizeStyle).Default(asSizeNavigator),
  Prop("DataSource", &Self::DataSource, &Self::SetDataSource),
  Prop("Flat", &Self::Flat, &Self::SetFlat).Default(true),
  Prop("ImageList", &Self::ImageList, &Self::SetImageList),
  Prop("Layout", &Self::Layout, &Self::SetLayout).Default(nlHorizontal),
  Prop("MoveBy", &Self::MoveBy, &Self::SetMoveBy).Default(10),
  Prop("Options", &Self::Options, &Self::SetOptions).Default(TqvNavOptions{noConfirmDelete}),
  Prop("RepeatInterval", &Self::RepeatInterval, &Self::SetRepeatInterval),
  Prop("ShowHint", &Self::GetShowHint, &Self::SetShowHint).Stored(&IsShowHintStored),
  Prop("Transparent", &Self::Transparent, &Self::SetTransparent).Default(false),
  Prop("TransparentClearsBackground", &Self::TransparentClearsBackground).Default(false),
  Prop("DisableThemes", &Self::DisableThemes).Default(false))

TqvDBNavigator::TqvDBNavigator(TComponent* AOwner) : TqvCustomTransparentPanel(AOwner) {
  // The helper objects come before the property calls below, since a change of size can lead to
  // AlignControls, which reads FButtons.
  FButtons = new TqvNavButtons(this);
  FDataLink = new TqvNavDataLink(this);
  FRepeatInterval = new TqvNavRepeatInterval;
  ControlStyle.Exclude(csAcceptsControls);
  ControlStyle.Exclude(csSetCaption);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  // Width 1: the bar was never sized (its first paint sizes it to its default buttons).
  SetWidth(1);
}

TqvDBNavigator::~TqvDBNavigator() {
  // Sets csDestroying first, so that CMControlListChange and AlignControls ignore the removal of
  // each button below.
  Destroying();
  // The buttons go while the list they belong to is still here.
  while (ControlCount() > 0) delete Controls(ControlCount() - 1);
  delete FDataLink;
  // Notification tests this pointer before it asks for the data source, so it must not be left
  // dangling after the delete.
  FDataLink = nullptr;
  // Each entry frees its bookmark through its dataset. Datasets destroyed earlier have already had
  // their entries taken out by Notification.
  for (TqvNavBookmark* Entry : FBookmarks) delete Entry;
  FBookmarks.clear();
  delete FRepeatInterval;
  delete FButtons;
  FButtons = nullptr;
}

void TqvDBNavigator::SetAutosizeStyle(TqvNavAutoSizeStyle Value) {
  if (FAutosizeStyle == Value) return;
  FAutosizeStyle = Value;
  FButtons->Arrange();
}

void TqvDBNavigator::SetLayout(TqvNavLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  FButtons->Arrange();
}

// An unchanged source is not skipped: CreateWnd passes the current one again to refresh the
// buttons. The free notification lets Notification detach the link when the source is destroyed.
void TqvDBNavigator::SetDataSource(TDataSource* Value) {
  if (Value != nullptr) Value->FreeNotification(this);
  FDataLink->SetDataSource(Value);
  FButtons->UpdateButtons(usOther);
}

void TqvDBNavigator::SetDataSourceFrom(TComponent* Component, bool Force) {
  if (Component == nullptr) return;
  TDataSource* Source = qvGetControlDataSource(Component);
  // When Component yields no data source, the current one stays; with Force it is cleared instead.
  if (Source != nullptr || Force) SetDataSource(Source);
}

TDataSet* TqvDBNavigator::GetDataSet(bool Required) {
  TDataSource* Source = DataSource();
  if (Source == nullptr) {
    if (Required) throw EInvalidOperation("Error, DataSource not assigned");
    return nullptr;
  }
  if (Source->DataSet() == nullptr) {
    if (Required) throw EInvalidOperation(Format("Le champ '%s'  n'a pas d'ensemble de données"_a, {Source->Name()}));
    return nullptr;
  }
  return Source->DataSet();
}

// The buttons are set even when the value is the same, because Loaded calls this with the stored
// value to pass it on to buttons that have just been read.
void TqvDBNavigator::SetFlat(bool Value) {
  FFlat = Value;
  for (int i = 0; i < FButtons->Count(); ++i) FButtons->Buttons(i)->SetFlat(Value);
}

void TqvDBNavigator::SetImageList(TCustomImageList* Value) {
  if (FImageList != nullptr && FImageList != Value) FImageList->RemoveFreeNotification(this);
  FImageList = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  for (int i = 0; i < FButtons->Count(); ++i) {
    TqvNavButton* Button = FButtons->Buttons(i);
    // A button with index -1 shows its standard glyph and must keep the shared glyph list, so it
    // is passed over.
    if (Button->GetImageIndex() >= 0) Button->SetImageList(Value);
  }
}

void TqvDBNavigator::SetShowHint(bool Value) {
  TqvCustomTransparentPanel::SetShowHint(Value);
  for (int i = 0; i < FButtons->Count(); ++i) FButtons->Buttons(i)->SetShowHint(Value);
}

void TqvDBNavigator::SetMoveBy(int Value) {
  if (FMoveBy == Value) return;
  FMoveBy = Value;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TqvNavButton* Button = FButtons->Buttons(i);
    if (Button->Style() == nbsPriorPage || Button->Style() == nbsNextPage)
      Button->Hint = qvFormatPageHint(Button->Hint, Value);
  }
}

void TqvDBNavigator::SetOptions(TqvNavOptions Value) { FOptions = Value; }

TqvNavButtonStyles TqvDBNavigator::GetVisibleButtons() {
  TqvNavButtonStyles Styles;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TqvNavButtonStyle Style = FButtons->Buttons(i)->Style();
    // Relies on the enum's order: the dialog styles and nbsCustom come after nbsRestoreBookmark
    // and are not reported.
    if (Style <= nbsRestoreBookmark) Styles.Include(Style);
  }
  return Styles;
}

void TqvDBNavigator::SetVisibleButtons(TqvNavButtonStyles Value) {
  // During loading the buttons come from the form description, so an empty bar is not filled with
  // defaults then.
  if (!ComponentState().Contains(csLoading) && FButtons->Count() == 0) FButtons->AddDefaultButtons();
  // The loop runs up to and including nbsCustom, so dialog and custom buttons are hidden as well
  // when Value lacks their styles.
  for (int Style = nbsFirst; Style <= nbsCustom; ++Style) {
    if (Value.Contains(TqvNavButtonStyle(Style))) FButtons->ShowStyle(TqvNavButtonStyle(Style));
    else FButtons->HideStyle(TqvNavButtonStyle(Style));
  }
}

int TqvDBNavigator::GetBevelCount() { return (BevelOuter() != bvNone ? 1 : 0) + (BevelInner() != bvNone ? 1 : 0); }

int TqvDBNavigator::GetButtonsWidth() {
  int Width = 0;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TqvNavButton* Button = FButtons->Buttons(i);
    // Only button widths are summed, without bevels. The first paint uses the total as the bar's
    // width.
    if (!FButtons->IsButtonHidden(Button)) Width += Button->Width();
  }
  return Width;
}

// --- Bookmarks ----------------------------------------------------------------------------------

TBookmark TqvDBNavigator::SaveOrFindBookmark(TDataSet* DataSet, bool Store) {
  if (DataSet == nullptr) return TBookmark();
  // Searches from the newest entry back. With Store, the entry found is reused: its old bookmark
  // is freed before the new one overwrites it.
  for (std::size_t i = FBookmarks.size(); i-- > 0;) {
    TqvNavBookmark* Entry = FBookmarks[i];
    if (Entry->DataSet != DataSet) continue;
    if (Store) {
      DataSet->FreeBookmark(Entry->Bookmark);
      Entry->Bookmark = DataSet->GetBookmark();
      FButtons->UpdateButtons(usOther);
    }
    // A stored bookmark that the dataset no longer accepts is not returned. When only finding, the
    // caller then gets an empty bookmark, and the entry stays in the list.
    if (!Entry->Bookmark.empty() && DataSet->BookmarkValid(Entry->Bookmark)) return Entry->Bookmark;
  }
  if (!Store) return TBookmark();
  TBookmark Bookmark = DataSet->GetBookmark();
  // Lets Notification drop the entry when the dataset is destroyed before the navigator.
  DataSet->FreeNotification(this);
  FBookmarks.push_back(new TqvNavBookmark(DataSet, Bookmark));
  FButtons->UpdateButtons(usOther);
  // The new entry frees this bookmark in its destructor, so the caller must not free it.
  return Bookmark;
}

void TqvDBNavigator::ForgetBookmark(TDataSet* DataSet) {
  // Moves the entries to delete to the end and keeps the others in order: forgetting B in A, B, C
  // gives A, C, B with Gone at the last. std::remove_if would not do, as it leaves the tail's
  // pointers unspecified and they are deleted next.
  auto Gone = std::stable_partition(FBookmarks.begin(), FBookmarks.end(),
                                    [DataSet](TqvNavBookmark* Entry) { return Entry->DataSet != DataSet; });
  for (auto It = Gone; It != FBookmarks.end(); ++It) delete *It;
  FBookmarks.erase(Gone, FBookmarks.end());
}

// --- Data link ----------------------------------------------------------------------------------

void TqvDBNavigator::DataChanged() { FButtons->UpdateButtons(usDataChanged); }

void TqvDBNavigator::EditingChanged() { FButtons->UpdateButtons(usEditingChanged); }

void TqvDBNavigator::ActiveChanged() {
  TDataSet* DataSet = GetDataSet(false);
  // A closed dataset loses its bookmark, so none from before the closing is found after it opens
  // again. Bookmarks of other datasets stay, also when the source has switched to a new one.
  if (DataSet != nullptr && !DataSet->Active()) ForgetBookmark(DataSet);
  FButtons->UpdateButtons(usActiveChanged);
}

// --- Component life -----------------------------------------------------------------------------

void TqvDBNavigator::Loaded() {
  TqvCustomTransparentPanel::Loaded();
  // The buttons read from the description take the bar's settings.
  SetFlat(FFlat);
  SetImageList(FImageList);
}

void TqvDBNavigator::CreateWnd() {
  if (ComponentState().Contains(csDesigning)) {
    for (int i = 0; i < FButtons->Count(); ++i) FButtons->Buttons(i)->AssignDefaultName();
  }
  // Sets the source it already has, for the refresh of the buttons. Layout and sizing follow
  // before the inherited call makes the window.
  SetDataSource(DataSource());
  FButtons->LayoutButtons();
  AutoSizeButtons();
  TqvCustomTransparentPanel::CreateWnd();
}

void TqvDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TqvCustomTransparentPanel::Notification(AComponent, Operation);
  // The test for a null link must come before DataSource(), which goes through the link. It is
  // null once the destructor has freed it.
  if (Operation != opRemove || FDataLink == nullptr) return;
  if (AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
  // A dataset going: its bookmarks go too. It is only a component by now, so it is found by
  // address, and nothing of it is called.
  auto Gone = std::stable_partition(FBookmarks.begin(), FBookmarks.end(), [AComponent](TqvNavBookmark* Entry) {
    return static_cast<TComponent*>(Entry->DataSet) != AComponent;
  });
  // Unlike ForgetBookmark, this clears DataSet before the delete, which keeps the entry's
  // destructor from calling FreeBookmark on the dying dataset.
  for (auto It = Gone; It != FBookmarks.end(); ++It) {
    (*It)->DataSet = nullptr;
    delete *It;
  }
  FBookmarks.erase(Gone, FBookmarks.end());
  if (AComponent == FImageList) FImageList = nullptr;
}

void TqvDBNavigator::SetName(const String& NewName) {
  // Read before the inherited call, which replaces the name.
  String OldName = Name();
  TqvCustomTransparentPanel::SetName(NewName);
  // An empty old name would match the start of every button's name and put the new name in front
  // of all of them.
  if (OldName.empty() || OldName == NewName) return;
  // The buttons named after the bar follow its new name.
  for (int i = 0; i < FButtons->Count(); ++i) {
    TqvNavButton* Button = FButtons->Buttons(i);
    // When "Nav1" is renamed "Main", the button "Nav1Next" keeps what follows the first 4
    // characters and becomes "MainNext".
    if (Button->Name().compare(0, OldName.size(), OldName) == 0)
      Button->SetName(NewName + Button->Name().substr(OldName.size()));
  }
}

void TqvDBNavigator::ButtonInsertedOrRemoved(TControl* Control, bool Inserting) {
  auto* Button = dynamic_cast<TqvNavButton*>(Control);
  // Only an insertion is refused; the removal of a control that is not a navigator button passes
  // silently below.
  if (Inserting && Button == nullptr)
    throw EInvalidOperation("TqvDBNavigator only accepts controls derived from TqvNavButton");
  if (Button == nullptr) return;
  if (Inserting) FButtons->ButtonInserted(Button);
  else FButtons->ButtonRemoved(Button);
}

void TqvDBNavigator::AlignControls(TControl*, TRect&) {
  // While the update counter is above 0 nothing is arranged. EndUpdate itself only counts down, so
  // whoever brings it back to 0 has to call Arrange.
  if (FButtons == nullptr || FButtons->UpdateCount() > 0 || ComponentState().Contains(csDestroying)) return;
  FButtons->Arrange();
  if (IsTransparent()) Invalidate();
}

// --- Messages -----------------------------------------------------------------------------------

void TqvDBNavigator::Dispatch(TMessage& Message) {
  // Each handler named here calls the inherited Dispatch itself, so the message must not be passed
  // on again after the switch.
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_CONTROLLISTCHANGE: CMControlListChange(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    default: TqvCustomTransparentPanel::Dispatch(Message); break;
  }
}

void TqvDBNavigator::WMPaint(TMessage& Message) {
  // While the first paint makes the buttons, the paints it causes wait for it.
  if (FPainting) return;
  // The defaults wait for the first paint, so a bar whose buttons were read or added by then keeps
  // just those. A bar emptied later gets the defaults again at its next paint.
  if (FButtons->Count() == 0) {
    FPainting = true;
    // Clears the flag also when making the buttons throws; otherwise the bar would ignore every
    // later paint.
    TScopeGuard done([&] { FPainting = false; });
    FButtons->AddDefaultButtons();
    // A bar never sized takes the width of its buttons: 14 default buttons of 20 pixels each give
    // 280. A bar with a size of its own keeps it and has its buttons arranged within it.
    if (Width() == 1 && FButtons->Count() > 0) {
      SetBounds(Left(), Top(), GetButtonsWidth(), FButtons->Buttons(0)->Height());
      // Has the parent do its pending painting at once instead of when its message queue runs
      // empty.
      if (Parent() != nullptr && Parent()->HandleAllocated()) UpdateWindow(Parent()->Handle());
    } else if (FButtons->Count() > 0) {
      FButtons->Arrange();
    }
  }
  TqvCustomTransparentPanel::Dispatch(Message);
}

void TqvDBNavigator::CMEnabledChanged(TMessage& Message) {
  TqvCustomTransparentPanel::Dispatch(Message);
  // Every button first takes the bar's state. Only on an enabled bar does UpdateButtons then apply
  // the buttons' own rules; on a disabled one they stay disabled.
  for (int i = 0; i < FButtons->Count(); ++i) FButtons->Buttons(i)->SetEnabled(Enabled());
  if (Enabled()) FButtons->UpdateButtons(usOther);
}

void TqvDBNavigator::CMControlListChange(TMessage& Message) {
  TqvCustomTransparentPanel::Dispatch(Message);
  if (FButtons == nullptr || ComponentState().Contains(csDestroying)) return;
  // WParam carries the control, and LParam is nonzero for an insertion and 0 for a removal.
  ButtonInsertedOrRemoved(reinterpret_cast<TControl*>(Message.WParam), Message.LParam != 0);
}

void TqvDBNavigator::CMDialogChar(TMessage& Message) {
  TqvCustomTransparentPanel::Dispatch(Message);
  if (Parent() == nullptr || !Parent()->Showing()) return;
  for (int i = 0; i < FButtons->Count(); ++i) {
    TqvNavButton* Button = FButtons->Buttons(i);
    // The first button in child order with a matching accelerator wins; a disabled or hidden one
    // is passed over, so a later button with the same letter can answer.
    if (IsAccel(WORD(Message.WParam), Button->Caption()) && Button->Enabled() && Button->Visible()) {
      Button->Click();
      // Marks the key as handled for the sender of the message.
      Message.Result = 1;
      return;
    }
  }
}
