// Tests of the engine's singletons: the string and bitmap loader and its table, the localised
// tables with the boolean formats, the named constants, the wiring of parser, interpreter and
// variables, the null compressor, the shared bitmaps and the engine's forms.
#include "ZR_ClassGlobals.h"

#include <gtest/gtest.h>

#include "Streams.h"
#include "StrUtils.h"
#include "Forms.h"
#include "ZR_ClassViews.h"
#include "ZR_Shape.h"

namespace {

// Answers one id and leaves Text as it came for others, so a test can see both a handler's own
// text and the fallback on the table.
class TLocalizer : public TObject {
 public:
  // Ids in the order they were asked for, which shows that the handler is consulted even for ids
  // it does not answer.
  std::vector<int> Asked;
  void Localize(int Id, String& Text) {
    Asked.push_back(Id);
    if (Id == 55206) Text = "Error";
  }
};

// LoadStr takes the handler's text when there is one, then the table's. An id known to neither,
// such as 12345, gives an empty string rather than an error.
TEST(ZrLocale, OnLocalizeFirstThenTheTable) {
  TzrLocale* locale = TzrLocale::Get();
  EXPECT_EQ(locale, TzrLocale::Get());
  TLocalizer localizer;
  locale->OnLocalize = TzrLocalizeEvent(&localizer, &TLocalizer::Localize);
  EXPECT_EQ(locale->LoadStr(55206), "Error");
  EXPECT_EQ(locale->LoadStr(55209), "Sans_nom") << "an empty answer falls back on the table";
  EXPECT_EQ(locale->LoadStr(12345), "");
  EXPECT_EQ(localizer.Asked, (std::vector<int>{55206, 55209, 12345}));
  // The locale is a singleton that outlives this test, while the localizer is a local: left in
  // place, the event would point to a destroyed object in later tests. With it cleared, the same
  // id gives the table's French text again.
  locale->OnLocalize = TzrLocalizeEvent();
  EXPECT_EQ(locale->LoadStr(55206), "Erreur");
}

TEST(ZrLocale, TableTexts) {
  struct Case {
    int Id;
    const char* Text;
  } cases[] = {
      {55000, "OK"},
      {55077, "Titre de l'état"_a},
      {55099, "Aucun"},
      {55200, "Une erreur s'est produite durant la préparation"_a},
      {55212, "Fichier text ASCII"},
      {55337, "1"},
      {55439, "Symbole non défini"_a},
      {55621, "FIELDISNULL(<NomDeChamp>)/Retourne 'vrai' si le champ contient null"},
      {53048, "Tapez les N de pages et/ou groupe séparés par des virgules. (1,3,5-12)"_a},
      {55190, ""},
      // Texts the engine's table lacked: paper names, the default paper source, the format editor.
      {55008, "Lettre 8 1/2 x 11 po"},
      {55016, "A4 210 x 297 mm"},
      {55074, "Format personnalisé"_a},
      {55435, "Sélection automatique"_a},
      {53420, "Format d'affichage"},
  };
  for (const Case& c : cases) EXPECT_EQ(TzrLocale::Get()->LoadStr(c.Id), c.Text) << c.Id;
}

TEST(ZrLocale, LoadBmpReadsTheProgramsBitmapResources) {
  HBITMAP handle = TzrLocale::Get()->LoadBmp("ZrTestSwatch");
  ASSERT_NE(handle, nullptr);
  TBitmap bitmap;
  bitmap.SetHandle(handle);
  // The sizes are asserted before any pixel is read, so the loops below stay inside the bitmap.
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  // The resource's rows, top first, as 0x00BBGGRR colours.
  const TColor expected[2][3] = {{0x0000FF, 0x008000, 0xFF0000}, {0x563412, 0xFFFFFF, 0x000000}};
  // The first index is the row, so pixel (0, 1) must be 0x563412: red 0x12, green 0x34, blue 0x56.
  // Three different bytes reveal swapped channels, and two unlike rows reveal an image loaded
  // upside down.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), expected[y][x]) << x << "," << y;

  // An unknown name and an empty one both give a null handle, without an exception.
  EXPECT_EQ(TzrLocale::Get()->LoadBmp("ZR_NOSUCHBITMAP"), nullptr);
  EXPECT_EQ(TzrLocale::Get()->LoadBmp(""), nullptr);
}

TEST(ZrGlobals, LocalisedTables) {
  TzrGlobals& g = zrGlobals();
  EXPECT_EQ(g.RichTextCharset, 1);
  EXPECT_EQ(g.BandNames[0], "Titre de l'état"_a);
  EXPECT_EQ(g.BandNames[5], "Données maitre"_a);
  EXPECT_EQ(g.BandNames[22], "Aucun");
  EXPECT_EQ(g.DateFormats[2], "d mmm yyyy");
  EXPECT_EQ(g.TimeFormats[3], "h:nn");
  // Each boolean format is the text for False, ';', the text for True: the French words come out
  // right for each value.
  struct Case {
    int Index;
    const char* ForFalse;
    const char* ForTrue;
  } cases[] = {{0, "0", "1"}, {1, "Non", "Oui"}, {2, "_", "x"}, {3, "False", "True"}};
  for (const Case& c : cases) {
    const String& format = g.BooleanFormats[std::size_t(c.Index)];
    std::size_t semicolon = format.find(';');
    // Stops here when there is no separator: npos + 1 wraps to 0, and the text for True would then
    // be read as the whole format. For "Non;Oui" the separator is at 3, which gives "Non" before
    // it and "Oui" from 4 on.
    ASSERT_NE(semicolon, String::npos) << format;
    EXPECT_EQ(format.substr(0, semicolon), c.ForFalse);
    EXPECT_EQ(format.substr(semicolon + 1), c.ForTrue);
  }
}

TEST(ZrGlobals, NamedConstants) {
  TzrVariables* constants = zrGlobals().Constants();
  EXPECT_TRUE(constants->Sorted());
  // The engine's own constants are there from the start; a picture view and a shape view add
  // theirs when one is first made (here, or earlier in the program).
  TzrPictureView picture;
  TzrShapeView shape;
  struct Case {
    const char* Name;
    int Value;
  } cases[] = {
      {"clWhite", 0xFFFFFF},     {"clBlack", 0},           {"clMaroon", 0x80},
      {"clNavy", 0x800000},      {"clAqua", 0xFFFF00},     {"clTransparent", 0x1FFFFFFF},
      {"clScrollBar", int(0xFF000000u)}, {"clWindow", int(0xFF000005u)}, {"clBtnFace", int(0xFF00000Fu)},
      {"clInfoBk", int(0xFF000018u)},
      {"mrOk", 1},               {"mrNo", 7},              {"fsBold", 2},
      {"fsItalic", 1},           {"fsStrikeOut", 8},       {"zrftTop", 8},
      {"zrtaDown", 16},          {"baRest", 7},            {"psDouble", 5},
      {"mb_YesNoCancel", 3},     {"mb_IconWarning", 48},   {"CLWHITE", 0xFFFFFF},
      {"btBMP", 0},              {"btWMF", 3},             {"skRectangle", 0},
      {"skDiagonal2", 5},
  };
  // The CLWHITE entry checks that names are found whatever their case.
  for (const Case& c : cases) {
    // Presence is asserted first, so a missing name is reported as such and not as a wrong value.
    ASSERT_GE(constants->IndexOf(c.Name), 0) << c.Name;
    Variant v = constants->GetByName(c.Name);
    EXPECT_EQ(VarType(v), varInteger) << c.Name;
    EXPECT_EQ(v.AsInteger(), c.Value) << c.Name;
  }
  EXPECT_EQ(constants->GetByName("CRLF").AsString(), "\r\n");
  // The value of Null is itself empty, so its presence has to be checked through the index.
  ASSERT_GE(constants->IndexOf("Null"), 0);
  EXPECT_TRUE(VarIsEmpty(constants->GetByName("Null")));
  // The exact total, 96, views' constants included. A constant added to the engine or to either
  // view must be counted here too, and views made earlier in the program must not have their
  // constants entered twice.
  EXPECT_EQ(constants->Count(), 17 + 25 + 5 + 2 + 4 + 5 + 6 + 8 + 6 + 8 + 4 + 6);
}

TEST(ZrGlobals, InterpreterWorksOnTheGlobalParserAndScriptVariables) {
  TzrGlobals& g = zrGlobals();
  EXPECT_EQ(&g, &TzrGlobals::Get());
  EXPECT_TRUE(g.ScriptVariables()->Sorted());
  TStringList source, code;
  source.Add("Compteur := 40 + 2");
  // The source is compiled into the code list, which RunScript then executes. The assignment
  // leaves its result, 42, in the global script variables, where it is read back by name.
  g.Interpreter()->CompileScript(&source, &code, g.ScratchList());
  g.Interpreter()->RunScript(&code);
  EXPECT_EQ(g.ScriptVariables()->GetByName("Compteur").AsInteger(), 42);
  // The script variables are shared by the whole program, so they are emptied for whatever runs
  // next.
  g.ScriptVariables()->Clear();
}

TEST(ZrGlobals, NullCompressorLeavesBothStreams) {
  TStringStream source("abc"), target("xyz");
  // A starting position other than 0 lets the test notice a rewind as well as a read; the target's
  // text and position likewise show that nothing was written to it.
  source.SetPosition(1);
  zrGlobals().Compressor()->Compress(&source, &target);
  zrGlobals().Compressor()->Decompress(&source, &target);
  EXPECT_EQ(source.Position(), 1);
  EXPECT_EQ(target.DataString(), "xyz");
  EXPECT_EQ(target.Position(), 0);
}

TEST(ZrGlobals, CheckerAndScratchBitmaps) {
  TBitmap* checker = zrGlobals().CheckerBitmap();
  ASSERT_NE(checker, nullptr);
  ASSERT_EQ(checker->Width(), 8);
  ASSERT_EQ(checker->Height(), 8);
  // Squares whose coordinates add up to an even number are white: (0, 0) is white, (1, 0) and (0,
  // 1) are silver, (1, 1) is white again.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(checker->Canvas()->Pixels(x, y), (x + y) % 2 == 0 ? clWhite : clSilver) << x << "," << y;
  TBitmap* scratch = zrGlobals().ScratchBitmap();
  ASSERT_NE(scratch, nullptr);
  // The two must be separate bitmaps, or drawing on the scratch one would spoil the checker
  // pattern.
  EXPECT_NE(scratch, checker);
  EXPECT_EQ(scratch->Width(), 8);
  EXPECT_EQ(scratch->Height(), 8);
}

TEST(ZrGlobals, DialogFormIsOneHiddenOwnerlessFormOffScreen) {
  TForm* form = zrGlobals().DialogForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(zrGlobals().DialogForm(), form) << "made once";
  EXPECT_EQ(form->Name(), "DialogForm");
  EXPECT_EQ(form->Owner(), nullptr);
  // Ten pixels square, entirely left of and above the origin.
  EXPECT_EQ(form->BoundsRect(), Rect(-100, -100, -90, -90));
  EXPECT_FALSE(form->Visible());
  bool listed = false;
  // The form is looked for by its address, so another form with the same name would not count.
  for (int i = 0; i < Screen->FormCount(); ++i) listed = listed || Screen->Forms(i) == form;
  EXPECT_TRUE(listed) << "a live form of the screen";
}

TEST(ZrGlobals, ProgressFormComesFromTheClassRegistry) {
  // Whether the form's class is registered depends on what is linked into the test program, so
  // both outcomes are covered: an exception without the class, one shared ownerless window with
  // it.
  if (GetClass("TzrProgressForm") == nullptr) {
    EXPECT_THROW(zrGlobals().ProgressForm(), EClassNotFound);
  } else {
    TCustomForm* form = zrGlobals().ProgressForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ClassName(), "TzrProgressForm");
    EXPECT_EQ(form->Owner(), nullptr);
    EXPECT_EQ(zrGlobals().ProgressForm(), form) << "one window for every run";
  }
}

}  // namespace
