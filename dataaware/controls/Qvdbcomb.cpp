// This file implements the data-aware combo box's values and items, its data link, the drop-down
// and close-up of its list with the thread mouse hook, its keys and its history (see Qvdbcomb.h).
#include "Qvdbcomb.h"

#include <algorithm>

#include "Forms.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "qvControlUtils.h"
#include "qvDataSetUtils.h"
#include "qvStrUtils.h"

// Keeps three things in step: the text in the edit, the lines of the popup list box and a cached
// item index. A field's value comes in through DataChange, which turns it into shown text; what
// the user types or picks goes back through GetFieldText, which turns shown text into a stored
// value. FItems holds the lines as set, while the list box holds the rows made from them plus the
// history entries, so the two can number the same entry differently. Changes to the lines mostly
// just raise FItemsChanged, and the list box is refilled when it is next needed. While the list is
// down, WndProc shares the keys between list and edit, and CloseUp settles which text remains.
VELBOR_IMPLEMENT_CLASS(TqvDBCustomComboBox)

namespace {
// The cast is unchecked, so this predicate fits only properties of classes derived from
// TqvDBCustomComboBox.
bool IsComboGlyphStored(TObject* Instance) {
  return static_cast<TqvDBCustomComboBox*>(Instance)->IsButtonGlyphStored();
}
}  // namespace

// ItemIndex is published but not stored, because it follows from the text or field value and the
// lines. The defaults given here have to agree with the values a new combo starts with.
VELBOR_IMPLEMENT_CLASS(TqvDBComboBox)
VELBOR_PUBLISHED(TqvDBComboBox,
  Prop("Controller", &Self::Controller, &Self::SetController),
  Prop("DisableThemes", &Self::DisableThemes).Default(false),
  Prop("AutoEnableEdit", &Self::AutoEnableEdit).Default(true),
  Prop("ButtonStyle", &Self::ButtonStyle, &Self::SetButtonStyle).Default(cbsDownArrow),
  Prop("ButtonEffects", &Self::ButtonEffects, &Self::SetButtonEffects),
  Prop("ButtonWidth", &Self::ButtonWidth, &Self::SetButtonWidth).Default(0),
  Prop("ButtonGlyph", &Self::ButtonGlyph, &Self::SetButtonGlyph).Stored(&IsComboGlyphStored),
  Prop("Frame", &Self::Frame, &Self::SetFrame),
  Prop("Picture", &Self::GetPicture, &Self::SetPicture),
  Prop("ShowButton", &Self::ShowButton, &Self::SetShowButton),
  // The setter is virtual: the combo box's runs.
  Prop("Style", &Self::Style, &TqvDBCustomCombo::SetStyle),
  Prop("MapList", &Self::MapList, &Self::SetMapList),
  Prop("AllowClearKey", &Self::AllowClearKey),
  Prop("AutoDropDown", &Self::AutoDropDown).Default(false),
  Prop("ShowMatchText", &Self::ShowMatchText).Default(false),
  Prop("Column1Width", &Self::Column1Width).Default(0),
  Prop("DisableDropDownList", &Self::DisableDropDownList).Default(false),
  Prop("DropDownCount", &Self::DropDownCount).Default(8),
  Prop("DropDownWidth", &Self::DropDownWidth).Default(0),
  Prop("HistoryList", &Self::HistoryList, &Self::SetHistoryList),
  Prop("ItemHeight", &Self::ItemHeight).Default(0),
  Prop("Items", &Self::Items, &Self::SetItems),
  Prop("ItemIndex", &Self::GetItemIndex, &Self::SetItemIndex).Default(-1).Stored(false),
  Prop("Sorted", &Self::Sorted, &Self::SetSorted).Default(false),
  Prop("TwoColumnDisplay", &Self::TwoColumnDisplay).Default(false),
  Prop("EditAlignment", &Self::EditAlignment, &Self::SetEditAlignment).Default(eaLeftAlignEditing),
  Prop("UsePictureMask", &Self::UsePictureMask, &Self::SetUsePictureMask).Default(true),
  Prop("UnboundAlignment", &Self::UnboundAlignment, &Self::SetUnboundAlignment).Default(taLeftJustify),
  Prop("OnAddHistoryItem", &Self::OnAddHistoryItem),
  Prop("OnDropDown", &Self::OnDropDown),
  Prop("OnCloseUp", &Self::OnCloseUp),
  Prop("OnDrawItem", &Self::OnDrawItem),
  Prop("OnMeasureItem", &Self::OnMeasureItem))

namespace {

// The constructor of one static object registers the class during static initialization, so that
// it can be found by its name without any call from the program.
struct TComboBoxClassRegistration {
  TComboBoxClassRegistration() { RegisterClass(TqvDBComboBox::StaticClass()); }
} ComboBoxClassRegistration;

// The size test comes first, so a text shorter than the prefix fails without being compared. An
// empty prefix matches every text.
bool StartsWithNoCase(const String& Text, const String& Prefix) {
  return Prefix.size() <= Text.size() && qvSameText(Text.substr(0, Prefix.size()), Prefix);
}

}  // namespace

// A line holds the shown text, a tab and the stored value. For "Rouge\tR\tx", index 1 or less
// gives "Rouge" and any higher index gives "R"; what follows a second tab is ignored. A line
// without a tab has an empty second token.
String qvComboLineToken(const String& Line, int Index) {
  std::size_t Tab = Line.find('\t');
  if (Index <= 1) return Tab == String::npos ? Line : Line.substr(0, Tab);
  if (Tab == String::npos) return String();
  std::size_t Next = Line.find('\t', Tab + 1);
  // In "Rouge\tR\tx" the tabs are at 5 and 7, so the token starts at 6 and is 7 - 5 - 1 = 1
  // character long.
  return Line.substr(Tab + 1, Next == String::npos ? String::npos : Next - Tab - 1);
}

// --- TqvDBCustomComboBox: settings ------------------------------------------------------------------

TqvDBCustomComboBox::TqvDBCustomComboBox(TComponent* AOwner)
    : TqvDBCustomCombo(AOwner), FItems(new TqvComboStringList(this)), FHistoryList(new TqvHistoryList(this)) {
  // Same value as the default published for ButtonStyle; change both together.
  SetButtonStyle(cbsDownArrow);
}

// The combo leaves the drop-down registry before its members go. The list box was created without
// an owner, so it is deleted here. Each pointer is nulled after its delete, so that code still
// running during destruction finds null instead of a dead object.
TqvDBCustomComboBox::~TqvDBCustomComboBox() {
  DropDownLists::Closed(this);
  delete FHistoryList;
  FHistoryList = nullptr;
  delete FItems;
  FItems = nullptr;
  delete FListBox;
  FListBox = nullptr;
}

// The rows hold other tokens with a map list than without one, so the list box has to be refilled.
// The text shown is not recomputed here.
void TqvDBCustomComboBox::SetMapList(bool Value) {
  if (FMapList == Value) return;
  FMapList = Value;
  FItemsChanged = true;
}

// The lines are copied. DataChange then shows the field again, because with a map list the same
// value may now stand for another text.
void TqvDBCustomComboBox::SetItems(TStrings* Value) {
  FItems->Assign(Value);
  DataChange();
}

void TqvDBCustomComboBox::SetSorted(bool Value) {
  FItems->SetSorted(Value);
  FItemsChanged = true;
}

void TqvDBCustomComboBox::SetStyle(TqvDBLookupComboStyle Value) {
  if (Value == Style()) return;
  // Only going into or out of csSimple touches the button. A change between two other styles keeps
  // the ShowButton setting as it was.
  if (Value == csSimple) SetShowButton(false);
  else if (Style() == csSimple) SetShowButton(true);
  TqvDBCustomCombo::SetStyle(Value);
}

// Decides on caret and selection: a csDropDownList combo counts as editable only with
// ShowMatchText, an owner-drawn one not at all.
bool TqvDBCustomComboBox::CanEditText() {
  return !IsOwnerDrawnStyle() && !(Style() == csDropDownList && !ShowMatchText);
}

// Stricter than CanEditText: a csDropDownList combo refuses free typing even with ShowMatchText,
// where keys may only complete to an entry.
bool TqvDBCustomComboBox::AllowsTyping() { return !IsOwnerDrawnStyle() && Style() != csDropDownList; }

// --- Values -----------------------------------------------------------------------------------------

String TqvDBCustomComboBox::GetDisplayForValue(const String& Value) {
  // Without a map list or two columns, value and shown text are the same thing.
  if (!FMapList && !TwoColumnDisplay) return Value;
  for (int i = 0; i < FItems->Count(); ++i) {
    const String& Line = FItems->Strings(i);
    // The value is compared exactly, case included: with "Rouge\tR", "R" gives "Rouge" but "r"
    // gives nothing. The first matching line wins, and an empty value matches a line that has no
    // second token.
    if (qvComboLineToken(Line, 2) == Value) return qvComboLineToken(Line, 1);
  }
  return String();
}

// The reverse of GetDisplayForValue, but it ignores case: with "Rouge\tR", the text "rouge" gives
// "R". A text that no line shows is stored as typed with two columns, and as an empty string with
// a map list alone.
String TqvDBCustomComboBox::GetValueForDisplay(const String& Text) {
  if (!FMapList && !TwoColumnDisplay) return Text;
  for (int i = 0; i < FItems->Count(); ++i) {
    const String& Line = FItems->Strings(i);
    if (!qvSameText(qvComboLineToken(Line, 1), Text)) continue;
    // Two columns show a line without a value as its text, and store that text.
    String Value = qvComboLineToken(Line, 2);
    return Value.empty() && TwoColumnDisplay ? Text : Value;
  }
  return TwoColumnDisplay ? Text : String();
}

String TqvDBCustomComboBox::GetFieldText() {
  String Shown = Text();
  // An emptied free-text combo means an empty field. Without this test a line whose first token is
  // empty could supply its value instead.
  if (Style() == csDropDown && Shown.empty()) return String();
  return GetValueForDisplay(Shown);
}

// False means that there is no mapping, and Display is then left untouched.
bool TqvDBCustomComboBox::MapValueToDisplay(const String& Value, String& Display) {
  if (!FMapList) return false;
  Display = GetDisplayForValue(Value);
  return true;
}

// The result is a row of the list box once that has rows, and otherwise a position in FItems.
// FItems is searched by whole lines, tab included, which is why DataChange fills the list box
// first for a map list.
int TqvDBCustomComboBox::FindItemIndex(const String& Text, int StartIndex) {
  if (FListBox == nullptr || FListBox->Count() == 0) return FItems->IndexOf(Text);
  TStrings* Entries = FListBox->Items();
  if (StartIndex == 0) return Entries->IndexOf(Text);
  int Count = Entries->Count();
  for (int n = 0; n < Count; ++n) {
    // The search wraps round: with 5 rows and StartIndex 3, it visits 3, 4, 0, 1, 2.
    int i = (StartIndex + n) % Count;
    if (qvSameText(Entries->Strings(i), Text)) return i;
  }
  return -1;
}

// Finds the shown text among the first tokens, then asks FindItemIndex for its row, since history
// entries may shift the list box against FItems. An empty text can be a real entry only with a map
// list.
int TqvDBCustomComboBox::RecomputedIndex() {
  String Shown = Text();
  if (Shown.empty() && !FMapList) return -1;
  for (int i = 0; i < FItems->Count(); ++i) {
    String First = qvComboLineToken(FItems->Strings(i), 1);
    if (First == Shown) return FindItemIndex(First, 0);
  }
  return -1;
}

// The list box answers while it is down, as its highlight is then the current entry. During Reset
// the cache cannot be relied on and the index is worked out from the text; otherwise the cache
// answers.
int TqvDBCustomComboBox::GetItemIndex() {
  if (FListVisible && FListBox != nullptr) return FListBox->ItemIndex();
  if (FItemIndexStale) FItemIndexCache = RecomputedIndex();
  return FItemIndexCache;
}

void TqvDBCustomComboBox::SetItemIndex(int Value) {
  FItemIndexCache = Value;
  // The index counts list box rows, so the rows must be there before it is applied.
  EnsureListFilled();
  FListBox->SetItemIndex(Value);
  // An index within the rows shows that row and -1 empties the text; other values leave the text
  // alone.
  if (Value >= 0 && Value < FListBox->Count()) SetText(FListBox->Items()->Strings(Value));
  else if (Value == -1) SetText(String());
}

void TqvDBCustomComboBox::SetDisplayFromValue(const String& Value) {
  // Nothing to do when the text already stands for the value. An empty value with a map list goes
  // on regardless, because an unlisted text also maps to an empty string and would otherwise stay
  // on screen.
  if (Value == GetFieldText() && !(Value.empty() && FMapList)) return;
  // A free-text combo shows the value even when no line has it; the index is then -1.
  if (Style() == csDropDown && !FMapList) {
    SetText(Value);
    FItemIndexCache = FindItemIndex(Value, 0);
    return;
  }
  int I = -1;
  if (FMapList) {
    for (int i = 0; i < FItems->Count(); ++i) {
      const String& Line = FItems->Strings(i);
      if (qvComboLineToken(Line, 2) == Value) {
        String First = qvComboLineToken(Line, 1);
        SetText(First);
        I = FindItemIndex(First, 0);
        break;
      }
    }
  } else if (!Value.empty()) {
    // Without a map list only the index is found here; DataChange goes on to the base class
    // afterwards.
    I = FindItemIndex(Value, 0);
  }
  if (FListBox != nullptr && FListBox->HandleAllocated()) FListBox->SetItemIndex(I);
  FItemIndexCache = I;
  // A value that no entry stands for leaves the combo empty rather than showing the previous
  // record's text.
  if (I < 0 && GetItemIndex() < 0) SetText(String());
}

// --- The drop-down list -----------------------------------------------------------------------------

bool TqvDBCustomComboBox::CanCreateListWindow() {
  // Walks up the parents: a window can be made if this control or one above it already has a
  // window or a parent window, or if the topmost one is a form. Otherwise asking for a handle
  // would have nothing to attach to.
  for (TWinControl* Control = this; Control != nullptr; Control = Control->Parent()) {
    if (Control->HandleAllocated() || Control->ParentWindow() != nullptr) return true;
    if (Control->Parent() == nullptr) return dynamic_cast<TCustomForm*>(Control) != nullptr;
  }
  return false;
}

// Rebuilds the rows from nothing on each call: first the lines, then the history, then the recent
// entries on top. With MakeWindow false, the rows are filled without creating the list's window.
void TqvDBCustomComboBox::FillDropDownList(bool MakeWindow) {
  if (FListBox == nullptr) {
    // Created without an owner, so the combo's destructor has to delete it.
    FListBox = new TqvPopupListbox(nullptr);
    FListBox->SetCombo(this);
    FListBox->SetIntegralHeight(true);
    FListBox->SetItemHeight(11);
    FListBox->SetParent(this);
    FListBox->SetShowHint(false);
    FListBox->OnMouseUp = TMouseEvent(this, &TqvDBCustomComboBox::ListMouseUp);
  }
  if (MakeWindow && !FListBox->HandleAllocated() && CanCreateListWindow()) {
    FListBox->HandleNeeded();
    // The new window is kept hidden and takes no focus; PlaceList is what shows it.
    SetWindowPos(FListBox->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
  TStrings* Entries = FListBox->Items();
  Entries->BeginUpdate();
  // The guard ends the update even if adding a row throws.
  TScopeGuard EndUpdate([&] { Entries->EndUpdate(); });
  Entries->Clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    const String& Line = FItems->Strings(i);
    String Second = qvComboLineToken(Line, 2);
    // For "Rouge\tR" the row is "Rouge" with a map list and "R" without one. A line without a
    // second token is listed by its first.
    Entries->Add(FMapList || Second.empty() ? qvComboLineToken(Line, 1) : Second);
  }
  if (FHistoryList->Enabled) FHistoryList->LoadInto(Entries);
  if (FHistoryList->Enabled && FHistoryList->MRUEnabled) {
    // Recent entries must stand on top, which a sorted list box would not allow. The rows are
    // therefore sorted in this copy, duplicates kept, and put back into an unsorted list box.
    TStringList Copy;
    Copy.SetSorted(Sorted());
    Copy.Duplicates = dupAccept;
    for (int i = 0; i < Entries->Count(); ++i) Copy.Add(Entries->Strings(i));
    if (FListBox->Sorted()) FListBox->SetSorted(false);
    Entries = FListBox->Items();
    Entries->Clear();
    for (int i = 0; i < Copy.Count(); ++i) Entries->Add(Copy.Strings(i));
    // The most recent entry ends up first.
    TStringList* History = FHistoryList->Items();
    int MRU = FHistoryList->GetMRUCount();
    // History runs from oldest to newest, so inserting each at row 0 turns the tail round: with A,
    // B, C, D and two recent entries, C goes in, then D, and the list begins D, C.
    for (int i = History->Count() - MRU; i < History->Count(); ++i) Entries->Insert(0, History->Strings(i));
  }
  FItemsChanged = false;
}

void TqvDBCustomComboBox::EnsureListFilled(bool MakeWindow) {
  // A missing window counts only when it could be made now; otherwise each call for a combo
  // without a form would refill the list in vain.
  bool Missing = FListBox == nullptr || (MakeWindow && !FListBox->HandleAllocated() && CanCreateListWindow());
  // An empty list is filled again too, even if no change was flagged.
  if (Missing || FListBox->Count() == 0 || FItemsChanged) FillDropDownList(MakeWindow);
  FItemsChanged = false;
}

void TqvDBCustomComboBox::PlaceList(int Width, int Height) {
  TRect Work;
  qvGetWorkArea(Work);
  // Falls back on the whole screen when no work area is reported.
  if (Work.IsEmpty()) Work = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  TPoint TopLeft = Parent() != nullptr ? Parent()->ClientToScreen(TPoint(Left(), Top())) : ClientOrigin();
  int Bottom = TopLeft.Y + this->Height() - (BorderStyle() == bsSingle ? 1 : 0);
  int Y = Bottom;
  // No room below puts the list above the combo. With a work area ending at 1040, a combo at 1000
  // and 21 high, and a list of 134, the bottom would be 1155, so the list starts at 1000 - 134 =
  // 866.
  if (Y + Height > Work.Bottom) Y = TopLeft.Y - Height;
  int X = TopLeft.X;
  // A list too wide for the room on the right is lined up with the combo's right edge instead.
  if (X + Width > Work.Right) X = TopLeft.X + this->Width() - Width - 1;
  // Never outside the work area, wherever the task bar is.
  X = std::max(Work.Left, std::min(X, Work.Right - Width));
  // A list too tall for the room above starts at the top of the work area.
  Y = std::max(Work.Top, Y);
  FListBox->SetBounds(X, Y, Width, Height);
  // Shown above other windows without being activated, so that the focus and the keys stay with
  // the combo.
  SetWindowPos(FListBox->Handle(), HWND_TOPMOST, X, Y, Width, Height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TqvDBCustomComboBox::DropDown() {
  if (FListVisible || Style() == csSimple) return;
  Invalidate();
  // This first fill makes the list's window; without one nothing can drop down.
  FillDropDownList();
  if (!FListBox->HandleAllocated()) return;
  FListBox->SetColor(Color());
  FListBox->Font()->Assign(Font());
  if (OnDropDown) OnDropDown(this);
  // The event has been raised by now, so a handler can still react to the drop-down although no
  // list opens.
  if (DisableDropDownList) return;
  // Filled a second time because the OnDropDown handler may have changed the lines.
  FillDropDownList();

  // Recent entries need a list that DrawListItem paints, for the line below them, and one left
  // unsorted, so that they stay on top.
  bool MRU = FHistoryList->GetMRUCount() > 0;
  TListBoxStyle ListStyle = lbStandard;
  if (Style() == csOwnerDrawFixed) ListStyle = lbOwnerDrawFixed;
  else if (Style() == csOwnerDrawVariable) ListStyle = lbOwnerDrawVariable;
  else if (MRU || TwoColumnDisplay) ListStyle = lbOwnerDrawFixed;
  FListBox->SetStyle(ListStyle);
  bool ListSorted = !MRU && Sorted();
  if (FListBox->Sorted() != ListSorted) FListBox->SetSorted(ListSorted);

  // Without a set ItemHeight a row is as high as a letter in the list's font plus 2 pixels.
  int RowHeight = ItemHeight;
  if (RowHeight <= 0) {
    TWindowDC DC(FListBox->Handle());
    TSelectedObject Selected(DC, FListBox->Font()->Handle());
    SIZE Size{};
    GetTextExtentPoint32A(DC, "A", 1, &Size);
    RowHeight = Size.cy + 2;
  }
  SendMessageA(FListBox->Handle(), LB_SETITEMHEIGHT, 0, RowHeight);
  int Rows = std::min(FListBox->Count(), DropDownCount);
  // For 20 entries, a DropDownCount of 8 and rows of 15, the height is 8 * 15 + 4 = 124.
  int ListHeight = Rows * RowHeight + 4;
  // An explicit width wins, then one and a half times the first column (80 gives 120), then the
  // combo's own width.
  int ListWidth = DropDownWidth > 0 ? DropDownWidth : Column1Width > 0 ? Column1Width * 3 / 2 : Width();

  FListBox->SetItemIndex(Text().empty() ? -1 : FindItemIndex(Text(), 0));
  PlaceList(ListWidth, ListHeight);

  FListVisible = true;
  FFirstKeyAfterDropDown = true;
  if (CanEditText()) {
    // When a typed key opened the list, the text is not selected, since that key would then
    // replace all of it.
    if (!FKeyboardDropDown) SelectAll();
    if (HandleAllocated()) ShowCaret(FHandle);
  }
  // CloseUp gives the hint setting back.
  FSavedShowHint = ShowHint();
  SetShowHint(false);
  Invalidate();
  // The text to compare with later: CloseUp changes the field only if the choice differs from it,
  // and CloseDropDownUnchosen restores it.
  FTextAtDropDown = Text();
  DropDownLists::Opened(this, this);
}

HWND TqvDBCustomComboBox::DropDownWindow() {
  return FListBox != nullptr && FListBox->HandleAllocated() ? FListBox->Handle() : nullptr;
}

bool TqvDBCustomComboBox::IsPartOfDropDown(TControl* Control) {
  // The null test matters while no list box exists: a null control would otherwise equal the null
  // FListBox.
  return (Control != nullptr && Control == FListBox) || TqvDBCustomCombo::IsPartOfDropDown(Control);
}

// Set aside, the combo shows the text it had when its list dropped down (the keys copied the
// entries they moved through into it): the highlighted entry and what was typed wait with the list.
void TqvDBCustomComboBox::HideDropDown() {
  // Text and highlight are saved before ShowTextAside replaces the text. FListVisible stays true,
  // so the list still counts as dropped down while hidden.
  FTextAside = Text();
  FIndexAside = FListBox != nullptr ? FListBox->ItemIndex() : -1;
  if (FListBox != nullptr && FListBox->HandleAllocated())
    SetWindowPos(FListBox->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  ShowTextAside(FTextAtDropDown);
}

void TqvDBCustomComboBox::ShowDropDownAgain() {
  // The text comes back before the selection is set, which has to span the restored text.
  ShowTextAside(FTextAside);
  if (CanEditText()) SelectAll();
  if (FListBox == nullptr || !FListBox->HandleAllocated()) return;
  // The field shown meanwhile moved the list's highlight to its value: the row highlighted comes back.
  if (FListBox->ItemIndex() != FIndexAside) FListBox->SetItemIndex(FIndexAside);
  SetWindowPos(FListBox->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (CanEditText() && HandleAllocated()) ShowCaret(FHandle);
  Invalidate();
}

void TqvDBCustomComboBox::ShowTextAside(const String& Shown) {
  if (Text() == Shown) return;
  // Marks the change as one of display, as DataChange does; the guard lowers the flag even if
  // SetText throws.
  FShowingField = true;
  TScopeGuard Restore([&] { FShowingField = false; });
  SetText(Shown);
}

void TqvDBCustomComboBox::ChooseFromDropDown() {
  // Set aside, the entry highlighted is the one to take again.
  if (DropDownLists::IsAside(this)) ShowTextAside(FTextAside);
  CloseUp(true);
}

// The entries the keys moved through went into the edit as they were highlighted: the text the
// combo had when its list dropped down comes back.
void TqvDBCustomComboBox::CloseDropDownUnchosen() {
  // Read before CloseUp, which begins by telling DropDownLists that the list is closed.
  bool Aside = DropDownLists::IsAside(this);
  CloseUp(false);
  // A list set aside had already given the old text back in HideDropDown.
  if (Aside || Text() == FTextAtDropDown) return;
  if (Bound() && FDataLink->Editing()) {
    // While the record is being edited the link is reset, so the text is taken from the field
    // again rather than from the saved copy.
    FDataLink->Reset();
  } else {
    SetText(FTextAtDropDown);
    FItemIndexCache = RecomputedIndex();
  }
}

// With Accept the highlighted entry goes into the combo and marks it modified; without it the text
// is left as it stands. Calling this with the list already up is allowed.
void TqvDBCustomComboBox::CloseUp(bool Accept) {
  DropDownLists::Closed(this);
  if (FListVisible) {
    // Ends a mouse capture still held, such as a press begun in the list, before its window is
    // hidden.
    if (HWND Capture = GetCapture()) SendMessageA(Capture, WM_CANCELMODE, 0, 0);
    bool Writable = Bound() || !TqvDBCustomEdit::ReadOnly();
    int Selected = FListBox->ItemIndex();
    String Chosen;
    // The highlighted row is taken if the choice is accepted. Failing that, a free-text combo, or
    // a csDropDownList one with no highlight, keeps its current text.
    if (Accept && Writable && Selected >= 0) Chosen = FListBox->Items()->Strings(Selected);
    else if (Style() == csDropDown || (Style() == csDropDownList && Selected < 0)) Chosen = Text();
    SetWindowPos(FListBox->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // Cleared before the text is set, so that GetItemIndex answers from the cache again and no
    // longer from the hidden list.
    FListVisible = false;
    if (Accept && (Bound() || !TqvDBCustomEdit::ReadOnly())) {
      // DataChange returns at once while this is set, so a refresh raised by starting the edit
      // cannot put the field's old value over the choice.
      FCloseUpInProgress = true;
      TScopeGuard Done([&] { FCloseUpInProgress = false; });
      // Picking the entry already shown does not put the record into edit.
      if (Chosen != FTextAtDropDown && EditCanModify()) {
        FItemIndexCache = Selected;
        if (Chosen.empty() && (Style() == csDropDownList || FMapList)) SetText(String());
        else SetText(Chosen);
        MarkModified(true);
        if (FHistoryList->Enabled && Modified()) {
          AddHistoryItem(Text(), true);
          FHistoryList->Save();
        }
      }
    }
    if (!CanEditText() && HandleAllocated()) HideCaret(FHandle);
    Invalidate();
    if (CanEditText()) SelectAll();
    // Raised once the text and the modified mark are settled, so a handler sees the final state.
    if (OnCloseUp) OnCloseUp(this, Accept);
    SetShowHint(FSavedShowHint);
  } else if (Accept && !FMapList && Text().empty()) {
    FItemIndexCache = -1;
  }
}

void TqvDBCustomComboBox::SetDroppedDown(bool Value) {
  // Setting the property to false accepts the highlighted entry, as a click on it does.
  if (Value) DropDown();
  else CloseUp(true);
}

void TqvDBCustomComboBox::ListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // A button released outside the rows leaves the list open, so the user can drag off it without
  // choosing.
  if (Button == mbLeft && FListBox->ClientRect().Contains(TPoint(X, Y))) CloseUp(true);
}

// Shows the entry the keys moved to. On a bound combo this happens only if the record is already
// in edit: moving through the list does not start an edit, which waits for CloseUp.
void TqvDBCustomComboBox::CopyListSelection() {
  int Selected = FListBox->ItemIndex();
  if (Selected < 0) return;
  bool MayChange = DataSource() == nullptr || FDataLink->Editing();
  bool Writable = Bound() || !TqvDBCustomEdit::ReadOnly();
  if (!MayChange || !Writable) return;
  SetText(FListBox->Items()->Strings(Selected));
  if (CanEditText()) SelectAll();
}

// An index outside the rows is ignored, so callers may step past either end without checking.
void TqvDBCustomComboBox::SelectEntry(int Index) {
  if (FListBox == nullptr || Index < 0 || Index >= FListBox->Count()) return;
  if (Bound()) {
    FDataLink->Edit();
    if (!FDataLink->Editing()) {
      TField* F = Field();
      // The link does not go into edit for a calculated field; if EditCanModify agrees, the
      // dataset itself is put into edit instead.
      if (!(F->Calculated() && EditCanModify())) return;
      if (F->DataSet() != nullptr) F->DataSet()->Edit();
    }
  }
  SetItemIndex(Index);
  // Marked after the text is set, so that the new entry counts as a change to be stored.
  MarkModified(true);
}

// --- Data link --------------------------------------------------------------------------------------

void TqvDBCustomComboBox::DataChange() {
  // A refresh must not replace the entry CloseUp is storing, nor touch members while the combo is
  // being destroyed.
  if (FCloseUpInProgress || ComponentState().Contains(csDestroying)) return;
  FShowingField = true;
  TScopeGuard Restore([&] { FShowingField = false; });
  // Showing a value takes the list's lines, not its window: the list is a popup window of the
  // combo's, and making it for a combo never shown made the combo's window and those of the
  // controls around it as well (15 to 25 ms on Wine for a combo in a page not shown yet). It is
  // made when the list drops down or a key searches it. An entry added to the history reaches
  // only a list that has its window, so a combo with a history list still makes it here.
  if (FMapList || FHistoryList->Enabled) EnsureListFilled(FHistoryList->Enabled);
  TField* F = Field();
  if (FMapList) {
    // With no field to show, a combo in the designer maps its own name, and a running one an empty
    // value.
    String Value = F != nullptr ? F->AsString() : ComponentState().Contains(csDesigning) ? Name() : String();
    SetDisplayFromValue(Value);
    // The base class is skipped here: the mapped text is already in place.
    return;
  }
  if (F != nullptr) {
    SetDisplayFromValue(F->DisplayText());
    if (IsOwnerDrawnStyle()) {
      // The owner-drawn edit is painted from this index, which is looked up by the raw field value
      // rather than the formatted text.
      FItemIndexCache = FindItemIndex(F->AsString(), 0);
      Invalidate();
    }
  }
  TqvDBCustomCombo::DataChange();
}

// A typed text that no line shows would be stored as nothing: it is refused with a message
// instead, and the user stays in the combo.
void TqvDBCustomComboBox::UpdateData() {
  String Shown = Text();
  // Two columns are exempt because they store an unlisted text as it is. An empty text is let
  // through, as it clears the field.
  if (FMapList && !TwoColumnDisplay && !Shown.empty() && Modified() && !TCustomEdit::ReadOnly()) {
    bool Listed = false;
    // Case is ignored, as in GetValueForDisplay, so a text accepted here also finds its value
    // there.
    for (int i = 0; i < FItems->Count() && !Listed; ++i) Listed = qvSameText(qvComboLineToken(FItems->Strings(i), 1), Shown);
    if (!Listed) {
      MessageBeep(0);
      throw EInvalidOperation("'" + Shown + "' n'est pas une valeur de la liste");
    }
  }
  TqvDBCustomCombo::UpdateData();
}

void TqvDBCustomComboBox::Reset() {
  // While the base class puts the field's text back, GetItemIndex works from the text instead of
  // the outdated cache.
  FItemIndexStale = true;
  {
    TScopeGuard Restore([&] { FItemIndexStale = false; });
    TqvDBCustomCombo::Reset();
  }
  // Without a data source no field value will set the index, so it is derived from the restored
  // text.
  if (DataSource() == nullptr) FItemIndexCache = RecomputedIndex();
}

void TqvDBCustomComboBox::Loaded() {
  TqvDBCustomCombo::Loaded();
  // The lines and settings may have been read in any order, so the next use of the list refills
  // it.
  FItemsChanged = true;
}

// --- Owner drawing ----------------------------------------------------------------------------------

void TqvDBCustomComboBox::DrawTextInRect(TCanvas* Canvas, const TRect& R, const String& Text, int X, int Y) {
  if (IsOwnerDrawnStyle() && OnDrawItem) {
    if (FListVisible) {
      Canvas->Brush()->SetColor(Color());
      Canvas->Font()->SetColor(Font()->Color());
    }
    Canvas->FillRect(R);
    try {
      // The handler gets the cached index, which may be -1 when the text is no entry. An exception
      // it throws ends here and the painting goes on.
      OnDrawItem(this, FItemIndexCache, R, TOwnerDrawState{odFocused});
    } catch (...) {
    }
    return;
  }
  TqvDBCustomCombo::DrawTextInRect(Canvas, R, Text, X, Y);
}

void TqvDBCustomComboBox::DrawListItem(TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  bool Drawn = false;
  if (OnDrawItem && IsOwnerDrawnStyle()) {
    // Plain rows take the list's colours; a selected row keeps those already set on the canvas.
    if (!State.Contains(odSelected)) {
      Canvas->Brush()->SetColor(FListBox->Color());
      Canvas->Font()->SetColor(FListBox->Font()->Color());
    }
    Canvas->FillRect(Rect);
    try {
      // The sender is the list box here but the combo in DrawTextInRect, which lets one handler
      // tell a row from the edit.
      OnDrawItem(FListBox, Index, Rect, State);
    } catch (...) {
    }
    Drawn = true;
  }
  String Entry = Index >= 0 && Index < FListBox->Count() ? FListBox->Items()->Strings(Index) : String();
  if (!Drawn) {
    Canvas->FillRect(Rect);
    if (TwoColumnDisplay) {
      int First = Column1Width > 0 ? Column1Width : FListBox->ClientWidth() / 2;
      // The row holds the shown text with a map list and normally the value without one, so the
      // second column looks up the opposite token.
      String Second = FMapList ? GetValueForDisplay(Entry) : GetDisplayForValue(Entry);
      TRect Left(Rect.Left, Rect.Top, Rect.Left + First, Rect.Bottom);
      TRect Right(Rect.Left + First, Rect.Top, Rect.Right, Rect.Bottom);
      Canvas->TextRect(Left, Left.Left + 1, Left.Top + 1, Entry);
      Canvas->TextRect(Right, Right.Left + 1, Right.Top + 1, Second);
    } else {
      Canvas->TextRect(Rect, Rect.Left + 2, Rect.Top, Entry);
    }
  }
  int MRU = FHistoryList->GetMRUCount();
  // With 3 recent entries the line goes under row 2, the last of them.
  if (MRU > 0 && Index == MRU - 1) {
    // The line between the most recent entries and the others, in the last recent row (which
    // repaints it with itself).
    TOwnedPen Shadow(CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow)));
    HDC DC = Canvas->Handle();
    TSelectedObject Pen(DC, Shadow);
    int Y = Rect.Bottom - 1;
    MoveToEx(DC, Rect.Left, Y, nullptr);
    LineTo(DC, Rect.Right, Y);
  }
}

// --- Keys -------------------------------------------------------------------------------------------

void TqvDBCustomComboBox::WndProc(TMessage& Message) {
  bool KeyMessage = Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN;
  // With the list up, or for other messages, this adds nothing to the base class.
  if (!FListVisible || !KeyMessage || ComponentState().Contains(csDesigning) || FListBox == nullptr) {
    TqvDBCustomCombo::WndProc(Message);
    return;
  }
  WORD Key = WORD(Message.WParam);
  // These keys move the caret in the edit, so the list does not get them.
  if (Message.Msg == WM_KEYDOWN && (Key == VK_HOME || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT)) {
    TqvDBCustomCombo::WndProc(Message);
    return;
  }
  if (Message.Msg != WM_CHAR && Key != VK_F4) {
    // Key is passed by reference and comes back as 0 when the call has used it up.
    HandleDropDownKeys(Key, KeyDataToShiftState(Message.LParam));
    if (Key == 0) return;
  }
  // Tested again because the call above may have closed the list.
  if (FListVisible && FListBox->HandleAllocated()) {
    int Before = FListBox->ItemIndex();
    bool Navigation = Message.Msg == WM_KEYDOWN &&
                      (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN);
    FListKeyNavigation = Navigation;
    {
      TScopeGuard Restore([&] { FListKeyNavigation = false; });
      // The list box handles the key itself, which gives its usual paging and scrolling while the
      // focus stays in the edit.
      SendMessageA(FListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    }
    // The text follows only a highlight that really moved, so Up on the first row does not rewrite
    // it.
    if (Navigation && FListBox->ItemIndex() != Before) CopyListSelection();
  }
  bool Shift = GetKeyState(VK_SHIFT) < 0;
  if (!Shift && (Key == 38 || Key == 40)) return;
  TqvDBCustomCombo::WndProc(Message);
}

void TqvDBCustomComboBox::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_RETURN && FHistoryList->Enabled) AddHistoryItem(Text(), true);
  bool Alt = GetKeyState(VK_MENU) < 0 || Shift.Contains(ssAlt);
  if (!FListVisible && AutoDropDown && qvIsEditKey(Key) && Key != VK_BACK && Key != VK_DELETE && !Alt) {
    // Tells DropDown that a typed key opens the list, so it does not select the text that key is
    // about to extend.
    FKeyboardDropDown = true;
    TScopeGuard Restore([&] { FKeyboardDropDown = false; });
    DropDown();
  }
  if (Alt) Shift.Include(ssAlt);
  bool Writable = Bound() || !TqvDBCustomEdit::ReadOnly();
  // Such a combo can hold only an entry or nothing, so deleting part of the text is refused: the
  // whole text is cleared, if AllowClearKey permits and all of it is selected, or the key does
  // nothing.
  if (ShowMatchText && Style() == csDropDownList &&
      (Key == VK_DELETE || Key == VK_BACK || (Key == 'X' && Shift.Contains(ssCtrl)))) {
    if (AllowClearKey && IsWholeTextSelected() && Writable) {
      bool MayEdit = true;
      if (Bound()) {
        FDataLink->Edit();
        MayEdit = FDataLink->Editing() || (Field()->Calculated() && EditCanModify());
      }
      if (MayEdit) {
        SetItemIndex(-1);
        MarkModified(true);
      }
    }
    Key = 0;
    return;
  }
  bool InGrid = Parent() != nullptr && qvIsInGrid(this);
  // Up and Down step through the entries of a closed list. In a grid they are left to the base
  // class.
  if (!FListVisible && !InGrid && !Alt && (Key == VK_UP || Key == VK_DOWN)) {
    if (Writable) {
      EnsureListFilled();
      // From index 3, Up selects 2. With no entry, Down gives 0 and Up gives -2, which SelectEntry
      // ignores. The list must be filled first, since SelectEntry does nothing without one.
      SelectEntry(FItemIndexCache + (Key == VK_UP ? -1 : 1));
    }
    // Raised by hand, because the return below skips the base class's KeyDown.
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    Key = 0;
    return;
  }
  if (FListVisible && (Style() != csDropDown || AutoDropDown) && FFirstKeyAfterDropDown && qvIsEditKey(Key)) {
    StartEditing();
    FFirstKeyAfterDropDown = false;
  }
  TqvDBCustomCombo::KeyDown(Key, Shift);
}

void TqvDBCustomComboBox::KeyPress(char& Key) {
  EnsureListFilled();
  // Made unsigned so that accented letters, negative in a signed char, fall into the range 32 to
  // 254 tested below.
  unsigned char Code = static_cast<unsigned char>(Key);
  if (Code == VK_BACK || Code == 24) {
    if (FListVisible) {
      Key = 0;
      return;
    }
    if (Style() == csDropDownList) {
      FillDropDownList();
      FListBox->SearchKey(Key);
      Key = 0;
      return;
    }
  }
  String Old = Text();
  int Caret = SelStart();
  int Selected = SelLength();
  if (ShowMatchText && Code >= 32 && Code <= 254) {
    // The text as it would be after the key: "Ro" with the caret at 2 and "u" gives "Rou", any
    // selection being replaced.
    String New = Old.substr(0, std::size_t(Caret)) + Key + Old.substr(std::size_t(Caret + Selected));
    if (New != Old) {
      // Completion runs only when the key lands at the end; an insertion in the middle is not
      // completed.
      if (Caret >= int(New.size()) - 1) {
        int Count = FListBox->Count();
        int First = FHistoryList->GetMRUCount();
        int Found = -1;
        for (int n = 0; n < Count && Found < 0; ++n) {
          // Ordinary rows are tried before the recent ones: with 10 rows, 3 of them recent, the
          // order is 3 to 9, then 0 to 2.
          int i = First + n < Count ? First + n : (First + n) % Count;
          if (StartsWithNoCase(FListBox->Items()->Strings(i), New)) Found = i;
        }
        if (Found >= 0) {
          SelectEntry(Found);
          if (DataSource() == nullptr || FDataLink->Editing()) {
            // The completed part is selected, so the next key replaces it: "Rou" completed to
            // "Rouge" leaves the caret at 3 with 2 characters selected.
            SetSelStart(int(New.size()));
            SetSelLength(int(Text().size()) - int(New.size()));
          }
          Key = 0;
          return;
        }
      }
      // No entry begins this way, so a csDropDownList combo drops the key.
      if (Style() == csDropDownList) {
        Key = 0;
        return;
      }
    }
  } else if (!CanEditText() && Code >= 32 && Code <= 254) {
    int Count = FListBox->Count();
    for (int n = 1; n <= Count; ++n) {
      // Starts after the current entry and ends on it, so repeating a letter cycles through its
      // entries: from 2 of 5 rows the order is 3, 4, 0, 1, 2; with no entry it begins at 0.
      int i = ((FItemIndexCache < 0 ? -1 : FItemIndexCache) + n + Count) % Count;
      String Entry = FListBox->Items()->Strings(i);
      if (!Entry.empty() && AnsiUpperChar(Entry[0]) == AnsiUpperChar(Key)) {
        SelectEntry(i);
        break;
      }
    }
    if (Style() == csDropDownList) {
      Key = 0;
      return;
    }
  }
  bool Mapped = FMapList;
  bool SavedFill = AutoFillDate;
  // The text of a map list is a label, not a date to complete; the guard restores the setting
  // after the base class has run.
  if (Mapped) AutoFillDate = false;
  {
    TScopeGuard Restore([&] { AutoFillDate = SavedFill; });
    TqvDBCustomCombo::KeyPress(Key);
  }
  TField* F = Field();
  if (!Mapped && F != nullptr && DataSource() != nullptr && DataSource()->State() == dsBrowse &&
      F->AsString() != F->DisplayText() && SelStart() == 0 && Caret != 0) {
    // If the text went back to the field's while browsing and the caret jumped to the start, the
    // position held before the key is put back.
    SetSelStart(Caret);
    SetSelLength(Selected);
  }
  if (Key == char(VK_RETURN)) Key = 0;
}

// Clears on release of the key. A csDropDownList combo with ShowMatchText is left out when its
// list is up, as KeyDown has dealt with it.
void TqvDBCustomComboBox::KeyUp(WORD& Key, TShiftState Shift) {
  if (AllowClearKey && (Key == VK_DELETE || Key == VK_BACK)) {
    if (FListVisible) {
      if (Text().empty()) SetItemIndex(-1);
    } else if (Style() == csDropDownList && !ShowMatchText) {
      StartEditing();
      SetText(String());
      SetItemIndex(-1);
      MarkModified(true);
    }
  }
  TqvDBCustomCombo::KeyUp(Key, Shift);
}

// --- History ----------------------------------------------------------------------------------------

void TqvDBCustomComboBox::AddHistoryItem(const String& Value, bool ToHistory) {
  String Entry = Value;
  // Trailing blanks and tabs are cut first, so the same entry is not kept twice and a blank one
  // not at all.
  qvTrimRightChars(Entry, qvCharSet("\t "));
  if (Entry.empty()) return;
  TStringList* History = FHistoryList->Items();
  // The handler is asked only about entries not yet in the history, and can turn them down.
  if (History->IndexOf(Entry) < 0 && OnAddHistoryItem) {
    bool Accept = true;
    OnAddHistoryItem(this, Entry, Accept);
    if (!Accept) return;
  }
  if (ToHistory) {
    int At = History->IndexOf(Entry);
    // Deleting and adding again moves a known entry to the end, the place FillDropDownList takes
    // the most recent ones from.
    if (At >= 0) History->Delete(At);
    History->Add(Entry);
  }
  if (FListBox != nullptr && FListBox->HandleAllocated() && FListBox->Items()->IndexOf(Entry) < 0)
    FListBox->Items()->Add(Entry);
}

void TqvDBCustomComboBox::RemoveHistoryItem(const String& Value, bool FromHistory) {
  if (FromHistory) {
    int At = FHistoryList->Items()->IndexOf(Value);
    if (At >= 0) FHistoryList->Items()->Delete(At);
  }
  if (FListBox == nullptr || !FListBox->HandleAllocated()) return;
  // Runs backwards, because a deletion moves the later rows up; each row equal to the value but
  // for case is removed.
  for (int i = FListBox->Count() - 1; i >= 0; --i) {
    if (qvSameText(FListBox->Items()->Strings(i), Value)) FListBox->Items()->Delete(i);
  }
}

void TqvDBCustomComboBox::ClearHistory() {
  FHistoryList->Items()->Clear();
  FHistoryList->Save();
}

// --- Messages ---------------------------------------------------------------------------------------

void TqvDBCustomComboBox::Dispatch(TMessage& Message) {
  // The handlers pass a message on to the base class themselves, so one that returns early keeps
  // it from the edit.
  switch (Message.Msg) {
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case CN_KEYDOWN: CNKeyDown(Message); break;
    case WM_CUT:
    case WM_CLEAR: WMCutOrClear(Message); break;
    case WM_PASTE: WMPaste(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    default: TqvDBCustomCombo::Dispatch(Message); break;
  }
}

void TqvDBCustomComboBox::WMKillFocus(TMessage& Message) {
  // The base class handles the loss of focus first; the text goes into the history only if it
  // still counts as modified after that.
  TqvDBCustomCombo::Dispatch(Message);
  if (FHistoryList->Enabled && Modified()) {
    AddHistoryItem(Text(), true);
    FHistoryList->Save();
  }
}

void TqvDBCustomComboBox::CNKeyDown(TMessage& Message) {
  if (FListVisible) {
    WORD Key = WORD(Message.WParam);
    // Tab accepts the highlighted entry and then goes on to the base class, so it can still move
    // to the next control.
    if (Key == VK_TAB) CloseUp(true);
    else if (Key == VK_RETURN || Key == VK_ESCAPE) {
      // Not a dialog key while the list is down: the combo closes its list with it.
      Message.Result = 0;
      return;
    }
  }
  TqvDBCustomCombo::Dispatch(Message);
}

void TqvDBCustomComboBox::WMCutOrClear(TMessage& Message) {
  // Cutting would empty the combo, which AllowClearKey has to permit in this mode.
  if (Style() == csDropDownList && ShowMatchText && !AllowClearKey) return;
  TqvDBCustomCombo::Dispatch(Message);
}

void TqvDBCustomComboBox::WMPaste(TMessage& Message) {
  // Pasted text could be something other than an entry.
  if (Style() == csDropDownList) return;
  TqvDBCustomCombo::Dispatch(Message);
}

void TqvDBCustomComboBox::CMEnter(TMessage& Message) {
  // Refilled on entry so that the list shows the history as it now stands.
  if (FHistoryList->Enabled) FillDropDownList();
  TqvDBCustomCombo::Dispatch(Message);
}

void TqvDBCustomComboBox::CMExit(TMessage& Message) { TqvDBCustomCombo::Dispatch(Message); }
