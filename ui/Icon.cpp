// This file implements TIcon: icons read from ICO files (or given as handles), drawn with their
// mask, and written back as ICO files.
#include <cstring>

#include "Graphics.h"
#include "ScopeGuard.h"
#include "Streams.h"

namespace {

// Keeps an icon in two forms: a live handle for drawing, and the bytes of the ICO file it came
// from, so that saving gives the same file back. Loading checks the file's directory, picks one
// image and makes the handle from it; setting or releasing a handle drops the bytes, since they no
// longer describe the icon. TIcon owns its handle and destroys it when it is replaced, and the
// size is kept beside it. The clipboard methods go through the same stream methods, and changes
// end with a call to Changed.
[[noreturn]] void InvalidIcon() { throw EInvalidGraphic("Icône non valide"_a); }

// Copies the bytes because a field may lie at an unaligned address. ICO fields are little-endian,
// as is Windows, so no swapping is needed.
template <class T>
T ReadIconLE(const std::uint8_t* P) {
  T v;
  std::memcpy(&v, P, sizeof(T));
  return v;
}

// The type fixes the number of bytes written, so callers name it: Append<std::uint16_t>(out, 1)
// adds the two bytes 1 and 0.
template <class T>
void Append(String& Out, T Value) {
  Out.append(reinterpret_cast<const char*>(&Value), sizeof(T));
}

// The bitmaps of an icon handle (GetIconInfo makes copies the caller frees).
struct TIconBitmaps {
  // With a null icon or a failed call, info stays zeroed: both bitmaps are empty and Valid is
  // false. Otherwise the members free the copies with the struct.
  explicit TIconBitmaps(HICON Icon) {
    ICONINFO info = {};
    Valid = Icon && ::GetIconInfo(Icon, &info);
    Color.Reset(info.hbmColor);
    Mask.Reset(info.hbmMask);
  }
  bool Valid;
  TOwnedBitmap Color;  // none for a monochrome icon
  TOwnedBitmap Mask;
};

}  // namespace

// A monochrome icon has only a mask, with its two halves stacked, so a 32 by 64 mask means a 32 by
// 32 icon. On failure Width and Height are left as they were.
bool IconImageSize(HICON Icon, int& Width, int& Height) {
  TIconBitmaps parts(Icon);
  BITMAP bm = {};
  if (parts.Color && ::GetObjectA(parts.Color, sizeof(bm), &bm)) {
    Width = bm.bmWidth;
    Height = bm.bmHeight;
    return true;
  }
  if (parts.Mask && ::GetObjectA(parts.Mask, sizeof(bm), &bm)) {
    Width = bm.bmWidth;
    Height = bm.bmHeight / 2;
    return true;
  }
  return false;
}

VELBOR_IMPLEMENT_CLASS(TIcon)

TIcon::TIcon() = default;

TIcon::~TIcon() { FreeHandle(); }

void TIcon::FreeHandle() {
  if (FHandle) ::DestroyIcon(FHandle);
  FHandle = nullptr;
}

HICON TIcon::Handle() { return FHandle; }

// Takes ownership of Value. The early return matters: setting the current handle again would
// otherwise destroy it and then keep it.
void TIcon::SetHandle(HICON Value) {
  if (Value == FHandle) return;
  FreeHandle();
  FData.clear();
  FHandle = Value;
  FWidth = FHeight = 0;
  if (FHandle && !IconImageSize(FHandle, FWidth, FHeight)) FWidth = FHeight = 0;
  Changed(this);
}

// The caller becomes the owner; FHandle is cleared so that the destructor does not destroy the
// icon too.
HICON TIcon::ReleaseHandle() {
  HICON h = FHandle;
  FHandle = nullptr;
  FData.clear();
  FWidth = FHeight = 0;
  Changed(this);
  return h;
}

int TIcon::GetWidth() { return FWidth; }

int TIcon::GetHeight() { return FHeight; }

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Impossible de changer la taille d'une icône"_a); }

void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Impossible de changer la taille d'une icône"_a); }

void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    FreeHandle();
    FData.clear();
    FWidth = FHeight = 0;
    Changed(this);
    return;
  }
  if (auto* icon = dynamic_cast<TIcon*>(Source)) {
    // Going on would destroy the very handle that is to be copied.
    if (icon == this) return;
    FreeHandle();
    FData = icon->FData;
    // Each object destroys its own handle, so the two must not share one.
    FHandle = icon->FHandle ? ::CopyIcon(icon->FHandle) : nullptr;
    FWidth = icon->FWidth;
    FHeight = icon->FHeight;
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

// The image chosen is the one whose size is closest to the system's icon size, the one with
// more colours among equals.
void TIcon::LoadFromStream(TStream* Stream) {
  std::int64_t size = Stream->Size() - Stream->Position();
  // Six bytes are the file header: a zero word, the type (1 for icons) and the image count.
  if (size < 6) InvalidIcon();
  String data(std::size_t(size), '\0');
  Stream->ReadBuffer(data.data(), size);
  const auto* d = reinterpret_cast<const std::uint8_t*>(data.data());
  int count = ReadIconLE<std::uint16_t>(d + 4);
  if (ReadIconLE<std::uint16_t>(d) != 0 || ReadIconLE<std::uint16_t>(d + 2) != 1 || count == 0) InvalidIcon();
  // Each directory entry takes 16 bytes: three images need at least 6 + 48 = 54 bytes.
  if (6 + std::size_t(count) * 16 > data.size()) InvalidIcon();
  int wanted = ::GetSystemMetrics(SM_CXICON);
  int best = -1, bestDistance = 0, bestBits = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = d + 6 + 16 * i;
    // A size byte of 0 stands for 256, which does not fit in a byte.
    int w = e[0] ? e[0] : 256;
    int bits = ReadIconLE<std::uint16_t>(e + 6);
    // When the entry gives no depth, it is derived from the colour count: 2 gives 1 bit, 16 gives
    // 4, and a larger count or 0 gives 8.
    if (bits == 0) bits = e[2] ? (e[2] <= 2 ? 1 : e[2] <= 16 ? 4 : 8) : 8;
    DWORD bytes = ReadIconLE<DWORD>(e + 8), offset = ReadIconLE<DWORD>(e + 12);
    // The offset is tested first, so the subtraction cannot wrap. An entry outside the file, or
    // shorter than a 40-byte bitmap header, is passed over without rejecting the others.
    if (offset > data.size() || bytes > data.size() - offset || bytes < 40) continue;
    int distance = std::abs(w - wanted);
    // For a wanted size of 32, an 8-bit image of 32 beats a 4-bit one of 32, and both beat a
    // 32-bit one of 48. On a full tie the earlier entry stays.
    if (best < 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
      best = i;
      bestDistance = distance;
      bestBits = bits;
    }
  }
  if (best < 0) InvalidIcon();
  const std::uint8_t* e = d + 6 + 16 * best;
  int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
  DWORD bytes = ReadIconLE<DWORD>(e + 8), offset = ReadIconLE<DWORD>(e + 12);
  HICON icon = ::CreateIconFromResourceEx(const_cast<PBYTE>(d + offset), bytes, TRUE, 0x00030000, w, h, LR_DEFAULTCOLOR);
  if (!icon) InvalidIcon();
  // The old icon goes only now, so a file refused above leaves the object unchanged.
  FreeHandle();
  FHandle = icon;
  FData = std::move(data);
  if (!IconImageSize(FHandle, FWidth, FHeight)) {
    FWidth = w;
    FHeight = h;
  }
  Changed(this);
}

void TIcon::LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE) {
  // Only the format registered for icons holds an icon's file image.
  if (Format == 0 || Format != TPicture::ClipboardFormatOf(StaticClass()))
    inherited::LoadFromClipboardFormat(Format, Data, nullptr);
  const void* bytes = Data ? ::GlobalLock(Data) : nullptr;
  if (!bytes) InvalidIcon();
  TMemoryStream stream;
  {
    TScopeGuard unlock([&] { ::GlobalUnlock(Data); });
    // The block may be larger than the icon; LoadFromStream accepts trailing bytes.
    stream.WriteBuffer(bytes, std::int64_t(::GlobalSize(Data)));
  }
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

void TIcon::SaveToClipboardFormat(UINT& Format, HANDLE& Data, HPALETTE& Palette) {
  UINT format = TPicture::ClipboardFormatOf(StaticClass());
  if (!format) inherited::SaveToClipboardFormat(Format, Data, Palette);
  TMemoryStream stream;
  SaveToStream(&stream);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, SIZE_T(stream.Size()));
  void* target = block ? ::GlobalLock(block) : nullptr;
  if (!target) {
    if (block) ::GlobalFree(block);
    throw EOutOfMemory("Mémoire insuffisante"_a);
  }
  std::memcpy(target, stream.Memory(), std::size_t(stream.Size()));
  ::GlobalUnlock(block);
  // The results are set only once nothing more can fail. The block now belongs to the caller.
  Format = format;
  Data = block;
  Palette = nullptr;
}

// The file read is written back unchanged; an icon made from a handle is written as one 32-bit
// image with its mask.
void TIcon::SaveToStream(TStream* Stream) {
  if (!FData.empty()) {
    Stream->WriteBuffer(FData.data(), std::int64_t(FData.size()));
    return;
  }
  if (!FHandle) return;
  TIconBitmaps ii(FHandle);
  if (!ii.Valid) InvalidIcon();
  int w = FWidth, h = FHeight;
  // Mask rows are padded to 32 bits: a width of 48 gives (79 / 32) * 4 = 8 bytes.
  int colorStride = w * 4, maskStride = ((w + 31) / 32) * 4;
  std::vector<std::uint8_t> colorBits(std::size_t(colorStride) * std::size_t(h));
  std::vector<std::uint8_t> maskBits(std::size_t(maskStride) * std::size_t(h));
  // GetDIBits writes a two-entry colour table after the header when it is asked for one bit per
  // pixel.
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[2];
  } info = {};
  TOwnedDC dc = TOwnedDC::Compatible();
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = w;
  info.Header.biHeight = h;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = 32;
  if (ii.Color) {
    ::GetDIBits(dc, ii.Color, 0, UINT(h), colorBits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  } else {
    // A monochrome icon: the lower half of the mask is the XOR image.
    info.Header.biHeight = 2 * h;
    std::vector<std::uint8_t> both(std::size_t(colorStride) * std::size_t(2 * h));
    ::GetDIBits(dc, ii.Mask, 0, UINT(2 * h), both.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    // Rows come bottom-up, so the lower half, the XOR image, is first in the buffer.
    std::memcpy(colorBits.data(), both.data(), colorBits.size());
  }
  info = {};
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = w;
  info.Header.biHeight = ii.Color ? h : 2 * h;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = 1;
  std::vector<std::uint8_t> maskAll(std::size_t(maskStride) * std::size_t(ii.Color ? h : 2 * h));
  ::GetDIBits(dc, ii.Mask, 0, UINT(info.Header.biHeight), maskAll.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
  // Bottom-up rows: the AND mask of a monochrome icon is the upper half, stored last.
  std::memcpy(maskBits.data(), maskAll.data() + (ii.Color ? 0 : maskBits.size()), maskBits.size());

  BITMAPINFOHEADER image = {};
  image.biSize = sizeof(image);
  image.biWidth = w;
  // An icon's bitmap header counts the colour rows and the mask rows together.
  image.biHeight = 2 * h;
  image.biPlanes = 1;
  image.biBitCount = 32;
  image.biSizeImage = DWORD(colorBits.size() + maskBits.size());
  DWORD imageSize = DWORD(sizeof(image) + colorBits.size() + maskBits.size());
  String out;
  Append<std::uint16_t>(out, 0);
  Append<std::uint16_t>(out, 1);
  Append<std::uint16_t>(out, 1);
  out += char(w >= 256 ? 0 : w);
  out += char(h >= 256 ? 0 : h);
  out += char(0);
  out += char(0);
  Append<std::uint16_t>(out, 1);
  Append<std::uint16_t>(out, 32);
  Append<DWORD>(out, imageSize);
  // The image follows the 6-byte header and the single 16-byte entry, at offset 22.
  Append<DWORD>(out, 6 + 16);
  out.append(reinterpret_cast<const char*>(&image), sizeof(image));
  out.append(reinterpret_cast<const char*>(colorBits.data()), colorBits.size());
  out.append(reinterpret_cast<const char*>(maskBits.data()), maskBits.size());
  Stream->WriteBuffer(out.data(), std::int64_t(out.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FHandle) return;
  ::DrawIconEx(ACanvas->Handle(), Rect.Left, Rect.Top, FHandle, Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}
