// Tests of the work files (TWorkFile), written beside the operator's file in a folder other than
// the base's, and of their notes beside the base: the name a work file takes, where its note goes
// (beside the base given, or the one the program named), and what the next start deletes.
#include <gtest/gtest.h>

#include "StrUtils.h"
#include "WorkFile.h"
#include "WorkFileFolders.h"

using namespace WorkFiles;

namespace {

// The operator's files of the names a work file would take are never written over: the work file
// takes the first free name, its note beside the base names it, and both go at its end.
TEST_F(WorkFileTest, TakesTheFirstNameTheOperatorsFilesLeaveFreeAndLeavesThemAsTheyWere) {
  const String path = OperatorFolder + "a.uzh";
  WriteRaw(path + "2", kOperatorsOwn);
  ASSERT_TRUE(OsPort::CreateDirectory(path + "2~1"));
  const TFolder operators = Contents(OperatorFolder);
  {
    TWorkFile work(Base, path);
    EXPECT_EQ(work.Name(), path + "2~2");
    EXPECT_TRUE(OsPort::FileExists(work.Name()));
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_NE(ReadRaw(BaseFolder + Notes()[0]).find(work.Name() + "\r\n"), String::npos) << "the note names it";
    work.Write("contenu", true);
    EXPECT_EQ(ReadRaw(work.Name()), "contenu");
  }
  EXPECT_EQ(Contents(OperatorFolder), operators);
  EXPECT_TRUE(Contents(BaseFolder).empty());

  {
    TWorkFile work(Base, OperatorFolder + "b.uzh");
    EXPECT_EQ(work.Name(), OperatorFolder + "b.uzh2") << "a free name is the file's followed by 2";
    work.Write("export", true);
    work.Replace(OperatorFolder + "b.uzh");
  }
  EXPECT_EQ(ReadRaw(OperatorFolder + "b.uzh"), "export");
  EXPECT_EQ(Contents(OperatorFolder).size(), operators.size() + 1);
  EXPECT_TRUE(Contents(BaseFolder).empty());
}

// A work file made without a base is noted beside the one the program named as it opened it, and
// first deletes what the runs ended on the way left there; with none named (a library's test, a
// program without a base), it has no note and goes at its end all the same.
TEST_F(WorkFileTest, WithoutABaseItIsNotedBesideTheOneTheProgramNamedIfAny) {
  const String path = OperatorFolder + "export.csv";
  struct TCase {
    const char* What;
    String Named;  // the base the program named
    std::size_t Notes;
  };
  const TCase cases[] = {{"a base named", Base, 1}, {"none named", "", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetWorkFileBase(c.Named);
    String note;
    {
      TWorkFile work(path);
      EXPECT_EQ(work.Name(), path + "2");
      ASSERT_EQ(Notes().size(), c.Notes);
      if (c.Notes == 1) note = ReadRaw(BaseFolder + Notes()[0]);
      work.Write("a;b\r\n", true);
    }
    EXPECT_TRUE(Contents(OperatorFolder).empty());
    EXPECT_TRUE(Contents(BaseFolder).empty());
    if (c.Notes == 0) continue;
    EXPECT_NE(note.find(path + "2\r\n"), String::npos) << "the note names the work file";
    // The note and its work file as a kill leaves them: the next work file deletes both.
    Restore(BaseFolder, {{"velbor-travail-1.~tmp", note}});
    Restore(OperatorFolder, {{"export.csv2", "a;"}});
    {
      TWorkFile next(OperatorFolder + "autre.csv");
      EXPECT_EQ(NamesOf(Contents(OperatorFolder)), (std::set<String>{"autre.csv2"}));
    }
    EXPECT_TRUE(Contents(OperatorFolder).empty());
    EXPECT_TRUE(Contents(BaseFolder).empty());
  }
  SetWorkFileBase("");
}

// A run under way holds its note: a start meanwhile (a second program on the same base) leaves
// its note and work file alone.
TEST_F(WorkFileTest, ANoteARunHoldsIsLeftWithItsWorkFile) {
  TWorkFile work(Base, OperatorFolder + "a.uzh");
  RemoveUnfinishedWorkFiles(Base);
  EXPECT_TRUE(OsPort::FileExists(work.Name()));
  EXPECT_EQ(Notes().size(), 1u);
  TWorkFile second(Base, OperatorFolder + "a.uzh");
  EXPECT_EQ(second.Name(), work.Name() + "~1");
  EXPECT_TRUE(OsPort::FileExists(work.Name()));
  EXPECT_EQ(Notes().size(), 2u);
}

// What the start does with each note it finds beside the base: a whole one's work file goes with
// it; a note cut short (its run ended before it made its work file) goes alone; what it cannot
// be sure of stays.
TEST_F(WorkFileTest, TheStartDeletesWhatEachNoteNamesAndNothingItCannotBeSureOf) {
  const String work = OperatorFolder + "a.uzh2";
  // A note as a run writes it, naming Work.
  String model;
  {
    TWorkFile run(Base, OperatorFolder + "modele.uzh");
    ASSERT_EQ(Notes().size(), 1u);
    model = ReadRaw(BaseFolder + Notes()[0]);
    ASSERT_NE(model.find(run.Name()), String::npos);
    model = StringReplace(model, run.Name(), "@", {});
  }
  auto naming = [&](const String& Work) { return StringReplace(model, "@", Work, {}); };
  const String whole = naming(work);
  ASSERT_FALSE(OsPort::DirectoryExists("Q:\\")) << "the test needs a drive that is not there";

  struct TCase {
    const char* What;
    String Note;         // the note's bytes
    String Named;        // the file it names (or seems to), made before the start unless empty
    bool NamedIsFolder;  // made as a folder
    bool NoteGoes, NamedGoes;
  };
  const TCase cases[] = {
      {"whole, its work file there", whole, work, false, true, true},
      {"whole, its work file gone", whole, "", false, true, false},
      {"whole, a folder of the operator's in its work file's place", whole, work, true, true, false},
      {"cut short: empty", "", work, false, true, false},
      {"cut short in its first line", whole.substr(0, 10), work, false, true, false},
      {"cut short in its path", whole.substr(0, whole.size() - 6), work, false, true, false},
      {"cut short before its last byte", whole.substr(0, whole.size() - 1), work, false, true, false},
      {"whole, its work file's folder not there", naming(PathOf("parti") + "\\a.uzh2"), "", false, false, false},
      {"whole, its work file's drive not there", naming("Q:\\velbor\\a.uzh2"), "", false, false, false},
      {"no note: another text", "Fichier de travail :\r\n" + work + "\r\n", work, false, false, false},
      {"no note: it names no work file's name", naming(OperatorFolder + "a.uzh"), OperatorFolder + "a.uzh", false,
       false, false},
      {"no note: more text after its path", whole + "suite\r\n", work, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Restore(BaseFolder, {{"velbor-travail-3.~tmp", c.Note}});
    Restore(OperatorFolder, {});
    if (!c.Named.empty()) {
      if (c.NamedIsFolder) ASSERT_TRUE(OsPort::CreateDirectory(c.Named));
      else WriteRaw(c.Named, kOperatorsOwn);
    }
    RemoveUnfinishedWorkFiles(Base);
    EXPECT_EQ(OsPort::FileExists(BaseFolder + "velbor-travail-3.~tmp"), !c.NoteGoes);
    if (!c.Named.empty()) {
      EXPECT_EQ(OsPort::FileExists(c.Named) || OsPort::DirectoryExists(c.Named), !c.NamedGoes);
    }
  }

  // The folder back (a drive put in again), the next start deletes the work file and its note.
  const String gone = PathOf("parti") + "\\";
  Restore(BaseFolder, {{"velbor-travail-3.~tmp", naming(gone + "a.uzh2")}});
  RemoveUnfinishedWorkFiles(Base);
  ASSERT_EQ(Notes().size(), 1u);
  ASSERT_TRUE(OsPort::CreateDirectory(gone));
  WriteRaw(gone + "a.uzh2", "reste");
  RemoveUnfinishedWorkFiles(Base);
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(OsPort::FileExists(gone + "a.uzh2"));
}

}  // namespace
