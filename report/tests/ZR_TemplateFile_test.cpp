// Tests of the template reader: a whole file read into its description, and damaged files refused
// with the reason, before anything is built from them.
#include "ZR_TemplateFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "ZR_BandOrder.h"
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
// page would print it again, and begin another); child bands may not follow one another in a loop;
// a page may not be printed only inside itself through sub-reports. Bands are found by name as the
// build finds them: without regard to case, kind by kind, each kind by top edge (of a cross-tab
// kind, the last one). What the build does not do is not refused: a flag of a band it does not
// print or does not act on, a child that an invisible band does not print.
TEST(TemplateFileRead, RefusesWhatTheBuildWouldDoForEverOrPrintNowhere) {
  auto band = [](const String& Name, int Kind, int Flags, const String& Child = String(), int Top = 0) {
    TTestObject b = Band();
    b.Name = Name;
    b.FrameTyp = Kind;
    b.Flags = Flags;
    b.ChildBand = Child;
    b.Top = Top;
    return b;
  };
  auto hidden = [](TTestObject b) {
    b.Visible = false;
    return b;
  };
  auto onPage = [](TTestObject b, int Page) {
    b.Page = Page;
    return b;
  };
  auto subReport = [](const String& Name, int Page, int Printed) {
    TTestObject sub;
    sub.Kind = zrKindSubReport;
    sub.Name = Name;
    sub.Page = Page;
    sub.SubPage = Printed;
    return sub;
  };
  const struct {
    const char* What;
    std::vector<TTestObject> Objects;
    const char* Reason;  // empty: read
    int Pages;
  } cases[] = {
      {"a page header asking a new page", {band("EnTete", btPageHeader, zrbfFormNewPage)},
       "Bande EnTete : un en-tête de page ne peut commencer une nouvelle page"_a, 1},
      {"a page footer asking a new page", {band("Pied", btPageFooter, zrbfFormNewPage | zrbfStretched)},
       "Bande Pied : un pied de page ne peut commencer une nouvelle page", 1},
      {"a column footer asking a new page", {band("PiedCol", btColumnFooter, zrbfFormNewPage)},
       "un pied de colonne ne peut", 1},
      {"the child of a page header asking a new page",
       {band("EnTete", btPageHeader, 0, "suite"), band("Suite", btChild, zrbfFormNewPage)},
       "Bande Suite : la bande fille d'un en-tête de page ne peut commencer une nouvelle page"_a, 1},
      {"the child of an invisible page header that prints it anyway, asking a new page",
       {hidden(band("EnTete", btPageHeader, zrbfPrintChildIfInvisible, "Suite")), band("Suite", btChild, zrbfFormNewPage)},
       "Bande Suite : la bande fille d'un en-tête de page ne peut"_a, 1},
      {"the first page header by top edge asking a new page, second in the file",
       {band("EnTeteB", btPageHeader, 0, "", 100), band("EnTeteA", btPageHeader, zrbfFormNewPage, "", 0)},
       "Bande EnTeteA : un en-tête de page ne peut"_a, 1},
      {"child bands in a loop",
       {band("Titre", btReportTitle, 0, "A"), band("A", btChild, 0, "B"), band("B", btChild, 0, "a")},
       "Bande A : ses bandes filles se suivent en boucle", 1},
      {"a band its own child", {band("Ligne", btMasterDataKind, 0, "Ligne")}, "se suivent en boucle", 1},
      {"two child bands of one name, the one found first by top edge closing a loop",
       {band("Titre", btReportTitle, 0, "Suite"), band("Suite", btChild, 0, "", 200), band("suite", btChild, 0, "Titre", 50)},
       "Bande Titre : ses bandes filles se suivent en boucle", 1},
      {"a cross-tab band as a child, closing a loop",
       {band("Titre", btReportTitle, 0, "Croix"), band("Croix", btCrossDataKind, 0, "Titre")},
       "Bande Titre : ses bandes filles se suivent en boucle", 1},
      {"child bands in a loop that prints through an invisible band",
       {band("Titre", btReportTitle, 0, "A"), band("A", btChild, 0, "B"),
        hidden(band("B", btChild, zrbfPrintChildIfInvisible, "A"))},
       "Bande A : ses bandes filles se suivent en boucle", 1},
      {"a sub-report printing its own page", {band("Titre", btReportTitle, 0), subReport("Soi", 0, 0)},
       "Sous-état Soi : il imprime sa propre page (page 1), qui ne s'imprime alors nulle part"_a, 1},
      {"two pages whose sub-reports print each other", {subReport("Aller", 0, 1), subReport("Retour", 1, 0)},
       "Sous-état Retour : il imprime la page 1, dont les sous-états impriment à leur tour la page qui le porte "
       "(page 2)"_a,
       2},
      {"a page header asking a new page on a page that a later page prints as a sub-report, whose master "
       "header begins a page",
       {onPage(band("EnTete", btPageHeader, zrbfFormNewPage), 0), onPage(band("Titres", btMasterHeader, zrbfFormNewPage), 0),
        subReport("Page1", 1, 0)},
       "Bande EnTete : un en-tête de page ne peut"_a, 2},
      {"a page footer asking a new page on a page that a later page prints as a sub-report, where the child "
       "of a data band begins a page",
       {onPage(band("Pied", btPageFooter, zrbfFormNewPage), 0), onPage(band("Lignes", btMasterDataKind, 0, "Suite"), 0),
        onPage(band("Suite", btChild, zrbfFormNewPage, "", 40), 0), subReport("Page1", 1, 0)},
       "Bande Pied : un pied de page ne peut", 2},
      // Read: what the build does not do for ever.
      {"a data band and a group asking a new page, with a child",
       {band("Ligne", btMasterDataKind, zrbfFormNewPage, "Suite"), band("Groupe", btGroupHeader, zrbfFormNewPage),
        band("Suite", btChild, zrbfFormNewPage), band("EnTete", btPageHeader, 0, "Autre")},
       "", 1},
      {"a page header whose data band and group header children ask a new page",
       {band("EnTete", btPageHeader, 0, "Lignes"), band("Lignes", btMasterDataKind, zrbfFormNewPage, "Groupe"),
        band("Groupe", btGroupHeader, zrbfFormNewPage)},
       "", 1},
      {"an invisible page header asking a new page", {hidden(band("EnTete", btPageHeader, zrbfFormNewPage))}, "", 1},
      {"a page header asking a new page after the first page header",
       {band("EnTete", btPageHeader, 0, "", 0), band("Autre", btPageHeader, zrbfFormNewPage, "", 100)}, "", 1},
      {"two child bands of one name, the one found first by top edge in no loop",
       {band("Titre", btReportTitle, 0, "Suite"), band("SUITE", btChild, 0, "Titre", 200), band("Suite", btChild, 0, "", 50)},
       "", 1},
      {"child bands in a loop through an invisible band",
       {band("Titre", btReportTitle, 0, "A"), band("A", btChild, 0, "B"), hidden(band("B", btChild, 0, "A"))}, "", 1},
      {"a page header asking a new page on the page of a sub-report",
       {subReport("Details", 0, 1), onPage(band("EnTete", btPageHeader, zrbfFormNewPage), 1)}, "", 2},
      // A page that a later page prints as a sub-report keeps its flags, but it begins a page (and
      // prints its page header) only when one of the bands its records print asks one: a data
      // band or a report title does not.
      {"a page header asking a new page on a page that a later page prints as a sub-report",
       {onPage(band("EnTete", btPageHeader, zrbfFormNewPage), 0), onPage(band("Lignes", btMasterDataKind, zrbfFormNewPage), 0),
        onPage(band("Titre", btReportTitle, zrbfFormNewPage), 0), subReport("Page1", 1, 0)},
       "", 2},
      {"child bands in a loop that no band the build prints leads to",
       {band("Titre", btReportTitle, 0, "", 0), band("A", btChild, 0, "B", 40), band("B", btChild, 0, "A", 80)}, "", 1},
      {"child bands in a loop below a second report title, which the build never prints",
       {band("Titre", btReportTitle, 0, "", 0), band("Autre", btReportTitle, 0, "A", 40), band("A", btChild, 0, "Autre", 80)},
       "", 1},
      {"a chain of sub-reports", {subReport("Un", 0, 1), subReport("Deux", 1, 2), subReport("Encore", 0, 2)}, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMemoryStream file;
    TPlaces places;
    WriteTemplate(file, c.Objects, places, c.Pages);
    file.SetPosition(0);
    if (*c.Reason == '\0') {
      try {
        EXPECT_EQ(ReadTemplateContent(&file, ProgramAddIns).Objects.size(), c.Objects.size());
      } catch (const EReadError& E) {
        ADD_FAILURE() << "refused: " << E.Message;
      }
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

// The build makes the report pages; a template whose pages are all dialog pages (one byte of a
// report page's header makes it one) would build none: the report would show nothing and say
// nothing. It is refused; one report page among dialog pages is read, and so is a template without
// any page (what a report holds, and writes, before a template is loaded).
TEST(TemplateFileRead, RefusesATemplateWithNoPageThatPrints) {
  TTestObject onSecond = Band();
  onSecond.Page = 1;
  const struct {
    const char* What;
    int Pages;
    std::vector<int> Dialogs;  // the pages made dialog pages
    std::vector<TTestObject> Objects;
    const char* Reason;  // empty: read
  } cases[] = {
      {"its one page a dialog page", 1, {0}, {Band(), TTestObject()},
       "Aucune page ne s'imprime : la page de l'\xE9tat est une page de dialogue"},
      {"its two pages dialog pages", 2, {0, 1}, {Band(), onSecond},
       "Aucune page ne s'imprime : les 2 pages de l'\xE9tat sont des pages de dialogue"},
      {"no page, a dictionary", 0, {}, {}, ""},
      {"a dialog page before a report page", 2, {0}, {Band(), onSecond}, ""},
      {"a report page before a dialog page", 2, {1}, {Band(), onSecond}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMemoryStream file;
    TPlaces places;
    WriteTemplate(file, c.Objects, places, c.Pages);
    for (int page : c.Dialogs) PatchU8(file, places.PageType[std::size_t(page)], 1);
    file.SetPosition(0);
    try {
      TzrTemplateContent content = ReadTemplateContent(&file, ProgramAddIns);
      if (*c.Reason != '\0') ADD_FAILURE() << "read";
      EXPECT_EQ(content.Pages.size(), std::size_t(c.Pages));
    } catch (const EReadError& E) {
      EXPECT_NE(*c.Reason, '\0') << "refused: " << E.Message;
      if (*c.Reason != '\0') {
        EXPECT_NE(E.Message.find(c.Reason), String::npos) << E.Message;
      }
    }
  }
}

// A template cut anywhere before the end of its information is refused: the list of records ends
// only at its end tag, never at the end of the file. Cut just after the end tag it is a template
// without its information, as older files are, and reads.
TEST(TemplateFileRead, RefusesATemplateCutAnywhereBeforeItsEnd) {
  TMemoryStream whole;
  TPlaces places;
  WriteTemplate(whole, {Band(), TTestObject(), AddIn("TzrShapeView")}, places, 2);
  const std::string bytes(static_cast<const char*>(whole.Memory()), std::size_t(whole.Size()));
  // The information after the end tag: seven texts, the password, two bytes and two dates.
  const std::size_t endTag = bytes.size() - (11 + 5 + 6 + 4 * 1 + 7 * 2) - 8 - 2 - 16 - 1;
  ASSERT_EQ(static_cast<unsigned char>(bytes[endTag]), zrTagEnd);
  int refused = 0;
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    TMemoryStream cut;
    cut.WriteBuffer(bytes.data(), std::int64_t(length));
    cut.SetPosition(0);
    if (length == endTag + 1) {
      EXPECT_EQ(ReadTemplateContent(&cut, ProgramAddIns).Objects.size(), 3u);
      continue;
    }
    try {
      ReadTemplateContent(&cut, ProgramAddIns);
      ADD_FAILURE() << "a template cut to " << length << " of " << bytes.size() << " bytes was read";
    } catch (const EReadError&) {
      ++refused;
    }
  }
  EXPECT_EQ(refused, int(bytes.size()) - 1);
  // Nothing but its header and the end tag: no page, no dictionary.
  TMemoryStream empty;
  const std::string header = bytes.substr(0, 9) + char(zrTagEnd);
  empty.WriteBuffer(header.data(), std::int64_t(header.size()));
  empty.SetPosition(0);
  EXPECT_THROW(ReadTemplateContent(&empty, ProgramAddIns), EReadError);
}

// A page finds its bands kind by kind, each kind by top edge (equal tops in the page's order), and
// of a cross-tab kind only the last; a name without regard to case.
TEST(PageBandOrder, KindsThenTopEdgesAndTheLastCrossTabBandOfAKind) {
  const std::vector<TzrBandEntry> bands = {
      {btChild, 50, "Suite"},          // 0
      {btReportTitle, 90, "Titre"},    // 1
      {btCrossDataKind, 0, "Croix1"},  // 2
      {btChild, 10, "suite"},          // 3
      {btCrossDataKind, 0, "Croix2"},  // 4
      {btChild, 10, "Autre"},          // 5
      {btNoneKind, 0, "Aucune"},       // 6: a kind that makes no band
      {-1, 0, "Abimee"},               // 7
  };
  const std::vector<std::size_t> order = zrPageBandOrder(bands);
  EXPECT_EQ(order, (std::vector<std::size_t>{1, 4, 3, 5, 0}));
  EXPECT_EQ(zrFindBand(bands, order, "SUITE"), 3);
  EXPECT_EQ(zrFindBand(bands, order, "croix1"), -1);
  EXPECT_EQ(zrFindBand(bands, order, "Croix2"), 4);
  EXPECT_EQ(zrFindBand(bands, order, "Aucune"), -1);
  EXPECT_EQ(zrFindBand(bands, order, "Abimee"), -1);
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
