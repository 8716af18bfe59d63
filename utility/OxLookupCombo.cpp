// This file implements the data-aware lookup combo and the registration of the lookup controls.
#include "OxLookupCombo.h"

#include <algorithm>

#include "Colors.h"
#include "DataSet.h"
#include "Field.h"
#include "Forms.h"
#include "OxRealSizeIcons.h"
#include "OxSpeedButton.h"
#include "ScopeGuard.h"
#include "StandardCursor.h"

VELBOR_IMPLEMENT_CLASS(TOxDBLookupCombo)
VELBOR_PUBLISHED(TOxDBLookupCombo,
  Prop("DisplayAllFields", &Self::DisplayAllFields, &Self::SetDisplayAllFields).Default(false),
  Prop("DropDownAlign", &Self::DropDownAlign).Default(daLeft),
  Prop("DropDownCount", &Self::DropDownCount).Default(8),
  Prop("DropDownWidth", &Self::DropDownWidth).Default(0),
  Prop("EscapeClear", &Self::EscapeClear).Default(true),
  Prop("OnDropDown", &Self::OnDropDown),
  Prop("OnCloseUp", &Self::OnCloseUp))

void RegisterOxLookupControls() {
  RegisterClass(TOxDBLookupCombo::StaticClass());
  RegisterClass(TOxDBLookupList::StaticClass());
  // Their row pictures may be icons: the icon clipboard format comes with them.
  RegisterOxRealSizeIcons();
}

namespace {
// DropDownList cuts a larger DropDownCount to this many rows; the property itself keeps its value.
constexpr int MaxDropDownRows = 50;
}  // namespace

TOxDBLookupCombo::TOxDBLookupCombo(TComponent* AOwner) : TOxLookupControl(AOwner) {
  ControlStyle = {csOpaque, csReplicatable};
  // The arrow strip is as wide as the system's vertical scroll bar.
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
  FCurrentImage = new TPicture();
  SetBounds(Left(), Top(), 145, 21);
  // The list has no owner, so the destructor here must delete it. The combo is its parent, and
  // FCombo leads back from the list.
  FDataList = new TOxPopupDataList(nullptr);
  FDataList->FCombo = this;
  FDataList->SetParent(this);
  // The release of the mouse over the list comes back to the combo, which decides whether a row
  // was chosen and closes the list.
  FDataList->OnMouseUp = TMouseEvent(this, &TOxDBLookupCombo::ListMouseUp);
}

TOxDBLookupCombo::~TOxDBLookupCombo() {
  Destroying();
  delete FDataList;
  FDataList = nullptr;
  delete FCurrentImage;
}

// --- Properties -----------------------------------------------------------------------------------

void TOxDBLookupCombo::SetDisplayAllFields(bool Value) {
  if (Value == FDisplayAllFields) return;
  FDisplayAllFields = Value;
  // In lookup mode the text comes from the data field alone, so the flag does not alter it and a
  // repaint is enough. While the form is being read, the row is not looked up.
  if (Reading() || FLookupMode) Invalidate();
  else ShowValueRow();
}

void TOxDBLookupCombo::SetListStyle(TLookupListStyle Value) {
  if (Value == FListStyle) return;
  TOxLookupControl::SetListStyle(Value);
  // The style changes the combo's text only when it shows all the fields; otherwise the display
  // field alone is shown.
  if (FDisplayAllFields && !Reading()) ShowValueRow();
}

void TOxDBLookupCombo::SetFieldsDelimiter(char Value) {
  if (Value == FFieldsDelimiter) return;
  TOxLookupControl::SetFieldsDelimiter(Value);
  // The delimiter appears only in the delimited style with all fields shown. In other cases the
  // text on screen stays right as it is.
  if (FListStyle == lsDelimited && FDisplayAllFields && !Reading()) ShowValueRow();
}

int TOxDBLookupCombo::MinHeight() {
  DWORD style = WS_CHILD, exStyle = 0;
  if (FCtl3D) exStyle |= WS_EX_CLIENTEDGE;
  else style |= WS_BORDER;
  RECT r{0, 0, 0, 0};
  // Adjusting an empty rectangle leaves just the thickness of the frame. With an edge of 2 pixels
  // on each side that is 4, so a font 13 high gives 13 + 4 + 3 = 20. The styles must match those
  // set in CreateParams.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return FontTextHeight() + (r.bottom - r.top) + 3;
}

void TOxDBLookupCombo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // While the form is being read, the height is taken as given. Afterwards no height below the
  // minimum is accepted, which is why the font and 3D handlers call SetBounds again with unchanged
  // bounds.
  if (!Reading()) AHeight = std::max(AHeight, MinHeight());
  TOxLookupControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TOxDBLookupCombo::CreateParams(TCreateParams& Params) {
  TOxLookupControl::CreateParams(Params);
  if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

// --- Showing the value ----------------------------------------------------------------------------

void TOxDBLookupCombo::ShowValueRow() {
  // There are two sources for the text. In lookup mode the data field supplies it and the lookup
  // dataset is not moved. Otherwise LocateKey brings the lookup dataset to the row of FValue, and
  // the text is read from that row.
  if (FLookupMode) {
    FDisplayValues.clear();
    if (!FDataLink->Active() || FDataField == nullptr) {
      SetText(String());
    } else if (ValueIsEmpty()) {
      SetText(FDisplayEmpty);
      FAlignment = taLeftJustify;
    } else {
      SetText(FDataField->DisplayText());
      FAlignment = FDataField->Alignment();
    }
  } else if (FListActive && LocateKey()) {
    ShowRowText();
  } else if (FListActive) {
    ShowNoRow();
  } else {
    // With no active lookup dataset, FValue is left alone, unlike in ShowNoRow, so the value can
    // be shown once the rows are there.
    SetText(ComponentState().Contains(csDesigning) ? FDisplayEmpty : String());
  }
  AfterShow();
}

void TOxDBLookupCombo::ShowDisplayRow() {
  // This is the reverse of ShowValueRow: the row is found by its displayed text, and the key is
  // then taken from it.
  if (FListActive && LocateDisplay()) {
    FValue = FKeyField->AsString();
    ShowRowText();
  } else {
    ShowNoRow();
  }
  AfterShow();
}

// A value whose row is not in the lookup dataset shows as nothing chosen.
void TOxDBLookupCombo::ShowNoRow() {
  FValue = FEmptyValue;
  SetText(FDisplayEmpty);
  FDisplayValues.clear();
  FAlignment = taLeftJustify;
}

void TOxDBLookupCombo::ShowRowText() {
  // The lookup dataset must already stand on the wanted row, as the fields are read from wherever
  // it is. Both callers locate the row first.
  FDisplayValues.clear();
  if (DisplayAllFields()) {
    String text = RowText();
    if (FListStyle == lsFixed) {
      // Text, width and alignment of each column are stored, so that Paint can draw them later
      // when the dataset may have moved on.
      for (TField* field : FListFields) FDisplayValues.push_back({field->DisplayText(), field->DisplayWidth(), field->Alignment()});
    }
    // When the joined text is empty, the display field's plain value stands in for it.
    if (text.empty()) text = FDisplayField->AsString();
    SetText(text);
  } else {
    SetText(FDisplayField->DisplayText());
  }
  FAlignment = FDisplayField->Alignment();
}

void TOxDBLookupCombo::AfterShow() {
  UpdateDisplayValue();
  // The picture is fetched while the lookup dataset still stands on the row just shown. Painting
  // then uses the stored one.
  CacheCurrentImage();
  Invalidate();
}

void TOxDBLookupCombo::CacheCurrentImage() {
  int margin = 0;
  // The base version is named outright, because the override here answers for the current row from
  // the very cache being filled.
  TGraphic* graphic = TOxLookupControl::FetchRowImage(true, ValueIsEmpty(), margin);
  FCurrentImage->SetGraphic(graphic);
  FCurrentMargin = margin;
}

TGraphic* TOxDBLookupCombo::FetchRowImage(bool Current, bool IsEmpty, int& TextMargin) {
  if (!Current) return TOxLookupControl::FetchRowImage(Current, IsEmpty, TextMargin);
  TGraphic* graphic = FCurrentImage->Graphic();
  // No picture also means no margin, so the text starts at the left edge.
  if (graphic == nullptr || graphic->Empty()) {
    TextMargin = 0;
    return nullptr;
  }
  TextMargin = FCurrentMargin;
  return graphic;
}

void TOxDBLookupCombo::RebuildLookupFields() {
  auto afterwards = [this] {
    if (FListActive && FMasterField != nullptr) FValue = FMasterField->AsString();
    ShowValueRow();
  };
  // The guard is set up before the base call, but its work is done on leaving the method.
  // FMasterField and the list fields are therefore read after they have been rebuilt.
  TScopeGuard restore([&] { afterwards(); });
  TOxLookupControl::RebuildLookupFields();
}

void TOxDBLookupCombo::LookupDataChanged() {
  // This concerns a bound dataset that itself depends on the lookup source. The key is then taken
  // again from the master field when the lookup data changes.
  if (FDataLink->Active() && FListActive && FDataLink->DataSet()->IsLinkedTo(FLookupLink->DataSource())) {
    if (FMasterField != nullptr) SetValueKey(FMasterField->AsString());
  }
}

void TOxDBLookupCombo::EmptyTextChanged(const String& NewText) {
  // The comparison needs FDisplayEmpty to hold the old text still, so this must run before the new
  // text is stored. A combo showing a real value is left alone.
  if (Text() == FDisplayEmpty) SetText(NewText);
}

void TOxDBLookupCombo::ClearToEmpty() {
  // The open list is closed without accepting its row, otherwise that row's key would be chosen
  // just before the value is cleared.
  CloseList(false);
  TOxLookupControl::ClearToEmpty();
  CacheCurrentImage();
  Invalidate();
}

void TOxDBLookupCombo::Click() {
  TOxLookupControl::Click();
  Change();
}

// --- The list -------------------------------------------------------------------------------------

void TOxDBLookupCombo::DropDownList() {
  if (FListVisible || !CanModify()) return;
  if (OnDropDown) OnDropDown(this);
  // The OnDropDown handler may have opened the list itself or made the combo read-only, so both
  // conditions are tested again.
  if (FListVisible || !CanModify()) return;

  TOxPopupDataList* list = FDataList;
  // The list is detached while it is being set up, so that its fields are resolved once, with all
  // the settings in place, when the source is attached again below.
  list->FLookupLink->SetDataSource(nullptr);
  list->SetColor(Color());
  list->Font()->Assign(Font());
  list->FItemHeight = FItemHeight;
  list->SetReadOnly(false);
  list->FEmptyValue = FEmptyValue;
  list->SetDisplayEmpty(FDisplayEmpty);
  list->FEmptyItemColor = FEmptyItemColor;
  list->SetRowCount(std::min(DropDownCount, MaxDropDownRows));
  list->FLookupFieldName = FLookupFieldName;
  list->FLookupFormat = FLookupFormat;
  list->FListStyle = FListStyle;
  list->FFieldsDelimiter = FFieldsDelimiter;
  list->IgnoreCase = IgnoreCase;
  list->IndexSwitch = IndexSwitch;
  list->OnGetImage = OnGetImage;
  String names;
  int displayIndex = 0;
  for (std::size_t i = 0; i < FListFields.size(); ++i) {
    // The field names are joined with semicolons, for instance "Code;Name;". If Name is the
    // display field, the index is 1. It stays 0 when the display field is not among them.
    names += FListFields[i]->FieldName() + ";";
    if (FListFields[i] == FDisplayField) displayIndex = int(i);
  }
  list->FLookupDisplay = names;
  list->FLookupDisplayIndex = displayIndex;
  list->FValue = FValue;
  list->FSearchText.clear();
  // Attaching the rows resolves the list's fields and brings it to the chosen row.
  list->FLookupLink->SetDataSource(FLookupLink->DataSource());

  // A positive DropDownWidth is used as it is, 0 means the width of the combo, and a negative one
  // means the natural width of the rows but no less than the combo's.
  int width = DropDownWidth > 0 ? DropDownWidth : DropDownWidth < 0 ? std::max(Width(), NaturalListWidth()) : Width();
  int height = list->Height();
  TPoint origin = Parent() != nullptr ? Parent()->ClientToScreen(TPoint(Left(), Top())) : ClientOrigin();
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  bool below = true;
  int y = origin.Y + Height();
  // A list that would pass the bottom of the screen opens above the combo. With the combo at 700
  // and 21 high, a list of 100 would end at 821; on a screen of 768 it goes to 600 instead.
  if (y + height > screenHeight) {
    y = origin.Y - height;
    below = false;
  }
  int x = origin.X;
  // With the combo at 200 and 145 wide, a list 200 wide starts at 145 when aligned right, and at
  // 200 - 27 = 173 when centred.
  if (DropDownAlign == daRight) x = origin.X + Width() - width;
  else if (DropDownAlign == daCenter) x = origin.X - (width - Width()) / 2;
  // The right edge is dealt with first and the left one last, so a list wider than the screen
  // starts at 0 and runs off at the right.
  if (x + width > screenWidth) x = screenWidth - width;
  x = std::max(x, 0);

  list->SetBounds(x, y, width, height);
  HWND handle = list->Handle();
  BOOL animate = FALSE;
  SystemParametersInfoA(SPI_GETCOMBOBOXANIMATION, 0, &animate, 0);
  if (animate) {
    SetWindowPos(handle, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // The list slides away from the combo: downwards when it opens below, upwards when it opens
    // above.
    AnimateWindow(handle, 150, AW_SLIDE | (below ? AW_VER_POSITIVE : AW_VER_NEGATIVE));
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    list->Invalidate();
  } else {
    SetWindowPos(handle, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  // The flag must be set before the repaints, because Paint uses ListShown to decide whether to
  // show the combo's value or the list's.
  FListVisible = true;
  RepaintTextArea();
  Repaint();
  DropDownLists::Opened(this, this);
}

void TOxDBLookupCombo::CloseList(bool Accept) {
  // This is reported even when no list is open; the rest of the method applies to an open one.
  DropDownLists::Closed(this);
  if (!FListVisible) return;
  // The combo and its list give up the mouse themselves; another window is asked to.
  HWND capture = GetCapture();
  // The window holding the mouse was read beforehand, since these two calls may release it.
  StopTracking();
  FDataList->StopTracking();
  if (capture != nullptr && capture != Handle() && capture != FDataList->Handle()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  // The choice is read while the list still has its rows; the data source is taken from it further
  // down.
  String chosen = FDataList->Value();
  SetWindowPos(FDataList->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  // The flag falls before ChooseKey and OnCloseUp run. A handler that calls CloseList again then
  // returns early, and one that calls DropDownList can open the list anew.
  FListVisible = false;
  FDataList->FLookupLink->SetDataSource(nullptr);
  Invalidate();
  FSearchText.clear();
  FDataList->FSearchText.clear();
  // Accepting the row that was already chosen changes nothing, so ChooseKey is called only for a
  // different key.
  if (Accept && CanModify() && chosen != FValue) ChooseKey(chosen);
  // The combo takes the keyboard back only from nowhere: a list closed as the keyboard leaves (Tab
  // takes its row) or with the row it was opened on leaves the keyboard where it went.
  if (GetFocus() == nullptr && CanFocus()) SetFocus();
  if (OnCloseUp) OnCloseUp(this);
}

// Asking for Handle would create the window, so a list that has none yet is reported as null.
HWND TOxDBLookupCombo::DropDownWindow() { return FDataList->HandleAllocated() ? FDataList->Handle() : nullptr; }

bool TOxDBLookupCombo::IsPartOfDropDown(TControl* Control) { return Control == FDataList; }

// This hides the window without closing the list: FListVisible stays true and the rows stay
// attached, so ShowDropDownAgain can bring it back as it was. CloseList, by contrast, ends the
// session.
void TOxDBLookupCombo::HideDropDown() {
  if (FDataList->HandleAllocated())
    SetWindowPos(FDataList->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  StopTracking();
  Invalidate();
}

void TOxDBLookupCombo::ShowDropDownAgain() {
  if (!FDataList->HandleAllocated()) return;
  // The list is shown without being activated. The keyboard stays with the combo, which passes
  // keys on to the list.
  SetWindowPos(FDataList->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
  RepaintTextArea();
}

void TOxDBLookupCombo::ChooseFromDropDown() { CloseList(true); }

void TOxDBLookupCombo::CloseDropDownUnchosen() { CloseList(false); }

// FListVisible stays true for a list that is hidden for a time. Painting asks here instead, so
// that meanwhile the combo shows its own value and focus colours.
bool TOxDBLookupCombo::ListShown() const { return FListVisible && !DropDownLists::IsAside(this); }

void TOxDBLookupCombo::ToggleList() {
  // Closing this way takes the list's row, whereas a click on the combo closes the list without
  // taking it.
  if (FListVisible) CloseList(true);
  else DropDownList();
}

void TOxDBLookupCombo::ListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // A release within the list takes its row; one outside it closes the list and keeps the old
  // value.
  if (Button == mbLeft) CloseList(FDataList->ClientRect().Contains(TPoint(X, Y)));
}

void TOxDBLookupCombo::RepaintTextArea() {
  if (!HandleAllocated()) return;
  RECT r = TextAreaRect();
  InvalidateRect(Handle(), &r, FALSE);
  UpdateWindow(Handle());
}

// --- Keyboard, mouse and wheel --------------------------------------------------------------------

void TOxDBLookupCombo::StepRow(int Delta) {
  TDataSet* dataSet = LookupDataSet();
  // LocateKey also puts the dataset on the current row, which is where MoveBy counts from. A value
  // without a row starts at the first one, whichever way the step goes. At either end MoveBy goes
  // no further, so the end row is chosen again.
  if (!LocateKey()) dataSet->First();
  else dataSet->MoveBy(Delta);
  ChooseKey(FKeyField->AsString());
}

void TOxDBLookupCombo::KeyDown(WORD& Key, TShiftState Shift) {
  if (FListActive && (Key == VK_UP || Key == VK_DOWN)) {
    if (Shift.Contains(ssAlt)) {
      ToggleList();
      // Setting the key to 0 marks it as used, so the list does not get it as well.
      Key = 0;
    } else if (!FListVisible && CanModify()) {
      StepRow(Key == VK_UP ? -1 : 1);
      Key = 0;
    }
  }
  // The list does not hold the keyboard, so keys reach it through the combo. It may clear the key,
  // and the base then sees the cleared one.
  if (Key != 0 && FListVisible) FDataList->KeyDown(Key, Shift);
  TOxLookupControl::KeyDown(Key, Shift);
}

void TOxDBLookupCombo::KeyPress(char& Key) {
  // A plain char may be signed, and a letter such as 0xE4 would then be -28 and fail the test for
  // 32 and above. As an unsigned value it is 228.
  unsigned char key = static_cast<unsigned char>(Key);
  if (FListVisible) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
      CloseList(key == VK_RETURN);
      Key = 0;
    } else {
      FDataList->KeyPress(Key);
    }
  } else if (key >= 32) {
    DropDownList();
    // Typing on a closed combo opens the list and hands it the same character. The test is needed
    // because DropDownList may have refused to open.
    if (FListVisible) FDataList->KeyPress(Key);
  } else if (key == VK_ESCAPE && EscapeClear && !ValueIsEmpty() && CanModify()) {
    ClearToEmpty();
    // Esc is used up only if the value really became empty; otherwise it goes on to the form.
    if (ValueIsEmpty()) Key = 0;
  }
  TOxLookupControl::KeyPress(Key);
  // The base may have changed the key, so it is read again. A key already used is 0 here and does
  // not reach the form.
  key = static_cast<unsigned char>(Key);
  if (key == VK_RETURN || key == VK_ESCAPE) {
    // The combo takes every key: Enter and Esc it did not use go on to the form's buttons.
    if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, key, 0);
  }
}

void TOxDBLookupCombo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    SetFocus();
    // The focus may have been refused, for instance by the control that had it. The press then has
    // no effect.
    if (!Focused()) return;
    if (FListVisible) {
      CloseList(false);
    } else if (CanModify()) {
      // The mouse is captured before the list opens, so that a drag from the combo into the list
      // is still reported to MouseMove.
      SetMouseCapture(true);
      FTracking = true;
      TrackButton(X, Y);
      DropDownList();
    }
  }
  TOxLookupControl::MouseDown(Button, Shift, X, Y);
}

void TOxDBLookupCombo::MouseMove(TShiftState Shift, int X, int Y) {
  if (FTracking) {
    TrackButton(X, Y);
    if (FListVisible) {
      TPoint p = FDataList->ScreenToClient(ClientToScreen(TPoint(X, Y)));
      if (FDataList->ClientRect().Contains(p)) {
        // Press on the combo, drag into the list, release on a row: the list takes it from here.
        StopTracking();
        // The list is sent a press at the pointer's place, as if the button had gone down there,
        // and follows the mouse from then on. The combo let go of the capture just before.
        SendMessageA(FDataList->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(p.X), WORD(p.Y)));
        return;
      }
    }
  }
  TOxLookupControl::MouseMove(Shift, X, Y);
}

void TOxDBLookupCombo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  StopTracking();
  TOxLookupControl::MouseUp(Button, Shift, X, Y);
}

// Mirrored, the arrow strip is at the left and the text area runs from it to the right edge.
TRect TOxDBLookupCombo::ButtonRect() {
  if (UseRightToLeftAlignment()) return TRect(0, 0, FButtonWidth, ClientHeight());
  return TRect(ClientWidth() - FButtonWidth, 0, ClientWidth(), ClientHeight());
}

TRect TOxDBLookupCombo::TextAreaRect() {
  if (UseRightToLeftAlignment()) return TRect(FButtonWidth + 1, 1, ClientWidth(), ClientHeight() - 1);
  // In a client area 141 wide with a strip of 17, the strip covers 124 to 141 and the text area 1
  // to 123.
  return TRect(1, 1, ClientWidth() - FButtonWidth - 1, ClientHeight() - 1);
}

void TOxDBLookupCombo::TrackButton(int X, int Y) {
  bool pressed = ButtonRect().Contains(TPoint(X, Y));
  // While the button is held the strip looks pressed only with the pointer over it. Moves that do
  // not cross its edge cause no repaint.
  if (pressed == FPressed) return;
  FPressed = pressed;
  if (HandleAllocated()) {
    RECT r = ButtonRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TOxDBLookupCombo::StopTracking() {
  if (!FTracking) return;
  // The point -1,-1 lies outside the strip in either layout, so this releases the pressed look and
  // repaints the strip.
  TrackButton(-1, -1);
  FTracking = false;
  SetMouseCapture(false);
}

bool TOxDBLookupCombo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = TOxLookupControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (!handled && LookupDataSet() != nullptr && FListActive) {
    if (Shift.Contains(ssAlt)) {
      ToggleList();
      handled = true;
    } else if (!FListVisible && CanModify()) {
      // Each wheel message steps one row, whatever the size of its delta. A negative delta goes to
      // the next row, a positive one to the previous.
      StepRow(WheelDelta < 0 ? 1 : -1);
      handled = true;
    }
  }
  // An open list takes the wheel itself, unless the base or the Alt key has already used it.
  if (!handled && FListVisible) handled = FDataList->DoMouseWheel(Shift, WheelDelta, MousePos);
  return handled;
}

// --- Painting -------------------------------------------------------------------------------------

void TOxDBLookupCombo::Paint() {
  TCanvas* canvas = Canvas();
  int width = ClientWidth() - FButtonWidth;
  int height = ClientHeight();
  // A paint copy draws the control for another record, as in a control grid. It shows the data
  // field's own text, without focus colours, columns or picture.
  bool paintCopy = ControlState.Contains(csPaintCopy);
  bool selected = FFocused && !ListShown() && !paintCopy;
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  // Beside the arrow strip, the combo's colour.
  TRect button = ButtonRect();
  if (UseRightToLeftAlignment()) canvas->FillRect(TRect(button.Right, 0, ClientWidth(), height));
  else canvas->FillRect(TRect(0, 0, std::max(button.Left, 0), height));
  if (selected) {
    canvas->Font()->SetColor(clHighlightText);
    canvas->Brush()->SetColor(clHighlight);
  } else if (!Enabled()) {
    canvas->Font()->SetColor(clGrayText);
  }

  String text = Text();
  TAlignment alignment = FAlignment;
  bool columns = DisplayAllFields() && FListStyle == lsFixed && !FDisplayValues.empty();
  bool centred = true;
  if (paintCopy && FDataField != nullptr) {
    text = FDataField->DisplayText();
    alignment = FDataField->Alignment();
    columns = false;
  }
  TGraphic* image = nullptr;
  int margin = 0;
  // While the list is shown, the combo mirrors it. Text typed for the search comes first, then an
  // empty choice, then the list's row. That row counts only if its key equals the list's value, as
  // the dataset may stand elsewhere.
  if (ListShown()) {
    TOxPopupDataList* list = FDataList;
    if (!list->FSearchText.empty()) {
      text = list->FSearchText;
      alignment = taLeftJustify;
      columns = false;
      centred = false;
    } else if (list->ValueIsEmpty()) {
      text = FDisplayEmpty;
      alignment = taLeftJustify;
      columns = false;
      image = list->FetchRowImage(false, true, margin);
    } else if (list->FListActive && list->FKeyField->AsString() == list->Value()) {
      text = list->FDisplayField->DisplayText();
      alignment = list->FDisplayField->Alignment();
      columns = false;
      image = list->FetchRowImage(false, false, margin);
    } else {
      image = FetchRowImage(true, ValueIsEmpty(), margin);
    }
  } else if (!paintCopy) {
    image = FetchRowImage(true, ValueIsEmpty(), margin);
  }

  if (width > 4) {
    TRect area = TextAreaRect();
    if (margin > 0) ++margin;
    // The text area is composed in a bitmap and copied in one go, which keeps it from flickering.
    TBitmap buffer;
    buffer.SetSize(area.Width(), area.Height());
    TCanvas* bc = buffer.Canvas();
    bc->Font()->Assign(canvas->Font());
    bc->Brush()->Assign(canvas->Brush());
    bc->Pen()->Assign(canvas->Pen());
    TRect inner(0, 0, area.Width(), area.Height());
    bc->FillRect(inner);
    int textWidth = bc->TextWidth(text);
    int x = margin;
    // The space is the client width less the strip. With 124 pixels and a text of 40, right
    // alignment gives 124 - 40 - 6 = 78, and centring without a margin gives 42.
    if (alignment == taRightJustify) x = width - textWidth - 6;
    else if (alignment == taCenter && centred && !columns) x = (width + margin - textWidth) / 2;
    // The line height is measured on a fixed sample, so the text does not move up or down with its
    // content. Text taller than the area starts at 0.
    int textTop = std::max(0, (inner.Height() - bc->TextHeight("Xy")) / 2);
    if (columns && !ValueIsEmpty()) DrawColumns(bc, inner, margin, textTop);
    else bc->TextRect(inner, columns ? margin + 2 : x, textTop, columns ? FDisplayEmpty : text);
    // The picture is drawn after the text, because drawing the text also fills the area behind it.
    if (image != nullptr) DrawRowImage(bc, TRect(0, 0, margin + 2, inner.Height()), image);
    canvas->Draw(area.Left, area.Top, &buffer);
    if (selected) canvas->DrawFocusRect(area);
  }

  PaintButton(canvas);
}

// The drop-down button: the combo box's button part with visual styles, the system's combo frame
// control without.
void TOxDBLookupCombo::PaintButton(TCanvas* Canvas) {
  constexpr int DropDownButton = 1;  // CP_DROPDOWNBUTTON of "COMBOBOX"
  constexpr int Normal = 1, Hot = 2, Pressed = 3, Disabled = 4;
  bool inactive = !FListActive || !Enabled() || ReadOnly();
  // Disabled outranks pressed, and pressed outranks hot. The hot look is dropped while the list is
  // shown.
  int themeState = inactive ? Disabled : FPressed ? Pressed : (FHot && !ListShown()) ? Hot : Normal;
  TRect button = ButtonRect();
  if (OxThemes::Active()) {
    // The style's part may leave its corners to what lies below: the combo's colour.
    Canvas->Brush()->SetColor(Color());
    Canvas->FillRect(button);
    // If the style cannot draw the part, the classic button below is drawn instead.
    if (OxThemes::DrawElement(Handle(), Canvas->Handle(), "COMBOBOX", DropDownButton, themeState, button, nullptr)) return;
  }
  UINT state = DFCS_SCROLLCOMBOBOX;
  if (FPressed) state |= DFCS_PUSHED | DFCS_FLAT;
  else if (inactive) state |= DFCS_INACTIVE;
  RECT r = button;
  DrawFrameControl(Canvas->Handle(), &r, DFC_SCROLL, state);
}

void TOxDBLookupCombo::DrawColumns(TCanvas* Canvas, const TRect& Rect, int Left, int TextTop) {
  Canvas->Pen()->SetColor(Color() == clBtnFace ? clBtnShadow : clBtnFace);
  int m = Canvas->TextWidth("M");
  TRect r(Left, Rect.Top, Rect.Right, Rect.Bottom);
  for (std::size_t j = 0; j < FDisplayValues.size(); ++j) {
    const TShownColumn& column = FDisplayValues[j];
    bool last = j + 1 == FDisplayValues.size();
    // A column is as wide as its character count in letters M, plus 4: 10 characters at 8 pixels
    // make 84. The last column takes all that is left.
    int width = last ? Rect.Right - r.Left : column.Width * m + 4;
    int textWidth = Canvas->TextWidth(column.Text);
    int x = 2;
    if (column.Alignment == taRightJustify) x = width - textWidth - 3;
    else if (column.Alignment == taCenter) x = (width - textWidth) / 2;
    r.Right = r.Left + width;
    // A text wider than its column gets a negative x when aligned right or centred. Starting at 0
    // instead keeps its beginning readable.
    Canvas->TextRect(r, r.Left + std::max(x, 0), TextTop, column.Text);
    if (!last) {
      Canvas->MoveTo(r.Right, r.Top);
      Canvas->LineTo(r.Right, r.Bottom);
      // The dividing line takes up one pixel, so the next column starts just after it. Columns
      // that would start beyond the right edge are not drawn.
      ++r.Right;
      if (r.Right >= Rect.Right) break;
    }
    r.Left = r.Right;
  }
}

// --- Messages -------------------------------------------------------------------------------------

void TOxDBLookupCombo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case CN_KEYDOWN: CNKeyDown(Message); break;
    case CM_GETDATALINK: CMGetDataLink(Message); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: TOxLookupControl::Dispatch(Message); break;
  }
}

void TOxDBLookupCombo::WMGetDlgCode(TMessage& Message) {
  // Asking for all keys brings Enter and Esc to the combo as well, which is why KeyPress has to
  // hand on those it does not use.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_BUTTON;
}

// The system's cancel mode ends a press held on the combo or its list; what becomes of the open
// list is the rule's (DropDownLists).
void TOxDBLookupCombo::WMCancelMode(TMessage& Message) {
  StopTracking();
  TOxLookupControl::Dispatch(Message);
}

void TOxDBLookupCombo::WMSetCursor(TMessage& Message) {
  POINT p;
  GetCursorPos(&p);
  TPoint client = ScreenToClient(TPoint(p.x, p.y));
  // Over the arrow strip the cursor is the plain arrow, whatever cursor the control has for its
  // text. The result of 1 stops further cursor handling.
  if (ButtonRect().Contains(client) && LOWORD(Message.LParam) == HTCLIENT) {
    ::SetCursor(StandardCursor(IDC_ARROW));
    Message.Result = 1;
    return;
  }
  TOxLookupControl::Dispatch(Message);
}

// Inside a control grid, a lookup field's open list takes Enter and Esc before the grid does.
void TOxDBLookupCombo::CNKeyDown(TMessage& Message) {
  WPARAM key = Message.WParam;
  if (FLookupMode && FDataLink->DataSourceFixed && FListVisible && (key == VK_RETURN || key == VK_ESCAPE)) {
    CloseList(key == VK_RETURN);
    Message.Result = 1;
    return;
  }
  TOxLookupControl::Dispatch(Message);
}

// The asker receives the data link itself, as a pointer in the message result. It still belongs to
// the combo.
void TOxDBLookupCombo::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink); }

void TOxDBLookupCombo::CMCtl3DChanged(TMessage& Message) {
  // The border is chosen in CreateParams, so the window must be made anew. The bounds are then
  // applied again, because the minimum height depends on the thickness of the border.
  RecreateWnd();
  SetBounds(Left(), Top(), Width(), Height());
  TOxLookupControl::Dispatch(Message);
}

void TOxDBLookupCombo::CMMouseEnter(TMessage& Message) {
  TOxLookupControl::Dispatch(Message);
  // Only the themed button has a hot look, so without visual styles there is nothing to repaint.
  if (!OxThemes::Active()) return;
  FHot = true;
  Invalidate();
}

void TOxDBLookupCombo::CMMouseLeave(TMessage& Message) {
  TOxLookupControl::Dispatch(Message);
  if (!OxThemes::Active()) return;
  FHot = false;
  Invalidate();
}

void TOxDBLookupCombo::CMFontChanged(TMessage& Message) {
  TOxLookupControl::Dispatch(Message);
  // The minimum height follows the font, so the bounds are checked again once the base has handled
  // the change. A larger font can make the combo grow; a smaller one leaves its height as it is.
  SetBounds(Left(), Top(), Width(), Height());
}
