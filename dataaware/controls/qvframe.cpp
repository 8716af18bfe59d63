// This file implements the edit frame and button settings and their routines (see qvframe.h).
#include "qvframe.h"

#include <algorithm>
#include <cstdlib>

#include "StdCtrls.h"
#include "qvControlUtils.h"
#include "qvPropAccess.h"

// Holds the frame settings of an edit control and the look of its button, and brings the screen
// into line with them. Setters store the new value before they act on the control or button, so a
// settings object that has neither just keeps values. PaintEditFrame turns the borders and style
// of the asked focus state into one DrawEdge call, while AdjustEditRect and GetTextOffsets derive
// text margins from the same settings. For transparency, RefreshTransparentBackground either
// invalidates windows behind the control or fills it with the parent's colour. The FromControl
// functions find the settings through published properties.
VELBOR_IMPLEMENT_CLASS(TqvEditFrame)
VELBOR_PUBLISHED(TqvEditFrame,
  Prop("Enabled", &Self::Enabled, &Self::SetEnabled).Default(false),
  Prop("Transparent", &Self::Transparent, &Self::SetTransparent).Default(false),
  Prop("AutoSizeHeightAdjust", &Self::AutoSizeHeightAdjust).Default(0),
  Prop("FocusBorders", &Self::FocusBorders, &Self::SetFocusBorders).Default(qvAllBorders),
  Prop("NonFocusBorders", &Self::NonFocusBorders, &Self::SetNonFocusBorders)
      .Default(TqvEditFrameEnabledSet{efBottomBorder}),
  Prop("FocusStyle", &Self::FocusStyle).Default(efsFrameBox),
  Prop("NonFocusStyle", &Self::NonFocusStyle, &Self::SetNonFocusStyle).Default(efsFrameBox),
  Prop("NonFocusTextOffsetX", &Self::NonFocusTextOffsetX).Default(0),
  Prop("NonFocusTextOffsetY", &Self::NonFocusTextOffsetY).Default(0),
  Prop("NonFocusTransparentFontColor", &Self::NonFocusTransparentFontColor).Default(qvFrameNoColor).Idents(ColorIdents),
  Prop("NonFocusColor", &Self::NonFocusColor).Default(qvFrameNoColor).Idents(ColorIdents),
  Prop("NonFocusFontColor", &Self::NonFocusFontColor).Default(qvFrameNoColor).Idents(ColorIdents),
  Prop("MouseEnterSameAsFocus", &Self::MouseEnterSameAsFocus).Default(false))

VELBOR_IMPLEMENT_CLASS(TqvButtonEffects)
VELBOR_PUBLISHED(TqvButtonEffects,
  Prop("Transparent", &Self::Transparent, &Self::SetTransparent).Default(false),
  Prop("Flat", &Self::Flat, &Self::SetFlat).Default(false))

namespace {

// The controller of the component base makes its frame and button settings by class name.
struct TFrameClassRegistration {
  // Runs when the static instance below is constructed, so no other code has to call it.
  TFrameClassRegistration() {
    RegisterClass(TqvEditFrame::StaticClass());
    RegisterClass(TqvButtonEffects::StaticClass());
  }
} FrameClassRegistration;

// A null control gives false too, because dynamic_cast of a null pointer yields null.
bool IsEdit(TControl* Control) { return dynamic_cast<TCustomEdit*>(Control) != nullptr; }

// A Boolean property of another object, by name; nothing when it has none.
void SetBoolByName(TObject* Object, const char* Name, bool Value) {
  // Booleans count as enumerations in the type information, hence the kind test. A missing,
  // differently typed or read-only property is skipped silently, so callers need not know the
  // button's class.
  const TPropInfo* Info = GetPropInfo(Object, Name);
  if (Info != nullptr && Info->Kind == tkEnumeration && Info->IsWritable()) SetOrdProp(Object, Info, Value ? 1 : 0);
}

// The control's bounds in its parent's client coordinates, on screen.
TRect ScreenBounds(TControl* Control) {
  // Left and Top are relative to the parent, so it is the parent that converts them. The control
  // must have a parent; InvalidateTransparentParents checks this before calling.
  TPoint Origin = Control->Parent()->ClientToScreen(TPoint(Control->Left(), Control->Top()));
  return Bounds(Origin.X, Origin.Y, Control->Width(), Control->Height());
}

}  // namespace

// --- TqvEditFrame ---------------------------------------------------------------------------------

TqvEditFrame::TqvEditFrame(TComponent* AOwner) : FControl(dynamic_cast<TWinControl*>(AOwner)) {}

TPersistent* TqvEditFrame::GetOwner() { return FControl; }

// Only edit controls are repainted; for another kind of control the setters merely store the
// value.
void TqvEditFrame::RepaintControl() {
  if (FControl != nullptr && IsEdit(FControl)) FControl->Invalidate();
}

void TqvEditFrame::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (FControl == nullptr || !IsEdit(FControl)) return;
  // The border has to go before the height is worked out, because AutoHeight asks qvHasBorder and
  // adds a different amount for a bordered control.
  if (Value) qvSetControlBorderStyle(FControl, false);
  if (FControl->AutoSize()) AdjustHeight();
  FControl->Invalidate();
}

void TqvEditFrame::SetNonFocusBorders(TqvEditFrameEnabledSet Value) {
  FNonFocusBorders = Value;
  // Goes through RefreshFrameArea rather than RepaintControl, because with a transparent frame the
  // pixels of a dropped border belong to the parent and must be drawn by it.
  if (FControl != nullptr && IsEdit(FControl)) RefreshFrameArea();
}

void TqvEditFrame::SetFocusBorders(TqvEditFrameEnabledSet Value) {
  FFocusBorders = Value;
  RepaintControl();
}

void TqvEditFrame::SetNonFocusStyle(TqvEditFocusStyle Value) {
  if (FNonFocusStyle == Value) return;
  FNonFocusStyle = Value;
  RepaintControl();
}

void TqvEditFrame::SetTransparent(bool Value) {
  if (FTransparent != Value) {
    // Set before ApplyTransparency, which may recreate the window at once; the new window has to
    // find the flag already up to date.
    UseTransparentStyle = Value;
    FTransparent = Value;
    ApplyTransparency();
  }
  // The rich edit takes the style only when its window is made.
  if (FControl != nullptr && FControl->HandleAllocated() && FControl->InheritsFrom("TqvCustomRichEdit"))
    FControl->Perform(CM_RECREATEWND);
}

void TqvEditFrame::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqvEditFrame*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Enabled is copied first because the test below decides by the new state whether the remaining
  // settings are taken over.
  SetEnabled(Other->Enabled());
  SetTransparent(Other->Transparent());
  // A disabled frame keeps its own settings: they only count once it is enabled.
  if (!FEnabled) return;
  EraseParentBackground = Other->EraseParentBackground;
  MouseEnterSameAsFocus = Other->MouseEnterSameAsFocus;
  AutoSizeHeightAdjust = Other->AutoSizeHeightAdjust;
  // Settings with a setter go through it so that the control repaints; the plain fields around
  // them are only stored.
  SetFocusBorders(Other->FocusBorders());
  SetNonFocusBorders(Other->NonFocusBorders());
  FocusStyle = Other->FocusStyle;
  SetNonFocusStyle(Other->NonFocusStyle());
  NonFocusTextOffsetX = Other->NonFocusTextOffsetX;
  NonFocusTextOffsetY = Other->NonFocusTextOffsetY;
  NonFocusTransparentFontColor = Other->NonFocusTransparentFontColor;
  NonFocusColor = Other->NonFocusColor;
  NonFocusFontColor = Other->NonFocusFontColor;
}

bool TqvEditFrame::IsFrameActive() const {
  // The grid question is asked only when there is a parent. A true result also guarantees that
  // FControl is not null, which ApplyTransparency relies on.
  return FEnabled && FControl != nullptr && !(FControl->Parent() != nullptr && qvIsInGrid(FControl));
}

void TqvEditFrame::AdjustEditRect(TRect& R) const {
  // Thin styles need two pixels on the left and top. A preset rectangle of (0, 0, 100, 20) becomes
  // (2, 2, 99, 20) for efsFrameBox with a right border, and keeps its right edge at 100 for
  // efsFrameSingle.
  if (IsThinStyle(FocusStyle)) {
    R.Left = 2;
    R.Top = 2;
    if (FFocusBorders.Contains(efRightBorder) && FocusStyle == efsFrameBox) --R.Right;
    return;
  }
  // Two-line styles need more room: with all borders, efsFrameSunken turns (0, 0, 100, 20) into
  // (3, 3, 98, 20). Etched and raised frames start the text at 2 instead, and a frame without a
  // left border at 1.
  R.Top = 3;
  if (!FFocusBorders.Contains(efLeftBorder)) R.Left = 1;
  else if (FocusStyle == efsFrameSunken || FocusStyle == efsFrameBump) R.Left = 3;
  else R.Left = 2;
  R.Right -= 2;
}

void TqvEditFrame::GetTextOffsets(int& X, int& Y, bool Focused) {
  TqvEditFrameEnabledSet Borders = Focused ? FFocusBorders : FNonFocusBorders;
  TqvEditFocusStyle Style = Focused ? FocusStyle : FNonFocusStyle;
  // A missing left border outweighs the style. Bottom border only with efsFrameBox gives X = 1 and
  // Y = 2; all borders with efsFrameSunken give 3 and 3, before the offsets are added.
  X = !Borders.Contains(efLeftBorder) ? 1 : IsThinStyle(Style) ? 2 : 3;
  Y = Borders.Contains(efTopBorder) && !IsThinStyle(Style) ? 3 : 2;
  X += NonFocusTextOffsetX;
  Y += NonFocusTextOffsetY;
}

int TqvEditFrame::AutoHeight() const {
  if (FControl == nullptr) return 0;
  int H = FControl->Font()->TextMetrics().tmHeight;
  // Controls are always of the new style here: the system font's height does not count. A flat
  // border (no Ctl3D) is one line where the 3D edge is two.
  auto* Edit = dynamic_cast<TCustomEdit*>(FControl);
  // A control that is not an edit is measured as if it had the 3D edge.
  bool Ctl3D = Edit == nullptr || Edit->Ctl3D();
  // With a font height of 13 and a border line of 1 pixel, a bordered 3D edit becomes 13 + 8 = 21
  // high and a flat one 13 + 6 = 19. Without a border the extra is a fixed 6, whatever the line
  // width.
  int Extra = qvHasBorder(FControl) ? GetSystemMetrics(SM_CYBORDER) * (Ctl3D ? 8 : 6) : 6;
  if (FEnabled) Extra += AutoSizeHeightAdjust;
  return H + Extra;
}

void TqvEditFrame::AdjustHeight() {
  if (FControl != nullptr) FControl->SetHeight(AutoHeight());
}

void TqvEditFrame::RefreshFrameArea() {
  if (FControl == nullptr) return;
  if (FEnabled && FTransparent && FControl->Parent() != nullptr && FControl->Parent()->HandleAllocated()) {
    // BoundsRect is already in the parent's client coordinates, so it can be passed to the
    // parent's window unchanged.
    TRect R = FControl->BoundsRect();
    InvalidateRect(FControl->Parent()->Handle(), AsRECT(R), FALSE);
  } else {
    FControl->Invalidate();
  }
}

void TqvEditFrame::ApplyTransparency() {
  // The order matters: IsFrameActive proves FControl is set before the later tests use it. A
  // control without a window needs nothing here, as there is no window to replace.
  if (!FTransparent || !IsFrameActive() || qvIsDesigning(FControl) || !FControl->HandleAllocated()) return;
  TWinControl* Parent = FControl->Parent();
  if (Parent == nullptr || !Parent->HandleAllocated()) return;
  // A parent with WS_CLIPCHILDREN does not paint beneath its children, so nothing would show
  // through. Only then is the control's window made again.
  if (GetWindowLongA(Parent->Handle(), GWL_STYLE) & WS_CLIPCHILDREN) FControl->Perform(CM_RECREATEWND);
}

void TqvEditFrame::RefreshTransparentBackground(bool WholeClient, bool Flag, bool Erase) {
  if (FControl == nullptr || FControl->Parent() == nullptr || !FControl->HandleAllocated()) return;
  TWinControl* Parent = FControl->Parent();
  // R is in the parent's client coordinates, while F below is in the control's own; the first
  // serves the invalidation, the second the direct fill.
  TRect R = FControl->BoundsRect();
  TRect F;
  if (!WholeClient) {
    RECT Format{};
    SendMessageA(FControl->Handle(), EM_GETRECT, 0, LPARAM(&Format));
    F = Format;
    bool LeftBorder = FNonFocusBorders.Contains(efLeftBorder);
    if (!Flag) {
      // Insets the bounds so that the frame lines are left alone. Bounds of (100, 50, 180, 71)
      // become (102, 52, 178, 69); the last step puts the bottom back to 71, and without a left
      // border the left returns to 100.
      R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
      if (!LeftBorder) R.Left -= 2;
      R.Bottom += 2;
    } else if (!qvHasBorder(FControl)) {
      R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
      if (!LeftBorder) R.Left -= 2;
      bool HasButton = TqvButtonEffects::FromControl(FControl) != nullptr;
      R.Right = HasButton && std::abs(R.Right - F.Right) > 8 ? R.Left + F.Right + 3 : R.Left + F.Right + 1;
    }
  }
  // A transparent parent has no background of its own to offer, so the request is passed up
  // through the ancestors and the narrowed R is not used.
  if (ParentIsTransparent(FControl)) {
    InvalidateFrameBackground(FControl);
    return;
  }
  if (Parent->HandleAllocated()) {
    // Looks for a control without a window, such as an image, under the top left corner. The
    // parent has to repaint it, since a plain colour fill would wipe it out.
    TControl* Under = Parent->ControlAtPos(TPoint(FControl->Left(), FControl->Top()), true, false);
    if (Under != nullptr && dynamic_cast<TWinControl*>(Under) == nullptr) {
      InvalidateRect(Parent->Handle(), AsRECT(R), Erase && EraseParentBackground);
      return;
    }
  }
  // Nothing of the parent's own lies behind: its colour is painted straight into the control.
  TWindowDC DC(FControl->Handle());
  TOwnedBrush Brush(CreateSolidBrush(ColorToRGB(Parent->Color())));
  TRect Fill;
  if (WholeClient) {
    Fill = FControl->ClientRect();
  } else {
    // Grows the text rectangle by one pixel on each side: (2, 2, 60, 15) becomes (1, 1, 61, 16).
    // Without a left border the left edge moves on to 0, and with a client height of 21 the gap of
    // 6 below the text lets the bottom grow to 18.
    Fill = TRect(F.Left - 1, F.Top - 1, F.Right + 1, F.Bottom + 1);
    if (!FNonFocusBorders.Contains(efLeftBorder)) Fill.Left = std::max(Fill.Left - 1, 0);
    if (FControl->ClientHeight() - F.Bottom >= 4) Fill.Bottom += 2;
  }
  FillRect(DC, AsRECT(Fill), Brush);
}

TqvEditFrame* TqvEditFrame::FromControl(TObject* Control) {
  if (Control == nullptr) return nullptr;
  for (const char* Name : {"Frame", "EditFrame"}) {
    const TPropInfo* Info = GetPropInfo(Control, Name);
    // The first class-typed property ends the search. If "Frame" holds some other object the
    // result is null, and "EditFrame" is not tried.
    if (Info != nullptr && Info->Kind == tkClass) return dynamic_cast<TqvEditFrame*>(GetObjectProp(Control, Info));
  }
  return nullptr;
}

// --- TqvButtonEffects -----------------------------------------------------------------------------

TqvButtonEffects::TqvButtonEffects(TComponent* AControl, TControl* AButton) : FControl(AControl), FButton(AButton) {}

void TqvButtonEffects::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (FButton == nullptr) return;
  SetBoolByName(FButton, "Transparent", FFlat || Value);
  // The button stays flat while either setting asks for it, so switching one off does not undo the
  // other.
  SetBoolByName(FButton, "Flat", FFlat || FTransparent);
  Changed();
  FButton->Invalidate();
}

void TqvButtonEffects::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  if (FButton == nullptr) return;
  SetBoolByName(FButton, "Flat", Value || FTransparent);
  Changed();
  FButton->Invalidate();
}

void TqvButtonEffects::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TqvButtonEffects*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Flat goes first because SetTransparent combines both flags and must see the new one.
  SetFlat(Other->Flat());
  SetTransparent(Other->Transparent());
}

TqvButtonEffects* TqvButtonEffects::FromControl(TObject* Control) {
  if (Control == nullptr) return nullptr;
  const TPropInfo* Info = GetPropInfo(Control, "ButtonEffects");
  if (Info == nullptr || Info->Kind != tkClass) return nullptr;
  return dynamic_cast<TqvButtonEffects*>(GetObjectProp(Control, Info));
}

// --- Routines -------------------------------------------------------------------------------------

bool ParentIsTransparent(TControl* Control) {
  TWinControl* Parent = Control != nullptr ? Control->Parent() : nullptr;
  return Parent != nullptr && Parent->HandleAllocated() &&
         (GetWindowLongA(Parent->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
}

void PaintEditFrame(TWinControl* Edit, TqvEditFrame* Frame, TCanvas* Canvas, bool Focused) {
  TRect R = Edit->ClientRect();
  TqvEditFrameEnabledSet Borders = Focused ? Frame->FocusBorders() : Frame->NonFocusBorders();
  TqvEditFocusStyle Style = Focused ? Frame->FocusStyle : Frame->NonFocusStyle();
  // Without a right border a transparent frame stops two pixels short of the client edge.
  if (!Borders.Contains(efRightBorder) && Frame->Transparent()) R.Right -= 2;
  // The set's bits are already the BF_ side flags: left and bottom together give 1 + 8 = 9.
  UINT Flags = Borders.Bits();
  UINT Edge = EDGE_SUNKEN;
  switch (Style) {
    case efsFrameBox: Flags |= BF_MONO; break;
    case efsFrameSunken: break;
    case efsFrameRaised: Edge = EDGE_RAISED; break;
    case efsFrameEtched: Edge = EDGE_ETCHED; break;
    case efsFrameBump: Edge = EDGE_BUMP; break;
    case efsFrameSingle:
      Edge = BDR_SUNKENOUTER;
      Flags |= BF_MONO;
      break;
  }
  DrawEdge(Canvas->Handle(), AsRECT(R), Edge, Flags);
}

void InvalidateTransparentParents(TControl* Control, bool Erase) {
  if (Control == nullptr || Control->Parent() == nullptr) return;
  // Screen coordinates are the common ground here, because each ancestor has its own client origin
  // and the rectangle is converted anew for it.
  TRect Screen = ScreenBounds(Control);
  for (TWinControl* Ancestor = Control->Parent(); Ancestor != nullptr; Ancestor = Ancestor->Parent()) {
    if (!Ancestor->HandleAllocated()) break;
    TPoint TopLeft = Ancestor->ScreenToClient(Screen.TopLeft());
    TRect R = Bounds(TopLeft.X, TopLeft.Y, Screen.Width(), Screen.Height());
    InvalidateRect(Ancestor->Handle(), AsRECT(R), Erase);
    // Tested after the invalidation, so the first ancestor that is not transparent is still
    // repainted; it is the one that supplies the background.
    if ((GetWindowLongA(Ancestor->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT) == 0) break;
  }
}

void InvalidateFrameBackground(TControl* Control) {
  TqvEditFrame* Frame = TqvEditFrame::FromControl(Control);
  InvalidateTransparentParents(Control, Frame != nullptr && Frame->EraseParentBackground);
}
