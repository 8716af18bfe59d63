// Tests of the report's values with the French settings: the display formats of numbers, dates,
// times and booleans, the " #" format suffix of memo expressions, hidden zeros, the built-in names,
// the order in which names are resolved, self-referring variables, arrays and unknown functions.
#include <gtest/gtest.h>

#include <functional>

#include "DateTimeFormat.h"
#include "Field.h"
#include "FormatSettings.h"
#include "SqliteSession.h"
#include "ZR_BracketedText.h"
#include "ZrReportFixture.h"

namespace {

TEST(ZrDisplayFormat, FrenchSettings) {
  FormatSettings = TFormatSettings::French();
  const TDateTime day = EncodeDate(1998, 11, 15);
  const TDateTime time = EncodeTime(14, 3, 5, 0);
  const String nbsp = "\xA0";
  struct Case {
    Variant Value;
    int Code;
    const char* Text;
    String Expected;
  };
  const Case cases[] = {
      // Category 0: the plain text of the value.
      {Variant(3.5), MakeFormatCode(zrfcText, 0, 2, ','), "", "3,5"},
      {Variant("Brière"_a), MakeFormatCode(zrfcText, 0, 2, ','), "", "Brière"_a},
      // Numbers: up to n decimals, exactly n, with thousands, custom; the separator of the code.
      {Variant(1234.5), MakeFormatCode(zrfcNumber, 0, 2, ','), "", "1234,5"},
      {Variant(3.5), MakeFormatCode(zrfcNumber, 1, 2, ','), "", "3,50"},
      {Variant(3.5), MakeFormatCode(zrfcNumber, 1, 2, '.'), "", "3.50"},
      {Variant(1234.5), MakeFormatCode(zrfcNumber, 2, 1, ','), "", "1" + nbsp + "234,5"},
      {Variant(1234.5), MakeFormatCode(zrfcNumber, 3, 2, ','), "", "1" + nbsp + "234,50"},
      {Variant(0.125), MakeFormatCode(zrfcNumber, zrfiCustom, 0, ','), "0.00", "0,13"},
      {Variant("abc"), MakeFormatCode(zrfcNumber, 1, 2, ','), "", "abc"},
      // Dates: the engine's patterns, the long date of the settings, a custom pattern.
      {Variant::FromDate(day), MakeFormatCode(zrfcDate, 0, 0, 0), "", "11.15.98"},
      {Variant::FromDate(day), MakeFormatCode(zrfcDate, 1, 0, 0), "", "11.15.1998"},
      {Variant::FromDate(day), MakeFormatCode(zrfcDate, 2, 0, 0), "", "15 nov. 1998"},
      {Variant::FromDate(day), MakeFormatCode(zrfcDate, 3, 0, 0), "", "dimanche 15 novembre 1998"},
      {Variant::FromDate(day), MakeFormatCode(zrfcDate, zrfiCustom, 0, 0), "dd/mm/yyyy", "15/11/1998"},
      {Variant::FromDate(time), MakeFormatCode(zrfcTime, 0, 0, 0), "", "14:03:05"},
      {Variant::FromDate(time), MakeFormatCode(zrfcTime, 2, 0, 0), "", "14:03"},
      {Variant::FromDate(EncodeTime(9, 3, 0, 0)), MakeFormatCode(zrfcTime, 3, 0, 0), "", "9:03"},
      // Booleans: the text for false, ';', the text for true.
      {Variant(true), MakeFormatCode(zrfcBoolean, 0, 0, 0), "", "1"},
      {Variant(false), MakeFormatCode(zrfcBoolean, 0, 0, 0), "", "0"},
      {Variant(true), MakeFormatCode(zrfcBoolean, 1, 0, 0), "", "Oui"},
      {Variant(false), MakeFormatCode(zrfcBoolean, 1, 0, 0), "", "Non"},
      {Variant(true), MakeFormatCode(zrfcBoolean, 2, 0, 0), "", "x"},
      {Variant(true), MakeFormatCode(zrfcBoolean, 3, 0, 0), "", "True"},
      {Variant(false), MakeFormatCode(zrfcBoolean, 3, 0, 0), "", "False"},
      {Variant(true), MakeFormatCode(zrfcBoolean, zrfiCustom, 0, 0), "non;oui", "oui"},
      {Variant(1), MakeFormatCode(zrfcBoolean, zrfiCustom, 0, 0), "non;oui", "oui"},
      {Variant(0), MakeFormatCode(zrfcBoolean, zrfiCustom, 0, 0), "non;oui", "non"},
      // Empty values print nothing whatever the format.
      {Variant(), MakeFormatCode(zrfcNumber, 1, 2, ','), "", ""},
      {Variant::Null(), MakeFormatCode(zrfcBoolean, 1, 0, 0), "", ""},
      {Variant("   "), MakeFormatCode(zrfcDate, 1, 0, 0), "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TzrReport::ApplyDisplayFormat(c.Value, c.Code, c.Text), c.Expected)
        << VarToStr(c.Value) << " code " << std::hex << c.Code;
  EXPECT_EQ(FormatSettings.DecimalSeparator, ',') << "the separator is put back";
}

// Expressions of a memo, evaluated by a report with the memo as current object.
class ZrValues : public ZrReportTest {
 protected:
  void SetUp() override {
    ZrReportTest::SetUp();
    FormatSettings = TFormatSettings::French();
    Page = AddPage();
    Memo = AddMemo(Page, "Memo1", 0, 0, 100, 20, "");
    Report->MakeCurrent(true);
    Report->BindParser();
    zrEngine.CurView = Memo;
    zrEngine.ReportDate = EncodeDate(2004, 12, 31);
  }
  void TearDown() override {
    zrEngine.CurView = nullptr;
    ZrReportTest::TearDown();
  }
  String Eval(const String& Expression) { return Report->EvaluateExpression(Expression); }
  // The ways a text is asked for: as it stands, through a memo's line (which keeps what it found the
  // text to be), as a name inside an expression (whose step keeps it).
  enum TAsking { asText, asMemoLine, asInnerName };
  static constexpr TAsking kAskings[] = {asText, asMemoLine, asInnerName};
  static const char* AskingName(TAsking How) {
    return How == asText ? "" : How == asMemoLine ? " (a memo line)" : " (inside an expression)";
  }
  // Line is the memo line kept between askings.
  String Eval(const String& Expression, TAsking How, TzrBracketedText& Line) {
    switch (How) {
      case asMemoLine:
        Line.Read("[" + Expression + "]");
        return Line.Expand(Report);
      case asInnerName:
        return Eval("IF(1, [" + Expression + "], '')");
      default:
        return Eval(Expression);
    }
  }

  TzrPage* Page = nullptr;
  TzrMemoView* Memo = nullptr;
};

TEST_F(ZrValues, FormatSuffixOfTheExpression) {
  EXPECT_EQ(Eval("DATE #Ddd.mm.yyyy"), "31.12.2004") << "the first letter only selects the category";
  EXPECT_EQ(Eval("3.5 #N2,2"), "3,50");
  EXPECT_EQ(Eval("3.5 #N2.2"), "3.50");
  EXPECT_EQ(Eval("1234.5 #N#,##0.00"), "1\xA0" "234.50");
  EXPECT_EQ(Eval("1 = 1 #Bnon;oui"), "oui");
  EXPECT_EQ(Eval("1 = 2 #Bnon;oui"), "non");
  // A field of the fixture's query with its own format.
  Zones->First();
  EXPECT_EQ(Eval("[qZones.\"SURFACE\"] #N2,2"), "10,50");
  EXPECT_EQ(Eval("qZones.\"NOM\""), "Marais de Brière"_a);
}

TEST_F(ZrValues, HiddenZerosAndEmptyTexts) {
  Memo->Flags |= zrmfHideZeros;
  EXPECT_EQ(Eval("1 - 1"), "");
  EXPECT_EQ(Eval("'0'"), "0") << "a text 0 still prints";
  Memo->Flags &= ~zrmfHideZeros;
  EXPECT_EQ(Eval("1 - 1"), "0");
  EXPECT_EQ(Eval("''"), "");
}

// A number without a value prints nothing where a memo shows the field as it stands (alone, with a
// format, among the text of a line, under hidden zeros), rather than a 0 that would read as
// measured; the expressions that compute with it take it as 0. So does a text without a value.
TEST_F(ZrValues, AFieldWithoutValueShowsNothingAndCountsAsZeroInExpressions) {
  {
    SqliteSession session(DatabasePath, TSqliteOpenMode::OpenExisting);
    session.ExecuteScript("update ZONE set SURFACE = null, NOM = null where CODE = '001'");
  }
  Zones->Close();
  Zones->Open();
  ASSERT_TRUE(Zones->Locate("CODE", Variant("001"), {}));
  ASSERT_TRUE(Zones->FieldByName("SURFACE")->IsNull());
  TzrBracketedText line;
  for (TAsking how : {asText, asMemoLine}) {
    EXPECT_EQ(Eval("qZones.\"SURFACE\"", how, line), "") << AskingName(how);
    EXPECT_EQ(Eval("qZones.\"NOM\"", how, line), "") << AskingName(how);
  }
  EXPECT_EQ(Eval("qZones.\"SURFACE\" #N2,2"), "");
  line.Read("Surface : [qZones.\"SURFACE\"] ha");
  EXPECT_EQ(line.Expand(Report), "Surface :  ha");
  Memo->Flags |= zrmfHideZeros;
  EXPECT_EQ(Eval("qZones.\"SURFACE\""), "");
  Memo->Flags &= ~zrmfHideZeros;
  // Computed with, it is 0; VALUE (which highlight conditions read) keeps the value calculated.
  EXPECT_EQ(Eval("[qZones.\"SURFACE\"] + 1"), "1");
  EXPECT_EQ(Eval("IF([qZones.\"SURFACE\"] = 0, 'nul', 'autre')"), "nul");
  EXPECT_EQ(Eval("IF(1, [qZones.\"SURFACE\"], '')"), "0");
  Eval("qZones.\"SURFACE\"");
  EXPECT_TRUE(Report->LastValue == Variant(0));
  // A field that holds a value shows it, 0 too.
  {
    SqliteSession session(DatabasePath, TSqliteOpenMode::OpenExisting);
    session.ExecuteScript("update ZONE set SURFACE = 0 where CODE = '001'");
  }
  Zones->Close();
  Zones->Open();
  ASSERT_TRUE(Zones->Locate("CODE", Variant("001"), {}));
  EXPECT_EQ(Eval("qZones.\"SURFACE\""), "0");
}

TEST_F(ZrValues, BuiltInNamesAndReportInformation) {
  Report->Info.Name = "Fiche";
  Report->PageNo = 2;
  zrEngine.TotalPages = 7;
  EXPECT_EQ(Eval("PAGE#"), "3");
  EXPECT_EQ(Eval("TOTALPAGES"), "7");
  EXPECT_EQ(Eval("REPORTNAME"), "Fiche");
  EXPECT_EQ(Eval("DATE"), "31/12/2004");
  EXPECT_EQ(Eval("Memo1.Width"), "100") << "an object's property";
  EXPECT_EQ(Eval("clRed"), "255") << "a named constant";
  zrEngine.TotalPages = 0;
}

class TAnswers : public TObject {
 public:
  void GetValue(const String& Name, Variant& Value) {
    if (Name == "Total") Value = Variant(42);
  }
  void UserFunction(const String& Name, const Variant&, const Variant&, const Variant&, Variant& Val) {
    if (Name == "DOUBLE") Val = Variant(84);
  }
};

TEST_F(ZrValues, ApplicationAnswersFirst) {
  Report->Dictionary()->Variables()->SetByName("Total", Variant("1 + 1"));
  EXPECT_EQ(Eval("Total"), "2");
  TAnswers answers;
  Report->OnGetValue = TzrGetValueEvent(&answers, &TAnswers::GetValue);
  EXPECT_EQ(Eval("Total"), "42") << "OnGetValue stops every later rule";
  Report->OnGetValue = nullptr;
  EXPECT_EQ(Eval("INCONNUE(1)"), "0") << "a function nobody answers";
  Report->OnUserFunction = TzrFunctionEvent(&answers, &TAnswers::UserFunction);
  EXPECT_EQ(Eval("DOUBLE(1)"), "84");
}

TEST_F(ZrValues, VariableThatNeedsItselfIsAnError) {
  Report->Dictionary()->Variables()->SetByName("Boucle", Variant("Boucle + 1"));
  try {
    Eval("Boucle");
    FAIL() << "no error";
  } catch (const EzrParserError& e) {
    // The parser hands names over in upper case.
    EXPECT_EQ(e.Message, "Symbole non défini \"BOUCLE\""_a);
  }
  EXPECT_THROW(Eval("NomInconnu"), EzrParserError);
}

// A text first calculated as an expression is known as one afterwards; each case then gives the
// text a meaning of another kind, which the next evaluation must find, however the text is asked
// for.
TEST_F(ZrValues, NamesCalculatedOnceFollowTheNamesDefinedLater) {
  TzrVariables* constants = zrGlobals().Constants();
  struct Case {
    const char* What;
    String Text;
    std::function<void()> Define;
    std::function<void()> Undefine;
    String Expected;
  };
  const Case cases[] = {
      {"a dictionary variable", "Nombre de fiches",
       [&] { Report->Dictionary()->Variables()->SetByName("Nombre de fiches", Variant("2 + 3")); },
       [&] { Report->Dictionary()->Variables()->Clear(); }, "5"},
      {"a script variable", "Taux (%)", [] { zrGlobals().ScriptVariables()->SetByName("Taux (%)", Variant(7)); },
       [] { zrGlobals().ScriptVariables()->Clear(); }, "7"},
      {"a constant", "Seuil haut", [&] { constants->SetByName("Seuil haut", Variant(12)); },
       [&] { constants->Delete(constants->IndexOf("Seuil haut")); }, "12"},
      {"an alias that names a dataset", "Zones humides.\"NOM\"",
       [&] { Report->Dictionary()->FieldAliases()->SetByName("qZones", Variant("Zones humides")); },
       [&] { Report->Dictionary()->FieldAliases()->Clear(); }, "Marais de Brière"_a},
      {"a dataset made afterwards", "qMares.\"NOM\"",
       [&] { NewQuery("qMares", "select NOM from ZONE order by REGION, CODE")->Open(); },
       [&] { delete Form->FindComponent("qMares"); }, "Marais de Brière"_a},
      {"an object added afterwards", "Memo2.Width", [&] { AddMemo(Page, "Memo2", 0, 30, 80, 20, ""); },
       [&] { Page->DeleteObject(Page->ObjectCount() - 1); }, "80"},
  };
  TzrBracketedText line;
  auto answer = [&](const String& Text, TAsking How) -> String {
    try {
      return Eval(Text, How, line);
    } catch (const EzrParserError&) {
      return "(error)";
    }
  };
  Zones->First();
  for (const Case& c : cases)
    for (TAsking how : kAskings) {
      line = TzrBracketedText();
      EXPECT_EQ(answer(c.Text, how), "(error)") << c.What << AskingName(how) << ": nothing answers it yet";
      EXPECT_EQ(answer(c.Text, how), "(error)") << c.What << AskingName(how) << ": nothing answers it yet, again";
      c.Define();
      EXPECT_EQ(answer(c.Text, how), c.Expected) << c.What << AskingName(how);
      c.Undefine();
      // A field found stays found until the next build.
      Report->Dictionary()->ClearCache();
    }
}

// A memo's line keeps what one report found its expression to be; another report, whose lists of
// names differ, finds it again.
TEST_F(ZrValues, AMemoLineAskedByAnotherReportIsResolvedAgain) {
  auto* other = new TzrReport(Form.get());
  Report->Dictionary()->Variables()->SetByName("Prix HT", Variant("4 + 6"));
  TzrBracketedText line;
  line.Read("[Prix HT]");
  EXPECT_THROW(line.Expand(other), EzrParserError) << "no variable of that name in the other report";
  EXPECT_EQ(line.Expand(Report), "10");
  EXPECT_EQ(line.Expand(Report), "10");
}

// A field found once is kept by the dictionary; the dataset it belongs to may go away between two
// evaluations, and one of the same name may take its place.
TEST_F(ZrValues, AFieldFoundInADatasetFreedSinceIsLookedUpAgain) {
  const String name = "qMares.\"NOM\"";
  for (TAsking how : kAskings) {
    TzrBracketedText line, otherLetters;
    TADOQuery* marshes = NewQuery("qMares", "select NOM from ZONE order by REGION, CODE");
    marshes->Open();
    EXPECT_EQ(Eval(name, how, line), "Marais de Brière"_a) << AskingName(how);
    EXPECT_EQ(Eval("QMARES.\"nom\"", how, otherLetters), "Marais de Brière"_a)
        << "the same field in other letters" << AskingName(how);
    delete marshes;
    EXPECT_THROW(Eval(name, how, line), EzrParserError) << "no dataset answers any more" << AskingName(how);
    EXPECT_THROW(Eval("QMARES.\"nom\"", how, otherLetters), EzrParserError) << AskingName(how);
    TADOQuery* lakes = NewQuery("qMares", "select 'Lac de ' || CODE as NOM from ZONE order by CODE");
    lakes->Open();
    EXPECT_EQ(Eval(name, how, line), "Lac de 001") << AskingName(how);
    EXPECT_EQ(Eval("QMARES.\"nom\"", how, otherLetters), "Lac de 001") << AskingName(how);
    delete lakes;
  }
}

// A field found once is read from its place among its dataset's fields while a field of its name is
// there: a query opened again over other columns makes its fields again, in another order.
TEST_F(ZrValues, AFieldFoundIsFoundAgainWhenItsDatasetsFieldsChange) {
  TADOQuery* marshes = NewQuery("qMares", "select NOM, CODE from ZONE order by CODE");
  struct Case {
    const char* Sql;
    const char* Field;
  };
  const Case cases[] = {
      {"select NOM, CODE from ZONE order by CODE", "CODE"},
      {"select CODE, NOM from ZONE order by CODE", "CODE"},
      {"select CODE, NOM from ZONE order by CODE", "NOM"},
      {"select REGION, NOM, CODE from ZONE order by CODE", "NOM"},
      {"select NOM from ZONE order by CODE", "NOM"},
      {"select CODE, REGION as NOM from ZONE order by CODE", "NOM"},
  };
  for (const Case& c : cases) {
    marshes->Close();
    marshes->SQL()->SetText(c.Sql);
    marshes->Open();
    marshes->Last();
    EXPECT_EQ(Eval("qMares.\"" + String(c.Field) + "\""), marshes->FieldByName(c.Field)->AsString())
        << c.Sql << ": " << c.Field;
  }
}

// Names cached in one spelling answer in every spelling, and follow the entry when it is replaced.
TEST_F(ZrValues, CachedNamesAnswerInAnyLettersAndFollowTheirEntry) {
  TzrDataDictionary* dictionary = Report->Dictionary();
  TADOQuery* regions = NewQuery("qRegions", "select REGION as NOM from ZONE order by REGION, CODE");
  regions->Open();
  Zones->First();
  Variant value;
  EXPECT_FALSE(dictionary->CachedFieldValue("qZones.\"NOM\"", value)) << "nothing cached yet";
  dictionary->AddCacheItem("QZONES.\"NOM\"", Zones, "NOM");
  ASSERT_TRUE(dictionary->CachedFieldValue("qZones.\"NOM\"", value));
  EXPECT_EQ(VarToStr(value), "Marais de Brière"_a);
  ASSERT_TRUE(dictionary->CachedFieldValue("QZONES.\"nom\"", value));
  EXPECT_EQ(VarToStr(value), "Marais de Brière"_a);
  dictionary->AddCacheItem("QZONES.\"Nom\"", regions, "NOM");
  for (const char* spelling : {"qZones.\"NOM\"", "QZONES.\"nom\"", "QZONES.\"Nom\""}) {
    ASSERT_TRUE(dictionary->CachedFieldValue(spelling, value)) << spelling;
    EXPECT_EQ(VarToStr(value), "Bretagne") << spelling;
  }
  dictionary->ClearCache();
  EXPECT_FALSE(dictionary->CachedFieldValue("qZones.\"NOM\"", value));
}

TEST_F(ZrValues, ArraysAreScriptVariables) {
  TzrParser* parser = zrGlobals().Parser();
  parser->Calculate("SETARRAY(T, 3, 5)");
  EXPECT_EQ(VarToStr(parser->Calculate("GETARRAY(T, 3)")), "5");
  EXPECT_EQ(VarToStr(zrGlobals().ScriptVariables()->GetByName("Arr_T_3")), "5");
  // A memo's lines through its list methods.
  parser->Calculate("SETARRAY(Memo1.Lines, 0, 'premier')");
  Memo->Memo()->SetText("a\r\nb");
  parser->Calculate("SETARRAY(Memo1.Memo, 1, 'deux')");
  EXPECT_EQ(Memo->Memo()->Strings(1), "deux");
  EXPECT_EQ(VarToStr(parser->Calculate("GETARRAY(Memo1.Memo, 0)")), "a");
}

}  // namespace
