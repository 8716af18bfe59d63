// Tests of the operating-system port: files and folders by Windows path in a scratch folder,
// host paths, the program's path and environment, and the clock.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>

#include "FileUtils.h"
#include "OsPort.h"

namespace {

// Exercises the port against the real disk and system. Fixture tests each get a scratch folder
// from SetUp, build paths in it with In, and fill and check files with WriteText and ReadText,
// which go through the same port calls; TearDown then empties the folder from the bottom up with
// RemovePortTree. Tests that change process-wide state, such as the current folder, the file-size
// limit or an environment variable, save it first and put it back before they end. The program,
// environment and clock tests need no folder and stand outside the fixture.
void RemovePortTree(const String& Folder) {
  for (const String& name : OsPort::ListFolder(Folder, "*")) {
    String path = Folder + "\\" + name;
    // The kind is asked first because DeleteFile refuses a folder.
    if (OsPort::DirectoryExists(path)) {
      RemovePortTree(path);
    } else {
      OsPort::DeleteFile(path);
    }
  }
  // Comes after the loop because RemoveDirectory refuses a folder that still holds something.
  OsPort::RemoveDirectory(Folder);
}

// A fresh folder under the temporary folder, removed with everything in it after each test.
class OsPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TempFolder must end with a separator, as none is added here. The random number and the tick
    // keep parallel or repeated runs apart, and CreateDirectory fails on an existing name, so a
    // clash stops the test instead of sharing a folder.
    Folder = OsPort::TempFolder() + "velbor-port-" + std::to_string(std::random_device()()) + "-" +
             std::to_string(OsPort::TickCount());
    ASSERT_TRUE(OsPort::CreateDirectory(Folder)) << OsPort::LastErrorMessage();
  }
  // GoogleTest calls this even after a fatal failure in SetUp; listing a missing folder gives no
  // names, so the loop then has nothing to do.
  void TearDown() override { RemovePortTree(Folder); }

  String In(const String& Name) const { return Folder + "\\" + Name; }

  // Creates or overwrites the file. A failed ASSERT leaves only this helper, not the calling test,
  // which goes on to its own checks.
  void WriteText(const String& Path, const String& Text) {
    OsPort::FileHandle file = OsPort::CreateFile(Path);
    ASSERT_NE(file, OsPort::InvalidHandle) << OsPort::LastErrorMessage();
    EXPECT_EQ(OsPort::WriteFile(file, Text.data(), std::int64_t(Text.size())), std::int64_t(Text.size()));
    OsPort::CloseFile(file);
  }

  // Returns a marker text on failure instead of asserting, since ASSERT macros need a function
  // returning void; the caller's comparison then fails and shows the marker. One read of at most
  // 4096 bytes is enough for the short texts used here.
  String ReadText(const String& Path) {
    OsPort::FileHandle file = OsPort::OpenFile(Path, OsPort::fmOpenRead | OsPort::fmShareDenyNone);
    if (file == OsPort::InvalidHandle) return "<cannot open>";
    char buffer[4096];
    std::int64_t read = OsPort::ReadFile(file, buffer, sizeof buffer);
    OsPort::CloseFile(file);
    return read < 0 ? String("<cannot read>") : String(buffer, std::size_t(read));
  }

  String Folder;
};

TEST_F(OsPortTest, FileReadWriteSeekAndTruncate) {
  String path = In("data.bin");
  OsPort::FileHandle file = OsPort::CreateFile(path);
  ASSERT_NE(file, OsPort::InvalidHandle) << OsPort::LastErrorMessage();
  EXPECT_EQ(OsPort::WriteFile(file, "abcdefghij", 10), 10);
  // Moving by 0 from the current place is how the position is asked for: 10 after ten bytes
  // written.
  EXPECT_EQ(OsPort::SeekFile(file, 0, OsPort::SeekOrigin::Current), 10);
  EXPECT_EQ(OsPort::SeekFile(file, -4, OsPort::SeekOrigin::End), 6);
  char buffer[16] = {};
  EXPECT_EQ(OsPort::ReadFile(file, buffer, sizeof buffer), 4);  // short read at the end
  EXPECT_EQ(String(buffer, 4), "ghij");
  EXPECT_EQ(OsPort::SeekFile(file, 3, OsPort::SeekOrigin::Begin), 3);
  EXPECT_EQ(OsPort::WriteFile(file, "XY", 2), 2);
  // Cuts at the current position, not at a given size: 3 from the seek plus 2 written leaves 5
  // bytes, "abcXY".
  EXPECT_TRUE(OsPort::TruncateFile(file));
  EXPECT_TRUE(OsPort::FlushFile(file));
  EXPECT_EQ(OsPort::SeekFile(file, 0, OsPort::SeekOrigin::End), 5);
  OsPort::CloseFile(file);
  EXPECT_EQ(ReadText(path), "abcXY");

  // CreateFile truncates an existing file.
  WriteText(path, "z");
  EXPECT_EQ(ReadText(path), "z");

  // A write-only handle cannot read.
  file = OsPort::OpenFile(path, OsPort::fmOpenWrite);
  ASSERT_NE(file, OsPort::InvalidHandle);
  // An error is -1, which keeps it apart from 0 bytes read at the end of a file.
  EXPECT_EQ(OsPort::ReadFile(file, buffer, 1), -1);
  OsPort::CloseFile(file);
}

// A disk that fills up partway through a write takes part of the bytes: the write reports fewer
// bytes, and the reason is that of the write, not the error of an earlier call. The process's
// file-size limit stands in for the full disk.
TEST_F(OsPortTest, AWriteCutShortSaysWhyItStopped) {
  // Fails on purpose to leave an earlier error behind, whose message is kept to compare with that
  // of the write.
  EXPECT_FALSE(OsPort::FileExists(Folder + "\\absent"));
  const String stale = OsPort::LastErrorMessage();
  OsPort::FileHandle file = OsPort::CreateFile(Folder + "\\plein.bin");
  ASSERT_NE(file, OsPort::InvalidHandle);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process; ignored, it lets the write come back with a
  // short count or an error.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without privileges.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string bytes(10000, 'x');
  // Of 10000 bytes, only the first 4096 fit under the limit.
  const std::int64_t written = OsPort::WriteFile(file, bytes.data(), std::int64_t(bytes.size()));
  // Read before the limit and the signal are restored, since those calls could replace the last
  // error.
  const String reason = OsPort::LastErrorMessage();
  // Restored ahead of the checks, because the limit holds for the whole process, including a
  // report file the test program may be writing.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  OsPort::CloseFile(file);
  EXPECT_LT(written, std::int64_t(bytes.size()));
  EXPECT_NE(reason, stale) << "the message of the failed write is its own";
}

TEST_F(OsPortTest, OpeningWhatIsNotAFileFails) {
  EXPECT_EQ(OsPort::OpenFile(In("missing.txt"), OsPort::fmOpenRead), OsPort::InvalidHandle);
  EXPECT_FALSE(OsPort::LastErrorMessage().empty());
  // A folder exists but cannot be opened as a file.
  EXPECT_EQ(OsPort::OpenFile(Folder, OsPort::fmOpenRead), OsPort::InvalidHandle);
  // CreateFile makes the file only, not the folders above it; the next line checks that none was
  // left behind.
  EXPECT_EQ(OsPort::CreateFile(In("no-such-folder\\x.txt")), OsPort::InvalidHandle);
  EXPECT_FALSE(OsPort::DirectoryExists(In("no-such-folder")));
}

TEST_F(OsPortTest, FoldersAndFilesAreToldApart) {
  WriteText(In("f.txt"), "x");
  ASSERT_TRUE(OsPort::CreateDirectory(In("sub")));
  EXPECT_TRUE(OsPort::FileExists(In("f.txt")));
  EXPECT_FALSE(OsPort::DirectoryExists(In("f.txt")));
  EXPECT_TRUE(OsPort::DirectoryExists(In("sub")));
  // A trailing backslash still names the folder.
  EXPECT_TRUE(OsPort::DirectoryExists(In("sub\\")));
  EXPECT_FALSE(OsPort::FileExists(In("sub")));
  EXPECT_FALSE(OsPort::FileExists(In("none")));

  EXPECT_FALSE(OsPort::CreateDirectory(In("sub")));          // already there
  EXPECT_FALSE(OsPort::CreateDirectory(In("a\\b")));         // one level only
  EXPECT_FALSE(OsPort::DeleteFile(In("sub")));               // not a file
  EXPECT_TRUE(OsPort::DirectoryExists(In("sub")));
  WriteText(In("sub\\inner.txt"), "y");
  EXPECT_FALSE(OsPort::RemoveDirectory(In("sub")));          // not empty
  EXPECT_TRUE(OsPort::DeleteFile(In("sub\\inner.txt")));
  EXPECT_TRUE(OsPort::RemoveDirectory(In("sub")));
  EXPECT_FALSE(OsPort::DirectoryExists(In("sub")));
  // Here the folder above the file is gone too, and the answer is still a plain false.
  EXPECT_FALSE(OsPort::DeleteFile(In("sub\\inner.txt")));
}

TEST_F(OsPortTest, ListFolderGivesMatchingNamesOnly) {
  WriteText(In("a.zrf"), "");
  WriteText(In("B.ZRF"), "");
  WriteText(In("c.txt"), "");
  WriteText(In("noext"), "");
  ASSERT_TRUE(OsPort::CreateDirectory(In("d.zrf")));

  // The order of the listing is not part of what is tested, so a sorted copy is compared. The sort
  // goes by byte value, which puts "B.ZRF" before "a.zrf".
  auto sorted = [](std::vector<String> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // The pattern ignores case, and folders are listed along with files, hence "d.zrf".
  EXPECT_EQ(sorted(OsPort::ListFolder(Folder, "*.zrf")), (std::vector<String>{"B.ZRF", "a.zrf", "d.zrf"}));
  // As on Windows, "*.*" takes names without a dot too, here "noext". A trailing backslash on the
  // folder makes no difference.
  EXPECT_EQ(sorted(OsPort::ListFolder(Folder + "\\", "*.*")),
            (std::vector<String>{"B.ZRF", "a.zrf", "c.txt", "d.zrf", "noext"}));
  EXPECT_EQ(OsPort::ListFolder(Folder, "?.txt"), (std::vector<String>{"c.txt"}));
  EXPECT_TRUE(OsPort::ListFolder(Folder, "*.none").empty());
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(OsPort::ListFolder(In("missing"), "*").empty());
}

TEST_F(OsPortTest, RenameReplacesOnlyWhenAsked) {
  WriteText(In("old.txt"), "old");
  WriteText(In("target.txt"), "target");
  // Without the third argument an existing target is refused, and both files must keep their
  // content.
  EXPECT_FALSE(OsPort::RenameFile(In("old.txt"), In("target.txt")));
  EXPECT_EQ(ReadText(In("old.txt")), "old");
  EXPECT_EQ(ReadText(In("target.txt")), "target");

  EXPECT_TRUE(OsPort::RenameFile(In("old.txt"), In("target.txt"), true));
  EXPECT_FALSE(OsPort::FileExists(In("old.txt")));
  EXPECT_EQ(ReadText(In("target.txt")), "old");

  // A free target name needs no permission to replace.
  EXPECT_TRUE(OsPort::RenameFile(In("target.txt"), In("moved.txt")));
  EXPECT_EQ(ReadText(In("moved.txt")), "old");
  EXPECT_FALSE(OsPort::RenameFile(In("target.txt"), In("again.txt")));  // source gone
}

TEST_F(OsPortTest, CopyKeepsTheSourceAndHonoursFailIfExists) {
  WriteText(In("src.txt"), "source");
  WriteText(In("dst.txt"), "dest");
  // True as the third argument means fail if the target exists, the opposite sense to
  // RenameFile's, where true allows replacing.
  EXPECT_FALSE(OsPort::CopyFile(In("src.txt"), In("dst.txt"), true));
  EXPECT_EQ(ReadText(In("dst.txt")), "dest");
  EXPECT_TRUE(OsPort::CopyFile(In("src.txt"), In("dst.txt"), false));
  EXPECT_EQ(ReadText(In("dst.txt")), "source");
  EXPECT_EQ(ReadText(In("src.txt")), "source");
  EXPECT_TRUE(OsPort::CopyFile(In("src.txt"), In("new.txt"), true));
  EXPECT_EQ(ReadText(In("new.txt")), "source");
  EXPECT_FALSE(OsPort::CopyFile(In("missing.txt"), In("other.txt"), false));
  // A copy that fails for want of a source must not leave an empty target behind.
  EXPECT_FALSE(OsPort::FileExists(In("other.txt")));
}

TEST_F(OsPortTest, CurrentFolderResolvesRelativeNames) {
  String before = OsPort::GetCurrentDir();
  ASSERT_TRUE(OsPort::SetCurrentDir(Folder));
  WriteText("relative.txt", "here");
  String now = OsPort::GetCurrentDir();
  // Put back before the checks and before TearDown, which has to remove the folder that was
  // current.
  ASSERT_TRUE(OsPort::SetCurrentDir(before));
  // Compared without the closing backslash, so that either form of the folder passes.
  EXPECT_EQ(ExcludeTrailingPathDelimiter(now), ExcludeTrailingPathDelimiter(Folder));
  EXPECT_EQ(ReadText(In("relative.txt")), "here");
  EXPECT_FALSE(OsPort::SetCurrentDir(In("missing")));
  // A refused change leaves the current folder as it was.
  EXPECT_EQ(OsPort::GetCurrentDir(), before);
}

// Native libraries open files by host path: the host path of a port file must be that file.
TEST_F(OsPortTest, HostPathNamesTheSameFile) {
  String name = "donnée é.txt"_a;
  WriteText(In(name), "contenu");
  std::string folder = OsPort::HostPath(Folder);
  ASSERT_FALSE(folder.empty());
  struct stat info;
  // Asks the host system directly, so the port's own view of the folder plays no part in the
  // answer.
  ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
  EXPECT_TRUE(S_ISDIR(info.st_mode));

  std::string host = OsPort::HostPath(In(name));
  EXPECT_NE(host.find("donnée é.txt"), std::string::npos) << host;  // UTF-8 on the host side
  std::FILE* f = std::fopen(host.c_str(), "rb");
  ASSERT_NE(f, nullptr) << host;
  char buffer[16] = {};
  std::size_t read = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, read), "contenu");

  // A file that does not exist yet, in a folder that does not exist yet, still maps below it.
  std::string fresh = OsPort::HostPath(In("new\\base.db"));
  EXPECT_EQ(fresh.substr(0, folder.size()), folder);
  // "/new/base.db" is 12 characters long; the backslash has become a slash.
  EXPECT_EQ(fresh.substr(fresh.size() - 12), "/new/base.db");

  // And back: the Windows path of the host folder names the same folder.
  String back = OsPort::WindowsPath(folder);
  ASSERT_FALSE(back.empty());
  EXPECT_TRUE(OsPort::FileExists(IncludeTrailingPathDelimiter(back) + name)) << back;
  EXPECT_EQ(OsPort::HostPath(""), "");
}

TEST_F(OsPortTest, ShareModesKeepOtherOpenersOut) {
#ifdef __WINE__
  String path = In("shared.txt");
  WriteText(path, "x");
  OsPort::FileHandle exclusive = OsPort::OpenFile(path, OsPort::fmOpenRead | OsPort::fmShareExclusive);
  ASSERT_NE(exclusive, OsPort::InvalidHandle);
  // The share mode of the handle already open decides: the second opener denies nothing and is
  // still refused.
  EXPECT_EQ(OsPort::OpenFile(path, OsPort::fmOpenRead | OsPort::fmShareDenyNone), OsPort::InvalidHandle);
  OsPort::CloseFile(exclusive);

  // Denying writers lets the reader below in and keeps the fmOpenWrite opener out.
  OsPort::FileHandle denyWrite = OsPort::OpenFile(path, OsPort::fmOpenRead | OsPort::fmShareDenyWrite);
  ASSERT_NE(denyWrite, OsPort::InvalidHandle);
  OsPort::FileHandle reader = OsPort::OpenFile(path, OsPort::fmOpenRead | OsPort::fmShareDenyNone);
  EXPECT_NE(reader, OsPort::InvalidHandle);
  EXPECT_EQ(OsPort::OpenFile(path, OsPort::fmOpenWrite | OsPort::fmShareDenyNone), OsPort::InvalidHandle);
  OsPort::CloseFile(reader);
  OsPort::CloseFile(denyWrite);
#else
  GTEST_SKIP() << "the host port ignores share modes";
#endif
}

#ifndef __WINE__
// The native build maps drive letters onto folders under $VELBOR_DRIVES.
TEST_F(OsPortTest, HostDrivesLiveUnderTheDrivesFolder) {
  // Placed inside the scratch folder, so TearDown removes the drives as well.
  std::string drives = OsPort::HostPath(Folder) + "/drives";
  const char* saved = std::getenv("VELBOR_DRIVES");
  // Copied because setenv may invalidate the text getenv returned; afterwards the pointer only
  // tells whether the variable was set.
  std::string previous = saved ? saved : "";
  ::setenv("VELBOR_DRIVES", drives.c_str(), 1);
  // Neither the drives folder nor its "c" folder exists yet, so the port has to make them, though
  // CreateDirectory otherwise adds one level only.
  ASSERT_TRUE(OsPort::CreateDirectory("c:\\velbor"));
  EXPECT_TRUE(OsPort::DirectoryExists("C:\\velbor"));
  struct stat info;
  EXPECT_EQ(::stat((drives + "/c/velbor").c_str(), &info), 0);
  // Z: stands for the host's root and does not depend on VELBOR_DRIVES.
  EXPECT_EQ(OsPort::HostPath("Z:\\tmp\\a"), "/tmp/a");
  // The drive letter comes back in upper case, and the file need not exist to be mapped.
  EXPECT_EQ(OsPort::WindowsPath(drives + "/c/velbor/x.ini"), "C:\\velbor\\x.ini");
  EXPECT_EQ(OsPort::WindowsPath("/usr/lib"), "Z:\\usr\\lib");
  // A network share has no host path, which is reported as an empty string.
  EXPECT_EQ(OsPort::HostPath("\\\\server\\share\\x"), "");
  if (saved) ::setenv("VELBOR_DRIVES", previous.c_str(), 1); else ::unsetenv("VELBOR_DRIVES");
}
#endif

TEST(OsPortProgram, ProgramPathIsAnExistingFileNamedOnTheCommandLine) {
  String program = OsPort::ProgramPath();
  EXPECT_TRUE(OsPort::FileExists(program)) << program;
  EXPECT_EQ(ExtractFileDrive(program).size(), 2u) << program;  // a full Windows path
  std::vector<String> args = OsPort::CommandLine();
  ASSERT_FALSE(args.empty());
  // Only the names are compared, since the first argument may be a relative path while ProgramPath
  // gives a full one.
  EXPECT_EQ(ExtractFileName(args[0]), ExtractFileName(program));
}

TEST(OsPortProgram, EnvironmentVariables) {
  EXPECT_FALSE(OsPort::GetEnvironmentVariable("PATH").empty());
  EXPECT_EQ(OsPort::GetEnvironmentVariable("VELBOR_SURELY_UNSET_VARIABLE"), "");
}

TEST(OsPortClock, LocalNowFollowsTheSystemClock) {
  // Days from 1899-12-30 in local time: 25569 days before the 1970 epoch, plus the zone offset.
  std::time_t now = std::time(nullptr);
  std::tm local;
  ::localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC. At 12:00 UTC on 1970-01-01 in a zone one hour ahead,
  // (43200 + 3600) / 86400 gives about 25569.54.
  double expected = 25569.0 + double(now + local.tm_gmtoff) / 86400.0;
  // Two seconds of slack: time() drops the fraction of a second, and the clock moves on between
  // the two readings.
  EXPECT_NEAR(OsPort::LocalNow(), expected, 2.0 / 86400.0);
}

TEST(OsPortClock, TickCountCountsMilliseconds) {
  std::uint64_t start = OsPort::TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::uint64_t elapsed = OsPort::TickCount() - start;
  // Wine's tick advances in steps of a few tens of milliseconds.
  EXPECT_GE(elapsed, 150u);
  // A wide upper bound, because a busy machine may wake the thread late.
  EXPECT_LT(elapsed, 2000u);
}

}  // namespace
