// This file tests the in-memory table as a dataset: what the program relies on (fill and filter
// for the duplicate check, the lookup list, the picture table), bookmarks, indexes, searches,
// editing, versions and transactions, copying and saving.
#include <gtest/gtest.h>

#include <memory>

#include "ApplicationException.h"
#include "FieldDefs.h"
#include "FileUtils.h"
#include "Filer.h"
#include "OsPort.h"
#include "qmtMemTable.h"

namespace {

// A table with the columns of a detail row: num, code, lib.
std::unique_ptr<TqmtMemTable> DetailTable() {
  auto T = std::make_unique<TqmtMemTable>(nullptr);
  T->FieldDefs()->Add("num", ftInteger);
  T->FieldDefs()->Add("code", ftString, 10);
  T->FieldDefs()->Add("lib", ftString, 40);
  T->Open();
  return T;
}

void AppendNumAndLib(TDataSet* T, int Num, const char* Lib) {
  T->Append();
  T->FieldByName("num")->SetAsInteger(Num);
  T->FieldByName("lib")->SetAsString(Lib);
  T->Post();
}

void AppendRow(TDataSet* T, const Variant& Num, const Variant& Code, const Variant& Lib) {
  T->Append();
  T->FieldByName("num")->SetAsVariant(Num);
  T->FieldByName("code")->SetAsVariant(Code);
  T->FieldByName("lib")->SetAsVariant(Lib);
  T->Post();
}

std::vector<String> Column(TDataSet* T, const char* Name) {
  std::vector<String> R;
  T->First();
  while (!T->Eof()) {
    R.push_back(T->FieldByName(Name)->IsNull() ? String("<null>") : T->FieldByName(Name)->AsString());
    T->Next();
  }
  return R;
}

// --- What the program relies on ------------------------------------------------------------------------

TEST(MemTableProgram, DuplicateCheckSnapshotFillsThenFilters) {
  auto Source = DetailTable();
  const char* Codes[] = {"A1", "A1", "", "B2", "A1", "", "C3", "B2", "A1", "D4", "", "E5"};
  for (int I = 0; I < 12; ++I) AppendRow(Source.get(), I, Variant(Codes[I]), I % 3 == 0 ? Variant::Null() : Variant("x"));
  Source->First();
  Source->MoveBy(4);
  int SourceRecNo = Source->RecNo();
  Source->Edit();  // a pending edit of the source is posted first
  Source->FieldByName("lib")->SetAsString("edited");

  TComponent Owner(nullptr);
  auto* Check = new TqmtMemTable(&Owner);
  Check->Tag = 1;
  Check->FillFromDataSet(Source.get(), mtcpoStructure | mtcpoProperties);
  EXPECT_EQ(Check->RecordCount(), 12);
  EXPECT_EQ(Check->FieldByName("lib")->Size(), 40);
  EXPECT_EQ(Source->State(), dsBrowse);
  EXPECT_EQ(Source->RecNo(), SourceRecNo);
  EXPECT_EQ(Source->FieldByName("lib")->AsString(), "edited");

  struct Case {
    const char* Filter;
    int Count;
  } Cases[] = {
      {"code = 'A1'", 4},
      {"CODE = 'a1'", 0},                // values compare with case; names without
      {"code = ''", 3},                  // empty values are duplicates too
      {"code = 'A1' and lib = NULL", 1},  // rows 0 and 9 have null lib; row 0 is A1
      {"code = 'B2' and num = 7", 1},
      {"lib = 'edited'", 1},
  };
  for (const Case& C : Cases) {
    Check->SetFilter(C.Filter);
    Check->SetFiltered(true);
    EXPECT_EQ(Check->RecordCount(), C.Count) << C.Filter;
    Check->SetFiltered(false);
    EXPECT_EQ(Check->RecordCount(), 12) << C.Filter;
  }
  EXPECT_EQ(Check->Tag, 1);
}

// A boolean's default expression is a literal: the copy of a detail whose flag defaults to "false"
// or "1" takes its rows, and a new row gets the value the literal means.
TEST(MemTableProgram, BooleanDefaultExpressionsAreLiterals) {
  const struct {
    const char* Expression;
    bool Value;
  } Cases[] = {{"false", false}, {"FALSE", false}, {"true", true}, {"1", true}, {"0", false}, {"'1'", true}};
  for (const auto& C : Cases) {
    TqmtMemTable Source(nullptr);
    Source.FieldDefs()->Add("code", ftString, 10);
    Source.FieldDefs()->Add("flg", ftBoolean);
    Source.Open();
    Source.FieldByName("flg")->DefaultExpression = C.Expression;
    Source.Append();
    EXPECT_EQ(Source.FieldByName("flg")->AsBoolean(), C.Value) << C.Expression;
    Source.FieldByName("code")->SetAsString("A1");
    Source.FieldByName("flg")->SetAsBoolean(!C.Value);
    Source.Post();
    TqmtMemTable Copy(nullptr);
    Copy.FillFromDataSet(&Source, mtcpoStructure | mtcpoProperties);
    ASSERT_EQ(Copy.RecordCount(), 1) << C.Expression;
    EXPECT_EQ(Copy.FieldByName("flg")->AsBoolean(), !C.Value) << C.Expression << ": the row's own value";
  }
}

// A form holding tables and the components they reference.
class TQmtTestModule : public TComponent {
  VELBOR_DECLARE_CLASS(TQmtTestModule, TComponent)
 public:
  using TComponent::TComponent;
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (int I = 0; I < ComponentCount(); ++I) Proc(Components(I));
  }
};
VELBOR_IMPLEMENT_CLASS(TQmtTestModule)

// The record window's table, as its description holds it: field definitions that the persistent
// fields replace when it opens, and the sort fields. Four rows inserted after opening.
TEST(MemTableProgram, LookupListOfFourInsertedRowsWithPersistentFields) {
  RegisterClass(TqmtMemTable::StaticClass());
  const char* Text =
      "object Fiche: TQmtTestModule\n"
      "  object qmtDiagHydro: TqmtMemTable\n"
      "    FieldDefs = <\n"
      "      item\n"
      "        Name = 'num'\n"
      "        DataType = ftInteger\n"
      "      end\n"
      "      item\n"
      "        Name = 'lib'\n"
      "        DataType = ftString\n"
      "        Size = 50\n"
      "      end>\n"
      "    SortFields = 'lib;num'\n"
      "    object qmtDiagHydronum: TStringField\n"
      "      FieldName = 'num'\n"
      "      Size = 2\n"
      "    end\n"
      "    object qmtDiagHydrolib: TStringField\n"
      "      FieldName = 'lib'\n"
      "      Size = 100\n"
      "    end\n"
      "  end\n"
      "end\n";
  TQmtTestModule Form(nullptr);
  ReadComponentFromText(&Form, Text, "fiche.dfm");
  auto* T = static_cast<TqmtMemTable*>(Form.FindComponent("qmtDiagHydro"));
  ASSERT_NE(T, nullptr);
  ASSERT_EQ(T->FieldDefs()->Count(), 2);
  EXPECT_EQ(T->FieldDefs()->Items(0)->Name(), "num");
  EXPECT_EQ(T->FieldDefs()->Items(0)->DataType(), ftInteger);
  EXPECT_EQ(T->FieldDefs()->Items(1)->DataType(), ftString);
  EXPECT_EQ(T->FieldDefs()->Items(1)->Size(), 50);
  EXPECT_EQ(T->SortFields, "lib;num");
  // The description holds the definitions as they were read.
  String Written = WriteComponentToText(&Form);
  EXPECT_NE(Written.find("DataType = ftInteger"), String::npos) << Written;
  T->Open();
  T->InsertRecord({Variant("1"), Variant("Eau douce")});
  T->InsertRecord({Variant("2"), Variant("Eau salée"_a)});
  T->InsertRecord({Variant("3"), Variant("Tourbière"_a)});
  T->InsertRecord({Variant("4"), Variant("Autre")});
  EXPECT_EQ(T->RecordCount(), 4);
  EXPECT_EQ(Column(T, "num"), (std::vector<String>{"4", "3", "2", "1"}));
  // The persistent fields make the definitions once the table is open.
  EXPECT_EQ(T->FieldByName("lib")->Size(), 100);
  EXPECT_EQ(T->FieldDefs()->Find("num")->DataType(), ftString);
  EXPECT_EQ(T->FieldDefs()->Find("lib")->Size(), 100);
}

TEST(MemTableProgram, PictureFieldLoadedFromAFileAndPosted) {
  String Path = OsPort::TempFolder() + "qmt_picture.bin";
  String Bytes("\xFF\xD8\xFF\xE0 picture bytes \0 with a zero", 33);
  {
    TFileStream F(Path, fmCreate);
    F.WriteBuffer(Bytes.data(), std::int64_t(Bytes.size()));
  }
  TqmtMemTable T(nullptr);
  T.FieldDefs()->Add("image", ftGraphic);
  T.Open();
  T.Append();
  T.Post();
  T.Edit();
  static_cast<TBlobField*>(T.FieldByName("image"))->LoadFromFile(Path);
  T.Post();
  OsPort::DeleteFile(Path);
  EXPECT_EQ(T.FieldByName("image")->AsString(), Bytes);
  std::unique_ptr<TStream> S(T.CreateBlobStream(T.FieldByName("image"), bmRead));
  EXPECT_EQ(S->Size(), std::int64_t(Bytes.size()));
  // A write-mode stream starts empty; writing nothing stores null.
  T.Edit();
  { std::unique_ptr<TStream> W(T.CreateBlobStream(T.FieldByName("image"), bmWrite)); }
  EXPECT_TRUE(T.FieldByName("image")->IsNull());
  T.Cancel();
  EXPECT_EQ(T.FieldByName("image")->AsString(), Bytes);
  // Outside edit mode a write stream is refused.
  EXPECT_THROW(T.CreateBlobStream(T.FieldByName("image"), bmWrite), EDatabaseError);
}

TEST(MemTableProgram, FormPropertiesAndDesignActivation) {
  const char* Text =
      "object T: TqmtMemTable\n"
      "  Active = True\n"
      "  DesignActivation = False\n"
      "  SortFields = 'lib;num'\n"
      "  Performance = mtpfSmall\n"
      "end\n";
  TqmtMemTable T(nullptr);
  ReadComponentFromText(&T, Text, "t.dfm");
  EXPECT_FALSE(T.Active());  // with activation on, opening a table without fields would fail
  EXPECT_EQ(T.SortFields, "lib;num");
  EXPECT_EQ(T.Performance(), mtpfSmall);
  EXPECT_EQ(T.Version(), "4.08b");
}


// Every property a form may store on a table is read and written back: the attachment, the locale,
// the index definitions, the delta handler and the five format references.
TEST(MemTableProgram, FormStoresEveryPublishedProperty) {
  for (TClass C : {TqmtMemTable::StaticClass(), TqmtCustomStreamFormat::StaticClass(),
                   TqmtCustomDeltaHandler::StaticClass()})
    RegisterClass(C);
  const char* Text =
      "object Module1: TQmtTestModule\n"
      "  object Master: TqmtMemTable\n"
      "    DeltaHandler = Delta\n"
      "    IndexDefs = <\n"
      "      item\n"
      "        Name = 'byLib'\n"
      "        Fields = 'lib;num'\n"
      "        DescFields = 'num'\n"
      "        CaseInsFields = 'lib'\n"
      "        Options = [ixDescending, ixCaseInsensitive]\n"
      "      end>\n"
      "    LanguageID = 29\n"
      "    SortID = 0\n"
      "    SubLanguageID = 1\n"
      "    LocaleID = 1053\n"
      "    DefaultFormat = Format1\n"
      "    CommaTextFormat = Format2\n"
      "    PersistentFormat = Format1\n"
      "    AllDataFormat = Format2\n"
      "    FormFormat = Format1\n"
      "  end\n"
      "  object Detail: TqmtMemTable\n"
      "    AttachedTo = Master\n"
      "  end\n"
      "  object Format1: TqmtCustomStreamFormat\n"
      "  end\n"
      "  object Format2: TqmtCustomStreamFormat\n"
      "  end\n"
      "  object Delta: TqmtCustomDeltaHandler\n"
      "  end\n"
      "end\n";
  auto Check = [](TComponent* M) {
    auto* Master = static_cast<TqmtMemTable*>(M->FindComponent("Master"));
    auto* Detail = static_cast<TqmtMemTable*>(M->FindComponent("Detail"));
    TComponent* Format1 = M->FindComponent("Format1");
    TComponent* Format2 = M->FindComponent("Format2");
    ASSERT_TRUE(Master && Detail && Format1 && Format2);
    EXPECT_EQ(Detail->AttachedTo(), Master);
    EXPECT_EQ(Detail->Store(), Master->Store());
    EXPECT_EQ(Master->LocaleID(), 1053u);
    EXPECT_EQ(Master->LanguageID(), 29u);
    EXPECT_EQ(Master->DeltaHandler(), M->FindComponent("Delta"));
    ASSERT_EQ(Master->IndexDefs()->Count(), 1);
    TqmtIndexDef* Def = Master->IndexDefs()->Items(0);
    EXPECT_EQ(Def->Name, "byLib");
    EXPECT_EQ(Def->Fields, "lib;num");
    EXPECT_EQ(Def->DescFields, "num");
    EXPECT_EQ(Def->CaseInsFields, "lib");
    EXPECT_EQ(Def->Options, (TqmtIndexOptions{ixDescending, ixCaseInsensitive}));
    EXPECT_EQ(Master->DefaultFormat(), Format1);
    EXPECT_EQ(Master->CommaTextFormat(), Format2);
    EXPECT_EQ(Master->PersistentFormat(), Format1);
    EXPECT_EQ(Master->AllDataFormat(), Format2);
    EXPECT_EQ(Master->FormFormat(), Format1);
  };
  TQmtTestModule Read(nullptr);
  ReadComponentFromText(&Read, Text, "module.dfm");
  Check(&Read);
  TQmtTestModule Again(nullptr);
  ReadComponentFromText(&Again, WriteComponentToText(&Read), "again.dfm");
  Check(&Again);
  // A format that goes is forgotten.
  auto* Master = static_cast<TqmtMemTable*>(Read.FindComponent("Master"));
  delete Read.FindComponent("Format2");
  EXPECT_EQ(Master->CommaTextFormat(), nullptr);
  EXPECT_EQ(Master->AllDataFormat(), nullptr);
  EXPECT_NE(Master->DefaultFormat(), nullptr);
}

// Long texts of a small-memory table live in value buffers of their own: a cursor buffer reads
// the stored value until it writes one of its own.
TEST(MemTableProgram, SmallPerformanceTextsThroughTheFields) {
  TqmtMemTable T(nullptr);
  T.SetPerformance(mtpfSmall);
  T.FieldDefs()->Add("num", ftInteger);
  T.FieldDefs()->Add("lib", ftString, 40);
  T.Open();
  ASSERT_TRUE(T.Store()->IsVarLength(2));
  T.AppendRecord({Variant(1), Variant("abc")});
  T.AppendRecord({Variant(2), Variant::Null()});
  EXPECT_EQ(Column(&T, "lib"), (std::vector<String>{"abc", "<null>"}));
  T.First();
  T.Edit();
  EXPECT_EQ(T.FieldByName("lib")->AsString(), "abc");
  T.FieldByName("lib")->SetAsString("changed");
  EXPECT_EQ(T.FieldByName("lib")->AsString(), "changed");
  T.Cancel();
  EXPECT_EQ(T.FieldByName("lib")->AsString(), "abc");
  T.SetFilter("lib = 'abc'");
  T.SetFiltered(true);
  EXPECT_EQ(T.RecordCount(), 1);
}

TEST(MemTableProgram, DetailFollowsItsMaster) {
  auto Master = DetailTable();
  AppendRow(Master.get(), 1, "m", "one");
  AppendRow(Master.get(), 2, "m", "two");
  auto Detail = DetailTable();
  for (int I = 0; I < 5; ++I) AppendRow(Detail.get(), I % 2 + 1, "d", ("row" + std::to_string(I)).c_str());
  TDataSource Link(nullptr);
  Link.SetDataSet(Master.get());
  Detail->SetMasterFields("num");
  Detail->SetDetailFields("num");
  Detail->SetMasterSource(&Link);
  Master->First();
  EXPECT_EQ(Detail->RecordCount(), 3);
  Master->Next();
  EXPECT_EQ(Column(Detail.get(), "lib"), (std::vector<String>{"row1", "row3"}));
  Detail->Append();  // a new detail row takes the master's key
  EXPECT_EQ(Detail->FieldByName("num")->AsInteger(), 2);
  Detail->Cancel();
  Detail->SetMasterSource(nullptr);
  EXPECT_EQ(Detail->RecordCount(), 5);
}

// --- Blob streams ---------------------------------------------------------------------------------------

// Counts the values a blob stream stores: each store hands the stream to the compression handler.
struct CountingCompressor : TObject {
  int Stores = 0;
  std::int64_t LastSize = -1;
  void Compress(TDataSet*, TStream* From, TStream* To) {
    ++Stores;
    LastSize = From->Size();
    To->CopyFrom(From, 0);
  }
  void Decompress(TDataSet*, TStream* From, TStream* To) { To->CopyFrom(From, 0); }
};

// A picture arrives in many chunks; its value is stored once, when the stream is destroyed, not
// rewritten after every chunk (which made loading a picture quadratic in its size).
TEST(MemTableBlob, ValueStoredOnceWhenTheStreamIsDestroyed) {
  CountingCompressor C;
  TqmtMemTable T(nullptr);
  T.FieldDefs()->Add("image", ftGraphic);
  T.Open();
  T.OnCompressBlobStream = TqmtCompressBlobStreamEvent(&C, &CountingCompressor::Compress);
  T.OnDecompressBlobStream = TqmtCompressBlobStreamEvent(&C, &CountingCompressor::Decompress);
  T.Append();
  const String Chunk(1000, 'p');
  {
    std::unique_ptr<TStream> W(T.CreateBlobStream(T.FieldByName("image"), bmWrite));
    for (int I = 0; I < 50; ++I) W->WriteBuffer(Chunk.data(), std::int64_t(Chunk.size()));
    EXPECT_EQ(C.Stores, 0);
    EXPECT_TRUE(T.FieldByName("image")->IsNull());  // nothing stored while the stream is open
  }
  EXPECT_EQ(C.Stores, 1);
  EXPECT_EQ(C.LastSize, 50000);
  T.Post();
  EXPECT_EQ(T.FieldByName("image")->AsString().size(), 50000u);
  // A read stream stores nothing; a read-write stream truncated stores the shorter value.
  T.Edit();
  { std::unique_ptr<TStream> R(T.CreateBlobStream(T.FieldByName("image"), bmRead)); }
  EXPECT_EQ(C.Stores, 1);
  {
    std::unique_ptr<TStream> RW(T.CreateBlobStream(T.FieldByName("image"), bmReadWrite));
    RW->SetSize(10);
  }
  EXPECT_EQ(C.Stores, 2);
  T.Post();
  EXPECT_EQ(T.FieldByName("image")->AsString(), String(10, 'p'));
}

// A failure to store a blob value cannot leave a destructor: it goes to the application's
// exception handler, and the stream is still freed.
TEST(MemTableBlob, FailedStoreGoesToTheApplicationHandler) {
  struct Failing : TObject {
    void Compress(TDataSet*, TStream*, TStream*) { throw EMemTableError("compression failed"); }
  } F;
  static String Reported;
  Reported.clear();
  SetApplicationExceptionHandler([] {
    try {
      throw;
    } catch (Exception& E) {
      Reported = E.Message;
    }
  });
  TqmtMemTable T(nullptr);
  T.FieldDefs()->Add("memo", ftMemo);
  T.Open();
  T.OnCompressBlobStream = TqmtCompressBlobStreamEvent(&F, &Failing::Compress);
  T.Append();
  EXPECT_NO_THROW(T.FieldByName("memo")->SetAsString("text"));
  SetApplicationExceptionHandler(nullptr);
  EXPECT_EQ(Reported, "compression failed");
  EXPECT_TRUE(T.FieldByName("memo")->IsNull());
}

// --- Cursor, counts and bookmarks ----------------------------------------------------------------------

TEST(MemTableCursor, ClosedCountRaisesAndRecNoOutOfRangeDoesNothing) {
  TqmtMemTable T(nullptr);
  T.FieldDefs()->Add("num", ftInteger);
  EXPECT_THROW(T.RecordCount(), EDatabaseError);
  T.Open();
  for (int I = 1; I <= 5; ++I) T.AppendRecord({Variant(I)});
  T.SetRecNo(3);
  EXPECT_EQ(T.FieldByName("num")->AsInteger(), 3);
  T.SetRecNo(9);
  EXPECT_EQ(T.RecNo(), 3);
  TqmtMemTable Empty(nullptr);
  EXPECT_THROW(Empty.Open(), EMemTableError);
}

// Going to the bookmark of a record that is gone leaves the cursor where it is, without an error,
// and never on the record that took the freed slot.
TEST(MemTableCursor, BookmarksOfDeletedOrReplacedRecordsLeaveTheCursor) {
  auto T = DetailTable();
  for (int I = 0; I < 3; ++I) AppendRow(T.get(), I, "c", "l");
  T->First();
  TBookmark First = T->GetBookmark();
  T->Next();
  TBookmark Second = T->GetBookmark();
  T->Delete();
  EXPECT_FALSE(T->BookmarkValid(Second));
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 2);
  EXPECT_NO_THROW(T->GotoBookmark(Second));
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 2);
  AppendRow(T.get(), 99, "new", "takes the freed slot");
  EXPECT_FALSE(T->BookmarkValid(Second));
  EXPECT_NO_THROW(T->GotoBookmark(Second));
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 99);  // the cursor did not move
  T->GotoBookmark(First);
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 0);
  T->Close();
  T->Open();
  AppendRow(T.get(), 0, "c", "l");
  EXPECT_FALSE(T->BookmarkValid(First));  // a new generation of data
}

TEST(MemTableCursor, InvalidBookmarksCompareEqualToAny) {
  // With versioning a deleted record stays in the store: its bookmark still resolves, yet it is
  // invalid and must compare as one.
  for (bool Versioning : {false, true}) {
    SCOPED_TRACE(Versioning ? "versioning" : "no versioning");
    auto T = DetailTable();
    T->SetEnableVersioning(Versioning);
    for (int I = 0; I < 3; ++I) AppendRow(T.get(), I, "c", "l");
    T->First();
    TBookmark First = T->GetBookmark();
    T->Next();
    TBookmark Second = T->GetBookmark();
    T->Next();
    TBookmark Third = T->GetBookmark();
    EXPECT_EQ(T->CompareBookmarks(First, Third), -1);
    EXPECT_EQ(T->CompareBookmarks(Third, Second), 1);
    T->GotoBookmark(Second);
    T->Delete();
    EXPECT_FALSE(T->BookmarkValid(Second));
    EXPECT_EQ(T->CompareBookmarks(First, Second), 0);
    EXPECT_EQ(T->CompareBookmarks(Second, Third), 0);
    EXPECT_EQ(T->CompareBookmarks(Third, First), 1);
  }
}

// --- Indexes and searches ------------------------------------------------------------------------------

TEST(MemTableIndex, FieldOptionsInIndexFieldNames) {
  auto T = DetailTable();
  const char* Libs[] = {"beta", "Alpha", "alpha", "Gamma", "delta"};
  for (int I = 0; I < 5; ++I) AppendRow(T.get(), I, "c", Libs[I]);
  T->SetIndexFieldNames("lib:dc;num");
  EXPECT_EQ(Column(T.get(), "num"), (std::vector<String>{"3", "4", "0", "1", "2"}));
  T->SetIndexFieldNames("lib");
  EXPECT_EQ(Column(T.get(), "lib"), (std::vector<String>{"alpha", "Alpha", "beta", "delta", "Gamma"}));
  // Editing a record moves it in the current index and keeps the order.
  T->Locate("lib", Variant("beta"), {});
  T->Edit();
  T->FieldByName("lib")->SetAsString("zeta");
  T->Post();
  EXPECT_EQ(Column(T.get(), "lib"), (std::vector<String>{"alpha", "Alpha", "delta", "Gamma", "zeta"}));
  T->SetIndexFieldNames("");
  EXPECT_EQ(Column(T.get(), "num"), (std::vector<String>{"0", "1", "2", "3", "4"}));
}

// The table's locale orders its text indexes; an index sorted in another locale is sorted again
// when it is next selected.
TEST(MemTableIndex, LocaleOrdersTextIndexes) {
  auto T = DetailTable();
  for (const char* Lib : {"Zebra", "Äpple", "Abeille"}) AppendRow(T.get(), 1, "c", Variant(Utf8ToAnsi(Lib)));
  auto Ordered = [&](unsigned Locale) {
    T->SetIndexFieldNames("");
    T->SetLocaleID(Locale);
    T->SetIndexFieldNames("lib");
    std::vector<String> Libs = Column(T.get(), "lib");
    for (String& L : Libs) L = AnsiToUtf8(L);
    return Libs;
  };
  EXPECT_EQ(Ordered(QmtUserDefaultLocale), (std::vector<String>{"Abeille", "Äpple", "Zebra"}));
#ifdef __WINE__
  EXPECT_EQ(Ordered(0x041D), (std::vector<String>{"Abeille", "Zebra", "Äpple"}));  // Swedish
  EXPECT_EQ(T->LanguageID(), 0x1Du);
  EXPECT_EQ(Ordered(QmtUserDefaultLocale), (std::vector<String>{"Abeille", "Äpple", "Zebra"}));
#endif
  EXPECT_THROW(Ordered(0x7FFFFFFF), EMemTableInvalidLocale);
}

TEST(MemTableIndex, SearchOnlyOptionsLeaveTheOrderTotal) {
  // Ignored nulls and partial keys change how a search compares; an index still orders its
  // records by the plain values, nulls first, whatever the options.
  for (const char* Fields : {"lib:N", "lib:P", "lib:NPC"}) {
    SCOPED_TRACE(Fields);
    auto T = DetailTable();
    T->AddIndex("byLib", Fields);
    T->SetIndexName("byLib");
    // Rows posted into the index, then the index sorted afresh: the same order.
    const char* Libs[] = {"b", nullptr, "ab", "a", nullptr, "abc"};
    for (int I = 0; I < 6; ++I) AppendRow(T.get(), I, "c", Libs[I] ? Variant(Libs[I]) : Variant::Null());
    for (bool Sorted : {false, true}) {
      if (Sorted) {
        T->Indexes()->Current()->ReloadAndSort();
        T->Refresh();
      }
      EXPECT_EQ(Column(T.get(), "lib"), (std::vector<String>{"<null>", "<null>", "a", "ab", "abc", "b"})) << Sorted;
      EXPECT_TRUE(T->Indexes()->Current()->CheckOrder());
    }
    // A value made null moves to the nulls.
    ASSERT_TRUE(T->Locate("num", Variant(0), {}));
    T->Edit();
    T->FieldByName("lib")->Clear();
    T->Post();
    EXPECT_EQ(Column(T.get(), "num"), (std::vector<String>{"0", "1", "4", "3", "2", "5"}));
    EXPECT_TRUE(T->Indexes()->Current()->CheckOrder());
  }
}

TEST(MemTableIndex, UniqueIndexRefusesADuplicatePostAndLeavesTheStoreAlone) {
  auto T = DetailTable();
  T->AddIndex("byCode", "code", qisDefault, {ixUnique});
  AppendRow(T.get(), 1, "A", "one");
  T->Append();
  T->FieldByName("code")->SetAsString("A");
  try {
    T->Post();
    FAIL();
  } catch (const EMemTableDupKey& E) {
    EXPECT_EQ(E.Message, "Duplicate index value. Operation aborted.");
  }
  EXPECT_EQ(T->State(), dsInsert);
  T->Cancel();
  EXPECT_EQ(T->RecordCount(), 1);
  EXPECT_EQ(T->Store()->RecordCount(), 1);
}

TEST(MemTableIndex, IndexesLeftUnmaintainedAroundADeleteLetGoOfTheRecord) {
  // Each way of leaving indexes unmaintained while a record is deleted; the table holds a unique
  // index on code and its current index is on lib, and an attached table has the same.
  struct Case {
    const char* Name;
    void (*Leave)(TqmtMemTable& Main, TqmtMemTable& Attached, bool Unmaintained);
  } Cases[] = {
      {"table indexes off", [](TqmtMemTable& M, TqmtMemTable&, bool Off) { M.EnableIndexes = !Off; }},
      {"unique index disabled",
       [](TqmtMemTable& M, TqmtMemTable&, bool Off) { M.Indexes()->Find("byCode")->Enabled = !Off; }},
      {"current index disabled",
       [](TqmtMemTable& M, TqmtMemTable&, bool Off) { M.Indexes()->Current()->Enabled = !Off; }},
      {"attached table's indexes off", [](TqmtMemTable&, TqmtMemTable& A, bool Off) { A.EnableIndexes = !Off; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TComponent Owner(nullptr);
    auto* Main = new TqmtMemTable(&Owner);
    Main->SetName("Main");
    Main->FieldDefs()->Add("num", ftInteger);
    Main->FieldDefs()->Add("code", ftString, 10);
    Main->FieldDefs()->Add("lib", ftString, 40);
    auto* Attached = new TqmtMemTable(&Owner);
    Attached->SetName("Attached");
    Attached->SetAttachedTo(Main);
    Attached->Open();
    for (TqmtMemTable* T : {Main, Attached}) {
      T->AddIndex("byCode", "code", qisDefault, {ixUnique});
      T->AddIndex("byLib", "lib");
      T->SetIndexName("byLib");
    }
    AppendRow(Main, 1, "A", "c");
    AppendRow(Main, 2, "B", "b");
    AppendRow(Main, 3, "C", "a");
    Attached->Refresh();

    C.Leave(*Main, *Attached, true);
    ASSERT_TRUE(Main->Locate("code", Variant("B"), {}));
    Main->Delete();
    EXPECT_TRUE(Main->Indexes()->CheckEntriesStored());
    EXPECT_TRUE(Attached->Indexes()->CheckEntriesStored());
    C.Leave(*Main, *Attached, false);

    // The unique check searches the unique index; the next delete searches the row order.
    AppendRow(Main, 4, "D", "d");
    ASSERT_TRUE(Main->Locate("code", Variant("C"), {}));
    Main->Delete();
    EXPECT_TRUE(Main->Indexes()->CheckEntriesStored());
    EXPECT_TRUE(Attached->Indexes()->CheckEntriesStored());
    EXPECT_EQ(Column(Main, "code"), (std::vector<String>{"A", "D"}));
    Attached->Refresh();
    EXPECT_EQ(Column(Attached, "code"), (std::vector<String>{"A", "D"}));
  }
}

TEST(MemTableIndex, LocateOnALargeTableAddsACaseInsensitiveIndex) {
  auto T = DetailTable();
  T->AutoAddIndexes = true;
  for (int I = 0; I < 25; ++I) AppendRow(T.get(), I, "c", ("Name" + std::to_string(I)).c_str());
  EXPECT_TRUE(T->Locate("lib", Variant("Name17"), {}));
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 17);
  EXPECT_NE(T->Indexes()->Find("__MT__AUTO_lib"), nullptr);
  EXPECT_FALSE(T->Locate("lib", Variant("name17"), {}));  // the index folds case, the search does not
  EXPECT_TRUE(T->Locate("lib", Variant("name17"), {loCaseInsensitive}));
  EXPECT_TRUE(T->Locate("lib", Variant("name2"), {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 2);
  EXPECT_TRUE(VarIsNull(T->Lookup("lib", Variant("none"), "num")));
  EXPECT_EQ(T->Lookup("lib;code", VarArrayOf({Variant("Name5"), Variant("c")}), "num").AsInteger(), 5);
}

// --- Filtering ---------------------------------------------------------------------------------------------

struct FilterLog : TObject {
  std::vector<int> Seen;
  bool RejectOdd = false;
  void OnFilter(TDataSet* D, bool& Accept) {
    int N = D->FieldByName("num")->AsInteger();
    Seen.push_back(N);
    if (RejectOdd && N % 2) Accept = false;
  }
};

TEST(MemTableFilter, FindNextAppliesTheFilterEvenWhenNotFiltered) {
  auto T = DetailTable();
  for (int I = 0; I < 6; ++I) AppendRow(T.get(), I, I < 3 ? "x" : "y", "l");
  T->SetFilter("code = 'y'");
  EXPECT_FALSE(T->NeedsFiltering());
  EXPECT_TRUE(T->FindFirst());
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 3);
  EXPECT_TRUE(T->FindNext());
  EXPECT_EQ(T->FieldByName("num")->AsInteger(), 4);
  EXPECT_EQ(T->RecordCount(), 6);
}

TEST(MemTableFilter, OnFilterRecordRunsBeforeTheExpression) {
  auto T = DetailTable();
  for (int I = 0; I < 4; ++I) AppendRow(T.get(), I, "x", "l");
  FilterLog Log;
  Log.RejectOdd = true;
  T->SetOnFilterRecord(TFilterRecordEvent(&Log, &FilterLog::OnFilter));
  T->SetFilter("num <> 2");
  T->SetFiltered(true);
  EXPECT_EQ(Column(T.get(), "num"), (std::vector<String>{"0"}));
  T->SetFilter("");
  T->SetOnFilterRecord(TFilterRecordEvent());
  T->SetFiltered(true);
  EXPECT_FALSE(T->NeedsFiltering());  // Filtered with nothing to filter on
  EXPECT_EQ(T->RecordCount(), 4);
}

// --- Editing and versions ------------------------------------------------------------------------------------

// The message of the database error Action raises, or "<none>".
template <class F>
String DatabaseErrorOf(F Action) {
  try {
    Action();
  } catch (EDatabaseError& E) {
    return E.Message;
  }
  return "<none>";
}

// Fields and blob streams refuse writes in the table's own words, and nothing is written.
TEST(MemTableEdit, WritingInBrowseStateAndReadOnlyFieldsAreRefused) {
  TqmtMemTable T(nullptr);
  T.FieldDefs()->Add("lib", ftString, 10);
  T.FieldDefs()->Add("image", ftGraphic);
  T.Open();
  T.AppendRecord({Variant("l"), Variant::Null()});
  TField* Lib = T.FieldByName("lib");
  TField* Image = T.FieldByName("image");
  auto WriteLib = [&] { Lib->SetAsString("x"); };
  auto OpenImage = [&] { std::unique_ptr<TStream> S(T.CreateBlobStream(Image, bmWrite)); };
  EXPECT_EQ(DatabaseErrorOf(WriteLib), "Dataset is not in edit mode.");
  EXPECT_EQ(DatabaseErrorOf(OpenImage), "Dataset is not in edit mode.");
  Lib->SetReadOnly(true);
  Image->SetReadOnly(true);
  T.Edit();
  EXPECT_EQ(DatabaseErrorOf(WriteLib), "Field lib is read only");
  EXPECT_EQ(DatabaseErrorOf(OpenImage), "Field image is read only");
  T.Cancel();
  EXPECT_EQ(Lib->AsString(), "l");
  // A fill writes fields made read-only by the copied properties all the same.
  TqmtMemTable Copy(nullptr);
  Copy.FillFromDataSet(&T, mtcpoStructure | mtcpoProperties);
  EXPECT_TRUE(Copy.FieldByName("lib")->ReadOnly());
  EXPECT_EQ(Copy.FieldByName("lib")->AsString(), "l");
}

TEST(MemTableEdit, AutoIncrementDrawsAboveTheHighestValue) {
  TqmtMemTable T(nullptr);
  T.FieldDefs()->Add("id", ftAutoInc);
  T.FieldDefs()->Add("lib", ftString, 10);
  T.Open();
  T.AppendRecord({Variant(), Variant("a")});
  EXPECT_EQ(T.FieldByName("id")->AsInteger(), 1);
  T.Append();
  T.FieldByName("id")->SetAsInteger(40);
  T.Post();
  T.AppendRecord({Variant(), Variant("c")});
  EXPECT_EQ(T.FieldByName("id")->AsInteger(), 41);
}

TEST(MemTableVersions, DeleteKeepsOrFreesTheRecord) {
  for (bool Versioning : {false, true}) {
    auto T = DetailTable();
    T->SetEnableVersioning(Versioning);
    AppendRow(T.get(), 1, "a", "l");
    AppendRow(T.get(), 2, "b", "l");
    T->First();
    int Slot = T->Store()->Slot(0)->SlotId;
    T->Delete();
    EXPECT_EQ(T->RecordCount(), 1) << Versioning;
    EXPECT_EQ(T->Store()->Slot(Slot) != nullptr, Versioning);
    if (Versioning) {
      EXPECT_EQ(T->Store()->Slot(Slot)->Status, qrsDeleted);
    }
    AppendRow(T.get(), 3, "c", "l");
    EXPECT_EQ(T->Store()->RecordCount(), Versioning ? 3 : 2);
  }
}

TEST(MemTableVersions, TransactionsThroughTheTable) {
  auto T = DetailTable();
  AppendRow(T.get(), 1, "a", "before");
  EXPECT_THROW(T->StartTransaction(), EMemTableError);  // needs multiversion versioning
  T->SetEnableVersioning(true);
  T->SetVersioningMode(mtvmAllSinceCheckPoint);
  T->StartTransaction();
  T->First();
  T->Edit();
  T->FieldByName("lib")->SetAsString("first");
  T->Post();
  T->StartTransaction();
  T->Edit();
  T->FieldByName("lib")->SetAsString("second");
  T->Post();
  AppendRow(T.get(), 2, "b", "inner");
  T->Commit();
  EXPECT_EQ(T->RecordCount(), 2);
  T->Rollback();
  EXPECT_EQ(T->RecordCount(), 1);
  T->First();
  EXPECT_EQ(T->FieldByName("lib")->AsString(), "before");
  T->Rollback();  // no transaction: nothing
  EXPECT_EQ(T->RecordCount(), 1);
}

struct DeltaLog : TqmtCustomDeltaHandler {
  using TqmtCustomDeltaHandler::TqmtCustomDeltaHandler;
  std::vector<int> States;
  void HandleInserted(bool&, int& S) override { States.push_back(S); }
  void HandleDeleted(bool&, int& S) override { States.push_back(S); }
  void HandleModified(bool&, int& S) override { States.push_back(S); }
  void HandleUnchanged(bool&, int& S) override { States.push_back(S); }
};

TEST(MemTableVersions, DeltaWalkReportsEachRecordsChange) {
  auto T = DetailTable();
  AppendRow(T.get(), 1, "kept", "l");
  AppendRow(T.get(), 2, "edited", "l");
  AppendRow(T.get(), 3, "deleted", "l");
  T->SetEnableVersioning(true);
  T->SetVersioningMode(mtvmAllSinceCheckPoint);
  T->Locate("code", Variant("edited"), {});
  T->Edit();
  T->FieldByName("lib")->SetAsString("x");
  T->Post();
  T->Locate("code", Variant("deleted"), {});
  T->Delete();
  AppendRow(T.get(), 4, "inserted", "l");
  AppendRow(T.get(), 5, "gone", "l");
  T->Locate("code", Variant("gone"), {});
  T->Delete();
  DeltaLog D(nullptr);
  EXPECT_THROW(D.WalkChanges(), EMemTableError);
  T->SetDeltaHandler(&D);
  D.WalkChanges();
  EXPECT_EQ(D.States, (std::vector<int>{0, 1, 3, 2, 0}));
  T->SetDeltaHandler(nullptr);
}

// --- Copying -----------------------------------------------------------------------------------------------

TEST(MemTableCopy, FillReplacesAppendsAndHonoursTheLoadLimit) {
  auto Source = DetailTable();
  for (int I = 0; I < 25; ++I) AppendRow(Source.get(), I, "c", "l");
  TqmtMemTable T(nullptr);
  T.FillFromDataSet(Source.get(), mtcpoStructure);
  EXPECT_EQ(T.RecordCount(), 25);
  T.FillFromDataSet(Source.get(), 0);
  EXPECT_EQ(T.RecordCount(), 25);
  T.FillFromDataSet(Source.get(), mtcpoAppend);
  EXPECT_EQ(T.RecordCount(), 50);
  EXPECT_THROW(T.FillFromDataSet(Source.get(), mtcpoAppend | mtcpoStructure), EMemTableError);
  T.LoadLimit = 10;
  T.FillFromDataSet(Source.get(), 0);
  EXPECT_EQ(T.RecordCount(), 10);
  EXPECT_FALSE(T.LoadedCompletely());
}

// Whether the last fill or copy took every record is published for reading only: a program reads
// it by name, and a form description neither writes nor sets it.
TEST(MemTableCopy, TheCompletenessOfTheLastFillAndCopyIsPublishedReadOnly) {
  auto Source = DetailTable();
  for (int I = 0; I < 5; ++I) AppendRow(Source.get(), I, "c", "l");
  TqmtMemTable T(nullptr);
  T.FillFromDataSet(Source.get(), mtcpoStructure);
  for (const char* Name : {"LoadedCompletely", "SavedCompletely"}) {
    SCOPED_TRACE(Name);
    const TPropInfo* Info = GetPropInfo(&T, Name);
    ASSERT_NE(Info, nullptr);
    EXPECT_FALSE(Info->IsWritable());
    EXPECT_THROW(SetOrdProp(&T, Info, 0), EPropertyError);
    EXPECT_EQ(WriteComponentToText(&T).find(Name), String::npos);
  }
  EXPECT_EQ(GetOrdProp(&T, GetPropInfo(&T, "LoadedCompletely")), 1);
  EXPECT_EQ(GetOrdProp(&T, GetPropInfo(&T, "SavedCompletely")), 0);
  T.LoadLimit = 3;
  T.FillFromDataSet(Source.get(), 0);
  EXPECT_EQ(GetOrdProp(&T, GetPropInfo(&T, "LoadedCompletely")), 0);
}

TEST(MemTableCopy, FailedFillLeavesTheTableBrowsingWithItsIndexes) {
  auto Source = DetailTable();
  AppendRow(Source.get(), 1, "a", "l");
  AppendRow(Source.get(), 2, Variant::Null(), "l");
  AppendRow(Source.get(), 3, "c", "l");
  Source->FieldByName("code")->SetRequired(true);
  TqmtMemTable T(nullptr);
  T.SetIndexFieldNames("num");
  // Required is copied: the null code fails to post and the error reaches the caller.
  EXPECT_THROW(T.FillFromDataSet(Source.get(), mtcpoStructure | mtcpoProperties), EDatabaseError);
  EXPECT_EQ(T.State(), dsBrowse);
  EXPECT_TRUE(T.EnableIndexes);
  EXPECT_EQ(T.RecordCount(), 1);
  EXPECT_TRUE(T.Indexes()->Current()->Ordered());
  AppendRow(&T, 0, "z", "l");
  EXPECT_EQ(Column(&T, "num"), (std::vector<String>{"0", "1"}));
  // With errors ignored the failing record is dropped and the others are copied.
  T.FillFromDataSet(Source.get(), mtcpoStructure | mtcpoProperties | mtcpoIgnoreErrors);
  EXPECT_EQ(T.State(), dsBrowse);
  EXPECT_EQ(T.RecordCount(), 2);
}

TEST(MemTableCopy, CopyIntoAnotherTableFollowsTheCurrentOrder) {
  auto T = DetailTable();
  for (int I = 0; I < 3; ++I) AppendRow(T.get(), I, "c", ("l" + std::to_string(2 - I)).c_str());
  T->SetIndexFieldNames("lib");
  auto D = DetailTable();
  T->CopyIntoDataSet(D.get(), 0);
  EXPECT_EQ(Column(D.get(), "num"), (std::vector<String>{"2", "1", "0"}));
}

// --- Attached tables -------------------------------------------------------------------------------------------

TEST(MemTableAttach, AttachedTableSharesTheRecords) {
  auto Owner = DetailTable();
  AppendRow(Owner.get(), 1, "a", "l");
  TqmtMemTable Other(nullptr);
  EXPECT_THROW(Other.SetAttachedTo(&Other), EMemTableError);
  Owner->Close();
  Other.SetAttachedTo(Owner.get());
  EXPECT_EQ(Owner->AttachMaxCount(), 2);
  Other.Open();
  EXPECT_TRUE(Owner->Active());
  EXPECT_EQ(Other.RecordCount(), 0);  // closing the owner emptied the store
  AppendRow(Owner.get(), 2, "b", "l");
  Other.Refresh();
  EXPECT_EQ(Other.RecordCount(), 1);
  AppendRow(&Other, 3, "c", "l");
  EXPECT_EQ(Owner->RecordCount(), 2);
  TqmtMemTable Third(nullptr);
  try {
    Third.SetAttachedTo(&Other);
    FAIL();
  } catch (const EMemTableError& E) {
    EXPECT_EQ(E.Message, "Cant attach to another table which itself is an attachment.");
  }
}

// A table attached to one that holds records already opens on the first of them.
TEST(MemTableAttach, AttachedTableOpensOnTheRecordsAlreadyThere) {
  auto Owner = DetailTable();
  Owner->Close();
  TqmtMemTable Other(nullptr);
  Other.SetAttachedTo(Owner.get());
  Owner->Open();
  AppendRow(Owner.get(), 1, "a", "l");
  AppendRow(Owner.get(), 2, "b", "m");
  Other.Open();
  EXPECT_FALSE(Other.Eof());
  EXPECT_EQ(Other.FieldByName("num")->AsInteger(), 1);
  Other.Next();
  EXPECT_EQ(Other.FieldByName("num")->AsInteger(), 2);
}

// A table attached to one with fields of its own gets the fields it lacks, made like the owner's
// with their display properties; a field of the same name it has already is kept as it is.
TEST(MemTableAttach, AttachedTableTakesTheOwnersFieldsItLacks) {
  TComponent Form(nullptr);
  auto* Main = new TqmtMemTable(&Form);
  auto* Num = new TIntegerField(&Form);
  Num->SetFieldName("num");
  Num->SetDisplayLabel("Numéro"_a);
  Num->SetMaxValue(99);
  Num->SetDataSet(Main);
  auto* Lib = new TStringField(&Form);
  Lib->SetFieldName("lib");
  Lib->SetSize(40);
  Lib->SetDisplayLabel("Libellé"_a);
  Lib->SetDataSet(Main);
  auto* Other = new TqmtMemTable(&Form);
  auto* OwnLib = new TStringField(&Form);
  OwnLib->SetFieldName("lib");
  OwnLib->SetSize(40);
  OwnLib->SetDataSet(Other);

  Other->SetAttachedTo(Main);
  ASSERT_EQ(Other->FieldCount(), 2);
  TField* Taken = Other->FindField("num");
  ASSERT_NE(Taken, nullptr);
  EXPECT_NE(Taken, Num);
  EXPECT_NE(dynamic_cast<TIntegerField*>(Taken), nullptr);
  EXPECT_EQ(Taken->DisplayLabel(), "Numéro"_a);
  EXPECT_EQ(static_cast<TIntegerField*>(Taken)->MaxValue(), 99);
  EXPECT_EQ(Other->FindField("lib"), OwnLib);
  EXPECT_EQ(OwnLib->DisplayLabel(), "lib");

  Other->Open();
  AppendNumAndLib(Main, 7, "mare");
  Other->Refresh();
  EXPECT_EQ(Other->FieldByName("num")->AsInteger(), 7);
  EXPECT_EQ(Other->FieldByName("lib")->AsString(), "mare");
}

// --- Saving -------------------------------------------------------------------------------------------------

// A format writing one line per record: the fields joined by '|'.
struct LineFormat : TqmtCustomStreamFormat {
  using TqmtCustomStreamFormat::TqmtCustomStreamFormat;
  bool FailWriting = false;
  void MatchLoadField(TDataSet* D, const String& Name, bool, int& Index, int, int) override {
    if (TField* F = D->FindField(Name)) Index = F->Index();
  }
  // Each line becomes a record; its values go to the fields of the load map in order.
  void ReadRecords(TqmtCustomMemTable* T) override {
    String All(std::size_t(Stream()->Size() - Stream()->Position()), '\0');
    if (!All.empty()) Stream()->ReadBuffer(All.data(), std::int64_t(All.size()));
    std::size_t Start = 0;
    for (std::size_t End; (End = All.find('\n', Start)) != String::npos; Start = End + 1) {
      String Line = All.substr(Start, End - Start);
      T->Append();
      std::size_t P = 0;
      for (int Column : LoadMap) {
        std::size_t Bar = Line.find('|', P);
        String V = Line.substr(P, Bar == String::npos ? String::npos : Bar - P);
        P = Bar == String::npos ? Line.size() : Bar + 1;
        if (Column >= 0) T->Fields()->Fields(Column)->SetAsString(V);
      }
      T->Post();
    }
  }
  void WriteRecords(TqmtCustomMemTable* T) override {
    T->First();
    while (!T->Eof()) {
      String Line;
      for (int I = 0; I < T->FieldCount(); ++I)
        if (SaveMap[std::size_t(I)] >= 0) Line += (Line.empty() ? "" : "|") + T->Fields()->Fields(I)->AsString();
      Line += "\n";
      Stream()->WriteBuffer(Line.data(), std::int64_t(Line.size()));
      if (FailWriting) throw EWriteError("disk full");
      T->Next();
    }
  }
};

String ReadAll(const String& Path) {
  TFileStream F(Path, fmOpenRead);
  String S(std::size_t(F.Size()), '\0');
  if (!S.empty()) F.ReadBuffer(S.data(), std::int64_t(S.size()));
  return S;
}

TEST(MemTableSave, SaveReplacesAtomicallyAndAppendKeepsTheFile) {
  String Path = OsPort::TempFolder() + "qmt_save.txt";
  OsPort::DeleteFile(Path);
  auto T = DetailTable();
  AppendRow(T.get(), 1, "a", "x");
  AppendRow(T.get(), 2, "b", "y");
  T->SetFilter("num = 1");
  T->SetFiltered(true);
  LineFormat F(nullptr);
  T->SaveToFile(Path, &F);
  EXPECT_EQ(ReadAll(Path), "1|a|x\n2|b|y\n");  // all records, filter or not
  EXPECT_TRUE(T->Filtered());
  EXPECT_EQ(T->RecordCount(), 1);
  F.AppendOption = 1;
  T->SaveToFile(Path, &F);
  EXPECT_EQ(ReadAll(Path), "1|a|x\n2|b|y\n1|a|x\n2|b|y\n");
  F.AppendOption = 0;
  F.FailWriting = true;
  EXPECT_THROW(T->SaveToFile(Path, &F), EWriteError);
  EXPECT_EQ(ReadAll(Path), "1|a|x\n2|b|y\n1|a|x\n2|b|y\n");  // the old file is whole
  EXPECT_FALSE(OsPort::FileExists(ChangeFileExt(Path, ".$$$")));
  EXPECT_THROW(T->SaveToFile(Path, nullptr), EMemTableError);
  OsPort::DeleteFile(Path);
}

TEST(MemTableSave, PersistentTableSavesOnceWhenClosed) {
  String Path = OsPort::TempFolder() + "qmt_persist.txt";
  OsPort::DeleteFile(Path);
  LineFormat F(nullptr);
  int Saves = 0;
  struct Counter : TObject {
    int* N = nullptr;
    void Count(TObject*) { ++*N; }
  } C;
  C.N = &Saves;
  F.BeforeSave = TNotifyEvent(&C, &Counter::Count);
  auto T = DetailTable();
  T->PersistentFile = Path;
  T->SetPersistentFormat(&F);
  T->Persistent = true;
  AppendRow(T.get(), 7, "p", "q");
  T->Close();
  T->Close();
  EXPECT_EQ(Saves, 1);
  EXPECT_EQ(ReadAll(Path), "7|p|q\n");
  OsPort::DeleteFile(Path);
}

TEST(MemTableSave, FormDataTravelsWithTheFormDescription) {
  LineFormat F(nullptr);
  auto T = DetailTable();
  T->SetName("Table1");
  T->StoreDataOnForm = true;
  T->SetFormFormat(&F);
  AppendRow(T.get(), 1, "a", "x");
  AppendRow(T.get(), 2, "b", "y");
  String Text = WriteComponentToText(T.get());
  EXPECT_NE(Text.find("Data = {"), String::npos) << Text;
  TqmtMemTable Copy(nullptr);
  Copy.FieldDefs()->Add("num", ftInteger);
  Copy.FieldDefs()->Add("code", ftString, 10);
  Copy.FieldDefs()->Add("lib", ftString, 40);
  Copy.SetFormFormat(&F);
  ReadComponentFromText(&Copy, Text, "t.dfm");
  ASSERT_TRUE(Copy.Active());
  EXPECT_EQ(Column(&Copy, "lib"), (std::vector<String>{"x", "y"}));
  // Loading keeps indexes and auto-increment switched on again afterwards.
  EXPECT_TRUE(Copy.EnableIndexes);
}

TEST(MemTableCopy, SyncUpdatesFoundRecordsAndAppendsTheOthers) {
  auto T = DetailTable();
  AppendRow(T.get(), 1, "a", "new one");
  AppendRow(T.get(), 3, "c", "three");
  struct Case {
    unsigned Options;
    std::vector<String> Libs;
  } Cases[] = {
      {1, {"new one", "two"}},
      {2, {"one", "two", "three"}},
      {3, {"new one", "two", "three"}},
  };
  for (const Case& C : Cases) {
    auto D = DetailTable();
    AppendRow(D.get(), 1, "a", "one");
    AppendRow(D.get(), 2, "b", "two");
    T->SyncIntoDataSet(D.get(), "num", C.Options);
    EXPECT_EQ(Column(D.get(), "lib"), C.Libs) << C.Options;
  }
}

}  // namespace
