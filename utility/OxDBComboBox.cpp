// This file implements TOxCustomDBComboBox and TOxDBComboBox.
#include "OxDBComboBox.h"

#include "OxFileUtils.h"
#include "ScopeGuard.h"

namespace {
// Moves one field's value between a dataset and a combo box. The field reaches the control through
// DataChange and SetComboText, and goes back through UpdateData and GetComboText; the derived
// class overrides the lookups on that path so that it carries a Values entry in place of the item
// text. User input arrives in CNCommand, Change, Click and the key handlers, which ask the data
// link for edit mode before the input counts as a modification. FShowingField is set while the
// code itself alters the selection or text, so that Change and Click do not take this for user
// input.
bool HasEditPart(TComboBoxStyle Style) { return Style == csDropDown || Style == csSimple; }
}  // namespace

VELBOR_IMPLEMENT_CLASS(TOxCustomDBComboBox)
VELBOR_PUBLISHED(TOxCustomDBComboBox,
  Prop("DataSource", &Self::DataSource, &Self::SetDataSource),
  Prop("DataField", &Self::DataField, &Self::SetDataField),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("Items", &Self::Items, &Self::SetItems),
  Prop("Style", &Self::Style, &Self::SetStyle).Default(csDropDown),
  // The field decides what is shown: the selection and the text are not kept in descriptions.
  Prop("ItemIndex", &Self::ItemIndex, &Self::SetItemIndex).Stored(false),
  Prop("Text", &Self::Text, &Self::SetText).Stored(false))

VELBOR_IMPLEMENT_CLASS(TOxDBComboBox)
VELBOR_PUBLISHED(TOxDBComboBox,
  Prop("Values", &Self::Values, &Self::SetValues),
  Prop("EnableValues", &Self::EnableValues, &Self::SetEnableValues).Default(true),
  Prop("Style", &Self::Style, static_cast<void (TOxCustomDBComboBox::*)(TComboBoxStyle)>(&Self::SetStyle))
      .Default(csDropDownList))

void RegisterOxDBComboBox() { RegisterClass(TOxDBComboBox::StaticClass()); }

// --- TOxCustomDBComboBox --------------------------------------------------------------------------

TOxCustomDBComboBox::TOxCustomDBComboBox(TComponent* AOwner) : inherited(AOwner) {
  // Lets a panel grid paint copies of the control for its other records; WMPaint draws them.
  ControlStyle.Include(csReplicatable);
}

void TOxCustomDBComboBox::SetItems(TStrings* Value) {
  TCustomComboBox::SetItems(Value);
  // Must follow the assignment: the field's text is looked up in the new list.
  DataChange();
}

void TOxCustomDBComboBox::SetStyle(TComboBoxStyle Value) {
  // Checked before anything changes, so a refused style leaves the control as it was.
  if (Value == csSimple && FDataLink->DataSourceFixed) {
    RaiseDatabaseError("Le contrôle ne peut être utilisé dans un DBCtrlGrid"_a);
  }
  TCustomComboBox::SetStyle(Value);
  // The window made again keeps the old selection, which may not be how the new style shows the
  // field.
  DataChange();
}

String TOxCustomDBComboBox::GetComboText() const {
  if (HasEditPart(Style())) return Text();
  int index = ItemIndex();
  return index < 0 ? String() : Items()->Strings(index);
}

int TOxCustomDBComboBox::IndexOfValue(const String& Value) const { return Items()->IndexOf(Value); }

void TOxCustomDBComboBox::SetComboText(const String& Value) {
  if (Value == GetComboText()) return;
  // While this is set, Change and Click only pass the event on. The guard clears it even when a
  // call below throws.
  FShowingField = true;
  TScopeGuard restore([&] { FShowingField = false; });
  int index = -1;
  if (Style() != csDropDown) {
    // Painting is held back during the selection change to avoid flicker, then Invalidate repaints
    // what was suppressed. This needs an existing window.
    bool redraw = Style() != csSimple && HandleAllocated();
    if (redraw) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
    if (!Value.empty()) index = IndexOfValue(Value);
    // The derived class searches Values, which may be longer than Items: with 3 items, a match at
    // position 3 selects nothing.
    if (index >= Items()->Count()) index = -1;
    SetItemIndex(index);
    if (redraw) {
      SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
      Invalidate();
    }
  }
  // csDropDown skips the item search and takes only the text; csSimple falls back to the text when
  // no item matches.
  if (Style() == csDropDown || (Style() == csSimple && index < 0)) SetText(Value);
}

String TOxCustomDBComboBox::GetFieldText() const {
  TField* field = FDataLink->Field();
  return field ? field->Text() : String();
}

void TOxCustomDBComboBox::DataChange() {
  // An open list keeps the user's current choice; CloseUp resets the link if the dataset is still
  // not being edited.
  if (DroppedDown()) return;
  // Without a field, the control shows its own name at design time and nothing at run time.
  if (TField* field = FDataLink->Field()) SetComboText(field->Text());
  else SetComboText(Designing() ? Name() : String());
}

void TOxCustomDBComboBox::EditingChange() { ApplyEditReadOnly(); }

void TOxCustomDBComboBox::ApplyEditReadOnly() {
  if (HasEditPart(Style()) && EditHandle()) {
    SendMessageA(EditHandle(), EM_SETREADONLY, FDataLink->Editing() ? FALSE : TRUE, 0);
  }
}

// GetComboText is virtual, so with EnableValues on this writes the stored value, not the item text
// shown.
void TOxCustomDBComboBox::UpdateData() { FDataLink->Field()->SetText(GetComboText()); }

bool TOxCustomDBComboBox::EditKeepingChoice() {
  if (FDataLink->Editing()) return true;
  // Saved before Edit, which can overwrite them. If the field shows item 0 and the user picks item
  // 2, Edit may bring back 0, and the code below selects 2 again.
  int index = ItemIndex();
  String text = Text();
  if (!FDataLink->Edit()) return false;
  if (ItemIndex() != index || Text() != text) {
    FShowingField = true;
    // Typed text that matches no selected item has no index to return to, so the text itself is
    // restored.
    if (HasEditPart(Style()) && index < 0) SetText(text);
    else SetItemIndex(index);
    FShowingField = false;
  }
  return true;
}

// A change marks the field modified only while the dataset edits it: writing it back otherwise
// would raise on leaving the control.
void TOxCustomDBComboBox::Change() {
  if (FShowingField) {
    TCustomComboBox::Change();
    return;
  }
  EditKeepingChoice();
  TCustomComboBox::Change();
  if (FDataLink->Editing()) FDataLink->Modified();
}

void TOxCustomDBComboBox::Click() {
  if (FShowingField) {
    TCustomComboBox::Click();
    return;
  }
  EditKeepingChoice();
  TCustomComboBox::Click();
  if (FDataLink->Editing()) FDataLink->Modified();
}

void TOxCustomDBComboBox::DropDown() {
  FDataLink->Edit();
  TCustomComboBox::DropDown();
}

void TOxCustomDBComboBox::CloseUp() {
  if (!FDataLink->Editing()) FDataLink->Reset();
  TCustomComboBox::CloseUp();
}

void TOxCustomDBComboBox::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomComboBox::KeyDown(Key, Shift);
  // Every key in this range asks for edit mode, but only Up and Down are cancelled on refusal,
  // because they would move the selection.
  if (Key == VK_BACK || (Key >= 32 && Key <= 255)) {
    if (!FDataLink->Edit() && (Key == VK_UP || Key == VK_DOWN)) Key = 0;
  }
}

void TOxCustomDBComboBox::KeyPress(char& Key) {
  TCustomComboBox::KeyPress(Key);
  // Where char is signed, accented characters are negative and would fail the tests against 32
  // without this cast.
  auto code = static_cast<unsigned char>(Key);
  TField* field = FDataLink->Field();
  if (code >= 32 && field && !field->IsValidChar(Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  constexpr unsigned char CtrlV = 22, CtrlX = 24;
  if (code >= 32 || code == VK_BACK || code == CtrlV || code == CtrlX) {
    // Nothing may change the text of a record the dataset will not edit.
    if (!FDataLink->Edit()) Key = 0;
  } else if (code == VK_ESCAPE) {
    // Escape drops the pending input and goes back to the field's value.
    FDataLink->Reset();
    SelectAll();
  }
}

void TOxCustomDBComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // The read-only state belongs to the edit window, so each newly created window needs it again.
  ApplyEditReadOnly();
}

void TOxCustomDBComboBox::Loaded() {
  TCustomComboBox::Loaded();
  if (Designing()) DataChange();
}

void TOxCustomDBComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); break;
    case WM_PAINT: WMPaint(Message); break;
    default: inherited::Dispatch(Message); break;
  }
}

// A choice the dataset cannot take is undone before anyone hears of it, and the list closes.
void TOxCustomDBComboBox::CNCommand(TMessage& Message) {
  if (HIWORD(Message.WParam) == CBN_SELCHANGE && !Designing() && !EditKeepingChoice()) {
    FDataLink->Reset();
    // Posted rather than sent, so the list closes after this notification has been handled. A
    // csSimple list does not drop down.
    if (Style() != csSimple) PostMessageA(Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    return;
  }
  TCustomComboBox::Dispatch(Message);
}

// A refused value keeps the user in the control, its text selected.
void TOxCustomDBComboBox::StayAfterRefusal() {
  SelectAll();
  inherited::StayAfterRefusal();
}

void TOxCustomDBComboBox::WMPaint(TMessage& Message) {
  // Only a copy request that supplies a device context is drawn by hand; other paints take the
  // normal route.
  if (!ControlState.Contains(csPaintCopy) || Message.WParam == 0) {
    TCustomComboBox::Dispatch(Message);
    return;
  }
  PaintCopyText(this, HDC(Message.WParam), GetFieldText(), DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
}

// --- TOxDBComboBox --------------------------------------------------------------------------------

TOxDBComboBox::TOxDBComboBox(TComponent* AOwner) : TOxCustomDBComboBox(AOwner) {
  // Created before the SetStyle call below, whose DataChange reaches overrides that read FValues.
  FValues = new TStringList();
  FValues->OnChange = TNotifyEvent(this, &TOxDBComboBox::ValuesChanged);
  TOxCustomDBComboBox::SetStyle(csDropDownList);
}

TOxDBComboBox::~TOxDBComboBox() {
  delete FValues;
  FValues = nullptr;
}

void TOxDBComboBox::SetEnableValues(bool Value) {
  // An edit part would allow text with no matching entry in Values, so the style becomes a list
  // first.
  if (Value && HasEditPart(Style())) TOxCustomDBComboBox::SetStyle(csDropDownList);
  FEnableValues = Value;
  DataChange();
}

void TOxDBComboBox::SetStyle(TComboBoxStyle Value) {
  // Cleared before the style changes, so that the refresh inside SetStyle already treats the field
  // as plain text.
  if (HasEditPart(Value)) FEnableValues = false;
  TOxCustomDBComboBox::SetStyle(Value);
}

void TOxDBComboBox::ValuesChanged(TObject*) {
  if (FEnableValues) DataChange();
}

String TOxDBComboBox::GetComboText() const {
  if (!FEnableValues && HasEditPart(Style())) return Text();
  int index = ItemIndex();
  // An item without a partner in Values yields an empty string: index 2 with 2 values gives 2 < 3.
  if (index < 0 || (FEnableValues && FValues->Count() < index + 1)) return String();
  return FEnableValues ? FValues->Strings(index) : Items()->Strings(index);
}

int TOxDBComboBox::IndexOfValue(const String& Value) const {
  // The position found in Values serves directly as the position in Items: with Items Yes, No and
  // Values Y, N, the field value N gives 1 and selects No.
  return FEnableValues ? FValues->IndexOf(Value) : Items()->IndexOf(Value);
}

String TOxDBComboBox::GetFieldText() const {
  String text = TOxCustomDBComboBox::GetFieldText();
  if (!FEnableValues) return text;
  int index = FValues->IndexOf(text);
  // Translates the stored value back to its item text; a value that is unknown or lies beyond the
  // last item paints as empty.
  return index >= 0 && index < Items()->Count() ? Items()->Strings(index) : String();
}
