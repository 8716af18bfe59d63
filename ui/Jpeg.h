// This file implements TJPEGImage: a graphic holding JPEG data, decoded into a bitmap on demand
// (full size or scaled down, in colour or gray, 24 bits or 256 colours) and encoded from any
// graphic it is assigned.
#pragma once

#include <memory>
#include <vector>

#include "Graphics.h"

namespace JpegCodec {
struct TDecodeOptions;
}

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
VELBOR_ENUM(TJPEGScale, "jsFullSize", "jsHalf", "jsQuarter", "jsEighth")
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
VELBOR_ENUM(TJPEGPixelFormat, "jf24Bit", "jf8Bit")
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
VELBOR_ENUM(TJPEGPerformance, "jpBestQuality", "jpBestSpeed")

// Undecodable data; the message carries the library's reason.
VELBOR_EXCEPTION(EJPEG, EInvalidGraphic)

// Form descriptions hold its data as a 4-byte little-endian size followed by the JPEG file.
class TJPEGImage : public TGraphic {
  VELBOR_DECLARE_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;

  // Properties. Changing how the picture is decoded drops the decoded bitmap.
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale Value);
  TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TJPEGPixelFormat Value);
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance Value);
  // 1..100, used when the picture is encoded.
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int Value);
  bool ProgressiveEncoding = false;
  // Read from the data: whether it is a progressive JPEG.
  bool ProgressiveDisplay() const { return FInfo.Progressive; }
  bool Smoothing = true;
  // The decoded picture (decoded now when needed). EJPEG when the data cannot be decoded.
  TBitmap* Bitmap();
  // The JPEG bytes.
  const std::string& Data() const { return FData; }

  // Operations.
  void DIBNeeded();
  // Decodes the data on a worker thread, so that the first Bitmap() finds the work done while the
  // program was busy elsewhere (a large picture shown at start-up). Bitmap() waits for it; changing
  // the data or how it is decoded drops it. With WholeBitmap the worker also makes, for a picture
  // decoded in colour, the bitmap Bitmap() hands over (its memory first touched there): for a
  // caller that draws from the picture itself rather than from a copy stretched ahead.
  void DecodeAhead(bool WholeBitmap = false);
  // While the picture is decoded ahead, starts making on another worker, once it is decoded, a
  // 32-bit bitmap whose pixel (x, y) is the picture's pixel (Columns[x], Rows[y]): a stretched
  // copy made while the program is busy elsewhere, with its memory's first touch off the caller's
  // thread. Nothing without a decoding ahead, or for a picture decoded to one channel.
  void ScaleAhead(std::vector<int> Columns, std::vector<int> Rows);
  // The copy ScaleAhead made for a Width x Height stretch, waited for and handed over; nullptr
  // when none was asked for at that size, it could not be made, or the decoding options changed.
  std::unique_ptr<TBitmap> TakeScaled(int Width, int Height);
  // The decodings ahead the process started: pictures of the same bytes decoded the same way while
  // one of them holds its decoding share it.
  static std::size_t DecodingsStarted();
  // Encodes the bitmap when the picture came from a bitmap and has no JPEG data yet.
  void JPEGNeeded();
  void Compress();
  void Assign(TPersistent* Source) override;
  // Reads the rest of the stream; EJPEG when it does not start a readable JPEG.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // A decoded JPEG has no size of its own to change: EInvalidGraphicOperation.
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 protected:
  void AssignTo(TPersistent* Dest) override;
  bool GetEmpty() override { return FData.empty() && !FBitmap; }
  // The size of the decoded picture, at the chosen scale (known from the header alone).
  int GetWidth() override;
  int GetHeight() override;
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 private:
  struct TDecoding;
  struct TDecodings;
  struct TDecodeAhead;
  static TDecodings& Decodings();
  static void WriteBitmapRows(TDecodeAhead& Ahead);
  static void DecodeAheadThread(TDecodeAhead* Ahead);
  static void BitmapAheadThread(TDecodeAhead* Ahead);
  static void ScaleAheadThread(TDecodeAhead* Ahead);
  void FreeBitmap();
  void SetData(std::string Bytes);
  int Denominator() const { return 1 << int(FScale); }
  JpegCodec::TDecodeOptions DecodeOptions() const;

  std::string FData;
  struct {
    int Width = 0;
    int Height = 0;
    bool Progressive = false;
  } FInfo;
  TBitmap* FBitmap = nullptr;
  std::unique_ptr<TDecodeAhead> FDecodeAhead;
  bool FGrayscale = false;
  TJPEGScale FScale = jsFullSize;
  TJPEGPixelFormat FPixelFormat = jf24Bit;
  TJPEGPerformance FPerformance = jpBestQuality;
  int FQuality = 90;
};
