// This file implements the editing of the grid engine: TqvInplaceEdit (the editor over the
// current cell, which checks typed characters against the field's picture mask), the edit hooks
// of the platform grid, and the embedded controls: a control of the form that a "ControlType"
// line names for a field (or the grid's own date picker), laid over the current cell and shown
// there in place of the editor. The grid never owns an embedded control (the date picker apart).
#include "Qvdbigrd.h"

#include <algorithm>

#include "Field.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "ScopeGuard.h"
#include "qvControlUtils.h"
#include "qvFieldSettings.h"
#include "qvPictureValidator.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"

// The class the grid makes its in-place date picker of, when the program links it.
static const char* const DateTimePickerClassName = "TqvDBDateTimePicker";

// --- TqvInplaceEdit ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvInplaceEdit)

TqvInplaceEdit::TqvInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {
  // The field is set directly, without SetWordWrap, as there is no window yet to make again;
  // CreateParams reads it when the window is made. An owner that is not such a grid leaves the
  // field at its default.
  if (auto* Grid = dynamic_cast<TqvCustomDBGrid*>(AOwner)) FWordWrap = Grid->Options().Contains(dgWordWrap);
}

TqvCustomDBGrid* TqvInplaceEdit::QvGrid() const { return dynamic_cast<TqvCustomDBGrid*>(Grid()); }

// Before the window exists the value is just stored, and CreateParams picks it up later.
void TqvInplaceEdit::SetWordWrap(bool Value) {
  // The window's style changes only when it is made again; a same value keeps the window.
  if (FWordWrap == Value && HandleAllocated()) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TqvInplaceEdit::CreateParams(TCreateParams& Params) {
  TInplaceEdit::CreateParams(Params);
  Params.Style &= ~DWORD(ES_AUTOVSCROLL | ES_WANTRETURN);
  // A borderless editor is multi-line even without word wrap, because Windows obeys EM_SETRECTNP,
  // which BoundsChanged and CMFontChanged send to set the text margins, in multi-line edit
  // controls only.
  if (BorderStyle() == bsNone || FWordWrap) Params.Style |= ES_MULTILINE;
  if (FWordWrap) {
    Params.Style |= ES_AUTOVSCROLL;
    // A multi-line edit control breaks its lines at the right edge only when it lacks
    // ES_AUTOHSCROLL, so this flag has to go for the text to wrap.
    Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  }
  // Over a right-to-left grid's cell the text stands at the right, as the cell shows it.
  if (TqvCustomDBGrid* G = QvGrid(); G != nullptr && G->UseRightToLeftAlignment()) Params.Style |= ES_RIGHT;
}

void TqvInplaceEdit::UpdateContents() {
  TInplaceEdit::UpdateContents();
  TqvCustomDBGrid* G = QvGrid();
  if (G == nullptr) return;
  int ACol = G->Col();
  // FCache is indexed by grid column and is filled by CacheColumnControls, so a column beyond its
  // end is simply taken as no link.
  bool Url = ACol < int(G->FCache.size()) && G->FCache[std::size_t(ACol)]->ControlKind == "URL-Link";
  // A link cell stays on one line whatever the grid's option says. Moving between a link column
  // and a wrapped one therefore makes the editor's window again.
  SetWordWrap(Url ? false : G->Options().Contains(dgWordWrap));
}

void TqvInplaceEdit::BoundsChanged() {
  if (!HandleAllocated()) return;
  TqvCustomDBGrid* G = QvGrid();
  if (G != nullptr && G->Col() < G->FixedCols() && G->Col() < G->LeftCol() &&
      !G->Options().Contains(dgColLinesDisableFixed)) {
    // One pixel further from the leading edge, and narrower (mirrored in a right-to-left grid).
    int Shrink = G->Options().Contains(dgColLines) ? 1 : 2;
    // Mirroring before and after the shift makes "+1" mean away from the leading edge in both
    // reading directions. For a left-to-right cell at left 10 and width 50, the editor runs from
    // 11 to 60 with dgColLines set (Shrink 1) and from 11 to 59 without it (Shrink 2).
    TRect At = G->MirroredRect(BoundsRect());
    At = G->MirroredRect(TRect(At.Left + 1, At.Top, At.Left + 1 + Width() - Shrink, At.Bottom));
    SetWindowPos(FHandle, HWND_TOP, At.Left, At.Top, At.Width(), At.Height(), SWP_NOREDRAW);
  }
  int Top = G != nullptr && G->Options().Contains(dgRowLinesDisableFixed) ? 1 : 2;
  // The text's margins, mirrored in a right-to-left grid so that the text sits where the mirrored
  // cell shows it.
  RECT R{1, Top, Width() - 2, Height()};
  if (G != nullptr && G->UseRightToLeftAlignment()) R = RECT{2, Top, Width() - 1, Height()};
  SendMessageA(FHandle, EM_SETRECTNP, 0, LPARAM(&R));
  SendMessageA(FHandle, EM_SCROLLCARET, 0, 0);
}

bool TqvInplaceEdit::UsesPictureMask() const { return FUseMask && !FPictureMask.empty(); }

// Reports whether the text satisfies the mask and tells OnCheckValue, without touching the
// editor's text. An empty text passes, as does any text when no mask is in use; with a mask, a
// merely incomplete match counts as a failure.
bool TqvInplaceEdit::ValidateText(const String& Text) {
  bool Result = true;
  if (!Text.empty() && UsesPictureMask()) {
    TqvPictureValidator Validator(FPictureMask, FAutoFill);
    // MatchPicture may rewrite the string it is given, so it works on a copy.
    String Checked = Text;
    Result = Validator.MatchPicture(Checked, false) == prComplete;
  }
  if (TqvCustomDBGrid* G = QvGrid(); G != nullptr && G->OnCheckValue) G->OnCheckValue(this, Result);
  return Result;
}

// Builds the text as it would stand after the key, leaving the editor unchanged, so that it can be
// checked before the key takes effect.
String TqvInplaceEdit::ComposeText(char Key) const {
  String Text = TControl::Text();
  // Both values are clamped to the text, since substr throws when its start lies past the end.
  int Start = std::clamp(SelStart(), 0, int(Text.size()));
  int Length = std::clamp(SelLength(), 0, int(Text.size()) - Start);
  if (Key == '\b') {
    if (Start > 0) Text.erase(std::size_t(Start - 1), 1);
    return Text;
  }
  // The character replaces the selection: in "1234" with Start 1 and Length 2, typing "x" gives
  // "1" + "x" + "4", that is "1x4".
  return Text.substr(0, std::size_t(Start)) + Key + Text.substr(std::size_t(Start + Length));
}

void TqvInplaceEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TqvCustomDBGrid* G = QvGrid();
  bool Caret = Key == VK_HOME || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT;
  if (G != nullptr && Caret && !Shift.Contains(ssCtrl) && G->EditorTextRefused()) {
    // A text its field refused is corrected here: the caret's keys move the caret, never to
    // another cell (a grid that always shows its editor moves there at the text's edges).
    if (G->OnKeyDown) G->OnKeyDown(G, Key, Shift);
    // The grid's handler may have set Key to 0 to swallow it. The call names TCustomMaskEdit to
    // step over TInplaceEdit's own handling, which could pass the key to the grid.
    if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  if (G != nullptr) {
    // A right-to-left grid whose editor always shows takes Left and Right from the editor at the
    // text's edges (or with Ctrl): Left past its start, Right past its end, as the grid turns them.
    if (G->UseRightToLeftAlignment() && G->Options().Contains(dgAlwaysShowEditor) &&
        (Key == VK_LEFT || Key == VK_RIGHT)) {
      // In a text of 3 characters, Left goes to the grid with the caret at 0 or with all of 0 to 3
      // selected, and Right with the caret at 3 or with all selected. A partial selection such as
      // 1 to 3 stays with the editor, where the key just collapses it.
      int Start = SelStart(), End = Start + SelLength(), Length = int(TControl::Text().size());
      bool AtEdge = Key == VK_LEFT ? Start == 0 && (End == 0 || End == Length)
                                   : (Start == 0 || Start == End) && End == Length;
      if (Shift.Contains(ssCtrl) || AtEdge) {
        G->KeyDown(Key, Shift);
        Key = 0;
        return;
      }
    }
    bool EnterToTab = Key == VK_RETURN && G->KeyOptions.Contains(dgEnterToTab);
    bool CtrlDelete = Key == VK_DELETE && Shift.Contains(ssCtrl);
    // Escape goes to the grid, which gives the cell its value back or cancels the record.
    if (EnterToTab || CtrlDelete || Key == VK_ESCAPE) {
      // For these two keys the focus goes back to the grid before it acts on the key; the
      // qualified name calls the base class's SetFocus even if the grid overrides it. Escape
      // leaves the focus where it is.
      if (EnterToTab || CtrlDelete) G->TWinControl::SetFocus();
      G->KeyDown(Key, Shift);
      // A zero key tells the caller that the key is used up, so the editor does not act on it a
      // second time.
      Key = 0;
      // The grid's handling of the key may have destroyed the editor's window, hence the fresh
      // test of the handle.
      if (HandleAllocated()) InvalidateShownWindow(FHandle, nullptr, true);
      return;
    }
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TqvInplaceEdit::KeyUp(WORD& Key, TShiftState Shift) {
  TqvCustomDBGrid* G = QvGrid();
  // KeyPress turns the carriage return into a tab under the same option, so the release is
  // reported as Tab as well.
  if (G != nullptr && Key == VK_RETURN && G->KeyOptions.Contains(dgEnterToTab)) Key = VK_TAB;
  TInplaceEdit::KeyUp(Key, Shift);
  // Delete sends no character and so does not pass through KeyPress. By the time it is released
  // the edit control has removed the text, and what is left can be checked.
  if (G != nullptr && Key == VK_DELETE && G->OnCheckValue) ValidateText(TControl::Text());
}

void TqvInplaceEdit::KeyPress(char& Key) {
  TqvCustomDBGrid* G = QvGrid();
  if (G != nullptr && G->KeyOptions.Contains(dgEnterToTab) && Key == '\r') Key = '\t';
  TInplaceEdit::KeyPress(Key);
  // The inherited handler sets Key to 0 when it refuses the character, and a refused character
  // must not reach the mask.
  if (Key == 0 || G == nullptr) return;
  if (Key == '\n') {
    // Ctrl+Enter arrives as a line feed, which has no place in a number, so it is dropped for
    // float fields and let through for the others.
    if (TField* Field = G->SelectedField(); Field != nullptr && Field->InheritsFrom(TFloatField::StaticClass())) {
      Key = 0;
      return;
    }
  }
  if (UsesPictureMask()) PictureKeyPress(Key);
}

// Tries the typed character against the mask and either writes the resulting text itself, setting
// Key to 0, or leaves Key for the edit control to insert. KeyPress calls it only when there is a
// grid and a mask, and G is used here without a null test on that ground.
void TqvInplaceEdit::PictureKeyPress(char& Key) {
  TqvCustomDBGrid* G = QvGrid();
  unsigned char Code = static_cast<unsigned char>(Key);
  // A backspace is not refused, whatever the mask says: the text it will leave is checked and
  // reported, and Key stays set so that the edit control does the deleting.
  if (Code == 8) {
    if (G->OnCheckValue) ValidateText(ComposeText('\b'));
    return;
  }
  if (Code <= 31) return;
  String Old = TControl::Text();
  int OldLength = int(Old.size());
  int Start = SelStart();
  int Length = SelLength();
  String New = ComposeText(Key);
  // With MaxLength 5 and five characters present, one more would make six. Key is left to the edit
  // control, which holds to its own limit, and the mask is not consulted.
  if (MaxLength() > 0 && int(New.size()) > MaxLength() && OldLength < int(New.size())) return;
  TqvPictureValidator Validator(FPictureMask, FAutoFill);
  String Checked = New;
  int Result = Validator.MatchPicture(Checked, FAutoFill);
  if (FAutoFill && qvClassInheritsFrom(G->ClassType(), "TqvDBGrid") && !G->PatchFlags.NoAutoFillRetry &&
      Result == prError) {
    // A blank at the caret may let the typed character follow a literal.
    String Blank = ComposeText(' ');
    TqvPictureValidator Retry(FPictureMask, FAutoFill);
    String BlankChecked = Blank;
    if (Retry.MatchPicture(BlankChecked, FAutoFill) != prError) {
      // The validator accepted the text with the blank and may have filled in more. The typed
      // character goes at the end of that text and the whole is matched again; if that fails too,
      // Result is prError and the character is treated as refused below.
      Checked = BlankChecked + Key;
      TqvPictureValidator Again(FPictureMask, FAutoFill);
      Result = Again.MatchPicture(Checked, FAutoFill);
    }
  }
  bool AllSelected = Length == OldLength && OldLength > 0;
  bool Passes = true;
  switch (Result) {
    case prComplete: {
      SetText(Checked);
      // The grid's record of the editor's text is brought in line with the text just set.
      G->FLastEditorText = Checked;
      // The caret moves by as much as the text grew: with "12" and the caret at 2, a result of
      // "123" puts it at 3, and a filled-in "123-" puts it at 4. When a selected character was
      // replaced and the length is the same, it moves one place on from Start.
      int Caret = AllSelected ? int(Checked.size())
                              : int(Checked.size()) > OldLength ? Start + (int(Checked.size()) - OldLength) : Start + 1;
      SetSelStart(Caret);
      SetSelLength(0);
      // The character is already in the text just set; left in Key, it would be inserted again by
      // the edit control.
      Key = 0;
      break;
    }
    // A text that could still grow into a full match is accepted in the same way, but is reported
    // to OnCheckValue as not passing.
    case prIncomplete: {
      SetText(Checked);
      G->FLastEditorText = TControl::Text();
      int Caret = AllSelected ? int(Checked.size()) : Start + (int(Checked.size()) - OldLength);
      SetSelStart(Caret);
      SetSelLength(0);
      Key = 0;
      Passes = false;
      break;
    }
    case prError:
      // In "1234" with the caret at 2, text follows the caret, so the character is let in and the
      // text reported as not passing. With the caret at the end, the character is dropped with a
      // beep and OnCheckValue is not called.
      if (Start + Length < OldLength) {
        Passes = false;
      } else {
        Key = 0;
        MessageBeep(0);
        return;
      }
      break;
    default: break;
  }
  if (G->OnCheckValue) G->OnCheckValue(this, Passes);
}

void TqvInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE: WMPaste(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    default: TInplaceEdit::Dispatch(Message); break;
  }
}

void TqvInplaceEdit::WMPaste(TMessage& Message) {
  TInplaceEdit::Dispatch(Message);
  // Called for its effect, not its answer: it puts the record into edit and marks the link as
  // modified, as a typed change would.
  if (TqvCustomDBGrid* G = QvGrid()) G->CanEditModify();
}

// Loads the mask of the selected field each time the editor gains the focus. KeyPress and
// ValidateText work with these stored values, so a mask changed while the editor has the focus
// takes effect at the next entry.
void TqvInplaceEdit::WMSetFocus(TMessage& Message) {
  TInplaceEdit::Dispatch(Message);
  TqvCustomDBGrid* G = QvGrid();
  if (G == nullptr || G->FDataLink->DataSet() == nullptr) return;
  TField* Field = G->SelectedField();
  if (Field == nullptr) return;
  String Mask;
  bool AutoFill = false, UseMask = false;
  qvGetPictureMaskInfo(qvGetPictureMaskSource(G, G->FDataLink->DataSet()), Field->FieldName(), false, Mask, AutoFill,
                       UseMask);
  FPictureMask = Mask;
  FAutoFill = AutoFill;
  FUseMask = UseMask;
  AllowInvalidExit = false;
  // The field's own text is checked, not the editor's, so OnCheckValue learns on entry whether the
  // stored value fits the mask.
  ValidateText(Field->Text());
}

void TqvInplaceEdit::CMFontChanged(TMessage& Message) {
  TInplaceEdit::Dispatch(Message);
  if (!HandleAllocated()) return;
  // A borderless editor draws its text 2 pixels in from the left and top: with a client area of 80
  // by 20 the text rectangle is (2, 2, 79, 20). With a border the margin there is 0.
  int M = BorderStyle() == bsNone ? 2 : 0;
  RECT R{M, M, ClientWidth() - 1, ClientHeight()};
  SendMessageA(FHandle, EM_SETRECTNP, 0, LPARAM(&R));
}

// --- The edit hooks of the platform grid ------------------------------------------------------

TInplaceEdit* TqvCustomDBGrid::CreateEditor() { return new TqvInplaceEdit(this); }

bool TqvCustomDBGrid::CanEditAcceptKey(char Key) {
  TField* Field = SelectedField();
  return FDataLink->Active() && GetFieldCount() > 0 && Field != nullptr && Field->IsValidChar(Key);
}

// Zero stands for no limit, which is also how PictureKeyPress reads MaxLength. Only string fields
// give a limit, their size.
int TqvCustomDBGrid::GetEditLimit() {
  TField* Field = SelectedField();
  return Field != nullptr && Field->DataType() == ftString ? Field->Size() : 0;
}

String TqvCustomDBGrid::GetEditMask(int ACol, int) {
  if (!FDataLink->Active()) return String();
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  return Field != nullptr ? Field->EditMask() : String();
}

String TqvCustomDBGrid::GetEditText(int ACol, int) {
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  // The text handed to the editor is remembered as the starting point; SetEditText and
  // PictureKeyPress replace it as the user types.
  FLastEditorText = Field != nullptr ? Field->Text() : String();
  return FLastEditorText;
}

// The text is only remembered here; the field is not written.
void TqvCustomDBGrid::SetEditText(int, int, const String& Value) { FLastEditorText = Value; }

// Asks for permission and also acts: when nothing forbids the change it puts the record into edit.
// The answer is true only if the link really is editing afterwards, so a dataset that refuses the
// edit gives false.
bool TqvCustomDBGrid::CanEditModify() {
  TDataSet* Set = FDataLink->DataSet();
  if (Set == nullptr || !FDataLink->Active()) return false;
  // Bof and Eof are both true when there are no records. Editing would then have to add one, which
  // is allowed only with dgAllowInsert; a dataset already out of browse state, as during an
  // insert, passes.
  if (Set->Bof() && Set->Eof() && Set->State() == dsBrowse && !KeyOptions.Contains(dgAllowInsert)) return false;
  if (ReadOnly || FDataLink->ReadOnly() || GetFieldCount() == 0) return false;
  TField* Field = SelectedField();
  if (Field == nullptr) return false;
  bool CalculatedAllowed = EditCalculated && Field->Calculated() && !Field->ReadOnly();
  // A field that cannot be modified may still be edited in two cases: a calculated field when
  // EditCalculated is on, and a lookup field whose cell the helper accepts.
  if (!Field->CanModify() && !CalculatedAllowed && !qvLookupCellEditable(Field)) return false;
  if (GetColumn(SelectedIndex())->ReadOnly()) return false;
  // The record's edit may read the dataset through (a handler before the edit), which loads the
  // editor again with its whole text selected: the key or the paste that asked for the edit then
  // replaced the text rather than go where the caret was. The caret is put back where it stood.
  TInplaceEdit* Editor = InplaceEditor() != nullptr && InplaceEditor()->HandleAllocated() ? InplaceEditor() : nullptr;
  bool WasEditing = FDataLink->Editing();
  String Text = Editor != nullptr ? Editor->Text() : String();
  int Start = Editor != nullptr ? Editor->SelStart() : 0, Length = Editor != nullptr ? Editor->SelLength() : 0;
  FDataLink->Edit();
  // The old caret position means something only in the same editor with the same text. If this
  // call did not start the edit, there was no reload to make up for and the caret is left alone.
  if (Editor != nullptr && !WasEditing && InplaceEditor() == Editor && Editor->Text() == Text) {
    Editor->SetSelStart(Start);
    Editor->SetSelLength(Length);
  }
  bool Editing = FDataLink->Editing();
  if (Editing) FDataLink->SetModified(true);
  return Editing;
}

bool TqvCustomDBGrid::CanEditShow() {
  // The platform grid's conditions come first; the tests below can only take the permission away,
  // for cells that have another means of showing or editing their value.
  if (!TCustomGrid::CanEditShow()) return false;
  if (IsMemoCell(Col(), Row()) || HasEmbeddedControl(Col(), Row())) return false;
  if (FOptions.Contains(dgAlwaysShowEditor) && !IsActiveControl() && InplaceEditor() != nullptr &&
      !InplaceEditor()->Visible())
    return false;
  return true;
}

void TqvCustomDBGrid::ShowEditorIfAllowed() {
  if (EditControlOptions.Contains(ecoDisableEditorIfReadOnly) && GetColumn(SelectedIndex())->ReadOnly()) return;
  ShowEditor();
}

// --- Embedded controls ------------------------------------------------------------------------

TStrings* TqvCustomDBGrid::GetControlTypeList() const {
  TDataSet* Set = FDataLink != nullptr ? FDataLink->DataSet() : nullptr;
  // A dataset without a list of its own falls through to the grid's list.
  if (ControlInfoInDataset && Set != nullptr)
    if (TStrings* List = qvGetControlTypeList(Set)) return List;
  return FControlType;
}

void TqvCustomDBGrid::GetControlType(const String& FieldName, String& Kind, String& Params) const {
  TDataSet* Set = FDataLink != nullptr ? FDataLink->DataSet() : nullptr;
  // Must choose between dataset and grid just as GetControlTypeList does, or the two would read
  // different settings for one field.
  TObject* Source = ControlInfoInDataset && Set != nullptr && qvGetControlTypeList(Set) != nullptr
                        ? static_cast<TObject*>(Set)
                        : static_cast<TObject*>(const_cast<TqvCustomDBGrid*>(this));
  qvGetControlType(Source, FieldName, Kind, Params);
  // Only kinds that name a control are cleared; kinds the grid deals with by itself, such as
  // "CheckBox", survive the option.
  if (EditControlOptions.Contains(ecoDisableCustomControls) && qvIsEditControlKind(Kind)) Kind.clear();
}

// Finds a control by a plain or dotted name. "Edit1" is looked up on the form; "A.Edit1" is looked
// up inside A when A is a frame on that form, and otherwise among the components of the dataset's
// owner. The result is null if the component found is not a windowed control.
TWinControl* TqvCustomDBGrid::FindCellControl(const String& Name) const {
  TComponent* Root = EditControlOptions.Contains(ecoSearchOwnerForm)
                         ? static_cast<TComponent*>(qvGetOwnerForm(const_cast<TqvCustomDBGrid*>(this)))
                         : static_cast<TComponent*>(GetParentForm(this));
  if (Root == nullptr || Name.empty()) return nullptr;
  std::size_t Dot = Name.find('.');
  TComponent* Found = nullptr;
  if (Dot == String::npos) {
    Found = Root->FindComponent(Name);
  } else {
    String A = Name.substr(0, Dot), B = Name.substr(Dot + 1);
    if (B.empty()) return nullptr;
    TComponent* Outer = Root->FindComponent(A);
    if (Outer != nullptr && qvClassInheritsFrom(Outer->ClassType(), "TCustomFrame")) {
      Found = Outer->FindComponent(B);
    } else {
      TDataSet* Set = FDataLink != nullptr ? FDataLink->DataSet() : nullptr;
      if (Set != nullptr && Set->Owner() != nullptr) Found = Set->Owner()->FindComponent(B);
    }
  }
  return dynamic_cast<TWinControl*>(Found);
}

bool TqvCustomDBGrid::GetCellControl(int ACol, int ARow, TWinControl*& Control) {
  Control = nullptr;
  if (DataColOf(ACol) < 0 || DataRowOf(ARow) < 0) return false;
  // A row without a record (the empty row of an empty dataset) has no value to edit.
  if (DataRowOf(ARow) >= FDataLink->RecordCount()) return false;
  return GetColumnControl(ACol, Control);
}

// Finds the control for a whole column, whatever the row: first the one its "ControlType" line
// names, then the date picker for a date field. It can create the picker as a side effect, which
// HasEmbeddedControl avoids.
bool TqvCustomDBGrid::GetColumnControl(int ACol, TWinControl*& Control) {
  Control = nullptr;
  if (EditControlOptions.Contains(ecoDisableCustomControls) || DataColOf(ACol) < 0) return false;
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  if (Field == nullptr) return false;
  if (TStrings* Lines = GetControlTypeList()) {
    for (int i = 0; i < Lines->Count(); ++i) {
      TqvLineParts Parts(Lines->Strings(i), ';');
      // A line reads field;kind;control, followed by further parts. A line for the field with a
      // kind that names no control is passed over, so a later line may still match.
      if (Parts.Part(0) != Field->FieldName() || !qvIsEditControlKind(Parts.Part(1))) continue;
      TWinControl* Found = FindCellControl(Parts.Part(2));
      if (Found != nullptr) {
        TCustomForm* Form = GetParentForm(Found);
        // A control that sits on a record view form is not taken into the grid; a date field then
        // falls back to the picker.
        if (Form == nullptr || !qvClassInheritsFrom(Form->ClassType(), "TqvRecordViewForm")) Control = Found;
      }
      // The first matching line decides, even if its control was not found.
      break;
    }
  }
  if (Control == nullptr && !EditControlOptions.Contains(ecoDisableDateTimePicker) &&
      Field->InheritsFrom(TDateTimeField::StaticClass())) {
    Control = NeededDateTimePicker();
  }
  return Control != nullptr;
}

bool TqvCustomDBGrid::CellControlsActive() const {
  if (EditControlOptions.Contains(ecoDisableCustomControls)) return false;
  // In a grid that cannot be edited, embedded controls are used only for columns marked to show
  // theirs at all times. FCache may be shorter than the column count before the first layout,
  // hence the bounds test.
  if (!CanEditGrid()) {
    int ACol = Col();
    if (ACol >= int(FCache.size()) || !FCache[std::size_t(ACol)]->AlwaysShow) return false;
  }
  return !ComponentState().Contains(csDesigning) && !FOptions.Contains(dgRowSelect);
}

// Makes the current cell's control FCellControl and moves it over the cell. The control becomes
// FCellControl even when it is not moved because its parent is not the grid.
void TqvCustomDBGrid::AlignCellControl() {
  TWinControl* Control = nullptr;
  if (!GetCellControl(Col(), Row(), Control) || !CellControlsActive()) return;
  FCellControl = Control;
  // The grid does not own the control, so it asks to be told when the control is destroyed;
  // otherwise FCellControl could be left pointing at freed memory.
  FCellControl->FreeNotification(this);
  if (ComponentState().Contains(csDesigning) || Control->Parent() != this) return;
  TRect Cell;
  GetCellBounds(Col(), Row(), Cell);
  if (Cell.IsEmpty()) return;
  // The control is a window of its own: over a right-to-left grid's cell, it stands mirrored.
  Cell = MirroredRect(Cell);
  // The height is not compared, so a control that keeps a height of its own does not have its
  // bounds set again on each call.
  if (Control->Top() != Cell.Top || Control->Left() != Cell.Left || Control->Left() + Control->Width() != Cell.Right)
    Control->SetBounds(Cell.Left, Cell.Top, Cell.Width(), Cell.Height());
}

void TqvCustomDBGrid::CacheColumnControls() {
  for (TqvCacheColInfoItem* Item : FCache) delete Item;
  FCache.clear();
  for (int C = 0; C < ColCount(); ++C) {
    auto* Item = new TqvCacheColInfoItem;
    // An item is added for every grid column, even one without a field, so that FCache can be
    // indexed by Col().
    FCache.push_back(Item);
    int DataCol = DataColOf(C);
    TField* Field = DataCol >= 0 && DataCol < GetFieldCount() ? GetFields(DataCol) : nullptr;
    if (Field == nullptr) continue;
    GetControlType(Field->FieldName(), Item->ControlKind, Item->Params);
    if (!qvIsEditControlKind(Item->ControlKind)) continue;
    TqvLineParts Parts(Item->Params, ';');
    // Params holds what follows the kind: for the line "City;kind;Combo1;T", part 0 is "Combo1"
    // and part 1 is "T", which marks the control as shown at all times.
    Item->AlwaysShow = Parts.Part(1) == "T";
    // The column's control, whether or not the dataset holds records yet: the cache lasts until the
    // next layout, and records may come before it.
    TWinControl* Control = nullptr;
    // The date picker is one control shared by all date columns, so it is not cached as the
    // control of any single one.
    if (GetColumnControl(C, Control) && Control != FDateTimePicker) {
      Item->Control = Control;
      Control->FreeNotification(this);
      // Shown over its cells only, the control draws no border of its own there, whichever way it
      // is placed: one declared inside the grid is never given another parent, so placing it in
      // a cell would not take its border away, and its border and button would leave the text
      // less room than the column gives it.
      qvSetControlBorderStyle(Control, false);
    } else {
      // Without a usable control the column is treated as plain, so later readers of the cache do
      // not count on a control that is not there.
      Item->AlwaysShow = false;
      Item->ControlKind.clear();
    }
  }
}

// Answers from the settings alone, without making the picker or checking that the row has a
// record. CanEditShow uses it to keep the text editor away from such cells.
bool TqvCustomDBGrid::HasEmbeddedControl(int ACol, int ARow) {
  if (DataColOf(ACol) < 0 || DataRowOf(ARow) < 0) return false;
  TField* Field = GetFieldByDataCol(DataColOf(ACol));
  if (Field == nullptr) return false;
  String Kind, Params;
  GetControlType(Field->FieldName(), Kind, Params);
  if (Kind == "Bitmap" || Kind == "ImageIndex" || Kind == "CheckBox") return true;
  if (qvIsEditControlKind(Kind)) return FindCellControl(TqvLineParts(Params, ';').Part(0)) != nullptr;
  // The date picker, when the program has one to make.
  return !EditControlOptions.Contains(ecoDisableDateTimePicker) && Field->InheritsFrom(TDateTimeField::StaticClass()) &&
         (FDateTimePicker != nullptr || GetClass(DateTimePickerClassName) != nullptr);
}

void TqvCustomDBGrid::CreateDateTimePicker() {
  TClass Class = GetClass(DateTimePickerClassName);
  if (Class == nullptr || Class->Factory == nullptr) return;
  TObject* Made = Class->Create(this);
  FDateTimePicker = dynamic_cast<TWinControl*>(Made);
  // A class registered under that name that is not a windowed control cannot be used, and the
  // object is freed at once.
  if (FDateTimePicker == nullptr) delete Made;
}

void TqvCustomDBGrid::DoCreateDateTimePicker(TWinControl* ADateTimePicker) {
  if (OnCreateDateTimePicker) OnCreateDateTimePicker(this, ADateTimePicker);
}

TWinControl* TqvCustomDBGrid::NeededDateTimePicker() {
  // The picker is made on first need and then kept, so OnCreateDateTimePicker runs once for it.
  if (FDateTimePicker == nullptr && GetClass(DateTimePickerClassName) != nullptr) {
    CreateDateTimePicker();
    if (FDateTimePicker != nullptr) DoCreateDateTimePicker(FDateTimePicker);
  }
  return FDateTimePicker;
}

// Binds the control to the grid's data source and the selected field, then aligns it. The parent
// has to be set first, because AlignCellControl does not move a control whose parent is not the
// grid. Source and field are set only when they differ.
void TqvCustomDBGrid::PrepareCellControl(TWinControl* Control) {
  if (Control->Parent() != this) Control->SetParent(this);
  if (qvGetControlDataSource(Control) != GetDataSource()) qvSetControlDataSource(Control, GetDataSource());
  TField* Field = SelectedField();
  String Name = Field != nullptr ? Field->FieldName() : String();
  if (!qvSameText(qvGetControlDataField(Control), Name)) qvSetControlDataField(Control, Name);
  qvSetControlBorderStyle(Control, false);
  AlignCellControl();
}

void TqvCustomDBGrid::PositionCellControl() {
  if (ComponentState().Contains(csDesigning) || FOptions.Contains(dgRowSelect) || !FDataLink->Active()) return;
  TWinControl* Control = nullptr;
  // GetCellControl may return the date picker itself, which is excluded here because it needs the
  // extra steps below.
  if (GetCellControl(Col(), Row(), Control) && Control != FDateTimePicker && CellControlsActive()) {
    PrepareCellControl(Control);
    return;
  }
  TField* Field = SelectedField();
  if (EditControlOptions.Contains(ecoDisableDateTimePicker) || Field == nullptr ||
      !Field->InheritsFrom(TDateTimeField::StaticClass()))
    return;
  if (NeededDateTimePicker() == nullptr) return;
  bool ReadOnlyPicker = Field->ReadOnly() || GetColumn(SelectedIndex())->ReadOnly();
  // The picker is known here only as a TWinControl, so its ReadOnly property is reached by name,
  // and only if its class publishes one.
  if (IsPublishedProp(FDateTimePicker, "ReadOnly")) SetOrdProp(FDateTimePicker, "ReadOnly", ReadOnlyPicker ? 1 : 0);
  // Hidden first, so that it is not seen changing field and place; UpdateCellEditor shows it
  // again.
  FDateTimePicker->SetVisible(false);
  PrepareCellControl(FDateTimePicker);
  FDateTimePicker->HandleNeeded();
  FDateTimePicker->Perform(WM_SIZE);
}

// Hides the current control, first taking the focus back to the grid if it lies inside the
// control. It throws EAbort when the focus cannot be moved, so a caller must expect that the
// control may stay.
void TqvCustomDBGrid::HideCustomControl() {
  if (FCellControl == nullptr || !FCellControl->Visible() || FCellControl->Parent() != this) return;
  HWND Focus = GetFocus();
  bool HasFocusWithin = FCellControl->HandleAllocated() && Focus != nullptr &&
                        (Focus == FCellControl->Handle() || IsChild(FCellControl->Handle(), Focus));
  TWinControl* Active = Screen != nullptr ? Screen->ActiveControl() : nullptr;
  // The form's active control can lie inside the embedded control although the Windows focus does
  // not, and that counts as focus within too.
  if (!HasFocusWithin && Active != nullptr && Active != FCellControl && FCellControl->ContainsControl(Active))
    HasFocusWithin = true;
  if (HasFocusWithin) {
    // The control goes past the right edge before it loses the focus, so it is out of sight while
    // the focus changes: in a client area 400 wide, its left becomes 410.
    FCellControl->SetLeft(ClientWidth() + 10);
    TWinControl::SetFocus();
    // Something kept the focus from reaching the grid. EAbort stops the caller's action without an
    // error message.
    if (GetFocus() != FHandle) throw EAbort(String());
  }
  // The earlier value is put back even if hiding the control throws.
  TScopeGuard Restore([&, Saved = SuppressCustomControlHiding] { SuppressCustomControlHiding = Saved; });
  SuppressCustomControlHiding = true;
  FCellControl->SetVisible(false);
}

// Settles what shows over the current cell: the text editor for a plain cell in a focused grid
// that always shows its editor, the embedded control if FCellControl is set, or neither.
// FCellControlPlacedInPaint, set by PlaceCellControl, tells whether the control already stands
// over its cell.
void TqvCustomDBGrid::UpdateCellEditor() {
  if (!HandleAllocated()) return;
  bool Focused = GetFocus() == FHandle;
  if (Focused && !FSuppressEditorOnMove && !IsMemoCell(Col(), Row()) && FOptions.Contains(dgAlwaysShowEditor) &&
      !HasEmbeddedControl(Col(), Row())) {
    FCellControl = nullptr;
    if (InplaceEditor() != nullptr && InplaceEditor()->Visible() && InplaceEditor()->Focused()) InplaceEditor()->Invalidate();
    else ShowEditorIfAllowed();
    FCellControlPlacedInPaint = false;
    return;
  }
  if (FCellControl == nullptr) {
    if (InplaceEditor() != nullptr && InplaceEditor()->Focused()) InplaceEditor()->Invalidate();
    FCellControlPlacedInPaint = false;
    return;
  }
  if (FHasFocus && FCellControl->Parent() == this) {
    if (!FCellControl->Visible()) {
      // A control not yet placed by painting is shown beyond the grid's right edge, so it does not
      // flash up over the cell it was last used in.
      if (!FCellControlPlacedInPaint) FCellControl->SetLeft(Width() + 10);
      FCellControl->SetVisible(true);
      // Loading the text may have marked the edit as modified, though the user has typed nothing.
      if (auto* Edit = dynamic_cast<TCustomEdit*>(FCellControl)) Edit->SetModified(false);
    }
    if (FCellControlPlacedInPaint) {
      TCustomForm* Form = GetParentForm(this);
      bool FocusWithin = Form != nullptr ? Form->ActiveControl() == this : (Focused || IsChild(FHandle, GetFocus()));
      // Focus moves into the control only if this form is the active one and the focus is already
      // in the grid, so a repaint does not pull it away from elsewhere.
      if (FOptions.Contains(dgAlwaysShowEditor) && Screen != nullptr && Form == Screen->ActiveForm() && FocusWithin &&
          FCellControl->CanFocus())
        FCellControl->SetFocus();
      // Repaints the control's own window; the grid is not repainted with it (it would place the
      // control again and come back here).
      FCellControl->Invalidate();
    }
    if (InplaceEditor() != nullptr) InplaceEditor()->Hide();
  }
  // The mark holds for one pass; the next paint has to set it again.
  FCellControlPlacedInPaint = false;
}

// Puts the current cell's control over it during painting and returns true only when the control
// was given the cell's text and stands in place. On false FCellControl may still have been set,
// for UpdateCellEditor to use.
bool TqvCustomDBGrid::PlaceCellControl(int ACol, int ARow, TGridDrawState AState) {
  // Setting the text, parent or bounds below can cause another paint, which would come back here;
  // the flag stops that.
  if (FPlacingCellControl || FDrawingDragImage || ACol != Col() || ARow != Row() || !FDataLink->Active()) return false;
  FPlacingCellControl = true;
  TScopeGuard Restore([&] { FPlacingCellControl = false; });
  TWinControl* Control = nullptr;
  if (!GetCellControl(ACol, ARow, Control) || !CellControlsActive()) return false;
  FCellControl = Control;
  FCellControl->FreeNotification(this);
  FCellControlPlacedInPaint = true;
  if (ComponentState().Contains(csDesigning) || !AState.Contains(gdSelected)) return false;
  TCustomForm* Form = GetParentForm(this);
  TRect Cell;
  GetCellBounds(ACol, ARow, Cell);
  if (Cell.IsEmpty()) return false;
  Cell = MirroredRect(Cell);
  bool BoundsDiffer = Control->Left() != Cell.Left || Control->Left() + Control->Width() != Cell.Right ||
                      Control->Top() != Cell.Top;
  // The user may be typing in a control that is active, so it is moved if necessary but its text
  // is not replaced.
  if (Control->Parent() == this && Form != nullptr && Form->ActiveControl() == Control) {
    if (BoundsDiffer) Control->SetBounds(Cell.Left, Cell.Top, Cell.Width(), Cell.Height());
    return false;
  }
  int DataRow = DataRowOf(ARow);
  bool Highlight = AState.Contains(gdSelected) ||
                   (DataRow == CurrentDataRow() && FPaintOptions->ActiveRecordColor() != clNone);
  if (!Highlight || !(FOptions.Contains(dgAlwaysShowSelection) || FHasFocus) || Form == nullptr ||
      Form->ActiveControl() != this)
    return false;
  String Text;
  {
    // Reading another row's value means moving the link's active record for a moment. The guard
    // puts it back on every way out, including an exception.
    int Saved = FDataLink->ActiveRecord();
    TScopeGuard RestoreRecord([&] { FDataLink->SetActiveRecord(Saved); });
    SetActiveRecordFor(DataRow);
    TField* Field = GetFieldByDataCol(DataColOf(ACol));
    // A lookup combo is given the field's stored value, while other controls get the text the cell
    // displays.
    if (Field != nullptr && qvClassInheritsFrom(Control->ClassType(), "TqvDBCustomLookupCombo")) Text = Field->AsString();
    else Text = GetFieldDisplayTextW(DataColOf(ACol));
  }
  // Plain text would wipe out the formatting of a rich edit, so it is left alone, and an equal
  // text is not set again.
  if (!qvClassInheritsFrom(Control->ClassType(), "TqvCustomRichEdit") && Control->Text() != Text) Control->SetText(Text);
  if (Control->Parent() != this) {
    Control->SetParent(this);
    qvSetControlBorderStyle(Control, false);
  }
  if (BoundsDiffer) Control->SetBounds(Cell.Left, Cell.Top, Cell.Width(), Cell.Height());
  return true;
}
