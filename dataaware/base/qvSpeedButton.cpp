// This file implements TqvSpeedButton and TqvDisabledTextColors (see qvSpeedButton.h).
#include "qvSpeedButton.h"

#include "ActnList.h"
#include "qvControlUtils.h"
#include "qvPropAccess.h"
#include "qvThemes.h"

// --- TqvDisabledTextColors ----------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvDisabledTextColors)
VELBOR_PUBLISHED(TqvDisabledTextColors,
  Prop("ShadeColor", &Self::ShadeColor, &Self::SetShadeColor).Default(clGray).Idents(ColorIdents),
  Prop("HighlightColor", &Self::HighlightColor, &Self::SetHighlightColor).Default(clBtnHighlight).Idents(ColorIdents))

void TqvDisabledTextColors::SetShadeColor(TColor Value) {
  // The unchanged test comes first so that setting the same colour again does not repaint the
  // button.
  if (FShadeColor == Value) return;
  FShadeColor = Value;
  Changed();
}

void TqvDisabledTextColors::SetHighlightColor(TColor Value) {
  if (FHighlightColor == Value) return;
  FHighlightColor = Value;
  Changed();
}

void TqvDisabledTextColors::Assign(TPersistent* Source) {
  // Both fields are copied directly, not through the setters, so the owning button is invalidated
  // once for the pair. A null Source fails the cast too and goes on to the inherited Assign.
  if (auto* Colors = dynamic_cast<TqvDisabledTextColors*>(Source)) {
    FShadeColor = Colors->FShadeColor;
    FHighlightColor = Colors->FHighlightColor;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TqvDisabledTextColors::GetOwner() { return FOwner; }

void TqvDisabledTextColors::Changed() {
  // Colours made without an owner, as the default argument of the constructor allows, have no
  // button to repaint.
  if (FOwner != nullptr) FOwner->Invalidate();
}

// --- TqvSpeedButton ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqvSpeedButton)
VELBOR_PUBLISHED(TqvSpeedButton,
  Prop("Action", static_cast<TComponent* (TqvSpeedButton::*)() const>(&TqvSpeedButton::Action), &Self::SetAction),
  Prop("Transparent", &Self::Transparent, &Self::SetTransparent).Default(false),
  Prop("ImageIndex", &Self::GetImageIndex, &Self::SetImageIndex).Default(-1),
  Prop("Margin", &Self::Margin, &Self::SetMargin).Default(-1),
  Prop("NumGlyphs", &Self::NumGlyphs, &Self::SetNumGlyphs).Default(1),
  Prop("ShowText", &Self::ShowText, &Self::SetShowText).Default(false),
  Prop("Spacing", &Self::Spacing, &Self::SetSpacing).Default(4),
  Prop("DisabledTextColors", &Self::DisabledTextColors, &Self::SetDisabledTextColors))

TqvSpeedButton::TqvSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // No double clicks: a second quick click arrives as a click.
  ControlStyle = {csCaptureMouse, csClickEvents, csOpaque, csReplicatable};
  SetBounds(Left(), Top(), 25, 25);
  // The button owns this object from here to its destructor. SetDisabledTextColors copies values
  // into it and never replaces the pointer, so the painting code can use it without a null test.
  FDisabledTextColors = new TqvDisabledTextColors(this);
}

TqvSpeedButton::~TqvSpeedButton() { delete FDisabledTextColors; }

void TqvSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // The style must follow the property: csOpaque declares that the button covers its whole
  // rectangle, so the parent need not paint there.
  if (Value) ControlStyle.Exclude(csOpaque);
  else ControlStyle.Include(csOpaque);
  Invalidate();
}

void TqvSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TqvSpeedButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TqvSpeedButton::SetImageList(TCustomImageList* Value) {
  if (FImageList == Value) return;
  // The registration moves with the pointer: the old list is released first, then the new one is
  // asked to announce its destruction. Notification relies on that announcement to clear
  // FImageList before the pointer dangles.
  if (FImageList != nullptr) FImageList->RemoveFreeNotification(this);
  FImageList = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  Invalidate();
}

void TqvSpeedButton::SetMargin(int Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TqvSpeedButton::SetNumGlyphs(int Value) {
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TqvSpeedButton::SetShowText(bool Value) {
  if (FShowText == Value) return;
  FShowText = Value;
  Invalidate();
}

void TqvSpeedButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TqvSpeedButton::SetAction(TComponent* Value) {
  TGraphicControl::SetAction(Value);
  // Setting null does not call ActionChange from here, so this step leaves the last image index as
  // it is.
  if (Value != nullptr) ActionChange();
}

void TqvSpeedButton::ActionChange() {
  auto* Action = dynamic_cast<TCustomAction*>(this->Action());
  if (Action == nullptr || Action->ActionList() == nullptr || FImageList == nullptr) return;
  // An image index has a meaning only within its own list, so the action's index is taken only
  // when both use the same list object. An index outside 0..Count-1 leaves the button's present
  // image alone.
  if (Action->ActionList()->Images() != FImageList) return;
  int Index = Action->ImageIndex();
  if (Index >= 0 && Index < FImageList->Count()) SetImageIndex(Index);
}

void TqvSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImageList) FImageList = nullptr;
}

// Both conditions are needed: dragging off the button with the mouse button held draws it as up
// again, and coming back draws it pressed.
bool TqvSpeedButton::Pressed() const { return ControlState.Contains(csLButtonDown) && FMouseInside; }

int TqvSpeedButton::PaintImageIndex() const {
  // The index stored (a descendant may read it otherwise), moved to the state's image: a button
  // without glyph (-1) whose state has an image of its own shows that image (0 when disabled).
  int Index = FImageIndex;
  // With ImageIndex 4 and NumGlyphs 4 the result is 4 up, 5 disabled, 6 pressed and 7 hot; with
  // NumGlyphs 2 a pressed or hot button stays at 4. Disabled is tested first, so the mouse never
  // changes the image of a disabled button.
  if (!Enabled()) {
    if (FNumGlyphs > 1) Index += 1;
  } else if (Pressed()) {
    if (FNumGlyphs > 2) Index += 2;
  } else if (FMouseInside) {
    if (FNumGlyphs > 3) Index += 3;
  }
  return Index;
}

// Draws the face and edge before any content. R is narrowed only for the classic raised button; in
// the other cases it comes back as it was. PressOffset is set ahead of the early returns, because
// Paint uses it whichever way the frame was drawn.
void TqvSpeedButton::PaintFrame(TRect& R, bool ThemedParent, bool& ThemedDrawn, int& PressOffset) {
  HDC DC = Canvas()->Handle();
  bool Press = Pressed();
  bool Designing = ComponentState().Contains(csDesigning);
  PressOffset = FFlat ? 1 : 2;
  if (ThemedParent) {
    bool ParentTransparent = Parent() && qvGetTransparent(Parent());
    if (ParentTransparent) {
      ThemedDrawn = true;
      return;
    }
    // The parent's face under the button, then the theme's button over it.
    Canvas()->Brush()->SetColor(Parent() ? Parent()->Color() : clBtnFace);
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(R);
    // The order decides when several states hold: disabled wins over pressed, and pressed over
    // hot.
    int State = !Enabled() ? qvThemeDisabled : Press ? qvThemePressed : FMouseInside ? qvThemeHot : qvThemeNormal;
    ThemedDrawn = FFlat ? qvDrawThemePart(DC, "TOOLBAR", qvThemeToolbarButton, State, R)
                        : qvDrawThemePart(DC, "BUTTON", qvThemeButtonPushButton, State, R);
    // When the theme part could not be drawn, control falls through to the classic frame below.
    if (ThemedDrawn) return;
  }
  if (FFlat) {
    if ((FMouseInside && Enabled()) || Designing) {
      RECT Edge = R;
      DrawEdge(DC, &Edge, Press ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
  } else {
    RECT Face = R;
    // DFCS_ADJUSTRECT makes the call shrink Face to the area inside the edge; copying it back to R
    // keeps the glyph and caption centred within the frame.
    DrawFrameControl(DC, &Face, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Press ? DFCS_PUSHED : 0));
    R = TRect(Face);
  }
}

// Works in order: the frame, then the content rectangle R, then the glyph rectangle G and caption
// rectangle T taken from R, and last the drawing. The moves for margin and press must be made on R
// before G and T are derived, so that both parts move together.
void TqvSpeedButton::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  bool ThemedParent = qvThemesEnabledFor(Parent());
  bool ThemedDrawn = false;
  int PressOffset = 0;
  PaintFrame(R, ThemedParent, ThemedDrawn, PressOffset);

  C->Brush()->SetStyle(bsClear);
  // The margin moves the rectangle without shrinking it, so the glyph starts at its new top-left
  // corner.
  if (FMargin != -1) R = TRect(R.Left + FMargin, R.Top + FMargin, R.Right + FMargin, R.Bottom + FMargin);
  if (Pressed()) R = TRect(R.Left + PressOffset, R.Top + PressOffset, R.Right + PressOffset, R.Bottom + PressOffset);

  int Index = PaintImageIndex();
  bool Glyph = FImageList != nullptr && Index != -1;
  TRect G = R;
  if (FMargin == -1 && FImageList != nullptr) {
    int W = FImageList->Width(), H = FImageList->Height();
    // For a 16x16 image in an unshifted 25x25 R, (25 - 16) / 2 puts the glyph at 4,4. The next
    // adjustment lowers it by one to 4,5; an image of odd width would also move one pixel right.
    G = Bounds(R.Left + (R.Width() - W) / 2, R.Top + (R.Height() - H) / 2, W, H);
  }
  G = TRect(G.Left + (G.Width() % 2 != 0 ? 1 : 0), G.Top + 1, G.Right + (G.Width() % 2 != 0 ? 1 : 0), G.Bottom + 1);

  String Text = Caption();
  bool ShowCaption = FShowText && !Text.empty();
  TRect T = R;
  // The button's font, selected for the measure and the drawing of the caption.
  HDC DC = C->Handle();
  TSelectedObject CaptionFont(DC, ShowCaption ? Font()->Handle() : nullptr);
  if (ShowCaption) {
    SIZE Extent{};
    GetTextExtentPoint32A(DC, Text.c_str(), int(Text.size()), &Extent);
    // A text 13 pixels high with Spacing 4 gives 6 + 2 = 8: the glyph goes up 8 pixels and the
    // caption down 8. A caption without a glyph is not moved and stays in the middle.
    int Shift = Extent.cy / 2 + FSpacing / 2;
    G = TRect(G.Left, G.Top - Shift, G.Right, G.Bottom - Shift);
    if (FMargin == -1)
      T = Bounds(R.Left + (R.Width() - Extent.cx) / 2, R.Top + (R.Height() - Extent.cy) / 2, Extent.cx, Extent.cy);
    if (Glyph) T = TRect(T.Left, T.Top + Shift, T.Right, T.Bottom + Shift);
  }

  // The state offset can carry the index past the last image. Nothing is drawn then, but the
  // caption keeps its lowered place, since Glyph is still true.
  if (Glyph && Index < FImageList->Count()) FImageList->Draw(C, G.Left, G.Top, Index, true);

  if (!ShowCaption) return;
  // Without transparent text background, each DrawTextA would fill the cells behind its letters,
  // and the second pass of the embossed caption would cover the first.
  SetBkMode(DC, TRANSPARENT);
  const UINT Format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (Enabled()) {
    SetTextColor(DC, ColorToRGB(Font()->Color()));
    DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(T), Format);
    return;
  }
  // Embossed: the highlight one pixel right and down, the shade on top.
  TRect Shifted(T.Left + 1, T.Top + 1, T.Right + 1, T.Bottom + 1);
  SetTextColor(DC, ColorToRGB(FDisabledTextColors->HighlightColor()));
  DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(Shifted), Format);
  SetTextColor(DC, ColorToRGB(FDisabledTextColors->ShadeColor()));
  DrawTextA(DC, Text.c_str(), int(Text.size()), AsRECT(T), Format);
}

// The pressed look comes from ControlState, which no setter of this class announces, so the button
// is repainted by hand after the inherited handling; MouseUp does the same for the release.
void TqvSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  Repaint();
}

void TqvSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  Repaint();
}

// The two mouse handlers pass their message on to the inherited Dispatch themselves, so it gets
// there once on either route. Calling this Dispatch from them instead would recurse without end.
void TqvSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: TGraphicControl::Dispatch(Message); break;
  }
}

void TqvSpeedButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  // The flag must change before Repaint, because the frame, the glyph index and Pressed all read
  // it.
  FMouseInside = true;
  Repaint();
}

void TqvSpeedButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  FMouseInside = false;
  Repaint();
}
