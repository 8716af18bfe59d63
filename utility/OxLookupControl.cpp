// This file implements the base of the dataset lookup controls and its two data links.
#include "OxLookupControl.h"

#include <algorithm>

#include "Colors.h"
#include "DropDownLists.h"
#include "Field.h"
#include "Format.h"
#include "OxFileUtils.h"
#include "OxLocate.h"
#include "StrUtils.h"

// Keeps a key value in step between a field of one dataset and a row of a lookup dataset, and
// leaves showing it to derived classes. Record changes arrive through the data source link, pass
// through TakeFieldValue and SetValueKey, and end in the virtual ShowValueRow. Changes of the
// lookup dataset rebuild the list's fields or go to LookupDataChanged. Choices travel the other
// way, from ChooseKey, PutKeyText or PutDisplayText to WriteKey. FValue and FDisplayValue hold the
// current key and its text, and successful searches update them too. Binding waits until the form
// is read; Loaded then binds the data field before it rebuilds the list.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TOxLookupControl)
VELBOR_PUBLISHED(TOxLookupControl,
  Prop("DataSource", &Self::DataSource, &Self::SetDataSource),
  Prop("DataField", &Self::DataField, &Self::SetDataField),
  Prop("LookupSource", &Self::LookupSource, &Self::SetLookupSource),
  Prop("LookupField", &Self::LookupField, &Self::SetLookupField),
  Prop("LookupDisplay", &Self::LookupDisplay, &Self::SetLookupDisplay),
  Prop("LookupDisplayIndex", &Self::LookupDisplayIndex, &Self::SetLookupDisplayIndex).Default(0),
  Prop("LookupFormat", &Self::LookupFormat, &Self::SetLookupFormat),
  Prop("ListStyle", &Self::ListStyle, &Self::SetListStyle).Default(lsFixed),
  Prop("FieldsDelimiter", &Self::FieldsDelimiter, &Self::SetFieldsDelimiter).Default(','),
  Prop("DisplayEmpty", &Self::DisplayEmpty, &Self::SetDisplayEmpty),
  Prop("EmptyValue", &Self::EmptyValue, &Self::SetEmptyValue),
  Prop("EmptyStrIsNull", &Self::EmptyStrIsNull, &Self::SetEmptyStrIsNull).Default(true),
  Prop("EmptyItemColor", &Self::EmptyItemColor, &Self::SetEmptyItemColor).Idents(ColorIdents).Default(clWindow),
  Prop("IgnoreCase", &Self::IgnoreCase).Default(true),
  Prop("IndexSwitch", &Self::IndexSwitch).Default(true),
  Prop("ItemHeight", &Self::ItemHeight, &Self::SetItemHeight).Stored(&Self::IsItemHeightStored),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("Ctl3D", &Self::Ctl3D, &Self::SetCtl3D).Default(true),
  Prop("Value", &Self::Value, &Self::SetValue).Stored(false),
  Prop("OnChange", &Self::OnChange),
  Prop("OnGetImage", &Self::OnGetImage))

DWORD TOxLookupControl::SearchTick = 0;

namespace {

const char* const SCircularDataLink = "Liaisons de données circulaires non autorisées"_a;
const char* const SPropDefByLookup = "Propriété déjà définie dans un DBCtrlGrid"_a;
const char* const SDataSourceFixed = "Opération non autorisée dans un DBCtrlGrid"_a;

// Checks a LookupFormat: only "%s", "%S" and "%%" may follow a percent sign.
void ValidateLookupFormat(const String& Format_) {
  for (std::size_t i = 0; i < Format_.size(); ++i) {
    if (Format_[i] != '%') continue;
    if (i + 1 >= Format_.size()) throw ENorvixException("Invalid format: % not allowed");
    char next = Format_[i + 1];
    if (next != '%' && next != 's' && next != 'S') {
      throw ENorvixException(Format("Invalid format: %s not allowed", {"'" + Format_.substr(i, 2) + "'"}));
    }
    // Steps over the second character of the pair. Without this, the second percent sign of "%%d"
    // would be read as starting a "%d" and the format refused.
    ++i;
  }
}

// The fields a LookupFormat asks for.
int FormatFieldCount(const String& Format_) {
  // Counts pairs the way ValidateLookupFormat walks them: "%s (%s) 100%%" gives 2, and "%%s" gives
  // 0 because its percent sign is literal.
  int count = 0;
  for (std::size_t i = 0; i + 1 < Format_.size(); ++i) {
    if (Format_[i] != '%') continue;
    if (Format_[i + 1] == 's' || Format_[i + 1] == 'S') ++count;
    ++i;
  }
  return count;
}

// LookupFormat applied to the texts, in order.
String ApplyLookupFormat(const String& Format_, const std::vector<String>& Texts) {
  String result;
  std::size_t next = 0;
  for (std::size_t i = 0; i < Format_.size(); ++i) {
    // Each "%s" takes the next text, so "%s - %s" with "A1" and "Paris" gives "A1 - Paris". A "%s"
    // with no text left adds nothing, and surplus texts are ignored.
    if (Format_[i] == '%' && i + 1 < Format_.size()) {
      char c = Format_[i + 1];
      ++i;
      if (c == '%') result += '%';
      else if (next < Texts.size()) result += Texts[next++];
      continue;
    }
    result += Format_[i];
  }
  return result;
}

}  // namespace

// --- The links ------------------------------------------------------------------------------------

namespace {
// The control hears its links unless it is being destroyed.
bool Hears(TOxLookupControl* Control) {
  return Control != nullptr && !Control->ComponentState().Contains(csDestroying);
}
}  // namespace

void TOxDataSourceLink::ActiveChanged() {
  if (Hears(FControl)) FControl->BindDataField();
}

void TOxDataSourceLink::LayoutChanged() {
  if (Hears(FControl)) FControl->DataLinkLayoutChanged();
}

// A list of the combo set aside on another row closes first (DropDownLists): the value shown next
// is another record's.
void TOxDataSourceLink::RecordChanged(TField* Field) {
  if (!Hears(FControl)) return;
  DropDownLists::RecordShown(FControl);
  FControl->TakeFieldValue(Field);
}

void TOxDataSourceLink::FocusControl(TField** Field) {
  if (Hears(FControl)) FControl->FocusRequested(Field);
}

// Ignored while the form is read, when the lookup properties may be only partly set; Loaded
// rebuilds once at the end.
void TLookupSourceLink::ActiveChanged() {
  if (Hears(FControl) && !FControl->Reading()) FControl->RebuildLookupFields();
}

void TLookupSourceLink::LayoutChanged() {
  if (Hears(FControl) && !FControl->Reading()) FControl->RebuildLookupFields();
}

void TLookupSourceLink::DataSetChanged() {
  if (Hears(FControl)) FControl->LookupDataChanged();
}

// --- TOxLookupControl -----------------------------------------------------------------------------

TOxLookupControl::TOxLookupControl(TComponent* AOwner) : TOxCustomControl(AOwner), FEmptyItemColor(clWindow) {
  ControlStyle = {csOpaque};
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  // This source has no owner, so the destructor deletes it. SetLookupMode puts it on the lookup
  // link when the data field is itself a lookup field.
  FOwnLookupSource = new TDataSource(nullptr);
  FDataLink = new TOxDataSourceLink(this);
  FLookupLink = new TLookupSourceLink(this);
  FValue = FEmptyValue;
  FLocate = NewLocateObject(nullptr);
}

TOxLookupControl::~TOxLookupControl() {
  // Marks the control as being destroyed before anything is freed. Together with the cleared
  // FControl pointers this makes Hears refuse any notice the links send while they are taken
  // apart.
  Destroying();
  FDataLink->FControl = nullptr;
  FLookupLink->FControl = nullptr;
  delete FDataLink;
  delete FLookupLink;
  delete FOwnLookupSource;
  delete FLocate;
}

bool TOxLookupControl::Reading() const { return ComponentState().Contains(csLoading); }

void TOxLookupControl::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  if (FDataLink->DataSourceFixed) {
    // A fixed source is kept silently while the form is read, so loading does not fail on a stored
    // DataSource; a later attempt to change it raises an error.
    if (Reading()) return;
    RaiseDatabaseError(SDataSourceFixed);
  }
  FDataLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TOxLookupControl::SetDataField(const String& Value) {
  if (Value == FDataFieldName) return;
  FDataFieldName = Value;
  BindDataField();
}

void TOxLookupControl::SetLookupSource(TDataSource* Value) {
  if (Value == LookupSource()) return;
  CheckNotFixed();
  FLookupLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TOxLookupControl::SetLookupField(const String& Value) {
  if (Value == LookupField()) return;
  CheckNotFixed();
  FLookupFieldName = Value;
  if (!Reading()) RebuildLookupFields();
}

void TOxLookupControl::SetLookupDisplay(const String& Value) {
  if (Value == FLookupDisplay) return;
  FLookupDisplay = Value;
  if (!Reading()) RebuildLookupFields();
}

void TOxLookupControl::SetLookupDisplayIndex(int Value) {
  if (Value == FLookupDisplayIndex) return;
  FLookupDisplayIndex = Value;
  if (!Reading()) RebuildLookupFields();
}

void TOxLookupControl::SetLookupFormat(const String& Value) {
  if (Value == FLookupFormat) return;
  // Checked before it is stored, so a refused format leaves the old one in force.
  ValidateLookupFormat(Value);
  FLookupFormat = Value;
  if (Reading()) return;
  RebuildLookupFields();
  if (FListActive) TakeFieldValue(nullptr);
}

void TOxLookupControl::SetListStyle(TLookupListStyle Value) {
  if (Value == FListStyle) return;
  FListStyle = Value;
  Invalidate();
}

void TOxLookupControl::SetFieldsDelimiter(char Value) {
  if (Value == FFieldsDelimiter) return;
  FFieldsDelimiter = Value;
  if (FListStyle == lsDelimited) Invalidate();
}

void TOxLookupControl::SetDisplayEmpty(const String& Value) {
  if (Value == FDisplayEmpty) return;
  // Called before the new text is stored, so an override can still compare FDisplayEmpty, the old
  // text, with the new one.
  EmptyTextChanged(Value);
  FDisplayEmpty = Value;
  if (!Reading()) Invalidate();
}

void TOxLookupControl::SetEmptyValue(const String& Value) {
  if (Value == FEmptyValue) return;
  // A value that stood for "nothing chosen" goes on standing for it.
  if (FValue == FEmptyValue) FValue = Value;
  FEmptyValue = Value;
}

void TOxLookupControl::SetEmptyStrIsNull(bool Value) {
  if (Value == FEmptyStrIsNull) return;
  FEmptyStrIsNull = Value;
  // A record already being edited gets its key written again, because this setting decides whether
  // an empty key is stored as null or as an empty string. Otherwise the field keeps what it has
  // until the next write.
  if (!Reading() && FMasterField != nullptr && FDataLink->DataSource() != nullptr && FDataLink->Editing() &&
      CanModify()) {
    WriteKey(FMasterField, FValue);
  }
}

void TOxLookupControl::SetEmptyItemColor(TColor Value) {
  if (Value == FEmptyItemColor) return;
  FEmptyItemColor = Value;
  if (!FDisplayEmpty.empty()) Invalidate();
}

int TOxLookupControl::FontTextHeight() const {
  return Font()->TextMetrics().tmHeight;
}

int TOxLookupControl::ItemHeight() const {
  // The font's height is the lower limit: with a font 16 high, a set height of 12 gives 16 and one
  // of 20 gives 20. As it is worked out on each call, a larger font raises the rows without
  // touching FItemHeight.
  return std::max(FontTextHeight(), FItemHeight);
}

bool TOxLookupControl::IsItemHeightStored() const {
  return FItemHeight > FontTextHeight();
}

void TOxLookupControl::SetItemHeight(int Value) {
  if (Reading()) {
    // Kept as read, without comparing it with the font, since the font itself may not have been
    // read yet. ItemHeight() applies the limit on every use.
    FItemHeight = Value;
    return;
  }
  FItemHeight = std::max(FontTextHeight(), Value);
  // Laid out again as after a change of font.
  Perform(CM_FONTCHANGED);
}

void TOxLookupControl::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  Perform(CM_CTL3DCHANGED);
}

// --- Binding --------------------------------------------------------------------------------------

void TOxLookupControl::CheckNotCircular() {
  // Two different sources on the same dataset are refused as well. Searches move the lookup
  // dataset's current row, which would otherwise also move the record whose field is being
  // written.
  if (FDataLink->Active() &&
      (FDataLink->DataSource() == FLookupLink->DataSource() || FDataLink->DataSet() == FLookupLink->DataSet())) {
    RaiseDatabaseError(SCircularDataLink);
  }
}

void TOxLookupControl::CheckNotFixed() {
  if (FLookupMode) RaiseDatabaseError(SPropDefByLookup);
  if (FDataLink->DataSourceFixed) RaiseDatabaseError(SDataSourceFixed);
}

void TOxLookupControl::BindDataField() {
  if (Reading()) return;
  // Both fields are cleared first, so an inactive link, an empty name or an error from the checks
  // below leaves the control unbound instead of holding old fields.
  FDataField = nullptr;
  FMasterField = nullptr;
  if (FDataLink->Active() && !FDataFieldName.empty()) {
    CheckNotCircular();
    TField* field = FDataLink->DataSet()->FieldByName(FDataFieldName);
    FDataField = field;
    FMasterField = field;
    // Must follow the assignment of FMasterField, because lookup mode replaces it with the key
    // field behind the lookup field.
    SetLookupMode(field->FieldKind() == fkLookup);
  }
  TakeFieldValue(nullptr);
}

void TOxLookupControl::SetLookupMode(bool Value) {
  // A lookup field only shows a result; the value is stored in its key field. For a field
  // CustomerName looked up by CustNo, FDataField is CustomerName and FMasterField becomes CustNo,
  // so values are read from and written to CustNo. The lookup key field and dataset come from the
  // field too, which is why CheckNotFixed refuses to change them in this mode.
  if (Value) {
    FMasterField = FDataField->DataSet()->FieldByName(FDataField->KeyFields());
    FLookupMode = true;
    FLookupFieldName = FDataField->LookupKeyFields();
    // The dataset is set before the link is looked at, so the rebuild below finds the new one.
    FOwnLookupSource->SetDataSet(FDataField->LookupDataSet());
    if (FLookupLink->DataSource() != FOwnLookupSource) FLookupLink->SetDataSource(FOwnLookupSource);
    else RebuildLookupFields();
  } else if (FLookupMode) {
    // Leaving lookup mode drops the source and key name that came from the field. A control that
    // was not in the mode skips this and keeps the LookupSource and LookupField set on it.
    FLookupMode = false;
    FLookupLink->SetDataSource(nullptr);
    FLookupFieldName.clear();
    FOwnLookupSource->SetDataSet(nullptr);
    FMasterField = FDataField;
  }
}

void TOxLookupControl::DataLinkLayoutChanged() {
  TField* field = FDataLink->Active() && !FDataFieldName.empty() ? FDataLink->DataSet()->FindField(FDataFieldName) : nullptr;
  // The same field object means nothing to rebind. A field that has gone leaves FDataField null,
  // and outside lookup mode FMasterField too, so TakeFieldValue falls back to the empty value.
  if (field == FDataField) return;
  FDataField = field;
  if (!FLookupMode) FMasterField = field;
  TakeFieldValue(nullptr);
}

void TOxLookupControl::TakeFieldValue(TField* Field) {
  // Null stands for the whole record. A change of any field other than the one holding the key is
  // ignored.
  if (Field != nullptr && Field != FMasterField) return;
  SetValueKey(FMasterField != nullptr ? FMasterField->AsString() : FEmptyValue);
}

void TOxLookupControl::FocusRequested(TField** Field) {
  // Compares with FDataField, not FMasterField: focus is asked for the field the control is bound
  // to, even if its key is stored in another one.
  if (Field != nullptr && *Field != nullptr && *Field == FDataField && CanFocus()) {
    *Field = nullptr;
    SetFocus();
  }
}

void TOxLookupControl::SetValueKey(const String& Value) {
  // An unchanged key ends here, so ShowValueRow, which derived classes override, runs only when
  // the value really differs.
  if (Value == FValue) return;
  FValue = Value;
  ShowValueRow();
}

void TOxLookupControl::RebuildLookupFields() {
  // The list counts as inactive until every field is found, so CanModify refuses changes in
  // between. If a name is wrong, the handler below empties the fields and passes the error on,
  // with FLocate still detached.
  FListActive = false;
  FKeyField = nullptr;
  FDisplayField = nullptr;
  FListFields.clear();
  FLocate->SetDataSet(nullptr);
  TDataSet* dataSet = LookupDataSet();
  if (dataSet != nullptr && !FLookupFieldName.empty()) {
    try {
      CheckNotCircular();
      FKeyField = dataSet->FieldByName(FLookupFieldName);
      dataSet->GetFieldList(FListFields, FLookupDisplay);
      // FDataField is tested as well, because BindDataField can clear it while lookup mode is
      // still on.
      if (FLookupMode && FDataField != nullptr) {
        TField* result = dataSet->FieldByName(FDataField->LookupResultField());
        // The lookup field's result is what the control displays, so it is put first in the list
        // unless LookupDisplay already names it.
        if (std::find(FListFields.begin(), FListFields.end(), result) == FListFields.end())
          FListFields.insert(FListFields.begin(), result);
        FDisplayField = result;
      } else {
        if (FListFields.empty()) FListFields.push_back(FKeyField);
        // An index outside the list falls back to the first field: with Name and City, index 1
        // displays City and index 5 displays Name.
        int index = FLookupDisplayIndex >= 0 && FLookupDisplayIndex < int(FListFields.size()) ? FLookupDisplayIndex : 0;
        FDisplayField = FListFields[std::size_t(index)];
      }
    } catch (...) {
      FKeyField = nullptr;
      FDisplayField = nullptr;
      FListFields.clear();
      throw;
    }
    // A format asking for more fields than the list has is discarded, and RowText goes back to
    // joining with the delimiter. "%s, %s" does not survive a list of one field.
    if (FormatFieldCount(FLookupFormat) > int(FListFields.size())) FLookupFormat.clear();
    FListActive = true;
  }
  FLocate->SetDataSet(dataSet);
}

void TOxLookupControl::Loaded() {
  // The inherited call comes first because it ends the loading state, during which BindDataField
  // returns at once.
  TOxCustomControl::Loaded();
  // Without a data source the value read with the form stands.
  if (FDataLink->DataSource() != nullptr) BindDataField();
  RebuildLookupFields();
}

void TOxLookupControl::Notification(TComponent* AComponent, TOperation Operation) {
  TOxCustomControl::Notification(AComponent, Operation);
  // Lets go of a source that is being freed, so that no link keeps pointing at it. The control's
  // own source is left out, since the destructor deletes it after the links.
  if (Operation != opRemove || FDataLink == nullptr) return;
  if (AComponent == FDataLink->DataSource() && !FDataLink->DataSourceFixed) FDataLink->SetDataSource(nullptr);
  if (AComponent == FLookupLink->DataSource() && AComponent != FOwnLookupSource) FLookupLink->SetDataSource(nullptr);
}

// --- Values ---------------------------------------------------------------------------------------

void TOxLookupControl::SetValue(const String& Value) {
  // A value read with the form is shown once the links are bound.
  if (Reading()) FValue = Value;
  else PutKeyText(Value);
}

bool TOxLookupControl::CanModify() const {
  // With a data source, a bound and modifiable field is required; without one, an active list that
  // is not read-only is enough.
  return FListActive && !ReadOnly() &&
         (FDataLink->DataSource() == nullptr || (FMasterField != nullptr && FMasterField->CanModify()));
}

void TOxLookupControl::WriteKey(TField* Field, const String& Key) {
  // A key that counts as empty has three outcomes: with EmptyValue "0" the field gets "0"; with no
  // EmptyValue it becomes null if EmptyStrIsNull is set, and an empty string if not.
  if (!ValueIsEmpty(Key)) Field->SetAsString(Key);
  else if (!FEmptyValue.empty() || !FEmptyStrIsNull) Field->SetAsString(FEmptyValue);
  else Field->Clear();
}

void TOxLookupControl::ChooseKey(const String& Key) {
  // The lookup dataset must already stand on the row of Key, because UpdateDisplayValue below
  // reads the text from the current row, not by searching for the key.
  if (FMasterField == nullptr) {
    SetValueKey(Key);
  } else if (CanModify() && FDataLink->Edit()) {
    if (FDataField == FMasterField) FDataField->DataSet()->Edit();
    // The record change brings the key back as the value.
    WriteKey(FMasterField, Key);
  }
  UpdateDisplayValue();
  Repaint();
  Click();
}

void TOxLookupControl::UpdateDisplayValue() {
  FDisplayValue = ValueIsEmpty() || FDisplayField == nullptr ? String() : FDisplayField->AsString();
}

void TOxLookupControl::PutKeyText(const String& Key) {
  if (Key == FValue) return;
  // Writes through the field where it can; otherwise the key is only shown and the record stays as
  // it is.
  if (CanModify() && FDataLink->DataSource() != nullptr && FDataLink->Edit()) WriteKey(FMasterField, Key);
  else SetValueKey(Key);
  Change();
}

void TOxLookupControl::PutDisplayText(const String& Text) {
  if (Text == FDisplayValue) return;
  // Without a data source the text is kept even before a row is known, and ShowDisplayRow deals
  // with it. With one, a row must match the whole text, since only its key can be written.
  if (FDataLink->DataSource() == nullptr) {
    FDisplayValue = Text;
    ShowDisplayRow();
  } else if (CanModify() && LocateRow(FDisplayField, Text, true) && FDataLink->Edit()) {
    WriteKey(FMasterField, FValue);
  }
  Change();
}

void TOxLookupControl::ClearToEmpty() {
  if (FDataLink->DataSource() != nullptr && FMasterField != nullptr) {
    // If the record cannot be edited, nothing changes, so the control does not show an empty entry
    // while the field still holds a key.
    if (!FDataLink->Edit()) return;
    WriteKey(FMasterField, FEmptyValue);
  }
  FValue = FEmptyValue;
  FDisplayValue.clear();
  SetText(FDisplayEmpty);
  Invalidate();
  Click();
}

void TOxLookupControl::Change() {
  if (OnChange) OnChange(this);
}

TGraphic* TOxLookupControl::FetchRowImage(bool, bool IsEmpty, int& TextMargin) {
  // Preset so that without a handler, or with one that sets nothing, the row has no picture and no
  // margin.
  TextMargin = 0;
  TGraphic* graphic = nullptr;
  if (OnGetImage) OnGetImage(this, IsEmpty, graphic, TextMargin);
  return graphic;
}

// --- Searches -------------------------------------------------------------------------------------

bool TOxLookupControl::LocateRow(TField* Field, const String& Text, bool Exact) {
  // Finds the row of Text in Field and moves the lookup dataset to it. A hit on the display field
  // also takes over that row's key as FValue, without writing it to the data field or calling
  // ShowValueRow; callers do what is still needed. An empty text never matches.
  FLocate->IndexSwitch = IndexSwitch;
  if (ValueIsEmpty(Text) || Field == nullptr) return false;
  try {
    if (!FLocate->Locate(Field->FieldName(), Text, Exact, !IgnoreCase)) return false;
    if (Field == FDisplayField) FValue = FKeyField->AsString();
    UpdateDisplayValue();
    return true;
  } catch (...) {
    // A search that fails for any reason finds nothing.
    return false;
  }
}

// Goes from key to row and refreshes the display text; LocateDisplay goes from text to row and
// refreshes the key.
bool TOxLookupControl::LocateKey() { return !ValueIsEmpty() && LocateRow(FKeyField, FValue, true); }

bool TOxLookupControl::LocateDisplay() {
  return !FDisplayValue.empty() && LocateRow(FDisplayField, FDisplayValue, true);
}

bool TOxLookupControl::LocatePrefix(String& S) {
  if (FDisplayField == nullptr) return false;
  // No text means the first row, which is chosen at once. The result is still false, so
  // ProcessSearchKey tests for an empty text separately.
  if (S.empty()) {
    if (TDataSet* dataSet = LookupDataSet()) {
      dataSet->First();
      ChooseKey(FKeyField->AsString());
    }
    return false;
  }
  if (!LocateRow(FDisplayField, S, false)) return false;
  // Read before the choice, because writing the key can set off notices that move the lookup
  // dataset.
  String found = FDisplayField->AsString();
  ChooseKey(FKeyField->AsString());
  // Takes the letters as the row spells them: typing "pa" and finding "Paris" leaves "Pa" in S.
  S = found.substr(0, S.size());
  return true;
}

void TOxLookupControl::ProcessSearchKey(char Key) {
  if (FDisplayField == nullptr) return;
  // Made unsigned so that accented letters, negative in a signed char, are not taken for control
  // characters below 32.
  unsigned char key = static_cast<unsigned char>(Key);
  if (key == VK_TAB || key == VK_ESCAPE) {
    FSearchText.clear();
    return;
  }
  if ((key != VK_BACK && key < 32) || !CanModify()) return;
  if (!FPopup) {
    DWORD now = GetTickCount();
    // Typing continues one search while keys come within two seconds; a popup list has no such
    // limit. The unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to
    // 0x00000100 is 512 ms. SearchTick is static, so all lookup controls share it.
    if (now - SearchTick > 2000) FSearchText.clear();
    SearchTick = now;
  }
  String text;
  if (key == VK_BACK) {
    text = FSearchText;
    if (!text.empty()) text.pop_back();
  } else if (FSearchText.size() < 32) {
    text = FSearchText + Key;
  }
  // A letter that matches no row is dropped: with "Pa" typed and no "Pax" in the list, the search
  // text stays "Pa". The empty text left by deleting the last letter is kept although LocatePrefix
  // returns false.
  if (LocatePrefix(text) || text.empty()) FSearchText = text;
}

String TOxLookupControl::RowText() {
  std::vector<String> texts;
  for (TField* field : FListFields) texts.push_back(field->DisplayText());
  // The format wins over the delimiter. Without one, "A1" and "Paris" joined with ',' give "A1,
  // Paris".
  if (!FLookupFormat.empty()) return ApplyLookupFormat(FLookupFormat, texts);
  String result;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) result += String(1, FFieldsDelimiter) + " ";
    result += texts[i];
  }
  return result;
}

int TOxLookupControl::NaturalListWidth() const {
  SIZE m{};
  {
    TWindowDC dc;
    TSelectedObject font(dc, Font()->Handle());
    GetTextExtentPoint32A(dc, "M", 1, &m);
  }
  int width = GetSystemMetrics(SM_CXVSCROLL);
  // Reserves the width of "M" for each character and 4 pixels more per field. With "M" 10 wide,
  // fields of 5 and 20 characters and a scroll bar of 17, this gives 17 + 54 + 204 = 275, cut to
  // the screen's width if larger.
  for (TField* field : FListFields) width += field->DisplayWidth() * m.cx + 4;
  return std::min(width, GetSystemMetrics(SM_CXSCREEN));
}

// --- Messages -------------------------------------------------------------------------------------

void TOxLookupControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    default: TOxCustomControl::Dispatch(Message); break;
  }
}

// Claims the arrows and characters, which a dialog would otherwise handle itself. Tab is not
// claimed, so it still moves the focus.
void TOxLookupControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TOxLookupControl::WMSetFocus(TMessage& Message) {
  // Set before the message is passed on, so code run by the inherited handling already sees the
  // new state.
  FFocused = true;
  Invalidate();
  TOxCustomControl::Dispatch(Message);
}

void TOxLookupControl::WMKillFocus(TMessage& Message) {
  FFocused = false;
  Invalidate();
  TOxCustomControl::Dispatch(Message);
}
