// The kill test of an export that writes through a work file (TWorkFile) and knows no base (the
// grid's file export, the report engine's): the export runs in a process of its own, the base named
// as the program names it, killed (kill -9, as a crash or a power cut ends it) before a change it
// makes to the disk; then the program starts again, or exports again, and the test looks at what
// is left beside the base and beside the operator's file.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "KilledProcess.h"
#include "StrUtils.h"
#include "WorkFile.h"
#include "WorkFileFolders.h"

namespace WorkFiles {

// What the test hands the export it runs, in that process's environment.
inline const char* const kKilledExportBase = "VELBOR_KILLED_EXPORT_BASE";
inline const char* const kKilledExportTarget = "VELBOR_KILLED_EXPORT_TARGET";
inline const char* const kKilledExportBefore = "VELBOR_KILLED_EXPORT_BEFORE";
inline const char* const kKilledExportCount = "VELBOR_KILLED_EXPORT_COUNT";

// In the process the test starts, made just before the export: names the base the test gives as
// the program names its own, and has the process killed before the change the test names.
class TKilledExportRun {
 public:
  TKilledExportRun() {
    SetWorkFileBase(OsPort::GetEnvironmentVariable(kKilledExportBase));
    KilledProcess::KillBeforePortChange(StrToInt64(OsPort::GetEnvironmentVariable(kKilledExportBefore)));
  }
  ~TKilledExportRun() { OsPort::SetChangeHook(nullptr); }
  String Target() const { return OsPort::GetEnvironmentVariable(kKilledExportTarget); }
  // The export went through, not killed: tells the test how many changes it made.
  void Done() {
    const String count = IntToStr(KilledProcess::PortChangesCounted());
    OsPort::SetChangeHook(nullptr);
    const OsPort::FileHandle file = OsPort::CreateFile(OsPort::GetEnvironmentVariable(kKilledExportCount));
    if (file == OsPort::InvalidHandle) return;
    OsPort::WriteFile(file, count.data(), std::int64_t(count.size()));
    OsPort::CloseFile(file);
  }
};

class KilledExportTest : public WorkFileTest {
 protected:
  struct TExport {
    String Process;                   // the disabled test that exports, with a TKilledExportRun
    String Target;                    // the file's name in the operator's folder
    String Older;                     // the older export there
    std::vector<String> OperatorsOwn;  // the operator's files beside it, in a second round
    // Checks the export that went through.
    std::function<void(const String& Exported)> CheckExport;
  };

  // The export killed before every change of the disk among its first and its last ten (the note,
  // the work file made, the replace of the target, their deletion, the first and last writes) and
  // before eight spread over the writes between them, then the program started again (what it does
  // with the base as it opens it) or the export made again in turn: nothing beside the base but what
  // was there, and beside the operator's file its older export (or the new one whole) and its own
  // files as they were; first beside the older export alone, then beside the operator's own files.
  void KilledAtItsChangesTheNextStartOrExportLeavesOnlyWhatWasThere(const TExport& Export) {
    for (bool own : {false, true}) {
      SCOPED_TRACE(own ? "beside the operator's own files" : "beside the older export alone");
      TFolder operators = {{Export.Target, Export.Older}};
      if (own)
        for (const String& name : Export.OperatorsOwn) operators[name] = kOperatorsOwn;
      const TFolder besideTheBase = {{"velbor.mdb", "la base"}};
      Restore(BaseFolder, besideTheBase);
      Restore(OperatorFolder, operators);

      ASSERT_TRUE(Run(Export, 0));
      ASSERT_TRUE(OsPort::FileExists(CountFile())) << "the export went through";
      const long long changes = StrToInt64(ReadRaw(CountFile()));
      OsPort::DeleteFile(CountFile());
      const String exported = ReadRaw(OperatorFolder + Export.Target);
      ASSERT_NE(exported, Export.Older);
      Export.CheckExport(exported);
      // What differs beside the operator's file from what was there, the target apart when it
      // holds the new export whole.
      auto besideTheFile = [&] {
        const TFolder after = Contents(OperatorFolder);
        TFolder wanted = operators;
        const auto found = after.find(Export.Target);
        if (found != after.end() && found->second == exported) wanted[Export.Target] = exported;
        return Differences(after, wanted);
      };
      EXPECT_EQ(Differences(Contents(BaseFolder), besideTheBase), "");
      EXPECT_EQ(besideTheFile(), "");

      std::vector<long long> kills;
      for (long long n = 1; n <= changes; ++n)
        if (n <= 10 || n > changes - 10) kills.push_back(n);
      for (int k = 1; k <= 8 && changes > 20; ++k) kills.push_back(10 + (changes - 20) * k / 9);
      std::sort(kills.begin(), kills.end());
      kills.erase(std::unique(kills.begin(), kills.end()), kills.end());
      int left = 0;
      for (std::size_t k = 0; k < kills.size(); ++k) {
        const bool start = k % 2 == 0;
        SCOPED_TRACE("killed before change " + IntToStr(kills[k]) + " of " + IntToStr(changes) +
                     (start ? ", then started" : ", then exported again"));
        Restore(BaseFolder, besideTheBase);
        Restore(OperatorFolder, operators);
        ASSERT_TRUE(Run(Export, kills[k]));
        EXPECT_FALSE(OsPort::FileExists(CountFile())) << "the process was not killed";
        OsPort::DeleteFile(CountFile());
        if (!(Differences(Contents(BaseFolder), besideTheBase) + besideTheFile()).empty()) ++left;
        if (start) {
          RemoveUnfinishedWorkFiles(Base);
        } else {
          ASSERT_TRUE(Run(Export, 0));
          EXPECT_TRUE(OsPort::FileExists(CountFile())) << "the export went through";
          OsPort::DeleteFile(CountFile());
          EXPECT_EQ(ReadRaw(OperatorFolder + Export.Target), exported);
        }
        EXPECT_EQ(Differences(Contents(BaseFolder), besideTheBase), "") << "beside the base, only what was there";
        EXPECT_EQ(besideTheFile(), "") << "beside the operator's file, its files as they were (its older export, or the new one whole)";
      }
      EXPECT_GT(left, 0) << "no kill left anything for the start or the export";
    }
  }

 private:
  String CountFile() const { return PathOf("compte"); }
  // Runs the export in a process of its own, killed before the KillBefore-th change (0: not
  // killed); whether it ended within a minute.
  bool Run(const TExport& Export, long long KillBefore) {
    return KilledProcess::RunOwnTest(Export.Process, {{kKilledExportBase, Base},
                                                      {kKilledExportTarget, OperatorFolder + Export.Target},
                                                      {kKilledExportBefore, IntToStr(KillBefore)},
                                                      {kKilledExportCount, CountFile()}});
  }
};

}  // namespace WorkFiles
