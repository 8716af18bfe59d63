// This file implements TBitmap (a DIB section with its canvas, BMP files, masks and pixel
// formats) and the masked drawing shared by the graphics.
#include <algorithm>
#include <cstring>
#include <optional>

#include "Format.h"
#include "Graphics.h"
#include "PictureBounds.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "Streams.h"

namespace {

// Keeps a picture as a DIB section whose pixels can be reached both through GDI and directly
// through FBits, as bottom-up rows padded to four bytes. Loading, resizing, converting and copying
// all go through NewImage, which drops the old section and what was derived from it, then builds
// the new one. The canvas DC, the mask and the palette are made on demand; the DC must be given up
// before the section is selected elsewhere, and Changed discards the mask. GDI batches its
// drawing, so code that reads FBits flushes it first. Incoming DIBs have their layout checked by
// ReadDibLayout before an image is made.
constexpr int DeviceBitCount = 32;

// Rounds a row up to whole 32-bit words, as DIB rows require. Five pixels of 24 bits take 120
// bits: (120 + 31) / 32 = 4 words, so 16 bytes for 15 bytes of pixels.
int StrideOf(int Width, int BitCount) { return ((Width * BitCount + 31) / 32) * 4; }

// RGBQUAD stores blue first, so the arguments are swapped here and callers can write red, green,
// blue.
RGBQUAD Quad(int R, int G, int B) { return RGBQUAD{BYTE(B), BYTE(G), BYTE(R), 0}; }

// The colour tables given to a new format: black and white; the 16 standard colours; a 6x6x6
// cube followed by 40 grays.
std::vector<RGBQUAD> DefaultColors(int BitCount) {
  std::vector<RGBQUAD> c;
  if (BitCount == 1) {
    c = {Quad(0, 0, 0), Quad(255, 255, 255)};
  } else if (BitCount == 4) {
    c = {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
         Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(192, 192, 192),
         Quad(128, 128, 128), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
         Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
  } else if (BitCount == 8) {
    // Blue varies fastest, so a colour's index is 36r + 6g + b: r=1, g=2, b=3 gives index 51, the
    // colour (51, 102, 153). The steps of 51 run from 0 to 255 exactly.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) c.push_back(Quad(r * 51, g * 51, b * 51));
    // Dividing by 39 makes the last of the 40 grays pure white (39 * 255 / 39 = 255). With the 216
    // colours of the cube they fill the 256 entries.
    for (int i = 0; i < 40; ++i) c.push_back(Quad(i * 255 / 39, i * 255 / 39, i * 255 / 39));
  }
  // Depths above 8 bits fall through to an empty table, since their pixels hold colours and not
  // indexes.
  return c;
}

// A BITMAPINFO with room for 256 colours or three masks.
struct TBitmapInfo {
  BITMAPINFOHEADER Header;
  // Must directly follow the header, because GDI looks there for the colour table, or for the
  // three masks under BI_BITFIELDS.
  RGBQUAD Colors[256];
};

// Describes an image in the layout that NewImage creates and SaveToStream writes. Height is given
// as positive, which means bottom-up rows to GDI.
void FillInfo(TBitmapInfo& Info, int Width, int Height, int BitCount, bool Rgb565, const std::vector<RGBQUAD>& Colors) {
  std::memset(&Info, 0, sizeof(Info));
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = Width;
  Info.Header.biHeight = Height;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = WORD(BitCount);
  Info.Header.biCompression = Rgb565 ? BI_BITFIELDS : BI_RGB;
  Info.Header.biSizeImage = DWORD(StrideOf(Width, BitCount) * Height);
  if (Rgb565) {
    // Red, green and blue masks of the 5-6-5 layout. They take the place of a colour table, so
    // biClrUsed stays 0 here.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(Info.Colors, masks, sizeof(masks));
  } else if (BitCount <= 8) {
    // Caps the table at what the depth can index, which also keeps the copy within Colors: at most
    // 16 entries for 4 bits and 256 for 8.
    std::size_t n = std::min<std::size_t>(Colors.size(), std::size_t(1) << BitCount);
    Info.Header.biClrUsed = DWORD(n);
    std::copy_n(Colors.begin(), n, Info.Colors);
  }
}

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic("L'image bitmap n'est pas valide"_a); }

template <class T>
T ReadLE(const std::uint8_t* P) {
  T v;
  std::memcpy(&v, P, sizeof(T));
  return v;
}

// What the header of a packed DIB says of its image. Its fields lie in the DIB's first
// kDibHeadBytes bytes: the header, and the masks that may follow one of 40 bytes.
constexpr std::size_t kDibHeadBytes = 52;

// The offsets count from the start of the DIB, not from the start of a BMP file. The default
// EntrySize suits headers of 40 bytes or more; ReadDibLayout sets it to 3 for the 12-byte one.
struct TDibLayout {
  int Width = 0;
  int Height = 0;  // positive; TopDown says which row comes first
  bool TopDown = false;
  int BitCount = 0;
  DWORD Compression = BI_RGB;
  DWORD Masks[3] = {0, 0, 0};
  std::size_t TableOffset = 0;  // the colour table, after the header and any masks
  std::size_t TableEntries = 0;
  std::size_t EntrySize = 4;
  std::size_t BitsOffset = 0;

  bool RunLength() const { return Compression == BI_RLE8 || Compression == BI_RLE4; }
  int Stride() const { return StrideOf(Width, BitCount); }
};

// Reads the layout of a packed DIB of Size bytes from Head, its first min(Size, kDibHeadBytes)
// bytes, its bits at BitsOffset (0: right after the colour table). A layout that cannot be read,
// or whose rows of pixels are not all within the Size bytes, is an invalid bitmap: refused before
// the rest of its bytes are read and before its image is made, so that a picture short of its rows
// costs nothing of its size.
TDibLayout ReadDibLayout(const std::uint8_t* Head, std::size_t Size, std::size_t BitsOffset) {
  // Twelve bytes is the smallest header there is. Size is the length of the whole DIB while Head
  // may hold just its beginning, so the field reads below must stay under kDibHeadBytes.
  if (Size < 12) InvalidBitmap();
  TDibLayout d;
  const DWORD headerSize = ReadLE<DWORD>(Head);
  DWORD clrUsed = 0;
  d.TableOffset = headerSize;
  // The old 12-byte header has 16-bit dimensions, no compression field and no colour count, so
  // Compression stays BI_RGB and the table is taken as full. Its colours are three bytes each.
  if (headerSize == 12) {
    d.Width = ReadLE<std::uint16_t>(Head + 4);
    d.Height = ReadLE<std::int16_t>(Head + 6);
    if (ReadLE<std::uint16_t>(Head + 8) != 1) InvalidBitmap();
    d.BitCount = ReadLE<std::uint16_t>(Head + 10);
    d.EntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= Size) {
    d.Width = ReadLE<std::int32_t>(Head + 4);
    d.Height = ReadLE<std::int32_t>(Head + 8);
    if (ReadLE<std::uint16_t>(Head + 12) != 1) InvalidBitmap();
    d.BitCount = ReadLE<std::uint16_t>(Head + 14);
    d.Compression = ReadLE<DWORD>(Head + 16);
    clrUsed = ReadLE<DWORD>(Head + 32);
    if (d.Compression == BI_BITFIELDS) {
      // After a 40-byte header the masks come as a separate block and push the colour table from
      // 40 to 52. A header of 52 bytes or more holds them inside, also at offset 40, so one copy
      // below serves both cases.
      if (headerSize < 52) {
        if (Size < 40 + sizeof(d.Masks)) InvalidBitmap();
        d.TableOffset += sizeof(d.Masks);
      }
      std::memcpy(d.Masks, Head + 40, sizeof(d.Masks));
    }
  } else {
    InvalidBitmap();
  }
  const int bits = d.BitCount;
  const DWORD compression = d.Compression;
  const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  // Each compression is tied to the depths it can describe: RLE8 to 8 bits, RLE4 to 4, and bit
  // fields to 16 or 32.
  const bool knownCompression = compression == BI_RGB || (compression == BI_RLE8 && bits == 8) ||
                                (compression == BI_RLE4 && bits == 4) ||
                                (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
  if (d.Width < 0 || d.Height == 0 || !knownDepth || !knownCompression) InvalidBitmap();
  // Must come before std::abs and Stride: it rules out the most negative integer, which has no
  // positive counterpart, and keeps Width * BitCount within an int (0x8000 * 32 is 1048576).
  if (d.Width > 0x8000 || d.Height > 0x8000 || d.Height < -0x8000) InvalidBitmap();
  d.TopDown = d.Height < 0;
  d.Height = std::abs(d.Height);

  if (bits <= 8) {
    // A count of 0 means a full table, and a count at or above the full size is cut down to it.
    // For 8 bits, 16 gives 16 entries, while 0 or 300 gives 256.
    d.TableEntries = clrUsed && clrUsed < (1u << bits) ? clrUsed : (std::size_t(1) << bits);
    if (d.TableOffset + d.TableEntries * d.EntrySize > Size) InvalidBitmap();
  }
  d.BitsOffset = BitsOffset ? BitsOffset : d.TableOffset + d.TableEntries * d.EntrySize;
  // Needed before the subtraction below, which is unsigned and would wrap to a huge size if the
  // offset lay past the end.
  if (d.BitsOffset > Size) InvalidBitmap();
  // Run-length data is weighed once it is read (PictureBounds); rows of pixels must all be there.
  if (!d.RunLength() && Size - d.BitsOffset < std::size_t(d.Stride()) * std::size_t(d.Height)) InvalidBitmap();
  return d;
}

}  // namespace

// --- Masked drawing -----------------------------------------------------------------------------

namespace GraphicsDetail {

// dest ^= src; dest &= ~mask (the mask expands to black where opaque); dest ^= src: the
// transparent pixels keep the destination, the others become the source.
void MaskedStretch(HDC Dest, const TRect& DestRect, HDC Src, const TRect& SrcRect, HBITMAP Mask) {
  // For a one-bit source GDI paints 0 bits in the text colour and 1 bits in the background colour
  // of Dest. Black and white therefore make the AND clear the opaque pixels and keep the
  // transparent ones.
  TBitmapDC mask(Mask);
  COLORREF oldText = ::SetTextColor(Dest, RGB(0, 0, 0));
  COLORREF oldBk = ::SetBkColor(Dest, RGB(255, 255, 255));
  // COLORONCOLOR drops surplus rows and columns instead of combining them. The two XOR passes then
  // take the same source pixels and cancel out where the mask keeps the destination.
  int oldMode = ::SetStretchBltMode(Dest, COLORONCOLOR);
  int dx = DestRect.Left, dy = DestRect.Top, dw = DestRect.Width(), dh = DestRect.Height();
  int sx = SrcRect.Left, sy = SrcRect.Top, sw = SrcRect.Width(), sh = SrcRect.Height();
  ::StretchBlt(Dest, dx, dy, dw, dh, Src, sx, sy, sw, sh, SRCINVERT);
  ::StretchBlt(Dest, dx, dy, dw, dh, mask, sx, sy, sw, sh, SRCAND);
  ::StretchBlt(Dest, dx, dy, dw, dh, Src, sx, sy, sw, sh, SRCINVERT);
  ::SetStretchBltMode(Dest, oldMode);
  ::SetBkColor(Dest, oldBk);
  ::SetTextColor(Dest, oldText);
}

}  // namespace GraphicsDetail

// --- TBitmapCanvas ------------------------------------------------------------------------------

// The canvas of a bitmap: a memory DC that selects the bitmap while the canvas is in use.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {
    // Drawing reported by the canvas reaches TBitmap::Changed through this event, and that is how
    // the cached mask is dropped after painting.
    OnChange = TNotifyEvent(this, &TBitmapCanvas::ImageChanged);
  }
  ~TBitmapCanvas() override { FreeContext(); }

  void FreeContext() {
    if (!FDC) return;
    // The canvas lets go of its handle before the DC is destroyed, so it is not left holding a
    // dead one.
    SetHandle(nullptr);
    FDC.reset();
  }

 protected:
  void CreateHandle() override {
    // Selects the bitmap into a fresh memory DC. It stays selected until FreeContext, and a bitmap
    // can be in one DC at a time, so TBitmap calls FreeContext before selecting the section
    // elsewhere.
    FDC.emplace(FBitmap->FHandle);
    if (!*FDC) {
      // Emptied before the throw, so that FreeContext does not take the failed DC for one in use.
      FDC.reset();
      throw EOutOfResources("Ressources système insuffisantes"_a);
    }
    SetHandle(*FDC);
  }

 private:
  void ImageChanged(TObject*) { FBitmap->Changed(FBitmap); }

  TBitmap* FBitmap;
  std::optional<TBitmapDC> FDC;  // while the canvas is in use
};

// --- TBitmap ------------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TBitmap)

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first, and with it the DC that selects the bitmap; the handle members are
  // destroyed after this body.
  delete FCanvas;
}

TCanvas* TBitmap::Canvas() {
  // Created on first use and kept for the life of the bitmap. FreeContext takes away its DC but
  // not the object, so pointers to the canvas remain valid when the image is replaced.
  if (!FCanvas) FCanvas = new TBitmapCanvas(this);
  return FCanvas;
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

void TBitmap::FreeMask() { FMaskHandle.Reset(); }

void TBitmap::FreePalette() { FPalette.Reset(); }

void TBitmap::Changed(TObject* Sender) {
  // The mask is derived from the pixels and the transparent colour, so it is dropped before
  // listeners hear of the change and perhaps draw again.
  FreeMask();
  inherited::Changed(Sender);
}

// Replaces the image. Bits, when given, must hold bottom-up rows of StrideOf(AWidth, BitCount)
// bytes and must not belong to the section still held in FHandle, which is freed before the copy.
// FDevice is left as it was for the caller to set, and calling Changed is also up to the caller.
void TBitmap::NewImage(int AWidth, int AHeight, int BitCount, bool Rgb565, const std::vector<RGBQUAD>& Colors,
                       const void* Bits, bool Whiten) {
  FreeContext();
  FreeMask();
  FreePalette();
  FHandle.Reset();
  FBits = nullptr;
  FBitCount = BitCount;
  FRgb565 = Rgb565 && BitCount == 16;
  // The conditional yields a fresh copy, so callers may pass FColors itself as Colors.
  FColors = BitCount <= 8 ? Colors : std::vector<RGBQUAD>();
  if (AWidth <= 0 || AHeight <= 0) {
    // No image yet; a side already given is kept for when the other one comes (a width set
    // before the height).
    FWidth = std::max(AWidth, 0);
    FHeight = std::max(AHeight, 0);
    FStride = 0;
    return;
  }
  TBitmapInfo info;
  FillInfo(info, AWidth, AHeight, BitCount, FRgb565, FColors);
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) {
    // Leaves an empty bitmap behind, with no size that would disagree with the missing handle.
    FWidth = FHeight = FStride = 0;
    throw EOutOfResources("Ressources système insuffisantes"_a);
  }
  FHandle.Reset(section);
  FBits = static_cast<std::uint8_t*>(bits);
  FWidth = AWidth;
  FHeight = AHeight;
  FStride = StrideOf(AWidth, BitCount);
  if (Bits) {
    std::memcpy(FBits, Bits, std::size_t(FStride) * std::size_t(FHeight));
  } else if (Whiten) {
    TBitmapDC dc(FHandle);
    ::PatBlt(dc, 0, 0, FWidth, FHeight, WHITENESS);
    ::GdiFlush();
  }
}

void TBitmap::Convert(int BitCount, bool Rgb565, const std::vector<RGBQUAD>& Colors) {
  // With no image there are no pixels to convert: the format is just noted, and the next NewImage
  // made with these fields uses it.
  if (!FHandle) {
    FBitCount = BitCount;
    FRgb565 = Rgb565 && BitCount == 16;
    FColors = BitCount <= 8 ? Colors : std::vector<RGBQUAD>();
    return;
  }
  FreeContext();
  TOwnedBitmap old(FHandle.Release());  // kept alive for the copy below
  int w = FWidth, h = FHeight;
  try {
    NewImage(w, h, BitCount, Rgb565, Colors, nullptr);
  } catch (...) {
    FHandle = std::move(old);
    throw;
  }
  {
    // The copy between the two sections does the conversion: GDI reads the old pixels through
    // their own table and matches them to the new format.
    TBitmapDC src(old);
    TBitmapDC dst(FHandle);
    // Towards one bit per pixel, white stays white and every other colour turns black.
    ::SetBkColor(src, RGB(255, 255, 255));
    ::BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
  }
  ::GdiFlush();
}

void TBitmap::CopyFromHandle(HBITMAP Source) {
  DIBSECTION ds = {};
  // The number of bytes returned tells the kinds apart: a DIB section fills the whole DIBSECTION,
  // a device bitmap just the BITMAP at its start.
  int got = ::GetObjectA(Source, sizeof(ds), &ds);
  if (got < int(sizeof(BITMAP))) throw EInvalidGraphic("Handle de bitmap non valide");
  int w = ds.dsBm.bmWidth, h = std::abs(ds.dsBm.bmHeight);
  int bitCount = ds.dsBm.bmBitsPixel * ds.dsBm.bmPlanes;
  bool isSection = got == int(sizeof(DIBSECTION));
  bool rgb565 = false;
  // Of the 16-bit layouts, a section whose green mask is 0x07E0 is kept as 5-6-5. The others,
  // device bitmaps included, are fetched as 5-5-5, which GDI converts to. Unusual depths become 32
  // bits.
  if (bitCount == 16) rgb565 = isSection && ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0;
  else if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) bitCount = 32;
  TBitmapInfo info;
  FillInfo(info, w, h, bitCount, rgb565, {});
  if (bitCount <= 8) info.Header.biClrUsed = 0;  // GetDIBits fills the whole table
  std::vector<std::uint8_t> bits(std::size_t(StrideOf(w, bitCount)) * std::size_t(h));
  int lines = ::GetDIBits(TOwnedDC::Compatible(), Source, 0, UINT(h), bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                          DIB_RGB_COLORS);
  if (lines != h) throw EInvalidGraphic("Handle de bitmap non valide");
  std::vector<RGBQUAD> colors;
  if (bitCount <= 8) colors.assign(info.Colors, info.Colors + (1 << bitCount));
  // The pixels go into a section of our own, so Source is just read and stays with whoever owns
  // it.
  NewImage(w, h, bitCount, rgb565, colors, bits.data());
  // Set after NewImage, which leaves this flag alone. Device bitmaps of up to 8 bits report their
  // depth instead.
  FDevice = !isSection && bitCount > 8;
}

HBITMAP TBitmap::Handle() { return FHandle; }

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  if (Value) {
    // Takes Value over: the owner holds it while its pixels are copied into a new section.
    // Handle() afterwards returns that new section, not Value.
    TOwnedBitmap given(Value);
    CopyFromHandle(given);
  } else {
    NewImage(0, 0, FBitCount, FRgb565, FColors, nullptr);
  }
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
  if (!FHandle) return nullptr;
  FreeContext();
  HBITMAP released = FHandle.Release();  // NewImage must not free it
  GdiFlush();
  // FBits still points into the released section, which now belongs to the caller and is alive.
  // The pointer is passed by value, so NewImage can clear the field and still copy from it; the
  // flush above makes pending drawing part of the copy.
  NewImage(FWidth, FHeight, FBitCount, FRgb565, FColors, FBits);
  return released;
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == HandleType()) return;
  // Both kinds are stored as a DIB section; bmDDB just selects the pfDevice format, which is 32
  // bits with FDevice set.
  SetPixelFormat(Value == bmDDB ? pfDevice : pf32bit);
}

TPixelFormat TBitmap::PixelFormat() const {
  // Tested before the depth, because a device bitmap has the same 32-bit storage as pf32bit and
  // would be reported as such.
  if (FDevice) return pfDevice;
  switch (FBitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return FRgb565 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
  }
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  int bitCount = DeviceBitCount;
  switch (Value) {
    case pf1bit: bitCount = 1; break;
    case pf4bit: bitCount = 4; break;
    case pf8bit: bitCount = 8; break;
    case pf15bit:
    case pf16bit: bitCount = 16; break;
    case pf24bit: bitCount = 24; break;
    case pf32bit: bitCount = 32; break;
    case pfDevice: bitCount = DeviceBitCount; break;
    case pfCustom: throw EInvalidGraphicOperation("Format de pixel non pris en charge");
  }
  if (Value == PixelFormat()) return;
  bool rgb565 = Value == pf16bit;
  // Pixels are converted when the storage really differs. Going from pf32bit to pfDevice changes
  // the flag alone, while pf15bit to pf16bit converts although both are 16 bits deep.
  if (bitCount != FBitCount || rgb565 != FRgb565) Convert(bitCount, rgb565, DefaultColors(bitCount));
  FDevice = Value == pfDevice;
  Changed(this);
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  SetPixelFormat(Value ? pf1bit : pfDevice);
}

std::vector<TColor> TBitmap::ColorTable() const {
  std::vector<TColor> result;
  for (const RGBQUAD& q : FColors) result.push_back(RGBToColor(q.rgbRed, q.rgbGreen, q.rgbBlue));
  return result;
}

void TBitmap::SetColorTable(const std::vector<TColor>& Colors) {
  if (FBitCount > 8) throw EInvalidGraphicOperation("Ce format de pixel n'a pas de table de couleurs");
  // The table gets its full size whatever is given: three colours for a 4-bit image leave the
  // other 13 entries black, and surplus colours are ignored.
  std::vector<RGBQUAD> table(std::size_t(1) << FBitCount, Quad(0, 0, 0));
  for (std::size_t i = 0; i < Colors.size() && i < table.size(); ++i) {
    COLORREF c = ColorToRGB(Colors[i]);
    table[i] = Quad(GetRValue(c), GetGValue(c), GetBValue(c));
  }
  FColors = table;
  // The palette is built from FColors, so the cached one is out of date; Palette() makes it again
  // on demand.
  FreePalette();
  if (FHandle) {
    // SetDIBColorTable works on the section selected in a DC, so the canvas must give the bitmap
    // up before the temporary DC takes it.
    FreeContext();
    TBitmapDC dc(FHandle);
    ::SetDIBColorTable(dc, 0, UINT(table.size()), table.data());
  }
  Changed(this);
}

void* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= FHeight) throw ERangeError("Indice de ligne de balayage hors limites");
  ::GdiFlush();
  // Writing through the pointer changes the image: the cached mask no longer holds.
  FreeMask();
  // Row 0 is the top of the picture but the last row in memory: with 10 rows it lies at 9 *
  // FStride. The pointer holds until the section is replaced, for example by a new size or format.
  return FBits + std::size_t(FHeight - 1 - Row) * std::size_t(FStride);
}

// Reads straight from memory without checking X and Y, so it needs an image and coordinates inside
// it. Callers flush GDI first. The result has a zero high byte and compares directly with what
// ColorToRGB gives.
COLORREF TBitmap::PixelRGB(int X, int Y) const {
  const std::uint8_t* row = FBits + std::size_t(FHeight - 1 - Y) * std::size_t(FStride);
  auto fromTable = [&](unsigned Index) -> COLORREF {
    // The table may be shorter than the depth allows, as with a file that stores fewer colours; an
    // index past its end reads as black.
    if (Index >= FColors.size()) return 0;
    return RGB(FColors[Index].rgbRed, FColors[Index].rgbGreen, FColors[Index].rgbBlue);
  };
  switch (FBitCount) {
    // The leftmost pixel is the highest bit: X = 10 is in byte 1, shifted right by 5.
    case 1: return fromTable((row[X / 8] >> (7 - X % 8)) & 1);
    // The even pixel of a pair sits in the high half of the byte: X = 3 is the low half of byte 1.
    case 4: return fromTable((row[X / 2] >> (X % 2 ? 0 : 4)) & 0xF);
    case 8: return fromTable(row[X]);
    case 16: {
      unsigned v = ReadLE<std::uint16_t>(row + 2 * X);
      // Widens each channel so that its maximum becomes 255. A 5-bit 16 gives 16 * 255 / 31 = 131,
      // and green has 6 bits, hence 63.
      if (FRgb565) return RGB(((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31);
      return RGB(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    case 24: return RGB(row[3 * X + 2], row[3 * X + 1], row[3 * X]);
    // Bytes are stored blue, green, red; the fourth is ignored, so it plays no part in matching
    // the transparent colour.
    default: return RGB(row[4 * X + 2], row[4 * X + 1], row[4 * X]);
  }
}

// Builds a one-bit bitmap with 1 where a pixel equals Color exactly, the polarity MaskedStretch
// expects. The caller owns the result.
HBITMAP TBitmap::CreateMaskHandle(TColor Color) {
  if (!FHandle) return nullptr;
  ::GdiFlush();
  COLORREF key = ColorToRGB(Color);
  // A device bitmap's rows are aligned on 16 bits, top row first.
  int stride = ((FWidth + 15) / 16) * 2;
  // Starts as all opaque; matches then set their bit, leftmost pixel highest. A width of 17 gives
  // rows of 4 bytes, and x = 9 sets 0x40 in byte 1.
  std::vector<std::uint8_t> bits(std::size_t(stride) * std::size_t(FHeight), 0);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      if (PixelRGB(x, y) == key) bits[std::size_t(y) * stride + x / 8] |= std::uint8_t(0x80 >> (x % 8));
  HBITMAP mask = ::CreateBitmap(FWidth, FHeight, 1, 1, bits.data());
  if (!mask) throw EOutOfResources("Ressources système insuffisantes"_a);
  return mask;
}

HBITMAP TBitmap::MaskHandle() {
  // Kept between draws, since building it visits each pixel. NewImage, Changed, ScanLine and
  // SetTransparent drop it.
  if (!FMaskHandle) FMaskHandle.Reset(CreateMaskHandle(TransparentColor()));
  return FMaskHandle;
}

// Turns the bitmap itself into its mask: matching pixels become white and the rest black, at one
// bit per pixel.
void TBitmap::Mask(TColor TransparentColor) {
  if (!FHandle) return;
  ::GdiFlush();
  COLORREF key = ColorToRGB(TransparentColor);
  int stride = StrideOf(FWidth, 1);
  std::vector<std::uint8_t> bits(std::size_t(stride) * std::size_t(FHeight), 0);
  for (int y = 0; y < FHeight; ++y) {
    // These bits go into a DIB section, so rows are bottom-up and padded to four bytes, unlike the
    // top-down 16-bit rows of CreateMaskHandle.
    std::uint8_t* row = bits.data() + std::size_t(FHeight - 1 - y) * stride;
    for (int x = 0; x < FWidth; ++x)
      if (PixelRGB(x, y) == key) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
  }
  // The old pixels are freed here, so the scan above has to be finished first.
  NewImage(FWidth, FHeight, 1, false, DefaultColors(1), bits.data());
  FDevice = false;
  Changed(this);
}

TColor TBitmap::TransparentColor() {
  if (FTransparentColor != clDefault) return TColor(ColorToRGB(FTransparentColor));
  if (!FHandle) return clWhite;
  if (Monochrome()) return clWhite;
  ::GdiFlush();
  // With no colour set, the bottom-left pixel decides, so painting over that corner changes which
  // colour is transparent.
  return TColor(PixelRGB(0, FHeight - 1));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  // Mode and colour move together: clDefault stands for the automatic choice, and another value
  // fixes the colour.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = Value;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(TransparentColor());
}

void TBitmap::SetTransparent(bool Value) {
  FreeMask();
  inherited::SetTransparent(Value);
}

HPALETTE TBitmap::Palette() {
  if (!FPalette && !FColors.empty()) {
    // LOGPALETTE already contains one entry, so this has room for one more than is used.
    std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + FColors.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(FColors.size());
    for (std::size_t i = 0; i < FColors.size(); ++i)
      lp->palPalEntry[i] = PALETTEENTRY{FColors[i].rgbRed, FColors[i].rgbGreen, FColors[i].rgbBlue, 0};
    FPalette.Reset(::CreatePalette(lp));
  }
  return FPalette;
}

void TBitmap::SetPalette(HPALETTE Value) {
  std::vector<TColor> colors;
  if (Value) {
    PALETTEENTRY entries[256];
    UINT n = ::GetPaletteEntries(Value, 0, 256, entries);
    for (UINT i = 0; i < n; ++i) colors.push_back(RGBToColor(entries[i].peRed, entries[i].peGreen, entries[i].peBlue));
  }
  // Must come before the handle is stored, because SetColorTable drops FPalette. For depths above
  // 8 bits the colours are not applied and just the handle is kept.
  if (FBitCount <= 8 && !colors.empty()) SetColorTable(colors);
  FPalette.Reset(Value);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  FreeContext();
  // Taken out of FHandle so that NewImage, which frees what it finds there, leaves the old pixels
  // for the copy.
  TOwnedBitmap old(FHandle.Release());  // kept for the copy
  int oldW = FWidth, oldH = FHeight;
  try {
    NewImage(AWidth, AHeight, FBitCount, FRgb565, FColors, nullptr);
  } catch (...) {
    FHandle = std::move(old);
    FWidth = oldW;
    FHeight = oldH;
    throw;
  }
  // There is nothing to copy when the bitmap was empty before or is empty now, as when one side is
  // still 0.
  if (old && FHandle) {
    // The old image stays at the top-left corner; new parts are white.
    TBitmapDC src(old);
    TBitmapDC dst(FHandle);
    ::BitBlt(dst, 0, 0, std::min(oldW, AWidth), std::min(oldH, AHeight), src, 0, 0, SRCCOPY);
    ::GdiFlush();
  }
  Changed(this);
}

void TBitmap::AllocateImage(int AWidth, int AHeight) {
  // Passes false for Whiten to skip the white fill, and the old picture is not carried over; this
  // suits a caller about to write the whole image.
  NewImage(std::max(AWidth, 0), std::max(AHeight, 0), FBitCount, FRgb565, FColors, nullptr, false);
  Changed(this);
}

void TBitmap::FreeImage() {
  // The size becomes 0 by 0, but depth and colour table stay for the next image.
  NewImage(0, 0, FBitCount, FRgb565, FColors, nullptr);
  Changed(this);
}

void TBitmap::Dormant() { FreeContext(); }

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    FreeImage();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Going on would free the very pixels that NewImage is to copy.
    if (b == this) return;
    ::GdiFlush();
    // Copies size, format, table and pixels, so the two bitmaps share no handle. A source without
    // an image passes null bits and its size.
    NewImage(b->FWidth, b->FHeight, b->FBitCount, b->FRgb565, b->FColors, b->FBits);
    FDevice = b->FDevice;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    inherited::SetTransparent(b->Transparent());
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any other graphic is drawn on a white image of its size.
    NewImage(g->Width(), g->Height(), FBitCount, FRgb565, FColors, nullptr);
    // The graphic is drawn in this bitmap's current format, so its colours are reduced if the
    // depth is low.
    if (FHandle) Canvas()->Draw(0, 0, g);
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FHandle) return;
  // Selects the bitmap into the canvas DC, where it stays after drawing so that the next Draw need
  // not set it up again. Dormant gives the DC back.
  HDC src = Canvas()->Handle();
  HDC dest = ACanvas->Handle();
  // A palette matters just on displays that report RC_PALETTE; elsewhere colours are sent directly
  // and none is selected.
  bool usePalette = !IgnorePalette && Palette() && (::GetDeviceCaps(dest, RASTERCAPS) & RC_PALETTE);
  TSelectedPalette palette(dest, usePalette ? Palette() : nullptr, true);
  if (Transparent()) {
    // Stretches image and mask over the same rectangle. CopyMode is not used here, as the raster
    // operations are those of the masking itself.
    GraphicsDetail::MaskedStretch(dest, Rect, src, TRect(0, 0, FWidth, FHeight), MaskHandle());
  } else {
    int oldMode = ::SetStretchBltMode(dest, COLORONCOLOR);
    ::StretchBlt(dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
                 ACanvas->CopyMode());
    ::SetStretchBltMode(dest, oldMode);
  }
}

// --- BMP files ----------------------------------------------------------------------------------

void TBitmap::LoadDIB(const std::uint8_t* Data, std::size_t Size, std::size_t BitsOffset) {
  // Clipboard and resource data arrive here directly, so the layout is read from the complete DIB
  // even though ReadBmpFile has already checked the file's head. Callers raise Changed once this
  // returns.
  const TDibLayout d = ReadDibLayout(Data, Size, BitsOffset);
  std::vector<RGBQUAD> colors;
  for (std::size_t i = 0; i < d.TableEntries; ++i) {
    const std::uint8_t* e = Data + d.TableOffset + i * d.EntrySize;
    // The first three bytes are blue, green, red in both entry sizes; stepping by EntrySize skips
    // the fourth where there is one.
    colors.push_back(RGBQUAD{e[0], e[1], e[2], 0});
  }
  const std::uint8_t* bits = Data + d.BitsOffset;
  const std::size_t bitsSize = Size - d.BitsOffset;
  // Runs are checked before the image is made, so that a picture costs the time and memory of
  // the bytes that draw it.
  if (d.RunLength() && !PictureBounds::RunLengthCanDraw(bits, bitsSize, d.Width, d.Height, d.BitCount))
    InvalidBitmap();

  const int width = d.Width, height = d.Height, bitCount = d.BitCount;
  const DWORD compression = d.Compression;
  const DWORD* masks = d.Masks;
  bool rgb565 = compression == BI_BITFIELDS && bitCount == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 &&
                masks[2] == 0x001F;
  // Plain layouts are those a section stores byte for byte. Masks 7C00/03E0/001F and
  // FF0000/FF00/FF merely spell out what BI_RGB means at 16 and 32 bits, so they need no decoding.
  bool plain = compression == BI_RGB || rgb565 ||
               (compression == BI_BITFIELDS && bitCount == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 &&
                masks[2] == 0x001F) ||
               (compression == BI_BITFIELDS && bitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 &&
                masks[2] == 0xFF);
  const int stride = d.Stride();
  if (plain) {
    if (!d.TopDown) {
      NewImage(width, height, bitCount, rgb565, colors, bits);
    } else {
      // NewImage expects the bottom row first, so the rows are reversed: in a picture of 3 rows,
      // row 2 of the file is stored first.
      std::vector<std::uint8_t> flipped(std::size_t(stride) * std::size_t(height));
      for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + std::size_t(y) * stride, bits + std::size_t(height - 1 - y) * stride, std::size_t(stride));
      NewImage(width, height, bitCount, rgb565, colors, flipped.data());
    }
  } else {
    // Run-length encoded and other bit-field layouts: GDI decodes them into a plain layout
    // (indexes keep their table; other masks become 32 bits).
    const std::size_t infoSize = d.TableOffset + d.TableEntries * d.EntrySize;
    // A 12-byte header has no compression and so counts as plain. This keeps the cast to
    // BITMAPINFO below for headers that have its shape.
    if (d.EntrySize == 3) InvalidBitmap();
    int targetBits = bitCount <= 8 ? bitCount : 32;
    NewImage(width, height, targetBits, false, colors, nullptr);
    // A copy of header, masks and table, because Data is read-only and biSizeImage may have to be
    // set.
    std::vector<std::uint8_t> info(infoSize);
    std::memcpy(info.data(), Data, infoSize);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    // GDI needs the length of run-length data, so it gets the number of bytes at hand and not the
    // header's own figure.
    if (d.RunLength()) bmi->bmiHeader.biSizeImage = DWORD(bitsSize);
    // The copied header keeps the sign of its height, so GDI sorts out the row order and no
    // flipping is needed here.
    int lines = ::SetDIBits(TOwnedDC::Compatible(), FHandle, 0, UINT(height), bits, bmi, DIB_RGB_COLORS);
    if (lines <= 0) InvalidBitmap();
  }
  FDevice = false;
}

namespace {

// Reads a BMP file of at most Available bytes from Stream: its file header, then the header of
// its image, whose layout is checked before the rest is read; the packed DIB, with the offset of
// its bits in it (0 when the file gives none).
std::vector<std::uint8_t> ReadBmpFile(TStream* Stream, std::int64_t Available, std::size_t& BitsOffset) {
  BITMAPFILEHEADER header;
  static_assert(sizeof(BITMAPFILEHEADER) == 14);
  if (Available < std::int64_t(sizeof(header))) throw EReadError("Erreur de lecture du flux");
  Stream->ReadBuffer(&header, sizeof(header));
  if (header.bfType != 0x4D42) InvalidBitmap();
  const std::int64_t rest = Available - std::int64_t(sizeof(header));
  // A bfSize of 14 or less says nothing useful, so the rest of the available bytes is taken.
  // Otherwise the DIB is what follows the 14-byte file header: a bfSize of 70 gives 56 bytes.
  const std::int64_t size = header.bfSize > sizeof(header) ? std::int64_t(header.bfSize - sizeof(header)) : rest;
  if (size > rest) InvalidBitmap();
  // Moves the offset from the file's start to the DIB's: 54 becomes 40.
  BitsOffset = header.bfOffBits >= sizeof(header) ? header.bfOffBits - sizeof(header) : 0;
  // At most 52 bytes are allocated until ReadDibLayout accepts the header against the announced
  // size; the resize below keeps them and makes room for the rest.
  std::vector<std::uint8_t> data(std::min(std::size_t(size), kDibHeadBytes));
  Stream->ReadBuffer(data.data(), std::int64_t(data.size()));
  ReadDibLayout(data.data(), std::size_t(size), BitsOffset);
  const std::size_t head = data.size();
  data.resize(std::size_t(size));
  Stream->ReadBuffer(data.data() + head, size - std::int64_t(head));
  return data;
}

}  // namespace

void TBitmap::LoadFromStream(TStream* Stream) {
  std::size_t bitsOffset = 0;
  // Reads from the current position. If bfSize is smaller than what remains, the stream is left
  // just after the picture.
  const std::vector<std::uint8_t> data = ReadBmpFile(Stream, Stream->Size() - Stream->Position(), bitsOffset);
  LoadDIB(data.data(), data.size(), bitsOffset);
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (!FHandle) return;
  ::GdiFlush();
  TBitmapInfo info;
  FillInfo(info, FWidth, FHeight, FBitCount, FRgb565, FColors);
  // Either the three masks, 12 bytes, or four bytes per colour, or nothing. With 256 colours the
  // pixels start at 14 + 40 + 1024 = 1078; with 24 bits, at 54.
  DWORD tableSize = FRgb565 ? 3 * sizeof(DWORD) : DWORD(info.Header.biClrUsed * sizeof(RGBQUAD));
  DWORD offBits = DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + tableSize);
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;
  header.bfSize = offBits + info.Header.biSizeImage;
  header.bfOffBits = offBits;
  Stream->WriteBuffer(&header, sizeof(header));
  Stream->WriteBuffer(&info.Header, sizeof(info.Header));
  Stream->WriteBuffer(info.Colors, tableSize);
  // The section already holds bottom-up padded rows, so its memory is the file's pixel data as it
  // stands.
  Stream->WriteBuffer(FBits, info.Header.biSizeImage);
}

void TBitmap::ReadData(TStream* Stream) {
  std::uint32_t size = 0;
  Stream->ReadBuffer(&size, 4);
  // WriteData stores a length of 0 for a bitmap without an image.
  if (size == 0) {
    FreeImage();
    return;
  }
  // A size past the data fails as its reading would, before its room is made.
  const std::int64_t end = Stream->Position() + std::int64_t(size);
  if (end > Stream->Size()) throw EReadError("Erreur de lecture du flux");
  std::size_t bitsOffset = 0;
  const std::vector<std::uint8_t> data = ReadBmpFile(Stream, size, bitsOffset);
  LoadDIB(data.data(), data.size(), bitsOffset);
  // The file header may give a shorter picture than the stored length; moving to the end keeps the
  // next reader in step.
  Stream->SetPosition(end);
  Changed(this);
}

void TBitmap::WriteData(TStream* Stream) {
  // The length goes before the data, so the file is first written to memory to learn it.
  TMemoryStream data;
  SaveToStream(&data);
  std::uint32_t size = std::uint32_t(data.Size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(data.Memory(), size);
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const String& ResName) {
  HRSRC res = ::FindResourceA(Instance, ResName.c_str(), reinterpret_cast<LPCSTR>(RT_BITMAP));
  if (!res) throw EResNotFound(Format("Ressource %s introuvable", {ResName}));
  HGLOBAL global = ::LoadResource(Instance, res);
  const auto* data = static_cast<const std::uint8_t*>(global ? ::LockResource(global) : nullptr);
  if (!data) throw EResNotFound(Format("Ressource %s introuvable", {ResName}));
  // A bitmap resource is a packed DIB without a file header, so there is no offset to pass: 0 puts
  // the pixels right after the colour table.
  LoadDIB(data, ::SizeofResource(Instance, res), 0);
  Changed(this);
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, int ResID) {
  // MAKEINTRESOURCEA passes the number in the place of the name pointer; the rest goes as in
  // LoadFromResourceName.
  HRSRC res = ::FindResourceA(Instance, MAKEINTRESOURCEA(ResID), reinterpret_cast<LPCSTR>(RT_BITMAP));
  if (!res) throw EResNotFound(Format("Ressource %d introuvable", {ResID}));
  HGLOBAL global = ::LoadResource(Instance, res);
  const auto* data = static_cast<const std::uint8_t*>(global ? ::LockResource(global) : nullptr);
  if (!data) throw EResNotFound(Format("Ressource %d introuvable", {ResID}));
  LoadDIB(data, ::SizeofResource(Instance, res), 0);
  Changed(this);
}

void TBitmap::LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE Palette) {
  if (Format == CF_BITMAP && Data) {
    CopyFromHandle(static_cast<HBITMAP>(Data));
  } else if (Format == CF_DIB && Data) {
    const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(Data));
    if (!p) InvalidBitmap();
    // Unlocks the memory also when LoadDIB throws on a bad picture.
    TScopeGuard unlock([&] { ::GlobalUnlock(Data); });
    LoadDIB(p, ::GlobalSize(Data), 0);
  } else {
    throw EInvalidGraphic("Format de presse-papiers non pris en charge");
  }
  // Applied after the pixels, since loading replaces the colour table and drops the palette.
  // Deeper images have no use for it.
  if (Palette && FBitCount <= 8) SetPalette(Palette);
  Changed(this);
}

void TBitmap::SaveToClipboardFormat(UINT& Format, HANDLE& Data, HPALETTE& Palette) {
  TMemoryStream file;
  SaveToStream(&file);
  Format = CF_DIB;
  Data = nullptr;
  Palette = nullptr;
  // A bitmap without an image saves nothing, and Data stays null.
  if (file.Size() <= std::int64_t(sizeof(BITMAPFILEHEADER))) return;
  std::size_t size = std::size_t(file.Size()) - sizeof(BITMAPFILEHEADER);
  Data = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!Data) throw EOutOfResources("Ressources système insuffisantes"_a);
  // CF_DIB is a BMP file without its first 14 bytes. The colour table travels inside it, which is
  // why Palette stays null.
  std::memcpy(::GlobalLock(Data), static_cast<const std::uint8_t*>(file.Memory()) + sizeof(BITMAPFILEHEADER), size);
  ::GlobalUnlock(Data);
}
