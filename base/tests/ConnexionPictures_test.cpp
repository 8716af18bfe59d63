// Tests of the connection pictures the build draws: each code of the national dictionary of
// connection types gets the schematic of its own type, told apart by where its water runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "OsPort.h"
#include "Streams.h"

namespace {

struct TRgb {
  int R, G, B;
  bool operator==(const TRgb&) const = default;
};

// A 24-bit bottom-up picture as the build writes it, read by pixel.
class TPicture24 {
 public:
  explicit TPicture24(int Code) {
    FFile.LoadFromFile(OsPort::WindowsPath(VELBOR_CONNEXION_PICTURES) + "\\connexion" + std::to_string(Code) + ".bmp");
    const auto* Bytes = static_cast<const std::uint8_t*>(FFile.Memory());
    if (FFile.Size() < 54 || Bytes[0] != 'B' || Bytes[1] != 'M' || Word(Bytes + 28, 2) != 24) return;
    FOffset = Word(Bytes + 10, 4);
    FWidth = int(Word(Bytes + 18, 4));
    FHeight = int(Word(Bytes + 22, 4));
    FStride = (FWidth * 3 + 3) / 4 * 4;
    if (FFile.Size() < std::int64_t(FOffset) + std::int64_t(FStride) * FHeight) FWidth = FHeight = 0;
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TRgb At(int X, int Y) const {
    const auto* P = static_cast<const std::uint8_t*>(FFile.Memory()) + FOffset + std::size_t((FHeight - 1 - Y) * FStride + 3 * X);
    return {P[2], P[1], P[0]};
  }

 private:
  static std::uint32_t Word(const std::uint8_t* P, int Size) {
    std::uint32_t Value = 0;
    for (int i = Size - 1; i >= 0; --i) Value = Value << 8 | P[i];
    return Value;
  }
  TMemoryStream FFile;
  std::uint32_t FOffset = 0;
  int FWidth = 0, FHeight = 0, FStride = 0;
};

const TRgb kWater{48, 112, 208};
const TRgb kWetland{168, 214, 150};
const TRgb kWetlandEdge{58, 122, 54};

// Where the water of a picture runs.
struct TWaterways {
  bool FromLeftEdge = false;   // a watercourse comes from the left side of the picture
  bool ToRightEdge = false;    // one goes to its right side
  bool InTheMiddle = false;    // water at the centre of the wetland
  bool TouchesWetland = false; // a water pixel beside the wetland's edge
  bool operator==(const TWaterways&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TWaterways& W) {
  return Out << "{left " << W.FromLeftEdge << ", right " << W.ToRightEdge << ", middle " << W.InTheMiddle << ", touches "
             << W.TouchesWetland << "}";
}

TWaterways WaterwaysOf(const TPicture24& Picture) {
  TWaterways W;
  int Width = Picture.Width(), Height = Picture.Height();
  for (int y = 1; y < Height - 1; ++y) {
    for (int x = 1; x < Width - 1; ++x) {
      if (!(Picture.At(x, y) == kWater)) continue;
      if (x <= 4) W.FromLeftEdge = true;
      if (x >= Width - 5) W.ToRightEdge = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          TRgb Next = Picture.At(x + dx, y + dy);
          if (Next == kWetlandEdge || Next == kWetland) W.TouchesWetland = true;
        }
    }
  }
  W.InTheMiddle = Picture.At(Width / 2, Height / 2) == kWater;
  return W;
}

TEST(ConnexionPictures, EachCodeShowsTheWaterOfItsConnectionType) {
  struct TCase {
    int Code;
    const char* Type;
    TWaterways Expected;
  };
  const TCase Cases[] = {
      {1, "crossing", {true, true, true, true}},
      {2, "inlet and outlet", {true, true, false, true}},
      {3, "inlet", {true, false, false, true}},
      {4, "outlet", {false, true, false, true}},
      {5, "passing by", {true, true, false, false}},
      {6, "no connection", {false, false, false, false}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Type);
    TPicture24 Picture(Case.Code);
    ASSERT_EQ(Picture.Width(), 136);
    ASSERT_EQ(Picture.Height(), 88);
    EXPECT_EQ(WaterwaysOf(Picture), Case.Expected);
  }
}

}  // namespace
