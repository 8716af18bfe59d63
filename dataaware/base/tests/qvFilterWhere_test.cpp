// Tests of the WHERE clause builder: criteria turned into a clause with bound values, merged into
// statements and run against a real database file.
#include <gtest/gtest.h>

#include "DateTime.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "SqliteSession.h"
#include "SqliteStatement.h"
#include "TestFolder.h"
#include "qvFilterWhere.h"

namespace {
// Fixture with a small Site table in a database file, the field catalogue that describes it and
// the options handed to the builder. Tests mostly pass criteria to Ids, which goes through the
// builder, the merge and SQLite, so an expected value is simply a list of row numbers.
class FilterWhere : public TestFolder {
 protected:
  void SetUp() override {
    // The base class comes first because PathOf, used for the database file below, belongs to it.
    TestFolder::SetUp();
    // French settings decide how the criteria are read: "15/03/2024" is day first, "12,5" has a
    // decimal comma and "vrai" is a true value.
    FormatSettings = TFormatSettings::French();
    Session = std::make_unique<SqliteSession>(PathOf("where.db"), TSqliteOpenMode::CreateIfMissing);
    // The dates are REAL columns because a TDateTime is a number, with the time of day as its
    // fraction. The collation of the two text columns is not built into SQLite, so the session has
    // to supply it.
    Session->ExecuteScript(
        "CREATE TABLE Site (Id INTEGER PRIMARY KEY, Nom TEXT COLLATE VELBOR, Note TEXT COLLATE VELBOR,"
        " Surface REAL, Visite REAL, Releve REAL, Actif INTEGER);");
    // Note to Releve are Variants so that a row can leave them null. Bind counts its parameters
    // from 1, in the order of the table's columns.
    auto Add = [&](int Id, const String& Nom, const Variant& Note, const Variant& Surface, const Variant& Visite,
                   const Variant& Releve, int Actif) {
      SqliteStatement S = Session->PrepareNative("INSERT INTO Site VALUES (?, ?, ?, ?, ?, ?, ?)");
      S.Bind(1, Variant(Id));
      S.Bind(2, Variant(Nom));
      S.Bind(3, Note);
      S.Bind(4, Surface);
      S.Bind(5, Visite);
      S.Bind(6, Releve);
      S.Bind(7, Variant(Actif));
      S.Execute();
    };
    Variant N = Variant::Null();
    // Each row is there for some cases: row 1 has an apostrophe, an accent and a "%", row 2 a "_",
    // row 3 a lower-case accent and a moment at exactly midnight, row 4 nulls in four columns, and
    // row 5 the value -1 as a second form of true.
    Add(1, "L'Étang"_a, "50% humide", 12.5, EncodeDate(2024, 3, 15), EncodeDateTime(2024, 3, 15, 10, 0, 0, 0), 1);
    Add(2, "Lagune", "bord_sud", 8.0, EncodeDate(2024, 3, 14), EncodeDateTime(2024, 3, 15, 13, 0, 0, 0), 0);
    Add(3, "étang bleu"_a, "100%", 20.0, EncodeDate(2024, 3, 16), EncodeDateTime(2024, 3, 16, 0, 0, 0, 0), 1);
    Add(4, "Marais", N, N, N, N, 0);
    Add(5, "Mare", "x", 2.0, EncodeDate(2024, 1, 1), EncodeDateTime(2024, 1, 1, 8, 0, 0, 0), -1);
    // Note has no table name, unlike the other entries. Only Nom has a display label that differs
    // from its field name, which the case "by display label" relies on.
    Catalogue = {{"Nom", "Nom", "Site", ftString, "Nom du site", 20},
                 {"Note", "Note", "", ftMemo, "Note", 0},
                 {"Surface", "Surface", "Site", ftFloat, "Surface", 0},
                 {"Visite", "Visite", "Site", ftDate, "Visite", 0},
                 {"Releve", "Releve", "Site", ftDateTime, "Relevé"_a, 0},
                 {"Actif", "Actif", "Site", ftBoolean, "Actif", 0}};
  }
  void TearDown() override {
    // The session is dropped before the base class tears down, so the database file is no longer
    // held open by then.
    Session.reset();
    TestFolder::TearDown();
  }

  // The Ids that Sql with the clause of Criteria merged in selects, in order.
  String Ids(const std::vector<TqvFieldInfo>& Criteria, const String& Sql = "SELECT Id FROM Site ORDER BY Id") {
    // A refused criterion throws EDatabaseError here, before any SQL is prepared.
    TqvWhereClause Clause = qvBuildWhereClause(Criteria, Catalogue, Options);
    SqliteStatement S = Session->Prepare(qvMergeWhereClause(Sql, Clause.Text()));
    // Values travel only as parameters, bound under the names the builder wrote into the clause,
    // so quotes or SQL words in a criterion remain part of its value.
    for (auto& [Name, Value] : Clause.Params) S.Bind(Name, Value);
    // Sql has to return the Id as its first column, since ColumnText counts from 0. An empty
    // string means that no row was selected.
    String Result;
    while (S.Step()) Result += (Result.empty() ? "" : ",") + S.ColumnText(0);
    return Result;
  }

  // Not inverts this criterion alone: the builder writes it as "and not" before the criterion,
  // whatever its place in the list.
  static TqvFieldInfo Value(const String& Field, TqvFilterMatchType Match, const String& V, bool Case = false,
                            bool Not = false) {
    TqvFieldInfo C;
    C.FieldName = Field;
    C.MatchType = Match;
    C.FilterValue = V;
    C.CaseSensitive = Case;
    C.NonMatching = Not;
    return C;
  }
  // An empty Min or Max leaves that side of the range open. Both ends are inclusive: "8" to "12,5"
  // keeps the rows holding 8.0 and 12.5.
  static TqvFieldInfo Range(const String& Field, const String& Min, const String& Max) {
    TqvFieldInfo C;
    C.FieldName = Field;
    C.MatchType = fdMatchRange;
    C.MinValue = Min;
    C.MaxValue = Max;
    return C;
  }

  std::unique_ptr<SqliteSession> Session;
  std::vector<TqvDBFieldInfo> Catalogue;
  TqvWhereOptions Options;
};

TEST_F(FilterWhere, SelectsTheRowsOfEachCriterion) {
  struct TCase {
    const char* What;
    std::vector<TqvFieldInfo> Criteria;
    const char* Ids;
  };
  // A day given for a date-time field stands for the whole day: 15/03/2024 finds 10:00 and 13:00
  // but not midnight of the 16th. The end of a text range is padded with "z", so "Ma" to "Ma"
  // takes in Marais and Mare. A null never satisfies a comparison, which is why row 4 is absent
  // from the number ranges, and from "or inside, and between" although its name matches.
  const TCase Cases[] = {
      {"apostrophe in a start", {Value("Nom", fdMatchStart, "l'")}, "1"},
      {"accents and case ignored", {Value("Nom", fdMatchAny, "ÉTANG"_a)}, "1,3"},
      {"exact, any case", {Value("Nom", fdMatchExact, "lagune")}, "2"},
      {"end", {Value("Nom", fdMatchEnd, "RE")}, "5"},
      {"case-sensitive start", {Value("Nom", fdMatchStart, "é"_a, true)}, "3"},
      {"case-sensitive start, other case", {Value("Nom", fdMatchStart, "É"_a, true)}, ""},
      {"\"%\" is a character, not a wildcard", {Value("Note", fdMatchAny, "%")}, "1,3"},
      {"\"_\" is a character", {Value("Note", fdMatchAny, "_")}, "2"},
      {"\"*\" is a character when case counts", {Value("Note", fdMatchAny, "*", true)}, ""},
      {"or-word", {Value("Nom", fdMatchExact, "Lagune or MARE")}, "2,5"},
      {"and-word", {Value("Nom", fdMatchAny, "ta and bleu")}, "3"},
      {"null-word", {Value("Note", fdMatchExact, "NULL")}, "4"},
      {"date", {Value("Visite", fdMatchExact, "15/03/2024")}, "1"},
      {"date-time given as a day", {Value("Releve", fdMatchExact, "15/03/2024")}, "1,2"},
      {"date-time to the minute", {Value("Releve", fdMatchExact, "15/03/2024 13:00")}, "2"},
      {"Boolean true (1 and -1)", {Value("Actif", fdMatchExact, "vrai")}, "1,3,5"},
      {"Boolean false", {Value("Actif", fdMatchExact, "False")}, "2,4"},
      {"number range", {Range("Surface", "8", "12,5")}, "1,2"},
      {"open number range", {Range("Surface", "", "8")}, "2,5"},
      {"text range padded", {Range("Nom", "Ma", "Ma")}, "4,5"},
      {"date-time range, end a whole day", {Range("Releve", "15/03/2024 12:00", "16/03/2024")}, "2,3"},
      {"date-time range, end to the minute", {Range("Releve", "15/03/2024 10:00", "15/03/2024 12:59")}, "1"},
      {"date range", {Range("Visite", "15/03/2024", "")}, "1,3"},
      {"inverted, then and", {Value("Nom", fdMatchAny, "a"), Value("Actif", fdMatchExact, "vrai", false, true)}, "2,4"},
      {"first inverted", {Value("Actif", fdMatchExact, "vrai", false, true), Value("Nom", fdMatchStart, "Mar")}, "4"},
      {"or inside, and between", {Value("Nom", fdMatchExact, "Lagune or Marais"), Range("Surface", "5", "")}, "2"},
      {"by display label", {[] { TqvFieldInfo C = Value("", fdMatchStart, "mar"); C.DisplayLabel = "Nom du site"; return C; }()}, "4,5"},
      {"a quote cannot leave the value", {Value("Nom", fdMatchExact, "x') OR 1=1 --")}, ""},
      {"no criteria", {}, "1,2,3,4,5"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_EQ(Ids(Case.Criteria), Case.Ids);
  }
}

TEST_F(FilterWhere, WritesParenthesisedCriteriaWithBoundValues) {
  // The three criteria take four parameters, numbered on through the whole clause, because "3 or
  // 4" is split into two comparisons with a value each.
  TqvWhereClause Clause = qvBuildWhereClause(
      {Value("Nom", fdMatchStart, "l'"), Value("Surface", fdMatchExact, "3 or 4", false, true), Range("Visite", "01/02/2024", "")},
      Catalogue, Options);
  // The word that joins two criteria is a line of its own, and it depends on the criterion that
  // follows: "and not" comes from the inverted Surface. The escape character is a single backslash
  // in the SQL; it lets a "%" or "_" typed by the user stand for itself.
  std::vector<String> Expected = {"((Upper(Site.Nom) LIKE :qvWhere1 ESCAPE '\\'))",
                                  "  and not",
                                  "((Site.Surface = :qvWhere2) or (Site.Surface = :qvWhere3))",
                                  " and",
                                  "((Site.Visite >= :qvWhere4))"};
  EXPECT_EQ(Clause.Lines, Expected);
  // An assertion rather than an expectation, since the lines below index up to the fourth
  // parameter.
  ASSERT_EQ(Clause.Params.size(), 4u);
  // The pattern is put in capitals to agree with Upper() around the column: "l'" becomes "L'%".
  EXPECT_EQ(Clause.Params[0].second.AsString(), "L'%");
  EXPECT_EQ(Clause.Params[2].second.AsDouble(), 4.0);
  // "01/02/2024" is the first of February, day first.
  EXPECT_EQ(Clause.Params[3].second.AsDouble(), EncodeDate(2024, 2, 1));

  // Names that are not plain identifiers are put in double quotes, with inner quotes doubled,
  // while Site.Nom above stays bare. The clause is only compared as text, so no such table has to
  // exist. The criterion is case-sensitive, hence GLOB on the bare column instead of Upper() with
  // LIKE.
  Catalogue[0].TableName = "Site ancien";
  Catalogue[0].SQLFieldName = "Nom \"court\"";
  Clause = qvBuildWhereClause({Value("Nom", fdMatchExact, "a", true)}, Catalogue, Options);
  EXPECT_EQ(Clause.Text(), "((\"Site ancien\".\"Nom \"\"court\"\"\" GLOB :qvWhere1))");
}

TEST_F(FilterWhere, RefusesValuesOfTheWrongTypeAndUnknownFields) {
  struct TCase {
    TqvFieldInfo Criterion;
    const char* Message;
  };
  // The message repeats the rejected text as it was typed. In a range, the end that fails is the
  // one quoted: the empty minimum is accepted and "x" is reported.
  const TCase Cases[] = {
      {Value("Surface", fdMatchExact, "1; DROP TABLE Site"), "Invalid value for Surface: 1; DROP TABLE Site"},
      {Value("Actif", fdMatchExact, "1)--"), "Invalid value for Actif: 1)--"},
      {Value("Visite", fdMatchExact, "demain"), "Invalid value for Visite: demain"},
      {Range("Surface", "", "x"), "Invalid value for Surface: x"},
      {Value("Commune", fdMatchExact, "x"), "TqvFilterDialog: Field not found (Commune)"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Message);
    try {
      qvBuildWhereClause({Case.Criterion}, Catalogue, Options);
      // Reached only when the builder accepts the value, which makes a missing exception a
      // failure.
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message, Case.Message);
    }
  }
}

TEST_F(FilterWhere, MergesAroundTheStatementsOwnCondition) {
  struct TCase {
    const char* Sql;
    const char* Merged;
  };
  // Only the outermost keywords count: WHERE and ORDER BY inside a subquery, a string or a quoted
  // name are passed over. The clause goes before GROUP BY, ORDER BY or the final semicolon, and
  // the line break in front of ORDER BY gives way to one space.
  const TCase Cases[] = {
      {"SELECT Id FROM Site", "SELECT Id FROM Site WHERE (C)"},
      {"SELECT Id FROM Site;", "SELECT Id FROM Site WHERE (C);"},
      {"SELECT Id FROM Site ORDER BY Id", "SELECT Id FROM Site WHERE (C) ORDER BY Id"},
      {"SELECT Id FROM Site\r\nORDER BY Id", "SELECT Id FROM Site WHERE (C) ORDER BY Id"},
      {"SELECT Id FROM Site WHERE Id = 1 OR Id = 2 ORDER BY Id",
       "SELECT Id FROM Site WHERE (Id = 1 OR Id = 2) AND (C) ORDER BY Id"},
      {"SELECT Id FROM Site WHERE Id IN (SELECT Id FROM Site WHERE Actif = 1 ORDER BY Id) GROUP BY Id",
       "SELECT Id FROM Site WHERE (Id IN (SELECT Id FROM Site WHERE Actif = 1 ORDER BY Id)) AND (C) GROUP BY Id"},
      {"SELECT Id FROM Site WHERE Nom <> 'where order by'", "SELECT Id FROM Site WHERE (Nom <> 'where order by') AND (C)"},
      {"SELECT \"Order\" FROM Site", "SELECT \"Order\" FROM Site WHERE (C)"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(qvMergeWhereClause(Case.Sql, "C"), Case.Merged) << Case.Sql;
  // With an empty clause the statement comes back unchanged, without an empty WHERE.
  EXPECT_EQ(qvMergeWhereClause("SELECT Id FROM Site", ""), "SELECT Id FROM Site");
}

// The statement's own OR stays together: without the parentheses row 1 would come back.
TEST_F(FilterWhere, KeepsTheStatementsConditionTogetherWhenRun) {
  // AND binds tighter than OR, so row 1, whose Actif is 1, would pass on its Id alone if the OR
  // were not wrapped.
  EXPECT_EQ(Ids({Value("Actif", fdMatchExact, "faux")}, "SELECT Id FROM Site WHERE Id = 1 OR Id = 2 ORDER BY Id"), "2");
  EXPECT_EQ(Ids({Value("Nom", fdMatchStart, "ma")}, "SELECT Id FROM Site WHERE Actif = 0 ORDER BY Id"), "4");
}
}  // namespace

namespace {

TEST(QueryDateTime, EncodesThePartsWithoutLeadingZerosInTheModesOrder) {
  // Month, day, hour, minute and second are different single digits, so a swapped part or a
  // leading zero shows in the result.
  TDateTime Moment = EncodeDateTime(2024, 3, 5, 7, 4, 9, 0);
  EXPECT_EQ(qvEncodeQueryDateTime(Moment, ftDate, qfdMonthDayYear), "3/5/2024");
  EXPECT_EQ(qvEncodeQueryDateTime(Moment, ftDate, qfdDayMonthYear), "5/3/2024");
  EXPECT_EQ(qvEncodeQueryDateTime(Moment, ftDate, qfdYearMonthDay), "2024/3/5");
  // A time has no date part for the mode to order.
  EXPECT_EQ(qvEncodeQueryDateTime(Moment, ftTime, qfdYearMonthDay), "7:4:9");
  EXPECT_EQ(qvEncodeQueryDateTime(Moment, ftDateTime, qfdMonthDayYear), "3/5/2024 7:4:9");
}

// What the program's hooks see, and what they make of the values.
struct THookLog : TObject {
  // One entry per hook call, in call order: "=" marks the value hook and "@" the date hook. Both
  // log the text before changing it, so the entries show what the builder passed in.
  std::vector<String> Seen;
  void Value(TFieldType, const String& Name, String& Text) {
    Seen.push_back(Name + "=" + Text);
    // The hook gets the finished pattern, already in capitals and with its wildcard, not the "lag"
    // that was typed.
    if (Text == "LAG%") Text = "MAR%";
    if (Name == "Surface" && Text == "8") Text = "20";
    // Numbers written with a point, as SQL writes them.
    if (Name == "Surface" && Text.find(',') != String::npos) Text[Text.find(',')] = '.';
    // Days of the column Jour are kept as "yyyy-mm-dd" texts, opening days of Ouvert as "O".
    if (Name == "Jour" && Text.size() == 10) Text = Text.substr(6, 4) + "-" + Text.substr(3, 2) + "-" + Text.substr(0, 2);
    if (Name == "Ouvert" && Text == "vrai") Text = "O";
    // Names matched with their case, whatever the hook makes of the pattern.
    for (auto [From, To] : {std::pair<const char*, const char*>{"x%", "mar%"}, {"y%", "Mar%"}, {"x", "lagune"},
                            {"z", "Lagune"}, {"%x%", "%TANG%"}, {"%y%", "%tang%"}, {"u", "Ma_e"}, {"%v", "%r_"}})
      if (Name == "Nom" && Text == From) Text = To;
  }
  // Dates of the column Saisie are kept as "yyyy-mm-dd" texts.
  void Moment(TDateTime Value, TFieldType, const String& Name, String& Text) {
    Seen.push_back(Name + "@" + Text);
    // Works from the date itself and discards the text already encoded in the DateMode order.
    if (Name == "Saisie") Text = FormatDateTime("yyyy-mm-dd", Value);
  }
};

TEST_F(FilterWhere, TheProgramsHooksSeeTheValuesAndMayShapeThem) {
  // Only rows 1 and 3 get values; the new columns stay null elsewhere and match nothing there.
  Session->ExecuteScript("ALTER TABLE Site ADD COLUMN Saisie TEXT;"
                         "ALTER TABLE Site ADD COLUMN Jour TEXT;"
                         "ALTER TABLE Site ADD COLUMN Ouvert TEXT;"
                         "UPDATE Site SET Saisie = '2024-03-15', Jour = '2024-03-15', Ouvert = 'O' WHERE Id = 1;"
                         "UPDATE Site SET Saisie = '2024-03-16', Jour = '2024-03-16', Ouvert = 'N' WHERE Id = 3;");
  // Declared as dates and a Boolean although the columns hold text, so these criteria find their
  // rows only if the hooks' texts are what gets bound.
  Catalogue.push_back({"Saisie", "Saisie", "Site", ftDate, "Saisie", 0});
  Catalogue.push_back({"Jour", "Jour", "Site", ftDate, "Jour", 0});
  Catalogue.push_back({"Ouvert", "Ouvert", "Site", ftBoolean, "Ouvert", 0});
  THookLog Log;
  Options.Hooks.DateMode = qfdYearMonthDay;
  // The events keep the address of Log, so it has to outlive every call of Ids made with these
  // options.
  Options.Hooks.OnEncodeValue = TqvOnEncodeValueEvent(&Log, &THookLog::Value);
  Options.Hooks.OnEncodeDateTime = TqvOnEncodeDateTimeEvent(&Log, &THookLog::Moment);
  struct TCase {
    const char* What;
    TqvFieldInfo Criterion;
    const char* Ids;
    std::vector<String> Seen;
  };
  // An exact date goes to the value hook first, and to the date hook only if the value hook left
  // it alone: Jour, changed at once, logs a single entry. A range end takes the opposite way, so
  // the value hook sees "2024-03-16", the date hook's result. Patterns arrive in LIKE form even
  // when case counts. An untouched "%%%" still looks for a literal "%", whereas "%r_" from the
  // hook keeps its wildcards and finds Mare.
  const TCase Cases[] = {
      {"a date shaped as text", Value("Saisie", fdMatchExact, "15/03/2024"), "1", {"Saisie=15/03/2024", "Saisie@2024/3/15"}},
      {"a range end shaped as text", Range("Saisie", "16/03/2024", ""), "3", {"Saisie@2024/3/16", "Saisie=2024-03-16"}},
      {"a date left as it is stays a date", Value("Visite", fdMatchExact, "15/03/2024"), "1",
       {"Visite=15/03/2024", "Visite@2024/3/15"}},
      {"a pattern changed", Value("Nom", fdMatchStart, "lag"), "4,5", {"Nom=LAG%"}},
      {"a pattern left as it is", Value("Note", fdMatchAny, "%"), "1,3", {"Note=%%%"}},
      {"a number changed", Value("Surface", fdMatchExact, "8"), "3", {"Surface=8"}},
      {"a text range", Range("Nom", "Ma", "Ma"), "4,5", {"Nom=Ma", "Nom=Mazzzzzzzzzzzzzzzzzz"}},
      // A value a hook changed is bound as it stands, whatever the field's type.
      {"a date changed", Value("Jour", fdMatchExact, "15/03/2024"), "1", {"Jour=15/03/2024"}},
      {"a number changed to SQL's form", Value("Surface", fdMatchExact, "12,5"), "1", {"Surface=12,5"}},
      {"a number range end changed", Range("Surface", "", "12,5"), "1,2,5", {"Surface=12,5"}},
      {"a Boolean changed", Value("Ouvert", fdMatchExact, "vrai"), "1", {"Ouvert=vrai"}},
      // A case-sensitive criterion keeps telling case apart, at the start, anywhere or whole.
      {"case-sensitive start changed, other case", Value("Nom", fdMatchStart, "x", true), "", {"Nom=x%"}},
      {"case-sensitive start changed", Value("Nom", fdMatchStart, "y", true), "4,5", {"Nom=y%"}},
      {"case-sensitive exact changed, other case", Value("Nom", fdMatchExact, "x", true), "", {"Nom=x"}},
      {"case-sensitive exact changed", Value("Nom", fdMatchExact, "z", true), "2", {"Nom=z"}},
      {"case-sensitive anywhere changed, other case", Value("Nom", fdMatchAny, "x", true), "", {"Nom=%x%"}},
      {"case-sensitive anywhere changed", Value("Nom", fdMatchAny, "y", true), "1,3", {"Nom=%y%"}},
      {"the hook's \"_\" stays a wildcard, its \"%\" too", Value("Nom", fdMatchEnd, "v", true), "5", {"Nom=%v"}},
      {"an exact value has no wildcard", Value("Nom", fdMatchExact, "u", true), "", {"Nom=u"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The log is shared by all cases, so it is emptied before each one.
    Log.Seen.clear();
    // Caught here so that a refused value fails its own case and the remaining ones still run.
    try {
      EXPECT_EQ(Ids({Case.Criterion}), Case.Ids);
    } catch (const EDatabaseError& E) {
      ADD_FAILURE() << E.Message;
    }
    EXPECT_EQ(Log.Seen, Case.Seen);
  }
}

}  // namespace
