// Tests of TCustomADODataSet's static cursor: the fields made from the statement's columns, the
// values read, navigation and bookmarks, the searches in memory, filter texts, and the optimistic
// write-back to the base table by key, by rowid (joined statements, tables without a key) and by
// the values read.
#include <gtest/gtest.h>

#include "ADOTestDatabase.h"
#include "StrUtils.h"

namespace {

using ADODataSetTest = ADOTest;

// Size is 0 for the classes that have no length of their own in these cases, the memo included;
// only the two string classes carry one.
struct TDataSetFieldCase {
  const char* Statement;
  const char* Field;
  TClass Class;
  int Size;
  bool Required;
};

TEST_F(ADODataSetTest, FieldsAreTypedFromTheDeclaredColumnsAndTheValuesOfExpressions) {
  // An alias changes only the name: INV_NATIONAL read as "code" is still a required text of 9. The
  // literal '0' has no declared column, so its value gives a text of size 1, and count and avg
  // give an integer and a float in the same way.
  const TDataSetFieldCase Cases[] = {
      {"select * from T_ZONE_HUMIDE", "ZH_CODE", TStringField::StaticClass(), 13, true},
      {"select * from T_ZONE_HUMIDE", "ZH_NOM", TStringField::StaticClass(), 100, false},
      {"select * from T_ZONE_HUMIDE", "ZH_CARTE", TMemoField::StaticClass(), 0, false},
      {"select * from T_ZONE_HUMIDE", "ZH_ALTITUDE", TFloatField::StaticClass(), 0, false},
      {"select * from T_ZONE_HUMIDE", "ZH_FLGCANAUX", TBooleanField::StaticClass(), 0, false},
      {"select * from D_ACT_HUM", "ACT_HUM_LIB", TWideStringField::StaticClass(), 80, false},
      {"select * from T_HISTORIQUE", "HISTO_DATE", TDateTimeField::StaticClass(), 0, false},
      {"select * from T_TAXON_ANI", "TAXON_CODE", TIntegerField::StaticClass(), 0, true},
      // Aliased columns keep their origin's type; expressions take theirs from their values.
      {"select INV_NATIONAL as code,INV_LIB as lib,'0' as type from D_ZPS", "code", TStringField::StaticClass(), 9, true},
      {"select INV_NATIONAL as code,INV_LIB as lib,'0' as type from D_ZPS", "type", TStringField::StaticClass(), 1, false},
      {"select count(*) as n, avg(ZH_ALTITUDE) as a from T_ZONE_HUMIDE", "n", TIntegerField::StaticClass(), 0, false},
      {"select count(*) as n, avg(ZH_ALTITUDE) as a from T_ZONE_HUMIDE", "a", TFloatField::StaticClass(), 0, false},
  };
  for (const auto& Case : Cases) {
    auto DataSet = OpenDataSet(Case.Statement, ltReadOnly);
    TField* Field = DataSet->FieldByName(Case.Field);
    // The exact class is compared, so a field of a derived class would not pass for its base.
    EXPECT_EQ(Field->ClassType(), Case.Class) << Case.Statement << " / " << Case.Field << ": " << Field->ClassName();
    EXPECT_EQ(Field->Size(), Case.Size) << Case.Field;
    EXPECT_EQ(Field->Required(), Case.Required) << Case.Field;
  }
}

TEST_F(ADODataSetTest, ValuesComeBackAsTheFileHoldsThem) {
  auto Zone = OpenDataSet("select * from T_ZONE_HUMIDE order by ZH_CODE", ltReadOnly);
  EXPECT_EQ(Zone->FieldByName("ZH_NOM")->AsString(), "Marais de l'Étang Noir"_a);
  EXPECT_EQ(Zone->FieldByName("ZH_DESC_PAYS")->AsString(), "Marais tourbeux\r\nen rive du lac\r\nau pied du mont");
  EXPECT_DOUBLE_EQ(Zone->FieldByName("ZH_SUPERFICIE")->AsFloat(), 12.3456);
  EXPECT_TRUE(Zone->FieldByName("ZH_FLGCANAUX")->AsBoolean());
  EXPECT_FALSE(Zone->FieldByName("ZH_FLGOUVRAGE")->AsBoolean());
  EXPECT_TRUE(Zone->FieldByName("ZH_NOM_ENVELOPPE")->IsNull());
  Zone->Last();
  EXPECT_TRUE(Zone->FieldByName("ZH_ALTITUDE")->IsNull());
  // The three blanks inside the code are part of the key and must come back unchanged.
  EXPECT_EQ(Zone->FieldByName("ZH_CODE")->AsString(), "971PNG   0001");

  auto History = OpenDataSet("select * from T_HISTORIQUE where ZH_CODE = '073ASTERS0001' order by HISTO_DATE", ltReadOnly);
  // The whole part counts days from 30 December 1899 and the fraction is the time of day: 38058 is
  // 12 March 2004, and 0.4375 of 24 hours is 10.5 hours, so 10:30. The text form below puts the
  // day before the month.
  EXPECT_DOUBLE_EQ(History->FieldByName("HISTO_DATE")->AsDateTime(), 38058.4375);
  EXPECT_EQ(History->FieldByName("HISTO_DATE")->AsString(), "12/03/2004 10:30:00");
  auto Taxa = OpenDataSet("select * from T_TAXON_ANI", ltReadOnly);
  EXPECT_EQ(Taxa->FieldByName("TAXON_CODE")->AsInteger(), 100);
  EXPECT_EQ(Taxa->FieldByName("TAXON_PROT_REG")->AsString(), "Régionale"_a);
}

TEST_F(ADODataSetTest, NavigatesWithRecordNumbersAndBookmarks) {
  auto Zone = OpenDataSet("select ZH_CODE, ZH_NOM from T_ZONE_HUMIDE order by ZH_CODE");
  EXPECT_EQ(Zone->RecordCount(), 3);
  EXPECT_EQ(Zone->RecNo(), 1);
  Zone->Next();
  TBookmark Second = Zone->GetBookmark();
  EXPECT_EQ(Zone->RecNo(), 2);
  Zone->Last();
  EXPECT_EQ(Zone->RecNo(), 3);
  // Moving on from the last row raises Eof but leaves that row current, so the bookmark taken
  // below is that of row 3.
  Zone->Next();
  EXPECT_TRUE(Zone->Eof());
  EXPECT_TRUE(Zone->BookmarkValid(Second));
  // The result is negative because the first bookmark, row 2, comes before the second, row 3.
  EXPECT_EQ(Zone->CompareBookmarks(Second, Zone->GetBookmark()), -1);
  Zone->GotoBookmark(Second);
  EXPECT_EQ(Zone->FieldByName("ZH_CODE")->AsString(), "073ASTERS0002");
  Zone->SetRecNo(1);
  EXPECT_EQ(Zone->FieldByName("ZH_CODE")->AsString(), "073ASTERS0001");
  int Count = 0;
  // First also clears the Eof raised earlier; otherwise the loop would end before counting a row.
  for (Zone->First(); !Zone->Eof(); Zone->Next()) ++Count;
  EXPECT_EQ(Count, 3);
}

TEST_F(ADODataSetTest, LocateAndLookupSearchTheRowsWithTheOptionsAsked) {
  auto Zone = OpenDataSet("select ZH_CODE, ZH_NOM, ZH_ALTITUDE from T_ZONE_HUMIDE order by ZH_CODE");
  struct TCase {
    const char* Fields;
    Variant Key;
    TLocateOptions Options;
    const char* Found;  // the code found, or nullptr
  };
  // Without options the whole text must match exactly; loCaseInsensitive covers accented letters
  // too, and loPartialKey accepts the start of the value. A null key finds the row whose value is
  // null. With several fields the key is an array in the same order and every element must match:
  // 231 finds the first zone, while 232 with the same code finds nothing.
  const TCase Cases[] = {
      {"ZH_NOM", Variant("TOURBIÈRE DU COL"_a), {loCaseInsensitive}, "073ASTERS0002"},
      {"ZH_NOM", Variant("TOURBIÈRE DU COL"_a), {}, nullptr},
      {"ZH_NOM", Variant("Tourbière du Col"_a), {}, "073ASTERS0002"},
      {"ZH_NOM", Variant("mangrove"), {loCaseInsensitive, loPartialKey}, "971PNG   0001"},
      {"ZH_NOM", Variant("mangrove"), {loCaseInsensitive}, nullptr},
      {"ZH_ALTITUDE", Variant(1480), {}, "073ASTERS0002"},
      {"ZH_ALTITUDE", Variant::Null(), {}, "971PNG   0001"},
      {"ZH_CODE;ZH_ALTITUDE", VarArrayOf({"073asters0001", 231}), {loCaseInsensitive}, "073ASTERS0001"},
      {"ZH_CODE;ZH_ALTITUDE", VarArrayOf({"073ASTERS0001", 232}), {}, nullptr},
  };
  for (const auto& Case : Cases) {
    // Starting from the last row shows two things: a match on an earlier row is found, so the
    // search does not merely run forward from the current row, and a failed search leaves the
    // cursor where it was.
    Zone->Last();
    bool Found = Zone->Locate(Case.Fields, Case.Key, Case.Options);
    EXPECT_EQ(Found, Case.Found != nullptr) << Case.Fields << " " << VarToStr(Case.Key);
    EXPECT_EQ(Zone->FieldByName("ZH_CODE")->AsString(), Case.Found ? Case.Found : "971PNG   0001") << Case.Fields;
  }
  Zone->First();
  EXPECT_EQ(Zone->Lookup("ZH_CODE", "971PNG   0001", "ZH_NOM").AsString(), "Mangrove de Belle-Plaine");
  EXPECT_TRUE(VarIsNull(Zone->Lookup("ZH_CODE", "absent", "ZH_NOM")));
  EXPECT_EQ(Zone->RecNo(), 1);  // Lookup never moves
  // Several result fields come back as an array in the order asked, counted from 0, so element 1
  // is ZH_NOM.
  Variant Pair = Zone->Lookup("ZH_ALTITUDE", 1480, "ZH_CODE;ZH_NOM");
  EXPECT_EQ(Pair.GetElement(1).AsString(), "Tourbière du Col"_a);
}

TEST_F(ADODataSetTest, FilterTextsSelectTheVisibleRows) {
  auto Zone = OpenDataSet("select * from T_ZONE_HUMIDE order by ZH_CODE");
  struct TCase {
    const char* Filter;
    TFilterOptions Options;
    int Count;
  };
  // A '*' at the end of a text matches any ending, unless foNoPartialCompare makes it an ordinary
  // character. Comparison with NULL does not follow SQL: "= NULL" selects the row without an
  // altitude and "<> NULL" the others. An ordering test leaves the null out, so of 231, 1480 and
  // null only 1480 is above 1000.
  const TCase Cases[] = {
      {"ZH_STATUT = 'A'", {}, 2},
      {"ZH_STATUT = 'a'", {}, 0},
      {"ZH_STATUT = 'a'", {foCaseInsensitive}, 2},
      {"ZH_NOM = 'Marais*'", {}, 1},
      {"ZH_NOM = 'Marais*'", {foNoPartialCompare}, 0},
      {"ZH_ALTITUDE > 1000", {}, 1},
      {"ZH_ALTITUDE = NULL", {}, 1},
      {"[ZH_ALTITUDE] <> NULL and ZH_TYPE = '1'", {}, 1},
      {"ZH_TYPE = '2' or (ZH_STATUT = 'G' and not ZH_FILIATION = '0')", {}, 2},
  };
  // The filter stays on through the loop, so each new text takes effect at once on the rows
  // already read, without opening the dataset again.
  Zone->SetFiltered(true);
  for (const auto& Case : Cases) {
    Zone->SetFilterOptions(Case.Options);
    Zone->SetFilter(Case.Filter);
    EXPECT_EQ(Zone->RecordCount(), Case.Count) << Case.Filter;
    // RecordCount and navigation must agree on the visible rows, so they are counted a second time
    // by walking through them.
    int Walked = 0;
    for (Zone->First(); !Zone->Eof(); Zone->Next()) ++Walked;
    EXPECT_EQ(Walked, Case.Count) << Case.Filter;
  }
  EXPECT_THROW(Zone->SetFilter("ZH_NOM = "), EDatabaseError);
  EXPECT_THROW(Zone->SetFilter("ABSENT = 'x'"), EDatabaseError);
  // Both bad texts, one incomplete and one naming an unknown field, are refused when they are set,
  // and the filter of the last case stays in force.
  EXPECT_EQ(Zone->Filter(), Cases[std::size(Cases) - 1].Filter);  // a refused text changes nothing
  Zone->SetFiltered(false);
  EXPECT_EQ(Zone->RecordCount(), 3);
}

// --- Optimistic write-back --------------------------------------------------------------------------------

TEST_F(ADODataSetTest, OptimisticPostsAndDeletesReachTheFileAtOnce) {
  auto Zone = OpenDataSet("select * from T_ZONE_HUMIDE order by ZH_CODE");
  // Asserted rather than expected, because after a failed search the edits below would go to
  // another row.
  ASSERT_TRUE(Zone->Locate("ZH_CODE", "073ASTERS0002", {}));
  Zone->Edit();
  Zone->FieldByName("ZH_NOM")->SetAsString("Tourbière du Grand Col"_a);
  Zone->FieldByName("ZH_CARTE")->SetAsString("Ligne 1\r\nLigne 2");
  Zone->FieldByName("ZH_FLGMESURE")->SetAsBoolean(true);
  // Until the Post, the field gives both the value read from the file and the one about to be
  // written.
  EXPECT_EQ(Zone->FieldByName("ZH_NOM")->OldValue().AsString(), "Tourbière du Col"_a);
  EXPECT_EQ(Zone->FieldByName("ZH_NOM")->NewValue().AsString(), "Tourbière du Grand Col"_a);
  Zone->Post();
  // Read by a separate statement rather than from the dataset, whose own copy would show the new
  // name even if nothing had reached the file.
  EXPECT_EQ(ReadBack("select ZH_NOM from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0002'").AsString(),
            "Tourbière du Grand Col"_a);
  EXPECT_EQ(ReadBack("select ZH_CARTE from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0002'").AsString(), "Ligne 1\r\nLigne 2");
  EXPECT_TRUE(ReadBack("select ZH_FLGMESURE from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0002'").AsBoolean());
  // Columns left alone keep their values.
  EXPECT_EQ(CountOf("select ZH_ALTITUDE from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0002'"), 1480);

  Zone->Append();
  Zone->FieldByName("ZH_CODE")->SetAsString("074NOUVEAU");
  // No other row has this altitude, which lets the row be found again further down once its code
  // has changed.
  Zone->FieldByName("ZH_ALTITUDE")->SetAsFloat(12.5);
  Zone->Post();
  EXPECT_EQ(Zone->RecordCount(), 4);
  EXPECT_DOUBLE_EQ(ReadBack("select ZH_ALTITUDE from T_ZONE_HUMIDE where ZH_CODE = '074NOUVEAU'").AsDouble(), 12.5);
  // Left out of the INSERT, the booleans take their defaults.
  EXPECT_EQ(VarType(ReadBack("select ZH_FLGCANAUX from T_ZONE_HUMIDE where ZH_CODE = '074NOUVEAU'")), varBoolean);
  EXPECT_FALSE(ReadBack("select ZH_FLGCANAUX from T_ZONE_HUMIDE where ZH_CODE = '074NOUVEAU'").AsBoolean());

  // The key itself may change: the row is found by the key it was read with.
  Zone->Edit();
  Zone->FieldByName("ZH_CODE")->SetAsString("074RENOMME");
  Zone->Post();
  // One row for the two codes together shows that the change of key updated the row, where an
  // insertion would have left both.
  EXPECT_EQ(CountOf("select count(*) from T_ZONE_HUMIDE where ZH_CODE in ('074NOUVEAU', '074RENOMME')"), 1);
  EXPECT_EQ(ReadBack("select ZH_CODE from T_ZONE_HUMIDE where ZH_ALTITUDE = 12.5").AsString(), "074RENOMME");

  // The row is now known by its new code, so the key kept for finding it must have followed the
  // last Post.
  Zone->Delete();
  EXPECT_EQ(CountOf("select count(*) from T_ZONE_HUMIDE where ZH_CODE = '074RENOMME'"), 0);
  EXPECT_EQ(Zone->RecordCount(), 3);
}

TEST_F(ADODataSetTest, AJoinedStatementWritesOnlyItsBaseTable) {
  auto Species = OpenDataSet(
      "select t.*, d.TAXON_LATIN from T_ESP_ANI_ZH t ,D_TAXON d where ZH_CODE = '073ASTERS0001' "
      "and t.TAXON_CODE= d.TAXON_CODE ORDER BY TAXON_THEME, TAXON_LATIN");
  // The base table is the one named first in the FROM clause, under its real name and not its
  // alias t.
  EXPECT_EQ(Species->BaseTable(), "T_ESP_ANI_ZH");
  ASSERT_EQ(Species->RecordCount(), 1);
  EXPECT_EQ(Species->FieldByName("TAXON_LATIN")->AsString(), "Lutra lutra");
  Species->Edit();
  Species->FieldByName("TAXON_CODE")->SetAsString("2891");
  // The field can be edited but belongs to the joined table, so the Post must leave its value out
  // of the UPDATE. Both tables have a TAXON_CODE, and only the one of T_ESP_ANI_ZH may change.
  Species->FieldByName("TAXON_LATIN")->SetAsString("changé dans la jointure"_a);
  Species->Post();
  EXPECT_EQ(ReadBack("select TAXON_CODE from T_ESP_ANI_ZH where ZH_CODE = '073ASTERS0001'").AsString(), "2891");
  EXPECT_EQ(ReadBack("select TAXON_LATIN from D_TAXON where TAXON_CODE = '60630'").AsString(), "Lutra lutra");
  EXPECT_EQ(CountOf("select count(*) from D_TAXON where TAXON_LATIN like 'chang%'"), 0);

  Species->Delete();
  // Deleting a joined row removes the species record alone; the three entries of D_TAXON stay.
  EXPECT_EQ(CountOf("select count(*) from T_ESP_ANI_ZH"), 0);
  EXPECT_EQ(CountOf("select count(*) from D_TAXON"), 3);
}

TEST_F(ADODataSetTest, RowsOfATableWithoutKeyAreFoundByRowidEvenWhenIdentical) {
  // Two identical rows: a change reaches one of them only.
  auto Alias = OpenDataSet("select * from T_ALIAS where ZH_CODE = '073ASTERS0002'");
  ASSERT_EQ(Alias->RecordCount(), 2);
  // The second twin is edited, so an UPDATE that searched by values would change both rows or the
  // wrong number of them; the two counts below expect one of each text.
  Alias->Last();
  Alias->Edit();
  Alias->FieldByName("ALIAS_LIB")->SetAsString("Tourbière basse"_a);
  Alias->Post();
  EXPECT_EQ(CountOf("select count(*) from T_ALIAS where ALIAS_LIB = 'Tourbière haute'"_a), 1);
  EXPECT_EQ(CountOf("select count(*) from T_ALIAS where ALIAS_LIB = 'Tourbière basse'"_a), 1);
  Alias->First();
  // The first row goes and the cursor moves to the one that remains, which is the row edited
  // above.
  Alias->Delete();
  EXPECT_EQ(CountOf("select count(*) from T_ALIAS where ZH_CODE = '073ASTERS0002'"), 1);
  EXPECT_EQ(Alias->FieldByName("ALIAS_LIB")->AsString(), "Tourbière basse"_a);
}

TEST_F(ADODataSetTest, WithoutKeyOrRowidRowsAreFoundByTheirValuesAndTwinsAreRefused) {
  // A view in SQLite has no rowid of its own, and the table beneath gives no key here, so the
  // values read are all that is left to identify a row. The base table is still traced through the
  // view to the real table.
  Connection->Execute("create view V_QUALITE as select * from T_QUALITE_EAU_ZH");
  auto Quality = OpenDataSet("select * from V_QUALITE where ZH_CODE = '073ASTERS0001'");
  EXPECT_EQ(Quality->BaseTable(), "T_QUALITE_EAU_ZH");
  Quality->Edit();
  Quality->FieldByName("QU_NAT_MESURES")->SetAsString("Nitrates, phosphates");
  Quality->Post();
  EXPECT_EQ(ReadBack("select QU_NAT_MESURES from T_QUALITE_EAU_ZH where ZH_CODE = '073ASTERS0001'").AsString(),
            "Nitrates, phosphates");

  auto Twins = OpenDataSet("select * from V_QUALITE where ZH_CODE = '073ASTERS0002'");
  // The two rows hold the same values, so no condition on those values can tell one from the
  // other.
  ASSERT_EQ(Twins->RecordCount(), 2);
  Twins->Edit();
  Twins->FieldByName("QU_NAT_MESURES")->SetAsString("Conductivité"_a);
  try {
    Twins->Post();
    ADD_FAILURE() << "posted";
  } catch (EDatabaseError& E) {
    EXPECT_NE(E.Message.find("plusieurs lignes identiques"), String::npos) << E.Message;
  }
  // The refused Post leaves the record in edit, so the change can still be corrected or cancelled,
  // and both rows keep their old text in the file.
  EXPECT_EQ(Twins->State(), dsEdit);
  EXPECT_EQ(CountOf("select count(*) from T_QUALITE_EAU_ZH where QU_NAT_MESURES = 'pH'"), 2);
}

// The handlers only record the message and leave the action as they received it, so the error
// still reaches the caller as an exception after being logged.
class TErrorLog : public TObject {
 public:
  std::vector<String> Posts, Deletes;
  void PostError(TDataSet*, EDatabaseError* E, TDataAction&) { Posts.push_back(E->Message); }
  void DeleteError(TDataSet*, EDatabaseError* E, TDataAction&) { Deletes.push_back(E->Message); }
};

TEST_F(ADODataSetTest, ARowChangedElsewhereSinceItWasReadIsNotFound) {
  auto Zone = OpenDataSet("select * from T_ZONE_HUMIDE order by ZH_CODE");
  TErrorLog Log;
  Zone->OnPostError = TDataSetErrorEvent(&Log, &TErrorLog::PostError);
  Zone->OnDeleteError = TDataSetErrorEvent(&Log, &TErrorLog::DeleteError);
  // Run directly on the connection, this removes the dataset's current row without the dataset
  // knowing.
  Connection->Execute("delete from T_ZONE_HUMIDE where ZH_CODE = '073ASTERS0001'");
  Zone->Edit();
  Zone->FieldByName("ZH_NOM")->SetAsString("Perdu");
  EXPECT_THROW(Zone->Post(), EDatabaseError);
  // The failed Post leaves the record in edit; cancelling first makes the Delete below act on the
  // row as it was read.
  Zone->Cancel();
  EXPECT_THROW(Zone->Delete(), EDatabaseError);
  // The file now holds two zones, but a refused deletion must not remove the row from the cursor.
  EXPECT_EQ(Zone->RecordCount(), 3);
  // Each refusal went through the dataset's handler of its operation.
  ASSERT_EQ(Log.Posts.size(), 1u);
  ASSERT_EQ(Log.Deletes.size(), 1u);
  EXPECT_NE(Log.Posts[0].find("T_ZONE_HUMIDE"), String::npos) << Log.Posts[0];
  EXPECT_NE(Log.Deletes[0].find("supprimer"), String::npos) << Log.Deletes[0];
}

TEST_F(ADODataSetTest, ReadOnlyStatementsRefuseChanges) {
  auto List = OpenDataSet("select zh_code,zh_nom from T_Zone_Humide ORDER BY ZH_CODE", ltReadOnly);
  // Refused because of the lock type alone: the statement reads a single table and could otherwise
  // be written back.
  EXPECT_FALSE(List->CanModify());
  EXPECT_THROW(List->Edit(), EDatabaseError);
  auto Counted = OpenDataSet("select count(*) as n from T_ZONE_HUMIDE");
  EXPECT_FALSE(Counted->CanModify());  // nothing to write back to
  EXPECT_EQ(Counted->FieldByName("n")->AsInteger(), 3);
}

TEST_F(ADODataSetTest, RequeryReadsTheFileAgain) {
  auto Zone = OpenDataSet("select ZH_CODE from T_ZONE_HUMIDE order by ZH_CODE");
  Zone->Last();
  Connection->Execute("insert into T_ZONE_HUMIDE (ZH_CODE) values ('000PREMIER')");
  // The cursor is static: a row added to the file by another statement stays unseen until the
  // Requery.
  EXPECT_EQ(Zone->RecordCount(), 3);
  Zone->Requery();
  EXPECT_EQ(Zone->RecordCount(), 4);
  // Requery goes back to the first row although the cursor stood on the last, and the new code
  // sorts before the others.
  EXPECT_EQ(Zone->RecNo(), 1);
  EXPECT_EQ(Zone->FieldByName("ZH_CODE")->AsString(), "000PREMIER");
}

// A dataset keeps the statement of its last reading to read again: kept, it holds no lock on the
// file, and each reading binds the parameters' values of the moment.
TEST_F(ADODataSetTest, TheStatementKeptForReadingAgainHoldsNoLockAndTakesTheNewValues) {
  auto Zone = OpenDataSet("select ZH_CODE from T_ZONE_HUMIDE order by ZH_CODE", ltReadOnly);
  Zone->Last();
  {
    // Another program's write waits for no reader of this connection.
    SqliteSession Other(DatabasePath);
    // A statement left unfinished would keep a read lock on the file and this write from a second
    // session would fail. The block closes that session before the dataset reads again.
    EXPECT_EQ(Other.Execute("insert into T_ZONE_HUMIDE (ZH_CODE) values ('000AUTRE')"), 1);
  }
  Zone->Requery();
  EXPECT_EQ(Zone->RecordCount(), 4);
  EXPECT_EQ(Zone->FieldByName("ZH_CODE")->AsString(), "000AUTRE");

  auto History = OpenDataSet("select ACTION_CODE from T_HISTORIQUE where ZH_CODE = :ZH_CODE", ltReadOnly);
  // Rows with values alternate with empty ones so that a value left from the previous reading
  // would show in the count. The null gives no row because equality with NULL is never true in
  // SQL, and 000AUTRE is the zone just added, which has no history. The expected counts come from
  // separate statements.
  const struct {
    Variant Code;
    int Rows;
  } Cases[] = {{"073ASTERS0001", int(ReadBack("select count(*) from T_HISTORIQUE where ZH_CODE = '073ASTERS0001'").AsInteger())},
               {Variant::Null(), 0},
               {"073ASTERS0002", int(ReadBack("select count(*) from T_HISTORIQUE where ZH_CODE = '073ASTERS0002'").AsInteger())},
               {"000AUTRE", 0}};
  for (const auto& Case : Cases) {
    // Only the value changes between two readings; the text of the statement stays the same, so
    // the one kept can be run again.
    History->Parameters()->ParamByName("ZH_CODE")->SetValue(Case.Code);
    History->Requery();
    EXPECT_EQ(History->RecordCount(), Case.Rows) << Case.Code.AsString();
  }
  // Makes sure that the first case really expects rows, since a comparison of zero with zero would
  // prove nothing.
  EXPECT_GT(Cases[0].Rows, 0);
}

}  // namespace
