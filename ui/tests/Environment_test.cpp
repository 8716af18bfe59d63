// Tests of the environment the scripts make for the program and its tests: the faces Wine gives
// the fonts the forms are laid out in, no font smoothing, and the screen (size, depth, resolution).
// Every measure and pixel of the other GUI tests depends on these.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Graphics.h"

namespace {

// The face and the kind of font the screen gives for a request.
struct TGivenFont {
  std::string Face;
  bool TrueType = false;
};

TGivenFont GivenFont(HFONT Font) {
  TWindowDC dc;
  TSelectedObject selected(dc, Font);
  char face[LF_FACESIZE] = "";
  GetTextFaceA(dc, sizeof(face), face);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  return {face, (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0};
}

TEST(Environment, TheFormsFontsAreWinesOwn) {
  // The forms' "MS Sans Serif" at 8 points must be the bitmap face, not a smoothed stand-in: a
  // stand-in measures differently and draws other pixels.
  struct Case {
    const char* Requested;
    int Height;
    const char* Face;
    bool TrueType;
  } cases[] = {
      {"MS Sans Serif", -11, "MS Sans Serif", false},
      {"MS Sans Serif", -13, "MS Sans Serif", false},
      {"Tahoma", -11, "Tahoma", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Requested) + " " + std::to_string(c.Height));
    TOwnedFont font(CreateFontA(c.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, c.Requested));
    TGivenFont given = GivenFont(font);
    EXPECT_EQ(given.Face, c.Face);
    EXPECT_EQ(given.TrueType, c.TrueType);
  }
  // The class library's default font is that face too.
  TFont standard;
  EXPECT_EQ(GivenFont(standard.Handle()).Face, "MS Sans Serif");
  // The system font is Wine's bitmap "System".
  TGivenFont system = GivenFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  EXPECT_EQ(system.Face, "System");
  EXPECT_FALSE(system.TrueType);
}

// The pixels (without their unused byte) of a Width x Height bitmap on which Font draws Text at
// (4, 4), black on white.
std::vector<std::uint32_t> DrawnBlackOnWhite(HFONT Font, const std::string& Text, int Width, int Height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::uint32_t* bits = nullptr;
  TOwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
  TBitmapDC dc(bitmap);
  RECT all{0, 0, Width, Height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TSelectedObject selected(dc, Font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 4, 4, Text.data(), int(Text.size()));
  GdiFlush();
  std::vector<std::uint32_t> pixels(bits, bits + Width * Height);
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// The pixels a font draws for one character, black on white.
std::vector<std::uint32_t> GlyphPicture(HFONT Font, unsigned char Char) {
  return DrawnBlackOnWhite(Font, std::string(1, char(Char)), 32, 32);
}

// The forms show each character of the program's code page as itself: in the face they are laid
// out in, at the sizes they use, no two characters are drawn alike (œ is not æ, ’ is not ‘, – is
// not -), but for those the code page means to look alike. The face keeps the measures the forms
// are laid out with.
TEST(Environment, EachCharacterOfTheCodePageHasAGlyphOfItsOwnInTheFormsFace) {
  struct Case {
    int Height;
    LONG CellHeight, Ascent, AverageWidth, MaximumWidth;
    std::set<std::set<unsigned char>> Alike;
  } cases[] = {
      // The soft hyphen is drawn as the hyphen; the face draws I and l alike.
      {-11, 13, 11, 5, 11, {{0x2D, 0xAD}, {'I', 'l'}}},
      {-13, 16, 13, 7, 14, {{0x2D, 0xAD}, {'I', 'l'}}},
  };
  // The bytes code page 1252 leaves undefined: the face draws its default box for each.
  const std::set<unsigned char> undefined{0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (const Case& c : cases) {
    SCOPED_TRACE("MS Sans Serif " + std::to_string(c.Height));
    TOwnedFont font(CreateFontA(c.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif"));
    {
      TWindowDC dc;
      TSelectedObject selected(dc, font);
      TEXTMETRICA metrics{};
      ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
      EXPECT_EQ(metrics.tmHeight, c.CellHeight);
      EXPECT_EQ(metrics.tmAscent, c.Ascent);
      EXPECT_EQ(metrics.tmAveCharWidth, c.AverageWidth);
      EXPECT_EQ(metrics.tmMaxCharWidth, c.MaximumWidth);
    }
    std::map<std::vector<std::uint32_t>, std::set<unsigned char>> byPicture;
    for (unsigned code = 0x21; code <= 0xFF; ++code) {
      if (undefined.count(static_cast<unsigned char>(code)) || code == 0xA0) continue;
      byPicture[GlyphPicture(font, static_cast<unsigned char>(code))].insert(static_cast<unsigned char>(code));
    }
    for (const auto& [pixels, chars] : byPicture) {
      if (chars.size() < 2 || c.Alike.count(chars)) continue;
      std::string names;
      for (unsigned char ch : chars) {
        char name[8];
        std::snprintf(name, sizeof name, " %02X", ch);
        names += name;
      }
      ADD_FAILURE() << "drawn alike:" << names;
    }
  }
}

TEST(Environment, TextIsDrawnWithoutSmoothing) {
  BOOL smoothing = TRUE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0));
  EXPECT_FALSE(smoothing);
  // A TrueType face drawn black on white leaves no other colour.
  TOwnedFont font(CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma"));
  const std::vector<std::uint32_t> pixels = DrawnBlackOnWhite(font, "Wetland sow", 120, 30);
  const std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
}

TEST(Environment, TheScreenIsTheTestDisplay) {
  TWindowDC dc;
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  // A 24-bit display: Wine draws in 32 bits a pixel.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  // The virtual desktop of the tests' prefix.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
}

}  // namespace
