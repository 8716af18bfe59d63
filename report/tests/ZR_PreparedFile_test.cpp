// Tests of the prepared-report file reader: pages and their objects read into their description,
// and damaged files refused as a whole with the reason.
#include "ZR_PreparedFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "ZrFileBytes.h"

namespace {

using namespace zrtest;

// The first page gets one object and the second two, so the checks on the second page fail if the
// reader stays on the first or mixes up their objects.
TEST(PreparedFileRead, GivesEveryPageWithItsPaperAndObjects) {
  TMemoryStream file;
  TPlaces places;
  TTestObject second;
  second.Name = "Memo2";
  second.Memo = {"Zone humide", "tourbeuse"};
  WritePrepared(file, {{TTestObject()}, {TTestObject(), second}}, places);

  TzrPreparedContent content = ReadPreparedContent(&file);

  EXPECT_FALSE(content.Legacy);
  EXPECT_EQ(content.PrinterName, "PDF");
  EXPECT_EQ(content.GeneratorVersion, 88);
  ASSERT_EQ(content.Pages.size(), 2u);
  EXPECT_EQ(content.Pages[1].PaperSize, 9);
  EXPECT_EQ(content.Pages[1].Height, 2970);
  EXPECT_TRUE(content.Pages[1].UseMargins);
  EXPECT_EQ(content.Pages[1].Margins.Bottom, 38);

  TMemoryStream objects;
  // Objects holds the page's object bytes still unread, so they go through a stream of their own.
  // Nothing rewinds it after this write, so ReadPreparedPageObjects must find the first object by
  // itself.
  objects.WriteBuffer(content.Pages[1].Objects.data(), std::int64_t(content.Pages[1].Objects.size()));
  std::vector<TzrPreparedObject> read = ReadPreparedPageObjects(&objects);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].Record.Memo, second.Memo);
  // The prepared form holds no format, script or highlight.
  EXPECT_FALSE(read[1].Record.Script.has_value());
  EXPECT_FALSE(read[1].Record.HighlightCondition.has_value());
}

// Builds the older layout by hand, field by field: the order and width of these writes are the
// format under test, and the picture's bytes are expected back unchanged in Metafile.
TEST(PreparedFileRead, ReadsTheOlderLayoutAsOnePicturePerPage) {
  TMemoryStream file;
  const char printer[] = "Imprimante\r\0";
  // The literal's own terminator is left out, but the written \0 stays: 10 letters, \r and \0 make
  // 12 bytes. The name is expected back without the last two.
  file.WriteBuffer(printer, sizeof printer - 1);
  WriteI32(&file, 1);
  // Keeps the place of the next-page offset, written as 0 because the page's end is not known yet;
  // it is patched once the picture is written.
  std::int64_t next = file.Position();
  WriteU32(&file, 0);
  WriteU16(&file, 9);
  WriteI32(&file, 2100);
  WriteI32(&file, 2970);
  WriteU8(&file, 1);
  WriteU8(&file, 0);
  file.WriteBuffer("EMF", 3);
  PatchI32(file, next, std::int32_t(file.Position()));
  file.SetPosition(0);

  TzrPreparedContent content = ReadPreparedContent(&file);

  EXPECT_TRUE(content.Legacy);
  EXPECT_EQ(content.PrinterName, "Imprimante");
  ASSERT_EQ(content.Pages.size(), 1u);
  EXPECT_EQ(content.Pages[0].Orientation, 1);
  EXPECT_EQ(content.Pages[0].Metafile, "EMF");
}

// One way to spoil a valid file: Damage overwrites bytes in place, so the places noted by
// WritePrepared still hold, and Reason is a part of the expected message.
struct TPreparedDamage {
  const char* What;
  std::function<void(TMemoryStream&, const TPlaces&)> Damage;
  const char* Reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TPreparedDamage; failures then show What instead of raw bytes.
void PrintTo(const TPreparedDamage& Damage, std::ostream* Out) { *Out << Damage.What; }

class PreparedFileDamage : public testing::TestWithParam<TPreparedDamage> {};

TEST_P(PreparedFileDamage, IsRefusedWithItsReason) {
  TMemoryStream file;
  TPlaces places;
  WritePrepared(file, {{TTestObject()}}, places);
  GetParam().Damage(file, places);
  file.SetPosition(0);
  try {
    // Only EReadError is caught: any other exception type fails the test too.
    ReadPreparedContent(&file);
    FAIL() << "a damaged prepared file was read";
  } catch (const EReadError& E) {
    EXPECT_NE(E.Message.find(GetParam().Reason), String::npos) << E.Message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreparedFileDamage,
    testing::Values(
        TPreparedDamage{"ellipse width", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.Width, std::int32_t(0x80000028)); },
                "page 1 : Objet Memo1 : largeur hors limites"},
        TPreparedDamage{"page count", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.PageCount, 1000); },
                "nombre de pages incohérent"_a},
        TPreparedDamage{"next page outside", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.NextPage, 1 << 20); },
                "page 1 hors du fichier"},
        TPreparedDamage{"paper width", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.PaperWidth, -5); },
                "largeur du papier hors limites"},
        TPreparedDamage{"page version", [](TMemoryStream& S, const TPlaces& P) { PatchU8(S, P.PaperWidth + 30, 3); },
                "page 1 de version inconnue"},
        TPreparedDamage{"object kind", [](TMemoryStream& S, const TPlaces& P) { PatchU8(S, P.PaperWidth + 31, 7); },
                "objet de type inconnu (7)"},
        TPreparedDamage{"compressed", [](TMemoryStream& S, const TPlaces&) { PatchU8(S, 1, 1); }, "compressé"_a}),
    [](const testing::TestParamInfo<TPreparedDamage>& Info) {
      String name;
      // GoogleTest allows no spaces in a test name, so "page count" becomes page_count. Two What
      // texts differing only in punctuation would collide. The cast keeps isalnum defined for
      // negative char values.
      for (char c : String(Info.param.What)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
