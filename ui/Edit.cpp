// This file implements TCustomEdit and TEdit over the native single-line EDIT control: border,
// character case, selection, length limit, password character, read-only state, the modified
// flag, the clipboard and undo, and the change notification.
#include "StdCtrls.h"

#include "ScopeGuard.h"

// Wraps the native single-line EDIT window, keeping each setting in a field so that it holds with
// or without a window. Setters for the border, the hidden selection and OEM conversion make the
// window again; the other setters alter the live one. CreateParams turns the fields into styles,
// CreateWnd sends what no style carries, and DestroyWnd reads the modified flag and selection back
// for the next window. A change is told through Change by one of three routes: the window's own
// report, a text set through the window, or a text set without one. FCreating and FSettingText
// keep these from telling a change twice or during creation.
VELBOR_IMPLEMENT_CLASS(TCustomEdit)
VELBOR_PUBLISHED(TCustomEdit,
  Prop("AutoSelect", &Self::AutoSelect).Default(true),
  Prop("AutoSize", &Self::AutoSize, &Self::SetAutoSize).Default(true),
  Prop("BorderStyle", &Self::BorderStyle, &Self::SetBorderStyle).Default(bsSingle),
  Prop("CharCase", &Self::CharCase, &Self::SetCharCase).Default(ecNormal),
  Prop("Ctl3D", &Self::Ctl3D, &Self::SetCtl3D).Default(true),
  Prop("HideSelection", &Self::HideSelection, &Self::SetHideSelection).Default(true),
  Prop("MaxLength", &Self::MaxLength, &Self::SetMaxLength).Default(0),
  Prop("OEMConvert", &Self::OEMConvert, &Self::SetOEMConvert).Default(false),
  Prop("PasswordChar", &Self::PasswordChar, &Self::SetPasswordChar).Default(char(0)),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("OnChange", &Self::OnChange))

VELBOR_IMPLEMENT_CLASS(TEdit)

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  // The native control captures the mouse and reports clicks itself.
  ControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  TControl::SetAutoSize(true);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // CreateParams alone applies the border, so the window is made again; AdjustSize follows because
  // CanAutoSize allows a different height for each border.
  RecreateWnd();
  AdjustSize();
}

void TCustomEdit::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  RecreateWnd();
  AdjustSize();
}

// Going back to ecNormal leaves the letters as they stand: the case they were typed in is not
// kept.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (HandleAllocated()) {
    // Both case bits are cleared first, so that going from upper to lower case never leaves the
    // two set together.
    LONG style = GetWindowLongA(FHandle, GWL_STYLE) & ~(ES_UPPERCASE | ES_LOWERCASE);
    if (Value == ecUpperCase) style |= ES_UPPERCASE;
    if (Value == ecLowerCase) style |= ES_LOWERCASE;
    SetWindowLongA(FHandle, GWL_STYLE, style);
  }
  // The text already there follows the new case too.
  if (Value != ecNormal) {
    String text = Text();
    for (char& c : text) c = Value == ecUpperCase ? AnsiUpperChar(c) : AnsiLowerChar(c);
    SetText(text);
  }
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(int Value) {
  // A negative limit counts as 0, which EM_LIMITTEXT takes as the native maximum, not as no text.
  // The limit holds for what is typed: a longer text already there is not cut.
  if (Value < 0) Value = 0;
  FMaxLength = Value;
  if (HandleAllocated()) SendMessageA(FHandle, EM_LIMITTEXT, WPARAM(Value), 0);
}

// While a window exists its flag is the one to ask: typing sets it there and leaves FModified
// behind.
bool TCustomEdit::Modified() const {
  if (FHandle) return SendMessageA(FHandle, EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (FHandle) SendMessageA(FHandle, EM_SETMODIFY, WPARAM(Value), 0);
}

void TCustomEdit::SetOEMConvert(bool Value) {
  if (FOEMConvert == Value) return;
  FOEMConvert = Value;
  RecreateWnd();
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (HandleAllocated()) {
    // Through unsigned char, a character above 127 is not sign-extended into WParam.
    SendMessageA(FHandle, EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(Value)), 0);
    Invalidate();
  }
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (HandleAllocated()) SendMessageA(FHandle, EM_SETREADONLY, WPARAM(Value), 0);
}

int TCustomEdit::SelStart() const {
  if (!FHandle) return FSavedSelStart;
  DWORD start = 0, end = 0;
  // The positions come through the pointers, as the message's return value holds only 16 bits for
  // each.
  SendMessageA(FHandle, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return int(start);
}

// This also empties the selection, so the start is set before the length. With neither window nor
// parent only the saved fields change, and CreateWnd applies them.
void TCustomEdit::SetSelStart(int Value) {
  FSavedSelStart = Value;
  FSavedSelLength = 0;
  if (HandleAllocated() || Parent()) SendMessageA(Handle(), EM_SETSEL, WPARAM(Value), LPARAM(Value));
}

int TCustomEdit::SelLength() const {
  if (!FHandle) return FSavedSelLength;
  DWORD start = 0, end = 0;
  SendMessageA(FHandle, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return int(end - start);
}

void TCustomEdit::SetSelLength(int Value) {
  FSavedSelLength = Value;
  if (HandleAllocated() || Parent()) {
    int start = SelStart();
    // EM_SETSEL takes an end, not a length: start 3 and length 4 send 3 and 7.
    SendMessageA(Handle(), EM_SETSEL, WPARAM(start), LPARAM(start + Value));
    // EM_SETSEL does not bring the caret into view by itself.
    SendMessageA(FHandle, EM_SCROLLCARET, 0, 0);
  }
}

String TCustomEdit::SelText() const {
  String text = Text();
  std::size_t start = std::size_t(SelStart());
  // A start at or past the end, such as 5 in a text of five characters, gives an empty string.
  if (start >= text.size()) return String();
  return text.substr(start, std::size_t(SelLength()));
}

void TCustomEdit::SetSelText(const String& Value) {
  // WParam 0 means the replacement cannot be undone; with nothing selected the text goes in at the
  // caret.
  SendMessageA(Handle(), EM_REPLACESEL, 0, LPARAM(Value.c_str()));
}

bool TCustomEdit::CanUndo() const { return FHandle && SendMessageA(FHandle, EM_CANUNDO, 0, 0) != 0; }

void TCustomEdit::Clear() { SetText(String()); }

void TCustomEdit::ClearSelection() { SendMessageA(Handle(), WM_CLEAR, 0, 0); }

void TCustomEdit::CopyToClipboard() { SendMessageA(Handle(), WM_COPY, 0, 0); }

void TCustomEdit::CutToClipboard() { SendMessageA(Handle(), WM_CUT, 0, 0); }

void TCustomEdit::PasteFromClipboard() { SendMessageA(Handle(), WM_PASTE, 0, 0); }

void TCustomEdit::Undo() { SendMessageA(Handle(), WM_UNDO, 0, 0); }

void TCustomEdit::ClearUndo() { SendMessageA(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }

void TCustomEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::Change() {
  Changed();
  if (OnChange) OnChange(this);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "EDIT");
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_LEFT;
  // At most one border is asked for: the sunken client edge, an extended style, or the flat
  // WS_BORDER. With bsNone, FCtl3D has no effect.
  if (FBorderStyle == bsSingle && FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (FBorderStyle == bsSingle && !FCtl3D) Params.Style |= WS_BORDER;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
  if (FReadOnly) Params.Style |= ES_READONLY;
}

void TCustomEdit::CreateWnd() {
  // Text the window receives while it is being made is no change: CNCommand and WMSetText tell
  // nothing until the guard clears this.
  FCreating = true;
  {
    TScopeGuard restore([&] { FCreating = false; });
    TWinControl::CreateWnd();
  }
  SendMessageA(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (FPasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(FPasswordChar)), 0);
  // Sent after the base has made the window, because setting an edit control's text clears its
  // modified flag.
  SendMessageA(FHandle, EM_SETMODIFY, WPARAM(FModified), 0);
  SendMessageA(FHandle, EM_SETSEL, WPARAM(FSavedSelStart), LPARAM(FSavedSelStart + FSavedSelLength));
}

void TCustomEdit::DestroyWnd() {
  // What the window knew survives its re-creation.
  FModified = Modified();
  FSavedSelStart = SelStart();
  FSavedSelLength = SelLength();
  // Comes last: the reads above need the window still there.
  TWinControl::DestroyWnd();
}

// The width stays as given. A font 13 pixels high gives 21 with the client edge, 19 with the flat
// line and 15 with no border.
bool TCustomEdit::CanAutoSize(int& NewWidth, int& NewHeight) {
  (void)NewWidth;
  TEXTMETRICA tm = Font()->TextMetrics();
  // The text line, the border (the client edge, or one flat line) and a little room above and
  // below the text.
  NewHeight = tm.tmHeight + (FBorderStyle == bsNone ? 2 : FCtl3D ? 8 : 6);
  return true;
}

// The handlers pass their message on to the base themselves, except CNCommand, where it ends.
void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case WM_SETFONT: WMSetFont(Message); break;
    case WM_SETTEXT: WMSetText(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TCustomEdit::CNCommand(TMessage& Message) {
  // While WMSetText is setting a text, the window's own report is ignored, since WMSetText tells
  // that change itself.
  if (HIWORD(Message.WParam) == EN_CHANGE && !FCreating && !FSettingText) Change();
}

// The live window's style is asked, so a window made with ES_MULTILINE answers false; without a
// window the answer is true.
bool TCustomEdit::HoldsOneLine() const {
  return !HandleAllocated() || (GetWindowLongA(FHandle, GWL_STYLE) & ES_MULTILINE) == 0;
}

void TCustomEdit::CMEnter(TMessage& Message) {
  // A click places the caret where it falls; entering by keyboard selects the whole text, so that
  // what is typed replaces it.
  if (SelectsTextOnEntry() && GetKeyState(VK_LBUTTON) >= 0 && HandleAllocated()) SelectAll();
  TWinControl::Dispatch(Message);
}

void TCustomEdit::CMTextChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  // With a window, the text reached it as WM_SETTEXT, which told the change.
  if (!HandleAllocated()) Change();
}

// A text set by the program (or by anyone through the window) is one change, told here: the
// native control reports it only when single-line.
void TCustomEdit::WMSetText(TMessage& Message) {
  if (FCreating) {
    TWinControl::Dispatch(Message);
    return;
  }
  String before = TWinControl::GetText();
  FSettingText = true;
  {
    TScopeGuard restore([&] { FSettingText = false; });
    TWinControl::Dispatch(Message);
  }
  // Setting "abc" over "abc" tells nothing, and neither does a text the window refused.
  if (Message.Result && TWinControl::GetText() != before) Change();
}

// The font goes to the window first: margins cleared before it would be set anew by it.
void TCustomEdit::WMSetFont(TMessage& Message) {
  TWinControl::Dispatch(Message);
  // The native control keeps its margins from the font: none, as the text sits at the border.
  if (HandleAllocated()) SendMessageA(FHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}
