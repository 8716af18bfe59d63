// This file implements background pictures: TBackgroundImage, and TqzBackground with the client
// links that paint it behind the client area of its windows.
#include "OxBackground.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "Dialogs.h"
#include "Filer.h"
#include "Format.h"
#include "Forms.h"
#include "Jpeg.h"
#include "OxComponentInfo.h"
#include "StraightStretch.h"
#include "TextOrder.h"
#include "UtilityWindow.h"

#include "WinApi.h"

// --- Colours ------------------------------------------------------------------------------------

namespace {

// Paints a picture behind the client area of windows by taking over their window procedure. A
// change of the picture or of a setting makes TBackgroundImage rebuild its prepared bitmap where
// needed, drop its scaled copy and call a handler, through which TqzBackground invalidates its
// clients. Each client has a TClientLink, whose procedure answers the erase message with PaintOn.
// A removed link is unhooked at once but freed later, through a message posted to the utility
// window. The gray map, its watcher, the hooked windows and the living images and backgrounds are
// held in lists and pointers common to the whole process.
constexpr int HLSMax = 240;
constexpr int RGBMax = 255;
constexpr int UndefinedHue = HLSMax * 2 / 3;  // 160: the hue of grays

// Gives one colour channel, between M1 and M2, for a hue of 0 to 240: it climbs up to 40, stays at
// M2 up to 120, falls up to 160 and is M1 beyond. The callers shift the hue by 80 at most, so one
// wrap is enough. With M1 0, M2 240 and H 20 the result is (4800 + 20) / 40 = 120.
int HueToValue(int M1, int M2, int H) {
  if (H < 0) H += HLSMax;
  if (H > HLSMax) H -= HLSMax;
  if (H < HLSMax / 6) return M1 + ((M2 - M1) * H + HLSMax / 12) / (HLSMax / 6);
  if (H < HLSMax / 2) return M2;
  if (H < HLSMax * 2 / 3) return M1 + ((M2 - M1) * (HLSMax * 2 / 3 - H) + HLSMax / 12) / (HLSMax / 6);
  return M1;
}

// Null until something needs it; GrayMappedCopy reads it without a test, so its caller builds it
// first.
std::vector<COLORREF>* GrayMap = nullptr;
// Each living image, entered by its constructor and taken out by its destructor; not owned here.
std::vector<TBackgroundImage*> AllImages;

void WatchSysColors();

// Fills the map from the button colours: entries 0 to 192 go from black to the face colour, 193 to
// 255 from there to the highlight's lightness, with the face's hue and saturation throughout. With
// a face lightness of 180 and a highlight of 240, entry 96 gets 90 and entry 224 gets 180 + 60 *
// 32 / 63 = 210. A later call refills the same vector.
void BuildGrayMap() {
  if (!GrayMap) GrayMap = new std::vector<COLORREF>(256);
  WatchSysColors();
  THLS face = RGBToHLS(ColorToRGB(clBtnFace));
  THLS highlight = RGBToHLS(ColorToRGB(clBtnHighlight));
  for (int i = 0; i <= 192; ++i) (*GrayMap)[std::size_t(i)] = HLSToRGB({face.H, face.L * i / 192, face.S});
  for (int i = 193; i < 256; ++i) {
    (*GrayMap)[std::size_t(i)] = HLSToRGB({face.H, face.L + (highlight.L - face.L) * (i - 192) / 63, face.S});
  }
}

bool IsJpeg(TGraphic* G) { return dynamic_cast<TJPEGImage*>(G) != nullptr; }
bool IsIconOrMetafile(TGraphic* G) { return dynamic_cast<TIcon*>(G) || dynamic_cast<TMetafile*>(G); }

// The graphic drawn on an 8-bit bitmap of 256 grays whose table then takes the gray map.
TBitmap* GrayMappedCopy(TGraphic* Graphic) {
  auto* copy = new TBitmap();
  auto* bitmap = dynamic_cast<TBitmap*>(Graphic);
  // A bitmap that already has a colour table keeps it, so its coloured entries survive and just
  // its grays are recoloured below.
  if (bitmap && bitmap->BitsPerPixel() <= 8) {
    copy->Assign(bitmap);
  } else {
    copy->SetPixelFormat(pf8bit);
    std::vector<TColor> grays(256);
    for (int i = 0; i < 256; ++i) grays[std::size_t(i)] = TColor(RGB(i, i, i));
    copy->SetColorTable(grays);
    copy->SetSize(Graphic->Width(), Graphic->Height());
    // Drawn opaque so that the whole copy is covered, then set back. Rebuild holds FUpdating
    // meanwhile, so a change reported by the picture does not start another rebuild.
    bool transparent = Graphic->Transparent();
    Graphic->SetTransparent(false);
    copy->Canvas()->Draw(0, 0, Graphic);
    Graphic->SetTransparent(transparent);
  }
  std::vector<TColor> table = copy->ColorTable();
  // An entry counts as gray when its three channels are equal: (128, 128, 128) takes entry 128 of
  // the map, and (128, 128, 129) stays as it is.
  for (TColor& c : table) {
    COLORREF rgb = COLORREF(c);
    if (GetRValue(rgb) == GetGValue(rgb) && GetGValue(rgb) == GetBValue(rgb)) c = TColor((*GrayMap)[GetRValue(rgb)]);
  }
  copy->SetColorTable(table);
  return copy;
}

// Draws Source at (X, Y) on DC except where Shape shows the transparent colour.
void DrawMasked(HDC DC, int X, int Y, TBitmap* Source, TBitmap* Shape, TColor Transparent) {
  const int w = Source->Width(), h = Source->Height();
  TOwnedBitmap mask(CreateBitmap(w, h, 1, 1, nullptr));
  TBitmapDC maskDC(mask);
  HDC shapeDC = Shape->Canvas()->Handle();
  // Copying colours to a one-bit bitmap sets the bits whose pixels equal the source's background
  // colour, so this must come before the BitBlt.
  SetBkColor(shapeDC, ColorToRGB(Transparent));
  BitBlt(maskDC, 0, 0, w, h, shapeDC, 0, 0, SRCCOPY);  // set bits where the colour is transparent
  constexpr DWORD KeepDestination = 0x00AA0029;
  // The first operation applies where the mask is 1, the second where it is 0: transparent pixels
  // leave the destination alone and the others are copied.
  MaskBlt(DC, X, Y, w, h, Source->Canvas()->Handle(), 0, 0, mask, 0, 0, MAKEROP4(KeepDestination, SRCCOPY));
}

// Watches the system colours for every image: the gray map follows them.
class TSysColorWatcher : public TObject {
 public:
  TSysColorWatcher() { AddSystemChangeListener(TWndMethod(this, &TSysColorWatcher::Changed)); }
  // The same object and method as were registered; a listener left behind would be called on a
  // freed object.
  ~TSysColorWatcher() override { RemoveSystemChangeListener(TWndMethod(this, &TSysColorWatcher::Changed)); }

 private:
  void Changed(TMessage& Message) {
    if (Message.Msg != WM_SYSCOLORCHANGE) return;
    // Refilled before the images are rebuilt, since their Rebuild reads its colours from it.
    if (GrayMap) BuildGrayMap();
    for (TBackgroundImage* image : AllImages) {
      if (image->GrayMapped()) image->Rebuild();
    }
  }
};

// Made with the gray map and deleted with the last image.
TSysColorWatcher* Watcher = nullptr;

// Only the gray map follows the system colours: the watcher's window is made with it, not with
// every image (a top-level window costs milliseconds to make).
void WatchSysColors() {
  if (!Watcher) Watcher = new TSysColorWatcher();
}

}  // namespace

// Turns a colour into hue, lightness and saturation, each from 0 to 240, adding half of each
// divisor to round. Pure red gives L = 61455 / 510 = 120, S = 61327 / 255 = 240 and H = 40 - 40 =
// 0.
THLS RGBToHLS(COLORREF Color) {
  int r = GetRValue(Color), g = GetGValue(Color), b = GetBValue(Color);
  int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  THLS out{UndefinedHue, ((mx + mn) * HLSMax + RGBMax) / (2 * RGBMax), 0};
  // A gray leaves here with UndefinedHue and no saturation; further on, its zero spread would be a
  // divisor.
  if (mx == mn) return out;
  // The divisor is the widest spread possible at this lightness, which differs in the dark and
  // light halves, so that S stays within 0 to 240.
  if (out.L <= HLSMax / 2) {
    out.S = ((mx - mn) * HLSMax + (mx + mn) / 2) / (mx + mn);
  } else {
    out.S = ((mx - mn) * HLSMax + (2 * RGBMax - mx - mn) / 2) / (2 * RGBMax - mx - mn);
  }
  int delta = mx - mn;
  int rd = ((mx - r) * (HLSMax / 6) + delta / 2) / delta;
  int gd = ((mx - g) * (HLSMax / 6) + delta / 2) / delta;
  int bd = ((mx - b) * (HLSMax / 6) + delta / 2) / delta;
  // The largest channel sets the starting hue (0 for red, 80 for green, 160 for blue) and the two
  // others move it by up to 40 either way.
  if (r == mx) {
    out.H = bd - gd;
  } else if (g == mx) {
    out.H = HLSMax / 3 + rd - bd;
  } else {
    out.H = 2 * HLSMax / 3 + gd - rd;
  }
  // Red with more blue than green comes out negative: (255, 0, 255) gives 0 - 40, which becomes
  // 200.
  if (out.H < 0) out.H += HLSMax;
  if (out.H >= HLSMax) out.H -= HLSMax;
  return out;
}

// The way back from RGBToHLS, up to rounding. Without saturation the hue is not looked at: L 120
// gives 127 in each channel.
COLORREF HLSToRGB(const THLS& V) {
  if (V.S == 0) {
    int c = V.L * RGBMax / HLSMax;
    return RGB(c, c, c);
  }
  // m2 is the highest channel and m1 the lowest, with the lightness halfway between. L 120 and S
  // 240 give 240 and 0; with hue 0 the channels are then read at 80, 0 and -80, which makes pure
  // red.
  int m2 = V.L <= HLSMax / 2 ? (V.L * (HLSMax + V.S) + HLSMax / 2) / HLSMax : V.L + V.S - (V.L * V.S + HLSMax / 2) / HLSMax;
  int m1 = 2 * V.L - m2;
  auto channel = [&](int h) {
    // Clamped because RGB keeps just the low byte of each channel: 256 would turn into 0.
    return std::clamp((HueToValue(m1, m2, h) * RGBMax + HLSMax / 2) / HLSMax, 0, 255);
  };
  return RGB(channel(V.H + HLSMax / 3), channel(V.H), channel(V.H - HLSMax / 3));
}

// Any index is accepted: -5 reads entry 0 and 300 reads entry 255. The first call may build the
// map, and with it the watcher.
COLORREF GrayMapEntry(int Index) {
  if (!GrayMap) BuildGrayMap();
  return (*GrayMap)[std::size_t(std::clamp(Index, 0, 255))];
}

// --- TBackgroundImage ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TBackgroundImage)
VELBOR_PUBLISHED(TBackgroundImage,
  Prop("Picture", &Self::Picture, &Self::SetPicture),
  Prop("Mode", &Self::Mode, &Self::SetMode).Default(bmTile),
  Prop("Transparent", &Self::Transparent, &Self::SetTransparent).Default(false),
  Prop("TransparentMode", &Self::TransparentMode, &Self::SetTransparentMode).Default(tmAuto),
  Prop("TransparentColor", &Self::TransparentColor, &Self::SetTransparentColor)
      .Idents(ColorIdents)
      .Stored(&Self::IsTransparentColorStored),
  Prop("TileWidth", &Self::TileWidth, &Self::SetTileWidth),
  Prop("TileHeight", &Self::TileHeight, &Self::SetTileHeight),
  Prop("Shift", &Self::Shift, &Self::SetShift).Default(0),
  Prop("ShiftMode", &Self::ShiftMode, &Self::SetShiftMode).Default(smRows),
  Prop("Zigzag", &Self::Zigzag, &Self::SetZigzag).Default(false),
  Prop("AutoSizeTile", &Self::AutoSizeTile, &Self::SetAutoSizeTile).Default(true),
  Prop("FitPictureSize", &Self::FitPictureSize, &Self::SetFitPictureSize).Default(false),
  Prop("Enabled", &Self::Enabled, &Self::SetEnabled).Default(true),
  Prop("GrayMapped", &Self::GrayMapped, &Self::SetGrayMapped).Default(false))

TBackgroundImage::TBackgroundImage() {
  FPicture = new TPicture();
  FPicture->OwnerObject = this;
  // Set before any picture can come in, so that PictureChanged keeps the tile size and the
  // prepared bitmap in step with it.
  FPicture->OnChange = TNotifyEvent(this, &TBackgroundImage::PictureChanged);
  // Has no device of its own: PaintOn lends it the one to paint on for the length of a call.
  FDrawCanvas = new TCanvas();
  AllImages.push_back(this);
}

TBackgroundImage::~TBackgroundImage() {
  // Taken out first: the watcher no longer reaches this image, and an empty list then means that
  // it was the last one.
  AllImages.erase(std::remove(AllImages.begin(), AllImages.end(), this), AllImages.end());
  if (AllImages.empty()) {
    // Without a watcher the map would miss a change of the system colours: it is made again.
    delete Watcher;
    Watcher = nullptr;
    delete GrayMap;
    GrayMap = nullptr;
  }
  delete FPicture;
  delete FPrepared;
  delete FDrawCanvas;
}

void TBackgroundImage::DefineProperties(TFiler* Filer) { TPersistent::DefineProperties(Filer); }

void TBackgroundImage::Announce() {
  // Every change of the picture or of a setting comes through here: the scaled copy is stale.
  FScaled.reset();
  // TqzBackground sets this to InvalidateAll, so announcing repaints its clients; an image without
  // a handler just drops its copy.
  if (ChangeHandler) ChangeHandler(this);
}

// Works out the colour that stands for transparent. With clDefault, a bitmap gives its bottom left
// pixel, or white if it is monochrome; any other picture, or none, gives white. A colour set
// explicitly wins over these.
TColor TBackgroundImage::TransparentColor() {
  TColor result;
  auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  if (FTransparentColor == clDefault && bitmap && !bitmap->Empty()) {
    result = bitmap->Monochrome() ? clWhite : TColor(GetPixel(bitmap->Canvas()->Handle(), 0, bitmap->Height() - 1));
  } else {
    result = TColor(ColorToRGB(FTransparentColor == clDefault ? clWhite : FTransparentColor));
  }
  // The high byte marks the value as a palette-relative colour for GDI. SetTransparentMode, Assign
  // and Rebuild mask it off before they store or use the plain colour.
  return TColor(COLORREF(result) | 0x02000000);
}

void TBackgroundImage::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  // The mode follows the colour: clDefault means automatic, and a colour of its own means fixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = Value;
  if (FTransparent) Rebuild();
}

void TBackgroundImage::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmFixed) {
    // Going to tmFixed stores the colour that applies now, so a later picture with another corner
    // pixel does not change it.
    TColor frozen = TColor(COLORREF(TransparentColor()) & 0x00FFFFFF);
    FTransparentColor = frozen;
  } else {
    FTransparentColor = clDefault;
  }
  FTransparentMode = Value;
}

void TBackgroundImage::SetMode(TBackgroundMode Value) {
  if (Value == FMode) return;
  // The prepared bitmap has the tile's size in bmTile and the picture's in the other modes.
  // Entering or leaving bmTile with a 32 by 32 picture in a 40 by 40 tile therefore needs a
  // rebuild; other changes of mode just need a repaint.
  bool tileInvolved = FMode == bmTile || Value == bmTile;
  FMode = Value;
  if (tileInvolved && (FTileWidth != FPicture->Width() || FTileHeight != FPicture->Height())) {
    PictureChanged(this);
  } else {
    Announce();
  }
}

void TBackgroundImage::SetTileWidth(int Value) {
  if (FAutoSizeTile) return;
  // A tile is never narrower than its picture: asking for 10 with a picture 32 wide gives 32.
  Value = std::max(Value, FPicture->Width());
  if (Value == FTileWidth) return;
  FTileWidth = Value;
  if (FMode == bmTile) PictureChanged(this);
}

void TBackgroundImage::SetTileHeight(int Value) {
  if (FAutoSizeTile) return;
  Value = std::max(Value, FPicture->Height());
  if (Value == FTileHeight) return;
  FTileHeight = Value;
  if (FMode == bmTile) PictureChanged(this);
}

void TBackgroundImage::SetAutoSizeTile(bool Value) {
  if (Value == FAutoSizeTile) return;
  FAutoSizeTile = Value;
  // Turning the setting on brings a larger tile back to the picture's size in PictureChanged;
  // turning it off leaves the size as it was.
  if (FMode == bmTile && (FTileWidth != FPicture->Width() || FTileHeight != FPicture->Height())) PictureChanged(this);
}

void TBackgroundImage::SetShift(int Value) {
  FShift = Value;
  // Tile does not look at FShift while FZigzag is set, so choosing a shift ends the zigzag.
  FZigzag = false;
  if (FMode == bmTile) Announce();
}

void TBackgroundImage::SetShiftMode(TShiftMode Value) {
  FShiftMode = Value;
  if (FMode == bmTile) Announce();
}

void TBackgroundImage::SetZigzag(bool Value) {
  FZigzag = Value;
  if (FMode == bmTile) Announce();
}

void TBackgroundImage::SetFitPictureSize(bool Value) {
  FFitPictureSize = Value;
  // Tiling and stretching do not use this setting, so they need no repaint.
  if (FMode != bmTile && FMode != bmStretch) Announce();
}

void TBackgroundImage::SetEnabled(bool Value) {
  FEnabled = Value;
  Announce();
}

void TBackgroundImage::SetTransparent(bool Value) {
  FTransparent = Value;
  // PictureChanged rather than Rebuild, since the graphic's own Transparent flag has to follow
  // too.
  PictureChanged(this);
}

void TBackgroundImage::SetGrayMapped(bool Value) {
  if (Value && !GrayMap) BuildGrayMap();
  FGrayMapped = Value;
  Rebuild();
}

void TBackgroundImage::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TBackgroundImage*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // The order of these calls matters: the tile setters do nothing while AutoSizeTile is on, and
  // they raise their value to the picture's size, so both the setting and the picture come before
  // them.
  SetAutoSizeTile(other->AutoSizeTile());
  SetEnabled(other->Enabled());
  SetFitPictureSize(other->FitPictureSize());
  SetGrayMapped(other->GrayMapped());
  SetMode(other->Mode());
  SetPicture(other->Picture());
  SetTileWidth(other->TileWidth());
  SetTileHeight(other->TileHeight());
  SetTransparent(other->Transparent());
  // The colour read is a concrete one even when the source picks it automatically, and setting it
  // makes the mode fixed here. The mode is therefore assigned next: tmAuto puts clDefault back.
  SetTransparentColor(TColor(COLORREF(other->TransparentColor()) & 0x00FFFFFF));
  SetTransparentMode(other->TransparentMode());
  SetShift(other->Shift());
  SetShiftMode(other->ShiftMode());
  // After SetShift, which clears it.
  SetZigzag(other->Zigzag());
}

void TBackgroundImage::PictureChanged(TObject*) {
  // The changes made below and in Rebuild may be reported by the graphic itself; without this test
  // they would come round again.
  if (FUpdating) return;
  int w = FPicture->Width(), h = FPicture->Height();
  FHasPicture = w > 0 && h > 0;
  // Both sides take the picture's size as soon as one is too small: a 50 by 20 picture in a 40 by
  // 40 tile makes it 50 by 20. An empty picture leaves the tile alone.
  if (FTileWidth < w || FTileHeight < h || (FAutoSizeTile && FHasPicture)) {
    FTileWidth = w;
    FTileHeight = h;
  }
  if (TGraphic* g = FPicture->Graphic()) {
    FUpdating = true;
    g->SetTransparent(FTransparent);
    FUpdating = false;
  }
  Rebuild();
}

// Makes FPrepared, the picture with its transparency, gray mapping and tile margins worked in.
// FPrepared stays null when the picture can be drawn as it is, and Composed, DrawScaled and
// ScaleAhead then turn to the picture's own graphic. Each way through ends in Announce.
void TBackgroundImage::Rebuild() {
  if (FUpdating) return;
  FUpdating = true;
  // Clears the flag on each way out, an exception included; left set, it would make later changes
  // of the picture go unnoticed.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FUpdating};
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) {
    delete FPrepared;
    FPrepared = nullptr;
    Announce();
    return;
  }
  // Centres the picture in its tile: 32 in 40 leaves 4 on each side. An odd remainder goes right
  // and below, as 33 in 40 leaves 3 and 4.
  int padX = 0, padY = 0;
  if (FMode == bmTile) {
    padX = (FTileWidth - graphic->Width()) / 2;
    padY = (FTileHeight - graphic->Height()) / 2;
  }
  bool centring = FMode == bmTile && (FTileWidth != graphic->Width() || FTileHeight != graphic->Height());
  // Icons and metafiles go through a prepared bitmap whether FTransparent is set or not, while a
  // JPEG is never treated as transparent.
  bool transparency = IsIconOrMetafile(graphic) || (FTransparent && !IsJpeg(graphic));
  if (!transparency && !FGrayMapped && !centring) {
    delete FPrepared;
    FPrepared = nullptr;
    Announce();
    return;
  }
  TColor transparent = TColor(COLORREF(TransparentColor()) & 0x00FFFFFF);
  auto* prepared = new TBitmap();
  if (FMode == bmTile) {
    prepared->SetSize(FTileWidth, FTileHeight);
  } else {
    prepared->SetSize(graphic->Width(), graphic->Height());
  }
  TCanvas* canvas = prepared->Canvas();
  // The margins and the parts the picture leaves open hold the transparent colour, so they vanish
  // with it when the prepared bitmap is drawn transparently.
  canvas->Brush()->SetColor(transparent);
  canvas->FillRect(Rect(0, 0, prepared->Width(), prepared->Height()));
  if (IsIconOrMetafile(graphic)) {
    // Icons and metafiles carry their own transparency.
    canvas->Draw(padX, padY, graphic);
  } else if (transparency || FGrayMapped) {
    // An opaque copy: a bitmap as it is, any other graphic over the transparent colour.
    TBitmap opaque;
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
      opaque.Assign(bitmap);
    } else {
      opaque.SetSize(graphic->Width(), graphic->Height());
      opaque.Canvas()->Brush()->SetColor(transparent);
      opaque.Canvas()->FillRect(Rect(0, 0, opaque.Width(), opaque.Height()));
      opaque.Canvas()->Draw(0, 0, graphic);
    }
    if (!FGrayMapped) {
      opaque.SetTransparentColor(transparent);
      opaque.SetTransparent(true);
      canvas->Draw(padX, padY, &opaque);
    } else {
      if (!GrayMap) BuildGrayMap();
      auto* jpeg = dynamic_cast<TJPEGImage*>(graphic);
      const bool wasGray = jpeg && jpeg->Grayscale();
      // Decoded in gray for the copy alone; the picture's own setting is put back right after.
      if (jpeg) jpeg->SetGrayscale(true);
      std::unique_ptr<TBitmap> gray(GrayMappedCopy(graphic));
      if (jpeg) jpeg->SetGrayscale(wasGray);
      if (transparency) {
        // The mask comes from the picture's own colours: once recoloured, the transparent colour
        // is gone from the copy.
        DrawMasked(canvas->Handle(), padX, padY, gray.get(), &opaque, transparent);
      } else {
        canvas->Draw(padX, padY, gray.get());
      }
    }
  } else {
    canvas->Draw(padX, padY, graphic);
  }
  prepared->SetTransparentColor(transparent);
  // With FTransparent off, an icon therefore shows on a ground of the transparent colour.
  prepared->SetTransparent(FTransparent);
  delete FPrepared;
  FPrepared = prepared;
  Announce();
}

// Gives the rectangle the picture is laid out in, in client coordinates. For a scrolled control
// that is its whole content moved by the scroll position, so its corner may lie above or left of
// the window.
TRect TBackgroundImage::PaintArea(TControl* Control) {
  auto* form = dynamic_cast<TCustomForm*>(Control);
  if (form && form->FormStyle() == fsMDIForm && form->ClientHandle()) {
    RECT r;
    GetClientRect(form->ClientHandle(), &r);
    LONG style = GetWindowLongA(form->ClientHandle(), GWL_STYLE);
    // The width of a visible bar is added back, so a picture placed by this area does not move
    // when the bar comes or goes.
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return TRect(r.left, r.top, r.right, r.bottom);
  }
  TRect area = Control->ClientRect();
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (!win || !win->HandleAllocated()) return area;
  HWND wnd = win->Handle();
  char className[32] = {};
  GetClassNameA(wnd, className, sizeof className);
  int unit = 1;
  // A list box scrolls by items, a tree view by rows.
  if (lstrcmpiA(className, "LISTBOX") == 0) {
    unit = int(SendMessageA(wnd, LB_GETITEMHEIGHT, 0, 0));
  } else if (lstrcmpiA(className, "SysTreeView32") == 0) {
    unit = int(SendMessageA(wnd, TVM_GETITEMHEIGHT, 0, 0));
  }
  // A failed query answers a negative height; 1 keeps the position in pixels.
  unit = std::max(unit, 1);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_POS;
  if ((GetWindowLongA(wnd, GWL_STYLE) & WS_HSCROLL) && GetScrollInfo(wnd, SB_HORZ, &si) && si.nMax > si.nMin) {
    area.Right = std::max(area.Right, int(si.nMax));
    area.Left -= si.nPos;
    area.Right -= si.nPos;
  }
  if ((GetWindowLongA(wnd, GWL_STYLE) & WS_VSCROLL) && GetScrollInfo(wnd, SB_VERT, &si) && si.nMax > si.nMin) {
    // The vertical range and position count units, here turned into pixels. With a range up to
    // 100, rows of 16 and position 5, a client 300 high gives Top -80 and Bottom 1600 - 80 = 1520.
    area.Bottom = std::max(area.Bottom, int(si.nMax) * unit);
    area.Top -= si.nPos * unit;
    area.Bottom -= si.nPos * unit;
  }
  return area;
}

// The graphic PaintOn draws: the prepared bitmap, over Brush when its transparent parts show the
// control (made in Composed), else the picture's own graphic.
TGraphic* TBackgroundImage::Composed(TBrush* Brush, TBitmap& Composed) {
  if (!FPrepared) return FPicture->Graphic();
  if (!FTransparent) return FPrepared;
  Composed.SetSize(FPrepared->Width(), FPrepared->Height());
  Composed.Canvas()->Brush()->Assign(Brush);
  Composed.Canvas()->FillRect(Rect(0, 0, Composed.Width(), Composed.Height()));
  Composed.Canvas()->Draw(0, 0, FPrepared);
  // The bitmap belongs to the caller and must live until the result has been drawn.
  return &Composed;
}

// Has a JPEG scaled for a coming size before the paint that needs it; DrawScaled collects the
// result with TakeScaled. It does nothing unless the picture is stretched, opaque and drawn
// without a prepared bitmap, since the copy would not be what is painted.
void TBackgroundImage::ScaleAhead(int Width, int Height) {
  if (FMode != bmStretch || !FEnabled || !FHasPicture || FPrepared || Width <= 0 || Height <= 0) return;
  auto* jpeg = dynamic_cast<TJPEGImage*>(FPicture->Graphic());
  if (!jpeg || jpeg->Transparent() || (Width == jpeg->Width() && Height == jpeg->Height())) return;
  // The copy kept from the last paint already has this size and depends on no brush.
  if (FScaled && FScaled->Width() == Width && FScaled->Height() == Height && FScaledBrush == -1) return;
  // The lines GDI's stretching picks, as ScaleStraight takes them.
  std::vector<int> columns = StretchedLines(jpeg->Width(), Width, false);
  std::vector<int> rows = StretchedLines(jpeg->Height(), Height, true);
  // With no lines to pick nothing is begun, and DrawScaled scales the picture itself.
  if (!columns.empty() && !rows.empty()) jpeg->ScaleAhead(std::move(columns), std::move(rows));
}

// Draws the picture scaled into Picture on the draw canvas. Scaling a screen-sized picture costs
// far more than copying it, and a window's background is erased again and again at one size: the
// scaled copy is kept and only copied while the size, the brush and the picture stay the same.
void TBackgroundImage::DrawScaled(const TRect& Picture, TBrush* Brush) {
  const bool overBrush = FPrepared && FTransparent;
  // A pattern brush, or a graphic drawn transparently over what the device holds, is drawn each
  // time: a copy could not show what lies under it.
  TGraphic* own = FPrepared ? static_cast<TGraphic*>(FPrepared) : FPicture->Graphic();
  if ((overBrush && Brush->Bitmap()) || (!overBrush && own->Transparent())) {
    TBitmap composed;
    FDrawCanvas->StretchDraw(Picture, Composed(Brush, composed));
    return;
  }
  // -1 stands for a copy that depends on no brush. A colour cut to 24 bits can never equal it.
  const int brush = overBrush ? int(ColorToRGB(Brush->Color()) & 0x00FFFFFF) : -1;
  if (!FScaled || FScaled->Width() != Picture.Width() || FScaled->Height() != Picture.Height() ||
      FScaledBrush != brush) {
    // The copy made ahead for this size (ScaleAhead), or one scaled now.
    auto* jpeg = overBrush ? nullptr : dynamic_cast<TJPEGImage*>(own);
    // Null when no copy of this size was made ahead; the picture is then scaled here.
    std::unique_ptr<TBitmap> scaled = jpeg ? jpeg->TakeScaled(Picture.Width(), Picture.Height()) : nullptr;
    if (!scaled) {
      scaled = std::make_unique<TBitmap>();
      scaled->SetPixelFormat(pf32bit);
      TBitmap composed;
      TGraphic* graphic = Composed(Brush, composed);
      // Written whole by the scaling; GDI's stretching is drawn over a white image.
      scaled->AllocateImage(Picture.Width(), Picture.Height());
      // When the direct scaling declines, GDI stretches the picture onto a white ground instead.
      if (!ScaleStraight(BitmapOf(graphic), scaled.get())) {
        scaled->Canvas()->Brush()->SetColor(clWhite);
        scaled->Canvas()->FillRect(Rect(0, 0, Picture.Width(), Picture.Height()));
        scaled->Canvas()->StretchDraw(Rect(0, 0, Picture.Width(), Picture.Height()), graphic);
      }
    }
    FScaled = std::move(scaled);
    FScaledBrush = brush;
  }
  BitBlt(FDrawCanvas->Handle(), Picture.Left, Picture.Top, Picture.Width(), Picture.Height(),
         FScaled->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Paints the background of Control on DC, the picture and what surrounds it, and tells whether it
// did. On false nothing was drawn, and an MDI client's erase message then goes on to its previous
// procedure.
bool TBackgroundImage::PaintOn(TControl* Control, HDC DC) {
  if (!FHasPicture || !Control) return false;
  auto* win = dynamic_cast<TWinControl*>(Control);
  // A control without a window of its own is painted with its parent's brush.
  TWinControl* owner = win ? win : Control->Parent();
  if (!owner || !owner->HandleAllocated()) return false;
  TBrush* brush = owner->Brush();
  int saved = SaveDC(DC);
  TCanvasDCScope scope(FDrawCanvas, DC);
  TRect area = PaintArea(Control);
  auto* form = dynamic_cast<TCustomForm*>(Control);
  bool mdi = form && form->FormStyle() == fsMDIForm;
  if (FMode == bmTile) {
    TBitmap composed;
    // An MDI client's offset is the sum kept in ScrollX and ScrollY by ClientWndProc; for other
    // controls the scroll position is already in the area's corner.
    Tile(FDrawCanvas, Composed(brush, composed), area, mdi ? ScrollX : area.Left, mdi ? ScrollY : area.Top);
  } else {
    TGraphic* own = FPrepared ? static_cast<TGraphic*>(FPrepared) : FPicture->Graphic();
    const int ownWidth = own->Width(), ownHeight = own->Height();
    int w = ownWidth, h = ownHeight;
    if (FFitPictureSize && FMode != bmStretch) {
      // The smaller ratio keeps the whole picture visible: 100 by 50 in 300 by 300 gives the lower
      // of 3 and 6, so 300 by 150.
      double scale = std::min(double(area.Width()) / w, double(area.Height()) / h);
      w = int(std::nearbyint(w * scale));
      h = int(std::nearbyint(h * scale));
    }
    FDrawCanvas->Brush()->Assign(brush);
    int x = area.Left, y = area.Top;
    // A picture larger than the area gets a corner outside it and is cut equally on both sides.
    int cx = area.Left + (area.Width() - w) / 2, cy = area.Top + (area.Height() - h) / 2;
    int right = area.Right - w, bottom = area.Bottom - h;
    switch (FMode) {
      case bmCenter: x = cx; y = cy; break;
      case bmTop: x = cx; break;
      case bmTopRight: x = right; break;
      case bmLeft: y = cy; break;
      case bmBottomLeft: y = bottom; break;
      case bmRight: x = right; y = cy; break;
      case bmBottom: x = cx; y = bottom; break;
      case bmBottomRight: x = right; y = bottom; break;
      case bmStretch: w = area.Width(); h = area.Height(); break;
      // bmTopLeft stays at the area's corner.
      default: break;
    }
    TRect picture = Bounds(x, y, w, h);
    // What the picture does not cover takes the brush.
    TOwnedRegion rest(CreateRectRgn(area.Left, area.Top, area.Right, area.Bottom));
    TOwnedRegion covered(CreateRectRgn(picture.Left, picture.Top, picture.Right, picture.Bottom));
    // The picture's own rectangle is left out, so its pixels are not first filled with the brush
    // and then drawn over, which would flicker.
    CombineRgn(rest, rest, covered, RGN_DIFF);
    FillRgn(DC, rest, brush->Handle());
    // At its own size the picture is drawn directly: keeping a scaled copy would gain nothing.
    if (w > 0 && h > 0 && (w != ownWidth || h != ownHeight)) {
      DrawScaled(picture, brush);
    } else {
      TBitmap composed;
      FDrawCanvas->StretchDraw(picture, Composed(brush, composed));
    }
  }
  RestoreDC(DC, saved);
  return true;
}

// Covers Area with copies of Graphic, row by row or column by column as the shift mode says. OX
// and OY place the scrolled content, so the pattern moves along with it.
void TBackgroundImage::Tile(TCanvas* Canvas, TGraphic* Graphic, const TRect& Area, int OX, int OY) {
  const int tw = std::max(FTileWidth, 1), th = std::max(FTileHeight, 1);
  // An offset brought into -tile .. 0: the phase of the scrolled content.
  auto origin = [](int o, int t) { return o > 0 ? o % t - t : o % t; };
  // Rows are shifted along x and step down in y; columns the other way round.
  const bool rows = FShiftMode == smRows;
  const int along = rows ? tw : th, across = rows ? th : tw;
  const int offsetAcross = rows ? OY : OX;
  // The number, in the content, of the first row or column drawn; the shift depends on it. With
  // tiles of 32, an offset of -40 gives row 1 starting at -8, and an offset of 10 gives row -1
  // starting at -22.
  int first = -offsetAcross / across;
  if (offsetAcross > 0) --first;
  const int originAcross = origin(offsetAcross, across);
  const int originAlong = origin(rows ? OX : OY, along);
  const int half = along / 2;
  int e;
  if (FZigzag) {
    // Compared with 0 rather than 1, since the remainder of a negative odd number is -1.
    e = first % 2 != 0 ? half : 0;
  } else {
    // Multiplied in 64 bits, as a long scroll times a large shift may not fit an int, then brought
    // into 0 to along - 1. Row 3 with a shift of 10 and tiles of 32 starts at 30, and the next row
    // at 40 - 32 = 8.
    e = int((static_cast<long long>(first) * FShift) % along);
    if (e < 0) e += along;
  }
  // The offsets already hold the content's place: the area's own corner is not added again.
  const int endAcross = rows ? Area.Bottom : Area.Right;
  const int endAlong = rows ? Area.Right : Area.Bottom;
  for (int a = originAcross; a < endAcross; a += across) {
    // A shifted row begins one tile earlier, or a gap of e pixels would stay at its start.
    for (int c = e != 0 ? -1 : 0;; ++c) {
      const int pos = c * along + originAlong + e;
      if (pos >= endAlong) break;
      if (rows) {
        Canvas->Draw(pos, a, Graphic);
      } else {
        Canvas->Draw(a, pos, Graphic);
      }
    }
    if (FZigzag) {
      e = e == 0 ? half : 0;
    } else {
      e = ((e + FShift) % along + along) % along;
    }
  }
}

// --- TClientLink --------------------------------------------------------------------------------

namespace {

// The link of each hooked client window. Kept here rather than in a window property: a property
// is read from the system's server at each message, and the MDI client of the main window gets
// dozens of messages each time a child is made, shown or activated.
std::map<HWND, TClientLink*>& LinksOfHookedWindows() {
  static std::map<HWND, TClientLink*> links;
  return links;
}

// The window procedure of every hooked client window.
LRESULT CALLBACK LinkWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const auto& links = LinksOfHookedWindows();
  auto found = links.find(Wnd);
  if (found == links.end()) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  return found->second->ClientWndProc(Wnd, Msg, WParam, LParam);
}

// A stretched picture scaled ahead for the client area of Wnd at a window size of Width x Height
// (its scroll bars left aside: an empty MDI client hides them).
void ScaleAheadForWindow(TBackgroundImage* Image, HWND Wnd, int Width, int Height) {
  // Adjusting an empty rectangle leaves just the thickness of the frame: -8 and 8 at the sides
  // take 16 off the width.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(Wnd, GWL_STYLE)) & ~(WS_HSCROLL | WS_VSCROLL), FALSE,
                     DWORD(GetWindowLongA(Wnd, GWL_EXSTYLE)));
  Image->ScaleAhead(Width - (frame.right - frame.left), Height - (frame.bottom - frame.top));
}

// Each living background, which lets FindLinking see which one holds a control.
std::vector<TqzBackground*> AllBackgrounds;

// The version the component gives its information record.
const char* const kBackgroundVersion = "1.0";

}  // namespace

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TClientLink)

TClientLink::TClientLink(TqzBackground* ABackground, TWinControl* AControl) : FBackground(ABackground) {
  // Hooks the window too, unless the background is still loading; Loaded does it then.
  Attach(AControl);
  // AddClient lists the link after this constructor returns, so the repaint that Hook's Rebuild
  // announces does not reach it: it asks for its own.
  InvalidateClient();
}

TClientLink::~TClientLink() {
  Unhook();
  if (FClient) FClient->RemoveFreeNotification(FBackground);
}

// Lets go of a client that is being freed. Unhook comes first because it does nothing without
// FClient; with FClient null, the destructor later leaves the client alone.
void TClientLink::ClientFreed() {
  Unhook();
  FClient = nullptr;
  FIsMDI = false;
}

bool TClientLink::ClientDestroying() const {
  return FClient && FClient->ComponentState().Contains(csDestroying);
}

void TClientLink::Attach(TWinControl* Control) {
  if (Control == FClient) return;
  // A control belongs to one background at a time.
  if (TqzBackground* other = TqzBackground::FindLinking(Control); other && other != FBackground) {
    other->Clients()->RemoveClient(Control);
  }
  // Done while FClient still names the old client, which Unhook needs to restore its window and
  // repaint it.
  Unhook();
  if (FClient) FClient->RemoveFreeNotification(FBackground);
  FClient = Control;
  auto* form = dynamic_cast<TCustomForm*>(Control);
  FIsMDI = form && form->FormStyle() == fsMDIForm;
  if (!FClient) return;
  FClient->FreeNotification(FBackground);
  if (!FBackground->ComponentState().Contains(csLoading)) Hook();
}

void TClientLink::Hook() {
  // A previous procedure is kept just while hooked, so calling Hook again is harmless. Hooking
  // twice would make LinkWndProc its own previous procedure and loop.
  if (!FClient || FPreviousProc) return;
  if (FClient->ComponentState().Contains(csLoading)) return;
  auto* form = dynamic_cast<TCustomForm*>(FClient);
  if (form && form->ComponentState().Contains(csDesigning)) return;
  FClient->HandleNeeded();
  // Worked out again here because Unhook clears it, and a link is hooked anew when its window is
  // recreated.
  FIsMDI = form && form->FormStyle() == fsMDIForm;
  HWND wnd = FIsMDI ? form->ClientHandle() : FClient->Handle();
  if (!wnd) return;
  // Entered before the procedure is exchanged: a message that found no entry would go to
  // DefWindowProcA instead of the window's own procedure.
  LinksOfHookedWindows()[wnd] = this;
  FHookedWnd = wnd;
  FPreviousProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, LONG_PTR(&LinkWndProc)));
  FBackground->Image()->Rebuild();
  // A window laid out before its picture came (a frame made at the size it shows at) is not moved
  // again before its first paint: the picture is scaled ahead for the size it has.
  RECT window;
  if (GetWindowRect(wnd, &window))
    ScaleAheadForWindow(FBackground->Image(), wnd, window.right - window.left, window.bottom - window.top);
}

void TClientLink::Unhook() {
  if (!FPreviousProc || !FClient) return;
  HWND wnd = FHookedWnd;
  // The window may already be gone; there is then no procedure to restore, just the link's own
  // state to clear.
  if (IsWindow(wnd)) {
    auto current = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, LONG_PTR(FPreviousProc)));
    // The exchange returns the procedure it replaced. Anything but LinkWndProc was installed after
    // ours and has just been cut out of the chain, hence the warning.
    if (current != &LinkWndProc && !ClientDestroying()) {
      TComponent* owner = FBackground->Owner();
      String design = FBackground->ComponentState().Contains(csDesigning)
                          ? "\r\n\r\nTo avoid this, $DEFINE the NO_DESIGNHOOK conditional compilation symbol and rebuild."
                          : "";
      MessageDlg(Format("Message from %s.%s:\r\n\r\nOops... Messing up %s's window procedure chain.%s",
                        {owner ? owner->Name() : String(), FBackground->Name(), FClient->Name(), design}),
                 mtWarning, {mbOK}, 0);
    }
  }
  // The window's procedure is its own again (or the window is gone): no message comes here for it.
  LinksOfHookedWindows().erase(wnd);
  FPreviousProc = nullptr;
  FHookedWnd = nullptr;
  // The window is painted again without the picture, unless the form is still being read or the
  // client is on its way out.
  if (!FBackground->ComponentState().Contains(csReading) && !ClientDestroying()) InvalidateClient();
  FIsMDI = false;
}

void TClientLink::InvalidateClient() {
  if (!FClient || !FClient->HandleAllocated()) return;
  auto* form = dynamic_cast<TCustomForm*>(FClient);
  HWND wnd = form && form->FormStyle() == fsMDIForm && form->ClientHandle() ? form->ClientHandle() : FClient->Handle();
  // TRUE asks for the background to be erased as well, and the picture is painted in answer to
  // that message.
  InvalidateRect(wnd, nullptr, TRUE);
}

LRESULT TClientLink::CallPrevious(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return Proc ? CallWindowProcA(Proc, Wnd, Msg, WParam, LParam) : DefWindowProcA(Wnd, Msg, WParam, LParam);
}

int TClientLink::ScrollDelta(HWND Wnd, int Bar, WPARAM WParam) const {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Wnd, Bar, &si);
  int page = std::max(int(si.nPage) - 1, 0);
  switch (LOWORD(WParam)) {
    // Amounts are positive when the content moves down or right. At position 10 from a minimum of
    // 0 a line moves min(10, 3) * 8 = 24 pixels; at position 2 it moves 16, so the content stops
    // at its end.
    case SB_LINEUP: return std::min(si.nPos - si.nMin, 3) * 8;
    case SB_LINEDOWN: return std::max(si.nPos + page - si.nMax, -3) * 8;
    case SB_PAGEUP: return std::min(page, si.nPos - si.nMin) * 8;
    case SB_PAGEDOWN: return -std::min(si.nMax - page - si.nPos, page) * 8;
    case SB_THUMBPOSITION: return -8 * short(HIWORD(WParam));
    default: return 0;
  }
}

// Composes the window in memory: first the background, then what the previous procedure draws on
// the same bitmap, and at last one copy to the screen, so no half-drawn state shows.
bool TClientLink::PaintBuffered(HWND Wnd, LRESULT& Result) {
  RECT client;
  GetClientRect(Wnd, &client);
  TOwnedBitmap bitmap(CreateCompatibleBitmap(TWindowDC(), client.right, client.bottom));
  TBitmapDC memory(bitmap);
  TPaintDC dc(Wnd);
  FBackground->Image()->PaintOn(FClient, memory);
  // The memory device travels in WParam. ClientWndProc buffers a paint just when WParam is 0, so
  // this message is not buffered again if it comes back.
  Result = CallPrevious(FPreviousProc, Wnd, WM_PAINT, WPARAM(memory.Get()), 0);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  return true;
}

// Handles each message of a hooked client. For an ordinary control the previous procedure runs
// before the switch below; for an MDI client it runs after it, and not at all when the message was
// consumed.
LRESULT TClientLink::ClientWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Kept before anything unhooks the link.
  WNDPROC previous = FPreviousProc;
  const bool mdi = FIsMDI;
  try {
    // Without a client, or without its window, the message is passed on untouched.
    if (!FClient || !FClient->HandleAllocated()) return CallPrevious(previous, Wnd, Msg, WParam, LParam);
    TBackgroundImage* image = FBackground->Image();
    LRESULT result = 0;
    bool consumed = false;
    if (!mdi) {
      if (image->Enabled() && image->HasPicture()) {
        if (Msg == WM_ERASEBKGND) {
          // A double-buffered client is painted here just when both parameters carry the same
          // value. Other erases of it, and those of a minimized window, are claimed as done
          // without drawing.
          if (!IsIconic(Wnd) && (!FClient->DoubleBuffered || WParam == WPARAM(LParam))) {
            image->PaintOn(FClient, HDC(WParam));
          }
          result = 1;
          consumed = true;
        } else if (Msg == WM_PAINT && WParam == 0 && FClient->DoubleBuffered) {
          consumed = PaintBuffered(Wnd, result);
        }
      }
      if (!consumed) {
        result = CallPrevious(previous, Wnd, Msg, WParam, LParam);
        // The client may have freed itself.
        if (Msg == CM_RELEASE) return result;
      }
    } else if (Msg == WM_WINDOWPOSCHANGING) {
      // The frame places its client before it shows: the picture is scaled for the area the
      // client will have while the frame goes on with its layout.
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      // With SWP_NOSIZE the width and height in the structure mean nothing and must not be used.
      if (!(pos->flags & SWP_NOSIZE)) ScaleAheadForWindow(image, Wnd, pos->cx, pos->cy);
    } else if (Msg == WM_ERASEBKGND && image->Enabled() && image->PaintOn(FClient, HDC(WParam))) {
      result = 1;
      consumed = true;
    }
    switch (Msg) {
      case WM_DESTROY:
        Unhook();
        // The window is being recreated: the new one is hooked once it exists.
        if (!ClientDestroying()) PostMessageA(FBackground->UtilityWindow(), CM_OXREHOOKLINK, 0, LPARAM(this));
        break;
      case WM_SIZE:
        // The other modes place or scale the picture by the size of the area, so pixels already on
        // the screen would no longer fit.
        if (image->Mode() != bmTile && image->Mode() != bmTopLeft) InvalidateRect(Wnd, nullptr, TRUE);
        break;
      case WM_HSCROLL:
      case WM_VSCROLL:
        if (mdi) {
          // Read before the previous procedure gets the message and moves the bar, as the amount
          // is computed from the old position.
          int delta = ScrollDelta(Wnd, Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, WParam);
          if (Msg == WM_HSCROLL) {
            image->ScrollX += delta;
          } else {
            image->ScrollY += delta;
          }
        }
        if (image->Mode() != bmTile) InvalidateRect(Wnd, nullptr, TRUE);
        break;
      default: break;
    }
    // MDI: what was not consumed reaches the previous procedure last, WM_DESTROY included.
    if (mdi && !consumed) result = CallPrevious(previous, Wnd, Msg, WParam, LParam);
    return result;
  } catch (...) {
    // An exception must not leave a window procedure through the system code that called it, so it
    // is reported here.
    Application->HandleException(FBackground);
    return 0;
  }
}

// --- TClientList --------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TClientList)

TClientLink* TClientList::Find(const TComponent* Control) const {
  for (TClientLink* link : FLinks) {
    if (link->Client() == Control) return link;
  }
  return nullptr;
}

void TClientList::AddClient(TWinControl* Control) {
  // A control has one link at most in a list; null and repeated controls are ignored.
  if (!Control || Find(Control)) return;
  FLinks.push_back(new TClientLink(FBackground, Control));
}

// Takes the link off the list and off its window at once but does not free it, since the call may
// come from within that link's own ClientWndProc.
void TClientList::RemoveClient(TComponent* Control) {
  TClientLink* link = Find(Control);
  if (!link) return;
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
  link->Unhook();
  // Kept here until the message arrives; the background's destructor frees what is still waiting.
  FBackground->FDoomed.push_back(link);
  PostMessageA(FBackground->UtilityWindow(), CM_OXFREELINK, 0, LPARAM(link));
}

// --- TqzBackground ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TqzBackground)
VELBOR_PUBLISHED(TqzBackground,
  Prop("Image", &Self::Image, &Self::SetImage),
  Prop("Info", &Self::Info))

void RegisterOxBackground() {
  RegisterClass(TqzBackground::StaticClass());
  RegisterClass(TBackgroundImage::StaticClass());
}

TqzBackground::TqzBackground(TComponent* AOwner) : TComponent(AOwner) {
  FInfo = new TqzComponentInfo(this, kBackgroundVersion, "Velbor", "2024",
                               "Image de fond des fenêtres"_a, "", "");
  FImage = new TBackgroundImage();
  FImage->ChangeHandler = TNotifyEvent(this, &TqzBackground::InvalidateAll);
  AllBackgrounds.push_back(this);
  FClients = new TClientList(this);
  static bool registered = false;
  if (!registered) {
    RegisterClass(TBackgroundImage::StaticClass());
    registered = true;
  }
  // In the designer a new background takes the window it is dropped on as its client; at run time
  // the clients come from the names resolved in Loaded.
  if (ComponentState().Contains(csDesigning)) {
    if (auto* owner = dynamic_cast<TWinControl*>(AOwner)) FClients->AddClient(owner);
  }
}

TqzBackground::~TqzBackground() {
  // Gone before the links are freed, so no posted message about one of them can still arrive.
  if (FUtilityWindow) DeallocateHWnd(FUtilityWindow);
  FUtilityWindow = nullptr;
  // The links are ours to free, hooked or not (the list itself does not own them).
  std::vector<TClientLink*> links = FClients->FLinks;
  FClients->Clear();
  // The links go before the image, which their window procedures paint with as long as they are
  // hooked.
  for (TClientLink* link : links) delete link;
  for (TClientLink* link : FDoomed) delete link;
  FDoomed.clear();
  delete FClients;
  AllBackgrounds.erase(std::remove(AllBackgrounds.begin(), AllBackgrounds.end(), this), AllBackgrounds.end());
  delete FImage;
  delete FInfo;
}

HWND TqzBackground::UtilityWindow() {
  // Made when first needed: a background that neither removes nor rehooks a link goes without it.
  if (!FUtilityWindow) FUtilityWindow = AllocateHWnd(TWndMethod(this, &TqzBackground::UtilityProc));
  return FUtilityWindow;
}

TqzBackground* TqzBackground::FindLinking(const TComponent* Control) {
  for (TqzBackground* b : AllBackgrounds) {
    // The first match is enough, since Attach takes a control away from any other background that
    // lists it.
    if (b->FClients->Find(Control)) return b;
  }
  return nullptr;
}

void TqzBackground::InvalidateAll(TObject*) {
  for (TClientLink* link : FClients->FLinks) link->InvalidateClient();
}

void TqzBackground::UtilityProc(TMessage& Message) {
  try {
    auto* link = reinterpret_cast<TClientLink*>(Message.LParam);
    if (Message.Msg == CM_OXREHOOKLINK) {
      // Only a link still listed: a removed one waits to be freed.
      auto& links = FClients->FLinks;
      // The pointer is compared with those in the list before it is used, because the link may
      // have been freed since the message was posted.
      if (std::find(links.begin(), links.end(), link) != links.end()) link->Hook();
    } else if (Message.Msg == CM_OXFREELINK) {
      auto it = std::find(FDoomed.begin(), FDoomed.end(), link);
      // Found here just once, so a link is never deleted twice.
      if (it != FDoomed.end()) {
        FDoomed.erase(it);
        delete link;
      }
    } else {
      Message.Result = DefWindowProcA(FUtilityWindow, Message.Msg, Message.WParam, Message.LParam);
    }
  } catch (...) {
    Application->HandleException(this);
  }
}

void TqzBackground::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // When the background itself is being destroyed, its destructor deals with the links.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  // Compared as a component: a control being freed is no longer a control by its dynamic type.
  while (TClientLink* link = FClients->Find(AComponent)) {
    FClients->RemoveClient(AComponent);
    // The link is freed after this message, the client before: it must not be touched again.
    link->ClientFreed();
  }
}

void TqzBackground::Loaded() {
  TComponent::Loaded();
  TComponent* owner = Owner();
  // ReadClients kept just the names: a control may be read after the background, so they are
  // looked up once loading is over.
  std::vector<String> names = std::move(FReadNames);
  FReadNames.clear();
  for (const String& name : names) {
    TComponent* found = nullptr;
    if (owner && CompareText(owner->Name(), name) == 0) {
      found = owner;
    } else if (owner) {
      found = owner->FindComponent(name);
    }
    // The first name that finds nothing ends the list.
    if (!found) break;
    if (auto* control = dynamic_cast<TWinControl*>(found)) FClients->AddClient(control);
  }
  // Links attached during loading are not hooked yet; for one already hooked this does nothing.
  for (TClientLink* link : FClients->FLinks) link->Hook();
}

// Tells whether the client list has to be written: not when the ancestor form's background lists
// the same names in the same order. Names are compared because the two forms hold different
// control objects.
bool TqzBackground::ClientsDiffer(TFiler* Filer) const {
  auto* ancestor = dynamic_cast<TqzBackground*>(Filer->Ancestor());
  if (!ancestor) return true;
  const auto& mine = FClients->FLinks;
  const auto& theirs = ancestor->FClients->FLinks;
  if (mine.size() != theirs.size()) return true;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (mine[i]->Client()->Name() != theirs[i]->Client()->Name()) return true;
  }
  return false;
}

void TqzBackground::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty("Clients", TReaderProc(this, &TqzBackground::ReadClients),
                        TWriterProc(this, &TqzBackground::WriteClients), ClientsDiffer(Filer));
}

void TqzBackground::ReadClients(TReader* Reader) {
  FReadNames.clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    // A name may be stored as an identifier or as a string; both are taken, while WriteClients
    // writes strings.
    FReadNames.push_back(Reader->NextValue() == TFormValueKind::Identifier ? Reader->ReadIdent() : Reader->ReadString());
  }
  Reader->ReadListEnd();
}

void TqzBackground::WriteClients(TWriter* Writer) {
  Writer->WriteListBegin();
  for (TClientLink* link : FClients->FLinks) Writer->WriteString(link->Client()->Name());
  Writer->WriteListEnd();
}
