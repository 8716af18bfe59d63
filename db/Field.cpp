// This file implements TField, the base of the field classes, with TLookupList, TFields, the
// boolean field and the field class made for each field type.
#include "Field.h"

#include <cstring>

#include "DataSet.h"
#include "Filer.h"
#include "Format.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "Strings.h"
#include "TextOrder.h"

namespace {

// Gives each column of a dataset its value access, checks and display settings, and keeps the
// columns in an ordered list owned by TFields. Every write in TField ends in SetData, which asks
// the dataset for permission, lets OnValidate see the pending value, stores it, then tells links
// and OnChange. Reads go through GetData, which answers from the pending buffer during validation
// and from the dataset otherwise. Lookup fields are prepared in Bind and filled in
// CalcLookupValue, from a cached list or a live search. Changes to the record structure need a
// closed dataset, and list and back pointer change together in TFields.
bool IsNullKey(const Variant& Key) {
  if (VarIsNull(Key) || VarIsEmpty(Key)) return true;
  if (!VarIsArray(Key)) return false;
  // One null part makes the whole key null: (12, Null) matches nothing, just like a plain Null.
  for (int i = VarArrayLowBound(Key, 1); i <= VarArrayHighBound(Key, 1); ++i)
    if (IsNullKey(Key.GetElement(i))) return true;
  return false;
}

// Keys compare as Variants, element by element for several fields; values that cannot be compared
// (a text that is no number against a number) are different.
bool SameKey(const Variant& A, const Variant& B) {
  if (VarIsArray(A) || VarIsArray(B)) {
    if (!VarIsArray(A) || !VarIsArray(B)) return false;
    int Low = VarArrayLowBound(A, 1), High = VarArrayHighBound(A, 1);
    // Only the lengths must agree. The bounds may differ, so an array indexed 0 to 1 can equal one
    // indexed 1 to 2.
    if (High - Low != VarArrayHighBound(B, 1) - VarArrayLowBound(B, 1)) return false;
    for (int i = 0; i <= High - Low; ++i)
      if (!SameKey(A.GetElement(Low + i), B.GetElement(VarArrayLowBound(B, 1) + i))) return false;
    return true;
  }
  try {
    return A == B;
  } catch (EVariantError&) {
    return false;
  }
}

// The states in which CheckFieldWrite lets a field be written; any other, such as dsBrowse, raises
// SNotEditing.
bool IsWriteState(TDataSetState State) {
  switch (State) {
    case dsEdit:
    case dsInsert:
    case dsSetKey:
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- TLookupList ---------------------------------------------------------------------------------

Variant TLookupList::ValueOfKey(const Variant& AKey) const {
  // The search is linear and the first entry wins when a key occurs twice. An unknown key also
  // gives Null, so callers cannot tell it from a stored Null.
  if (IsNullKey(AKey)) return Variant::Null();
  for (const auto& Entry : FList)
    if (SameKey(Entry.first, AKey)) return Entry.second;
  return Variant::Null();
}

// --- TField --------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TField)
VELBOR_PUBLISHED(TField,
  Prop("Alignment", &Self::Alignment, &Self::SetAlignment).Default(taLeftJustify),
  Prop("Calculated", &Self::Calculated, &Self::SetCalculated).Default(false).Stored(false),
  Prop("DefaultExpression", &Self::DefaultExpression),
  Prop("DisplayLabel", &Self::DisplayLabel, &Self::SetDisplayLabel).Stored(&Self::IsDisplayLabelStored),
  Prop("DisplayWidth", &Self::DisplayWidth, &Self::SetDisplayWidth).Stored(&Self::IsDisplayWidthStored),
  Prop("EditMask", &Self::EditMask, &Self::SetEditMask),
  Prop("FieldKind", &Self::FieldKind, &Self::SetFieldKind).Default(fkData),
  Prop("FieldName", &Self::FieldName, &Self::SetFieldName),
  Prop("Index", &Self::Index, &Self::SetIndex).Stored(false),
  Prop("KeyFields", &Self::KeyFields, &Self::SetKeyFields),
  Prop("Lookup", &Self::Lookup, &Self::SetLookup).Default(false).Stored(false),
  Prop("LookupCache", &Self::LookupCache, &Self::SetLookupCache).Default(false),
  Prop("LookupDataSet", &Self::LookupDataSet, &Self::SetLookupDataSet),
  Prop("LookupKeyFields", &Self::LookupKeyFields, &Self::SetLookupKeyFields),
  Prop("LookupResultField", &Self::LookupResultField, &Self::SetLookupResultField),
  Prop("Origin", &Self::Origin),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("Required", &Self::Required, &Self::SetRequired).Default(false),
  Prop("Visible", &Self::Visible, &Self::SetVisible).Default(true),
  Prop("OnChange", &Self::OnChange),
  Prop("OnGetText", &Self::OnGetText),
  Prop("OnSetText", &Self::OnSetText),
  Prop("OnValidate", &Self::OnValidate))

TField::TField(TComponent* AOwner) : TComponent(AOwner) { FValidChars.set(); }

TField::~TField() {
  // TFields::Clear nulls this pointer before deleting, so fields destroyed by their list stop
  // here.
  if (FDataSet == nullptr) return;
  // A dataset cannot stay open with a field missing from its record layout.
  if (FDataSet->Active() && !FDataSet->ComponentState().Contains(csDestroying)) {
    try {
      FDataSet->Close();
    } catch (...) {
      // A destructor cannot report; the field leaves the list all the same.
    }
  }
  if (FDataSet->Fields() != nullptr) FDataSet->Fields()->Remove(this);
}

void TField::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  // All checks on both datasets come before the move, so a refusal leaves the field where it was.
  // CheckFieldName refuses an empty name and one already in the list.
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  if (Value != nullptr) {
    Value->CheckInactive();
    Value->Fields()->CheckFieldName(FFieldName);
  }
  // FDataSet itself is written by Remove and Add, not here.
  if (FDataSet != nullptr) FDataSet->Fields()->Remove(this);
  if (Value != nullptr) Value->Fields()->Add(this);
}

void TField::SetFieldName(const String& Value) {
  // A change of case alone skips the check, which would find this very field and report a
  // duplicate.
  if (FDataSet != nullptr && !AnsiSameText(Value, FFieldName)) FDataSet->Fields()->CheckFieldName(Value);
  FFieldName = Value;
  // An empty label stands for "same as the name", so a label that now equals the name is dropped.
  if (FDisplayLabel == Value) FDisplayLabel.clear();
}

void TField::SetFieldKind(TFieldKind Value) {
  if (Value == FFieldKind) return;
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FFieldKind = Value;
}

// False undoes only fkCalculated: a lookup field stays a lookup field. SetLookup mirrors this for
// fkLookup.
void TField::SetCalculated(bool Value) {
  if (Value) SetFieldKind(fkCalculated);
  else if (FFieldKind == fkCalculated) SetFieldKind(fkData);
}

void TField::SetLookup(bool Value) {
  if (Value) SetFieldKind(fkLookup);
  else if (FFieldKind == fkLookup) SetFieldKind(fkData);
}

void TField::SetSize(int Value) {
  if (Value == FSize) return;
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  // Runs before the assignment, so a refused size leaves the old one.
  CheckTypeSize(Value);
  FSize = Value;
}

void TField::CheckTypeSize(int Value) {
  // This version accepts 0 only, for fields whose type has no size to choose.
  if (Value != 0) DatabaseError(FieldConsts::SInvalidFieldSize);
}

// A field outside a dataset answers -1.
int TField::Index() const { return FDataSet != nullptr ? FDataSet->Fields()->IndexOf(this) : -1; }

void TField::SetIndex(int Value) {
  if (FDataSet != nullptr) FDataSet->Fields()->SetFieldIndex(this, Value);
}

bool TField::IsIndexField() const { return FDataSet != nullptr && FDataSet->GetIsIndexField(const_cast<TField*>(this)); }

void TField::SetDisplayLabel(const String& Value) {
  // With the field named "City", the label "City" is stored as empty, so setting it on a field
  // without a label changes nothing.
  String NewLabel = Value == FFieldName ? String() : Value;
  if (NewLabel == FDisplayLabel) return;
  FDisplayLabel = NewLabel;
  PropertyChanged(true);
}

void TField::SetDisplayWidth(int Value) {
  if (Value == FDisplayWidth) return;
  FDisplayWidth = Value;
  PropertyChanged(true);
}

void TField::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  PropertyChanged(false);
}

void TField::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  PropertyChanged(true);
}

void TField::SetEditMask(const String& Value) {
  FEditMask = Value;
  PropertyChanged(false);
}

void TField::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  PropertyChanged(true);
}

// The cast matters where char is signed: a character above 127 would otherwise be a negative
// number and turn into a huge bit index.
bool TField::IsValidChar(char InputChar) const { return FValidChars.test(static_cast<unsigned char>(InputChar)); }

void TField::PropertyChanged(bool LayoutAffected) {
  // A layout change makes field links look their field up again, while a dataset change only makes
  // them read it again. With the dataset closed nobody is told.
  if (FDataSet != nullptr && FDataSet->Active()) FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

// --- Lookup ---

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  // A field cannot look up in its own dataset. This and the open check come before the old dataset
  // is released.
  if (Value != nullptr && Value == FDataSet) DatabaseError(FieldConsts::SCircularDataLink, this);
  if (FLookupDataSet != nullptr) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  // Registers for the opRemove notice, on which Notification forgets the dataset and its cached
  // values.
  if (FLookupDataSet != nullptr) FLookupDataSet->FreeNotification(this);
  PrepareLookupDataSet();
}

// Needs both the dataset and the key names, which may be set in either order, so both setters call
// it.
void TField::PrepareLookupDataSet() {
  // Told as soon as the field is made, the dataset has its keys ready before this field's own
  // dataset first opens.
  if (FLookupDataSet != nullptr && !FLookupKeyFields.empty()) FLookupDataSet->PrepareLookups(FLookupKeyFields);
}

void TField::SetKeyFields(const String& Value) {
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FKeyFields = Value;
}

void TField::SetLookupKeyFields(const String& Value) {
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FLookupKeyFields = Value;
  PrepareLookupDataSet();
}

void TField::SetLookupResultField(const String& Value) {
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FLookupResultField = Value;
}

void TField::SetLookupCache(bool Value) {
  if (Value == FLookupCache) return;
  if (FDataSet != nullptr) FDataSet->CheckInactive();
  FLookupCache = Value;
  // Turning the cache off drops its entries; turning it on leaves the list empty until Bind fills
  // it.
  if (!Value) FLookupList.Clear();
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) {
    // Assigned directly: SetLookupDataSet would raise if this field's own dataset is open.
    FLookupDataSet = nullptr;
    FLookupList.Clear();
  }
}

void TField::ValidateLookupInfo() {
  if (FLookupDataSet == nullptr || FKeyFields.empty() || FLookupKeyFields.empty() || FLookupResultField.empty())
    DatabaseErrorFmt(FieldConsts::SLookupInfoError, {DisplayName()});
  std::vector<TField*> Check;
  // The collected fields are not used; the calls are made to resolve the names now rather than at
  // the first record. Opening the lookup dataset is a side effect callers rely on, as
  // RefreshLookupList scans it right after.
  if (FDataSet != nullptr) FDataSet->GetFieldList(Check, FKeyFields);
  FLookupDataSet->Open();
  FLookupDataSet->GetFieldList(Check, FLookupKeyFields);
  FLookupDataSet->FieldByName(FLookupResultField);
}

void TField::RefreshLookupList() {
  ValidateLookupInfo();
  FLookupList.Clear();
  TDataSet* Source = FLookupDataSet;
  // Keeps controls on the lookup dataset from following the scan through all its records.
  Source->DisableControls();
  TBookmark Saved = Source->GetBookmark();
  TScopeGuard enableControls([&] {
    // Back to the old record before the controls wake, so they never show the last scanned one.
    // The guard also does this when the scan raises.
    Source->GotoBookmark(Saved);
    Source->EnableControls();
  });
  for (Source->First(); !Source->Eof(); Source->Next())
    FLookupList.Add(Source->FieldValues(FLookupKeyFields), Source->FieldValues(FLookupResultField));
}

// Stores the result through the normal write path, so the dataset must be in a state that allows
// it. CheckFieldWrite admits a lookup field in dsCalcFields because its kind is not fkData.
void TField::CalcLookupValue() {
  if (FDataSet == nullptr) return;
  Variant Key = FDataSet->FieldValues(FKeyFields);
  // A record without a key shows nothing, rather than the lookup row whose key is empty too.
  if (IsNullKey(Key)) {
    Clear();
  } else if (FLookupCache) {
    // A key missing from the list gives Null, which SetAsVariant turns into Clear.
    SetAsVariant(FLookupList.ValueOfKey(Key));
  } else if (FLookupDataSet != nullptr && FLookupDataSet->Active()) {
    // With the lookup dataset closed neither branch runs and the field keeps what it had.
    SetAsVariant(FLookupDataSet->Lookup(FLookupKeyFields, Key, FLookupResultField));
  }
}

void TField::Bind(bool Binding) {
  // Only binding a lookup field needs work. A cached one loads its list, which includes the
  // validation; the other just validates and so opens its lookup dataset.
  if (FFieldKind != fkLookup || !Binding) return;
  if (FLookupCache) RefreshLookupList();
  else ValidateLookupInfo();
}

// --- Values ---

void TField::AccessError(const char* TypeName) {
  // Raises and does not return, which is why the accessors below that should give a value have no
  // return statement. A field class supports a type by overriding its accessor.
  DatabaseErrorFmt(FieldConsts::SFieldAccessError, {DisplayName(), String(TypeName)});
}

String TField::AsString() {
  // The base has no text form: blobs and bytes show their kind.
  return ClassDesc();
}
void TField::SetAsString(const String&) { AccessError("String"); }
int TField::AsInteger() { AccessError("Integer"); }
void TField::SetAsInteger(int) { AccessError("Integer"); }
long long TField::AsLargeInt() { AccessError("LargeInt"); }
void TField::SetAsLargeInt(long long) { AccessError("LargeInt"); }
double TField::AsFloat() { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
bool TField::AsBoolean() { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TDateTime TField::AsDateTime() { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
Variant TField::AsVariant() { AccessError("Variant"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }

void TField::SetAsVariant(const Variant& Value) {
  // Null and Empty both clear the field, so SetVarValue always gets a real value from here.
  if (VarIsNull(Value) || VarIsEmpty(Value)) Clear();
  else SetVarValue(Value);
}

String TField::ClassDesc() {
  String Name = ClassName();
  std::size_t Start = !Name.empty() && Name[0] == 'T' ? 1 : 0;
  std::size_t End = Name.size();
  // "TMemoField" loses its "T" and "Field" and gives "(Memo)" when null, "(MEMO)" when it holds
  // data. The length test keeps the subtraction from passing the start of a short name.
  if (End - Start >= 5 && SameText(Name.substr(End - 5), "Field")) End -= 5;
  String Result = "(" + Name.substr(Start, End - Start) + ")";
  return IsNull() ? Result : AnsiUpperCase(Result);
}

void TField::GetText(String& Text, bool) { Text = AsString(); }

String TField::Text() {
  String Result;
  // A handler replaces GetText entirely and starts from an empty text. The flag is false for text
  // to edit and true in DisplayText.
  if (OnGetText) OnGetText(this, Result, false);
  else GetText(Result, false);
  return Result;
}

void TField::SetText(const String& Value) {
  if (OnSetText) OnSetText(this, Value);
  else SetAsString(Value);
}

String TField::DisplayText() {
  String Result;
  if (OnGetText) OnGetText(this, Result, true);
  else GetText(Result, true);
  return Result;
}

// A null buffer asks only whether there is a value, without copying it.
bool TField::IsNull() { return !GetData(nullptr); }

// Clearing is an ordinary write of a null buffer: it passes the same permission check, validation
// and notifications.
void TField::Clear() { SetData(nullptr); }

Variant TField::OldValue() {
  if (FDataSet == nullptr) DatabaseErrorFmt(FieldConsts::SDataSetMissing, {DisplayName()});
  return FDataSet->GetStateFieldValue(dsOldValue, this);
}

Variant TField::NewValue() {
  if (FDataSet == nullptr) DatabaseErrorFmt(FieldConsts::SDataSetMissing, {DisplayName()});
  return FDataSet->GetStateFieldValue(dsNewValue, this);
}

void TField::SetNewValue(const Variant& Value) {
  if (FDataSet == nullptr) DatabaseErrorFmt(FieldConsts::SDataSetMissing, {DisplayName()});
  // Handled by the dataset under dsNewValue, a state for which BeginWrite asks for no
  // notifications.
  FDataSet->SetStateFieldValue(dsNewValue, this, Value);
}

bool TField::CanModify() {
  if (FDataSet == nullptr || FFieldNo <= 0) return false;
  // While a search key is entered, index fields alone can be changed, and ReadOnly does not count,
  // as in CheckFieldWrite.
  if (FDataSet->State() == dsSetKey) return IsIndexField();
  return !FReadOnly && FDataSet->CanModify();
}

void TField::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    Clear();
  } else if (auto* Field = dynamic_cast<TField*>(Source)) {
    // Copies the value, not the settings; the source's type must offer a Variant and this field
    // must accept it.
    SetAsVariant(Field->AsVariant());
  } else {
    inherited::Assign(Source);
  }
}

bool TField::GetData(void* Buffer) {
  if (FDataSet == nullptr) DatabaseErrorFmt(FieldConsts::SDataSetMissing, {DisplayName()});
  // Lets OnValidate read the value about to be stored through the usual accessors. A null pending
  // buffer means the field is being cleared, so it reads as null.
  if (FValidating) {
    if (FValueBuffer == nullptr) return false;
    // Copies DataSize() bytes, so the caller's buffer must be at least that large.
    if (Buffer != nullptr) std::memcpy(Buffer, FValueBuffer, std::size_t(DataSize()));
    return true;
  }
  return FDataSet->GetFieldData(this, Buffer);
}

bool TField::ViewText(bool& Null, std::string_view& Text) {
  // Declines during validation, when the dataset still holds the old text and only GetData knows
  // the pending value.
  return !FValidating && FDataSet != nullptr && FDataSet->ViewFieldText(this, Null, Text);
}

// The dataset's rule for a field write; beside the field's, which asks it.
void TDataSet::CheckFieldWrite(TField* Field) {
  TDataSetState State = this->State();
  if (!IsWriteState(State)) DatabaseError(DBConsts::SNotEditing, this);
  bool DataKind = Field->FieldKind() == fkData;
  // While calculated fields are computed, the record's own data must not change; calculated and
  // lookup fields may.
  if (DataKind && State == dsCalcFields) DatabaseError(DBConsts::SNotEditing, this);
  // ReadOnly protects stored data only, so search keys and filter values may still be put in such
  // a field.
  if (DataKind && Field->ReadOnly() && State != dsSetKey && State != dsFilter)
    DatabaseErrorFmt(FieldConsts::SFieldReadOnly, {Field->DisplayName()});
}

bool TField::BeginWrite() {
  if (FDataSet == nullptr) DatabaseErrorFmt(FieldConsts::SDataSetMissing, {DisplayName()});
  FDataSet->CheckFieldWrite(this);
  TDataSetState State = FDataSet->State();
  // The answer goes to EndWrite. Writes in dsEdit, dsInsert and dsSetKey are announced; those for
  // calculation, filtering or dsNewValue stay silent.
  return State != dsCalcFields && State != dsInternalCalc && State != dsFilter && State != dsNewValue;
}

void TField::EndWrite(bool Tell) {
  if (!Tell) return;
  // The links hear of the change first, so controls already show the new value when OnChange runs.
  FDataSet->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(this));
  Change();
}

void TField::SetData(const void* Buffer) {
  bool Tell = BeginWrite();
  TDataSetState State = FDataSet->State();
  // Comes before the store: a handler that raises leaves the record as it was.
  if (State == dsEdit || State == dsInsert || State == dsNewValue) Validate(Buffer);
  // While set, Validate returns at once, so a write to this field made during the store is not
  // validated again. If the store raises, the guard resets the flag and EndWrite is skipped.
  FSettingData = true;
  {
    TScopeGuard restore([&] { FSettingData = false; });
    FDataSet->SetFieldData(this, Buffer);
  }
  EndWrite(Tell);
}

void TField::Validate(const void* Buffer) {
  // A write to this same field from within its handler is not validated either, which keeps
  // OnValidate from calling itself.
  if (!OnValidate || FSettingData || FValidating) return;
  FValueBuffer = Buffer;
  FValidating = true;
  // The buffer belongs to the caller of SetData, so the pointer must not outlive the handler, even
  // when that raises.
  TScopeGuard restore([&] {
    FValidating = false;
    FValueBuffer = nullptr;
  });
  OnValidate(this);
}

void TField::Change() {
  if (OnChange) OnChange(this);
}

void TField::FocusControl() {
  if (FDataSet == nullptr || !FDataSet->Active()) return;
  // The links receive the address of the field: the control that takes the focus clears it.
  TField* Field = this;
  // The address is that of a local variable, so it is valid only during this call and links must
  // not keep it.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&Field));
}

void TField::InitFieldDefsOf(TDataSet* DataSet) { DataSet->InitFieldDefs(); }

// --- Streaming ---

TComponent* TField::GetParentComponent() const { return FDataSet; }

void TField::SetParentComponent(TComponent* AParent) {
  // During loading the dataset is set by ReadState instead.
  if (FComponentState.Contains(csLoading)) return;
  // A parent that is no dataset becomes null and takes the field out of its dataset; ReadState
  // ignores such a parent.
  SetDataSet(dynamic_cast<TDataSet*>(AParent));
}

void TField::ReadState(TReader* Reader) {
  // The properties are read first, because SetDataSet refuses a field that has no name yet.
  inherited::ReadState(Reader);
  if (auto* Parent = dynamic_cast<TDataSet*>(Reader->Parent())) SetDataSet(Parent);
}

// --- TBooleanField -------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TBooleanField)
VELBOR_PUBLISHED(TBooleanField, Prop("DisplayValues", &Self::DisplayValues, &Self::SetDisplayValues))

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBoolean);
  // Fills both texts with their defaults.
  SetDisplayValues(String());
}

void TBooleanField::SetDisplayValues(const String& Value) {
  FDisplayValues = Value;
  if (Value.empty()) {
    FTrueText = FieldConsts::STextTrue;
    FFalseText = FieldConsts::STextFalse;
  } else {
    // "Yes;No" gives the true text "Yes" and the false text "No". Without a semicolon the whole
    // value is the true text and the false text is empty.
    std::size_t Semicolon = Value.find(';');
    FTrueText = Value.substr(0, Semicolon);
    FFalseText = Semicolon == String::npos ? String() : Value.substr(Semicolon + 1);
  }
  PropertyChanged(true);
}

// Wide enough for the longer of the two texts.
int TBooleanField::GetDefaultWidth() const { return int(std::max(FTrueText.size(), FFalseText.size())); }

bool TBooleanField::AsBoolean() {
  short Value = 0;
  // A null field reads as false; AsString and AsVariant keep the difference.
  return GetData(&Value) && Value != 0;
}

void TBooleanField::SetAsBoolean(bool Value) {
  // True is stored as -1, but any value other than zero reads back as true.
  short Native = Value ? -1 : 0;
  SetData(&Native);
}

String TBooleanField::AsString() {
  short Value = 0;
  if (!GetData(&Value)) return String();
  return TextOf(Value != 0);
}

void TBooleanField::SetAsString(const String& Value) {
  if (Value.empty()) {
    // A texts pair with an empty side reads the empty entry as that side.
    if (FFalseText.empty()) SetAsBoolean(false);
    else if (FTrueText.empty()) SetAsBoolean(true);
    else Clear();
    return;
  }
  bool Boolean = false;
  if (!TextToBoolean(Value, Boolean)) DatabaseErrorFmt(FieldConsts::SInvalidBoolValue, {Value, DisplayName()});
  SetAsBoolean(Boolean);
}

bool TBooleanField::TextToBoolean(const String& Text, bool& Value) const {
  if (Text.empty()) return false;
  // Any beginning of a text is enough, whatever its case: "y" matches "Yes", while "Yess" does
  // not. The false text is tried first, so with "True;Tail" the entry "t" gives false.
  if (AnsiSameText(Text, FFalseText.substr(0, Text.size()))) Value = false;
  else if (AnsiSameText(Text, FTrueText.substr(0, Text.size()))) Value = true;
  else return false;
  return true;
}

int TBooleanField::AsInteger() { return AsBoolean() ? 1 : 0; }

Variant TBooleanField::AsVariant() {
  short Value = 0;
  if (!GetData(&Value)) return Variant::Null();
  return Variant(Value != 0);
}

// Null never arrives from SetAsVariant, which clears the field instead.
void TBooleanField::SetVarValue(const Variant& Value) { SetAsBoolean(Value.AsBoolean()); }

// --- TFields -------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TFields)

TFields::~TFields() { Clear(); }

TField* TFields::Fields(int Index) const {
  // Tested while still signed, since a negative index would become a huge one in the cast below.
  if (Index < 0 || Index >= Count()) throw EListError(Format(FieldConsts::SListIndexError, {Index}));
  return FList[std::size_t(Index)];
}

TField* TFields::FindField(const String& FieldName) const {
  for (TField* Field : FList)
    if (AnsiSameText(Field->FieldName(), FieldName)) return Field;
  return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
  TField* Field = FindField(FieldName);
  if (Field == nullptr) DatabaseErrorFmt(DBConsts::SFieldNotFound, {FieldName}, FDataSet);
  return Field;
}

TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* Field : FList)
    if (Field->FieldNo() == FieldNo) return Field;
  // Null when no field has the number, so the caller has to test.
  return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
  for (std::size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == Field) return int(i);
  return -1;
}

void TFields::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  // Ends the update even if adding a name raises, so the list does not stay locked.
  TScopeGuard endUpdate([&] { List->EndUpdate(); });
  List->Clear();
  for (TField* Field : FList) List->Add(Field->FieldName());
}

void TFields::CheckFieldName(const String& FieldName) const {
  if (FieldName.empty()) DatabaseError(FieldConsts::SFieldNameMissing, FDataSet);
  if (FindField(FieldName) != nullptr) DatabaseErrorFmt(DBConsts::SDuplicateFieldName, {FieldName}, FDataSet);
}

void TFields::CheckFieldNames(const String& FieldNames) const {
  std::size_t Start = 0;
  // "Name; ;City" checks "Name" and "City" and skips the blank part. After the last name End is
  // the length, so Start becomes length plus one and the loop stops; a trailing semicolon gives
  // one more empty part.
  while (Start <= FieldNames.size()) {
    std::size_t End = FieldNames.find(';', Start);
    if (End == String::npos) End = FieldNames.size();
    String Name = Trim(FieldNames.substr(Start, End - Start));
    if (!Name.empty()) FieldByName(Name);
    Start = End + 1;
  }
}

void TFields::Add(TField* Field) {
  FList.push_back(Field);
  // The back pointer is set before Changed, so whoever hears the event finds both sides linked.
  // Name checks are left to the caller, as SetDataSet does.
  Field->FDataSet = FDataSet;
  Changed();
}

void TFields::Remove(TField* Field) {
  int Index = IndexOf(Field);
  // Unknown fields are ignored. A removed field is not deleted; it no longer belongs to the list.
  if (Index < 0) return;
  FList.erase(FList.begin() + Index);
  Field->FDataSet = nullptr;
  Changed();
}

void TFields::Clear() {
  while (!FList.empty()) {
    TField* Field = FList.back();
    FList.pop_back();
    // Without this, ~TField would close the dataset and call Remove on the list being emptied. One
    // Changed after the loop covers all the fields.
    Field->FDataSet = nullptr;
    delete Field;
  }
  Changed();
}

void TFields::SetFieldIndex(TField* Field, int Value) {
  int Current = IndexOf(Field);
  if (Current < 0) return;
  if (Value < 0) Value = 0;
  // Out-of-range positions are moved to the nearest end.
  if (Value >= Count()) Value = Count() - 1;
  if (Value == Current) return;
  FList.erase(FList.begin() + Current);
  // Value is the final position, counted after the removal: moving A to 2 in A, B, C, D gives B,
  // C, A, D.
  FList.insert(FList.begin() + Value, Field);
  Field->PropertyChanged(true);
  Changed();
}

void TFields::Changed() {
  // A dataset being destroyed is not told, although its list still empties itself.
  if (FDataSet != nullptr && !FDataSet->ComponentState().Contains(csDestroying))
    FDataSet->DataEvent(deFieldListChange, 0);
}

// --- Field classes -------------------------------------------------------------------------------

TFieldClass DefaultFieldClasses(TFieldType FieldType) {
  // Several field types share a class when their values are handled alike. A type without a class
  // gives null, which the caller must test before creating a field.
  switch (FieldType) {
    case ftString:
    case ftFixedChar:
    case ftGuid:
      return TStringField::StaticClass();
    case ftWideString:
      return TWideStringField::StaticClass();
    case ftSmallint:
      return TSmallintField::StaticClass();
    case ftInteger:
      return TIntegerField::StaticClass();
    case ftWord:
      return TWordField::StaticClass();
    case ftAutoInc:
      return TAutoIncField::StaticClass();
    case ftLargeint:
      return TLargeintField::StaticClass();
    case ftBoolean:
      return TBooleanField::StaticClass();
    case ftFloat:
      return TFloatField::StaticClass();
    case ftCurrency:
      return TCurrencyField::StaticClass();
    case ftBCD:
    case ftFMTBcd:
      return TBCDField::StaticClass();
    case ftDate:
      return TDateField::StaticClass();
    case ftTime:
      return TTimeField::StaticClass();
    case ftDateTime:
    case ftTimeStamp:
      return TDateTimeField::StaticClass();
    case ftBytes:
      return TBytesField::StaticClass();
    case ftVarBytes:
      return TVarBytesField::StaticClass();
    case ftBlob:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftOraBlob:
      return TBlobField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return TMemoField::StaticClass();
    case ftGraphic:
      return TGraphicField::StaticClass();
    default:
      return nullptr;
  }
}

String FieldTypeName(TFieldType Type) {
  // The null pointer only tells EnumTypeInfo which enumeration is meant.
  const char* Name = EnumTypeInfo(static_cast<TFieldType*>(nullptr)).Ident(Type);
  // Skips the two-letter prefix: ftString becomes "String". A value without a name gives
  // "Unknown".
  return Name != nullptr ? String(Name + 2) : String("Unknown");
}

namespace {

// Form descriptions create fields by class name.
struct TFieldClassRegistration {
  // Runs when the global object below is constructed, during the program's static initialization.
  TFieldClassRegistration() {
    // A field class missing from this list cannot be created by name from a form, even if
    // DefaultFieldClasses returns it, so a new class belongs in both.
    for (TClass Class : {TStringField::StaticClass(), TWideStringField::StaticClass(), TSmallintField::StaticClass(),
                         TIntegerField::StaticClass(), TWordField::StaticClass(), TAutoIncField::StaticClass(),
                         TLargeintField::StaticClass(), TFloatField::StaticClass(), TCurrencyField::StaticClass(),
                         TBCDField::StaticClass(), TBooleanField::StaticClass(), TDateTimeField::StaticClass(),
                         TDateField::StaticClass(), TTimeField::StaticClass(), TBytesField::StaticClass(),
                         TVarBytesField::StaticClass(), TBlobField::StaticClass(), TMemoField::StaticClass(),
                         TGraphicField::StaticClass()})
      RegisterClass(Class);
  }
} FieldClassRegistration;

}  // namespace
