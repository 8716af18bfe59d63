// This file implements the look-and-feel painters.
#include "kjLookAndFeelPainters.h"

#include <algorithm>
#include <memory>

#include "Messages.h"
#include "Resources.h"
#include "UtilityWindow.h"
#include "kjSystemGlyphs.h"
#include "kwOffice11Colors.h"

namespace {
// --- Shared images ------------------------------------------------------------------------------

TCustomImageList* IndicatorImages = nullptr;
// The two scroll-bar page patterns: element 0 for a page area at rest, element 1 for a pressed
// one. They are owned here, made and redrawn by RebuildScrollBarPatterns and deleted by
// FinishLookAndFeelPainters.
TBitmap* Patterns[2] = {nullptr, nullptr};
// Guards StartLookAndFeelPainters, which the getters below call each time.
// FinishLookAndFeelPainters clears it, so a later getter can build the shared images again.
bool PaintersStarted = false;

// The order matters: PaintIndicatorImage uses the indicator kind minus one as the index into the
// list that is loaded from these names.
const char* const IndicatorNames[5] = {"KJ_ARROWBITMAP", "KJ_EDITBITMAP", "KJ_INSERTBITMAP", "KJ_MULTIDOTBITMAP",
                                       "KJ_MULTIARROWBITMAP"};

// Fills the bitmap with a checkerboard of single pixels: (0, 0) has the sum 0 and takes Even, (1,
// 0) has the sum 1 and takes Odd. With an even side of 8 the squares also alternate across the
// seams when the bitmap is tiled as a brush.
void FillPattern(TBitmap* Bitmap, TColor Even, TColor Odd) {
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Bitmap->Canvas()->SetPixels(x, y, ((x + y) % 2) ? Odd : Even);
}

// The seven colours of a radio pixel.
enum TRadioPixel { rpTransparent, rpRing1, rpRing2, rpRing3, rpRing4, rpInner, rpDot };

// The radio-button images, 48 of them, in the order focused (0-1), kind (0-2), ticked (0-1),
// state (1-4); built on first paint from the system's radio-button shape.
class TkjRadioButtonImageList : public TObject {
 public:
  // Only the shape is measured here, so Width and Height hold good before any image exists. The
  // images themselves wait for the first Draw.
  TkjRadioButtonImageList() { MeasureShape(); }
  ~TkjRadioButtonImageList() override = default;
  // 0 until the first Draw and again after Clear, else 48.
  int Count() { return FImages ? FImages->Count() : 0; }
  // Drops the coloured images but keeps the size and FMap. The shape does not have to be measured
  // again; the next Draw only recolours it.
  void Clear() { FImages.reset(); }
  // Index follows the order in which Build adds the images. PaintRadioButton computes it with the
  // same order in mind.
  void Draw(TCanvas* Canvas, int X, int Y, int Index) {
    if (!FImages) Build();
    FImages->Draw(Canvas, X, Y, Index);
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  void MeasureShape();
  void Build();
  TColor ColorOf(TRadioPixel Pixel, bool Focused, int Kind, bool Ticked, TkjButtonState State) const;

  // The size that remains when the system bitmap cannot be loaded or is too small to divide into
  // cells.
  int FWidth = 13;
  int FHeight = 13;
  // The role of each pixel, row by row, so that (x, y) is at y * FWidth + x. It holds roles rather
  // than colours, which lets one map serve all 48 images and outlast a change of the system
  // colours.
  std::vector<TRadioPixel> FMap;
  std::unique_ptr<TImageList> FImages;
};

// Finds the cell size, has the system draw a radio button three times, and compares the results to
// learn which pixels belong to the shape and which to the dot. FMap then gets two nested rings,
// the dot and the filling. If the system's drawing gives no usable shape, a computed circle takes
// its place.
void TkjRadioButtonImageList::MeasureShape() {
  // The cell of the system's check-box bitmap (4 columns, 3 rows of glyphs).
  constexpr int ObmCheckBoxes = 32759;
  // A null module handle makes LoadBitmap look among the system's own predefined bitmaps.
  TOwnedBitmap boxes(LoadBitmapA(nullptr, MAKEINTRESOURCEA(ObmCheckBoxes)));
  BITMAP info{};
  // The minimum of 4 by 3 keeps both quotients at 1 or more. A bitmap of 52 by 39, for example,
  // gives a cell of 13 by 13.
  if (boxes && GetObjectA(boxes, sizeof(info), &info) && info.bmWidth >= 4 && info.bmHeight >= 3) {
    FWidth = info.bmWidth / 4;
    FHeight = info.bmHeight / 3;
  }
  // The radio's shape: the pixels its image draws the same over two backgrounds; its dot: the
  // pixels where the ticked image differs from the plain one.
  auto draw = [&](UINT State, TColor Background) {
    // Draws the control in the given state over a plain background and reads every pixel back. The
    // three calls use the same size, so equal indexes in their results mean the same pixel.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(FWidth, FHeight);
    TRect r(0, 0, FWidth, FHeight);
    bitmap.Canvas()->Brush()->SetColor(Background);
    bitmap.Canvas()->FillRect(r);
    DrawFrameControl(bitmap.Canvas()->Handle(), AsRECT(r), DFC_BUTTON, State);
    std::vector<COLORREF> pixels(std::size_t(FWidth * FHeight));
    // Colours are reduced to plain RGB because they are compared for equality below.
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) pixels[std::size_t(y * FWidth + x)] = ColorToRGB(bitmap.Canvas()->Pixels(x, y));
    return pixels;
  };
  // A pixel the control leaves alone shows black in one picture and fuchsia in the other. A pixel
  // it paints comes out the same in both, and that equality is the test for the shape.
  std::vector<COLORREF> onBlack = draw(DFCS_BUTTONRADIOIMAGE, clBlack);
  std::vector<COLORREF> onFuchsia = draw(DFCS_BUTTONRADIOIMAGE, clFuchsia);
  // Drawn over black like onBlack, so that the two differ only through the tick.
  std::vector<COLORREF> ticked = draw(DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED, clBlack);
  FMap.assign(std::size_t(FWidth * FHeight), rpTransparent);
  // A position outside the cell counts as outside the shape. The edge test asks for neighbours
  // such as x - 1 at column 0, and without this check it would read beyond the vectors.
  auto inside = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return false;
    std::size_t i = std::size_t(y * FWidth + x);
    return onBlack[i] == onFuchsia[i];
  };
  // The number of shape pixels decides between the measured shape and the circle. For a cell of 13
  // by 13, which has 169 pixels, 43 to 168 of them are accepted, since 169 / 4 is 42 and both
  // comparisons are strict.
  int count = 0;
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) count += inside(x, y) ? 1 : 0;
  // A shape that fills the whole cell or almost nothing is not a radio button: a circle instead.
  bool any = count > FWidth * FHeight / 4 && count < FWidth * FHeight;
  // Pixel centres within half the smaller side of the middle. In a 13 by 13 cell the centre is (6,
  // 6) and the squared radius 42.25: (2, 1) gives 16 + 25 = 41 and is in, (1, 1) gives 50 and is
  // out.
  auto circle = [&](int x, int y) {
    double cx = (FWidth - 1) / 2.0, cy = (FHeight - 1) / 2.0, r = std::min(FWidth, FHeight) / 2.0;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  // Hides from the code below which of the two shapes is in use.
  auto in = [&](int x, int y) {
    if (any) return inside(x, y);
    return x >= 0 && y >= 0 && x < FWidth && y < FHeight && circle(x, y);
  };
  // True for a pixel that passes the test while at least one of its four direct neighbours does
  // not. The test is a parameter so that the same rule can find the outer ring of the whole shape
  // and then that of what remains inside.
  auto edge = [&](int x, int y, auto&& test) {
    return test(x, y) && (!test(x - 1, y) || !test(x + 1, y) || !test(x, y - 1) || !test(x, y + 1));
  };
  // The shape without its outer ring. Its own edge is the second ring.
  auto inner = [&](int x, int y) { return in(x, y) && !edge(x, y, in); };
  double cx = (FWidth - 1) / 2.0, cy = (FHeight - 1) / 2.0;
  // The order of the tests below gives the rings priority: outer ring, second ring, then dot, then
  // filling. A dot pixel that fell on a ring would therefore stay a ring pixel. In the fallback
  // circle the dot is the pixels at a squared distance of up to 2, which is a block of 3 by 3 when
  // the sides are odd.
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      std::size_t i = std::size_t(y * FWidth + x);
      // Splits the rings along the diagonal from bottom left to top right for the light and dark
      // halves. Around the centre (6, 6), pixel (2, 5) gives -5 and is top left; a pixel exactly
      // on the diagonal gives 0 and goes to the bottom right.
      bool topLeft = (x - cx) + (y - cy) < 0;
      if (!in(x, y))
        FMap[i] = rpTransparent;
      else if (edge(x, y, in))
        FMap[i] = topLeft ? rpRing1 : rpRing2;
      else if (edge(x, y, inner))
        FMap[i] = topLeft ? rpRing3 : rpRing4;
      else if (any && ticked[i] != onBlack[i])
        FMap[i] = rpDot;
      else if (!any && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 2.0)
        FMap[i] = rpDot;
      else
        FMap[i] = rpInner;
    }
}

// Turns the role of a pixel into a colour for one of the 48 images. The result may be a system
// colour constant, so Build still has to resolve it to RGB.
TColor TkjRadioButtonImageList::ColorOf(TRadioPixel Pixel, bool Focused, int Kind, bool Ticked,
                                        TkjButtonState State) const {
  // The filling is settled first because an unticked dot and the second ultra-flat ring fall back
  // on it.
  bool disabled = State == kjbsDisabled;
  TColor innerColor;
  if (disabled)
    innerColor = clBtnFace;
  else if (Kind == lfUltraFlat && State == kjbsHot)
    innerColor = TColor(SystemLightColor(-2, 30, 72));
  else if (Kind == lfUltraFlat && State == kjbsPressed)
    innerColor = TColor(SystemLightColor(14, 44, 40));
  else
    innerColor = State == kjbsPressed ? clBtnFace : clWindow;
  switch (Pixel) {
    // Must stay the colour that Build passes to AddMasked, or the corners around the button would
    // be painted instead of left transparent.
    case rpTransparent: return clFuchsia;
    case rpInner: return innerColor;
    case rpDot:
      // The map contains the dot for ticked and plain images alike; painting it like the filling
      // makes it vanish.
      if (!Ticked) return innerColor;
      return disabled ? clBtnShadow : clBtnText;
    default: break;
  }
  // The ultra-flat button has one ring in a single colour: both halves of the outer ring are
  // treated alike, and the second ring merges with the filling.
  if (Kind == lfUltraFlat) {
    bool hotTracks = LookAndFeelPainter(lfUltraFlat)->HotTracksButtons();
    // When the painter hot-tracks its buttons, the ring is lit in all states but disabled; a
    // disabled button is then lit only if it has the focus.
    bool lit = Focused || State == kjbsHot || State == kjbsPressed || (hotTracks && !disabled);
    if (Pixel == rpRing1 || Pixel == rpRing2) return lit ? clBtnHighlight : clBtnShadow;
    return innerColor;
  }
  // Both tables follow the order rpRing1 to rpRing4.
  static const TColor flat[4] = {clBtnShadow, clBtnHighlight, cl3DLight, cl3DLight};
  static const TColor standard[4] = {clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight};
  // Only ring pixels get this far, as the switch has returned for the other three roles. rpRing3
  // has the value 3, so its index is 3 - 1 = 2: cl3DDkShadow in the standard table, cl3DLight in
  // the flat one.
  return (Kind == lfFlat ? flat : standard)[Pixel - rpRing1];
}

// Adds 2 * 3 * 2 * 4 = 48 images. The nesting of the loops is the index formula of
// PaintRadioButton written out: the state moves by 1, the tick by 4, the kind by 8 and the focus
// by 24. Changing the loops, or the order of TkjLookAndFeelKind, needs the same change there.
void TkjRadioButtonImageList::Build() {
  FImages = std::make_unique<TImageList>(nullptr, FWidth, FHeight);
  TBitmap work;
  work.SetPixelFormat(pf24bit);
  work.SetSize(FWidth, FHeight);
  for (int focused = 0; focused < 2; ++focused)
    for (int kind = 0; kind < 3; ++kind)
      for (int ticked = 0; ticked < 2; ++ticked)
        for (int state = kjbsNormal; state <= kjbsDisabled; ++state) {
          // Every pixel is written again for each image, so one work bitmap serves them all.
          for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
              TRadioPixel pixel = FMap[std::size_t(y * FWidth + x)];
              TColor color = ColorOf(pixel, focused, kind, ticked, TkjButtonState(state));
              // From here on the images hold fixed RGB values. They do not follow the system
              // colours by themselves, which is why the colour listener clears them.
              work.Canvas()->SetPixels(x, y, TColor(ColorToRGB(color)));
            }
          // Fuchsia pixels become the transparent part of the image.
          FImages->AddMasked(&work, clFuchsia);
        }
}

// Created by Radio on first use and deleted by FinishLookAndFeelPainters. Other code has to expect
// nullptr.
TkjRadioButtonImageList* RadioImages = nullptr;

// Hears of system-colour changes: the radio images take the new colours when next painted.
class TkjSysColorChangeEventListener : public TObject {
 public:
  // Registers for system changes on construction, so creating the object is all that is needed.
  TkjSysColorChangeEventListener() {
    AddSystemChangeListener(TWndMethod(this, &TkjSysColorChangeEventListener::Changed));
  }

 private:
  // Other system messages are ignored. The radio images are only dropped and come back with the
  // next paint, while the scroll-bar patterns are redrawn at once.
  void Changed(TMessage& Message) {
    if (Message.Msg != WM_SYSCOLORCHANGE) return;
    // The listener outlives the images, so they may already be gone.
    if (RadioImages) RadioImages->Clear();
    RebuildScrollBarPatterns();
  }
};
// Kept when the images are deleted; Radio tests it before making one, so a restart does not
// register a second listener.
TkjSysColorChangeEventListener* ColorListener = nullptr;

// The destructor of this static object frees the shared images when the module ends. An earlier
// call of FinishLookAndFeelPainters does no harm, because it leaves null pointers and deleting
// those does nothing.
struct TPaintersFinisher {
  ~TPaintersFinisher() { FinishLookAndFeelPainters(); }
} PaintersFinisher;

// The access point for painting, which creates the list on demand. RadioButtonImageCount reads the
// pointer directly instead, so that counting creates nothing.
TkjRadioButtonImageList* Radio() {
  if (!RadioImages) {
    RadioImages = new TkjRadioButtonImageList();
    if (!ColorListener) ColorListener = new TkjSysColorChangeEventListener();
  }
  return RadioImages;
}

// --- Drawing helpers --------------------------------------------------------------------------

void Frame(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color) {
  // The same colour for both pairs of sides gives a plain one-pixel frame.
  Canvas->FrameSides(Rect, Color, 1, kjsAll, Color);
}

// Draws a one-pixel edge and shrinks Rect by it, so that calls in a row nest: (0, 0, 20, 20) comes
// back as (1, 1, 19, 19). Light at the top left looks raised, dark looks sunken. A caller that
// still needs the outer rectangle passes a copy.
void Frame3D(TkjPaintCanvas* Canvas, TRect& Rect, TColor TopLeft, TColor BottomRight) {
  Canvas->FrameSides(Rect, TopLeft, 1, kjsAll, BottomRight);
  Rect = TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
}

// Does not check the size: 6 pixels deflated by 4 put Right before Left. Where that matters, the
// caller tests IsEmpty, as GetButtonFocusBounds does.
TRect Deflate(const TRect& Rect, int D) { return TRect(Rect.Left + D, Rect.Top + D, Rect.Right - D, Rect.Bottom - D); }

// The outline has the colour of the filling, so the corner points themselves belong to the painted
// figure. Pen and brush keep the new settings afterwards.
void FillPolygon(TkjPaintCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color) {
  Canvas->Pen()->SetColor(Color);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->Polygon(Points);
}
}  // namespace

// --- Shared images (unit start and end) --------------------------------------------------------

void StartLookAndFeelPainters() {
  // The getters call this function, so it has to cost nothing after the first time.
  if (PaintersStarted) return;
  PaintersStarted = true;
  // The size given here is provisional; the first bitmap that is found replaces it.
  IndicatorImages = new TImageList(nullptr, 5, 9);
  for (const char* name : IndicatorNames) {
    // A program without one of the resources still starts and simply has no image for it.
    if (!ResourceExists(name, RT_BITMAP)) continue;
    TBitmap bitmap;
    bitmap.LoadFromResourceName(MainInstance(), name);
    // The cell size is taken from one bitmap and set only while the list is still empty, before
    // any image has been stored with it.
    if (IndicatorImages->Count() == 0) {
      IndicatorImages->SetWidth(bitmap.Width());
      IndicatorImages->SetHeight(bitmap.Height());
    }
    // White pixels of the resource become transparent.
    IndicatorImages->AddMasked(&bitmap, clWhite);
  }
  RebuildScrollBarPatterns();
}

// Frees the shared images and resets the pointers and the flag, so that the functions above can
// start afresh if something paints later.
void FinishLookAndFeelPainters() {
  delete IndicatorImages;
  IndicatorImages = nullptr;
  // The loop variable is a reference to the pointer, so setting it to nullptr clears the array
  // element and not a copy.
  for (TBitmap*& pattern : Patterns) {
    delete pattern;
    pattern = nullptr;
  }
  delete RadioImages;
  RadioImages = nullptr;
  // The listener stays to the end of the process.
  PaintersStarted = false;
}

// The list stays the property of this unit: callers must not delete it, and the pointer is void
// after FinishLookAndFeelPainters.
TCustomImageList* LookAndFeelIndicatorImages() {
  StartLookAndFeelPainters();
  return IndicatorImages;
}

// The bitmap remains owned here. A colour change redraws it in place, so the pointer stays good
// until FinishLookAndFeelPainters.
TBitmap* ScrollBarPattern(bool Pressed) {
  StartLookAndFeelPainters();
  return Patterns[Pressed ? 1 : 0];
}

// Creates the bitmaps only where they are missing and then repaints both. It serves the unit start
// as well as a change of the system colours.
void RebuildScrollBarPatterns() {
  for (TBitmap*& pattern : Patterns)
    if (!pattern) pattern = new TBitmap();
  FillPattern(Patterns[0], clBtnFace, clBtnHighlight);
  FillPattern(Patterns[1], clBlack, cl3DDkShadow);
}

// Creates nothing: 0 before the first radio button is painted and after a colour change, 48 once
// the images are built.
int RadioButtonImageCount() { return RadioImages ? RadioImages->Count() : 0; }

// --- Painters by kind -------------------------------------------------------------------------

namespace {
// One constant object per painter, shared by the whole program. The functions below hand out
// pointers to them, which callers must not delete. The flat painter also uses StandardPainter
// directly for the parts that look alike.
const TkjCustomLookAndFeelPainter CustomPainter{};
const TkjFlatLookAndFeelPainter FlatPainter{};
const TkjStandardLookAndFeelPainter StandardPainter{};
const TkjUltraFlatLookAndFeelPainter UltraFlatPainter{};
}  // namespace

// A value outside the enumeration, such as one cast from a stored number, gets the standard
// painter, so the result is not nullptr.
const TkjCustomLookAndFeelPainter* LookAndFeelPainter(TkjLookAndFeelKind Kind) {
  switch (Kind) {
    case lfFlat: return &FlatPainter;
    case lfStandard: return &StandardPainter;
    case lfUltraFlat: return &UltraFlatPainter;
  }
  return &StandardPainter;
}

// The base painter is not reachable through LookAndFeelPainter, as no kind stands for it.
const TkjCustomLookAndFeelPainter* CustomLookAndFeelPainter() { return &CustomPainter; }

// --- TkjCustomLookAndFeelPainter ---------------------------------------------------------------

TColor TkjCustomLookAndFeelPainter::DefaultColor(TkjPainterColor Which) const {
  // Indexed by TkjPainterColor, so the entries must keep the order of that enumeration. A new
  // colour needs its entry at the same place.
  static const TColor colors[kjpcColorCount] = {
      clWindow,   clWindowText, clBtnShadow, clBtnHighlight, clBtnText, clBtnFace, clBtnText,
      clBtnShadow, clBtnFace,   clBtnText,   clBtnShadow,    clBtnFace, clBtnFace, clBtnText,
      clBtnShadow, clBtnFace,   clBtnFace,   clBtnText,      clBlue,    clBtnShadow, clHighlight,
      clHighlightText, clBtnFace, clBtnFace, clBtnText,      clBtnFace};
  // The range check comes before the table is read; an unknown value gives the button face.
  return Which >= 0 && Which < kjpcColorCount ? colors[Which] : clBtnFace;
}

// Fills a triangle pointing down, half as wide as Rect and centred in it. For (0, 0, 16, 16) the
// width is 8, made 7, and the height 7 / 2 + 1 = 4, which gives the corners (4, 6), (10, 6) and
// (7, 9).
void TkjCustomLookAndFeelPainter::PaintDownArrow(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color) const {
  int width = Rect.Width() / 2;
  // An odd width puts the tip on a single middle column. A rectangle less than 2 wide ends at -1
  // here and paints nothing.
  if (width % 2 == 0) --width;
  if (width < 1) return;
  int height = width / 2 + 1;
  int x = (Rect.Left + Rect.Right - width) / 2;
  int y = (Rect.Top + Rect.Bottom - height) / 2;
  FillPolygon(Canvas, {TPoint(x, y), TPoint(x + width - 1, y), TPoint(x + width / 2, y + height - 1)}, Color);
}

void TkjCustomLookAndFeelPainter::PaintContentText(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                   TkjCustomDrawBackgroundEvent CustomDraw, TColor Background,
                                                   TColor TextColor, TFont* Font, const String& Text,
                                                   TAlignment Horizontal, int Vertical, bool MultiLine,
                                                   bool Ellipsis, const TRect& TextRect) const {
  // The callback runs first and returns true when it has painted the background itself. The text
  // is drawn in either case, so it lies on top of what the callback drew.
  bool done = CustomDraw && CustomDraw(Canvas, Rect);
  // kjNoColor leaves whatever is already on the canvas.
  if (!done && Background != kjNoColor) {
    Canvas->SetBrushColorIfChanged(Background);
    Canvas->FillRect(Rect);
  }
  // Tested only after the background, so an empty cell is still filled.
  if (Text.empty()) return;
  // Without a font the text uses the one already selected. Either way the font and its new colour
  // stay set in the canvas afterwards.
  if (Font) Canvas->SetFont(Font);
  Canvas->Font()->SetColor(TextColor);
  TkjTextFlags flags = Horizontal == taRightJustify ? kjtRight : Horizontal == taCenter ? kjtCenterX : kjtLeft;
  // Vertical is 2 for the bottom and 1 for the centre; other values mean the top.
  flags |= Vertical == 2 ? kjtBottom : Vertical == 1 ? kjtCenterY : kjtTop;
  flags |= MultiLine ? kjtWordBreak : kjtSingleLine;
  if (Ellipsis) flags |= kjtShowEndEllipsis;
  // The clear brush keeps the text from painting a box behind its letters. The old style is put
  // back because later fills use the same canvas.
  TBrushStyle style = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->DrawTextWithFlags(Text, TextRect, true, flags);
  Canvas->Brush()->SetStyle(style);
}

TRect TkjCustomLookAndFeelPainter::GetBorderedContentRect(const TRect& Rect) const {
  return Deflate(Rect, GetContentBorderWidth());
}

// Leaves 2 more pixels inside the border. With a border of 1, (0, 0, 40, 20) becomes (3, 3, 37,
// 17).
TRect TkjCustomLookAndFeelPainter::GetInnerContentRect(const TRect& Rect) const {
  return Deflate(GetBorderedContentRect(Rect), 2);
}

// Computes the three corners, tip first, around the middle of Rect. For (0, 0, 17, 17) the centre
// is 9, the size 17 / 2 - 1 = 7, the depth 4, the half width 3 and d0 2. Pointing down, that gives
// the tip (9, 10) and the base from (6, 7) to (12, 7).
std::vector<TPoint> TkjCustomLookAndFeelPainter::ArrowPoints(const TRect& Rect, TkjArrowDirection Direction) const {
  // Square around the centre, the larger side shrunk to the smaller.
  int side = std::min(Rect.Width(), Rect.Height());
  // MulDiv rounds to the nearest number where integer division cuts off: half of 17 is 9 here, not
  // 8. Other arithmetic would move arrows by a pixel.
  int cx = Rect.Left + MulDiv(Rect.Width(), 1, 2);
  int cy = Rect.Top + MulDiv(Rect.Height(), 1, 2);
  int size = side / 2 - 1;
  // An odd size keeps the tip on the centre line. The minimum of 1 makes even a tiny rectangle
  // show a single pixel, whereas PaintDownArrow gives up.
  if (size % 2 == 0) --size;
  if (size < 1) size = 1;
  int depth = size / 2 + 1;
  int half = size / 2;
  // The share of the depth that lies on the tip's side of the centre; the base gets the rest. This
  // centres the arrow along its direction too.
  int d0 = MulDiv(depth, 1, 2);
  switch (Direction) {
    case kjadLeft: return {TPoint(cx - d0, cy), TPoint(cx - d0 + depth - 1, cy - half), TPoint(cx - d0 + depth - 1, cy + half)};
    case kjadRight: return {TPoint(cx + d0 - 1, cy), TPoint(cx + d0 - depth, cy - half), TPoint(cx + d0 - depth, cy + half)};
    case kjadUp: return {TPoint(cx, cy - d0), TPoint(cx - half, cy - d0 + depth - 1), TPoint(cx + half, cy - d0 + depth - 1)};
    case kjadDown: return {TPoint(cx, cy + d0 - 1), TPoint(cx - half, cy + d0 - depth), TPoint(cx + half, cy + d0 - depth)};
  }
  return {};
}

void TkjCustomLookAndFeelPainter::PaintArrow(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color,
                                             TkjArrowDirection Direction) const {
  FillPolygon(Canvas, ArrowPoints(Rect, Direction), Color);
}

// The arrow stays in place when the button is pressed. PaintStateArrow is the variant that moves
// it and embosses it when disabled.
void TkjCustomLookAndFeelPainter::PaintArrowButton(TkjPaintCanvas* Canvas, const TRect& Rect, bool WithBorder,
                                                   TkjArrowDirection Direction, TkjButtonState State) const {
  if (WithBorder) {
    PaintArrowButtonFace(Canvas, Rect, State);
  } else {
    Canvas->SetBrushColorIfChanged(GetButtonFaceColor(State));
    Canvas->FillRect(Rect);
  }
  PaintArrow(Canvas, Rect, GetButtonGlyphColor(State), Direction);
}

void TkjCustomLookAndFeelPainter::PaintArrowButtonFace(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                       TkjButtonState State) const {
  // The fill covers the whole rectangle, so the border has to come after it.
  Canvas->SetBrushColorIfChanged(GetButtonFaceColor(State));
  Canvas->FillRect(Rect);
  PaintButtonBorder(Canvas, Rect, State);
}

void TkjCustomLookAndFeelPainter::PaintStateArrow(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                  TkjArrowDirection Direction, TkjButtonState State) const {
  TRect r = Rect;
  // Moves the arrow together with the button face by the painter's own shift.
  if (State == kjbsPressed) r = TRect(r.Left + GetPressedShift(), r.Top + GetPressedShift(), r.Right + GetPressedShift(), r.Bottom + GetPressedShift());
  if (State == kjbsDisabled) {
    // The disabled look is an engraving: a light copy one pixel down and right, then the dark
    // arrow over it. In the opposite order the light copy would cover the dark one.
    PaintArrow(Canvas, TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1), clBtnHighlight, Direction);
    PaintArrow(Canvas, r, clBtnShadow, Direction);
  } else {
    PaintArrow(Canvas, r, GetButtonGlyphColor(State), Direction);
  }
}

// Falls back to the whole button where a margin of 4 leaves nothing, as with a width of 8.
TRect TkjCustomLookAndFeelPainter::GetButtonFocusBounds(const TRect& Rect) const {
  TRect r = Deflate(Rect, 4);
  return r.IsEmpty() ? Rect : r;
}

TColor TkjCustomLookAndFeelPainter::GetButtonGlyphColor(TkjButtonState State) const {
  return State == kjbsDisabled ? clBtnShadow : clBtnText;
}

// Draws the border, fills what it leaves, then centres the caption. Border, face and glyph colours
// come from the painter's other methods, so a derived painter changes the look by overriding
// those. kjDefaultColor for either colour means the one that belongs to the state.
void TkjCustomLookAndFeelPainter::PaintButton(TkjPaintCanvas* Canvas, const TRect& Rect, TColor TextColor,
                                              TColor FaceColor, bool WithBorder, TkjButtonState State,
                                              const String& Caption) const {
  TRect r = Rect;
  if (WithBorder) {
    PaintButtonBorder(Canvas, r, State);
    // The border may have a different width in each state. GetButtonBorderWidth has to agree with
    // what PaintButtonBorder draws, or the fill leaves a gap or covers the border.
    r = Deflate(r, GetButtonBorderWidth(State));
  }
  Canvas->SetBrushColorIfChanged(FaceColor == kjDefaultColor ? GetButtonFaceColor(State) : FaceColor);
  Canvas->FillRect(r);
  if (Caption.empty()) return;
  // An even height keeps the caption centred alike in every state; a low button takes its caption
  // one pixel up.
  if (r.Height() % 2 != 0) --r.Bottom;
  // A face from 0 to 17 is cut to 0 to 16 above and then moves to -1 to 15. One from 0 to 21
  // becomes 0 to 20 and stays. The caption may leave this rectangle, as it is drawn without
  // clipping.
  if (r.Height() < 18) r = TRect(r.Left, r.Top - 1, r.Right, r.Bottom - 1);
  // Comes after the centring, so the pressed caption is exactly the normal one moved by the shift.
  if (State == kjbsPressed) {
    int shift = GetPressedShift();
    r = TRect(r.Left + shift, r.Top + shift, r.Right + shift, r.Bottom + shift);
  }
  Canvas->Font()->SetColor(TextColor == kjDefaultColor ? GetButtonGlyphColor(State) : TextColor);
  TBrushStyle style = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->DrawTextWithFlags(Caption, r, State != kjbsDisabled, kjtCenterX | kjtCenterY | kjtSingleLine | kjtDontClip);
  Canvas->Brush()->SetStyle(style);
}

// The colour and the position in the row are ignored here: each button is drawn whole. The
// ultra-flat painter overrides this and uses them to join neighbours.
void TkjCustomLookAndFeelPainter::PaintPlainButton(TkjPaintCanvas* Canvas, const TRect& Rect, TColor,
                                                   int, int, TkjButtonState State) const {
  PaintButton(Canvas, Rect, kjDefaultColor, kjDefaultColor, true, State, String());
}

// Draws a minus, and for a collapsed item the upright bar that makes it a plus. A box of 9 by 9
// has half = 2 and its centre at 4, so the bar covers pixels 2 to 6. The + 1 is needed because the
// right and bottom of a rectangle are exclusive. Both arms use the width, so the sign is meant for
// square boxes.
void TkjCustomLookAndFeelPainter::PaintExpandSign(TkjPaintCanvas* Canvas, const TRect& Rect, bool Expanded) const {
  int half = (Rect.Width() - 4) / 2;
  int cx = (Rect.Left + Rect.Right) / 2;
  int cy = (Rect.Top + Rect.Bottom) / 2;
  Canvas->SetBrushColorIfChanged(clBtnText);
  Canvas->FillRect(TRect(cx - half, cy, cx + half + 1, cy + 1));
  if (!Expanded) Canvas->FillRect(TRect(cx, cy - half, cx + 1, cy + half + 1));
}

void TkjCustomLookAndFeelPainter::PaintFramedBox(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color,
                                                 bool Expanded) const {
  Frame(Canvas, Rect, clBtnShadow);
  // kjDefaultColor leaves the inside of the box as it is.
  if (Color != kjDefaultColor) {
    Canvas->SetBrushColorIfChanged(Color);
    Canvas->FillRect(Deflate(Rect, 1));
  }
  PaintExpandSign(Canvas, Rect, Expanded);
}

TColor TkjCustomLookAndFeelPainter::GetCheckColor(TkjButtonState State) const {
  return State == kjbsPressed || State == kjbsDisabled ? clBtnFace : clWindow;
}

// Fills the box and draws the tick as a short leg down and a long one up. For (0, 0, 9, 9) the
// values are w = 7, h = 5 and leg = 2, and the middle stroke runs from (1, 4) through (3, 6) to
// (8, 2).
void TkjCustomLookAndFeelPainter::PaintCheck(TkjPaintCanvas* Canvas, const TRect& Rect, TColor MarkColor,
                                             bool Ticked, TkjButtonState State) const {
  Canvas->SetBrushColorIfChanged(GetCheckColor(State));
  Canvas->FillRect(Rect);
  if (!Ticked) return;
  // Three strokes of a tick, one pixel apart, in a box of width - 2 by height - 4.
  int w = Rect.Width() - 2;
  int h = Rect.Height() - 4;
  // In a box less than 5 wide or 6 high there is no room for both legs, so it stays empty even
  // when ticked.
  if (w < 3 || h < 2) return;
  int x = Rect.Left + 1;
  int y = Rect.Top + 2;
  int leg = std::max(1, w / 3);
  Canvas->Pen()->SetColor(MarkColor);
  Canvas->Pen()->SetStyle(psSolid);
  // The strokes lie one pixel above, on and below the computed line, which makes the tick three
  // pixels high throughout.
  for (int stroke = 0; stroke < 3; ++stroke) {
    Canvas->MoveTo(x, y + h - leg - 1 + stroke - 1);
    Canvas->LineTo(x + leg, y + h - 1 + stroke - 1);
    Canvas->LineTo(x + w, y + stroke - 1);
  }
}

void TkjCustomLookAndFeelPainter::PaintCheckButton(TkjPaintCanvas* Canvas, const TRect& Rect, bool Ticked,
                                                   TkjButtonState State) const {
  PaintCheckFrame(Canvas, Rect, State);
  // The mark must start where the frame ends, so GetCheckBorderWidth has to match what
  // PaintCheckFrame draws.
  TRect inner = Deflate(Rect, GetCheckBorderWidth());
  PaintCheck(Canvas, inner, State == kjbsDisabled ? clGrayText : clBtnText, Ticked, State);
}

// X and Y are the top left corner; the size is that of the shared images, not the caller's choice.
void TkjCustomLookAndFeelPainter::PaintRadioButton(TkjPaintCanvas* Canvas, int X, int Y, bool Ticked, bool Focused,
                                                   TkjButtonState State, TColor Background) const {
  TkjRadioButtonImageList* images = Radio();
  int kind = GetLookAndFeelKind();
  // A state outside the range from normal to disabled takes the nearest end, so the index cannot
  // slip into the images of another kind.
  int state = std::clamp(int(State), int(kjbsNormal), int(kjbsDisabled));
  // Follows the loops of Build. A focused, ticked, disabled button of the standard kind gives 24 +
  // 8 + 4 + 4 - 1 = 39; the 1 is taken off because the states start at 1.
  int index = (Focused ? 24 : 0) + kind * 8 + (Ticked ? 4 : 0) + state - 1;
  // Without a background colour the masked image goes straight to the canvas, and its transparent
  // corners show what is there.
  if (Background == kjNoColor || Background == kjDefaultColor) {
    images->Draw(Canvas->Canvas(), X, Y, index);
    return;
  }
  // With a background the button is put together in a bitmap and copied in one step, so the canvas
  // does not show the bare background in between.
  TBitmap work;
  work.SetPixelFormat(pf24bit);
  work.SetSize(images->Width(), images->Height());
  work.Canvas()->Brush()->SetColor(Background);
  work.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
  images->Draw(work.Canvas(), 0, 0, index);
  Canvas->Draw(X, Y, &work);
}

void TkjCustomLookAndFeelPainter::PaintHeader(TkjPaintCanvas* Canvas, const TRect& Rect, const TRect& TextRect,
                                              TkjNeighbors Neighbors, TkjSides Borders, const String& Text,
                                              TAlignment Horizontal, TColor Background, TColor TextColor) const {
  PaintHeaderEdges(Canvas, Rect, Borders, Neighbors);
  // The edges are already painted, so the content rectangle leaves them out on the sides in
  // Borders. The fill would otherwise wipe them away.
  TRect content = GetHeaderContentRect(Rect, Borders);
  PaintContentText(Canvas, content, nullptr, Background, TextColor, nullptr, Text, Horizontal, 1, false, true,
                   TextRect);
}

void TkjCustomLookAndFeelPainter::PaintHeaderCell(TkjPaintCanvas* Canvas, const TRect& Rect, const TRect& TextRect,
                                                  TkjNeighbors Neighbors, TkjSides Borders, const String& Text,
                                                  TAlignment Horizontal, TColor Background, TColor TextColor) const {
  // A separate method so that a painter can treat cells unlike headers, as the ultra-flat one
  // does.
  PaintHeader(Canvas, Rect, TextRect, Neighbors, Borders, Text, Horizontal, Background, TextColor);
}

// Takes the border width only from the sides named in Borders. With a width of 2 and the left and
// top sides, (0, 0, 50, 20) becomes (2, 2, 50, 20).
TRect TkjCustomLookAndFeelPainter::GetHeaderContentRect(const TRect& Rect, TkjSides Borders) const {
  int w = GetHeaderBorderWidth();
  TRect r = Rect;
  if (Borders & kjsLeft) r.Left += w;
  if (Borders & kjsTop) r.Top += w;
  if (Borders & kjsRight) r.Right -= w;
  if (Borders & kjsBottom) r.Bottom -= w;
  return r;
}

int TkjCustomLookAndFeelPainter::GetHeaderWidth(TkjPaintCanvas* Canvas, TkjSides Borders, TFont* Font,
                                                const String& Text) const {
  // A given font stays selected in the canvas. With nullptr the text is measured in the current
  // font, which must then be the one used for painting.
  if (Font) Canvas->SetFont(Font);
  int width = Canvas->TextWidth(Text) + 4;
  if (Borders & kjsLeft) width += GetHeaderBorderWidth();
  if (Borders & kjsRight) width -= GetHeaderBorderWidth();
  return width;
}

void TkjCustomLookAndFeelPainter::PaintSummaryCell(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Background,
                                                   TColor TextColor, TAlignment Horizontal,
                                                   const String& Text) const {
  PaintSummaryCellBorder(Canvas, Rect);
  // Two rectangles are in use: the background fills everything inside the border, while the text
  // keeps 2 more pixels of distance.
  TRect inner = GetInnerContentRect(Rect);
  PaintContentText(Canvas, GetBorderedContentRect(Rect), nullptr, Background, TextColor, nullptr, Text, Horizontal,
                   1, false, true, inner);
}

void TkjCustomLookAndFeelPainter::PaintCheckBoxButton(TkjPaintCanvas* Canvas, const TRect& Rect, bool Ticked,
                                                      TkjButtonState State) const {
  TRect r = Rect;
  PaintCheckButton(Canvas, r, Ticked, State);
}

void TkjCustomLookAndFeelPainter::PaintCrossButton(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                   TkjButtonState State) const {
  PaintButtonBorder(Canvas, Rect, State);
  // The normal state's border width is used whatever the state, so the cross stays in place when
  // the state changes.
  TRect r = Deflate(Rect, GetButtonBorderWidth(kjbsNormal));
  Canvas->SetBrushColorIfChanged(GetButtonFaceColor(State));
  Canvas->FillRect(r);
  TSize size = GetCrossButtonSize();
  // The cross takes half of the smaller side, made odd so that its diagonals meet in one pixel: 14
  // gives 7, 16 gives 8 and then 7.
  int n = std::min(size.cx, size.cy) / 2;
  if (n % 2 == 0) --n;
  int x = (r.Left + r.Right - n) / 2;
  int y = (r.Top + r.Bottom - n) / 2;
  Canvas->Pen()->SetColor(GetButtonGlyphColor(State));
  // The second round moves one diagonal right and the other left by a pixel, which doubles their
  // thickness. LineTo leaves out its end point, so the end coordinates lie one step beyond the
  // last pixel.
  for (int d = 0; d < 2; ++d) {
    Canvas->MoveTo(x + d, y);
    Canvas->LineTo(x + n + d, y + n);
    Canvas->MoveTo(x + n - 1 - d, y);
    Canvas->LineTo(x - 1 - d, y + n);
  }
}

void TkjCustomLookAndFeelPainter::PaintIndicatorImage(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                      TkjIndicatorKind Kind) const {
  TCustomImageList* images = LookAndFeelIndicatorImages();
  // Kind 0 gives -1 and paints nothing. The upper bound matters as well, because the list can be
  // shorter than the list of names when resources are missing.
  int index = int(Kind) - 1;
  if (!images || index < 0 || index >= images->Count()) return;
  int x = (Rect.Left + Rect.Right - images->Width()) / 2;
  int y = (Rect.Top + Rect.Bottom - images->Height()) / 2;
  images->Draw(Canvas->Canvas(), x, y, index);
}

void TkjCustomLookAndFeelPainter::PaintIndicatorHeader(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                       TColor Background, TkjIndicatorKind Kind) const {
  // The empty text makes PaintHeader draw only edges and background, and the image is then laid
  // over them. With the ultra-flat rule of GetHeaderSides, 10 is 8 + 2: the bit 2 drops the left
  // side, and the top stays because the bit 4 is not set.
  PaintHeader(Canvas, Rect, Rect, 0, GetHeaderSides(10), String(), taLeftJustify, Background, clBtnText);
  PaintIndicatorImage(Canvas, Rect, Kind);
}

void TkjCustomLookAndFeelPainter::PaintIndicatorItem(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Background,
                                                     TkjIndicatorKind Kind) const {
  // Goes through PaintHeaderCell, so a painter that overrides the cell look changes these items
  // too.
  PaintHeaderCell(Canvas, Rect, Rect, 0, kjsAll, String(), taLeftJustify, Background, clBtnText);
  PaintIndicatorImage(Canvas, Rect, Kind);
}

// --- Standard painter ---------------------------------------------------------------------------

void TkjStandardLookAndFeelPainter::PaintBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  // The first call shrinks r, so the second edge lies inside the first. Dark at the top left in
  // both makes the two-pixel border look sunken.
  TRect r = Rect;
  Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
  Frame3D(Canvas, r, cl3DDkShadow, cl3DLight);
}

// The border is two pixels wide, and three for the default button, which gets a black frame around
// the usual raised edges. The pressed state replaces the relief with two plain frames of the same
// total width, so the face keeps its size.
void TkjStandardLookAndFeelPainter::PaintButtonBorder(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                      TkjButtonState State) const {
  TRect r = Rect;
  if (State == kjbsPressed) {
    Frame(Canvas, r, clBlack);
    Frame(Canvas, Deflate(r, 1), clBtnShadow);
    return;
  }
  if (State == kjbsDefault) {
    Frame(Canvas, r, clBlack);
    r = Deflate(r, 1);
  }
  Frame3D(Canvas, r, clBtnHighlight, cl3DDkShadow);
  Frame3D(Canvas, r, cl3DLight, clBtnShadow);
}

void TkjStandardLookAndFeelPainter::PaintExpander(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color,
                                                  bool Expanded) const {
  TRect r = Rect;
  Frame3D(Canvas, r, clBtnHighlight, cl3DDkShadow);
  Frame3D(Canvas, r, cl3DLight, clBtnShadow);
  Canvas->SetBrushColorIfChanged(Color == kjDefaultColor ? clBtnFace : Color);
  Canvas->FillRect(r);
  // The sign is centred in the full Rect and not in r, which the two edges have shrunk.
  PaintExpandSign(Canvas, Rect, Expanded);
  // Takes the sign out of the clipping region, so that a background painted afterwards does not
  // cover it. The exclusion lasts until the canvas gets another clipping region.
  Canvas->ExcludeClipRect(Rect);
}

void TkjStandardLookAndFeelPainter::PaintCheckFrame(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                    TkjButtonState) const {
  // The same two sunken edges as PaintBorder; the state changes only the inside, through
  // GetCheckColor.
  TRect r = Rect;
  Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
  Frame3D(Canvas, r, cl3DDkShadow, cl3DLight);
}

// Draws a raised one-pixel edge on all four sides, whatever Borders says, and then retouches
// single pixels where another header adjoins.
void TkjStandardLookAndFeelPainter::PaintHeaderEdges(TkjPaintCanvas* Canvas, const TRect& Rect, TkjSides,
                                                     TkjNeighbors Neighbors) const {
  TRect r = Rect;
  Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
  // Breaks the upright line near its ends on the shared side. In a header from 0 to 20 these are
  // the pixels at 1 and 18.
  if (Neighbors & kjnLeft) {
    Canvas->SetPixel(Rect.Left, Rect.Top + 1, clBtnFace);
    Canvas->SetPixel(Rect.Left, Rect.Bottom - 2, clBtnFace);
  }
  if (Neighbors & kjnRight) {
    // The top pixel of the dark right column becomes light, so the top line runs on into the next
    // header.
    Canvas->SetPixel(Rect.Right - 1, Rect.Top, clBtnHighlight);
    Canvas->SetPixel(Rect.Right - 1, Rect.Top + 1, clBtnFace);
    Canvas->SetPixel(Rect.Right - 1, Rect.Bottom - 2, clBtnFace);
  }
}

// Draws the outline of a triangle in the middle of Rect, pointing up for ascending order and down
// otherwise. A mark of 9 by 5 in (0, 0, 19, 15) starts at (5, 5), so the upward one has its tip at
// (9, 5) and its base from (5, 9) to (13, 9).
void TkjCustomLookAndFeelPainter::PaintSortTriangle(TkjPaintCanvas* Canvas, const TRect& Rect, bool Ascending,
                                                      TColor Light, TColor Dark) const {
  TSize size = GetSortMarkSize();
  int x = (Rect.Left + Rect.Right - size.cx) / 2;
  int y = (Rect.Top + Rect.Bottom - size.cy) / 2;
  int right = x + size.cx - 1;
  int bottom = y + size.cy - 1;
  int mid = x + size.cx / 2;
  Canvas->Pen()->SetStyle(psSolid);
  // The pen colour changes in mid-path without a new MoveTo, since the line goes on from the
  // current position. LineTo omits its end point, so a corner takes the colour of the line that
  // starts there. The last end point is the start of the path and already painted in Dark.
  if (Ascending) {
    Canvas->Pen()->SetColor(Dark);
    Canvas->MoveTo(mid, y);
    Canvas->LineTo(x, bottom);
    Canvas->Pen()->SetColor(Light);
    Canvas->LineTo(right, bottom);
    Canvas->LineTo(mid, y);
  } else {
    Canvas->Pen()->SetColor(Dark);
    Canvas->MoveTo(right, y);
    Canvas->LineTo(x, y);
    Canvas->LineTo(mid, bottom);
    Canvas->Pen()->SetColor(Light);
    Canvas->LineTo(right, y);
  }
}

void TkjStandardLookAndFeelPainter::PaintSortMark(TkjPaintCanvas* Canvas, const TRect& Rect, bool Ascending) const {
  // Two colours make the mark look carved; the ultra-flat painter passes one colour twice for a
  // plain outline.
  PaintSortTriangle(Canvas, Rect, Ascending, clBtnHighlight, clBtnShadow);
}

void TkjStandardLookAndFeelPainter::PaintSummaryBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  // Light at the top left: the summary area looks raised, and the cells in it sunken, with the
  // colours the other way round.
  Canvas->FrameSides(Rect, clBtnHighlight, 1, kjsAll, clBtnShadow);
}

void TkjStandardLookAndFeelPainter::PaintSummaryCellBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  Canvas->FrameSides(Rect, clBtnShadow, 1, kjsAll, clBtnHighlight);
}

void TkjStandardLookAndFeelPainter::PaintDropDownButton(TkjPaintCanvas* Canvas, const TRect& Rect, bool Active,
                                                        TkjButtonState State) const {
  TRect r = Rect;
  // Both branches shrink r by one pixel, so the fill below stays inside the edge. Hot, default and
  // disabled buttons look like the normal one.
  if (State == kjbsPressed)
    Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
  else
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
  Canvas->SetBrushColorIfChanged(clBtnFace);
  Canvas->FillRect(r);
  PaintDownArrow(Canvas, r, Active ? clBlue : clBtnText);
}

void TkjStandardLookAndFeelPainter::PaintTab(TkjPaintCanvas* Canvas, const TRect& Rect, bool Vertical,
                                             TkjButtonState State, TkjSides Sides) const {
  // For a tab, the pressed state stands for the selected one.
  bool selected = State == kjbsPressed;
  TRect r = Rect;
  // An unselected tab is one pixel shorter, at the right for vertical tabs and at the top for the
  // others, so that the selected one stands out.
  if (!selected) {
    if (Vertical)
      r.Right -= 1;
    else
      r.Top += 1;
  }
  Canvas->SetBrushColorIfChanged(selected ? clBtnShadow : clBtnHighlight);
  Canvas->FillRect(Deflate(r, 1));
  Canvas->FrameSides(r, clBtnHighlight, 1, Sides, cl3DDkShadow);
}

void TkjStandardLookAndFeelPainter::PaintTabsBase(TkjPaintCanvas* Canvas, const TRect& Rect, bool,
                                                  TkjSides Sides) const {
  Canvas->FrameSides(Rect, clBtnHighlight, 1, Sides, clBtnShadow);
}

void TkjCustomLookAndFeelPainter::PaintPageArea(TkjPaintCanvas* Canvas, const TRect& Rect, bool Pressed) const {
  // The brush repeats the small pattern bitmap over the area. It is made anew in each call and so
  // has the current colours after the patterns are redrawn.
  TOwnedBrush brush(CreatePatternBrush(ScrollBarPattern(Pressed)->Handle()));
  FillRect(Canvas->Handle(), AsRECT(Rect), brush);
}

// The arrow buttons come from the system glyphs and the thumb from PaintButton, which uses this
// painter's border. The flat and ultra-flat painters go through PaintScrollBarPartAsButtons
// instead.
void TkjStandardLookAndFeelPainter::PaintScrollBarPart(TkjPaintCanvas* Canvas, bool Horizontal,
                                                       TkjScrollBarPart Part, TkjButtonState State,
                                                       const TRect& Rect) const {
  // A disabled scroll bar shows no thumb; its place stays as it was.
  if (Rect.IsEmpty() || (Part == kjsbpThumb && State == kjbsDisabled)) return;
  // There is no hot look here, so the tests below need only tell pressed and disabled from the
  // rest.
  if (State == kjbsHot) State = kjbsNormal;
  switch (Part) {
    case kjsbpLineUp:
    case kjsbpLineDown: {
      // Line up means left in a horizontal bar, and line down means right.
      TkjSystemGlyph glyph = Horizontal ? (Part == kjsbpLineUp ? kjsgArrowLeft : kjsgArrowRight)
                                        : (Part == kjsbpLineUp ? kjsgArrowUp : kjsgArrowDown);
      // Pressed: flat, with the arrow moved; the two-pixel border sunken.
      DrawSystemButton(Canvas->Handle(), Rect, glyph, State == kjbsPressed, State == kjbsDisabled,
                       State == kjbsPressed);
      break;
    }
    // The thumb is drawn in the normal state even while it is held.
    case kjsbpThumb: PaintButton(Canvas, Rect, kjDefaultColor, kjDefaultColor, true, kjbsNormal, String()); break;
    case kjsbpPageUp:
    case kjsbpPageDown: PaintPageArea(Canvas, Rect, State == kjbsPressed); break;
    default: break;
  }
}

// --- Flat painter -------------------------------------------------------------------------------

void TkjFlatLookAndFeelPainter::PaintBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  Canvas->DrawEdge3D(Rect, true, kjsAll, true);
}

void TkjFlatLookAndFeelPainter::PaintButtonBorder(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                  TkjButtonState State) const {
  // Pressed swaps light and dark and keeps the width of one pixel. The default button has a black
  // frame outside the edge and so a border of two pixels.
  TRect r = Rect;
  if (State == kjbsPressed) {
    Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
    return;
  }
  if (State == kjbsDefault) {
    Frame(Canvas, r, clBlack);
    r = Deflate(r, 1);
  }
  Frame3D(Canvas, r, clBtnHighlight, clBtnShadow);
}

void TkjFlatLookAndFeelPainter::PaintExpander(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color,
                                              bool Expanded) const {
  // PaintButton with an empty caption does the border and the fill. The expander's default colour
  // is the plain button face.
  PaintButton(Canvas, Rect, kjDefaultColor, Color == kjDefaultColor ? clBtnFace : Color, true, kjbsNormal, String());
  PaintExpandSign(Canvas, Rect, Expanded);
  Canvas->ExcludeClipRect(Rect);
}

void TkjFlatLookAndFeelPainter::PaintCheckFrame(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                TkjButtonState State) const {
  TRect r = Rect;
  Frame3D(Canvas, r, clBtnShadow, clBtnHighlight);
  // The second ring has the colour of the box inside and so cannot be told from it. The frame
  // still takes two pixels, like the standard one.
  Frame(Canvas, r, GetCheckColor(State));
}

void TkjFlatLookAndFeelPainter::PaintHeaderEdges(TkjPaintCanvas* Canvas, const TRect& Rect, TkjSides Borders,
                                                 TkjNeighbors Neighbors) const {
  // The call runs on the standard painter object, so that painter's settings apply and a change
  // there shows in the flat look as well.
  StandardPainter.PaintHeaderEdges(Canvas, Rect, Borders, Neighbors);
}

void TkjFlatLookAndFeelPainter::PaintSortMark(TkjPaintCanvas* Canvas, const TRect& Rect, bool Ascending) const {
  // The size of the mark also comes from the standard painter, since PaintSortTriangle asks the
  // object it is called on.
  StandardPainter.PaintSortMark(Canvas, Rect, Ascending);
}

void TkjFlatLookAndFeelPainter::PaintSummaryBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  Canvas->FrameSides(Rect, clBtnHighlight, 1, kjsAll, clBtnShadow);
}

void TkjFlatLookAndFeelPainter::PaintSummaryCellBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  Canvas->FrameSides(Rect, clBtnShadow, 1, kjsAll, clBtnHighlight);
}

void TkjFlatLookAndFeelPainter::PaintDropDownButton(TkjPaintCanvas* Canvas, const TRect& Rect, bool Active,
                                                    TkjButtonState State) const {
  // Drop-down buttons, tabs and the tabs' base line are shared with the standard look in the same
  // way.
  StandardPainter.PaintDropDownButton(Canvas, Rect, Active, State);
}

void TkjFlatLookAndFeelPainter::PaintTab(TkjPaintCanvas* Canvas, const TRect& Rect, bool Vertical,
                                         TkjButtonState State, TkjSides Sides) const {
  StandardPainter.PaintTab(Canvas, Rect, Vertical, State, Sides);
}

void TkjFlatLookAndFeelPainter::PaintTabsBase(TkjPaintCanvas* Canvas, const TRect& Rect, bool Vertical,
                                              TkjSides Sides) const {
  StandardPainter.PaintTabsBase(Canvas, Rect, Vertical, Sides);
}

void TkjFlatLookAndFeelPainter::PaintScrollBarPart(TkjPaintCanvas* Canvas, bool Horizontal, TkjScrollBarPart Part,
                                                   TkjButtonState State, const TRect& Rect) const {
  PaintScrollBarPartAsButtons(Canvas, Horizontal, Part, State, Rect);
}

// The scroll bar for the flat and ultra-flat painters, put together from PaintButton and
// PaintStateArrow. Borders and colours come from the painter it is called on, so the two looks
// differ without code of their own.
void TkjCustomLookAndFeelPainter::PaintScrollBarPartAsButtons(TkjPaintCanvas* Canvas, bool Horizontal,
                                                              TkjScrollBarPart Part, TkjButtonState State,
                                                              const TRect& Rect) const {
  if (Rect.IsEmpty() || (Part == kjsbpThumb && State == kjbsDisabled)) return;
  // Without this an ultra-flat arrow button would take the hot colours of GetButtonFaceColor under
  // the mouse.
  if (State == kjbsHot) State = kjbsNormal;
  if (Part == kjsbpLineUp || Part == kjsbpLineDown) {
    // The button comes first because its fill would cover the arrow.
    PaintButton(Canvas, Rect, kjDefaultColor, kjDefaultColor, true, State, String());
    TkjArrowDirection direction = Horizontal ? (Part == kjsbpLineUp ? kjadLeft : kjadRight)
                                             : (Part == kjsbpLineUp ? kjadUp : kjadDown);
    PaintStateArrow(Canvas, Rect, direction, State);
  } else if (Part == kjsbpThumb) {
    // As in the standard look, the thumb does not show that it is pressed.
    PaintButton(Canvas, Rect, kjDefaultColor, kjDefaultColor, true, kjbsNormal, String());
  } else if (Part == kjsbpPageUp || Part == kjsbpPageDown) {
    PaintPageArea(Canvas, Rect, State == kjbsPressed);
  }
}

// --- Ultra-flat painter -------------------------------------------------------------------------

void TkjUltraFlatLookAndFeelPainter::PaintBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  Frame(Canvas, Rect, clBtnShadow);
}

TColor TkjUltraFlatLookAndFeelPainter::GetButtonFaceColor(TkjButtonState State) const {
  // The light hot and pressed colours are computed by functions and not taken from a system
  // constant. The remaining states share the button face.
  if (State == kjbsHot) return TColor(HotLightColor());
  if (State == kjbsPressed) return TColor(PressedLightColor());
  return clBtnFace;
}

TRect TkjUltraFlatLookAndFeelPainter::GetButtonFocusBounds(const TRect& Rect) const {
  // One pixel less margin than the base class. A button up to 6 pixels wide gets its whole
  // rectangle.
  TRect r = Deflate(Rect, 3);
  return r.IsEmpty() ? Rect : r;
}

TColor TkjUltraFlatLookAndFeelPainter::GetButtonGlyphColor(TkjButtonState State) const {
  // Only the pressed glyph differs; the base class decides about the other states.
  return State == kjbsPressed ? clHighlightText : TkjCustomLookAndFeelPainter::GetButtonGlyphColor(State);
}

// Paints one button of a row so that the row has a free pixel all around it while inner neighbours
// touch. The first of three in (0, 0, 20, 20) takes (1, 1, 20, 19), the middle one (0, 1, 20, 19).
// A single button is both first and last and loses a pixel on each side.
void TkjUltraFlatLookAndFeelPainter::PaintPlainButton(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color,
                                                      int Index, int Count, TkjButtonState State) const {
  TRect r(Rect.Left, Rect.Top + 1, Rect.Right, Rect.Bottom - 1);
  if (Index == 0) r.Left += 1;
  if (Index == Count - 1) r.Right -= 1;
  Canvas->SetBrushColorIfChanged(GetButtonFaceColor(State));
  Canvas->FillRect(r);
  // At rest the button has a full frame in the caller's colour. In the other states it has only
  // highlight lines on the sides towards a neighbour, so a single button then has none.
  if (State == kjbsNormal || State == kjbsDisabled) {
    Frame(Canvas, r, Color);
  } else {
    Canvas->SetBrushColorIfChanged(clHighlight);
    if (Index > 0) Canvas->FillRect(TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
    if (Index < Count - 1) Canvas->FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Bottom));
  }
}

void TkjUltraFlatLookAndFeelPainter::PaintButtonBorder(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                       TkjButtonState State) const {
  // Two pixels wide for the default button and one for the others. GetButtonBorderWidth has to
  // report the same widths, because PaintButton fills what is left inside.
  switch (State) {
    case kjbsDefault:
      Frame(Canvas, Rect, clWindowFrame);
      Frame(Canvas, Deflate(Rect, 1), clWindowFrame);
      break;
    case kjbsNormal: Frame(Canvas, Rect, clBtnText); break;
    default: Frame(Canvas, Rect, clHighlight); break;
  }
}

void TkjUltraFlatLookAndFeelPainter::PaintExpander(TkjPaintCanvas* Canvas, const TRect& Rect, TColor Color,
                                                   bool Expanded) const {
  Frame(Canvas, Rect, clBtnShadow);
  Canvas->SetBrushColorIfChanged(Color == kjDefaultColor ? clBtnFace : Color);
  Canvas->FillRect(Deflate(Rect, 1));
  PaintExpandSign(Canvas, Rect, Expanded);
  // Keeps the finished sign from being painted over later, as in the other painters.
  Canvas->ExcludeClipRect(Rect);
}

void TkjUltraFlatLookAndFeelPainter::PaintCheckFrame(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                     TkjButtonState State) const {
  Frame(Canvas, Rect, clBtnText);
  // The inner ring merges with the box, which leaves a one-pixel outline with a margin.
  Frame(Canvas, Deflate(Rect, 1), GetCheckColor(State));
}

void TkjUltraFlatLookAndFeelPainter::PaintHeaderCell(TkjPaintCanvas* Canvas, const TRect& Rect,
                                                     const TRect& TextRect, TkjNeighbors Neighbors, TkjSides Borders,
                                                     const String& Text, TAlignment Horizontal, TColor Background,
                                                     TColor TextColor) const {
  // The outermost pixel on each side is left unpainted.
  TRect inner = Deflate(Rect, 1);
  PaintContentText(Canvas, inner, nullptr, Background, TextColor, nullptr, Text, Horizontal, 1, false, true, TextRect);
  // The content is not reduced by the border here, unlike in PaintHeader, so its fill reaches
  // under the edges. They have to be drawn last to stay visible.
  PaintHeaderEdges(Canvas, inner, Borders, Neighbors);
}

void TkjUltraFlatLookAndFeelPainter::PaintHeaderEdges(TkjPaintCanvas* Canvas, const TRect& Rect, TkjSides Borders,
                                                      TkjNeighbors) const {
  // The right and bottom lines are drawn whatever the caller asks for; the left and top ones only
  // when they are in Borders. With kjsTop alone, every side but the left gets a line.
  TkjSides sides = (Borders & (kjsLeft | kjsTop)) | kjsRight | kjsBottom;
  Canvas->FrameSides(Rect, clBtnText, 1, sides, clBtnText);
}

void TkjUltraFlatLookAndFeelPainter::PaintSortMark(TkjPaintCanvas* Canvas, const TRect& Rect, bool Ascending) const {
  PaintSortTriangle(Canvas, Rect, Ascending, clBtnShadow, clBtnShadow);
}

// The bit 2 removes the left line and the bit 4 the top one. With the right and bottom lines of
// PaintHeaderEdges this keeps the line between two headers one pixel wide.
TkjSides TkjUltraFlatLookAndFeelPainter::GetHeaderSides(TkjNeighbors Neighbors) const {
  TkjSides sides = kjsAll;
  if (Neighbors & 2) sides &= ~kjsLeft;
  if (Neighbors & 4) sides &= ~kjsTop;
  return sides;
}

void TkjUltraFlatLookAndFeelPainter::PaintSummaryBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  // Only the right and bottom sides get a line; the other two are left as they are.
  Canvas->FillSides(Rect, clBtnShadow, kjsRight | kjsBottom, 1);
}

void TkjUltraFlatLookAndFeelPainter::PaintSummaryCellBorder(TkjPaintCanvas* Canvas, const TRect& Rect) const {
  Frame(Canvas, Rect, clBtnShadow);
}

void TkjUltraFlatLookAndFeelPainter::PaintDropDownButton(TkjPaintCanvas* Canvas, const TRect& Rect, bool Active,
                                                         TkjButtonState State) const {
  // All states but the normal one have the highlight frame. The fill starts one pixel further in
  // and leaves it intact.
  Frame(Canvas, Rect, State == kjbsNormal ? clBtnShadow : clHighlight);
  TRect r = Deflate(Rect, 1);
  Canvas->SetBrushColorIfChanged(GetButtonFaceColor(State));
  Canvas->FillRect(r);
  PaintDownArrow(Canvas, r, Active ? clBlue : GetButtonGlyphColor(State));
}

void TkjUltraFlatLookAndFeelPainter::PaintTab(TkjPaintCanvas* Canvas, const TRect& Rect, bool Vertical,
                                              TkjButtonState State, TkjSides) const {
  TRect r = Rect;
  bool selected = State == kjbsPressed;
  // A selected tab in a horizontal row leaves the last rows at the bottom unpainted, as many as
  // PaintTabsBase uses for the thickness of its line.
  if (selected && !Vertical) r.Bottom -= GetTabBorderWidth(Vertical);
  Canvas->SetBrushColorIfChanged(selected ? clBtnText : clBtnShadow);
  Canvas->FillRect(r);
}

void TkjUltraFlatLookAndFeelPainter::PaintTabsBase(TkjPaintCanvas* Canvas, const TRect& Rect, bool Vertical,
                                                   TkjSides Sides) const {
  // The thickness comes from GetTabBorderWidth, as in PaintTab, so the two stay in step.
  Canvas->FillSides(Rect, clBtnShadow, Sides, GetTabBorderWidth(Vertical));
}

void TkjUltraFlatLookAndFeelPainter::PaintScrollBarPart(TkjPaintCanvas* Canvas, bool Horizontal,
                                                        TkjScrollBarPart Part, TkjButtonState State,
                                                        const TRect& Rect) const {
  // The buttons are drawn through this painter's own border and face methods, which gives them the
  // ultra-flat look.
  PaintScrollBarPartAsButtons(Canvas, Horizontal, Part, State, Rect);
}
