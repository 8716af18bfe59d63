// This file implements TqvBitmap (see qvbitmap.h).
#include "qvbitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Exceptions.h"
#include "ScopeGuard.h"
#include "ScreenInfoDC.h"
#include "Streams.h"

// Keeps a 24-bit picture in a top-down DIB section that GDI reaches through FDC and plain code
// through FRows. CreateImage and AssignFromBitmap make the section and set FBits, SetupImage
// derives the sizes, row pointers and device context from it, and FreeImage undoes all that. As
// both sides share the memory, the pixel effects call GdiFlush before touching the bits, and they
// end in Changed, which tells the links unless MuteChanges is set. Draw chooses between a plain
// copy, a stretch and a masked copy.
VELBOR_IMPLEMENT_CLASS(TqvBitmapLink)

void TqvBitmapLink::Change() {
  if (OnChange) OnChange(Sender);
}

VELBOR_IMPLEMENT_CLASS(TqvBitmap)

namespace {

// The screen shows 256 colours or fewer.
bool ScreenIsPaletted() { return ScreenBitsPerPixel() <= 8; }

// Blue, green and red of a colour.
void ColorToBGR(TColor Color, std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
  COLORREF C = ColorToRGB(Color);
  B = GetBValue(C);
  G = GetGValue(C);
  R = GetRValue(C);
}

// Half of a colour component, rounded half to even, as the tint takes it.
int HalfRoundedEven(int Value) {
  // The exact half of an odd value lies midway, so the truncated half goes up only when it is odd:
  // 5 gives 2, 7 gives 4.
  int Half = Value / 2;
  if (Value % 2 != 0 && Half % 2 != 0) ++Half;
  return Half;
}

}  // namespace

TqvBitmap::TqvBitmap() : FCanvas(new TCanvas) {}

TqvBitmap::~TqvBitmap() {
  // Runs before the canvas is deleted, because it takes the device context away from the canvas
  // first. The links are not owned: they only lose their Sender.
  FreeImage();
  delete FCanvas;
  if (FPalette) DeleteObject(FPalette);
  for (TqvBitmapLink* Link : FLinks) Link->Sender = nullptr;
}

// --- Image life -------------------------------------------------------------------------------

void TqvBitmap::SetTransparentKey(TColor Value) {
  if (FTransparentKey == Value) return;
  FTransparentKey = Value;
  // The mask was built from the old key colour; the next TransparentDraw builds a new one.
  FMask.Reset();
}

std::uint8_t* TqvBitmap::ScanLine(int Row) const {
  if (Row < 0 || Row >= FHeight || FBits == nullptr) throw ERangeError("Indice de ligne hors limites");
  return FRows[std::size_t(Row)];
}

// The caller keeps X within 0 to FWidth - 1; only the row is checked, by ScanLine.
TColor TqvBitmap::PixelColor(int X, int Y) const {
  const std::uint8_t* P = ScanLine(Y) + 3 * X;
  return TColor(RGB(P[2], P[1], P[0]));
}

// Makes no Changed call, so the links are not told of the new pixel.
void TqvBitmap::SetPixelColor(int X, int Y, TColor Color) {
  std::uint8_t* P = ScanLine(Y) + 3 * X;
  ColorToBGR(Color, P[0], P[1], P[2]);
}

// The caller takes ownership of the section by putting it in FSection. When it cannot be made,
// both the handle and NewBits are null.
HBITMAP TqvBitmap::NewSection(int AWidth, int AHeight, std::uint8_t*& NewBits) const {
  BITMAPINFO Info = TopDownBitmapInfo(AWidth, AHeight, 24);
  void* Bits = nullptr;
  HBITMAP Section = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  NewBits = static_cast<std::uint8_t*>(Bits);
  return Section;
}

// The order matters: the canvas lets go of the context, the old bitmap is selected back, and only
// then are context and section freed, since GDI does not delete a bitmap that is still selected.
// It may be called without an image, sends no Changed, and leaves the palette, the key colour and
// the saved memory image alone.
void TqvBitmap::FreeImage() {
  FCanvas->SetHandle(nullptr);
  if (FDC.Get() && FOldBitmap) SelectObject(FDC, FOldBitmap);
  FOldBitmap = nullptr;
  FDC.Reset();
  FSection.Reset();
  FMask.Reset();
  FRows.clear();
  FBits = nullptr;
  FWidth = FHeight = FSize = FPitch = FGap = 0;
}

// Needs FSection and FBits set beforehand; the row pointers are counted from FBits.
void TqvBitmap::SetupImage() {
  if (FSection.Get() == nullptr) {
    FreeImage();
    return;
  }
  BITMAP Info{};
  GetObjectA(FSection, sizeof(Info), &Info);
  FWidth = Info.bmWidth;
  FHeight = std::abs(Info.bmHeight);
  // Rows are padded to a multiple of 4 bytes, and for 3-byte pixels the padding equals the width
  // modulo 4: width 5 takes 15 bytes plus 1, a pitch of 16.
  FGap = FWidth % 4;
  FPitch = FWidth * 3 + FGap;
  FSize = FPitch * FHeight;
  FRows.resize(std::size_t(FHeight));
  for (int y = 0; y < FHeight; ++y) FRows[std::size_t(y)] = FBits + std::size_t(y) * std::size_t(FPitch);
  FDC = TOwnedDC::Compatible();
  // The context's first bitmap is kept so that FreeImage can select it back.
  FOldBitmap = SelectObject(FDC, FSection);
  FCanvas->SetHandle(FDC);
  FMask.Reset();
  Changed(this);
}

// A zero or negative size, or a section that cannot be made, leaves the bitmap empty with no
// Changed call. Otherwise the image starts all white and SetupImage reports it.
void TqvBitmap::CreateImage(int AWidth, int AHeight) {
  FreeImage();
  if (AWidth <= 0 || AHeight <= 0) return;
  std::uint8_t* NewBits = nullptr;
  FSection.Reset(NewSection(AWidth, AHeight, NewBits));
  if (FSection.Get() == nullptr) return;
  FBits = NewBits;
  // FSize is still 0 here, so the byte count comes from the arguments: 5 x 2 pixels take (15 + 1)
  // * 2 = 32 bytes.
  std::memset(FBits, 0xFF, std::size_t(((AWidth * 3 + AWidth % 4) * AHeight)));
  SetupImage();
}

// Unlike Resize it does not carry the picture over: a new size starts white, while the same size
// keeps the pixels.
void TqvBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth != FWidth || AHeight != FHeight) CreateImage(AWidth, AHeight);
}

void TqvBitmap::Resize(int AWidth, int AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  // CreateImage frees the old section, so the picture is stretched from a copy made beforehand.
  TqvBitmap Copy;
  Copy.Assign(this);
  CreateImage(AWidth, AHeight);
  if (!Copy.Empty() && !Empty()) Copy.StretchInto(*this);
  Changed(this);
}

void TqvBitmap::LoadFromBits(const std::uint8_t* Source, int SourceSize, int AWidth, int AHeight) {
  CreateImage(AWidth, AHeight);
  if (Empty() || Source == nullptr) return;
  // The smaller count wins: a short source leaves the remaining rows white, a long one is cut off.
  // The source needs the same layout, top row first and rows padded to 4 bytes.
  std::memcpy(FBits, Source, std::size_t(std::min(SourceSize, FSize)));
  GdiFlush();
  // SetupImage has already reported the blank image; this second report is for the pixels just
  // copied.
  Changed(this);
}

// Moves the pixels to plain memory and gives up the section, device context and mask until
// RestoreMemoryImage. The bitmap is empty in between, and no change is reported here.
void TqvBitmap::SaveToMemoryImage() {
  if (Empty()) return;
  GdiFlush();
  FMemory.assign(FBits, FBits + FSize);
  FMemoryWidth = FWidth;
  FMemoryHeight = FHeight;
  FreeImage();
}

void TqvBitmap::RestoreMemoryImage() {
  if (FMemory.empty()) return;
  // The saved image is used up by the restore: it is moved out first, and the members are cleared
  // before the load.
  std::vector<std::uint8_t> Copy = std::move(FMemory);
  int W = FMemoryWidth, H = FMemoryHeight;
  FreeMemoryImage();
  LoadFromBits(Copy.data(), int(Copy.size()), W, H);
}

void TqvBitmap::FreeMemoryImage() {
  FMemory.clear();
  FMemory.shrink_to_fit();
  FMemoryWidth = FMemoryHeight = 0;
}

// --- Links and change -------------------------------------------------------------------------

void TqvBitmap::AddLink(TqvBitmapLink* Link) {
  if (Link == nullptr) return;
  Link->Sender = this;
  // A link added twice is listed once, so it hears of each change once.
  if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
}

void TqvBitmap::RemoveLink(TqvBitmapLink* Link) {
  auto It = std::find(FLinks.begin(), FLinks.end(), Link);
  if (It == FLinks.end()) return;
  (*It)->Sender = nullptr;
  FLinks.erase(It);
}

void TqvBitmap::NotifyLinks() {
  // A handler must not add or remove links of this bitmap, as that would invalidate the loop's
  // iterators.
  for (TqvBitmapLink* Link : FLinks) {
    Link->Sender = this;
    Link->Change();
  }
}

void TqvBitmap::Changed(TObject* Sender) {
  // Silences the inherited report as well as the links, which lets AssignTo work in several steps
  // and report once.
  if (MuteChanges) return;
  TGraphic::Changed(Sender);
  NotifyLinks();
}

// --- Palettes ---------------------------------------------------------------------------------

void TqvBitmap::BuildPalette() {
  // An existing palette is kept. The picture's own colour table goes before the halftone palette,
  // and with neither hint set FPalette stays null.
  if (FPalette) return;
  if (FPaletteHints[0]) {
    // A logical palette from the colour table, red and blue exchanged.
    std::vector<std::uint8_t> Buffer(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* Log = reinterpret_cast<LOGPALETTE*>(Buffer.data());
    Log->palVersion = 0x300;
    // LOGPALETTE itself holds one entry, which is why the buffer adds only 255 more.
    Log->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
      Log->palPalEntry[i].peRed = FColorTable[i].rgbRed;
      Log->palPalEntry[i].peGreen = FColorTable[i].rgbGreen;
      Log->palPalEntry[i].peBlue = FColorTable[i].rgbBlue;
      Log->palPalEntry[i].peFlags = 0;
    }
    FPalette = CreatePalette(Log);
  } else if (FPaletteHints[1]) {
    TWindowDC Screen;
    FPalette = CreateHalftonePalette(Screen);
  }
}

// OldPalette stays null when nothing was selected, and ReleaseOwnPalette takes that as nothing to
// undo. UseImagePalette wins when both flags are set.
void TqvBitmap::SelectOwnPalette(TCanvas* ACanvas, HPALETTE& OldPalette) {
  OldPalette = nullptr;
  if (!ScreenIsPaletted() || !(UseImagePalette || UseHalftonePalette)) return;
  if (UseImagePalette) {
    BuildPalette();
  } else if (!FPalette) {
    TWindowDC Screen;
    FPalette = CreateHalftonePalette(Screen);
  }
  if (!FPalette) return;
  OldPalette = SelectPalette(ACanvas->Handle(), FPalette, TRUE);
  RealizePalette(ACanvas->Handle());
}

void TqvBitmap::ReleaseOwnPalette(TCanvas* ACanvas, HPALETTE OldPalette) {
  if (!ScreenIsPaletted() || !(UseImagePalette || UseHalftonePalette) || OldPalette == nullptr) return;
  SelectPalette(ACanvas->Handle(), OldPalette, TRUE);
  // It can be deleted only now that the old palette is back in the context; the next draw makes it
  // anew.
  if (FPalette) {
    DeleteObject(FPalette);
    FPalette = nullptr;
  }
}

// --- Assignment -------------------------------------------------------------------------------

void TqvBitmap::AssignFromBitmap(TBitmap* Bitmap) {
  int W = Bitmap->Width(), H = Bitmap->Height();
  FreeImage();
  if (W <= 0 || H <= 0) return;
  std::uint8_t* NewBits = nullptr;
  FSection.Reset(NewSection(W, H, NewBits));
  if (FSection.Get() == nullptr) return;
  FBits = NewBits;
  BITMAPINFO Info = TopDownBitmapInfo(W, H, 24);
  {
    TWindowDC Screen;
    // GDI converts the bitmap's own depth to 24 bits here, straight into the new section.
    GetDIBits(Screen, Bitmap->Handle(), 0, UINT(H), FBits, &Info, DIB_RGB_COLORS);
  }
  int Bits = Bitmap->BitsPerPixel();
  // Asks for a halftone palette when the screen has fewer bits than the picture, such as 24 bits
  // on an 8-bit screen.
  FPaletteHints[1] = ScreenBitsPerPixel() < Bits;
  // PixelFormat only remembers the source's depth, for AssignToBitmap to give back; the bits held
  // here are 24-bit whatever it says.
  switch (Bits) {
    case 1: PixelFormat = pf1bit; break;
    case 4: PixelFormat = pf4bit; break;
    case 8: PixelFormat = pf8bit; break;
    case 16: PixelFormat = pf16bit; break;
    case 32: PixelFormat = pf32bit; break;
    default: PixelFormat = pf24bit; break;
  }
  std::vector<TColor> Table = Bitmap->ColorTable();
  FPaletteHints[0] = !Table.empty();
  for (std::size_t i = 0; i < Table.size() && i < 256; ++i) {
    COLORREF C = COLORREF(Table[i]);
    FColorTable[i] = RGBQUAD{GetBValue(C), GetGValue(C), GetRValue(C), 0};
  }
  // Comes last because its Changed call lets the links see the image, which by then has its
  // pixels, hints and format.
  SetupImage();
}

void TqvBitmap::AssignFromGraphic(TGraphic* Graphic) {
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Graphic->Width(), Graphic->Height());
  // Any graphic that can draw itself is accepted this way; the result counts as a 24-bit picture
  // without a colour table of its own.
  Bitmap.Canvas()->Draw(0, 0, Graphic);
  AssignFromBitmap(&Bitmap);
}

void TqvBitmap::AssignFromPersistent(TPersistent* Source) {
  TBitmap Bitmap;
  Bitmap.Assign(Source);
  AssignFromBitmap(&Bitmap);
}

void TqvBitmap::AssignToBitmap(TBitmap* Bitmap) {
  Bitmap->SetPixelFormat(PixelFormat == pfCustom || PixelFormat == pfDevice ? pf24bit : PixelFormat);
  Bitmap->SetSize(FWidth, FHeight);
  if (FPaletteHints[0]) {
    std::vector<TColor> Table;
    for (const RGBQUAD& Q : FColorTable) Table.push_back(TColor(RGB(Q.rgbRed, Q.rgbGreen, Q.rgbBlue)));
    if (Bitmap->BitsPerPixel() <= 8) {
      // FColorTable has 256 entries, so the table is cut to what the depth can use: 16 for 4 bits
      // per pixel.
      Table.resize(std::size_t(1) << Bitmap->BitsPerPixel());
      Bitmap->SetColorTable(Table);
    }
  }
  // While this is set Draw skips the mask, so pixels of the key colour are copied too instead of
  // being left out. The guard clears it even when Draw throws.
  FAssigning = true;
  TScopeGuard Restore([&] { FAssigning = false; });
  Draw(Bitmap->Canvas(), Rect(0, 0, FWidth, FHeight));
}

void TqvBitmap::Assign(TPersistent* Source) {
  if (auto* Bitmap = dynamic_cast<TBitmap*>(Source)) {
    if (!Bitmap->Empty()) {
      PixelFormat = Bitmap->PixelFormat();
      AssignFromBitmap(Bitmap);
      SetTransparent(Bitmap->Transparent());
    } else {
      FreeImage();
      Changed(this);
    }
    return;
  }
  if (Source == nullptr) {
    FreeImage();
    Changed(this);
    return;
  }
  auto* Graphic = dynamic_cast<TGraphic*>(Source);
  // Another TqvBitmap, or a source that is no graphic, is left to the inherited Assign; the
  // remaining graphics are painted by AssignFromGraphic.
  if (Graphic == nullptr || dynamic_cast<TqvBitmap*>(Source) != nullptr) {
    TGraphic::Assign(Source);
    return;
  }
  AssignFromGraphic(Graphic);
}

void TqvBitmap::AssignTo(TPersistent* Dest) {
  if (auto* Bitmap = dynamic_cast<TBitmap*>(Dest)) {
    AssignToBitmap(Bitmap);
    Bitmap->SetTransparent(Transparent());
    if (FTransparentKey != clNone) Bitmap->SetTransparentColor(FTransparentKey);
    return;
  }
  if (auto* Target = dynamic_cast<TqvBitmap*>(Dest)) {
    if (Empty()) {
      Target->FreeImage();
      Target->Changed(Target);
      return;
    }
    // CreateImage would report a white image with half of the settings; muted, the target reports
    // once, after everything is copied.
    Target->MuteChanges = true;
    {
      TScopeGuard Unmute([&] { Target->MuteChanges = false; });
      Target->UseImagePalette = UseImagePalette;
      Target->UseHalftonePalette = UseHalftonePalette;
      Target->CreateImage(FWidth, FHeight);
      GdiFlush();
      // Both images have the same size and hence the same pitch, so one copy takes every row with
      // its padding.
      if (Target->FBits) std::memcpy(Target->FBits, FBits, std::size_t(FSize));
      Target->SetTransparent(Transparent());
      Target->StretchSmoothly = StretchSmoothly;
      Target->FTransparentKey = FTransparentKey;
      Target->PixelFormat = PixelFormat;
      std::memcpy(Target->FColorTable, FColorTable, sizeof(FColorTable));
      Target->FPaletteHints[0] = FPaletteHints[0];
      Target->FPaletteHints[1] = FPaletteHints[1];
    }
    Target->Changed(Target);
    return;
  }
  TGraphic::AssignTo(Dest);
}

// The stream holds what TBitmap reads and writes. Loading ends in Assign, so the pixel format and
// transparency come from the loaded bitmap.
void TqvBitmap::LoadFromStream(TStream* Stream) {
  TBitmap Bitmap;
  Bitmap.LoadFromStream(Stream);
  Assign(&Bitmap);
}

void TqvBitmap::SaveToStream(TStream* Stream) {
  TBitmap Bitmap;
  AssignTo(&Bitmap);
  Bitmap.SaveToStream(Stream);
}

// --- Drawing ----------------------------------------------------------------------------------

void TqvBitmap::StretchInto(TqvBitmap& Target) const {
  // The target must have its size already. Its pixels are overwritten without a Changed call,
  // which is left to the caller.
  int TW = Target.FWidth, TH = Target.FHeight;
  if (TW == 0 || TH == 0 || FSection.Get() == nullptr) return;
  GdiFlush();
  if (TW == FWidth && TH == FHeight) {
    std::memcpy(Target.FBits, FBits, std::size_t(FSize));
    return;
  }
  // Steps and fractions in 15-bit fixed point.
  const int One = 32768;
  // The step spreads FWidth - 1 over the target's width: 3 pixels onto 4 give 2 * 32768 / 4 =
  // 16384, so the targets read at 0, 0.5, 1 and 1.5. The product fits a 32-bit int for sides up to
  // 65536.
  int SX = ((FWidth - 1) * One) / TW;
  int SY = ((FHeight - 1) * One) / TH;
  for (int j = 0; j < TH; ++j) {
    int Y = j * SY;
    int Row0 = Y / One;
    int FY = Y % One;
    // The last row is its own neighbour, so nothing past the image is read; Col1 does the same for
    // columns.
    int Row1 = Row0 + 1 < FHeight ? Row0 + 1 : Row0;
    int WY = One - FY;
    const std::uint8_t* Line0 = FRows[std::size_t(Row0)];
    const std::uint8_t* Line1 = FRows[std::size_t(Row1)];
    std::uint8_t* Out = Target.FRows[std::size_t(j)];
    for (int i = 0; i < TW; ++i) {
      int X = i * SX;
      int Col0 = X / One;
      int FX = X % One;
      int Col1 = Col0 + 1 < FWidth ? Col0 + 1 : Col0;
      // These products split the weights among four pixels so that they add up to 32768. Halfway
      // both ways, FX = FY = 16384, each weight is 8192, a quarter.
      int FXWY = int((long long)FX * WY / One);
      int FXFY = int((long long)FX * FY / One);
      for (int c = 0; c < 3; ++c) {
        long long P00 = Line0[3 * Col0 + c], P01 = Line0[3 * Col1 + c];
        long long P10 = Line1[3 * Col0 + c], P11 = Line1[3 * Col1 + c];
        long long V = (P00 * (WY - FXWY) + P01 * FXWY + P10 * (FY - FXFY) + P11 * FXFY) / One;
        Out[3 * i + c] = qvClampByte(int(V));
      }
    }
  }
}

void TqvBitmap::SmoothStretchDraw(TCanvas* ACanvas, const TRect& Rect) {
  if (Rect.Width() <= 0 || Rect.Height() <= 0 || Empty()) return;
  TqvBitmap Stretched;
  Stretched.CreateImage(Rect.Width(), Rect.Height());
  StretchInto(Stretched);
  Stretched.SetTransparent(Transparent());
  // The mask is made from the stretched pixels, so those blended with the key colour no longer
  // match it and are drawn.
  Stretched.FTransparentKey = FTransparentKey;
  if (Transparent()) Stretched.TransparentDraw(ACanvas, Rect);
  else BitBlt(ACanvas->Handle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Stretched.FDC, 0, 0, SRCCOPY);
}

void TqvBitmap::StretchDrawImage(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  if (Transparent()) {
    TqvBitmap Stretched;
    Stretched.CreateImage(Rect.Width(), Rect.Height());
    if (Stretched.Empty()) return;
    // This mode drops rows and columns instead of blending them, so the key colour stays exact and
    // the mask still finds it.
    SetStretchBltMode(Stretched.FDC, COLORONCOLOR);
    StretchBlt(Stretched.FDC, 0, 0, Rect.Width(), Rect.Height(), FDC, 0, 0, FWidth, FHeight, SRCCOPY);
    GdiFlush();
    Stretched.SetTransparent(true);
    Stretched.FTransparentKey = FTransparentKey;
    Stretched.TransparentDraw(ACanvas, Rect);
    return;
  }
  HDC Target = ACanvas->Handle();
  int OldMode = SetStretchBltMode(Target, COLORONCOLOR);
  StretchBlt(Target, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FDC, 0, 0, FWidth, FHeight,
             ACanvas->CopyMode());
  // The context belongs to the caller's canvas, so its mode is put back.
  SetStretchBltMode(Target, OldMode);
}

void TqvBitmap::TileDraw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HPALETTE Old = nullptr;
  SelectOwnPalette(ACanvas, Old);
  // The palette is selected once for all tiles; without this flag each Draw would select it and
  // delete it again.
  FSkipPalette = true;
  TScopeGuard Restore([&] {
    FSkipPalette = false;
    ReleaseOwnPalette(ACanvas, Old);
  });
  // Tiles start at the top left corner and are drawn whole, so the last ones can reach past Rect:
  // 40-pixel tiles over a width of 100 end at 120.
  for (int y = Rect.Top; y < Rect.Bottom; y += FHeight)
    for (int x = Rect.Left; x < Rect.Right; x += FWidth) Draw(ACanvas, Bounds(x, y, FWidth, FHeight));
}

void TqvBitmap::BuildMask() {
  if (FMask.Get() || Empty()) return;
  TqvBitmap Copy;
  // MaskOfColor overwrites pixels, so it works on a copy.
  Copy.Assign(this);
  GdiFlush();
  // Without a key colour the top left pixel supplies it.
  TColor Key = FTransparentKey == clNone ? PixelColor(0, 0) : FTransparentKey;
  Copy.MaskOfColor(Key);
  // Monochrome: the copy's white pixels (the image, the source's background colour) become 1,
  // its black ones (the key colour) 0.
  HBITMAP Mono = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  {
    TBitmapDC MonoDC(Mono);
    SetBkColor(Copy.FDC, RGB(255, 255, 255));
    BitBlt(MonoDC, 0, 0, FWidth, FHeight, Copy.FDC, 0, 0, SRCCOPY);
  }
  FMask.Reset(Mono);
}

// Nothing is scaled here: the callers pass a Rect of the image's own size.
void TqvBitmap::TransparentDraw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  BuildMask();
  int W = Rect.Width(), H = Rect.Height();
  HDC Target = ACanvas->Handle();
  // The target area, combined with the image through the mask, then copied back.
  TOwnedBitmap Work(CreateCompatibleBitmap(Target, W, H));
  TBitmapDC WorkDC(Work, Target);
  // Working on a copy of the target keeps the steps between the two XORs off the screen.
  BitBlt(WorkDC, 0, 0, W, H, Target, Rect.Left, Rect.Top, SRCCOPY);
  TBitmapDC MaskDC(FMask);
  // In a copy from monochrome to colour, 0 bits take the text colour and 1 bits the background
  // colour, so the mask arrives as pure black and white.
  COLORREF OldText = SetTextColor(WorkDC, RGB(0, 0, 0));
  COLORREF OldBack = SetBkColor(WorkDC, RGB(255, 255, 255));
  BitBlt(WorkDC, 0, 0, W, H, FDC, 0, 0, SRCINVERT);
  // Where the mask is white (the image) the work area is cleared, so the second XOR leaves the
  // image; where it is black (the key colour) image XOR target XOR image gives the target back.
  BitBlt(WorkDC, 0, 0, W, H, MaskDC, 0, 0, 0x00220326 /* DSna */);
  BitBlt(WorkDC, 0, 0, W, H, FDC, 0, 0, SRCINVERT);
  SetTextColor(WorkDC, OldText);
  SetBkColor(WorkDC, OldBack);
  BitBlt(Target, Rect.Left, Rect.Top, W, H, WorkDC, 0, 0, SRCCOPY);
}

void TqvBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HPALETTE Old = nullptr;
  if (!FSkipPalette) SelectOwnPalette(ACanvas, Old);
  TScopeGuard Restore([&] {
    if (!FSkipPalette) ReleaseOwnPalette(ACanvas, Old);
  });
  // Both stretching methods handle transparency themselves, so the mask is considered below only
  // for an unscaled draw.
  if (Rect.Width() != FWidth || Rect.Height() != FHeight) {
    if (StretchSmoothly) SmoothStretchDraw(ACanvas, Rect);
    else StretchDrawImage(ACanvas, Rect);
  } else if (Transparent() && !FAssigning) {
    TransparentDraw(ACanvas, Rect);
  } else {
    GdiFlush();
    BitBlt(ACanvas->Handle(), Rect.Left, Rect.Top, FWidth, FHeight, FDC, 0, 0, ACanvas->CopyMode());
  }
}

// --- Pixel effects ----------------------------------------------------------------------------

template <class F>
void TqvBitmap::ForEachPixel(F Op) {
  if (Empty()) return;
  GdiFlush();
  for (int y = 0; y < FHeight; ++y) {
    // Starting each row from its pointer steps over the padding. Op gets the components in memory
    // order, blue first, and changes them in place.
    std::uint8_t* P = FRows[std::size_t(y)];
    for (int x = 0; x < FWidth; ++x, P += 3) Op(P[0], P[1], P[2]);
  }
  Changed(this);
}

void TqvBitmap::Lightness(int Amount) {
  std::uint8_t Table[256];
  for (int i = 0; i < 256; ++i) {
    // Moves a value by Amount/256 of its distance to 255, or to 0 for a negative Amount: 100
    // becomes 100 + 77 = 177 with 128, and 100 - 50 = 50 with -128.
    int V = Amount <= 0 ? i - i * std::abs(Amount) / 256 : i + Amount * (255 - i) / 256;
    Table[i] = qvClampByte(V);
  }
  ForEachPixel([&](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    B = Table[B];
    G = Table[G];
    R = Table[R];
  });
}

void TqvBitmap::Contrast(int Amount) {
  auto One = [Amount](std::uint8_t& C) {
    int I = C;
    // Pushes values away from 128 by Amount/256 of their distance: with 128, 100 becomes 100 - 14
    // = 86 and 200 becomes 200 + 36 = 236. A negative Amount pulls them closer.
    C = qvClampByte(I < 127 ? I - std::abs(128 - I) * Amount / 256 : I + std::abs(128 - I) * Amount / 256);
  };
  ForEachPixel([&](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    One(B);
    One(G);
    One(R);
  });
}

void TqvBitmap::Saturation(int Amount) {
  ForEachPixel([&](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    // Taken before the components change, as all three are measured against the same gray.
    int Gray = B / 3 + G / 3 + R / 3;
    // 256 keeps the colour, 0 leaves only gray, and more than 256 strengthens it. With gray 100
    // and Amount 128, a component of 200 becomes 100 + 100 - 50 = 150.
    auto One = [&](std::uint8_t& C) { C = qvClampByte(Gray + (Amount * C / 256) - (Amount * Gray / 256)); };
    One(B);
    One(G);
    One(R);
  });
}

void TqvBitmap::AddColor(int Red, int Green, int Blue) {
  ForEachPixel([&](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    // Clamping stops at 0 and 255, where a plain byte would wrap round.
    B = qvClampByte(B + Blue);
    G = qvClampByte(G + Green);
    R = qvClampByte(R + Red);
  });
}

void TqvBitmap::Tint(int Red, int Green, int Blue) {
  bool HasKey = FTransparentKey != clNone;
  std::uint8_t KB = 0, KG = 0, KR = 0;
  if (HasKey) ColorToBGR(FTransparentKey, KB, KG, KR);
  // Arguments of 0 to 255 become shifts of -128 to 0: 255 leaves a component as it is, 128 takes
  // 64 off and 0 takes 128 off.
  int DB = HalfRoundedEven(Blue) - 128, DG = HalfRoundedEven(Green) - 128, DR = HalfRoundedEven(Red) - 128;
  ForEachPixel([&](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    // Pixels of the key colour stay exact, or a mask built later would miss them and they would be
    // drawn.
    if (HasKey && B == KB && G == KG && R == KR) return;
    B = qvClampByte(B + DB);
    G = qvClampByte(G + DG);
    R = qvClampByte(R + DR);
  });
}

void TqvBitmap::Tint(TColor Color) {
  COLORREF C = ColorToRGB(Color);
  Tint(GetRValue(C), GetGValue(C), GetBValue(C));
}

void TqvBitmap::GrayScale() {
  ForEachPixel([](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    // Each part is divided before adding, so the sum stays within a byte but can lose a little:
    // 255 three times gives 255, 100 three times gives 99.
    std::uint8_t Gray = std::uint8_t(B / 3 + G / 3 + R / 3);
    B = G = R = Gray;
  });
}

void TqvBitmap::Invert() {
  ForEachPixel([](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    B = std::uint8_t(255 - B);
    G = std::uint8_t(255 - G);
    R = std::uint8_t(255 - R);
  });
}

void TqvBitmap::MaskOfColor(TColor Color) {
  std::uint8_t KB, KG, KR;
  ColorToBGR(Color, KB, KG, KR);
  ForEachPixel([&](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    // BuildMask relies on this choice, black for the key and white for the rest, when it makes the
    // monochrome mask.
    std::uint8_t V = (B == KB && G == KG && R == KR) ? 0 : 255;
    B = G = R = V;
  });
}

// The new colour comes first. Only exact matches of the old one change; near shades stay.
void TqvBitmap::ReplaceColor(TColor NewColor, TColor OldColor) {
  std::uint8_t OB, OG, OR, NB, NG, NR;
  ColorToBGR(OldColor, OB, OG, OR);
  ColorToBGR(NewColor, NB, NG, NR);
  ForEachPixel([&](std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
    if (B == OB && G == OG && R == OR) {
      B = NB;
      G = NG;
      R = NR;
    }
  });
}

void TqvBitmap::Flip(bool Horizontal) {
  if (Empty()) return;
  GdiFlush();
  if (Horizontal) {
    for (int y = 0; y < FHeight; ++y) {
      std::uint8_t* Row = FRows[std::size_t(y)];
      // The two ends meet in the middle, so the middle column of an odd width stays in place. Rows
      // are swapped the same way below.
      for (int a = 0, b = FWidth - 1; a < b; ++a, --b)
        for (int c = 0; c < 3; ++c) std::swap(Row[3 * a + c], Row[3 * b + c]);
    }
  } else {
    std::vector<std::uint8_t> Temp(static_cast<std::size_t>(FPitch), 0);
    for (int a = 0, b = FHeight - 1; a < b; ++a, --b) {
      std::memcpy(Temp.data(), FRows[std::size_t(a)], std::size_t(FPitch));
      std::memcpy(FRows[std::size_t(a)], FRows[std::size_t(b)], std::size_t(FPitch));
      std::memcpy(FRows[std::size_t(b)], Temp.data(), std::size_t(FPitch));
    }
  }
  Changed(this);
}

void TqvBitmap::Blur(int Radius) {
  if (Empty()) return;
  GdiFlush();
  // Positions outside the image read the nearest edge pixel.
  auto At = [&](int X, int Y) {
    X = std::clamp(X, 0, FWidth - 1);
    Y = std::clamp(Y, 0, FHeight - 1);
    return FRows[std::size_t(Y)] + 3 * X;
  };
  // In place, row by row from the top: later pixels see the blurred earlier ones.
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      const std::uint8_t* A = At(x - Radius, y - Radius);
      const std::uint8_t* B = At(x + Radius, y - Radius);
      const std::uint8_t* C = At(x - Radius, y + Radius);
      const std::uint8_t* D = At(x + Radius, y + Radius);
      std::uint8_t* P = FRows[std::size_t(y)] + 3 * x;
      // Averages only the four corners at distance Radius, not the whole square: 10, 20, 30 and 40
      // give 25.
      for (int c = 0; c < 3; ++c) P[c] = std::uint8_t((A[c] + B[c] + C[c] + D[c]) / 4);
    }
  }
  Changed(this);
}

// Works from the widest radius down, each pass on the last one's result: 3 runs Blur(3), Blur(2),
// Blur(1), with a Changed call for each. Zero or less does nothing.
void TqvBitmap::BlurPasses(int Passes) {
  for (int r = Passes; r >= 1; --r) Blur(r);
}

void TqvBitmap::Sharpen(int Radius) {
  if (Empty()) return;
  GdiFlush();
  auto At = [&](int X, int Y) {
    X = std::clamp(X, 0, FWidth - 1);
    Y = std::clamp(Y, 0, FHeight - 1);
    return FRows[std::size_t(Y)] + 3 * X;
  };
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      std::uint8_t* P = FRows[std::size_t(y)] + 3 * x;
      for (int c = 0; c < 3; ++c) {
        int Sum = 0;
        for (int dy = -Radius; dy <= Radius; dy += Radius)
          for (int dx = -Radius; dx <= Radius; dx += Radius)
            if (dx != 0 || dy != 0) Sum += At(x + dx, y + dy)[c];
        if (Radius == 0) Sum = 8 * P[c];
        // This is twice the pixel less the mean of its eight neighbours: 100 among 80s gives 200 -
        // 80 = 120, while an even area stays as it is. Neighbours above and to the left are
        // already sharpened.
        P[c] = qvClampByte((256 * P[c] - 16 * Sum) / 128);
      }
    }
  }
  Changed(this);
}

void TqvBitmap::Emboss() {
  if (Empty()) return;
  GdiFlush();
  // The last row has none below it and is compared with this copy of itself.
  std::vector<std::uint8_t> LastRow(FRows[std::size_t(FHeight - 1)], FRows[std::size_t(FHeight - 1)] + FPitch);
  for (int y = 0; y < FHeight; ++y) {
    const std::uint8_t* Below = y + 1 < FHeight ? FRows[std::size_t(y + 1)] : LastRow.data();
    std::uint8_t* Row = FRows[std::size_t(y)];
    for (int x = 0; x < FWidth; ++x) {
      int Nx = x + 1 < FWidth ? x + 1 : x;
      // Averages the pixel with the inverse of its lower right neighbour: equal values give 127, a
      // flat gray, while 200 next to 100 gives (255 - 100 + 200) / 2 = 177.
      for (int c = 0; c < 3; ++c) Row[3 * x + c] = qvClampByte((255 - Below[3 * Nx + c] + Row[3 * x + c]) / 2);
    }
  }
  Changed(this);
}

void TqvBitmap::Spray(int Amount) {
  if (Empty() || Amount <= 0) return;
  GdiFlush();
  // Gives 0 for an empty range, which also avoids a modulo by zero when C is 0.
  auto Random = [&](int Below) { return Below <= 0 ? 0 : int(FRandom() % unsigned(Below)); };
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      int C = Random(Amount);
      // The offset runs from -(C - 1) to C, so C = 3 reaches from -2 to 3; the clamp keeps it
      // inside the image.
      int SX = std::clamp(x + C - Random(2 * C), 0, FWidth - 1);
      int SY = std::clamp(y + C - Random(2 * C), 0, FHeight - 1);
      // Reads the image as it stands, so a pixel already replaced can be picked up again.
      std::memcpy(FRows[std::size_t(y)] + 3 * x, FRows[std::size_t(SY)] + 3 * SX, 3);
    }
  }
  Changed(this);
}

void TqvBitmap::Wave(bool Wrap, int Amplitude, int RowPeriod, int ColumnPeriod) {
  // A zero period would divide by zero in the sines below.
  if (Empty() || RowPeriod == 0 || ColumnPeriod == 0) return;
  GdiFlush();
  TqvBitmap Source;
  Source.Assign(this);
  GdiFlush();
  // Without Wrap, places that no pixel is moved to stay white.
  std::memset(FBits, 0xFF, std::size_t(FSize));
  // The column pass reads this buffer while it writes FBits, so no moved pixel is read twice.
  std::vector<std::uint8_t> Shifted(std::size_t(FSize), 0xFF);
  // The remainder of a negative number is negative in C++, hence the added N: -3 in a width of 10
  // gives 7.
  auto Wrapped = [](int V, int N) { return ((V % N) + N) % N; };
  // Rows shifted horizontally.
  for (int y = 0; y < FHeight; ++y) {
    // The sine takes radians, so a full wave spans about 6.28 * RowPeriod rows. With Amplitude 10
    // and RowPeriod 20, row 31 shifts by 10.
    int Shift = int(std::lround(Amplitude * std::sin(double(y) / RowPeriod)));
    for (int x = 0; x < FWidth; ++x) {
      int T = x + Shift;
      if (Wrap) T = Wrapped(T, FWidth);
      else if (T < 0 || T >= FWidth) continue;
      std::memcpy(&Shifted[std::size_t(y) * std::size_t(FPitch) + 3 * std::size_t(T)], Source.FRows[std::size_t(y)] + 3 * x, 3);
    }
  }
  // Then columns shifted vertically.
  for (int x = 0; x < FWidth; ++x) {
    int Shift = int(std::lround(Amplitude * std::sin(double(x) / ColumnPeriod)));
    for (int y = 0; y < FHeight; ++y) {
      int T = y + Shift;
      if (Wrap) T = Wrapped(T, FHeight);
      else if (T < 0 || T >= FHeight) continue;
      std::memcpy(FRows[std::size_t(T)] + 3 * x, &Shifted[std::size_t(y) * std::size_t(FPitch) + 3 * std::size_t(x)], 3);
    }
  }
  Changed(this);
}

void TqvBitmap::Rotate(int CentreX, int CentreY, double Degrees) {
  if (Empty()) return;
  GdiFlush();
  TqvBitmap Source;
  Source.Assign(this);
  GdiFlush();
  // A negative coordinate stands for the middle of the image.
  double CX = CentreX < 0 ? FWidth / 2.0 : CentreX;
  double CY = CentreY < 0 ? FHeight / 2.0 : CentreY;
  std::uint8_t Fill[3];
  // The top left colour fills places whose source lies outside; the size stays the same, so
  // corners turned out of the image are lost.
  std::memcpy(Fill, Source.FRows[0], 3);
  // Negated because the loop goes from target to source, which gives every target pixel a value
  // and leaves no holes. Positive degrees turn clockwise: at 90, a pixel right of the centre reads
  // from above it.
  double Angle = -Degrees * 3.14159265358979323846 / 180.0;
  double Cos = std::cos(Angle), Sin = std::sin(Angle);
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      // The centre of the pixel, turned back about the centre onto the source.
      double DX = x + 0.5 - CX, DY = y + 0.5 - CY;
      // Rounds down rather than toward zero, so that -0.5 becomes -1 and counts as outside instead
      // of landing in column 0.
      int SX = int(std::floor(CX + DX * Cos - DY * Sin));
      int SY = int(std::floor(CY + DX * Sin + DY * Cos));
      std::uint8_t* P = FRows[std::size_t(y)] + 3 * x;
      if (SX >= 0 && SX < FWidth && SY >= 0 && SY < FHeight) std::memcpy(P, Source.FRows[std::size_t(SY)] + 3 * SX, 3);
      else std::memcpy(P, Fill, 3);
    }
  }
  Changed(this);
}
