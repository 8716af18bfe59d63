// This file implements the picture settings, the masked edit's picture checks and the data-aware
// edit's settings, data link and focus (see qvdbedit.h).
#include "qvdbedit.h"

#include <cmath>

#include "DateTimeFormat.h"
#include "Dialogs.h"
#include "FloatFormat.h"
#include "Qvdbigrd.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "qvControlUtils.h"
#include "qvDataSetUtils.h"
#include "qvDateScan.h"
#include "qvFieldSettings.h"
#include "qvPictureValidator.h"

// Binds an edit control to a dataset field and checks its text against a picture mask. The mask
// comes from the dataset or from the edit's own settings, as the picture object decides. A key
// press is matched against the picture first, and what matches replaces the text and starts the
// record editing. Field changes reach the window through DataChange, and UpdateData converts the
// text back into the field. Gaining or losing focus switches between editing and display text, and
// leaving commits the text before the exit goes on. Flags shared by these methods tell text set by
// the code from text typed by the user.
VELBOR_IMPLEMENT_CLASS(TqvDBPicture)
VELBOR_PUBLISHED(TqvDBPicture,
  Prop("PictureMaskFromDataSet", &Self::PictureMaskFromDataSet).Default(true),
  Prop("PictureMask", &Self::PictureMask, &Self::SetPictureMask),
  Prop("AutoFill", &Self::AutoFill, &Self::SetAutoFill).Default(true),
  Prop("AllowInvalidExit", &Self::AllowInvalidExit, &Self::SetAllowInvalidExit).Default(false))

VELBOR_IMPLEMENT_CLASS(TqvCustomMaskEdit)

namespace {
// The picture is written with the edit unless it comes from the dataset (and is empty there).
bool IsPictureStored(TObject* Instance) {
  // The static cast relies on this predicate being attached only to TqvDBEdit's Picture property,
  // so Instance is a TqvDBCustomEdit.
  TqvDBPicture* Picture = static_cast<TqvDBCustomEdit*>(Instance)->GetPicture();
  return !Picture->IsMaskFromDataSet() || !Picture->PictureMask().empty();
}
}  // namespace

VELBOR_IMPLEMENT_CLASS(TqvDBCustomEdit)
VELBOR_PUBLISHED(TqvDBCustomEdit,
  Prop("DataField", &Self::DataField, &Self::SetDataField),
  Prop("DataSource", &Self::DataSource, &Self::SetDataSource),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false))

VELBOR_IMPLEMENT_CLASS(TqvDBEdit)
VELBOR_PUBLISHED(TqvDBEdit,
  Prop("Controller", &Self::Controller, &Self::SetController),
  Prop("DisableThemes", &Self::DisableThemes).Default(false),
  Prop("AutoFillDate", &Self::AutoFillDate).Default(true),
  Prop("EditAlignment", &Self::EditAlignment, &Self::SetEditAlignment).Default(eaLeftAlignEditing),
  Prop("Frame", &Self::Frame, &Self::SetFrame),
  Prop("Picture", &Self::GetPicture, &Self::SetPicture).Stored(&IsPictureStored),
  Prop("MaskStoreLiteralTemplate", &Self::MaskStoreLiteralTemplate).Default(false),
  Prop("ShowVertScrollBar", &Self::ShowVertScrollBar, &Self::SetShowVertScrollBar).Default(false),
  Prop("UnboundDataType", &Self::UnboundDataType, &Self::SetUnboundDataType).Default(qvDefault),
  Prop("UnboundAlignment", &Self::UnboundAlignment, &Self::SetUnboundAlignment).Default(taLeftJustify),
  Prop("UsePictureMask", &Self::UsePictureMask, &Self::SetUsePictureMask).Default(true),
  Prop("WantReturns", &Self::WantReturns, &Self::SetWantReturns),
  Prop("WordWrap", &Self::WordWrap, &Self::SetWordWrap),
  Prop("OnCheckValue", &Self::OnCheckValue))

namespace {

// The constructor of this one static object registers the edit class during static initialisation,
// before any code here is called.
struct TEditClassRegistration {
  TEditClassRegistration() { RegisterClass(TqvDBEdit::StaticClass()); }
} EditClassRegistration;

}  // namespace

// --- TqvDBPicture -----------------------------------------------------------------------------------

TqvDBPicture::TqvDBPicture(TComponent* AOwner) : FOwner(AOwner) {}

// Null when the owner is not a data-aware edit or has no data source; the dataset of an existing
// source may be null as well, so callers must test the result.
TDataSet* TqvDBPicture::BoundDataSet() const {
  auto* Edit = dynamic_cast<TqvDBCustomEdit*>(FOwner);
  if (Edit == nullptr || Edit->DataSource() == nullptr) return nullptr;
  return Edit->DataSource()->DataSet();
}

String TqvDBPicture::BoundFieldName() const {
  auto* Edit = dynamic_cast<TqvDBCustomEdit*>(FOwner);
  return Edit != nullptr ? Edit->DataField() : String();
}

// Decides for the whole class whose settings count. The dataset wins only if the flag is on, a
// dataset and a field name are bound, and the dataset has a picture mask list; otherwise the
// object's own fields apply.
bool TqvDBPicture::IsMaskFromDataSet() const {
  if (!PictureMaskFromDataSet) return false;
  TDataSet* DataSet = BoundDataSet();
  return DataSet != nullptr && !BoundFieldName().empty() && qvGetPictureMasks(DataSet) != nullptr;
}

// With the dataset in charge its mask is returned even when empty, so FPictureMask is not a
// fallback here. AutoFill does fall back in that case.
String TqvDBPicture::PictureMask() const {
  if (!IsMaskFromDataSet()) return FPictureMask;
  String Mask;
  bool Fill = true, Use = true;
  qvGetPictureMaskInfo(BoundDataSet(), BoundFieldName(), true, Mask, Fill, Use);
  return Mask;
}

bool TqvDBPicture::AutoFill() const {
  if (!IsMaskFromDataSet()) return FAutoFill;
  String Mask;
  bool Fill = true, Use = true;
  qvGetPictureMaskInfo(BoundDataSet(), BoundFieldName(), true, Mask, Fill, Use);
  // An empty mask means the dataset has no picture for this field, so its fill flag says nothing
  // and the edit's own setting is used.
  return Mask.empty() ? FAutoFill : Fill;
}

// A mask from the dataset forbids leaving with invalid text, whatever FAllowInvalidExit holds.
bool TqvDBPicture::AllowInvalidExit() const { return IsMaskFromDataSet() ? false : FAllowInvalidExit; }

void TqvDBPicture::SetPictureMask(const String& Value) {
  // A picture defined in the table itself can't be overridden: the user is told and neither
  // FPictureMask nor the dataset's list changes.
  if (IsMaskFromDataSet() && !qvGetTableFieldPicture(BoundDataSet(), BoundFieldName()).empty()) {
    MessageDlg("Picture mask already defined in Paradox table. ", mtWarning, {mbOK}, 0);
    return;
  }
  // The field must be set before the store, since StoreInDataSet sends FPictureMask rather than
  // taking the value as an argument.
  FPictureMask = Value;
  StoreInDataSet(true, false);
}

void TqvDBPicture::SetAutoFill(bool Value) {
  FAutoFill = Value;
  StoreInDataSet(false, true);
}

void TqvDBPicture::SetAllowInvalidExit(bool Value) {
  if (!IsMaskFromDataSet()) FAllowInvalidExit = Value;
}

// Does nothing while the edit's own settings apply. Both values are passed, and the two flags tell
// which of them changed, so a new mask is not reported as a new fill setting.
void TqvDBPicture::StoreInDataSet(bool MaskChanged, bool AutoFillChanged) {
  if (!IsMaskFromDataSet()) return;
  qvSetPictureMaskInfo(BoundDataSet(), BoundFieldName(), FPictureMask, FAutoFill, true, MaskChanged, AutoFillChanged,
                       false);
}

void TqvDBPicture::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqvDBPicture*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Reads through the getters, so the copy holds the mask and fill in effect for the source, even
  // if they came from its dataset. The private fields are set directly, so nothing is stored in
  // this object's dataset; SetPicture of the data-aware edit does that afterwards.
  FPictureMask = Other->PictureMask();
  FAutoFill = Other->AutoFill();
}

// --- TqvCustomMaskEdit ------------------------------------------------------------------------------

TqvCustomMaskEdit::TqvCustomMaskEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), FPicture(new TqvDBPicture(this)), FFrame(new TqvEditFrame(this)) {}

TqvCustomMaskEdit::~TqvCustomMaskEdit() {
  delete FFrame;
  delete FPicture;
}

void TqvCustomMaskEdit::SetPicture(TqvDBPicture* Value) { FPicture->Assign(Value); }

void TqvCustomMaskEdit::SetWordWrap(bool Value) {
  // The window is rebuilt for a change, so an equal value must return early; the two setters below
  // keep the same rule.
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TqvCustomMaskEdit::SetWantReturns(bool Value) {
  if (FWantReturns == Value) return;
  FWantReturns = Value;
  RecreateWnd();
}

void TqvCustomMaskEdit::SetShowVertScrollBar(bool Value) {
  if (FShowVertScrollBar == Value) return;
  FShowVertScrollBar = Value;
  RecreateWnd();
}

// When this is true the picture governs the text and the ordinary EditMask is kept empty by
// SetPicture and DataChange, so the two kinds of mask don't compete.
bool TqvCustomMaskEdit::HasPicture() { return FUsePictureMask && !GetPicture()->PictureMask().empty(); }

void TqvCustomMaskEdit::DoCheckValue(bool Passes) {
  if (OnCheckValue) OnCheckValue(this, Passes);
}

// Empty text and an empty mask both pass. Otherwise only a complete match counts: text that could
// still grow into a match fails. The match runs without filling and on a copy, so the edit's text
// is untouched. OnCheckValue fires on each call, which KeyPress and Reset rely on to report the
// state.
bool TqvCustomMaskEdit::IsValidText(const String& Text) {
  String Mask = GetPicture()->PictureMask();
  bool Passes = true;
  if (!Text.empty() && !Mask.empty()) {
    TqvPictureValidator Validator(Mask, GetPicture()->AutoFill());
    String Checked = Text;
    Passes = Validator.MatchPicture(Checked, false) == prComplete;
  }
  DoCheckValue(Passes);
  return Passes;
}

// Tells whether a masked edit holds nothing but literals and blanks, as with "(___) ___" and no
// digits typed. UpdateData uses it to skip validation and to clear the field. It answers false
// when literals are stored with the value, since they then count as content.
bool TqvCustomMaskEdit::IsEmptyMaskedText() {
  if (MaskStoreLiteralTemplate || HasPicture() || EditMask().empty()) return false;
  String Stripped = StripLiterals(EditText());
  while (!Stripped.empty() && Stripped.back() == ' ') Stripped.pop_back();
  return Stripped.empty();
}

// Walks the mask and the text together; Pos advances only over typed positions because an erased
// literal pulls the rest left. With mask "000-000;1;_" and text "12_-4__", the dash at 3 goes,
// giving "12_4__"; the trailing blanks are cut to "12_4" and the inner one becomes a space: "12
// 4".
String TqvCustomMaskEdit::StripLiterals(const String& Text) {
  String Mask = EditMask();
  String Result = Text;
  std::size_t Pos = 0;
  for (int Offset = 0; Offset < int(Mask.size()); ++Offset) {
    TMaskCharType Type = MaskGetCharType(Mask, Offset);
    // What follows the first separator is the mask's save flag and blank character, not positions
    // in the text.
    if (Type == mcFieldSeparator) break;
    if (Type == mcLiteral || Type == mcIntlLiteral) {
      if (Pos < Result.size()) Result.erase(Pos, 1);
    } else if (Type == mcMask || Type == mcMaskOpt) {
      ++Pos;
    }
  }
  char Blank = MaskGetMaskBlank(Mask);
  // A reversed mask fills from the right, so its unused positions are at the front and are trimmed
  // there.
  if (Mask.find(mDirReverse) != String::npos) {
    while (!Result.empty() && Result.front() == Blank) Result.erase(0, 1);
  } else {
    while (!Result.empty() && Result.back() == Blank) Result.pop_back();
  }
  for (char& C : Result)
    if (C == Blank) C = ' ';
  return Result;
}

void TqvCustomMaskEdit::SetTextFromPicture(const String& Value) {
  FSettingTextFromPicture = true;
  // The guard clears the flag even if SetText throws; otherwise Change would go on treating typed
  // text as the picture's.
  TScopeGuard Restore([&] { FSettingTextFromPicture = false; });
  SetText(Value);
}

void TqvCustomMaskEdit::SetEditRect() {}

// The picture typing rule: the text the key would make is matched against the picture; what
// matches (with the literals the picture fills in) replaces the text, what cannot beeps.
void TqvCustomMaskEdit::KeyPress(char& Key) {
  // The base class goes first and may swallow the key by setting it to 0, in which case the
  // picture check is skipped.
  TCustomMaskEdit::KeyPress(Key);
  FKeyHandledByPicture = false;
  if (Key != 0 && HasPicture()) {
    unsigned char Code = static_cast<unsigned char>(Key);
    String Old = Text();
    int Caret = SelStart();
    int Selected = SelLength();
    if (Code == VK_BACK) {
      StartEditing();
      // Backspace is left to the edit itself; this only works out what the text will be, so that
      // OnCheckValue can be told in advance. The selection goes if there is one, otherwise the
      // character before the caret.
      if (OnCheckValue && !TCustomEdit::ReadOnly()) {
        String After = Old;
        if (Selected > 0) After.erase(std::size_t(Caret), std::size_t(Selected));
        else if (Caret > 0) After.erase(std::size_t(Caret - 1), 1);
        IsValidText(After);
      }
      return;
    }
    // Control characters are not matched against the picture. Return is dropped unless WantReturns
    // is set; the others pass through unchanged.
    if (Code < 32) {
      if (Code == VK_RETURN && !FWantReturns) Key = 0;
      return;
    }
    String New = Old.substr(0, std::size_t(Caret)) + Key + Old.substr(std::size_t(Caret + Selected));
    // Text over the length limit is not matched. The key stays set, so the edit applies its own
    // limit. A key that replaces a selection without growing the text goes on to the match.
    if (MaxLength() > 0 && int(New.size()) > MaxLength() && New.size() > Old.size()) return;
    TqvPictureValidator Validator(GetPicture()->PictureMask(), GetPicture()->AutoFill());
    bool Fill = GetPicture()->AutoFill();
    // The match may rewrite New, adding the literals the picture fills in, so New rather than the
    // typed key is what goes into the edit below.
    int Result = Validator.MatchPicture(New, Fill);
    if (Fill && Result == prError) {
      // The picture may want a literal here: a blank in its place lets the validator put it,
      // then the character goes after it.
      New = Old.substr(0, std::size_t(Caret)) + ' ' + Old.substr(std::size_t(Caret + Selected));
      Result = Validator.MatchPicture(New, Fill);
      if (Result != prError) {
        New += Key;
        Result = Validator.MatchPicture(New, Fill);
      }
    }
    bool AllSelected = Selected > 0 && Selected == int(Old.size());
    int Growth = int(New.size()) - int(Old.size());
    bool Beeped = false;
    bool Incomplete = false;
    switch (Result) {
      case prComplete:
      case prIncomplete:
      case prIncompNoFill: {
        Incomplete = Result != prComplete;
        // Editing must start before ReadOnly is read: the data link then calls EditingChange,
        // which lifts the read-only state. If editing is refused the text stays as it was, but the
        // key is still consumed.
        StartEditing();
        if (!TCustomEdit::ReadOnly()) {
          SetTextFromPicture(New);
          int NewCaret;
          // Places the caret after the typed character and any literals filled in. If "12" with
          // the caret at 2 becomes "123-", Growth is 2 and the caret goes to 4. When one character
          // replaces one selected character, Growth is 0 and the caret moves by 1.
          if (AllSelected) NewCaret = int(New.size());
          else if (!Incomplete) NewCaret = Growth > 0 ? Caret + Growth : Caret + 1;
          else NewCaret = Selected == 0 ? Caret + Growth : Caret + 1;
          SetSelStart(NewCaret);
          SetSelLength(0);
        }
        // The text is already in place, so the key is cleared to keep the edit from inserting the
        // character a second time.
        Key = 0;
        FKeyHandledByPicture = true;
        break;
      }
      case prError:
        if (Caret + Selected < int(Old.size())) {
          // Typing inside the text: the edit takes the key, the check waits for the whole text.
          Incomplete = true;
        } else {
          MessageBeep(0);
          Beeped = true;
          Key = 0;
        }
        break;
      default:
        break;
    }
    // A refused key leaves the text as it was, so nothing is reported. Otherwise handlers hear
    // whether the text is a complete match.
    if (!Beeped && !TCustomEdit::ReadOnly()) DoCheckValue(!Incomplete);
  }
  if (Key == char(VK_RETURN) && !FWantReturns) Key = 0;
}

void TqvCustomMaskEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  FExitRefused = false;
  // Only changed text is checked. The order of the tests matters: IsValidText also raises
  // OnCheckValue, so that event fires here even when AllowInvalidExit lets the user leave.
  if (HasPicture() && Modified() && !IsValidText(Text()) && !GetPicture()->AllowInvalidExit()) {
    SelectAll();
    if (CanFocus()) SetFocus();
    // Keeps the text marked as changed, so the next attempt to leave is checked again. CMExit
    // reads FExitRefused to keep the focused state.
    SetModified(true);
    MessageBeep(0);
    FExitRefused = true;
  }
}

// --- TqvDBCustomEdit: settings ----------------------------------------------------------------------

TqvDBCustomEdit::TqvDBCustomEdit(TComponent* AOwner) : inherited(AOwner) {
  // The window starts read-only and is opened by EditingChange when the record goes into edit, or
  // by Loaded when there is no data source. This is the window's flag, distinct from the ReadOnly
  // setting kept by the data link.
  TCustomEdit::SetReadOnly(true);
  SetAutoSize(true);
  ControlStyle.Include(csReplicatable);
}

TqvDBCustomEdit::~TqvDBCustomEdit() {
  // The link may still speak while the window goes: nothing is shown any more.
  if (FDataLink != nullptr) FDataLink->OnDataChange = TNotifyEvent();
  qvSetController(FController, nullptr, this);
  delete FCanvas;
  FCanvas = nullptr;
}

void TqvDBCustomEdit::SetDataSource(TDataSource* Value) {
  // A new source is not yet known to be editing, so typing is blocked until its link reports
  // otherwise.
  if (Value != nullptr && Value != DataSource()) TCustomEdit::SetReadOnly(true);
  inherited::SetDataSource(Value);
}

void TqvDBCustomEdit::SetDataField(const String& Value) {
  if (!ComponentState().Contains(csDesigning)) {
    TField* Old = Field();
    // A limit equal to the old field's size is taken as one DataChange derived, and is zeroed so
    // the new field can supply its own. Moving from a field of size 20 to one of 50 gives 20, 0,
    // then 50; a limit of 10 set by hand stays.
    if (Old != nullptr && (Old->DataType() == ftString || Old->DataType() == ftWideString) &&
        MaxLength() == Old->Size())
      SetMaxLength(0);
  }
  inherited::SetDataField(Value);
}

void TqvDBCustomEdit::SetReadOnly(bool Value) {
  FDataLink->SetReadOnly(Value);
  bool HasDataSet = DataSource() != nullptr && DataSource()->DataSet() != nullptr;
  // While loading, the window's flag waits for Loaded. With a dataset bound, turning read-only on
  // is left to the link, whose editing state drives that flag.
  if (ComponentState().Contains(csLoading) || (Value && HasDataSet)) return;
  TCustomEdit::SetReadOnly(Value);
}

TqvDBPicture* TqvDBCustomEdit::GetPicture() { return TqvCustomMaskEdit::GetPicture(); }

void TqvDBCustomEdit::SetPicture(TqvDBPicture* Value) {
  TqvCustomMaskEdit::SetPicture(Value);
  // A picture replaces the field's edit mask; without one the field's mask comes back into force.
  if (HasPicture() || Field() == nullptr) SetEditMask(String());
  else SetEditMask(Field()->EditMask());
  if (!GetPicture()->PictureMask().empty()) GetPicture()->StoreInDataSet(true, false);
}

void TqvDBCustomEdit::SetUnboundAlignment(TAlignment Value) {
  if (FUnboundAlignment == Value) return;
  FUnboundAlignment = Value;
  Invalidate();
}

void TqvDBCustomEdit::SetEditAlignment(TqvEditAlignment Value) {
  if (FEditAlignment == Value) return;
  FEditAlignment = Value;
  RecreateWnd();
}

void TqvDBCustomEdit::SetController(TqvController* Value) {
  TqvController* Old = FController;
  qvSetController(FController, Value, this);
  if (Value == nullptr || Value == Old) return;
  // The controller's frame settings are copied into this edit's own frame, so later changes to the
  // shared frame don't show here by themselves.
  if (auto* Shared = dynamic_cast<TqvEditFrame*>(Value->Frame())) Frame()->Assign(Shared);
  RecreateWnd();
}

String TqvDBCustomEdit::GetDisplayFormat() {
  // The edit's own format wins over that of a numeric field. It also serves an unbound edit, whose
  // text CMExit formats with it.
  if (!FDisplayFormat.empty()) return FDisplayFormat;
  if (auto* Numeric = dynamic_cast<TNumericField*>(Field())) return Numeric->DisplayFormat();
  return String();
}

void TqvDBCustomEdit::SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }

bool TqvDBCustomEdit::CannotAutoEdit() {
  TDataSource* Source = DataSource();
  // True only when the source forbids automatic editing and the record is not already in edit or
  // insert state; an unbound edit gives false.
  return Source != nullptr && !Source->AutoEdit && Source->State() != dsEdit && Source->State() != dsInsert;
}

bool TqvDBCustomEdit::IsMemoField() {
  TField* F = Field();
  // Being a blob is not enough: only the text types count, so a picture blob is not shown as a
  // memo.
  return F != nullptr && dynamic_cast<TBlobField*>(F) != nullptr &&
         (F->DataType() == ftMemo || F->DataType() == ftOraBlob || F->DataType() == ftOraClob);
}

TRect TqvDBCustomEdit::GetEditTextRect() {
  TRect R = ClientRect();
  if (GetShowButton()) R.Right -= GetButtonWidth();
  if (Frame()->Enabled()) R.Right -= 1;
  return R;
}

void TqvDBCustomEdit::SetFieldAlignment(TAlignment Value) { FFieldAlignment = Value; }

void TqvDBCustomEdit::ReportInvalidValue(TField* Field) { qvIntl->ValidationErrorUsingMask(this, Field); }

void TqvDBCustomEdit::StartEditing() {
  if (!CannotAutoEdit()) FDataLink->Edit();
}

// Empty text counts as wholly selected, since caret, selection length and size are all 0.
bool TqvDBCustomEdit::IsWholeTextSelected() { return SelStart() == 0 && SelLength() == int(Text().size()); }

bool TqvDBCustomEdit::IsTransparentFrame() {
  return Frame()->Transparent() && Frame()->IsFrameActive() && !qvIsDesigning(this);
}

TAlignment TqvDBCustomEdit::GetEffectiveAlignment() {
  // Inside the inspector the text is left aligned whatever the field or the settings ask for.
  if (Parent() != nullptr && qvIsInInspector(this)) return taLeftJustify;
  if (Field() != nullptr) return FFieldAlignment;
  return FUnboundAlignment;
}

// Looks at the direct parent only, and matches by class name; a grid further up is not found.
TWinControl* TqvDBCustomEdit::ParentGrid(const char* ClassName) {
  TWinControl* P = Parent();
  return P != nullptr && qvClassInheritsFrom(P->ClassType(), ClassName) ? P : nullptr;
}

bool TqvDBCustomEdit::BeginRecordEdit() {
  auto* Grid = dynamic_cast<TqvCustomDBGrid*>(ParentGrid("TqvCustomDBGrid"));
  if (Grid == nullptr) return FDataLink->Edit();
  // Over a grid's cell the edit stays in its cell while its record starts editing: a handler run
  // before the edit may read the dataset through, which the grid hears as a change of its data in
  // browse mode, and the grid would take the cell back with the key that is being typed.
  TScopeGuard Restore([Grid, Saved = Grid->SuppressCustomControlHiding] { Grid->SuppressCustomControlHiding = Saved; });
  Grid->SuppressCustomControlHiding = true;
  return FDataLink->Edit();
}

bool TqvDBCustomEdit::IsInFocusedGrid() {
  TWinControl* Grid = ParentGrid("TqvDBGrid");
  return Grid != nullptr && Grid->Focused();
}

bool TqvDBCustomEdit::GridDrawsRowLines() {
  TWinControl* Grid = ParentGrid("TqvDBGrid");
  if (Grid == nullptr) return true;
  long long Options = qvGetOrdPropByName(Grid, "Options");
  constexpr long long RowLines = 1LL << 6, RowLinesDisableFixed = 1LL << 25;
  // Lines are absent only when bit 6 is clear and bit 25 is set. With both clear the answer is
  // still true, as it is with no grid.
  return (Options & RowLines) != 0 || (Options & RowLinesDisableFixed) == 0;
}

String TqvDBCustomEdit::FieldEditText() {
  TField* F = Field();
  if (F == nullptr) return String();
  return IsMemoField() ? F->AsString() : F->EditText();
}

TqvEditDataType TqvDBCustomEdit::DateTimeKind() {
  TField* F = Field();
  if (F == nullptr) return FUnboundDataType;
  // The date and time field classes derive from TDateTimeField, so they must be tested before it
  // or both would be reported as date and time.
  if (dynamic_cast<TDateField*>(F) != nullptr) return qvEdtDate;
  if (dynamic_cast<TTimeField*>(F) != nullptr) return qvEdtTime;
  if (dynamic_cast<TDateTimeField*>(F) != nullptr) return qvEdtDateTime;
  return qvDefault;
}

bool TqvDBCustomEdit::MakeUnboundWritable() {
  if (ReadOnly()) return false;
  TCustomEdit::SetReadOnly(false);
  return true;
}

// --- TqvDBCustomEdit: the data link -----------------------------------------------------------------

void TqvDBCustomEdit::MarkModified(bool Value) {
  TField* F = Field();
  // Text of a read-only edit or field is not marked as changed; clearing the mark goes through in
  // any case.
  if (Value && F != nullptr && (ReadOnly() || F->ReadOnly())) return;
  if (Value && DataSource() != nullptr && DataSource()->State() != dsBrowse) FDataLink->Modified();
  SetModified(Value);
}

void TqvDBCustomEdit::CommitToRecord() {
  // The changed state is saved first because the failed update may alter it. On a refusal it is
  // put back, the text is selected for correction, and the exception goes on, which stops CMExit
  // before the focus state changes.
  bool WasModified = Modified();
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    SelectAll();
    if (CanFocus()) SetFocus();
    SetModified(WasModified);
    throw;
  }
}

// The raw editing text appears only with focus and a modifiable field; otherwise the formatted
// display text does. A number may thus read 1234.5 with focus and 1,234.50 without. Memos use
// their full string in both cases.
void TqvDBCustomEdit::ShowFieldText(TField* F) {
  bool Memo = IsMemoField();
  if ((FFocusedState || Memo) && FDataLink->CanModify()) SetText(Memo ? F->AsString() : F->EditText());
  else if (Memo) SetText(F->AsString());
  else SetEditText(F->DisplayText());
}

void TqvDBCustomEdit::DataChange() {
  // Filling the window also runs Change; this flag keeps the field's own text from being marked as
  // the user's edit.
  FShowingField = true;
  TScopeGuard Restore([&] { FShowingField = false; });
  TField* F = Field();
  if (F == nullptr) {
    FFieldAlignment = taLeftJustify;
    SetEditMask(String());
    // An unbound edit shows its name in the designer and is emptied at run time.
    SetText(ComponentState().Contains(csDesigning) ? Name() : String());
    return;
  }
  if (F->Alignment() != FFieldAlignment) {
    SetEditText(String());
    SetFieldAlignment(F->Alignment());
  }
  if (!HasPicture()) SetEditMask(F->EditMask());
  // Only a limit of 0 is filled from the field, so one set by hand is respected.
  if (!ComponentState().Contains(csDesigning) && (F->DataType() == ftString || F->DataType() == ftWideString) &&
      MaxLength() == 0)
    SetMaxLength(F->Size());
  ShowFieldText(F);
}

// Keeps the window writable exactly while the link is editing.
void TqvDBCustomEdit::EditingChange() { TCustomEdit::SetReadOnly(!FDataLink->Editing()); }

void TqvDBCustomEdit::UpdateData() {
  if (TCustomEdit::ReadOnly()) return;
  TField* F = Field();
  if (HasPicture()) {
    if (!IsValidText(Text())) {
      TDataSet* DataSet = DataSource() != nullptr ? DataSource()->DataSet() : nullptr;
      // The dataset's handler takes precedence over the standard report. Only an exception stops
      // the update here; if neither raises one, the method carries on to write the text.
      if (TqvInvalidValueEvent Handler = qvGetInvalidValueEvent(DataSet)) Handler(DataSet, F);
      else ReportInvalidValue(F);
    }
  } else if (!IsEmptyMaskedText()) {
    ValidateEdit();
  }
  if (!Modified() || F == nullptr) return;
  if (IsMemoField()) {
    F->SetAsString(GetFieldText());
    return;
  }
  // Calculated and lookup fields are written without the record being in edit state, matching
  // EditCanModify, which allows them without starting an edit.
  if (!FDataLink->Editing() && !qvIsCalcOrLookupField(F)) return;
  String Value = GetFieldText();
  if (Value.empty()) {
    F->SetEditText(String());
    return;
  }
  if (dynamic_cast<TDateTimeField*>(F) != nullptr && qvIsValidDateText(Value)) {
    TDateTime Date = 0;
    if (qvScanDateTextPivot(Value, Date, 1950)) {
      TDateTime Whole = 0;
      // The date scan yields the day, so the time is taken from a second parse as the fraction of
      // a day: text ending in 06:00 adds 0.25. If that parse fails, the time is midnight.
      double Time = TryStrToDateTime(Value, Whole) ? std::fabs(Whole - std::trunc(Whole)) : 0;
      F->SetAsDateTime(Date + Time);
    }
    return;
  }
  // A mask with nothing typed still yields literals in the text, so the field is cleared rather
  // than given those characters.
  if (IsEmptyMaskedText()) {
    F->Clear();
    return;
  }
  String Format = GetDisplayFormat();
  // With a display format the text may carry its decoration, so it is parsed by that format.
  // Without one, the field converts the text itself through SetEditText.
  if (dynamic_cast<TNumericField*>(F) != nullptr && !Format.empty()) {
    double Number = 0;
    if (!qvDisplayTextToFloat(Value, Number, Format)) {
      // The text is no number: the user hears it and stays here; the field keeps its value.
      bool Integral = dynamic_cast<TFloatField*>(F) == nullptr;
      throw EConvertError("'" + Value + (Integral ? "' n'est pas une valeur entière correcte"_a
                                                  : "' n'est pas une valeur en virgule flottante correcte"));
    }
    if (dynamic_cast<TFloatField*>(F) != nullptr) F->SetAsFloat(Number);
    else F->SetAsInteger(int(std::lround(Number)));
    return;
  }
  F->SetEditText(Value);
}

bool TqvDBCustomEdit::EditCanModify() {
  TField* F = Field();
  // With no field there is no record to put into edit, so the edit may change freely.
  if (F == nullptr) return true;
  if (qvIsCalcOrLookupField(F) && !F->ReadOnly() && F->DataSet() != nullptr && F->DataSet()->CanModify())
    return true;
  return FDataLink->Edit();
}

void TqvDBCustomEdit::Reset() {
  // A bound edit goes back to the field's value through the link; an unbound one to the text saved
  // when it gained focus.
  if (Field() != nullptr || DataSource() != nullptr) FDataLink->Reset();
  else SetText(FSavedText);
  SelectAll();
  MarkModified(false);
  // The result is ignored; the call is for OnCheckValue, so handlers hear about the restored text.
  IsValidText(Text());
}

void TqvDBCustomEdit::Change() {
  // Text read while loading or shown by DataChange is not the user's change and must not mark the
  // edit modified.
  if (!ComponentState().Contains(csLoading) && !FShowingField) {
    if (DataSource() == nullptr) {
      MarkModified(true);
    } else if (FSettingTextFromPicture) {
      SetModified(true);
    } else if (DataSource()->State() == dsEdit || DataSource()->State() == dsInsert) {
      MarkModified(true);
    }
  }
  TqvCustomMaskEdit::Change();
}

void TqvDBCustomEdit::Loaded() {
  inherited::Loaded();
  TField* F = Field();
  // A stored limit equal to the field's size is treated as derived and zeroed, so that DataChange
  // can take it afresh from the field.
  if (F != nullptr && (F->DataType() == ftString || F->DataType() == ftWideString) && MaxLength() == F->Size())
    SetMaxLength(0);
  if (DataSource() == nullptr && !ReadOnly()) TCustomEdit::SetReadOnly(false);
}

void TqvDBCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The controller is not owned here; dropping the pointer when it is removed keeps the destructor
  // from using a freed object.
  if (Operation == opRemove && AComponent == FController && FController != nullptr) FController = nullptr;
}

// --- TqvDBCustomEdit: focus -------------------------------------------------------------------------

void TqvDBCustomEdit::SetFocusedState(bool Value) {
  if (FFocusedState == Value) return;
  FFocusedState = Value;
  if (GetEffectiveAlignment() != taLeftJustify && EditMask().empty()) Invalidate();
  // The reset makes the link send its data again, so the text switches between display and editing
  // form. An unbound edit has nothing to re-read and keeps its text for Reset.
  if (DataSource() != nullptr) FDataLink->Reset();
  else if (Value) FSavedText = Text();
}

void TqvDBCustomEdit::DoEnter() {
  inherited::DoEnter();
  if (ParentGrid("TqvDBGrid") != nullptr) SelectAll();
  if (DataSource() == nullptr) SetModified(false);
}

void TqvDBCustomEdit::DoExit() { inherited::DoExit(); }

void TqvDBCustomEdit::CMEnter(TMessage& Message) {
  SetEditRect();
  SetFocusedState(true);
  // Selecting comes after SetFocusedState, which may replace the text. A negative key state means
  // the left button is down, and then the click is left to place the caret.
  if (AutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TqvCustomMaskEdit::Dispatch(Message);
  if (!CanEditText()) Invalidate();
  if (IsTransparentFrame()) {
    // A focused edit paints its own background, so the transparent style is taken off the live
    // window; CMExit turns it on again and rebuilds the window.
    Frame()->UseTransparentStyle = false;
    if (HandleAllocated())
      SetWindowLongA(FHandle, GWL_EXSTYLE, GetWindowLongA(FHandle, GWL_EXSTYLE) & ~LONG(WS_EX_TRANSPARENT));
    Invalidate();
  }
  if (Frame()->Enabled()) Invalidate();
}

// The text goes into the field first: a refusal leaves the focus here and the exit goes no
// further.
void TqvDBCustomEdit::CMExit(TMessage& Message) {
  CommitToRecord();
  TqvCustomMaskEdit::Dispatch(Message);
  // After a refused exit the edit keeps its editing text and its selection.
  if (!FExitRefused) {
    SetFocusedState(false);
    SetSelStart(0);
  }
  String Format = GetDisplayFormat();
  if (Field() == nullptr && !Format.empty()) {
    double Number = 0;
    // Unbound text that doesn't parse as a number is left as typed. With the format "0.00", 3.5
    // becomes 3.50.
    if (TryStrToFloat(Text(), Number)) SetText(FormatFloat(Format, Number));
  }
  if (!CanEditText()) Invalidate();
  if (IsTransparentFrame()) {
    Frame()->UseTransparentStyle = true;
    RecreateWnd();
  }
  if (Frame()->Enabled()) {
    Invalidate();
    InvalidateFrameBackground(this);
  }
}
