// Tests of the .xlsx writing: workbooks written and read back (sheets in order, the active one,
// cells with their types and formats, accented texts), failures that leave the target as it was,
// and the time to write an export-sized workbook.
#include "XlsxWriter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "DateTime.h"
#include "OsPort.h"
#include "Spreadsheet.h"
#include "XlsxReader.h"

namespace {

class XlsxFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = OsPort::TempFolder() + "velbor_xlsx_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
             "_" + std::to_string(OsPort::TickCount());
    ASSERT_TRUE(OsPort::CreateDirectory(Folder)) << Folder;
    Folder += "\\";
  }
  void TearDown() override {
    chmod(OsPort::HostPath(Folder).c_str(), 0755);
    for (const String& Name : OsPort::ListFolder(Folder, "*")) {
      if (OsPort::DirectoryExists(Folder + Name)) {
        OsPort::RemoveDirectory(Folder + Name);
      } else {
        OsPort::DeleteFile(Folder + Name);
      }
    }
    OsPort::RemoveDirectory(Folder);
  }
  std::string Host(const String& Name) { return OsPort::HostPath(Folder + Name); }

  String Folder;  // Windows path, with its trailing backslash
};

void Put(TWorksheet* Sheet, const char* Reference, const char* Format, const Variant& Value) {
  TCellRange Cell = Sheet->Range(Reference);
  if (Format) Cell.SetNumberFormat(Format);
  Cell.SetValue(Value);
}

// What the export does after writing a sheet.
void Finish(TWorksheet* Sheet) {
  Sheet->Cells().Select();
  Sheet->Cells().SetRowHeight(12.75);
  Sheet->Range("A1").Select();
}

// The work file a save to Target writes before it replaces Target, made as the program makes one:
// beside it, as a new file.
String WorkFileFor(const String& Target) {
  const String Work = Target + "2";
  const OsPort::FileHandle Handle = OsPort::CreateNewFile(Work);
  EXPECT_NE(Handle, OsPort::InvalidHandle) << Work;
  OsPort::CloseFile(Handle);
  return Work;
}

// A workbook of the given sheets, each with one text cell, for the failure tests.
TWorkbook* SmallBook(TSpreadsheet& App) {
  TWorkbook* Book = App.Workbooks()->Add();
  for (int i = 1; i <= 3; ++i)
    for (int r = 1; r <= 50; ++r)
      Put(Book->Worksheets()->Item(i), ("A" + std::to_string(r)).c_str(), "@", "Texte de la ligne " + std::to_string(r));
  return Book;
}

// The libraries the module holding Address names in its dynamic section (DT_NEEDED): those the
// system's loader loads with it, before any of its code runs.
std::vector<std::string> NeededAtLoad(const void* Address) {
  Dl_info info{};
  if (!dladdr(Address, &info)) return {};
  struct TSearch {
    const void* Base;
    std::vector<std::string> Needed;
  } search{info.dli_fbase, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* Module, std::size_t, void* Data) {
        auto* s = static_cast<TSearch*>(Data);
        const ElfW(Dyn)* dynamic = nullptr;
        bool holds = false;
        for (int i = 0; i < Module->dlpi_phnum; ++i) {
          const ElfW(Phdr)& h = Module->dlpi_phdr[i];
          if (h.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(Module->dlpi_addr + h.p_vaddr);
          const auto* first = reinterpret_cast<const char*>(Module->dlpi_addr + h.p_vaddr);
          if (h.p_type == PT_LOAD && first <= static_cast<const char*>(s->Base) &&
              static_cast<const char*>(s->Base) < first + h.p_memsz)
            holds = true;
        }
        if (!holds || !dynamic) return 0;
        const char* strings = nullptr;
        for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
          if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
        for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL && strings; ++d)
          if (d->d_tag == DT_NEEDED) s->Needed.push_back(strings + d->d_un.d_val);
        return 1;
      },
      &search);
  return search.Needed;
}

}  // namespace

// The library is loaded by the first workbook written, not with the program: the loader does not
// load it (nor the libraries it needs) as the program starts.
TEST_F(XlsxFiles, TheLibraryIsLoadedByTheFirstWorkbookWritten) {
  const std::vector<std::string> needed = NeededAtLoad(reinterpret_cast<const void*>(&WriteXlsx));
  ASSERT_FALSE(needed.empty());  // the C library at least: the module was found
  for (const std::string& Name : needed) EXPECT_EQ(Name.find("xlsxwriter"), std::string::npos) << Name;

  TSpreadsheet App;
  App.DisplayAlerts = false;
  TWorkbook* Book = App.Workbooks()->Add();
  Put(Book->ActiveSheet(), "A1", "@", "chargée"_a);
  const std::size_t sheets = std::size_t(Book->Worksheets()->Count());
  Book->Close(true, Folder + "chargement.xlsx", WorkFileFor(Folder + "chargement.xlsx"));
  EXPECT_EQ(ReadXlsx(Host("chargement.xlsx")).Sheets.size(), sheets);
  void* Library = dlopen(VELBOR_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(Library, nullptr) << "written without the library loaded?";
  if (Library) dlclose(Library);
}

TEST_F(XlsxFiles, AWorkbookReadsBackWithItsSheetsCellsTypesAndFormats) {
  TSpreadsheet App;
  App.Visible = true;
  App.DisplayAlerts = false;
  TWorkbook* Book = App.Workbooks()->Add();
  while (Book->Worksheets()->Count() > 1) Book->Worksheets()->Item(Book->Worksheets()->Count() - 1)->Delete();
  TWorksheet* Zh = Book->Worksheets()->Item(1);
  Zh->SetName("Zone Humide");
  Put(Zh, "A1", "@", "ZH_CODE");
  Put(Zh, "A2", "0", "00123");  // a code under the number format "0" stays a text
  Put(Zh, "B2", "@", "0042");
  Put(Zh, "C2", "0", 12.5);
  Put(Zh, "D2", nullptr, 7);
  Put(Zh, "E2", "0", Variant::FromDate(EncodeDate(2024, 3, 5)));
  Put(Zh, "F2", nullptr, Variant::FromDate(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0)));
  Put(Zh, "G2", nullptr, true);
  Put(Zh, "H2", "@", false);
  Put(Zh, "I2", "@", "Étang de l'Œuf – côté € «x» & <y>"_a);
  Put(Zh, "J2", "@", "ligne 1\nligne 2");
  Put(Zh, "K2", "@", "=SOMME(A1)");
  Put(Zh, "L2", "dd/mm/yy", Variant::FromDate(EncodeDate(1900, 2, 28)));
  Put(Zh, "M2", nullptr, Variant::FromDate(EncodeDate(1899, 12, 30)));
  Put(Zh, "N2", "@", "  espaces  ");
  Put(Zh, "O2", "0", Variant::Null());
  Put(Zh, "AZ3", nullptr, Variant::FromCurrency(1234.5678));
  Finish(Zh);
  Book->Worksheets()->Add()->SetName("Critères délim."_a);
  Put(Book->ActiveSheet(), "B7", "@", "Végétation"_a);
  Book->ActiveSheet()->Range("B7").Select();
  String LongName = String(28, 'a') + "éèà"_a;  // 31 characters, 34 bytes in UTF-8
  Book->Worksheets()->Add()->SetName(LongName);
  Book->Worksheets()->Item(3)->Move(Book->Worksheets()->Item(1));
  ASSERT_EQ(Book->ActiveSheet()->GetName(), LongName);

  Book->Close(true, Folder + "export.xlsx", WorkFileFor(Folder + "export.xlsx"));
  EXPECT_TRUE(Book->IsClosed());
  EXPECT_EQ(OsPort::ListFolder(Folder, "*"), std::vector<String>{"export.xlsx"}) << "the work file moved over it";

  // The reader gives the file's own UTF-8 texts, so the expected texts below are UTF-8 too.
  XlsxBook Read = ReadXlsx(Host("export.xlsx"));
  ASSERT_EQ(Read.Sheets.size(), 3u);
  EXPECT_EQ(Read.Sheets[0].Name, "Zone Humide");
  EXPECT_EQ(Read.Sheets[1].Name, std::string(28, 'a') + "éèà");
  EXPECT_EQ(Read.Sheets[2].Name, "Critères délim.");
  EXPECT_EQ(Read.ActiveTab, 1);
  EXPECT_EQ(Read.Sheets[2].Cells["B7"].Value, "Végétation");

  const XlsxSheet& S = Read.Sheets[0];
  struct Case {
    const char* Reference;
    const char* Type;
    const char* Value;
    const char* Format;
  } Cases[] = {
      {"A1", "s", "ZH_CODE", "@"},
      {"A2", "s", "00123", "0"},
      {"B2", "s", "0042", "@"},
      {"C2", "n", "12.5", "0"},
      {"D2", "n", "7", "General"},
      {"E2", "n", "45356", "dd/mm/yyyy"},  // a plain "0" would show the serial: a date format instead
      {"G2", "b", "1", "General"},
      {"H2", "b", "0", "@"},
      {"I2", "s", "Étang de l'Œuf – côté € «x» & <y>", "@"},
      {"J2", "s", "ligne 1\nligne 2", "@"},
      {"K2", "s", "=SOMME(A1)", "@"},
      {"L2", "n", "59", "dd/mm/yy"},  // before the serials' 29 February 1900: one less
      {"M2", "s", "30/12/1899", "General"},  // no serial: the date as text
      {"N2", "s", "  espaces  ", "@"},
      {"O2", "", "", "0"},
      {"AZ3", "n", "1234.5678", "General"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Reference);
    ASSERT_EQ(S.Cells.count(C.Reference), 1u);
    const XlsxCell& Cell = S.Cells.at(C.Reference);
    EXPECT_EQ(Cell.Type, C.Type);
    EXPECT_EQ(Cell.Value, C.Value);
    EXPECT_EQ(Cell.Format, C.Format);
  }
  const XlsxCell& DateTime = S.Cells.at("F2");
  EXPECT_EQ(DateTime.Type, "n");
  EXPECT_NEAR(std::stod(DateTime.Value), 45356 + 14.5 / 24, 1e-9);
  EXPECT_EQ(DateTime.Format, "dd/mm/yyyy hh:mm:ss");
  EXPECT_EQ(S.Cells.size(), std::size(Cases) + 1);  // no cell where none was set
  EXPECT_EQ(S.DefaultRowHeight, "12.75");
  EXPECT_EQ(S.Selection, "A1");
  EXPECT_EQ(Read.Sheets[2].Selection, "B7");
  EXPECT_EQ(Read.Sheets[2].DefaultRowHeight, "15");  // the library's default, not set here
}

// An existing file is replaced by the work file; a file of the operator's named as a temporary
// file of the target is no save's, and stays as it was.
TEST_F(XlsxFiles, AnExistingFileIsReplacedAndTheOperatorsOtherFilesStayAsTheyWere) {
  ASSERT_TRUE(OsPort::CopyFile(OsPort::ProgramPath(), Folder + "export.xlsx", false));
  ASSERT_TRUE(OsPort::CopyFile(OsPort::ProgramPath(), Folder + "export.xlsx.tmp", false));
  const std::string Operators = ReadFileBytes(Host("export.xlsx.tmp"));
  TSpreadsheet App;
  TWorkbook* Book = App.Workbooks()->Add();
  Put(Book->ActiveSheet(), "A1", "@", "nouveau");
  Book->Close(true, Folder + "export.xlsx", WorkFileFor(Folder + "export.xlsx"));
  // The reader gives the file's own UTF-8 texts, so the expected texts below are UTF-8 too.
  XlsxBook Read = ReadXlsx(Host("export.xlsx"));
  ASSERT_EQ(Read.Sheets.size(), 3u);
  EXPECT_EQ(Read.Sheets[0].Cells["A1"].Value, "nouveau");
  EXPECT_EQ(OsPort::ListFolder(Folder, "*"), (std::vector<String>{"export.xlsx", "export.xlsx.tmp"}));
  EXPECT_EQ(ReadFileBytes(Host("export.xlsx.tmp")), Operators);
}

TEST_F(XlsxFiles, AFailedWriteLeavesTheTargetAsItWasAndSaysWhatFailed) {
  const std::string Earlier = "the earlier file, byte for byte\r\n\x01\x02";
  enum TCause { WorkFileIsAFolder, FolderMissing, WriteCutShort, ReadOnlyFolder };
  struct Case {
    const char* What;
    TCause Cause;
    const char* Message;  // a part of the message
    bool TargetExists;
  };
  std::vector<Case> Cases = {
      {"a folder given as the work file", WorkFileIsAFolder, "fichier de travail", true},
      {"folder missing", FolderMissing, "n'existe pas", false},
      {"write cut short", WriteCutShort, "le disque est plein", true},
  };
  // The super-user writes into any folder whatever its permissions.
  // The work file made, the folder made read-only: the file is written, and cannot replace the
  // target.
  if (geteuid() != 0) Cases.push_back({"read-only folder", ReadOnlyFolder, "ne peut être remplacé"_a, true});

  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    String Sub = Folder + std::to_string(&C - Cases.data()) + "\\";
    ASSERT_TRUE(OsPort::CreateDirectory(Sub));
    String Target = Sub + "export.xlsx";
    if (C.Cause == FolderMissing) Target = Sub + "absent\\export.xlsx";
    if (C.TargetExists) {
      OsPort::FileHandle H = OsPort::CreateFile(Target);
      ASSERT_NE(H, OsPort::InvalidHandle);
      OsPort::WriteFile(H, Earlier.data(), Earlier.size());
      OsPort::CloseFile(H);
    }
    std::string HostSub = OsPort::HostPath(Sub);
    const String Work = Target + "2";
    if (C.Cause == WorkFileIsAFolder) {
      ASSERT_TRUE(OsPort::CreateDirectory(Work));
    } else if (C.Cause != FolderMissing) {
      WorkFileFor(Target);
    }
    if (C.Cause == ReadOnlyFolder) {
      ASSERT_EQ(chmod(HostSub.c_str(), 0555), 0);
    }

    TSpreadsheet App;
    TWorkbook* Book = SmallBook(App);
    struct rlimit Saved {};
    void (*SavedHandler)(int) = SIG_DFL;
    if (C.Cause == WriteCutShort) {
      // Files of this process cannot grow past 2 KB: the writing fails part way.
      getrlimit(RLIMIT_FSIZE, &Saved);
      struct rlimit Small = Saved;
      Small.rlim_cur = 2048;
      SavedHandler = signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &Small);
    }
    String Message;
    try {
      Book->Close(true, Target, Work);
    } catch (const EAutomationError& E) {
      Message = E.Message;
    }
    if (C.Cause == WriteCutShort) {
      setrlimit(RLIMIT_FSIZE, &Saved);
      signal(SIGXFSZ, SavedHandler);
    }
    chmod(HostSub.c_str(), 0755);
    EXPECT_NE(Message.find(C.Message), String::npos) << Message;
    EXPECT_NE(Message.find(Target), String::npos) << Message;
    if (C.TargetExists) {
      EXPECT_EQ(ReadFileBytes(OsPort::HostPath(Target)), Earlier);
    } else {
      EXPECT_FALSE(OsPort::FileExists(Target));
    }
    // Nothing else beside the target than the work file, its caller's to delete.
    for (const String& Name : OsPort::ListFolder(Sub, "*")) {
      EXPECT_TRUE(Sub + Name == Target || Sub + Name == Work) << Name;
    }
    // The workbook is still open: saved elsewhere, it is whole.
    ASSERT_FALSE(Book->IsClosed());
    Book->Close(true, Sub + "ailleurs.xlsx", WorkFileFor(Sub + "ailleurs.xlsx"));
    EXPECT_EQ(ReadXlsx(OsPort::HostPath(Sub + "ailleurs.xlsx")).Sheets.at(2).Cells["A50"].Value, "Texte de la ligne 50");
    for (const String& Name : OsPort::ListFolder(Sub, "*")) {
      if (OsPort::DirectoryExists(Sub + Name)) {
        OsPort::RemoveDirectory(Sub + Name);
      } else {
        OsPort::DeleteFile(Sub + Name);
      }
    }
    OsPort::RemoveDirectory(Sub);
  }
}

// A save told as it goes: after each row, then while the file is packed, always on the saving
// thread, its steps never going back and ending at their total. A stop asked at any step (while
// the cells are written, once they are, at the last step) or an exception the progress raises
// ends the save with nothing written: an earlier file byte for byte as it was, no file of the
// library's beside it; the workbook stays open and saves whole afterwards.
TEST_F(XlsxFiles, TheSaveIsToldAsItGoesAndAStopAskedAtAnyStepWritesNothing) {
  constexpr int Rows = 2000, Columns = 6;
  const std::uint64_t Cells = 3ull * Rows * Columns;
  enum TFin { Whole, Stop, Raise };
  struct Case {
    const char* What;
    TFin Fin;
    std::function<bool(std::uint64_t Done, std::uint64_t Total)> At;  // the step where it ends
  };
  const auto First = [](std::uint64_t, std::uint64_t) { return true; };
  const auto HalfTheCells = [&](std::uint64_t Done, std::uint64_t) { return Done >= Cells / 2; };
  const auto CellsWritten = [&](std::uint64_t Done, std::uint64_t) { return Done > Cells; };
  const auto Last = [](std::uint64_t Done, std::uint64_t Total) { return Done == Total; };
  const Case Cases[] = {
      {"to its end", Whole, nullptr},
      {"stopped at the first row", Stop, First},
      {"stopped half way through the cells", Stop, HalfTheCells},
      {"stopped once the cells are written", Stop, CellsWritten},
      {"stopped at the last step", Stop, Last},
      {"raising half way through the cells", Raise, HalfTheCells},
      {"raising once the cells are written", Raise, CellsWritten},
  };
  const std::string Earlier = "the earlier file";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const String Target = Folder + "suivi.xlsx";
    OsPort::FileHandle H = OsPort::CreateFile(Target);
    ASSERT_NE(H, OsPort::InvalidHandle);
    OsPort::WriteFile(H, Earlier.data(), Earlier.size());
    OsPort::CloseFile(H);

    TSpreadsheet App;
    TWorkbook* Book = App.Workbooks()->Add();
    for (int s = 1; s <= 3; ++s)
      for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c)
          Put(Book->Worksheets()->Item(s), (ColumnLetters(c) + std::to_string(r)).c_str(), "@",
              "Ligne " + std::to_string(r) + " colonne " + std::to_string(c));
    std::vector<std::uint64_t> Steps;
    std::uint64_t Total = 0;
    std::size_t EndedAt = 0;  // the steps told when it asked the end
    bool OtherThread = false;
    const std::thread::id Saver = std::this_thread::get_id();
    auto Progress = [&](std::uint64_t Done, std::uint64_t All) {
      OtherThread = OtherThread || std::this_thread::get_id() != Saver;
      if (Total == 0) Total = All;
      EXPECT_EQ(All, Total);
      Steps.push_back(Done);
      if (EndedAt != 0) return false;
      if (C.Fin == Whole || !C.At(Done, All)) return true;
      EndedAt = Steps.size();
      if (C.Fin == Raise) throw EAutomationError("levée"_a);
      return false;
    };
    bool Saved = false;
    String Raised;
    try {
      Saved = Book->SaveAs(Target, WorkFileFor(Target), Progress);
    } catch (const EAutomationError& E) {
      Raised = E.Message;
    }
    EXPECT_FALSE(OtherThread);
    ASSERT_FALSE(Steps.empty());
    EXPECT_TRUE(std::is_sorted(Steps.begin(), Steps.end()));
    EXPECT_GE(Total, Cells);
    if (C.Fin == Whole) {
      EXPECT_FALSE(OsPort::FileExists(Target + "2")) << "the work file moved over the target";
      EXPECT_TRUE(Saved);
      EXPECT_GE(Steps.size(), std::size_t(3 * Rows));
      EXPECT_EQ(Steps.back(), Total);
      EXPECT_EQ(ReadXlsx(OsPort::HostPath(Target)).Sheets.at(2).Cells["F2000"].Value, "Ligne 2000 colonne 6");
      continue;
    }
    EXPECT_FALSE(Saved);
    EXPECT_EQ(Raised, C.Fin == Raise ? "levée"_a : "");
    // Ended while the cells are written, the save tells nothing more; while the file is packed, it
    // goes on telling until the packing under way ends (a raise ends the telling at once).
    if (Steps[EndedAt - 1] <= Cells || C.Fin == Raise) {
      EXPECT_EQ(Steps.size(), EndedAt);
    }
    // A save that did not end whole never tells its last step (unless the end was asked there).
    if (Steps[EndedAt - 1] != Total) {
      EXPECT_LT(Steps.back(), Total);
    }
    EXPECT_EQ(ReadFileBytes(OsPort::HostPath(Target)), Earlier);
    // Nothing else, the work file deleted as its caller does: no file of the library's left.
    OsPort::DeleteFile(Target + "2");
    EXPECT_EQ(OsPort::ListFolder(Folder, "*").size(), 1u);
    ASSERT_FALSE(Book->IsClosed());
    Book->Close(true, Target, WorkFileFor(Target));
    EXPECT_EQ(ReadXlsx(OsPort::HostPath(Target)).Sheets.at(2).Cells["F2000"].Value, "Ligne 2000 colonne 6");
  }
}

// The export's size: 1,000 rows in the wetlands' sheet and in each of 31 detail sheets.
TEST_F(XlsxFiles, AnExportSizedWorkbookIsWrittenWellUnderThreeSeconds) {
  // Processor time is what is compared: other programs may load the machine while this runs.
  std::clock_t CpuStart = std::clock();
  auto Start = std::chrono::steady_clock::now();
  TSpreadsheet App;
  TWorkbook* Book = App.Workbooks()->Add();
  while (Book->Worksheets()->Count() > 1) Book->Worksheets()->Item(1)->Delete();
  const int Rows = 1000, Details = 31;
  for (int s = 0; s <= Details; ++s) {
    TWorksheet* Sheet = Book->Worksheets()->Item(1);
    Sheet->SetName(s == 0 ? String("Zone Humide") : "Détail "_a + std::to_string(s));
    int Columns = s == 0 ? 40 : 10;
    for (int c = 1; c <= Columns; ++c) Put(Sheet, (ColumnLetters(c) + "1").c_str(), "@", "CHAMP_" + std::to_string(c));
    for (int r = 2; r <= Rows + 1; ++r)
      for (int c = 1; c <= Columns; ++c) {
        TCellRange Cell = Sheet->Range(ColumnLetters(c) + std::to_string(r));
        switch (c % 5) {
          case 1: Cell.SetNumberFormat("@"); Cell.SetValue("00ZH" + std::to_string(r * 7 % 1000)); break;
          case 2: Cell.SetNumberFormat("0"); Cell.SetValue(r * 3 + c); break;
          case 3: Cell.SetValue(Variant::FromDate(EncodeDate(2000 + r % 20, 1 + c % 12, 1 + r % 28))); break;
          case 4: Cell.SetNumberFormat("@"); Cell.SetValue("Prairie humide à joncs, ligne "_a + std::to_string(r)); break;
          default: Cell.SetValue(r % 2 == 0); break;
        }
      }
    Finish(Sheet);
    if (s < Details) Book->Worksheets()->Add();
  }
  Book->Worksheets()->Item(Book->Worksheets()->Count())->Move(Book->Worksheets()->Item(1));
  double Built = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Book->Close(true, Folder + "grand.xlsx", WorkFileFor(Folder + "grand.xlsx"));
  double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  double CpuSeconds = double(std::clock() - CpuStart) / CLOCKS_PER_SEC;
  std::cout << "1,000 rows x 32 sheets (" << 1000 * (40 + 31 * 10) << " cells): built in " << Built
            << " s, built and written in " << Seconds << " s (" << CpuSeconds << " s of processor), "
            << ReadFileBytes(Host("grand.xlsx")).size()
            << " bytes\n";
  RecordProperty("seconds", std::to_string(Seconds));
#ifdef VELBOR_SANITIZED
  EXPECT_LT(CpuSeconds, 30.0);  // every memory access checked
#else
  EXPECT_LT(CpuSeconds, 3.0);
#endif

  XlsxBook Read = ReadXlsx(Host("grand.xlsx"));  // UTF-8 texts, as in the file
  ASSERT_EQ(Read.Sheets.size(), 32u);
  EXPECT_EQ(Read.Sheets[0].Name, "Zone Humide");
  EXPECT_EQ(Read.Sheets[1].Name, "Détail 31");
  EXPECT_EQ(Read.Sheets[31].Name, "Détail 1");
  EXPECT_EQ(Read.Sheets[0].Cells.size(), 40u * 1001);
  EXPECT_EQ(Read.Sheets[31].Cells["A1001"].Value, "00ZH" + std::to_string(1001 * 7 % 1000));
}
