// This file implements the data-aware edit with a dialog button (see Qvdotdot.h).
#include "Qvdotdot.h"

#include <algorithm>

#include "Forms.h"
#include "Resources.h"
#include "Qvintl.h"
#include "ScopeGuard.h"
#include "qvControlUtils.h"
#include "qvThemes.h"

// Builds an edit with a button inside it as three nested windows or controls: the edit, a small
// holder window at its right edge and the button within the holder. Layout starts from the
// button's width: PositionButton places holder and button, then SetEditRect keeps the text clear
// of them. Clicks and keys meet in the virtual DropDown and CloseUp, with IsDroppedDown deciding
// which one is called. Painting is shared: the button asks the combo to draw its face, and
// FRepaintingParent keeps holder and button quiet while the parent repaints behind them.
VELBOR_IMPLEMENT_CLASS(TBtnWinControl)
VELBOR_PUBLISHED(TBtnWinControl,
  Prop("DisableThemes", &Self::DisableThemes, &Self::SetDisableThemes).Stored(false))

VELBOR_IMPLEMENT_CLASS(TqvComboDlgButton)
VELBOR_IMPLEMENT_CLASS(TqvComboButtonEffects)
VELBOR_IMPLEMENT_CLASS(TqvDBCustomCombo)

namespace {
// Adapts the member test to the plain function that Stored takes. The static_cast relies on the
// property being published by a descendant of TqvDBCustomCombo.
bool IsGlyphStored(TObject* Instance) { return static_cast<TqvDBCustomCombo*>(Instance)->IsButtonGlyphStored(); }
}  // namespace

VELBOR_IMPLEMENT_CLASS(TqvDBComboDlg)
VELBOR_PUBLISHED(TqvDBComboDlg,
  Prop("Controller", &Self::Controller, &Self::SetController),
  Prop("DisableThemes", &Self::DisableThemes).Default(false),
  Prop("OnCustomDlg", &Self::OnCustomDlg),
  Prop("AutoEnableEdit", &Self::AutoEnableEdit).Default(true),
  Prop("ShowButton", &Self::ShowButton, &Self::SetShowButton),
  Prop("Style", &Self::Style, &Self::SetStyle),
  Prop("ButtonStyle", &Self::ButtonStyle, &Self::SetButtonStyle).Default(cbsEllipsis),
  Prop("AutoFillDate", &Self::AutoFillDate).Default(true),
  Prop("ButtonEffects", &Self::ButtonEffects, &Self::SetButtonEffects),
  Prop("Frame", &Self::Frame, &Self::SetFrame),
  Prop("ButtonWidth", &Self::ButtonWidth, &Self::SetButtonWidth).Default(0),
  Prop("ButtonGlyph", &Self::ButtonGlyph, &Self::SetButtonGlyph).Stored(&IsGlyphStored),
  Prop("EditAlignment", &Self::EditAlignment, &Self::SetEditAlignment).Default(eaLeftAlignEditing),
  Prop("LimitEditRect", &Self::LimitEditRect, &Self::SetLimitEditRect).Default(false),
  Prop("Picture", &Self::GetPicture, &Self::SetPicture),
  Prop("WordWrap", &Self::WordWrap, &Self::SetWordWrap),
  Prop("UnboundDataType", &Self::UnboundDataType, &Self::SetUnboundDataType).Default(qvDefault),
  Prop("UsePictureMask", &Self::UsePictureMask, &Self::SetUsePictureMask).Default(true),
  Prop("UnboundAlignment", &Self::UnboundAlignment, &Self::SetUnboundAlignment).Default(taLeftJustify))

namespace {

// Registers the class during static initialisation, through the constructor of the single static
// instance.
struct TDotDotClassRegistration {
  TDotDotClassRegistration() { RegisterClass(TqvDBComboDlg::StaticClass()); }
} DotDotClassRegistration;

// A control's bounds in its parent's client coordinates, for a window inside another control.
TRect BoundsIn(TWinControl* Target, TControl* Control) {
  // Goes through screen coordinates, so any nesting depth works. A control whose client origin is
  // at screen (310, 205), seen from a target at (300, 200), gets the origin (10, 5).
  TPoint Origin = Target->ScreenToClient(Control->ClientOrigin());
  return Bounds(Origin.X, Origin.Y, Control->Width(), Control->Height());
}

bool FlatOrTransparent(TqvButtonEffects* Effects) { return Effects->Flat() || Effects->Transparent(); }

}  // namespace

// A scroll bar 17 pixels wide gives 17; one of 12 gives 15.
int qvDefaultComboButtonWidth() { return std::max(GetSystemMetrics(SM_CXVSCROLL), 15); }

// --- TBtnWinControl ---------------------------------------------------------------------------------

TBtnWinControl::TBtnWinControl(TComponent* AOwner) : TWinControl(AOwner) {}

// Null when the owner is not a combo; the callers then fall back to plain window behaviour.
TqvDBCustomCombo* TBtnWinControl::Combo() const { return dynamic_cast<TqvDBCustomCombo*>(Owner()); }

bool TBtnWinControl::DisableThemes() const { return Combo() != nullptr && Combo()->DisableThemes; }

void TBtnWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: TWinControl::Dispatch(Message); break;
  }
}

void TBtnWinControl::WMEraseBkgnd(TMessage& Message) {
  TqvDBCustomCombo* C = Combo();
  if (C == nullptr) {
    TWinControl::Dispatch(Message);
    return;
  }
  // The parent repaint started below can bring another erase to this window. Answering 1 without
  // drawing ends it there, and the button's Paint returns early on the same flag.
  if (C->FRepaintingParent) {
    Message.Result = 1;
    return;
  }
  bool GridCopy = C->Parent() != nullptr && qvIsGridPaintCopy(C);
  // An opaque combo outside a grid copy gets the ordinary background fill.
  if (!GridCopy && !C->IsTransparentFrame()) {
    TWinControl::Dispatch(Message);
    return;
  }
  TWinControl* Behind = C->Parent();
  // Only a pressed flat or transparent button needs the parent's picture renewed; in the other
  // cases the background is simply left alone.
  if (!GridCopy && FlatOrTransparent(C->ButtonEffects()) && C->Button()->State() == bsDown && Behind != nullptr &&
      Behind->HandleAllocated()) {
    // What the flat button shows through is the combo's parent: it paints that area first.
    TRect Area = BoundsIn(Behind, this);
    InvalidateRect(Behind->Handle(), AsRECT(Area), FALSE);
    C->FRepaintingParent = true;
    TScopeGuard Restore([&] { C->FRepaintingParent = false; });
    // Update paints before it returns, so the flag covers the whole of the parent's painting.
    Behind->Update();
  }
  // Reports the background as erased, so that the default fill does not cover what shows through.
  Message.Result = 1;
}

void TBtnWinControl::CMMouseLeave(TMessage& Message) {
  TWinControl::Dispatch(Message);
  TqvDBCustomCombo* C = Combo();
  if (C == nullptr) return;
  // An unfocused flat button on a transparent frame must lose its lit look, so the area behind it
  // is drawn again. A transparent parent has its own routine for that; otherwise the parent's
  // rectangle is invalidated with erasing.
  if (C->ButtonEffects()->Flat() && !C->FocusedState() && C->IsTransparentFrame()) {
    TWinControl* Behind = C->Parent();
    if (ParentIsTransparent(this)) {
      InvalidateFrameBackground(this);
    } else if (Behind != nullptr && Behind->HandleAllocated()) {
      TRect Area = BoundsIn(Behind, this);
      // A single border shifts the area by 2 pixels each way: (100, 20) becomes (102, 22).
      if (C->BorderStyle() == bsSingle) OffsetRect(AsRECT(Area), 2, 2);
      InvalidateRect(Behind->Handle(), AsRECT(Area), TRUE);
    }
  }
  Invalidate();
}

// --- TqvComboDlgButton ------------------------------------------------------------------------------

TqvDBCustomCombo* TqvComboDlgButton::Combo() const {
  // Found through the parent, not the owner, so a button placed outside a holder window has no
  // combo and behaves as a plain TqvComboButton.
  auto* Holder = dynamic_cast<TBtnWinControl*>(Parent());
  return Holder != nullptr ? Holder->Combo() : nullptr;
}

// Works in layers: the combo's face first, the inherited painting only if the combo left
// DefaultPaint set, and the edge on top of either.
void TqvComboDlgButton::Paint() {
  TqvDBCustomCombo* C = Combo();
  if (C == nullptr) {
    TqvComboButton::Paint();
    return;
  }
  if (C->FRepaintingParent) return;
  bool InGrid = C->Parent() != nullptr && qvIsInGrid(C);
  // A paint copy inside a grid shows no button, except at design time.
  if (ControlState.Contains(csPaintCopy) && InGrid && !ComponentState().Contains(csDesigning)) return;
  NormaliseState();
  // The hot state is refreshed only here, before ButtonLit is asked below, so ButtonHot tells the
  // state at the last painting.
  C->FButtonHot = MouseInControl();
  bool Themes = qvThemesEnabledFor(this);
  bool GridParent = C->Parent() != nullptr && qvClassInheritsFrom(C->Parent()->ClassType(), "TqvDBGrid");
  bool Hot = C->ButtonLit();
  bool Focused = C->FocusedState();
  TqvButtonEffects* Effects = C->ButtonEffects();
  bool DefaultPaint = true;
  TRect R = ClientRect();
  // The combo draws the face only without themes. A button with a glyph, at rest and outside a
  // grid, skips this and keeps its glyph through the inherited painting; so does a transparent
  // down arrow in any state.
  if ((Glyph()->Empty() || Hot || Focused || GridParent) &&
      (!Effects->Transparent() || C->ButtonStyle() != cbsDownArrow) && !Themes) {
    C->PaintButtonFace(Canvas(), R, DefaultPaint, C->ControlState, FState);
  }
  if (DefaultPaint) {
    EllipsisStyle = C->ButtonStyle() == cbsEllipsis;
    TqvComboButton::Paint();
  }
  // A flat button at rest outside a grid gets no edge; otherwise the edge is sunken while the
  // button is down and raised when it is not.
  if ((Hot || !Effects->Flat() || Focused || GridParent) && !Themes) {
    DrawEdge(Canvas()->Handle(), AsRECT(R), FState == bsDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
}

void TqvComboDlgButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqvComboButton::MouseDown(Button, Shift, X, Y);
  if (TqvDBCustomCombo* C = Combo()) C->ButtonPressed();
}

void TqvComboDlgButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TqvComboButton::MouseUp(Button, Shift, X, Y);
  // Runs after the inherited handler, so the area behind the button is redrawn for its released
  // state.
  if (TqvDBCustomCombo* C = Combo()) C->RefreshButtonArea();
}

// --- TqvComboButtonEffects --------------------------------------------------------------------------

void TqvComboButtonEffects::Changed() {
  // The cast yields null for a control that is no combo, and the change then has no further effect
  // here.
  if (auto* Combo = dynamic_cast<TqvDBCustomCombo*>(Control())) Combo->UpdateButtonGlyph();
}

// --- TqvDBCustomCombo: settings ---------------------------------------------------------------------

TqvDBCustomCombo::TqvDBCustomCombo(TComponent* AOwner) : TqvDBCustomEdit(AOwner) {
  // Order matters: the button needs the holder as its parent, and the effects object needs the
  // finished button.
  FButtonHolder = new TBtnWinControl(this);
  FButtonHolder->ControlStyle.Include(csReplicatable);
  FButtonHolder->SetParent(this);
  // A provisional size: with a 17 pixel scroll bar the holder starts 21 wide and the button 17,
  // until PositionButton gives the holder the button's width.
  FButtonHolder->SetBounds(0, 0, std::max(GetSystemMetrics(SM_CXVSCROLL) + 4, 17), 17);
  FButton = new TqvComboDlgButton(this);
  FButton->ControlStyle.Include(csReplicatable);
  FButton->SetParent(FButtonHolder);
  FButton->SetBounds(0, 0, qvDefaultComboButtonWidth(), 17);
  FButton->OnClick = TNotifyEvent(this, &TqvDBCustomCombo::ButtonClick);
  FButton->OnMouseDown = TMouseEvent(this, &TqvDBCustomCombo::EmptyMouseHandler);
  FButton->OnMouseUp = TMouseEvent(this, &TqvDBCustomCombo::EmptyMouseHandler);
  FButtonEffects = new TqvComboButtonEffects(this, FButton);
}

// The effects object refers to the button and therefore goes first. The holder is not deleted
// here, because the combo owns it as a component.
TqvDBCustomCombo::~TqvDBCustomCombo() {
  delete FButtonEffects;
  FButtonEffects = nullptr;
  delete FButton;
  FButton = nullptr;
}

void TqvDBCustomCombo::SetStyle(TqvDBLookupComboStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TqvDBCustomCombo::SetButtonStyle(TqvComboButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  UpdateButtonGlyph();
  FButton->Invalidate();
}

void TqvDBCustomCombo::SetButtonWidth(int Value) {
  // Setting 0 again returns here, so a changed system width is not picked up that way.
  if (FButtonWidth == Value) return;
  FButtonWidth = Value;
  // Only the button is resized; PositionButton derives the holder and the text area from it.
  FButton->SetWidth(Value != 0 ? Value : qvDefaultComboButtonWidth());
  PositionButton();
}

void TqvDBCustomCombo::SetButtonGlyph(TBitmap* Value) {
  FButton->SetGlyph(Value);
  Invalidate();
}

void TqvDBCustomCombo::SetLimitEditRect(bool Value) {
  if (FLimitEditRect == Value) return;
  FLimitEditRect = Value;
  // The edit window takes ES_MULTILINE only at creation, in CreateParams, so the window has to be
  // made anew.
  RecreateWnd();
}

void TqvDBCustomCombo::SetShowButton(bool Value) {
  // The holder's visibility is the only place where this setting is kept.
  if (FButtonHolder->Visible() == Value) return;
  FButtonHolder->SetVisible(Value);
  // While the owner is loading the text area is left alone; Loaded lays everything out through
  // PositionButton.
  if (Owner() == nullptr || !Owner()->ComponentState().Contains(csLoading)) SetEditRect();
  Invalidate();
}

void TqvDBCustomCombo::UpdateButtonGlyph() {
  // A custom glyph belongs to the program and must survive changes of style or effects.
  if (FButtonStyle == cbsCustom) return;
  // Starts empty and stays so for an ellipsis, an opaque arrow or a missing resource. Setting the
  // empty bitmap removes the old glyph, after which Paint lets the combo draw the face.
  TBitmap Glyph;
  if (FButtonStyle == cbsDownArrow && FlatOrTransparent(FButtonEffects) && ResourceExists("QVDROPDOWN", RT_BITMAP))
    Glyph.LoadFromResourceName(MainInstance(), "QVDROPDOWN");
  FButton->SetGlyph(&Glyph);
}

// --- TqvDBCustomCombo: layout -----------------------------------------------------------------------

void TqvDBCustomCombo::PositionButton() {
  // With Width 121 and a button of 17, a single border puts the holder at 121 - 17 - 4 = 100.
  // Borderless with an active frame, it stands at 121 - 17 - 2 = 102, 2 pixels down and 4 shorter
  // than the client area.
  int M = Frame()->IsFrameActive() ? 2 : 0;
  int W = FButton->Width();
  if (BorderStyle() == bsSingle) FButtonHolder->SetBounds(Width() - W - 4, M, W, ClientHeight() - M);
  else FButtonHolder->SetBounds(Width() - W - M, M, W, ClientHeight() - 2 * M);
  // Without a border the button starts one pixel above the holder and is one taller, so its top
  // row is clipped and its bottom still meets the holder's.
  if (BorderStyle() == bsSingle) FButton->SetBounds(0, 0, W, FButtonHolder->Height());
  else FButton->SetBounds(0, -1, W, FButtonHolder->Height() + 1);
  // Must come last, because the text area ends at the holder's new left edge.
  SetEditRect();
}

void TqvDBCustomCombo::SetEditRect() {
  if (!HandleAllocated()) return;
  // The text stops 2 pixels before the holder: a holder at 100 gives a right edge of 98. With the
  // button hidden it stops 2 pixels before the client edge.
  TRect R(0, 0, GetShowButton() ? FButtonHolder->Left() - 2 : ClientWidth() - 2, ClientHeight() + 1);
  bool Borderless = BorderStyle() == bsNone;
  if (Frame()->IsFrameActive()) Frame()->AdjustEditRect(R);
  else if (Borderless) R.Left = R.Top = Parent() != nullptr && qvIsInInspector(this) ? 1 : 2;
  SendEditRect(R);
}

void TqvDBCustomCombo::SendEditRect(TRect R) {
  if (!HandleAllocated()) return;
  // The live window's style is asked, not FLimitEditRect, since a right-to-left layout also makes
  // the window multi-line.
  if (GetWindowLongA(FHandle, GWL_STYLE) & ES_MULTILINE) {
    SendMessageA(FHandle, EM_SETRECTNP, 0, LPARAM(AsRECT(R)));
  } else {
    // A single-line window knows no formatting rectangle: a right margin keeps its text clear of
    // the button all the same.
    int Right = std::max(0, ClientWidth() - R.Right);
    // A client width of 117 and a right edge of 98 give a right margin of 19.
    SendMessageA(FHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(R.Left, Right));
  }
}

void TqvDBCustomCombo::CreateParams(TCreateParams& Params) {
  TqvDBCustomEdit::CreateParams(Params);
  // Without ES_WANTRETURN a multi-line window does not turn Enter into a line break.
  // WS_CLIPCHILDREN keeps the edit's own painting off the holder.
  Params.Style &= ~DWORD(ES_WANTRETURN | ES_AUTOVSCROLL);
  Params.Style |= WS_CLIPCHILDREN;
  if (FLimitEditRect || MultiLineForRightToLeft()) Params.Style |= ES_MULTILINE;
}

void TqvDBCustomCombo::Loaded() {
  TqvDBCustomEdit::Loaded();
  if (Parent() != nullptr || Owner() != nullptr) PositionButton();
}

// --- TqvDBCustomCombo: drop-down protocol -----------------------------------------------------------

void TqvDBCustomCombo::DropDown() {
  if (!OnCustomDlg) return;
  // From here IsDroppedDown is true, so a choice-only edit accepts changes while the handler runs.
  // The guard clears the flag even if the handler throws.
  FDialogOpen = true;
  Invalidate();
  TScopeGuard Closed([&] {
    if (!CanEditText() && HandleAllocated()) HideCaret(FHandle);
    Invalidate();
    FDialogOpen = false;
  });
  if (AutoEnableEdit && DataSource() != nullptr && DataSource()->DataSet() != nullptr) StartEditing();
  OnCustomDlg(this);
}

// Closes no window itself: the open flag falls when the handler called by DropDown returns.
// Accepting only marks the text as modified.
void TqvDBCustomCombo::CloseUp(bool Accept) {
  if (Accept) SetModified(true);
}

void TqvDBCustomCombo::ButtonClick(TObject*) {
  // The button shows a list set aside again, as the combo's own keys and presses do.
  if (DropDownLists::IsAside(this)) {
    DropDownLists::ShowAgain(this);
    return;
  }
  if (IsDroppedDown()) {
    CloseUp(true);
    return;
  }
  if (CanFocus()) SetFocus();
  TCustomForm* Form = GetParentForm(this);
  // SetFocus may not have taken effect, so the drop-down opens only for a focused edit. In an MDI
  // child it is enough to be the form's active control.
  bool Active = Focused() || (Form != nullptr && Form->FormStyle() == fsMDIChild && Form->ActiveControl() == this);
  if (Active) DropDown();
}

void TqvDBCustomCombo::HandleDropDownKeys(WORD& Key, TShiftState Shift) {
  // The keyboard is asked as well, in case the caller's shift state lacks Alt; a negative
  // GetKeyState means the key is down.
  if (GetKeyState(VK_MENU) < 0) Shift.Include(ssAlt);
  bool Alt = Shift.Contains(ssAlt);
  bool Toggle = false;
  switch (Key) {
    // Alt+F4 is left alone, so it can still close the window.
    case VK_F4: Toggle = !Alt; break;
    case VK_UP:
    case VK_DOWN: Toggle = Alt; break;
    case VK_RETURN:
    case VK_ESCAPE:
      // Enter accepts and Escape rejects. With nothing dropped down both keys pass on unchanged,
      // for the form or the edit to use.
      if (IsDroppedDown() && !Alt) {
        CloseUp(Key == VK_RETURN);
        Key = 0;
      }
      return;
    default: return;
  }
  if (!Toggle) return;
  if (IsDroppedDown()) CloseUp(true);
  else DropDown();
  // A zero key tells KeyDown that the press is used up.
  Key = 0;
}

// Stands in for the inherited button-down handling, which this path skips, and so does the
// focusing, the click flag and the MouseDown call itself. Inside a grid it leaves the focus alone.
void TqvDBCustomCombo::ClickToDropDown(TMessage& Message) {
  TWMMouse Mouse(Message);
  if (!(Parent() != nullptr && qvClassInheritsFrom(Parent()->ClassType(), "TqvCustomDBGrid")) && CanFocus() &&
      !Focused())
    SetFocus();
  if (IsDroppedDown()) CloseUp(true);
  else DropDown();
  // Without csClicked the later release would not count as a click.
  if (ControlStyle.Contains(csClickEvents)) ControlState.Include(csClicked);
  MouseDown(mbLeft, MouseKeysToShiftState(Mouse.Keys()), Mouse.XPos(), Mouse.YPos());
}

void TqvDBCustomCombo::KeyDown(WORD& Key, TShiftState Shift) {
  HandleDropDownKeys(Key, Shift);
  if (Key == 0) return;
  TqvDBCustomEdit::KeyDown(Key, Shift);
  // Checked after the inherited handler, so OnKeyDown still sees the key. Editing keys are dropped
  // on a choice-only edit while nothing is down.
  if (Key != 0 && qvIsEditKey(Key) && !CanEditText()) Key = 0;
}

void TqvDBCustomCombo::KeyPress(char& Key) {
  // Swallowed here so that the tab character does not reach the mask as input.
  if (IsMasked() && Key == '\t') {
    Key = 0;
    return;
  }
  TqvDBCustomEdit::KeyPress(Key);
}

// --- TqvDBCustomCombo: messages ---------------------------------------------------------------------

void TqvDBCustomCombo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_SETFONT: WMSetFont(Message); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    default: TqvDBCustomEdit::Dispatch(Message); break;
  }
}

void TqvDBCustomCombo::WMPaint(TMessage& Message) {
  TqvDBCustomEdit::Dispatch(Message);
  // The edit has painted by now; the button is invalidated and, outside an inspector, painted at
  // once, so that it does not lag behind the text.
  FButton->Invalidate();
  if (!(Parent() != nullptr && qvIsInInspector(this)) && FButtonHolder->HandleAllocated()) FButtonHolder->Update();
}

void TqvDBCustomCombo::WMSize(TMessage& Message) {
  TqvDBCustomEdit::Dispatch(Message);
  PositionButton();
}

void TqvDBCustomCombo::WMSetFocus(TMessage& Message) {
  TqvDBCustomEdit::Dispatch(Message);
  Invalidate();
}

void TqvDBCustomCombo::WMSetFont(TMessage& Message) {
  TqvDBCustomEdit::Dispatch(Message);
  // A new font can make the edit window work out its text area afresh, so ours is sent again.
  SetEditRect();
}

void TqvDBCustomCombo::WMLButtonDown(TMessage& Message) {
  // A choice-only combo treats a press anywhere in the text as a press on the button.
  if (AllowsTyping()) TqvDBCustomEdit::Dispatch(Message);
  else ClickToDropDown(Message);
}

void TqvDBCustomCombo::WMLButtonUp(TMessage& Message) {
  // The press went to ClickToDropDown and not to the edit window, so a capture still held is given
  // up before the inherited release handling.
  if (!AllowsTyping() && MouseCapture()) SetMouseCapture(false);
  TqvDBCustomEdit::Dispatch(Message);
}

void TqvDBCustomCombo::CMEnabledChanged(TMessage& Message) {
  TqvDBCustomEdit::Dispatch(Message);
  FButton->SetEnabled(Enabled());
}

void TqvDBCustomCombo::CMEnter(TMessage& Message) {
  TqvDBCustomEdit::Dispatch(Message);
  if (FButtonEffects->Flat()) {
    // The layout depends on whether the frame is active, which is asked again here as the focus
    // arrives.
    PositionButton();
    FButton->Invalidate();
  }
}

void TqvDBCustomCombo::CMExit(TMessage& Message) {
  TqvDBCustomEdit::Dispatch(Message);
  if (FButtonEffects->Flat()) FButton->Invalidate();
}

void TqvDBCustomCombo::PaintButtonFace(TCanvas* Canvas, const TRect& R, bool& DefaultPaint,
                                       TControlState ControlState, TButtonState ButtonState) {
  // Leaves DefaultPaint set, so the button paints its own custom glyph.
  if (FButtonStyle == cbsCustom) return;
  DefaultPaint = false;
  if (FButtonStyle == cbsDownArrow) {
    qvDrawComboArrow(Canvas, R, ButtonState, ControlState, Enabled());
  } else {
    // A flat ellipsis is drawn flat only at rest; a lit or focused one gets the raised look.
    bool Flat = FButton->Flat() && !ButtonLit() && !FocusedState();
    qvDrawEllipsisButton(Canvas, R, ButtonState, ControlState, FButtonEffects->Transparent(), Flat);
  }
}

void TqvDBCustomCombo::RefreshButtonArea() {
  if (FlatOrTransparent(FButtonEffects) && Parent() != nullptr && Parent()->HandleAllocated() &&
      FButtonHolder->HandleAllocated()) {
    // The parent must redraw its part before the button is painted over it, hence the immediate
    // Update. With a transparent parent the area is only marked and is painted later.
    TRect Area = BoundsIn(Parent(), FButtonHolder);
    InvalidateRect(Parent()->Handle(), AsRECT(Area), FALSE);
    if (!ParentIsTransparent(this)) Parent()->Update();
  }
  FButton->Invalidate();
}
