// Tests of the file-name helpers (Windows path rules), the file-system helpers and the command
// line.
#include <gtest/gtest.h>

#include <random>

#include "FileUtils.h"
#include "OsPort.h"

namespace {

// One name with the result expected from each of the five splitting functions.
struct TNameCase {
  const char* Name;
  const char* Path;
  const char* Dir;
  const char* FileName;
  const char* Ext;
  const char* Drive;
};

// The path keeps its closing delimiter or colon, while the folder drops a closing backslash unless
// it is the root, so "c:\\" stays whole. A dot counts as an extension only after the last
// delimiter, and for a network name the server and share together act as the drive.
const TNameCase kNameCases[] = {
    // name                  path               dir              file name   ext     drive
    {"c:\\a\\b.txt",         "c:\\a\\",         "c:\\a",         "b.txt",    ".txt", "c:"},
    {"c:\\",                 "c:\\",            "c:\\",          "",         "",     "c:"},
    {"c:",                   "c:",              "c:",            "",         "",     "c:"},
    {"c:b.txt",              "c:",              "c:",            "b.txt",    ".txt", "c:"},
    {"file",                 "",                "",              "file",     "",     ""},
    {".ext",                 "",                "",              ".ext",     ".ext", ""},
    {"file.",                "",                "",              "file.",    ".",    ""},
    {"a.b\\c",               "a.b\\",           "a.b",           "c",        "",     ""},
    {"c:\\dir\\",            "c:\\dir\\",       "c:\\dir",       "",         "",     "c:"},
    {"c:/a/b.tar.gz",        "c:/a/",           "c:/a",          "b.tar.gz", ".gz",  "c:"},
    {"\\a.txt",              "\\",              "\\",            "a.txt",    ".txt", ""},
    {"\\\\srv\\share\\f.x",  "\\\\srv\\share\\", "\\\\srv\\share", "f.x",     ".x",   "\\\\srv\\share"},
    {"\\\\srv\\share",       "\\\\srv\\",       "\\\\srv",       "share",    "",     "\\\\srv\\share"},
    {"",                     "",                "",              "",         "",     ""},
};

TEST(FileNameParts, SplitAsWindowsDoes) {
  for (const TNameCase& c : kNameCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtractFilePath(c.Name), c.Path);
    EXPECT_EQ(ExtractFileDir(c.Name), c.Dir);
    EXPECT_EQ(ExtractFileName(c.Name), c.FileName);
    EXPECT_EQ(ExtractFileExt(c.Name), c.Ext);
    EXPECT_EQ(ExtractFileDrive(c.Name), c.Drive);
  }
}

TEST(FileNameParts, ChangeFileExtReplacesOnlyTheLastExtension) {
  // The new extension brings its own dot, and an empty one removes the old extension with its dot.
  // A name such as ".ext" is all extension, so it is replaced entirely.
  const struct { const char* Name; const char* Ext; const char* Expected; } cases[] = {
      {"c:\\a\\b.txt", ".ini", "c:\\a\\b.ini"},
      {"b", ".ini", "b.ini"},
      {"a.b\\c", ".x", "a.b\\c.x"},   // the dot of a folder is not an extension
      {"b.tar.gz", ".zip", "b.tar.zip"},
      {"b.txt", "", "b"},
      {".ext", ".x", ".x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.Name, c.Ext), c.Expected) << c.Name;
}

TEST(FileNameParts, TrailingDelimiters) {
  // A forward slash already counts as a delimiter, so nothing is added after "c:/a/". Unlike
  // ExtractFileDir, excluding the delimiter also strips a root, turning "c:\\" into "c:", and
  // including it turns an empty name into a lone backslash.
  const struct { const char* Name; const char* Included; const char* Excluded; } cases[] = {
      {"c:\\a", "c:\\a\\", "c:\\a"},
      {"c:\\a\\", "c:\\a\\", "c:\\a"},
      {"c:/a/", "c:/a/", "c:/a"},
      {"c:\\", "c:\\", "c:"},
      {"", "\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IncludeTrailingPathDelimiter(c.Name), c.Included) << c.Name;
    EXPECT_EQ(IncludeTrailingBackslash(c.Name), c.Included) << c.Name;
    EXPECT_EQ(ExcludeTrailingPathDelimiter(c.Name), c.Excluded) << c.Name;
  }
}

void RemoveFileUtilsTree(const String& Folder) {
  // The contents go first because a folder must be empty before it can be removed. The recursion
  // relies on ListFolder not returning "." or "..".
  for (const String& name : OsPort::ListFolder(Folder, "*")) {
    String path = Folder + "\\" + name;
    if (OsPort::DirectoryExists(path)) RemoveFileUtilsTree(path); else OsPort::DeleteFile(path);
  }
  OsPort::RemoveDirectory(Folder);
}

// A fresh folder under the temporary folder, made the current folder for the test.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old current folder has to be noted before anything changes, since TearDown goes back to
    // it.
    Saved = GetCurrentDir();
    // The random number keeps runs that share the temporary folder from meeting in the same place.
    Folder = OsPort::TempFolder() + "velbor-files-" + std::to_string(std::random_device()());
    ASSERT_TRUE(CreateDir(Folder));
    ASSERT_TRUE(SetCurrentDir(Folder));
    // Expected paths are built from Folder while ExpandFileName starts from the current folder, so
    // both need the same spelling to compare equal.
    Folder = GetCurrentDir();  // as the system spells it
  }
  void TearDown() override {
    // Windows does not delete a folder that is a process's current one, so the test leaves it
    // before removing the tree.
    SetCurrentDir(Saved);
    RemoveFileUtilsTree(Folder);
  }

  void Touch(const String& Path, const String& Text = "x") {
    OsPort::FileHandle file = OsPort::CreateFile(Path);
    // ASSERT_NE leaves only this helper on failure; the calling test goes on with its next line.
    ASSERT_NE(file, OsPort::InvalidHandle) << Path;
    OsPort::WriteFile(file, Text.data(), std::int64_t(Text.size()));
    // The handle is closed before returning, so the caller can rename, copy or delete the file
    // straight away.
    OsPort::CloseFile(file);
  }

  String Saved, Folder;
};

TEST_F(FileUtilsTest, ExpandFileNameResolvesAgainstTheCurrentFolder) {
  String parent = ExtractFileDir(Folder);
  String drive = ExtractFileDrive(Folder);
  // The names are resolved as text, and the files they name are not created. A ".." above the root
  // stays at the root, a trailing backslash is kept, and an empty name stays empty instead of
  // becoming the current folder.
  const struct { String Name; String Expected; } cases[] = {
      {"x.txt", Folder + "\\x.txt"},
      {".\\a\\..\\b\\", Folder + "\\b\\"},
      {"..\\y", parent + "\\y"},
      {"a/b", Folder + "\\a\\b"},
      {".", Folder},
      {"\\root.txt", drive + "\\root.txt"},
      {"c:\\a\\.\\b\\..\\c", "c:\\a\\c"},
      {"c:/a//b", "c:\\a\\b"},
      {"c:\\..\\..\\a", "c:\\a"},
      {"c:\\", "c:\\"},
      {"\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.Name), c.Expected) << c.Name;
}

TEST_F(FileUtilsTest, ForceDirectoriesCreatesEveryMissingLevel) {
  EXPECT_TRUE(ForceDirectories(Folder + "\\a\\b\\c\\"));
  EXPECT_TRUE(DirectoryExists(Folder + "\\a\\b\\c"));
  EXPECT_TRUE(ForceDirectories(Folder + "\\a\\b"));  // already there
  // This relative name lands in the test folder only because SetUp made that the current one.
  EXPECT_TRUE(ForceDirectories("rel\\sub"));          // relative to the current folder
  EXPECT_TRUE(DirectoryExists(Folder + "\\rel\\sub"));

  Touch(Folder + "\\file");
  EXPECT_FALSE(ForceDirectories(Folder + "\\file\\sub"));  // a level is a file
  EXPECT_FALSE(ForceDirectories(""));
}

TEST_F(FileUtilsTest, FileOperations) {
  Touch("a.txt", "12345");
  EXPECT_TRUE(FileExists(Folder + "\\a.txt"));
  EXPECT_FALSE(DirectoryExists("a.txt"));
  EXPECT_EQ(FileSize("a.txt"), 5);
  // A missing file gives -1, which keeps it apart from an empty file of size 0.
  EXPECT_EQ(FileSize("missing.txt"), -1);

  // This file holds one byte and a.txt holds five, so the size of b.txt after the copy below shows
  // whether its content was really replaced.
  Touch("b.txt");
  EXPECT_FALSE(RenameFile("a.txt", "b.txt"));  // never replaces
  EXPECT_TRUE(RenameFile("a.txt", "c.txt"));
  EXPECT_FALSE(FileExists("a.txt"));
  EXPECT_EQ(FileSize("c.txt"), 5);

  // With true as the third argument an existing target makes the copy fail; without it the target
  // is overwritten.
  EXPECT_FALSE(CopyFile("c.txt", "b.txt", true));
  EXPECT_TRUE(CopyFile("c.txt", "b.txt"));
  EXPECT_EQ(FileSize("b.txt"), 5);

  EXPECT_TRUE(DeleteFile("b.txt"));
  // Deleting a missing file is reported by the return value and raises nothing.
  EXPECT_FALSE(DeleteFile("b.txt"));
  EXPECT_TRUE(CreateDir("d"));
  EXPECT_FALSE(CreateDir("d"));
  EXPECT_TRUE(RemoveDir("d"));
  EXPECT_FALSE(DirectoryExists("d"));
}

TEST(CommandLine, SplitAsTheRunTimeDoes) {
  // The C++ literals double the backslashes, so the text is shorter than it looks. Before a quote,
  // backslashes count in pairs: three and a quote give one backslash and a literal quote, two and
  // a quote give one backslash and an opening or closing quote.
  const struct { const char* Line; std::vector<String> Args; } cases[] = {
      {"\"C:\\Program Files\\v.exe\" \\a", {"C:\\Program Files\\v.exe", "\\a"}},
      {"C:\\dir\\v.exe", {"C:\\dir\\v.exe"}},
      {"v.exe  a \t b ", {"v.exe", "a", "b"}},
      {"v.exe \"a b\" c", {"v.exe", "a b", "c"}},
      {"v.exe a\"b c\"d", {"v.exe", "ab cd"}},
      {"v.exe a\\\\b", {"v.exe", "a\\\\b"}},          // backslashes before no quote stay
      {"v.exe a\\\"b", {"v.exe", "a\"b"}},            // \" is a quote
      {"v.exe a\\\\\\\"b", {"v.exe", "a\\\"b"}},      // \\\" is a backslash and a quote
      {"v.exe \"a\\\\\" b", {"v.exe", "a\\", "b"}},   // \\" is a backslash, the quote closes
      {"v.exe \"a\"\"b\"", {"v.exe", "a\"b"}},        // "" inside quotes is a quote
      {"v.exe \"\" x", {"v.exe", "", "x"}},           // an empty argument
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.Line), c.Args) << c.Line;
}

TEST(CommandLine, ParamStrZeroIsTheProgramAndOutOfRangeIsEmpty) {
  EXPECT_EQ(ParamStr(0), OsPort::ProgramPath());
  EXPECT_TRUE(FileExists(ParamStr(0)));
  // ParamCount leaves out the program, so it is also the last valid index and one more is the
  // first beyond the end. Both sides of the range give an empty text and no exception.
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");
  EXPECT_EQ(ParamCount(), int(OsPort::CommandLine().size()) - 1);
}

}  // namespace
