// Tests of TJPEGImage: decoding small JPEG files made by libjpeg, in colour and gray, at the
// reduced scales and in 256 colours; encoding from a bitmap; errors; drawing; form data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "Filer.h"
#include "Jpeg.h"
#include "JpegTestFiles.h"
#include "StrUtils.h"
#include "Streams.h"
#include "UiTestSupport.h"

namespace {

struct Rgb {
  int R, G, B;
};

// 16x16 in four 8x8 quadrants: red, green (top), blue, white (bottom).
const Rgb Quadrants[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

std::string QuadrantJpeg(int Size = 16) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const Rgb& c = Quadrants[(y >= Size / 2 ? 2 : 0) + (x >= Size / 2 ? 1 : 0)];
      px.push_back(std::uint8_t(c.R));
      px.push_back(std::uint8_t(c.G));
      px.push_back(std::uint8_t(c.B));
    }
  return EncodeTestJpeg(Size, Size, 3, px);
}

void Load(TJPEGImage& J, const std::string& Data) {
  TStringStream s(Data);
  J.LoadFromStream(&s);
}

// Lossy: each channel within Tolerance.
::testing::AssertionResult Near(TColor Actual, Rgb Expected, int Tolerance = 24) {
  int r = Actual & 0xFF, g = (Actual >> 8) & 0xFF, b = (Actual >> 16) & 0xFF;
  if (std::abs(r - Expected.R) <= Tolerance && std::abs(g - Expected.G) <= Tolerance &&
      std::abs(b - Expected.B) <= Tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << r << "," << g << "," << b << ") expected (" << Expected.R << ","
                                       << Expected.G << "," << Expected.B << ")";
}

// A picture with colour edges in every block, its colours subsampled as photographs are, so that
// each way of decoding it (smoothing the colours or not among them) gives other pixels.
std::string GradientJpeg(int Width, int Height) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      px.push_back(std::uint8_t((x * 37) % 256));
      px.push_back(std::uint8_t((y * 53) % 256));
      px.push_back(std::uint8_t(((x + y) % 7) * 36));
    }
  return EncodeTestJpeg(Width, Height, 3, px, 90, {.ChromaSubsampled = true});
}

// What a decoded picture shows: its format, size, colour table and every byte of its rows.
struct TDecoded {
  TPixelFormat Format;
  int Width, Height;
  std::vector<TColor> Table;
  std::vector<std::uint8_t> Rows;
  bool operator==(const TDecoded&) const = default;
};

TDecoded Decoded(TJPEGImage& J) {
  TBitmap* b = J.Bitmap();
  TDecoded d{b->PixelFormat(), b->Width(), b->Height(), b->ColorTable(), {}};
  const int bytes = b->PixelFormat() == pf8bit ? 1 : 3;
  for (int y = 0; y < b->Height(); ++y) {
    const auto* row = static_cast<const std::uint8_t*>(b->ScanLine(y));
    d.Rows.insert(d.Rows.end(), row, row + b->Width() * bytes);
  }
  return d;
}

}  // namespace

TEST(Jpeg, DecodesColoursIntoA24BitBitmap) {
  TJPEGImage j;
  Load(j, QuadrantJpeg());
  EXPECT_EQ(j.Width(), 16);
  EXPECT_EQ(j.Height(), 16);
  TBitmap* b = j.Bitmap();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->PixelFormat(), pf24bit);
  EXPECT_TRUE(Near(b->Canvas()->Pixels(3, 3), Quadrants[0]));
  EXPECT_TRUE(Near(b->Canvas()->Pixels(12, 3), Quadrants[1]));
  EXPECT_TRUE(Near(b->Canvas()->Pixels(3, 12), Quadrants[2]));
  EXPECT_TRUE(Near(b->Canvas()->Pixels(12, 12), Quadrants[3]));
  // The scan line holds blue, green, red bytes.
  const auto* row = static_cast<const std::uint8_t*>(b->ScanLine(3));
  EXPECT_GT(row[3 * 3 + 2], 200);
  EXPECT_LT(row[3 * 3 + 0], 60);
}

TEST(Jpeg, GrayscaleDecodesToGraysAndBack) {
  TJPEGImage j;
  Load(j, QuadrantJpeg());
  j.SetGrayscale(true);
  TBitmap* b = j.Bitmap();
  EXPECT_EQ(b->PixelFormat(), pf8bit);
  std::vector<TColor> table = b->ColorTable();
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[0], clBlack);
  EXPECT_EQ(table[128], RGBToColor(128, 128, 128));
  // Luminance: red about 76, green about 150, blue about 29, white 255.
  const auto* top = static_cast<const std::uint8_t*>(b->ScanLine(3));
  const auto* bottom = static_cast<const std::uint8_t*>(b->ScanLine(12));
  EXPECT_NEAR(top[3], 76, 12);
  EXPECT_NEAR(top[12], 150, 12);
  EXPECT_NEAR(bottom[3], 29, 12);
  EXPECT_NEAR(bottom[12], 255, 6);

  j.SetGrayscale(false);
  EXPECT_EQ(j.Bitmap()->PixelFormat(), pf24bit) << "the flag restored decodes in colour again";
  EXPECT_TRUE(Near(j.Bitmap()->Canvas()->Pixels(3, 3), Quadrants[0]));
}

TEST(Jpeg, ScalesDivideTheSizeRoundingUp) {
  struct Case {
    TJPEGScale Scale;
    int Width, Height;
  };
  const Case cases[] = {{jsFullSize, 17, 9}, {jsHalf, 9, 5}, {jsQuarter, 5, 3}, {jsEighth, 3, 2}};
  std::vector<std::uint8_t> px(17 * 9, 128);
  std::string data = EncodeTestJpeg(17, 9, 1, px);
  for (const Case& c : cases) {
    TJPEGImage j;
    Load(j, data);
    j.SetScale(c.Scale);
    EXPECT_EQ(j.Width(), c.Width) << c.Scale;
    EXPECT_EQ(j.Height(), c.Height) << c.Scale;
    EXPECT_EQ(j.Bitmap()->Width(), c.Width) << c.Scale;
    EXPECT_EQ(j.Bitmap()->Height(), c.Height) << c.Scale;
  }

  TJPEGImage half;
  Load(half, QuadrantJpeg());
  half.SetScale(jsHalf);
  TBitmap* b = half.Bitmap();
  EXPECT_EQ(b->Width(), 8);
  EXPECT_TRUE(Near(b->Canvas()->Pixels(1, 1), Quadrants[0]));
  EXPECT_TRUE(Near(b->Canvas()->Pixels(6, 6), Quadrants[3]));
}

TEST(Jpeg, EightBitOutputHasAColourTable) {
  TJPEGImage j;
  Load(j, QuadrantJpeg());
  j.SetPixelFormat(jf8Bit);
  TBitmap* b = j.Bitmap();
  EXPECT_EQ(b->PixelFormat(), pf8bit);
  EXPECT_TRUE(Near(b->Canvas()->Pixels(3, 3), Quadrants[0], 40));
  EXPECT_TRUE(Near(b->Canvas()->Pixels(3, 12), Quadrants[2], 40));
}

TEST(Jpeg, InvalidDataIsRefused) {
  std::string good = QuadrantJpeg();
  const std::string cases[] = {std::string(), std::string("\xFF\xD8\xFF\xE0", 4), std::string(50, 'x')};
  for (const std::string& data : cases) {
    TJPEGImage j;
    EXPECT_THROW(Load(j, data), EJPEG) << data.size();
    EXPECT_TRUE(j.Empty());
  }
  TJPEGImage j;
  EXPECT_THROW(j.SetWidth(3), EInvalidGraphicOperation);
}

TEST(Jpeg, EncodesABitmapItWasAssigned) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(16, 16);
  b.Canvas()->Brush()->SetColor(clBlue);
  b.Canvas()->FillRect(Rect(0, 0, 16, 16));
  b.Canvas()->Brush()->SetColor(clYellow);
  b.Canvas()->FillRect(Rect(8, 0, 16, 16));
  TJPEGImage j;
  j.Assign(&b);
  EXPECT_EQ(j.Width(), 16);
  TMemoryStream s;
  j.SaveToStream(&s);
  ASSERT_GT(s.Size(), 4);
  EXPECT_EQ(std::memcmp(s.Memory(), "\xFF\xD8\xFF", 3), 0);

  s.SetPosition(0);
  TJPEGImage k;
  k.LoadFromStream(&s);
  EXPECT_TRUE(Near(k.Bitmap()->Canvas()->Pixels(2, 8), {0, 0, 255}));
  EXPECT_TRUE(Near(k.Bitmap()->Canvas()->Pixels(13, 8), {255, 255, 0}));

  // And back to a bitmap.
  TBitmap out;
  out.Assign(&k);
  EXPECT_EQ(out.Width(), 16);
  EXPECT_TRUE(Near(out.Canvas()->Pixels(13, 8), {255, 255, 0}));
}

TEST(Jpeg, DrawsOnACanvasAndIsFoundByItsSignature) {
  TStringStream s(QuadrantJpeg());
  TPicture p;
  p.LoadFromStream(&s);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(p.Graphic()), nullptr);
  TBitmap dest;
  dest.SetPixelFormat(pf24bit);
  dest.SetSize(40, 40);
  dest.Canvas()->StretchDraw(Rect(0, 0, 32, 32), p.Graphic());
  EXPECT_TRUE(Near(dest.Canvas()->Pixels(5, 5), Quadrants[0]));
  EXPECT_TRUE(Near(dest.Canvas()->Pixels(26, 26), Quadrants[3]));
  EXPECT_EQ(dest.Canvas()->Pixels(35, 35), clWhite);
}

namespace {

class TBackdrop : public TComponent {
  VELBOR_DECLARE_CLASS(TBackdrop, TComponent)
 public:
  explicit TBackdrop(TComponent* AOwner) : TComponent(AOwner) {}
  ~TBackdrop() override { delete FPicture; }
  TPicture* GetPicture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

 private:
  TPicture* FPicture = new TPicture();
};
VELBOR_IMPLEMENT_CLASS(TBackdrop)
VELBOR_PUBLISHED(TBackdrop, Prop("Picture", &Self::GetPicture, &Self::SetPicture))

}  // namespace

TEST(Jpeg, PictureDataHoldsTheSizeThenTheJpegFile) {
  std::string jpeg = QuadrantJpeg();
  TBackdrop a(nullptr);
  a.SetName("Backdrop1");
  TStringStream s(jpeg);
  a.GetPicture()->LoadFromStream(&s);

  TWriter writer;
  TFormObject tree = writer.WriteRootComponent(&a, nullptr);
  ASSERT_EQ(tree.Properties.size(), 1u);
  EXPECT_EQ(tree.Properties[0].Name, "Picture.Data");
  const std::string& bytes = tree.Properties[0].Value.Binary;
  std::string expected = std::string("\x0ATJPEGImage");
  std::uint32_t size = std::uint32_t(jpeg.size());
  expected.append(reinterpret_cast<const char*>(&size), 4);
  expected += jpeg;
  EXPECT_EQ(bytes, expected);

  TBackdrop b(nullptr);
  ReadComponentFromText(&b, WriteComponentToText(&a), "test");
  auto* j = dynamic_cast<TJPEGImage*>(b.GetPicture()->Graphic());
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->Data(), jpeg);
  EXPECT_TRUE(Near(j->Bitmap()->Canvas()->Pixels(12, 3), Quadrants[1]));
}

namespace {

// The data with its frame header announcing Width x Height pixels: its height and width,
// big-endian after the frame's marker, length and precision.
std::string Announcing(std::string Data, int Width, int Height) {
  std::size_t frame = Data.find("\xFF\xC0");
  if (frame == std::string::npos) frame = Data.find("\xFF\xC2");
  EXPECT_NE(frame, std::string::npos);
  Data[frame + 5] = char(Height >> 8);
  Data[frame + 6] = char(Height & 0xFF);
  Data[frame + 7] = char(Width >> 8);
  Data[frame + 8] = char(Width & 0xFF);
  return Data;
}

// The data with segments of Marker (a comment, an application's data) before its scan numbered
// Scan (0 the first), as many as make it at least Size bytes long.
std::string PaddedBeforeScan(std::string Data, char Marker, std::size_t Size, int Scan = 0) {
  std::size_t at = Data.find("\xFF\xDA");
  for (int n = 0; n < Scan && at != std::string::npos; ++n) at = Data.find("\xFF\xDA", at + 2);
  EXPECT_NE(at, std::string::npos);
  while (Data.size() < Size) {
    const std::size_t payload = std::min<std::size_t>(65533, std::max<std::size_t>(Size - Data.size(), 4) - 4);
    std::string segment{'\xFF', Marker, char((payload + 2) >> 8), char((payload + 2) & 0xFF)};
    Data.insert(at, segment + std::string(payload, 'x'));
  }
  return Data;
}

// The data with Segment before its first scan.
std::string BeforeFirstScan(std::string Data, const std::string& Segment) {
  return Data.insert(Data.find("\xFF\xDA"), Segment);
}

// The data with Bytes at the end of its last scan, before the end of the image.
std::string EndingItsLastScan(std::string Data, const std::string& Bytes) {
  return Data.insert(Data.rfind("\xFF\xD9"), Bytes);
}

}  // namespace

// A JPEG whose header announces more than its data can draw is refused as it is read, before
// anything is decoded, with the decoder's words for data that ends too soon: in the time and memory
// of its bytes, from a stream as from a form description, whose size of the data is checked too.
// What draws is the scans' coded data, at up to 512 pixels a byte (each 8 x 8 block costs at least
// a bit), a restart interval no more than its own blocks, and any picture of up to 1024 x 1024
// pixels whatever its data; padding (comments, an application's data, restart markers, bytes the
// decoder skips) draws nothing. Each scan walks the whole picture, so a picture is walked at most
// 16 times per pixel its data can draw.
TEST(Jpeg, AJpegAnnouncingMoreThanItsDataCanDrawIsRefusedInItsTime) {
  auto inForm = [](const std::string& Data, std::uint32_t Size) {
    std::string bytes = std::string("\x0ATJPEGImage");
    bytes.append(reinterpret_cast<const char*>(&Size), 4);
    bytes += Data;
    String hex;
    for (unsigned char c : bytes) hex += IntToHex(c, 2);
    return "object Backdrop1: TBackdrop\n  Picture.Data = {\n    " + hex + "}\nend\n";
  };
  const std::string quadrants = QuadrantJpeg();
  const std::string sequential = Announcing(quadrants, 12000, 12000);
  // 12,000 x 12,000 pixels at 512 a byte: what the whole file was once taken for.
  const std::size_t bytesFor12000 = std::size_t(12000) * 12000 / 512;
  std::string progressive;
  {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(16, 16);
    bitmap.Canvas()->Brush()->SetColor(clTeal);
    bitmap.Canvas()->FillRect(TRect(0, 0, 16, 16));
    TJPEGImage encoder;
    encoder.ProgressiveEncoding = true;
    encoder.Assign(&bitmap);
    TMemoryStream out;
    encoder.SaveToStream(&out);
    progressive = Announcing(std::string(static_cast<const char*>(out.Memory()), std::size_t(out.Size())), 8000, 8000);
    ASSERT_NE(progressive.find("\xFF\xC2"), std::string::npos);
  }
  const std::string commented = PaddedBeforeScan(sequential, '\xFE', bytesFor12000);
  const std::string grayProgressive = EncodeTestJpeg(16, 16, 1, std::vector<std::uint8_t>(16 * 16, 90), 95,
                                                     {.Progressive = true});
  // An empty scan of the AC coefficients of the first (only) component.
  const std::string emptyScan("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00", 10);
  const struct {
    const char* Name;
    std::string Data;
    String Form;
    const char* Message;
  } refused[] = {
      {"12,000 x 12,000 pixels", sequential, String(), "Erreur JPEG : Premature end of JPEG file"},
      {"8,000 x 8,000 pixels, progressive", progressive, String(), "Erreur JPEG : Premature end of JPEG file"},
      {"12,000 x 12,000 pixels in a form", std::string(), inForm(sequential, std::uint32_t(sequential.size())),
       "Erreur JPEG : Premature end of JPEG file"},
      {"a gigabyte of data announced in a form", std::string(), inForm(quadrants, 0x40000000),
       "Erreur de lecture du flux"},
      {"12,000 x 12,000 pixels and comments before the scan", commented, String(),
       "Erreur JPEG : Premature end of JPEG file"},
      {"16,384 x 16,384 pixels and comments before the scan",
       PaddedBeforeScan(Announcing(quadrants, 16384, 16384), '\xFE', 525000), String(),
       "Erreur JPEG : Premature end of JPEG file"},
      {"12,000 x 12,000 pixels and comments in a form", std::string(),
       inForm(commented, std::uint32_t(commented.size())), "Erreur JPEG : Premature end of JPEG file"},
      {"12,000 x 12,000 pixels and an application's data before the scan",
       PaddedBeforeScan(sequential, '\xE1', bytesFor12000), String(), "Erreur JPEG : Premature end of JPEG file"},
      {"8,000 x 8,000 pixels, progressive, and comments between the scans",
       PaddedBeforeScan(progressive, '\xFE', std::size_t(8000) * 8000 / 512, 1), String(),
       "Erreur JPEG : Premature end of JPEG file"},
      {"12,000 x 12,000 pixels and restart markers ending the scan",
       EndingItsLastScan(sequential, DupeString("\xFF\xD0\xFF\xD1\xFF\xD2\xFF\xD3", int(bytesFor12000 / 8))), String(),
       "Erreur JPEG : Premature end of JPEG file"},
      {"12,000 x 12,000 pixels and bytes the decoder skips after a restart marker",
       EndingItsLastScan(sequential, "\xFF\xD0" + std::string(bytesFor12000, 'U')), String(),
       "Erreur JPEG : Premature end of JPEG file"},
      {"12,000 x 12,000 pixels restarting at each unit, the first interval padded with bytes the decoder skips",
       EndingItsLastScan(BeforeFirstScan(sequential, std::string("\xFF\xDD\x00\x04\x00\x01", 6)),
                         std::string(bytesFor12000, 'U')),
       String(), "Erreur JPEG : Premature end of JPEG file"},
      {"1,024 x 1,024 pixels, progressive, walked by 40,000 empty scans",
       EndingItsLastScan(Announcing(grayProgressive, 1024, 1024), DupeString(emptyScan, 40000)), String(),
       "Erreur JPEG : Premature end of JPEG file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    TJPEGImage j;
    TBackdrop b(nullptr);
    String message;
    const DWORD start = GetTickCount();
    const long growth = PeakResidentGrowthMegabytes([&] {
      try {
        if (c.Form.empty()) {
          Load(j, c.Data);
          j.Bitmap();
        } else {
          ReadComponentFromText(&b, c.Form, "test");
          if (auto* read = dynamic_cast<TJPEGImage*>(b.GetPicture()->Graphic())) read->Bitmap();
        }
      } catch (Exception& e) {
        message = e.Message;
      }
    });
    EXPECT_NE(message.find(c.Message), String::npos) << message;
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_LT(growth, 32) << "megabytes";
    EXPECT_TRUE(j.Empty());
  }
}

// Pictures of one colour as the encoder makes them, the most its data can draw per byte, are taken
// whole: its default tables, tables made for the picture (the best it does: a bit for each block
// of the gray or luminance channel and one for its end, or for its two passes over the DC
// coefficients when progressive), colours subsampled or not, restart markers at each row of units,
// and the longest series of scans it writes for three components, each of 1,280 x 1,024 pixels.
// Its data here is 35 to 248 pixels a byte; a photograph's, 2 to 20.
TEST(Jpeg, PicturesOfOneColourAsTheEncoderMakesThemAreTakenWhole) {
  constexpr int kWidth = 1280, kHeight = 1024;
  const struct {
    const char* Name;
    int Channels;
    TTestJpegCoding Coding;
    double PixelsPerByte;  // at least, for the file: the extreme the case stands for
  } flat[] = {
      {"in colour", 3, {}, 35},
      {"in gray, tables made for it", 1, {.OptimizedTables = true}, 240},
      {"in gray, progressive", 1, {.Progressive = true}, 240},
      {"in colour, subsampled, progressive", 3, {.ChromaSubsampled = true, .Progressive = true}, 155},
      {"in colour, subsampled, tables made for it, a restart at each row", 3,
       {.ChromaSubsampled = true, .OptimizedTables = true, .RestartRows = 1}, 155},
      {"in R, G and B, progressive in 14 scans", 3, {.Progressive = true, .RgbComponents = true}, 80},
  };
  for (const auto& c : flat) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * std::size_t(c.Channels), 200);
    const std::string data = EncodeTestJpeg(kWidth, kHeight, c.Channels, pixels, 75, c.Coding);
    EXPECT_GE(double(kWidth) * kHeight / double(data.size()), c.PixelsPerByte);
    TJPEGImage j;
    Load(j, data);
    TBitmap* b = j.Bitmap();
    ASSERT_EQ(b->Width(), kWidth);
    ASSERT_EQ(b->Height(), kHeight);
    EXPECT_TRUE(Near(b->Canvas()->Pixels(0, 0), Rgb{200, 200, 200}, 2));
    EXPECT_TRUE(Near(b->Canvas()->Pixels(kWidth - 1, kHeight - 1), Rgb{200, 200, 200}, 2));
  }
}

TEST(Jpeg, DecodingAheadGivesThePictureAsDecodedThenEvenAfterChanges) {
  const std::string data = GradientJpeg(96, 64);
  const std::string other = QuadrantJpeg(32);
  struct Case {
    const char* What;
    std::function<void(TJPEGImage&)> Change;
  };
  const Case cases[] = {
      {"no change", [](TJPEGImage&) {}},
      {"gray", [](TJPEGImage& J) { J.SetGrayscale(true); }},
      {"half size", [](TJPEGImage& J) { J.SetScale(jsHalf); }},
      {"256 colours", [](TJPEGImage& J) { J.SetPixelFormat(jf8Bit); }},
      {"fast", [](TJPEGImage& J) { J.SetPerformance(jpBestSpeed); }},
      {"no smoothing", [](TJPEGImage& J) { J.Smoothing = false; }},
      {"other data", [&other](TJPEGImage& J) { Load(J, other); }},
  };
  // The bitmap made on the worker too, or only the pixels.
  for (bool whole : {false, true}) {
    std::vector<TDecoded> seen;
    for (const Case& c : cases) {
      TJPEGImage plain;
      Load(plain, data);
      c.Change(plain);
      TJPEGImage ahead;
      Load(ahead, data);
      ahead.DecodeAhead(whole);
      c.Change(ahead);
      const TDecoded expected = Decoded(plain);
      EXPECT_TRUE(Decoded(ahead) == expected) << c.What << (whole ? ", whole bitmap" : "");
      // Each change gives other pixels: a decoding made before it would show.
      for (const TDecoded& earlier : seen) EXPECT_FALSE(earlier == expected) << c.What;
      seen.push_back(expected);
    }
  }
}

// A copy stretched while decoding ahead holds, at each pixel, the decoded picture's pixel its
// column and row name; it is handed over once, at its own size only, and not after the decoding
// options changed.
TEST(Jpeg, AStretchedCopyMadeAheadTakesThePixelsItsLinesName) {
  const std::string data = GradientJpeg(97, 61);
  TJPEGImage reference;
  Load(reference, data);
  TBitmap* decoded = reference.Bitmap();
  // Columns and rows out of order and repeated, as a stretch picks them.
  std::vector<int> columns, rows;
  for (int x = 0; x < 150; ++x) columns.push_back((x * 61) % 97);
  for (int y = 0; y < 40; ++y) rows.push_back(y < 20 ? (y * 3) % 61 : 60 - y / 2);
  auto Differences = [&](TBitmap& Scaled) {
    int count = 0;
    for (int y = 0; y < int(rows.size()); ++y) {
      const auto* out = static_cast<const std::uint32_t*>(Scaled.ScanLine(y));
      const auto* in = static_cast<const std::uint8_t*>(decoded->ScanLine(rows[std::size_t(y)]));
      for (int x = 0; x < int(columns.size()); ++x) {
        const std::uint8_t* p = in + 3 * columns[std::size_t(x)];  // B, G, R
        const std::uint32_t expected = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
        if ((out[x] & 0x00FFFFFF) != expected) ++count;
      }
    }
    return count;
  };

  TJPEGImage j;
  Load(j, data);
  j.DecodeAhead();
  j.ScaleAhead(columns, rows);
  EXPECT_EQ(j.TakeScaled(150, 41), nullptr);  // another size: dropped
  j.ScaleAhead(columns, rows);
  std::unique_ptr<TBitmap> scaled = j.TakeScaled(150, 40);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->BitsPerPixel(), 32);
  EXPECT_EQ(Differences(*scaled), 0);
  EXPECT_EQ(j.TakeScaled(150, 40), nullptr);  // handed over once
  // The decoding ahead still gives the picture.
  EXPECT_TRUE(Decoded(j) == Decoded(reference));

  struct Case {
    const char* What;
    std::function<void(TJPEGImage&)> Change;
  };
  const Case changes[] = {
      {"no smoothing", [](TJPEGImage& J) { J.Smoothing = false; }},
      {"half size", [](TJPEGImage& J) { J.SetScale(jsHalf); }},
      {"freed data", [](TJPEGImage& J) { J.Assign(nullptr); }},
  };
  for (const Case& c : changes) {
    TJPEGImage changed;
    Load(changed, data);
    changed.DecodeAhead();
    changed.ScaleAhead(columns, rows);
    c.Change(changed);
    EXPECT_EQ(changed.TakeScaled(150, 40), nullptr) << c.What;
  }
  // Without a decoding ahead, or for a picture decoded to grays, nothing is made.
  TJPEGImage plain;
  Load(plain, data);
  plain.ScaleAhead(columns, rows);
  EXPECT_EQ(plain.TakeScaled(150, 40), nullptr);
  TJPEGImage gray;
  Load(gray, data);
  gray.SetGrayscale(true);
  gray.DecodeAhead();
  gray.ScaleAhead(columns, rows);
  EXPECT_EQ(gray.TakeScaled(150, 40), nullptr);
  // Freed while its copy may still be made: waits for the worker.
  {
    TJPEGImage freed;
    Load(freed, data);
    freed.DecodeAhead();
    freed.ScaleAhead(columns, rows);
  }
}

TEST(Jpeg, APictureDecodingAheadCanBeDroppedOrFreed) {
  const std::string data = GradientJpeg(640, 480);
  {
    TJPEGImage j;
    Load(j, data);
    j.DecodeAhead();
  }  // freed while the thread may still run: waits for it
  TJPEGImage j;
  Load(j, data);
  j.DecodeAhead();
  j.Assign(nullptr);
  EXPECT_TRUE(j.Empty());
  Load(j, data);
  j.DecodeAhead();
  j.DecodeAhead();  // once is enough
  EXPECT_EQ(j.Bitmap()->Width(), 640);
  j.DecodeAhead();  // decoded already: nothing to do
  EXPECT_EQ(j.Bitmap()->Height(), 480);
}

// Pictures of the same bytes decoded ahead the same way share one decoding while one of them holds
// it; each still gives its own bitmap (whole, or stretched), whichever picture is freed first.
TEST(Jpeg, PicturesOfTheSameBytesShareOneDecodingAhead) {
  const std::string data = GradientJpeg(96, 64);
  TJPEGImage reference;
  Load(reference, data);
  const TDecoded expected = Decoded(reference);
  TJPEGImage grayReference;
  Load(grayReference, data);
  grayReference.SetGrayscale(true);
  const TDecoded expectedGray = Decoded(grayReference);

  const std::size_t before = TJPEGImage::DecodingsStarted();
  auto first = std::make_unique<TJPEGImage>();
  Load(*first, data);
  first->DecodeAhead();
  std::vector<int> columns(96), rows(64);
  for (std::size_t x = 0; x < columns.size(); ++x) columns[x] = int(x);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = int(y);
  first->ScaleAhead(columns, rows);
  TJPEGImage second;
  Load(second, data);
  second.DecodeAhead(true);
  EXPECT_EQ(TJPEGImage::DecodingsStarted(), before + 1);
  // Other options or other bytes: a decoding of their own.
  TJPEGImage gray;
  Load(gray, data);
  gray.SetGrayscale(true);
  gray.DecodeAhead();
  TJPEGImage other;
  Load(other, QuadrantJpeg(32));
  other.DecodeAhead();
  EXPECT_EQ(TJPEGImage::DecodingsStarted(), before + 3);

  std::unique_ptr<TBitmap> scaled = first->TakeScaled(96, 64);
  ASSERT_NE(scaled, nullptr);
  int differences = 0;
  for (int y = 0; y < 64; ++y) {
    const auto* out = static_cast<const std::uint32_t*>(scaled->ScanLine(y));
    const std::uint8_t* in = expected.Rows.data() + std::size_t(y) * 96 * 3;  // B, G, R
    for (int x = 0; x < 96; ++x) {
      const std::uint8_t* p = in + 3 * x;
      if ((out[x] & 0x00FFFFFF) != (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16))
        ++differences;
    }
  }
  EXPECT_EQ(differences, 0);
  first.reset();  // the picture that started the decoding goes first
  EXPECT_TRUE(Decoded(second) == expected);
  EXPECT_TRUE(Decoded(gray) == expectedGray);

  // Once no picture holds it, the same bytes are decoded anew.
  TJPEGImage later;
  Load(later, data);
  later.DecodeAhead(true);
  EXPECT_EQ(TJPEGImage::DecodingsStarted(), before + 4);
  EXPECT_TRUE(Decoded(later) == expected);
}
