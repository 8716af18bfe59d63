// This file implements the buttons of the side bar's pages: TOxCustomLookOutButton (image and
// caption, hot, pushed and down states, groups, actions) with its action link
// TOxLookOutButtonActionLink and its published form TOxExpressButton, and the registration of the
// side bar's classes.
#include "OxLookOut.h"

#include <algorithm>

#include "ExtCtrls.h"
#include "Menus.h"

namespace {
// A size of its own is written whatever it is; one taken from the page is the page's to write.
bool IsButtonImageSizeStored(TObject* Button) {
  // The cast is unchecked, so this test may be attached only to properties of classes derived from
  // TOxCustomLookOutButton.
  return !static_cast<TOxCustomLookOutButton*>(Button)->ParentImageSize();
}
}  // namespace

VELBOR_IMPLEMENT_CLASS(TOxCustomLookOutButton)
VELBOR_IMPLEMENT_CLASS(TOxExpressButton)
VELBOR_IMPLEMENT_CLASS(TOxLookOutButtonActionLink)
VELBOR_PUBLISHED(TOxExpressButton,
  Prop("Action", &Self::Action, &Self::SetAction),
  Prop("Down", &Self::Down, &Self::SetDown).Default(false),
  Prop("FillColor", &Self::FillColor, &Self::SetFillColor).Idents(ColorIdents).Default(clBtnFace),
  Prop("GroupIndex", &Self::GroupIndex, &Self::SetGroupIndex).Default(0),
  Prop("Offset", &Self::Offset, &Self::SetOffset).Default(1),
  Prop("ButtonBorder", &Self::ButtonBorder, &Self::SetButtonBorder).Default(bbLight),
  Prop("Caption", &Self::Caption, &Self::SetCaption),
  Prop("HighlightFont", &Self::HighlightFont, &Self::SetHighlightFont),
  Prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex).Default(-1),
  Prop("ImageSize", &Self::ImageSize, &Self::SetImageSize).Stored(&IsButtonImageSizeStored),
  Prop("ParentImageSize", &Self::ParentImageSize, &Self::SetParentImageSize).Default(true),
  Prop("PopUpMenu", &Self::PopUpMenu, &Self::SetPopUpMenu),
  Prop("LargeImages", &Self::LargeImages, &Self::SetLargeImages),
  Prop("Spacing", &Self::Spacing, &Self::SetSpacing).Default(4),
  Prop("SmallImages", &Self::SmallImages, &Self::SetSmallImages),
  Prop("OnEdited", &Self::OnEdited),
  Prop("OnMouseExit", &Self::OnMouseExit))

void RegisterOxLookOut() {
  RegisterClass(TOxLookOut::StaticClass());
  RegisterClass(TOxLookOutPage::StaticClass());
  RegisterClass(TOxExpressButton::StaticClass());
}

namespace {

bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }

}  // namespace

TOxCustomLookOutButton::TOxCustomLookOutButton(TComponent* AOwner) : TOxGraphicControl(AOwner) {
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents};
  FHighlightFont = new TFont();
  // The highlight font starts as a copy of the control's font. Later changes to Font do not reach
  // it.
  FHighlightFont->Assign(Font());
  // Each image list gets its own change link, so that either can be swapped or freed without
  // touching the other. Both links lead to the same handler, which just repaints.
  FSmallLink = new TChangeLink();
  FSmallLink->OnChange = TNotifyEvent(this, &TOxCustomLookOutButton::ImagesChanged);
  FLargeLink = new TChangeLink();
  FLargeLink->OnChange = TNotifyEvent(this, &TOxCustomLookOutButton::ImagesChanged);
  SetBounds(0, 0, 60, 60);
}

TOxCustomLookOutButton::~TOxCustomLookOutButton() {
  // The page keeps plain pointers to its buttons, so a dying button takes itself off the list
  // while Parent() still names the page.
  if (auto* page = dynamic_cast<TOxLookOutPage*>(Parent())) {
    auto& list = page->FButtons;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  // The links must leave the image lists before they are deleted, or a later change in a list
  // would call through a freed link.
  if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallLink);
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeLink);
  delete FSmallLink;
  delete FLargeLink;
  delete FHighlightFont;
}

TOxExpressButton::TOxExpressButton(TComponent* AOwner) : TOxCustomLookOutButton(AOwner) {
  SetFillColor(clBtnFace);
  SetOffset(1);
  SetButtonBorder(bbLight);
  HighlightFont()->SetColor(clBlack);
  Font()->SetColor(clWhite);
}

// --- Action --------------------------------------------------------------------------------------

TOxLookOutButtonActionLink::TOxLookOutButtonActionLink(TOxCustomLookOutButton* AClient)
    : TControlActionLink(AClient), FButton(AClient) {}

bool TOxLookOutButtonActionLink::IsCheckedLinked() {
  // The button counts as linked only while its down state agrees with the action's checked state.
  // SetChecked asks this first, so a button whose state has drifted from its action is not changed
  // through the link.
  return TControlActionLink::IsCheckedLinked() && CustomAction()->Checked() == FButton->Down();
}

void TOxLookOutButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FButton->SetDown(Value);
}

void TOxCustomLookOutButton::SetAction(TComponent* Value) {
  TOxGraphicControl::SetAction(Value);
  // The old link goes before a new one is made. A null value, or a component that is not an
  // action, therefore leaves the button with no link at all.
  FLookOutLink.reset();
  auto* action = dynamic_cast<TBasicAction*>(Value);
  if (!action) return;
  FLookOutLink = std::make_unique<TOxLookOutButtonActionLink>(this);
  FLookOutLink->SetAction(action);
  FLookOutLink->OnChange = TNotifyEvent(this, &TOxCustomLookOutButton::ActionChanged);
  // While the form is loading, the action only fills in what is still at its default. An image
  // index of 3 already read from the form stays 3, while one of -1 takes the action's. Outside
  // loading, the action's values win.
  ActionChange(action, ComponentState().Contains(csLoading));
}

// A change in the action after the link is made passes false, so it overwrites the button's state
// and image index whatever they are.
void TOxCustomLookOutButton::ActionChanged(TObject* Sender) { ActionChange(Sender, false); }

void TOxCustomLookOutButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || !FDown) SetDown(action->Checked());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
}

// --- Properties ----------------------------------------------------------------------------------

void TOxCustomLookOutButton::SetParent(TWinControl* AParent) {
  // The old page has to be read before the base call, which changes Parent().
  auto* oldPage = dynamic_cast<TOxLookOutPage*>(Parent());
  TOxGraphicControl::SetParent(AParent);
  auto* newPage = dynamic_cast<TOxLookOutPage*>(Parent());
  // Setting the same page again must not add the button to the page's list a second time. Two
  // parents that are not pages also end here, as both casts give null.
  if (oldPage == newPage) return;
  if (oldPage) {
    auto& list = oldPage->FButtons;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (!newPage) return;
  // The button goes to the end of the page's list, so the list keeps the order of joining.
  newPage->FButtons.push_back(this);
  // A button that follows its page takes the page's size on joining it (see the page's SetParent).
  if (FParentImageSize) SetParentImageSize(true);
  // The arrows stay above the buttons, wherever a button lands.
  if (!IsDesigning(this) && newPage->UpArrow() && newPage->DownArrow()) {
    newPage->UpArrow()->BringToFront();
    newPage->DownArrow()->BringToFront();
  }
}

void TOxCustomLookOutButton::SetDown(bool Value) {
  // Besides saving a repaint, this stops a grouped button that is already down from broadcasting
  // the release to its group again.
  if (Value == FDown) return;
  FDown = Value;
  if (Value) {
    // Going down also makes the button hot and pushed, so it shows its frame without the mouse.
    // Coming up clears only the pushed look; the hot state is left for the mouse handling to end.
    FHot = true;
    FPushed = true;
  } else {
    FPushed = false;
  }
  // Group 0 means no group. FDown must be set before the broadcast, because CMGroupRelease asks
  // the sender whether it is down before another button gives way.
  if (FDown && FGroupIndex != 0 && Parent()) {
    TMessage m{CM_OXGROUPRELEASE, WPARAM(FGroupIndex), LPARAM(this), 0};
    Parent()->Broadcast(m);
  }
  Invalidate();
}

void TOxCustomLookOutButton::SetFillColor(TColor Value) {
  if (Value == FFillColor) return;
  FFillColor = Value;
  Invalidate();
}

void TOxCustomLookOutButton::SetCaption(const String& Value) {
  if (Value == Caption()) return;
  TOxGraphicControl::SetCaption(Value);
  Invalidate();
}

void TOxCustomLookOutButton::SetButtonBorder(TOxButtonBorder Value) {
  if (Value == FButtonBorder) return;
  FButtonBorder = Value;
  Invalidate();
}

void TOxCustomLookOutButton::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Invalidate();
}

void TOxCustomLookOutButton::SetSpacing(int Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TOxCustomLookOutButton::SetHighlightFont(TFont* Value) {
  FHighlightFont->Assign(Value);
  Invalidate();
}

void TOxCustomLookOutButton::SetPopUpMenu(TComponent* Value) {
  if (Value == FPopUpMenu) return;
  // The two notification calls keep the pointer honest: when the menu is freed, Notification sets
  // FPopUpMenu to null. The old menu is released first, as nothing would refer to it afterwards.
  if (FPopUpMenu) FPopUpMenu->RemoveFreeNotification(this);
  FPopUpMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TOxCustomLookOutButton::SetSmallImages(TCustomImageList* Value) {
  if (Value == FSmallImages) return;
  // The old list has to be left in both ways, as change listener and as free notification, before
  // the pointer to it is overwritten. A null value simply detaches the button.
  if (FSmallImages) {
    FSmallImages->UnRegisterChanges(FSmallLink);
    FSmallImages->RemoveFreeNotification(this);
  }
  FSmallImages = Value;
  if (Value) {
    Value->RegisterChanges(FSmallLink);
    Value->FreeNotification(this);
  }
  Invalidate();
}

void TOxCustomLookOutButton::SetLargeImages(TCustomImageList* Value) {
  if (Value == FLargeImages) return;
  if (FLargeImages) {
    FLargeImages->UnRegisterChanges(FLargeLink);
    FLargeImages->RemoveFreeNotification(this);
  }
  FLargeImages = Value;
  if (Value) {
    Value->RegisterChanges(FLargeLink);
    Value->FreeNotification(this);
  }
  Invalidate();
}

void TOxCustomLookOutButton::ImagesChanged(TObject*) { Invalidate(); }

void TOxCustomLookOutButton::SetImageSize(TOxImageSize Value) {
  FImageSize = Value;
  // In the designer, choosing a size cuts the button loose from its page. At run time the flag
  // stays, so the page's next size message replaces a size set here.
  if (IsDesigning(this)) FParentImageSize = false;
  Invalidate();
}

void TOxCustomLookOutButton::SetParentImageSize(bool Value) {
  FParentImageSize = Value;
  if (!Value) return;
  // Following takes effect at once when the button is on a page. Otherwise the flag is just
  // remembered, and SetParent calls this again when the button joins one. Turning the flag off
  // keeps the current size.
  if (auto* page = dynamic_cast<TOxLookOutPage*>(Parent())) {
    FImageSize = page->ImageSize();
    Invalidate();
  }
}

void TOxCustomLookOutButton::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TOxCustomLookOutButton*>(Source);
  if (!other) {
    TOxGraphicControl::Assign(Source);
    return;
  }
  SetOffset(other->Offset());
  SetHeight(other->Height());
  SetWidth(other->Width());
  SetButtonBorder(other->ButtonBorder());
  SetCaption(other->Caption());
  // SetDown works with this button's own group index, so copying a down state can release other
  // buttons of the group this button belongs to.
  SetDown(other->Down());
  SetFont(other->Font());
  SetHighlightFont(other->HighlightFont());
  // Both fields are written directly. SetParentImageSize(true) would fetch the size of this
  // button's own page in place of the source's, and SetImageSize would clear the flag in the
  // designer.
  FParentImageSize = other->ParentImageSize();
  FImageSize = other->ImageSize();
  SetImageIndex(other->ImageIndex());
  SetLargeImages(other->LargeImages());
  SetSmallImages(other->SmallImages());
  SetSpacing(other->Spacing());
}

void TOxCustomLookOutButton::Notification(TComponent* AComponent, TOperation Operation) {
  // The action has already let go of the link; the base forgets the action itself.
  if (Operation == opRemove && AComponent == Action()) FLookOutLink.reset();
  TOxGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  bool changed = false;
  // The tests are separate rather than chained, because one image list may serve as both the small
  // and the large one and then both pointers must be cleared.
  if (AComponent == FSmallImages) {
    FSmallImages = nullptr;
    changed = true;
  }
  if (AComponent == FLargeImages) {
    FLargeImages = nullptr;
    changed = true;
  }
  if (AComponent == FPopUpMenu) {
    FPopUpMenu = nullptr;
    changed = true;
  }
  if (changed) Invalidate();
}

// --- Painting ------------------------------------------------------------------------------------

TCustomImageList* TOxCustomLookOutButton::ShownImages() const {
  // The list must match the current size. With isSmall and only a large list set, the result is
  // null, and Paint centres the caption as if there were no images.
  if (FImageSize == isSmall && FSmallImages) return FSmallImages;
  if (FImageSize == isLarge && FLargeImages) return FLargeImages;
  return nullptr;
}

void TOxCustomLookOutButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  if (IsDesigning(this)) {
    canvas->Brush()->SetColor(clBlack);
    canvas->FrameRect(client);
  }
  const bool smallImages = FImageSize == isSmall && FSmallImages;
  if (smallImages) {
    // A small image stands at the left, centred vertically. On a button 60 high with spacing 4 and
    // a 16 by 16 image, top is 22 and the rectangle runs from 4,22 to 20,38.
    int top = (Height() - FSmallImages->Height()) / 2;
    FImageRect = Rect(FSpacing, top, FSpacing + FSmallImages->Width(), top + FSmallImages->Height());
  } else if (FLargeImages) {
    // A large image stands at the top, centred horizontally. On a button 60 wide with spacing 4
    // and a 32 by 32 image, left is 14 and the rectangle runs from 14,4 to 46,36.
    int left = (Width() - FLargeImages->Width()) / 2;
    FImageRect = Rect(left, FSpacing, left + FLargeImages->Width(), FSpacing + FLargeImages->Height());
  }
  // The frame needs FImageRect, so it comes after the rectangle is worked out. It comes before
  // image and caption because its fill would cover them.
  PaintFrame();
  UINT format = DT_END_ELLIPSIS | DT_EDITCONTROL;
  TCustomImageList* images = ShownImages();
  if (images) {
    int shift = FPushed ? FOffset : 0;
    images->Draw(canvas, FImageRect.Left + shift, FImageRect.Top + shift, FImageIndex, Enabled());
    format |= smallImages ? DT_VCENTER | DT_SINGLELINE : DT_WORDBREAK | DT_CENTER;
  }
  String caption = Caption();
  if (caption.empty()) return;
  canvas->SetFont(FHot ? FHighlightFont : Font());
  canvas->Brush()->SetStyle(bsClear);
  RECT text = client;
  if (images && !smallImages) {
    // The caption begins below a large image with one spacing above the image and one under it: 32
    // + 2 * 4 = 40. Beside a small image there is one spacing before it and two after: 16 + 3 * 4
    // = 28.
    text.top += images->Height() + 2 * FSpacing;
  } else if (images) {
    text.left += images->Width() + 3 * FSpacing;
  } else {
    format = DT_END_ELLIPSIS | DT_EDITCONTROL | DT_WORDBREAK | DT_VCENTER | DT_CENTER;
  }
  HDC dc = canvas->Handle();
  if (!images) {
    // DrawText centres only a single line: the wrapped lines are measured and centred here.
    RECT measured = text;
    // With DT_CALCRECT nothing is drawn; the call only adjusts the measured rectangle. If the text
    // takes 26 of 60 pixels, 34 are spare and the top moves down by 17. Text taller than the
    // button starts at the top.
    DrawTextA(dc, caption.c_str(), int(caption.size()), &measured, format | DT_CALCRECT);
    int spare = (text.bottom - text.top) - (measured.bottom - measured.top);
    if (spare > 0) text.top += spare / 2;
  }
  // The shift follows the centring, so the caption of a pushed button moves by the same offset as
  // its image.
  if (FPushed) OffsetRect(&text, FOffset, FOffset);
  SetBkMode(dc, TRANSPARENT);
  // The text is drawn straight through the device context, so the font's colour, which may be a
  // system colour, is resolved and set on it here.
  SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
  DrawTextA(dc, caption.c_str(), int(caption.size()), &text, format);
}

void TOxCustomLookOutButton::PaintFrame() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  // This is called from Paint and also directly from the mouse handling, so it sets the brush
  // style and colour itself before each fill.
  const bool designing = IsDesigning(this);
  if (designing) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlack);
    canvas->FrameRect(client);
  }
  // A disabled button gets no frame. An enabled one gets it while hot, or at any time in the
  // designer.
  if (!Enabled() || (!FHot && !designing)) return;
  TRect r = client;
  if (designing && !Visible()) {
    canvas->Brush()->SetStyle(bsBDiagonal);
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(client);
    canvas->Brush()->SetStyle(bsSolid);
  } else if (FFillColor == clNone) {
    // Without a fill the frame goes round the image alone, one spacing away from it. An image at
    // 14,4 to 46,36 with spacing 4 gets a frame from 10,0 to 50,40.
    r = FImageRect;
    r.Left -= FSpacing;
    r.Top -= FSpacing;
    r.Right += FSpacing;
    r.Bottom += FSpacing;
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FFillColor);
    canvas->FillRect(client);
  }
  TColor topLeft, bottomRight;
  // For every border style, the pushed colours are the raised ones swapped between the two edges,
  // which makes the button look sunken.
  if (FPushed) {
    switch (FButtonBorder) {
      case bbDark: topLeft = cl3DDkShadow; bottomRight = clBtnFace; break;
      case bbLight: topLeft = clBtnShadow; bottomRight = clBtnHighlight; break;
      default: topLeft = cl3DDkShadow; bottomRight = clBtnHighlight; break;
    }
  } else {
    switch (FButtonBorder) {
      case bbDark: topLeft = clBtnFace; bottomRight = cl3DDkShadow; break;
      case bbLight: topLeft = clBtnHighlight; bottomRight = clBtnShadow; break;
      default: topLeft = clBtnHighlight; bottomRight = cl3DDkShadow; break;
    }
  }
  Frame3D(canvas, r, topLeft, bottomRight, 1);
}

void TOxCustomLookOutButton::RepaintAfterPress() {
  // With an offset, the image and caption move on each press and the whole button has to be
  // painted again. A button without a window to draw on, or a hidden one, can only be marked for
  // painting.
  if (FOffset != 0 || !Parent() || !Parent()->HandleAllocated() || !Visible()) {
    Invalidate();
    return;
  }
  // Nothing moves: the frame alone is drawn again.
  PaintFrame();
}

// --- Mouse and keys ------------------------------------------------------------------------------

void TOxCustomLookOutButton::DoEdited(String& Caption) {
  if (OnEdited) OnEdited(this, Caption);
}

// The class library's own mouse-enter handling fires OnMouseEnter; it is fired here instead, once.
void TOxCustomLookOutButton::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TOxCustomLookOutButton::DoMouseExit() {
  if (OnMouseExit) OnMouseExit(this);
}

void TOxCustomLookOutButton::CMMouseEnter(TMessage& Message) {
  // The page hears of the mouse too. LParam tells it which control was entered: one already given
  // is passed on, otherwise this button names itself.
  if (Parent()) Parent()->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : LPARAM(this));
  DoMouseEnter();
  FHot = true;
  // Without a fill colour the frame can be added over what is already on the screen. A fill would
  // wipe out the image and caption, so that case goes through a full paint.
  if (FFillColor == clNone && Parent() && Parent()->HandleAllocated()) {
    PaintFrame();
  } else {
    Invalidate();
  }
}

void TOxCustomLookOutButton::CMMouseLeave(TMessage& Message) {
  TOxGraphicControl::Dispatch(Message);
  DoMouseExit();
  // A button that is down stays hot when the mouse leaves, and so keeps its frame.
  if (FHot && !FDown) {
    FHot = false;
    Invalidate();
  }
}

void TOxCustomLookOutButton::MouseMove(TShiftState Shift, int X, int Y) {
  TOxGraphicControl::MouseMove(Shift, X, Y);
  // The mouse is captured while a button is held, so moves also arrive from outside the client
  // area. That is how the hot state can end here during a press.
  bool inside = ClientRect().Contains(TPoint(X, Y));
  if (inside && !FHot) {
    FHot = true;
    Invalidate();
    if (Parent()) {
      // The other controls on the parent are told, so that a button still hot gives way to this
      // one. CMButtonHot spares those that are down.
      TMessage m{CM_OXBUTTONHOT, 0, LPARAM(this), 0};
      Parent()->Broadcast(m);
    }
  } else if (!inside && FHot) {
    FHot = false;
    Invalidate();
  }
}

void TOxCustomLookOutButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOxGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbRight) {
    if (auto* popup = dynamic_cast<TPopupMenu*>(FPopUpMenu)) {
      TPoint p = ClientToScreen(TPoint(X, Y));
      popup->SetPopupComponent(this);
      popup->Popup(p.X, p.Y);
      MSG msg;
      // Mouse messages still waiting when the menu returns are taken off the queue and dropped, so
      // they do not act on the controls beneath.
      while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, 0x20A, PM_REMOVE)) {
      }
    }
    if (!FDown) FPushed = false;
  } else if (Button == mbLeft && FHot) {
    FPushed = true;
  } else if (!FDown) {
    FPushed = false;
  }
  // A grouped button toggles on the press, not on the release, and a second press lets it up
  // again. SetDown also sets the pushed look to match.
  if (FGroupIndex != 0) SetDown(!FDown);
  RepaintAfterPress();
}

void TOxCustomLookOutButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOxGraphicControl::MouseUp(Button, Shift, X, Y);
  // A button that is down keeps its pushed look after the release; any other springs back.
  if (FPushed && !FDown) {
    FPushed = false;
    RepaintAfterPress();
  }
}

void TOxCustomLookOutButton::Click() { TOxGraphicControl::Click(); }

void TOxCustomLookOutButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // A handler that wants the library's own treatment calls the base Dispatch itself. Those that
    // do not, such as CMMouseEnter, end the message here.
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_OXIMAGESIZECHANGED: CMImageSizeChanged(Message); break;
    case CM_OXBUTTONHOT: CMButtonHot(Message); break;
    case CM_OXGROUPRELEASE: CMGroupRelease(Message); break;
    default: TOxGraphicControl::Dispatch(Message); break;
  }
}

void TOxCustomLookOutButton::CMVisibleChanged(TMessage& Message) {
  TOxGraphicControl::Dispatch(Message);
  Invalidate();
}

void TOxCustomLookOutButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(WORD(Message.WParam), Caption()) && Enabled() && Visible() && Parent()) {
    auto* page = dynamic_cast<TOxLookOutPage*>(Parent());
    // On a page with a manager, the shortcut works only while that page is the active one.
    // Elsewhere it is enough that the parent is visible.
    bool reachable = page && page->Manager() ? page->Manager()->GetActivePage() == page : Parent()->Visible();
    if (reachable) {
      Click();
      // A result of 1 reports the key as used. Without it the search for a control with this
      // shortcut would go on.
      Message.Result = 1;
      return;
    }
  }
  TOxGraphicControl::Dispatch(Message);
}

void TOxCustomLookOutButton::CMImageSizeChanged(TMessage& Message) {
  // WParam carries the new size. A button with a size of its own ignores the message, and so does
  // the button named in LParam.
  if (Message.LParam == LPARAM(this) || !FParentImageSize) return;
  FImageSize = TOxImageSize(Message.WParam);
  Invalidate();
}

void TOxCustomLookOutButton::CMButtonHot(TMessage& Message) {
  if (Message.LParam == LPARAM(this) || !FHot || FDown) return;
  FHot = false;
  Invalidate();
}

void TOxCustomLookOutButton::CMGroupRelease(TMessage& Message) {
  // LParam is taken for a button without a check, so this message may be sent only with a pointer
  // to a living TOxCustomLookOutButton.
  auto* sender = reinterpret_cast<TOxCustomLookOutButton*>(Message.LParam);
  if (int(Message.WParam) != FGroupIndex || sender == this || !sender->Down() || !FPushed) return;
  // The fields are cleared directly because SetDown(false) would leave the button hot, and its
  // frame would stay. If button A of group 2 is down and B goes down, B's broadcast brings A here.
  FDown = false;
  FPushed = false;
  FHot = false;
  Invalidate();
}
