// This file implements the combo button, its glyph painter and image cache, and its action link
// (see qvcombobutton.h).
#include "qvcombobutton.h"

#include <algorithm>

#include "Colors.h"
#include "qvControlUtils.h"
#include "qvThemes.h"

// Made by the cache only, for one image size.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TGlyphList)
VELBOR_IMPLEMENT_CLASS(TGlyphCache)
VELBOR_IMPLEMENT_CLASS(TqvComboButtonGlyph)
VELBOR_IMPLEMENT_CLASS(TqvComboButtonActionLink)

namespace {
// NumGlyphs has no default in the table below, so this test decides whether it is stored: a count
// of 1 is left out. The cast holds only because the test is given to TqvComboButton's own
// property.
bool IsNumGlyphsStored(TObject* Instance) { return static_cast<TqvComboButton*>(Instance)->NumGlyphs() != 1; }
}  // namespace

VELBOR_IMPLEMENT_CLASS(TqvComboButton)
VELBOR_PUBLISHED(TqvComboButton,
  Prop("Action", static_cast<TComponent* (TqvComboButton::*)() const>(&TqvComboButton::Action), &Self::SetAction),
  Prop("AllowAllUp", &Self::AllowAllUp, &Self::SetAllowAllUp).Default(false),
  Prop("GroupIndex", &Self::GroupIndex, &Self::SetGroupIndex).Default(0),
  Prop("Down", &Self::Down, &Self::SetDown).Default(false),
  Prop("Flat", &Self::Flat, &Self::SetFlat).Default(false),
  Prop("Glyph", &Self::Glyph, &Self::SetGlyph),
  Prop("Layout", &Self::Layout, &Self::SetLayout).Default(blGlyphLeft),
  Prop("Margin", &Self::Margin, &Self::SetMargin).Default(-1),
  Prop("NumGlyphs", &Self::NumGlyphs, &Self::SetNumGlyphs).Stored(&IsNumGlyphsStored),
  Prop("Spacing", &Self::Spacing, &Self::SetSpacing).Default(4),
  Prop("Transparent", &Self::Transparent, &Self::SetTransparent).Default(true))

namespace {

// Shared by all button glyphs. CreateButtonGlyph makes it when the first image is needed, and the
// destructor of a glyph that leaves it empty deletes it, so it can be null between two uses.
TGlyphCache* GGlyphCache = nullptr;
int GButtonCount = 0;

// Parts and states of the visual styles' combo box and push button.
constexpr int ThemeComboDropDownButton = 1;  // "COMBOBOX", CP_DROPDOWNBUTTON
constexpr int ThemeButtonPush = 1;           // "BUTTON", BP_PUSHBUTTON

// Leaves the colours of a bitmap as they are, except those listed, which become their pair.
void Recolour(TBitmap& Image, std::initializer_list<std::pair<COLORREF, COLORREF>> Pairs) {
  TCanvas* Canvas = Image.Canvas();
  for (int Y = 0; Y < Image.Height(); ++Y) {
    for (int X = 0; X < Image.Width(); ++X) {
      // Both sides are compared as plain RGB, since a canvas or a pair may otherwise name a system
      // colour.
      COLORREF Pixel = ColorToRGB(Canvas->Pixels(X, Y));
      for (const auto& [From, To] : Pairs) {
        if (Pixel == From) {
          Canvas->SetPixels(X, Y, TColor(To));
          // The first matching pair wins. If the transparent colour is itself white, a white pixel
          // takes the colour paired with white and not the one paired with the key.
          break;
        }
      }
    }
  }
}

}  // namespace

TGlyphCache* qvComboButtonGlyphCache() { return GGlyphCache; }

// --- TGlyphList ------------------------------------------------------------------------------------

TGlyphList::TGlyphList(int AWidth, int AHeight) : TImageList(nullptr, AWidth, AHeight) {}

// FUsed runs in step with the images of the list: entry i tells whether image i is taken. A freed
// slot is reused before the list grows, so with slots 0 and 2 taken out of three the next index is
// 1.
int TGlyphList::AllocateIndex() {
  for (std::size_t i = 0; i < FUsed.size(); ++i) {
    if (!FUsed[i]) {
      FUsed[i] = true;
      return int(i);
    }
  }
  // No free slot: an empty image makes one.
  TBitmap Empty;
  Empty.SetPixelFormat(pf24bit);
  // The image must have the list's own size, otherwise it would not add exactly one slot and FUsed
  // would no longer match.
  Empty.SetSize(Width(), Height());
  TImageList::Add(&Empty, nullptr);
  FUsed.push_back(true);
  return int(FUsed.size()) - 1;
}

int TGlyphList::AddGlyph(TBitmap* Image, TColor MaskColor) {
  int Index = AllocateIndex();
  // The slot holds either an empty image or a freed one, so the picture is always written by
  // replacing, never by adding.
  ReplaceMasked(Index, Image, MaskColor);
  ++FCount;
  return Index;
}

// Only marks the slot as free. The image stays in the list, because removing it would shift the
// indexes that other buttons hold. An index out of range or already free is ignored, so FCount
// cannot drop twice for one glyph.
void TGlyphList::DeleteGlyph(int Index) {
  if (Index < 0 || std::size_t(Index) >= FUsed.size() || !FUsed[std::size_t(Index)]) return;
  FUsed[std::size_t(Index)] = false;
  --FCount;
}

// --- TGlyphCache -----------------------------------------------------------------------------------

TGlyphCache::~TGlyphCache() {
  for (TGlyphList* List : FLists) delete List;
}

// Buttons whose glyphs have the same size share one list. The search starts with the newest list,
// and a list is made when none has the size.
TGlyphList* TGlyphCache::GetList(int AWidth, int AHeight) {
  for (auto it = FLists.rbegin(); it != FLists.rend(); ++it) {
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return *it;
  }
  FLists.push_back(new TGlyphList(AWidth, AHeight));
  return FLists.back();
}

// Deletes the list once no glyph in it is used; a list still in use by another button stays. The
// caller must drop its pointer afterwards, as ReleaseImages does.
void TGlyphCache::ReturnList(TGlyphList* List) {
  if (List == nullptr || List->UsedCount() != 0) return;
  auto it = std::find(FLists.begin(), FLists.end(), List);
  if (it != FLists.end()) FLists.erase(it);
  delete List;
}

// --- TqvComboButtonGlyph ---------------------------------------------------------------------------

TqvComboButtonGlyph::TqvComboButtonGlyph(TqvComboButton* AOwner) : FOwner(AOwner), FOriginal(new TBitmap) {
  // Changes made directly to the bitmap, not through SetGlyph, also reach GlyphChanged, which
  // drops the images drawn from it.
  FOriginal->OnChange = TNotifyEvent(this, &TqvComboButtonGlyph::GlyphChanged);
}

TqvComboButtonGlyph::~TqvComboButtonGlyph() {
  // Has to come before the cache is tested: giving the list back is what can leave the cache
  // empty.
  ReleaseImages();
  delete FOriginal;
  if (GGlyphCache != nullptr && GGlyphCache->Empty()) {
    delete GGlyphCache;
    GGlyphCache = nullptr;
  }
}

// Frees this glyph's slots and gives its list back. Every index becomes -1, meaning not built, so
// the next CreateButtonGlyph picks a list for the current size and builds the image again.
void TqvComboButtonGlyph::ReleaseImages() {
  for (int& Index : FIndexes) {
    if (Index >= 0 && FGlyphList != nullptr) FGlyphList->DeleteGlyph(Index);
    Index = -1;
  }
  if (FGlyphList != nullptr && GGlyphCache != nullptr) GGlyphCache->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

// The old images go first, because the new bitmap may have another cell size and a list holds one
// size only. A null or empty bitmap leaves the glyph count as it was.
void TqvComboButtonGlyph::SetGlyph(TBitmap* Value) {
  ReleaseImages();
  FOriginal->Assign(Value);
  if (Value != nullptr && !FOriginal->Empty() && FOriginal->Height() > 0) {
    FTransparentColor = FOriginal->TransparentColor();
    // A strip of square cells tells its own count: 64 by 16 gives 4 glyphs. 96 by 16 would give 6,
    // more than the four states, and is taken as one wide glyph. A width that is no multiple of
    // the height keeps the present count.
    if (FOriginal->Width() % FOriginal->Height() == 0) {
      int Glyphs = FOriginal->Width() / FOriginal->Height();
      SetNumGlyphs(Glyphs > 4 ? 1 : Glyphs);
    }
  }
}

void TqvComboButtonGlyph::SetNumGlyphs(int Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  // The count sets the cell width, so images cut with the old count, and the list of their size,
  // are no use any more.
  ReleaseImages();
  FNumGlyphs = Value;
  GlyphChanged(FOriginal);
}

void TqvComboButtonGlyph::GlyphChanged(TObject* Sender) {
  if (Sender == FOriginal && !FOriginal->Empty()) {
    FTransparentColor = FOriginal->TransparentColor();
    // The images of the old bitmap are stale.
    for (int& Index : FIndexes) {
      if (Index >= 0 && FGlyphList != nullptr) FGlyphList->DeleteGlyph(Index);
      Index = -1;
    }
  }
  // The button listens here and repaints itself, also when the bitmap has become empty.
  if (OnChange) OnChange(this);
}

void TqvComboButtonGlyph::BuildDisabledImage(TBitmap& Image, int Width, int Height, int Cell) {
  COLORREF Face = ColorToRGB(clBtnFace);
  COLORREF Highlight = ColorToRGB(clBtnHighlight);
  COLORREF Shadow = ColorToRGB(clBtnShadow);
  COLORREF Key = ColorToRGB(FTransparentColor);
  TCanvas* Source = FOriginal->Canvas();
  TCanvas* Target = Image.Canvas();
  if (FNumGlyphs > 1) {
    // The strip has its own disabled cell: its white, grey and transparent colour are recoloured.
    BitBlt(Target->Handle(), 0, 0, Width, Height, Source->Handle(), Cell * Width, 0, SRCCOPY);
    // White becomes the highlight, mid grey the shadow and the transparent colour the button face,
    // so the cell follows the system colours.
    Recolour(Image, {{RGB(255, 255, 255), Highlight}, {RGB(128, 128, 128), Shadow}, {Key, Face}});
    return;
  }
  // One glyph: its shape (neither transparent nor white) embossed on the face, in the highlight
  // colour one pixel right and down, then in the shadow colour at its place.
  Target->Brush()->SetColor(clBtnFace);
  Target->FillRect(Rect(0, 0, Width, Height));
  // The shape is read in full before anything is drawn, and both passes below work from it.
  std::vector<bool> Shape(std::size_t(Width * Height));
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) {
      COLORREF Pixel = ColorToRGB(Source->Pixels(X, Y));
      Shape[std::size_t(Y * Width + X)] = Pixel != Key && Pixel != RGB(255, 255, 255);
    }
  }
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) {
      // The highlight goes first so that the shadow pass can cover it. A shape pixel at (3, 3)
      // lights (4, 4); if (4, 4) is in the shape too, it ends up in shadow colour, and light
      // remains only along right and lower edges. Pixels that would fall outside the image are
      // skipped.
      if (Shape[std::size_t(Y * Width + X)] && X + 1 < Width && Y + 1 < Height)
        Target->SetPixels(X + 1, Y + 1, TColor(Highlight));
    }
  }
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) {
      if (Shape[std::size_t(Y * Width + X)]) Target->SetPixels(X, Y, TColor(Shadow));
    }
  }
}

// Returns the index in FGlyphList of the image for a state, building it on first use and keeping
// it in FIndexes. The result is -1 when there is nothing to draw, which Draw checks.
int TqvComboButtonGlyph::CreateButtonGlyph(TButtonState State) {
  // Down with fewer than three glyphs uses the up image.
  if (State == bsDown && FNumGlyphs < 3) State = bsUp;
  // A reference, so the assignments below fill the cache entry itself.
  int& Cached = FIndexes[State];
  if (Cached != -1) return Cached;
  if (FOriginal->Empty() || FOriginal->Height() <= 0) return -1;
  int Width = FOriginal->Width() / FNumGlyphs;
  int Height = FOriginal->Height();
  // A bitmap narrower than its glyph count, such as 3 pixels for 4 glyphs, has no whole cell.
  if (Width <= 0) return -1;
  if (GGlyphCache == nullptr) GGlyphCache = new TGlyphCache;
  if (FGlyphList == nullptr) FGlyphList = GGlyphCache->GetList(Width, Height);
  // The state's number is also its cell in the strip. A state beyond the last cell falls back to
  // cell 0, the up image.
  int Cell = int(State) < FNumGlyphs ? int(State) : 0;
  TBitmap Image;
  Image.SetPixelFormat(pf24bit);
  Image.SetSize(Width, Height);
  if (State == bsDisabled) {
    BuildDisabledImage(Image, Width, Height, Cell);
    // The disabled image no longer contains the original transparent colour, which was turned into
    // the face colour. Its lower left pixel is taken as the mask colour instead.
    Cached = FGlyphList->AddGlyph(&Image, TColor(ColorToRGB(Image.Canvas()->Pixels(0, Height - 1))));
  } else {
    BitBlt(Image.Canvas()->Handle(), 0, 0, Width, Height, FOriginal->Canvas()->Handle(), Cell * Width, 0, SRCCOPY);
    Cached = FGlyphList->AddGlyph(&Image, FTransparentColor);
  }
  FOriginal->Dormant();
  return Cached;
}

// Measures glyph and caption, places them along the layout's direction, centres them across it and
// draws both. The result is the caption's rectangle in canvas coordinates.
TRect TqvComboButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption,
                                TButtonLayout Layout, int Margin, int Spacing, TButtonState State, bool Transparent,
                                bool Themed, UINT BiDiFlags) {
  // Right-to-left reading mirrors the side of the glyph; the top and bottom layouts stay as they
  // are.
  if (BiDiFlags & DT_RTLREADING) {
    if (Layout == blGlyphLeft) Layout = blGlyphRight;
    else if (Layout == blGlyphRight) Layout = blGlyphLeft;
  }
  int ClientWidth = Client.Width();
  int ClientHeight = Client.Height();
  TPoint GlyphSize;
  if (!FOriginal->Empty()) GlyphSize = TPoint(FOriginal->Width() / FNumGlyphs, FOriginal->Height());
  TPoint TextSize;
  if (!Caption.empty()) {
    RECT Measure{0, 0, ClientWidth, 0};
    TSelectedObject Font(Canvas->Handle(), Canvas->Font()->Handle());
    DrawTextA(Canvas->Handle(), Caption.c_str(), int(Caption.size()), &Measure, DT_CALCRECT | DT_SINGLELINE);
    TextSize = TPoint(Measure.right - Measure.left, Measure.bottom - Measure.top);
  }
  bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint GlyphPos;
  TPoint TextPos;
  if (Horizontal) {
    // Adding 1 rounds an odd remainder up: a glyph 16 high in a height of 23 starts at 4.
    GlyphPos.Y = (ClientHeight - GlyphSize.Y + 1) / 2;
    TextPos.Y = (ClientHeight - TextSize.Y + 1) / 2;
  } else {
    GlyphPos.X = (ClientWidth - GlyphSize.X + 1) / 2;
    TextPos.X = (ClientWidth - TextSize.X + 1) / 2;
  }
  // With only one of the two present there is no gap. This also replaces a spacing of -1, so a
  // lone 16 pixel glyph in a width of 22 gets the margin (22 - 16 + 1) / 2 = 3.
  if (TextSize.X == 0 || GlyphSize.X == 0) Spacing = 0;
  int Room = Horizontal ? ClientWidth : ClientHeight;
  int GlyphAlong = Horizontal ? GlyphSize.X : GlyphSize.Y;
  int TextAlong = Horizontal ? TextSize.X : TextSize.Y;
  // -1 asks for an automatic value. For a room of 100, a glyph of 16 and a text of 40: with
  // spacing 4 the margin is 41 / 2 = 20 and the pair is centred; with both at -1, margin and
  // spacing are each 44 / 3 = 14.
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (Room - GlyphAlong - TextAlong) / 3;
      Spacing = Margin;
    } else {
      Margin = (Room - GlyphAlong - Spacing - TextAlong + 1) / 2;
    }
  } else if (Spacing == -1) {
    // A fixed margin with automatic spacing puts the text midway in what is left: with margin 10
    // in the same room, 34 / 2 = 17 pixels before the text and 17 after it.
    Spacing = (Room - Margin - GlyphAlong - TextAlong) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      GlyphPos.X = Margin;
      TextPos.X = Margin + GlyphSize.X + Spacing;
      break;
    case blGlyphRight:
      GlyphPos.X = ClientWidth - Margin - GlyphSize.X;
      TextPos.X = GlyphPos.X - Spacing - TextSize.X;
      break;
    case blGlyphTop:
      GlyphPos.Y = Margin;
      TextPos.Y = Margin + GlyphSize.Y + Spacing;
      break;
    case blGlyphBottom:
      GlyphPos.Y = ClientHeight - Margin - GlyphSize.Y;
      TextPos.Y = GlyphPos.Y - Spacing - TextSize.Y;
      break;
  }
  GlyphPos = TPoint(GlyphPos.X + Client.Left + Offset.X, GlyphPos.Y + Client.Top + Offset.Y);
  // In the themed look only the glyph follows the offset of a pressed button; the caption stays in
  // place.
  TPoint TextOffset = Themed ? TPoint() : Offset;
  TRect TextBounds = Bounds(TextPos.X + Client.Left + TextOffset.X, TextPos.Y + Client.Top + TextOffset.Y,
                            TextSize.X, TextSize.Y);

  int Index = CreateButtonGlyph(State);
  if (Index >= 0 && FGlyphList != nullptr) {
    // A button held down in its group has a dithered face, which must show through around the
    // glyph even when the button is not transparent.
    bool Clear = Transparent || State == bsExclusive;
    FGlyphList->Draw(Canvas, GlyphPos.X, GlyphPos.Y, Index, Clear ? dsTransparent : dsNormal, itImage, true);
  }
  if (!Caption.empty()) {
    HDC DC = Canvas->Handle();
    TSelectedObject Font(DC, Canvas->Font()->Handle());
    SetBkMode(DC, TRANSPARENT);
    UINT Format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (State == bsDisabled) {
      // Disabled text is drawn twice for an engraved look: a light copy one pixel right and down,
      // then the shadow-coloured text over it.
      TRect Shifted = TextBounds;
      OffsetRect(AsRECT(Shifted), 1, 1);
      SetTextColor(DC, ColorToRGB(clBtnHighlight));
      DrawTextA(DC, Caption.c_str(), int(Caption.size()), AsRECT(Shifted), Format);
      SetTextColor(DC, ColorToRGB(clBtnShadow));
    } else {
      SetTextColor(DC, ColorToRGB(Canvas->Font()->Color()));
    }
    TRect Drawn = TextBounds;
    DrawTextA(DC, Caption.c_str(), int(Caption.size()), AsRECT(Drawn), Format);
  }
  return TextBounds;
}

// --- TqvComboButtonActionLink ----------------------------------------------------------------------

TqvComboButtonActionLink::TqvComboButtonActionLink(TControl* AClient) : TControlActionLink(AClient) {}

TqvComboButton* TqvComboButtonActionLink::Button() const { return dynamic_cast<TqvComboButton*>(Client()); }

// The button follows the action's checked state only in a group that may have all buttons up, and
// only while both agree. A button whose Down was set apart from the action is left alone.
bool TqvComboButtonActionLink::IsCheckedLinked() {
  TCustomAction* Action = CustomAction();
  TqvComboButton* B = Button();
  return TControlActionLink::IsCheckedLinked() && Action != nullptr && B != nullptr && B->GroupIndex() != 0 &&
         B->AllowAllUp() && B->Down() == Action->Checked();
}

// Equal group numbers count as linked, so a button given its own group keeps it when the action's
// changes.
bool TqvComboButtonActionLink::IsGroupIndexLinked() {
  TCustomAction* Action = CustomAction();
  TqvComboButton* B = Button();
  return Action != nullptr && B != nullptr && B->GroupIndex() == Action->GroupIndex();
}

void TqvComboButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) Button()->SetDown(Value);
}

void TqvComboButtonActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) Button()->SetGroupIndex(Value);
}

// --- TqvComboButton --------------------------------------------------------------------------------

TqvComboButton::TqvComboButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The glyph must exist before the calls below, since a repaint or a property setter may use it.
  FGlyph = new TqvComboButtonGlyph(this);
  FGlyph->OnChange = TNotifyEvent(this, &TqvComboButton::GlyphChanged);
  SetBounds(0, 0, 22, 23);
  // The click is decided on release inside the button, not by the base's click events.
  ControlStyle = {csCaptureMouse, csDoubleClicks};
  SetParentFont(true);
  SetParentColor(false);
  SetColor(clBtnFace);
  ++GButtonCount;
}

TqvComboButton::~TqvComboButton() {
  delete FComboLink;
  --GButtonCount;
  delete FGlyph;
}

int TqvComboButton::ButtonCount() { return GButtonCount; }

void TqvComboButton::GlyphChanged(TObject*) { Invalidate(); }

// Announces the new group to the siblings, so that a button which is already down releases the one
// that was down there.
void TqvComboButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

void TqvComboButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

// Without a group a button cannot stay down. A button that is down refuses to go up unless
// AllowAllUp is set; it is then released only by a sibling, through CMButtonPressed.
void TqvComboButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
  } else {
    FState = bsUp;
    Repaint();
  }
  // Sent after FDown is set, because the receivers ask the sender for Down before they release
  // themselves.
  if (Value) UpdateExclusive();
}

void TqvComboButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TqvComboButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TqvComboButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // An opaque control promises to cover its whole area, which a transparent one does not, so the
  // style has to follow the property.
  if (Value) ControlStyle.Exclude(csOpaque);
  else ControlStyle.Include(csOpaque);
  Invalidate();
}

void TqvComboButton::SetMargin(int Value) {
  // -1 means a margin worked out in Draw; anything lower is ignored.
  if (Value == FMargin || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TqvComboButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TqvComboButton::SetNumGlyphs(int Value) {
  // Values above four are kept as four.
  FGlyph->SetNumGlyphs(std::clamp(Value, 1, 4));
  Invalidate();
}

void TqvComboButton::SetAction(TComponent* Value) {
  TGraphicControl::SetAction(Value);
  // The link belongs to the button and is tied to one action, so it is replaced with each action;
  // a null action leaves none.
  delete FComboLink;
  FComboLink = nullptr;
  if (auto* Action = dynamic_cast<TBasicAction*>(Value)) {
    FComboLink = new TqvComboButtonActionLink(this);
    FComboLink->SetAction(Action);
    ActionChange(Action, ComponentState().Contains(csLoading));
  }
}

void TqvComboButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* Action = dynamic_cast<TCustomAction*>(Sender);
  if (Action == nullptr) return;
  // A group set on the button itself is kept unless the caller asks for the action's values.
  if (CheckDefaults || FGroupIndex == 0) SetGroupIndex(Action->GroupIndex());
  TCustomActionList* List = Action->ActionList();
  TCustomImageList* Images = List != nullptr ? List->Images() : nullptr;
  // The action's image is only a substitute: a glyph already present is kept, and an index outside
  // the image list is ignored.
  if (Glyph()->Empty() && Images != nullptr && Action->ImageIndex() >= 0 && Action->ImageIndex() < Images->Count()) {
    TBitmap Image;
    Image.SetPixelFormat(pf24bit);
    Image.SetSize(Images->Width(), Images->Height());
    // The background colour shows wherever the list's image is clear and gives those parts one
    // colour distinct from the picture.
    Image.Canvas()->Brush()->SetColor(clFuchsia);
    Image.Canvas()->FillRect(Rect(0, 0, Images->Width(), Images->Height()));
    Images->Draw(Image.Canvas(), 0, 0, Action->ImageIndex());
    SetGlyph(&Image);
  }
}

void TqvComboButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The action is being destroyed elsewhere; without this the link would go on pointing to it.
  if (Operation == opRemove && FComboLink != nullptr && AComponent == FComboLink->Action()) {
    delete FComboLink;
    FComboLink = nullptr;
  }
}

// Builds the first image once all properties are read, when bitmap and glyph count are final.
void TqvComboButton::Loaded() {
  TGraphicControl::Loaded();
  FGlyph->CreateButtonGlyph(Enabled() ? bsUp : bsDisabled);
}

void TqvComboButton::Click() { TGraphicControl::Click(); }

void TqvComboButton::DblClick() {
  // Only a button that is down passes a double click on.
  if (FDown) TGraphicControl::DblClick();
}

// Brings FState in line with Enabled before painting. Disabling ends a press in progress; enabling
// returns the button to held down or up, depending on FDown and its group.
void TqvComboButton::NormaliseState() {
  if (!Enabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
}

bool TqvComboButton::InsideForRelease(int X, int Y) const {
  return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
}

void TqvComboButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A button already held down keeps its look while pressed again.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TqvComboButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FDragging) {
    // While the left button is held, the look follows the cursor: pressed inside, up again
    // outside. A button held down in its group stays so in both cases.
    TButtonState NewState = FDown ? bsExclusive : bsUp;
    if (InsideForRelease(X, Y)) NewState = FDown ? bsExclusive : bsDown;
    if (NewState != FState) {
      FState = NewState;
      Invalidate();
    }
  } else if (!FMouseInControl) {
    UpdateTracking();
  }
}

void TqvComboButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  bool Inside = InsideForRelease(X, Y);
  // An ungrouped button always springs back. The hover flag is cleared so that UpdateTracking, at
  // the end, finds it again from the real cursor position.
  if (FGroupIndex == 0) {
    FState = bsUp;
    FMouseInControl = false;
    if (Inside) Invalidate();
  } else if (Inside) {
    SetDown(!FDown);
    // SetDown asks for a repaint only when the state was bsUp. Here it was bsDown from the press,
    // so the held-down look has to be requested separately.
    if (FDown) Repaint();
  } else {
    if (FDown) FState = bsExclusive;
    Repaint();
  }
  // Runs after the state has changed, so a click handler reads the new Down.
  if (Inside) Click();
  UpdateTracking();
}

// Compares the real cursor position with FMouseInControl and sends the enter or leave message when
// they differ. Only flat, enabled buttons need it.
void TqvComboButton::UpdateTracking() {
  if (!FFlat || !Enabled()) return;
  POINT Cursor;
  GetCursorPos(&Cursor);
  TPoint P = ScreenToClient(TPoint(Cursor.x, Cursor.y));
  // Being within the rectangle is not enough: another control may lie on top, so the parent is
  // asked which one is at that point.
  bool Over = Rect(0, 0, Width(), Height()).Contains(P) && Parent() != nullptr &&
              Parent()->ControlAtPos(TPoint(Left() + P.X, Top() + P.Y), false) == this;
  if (Over != FMouseInControl) Perform(Over ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

// Broadcasts through the parent, so a group consists of buttons with the same number on the same
// parent. Number 0 is no group.
void TqvComboButton::UpdateExclusive() {
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  TMessage Message{CM_BUTTONPRESSED, WPARAM(FGroupIndex), LPARAM(this), 0};
  Parent()->Broadcast(Message);
}

void TqvComboButton::Paint() {
  NormaliseState();
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  TRect R = Rect(0, 0, Width(), Height());
  TPoint Offset;
  bool Themed = false;
  // Themed stays false when the theme part could not be drawn, and the classic look is then
  // painted instead.
  if (qvThemesEnabledFor(this)) PaintThemed(C, R, Offset, Themed);
  if (Themed) return;
  PaintClassic(C, R, Offset);
  FGlyph->Draw(C, R, Offset, Caption(), FLayout, FMargin, FSpacing, FState, FTransparent, false,
               DrawTextBiDiModeFlagsReadingOnly());
}

void TqvComboButton::PaintThemed(TCanvas* Canvas, TRect R, TPoint& Offset, bool& Themed) {
  HDC DC = Canvas->Handle();
  bool Pressed = FState == bsDown || FState == bsExclusive;
  if (EllipsisStyle) {
    if (Parent() != nullptr) {
      Canvas->Brush()->SetColor(Parent()->Color());
      Canvas->FillRect(R);
    }
    int State = Pressed ? qvThemePressed : FMouseInControl ? qvThemeHot : qvThemeNormal;
    if (!Enabled()) State = qvThemeDisabled;
    if (!qvDrawThemePart(DC, "BUTTON", ThemeButtonPush, State, R)) return;
    // The three dots scale with the width. At a width of 22 the side is 2 and the middle dot
    // starts at 10, so the dots start at 6, 10 and 14. Narrow buttons still get one pixel.
    int Side = std::max(1, ClientWidth() / 8);
    int Y = R.Top + (R.Bottom - R.Top) / 2 - 1;
    int X = R.Left + (R.Right - R.Left) / 2 - 1;
    TOwnedBrush Black(CreateSolidBrush(RGB(0, 0, 0)));
    for (int Dot : {X - 2 * Side, X, X + 2 * Side}) {
      RECT Square{Dot, Y, Dot + Side, Y + Side};
      FillRect(DC, &Square, Black);
    }
    Themed = true;
    return;
  }
  int State = !Enabled() ? qvThemeDisabled : Pressed ? qvThemePressed : FMouseInControl ? qvThemeHot : qvThemeNormal;
  // The edit holding the button is its parent's parent: in a grid the element only grows down.
  TControl* Edit = Parent() != nullptr ? Parent()->Parent() : nullptr;
  TRect Element = R;
  if (Edit == nullptr || Edit->Parent() == nullptr || qvClassInheritsFrom(Edit->Parent()->ClassType(), "TCustomGrid")) {
    Element.Bottom += 1;
  } else {
    Element = TRect(R.Left + 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
  }
  if (!qvDrawThemePart(DC, "COMBOBOX", ThemeComboDropDownButton, State, Element)) return;
  FGlyph->Draw(Canvas, Element, Offset, Caption(), FLayout, FMargin, FSpacing, FState, true, true,
               DrawTextBiDiModeFlagsReadingOnly());
  Themed = true;
}

// R comes back as the area inside the border and Offset as the shift of a pressed button; Paint
// hands both to the glyph's Draw.
void TqvComboButton::PaintClassic(TCanvas* Canvas, TRect& R, TPoint& Offset) {
  HDC DC = Canvas->Handle();
  bool Pushed = FState == bsDown || FState == bsExclusive;
  if (!FFlat) {
    // DFCS_ADJUSTRECT makes the call shrink R to the inside of the frame.
    UINT Flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (Pushed) Flags |= DFCS_PUSHED;
    DrawFrameControl(DC, AsRECT(R), DFC_BUTTON, Flags);
  } else {
    // A flat button shows its edge only while pressed, under the cursor or in the designer, where
    // it would otherwise be hard to see.
    bool Edged = Pushed || (FMouseInControl && FState != bsDisabled) || ComponentState().Contains(csDesigning);
    if (Edged) {
      UINT Flags = BF_RECT | (FTransparent ? 0 : BF_MIDDLE);
      TRect Edge = R;
      DrawEdge(DC, AsRECT(Edge), Pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, Flags);
    } else if (!FTransparent) {
      Canvas->Brush()->SetColor(Color());
      Canvas->FillRect(R);
    }
    R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  }
  Offset = Pushed ? TPoint(1, 1) : TPoint(0, 0);
  // Comes after the border, when R is already the inner area, so the pattern does not cover the
  // edge. A flat button under the cursor is left without it.
  if (FState == bsExclusive && !(FFlat && FMouseInControl)) {
    // The dithered face of a button held down in its group.
    TBitmap Pattern;
    Pattern.SetPixelFormat(pf24bit);
    Pattern.SetSize(8, 8);
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) Pattern.Canvas()->SetPixels(X, Y, (X + Y) % 2 ? clBtnFace : clBtnHighlight);
    TOwnedBrush Dither(CreatePatternBrush(Pattern.Handle()));
    FillRect(DC, AsRECT(R), Dither);
  }
}

void TqvComboButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: CMButtonPressed(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: TGraphicControl::Dispatch(Message); break;
  }
}

// Every control of the parent gets the broadcast, including the sender, which skips it. Only
// buttons of the same group react.
void TqvComboButton::CMButtonPressed(TMessage& Message) {
  auto* Sender = reinterpret_cast<TqvComboButton*>(Message.LParam);
  if (int(Message.WParam) != FGroupIndex || Sender == this || Sender == nullptr) return;
  if (Sender->Down() && FDown) {
    FDown = false;
    FState = bsUp;
    // The action must not stay checked for a button that a sibling has released.
    if (auto* Action = dynamic_cast<TCustomAction*>(this->Action())) Action->SetChecked(false);
    Invalidate();
  }
  // Copied even when nobody is released, so the whole group shares the sender's setting.
  FAllowAllUp = Sender->AllowAllUp();
}

void TqvComboButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(WORD(Message.WParam), Caption()) && Enabled() && Visible() && Parent() != nullptr &&
      Parent()->Showing()) {
    Click();
    // A non-zero result marks the character as handled.
    Message.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(Message);
}

void TqvComboButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  FGlyph->CreateButtonGlyph(Enabled() ? bsUp : bsDisabled);
  UpdateTracking();
  Repaint();
}

void TqvComboButton::CMFontChanged(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  Invalidate();
}

void TqvComboButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  Invalidate();
}

void TqvComboButton::CMSysColorChange(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  // The images hold the system colours of their day.
  FGlyph->ReleaseImages();
  // Rebuilt at once for the present state; images for other states follow when they are first
  // drawn.
  FGlyph->CreateButtonGlyph(FState);
  Invalidate();
}

void TqvComboButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  if (ComponentState().Contains(csDesigning)) return;
  bool Themes = qvThemesEnabledFor(this);
  // A flat button does not light up while some window holds the mouse, as during a drag. With
  // themes on, the hot look applies to every button.
  if ((FFlat && !FMouseInControl && Enabled() && GetCapture() == nullptr) || Themes) {
    FMouseInControl = true;
    Invalidate();
  }
}

void TqvComboButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  if (ComponentState().Contains(csDesigning)) return;
  bool Themes = qvThemesEnabledFor(this);
  // While the press lasts, a flat button keeps its hover flag although the cursor has left;
  // MouseUp settles it afterwards.
  if ((FFlat && FMouseInControl && Enabled() && !FDragging) || Themes) {
    FMouseInControl = false;
    Invalidate();
  }
}
