// Tests of the template reader: a whole file read into its description, and damaged files refused
// with the reason, before anything is built from them.
#include "ZR_TemplateFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "ZrFileBytes.h"

namespace {

// The add-in classes of the program.
bool ProgramAddIns(const String& ClassName) { return ClassName == "TzrShapeView" || ClassName == "TzrRichView"; }

using namespace zrtest;

TTestObject Band() {
  TTestObject band;
  band.Kind = zrKindBand;
  band.Name = "Band1";
  band.Top = 0;
  band.Width = 700;
  band.Height = 40;
  band.Columns = 2;
  return band;
}

TTestObject AddIn(const String& ClassName, const String& Data = String()) {
  TTestObject object;
  object.Kind = zrKindAddIn;
  object.ClassName = ClassName;
  object.Name = ClassName.substr(3);
  object.Data = Data;
  return object;
}

TEST(TemplateFileRead, GivesPagesObjectsDictionaryAndInformation) {
  TMemoryStream file;
  TPlaces places;
  TTestObject picture;
  picture.Kind = zrKindPicture;
  picture.Name = "Picture1";
  picture.Data = "BMbytes";
  WriteTemplate(file, {TTestObject(), Band(), picture, AddIn("TzrShapeView"), AddIn("TzrRichView", "{\\rtf1 x}")}, places);

  TzrTemplateContent content = ReadTemplateContent(&file, ProgramAddIns);

  EXPECT_EQ(content.Version, 25);
  EXPECT_EQ(content.DoublePass, -1);
  EXPECT_EQ(content.PrinterName, "\001");
  ASSERT_EQ(content.Pages.size(), 1u);
  const TzrPageHeaderRecord& page = content.Pages[0];
  EXPECT_EQ(page.PaperSize, 9);
  EXPECT_EQ(page.Width, 2100);
  EXPECT_EQ(page.Bin, -1);
  ASSERT_TRUE(page.Dialog.has_value());
  EXPECT_EQ(page.Dialog->Name, "Page1");
  ASSERT_TRUE(page.Script.has_value());
  EXPECT_EQ(*page.Script, std::vector<String>{"PageNo := 1"});

  ASSERT_EQ(content.Objects.size(), 5u);
  const TzrObjectRecord& memo = content.Objects[0].Record;
  EXPECT_EQ(memo.Layout, TzrRecordLayout::Memo);
  EXPECT_EQ(memo.Name.value_or(""), "Memo1");
  EXPECT_EQ(memo.Width, 200);
  EXPECT_EQ(memo.FontName, "Arial");
  EXPECT_EQ(memo.FontStyleCode, 2);
  EXPECT_EQ(memo.Memo, std::vector<String>{"[Nom]"});
  ASSERT_TRUE(memo.Script.has_value());
  EXPECT_EQ(memo.Tag.value_or(""), "tag");
  ASSERT_TRUE(content.Objects[1].Record.Band.has_value());
  EXPECT_EQ(content.Objects[1].Record.Band->Columns, 2);
  EXPECT_EQ(content.Objects[2].Record.GraphicData, "BMbytes");
  EXPECT_EQ(content.Objects[3].Record.Shape, 2);
  EXPECT_TRUE(content.Objects[4].Record.HasRichText);
  EXPECT_EQ(content.Objects[4].Record.RichText, "{\\rtf1 x}");
  EXPECT_TRUE(content.MissingClasses.empty());

  ASSERT_TRUE(content.Dictionary.has_value());
  using Entries = TzrDictionaryEntries;
  EXPECT_EQ(content.Dictionary->Variables, (Entries{{" Zone", ""}, {"Surface", "[Surface] * 2"}}));
  ASSERT_TRUE(content.Info.has_value());
  EXPECT_EQ(content.Info->Name, "Fiche");
  EXPECT_EQ(content.Info->Password, "abc");
  EXPECT_DOUBLE_EQ(content.Info->Changed, 46001.25);
}

TEST(TemplateFileRead, SkipsAnObjectOfAnUnknownClassByItsEndAndNamesTheClass) {
  TMemoryStream file;
  TPlaces places;
  WriteTemplate(file, {AddIn("TzrChartView"), TTestObject()}, places);

  TzrTemplateContent content = ReadTemplateContent(&file, ProgramAddIns);

  EXPECT_EQ(content.MissingClasses, "TzrChartView\r");
  ASSERT_EQ(content.Objects.size(), 1u);
  EXPECT_EQ(content.Objects[0].Record.Name.value_or(""), "Memo1");
  EXPECT_TRUE(content.Info.has_value());
}

TEST(TemplateFileRead, RefusesANewerFormatAsSuch) {
  TMemoryStream file;
  TPlaces places;
  WriteTemplate(file, {}, places);
  PatchU8(file, 0, 26);
  EXPECT_THROW(ReadTemplateContent(&file, ProgramAddIns), EzrTemplateTooNew);
}

// One damaged place of a good template, and the reason the reader must give.
struct TDamage {
  const char* What;
  std::function<void(TMemoryStream&, const TPlaces&)> Damage;
  const char* Reason;
};

void PrintTo(const TDamage& Damage, std::ostream* Out) { *Out << Damage.What; }

class TemplateFileDamage : public testing::TestWithParam<TDamage> {};

TEST_P(TemplateFileDamage, IsRefusedWithItsReason) {
  TMemoryStream file;
  TPlaces places;
  WriteTemplate(file, {TTestObject()}, places);
  GetParam().Damage(file, places);
  file.SetPosition(0);
  try {
    ReadTemplateContent(&file, ProgramAddIns);
    FAIL() << "a damaged template was read";
  } catch (const EReadError& E) {
    EXPECT_NE(E.Message.find(GetParam().Reason), String::npos) << E.Message;
  }
}

// A band that the making of a page prints, or its child, may not ask a new page after it (each new
// page would print it again, and begin another); child bands may not follow one another in a loop.
// Bands are found by name as the page finds them, without regard to case. Other bands ask a new
// page as they like.
TEST(TemplateFileRead, RefusesBandsThatWouldPrintPagesOrThemselvesForEver) {
  auto band = [](const String& Name, int Kind, int Flags, const String& Child = String()) {
    TTestObject b = Band();
    b.Name = Name;
    b.FrameTyp = Kind;
    b.Flags = Flags;
    b.ChildBand = Child;
    return b;
  };
  const struct {
    const char* What;
    std::vector<TTestObject> Bands;
    const char* Reason;  // empty: read
  } cases[] = {
      {"a page header asking a new page", {band("EnTete", btPageHeader, zrbfFormNewPage)},
       "Bande EnTete : un en-tête de page ne peut commencer une nouvelle page"_a},
      {"a page footer asking a new page", {band("Pied", btPageFooter, zrbfFormNewPage | zrbfStretched)},
       "Bande Pied : un pied de page ne peut commencer une nouvelle page"},
      {"a column footer asking a new page", {band("PiedCol", btColumnFooter, zrbfFormNewPage)},
       "un pied de colonne ne peut"},
      {"the child of a page header asking a new page",
       {band("EnTete", btPageHeader, 0, "suite"), band("Suite", btChild, zrbfFormNewPage)},
       "Bande Suite : la bande fille d'un en-tête de page ne peut commencer une nouvelle page"_a},
      {"child bands in a loop",
       {band("Titre", btReportTitle, 0, "A"), band("A", btChild, 0, "B"), band("B", btChild, 0, "a")},
       "Bande A : ses bandes filles se suivent en boucle"},
      {"a band its own child", {band("Ligne", btMasterDataKind, 0, "Ligne")}, "se suivent en boucle"},
      {"a data band and a group asking a new page, with a child",
       {band("Ligne", btMasterDataKind, zrbfFormNewPage, "Suite"), band("Groupe", btGroupHeader, zrbfFormNewPage),
        band("Suite", btChild, zrbfFormNewPage), band("EnTete", btPageHeader, 0, "Autre")},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMemoryStream file;
    TPlaces places;
    WriteTemplate(file, c.Bands, places);
    file.SetPosition(0);
    if (*c.Reason == '\0') {
      EXPECT_EQ(ReadTemplateContent(&file, ProgramAddIns).Objects.size(), c.Bands.size());
      continue;
    }
    try {
      ReadTemplateContent(&file, ProgramAddIns);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      EXPECT_NE(E.Message.find(c.Reason), String::npos) << E.Message;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFileDamage,
    testing::Values(
        TDamage{"ellipse width", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.Width, std::int32_t(0x80000028)); },
                "largeur hors limites"},
        TDamage{"font size", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.FontSize, 50000); },
                "taille de police hors limites"},
        TDamage{"page of no page", [](TMemoryStream& S, const TPlaces& P) { PatchU8(S, P.PageByte, 3); },
                "page inexistante (4)"},
        TDamage{"end offset pointing back", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.End, 5); },
                "fin d'objet hors du fichier"},
        TDamage{"end offset inside the record", [](TMemoryStream& S, const TPlaces& P) { PatchI32(S, P.End, std::int32_t(P.Width)); },
                "objet plus long que son enregistrement"},
        TDamage{"tag beyond the object kinds", [](TMemoryStream& S, const TPlaces& P) { PatchU8(S, P.PageByte - 1, 11); }, ""},
        TDamage{"file cut inside an object without end offset",
                [](TMemoryStream& S, const TPlaces& P) {
                  PatchI32(S, P.End, 0);
                  S.SetSize(P.FontSize + 2);
                },
                "Flux de l'état endommagé"_a}),
    [](const testing::TestParamInfo<TDamage>& Info) {
      String name;
      for (char c : String(Info.param.What)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
