// This file implements TControl: bounds and constraints, font, colour and hint inheritance from
// the parent, visibility and enabling, the popup-menu reference, and the dynamic methods that fire
// the mouse events.
#include <algorithm>

#include "Controls.h"
#include "Format.h"
#include "Forms.h"
#include "InvalidateShown.h"
#include "ScopeGuard.h"
#include "TextOrder.h"

// Keeps the state that controls share, such as bounds, alignment, inherited attributes and links
// to other components, and announces its changes. A setter stores the new value, then usually
// calls Perform, which sends a CM_ message through WindowProc to the handlers that repaint or pass
// the change on. Changes of place or size go through SetBounds, which applies the constraints and
// then asks the parent for a layout; the parent calls SetBounds on its children in turn, and
// unchanged bounds end that exchange. Each inherited attribute is a value with a flag: setting the
// value clears the flag, and the handler that copies from the parent sets it again. During
// loading, anchors and automatic size wait for Loaded.
const TIntIdents CursorIdents = {
    {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  // Bit 29 of a key message's LParam is the context code, set while Alt is held, so Alt comes from
  // the message itself and not from the key state.
  if (KeyData & 0x20000000) s.Include(ssAlt);
  return s;
}

// GetKeyState answers for the last message this thread took from its queue, not for the keyboard
// at this instant. The high bit means pressed, hence the tests for a negative value.
TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

TShiftState MouseKeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  // The MK_ flags of a mouse message have no bit for Alt, so that key alone is asked of the
  // keyboard state.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// --- TSizeConstraints -----------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TSizeConstraints)
VELBOR_PUBLISHED(TSizeConstraints,
  Prop("MaxHeight", &Self::MaxHeight, &Self::SetMaxHeight).Default(0),
  Prop("MaxWidth", &Self::MaxWidth, &Self::SetMaxWidth).Default(0),
  Prop("MinHeight", &Self::MinHeight, &Self::SetMinHeight).Default(0),
  Prop("MinWidth", &Self::MinWidth, &Self::SetMinWidth).Default(0))

void TSizeConstraints::SetMaxHeight(int Value) {
  if (Value == FMaxHeight) return;
  // Zero means no limit, and a negative value is stored as zero.
  FMaxHeight = std::max(Value, 0);
  // The limit set last wins: with MinHeight 50, a MaxHeight of 30 brings the minimum down to 30.
  // This keeps the minimum at or below any maximum that is set.
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
  Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
  Change();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value == FMinHeight) return;
  FMinHeight = std::max(Value, 0);
  // The same rule from the other side: with MaxHeight 100, a MinHeight of 120 raises the maximum
  // to 120, while a maximum of 0 stays unlimited.
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Change();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (Value == FMinWidth) return;
  FMinWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Change();
}
// Copies the four fields directly instead of through the setters, so that no half-copied pair
// adjusts itself and the control hears of one change, not four.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMaxHeight = s->FMaxHeight;
    FMaxWidth = s->FMaxWidth;
    FMinHeight = s->FMinHeight;
    FMinWidth = s->FMinWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}
TPersistent* TSizeConstraints::GetOwner() { return FControl; }
void TSizeConstraints::Change() {
  // TControl ties this event to ConstraintsChanged, which brings the control within the new limits
  // at once.
  if (OnChange) OnChange(this);
}

// --- TControl -------------------------------------------------------------------------------

namespace {
// These tests keep an inherited value out of the stored description; ReadState fetches it from the
// parent again. The casts are unchecked, so they may serve only in the property table of TControl
// and its descendants.
bool IsFontStored(TObject* Instance) { return !static_cast<TControl*>(Instance)->ParentFont(); }
bool IsColorStored(TObject* Instance) { return !static_cast<TControl*>(Instance)->ParentColor(); }
bool IsShowHintStored(TObject* Instance) { return !static_cast<TControl*>(Instance)->ParentShowHint(); }
bool IsBiDiModeStored(TObject* Instance) { return !static_cast<TControl*>(Instance)->ParentBiDiMode(); }
bool IsCaptionStored(TObject* Instance) {
  // With csSetCaption, which the constructor sets, even an empty caption is stored; without it
  // only a caption with text is.
  return static_cast<TControl*>(Instance)->ControlStyle.Contains(csSetCaption) || !static_cast<TControl*>(Instance)->Caption().empty();
}
}  // namespace

VELBOR_IMPLEMENT_CLASS(TControl)
VELBOR_PUBLISHED(TControl,
  Prop("Left", &Self::Left, &Self::SetLeft),
  Prop("Top", &Self::Top, &Self::SetTop),
  Prop("Width", &Self::Width, &Self::SetWidth),
  Prop("Height", &Self::Height, &Self::SetHeight),
  Prop("Align", &Self::Align, &Self::SetAlign).Default(alNone),
  Prop("Anchors", &Self::Anchors, &Self::SetAnchors).Default(TAnchors{akLeft, akTop}),
  Prop("Constraints", &Self::Constraints, &Self::SetConstraints),
  Prop("AutoSize", &Self::AutoSize, &Self::SetAutoSize).Default(false),
  Prop("Caption", &Self::Caption, &Self::SetCaption).Stored(&IsCaptionStored),
  Prop("Text", &Self::Text, &Self::SetText).Stored(false),
  Prop("Color", &Self::Color, &Self::SetColor).Idents(ColorIdents).Stored(&IsColorStored),
  Prop("ParentColor", &Self::ParentColor, &Self::SetParentColor).Default(true),
  Prop("Font", &Self::Font, &Self::SetFont).Stored(&IsFontStored),
  Prop("ParentFont", &Self::ParentFont, &Self::SetParentFont).Default(true),
  Prop("Visible", &Self::Visible, &Self::SetVisible).Default(true),
  Prop("Enabled", &Self::Enabled, &Self::SetEnabled).Default(true),
  Prop("Hint", &Self::Hint),
  Prop("ShowHint", &Self::ShowHint, &Self::SetShowHint).Stored(&IsShowHintStored),
  Prop("ParentShowHint", &Self::ParentShowHint, &Self::SetParentShowHint).Default(true),
  Prop("BiDiMode", &Self::BiDiMode, &Self::SetBiDiMode).Stored(&IsBiDiModeStored),
  Prop("ParentBiDiMode", &Self::ParentBiDiMode, &Self::SetParentBiDiMode).Default(true),
  Prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  Prop("Action", &Self::Action, &Self::SetAction),
  Prop("Cursor", &Self::Cursor, &Self::SetCursor).Idents(CursorIdents).Default(crDefault),
  Prop("HelpContext", &Self::HelpContext).Default(0),
  Prop("OnClick", &Self::OnClick),
  Prop("OnDblClick", &Self::OnDblClick),
  Prop("OnResize", &Self::OnResize),
  Prop("OnMouseDown", &Self::OnMouseDown),
  Prop("OnMouseUp", &Self::OnMouseUp),
  Prop("OnMouseMove", &Self::OnMouseMove),
  Prop("OnMouseWheel", &Self::OnMouseWheel),
  Prop("OnMouseWheelDown", &Self::OnMouseWheelDown),
  Prop("OnMouseWheelUp", &Self::OnMouseWheelUp),
  Prop("OnMouseEnter", &Self::OnMouseEnter),
  Prop("OnMouseLeave", &Self::OnMouseLeave))

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Comes first because the change handlers tied below end in Perform, which calls through
  // WindowProc.
  WindowProc = TWndMethod(this, &TControl::WndProc);
  FFont = new TFont();
  FFont->OwnerObject = this;
  // Tied only once the font exists and has its owner, because FontChanged clears FParentFont and a
  // new control must start out inheriting.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  FConstraints = new TSizeConstraints(this);
  FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TControl::~TControl() {
  Destroying();
  // The capture must go while the parent is still known: for a window-less control
  // GetCaptureControl compares the parent's window with the capturing one, and after
  // SetParent(nullptr) it would no longer answer with this control.
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  // The control leaves its parent before its font and constraints are deleted, since painting and
  // layout by the parent use both.
  SetParent(nullptr);
  delete FActionLink;
  delete FConstraints;
  delete FFont;
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Checked before the old parent is left, so a refused call changes nothing.
  if (AParent == this) throw EInvalidOperation("Un contrôle ne peut pas être son propre parent"_a);
  // FParent is not written here: RemoveControl and InsertControl keep it, and UpdateAnchorRules
  // below already reads the new one.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // Anything that is not a windowed control, null included, is ignored and the present parent
  // stays.
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

TPoint TControl::ClientOrigin() const {
  // A control's origin on the screen is its parent's plus its own position: a parent at (100, 200)
  // and a control at (10, 5) give (110, 205). Without a parent there is no answer, so
  // ClientToScreen and ScreenToClient raise this error too.
  if (!FParent) throw EInvalidOperation(Format("Le contrôle '%s' n'a pas de fenêtre parente"_a, {Name()}));
  TPoint p = FParent->ClientOrigin();
  return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint o = ClientOrigin();
  return TPoint(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint o = ClientOrigin();
  return TPoint(P.X - o.X, P.Y - o.Y);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Replaces whatever anchors were set, so anchors of one's own must be assigned after the
  // alignment.
  FAnchors = AnchorAlign[Value];
  // Leaving a vertical alignment for a horizontal one (or for none) gives back a usable size.
  if (!ComponentState().Contains(csLoading) && old != alNone && old != alCustom && Value != alNone) {
    // True when exactly one of the two alignments is top or bottom. A bar 200 wide and 25 high
    // going from alTop to alLeft becomes 25 wide and 200 high; from alLeft to alRight nothing is
    // swapped.
    if ((old == alTop || old == alBottom) != (Value == alTop || Value == alBottom)) {
      SetBounds(FLeft, FTop, FHeight, FWidth);
    }
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  // While loading, the bounds and the parent's size may still change; Loaded measures once they
  // are final.
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Turning it off keeps the size reached so far.
  if (Value) AdjustSize();
}

// The base control has no size of its own to propose. An override that returns true must leave the
// wanted width and height in the two arguments.
bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::AdjustSize() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  int w = FWidth, h = FHeight;
  // Going through SetBounds lets the constraints overrule the automatic size.
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Runs while FVisible still holds the old value; an exception raised here leaves the control as
  // it was.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value);
  // DoAlign passes over hidden aligned controls, so the siblings must be laid out again to take
  // the freed space or give it back.
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

// The parent answers the same question for itself, so one hidden ancestor is enough to make this
// false.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  // The handler copies the parent's font only if the flag is set, so turning the flag off keeps
  // the present font. During reading nothing is copied here, because ReadState does it at the end.
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // A colour set directly is the control's own. CMParentColorChanged also comes through here and
  // sets the flag again afterwards.
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetText(const String& Value) {
  if (GetText() == Value) return;
  SetTextImpl(Value);
  Perform(CM_TEXTCHANGED);
}

String TControl::GetText() const { return FText; }
void TControl::SetTextImpl(const String& Value) { FText = Value; }

void TControl::SetShowHint(bool Value) {
  // The same value still counts while it was inherited: setting it makes it the control's own.
  if (FShowHint == Value && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  // Compared before the value is stored, because the flag is cleared in either case but the
  // message is sent only for a real change.
  bool changed = FBiDiMode != Value;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  if (changed) Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::SetPopupMenu(TComponent* Value) {
  if (FPopupMenu == Value) return;
  // The notification asked for on the new menu makes Notification clear FPopupMenu when that menu
  // is freed; the old menu no longer needs to tell.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Giving up a capture that this control does not hold does nothing, so it cannot take the mouse
  // from another control.
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

TRect TControl::ConstrainedBounds(int ALeft, int ATop, int AWidth, int AHeight) const {
  // A limit of 0 is skipped. With a minimum of 50 and a maximum of 100, a width of 30 becomes 50
  // and one of 150 becomes 100. The position is never changed.
  if (FConstraints->MinWidth() > 0 && AWidth < FConstraints->MinWidth()) AWidth = FConstraints->MinWidth();
  if (FConstraints->MaxWidth() > 0 && AWidth > FConstraints->MaxWidth()) AWidth = FConstraints->MaxWidth();
  if (FConstraints->MinHeight() > 0 && AHeight < FConstraints->MinHeight()) AHeight = FConstraints->MinHeight();
  if (FConstraints->MaxHeight() > 0 && AHeight > FConstraints->MaxHeight()) AHeight = FConstraints->MaxHeight();
  return Bounds(ALeft, ATop, AWidth, AHeight);
}

namespace {
// A window-less control's bounds to paint again on its parent's window, erased there or not.
void InvalidateOnParent(const TControl* Control, bool Erase) {
  TWinControl* parent = Control->Parent();
  if (!parent || !parent->HandleAllocated() || !Control->Visible()) return;
  // The bounds are relative to the parent's client area, so they serve as they are on the parent's
  // window.
  RECT r = Control->BoundsRect();
  InvalidateShownWindow(parent->Handle(), &r, Erase);
}
}  // namespace

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TRect r = ConstrainedBounds(ALeft, ATop, AWidth, AHeight);
  // This return ends the exchange with the parent's layout, which calls SetBounds again with the
  // same values.
  if (r == BoundsRect()) return;
  // The place it leaves is painted again from behind it, erased: an opaque control paints only its
  // new bounds (a label whose caption shrank would leave the end of its former text).
  InvalidateOnParent(this, true);
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  // The anchor distances must be taken again before the parent's layout: with the old ones,
  // DoAnchors would pull a right-anchored control just moved from 50 to 80 back to 50.
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

// Only records the bounds: no constraints, repaint, layout or resize event, unlike SetBounds.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
}

void TControl::SetClientSize(int AWidth, int AHeight) {
  TRect c = ClientRect();
  // Keeps the part outside the client area: with a width of 200 and a client width of 184, asking
  // for 300 gives 316. Constraints still apply.
  SetBounds(FLeft, FTop, FWidth - c.Right + AWidth, FHeight - c.Bottom + AHeight);
}

void TControl::UpdateAnchorRules() {
  if (ComponentState().Contains(csLoading)) return;
  if (FAnchors == TAnchors{akLeft, akTop} || !FParent) {
    // A zero size tells DoAnchors to leave this control alone.
    FOriginalParentSize = TPoint(0, 0);
    return;
  }
  // What Left holds depends on the anchors: the width when both sides are anchored, the left
  // position when only the right one is, otherwise the horizontal centre. DoAnchors must read it
  // by the same cases; Top works alike.
  if (FAnchors.Contains(akRight)) FAnchorRules.Left = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else FAnchorRules.Left = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom)) FAnchorRules.Top = FAnchors.Contains(akTop) ? FHeight : FTop;
  else FAnchorRules.Top = FTop + FHeight / 2;
  TRect client = FParent->ClientRect();
  // The parent's size at this moment is the reference from which DoAnchors works out how much the
  // parent has grown.
  FOriginalParentSize = TPoint(client.Right, client.Bottom);
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, LPARAM(this)); }

void TControl::Loaded() {
  // Must come first: UpdateAnchorRules and AdjustSize do nothing while csLoading is set.
  TComponent::Loaded();
  UpdateAnchorRules();
  if (FAutoSize) AdjustSize();
}

void TControl::ReadState(TReader* Reader) {
  ControlState.Include(csReadingState);
  {
    // The inner block ends before the parent's values are fetched, so the handlers below no longer
    // see csReadingState, and an exception while reading clears it too.
    TScopeGuard restore([&] { ControlState.Exclude(csReadingState); });
    TComponent::ReadState(Reader);
  }
  // What the description left to the parent takes the parent's values now.
  if (FParent) {
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
    if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED);
  }
}

// Hooks that let actions work without this code knowing their classes. Left unset, an action can
// still be assigned but gets no link.
TControlActionHooks ControlActionHooks;

void TControl::SetAction(TComponent* Value) {
  if (FAction == Value) return;
  // The link was made for the old action, so it goes before FAction changes.
  delete FActionLink;
  FActionLink = nullptr;
  if (FAction) FAction->RemoveFreeNotification(this);
  FAction = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  if (ControlActionHooks.MakeLink) FActionLink = ControlActionHooks.MakeLink(this, Value);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (AComponent == FAction) {
    // The action's own destructor has already let go of the link.
    delete FActionLink;
    FActionLink = nullptr;
    FAction = nullptr;
  }
}

void TControl::FontChanged(TObject*) {
  // A change to the font object makes the font the control's own. Copying the parent's font passes
  // here too, which is why CMParentFontChanged sets the flag again after its Assign.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::ConstraintsChanged(TObject*) {
  TRect r = ConstrainedBounds(FLeft, FTop, FWidth, FHeight);
  // Acts only when the present size breaks the new limits: a width of 200 under a new maximum of
  // 150 shrinks to 150.
  if (r != BoundsRect()) SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The message is handled before Perform returns, without the queue and without needing a window.
  // The result starts at 0, so that is the answer to a message nobody handles.
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

// An opaque control covers its whole rectangle, so erasing behind it would only cause flicker.
void TControl::Invalidate() { InvalidateOnParent(this, !ControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  if (!ControlStyle.Contains(csOpaque)) {
    // A window-less control paints on its parent's window: erase there, then paint it at once.
    Invalidate();
    FParent->Update();
    return;
  }
  // An opaque one covers its rectangle: it is drawn at once on its parent's window, with the
  // window-less controls above it, without the parent painting that area first (a whole paint of
  // the parent, which a progress bar moved at every row of a long operation paid each time).
  HWND parent = FParent->Handle();
  HDC dc = GetDC(parent);
  if (!dc) return;
  // Gives the context back even when painting raises an exception.
  TScopeGuard release([&] { ReleaseDC(parent, dc); });
  IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
  FParent->PaintControls(dc, this);
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The end of the list is the top: with A, B, C, bringing A to the top gives B, C, A.
  if (TopMost) list.push_back(this);
  else list.insert(list.begin(), this);
  Invalidate();
}

void TControl::SetZOrderPosition(int Position) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  // The control was found, so the list has at least one entry and the upper bound is never
  // negative.
  Position = std::clamp(Position, 0, int(list.size()) - 1);
  if (int(it - list.begin()) == Position) return;
  list.erase(it);
  // The position counts in the list without this control: moving A to 2 in A, B, C first leaves B,
  // C, then gives B, C, A.
  list.insert(list.begin() + Position, this);
  if (auto* win = dynamic_cast<TWinControl*>(this); win && win->FHandle) {
    // The native order follows the list, so the preceding window is looked up only after the list
    // has changed.
    SetWindowPos(win->FHandle, FParent->PrecedingWindow(win), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

// --- Dynamic methods ------------------------------------------------------------------------

void TControl::Click() {
  // WMLButtonUp comes here when the press began on this control and the release falls inside its
  // client area.
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  // The general event goes first; if it leaves handled false, the event for the direction gets its
  // turn, and a delta of 0 has none. When the result is still false, CMMouseWheel offers the
  // message to the parent.
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    else if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  }
  return handled;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}
