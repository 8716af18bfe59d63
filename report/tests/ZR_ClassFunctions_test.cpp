// Tests of the function libraries: the standard functions under both decimal separators, the
// aggregates against a fake band engine, FIELDISNULL, the description registry and the aggregate
// splitter.
#include "ZR_ClassFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "../../db/tests/VectorDataSet.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "Modules.h"
#include "StrUtils.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassGlobals.h"
#include "ZR_DBSet.h"

namespace {

// A band of the fake band engine: its aggregate storage, recording every write.
class TFakeBand : public TzrAggregateBand {
 public:
  // ALog is borrowed, so the list must outlive the band. Bands built on the same list write into
  // one sequence, which is how a test sees the order of calls across bands.
  TFakeBand(String AName, int AType, std::vector<String>* ALog) : Name(std::move(AName)), Type(AType), Log(ALog) {}
  String BandName() override { return Name; }
  int BandType() override { return Type; }
  bool CollectsCrossCells() override { return Cross; }
  TzrAggregateBand* AggregateBand() override { return Source; }
  // Band is dereferenced for the log line, so it must not be null. A test that wants to unlink a
  // band assigns Source directly, which also keeps the log empty.
  void SetAggregateBand(TzrAggregateBand* Band) override {
    Log->push_back(Name + " aggregates over " + Band->BandName());
    Source = Band;
  }
  void SetAggregate(const String& Key, const Variant& Value) override {
    Log->push_back(Name + " set " + Key + "=" + VarToStr(Value));
    Values[Key] = Value;
  }
  Variant GetAggregate(const String& Key) override {
    Log->push_back(Name + " get " + Key);
    // find rather than operator[], so reading a key that was never registered gives an empty
    // Variant without creating an entry. The read is logged either way.
    auto it = Values.find(Key);
    return it == Values.end() ? Variant() : it->second;
  }

  String Name;
  int Type;
  // When true, a registered key gets the column position in front, as in 0\x01PiedMaitre against
  // plain PiedMaitre.
  bool Cross = false;
  TzrAggregateBand* Source = nullptr;
  std::map<String, Variant> Values;
  std::vector<String>* Log;
};

// The report being built, as the engine helpers ask it.
class TFakeEngineHost : public TzrEngineHost {
 public:
  // With these defaults there is no owner, no data set and no band. A test sets just the fields
  // its path asks for.
  TComponent* Owner = nullptr;
  bool UseDefault = false;
  int BandType = -1;
  TzrDataset* PageSource = nullptr;
  TzrAggregateBand* Current = nullptr;
  // Selects the phase: with a target band, an aggregate call registers its key there. With null it
  // reads a total through the current band's aggregate band instead.
  TzrAggregateBand* Target = nullptr;
  int Column = 0;

  TComponent* ReportOwner() override { return Owner; }
  String ReportName() override { return "zrTest"; }
  bool UseDefaultDataSetName() override { return UseDefault; }
  TzrDataset* ReportDataSource() override { return nullptr; }
  void Terminate() override {}
  int PrintingBandType() override { return BandType; }
  // The band type asked for is ignored. The result is true exactly when PageSource is set, and
  // Source is written in both cases.
  bool PageDataBandSource(int, TzrDataset*& Source) override {
    Source = PageSource;
    return PageSource != nullptr;
  }
  bool CurrentObject(String&, TStrings*) override { return false; }
  TzrAggregateBand* AggregateCurrentBand() override { return Current; }
  TzrAggregateBand* AggregateTargetBand() override { return Target; }
  int ColumnPosition() override { return Column; }
};

// Answers the message and input boxes, recording the questions.
class TScriptedDialogs : public TzrUserDialogs {
 public:
  std::vector<String> Log;
  // The fixed answer 6 is what the MESSAGEBOX case expects back, so the test sees that the
  // dialog's result becomes the function's value.
  int MessageBox(const String& Text, const String& Caption, int Flags) override {
    Log.push_back("message " + Text + "|" + Caption + "|" + IntToStr(Flags));
    return 6;
  }
  String InputBox(const String& Caption, const String& Prompt, const String& Default) override {
    Log.push_back("input " + Caption + "|" + Prompt + "|" + Default);
    return "Martin";
  }
};

// Routes the global parser's calls to the installed libraries, as the report does while it builds.
class TLibraryRouter : public TObject {
 public:
  void Call(const String& Name, const Variant& p1, const Variant& p2, const Variant& p3, Variant& Val) {
    // A name that no library takes becomes a readable text instead of an error, so a wrong name
    // shows up in the failed comparison.
    if (!CallLibraryFunction(Name, p1, p2, p3, Val)) Val = Variant("unknown " + Name);
  }
};

class ZrFunctions : public ::testing::Test {
 protected:
  ZrFunctions() {
    // The parser is shared by the whole program and is not owned here. Its event and the engine
    // pointers refer to members of this fixture, so the destructor has to detach them before those
    // members go.
    Parser = zrGlobals().Parser();
    Parser->OnFunction = TzrFunctionEvent(&Router, &TLibraryRouter::Call);
    zrEngine.Host = &Host;
    zrEngine.Dialogs = &Dialogs;
  }
  ~ZrFunctions() override {
    Parser->OnFunction = TzrFunctionEvent();
    zrEngine.Host = nullptr;
    zrEngine.Dialogs = nullptr;
    // Settings are global too. StandardFunctions ends with '.' as decimal separator, and the
    // commas expected by later tests would fail if this were not put back.
    FormatSettings = TFormatSettings::French();
  }
  Variant Calc(const String& Expression) { return Parser->Calculate(Expression); }

  TzrParser* Parser;
  TLibraryRouter Router;
  TFakeEngineHost Host;
  TScriptedDialogs Dialogs;
  // Shared by the bands of ZrAggregates. As a base class member it exists before those bands are
  // built with its address.
  std::vector<String> Log;
};

// Other tests reach the libraries by position, 0 for the standard one and 1 for the database one,
// and even cast on that basis, so this order is a precondition for them.
TEST_F(ZrFunctions, LibrariesAreRegisteredInOrderWithTheirNumbers) {
  ASSERT_EQ(FunctionLibraryCount(), 2);
  TzrFunctionLibrary* standard = FunctionLibraries(0);
  EXPECT_EQ(standard->ClassName(), "TzrStdFunctionLibrary");
  EXPECT_EQ(FunctionLibraries(1)->ClassName(), "TDatabaseFunctionLibrary");
  const char* names[] = {"AVG",  "COUNT",  "DAYOF",   "FORMATDATETIME", "FORMATFLOAT", "FORMATTEXT", "INPUT",
                         "LENGTH", "LOWERCASE", "MAX", "MAXNUM", "MESSAGEBOX", "MIN", "MINNUM", "MONTHOF",
                         "NAMECASE", "POS", "SUM", "TRIM", "UPPERCASE", "YEAROF"};
  // Fatal on mismatch, because the loop below reads 21 entries by index.
  ASSERT_EQ(standard->List()->Count(), 21);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(standard->List()->Strings(i), names[i]) << i;
}

TEST_F(ZrFunctions, TryCallMatchesNamesWithoutCaseAndLeavesOthersAlone) {
  TzrFunctionLibrary* standard = FunctionLibraries(0);
  // The marker text shows that a refused call leaves the result variable untouched, not merely
  // that it returns false.
  Variant val("kept");
  EXPECT_FALSE(standard->TryCall("NOSUCH", Variant("1"), Variant(""), Variant(""), val));
  EXPECT_EQ(val.AsString(), "kept");
  // Arguments arrive as expression text and are calculated by the library: the six characters
  // 'abcd' with their quotes are evaluated to a four-character text, hence 4.
  EXPECT_TRUE(standard->TryCall("length", Variant("'abcd'"), Variant(""), Variant(""), val));
  EXPECT_EQ(val.AsInteger(), 4);
}

// A library answering with the number its function was found under.
class TNumberLibrary : public TzrFunctionLibrary {
 public:
  void ExecuteFunction(int Number, const Variant&, const Variant&, const Variant&, Variant& Val) override {
    Val = Variant(Number);
  }
  // The number Name is called under, -1 when the library has no such function.
  int NumberOf(const String& Name) {
    // The marker separates two kinds of refusal: -1 when the value was left alone, -2 when a
    // refused call changed it. No step expects -2, so such a change fails the test.
    Variant val("none");
    if (!TryCall(Name, Variant(), Variant(), Variant(), val)) return val.AsString() == "none" ? -1 : -2;
    return val.AsInteger();
  }
};

TEST(ZrFunctionLibrary, FindsEachNameUnderItsNumberAsTheListChanges) {
  TNumberLibrary library;
  TStringList* names = library.List();
  // The steps run in order on one list, each starting from what the previous one left:
  // DÉBUT,FIN,fin, then DÉBUT,SUITE,fin, then SUITE,fin, then AVANT,SUITE,fin, then
  // fin,SUITE,AVANT, then SEUL. A name's number is its current position, so a lookup that
  // remembers an earlier answer must notice each change: "fin" goes from 2 to 1 when the first
  // line is deleted.
  struct TStep {
    std::function<void()> Change;
    std::vector<std::pair<String, int>> Expected;
  } steps[] = {
      {[&] { names->SetCommaText("DÉBUT,FIN,fin"_a); },
       // Case aside, accents count; a name given twice is the first line's.
       {{"début"_a, 0}, {"DÉBUT"_a, 0}, {"DEBUT", -1}, {"Fin", 1}, {"FINS", -1}, {"", -1}}},
      {[&] { names->Put(1, "SUITE"); }, {{"suite", 1}, {"fin", 2}}},
      // Each step first asks for the name asked last, in the same letters, which the change moved.
      {[&] { names->Delete(0); }, {{"fin", 1}, {"début"_a, -1}, {"suite", 0}}},
      {[&] { names->Insert(0, "AVANT"); }, {{"suite", 1}, {"avant", 0}, {"fin", 2}}},
      {[&] { names->Exchange(0, 2); }, {{"fin", 0}, {"avant", 2}}},
      {[&] {
         // The list is emptied and refilled inside one update block, so the lookup must also
         // follow a change made between BeginUpdate and EndUpdate.
         names->BeginUpdate();
         names->Clear();
         names->Add("SEUL");
         names->EndUpdate();
       },
       {{"seul", 0}, {"avant", -1}}},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    steps[k].Change();
    for (const auto& [name, number] : steps[k].Expected) EXPECT_EQ(library.NumberOf(name), number) << k << " " << name;
  }
}

// The 21 functions, each read under both decimal separators: in the expected text a ',' stands
// for the decimal separator of the run.
TEST_F(ZrFunctions, StandardFunctions) {
  // Because each ',' in Expected is replaced, a case whose result holds a real comma cannot go in
  // this table. The thousands separator is the byte A0, which is not affected; its literal is
  // split in two because the digits after it would otherwise be read as part of the hex escape.
  struct Case {
    const char* Expression;
    const char* Expected;
    TVarType Type;
  } cases[] = {
      {"DAYOF(STRTODATE('31/12/2004'))", "31", varInteger},
      {"DAYOF(STRTODATE('01/03/2004'))", "1", varInteger},
      {"MONTHOF(STRTODATE('31/12/2004'))", "12", varInteger},
      {"YEAROF(STRTODATE('31/12/2004'))", "2004", varInteger},
      {"YEAROF(STRTODATE('29/02/1904'))", "1904", varInteger},
      {"FORMATDATETIME('dd mmmm yyyy', STRTODATE('05/02/2004'))", "05 février 2004"_a, varString},
      {"FORMATDATETIME('', STRTODATE('05/02/2004'))", "05/02/2004", varString},
      {"FORMATFLOAT('0.00', 3.14159)", "3,14", varString},
      {"FORMATFLOAT('0.00', 2,5)", "2,00", varString},  // "2,5" is two arguments: 2 then 5
      {"FORMATFLOAT('#,##0.0', 1234.56)", "1\xA0" "234,6", varString},
      {"FORMATFLOAT('0', 0)", "0", varString},
      {"FORMATTEXT('00/00/0000', '31122004')", "31/12/2004", varString},
      {"FORMATTEXT('>LL-000', 'ab123')", "AB-123", varString},
      {"FORMATTEXT('<LLL', 'ABC')", "abc", varString},
      {"FORMATTEXT('!9999', '12')", "  12", varString},
      {"FORMATTEXT('0000', '12')", "12  ", varString},
      {"FORMATTEXT('\\(000\\)', '123')", "(123)", varString},
      {"LENGTH('déjà')"_a, "4", varInteger},
      {"LENGTH('')", "0", varInteger},
      {"LOWERCASE('ÉCOLE Verte')"_a, "école verte"_a, varString},
      {"UPPERCASE('école')"_a, "ÉCOLE"_a, varString},
      {"MAXNUM(2, 3)", "3", varDouble},
      {"MAXNUM(2.5, 1)", "2,5", varDouble},
      {"MAXNUM('2', 2)", "2", varDouble},  // equal: the second argument, a number
      {"MINNUM(2, 3)", "2", varDouble},
      {"MINNUM(3, '3')", "3", varString},  // equal: the second argument, a text
      {"MINNUM(-1.5, 0)", "-1,5", varDouble},
      {"NAMECASE('jEAN dUPONT')", "Jean dupont", varString},
      {"NAMECASE('éLISE')"_a, "Élise"_a, varString},
      {"NAMECASE('')", "", varString},
      {"POS('b', 'abc')", "2", varInteger},
      {"POS('z', 'abc')", "0", varInteger},
      {"POS('bc', 'abcbc')", "2", varInteger},
      {"TRIM('  a b  ')", "a b", varString},
      {"TRIM('')", "", varString},
      {"UPPERCASE(TRIM(' x ')) + LOWERCASE('Y')", "Xy", varString},
      {"MESSAGEBOX('Texte', 'Titre', 4)", "6", varInteger},
      {"INPUT('Votre nom', 'Dupont')", "Martin", varString},
  };
  for (char separator : {',', '.'}) {
    // Just the output changes with the separator. Numbers inside the expressions keep '.' in both
    // runs, since ',' separates arguments.
    FormatSettings.DecimalSeparator = separator;
    for (const Case& c : cases) {
      String expected = c.Expected;
      for (char& ch : expected)
        if (ch == ',') ch = separator;
      Variant v = Calc(c.Expression);
      EXPECT_EQ(VarToStr(v), expected) << c.Expression << " with '" << separator << "'";
      // The type is checked beside the text because texts alone would hide differences: MINNUM(3,
      // '3') and a numeric 3 both print as "3".
      EXPECT_EQ(VarType(v), c.Type) << c.Expression;
    }
  }
  // The entries follow the table, where the MESSAGEBOX case comes before the INPUT case. The
  // second separator run adds two more entries, which are not looked at.
  EXPECT_EQ(Dialogs.Log[0], "message Texte|Titre|4");
  // INPUT passes its two arguments as prompt and default, and the caption stays empty.
  EXPECT_EQ(Dialogs.Log[1], "input |Votre nom|Dupont");
}

TEST_F(ZrFunctions, StandardFunctionErrorsPropagate) {
  // These fail at different stages: a text that is no date, a day that does not exist, texts where
  // a number is needed, and a call without its closing parenthesis.
  const char* failing[] = {
      "DAYOF('abc')",
      "YEAROF(STRTODATE('31/02/2004'))",
      "FORMATFLOAT('0.00', 'x')",
      "MESSAGEBOX('a', 'b', 'c')",
      "LENGTH('a'",
  };
  for (const char* e : failing) EXPECT_THROW(Calc(e), Exception) << e;
  // Without a dialogs object the two functions that ask the user must raise an error rather than
  // use the null pointer.
  zrEngine.Dialogs = nullptr;
  EXPECT_THROW(Calc("INPUT('a', 'b')"), EInvalidOperation);
  EXPECT_THROW(Calc("MESSAGEBOX('a', 'b', 0)"), EInvalidOperation);
}

// ---- Arguments calculated from the steps kept with each call

// Answers the bracketed names of an expression from a row of values the test changes between
// evaluations of the same text.
class TRowNames : public TObject {
 public:
  std::map<String, Variant> Values;
  // An unknown name leaves Value as the caller passed it.
  void Get(const String& Name, Variant& Value) {
    auto found = Values.find(Name);
    if (found != Values.end()) Value = found->second;
  }
};

class ZrFunctionArguments : public ZrFunctions {
 protected:
  // The base constructor has already set Parser. The handler points into Names, so the destructor
  // below removes it while Names still exists.
  ZrFunctionArguments() { Parser->OnGetValue = TzrGetValueEvent(&Names, &TRowNames::Get); }
  ~ZrFunctionArguments() override { Parser->OnGetValue = TzrGetValueEvent(); }

  // Two records: each text is evaluated with the first, the second, then the first again, so its
  // kept steps must give each record's values to the right argument.
  void UseRow(int Row) {
    // The records differ in kind as well as in value: n is 2.5 then the integer -1, d gains a time
    // of day, and f and mask change the format itself. Steps that kept a value or a type from the
    // first record would give a wrong second result.
    if (Row == 0)
      Names.Values = {{"d", Variant::FromDate(EncodeDate(2004, 2, 5))},
                      {"f", Variant("dd/mm/yyyy")},
                      {"t", Variant("  éCOLE verte "_a)},
                      {"n", Variant(2.5)},
                      {"m", Variant(1)},
                      {"p", Variant("b")},
                      {"s", Variant("abc")},
                      {"mask", Variant("00/00/0000")},
                      {"k", Variant("31122004")}};
    else
      Names.Values = {{"d", Variant::FromDate(EncodeDate(1999, 12, 31) + EncodeTime(10, 30, 0, 0))},
                      {"f", Variant("yyyy-mm hh:nn")},
                      {"t", Variant("xY")},
                      {"n", Variant(-1)},
                      {"m", Variant(3)},
                      {"p", Variant("z")},
                      {"s", Variant("abcz")},
                      {"mask", Variant("!999999")},
                      {"k", Variant("1234")}};
  }

  TRowNames Names;
};

TEST_F(ZrFunctionArguments, EachCallGivesEachRecordsValuesToTheRightArgument) {
  // Some cases are picked so that a mix-up shows. [d] > 37000 holds for 05/02/2004, day 38022, but
  // not for 31/12/1999, day 36525, so the inner call is skipped for the second record. [d] + 1
  // moves 31/12/1999 10:30 into 2000-01 with its time kept. POS([p], [s]) gives 2 while the
  // swapped POS([s], [p]) gives 0.
  struct Case {
    const char* Expression;
    const char* First;
    const char* Second;
  } cases[] = {
      {"FORMATDATETIME([f], [d])", "05/02/2004", "1999-12 10:30"},
      {"FORMATDATETIME('dd/mm/yyyy', [d])", "05/02/2004", "31/12/1999"},
      {"FORMATDATETIME([f], [d] + 1)", "06/02/2004", "2000-01 10:30"},
      {"IF([d] > 37000, FORMATDATETIME('dd/mm/yyyy', [d]), '')", "05/02/2004", ""},
      {"IF([d] > 0, FORMATDATETIME([f], [d]), '')", "05/02/2004", "1999-12 10:30"},
      {"UPPERCASE(FORMATDATETIME('mmmm', [d]))", "FÉVRIER"_a, "DÉCEMBRE"_a},
      {"DAYOF([d])", "5", "31"},
      {"MONTHOF([d])", "2", "12"},
      {"YEAROF([d])", "2004", "1999"},
      {"FORMATFLOAT('0.00', [n])", "2,50", "-1,00"},
      {"FORMATFLOAT('0.0', [n] * [m])", "2,5", "-3,0"},
      {"FORMATTEXT([mask], [k])", "31/12/2004", "  1234"},
      {"LENGTH([t])", "14", "2"},
      {"LOWERCASE([t])", "  école verte "_a, "xy"},
      {"UPPERCASE([t])", "  ÉCOLE VERTE "_a, "XY"},
      {"NAMECASE([t])", "  école verte "_a, "Xy"},
      {"TRIM([t])", "éCOLE verte"_a, "xY"},
      {"POS([p], [s])", "2", "4"},
      {"POS([s], [p])", "0", "0"},
      {"MAXNUM([n], [m])", "2,5", "3"},
      {"MINNUM([n], [m])", "1", "-1"},
      {"MAXNUM([m], [n])", "2,5", "3"},
      {"INPUT([p], [s])", "Martin", "Martin"},
  };
  for (const Case& c : cases)
    for (int row : {0, 1, 0}) {
      // Going back to the first record after the second shows that nothing of the second one stays
      // in the kept steps.
      UseRow(row);
      EXPECT_EQ(VarToStr(Calc(c.Expression)), row == 0 ? c.First : c.Second) << c.Expression << " record " << row;
    }
  // The scripted answer is Martin whatever is asked, so the returned value proves nothing about
  // the arguments. The log does: one question per evaluation, each with its own record's values.
  EXPECT_EQ(Dialogs.Log, (std::vector<String>{"input |b|abc", "input |z|abcz", "input |b|abc"}));
}

// An argument that cannot be converted raises its error from the kept steps as from the text, and
// leaves the steps to give the next record its value; a missing argument is an empty expression (0).
TEST_F(ZrFunctionArguments, ErrorsAndMissingArgumentsThroughTheKeptSteps) {
  // Each case runs good, bad, good on the same text, so the last evaluation uses steps that have
  // just been through an error.
  struct Case {
    const char* Expression;
    const char* Name;  // given the value Bad for the failing evaluation
    Variant Bad;
    const char* Good;  // with the first record, before and after
  } cases[] = {
      {"FORMATDATETIME('dd/mm/yyyy', [d])", "d", Variant::Null(), "05/02/2004"},
      {"FORMATDATETIME('dd/mm/yyyy', [d])", "d", Variant("pas une date"), "05/02/2004"},
      {"FORMATDATETIME([f], [d] + 1)", "d", Variant("x"), "06/02/2004"},
      {"IF([n] > 0, FORMATDATETIME([f], [d]), '')", "d", Variant::Null(), "05/02/2004"},
      {"FORMATFLOAT('0.00', [n])", "n", Variant("x"), "2,50"},
      {"DAYOF([d])", "d", Variant("31/02/2004"), "5"},
      {"YEAROF([d])", "d", Variant::Null(), "2004"},
      {"MAXNUM([n], [m])", "m", Variant("x"), "2,5"},
  };
  for (const Case& c : cases) {
    UseRow(0);
    EXPECT_EQ(VarToStr(Calc(c.Expression)), c.Good) << c.Expression;
    // One value of the first record is replaced and the others stay valid, so the error can come
    // from that argument alone.
    Names.Values[c.Name] = c.Bad;
    EXPECT_THROW(Calc(c.Expression), Exception) << c.Expression << " with " << c.Name << " = " << VarToStr(c.Bad);
    UseRow(0);
    EXPECT_EQ(VarToStr(Calc(c.Expression)), c.Good) << c.Expression << " after the error";
  }

  UseRow(0);
  // The missing date is 0, and day 0 of the date type is 30/12/1899, which is also why DAYOF()
  // gives 30.
  EXPECT_EQ(VarToStr(Calc("FORMATDATETIME([f])")), "30/12/1899");
  EXPECT_EQ(VarToStr(Calc("DAYOF()")), "30");
  EXPECT_EQ(VarToStr(Calc("FORMATDATETIME(, [d])")), "0");  // the format is the text of 0
  // Library functions take at most three arguments, so a fourth is refused by the parser.
  EXPECT_THROW(Calc("FORMATDATETIME([f], [d], 1, 2)"), EzrParserError);
  EXPECT_THROW(Calc("FORMATDATETIME([f], [d]"), Exception);
}

// ---- Aggregates

class ZrAggregates : public ZrFunctions {
 protected:
  // The three bands write to the fixture's single Log, so an expected list also fixes the order
  // between a write to the data band and the footer's link to it.
  TFakeBand Footer{"PiedMaitre", 6, &Log};
  TFakeBand Master{"MasterData1", btMasterData, &Log};
  TFakeBand Detail{"DetailData1", btDetailData, &Log};
};

TEST_F(ZrAggregates, CollectingRegistersKeysInTheTargetBand) {
  // A key is the collecting band's name, a function number, the argument text and the option, each
  // followed by \x01. The number is not the position in the library's list: SUM is 17th there
  // counting from 0, but 0B, or 11, in the key. The data band's name is not part of the key, so
  // SUM([Prix]) and SUM([Prix], MasterData1) share one total. MIN starts at 1E300 so that ordinary
  // values are lower. Without a band name, the current band's type decides which data band
  // matches.
  struct Case {
    const char* Call;
    int CurrentType;
    bool Cross;  // the calls are those of the footer's cross-tab cells
    TFakeBand* Target;
    std::vector<String> Expected;
  } cases[] = {
      {"SUM([Prix], MasterData1)", 6, false, &Master,
       {"MasterData1 set PiedMaitre\x01\x0B\x01[Prix]\x01\x01=0", "PiedMaitre aggregates over MasterData1"}},
      {"SUM([Prix])", 6, false, &Master,
       {"MasterData1 set PiedMaitre\x01\x0B\x01[Prix]\x01\x01=0", "PiedMaitre aggregates over MasterData1"}},
      {"MIN([Prix], masterdata1)", 6, false, &Master,
       {"MasterData1 set PiedMaitre\x01\x0C\x01[Prix]\x01\x01=1E300", "PiedMaitre aggregates over MasterData1"}},
      {"MAX([Prix] * 2, MasterData1, 1)", 3, false, &Master,
       {"MasterData1 set PiedMaitre\x01\x0D\x01[Prix] * 2\x01" "1\x01=0", "PiedMaitre aggregates over MasterData1"}},
      {"AVG([Prix])", 17, false, &Master,
       {"MasterData1 set PiedMaitre\x01\x0E\x01[Prix]\x01\x01=0", "PiedMaitre aggregates over MasterData1"}},
      {"COUNT(MasterData1, 1)", 6, false, &Master,
       {"MasterData1 set PiedMaitre\x01\x0F\x01MasterData1\x01" "1\x01=0", "PiedMaitre aggregates over MasterData1"}},
      {"SUM([Prix], MasterData1)", 6, true, &Master,
       {"MasterData1 set 0\x01PiedMaitre\x01\x0B\x01[Prix]\x01\x01=0", "PiedMaitre aggregates over MasterData1"}},
      {"SUM([Prix])", 9, false, &Detail,
       {"DetailData1 set PiedMaitre\x01\x0B\x01[Prix]\x01\x01=0", "PiedMaitre aggregates over DetailData1"}},
      // Not for this target: another band named, or an empty name whose data band is another type.
      {"SUM([Prix], Autre)", 6, false, &Master, {}},
      {"SUM([Prix])", 6, false, &Detail, {}},
      {"SUM([Prix])", 2, false, &Master, {}},
  };
  for (const Case& c : cases) {
    Log.clear();
    Footer.Type = c.CurrentType;
    Footer.Cross = c.Cross;
    // Clears the link left by the previous case directly, because SetAggregateBand would add to
    // the log and cannot take null.
    Footer.Source = nullptr;
    Host.Current = &Footer;
    Host.Target = c.Target;
    Variant v = Calc(c.Call);
    // While collecting there is no total yet, so the call gives 0 whether or not it registered
    // anything.
    EXPECT_EQ(VarToStr(v), "0") << c.Call;
    EXPECT_EQ(Log, c.Expected) << c.Call;
  }
}

TEST_F(ZrAggregates, PrintingReadsTheValueStoredUnderTheSameKey) {
  // Collect, let the band engine accumulate, then print.
  Host.Current = &Footer;
  // Having a target makes the two calls below register their keys, and also links Footer to
  // Master, which the printing half depends on.
  Host.Target = &Master;
  Calc("SUM([Prix], MasterData1)");
  Calc("COUNT(MasterData1)");
  // Stands in for the accumulation by writing under the exact keys registered above. If the key
  // layout changes, these literals must change with it.
  Master.Values["PiedMaitre\x01\x0B\x01[Prix]\x01\x01"] = Variant(42.5);
  Master.Values["PiedMaitre\x01\x0F\x01MasterData1\x01\x01"] = Variant(3);
  // Without a target the same calls now read, going from the current band Footer to its aggregate
  // band Master.
  Host.Target = nullptr;
  EXPECT_DOUBLE_EQ(Calc("SUM([Prix], MasterData1)").AsDouble(), 42.5);
  EXPECT_EQ(Calc("COUNT(MasterData1)").AsInteger(), 3);
  // SUM without a band name finds the same 42.5, and adding the count of 3 gives 45.5.
  EXPECT_EQ(Calc("SUM([Prix]) + COUNT(MasterData1)").AsDouble(), 45.5);
}

// A cell of the cross data band prints in a footer row: it reads the footer's total of the current
// column, which the footer registered in the data band it accumulates over.
TEST_F(ZrAggregates, CrossDataBandReadsTheColumnTotalOfItsRow) {
  TFakeBand crossData("CrossData1", btCrossData, &Log);
  Footer.Source = &Master;
  // Two links are followed: from the cross band to the footer whose row is printing, then from the
  // footer to the data band that holds the totals. The key carries the footer's name and the
  // column 3, not the name CrossData1.
  crossData.Source = &Footer;
  Host.Current = &crossData;
  Host.Column = 3;
  Master.Values["3\x01PiedMaitre\x01\x0B\x01[x]\x01\x01"] = Variant(7);
  Log.clear();
  EXPECT_EQ(Calc("SUM([x])").AsInteger(), 7);
  // Exactly one read, made on MasterData1, and no write: neither the footer's own storage nor a
  // key without the column is tried first.
  EXPECT_EQ(Log, (std::vector<String>{"MasterData1 get 3\x01PiedMaitre\x01\x0B\x01[x]\x01\x01"}));
  // A row band that aggregates over nothing has no totals.
  Footer.Source = nullptr;
  Log.clear();
  EXPECT_EQ(Calc("SUM([x])").AsString(), "0");
  EXPECT_TRUE(Log.empty());
}

TEST_F(ZrAggregates, OutsideBothPhasesTheTextZeroStays) {
  Host.Current = &Footer;  // no target, no aggregate band
  Variant v = Calc("SUM([Prix], MasterData1)");
  // The string type tells this untouched starting text from a numeric zero read out of a band.
  EXPECT_EQ(VarType(v), varString);
  EXPECT_EQ(v.AsString(), "0");
  Host.Current = nullptr;
  EXPECT_EQ(Calc("AVG([Prix])").AsString(), "0");
  // The current band is already null here. This goes one step further and removes the host itself,
  // which must give the same text 0.
  zrEngine.Host = nullptr;
  EXPECT_EQ(Calc("MAX([Prix])").AsString(), "0");
  EXPECT_TRUE(Log.empty());
}

// ---- FIELDISNULL

class ZrFieldIsNull : public ZrFunctions {
 protected:
  ZrFieldIsNull() {
    // Module owns the data set and the wrapper created below, so deleting it in the destructor
    // frees them too.
    Module = new TComponent(nullptr);
    Module->SetName("dmTest");
    // Registration lets a reference starting with dmTest be resolved. The shorter form qZones.Nom
    // goes through Host.Owner instead, set at the end of this constructor.
    RegisterModule(Module);
    Data = new TVectorDataSet({{"Nom", ftString, 20}, {"Taille", ftFloat}}, Module);
    Data->SetName("qZones");
    // The single record has a value in Nom and null in Taille, so the two fields must give
    // opposite answers.
    Data->AddRow({Variant("Lac"), Variant::Null()});
    Data->Open();
    Source = new TzrDBDataSet(Module);
    Source->SetDataSet(Data);
    Host.Owner = Module;
  }
  ~ZrFieldIsNull() override { delete Module; }

  TComponent* Module;
  TVectorDataSet* Data;
  TzrDBDataSet* Source;
};

TEST_F(ZrFieldIsNull, ResolvesReferencesAndTestsTheField) {
  // The same call can answer both ways: 'Nom' gives true when no data set is found, although the
  // field has a value, and false once the band's data set is used as default.
  struct Case {
    const char* Call;
    bool UseDefault;
    bool Expected;
  } cases[] = {
      {"FIELDISNULL('dmTest.qZones.Taille')", false, true},
      {"FIELDISNULL('dmTest.qZones.Nom')", false, false},
      {"fieldisnull('qZones.Nom')", false, false},  // from the report's owner
      {"FIELDISNULL('qMissing.Nom')", false, true},   // no data set: true
      {"FIELDISNULL('Nom')", false, true},            // no default data set
      {"FIELDISNULL('Nom')", true, false},            // the band's data set
      {"FIELDISNULL('Taille')", true, true},
  };
  // These two stay set for each case, so UseDefault alone decides whether a bare field name finds
  // the band's data set.
  Host.BandType = btMasterData;
  Host.PageSource = Source;
  for (const Case& c : cases) {
    Host.UseDefault = c.UseDefault;
    Variant v = Calc(c.Call);
    EXPECT_EQ(VarType(v), varBoolean) << c.Call;
    EXPECT_EQ(v.AsBoolean(), c.Expected) << c.Call;
  }
}

// Contrast with a missing data set, which quietly answers true: once the data set is found, an
// unknown field is an error.
TEST_F(ZrFieldIsNull, AMissingFieldOfAFoundDataSetRaisesTheDatabaseError) {
  try {
    Calc("FIELDISNULL('dmTest.qZones.Absent')");
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    // Looks for a part of the message, so the rest of its wording may change.
    EXPECT_NE(e.Message.find("non trouvé"_a), String::npos) << e.Message;
  }
}

TEST_F(ZrFieldIsNull, OtherNumbersGiveZero) {
  Variant v("x");
  // Calls ExecuteFunction directly, past the name lookup, with a number that is not FIELDISNULL's.
  // The earlier text must be replaced by an integer 0, not left as it was.
  FunctionLibraries(1)->ExecuteFunction(1, Variant("'qZones.Nom'"), Variant(), Variant(), v);
  EXPECT_EQ(VarType(v), varInteger);
  EXPECT_EQ(v.AsInteger(), 0);
}

// ---- Descriptions

TEST(ZrInstalledFunctions, OnlyDescribedGroupsAreRegistered) {
  TzrInstalledFunctions* installed = zrGlobals().InstalledFunctions();
  std::vector<String> names;
  for (int i = 0; i < installed->Count(); ++i) names.push_back(installed->Items(i).Name);
  // Described and callable are separate things: none of the 21 standard functions is listed here,
  // while REPORTNAME belongs to the standard library without being in its list of names.
  EXPECT_EQ(names, (std::vector<String>{"REPORTCOMMENT", "REPORTNAME", "REPORTAUTOR", "VMAJOR", "VMINOR", "VRELEASE",
                                        "VBUILD", "REPORTDATE", "REPORTLASTCHANGE", "FIELDISNULL"}));
  const TzrFunctionDescription& name = installed->Items(1);
  EXPECT_EQ(name.Category, "Information sur l'état"_a);
  EXPECT_EQ(name.Description, "REPORTNAME/Retourne le nom de l'état"_a);
  EXPECT_EQ(name.Library, FunctionLibraries(0));
  EXPECT_EQ(installed->Items(9).Category, "Base de données"_a);
}

TEST(ZrInstalledFunctions, AddAndRemoveLibrary) {
  // A local registry, so that adding and removing does not disturb the shared one checked in the
  // previous test.
  TzrInstalledFunctions installed;
  // The cast is unchecked and holds because the standard library is registered first.
  TzrStdFunctionLibrary* standard = static_cast<TzrStdFunctionLibrary*>(FunctionLibraries(0));
  TDatabaseFunctionLibrary* db = static_cast<TDatabaseFunctionLibrary*>(FunctionLibraries(1));
  installed.Add(standard, "A", "Cat", "A/desc");
  installed.Add(standard, "B", "", "ignored: no category");
  installed.Add(db, "A", "Cat", "ignored: name taken");
  installed.Add(db, "C", "Cat", "C/desc");
  // Kept as a third entry, since "a" is not "A" here, although TryCall ignores case. A name
  // already taken is refused even when it comes from another library.
  installed.Add(standard, "a", "Cat", "names compare exactly");
  ASSERT_EQ(installed.Count(), 3);
  EXPECT_EQ(installed.Items(0).Description, "A/desc");
  installed.RemoveLibrary(standard);
  // Both of the standard library's entries, A and a, are gone, and C moves from index 1 to 0.
  ASSERT_EQ(installed.Count(), 1);
  EXPECT_EQ(installed.Items(0).Name, "C");
  EXPECT_THROW(installed.Items(1), EListError);
}

// ---- Aggregate splitter

TEST(ZrAggregateSplitter, FindsCallsInMemoTextsThroughVariables) {
  TzrVariables variables;
  // The memo names Total in brackets, so the splitter must look inside the variable's expression,
  // where two calls are waiting.
  variables.SetByName("Total", Variant("SUM([Prix]) / COUNT(MasterData1)"));
  TStringList found, memo;
  // The three lines cover a direct call beside a plain name, a variable beside a quoted text, and
  // a call outside brackets. The quoted SUM(y) and the bare SUM([z]) are just text and must not be
  // found.
  memo.Add("Total : [SUM([Prix], MasterData1)] et [x]");
  memo.Add("Moyenne [Total] ['[SUM(y)]']");
  memo.Add("sans crochets SUM([z])");
  TAggregateFunctionsSplitter splitter(&found, &variables);
  splitter.SplitMemo(&memo);
  std::vector<String> calls;
  for (int i = 0; i < found.Count(); ++i) calls.push_back(found[i]);
  EXPECT_EQ(calls, (std::vector<String>{"SUM([Prix], MasterData1)", "SUM([Prix])", "COUNT(MasterData1)"}));
}

TEST(ZrAggregateSplitter, FindsCallsInCompiledScripts) {
  TzrInterpretator compiler;
  TStringList source, code, errors, found;
  source.Add("begin");
  source.Add("  a := MAX([Poids], DetailData1) + 1;");
  source.Add("  if MIN([Poids]) > 0 then b := LENGTH('x')");
  source.Add("end");
  // The splitter works on compiled lines, not on the source, so the script has to go through the
  // compiler first.
  compiler.CompileScript(&source, &code, &errors);
  // No variables are given here, as the calls stand directly in the script.
  TAggregateFunctionsSplitter splitter(&found, nullptr);
  splitter.SplitScript(&code);
  std::vector<String> calls;
  for (int i = 0; i < found.Count(); ++i) calls.push_back(found[i]);
  // The calls are found within an assignment and within a condition, with their argument text
  // unchanged, while LENGTH is passed over because it is not an aggregate.
  EXPECT_EQ(calls, (std::vector<String>{"MAX([Poids], DetailData1)", "MIN([Poids])"}));
  TStringList none;
  splitter.SplitScript(&none);
  // An empty script adds nothing and does not clear what was found: results build up in the
  // caller's list from one call to the next.
  EXPECT_EQ(found.Count(), 2);
}

}  // namespace
