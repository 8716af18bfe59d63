// This file tests the record store of the in-memory table: layout, slots, value buffers,
// bookmarks, locale, attachment, versions and transactions.
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace {

// Field numbers start at 1: num is field 1, lib field 2 and memo field 3, the variable-length one
// that the buffer tests use.
struct StoreTest : StoreFixture, ::testing::Test {
  void SetUp() override { Layout({{"num", ftInteger, 0}, {"lib", ftString, 40}, {"memo", ftMemo, 0}}); }
};

// Freed slots work as a stack. A (slot 0) and then B (slot 1) are freed, so the next records get
// slot 1 and then slot 0. Unique ids are not reused, which is what tells a new record from the
// former holder of its slot.
TEST_F(StoreTest, DeletedSlotIsReusedLastFreedFirstWithANewUniqueId) {
  TqmtRow* A = Add();
  TqmtRow* B = Add();
  TqmtRow* C = Add();
  EXPECT_EQ(A->SlotId, 0);
  EXPECT_EQ(C->SlotId, 2);
  int Unique = C->UniqueId;
  Store.RemoveAndFree(A);
  Store.RemoveAndFree(B);
  TqmtRow* D = Add();
  EXPECT_EQ(D->SlotId, 1);  // B's slot, freed last
  EXPECT_GT(D->UniqueId, Unique);
  TqmtRow* E = Add();
  EXPECT_EQ(E->SlotId, 0);
  EXPECT_EQ(Store.RecordCount(), 3);
  EXPECT_TRUE(Store.CheckSlots());
}

TEST_F(StoreTest, ExhaustedUniqueIdCounterRefusesTheRecordBeforeStoringIt) {
  Add();
  // The counter is set 47 below the largest 32-bit signed integer, 2147483647, which is already
  // past what the store accepts.
  Store.SetUniqueIdCounter(2147483600);
  // The record is made separately from the store so that the pointer is still at hand after the
  // refusal. A refused record has no slot and stays with the caller, who has to free it.
  TqmtRow* R = Store.NewRecord();
  try {
    Store.AddRecord(R);
    FAIL() << "no error";
  } catch (const EMemTableFatalError& E) {
    EXPECT_EQ(E.Message, "Bookmark counter is out of range. Please close and reopen table.");
  }
  EXPECT_EQ(Store.RecordCount(), 1);
  EXPECT_EQ(R->SlotId, -1);
  EXPECT_EQ(Store.Slot(1), nullptr);
  Store.FreeRecord(R, true, false);
}

// The status is decided when the record is added: the first record, added with versioning off, is
// unmodified, and the one added after the switch is inserted.
TEST_F(StoreTest, VersioningMarksNewRecordsInserted) {
  EXPECT_EQ(Add()->Status, qrsUnmodified);
  Store.SetEnableVersioning(true);
  EXPECT_EQ(Add()->Status, qrsInserted);
}

TEST(StoreLayout, RefusesNoColumnsUnsupportedTypesAndMoreThanTheTablesHold) {
  StoreFixture F;
  try {
    F.Layout({});
    FAIL();
  } catch (const EMemTableError& E) {
    EXPECT_EQ(E.Message, "There must be at least one field");
  }
  try {
    F.Layout({{"a", ftInteger, 0}, {"v", ftVariant, 0}});
    FAIL();
  } catch (const EMemTableError& E) {
    EXPECT_EQ(E.Message, "Fielddef v (v) Datatype 32 not supported.");
  }
  std::vector<TqmtColumnDef> Many;
  // Exactly QMT_MAX_FIELDS columns are accepted. The same list with one more is refused, so both
  // sides of the limit are covered.
  for (int I = 0; I < QMT_MAX_FIELDS; ++I) Many.push_back({"f" + std::to_string(I), ftInteger, 0});
  EXPECT_NO_THROW(F.Layout(Many));
  EXPECT_EQ(F.Store.FieldCount(), QMT_MAX_FIELDS);
  Many.push_back({"one_more", ftInteger, 0});
  EXPECT_THROW(F.Layout(Many), EMemTableError);
}

TEST(StoreLayout, SmallPerformanceKeepsLongTextsInCompressedBuffers) {
  StoreFixture Fast, Small;
  Fast.Layout({{"id", ftInteger, 0}, {"lib", ftString, 40}}, mtpfFast);
  Small.Layout({{"id", ftInteger, 0}, {"lib", ftString, 40}}, mtpfSmall);
  EXPECT_FALSE(Fast.Store.IsVarLength(2));
  // Null flag and value of the integer, then the text's null flag and 41 bytes.
  EXPECT_EQ(Fast.Store.FieldOffset(2), 5);
  // The integer takes 1 + 4 = 5 bytes, so the text starts at 5. Its null flag and its 40
  // characters with a terminating zero bring the end of the fixed part to 47.
  EXPECT_EQ(Fast.Store.CalcStart(), 5 + 1 + 41);
  EXPECT_TRUE(Small.Store.IsVarLength(2));
  EXPECT_TRUE(Small.Store.FieldFlags(2) & qffCompressed);
  TqmtRow* R = Small.Add();
  Small.SetStr(R, 2, "abc");
  const char* Data;
  std::uint32_t Len;
  ASSERT_TRUE(Small.Store.GetVarValue(R, 2, Data, Len));
  // The length is that of the value as written, "abc" and its terminating zero, although the field
  // is flagged as compressed.
  EXPECT_EQ(Len, 4u);
  EXPECT_EQ(Small.GetStr(R, 2), "abc");
}

// A cursor buffer that never wrote a variable-length field reads the stored value through its
// slot, and only while that slot still holds the same record.
TEST_F(StoreTest, BufferReadsStoredBlobThroughItsSlotOnlyWhileTheRecordLives) {
  TqmtRow* R = Add();
  Store.SetVarValue(R, 3, "picture", 7);
  TqmtRow* Buf = Store.NewRecord();
  // The copy takes over the slot of R but not its variable-length value, so the read below goes
  // through the slot to the stored record.
  Store.CopyRecord(R, Buf);
  EXPECT_FALSE(Store.OwnsVarBuffer(Buf, 3));
  EXPECT_EQ(GetStr(Buf, 3), "picture");
  // Writing gives Buf a value of its own, which from then on hides the stored one. R keeps
  // "picture" until a MoveInto.
  Store.SetVarValue(Buf, 3, "edited", 6);
  EXPECT_EQ(GetStr(Buf, 3), "edited");
  EXPECT_EQ(GetStr(R, 3), "picture");
  Store.ReleaseBuffers(Buf);

  Store.CopyRecord(R, Buf);
  Store.RemoveAndFree(R);
  String B;
  EXPECT_THROW(Store.ReadVarValue(Buf, 3, B), EMemTableInvalidRecord);
  // The slot is filled again but by another record, so the slot number alone is not enough: the
  // read has to fail instead of returning "other record". The assertion below makes sure that the
  // slot really was reused.
  TqmtRow* Other = Add();  // takes the freed slot
  Store.SetVarValue(Other, 3, "other record", 12);
  ASSERT_EQ(Other->SlotId, Buf->SlotId);
  EXPECT_THROW(Store.ReadVarValue(Buf, 3, B), EMemTableInvalidRecord);
  Store.FreeRecord(Buf, true, false);
}

TEST_F(StoreTest, MoveIntoHandsOverTheBuffersValuesAndClearsNulledOnes) {
  TqmtRow* R = Add();
  SetStr(R, 2, "old");
  Store.SetVarValue(R, 3, "blob", 4);
  TqmtRow* Buf = Store.DuplicateRecord(R, false);
  Buf->Flags = 0;
  SetStr(Buf, 2, "new");
  // A null pointer with length 0 stores a null. MoveInto must carry that over too and drop the old
  // "blob" buffer of R, not leave it because the buffer has nothing to hand over.
  Store.SetVarValue(Buf, 3, nullptr, 0);
  Store.MoveInto(Buf, R);
  EXPECT_EQ(GetStr(R, 2), "new");
  EXPECT_EQ(GetStr(R, 3), "<null>");
  EXPECT_FALSE(Store.OwnsVarBuffer(R, 3));
  Store.FreeRecord(Buf, true, false);
}

TEST_F(StoreTest, BookmarksResolveOnlyToTheRecordTheyWereTakenOn) {
  TqmtRow* A = Add();
  TqmtRow* B = Add();
  TqmtBookmark BA = Store.MakeBookmark(A);
  TqmtBookmark BB = Store.MakeBookmark(B);
  EXPECT_EQ(Store.ResolveBookmark(BA), A);
  Store.RemoveAndFree(A);
  EXPECT_EQ(Store.ResolveBookmark(BA), nullptr);
  // The slot of A is occupied again and the address may even be the same, so the bookmark can be
  // refused only by the identity it recorded.
  TqmtRow* C = Add();  // same slot, maybe the same address
  ASSERT_EQ(C->SlotId, BA.SlotId);
  EXPECT_EQ(Store.ResolveBookmark(BA), nullptr);
  EXPECT_EQ(Store.ResolveBookmark(BB), B);

  StoreFixture Other;
  Other.Layout(Columns);
  TqmtRow* O = Other.Add();
  // A second record fills slot 1, the slot BB names. The null result below therefore comes from
  // the generation and not from an empty slot.
  Other.Add();
  EXPECT_EQ(Other.Store.ResolveBookmark(BB), nullptr);  // another store's generation
  (void)O;

  Store.Empty();
  TqmtRow* D = Add();
  Add();
  EXPECT_EQ(Store.ResolveBookmark(BB), nullptr);
  EXPECT_EQ(Store.ResolveBookmark(Store.MakeBookmark(D)), D);
}

// The identifier packs the language in the low 10 bits, the sublanguage in the next 6 and the sort
// from bit 16. 1024 is language 0 and sublanguage 1; 0x080C is language 0x0C and sublanguage 2;
// sort 1 adds 65536.
TEST(StoreLocale, PartsAndIdentifierAgree) {
  TqmtCommon S(nullptr);
  EXPECT_EQ(S.LocaleID(), 1024u);
  EXPECT_EQ(S.LanguageID(), 0u);
  EXPECT_EQ(S.SubLanguageID(), 1);
  EXPECT_EQ(S.SortID(), 0);
  S.SetSortID(1);
  EXPECT_EQ(S.LocaleID(), 1024u + 65536u);
  struct Case {
    unsigned Locale;
    unsigned Lang;
    int Sub;
    int Sort;
  } Cases[] = {{0x040C, 0x0C, 1, 0}, {0x080C, 0x0C, 2, 0}, {0x0001040C, 0x0C, 1, 1}};
  for (const Case& C : Cases) {
    S.SetLocaleID(C.Locale);
    EXPECT_EQ(S.LanguageID(), C.Lang) << C.Locale;
    EXPECT_EQ(S.SubLanguageID(), C.Sub) << C.Locale;
    EXPECT_EQ(S.SortID(), C.Sort) << C.Locale;
    // Setting a part to the value it already has must leave the other two alone, so the whole
    // identifier comes back unchanged.
    S.SetLanguageID(S.LanguageID());
    EXPECT_EQ(S.LocaleID(), C.Locale);
  }
}

TEST(StoreAttach, GrowsWhileClosedAndRefusesWhileOpen) {
  // Tables stand for themselves by address only here.
  auto* Owner = reinterpret_cast<TqmtCustomMemTable*>(0x08);
  auto* T1 = reinterpret_cast<TqmtCustomMemTable*>(0x10);
  auto* T2 = reinterpret_cast<TqmtCustomMemTable*>(0x20);
  TqmtCommon S(Owner);
  bool Active = false;
  // The store asks this callback whether a table is open. Changing Active switches the answer
  // without a real table.
  S.AnyTableActive = [&] { return Active; };
  S.Attach(T1);
  EXPECT_EQ(S.AttachMaxCount(), 2);
  // Detaching frees the entry but does not shrink the list, so T2 fits without growth and the
  // maximum stays at 2. T1 then finds no free entry, and growing is refused while a table is open.
  S.Detach(T1);
  S.Attach(T2);  // takes the free entry
  EXPECT_EQ(S.AttachMaxCount(), 2);
  Active = true;
  try {
    S.Attach(T1);
    FAIL();
  } catch (const EMemTableError& E) {
    EXPECT_EQ(E.Message, "Table must be closed for this operation.");
  }
  EXPECT_THROW(S.SetAttachMaxCount(5), EMemTableError);
  // Zero is out of range, and this is reported ahead of the open table, which is the reason that 5
  // is refused.
  EXPECT_THROW(S.SetAttachMaxCount(0), ERangeError);
  EXPECT_THROW(S.SetStandalone(true), EMemTableError);
}

// --- Versions and transactions -------------------------------------------------------------------

struct VersionTest : StoreTest {
  void SetUp() override {
    StoreTest::SetUp();
    Store.SetEnableVersioning(true);
    Store.SetVersioningMode(mtvmAllSinceCheckPoint);
  }
  // What a post of an edit does to the store record.
  void Edit(TqmtRow* R, const char* Value) {
    // The old values must be kept before SetStr overwrites them. The level written last ties the
    // change to the current transaction, which is what commit and rollback go by.
    Store.KeepVersion(R, false);
    SetStr(R, 2, Value);
    R->Status = qrsModified;
    R->TxLevel = Store.TransactionLevel();
  }
  // Versioning is on, so the new record starts as inserted. Tests that need a record from before
  // the changes set its status back to unmodified.
  TqmtRow* Insert(const char* Value) {
    TqmtRow* R = Store.NewRecord();
    SetStr(R, 2, Value);
    Store.AddRecord(R);
    R->TxLevel = Store.TransactionLevel();
    return R;
  }
  // A deleted record keeps its slot and is only marked, so that a rollback can bring it back. The
  // counter has to be raised by hand here and must return to 0 after the rollback.
  void Delete(TqmtRow* R) {
    Store.KeepVersion(R, true);
    R->Status = qrsDeleted;
    R->TxLevel = Store.TransactionLevel();
    Store.IncDeletedCount();
  }
  // Counts the older versions only; the current record is not included, so a record never edited
  // gives 0.
  int Versions(const TqmtRow* R) {
    int N = 0;
    for (R = R->PriorVersion; R; R = R->PriorVersion) ++N;
    return N;
  }
};

TEST_F(VersionTest, ModeDecidesHowManyOlderVersionsAreKept) {
  TqmtRow* R = Insert("a");
  R->Status = qrsUnmodified;
  Store.SetVersioningMode(mtvm1SinceCheckPoint);
  // In this mode the first edit keeps "a" and the second adds nothing, so "b" is lost. After the
  // switch to keeping all, the edit to "d" keeps "c" as well, which makes two.
  Edit(R, "b");
  Edit(R, "c");
  EXPECT_EQ(Versions(R), 1);
  EXPECT_EQ(GetStr(TqmtCommon::FirstVersion(R), 2), "a");
  Store.SetVersioningMode(mtvmAllSinceCheckPoint);
  Edit(R, "d");
  EXPECT_EQ(Versions(R), 2);
}

TEST_F(VersionTest, RollbackOfOneLevelRestoresEveryRecord) {
  TqmtRow* Kept = Insert("kept");
  TqmtRow* Edited = Insert("before");
  TqmtRow* Gone = Insert("deleted");
  for (TqmtRow* R : {Kept, Edited, Gone}) R->Status = qrsUnmodified;
  // Slots are noted because a rollback may put another record object in the slot, after which the
  // old pointers must not be used.
  int EditedSlot = Edited->SlotId, GoneSlot = Gone->SlotId;
  Store.RaiseTransactionLevel();
  Edit(Edited, "first");
  Edit(Edited, "second");
  Delete(Gone);
  TqmtRow* New = Insert("new");
  int NewSlot = New->SlotId;
  // The rollback works on the current level, so it comes before the level is lowered. Both edits
  // belong to that level, and the record goes back to "before", not to "first".
  Store.RollbackVersions();
  Store.LowerTransactionLevel();
  // The edited and deleted records are replaced by their older versions in the same slots.
  EXPECT_EQ(GetStr(Store.Slot(EditedSlot), 2), "before");
  EXPECT_EQ(Store.Slot(EditedSlot)->Status, qrsUnmodified);
  EXPECT_EQ(GetStr(Store.Slot(GoneSlot), 2), "deleted");
  EXPECT_EQ(Store.Slot(GoneSlot)->Status, qrsUnmodified);
  EXPECT_EQ(GetStr(Kept, 2), "kept");
  EXPECT_EQ(Store.Slot(NewSlot), nullptr);
  EXPECT_EQ(Store.DeletedCount(), 0);
  EXPECT_EQ(Insert("next")->SlotId, NewSlot);  // the rolled-back insert's slot is reused
  EXPECT_TRUE(Store.CheckSlots());
}

// Nested levels: committing the inner level must leave the outer level able to roll back to
// the state before it began.
TEST_F(VersionTest, NestedCommitKeepsTheOuterLevelsVersions) {
  struct Case {
    const char* Name;
    bool InnerCommit;
    bool OuterCommit;
    const char* Expected;
  } Cases[] = {
      {"inner commit, outer rollback", true, false, "v0"},
      {"inner rollback, outer commit", false, true, "v1"},
      {"inner commit, outer commit", true, true, "v2"},
      {"inner rollback, outer rollback", false, false, "v0"},
  };
  for (const Case& C : Cases) {
    Store.Empty();
    TqmtRow* R = Insert("v0");
    R->Status = qrsUnmodified;
    int Slot = R->SlotId;
    Store.RaiseTransactionLevel();
    Edit(R, "v1");
    Store.RaiseTransactionLevel();
    Edit(Store.Slot(Slot), "v2");
    TqmtRow* Inner = Insert("inner");
    int InnerSlot = Inner->SlotId;
    // An inner commit passes its changes to the outer level, so a later outer rollback undoes v2
    // and v1 together and gives v0. An inner rollback removes v2 only, which leaves v1 for the
    // outer commit to keep.
    if (C.InnerCommit) Store.CommitVersions(); else Store.RollbackVersions();
    Store.LowerTransactionLevel();
    EXPECT_EQ(Store.Slot(InnerSlot) != nullptr, C.InnerCommit) << C.Name;
    if (C.OuterCommit) Store.CommitVersions(); else Store.RollbackVersions();
    Store.LowerTransactionLevel();
    ASSERT_NE(Store.Slot(Slot), nullptr) << C.Name;
    EXPECT_EQ(GetStr(Store.Slot(Slot), 2), C.Expected) << C.Name;
    // The record inserted in the inner level survives only if both levels commit.
    EXPECT_EQ(Store.Slot(InnerSlot) != nullptr, C.InnerCommit && C.OuterCommit) << C.Name;
    EXPECT_EQ(Store.TransactionLevel(), 0);
    EXPECT_TRUE(Store.CheckSlots()) << C.Name;
  }
}

// Committing the outermost level makes the committed values the records' first version: no
// older version is kept, the one from before the transaction included.
TEST_F(VersionTest, OutermostCommitDropsEveryOlderVersion) {
  TqmtRow* R = Insert("v0");
  R->Status = qrsUnmodified;
  TqmtRow* Untouched = Insert("u0");
  Untouched->Status = qrsUnmodified;
  Edit(Untouched, "u1");  // a change made before the transaction
  Store.RaiseTransactionLevel();
  Edit(R, "v1");
  Edit(R, "v2");
  EXPECT_EQ(Versions(R), 2);
  Store.CommitVersions();
  Store.LowerTransactionLevel();
  EXPECT_EQ(R->TxLevel, 0);
  EXPECT_EQ(Versions(R), 0);
  EXPECT_EQ(GetStr(R, 2), "v2");
  // The commit drops the older versions but does not reset the status: the record still counts as
  // modified.
  EXPECT_EQ(R->Status, qrsModified);
  EXPECT_EQ(Versions(Untouched), 1);  // not written in the transaction: kept as it was
}

TEST_F(VersionTest, RollbackWithoutTransactionChangesNothing) {
  TqmtRow* R = Insert("a");
  // The edit leaves "a" behind as an older version, so there is something a rollback could wrongly
  // restore. At level 0 it must not.
  Edit(R, "b");
  Store.RollbackVersions();
  EXPECT_EQ(GetStr(Store.Slot(R->SlotId), 2), "b");
}

}  // namespace
