// This file implements TJPEGImage over the JPEG codec.
#include "Jpeg.h"

#include <cstring>
#include <memory>

#include "Format.h"
#include "JpegDecoder.h"
#include "Streams.h"

VELBOR_IMPLEMENT_CLASS(TJPEGImage)

// A decoding on a worker thread: its own copy of the data and options, its result read once the
// thread has ended. The codec touches no window or GDI object, so the thread needs none.
struct TJPEGImage::TDecodeAhead {
  std::string Data;
  JpegCodec::TDecodeOptions Options;
  JpegCodec::TDecodedImage Image;
  std::string Error;
  bool Decoded = false;
  HANDLE Thread = nullptr;
  // A stretched copy asked for while decoding: Scaled's rows, written by ScaleThread once the
  // decoding is over (Image is read by it, and moved away only after it).
  std::unique_ptr<TBitmap> Scaled;
  std::vector<int> Columns, Rows;
  std::vector<std::uint32_t*> ScaledRows;
  bool ScaledDone = false;
  HANDLE ScaleThread = nullptr;
  // The 24-bit bitmap asked for with the decoding: BitmapRows are its rows, written by Thread.
  std::unique_ptr<TBitmap> Bitmap;
  std::vector<std::uint8_t*> BitmapRows;
  bool BitmapDone = false;

  ~TDecodeAhead() {
    WaitForScaling();
    if (!Thread) return;
    WaitForSingleObject(Thread, INFINITE);
    CloseHandle(Thread);
  }
  void WaitForScaling() {
    if (!ScaleThread) return;
    WaitForSingleObject(ScaleThread, INFINITE);
    CloseHandle(ScaleThread);
    ScaleThread = nullptr;
  }
  bool Decodes(const JpegCodec::TDecodeOptions& O) const {
    return O.ScaleDenom == Options.ScaleDenom && O.Grayscale == Options.Grayscale && O.Quantize == Options.Quantize &&
           O.FastDct == Options.FastDct && O.Smoothing == Options.Smoothing;
  }
};

namespace {

// A row of decoded colour pixels (R, G, B) as a 24-bit DIB holds them (B, G, R).
void CopyRowAsBgr(const std::uint8_t* In, std::uint8_t* Out, int Width) {
  for (int x = 0; x < Width; ++x) {
    Out[3 * x] = In[3 * x + 2];
    Out[3 * x + 1] = In[3 * x + 1];
    Out[3 * x + 2] = In[3 * x];
  }
}

}  // namespace

DWORD WINAPI TJPEGImage::DecodeAheadThread(void* Parameter) {
  auto* ahead = static_cast<TDecodeAhead*>(Parameter);
  try {
    ahead->Decoded = JpegCodec::Decode(ahead->Data.data(), ahead->Data.size(), ahead->Options, ahead->Image, ahead->Error);
  } catch (...) {
    // Out of memory: the picture is decoded again when it is needed, where the failure is reported.
    ahead->Decoded = false;
  }
  const JpegCodec::TDecodedImage& image = ahead->Image;
  if (ahead->Decoded && ahead->Bitmap && image.Channels == 3 && image.Width == ahead->Bitmap->Width() &&
      std::size_t(image.Height) == ahead->BitmapRows.size()) {
    for (int y = 0; y < image.Height; ++y)
      CopyRowAsBgr(image.Pixels.data() + std::size_t(y) * std::size_t(image.Width) * 3, ahead->BitmapRows[std::size_t(y)],
                   image.Width);
    ahead->BitmapDone = true;
  }
  return 0;
}

DWORD WINAPI TJPEGImage::ScaleAheadThread(void* Parameter) {
  auto* ahead = static_cast<TDecodeAhead*>(Parameter);
  WaitForSingleObject(ahead->Thread, INFINITE);
  const JpegCodec::TDecodedImage& image = ahead->Image;
  if (!ahead->Decoded || image.Channels != 3) return 0;
  for (int column : ahead->Columns)
    if (column < 0 || column >= image.Width) return 0;
  for (int row : ahead->Rows)
    if (row < 0 || row >= image.Height) return 0;
  const std::size_t width = ahead->Columns.size();
  std::vector<std::size_t> offsets(width);
  for (std::size_t x = 0; x < width; ++x) offsets[x] = std::size_t(ahead->Columns[x]) * 3;
  const std::uint32_t* previous = nullptr;
  int previousRow = -1;
  for (std::size_t y = 0; y < ahead->Rows.size(); ++y) {
    std::uint32_t* out = ahead->ScaledRows[y];
    const int row = ahead->Rows[y];
    if (row == previousRow) {
      std::memcpy(out, previous, width * 4);
      continue;
    }
    // Decoded as R, G, B; a 32-bit DIB holds B, G, R, x.
    const std::uint8_t* in = image.Pixels.data() + std::size_t(row) * std::size_t(image.Width) * 3;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = in + offsets[x];
      out[x] = std::uint32_t(p[2]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]) << 16;
    }
    previous = out;
    previousRow = row;
  }
  ahead->ScaledDone = true;
  return 0;
}

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() { delete FBitmap; }

void TJPEGImage::FreeBitmap() {
  FDecodeAhead.reset();
  delete FBitmap;
  FBitmap = nullptr;
}

void TJPEGImage::SetData(std::string Bytes) {
  JpegCodec::TJpegInfo info;
  std::string error;
  if (!JpegCodec::ReadInfo(Bytes.data(), Bytes.size(), info, error))
    throw EJPEG(Format("Erreur JPEG : %s", {String(error)}));
  FreeBitmap();
  FData = std::move(Bytes);
  FInfo.Width = info.Width;
  FInfo.Height = info.Height;
  FInfo.Progressive = info.Progressive;
}

// A picture that exists only as a bitmap is encoded first, so that decoding again is possible.
void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  JPEGNeeded();
  FGrayscale = Value;
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == FScale) return;
  JPEGNeeded();
  FScale = Value;
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value) {
  if (Value == FPixelFormat) return;
  JPEGNeeded();
  FPixelFormat = Value;
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::SetPerformance(TJPEGPerformance Value) {
  if (Value == FPerformance) return;
  JPEGNeeded();
  FPerformance = Value;
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::SetCompressionQuality(int Value) { FQuality = Value < 1 ? 1 : Value > 100 ? 100 : Value; }

TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  return FBitmap;
}

JpegCodec::TDecodeOptions TJPEGImage::DecodeOptions() const {
  JpegCodec::TDecodeOptions options;
  options.ScaleDenom = Denominator();
  options.Grayscale = FGrayscale;
  options.Quantize = FPixelFormat == jf8Bit && !FGrayscale;
  options.FastDct = FPerformance == jpBestSpeed;
  options.Smoothing = Smoothing;
  return options;
}

void TJPEGImage::DecodeAhead(bool WholeBitmap) {
  if (FBitmap || FData.empty() || FDecodeAhead) return;
  auto ahead = std::make_unique<TDecodeAhead>();
  ahead->Data = FData;
  ahead->Options = DecodeOptions();
  if (WholeBitmap && !ahead->Options.Grayscale && !ahead->Options.Quantize) {
    ahead->Bitmap = std::make_unique<TBitmap>();
    ahead->Bitmap->SetPixelFormat(pf24bit);
    ahead->Bitmap->AllocateImage(GetWidth(), GetHeight());  // written whole by the worker
    ahead->BitmapRows.resize(std::size_t(ahead->Bitmap->Height()));
    for (int y = 0; y < ahead->Bitmap->Height(); ++y)
      ahead->BitmapRows[std::size_t(y)] = static_cast<std::uint8_t*>(ahead->Bitmap->ScanLine(y));
  }
  ahead->Thread = CreateThread(nullptr, 0, &DecodeAheadThread, ahead.get(), 0, nullptr);
  // Without a thread the picture is decoded when first needed, as without this call.
  if (ahead->Thread) FDecodeAhead = std::move(ahead);
}

void TJPEGImage::ScaleAhead(std::vector<int> Columns, std::vector<int> Rows) {
  TDecodeAhead* ahead = FDecodeAhead.get();
  if (!ahead || Columns.empty() || Rows.empty() || ahead->Options.Grayscale || ahead->Options.Quantize) return;
  if (ahead->Scaled && ahead->Scaled->Width() == int(Columns.size()) && ahead->Scaled->Height() == int(Rows.size()))
    return;
  ahead->WaitForScaling();
  auto scaled = std::make_unique<TBitmap>();
  scaled->SetPixelFormat(pf32bit);
  scaled->AllocateImage(int(Columns.size()), int(Rows.size()));  // written whole by the worker
  ahead->ScaledRows.resize(Rows.size());
  for (std::size_t y = 0; y < Rows.size(); ++y)
    ahead->ScaledRows[y] = static_cast<std::uint32_t*>(scaled->ScanLine(int(y)));
  ahead->Scaled = std::move(scaled);
  ahead->Columns = std::move(Columns);
  ahead->Rows = std::move(Rows);
  ahead->ScaledDone = false;
  ahead->ScaleThread = CreateThread(nullptr, 0, &ScaleAheadThread, ahead, 0, nullptr);
  if (!ahead->ScaleThread) ahead->Scaled.reset();
}

std::unique_ptr<TBitmap> TJPEGImage::TakeScaled(int Width, int Height) {
  TDecodeAhead* ahead = FDecodeAhead.get();
  if (!ahead || !ahead->Scaled) return nullptr;
  ahead->WaitForScaling();
  std::unique_ptr<TBitmap> scaled = std::move(ahead->Scaled);
  if (!ahead->ScaledDone || scaled->Width() != Width || scaled->Height() != Height || !ahead->Decodes(DecodeOptions()))
    return nullptr;
  return scaled;
}

void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  const JpegCodec::TDecodeOptions options = DecodeOptions();
  JpegCodec::TDecodedImage image;
  std::string error;
  bool decoded = false;
  if (FDecodeAhead && FDecodeAhead->Decodes(options)) {
    std::unique_ptr<TDecodeAhead> ahead = std::move(FDecodeAhead);
    ahead->WaitForScaling();
    WaitForSingleObject(ahead->Thread, INFINITE);
    if (ahead->BitmapDone) {
      FBitmap = ahead->Bitmap.release();
      return;
    }
    decoded = ahead->Decoded;
    image = std::move(ahead->Image);
  }
  FDecodeAhead.reset();  // one started before Smoothing, a plain field, changed
  if (!decoded && !JpegCodec::Decode(FData.data(), FData.size(), options, image, error))
    throw EJPEG(Format("Erreur JPEG : %s", {String(error)}));

  auto bitmap = std::make_unique<TBitmap>();
  if (image.Channels == 1) {
    bitmap->SetPixelFormat(pf8bit);
    std::vector<TColor> table(256);
    if (!image.ColorMap.empty()) {
      for (std::size_t i = 0; i < image.ColorMap.size() / 3; ++i)
        table[i] = RGBToColor(image.ColorMap[3 * i], image.ColorMap[3 * i + 1], image.ColorMap[3 * i + 2]);
    } else {
      for (int i = 0; i < 256; ++i) table[std::size_t(i)] = RGBToColor(i, i, i);
    }
    bitmap->SetColorTable(table);
  } else {
    bitmap->SetPixelFormat(pf24bit);
  }
  bitmap->AllocateImage(image.Width, image.Height);  // every row is written below
  for (int y = 0; y < image.Height; ++y) {
    auto* out = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
    const std::uint8_t* in = image.Pixels.data() + std::size_t(y) * std::size_t(image.Width) * std::size_t(image.Channels);
    if (image.Channels == 1) {
      std::copy(in, in + image.Width, out);
    } else {
      CopyRowAsBgr(in, out, image.Width);
    }
  }
  FBitmap = bitmap.release();
}

void TJPEGImage::Compress() {
  if (!FBitmap || FBitmap->Empty()) return;
  TBitmap copy;
  copy.Assign(FBitmap);
  copy.SetPixelFormat(pf24bit);
  int w = copy.Width(), h = copy.Height();
  int channels = FGrayscale ? 1 : 3;
  std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * std::size_t(channels));
  for (int y = 0; y < h; ++y) {
    const auto* in = static_cast<const std::uint8_t*>(copy.ScanLine(y));
    std::uint8_t* out = pixels.data() + std::size_t(y) * std::size_t(w) * std::size_t(channels);
    for (int x = 0; x < w; ++x) {
      int b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
      if (channels == 1) {
        out[x] = std::uint8_t((r * 299 + g * 587 + b * 114 + 500) / 1000);
      } else {
        out[3 * x] = std::uint8_t(r);
        out[3 * x + 1] = std::uint8_t(g);
        out[3 * x + 2] = std::uint8_t(b);
      }
    }
  }
  std::vector<std::uint8_t> encoded;
  std::string error;
  if (!JpegCodec::Encode(pixels.data(), w, h, channels, FQuality, ProgressiveEncoding, encoded, error))
    throw EJPEG(Format("Erreur JPEG : %s", {String(error)}));
  FData.assign(encoded.begin(), encoded.end());
  FInfo.Width = w;
  FInfo.Height = h;
  FInfo.Progressive = ProgressiveEncoding;
  // The bitmap was the full-size picture; the scale applies to the next decoding.
  if (FScale != jsFullSize) FreeBitmap();
}

void TJPEGImage::JPEGNeeded() {
  if (FData.empty() && FBitmap) Compress();
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    FData.clear();
    FInfo = {};
    FreeBitmap();
    Changed(this);
    return;
  }
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    if (j == this) return;
    FData = j->FData;
    FInfo.Width = j->FInfo.Width;
    FInfo.Height = j->FInfo.Height;
    FInfo.Progressive = j->FInfo.Progressive;
    FGrayscale = j->FGrayscale;
    FScale = j->FScale;
    FPixelFormat = j->FPixelFormat;
    FPerformance = j->FPerformance;
    FQuality = j->FQuality;
    ProgressiveEncoding = j->ProgressiveEncoding;
    Smoothing = j->Smoothing;
    FreeBitmap();
    if (j->FBitmap && FData.empty()) {
      FBitmap = new TBitmap();
      FBitmap->Assign(j->FBitmap);
    }
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any other graphic becomes the picture's bitmap; the JPEG data is made when asked for.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(g);
    FData.clear();
    FInfo = {};
    FInfo.Width = bitmap->Width();
    FInfo.Height = bitmap->Height();
    FreeBitmap();
    FScale = jsFullSize;
    FBitmap = bitmap.release();
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    DIBNeeded();
    b->Assign(FBitmap);
    return;
  }
  inherited::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  std::int64_t size = Stream->Size() - Stream->Position();
  std::string bytes(std::size_t(size > 0 ? size : 0), '\0');
  if (size > 0) Stream->ReadBuffer(bytes.data(), size);
  SetData(std::move(bytes));
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  JPEGNeeded();
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), std::int64_t(FData.size()));
}

void TJPEGImage::ReadData(TStream* Stream) {
  std::uint32_t size = 0;
  Stream->ReadBuffer(&size, 4);
  std::string bytes(size, '\0');
  if (size) Stream->ReadBuffer(bytes.data(), size);
  if (bytes.empty()) {
    Assign(nullptr);
    return;
  }
  SetData(std::move(bytes));
  Changed(this);
}

void TJPEGImage::WriteData(TStream* Stream) {
  JPEGNeeded();
  std::uint32_t size = std::uint32_t(FData.size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(FData.data(), size);
}

int TJPEGImage::GetWidth() {
  if (FData.empty()) return FBitmap ? FBitmap->Width() : 0;
  int d = Denominator();
  return (FInfo.Width + d - 1) / d;
}

int TJPEGImage::GetHeight() {
  if (FData.empty()) return FBitmap ? FBitmap->Height() : 0;
  int d = Denominator();
  return (FInfo.Height + d - 1) / d;
}

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Impossible de changer la taille d'une image JPEG"); }

void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Impossible de changer la taille d'une image JPEG"); }

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DIBNeeded();
  if (FBitmap) FBitmap->Draw(ACanvas, Rect);
}
