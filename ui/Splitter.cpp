// This file implements TSplitter: finding the neighbour it resizes, the drag with its limits
// and feedback line, and its painting.
#include "Splitter.h"

#include <algorithm>

// Dragging the bar resizes the neighbour that touches it on the side named by Align. MouseDown
// finds that neighbour and fixes the starting size and the upper limit, MouseMove turns the mouse
// position into a size, and MouseUp applies the last accepted one. With rsUpdate the size is
// applied during the drag; with rsLine or rsPattern an inverted line shows it until the release.
// FControl is set only while a drag runs, and the later steps do nothing without it.
VELBOR_IMPLEMENT_CLASS(TSplitter)
VELBOR_PUBLISHED(TSplitter,
  Prop("Beveled", &Self::Beveled, &Self::SetBeveled).Default(false),
  Prop("MinSize", &Self::MinSize, &Self::SetMinSize).Default(30),
  Prop("ResizeStyle", &Self::ResizeStyle).Default(rsPattern),
  Prop("AutoSnap", &Self::AutoSnap).Default(true),
  Prop("OnCanResize", &Self::OnCanResize),
  Prop("OnMoved", &Self::OnMoved),
  Prop("OnPaint", &Self::OnPaint))

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  ControlStyle = {csCaptureMouse};
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

TSplitter::~TSplitter() = default;

void TSplitter::SetBeveled(bool Value) {
  if (FBeveled == Value) return;
  FBeveled = Value;
  Invalidate();
}

void TSplitter::SetMinSize(int Value) { FMinSize = std::max(Value, 1); }

TControl* TSplitter::ResizeControl() const {
  if (!FParent) return nullptr;
  // The edge of the splitter that touches the resized control.
  TPoint edge;
  // The probe point lies just outside the splitter: one at Left 100 with alLeft looks at 99, the
  // last column of a neighbour covering 0..100.
  switch (Align()) {
    case alLeft: edge = TPoint(Left() - 1, Top()); break;
    case alRight: edge = TPoint(Left() + Width(), Top()); break;
    case alTop: edge = TPoint(Left(), Top() - 1); break;
    case alBottom: edge = TPoint(Left(), Top() + Height()); break;
    default: return nullptr;
  }
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    // The neighbour must be visible and have the splitter's own alignment, so a client-aligned
    // control on the other side is never picked.
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    TRect r = c->BoundsRect();
    bool touches = Horizontal() ? (edge.X >= r.Left && edge.X < r.Right && r.Top <= edge.Y && edge.Y < r.Bottom + 1)
                                : (edge.Y >= r.Top && edge.Y < r.Bottom && r.Left <= edge.X && edge.X < r.Right + 1);
    if (touches) return c;
  }
  return nullptr;
}

// The handler may refuse the size or change it through the reference; MouseMove goes on with the
// changed value.
bool TSplitter::CanResize(int& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  return accept;
}

int TSplitter::SizeFor(TPoint Pos) const {
  int delta = Horizontal() ? Pos.X - FDownPos.X : Pos.Y - FDownPos.Y;
  // A neighbour on the right or at the bottom grows when the mouse moves left or up, so the sign
  // is turned.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  int size = FOldSize + delta;
  if (size > FMaxSize) size = FMaxSize;
  // With an old size of 100 and MinSize 30, dragging back by 80 gives 20, which becomes 30;
  // dragging back by 90 gives 10, below half of MinSize, which AutoSnap turns into 0. This test
  // follows the upper limit, so the minimum wins when there is too little room.
  if (size < FMinSize) size = (AutoSnap && size < FMinSize / 2) ? 0 : FMinSize;
  return size;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = ResizeControl();
  if (!FControl) return;
  // Asks to be told if the neighbour is freed during the drag; Notification then clears FControl.
  FControl->FreeNotification(this);
  // X and Y are relative to the splitter, which itself moves with rsUpdate. Adding its position
  // gives parent coordinates, in which the distance dragged stays right.
  FDownPos = TPoint(Left() + X, Top() + Y);
  FOldSize = Horizontal() ? FControl->Width() : FControl->Height();
  FNewSize = FOldSize;
  // Room for the resized control: what the parent's client area leaves past the other controls,
  // keeping MinSize for the client-aligned one.
  TRect client = FParent->ClientRect();
  int others = 0;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c == FControl || !c->Visible()) continue;
    if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) others += c->Width();
    if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom)) others += c->Height();
  }
  // The splitter's own width is among the others: a client of 400 with a 3 pixel splitter and
  // MinSize 30 leaves 367.
  FMaxSize = (Horizontal() ? client.Width() : client.Height()) - others - FMinSize;
  if (ResizeStyle == rsLine || ResizeStyle == rsPattern) DrawLine();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FControl || !Shift.Contains(ssLeft)) return;
  int size = SizeFor(TPoint(Left() + X, Top() + Y));
  // A refused size leaves FNewSize alone, so the release applies the last one accepted.
  if (size == FNewSize || !CanResize(size)) return;
  // DrawLine takes its place from FNewSize, so the old line must be erased before that changes and
  // the new one drawn after.
  if (ResizeStyle == rsLine || ResizeStyle == rsPattern) DrawLine();
  FNewSize = size;
  if (ResizeStyle == rsUpdate) UpdateSize(FNewSize);
  else if (ResizeStyle == rsLine || ResizeStyle == rsPattern) DrawLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FControl || Button != mbLeft) return;
  // The line is erased before the resize, while the splitter still stands where the line was
  // measured from.
  if (FLineVisible) DrawLine();
  UpdateSize(FNewSize);
  StopSizing();
}

void TSplitter::UpdateSize(int NewSize) {
  if (!FControl) return;
  // A size of 0 hides the neighbour and leaves its bounds as they were.
  if (NewSize == 0) {
    FControl->SetVisible(false);
    return;
  }
  if (Horizontal()) {
    // The far edge stays put: a right-aligned neighbour at 300, 100 wide, resized to 150 moves to
    // 250 and still ends at 400.
    int left = Align() == alRight ? FControl->Left() + FControl->Width() - NewSize : FControl->Left();
    FControl->SetBounds(left, FControl->Top(), NewSize, FControl->Height());
  } else {
    int top = Align() == alBottom ? FControl->Top() + FControl->Height() - NewSize : FControl->Top();
    FControl->SetBounds(FControl->Left(), top, FControl->Width(), NewSize);
  }
  // The splitter follows its neighbour's new edge.
  FParent->Realign();
  FParent->Update();
}

void TSplitter::StopSizing() {
  if (FControl) FControl->RemoveFreeNotification(this);
  // Cleared before OnMoved, so the handler runs with the drag over. The event comes after each
  // completed drag, even if the size is unchanged.
  FControl = nullptr;
  if (OnMoved) OnMoved(this);
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FControl) return;
  // The neighbour freed during a drag ends it: nothing is left to resize, and nothing moved. The
  // feedback line goes with the repaint of what the neighbour covered.
  FControl = nullptr;
  if (FLineVisible && FParent && FParent->HandleAllocated()) {
    RedrawWindow(FParent->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  // DrawLine does nothing without FControl, so the flag is reset here; left true, it would be out
  // of step with the screen in the next drag.
  FLineVisible = false;
}

// The feedback line: an inverted bar on the parent's window where the edge would go.
void TSplitter::DrawLine() {
  if (!FParent || !FControl) return;
  // Inverting the same pixels twice restores them, so one call draws and the next erases; the flag
  // records which state is on screen.
  FLineVisible = !FLineVisible;
  // DCX_CLIPCHILDREN is left out, so the line also shows over the parent's child windows.
  TWindowDC dc(FParent->Handle(), DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
  int delta = FNewSize - FOldSize;
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  if (Horizontal()) PatBlt(dc, Left() + delta, Top(), Width(), Height(), PATINVERT);
  else PatBlt(dc, Left(), Top() + delta, Width(), Height(), PATINVERT);
}

void TSplitter::Paint() {
  // Align may have changed since the last paint: the cursor follows the direction.
  UpdateCursor();
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FBeveled) {
    RECT edge = r;
    DrawEdge(c->Handle(), &edge, BDR_RAISEDINNER, Horizontal() ? (BF_LEFT | BF_RIGHT) : (BF_TOP | BF_BOTTOM));
  }
  // The handler runs last and can draw over the background and bevel.
  if (OnPaint) OnPaint(this);
}

void TSplitter::UpdateCursor() { SetCursor(Horizontal() ? crHSplit : crVSplit); }

void TSplitter::Loaded() {
  TGraphicControl::Loaded();
  // The constructor set the cursor for alLeft; the Align read from the form may need the other
  // one.
  UpdateCursor();
}

void RegisterSplitter() { RegisterClass(TSplitter::StaticClass()); }
