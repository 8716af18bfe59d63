// The fixture of the tests of the work files (TWorkFile) and of the writes that make them: a base
// in a folder of its own, and the operator's files in another, as an operator chooses them, with
// each folder's entries read and put back whole.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "OsPort.h"
#include "StrUtils.h"
#include "../../../db/tests/TestFolder.h"

namespace WorkFiles {

inline const char* const kOperatorsOwn = "le fichier de l'op\xE9rateur";
inline const char* const kFolderMark = "<dossier>";

// A folder's entries, each with its bytes (kFolderMark for a folder).
using TFolder = std::map<String, String>;

inline std::set<String> NamesOf(const TFolder& Folder) {
  std::set<String> names;
  for (const auto& entry : Folder) names.insert(entry.first);
  return names;
}

// What differs from Before in After, a line per entry ("in.uzh2: gone"); empty when nothing.
inline String Differences(const TFolder& After, const TFolder& Before) {
  String text;
  auto size = [](const String& Bytes) { return Bytes == kFolderMark ? String("a folder") : IntToStr(int(Bytes.size())) + " bytes"; };
  for (const auto& [name, bytes] : Before) {
    auto found = After.find(name);
    if (found == After.end()) text += name + ": gone\n";
    else if (found->second != bytes) text += name + ": changed (" + size(found->second) + ", was " + size(bytes) + ")\n";
  }
  for (const auto& [name, bytes] : After)
    if (Before.count(name) == 0) text += name + ": added (" + size(bytes) + ")\n";
  return text;
}

class WorkFileTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    BaseFolder = PathOf("base") + "\\";
    OperatorFolder = PathOf("operateur") + "\\";
    ASSERT_TRUE(OsPort::CreateDirectory(BaseFolder));
    ASSERT_TRUE(OsPort::CreateDirectory(OperatorFolder));
    Base = BaseFolder + "velbor.mdb";
  }

  TFolder Contents(const String& Folder) {
    TFolder contents;
    for (const String& name : OsPort::ListFolder(Folder, "*"))
      contents[name] = OsPort::DirectoryExists(Folder + name) ? String(kFolderMark) : ReadRaw(Folder + name);
    return contents;
  }
  // Puts Folder back as Contents gave it. A file that holds its bytes is left as it is: a base
  // the test holds open stays the file its connection reads.
  void Restore(const String& Folder, const TFolder& Entries) {
    for (const String& name : OsPort::ListFolder(Folder, "*")) {
      const auto kept = Entries.find(name);
      if (OsPort::DirectoryExists(Folder + name)) RemoveTree(Folder + name);
      else if (kept == Entries.end() || kept->second == kFolderMark || ReadRaw(Folder + name) != kept->second)
        OsPort::DeleteFile(Folder + name);
    }
    for (const auto& [name, bytes] : Entries) {
      if (bytes == kFolderMark) OsPort::CreateDirectory(Folder + name);
      else if (!OsPort::FileExists(Folder + name)) WriteRaw(Folder + name, bytes);
    }
  }
  std::vector<String> Notes() { return OsPort::ListFolder(BaseFolder, "velbor-travail-*.~tmp"); }

  String Base, BaseFolder, OperatorFolder;
};

}  // namespace WorkFiles
