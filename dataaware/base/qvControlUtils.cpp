// This file implements the control services of the data-aware library (see qvControlUtils.h).
#include "qvControlUtils.h"

#include "DataSet.h"
#include "Field.h"
#include "Forms.h"
#include "Qvintl.h"
#include "StdCtrls.h"
#include "Strings.h"
#include "qvFieldSettings.h"
#include "qvPictureValidator.h"
#include "qvPropAccess.h"
#include "qvStrUtils.h"
#include "qvThemes.h"

// --- Classes, owners and designers ------------------------------------------------------------

bool qvClassInheritsFrom(TClass Class, const String& Name) {
  // Climbs from the class itself to the root, comparing names without regard to case. Testing by
  // name spares this code the headers of the classes asked about; a null class gives false.
  for (TClass C = Class; C != nullptr; C = C->Parent)
    if (qvSameText(C->Name, Name)) return true;
  return false;
}

namespace {

// Looks at the direct parent only: a control on a panel that itself lies in a grid does not count
// as being in the grid.
bool ParentInheritsFrom(const TControl* Control, const char* Name) {
  return Control != nullptr && Control->Parent() != nullptr &&
         qvClassInheritsFrom(Control->Parent()->ClassType(), Name);
}

}  // namespace

bool qvIsInGrid(const TControl* Control) { return ParentInheritsFrom(Control, "TCustomGrid"); }

bool qvIsGridPaintCopy(const TControl* Control) {
  return qvIsInGrid(Control) && qvIsPaintCopy(Control->ControlState);
}

bool qvIsInInspector(const TControl* Control) { return ParentInheritsFrom(Control, "TqvDataInspector"); }

bool qvIsInspectorPaintCopy(const TControl* Control) {
  return qvIsInInspector(Control) && qvIsPaintCopy(Control->ControlState);
}

bool qvIsPaintCopy(TControlState State) { return State.Contains(csPaintCopy); }

TCustomForm* qvGetOwnerForm(TComponent* Component) {
  // Starts with the component itself, so a form is its own answer. The walk follows owners, not
  // parents, and gives null when no form is among them.
  for (TComponent* C = Component; C != nullptr; C = C->Owner())
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) return Form;
  return nullptr;
}

TCustomForm* qvGetDialogOwnerForm(TComponent* Dialog) { return qvGetOwnerForm(Dialog); }

bool qvIsDesigning(const TControl* Control) {
  if (Control == nullptr) return false;
  const TCustomForm* Form = GetParentForm(Control);
  // The form's state decides for the controls on it; a control without a form answers for itself.
  const TComponent* Decides = Form ? static_cast<const TComponent*>(Form) : Control;
  return Decides->ComponentState().Contains(csDesigning);
}

bool qvThemesEnabledFor(const TControl* Control) {
  bool Themes = qvThemesActive();
  if (Control == nullptr) return Themes;
  auto* Self = const_cast<TControl*>(Control);
  const TObject* Decides = nullptr;
  // The control's own DisableThemes comes before its parent's, and no higher ancestor is asked.
  // The property can only switch themes off: with themes inactive the answer is false even where
  // DisableThemes is false.
  if (IsPublishedProp(Self, "DisableThemes")) Decides = Self;
  else if (Self->Parent() && IsPublishedProp(Self->Parent(), "DisableThemes")) Decides = Self->Parent();
  if (Decides == nullptr) return Themes;
  return qvGetOrdPropByName(const_cast<TObject*>(Decides), "DisableThemes") != 0 ? false : Themes;
}

void qvSetController(TqvController*& Reference, TqvController* Controller, TControl* Control) {
  // Done before the early return, so the controller is told of the control's destruction even when
  // the same one is set again.
  if (Controller != nullptr) Control->FreeNotification(Controller);
  if (Controller == Reference) return;
  // The control leaves the old controller's list before it joins the new one, so it is not listed
  // by both. A null Controller just detaches it.
  if (Reference != nullptr) Reference->ControlList()->Remove(Control);
  Reference = Controller;
  if (Controller != nullptr) Controller->ControlList()->Add(Control);
}

bool qvIsEditControlKind(const String& Kind) {
  for (const char* Edit : {"CustomEdit", "LookupCombo", "Combo", "RichEdit"})
    if (qvSameText(Kind, Edit)) return true;
  return false;
}

bool qvFindFieldEditControl(TComponent* Dialog, TCustomForm* Form, TField* Field, TWinControl*& Control) {
  Control = nullptr;
  if (Field == nullptr) return false;
  TStrings* Lines = nullptr;
  TDataSet* DataSet = Field->DataSet();
  // The dataset's list is preferred when the dialog asks for it. The dialog's own list steps in
  // only if there is none; an empty list on the dataset still counts.
  if (qvGetControlInfoInDataSet(Dialog) && DataSet != nullptr) Lines = qvGetControlTypeList(DataSet);
  if (Lines == nullptr) Lines = qvGetControlTypeList(Dialog);
  if (Lines == nullptr) return false;
  for (int i = 0; i < Lines->Count(); ++i) {
    // A line reads field;kind;control. For the field City, "City;CustomEdit;CityEdit" looks up the
    // component CityEdit on Form.
    TqvLineParts Parts(Lines->Strings(i), ';');
    if (Parts.Count() < 2 || !qvSameText(Parts.Part(0), Field->FieldName())) continue;
    // A line for the field with another kind is passed over, and the search goes on. The first
    // line with an edit kind settles the answer, even when it names no control or Form is null.
    if (!qvIsEditControlKind(Parts.Part(1))) continue;
    if (Parts.Count() < 3 || Form == nullptr) return false;
    Control = dynamic_cast<TWinControl*>(Form->FindComponent(Parts.Part(2)));
    return Control != nullptr;
  }
  return false;
}

// --- Keys and typing ----------------------------------------------------------------------------

bool qvIsEditKey(WORD Key) {
  // The range 48 to 111 takes in digits, letters and the numeric keypad, and ends just before F1
  // at 112. Codes above 145, the Scroll Lock key, include the punctuation keys. Enter, Tab and the
  // arrows fall outside. Modifiers are not looked at, so C counts with or without Ctrl.
  return Key == VK_BACK || Key == VK_SPACE || Key == VK_DELETE || (Key >= 48 && Key <= 111) || Key > 145;
}

void qvPostKeyWithModifier(HWND Window, WORD Key, WORD ModifierKey) {
  BYTE Saved[256];
  GetKeyboardState(Saved);
  BYTE Pressed[256];
  std::copy(std::begin(Saved), std::end(Saved), std::begin(Pressed));
  // 129 is 0x81: the high bit marks a key as held down, the low bit as toggled.
  Pressed[ModifierKey] = 129;
  Pressed[Key] = 129;
  SetKeyboardState(Pressed);
  if (ModifierKey == VK_MENU) {
    // With Alt held Windows sends system key messages with the Alt bit of the key data set, and
    // the controls read ssAlt from that bit, not from the keyboard state.
    PostMessageA(Window, WM_SYSKEYDOWN, Key, LPARAM(0x20000001));
    // The release adds bits 30 and 31, previously down and now going up, to the Alt bit 29; the
    // low word is a repeat count of 1.
    PostMessageA(Window, WM_SYSKEYUP, Key, LPARAM(0xE0000001u));
  } else {
    PostMessageA(Window, WM_KEYDOWN, Key, 1);
    PostMessageA(Window, WM_KEYUP, Key, LPARAM(0xC0000001u));
  }
  SetKeyboardState(Saved);
}

void qvCancelMouseDown() {
  TCustomForm* Form = Screen->ActiveForm();
  // Reading Handle would create a missing window, so HandleAllocated is asked first, here and for
  // the children.
  if (Form == nullptr || !Form->HandleAllocated()) return;
  // The form is tried before its direct children, and the first one found pressed gets the
  // button-up message. It is posted, so the control handles it after the current message.
  if (Form->ControlState.Contains(csLButtonDown)) {
    PostMessageA(Form->Handle(), WM_LBUTTONUP, 0, 0);
    return;
  }
  for (int i = 0; i < Form->ControlCount(); ++i) {
    auto* Child = dynamic_cast<TWinControl*>(Form->Controls(i));
    if (Child != nullptr && Child->HandleAllocated() && Child->ControlState.Contains(csLButtonDown)) {
      PostMessageA(Child->Handle(), WM_LBUTTONUP, 0, 0);
      return;
    }
  }
}

bool qvPictureMaskKeyPress(TCustomEdit* Edit, const String& Picture, bool AutoFill, char& Key) {
  // A plain char may be signed: 233 would arrive as -23 and be taken for a control character
  // below.
  unsigned char Code = static_cast<unsigned char>(Key);
  // False leaves the key to the edit, as for Backspace. True means that the key was dealt with
  // here.
  if (Code < 32 || Code > 254) return false;
  String Old = Edit->Text();
  int SelStart = Edit->SelStart();
  int SelLength = Edit->SelLength();
  // Goes on only when the caret or selection reaches the end of the text. In "abc" a caret at 1
  // gives 1 < 3 and returns; a selection of the last two characters gives 1 < 1 and continues.
  int OldLength = int(Old.size());
  // Typing inside the text: the edit inserts the character itself.
  if (SelStart < OldLength - SelLength) return false;
  String NewText = Old.substr(0, std::size_t(SelStart)) + Key + Old.substr(std::size_t(SelStart + SelLength));
  TqvPictureValidator Validator(Picture, AutoFill);
  int Result = Validator.MatchPicture(NewText, AutoFill);
  bool AllSelected = SelLength == OldLength;
  // Measured after the match, so characters filled into NewText count. If "12" becomes "123-" on
  // typing 3, Growth is 2 and the caret goes from 2 to 4.
  int Growth = int(NewText.size()) - OldLength;
  switch (Result) {
    case prComplete:
      Edit->SetText(NewText);
      // Replacing a selection can shorten the text: in "1234" with the last two selected, one
      // typed character gives a Growth of -1, and the caret goes to 2 + 1 = 3.
      Edit->SetSelStart(AllSelected ? int(NewText.size()) : Growth > 0 ? SelStart + Growth : SelStart + 1);
      Edit->SetSelLength(0);
      break;
    case prIncomplete:
      Edit->SetText(NewText);
      Edit->SetSelStart(AllSelected ? int(NewText.size()) : SelLength == 0 ? SelStart + Growth : SelStart + 1);
      break;
    case prError:
      MessageBeep(0);
      break;
    default:
      break;
  }
  // Cleared after a rejected character too; otherwise the edit would still insert it, or insert an
  // accepted one twice.
  Key = 0;
  return true;
}

// --- Geometry -----------------------------------------------------------------------------------

int qvScaleByPixelsPerInch(int Value, int PixelsPerInch) { return Value * PixelsPerInch / 96; }

int qvClamp(int Value, int Low, int High) {
  // Low is tested first, so with crossed limits a value below Low gives Low, even if that exceeds
  // High.
  if (Value < Low) return Low;
  if (Value > High) return High;
  return Value;
}

void qvGetWorkArea(TRect& Rect) {
  // Zeroed first, so a failing call yields an empty rectangle. The work area is that of the
  // primary monitor, without the taskbar.
  RECT Area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &Area, 0);
  Rect = TRect(Area);
}

void qvRemoveClipChildren(TWinControl* Control) {
  HWND Window = Control->Handle();
  // Without this style the parent also paints beneath its children. The change belongs to the
  // current window handle and is lost if the window is created anew.
  SetWindowLongA(Window, GWL_STYLE, GetWindowLongA(Window, GWL_STYLE) & ~LONG(WS_CLIPCHILDREN));
}

bool qvHasChildOutsideClient(TWinControl* Control) {
  TRect Client = Control->ClientRect();
  for (int i = 0; i < Control->ControlCount(); ++i) {
    auto* Child = dynamic_cast<TWinControl*>(Control->Controls(i));
    if (Child == nullptr || !Child->HandleAllocated() || !IsWindowVisible(Child->Handle())) continue;
    // Only the top left corner is tested, so a child that starts inside and runs over the right or
    // bottom edge does not count.
    if (!Client.Contains(TPoint(Child->Left(), Child->Top()))) return true;
  }
  return false;
}

bool qvRectHoldsOneLine(HDC DC, const TRect& Rect, UINT Format) {
  RECT Measure{0, 0, qvRectWidth(Rect), 0};
  // DT_CALCRECT measures the blank in the selected font without drawing it.
  DrawTextA(DC, " ", 1, &Measure, Format | DT_CALCRECT);
  // With a line of 13 and borders of 1 the sum is 13 + 2 + 3 = 18: a rectangle up to 18 high holds
  // one line, a higher one does not.
  int Line = Measure.bottom - Measure.top + 2 * GetSystemMetrics(SM_CYBORDER) + 3;
  return Line >= qvRectHeight(Rect);
}

void qvInvalidateTransparentParents(TControl* Control, bool Erase) {
  TRect Bounds = Control->BoundsRect();
  for (TWinControl* Parent = Control->Parent(); Parent != nullptr; Parent = Parent->Parent()) {
    if (Parent->HandleAllocated()) InvalidateRect(Parent->Handle(), AsRECT(Bounds), Erase);
    // The first parent that is not transparent paints the background itself, so it is the last one
    // invalidated.
    if (!qvGetTransparent(Parent)) break;
    // Moves the bounds into the next parent's coordinates: a control at (10, 5) on a panel at
    // (100, 50) lies at (110, 55) there.
    Bounds = TRect(Bounds.Left + Parent->Left(), Bounds.Top + Parent->Top(), Bounds.Right + Parent->Left(),
                   Bounds.Bottom + Parent->Top());
  }
}

// --- Drawing ------------------------------------------------------------------------------------

void qvDrawEllipsisButton(TCanvas* Canvas, const TRect& Rect, TButtonState State, TControlState ControlState,
                          bool Transparent, bool Flat) {
  bool Pressed = State == bsDown;
  HDC DC = Canvas->Handle();
  if (!Flat) {
    RECT Edge = Rect;
    UINT Flags = BF_RECT;
    if (Pressed && !qvIsPaintCopy(ControlState)) Flags |= BF_FLAT;
    if (!Transparent) Flags |= BF_MIDDLE;
    DrawEdge(DC, &Edge, EDGE_RAISED, Flags);
  }
  int Height = qvRectHeight(Rect);
  int Width = qvRectWidth(Rect);
  // In a 17 by 17 rectangle D is 9, W is 2 and E is 8. Unpressed, D and E drop to 8 and 7, which
  // puts the dots at 7, 3 and 11, each 2 wide with gaps of 2. Pressing thus shifts them one pixel
  // right and down.
  int D = (Height + 1) / 2;
  int W = qvMax((Width + 1) / 8, 1);
  int E = Width / 2;
  if (!Pressed) {
    --D;
    --E;
  }
  TOwnedBrush Black(CreateSolidBrush(RGB(0, 0, 0)));
  for (int X : {Rect.Left + E, Rect.Left + E - 2 * W, Rect.Left + E + 2 * W}) {
    RECT Dot{X, Rect.Top + D, X + W, Rect.Top + D + W};
    FillRect(DC, &Dot, Black);
  }
}

void qvDrawComboArrow(TCanvas* Canvas, const TRect& Rect, TButtonState State, TControlState ControlState,
                      bool Enabled) {
  UINT Flags = DFCS_SCROLLCOMBOBOX;
  // Disabled takes precedence over pressed, and a paint copy is not drawn pushed in.
  if (!Enabled) Flags |= DFCS_INACTIVE;
  else if (State != bsUp && !qvIsPaintCopy(ControlState)) Flags |= DFCS_PUSHED | DFCS_FLAT;
  RECT R = Rect;
  DrawFrameControl(Canvas->Handle(), &R, DFC_SCROLL, Flags);
}

void qvDrawHighlightFocusRect(TCanvas* Canvas, const TRect& Rect) {
  TBrushStyle BrushStyle = Canvas->Brush()->Style();
  TColor PenColor = Canvas->Pen()->Color();
  TColor TextColor = Canvas->Font()->Color();
  // With a clear brush Rectangle draws the outline alone and leaves the cell's content standing.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(clHighlight);
  Canvas->Rectangle(Rect);
  // Put back only after DrawFocusRect, unlike brush and pen, so the focus rectangle is drawn with
  // the highlight colour as text colour.
  Canvas->Font()->SetColor(clHighlight);
  Canvas->Brush()->SetStyle(BrushStyle);
  Canvas->Pen()->SetColor(PenColor);
  // The canvas is always left to right here: the rectangle keeps its sides.
  Canvas->DrawFocusRect(Rect);
  Canvas->Font()->SetColor(TextColor);
}

void qvDrawCellText(TCanvas* Canvas, const TRect& Rect, int LeftMargin, int TopMargin, const String& Text,
                    TAlignment Alignment, int Flags) {
  int Width = qvRectWidth(Rect);
  int Height = qvRectHeight(Rect);
  TRect TextRect;
  UINT Format = 0;
  switch (Alignment) {
    case taLeftJustify:
      TextRect = TRect(LeftMargin, TopMargin, Width, Height - 1);
      Format = DT_EXPANDTABS | DT_NOPREFIX;
      break;
    case taRightJustify:
      TextRect = TRect(LeftMargin, TopMargin, Width - 2, Height - 1);
      Format = DT_EXPANDTABS | DT_NOPREFIX | DT_RIGHT;
      break;
    case taCenter:
      // Centred text ignores the exact margin: below 4 the text area starts at 0, otherwise at 2.
      TextRect = TRect(LeftMargin < 4 ? 0 : 2, TopMargin, Width, Height - 1);
      Format = DT_EXPANDTABS | DT_NOPREFIX | DT_CENTER;
      break;
  }
  // The area was laid out from the cell's own corner. For an 80 by 18 cell at (100, 20) with
  // margins of 2, left-aligned text gets (2, 2, 80, 17), moved to (102, 22, 180, 37).
  TextRect = TRect(TextRect.Left + Rect.Left, TextRect.Top + Rect.Top, TextRect.Right + Rect.Left,
                   TextRect.Bottom + Rect.Top);
  Canvas->Brush()->SetStyle(bsSolid);
  // The fill covers the whole cell, margins included; with qvCellNoFill the text goes over what is
  // already there.
  if (!(Flags & qvCellNoFill)) Canvas->FillRect(Rect);
  HDC DC = Canvas->Handle();
  // The canvas's font, selected here: a cell may follow drawing that changed the context.
  TSelectedObject Font(DC, Canvas->Font()->Handle());
  SetTextColor(DC, ColorToRGB(Canvas->Font()->Color()));
  SetBkMode(DC, TRANSPARENT);
  if (Flags & qvCellShowPrefix) Format &= ~UINT(DT_NOPREFIX);
  if (Flags & qvCellWordWrap) Format |= DT_WORDBREAK;
  // Windows centres vertically only for single-line text, so the two flags go together.
  if (Flags & qvCellCentreVertical) Format |= DT_VCENTER | DT_SINGLELINE;
  // Wrapping is dropped when an ellipsis is wanted or only one line fits. The test follows the
  // flags above because it measures with the Format built so far.
  if ((Format & DT_WORDBREAK) && ((Flags & qvCellEndEllipsis) || qvRectHoldsOneLine(DC, TextRect, Format)))
    Format &= ~UINT(DT_WORDBREAK);
  if (Flags & qvCellEndEllipsis) Format |= DT_END_ELLIPSIS;
  if (Flags & qvCellRtlReading) Format |= DT_RTLREADING;
  DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(TextRect), Format);
}
