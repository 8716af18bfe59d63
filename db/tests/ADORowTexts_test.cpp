// Tests of the texts of a dataset's rows, which are kept at their length: each text written into a
// row of several text columns (empty, one character, the column's size, longer and cut, longer then
// shorter, 8-bit and wide, wide beyond 1252, read from a statement) leaves the others as they were;
// a row keeps the bytes of its texts and no more; and through the dataset, texts edited, posted,
// cancelled, and held as old values by the batch cache come back as written.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ADOCellCodec.h"
#include "ADOTestDatabase.h"
#include "SqliteSession.h"
#include "TestFolder.h"

namespace {

// --- The row ------------------------------------------------------------------------------------------

// A row of an 8-bit text of 5, an integer, a wide text of 4 and an 8-bit text of 3 characters.
std::unique_ptr<TAdoCursor> MixedRow() {
  auto Cursor = std::make_unique<TAdoCursor>();
  const std::pair<TFieldType, int> Columns[] = {{ftString, 5}, {ftInteger, 0}, {ftWideString, 4}, {ftString, 3}};
  for (const auto& [Type, Size] : Columns) {
    TAdoColumn Column;
    Column.Name = "C" + std::to_string(Cursor->Columns.size());
    Column.Type = Type;
    Column.Size = Size;
    Cursor->Columns.push_back(Column);
  }
  Cursor->Layout();
  return Cursor;
}

// One write into the row, and every cell as it must read afterwards (nullptr: null), with the bytes
// the row then uses beyond those of a row of empty texts.
struct TRowStep {
  const char* Name;
  int Column;
  Variant Written;
  const char* Cells[4];
  std::size_t TextBytes;
};

TEST(RowTexts, EachTextKeepsItsLengthWhileTheTextsAroundItChange) {
  const char* const Null = nullptr;
  // A wide text below U+0100 takes a byte a character, one beyond it two, after a marker byte.
  const TRowStep Steps[] = {
      {"empty text, no null", 0, Variant(""), {"", Null, Null, Null}, 0},
      {"last column at its size", 3, Variant("xyz"), {"", Null, Null, "xyz"}, 3},
      {"wide text of one character", 2, Variant("é"_a), {"", Null, "é"_a, "xyz"}, 3 + 2},
      {"first column at its size", 0, Variant("abcde"), {"abcde", Null, "é"_a, "xyz"}, 5 + 2 + 3},
      {"longer than its size: cut", 0, Variant("abcdefgh"), {"abcde", Null, "é"_a, "xyz"}, 5 + 2 + 3},
      {"shorter again", 0, Variant("a"), {"a", Null, "é"_a, "xyz"}, 1 + 2 + 3},
      {"wide text beyond U+00FF at its size", 2, Variant("œuvr"_a), {"a", Null, "œuvr"_a, "xyz"},
       1 + 9 + 3},
      {"wide text longer: cut", 2, Variant("œuvres"_a), {"a", Null, "œuvr"_a, "xyz"}, 1 + 9 + 3},
      {"a fixed value between texts", 1, Variant(-7), {"a", "-7", "œuvr"_a, "xyz"}, 1 + 9 + 3},
      {"wide text back to one byte a character", 2, Variant("eau"), {"a", "-7", "eau", "xyz"},
       1 + 4 + 3},
      {"a text cleared", 0, Variant::Null(), {Null, "-7", "eau", "xyz"}, 4 + 3},
      {"the last text cleared", 3, Variant::Null(), {Null, "-7", "eau", Null}, 4},
      {"the wide text emptied", 2, Variant(""), {Null, "-7", "", Null}, 0},
  };
  auto Made = MixedRow();
  const TAdoCursor& Cursor = *Made;
  TAdoRow Record = Cursor.NewRow();
  EXPECT_EQ(Cursor.UsedSize(Record.Data.get()), std::size_t(Cursor.EmptySize));
  for (const TRowStep& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    AdoCell::SetValue(Cursor.Columns[std::size_t(Step.Column)], Record.Data.get(), Record.Blobs, Step.Written);
    EXPECT_EQ(Cursor.UsedSize(Record.Data.get()), std::size_t(Cursor.EmptySize) + Step.TextBytes);
    // The row kept by the cursor holds those bytes only, and reads the same.
    TAdoRow Kept = Cursor.CopyRow(Record);
    for (std::size_t i = 0; i < 4; ++i) {
      const TAdoColumn& Column = Cursor.Columns[i];
      Variant Value = AdoCell::Value(Column, Kept.Data.get(), Kept.Blobs);
      if (Step.Cells[i]) {
        EXPECT_EQ(VarToStr(Value), Step.Cells[i]) << "column " << i;
      } else {
        EXPECT_TRUE(VarIsNull(Value)) << "column " << i << ": " << VarToStr(Value);
      }
      EXPECT_TRUE(AdoCell::Same(Column, Kept.Data.get(), Kept.Blobs, Record.Data.get(), Record.Blobs));
    }
  }
}

TEST(RowTexts, AWideTextBeyond1252KeepsItsCharactersThroughAFieldBuffer) {
  auto Made = MixedRow();
  const TAdoCursor& Cursor = *Made;
  const TAdoColumn& Wide = Cursor.Columns[2];
  TWideStringField Field(nullptr);
  Field.SetSize(4);
  const WideString Text = u"\u03A9m\u00E9g";  // an omega, which 1252 cannot hold, and an e acute
  std::vector<char> Buffer(std::size_t(Field.DataSize()), '\0');
  std::uint32_t Bytes = std::uint32_t(Text.size() * 2);
  std::memcpy(Buffer.data(), &Bytes, sizeof Bytes);
  std::memcpy(Buffer.data() + 4, Text.data(), Bytes);
  TAdoRow Record = Cursor.NewRow();
  AdoCell::SetValue(Cursor.Columns[3], Record.Data.get(), Record.Blobs, Variant("xyz"));
  AdoCell::FromField(Wide, Record.Data.get(), Record.Blobs, &Field, Buffer.data());

  TAdoRow Kept = Cursor.CopyRow(Record);
  std::vector<char> Out(std::size_t(Field.DataSize()), '\x7F');
  ASSERT_TRUE(AdoCell::ToField(Wide, Kept.Data.get(), Kept.Blobs, &Field, Out.data()));
  EXPECT_EQ(std::memcmp(Out.data(), Buffer.data(), 4 + Bytes), 0);
  EXPECT_EQ(AdoCell::Text(Cursor.Columns[3], Kept.Data.get(), Kept.Blobs), "xyz");
}

class RowTextsRead : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    Session.emplace(PathOf("texts.db"), TSqliteOpenMode::CreateIfMissing);
  }
  void TearDown() override {
    Session.reset();
    TestFolder::TearDown();
  }
  std::optional<SqliteSession> Session;
};

TEST_F(RowTextsRead, ARowReadWithANullTextBetweenOthersHoldsEachInItsPlace) {
  auto Made = MixedRow();
  TAdoCursor& Cursor = *Made;
  for (std::size_t i = 0; i < Cursor.Columns.size(); ++i) Cursor.Columns[i].StatementIndex = int(i);
  // Five bytes of UTF-8 giving three characters; a wide text cut at its size; a null wide text.
  struct TReadCase {
    const char* Select;
    const char* Cells[4];  // nullptr: null
    std::size_t TextBytes;
  };
  const TReadCase Cases[] = {{"select 'été', 7, NULL, 'xyzzy'"_a, {"été"_a, "7", nullptr, "xyz"}, 3 + 3},
                             {"select NULL, NULL, 'abcdef', ''", {nullptr, nullptr, "abcd", ""}, 5}};
  for (const TReadCase& Case : Cases) {
    SCOPED_TRACE(Case.Select);
    SqliteStatement Select = Session->PrepareNative(Case.Select);
    ASSERT_TRUE(Select.Step());
    TAdoRow Record = Cursor.NewRow();
    for (const TAdoColumn& Column : Cursor.Columns) AdoCell::Read(Select, Column, Record.Data.get(), Record.Blobs);
    TAdoRow Kept = Cursor.CopyRow(Record);
    EXPECT_EQ(Cursor.UsedSize(Kept.Data.get()), std::size_t(Cursor.EmptySize) + Case.TextBytes);
    for (std::size_t i = 0; i < 4; ++i) {
      Variant Value = AdoCell::Value(Cursor.Columns[i], Kept.Data.get(), Kept.Blobs);
      EXPECT_EQ(VarIsNull(Value), Case.Cells[i] == nullptr) << "column " << i;
      if (Case.Cells[i]) {
        EXPECT_EQ(VarToStr(Value), Case.Cells[i]) << "column " << i;
      }
    }
  }
}

// --- Through the dataset --------------------------------------------------------------------------------

class RowTextsDataSet : public ADOTest {
 protected:
  // The texts of the fixture's animal species, by column, as the test expects them after the
  // steps of a test.
  struct TTaxon {
    String Ordre, Latin, Fr, Lr;
  };
  static constexpr const char* kFixtureOrdre = "Carnivora";

  static TTaxon TaxonOf(TDataSet& DataSet) {
    return {DataSet.FieldByName("TAXON_ORDRE")->AsString(), DataSet.FieldByName("TAXON_LATIN")->AsString(),
            DataSet.FieldByName("TAXON_FR")->AsString(), DataSet.FieldByName("TAXON_LR")->AsString()};
  }
  TTaxon TaxonInFile() {
    auto Text = [this](const char* Column) {
      return ReadBack(String("select ") + Column + " from T_TAXON_ANI where TAXON_CODE = 100").AsString();
    };
    return {Text("TAXON_ORDRE"), Text("TAXON_LATIN"), Text("TAXON_FR"), Text("TAXON_LR")};
  }
  static void ExpectTaxon(const TTaxon& Actual, const TTaxon& Expected) {
    EXPECT_EQ(Actual.Ordre, Expected.Ordre);
    EXPECT_EQ(Actual.Latin, Expected.Latin);
    EXPECT_EQ(Actual.Fr, Expected.Fr);
    EXPECT_EQ(Actual.Lr, Expected.Lr);
  }
  static const TTaxon& Fixture() {
    static const TTaxon Read{kFixtureOrdre, "Lutra lutra", "Loutre d'Europe", "LC"};
    return Read;
  }
};

TEST_F(RowTextsDataSet, TextsEditedLongerThenShorterArePostedAndTheColumnsAroundThemKeepTheirs) {
  auto Taxa = OpenDataSet("select * from T_TAXON_ANI order by TAXON_CODE");
  const String Hundred(100, 'o');  // TAXON_ORDRE's size
  Taxa->Edit();
  Taxa->FieldByName("TAXON_ORDRE")->SetAsString(Hundred + "verflow");
  EXPECT_EQ(Taxa->FieldByName("TAXON_ORDRE")->AsString(), Hundred);
  EXPECT_EQ(Taxa->FieldByName("TAXON_LATIN")->AsString(), "Lutra lutra");
  Taxa->FieldByName("TAXON_ORDRE")->SetAsString("C");
  Taxa->FieldByName("TAXON_FR")->SetAsString("Loutre d'Europe, dite « loutre commune »"_a);
  Taxa->FieldByName("TAXON_LR")->SetAsString("");
  Taxa->Post();
  const TTaxon Posted{"C", "Lutra lutra", "Loutre d'Europe, dite « loutre commune »"_a, ""};
  ExpectTaxon(TaxonOf(*Taxa), Posted);
  ExpectTaxon(TaxonInFile(), Posted);
  EXPECT_FALSE(Taxa->FieldByName("TAXON_LR")->IsNull());
  EXPECT_TRUE(Taxa->FieldByName("TAXON_FLG")->AsBoolean());

  // The row posted is edited again, longer, from its own bytes.
  Taxa->Edit();
  Taxa->FieldByName("TAXON_ORDRE")->SetAsString(Hundred);
  Taxa->Post();
  Taxa->Close();
  Taxa->Open();
  ExpectTaxon(TaxonOf(*Taxa), {Hundred, Posted.Latin, Posted.Fr, Posted.Lr});
}

TEST_F(RowTextsDataSet, CancelGivesBackEveryTextAsItWas) {
  auto Taxa = OpenDataSet("select * from T_TAXON_ANI order by TAXON_CODE");
  Taxa->Edit();
  Taxa->FieldByName("TAXON_ORDRE")->SetAsString(String(100, 'x'));
  Taxa->FieldByName("TAXON_LATIN")->Clear();
  static_cast<TWideStringField*>(Taxa->FieldByName("TAXON_FR"))->SetAsWideString(u"Loutre \u03A9");
  EXPECT_EQ(Taxa->FieldByName("TAXON_ORDRE")->OldValue().AsString(), kFixtureOrdre);
  Taxa->Cancel();
  ExpectTaxon(TaxonOf(*Taxa), Fixture());
  ExpectTaxon(TaxonInFile(), Fixture());
}

TEST_F(RowTextsDataSet, TheBatchCacheKeepsTheTextsAsReadUntilAppliedOrCancelled) {
  auto Taxa = OpenDataSet("select * from T_TAXON_ANI order by TAXON_CODE", ltBatchOptimistic);
  auto EditOrdre = [&](const String& Text) {
    Taxa->Edit();
    Taxa->FieldByName("TAXON_ORDRE")->SetAsString(Text);
    Taxa->Post();
  };
  EditOrdre(String(100, 'x'));
  EditOrdre("Carnivores");
  EXPECT_EQ(Taxa->FieldByName("TAXON_ORDRE")->OldValue().AsString(), kFixtureOrdre);
  EXPECT_EQ(Taxa->FieldByName("TAXON_LATIN")->AsString(), "Lutra lutra");
  Taxa->CancelBatch(arAll);
  ExpectTaxon(TaxonOf(*Taxa), Fixture());

  EditOrdre("C");
  Taxa->UpdateBatch(arAll);
  EXPECT_EQ(TaxonInFile().Ordre, "C");
  EXPECT_EQ(TaxonInFile().Fr, Fixture().Fr);
  EXPECT_EQ(Taxa->FieldByName("TAXON_ORDRE")->OldValue().AsString(), "C");
}

}  // namespace
