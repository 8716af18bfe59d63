// This file implements TJPEGImage over the JPEG codec.
#include "Jpeg.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "Format.h"
#include "JpegDecoder.h"
#include "PictureBounds.h"
#include "Streams.h"

VELBOR_IMPLEMENT_CLASS(TJPEGImage)

// A decoding of JPEG bytes on a worker thread, shared by every picture of the process that decodes
// the same bytes the same way while one of them holds it (the program's background picture is
// shown by two windows: decoded once). Its own copy of the data and options; Image and Decoded are
// written by Thread only and read once it has finished. The codec and the copies made from its
// pixels touch no window, GDI object or other part of the system, so the workers are plain threads
// of the C library: a thread of the system's own costs its start some 1 MB of stack written and
// a round trip to the server.
struct TJPEGImage::TDecoding {
  std::string Data;
  JpegCodec::TDecodeOptions Options;
  JpegCodec::TDecodedImage Image;
  std::string Error;
  bool Decoded = false;
  std::thread Thread;

  ~TDecoding() {
    if (Thread.joinable()) Thread.join();
  }
  // Called by Thread once Image (and the bitmap of the picture that started it) is written.
  void Finish() {
    {
      std::lock_guard<std::mutex> hold(FLock);
      FFinished = true;
    }
    FOver.notify_all();
  }
  // Any number of threads may wait, the pictures sharing it and their workers.
  void Wait() const {
    if (!Thread.joinable()) return;
    std::unique_lock<std::mutex> hold(FLock);
    FOver.wait(hold, [this] { return FFinished; });
  }
  bool Decodes(const JpegCodec::TDecodeOptions& O) const {
    return O.ScaleDenom == Options.ScaleDenom && O.Grayscale == Options.Grayscale && O.Quantize == Options.Quantize &&
           O.FastDct == Options.FastDct && O.Smoothing == Options.Smoothing;
  }

 private:
  mutable std::mutex FLock;
  mutable std::condition_variable FOver;
  bool FFinished = false;
};

// What one picture asked of a decoding ahead: the decoding (its own or shared), and the bitmaps
// made from it on workers.
struct TJPEGImage::TDecodeAhead {
  std::shared_ptr<TDecoding> Decoding;
  // The picture started the decoding: its thread also writes Bitmap's rows.
  bool Started = false;
  // A stretched copy asked for while decoding: Scaled's rows, written by ScaleThread once the
  // decoding is over.
  std::unique_ptr<TBitmap> Scaled;
  std::vector<int> Columns, Rows;
  std::vector<std::uint32_t*> ScaledRows;
  bool ScaledDone = false;
  std::thread ScaleThread;
  // The 24-bit bitmap asked for with the decoding: BitmapRows are its rows, written by the
  // decoding's thread, or by BitmapThread from a decoding another picture started.
  std::unique_ptr<TBitmap> Bitmap;
  std::vector<std::uint8_t*> BitmapRows;
  bool BitmapDone = false;
  std::thread BitmapThread;

  ~TDecodeAhead() {
    WaitForScaling();
    WaitForBitmap();
  }
  void WaitForScaling() {
    if (ScaleThread.joinable()) ScaleThread.join();
  }
  // Once it returns, the decoding is over and nothing writes Bitmap any more.
  void WaitForBitmap() {
    if (BitmapThread.joinable()) BitmapThread.join();
    if (Decoding) Decoding->Wait();
  }
  bool Decodes(const JpegCodec::TDecodeOptions& O) const { return Decoding->Decodes(O); }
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

// Starts Work on a thread of the C library; false when none could be made.
template <typename F>
bool StartPlainThread(std::thread& Thread, F Work) {
  try {
    Thread = std::thread(std::move(Work));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

// The decodings ahead alive in the process, found by their bytes and options.
struct TJPEGImage::TDecodings {
  std::mutex Lock;
  std::vector<std::weak_ptr<TDecoding>> Alive;
  std::size_t Started = 0;
};

TJPEGImage::TDecodings& TJPEGImage::Decodings() {
  static TDecodings* decodings = new TDecodings;  // never freed: pictures may outlive static objects
  return *decodings;
}

std::size_t TJPEGImage::DecodingsStarted() {
  TDecodings& decodings = Decodings();
  std::lock_guard<std::mutex> hold(decodings.Lock);
  return decodings.Started;
}

void TJPEGImage::WriteBitmapRows(TDecodeAhead& Ahead) {
  const TDecoding& decoding = *Ahead.Decoding;
  const JpegCodec::TDecodedImage& image = decoding.Image;
  if (decoding.Decoded && Ahead.Bitmap && image.Channels == 3 && image.Width == Ahead.Bitmap->Width() &&
      std::size_t(image.Height) == Ahead.BitmapRows.size()) {
    for (int y = 0; y < image.Height; ++y)
      CopyRowAsBgr(image.Pixels.data() + std::size_t(y) * std::size_t(image.Width) * 3, Ahead.BitmapRows[std::size_t(y)],
                   image.Width);
    Ahead.BitmapDone = true;
  }
}

void TJPEGImage::DecodeAheadThread(TDecodeAhead* ahead) {
  TDecoding& decoding = *ahead->Decoding;
  try {
    decoding.Decoded = JpegCodec::Decode(decoding.Data.data(), decoding.Data.size(), decoding.Options, decoding.Image,
                                         decoding.Error);
  } catch (...) {
    // Out of memory: the picture is decoded again when it is needed, where the failure is reported.
    decoding.Decoded = false;
  }
  WriteBitmapRows(*ahead);
  decoding.Finish();
}

void TJPEGImage::BitmapAheadThread(TDecodeAhead* ahead) {
  ahead->Decoding->Wait();
  WriteBitmapRows(*ahead);
}

void TJPEGImage::ScaleAheadThread(TDecodeAhead* ahead) {
  ahead->Decoding->Wait();
  const JpegCodec::TDecodedImage& image = ahead->Decoding->Image;
  if (!ahead->Decoding->Decoded || image.Channels != 3) return;
  for (int column : ahead->Columns)
    if (column < 0 || column >= image.Width) return;
  for (int row : ahead->Rows)
    if (row < 0 || row >= image.Height) return;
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
  // Data that cannot draw the picture its frame announces is refused before anything is decoded,
  // with the decoder's words for data that ends too soon: decoding it would cost time and memory
  // out of all proportion to the bytes that draw (most of it grey filling).
  if (!PictureBounds::JpegCanDraw(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()))
    throw EJPEG(Format("Erreur JPEG : %s", {String("Premature end of JPEG file")}));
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
  const JpegCodec::TDecodeOptions options = DecodeOptions();
  TDecodings& decodings = Decodings();
  {
    std::lock_guard<std::mutex> hold(decodings.Lock);
    std::erase_if(decodings.Alive, [](const std::weak_ptr<TDecoding>& d) { return d.expired(); });
    for (const std::weak_ptr<TDecoding>& alive : decodings.Alive) {
      std::shared_ptr<TDecoding> d = alive.lock();
      if (d && d->Decodes(options) && d->Data == FData) {
        ahead->Decoding = std::move(d);
        break;
      }
    }
  }
  if (WholeBitmap && !options.Grayscale && !options.Quantize) {
    ahead->Bitmap = std::make_unique<TBitmap>();
    ahead->Bitmap->SetPixelFormat(pf24bit);
    ahead->Bitmap->AllocateImage(GetWidth(), GetHeight());  // written whole by a worker
    ahead->BitmapRows.resize(std::size_t(ahead->Bitmap->Height()));
    for (int y = 0; y < ahead->Bitmap->Height(); ++y)
      ahead->BitmapRows[std::size_t(y)] = static_cast<std::uint8_t*>(ahead->Bitmap->ScanLine(y));
  }
  if (ahead->Decoding) {
    // Decoded by another picture (or being decoded): only this picture's bitmap is left to make.
    if (ahead->Bitmap) {
      if (!StartPlainThread(ahead->BitmapThread, [a = ahead.get()] { BitmapAheadThread(a); })) ahead->Bitmap.reset();
    }
    FDecodeAhead = std::move(ahead);
    return;
  }
  auto decoding = std::make_shared<TDecoding>();
  decoding->Data = FData;
  decoding->Options = options;
  ahead->Decoding = decoding;
  ahead->Started = true;
  // Without a thread the picture is decoded when first needed, as without this call.
  if (!StartPlainThread(decoding->Thread, [a = ahead.get()] { DecodeAheadThread(a); })) return;
  std::lock_guard<std::mutex> hold(decodings.Lock);
  decodings.Alive.push_back(decoding);
  ++decodings.Started;
  FDecodeAhead = std::move(ahead);
}

void TJPEGImage::ScaleAhead(std::vector<int> Columns, std::vector<int> Rows) {
  TDecodeAhead* ahead = FDecodeAhead.get();
  if (!ahead || Columns.empty() || Rows.empty() || ahead->Decoding->Options.Grayscale ||
      ahead->Decoding->Options.Quantize)
    return;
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
  if (!StartPlainThread(ahead->ScaleThread, [ahead] { ScaleAheadThread(ahead); })) ahead->Scaled.reset();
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
  JpegCodec::TDecodedImage decodedHere;
  std::string error;
  // Kept while the bitmap is made from its pixels: another picture may hold it too.
  std::shared_ptr<TDecoding> decoding;
  if (FDecodeAhead && FDecodeAhead->Decodes(options)) {
    std::unique_ptr<TDecodeAhead> ahead = std::move(FDecodeAhead);
    ahead->WaitForScaling();
    ahead->WaitForBitmap();
    if (ahead->BitmapDone) {
      FBitmap = ahead->Bitmap.release();
      return;
    }
    if (ahead->Decoding->Decoded) decoding = ahead->Decoding;
  }
  FDecodeAhead.reset();  // one started before Smoothing, a plain field, changed
  if (!decoding && !JpegCodec::Decode(FData.data(), FData.size(), options, decodedHere, error))
    throw EJPEG(Format("Erreur JPEG : %s", {String(error)}));
  const JpegCodec::TDecodedImage& image = decoding ? decoding->Image : decodedHere;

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
  // A size past the data fails as its reading would, before its room is made.
  if (std::int64_t(size) > Stream->Size() - Stream->Position()) throw EReadError("Erreur de lecture du flux");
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
