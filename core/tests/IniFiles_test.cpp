// Tests of the ini files: round trips that keep the rest of the file, reading by fresh instances,
// typed values, sections (a name written twice, the index of the names kept through changes),
// missing files and failed writes.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>

#include "Exceptions.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "IniFiles.h"
#include "OsPort.h"
#include "StrUtils.h"
#include "Strings.h"

namespace {

// Runs TMemIniFile, TIniFile and TIniDocument on texts whose exact bytes matter. In the
// IniFileTest tests, WriteRaw puts bytes into a file in a folder made for that test, the objects
// read or change it, and ReadRaw brings the bytes back for comparison. A TMemIniFile keeps its
// changes until UpdateFile, while a TIniFile writes on each change, so tests run on both through
// TCustomIniFile call UpdateFile before they look at the file. The random-change test works on
// TIniDocument in memory, and the last test only looks at the path a TIniFile chooses.
void RemoveIniTree(const String& Folder) {
  for (const String& name : OsPort::ListFolder(Folder, "*")) {
    String path = Folder + "\\" + name;
    // Inner folders are emptied before they are removed; some tests leave one, such as
    // dossier.ini. The recursion relies on ListFolder leaving out "." and "..", as the empty list
    // expected for an empty folder further down shows.
    if (OsPort::DirectoryExists(path)) RemoveIniTree(path); else OsPort::DeleteFile(path);
  }
  OsPort::RemoveDirectory(Folder);
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps apart tests and runs that share the temp folder. The name is joined
    // straight on, so TempFolder() has to end with a separator.
    Folder = OsPort::TempFolder() + "velbor-ini-" + std::to_string(std::random_device()());
    // A fatal failure here skips the test body, but TearDown still runs, so Folder has to be set
    // before this line.
    ASSERT_TRUE(OsPort::CreateDirectory(Folder));
    Path = Folder + "\\velbor.ini";
  }
  void TearDown() override { RemoveIniTree(Folder); }

  // Writes the bytes as given, with no change of line ends or code page. The ASSERT needs a void
  // function and leaves only this helper: the calling test goes on after a failure.
  void WriteRaw(const String& Text) {
    OsPort::FileHandle file = OsPort::CreateFile(Path);
    ASSERT_NE(file, OsPort::InvalidHandle);
    OsPort::WriteFile(file, Text.data(), std::int64_t(Text.size()));
    OsPort::CloseFile(file);
  }

  // Takes the size by seeking to the end, then goes back to the start before reading. A file that
  // cannot be opened gives "<missing>", so it is not mistaken for an empty file, which gives "".
  String ReadRaw() {
    OsPort::FileHandle file = OsPort::OpenFile(Path, OsPort::fmOpenRead);
    if (file == OsPort::InvalidHandle) return "<missing>";
    String text(std::size_t(OsPort::SeekFile(file, 0, OsPort::SeekOrigin::End)), '\0');
    OsPort::SeekFile(file, 0, OsPort::SeekOrigin::Begin);
    OsPort::ReadFile(file, text.data(), std::int64_t(text.size()));
    OsPort::CloseFile(file);
    return text;
  }

  // Copies the list into a vector, so that one EXPECT_EQ compares count, order and text, and
  // prints both sides when they differ.
  std::vector<String> Lines(TStrings& List) {
    std::vector<String> lines;
    for (int i = 0; i < List.Count(); ++i) lines.push_back(List[i]);
    return lines;
  }

  String Folder, Path;
};

// Holds the kinds of line a rewrite could damage: comments, blanks around a key and at the end of
// a value, a line without "=", and an empty line between sections.
const String kSettings =
    "; en-tête\r\n"_a
    "[parametres]\r\n"
    "nom=Dupont\r\n"
    "; commentaire\r\n"
    "organisme = Office \r\n"
    "ligne sans égal\r\n"_a
    "\r\n"
    "[autre]\r\n"
    "x=1\r\n";

TEST_F(IniFileTest, MemIniFileWritesBackEveryLineItDidNotChange) {
  WriteRaw(kSettings);
  TMemIniFile ini(Path);
  ini.WriteString("PARAMETRES", "NOM", "Durand");  // found without case; keeps its spelling
  // A new key goes after the last line of its section that is not blank, so the empty line before
  // [autre] stays where it was.
  ini.WriteString("parametres", "nouveau", "v");
  // A new section goes to the end of the file, with an empty line put before its header.
  ini.WriteString("troisième"_a, "k", "v");
  EXPECT_EQ(ReadRaw(), kSettings);  // nothing written before UpdateFile
  ini.UpdateFile();
  EXPECT_EQ(ReadRaw(),
            "; en-tête\r\n"_a
            "[parametres]\r\n"
            "nom=Durand\r\n"
            "; commentaire\r\n"
            "organisme = Office \r\n"
            "ligne sans égal\r\n"_a
            "nouveau=v\r\n"
            "\r\n"
            "[autre]\r\n"
            "x=1\r\n"
            "\r\n"
            "[troisième]\r\n"_a
            "k=v\r\n");
  // A save goes through a second file named after the target with ".~tmp" added; it must be gone
  // once the save has succeeded.
  EXPECT_FALSE(OsPort::FileExists(Path + ".~tmp"));
}

TEST_F(IniFileTest, IniFileWritesAtOnceAndKeepsTheRestOfTheFile) {
  WriteRaw(kSettings);
  TIniFile ini(Path);
  ini.WriteString("parametres", "organisme", "ONF");
  String expected = kSettings;
  // The old line has 19 characters: 9 for the key, 3 for " = ", 6 for "Office" and 1 for the blank
  // at its end. The changed line is written without blanks around "=", and its line end is kept.
  expected.replace(expected.find("organisme = Office "), 19, "organisme=ONF");
  EXPECT_EQ(ReadRaw(), expected);

  // A change made by someone else is seen by the next read.
  TMemIniFile other(Path);
  other.WriteString("autre", "x", "2");
  other.UpdateFile();
  // The TIniFile was made before the other object saved, so "2" can only come from the file, not
  // from a text kept since its own write.
  EXPECT_EQ(ini.ReadString("autre", "x", ""), "2");
}

TEST_F(IniFileTest, FreshInstancesReadWhatWasWritten) {
  {
    // The object is gone before the file is read again, so the values below can only come from the
    // disk.
    TMemIniFile mem(Path);
    mem.WriteString("Paramètres"_a, "Nom", "Élodie"_a);
    mem.WriteInteger("Paramètres"_a, "Compte", -12);
    mem.UpdateFile();
  }
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadString("PARAMÈTRES"_a, "nom", ""), "Élodie"_a);  // case folds on accented letters
  EXPECT_EQ(ini.ReadString("parametres", "nom", "absent"), "absent");  // accents still count
  EXPECT_EQ(ini.ReadInteger("paramètres"_a, "compte", 0), -12);
  ini.WriteBool("Paramètres"_a, "Actif", true);
  // No UpdateFile is needed between the two objects, since the TIniFile wrote Actif at once.
  TMemIniFile again(Path);
  EXPECT_TRUE(again.ReadBool("Paramètres"_a, "Actif", false));
  EXPECT_EQ(again.ReadString("Paramètres"_a, "Nom", ""), "Élodie"_a);
}

TEST_F(IniFileTest, MissingFileReadsAsDefaultsAndIsNotCreatedByReading) {
  const String missing = Folder + "\\absent.ini";
  // Making either object on a file that does not exist must not raise, and must not create it.
  TMemIniFile mem(missing);
  TIniFile ini(missing);
  for (TCustomIniFile* file : {static_cast<TCustomIniFile*>(&mem), static_cast<TCustomIniFile*>(&ini)}) {
    // Names the class in each failure message, since both go through the same lines.
    SCOPED_TRACE(file->ClassName());
    EXPECT_EQ(file->ReadString("parametres", "nom", "défaut"_a), "défaut"_a);
    EXPECT_EQ(file->ReadInteger("s", "i", 7), 7);
    EXPECT_TRUE(file->ReadBool("s", "b", true));
    EXPECT_DOUBLE_EQ(file->ReadFloat("s", "f", 2.5), 2.5);
    EXPECT_FALSE(file->SectionExists("parametres"));
    TStringList sections;
    // The entry put in beforehand shows that ReadSections empties the list even when it finds no
    // section.
    sections.Add("stale");
    file->ReadSections(&sections);
    EXPECT_EQ(sections.Count(), 0);
  }
  EXPECT_FALSE(OsPort::FileExists(missing));

  ini.WriteString("parametres", "nom", "X");  // the first write creates the file
  EXPECT_EQ(TMemIniFile(missing).ReadString("parametres", "nom", ""), "X");
}

TEST_F(IniFileTest, MemIniFileKeepsValuesAsTheyAreAndIniFileTrimsThem) {
  WriteRaw("[s]\r\n  a  =  \" entre guillemets \"  \r\nb=  espacé  \r\nc='x'\r\nd=\"x'\r\n"_a);
  TMemIniFile mem(Path);
  TIniFile ini(Path);
  // Both classes drop the blanks around the key. For the value, TIniFile first trims the outer
  // blanks, then takes off one pair of equal quotes, and leaves what was inside: the value of a
  // becomes " entre guillemets " with its inner blanks. Trimming again after the quotes would lose
  // them.
  const struct { const char* Key; String Mem; String Ini; } cases[] = {
      {"a", "  \" entre guillemets \"  ", " entre guillemets "},
      {"b", "  espacé  "_a, "espacé"_a},
      {"c", "'x'", "x"},
      {"d", "\"x'", "\"x'"},  // quotes that do not pair stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mem.ReadString("s", c.Key, "?"), c.Mem) << c.Key;
    EXPECT_EQ(ini.ReadString("s", c.Key, "?"), c.Ini) << c.Key;
  }
  TStringList values;
  // The same trimming applies to the values listed here, and each line is put together again as
  // name=value without the blanks of the file.
  ini.ReadSectionValues("s", &values);
  EXPECT_EQ(Lines(values), (std::vector<String>{"a= entre guillemets ", "b=espacé"_a, "c=x", "d=\"x'"}));
}

TEST_F(IniFileTest, TypedValues) {
  WriteRaw(
      "[n]\r\ndec=42\r\nneg=-7\r\nhex=0x1F\r\ndollar=$ff\r\nbad=abc\r\nempty=\r\ntail=12abc\r\n"
      "[b]\r\nzero=0\r\none=1\r\nminus=-1\r\ntwo=2\r\nword=oui\r\n"
      "[f]\r\ncomma=1,5\r\ndot=1.5\r\n");
  TMemIniFile ini(Path);
  // Both hexadecimal forms are read: 0x1F is 16 + 15 = 31 and $ff is 15 * 16 + 15 = 255. Text that
  // is not a number as a whole, such as 12abc, gives the default and not 12; so do an empty value
  // and a missing key.
  const struct { const char* Key; int Expected; } integers[] = {
      {"dec", 42}, {"neg", -7}, {"hex", 31}, {"dollar", 255}, {"bad", 99}, {"empty", 99}, {"tail", 99}, {"none", 99},
  };
  for (const auto& c : integers) EXPECT_EQ(ini.ReadInteger("n", c.Key, 99), c.Expected) << c.Key;

  // Any number but 0 counts as true, as -1 and 2 show. The defaults of the numbers are the
  // opposite of what is expected, so a default returned by mistake would fail. "word" is asked
  // with both defaults, because text that is no number has to return the one given.
  const struct { const char* Key; bool Default; bool Expected; } booleans[] = {
      {"zero", true, false}, {"one", false, true}, {"minus", false, true},
      {"two", false, true},  {"word", true, true}, {"word", false, false},
  };
  for (const auto& c : booleans) EXPECT_EQ(ini.ReadBool("b", c.Key, c.Default), c.Expected) << c.Key;

  // ReadFloat and WriteFloat follow this global setting. With a decimal comma "1,5" is read as
  // 1.5, "1.5" is refused in favour of the default, and 0.25 is written as "0,25".
  FormatSettings = TFormatSettings::French();
  EXPECT_DOUBLE_EQ(ini.ReadFloat("f", "comma", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("f", "dot", -1), -1);  // not a number with a decimal comma

  ini.WriteBool("b", "zero", true);
  ini.WriteBool("b", "one", false);
  // The smallest int, written as a subtraction because 2147483648 alone does not fit in an int.
  ini.WriteInteger("n", "neg", -2147483647 - 1);
  ini.WriteFloat("f", "dot", 0.25);
  EXPECT_EQ(ini.ReadString("b", "zero", ""), "1");
  EXPECT_EQ(ini.ReadString("b", "one", ""), "0");
  EXPECT_EQ(ini.ReadInteger("n", "neg", 0), -2147483647 - 1);
  EXPECT_EQ(ini.ReadString("f", "dot", ""), "0,25");
}

TEST_F(IniFileTest, SectionsKeysAndErasing) {
  for (bool memory : {true, false}) {
    SCOPED_TRACE(memory ? "TMemIniFile" : "TIniFile");
    // Written again for each class, as the end of the loop body changes the file.
    WriteRaw(
        "[a]\r\nk1=1\r\n; note de a\r\nK2=2\r\n\r\n"
        "[vide]\r\n\r\n"
        "[b]\r\nk=3\r\n\r\n"
        "[A]\r\nk9=9\r\n");  // a second header of the same section is not read
    std::unique_ptr<TCustomIniFile> ini;
    if (memory) ini = std::make_unique<TMemIniFile>(Path); else ini = std::make_unique<TIniFile>(Path);

    TStringList list;
    list.Add("stale");
    ini->ReadSections(&list);
    // A name comes once, at the place and in the spelling of its first header, so [A] adds
    // nothing. An empty section is listed here, although SectionExists below says false for it.
    EXPECT_EQ(Lines(list), (std::vector<String>{"a", "vide", "b"}));
    ini->ReadSection("A", &list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"k1", "K2"}));
    ini->ReadSectionValues("a", &list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"k1=1", "K2=2"}));
    EXPECT_TRUE(ini->SectionExists("a"));
    EXPECT_FALSE(ini->SectionExists("vide"));  // no key
    EXPECT_TRUE(ini->ValueExists("a", "k2"));
    EXPECT_FALSE(ini->ValueExists("a", "k3"));

    // The key is found without regard to case, and only its own line goes: the comment below it
    // stays.
    ini->DeleteKey("a", "K1");
    // Erasing takes the header, the keys and the empty line after them. A name that is not there,
    // as in the next call, changes nothing and does not raise.
    ini->EraseSection("B");
    ini->EraseSection("inconnue");
    ini->UpdateFile();
    EXPECT_EQ(ReadRaw(), "[a]\r\n; note de a\r\nK2=2\r\n\r\n[vide]\r\n\r\n[A]\r\nk9=9\r\n");
  }
}

TEST_F(IniFileTest, LinesEndingInAnyWayAreRead) {
  // Mixes the three line ends: "\n", a lone "\r" and "\r\n". The key before the first header
  // belongs to no section, so it is not listed, but it must survive a save.
  WriteRaw("orphelin=1\n[s]\rk=v\r\nl=w\nm=x");  // no line end at the very end
  TMemIniFile ini(Path);
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"s"}));
  ini.ReadSectionValues("s", &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{"k=v", "l=w", "m=x"}));
  // The file is written although no value was changed: each line now ends in "\r\n", the last one
  // included.
  ini.UpdateFile();
  EXPECT_EQ(ReadRaw(), "orphelin=1\r\n[s]\r\nk=v\r\nl=w\r\nm=x\r\n");
}

// The bytes Notepad saves for a text: UTF-8 or UTF-16 (little or big endian) behind its
// byte-order mark.
String Utf8WithMark(const String& Ansi) { return "\xEF\xBB\xBF" + AnsiToUtf8(Ansi); }
String Utf16WithMark(const String& Ansi, bool BigEndian) {
  String bytes = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : AnsiToWide(Ansi)) {
    // Splits each 16-bit unit into its two bytes. Œ is U+0152, so low is 0x52 and high is 0x01:
    // the little-endian file holds 52 01, the big-endian one 01 52.
    char low = char(unit & 0xFF), high = char(unit >> 8);
    // The braces build the string from the two characters themselves, so the zero high byte of a
    // plain letter such as n (00 6E) is kept and does not end the text.
    bytes += BigEndian ? String{high, low} : String{low, high};
  }
  return bytes;
}

TEST_F(IniFileTest, FilesWithAByteOrderMarkAreReadAsTheirText) {
  const String text = "[parametres]\r\nnom=Lefèvre\r\norganisme=Œuvre des étangs\r\n"_a;
  const struct {
    const char* Name;
    String Bytes;
  } Cases[] = {
      {"UTF-8", Utf8WithMark(text)},
      {"UTF-16 little endian", Utf16WithMark(text, false)},
      {"UTF-16 big endian", Utf16WithMark(text, true)},
  };
  for (const auto& Case : Cases) {
    WriteRaw(Case.Bytes);
    TMemIniFile memIni(Path);
    EXPECT_EQ(memIni.ReadString("parametres", "nom", "?"), "Lefèvre"_a) << Case.Name;
    EXPECT_EQ(memIni.ReadString("parametres", "organisme", "?"), "Œuvre des étangs"_a) << Case.Name;
    // Made before memIni saves, so this object also has to decode the mark and the encoding by
    // itself.
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("parametres", "nom", "?"), "Lefèvre"_a) << Case.Name;
    // Written back, the file is the program's own code page.
    memIni.WriteString("parametres", "nom", "Dupont");
    memIni.UpdateFile();
    // The saved file starts with "[": the byte-order mark is gone along with the encoding it
    // announced.
    EXPECT_EQ(ReadRaw(), "[parametres]\r\nnom=Dupont\r\norganisme=Œuvre des étangs\r\n"_a) << Case.Name;
  }
}

TEST_F(IniFileTest, WriteIntoAMissingFolderRaisesAndLeavesNothing) {
  const String folder = Folder + "\\absent";
  const String file = folder + "\\velbor.ini";
  TIniFile ini(file);
  // A try block is used instead of EXPECT_THROW because the message is checked too: it has to hold
  // the full path and the French text.
  try {
    ini.WriteString("parametres", "nom", "X");
    FAIL() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message.find(file), String::npos) << e.Message;
    EXPECT_NE(e.Message.find("Impossible d'écrire"_a), String::npos) << e.Message;
  }
  TMemIniFile mem(file);
  // In a TMemIniFile the same write succeeds, as it only touches memory; the error comes with
  // UpdateFile.
  mem.WriteString("parametres", "nom", "X");
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
  EXPECT_FALSE(OsPort::DirectoryExists(folder));
  // Neither attempt may create the missing folder or leave a temporary file beside it.
  EXPECT_EQ(OsPort::ListFolder(Folder, "*"), std::vector<String>{});
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
  WriteRaw(kSettings);
  // The temporary file cannot be made: a folder holds its name.
  ASSERT_TRUE(OsPort::CreateDirectory(Path + ".~tmp"));
  TIniFile ini(Path);
  // The new text goes to the temporary file first, and the target is replaced only afterwards. A
  // failure at the first step therefore leaves the old bytes untouched, as the next line checks.
  EXPECT_THROW(ini.WriteString("parametres", "nom", "Durand"), EIniFileException);
  EXPECT_EQ(ReadRaw(), kSettings);
  ASSERT_TRUE(OsPort::RemoveDirectory(Path + ".~tmp"));

  // The target cannot be replaced: it is a folder. The temporary file is removed.
  const String folderTarget = Folder + "\\dossier.ini";
  ASSERT_TRUE(OsPort::CreateDirectory(folderTarget));
  // Reading a folder as a file does not raise here; the error is expected from UpdateFile alone.
  TMemIniFile mem(folderTarget);
  mem.WriteString("s", "k", "v");
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
  EXPECT_TRUE(OsPort::DirectoryExists(folderTarget));
  // Here the temporary file could be made and only the replacement fails, so the save has to clean
  // up before it raises.
  EXPECT_FALSE(OsPort::FileExists(folderTarget + ".~tmp"));
}

TEST_F(IniFileTest, NamesAndValuesThatWouldWriteOtherLinesAreRefused) {
  // Each row holds one part that would not read back as itself. A line break would start a new
  // line, "]" would end a header early, "=" would end a key early, and ";" or "[" at the start
  // would turn a key into a comment or a header. Blanks at either end of a name are refused as
  // well.
  struct Case {
    const char* Section;
    const char* Ident;
    const char* Value;
    const char* Refused;  // start of the message
  } Cases[] = {
      {"Parametres", "Organisme", "Conservatoire\r\n[Admin]\r\nModeAdministrateur=1", "Valeur de la clé Organisme"},
      {"Parametres", "Organisme", "a\nb", "Valeur"},
      {"Parametres", "Organisme", "a\rb", "Valeur"},
      {"Parametres", "Organisme\r\nModeAdministrateur", "1", "Nom de clé"},
      {"Parametres]\r\n[Admin", "Organisme", "x", "Nom de section"},
      {"", "Organisme", "x", "Nom de section"},
      {" Parametres", "Organisme", "x", "Nom de section"},
      {"Param]etres", "Organisme", "x", "Nom de section"},
      {"Parametres", "", "x", "Nom de clé"},
      {"Parametres", " Organisme", "x", "Nom de clé"},
      {"Parametres ", "Organisme", "x", "Nom de section"},
      {"Parametres", "Organisme\t", "x", "Nom de clé"},
      {"Parametres", "ModeAdministrateur=1", "x", "Nom de clé"},
      {"Parametres", ";Organisme", "x", "Nom de clé"},
      {"Parametres", "[Admin]", "x", "Nom de clé"},
  };
  const String Before = "[Parametres]\r\nOrganisme=ONF\r\nSuivant=1\r\n";
  for (const Case& C : Cases) {
    SCOPED_TRACE(String(C.Section) + " / " + C.Ident + " / " + C.Value);
    // Restored for each row, because the end of the loop body sets Suivant to 2.
    WriteRaw(Before);
    TIniFile ini(Path);
    TMemIniFile mem(Path);
    for (TCustomIniFile* file : {static_cast<TCustomIniFile*>(&ini), static_cast<TCustomIniFile*>(&mem)}) {
      try {
        // Both classes must refuse in WriteString itself; a TMemIniFile must not wait for
        // UpdateFile, when the bad line would already be in its document.
        file->WriteString(C.Section, C.Ident, C.Value);
        ADD_FAILURE() << "written";
      } catch (const EIniFileException& e) {
        // rfind from position 0 asks whether the message starts with the text. The table is in
        // UTF-8 and the message in the program's code page, so the text is converted before it is
        // compared.
        EXPECT_EQ(e.Message.rfind(Utf8ToAnsi(C.Refused), 0), 0u) << e.Message;
      }
    }
    mem.WriteString("Parametres", "Suivant", "2");  // the document is still whole
    mem.UpdateFile();
    // Organisme still has its old value, so a refused write leaves no partial change behind in
    // memory either.
    EXPECT_EQ(ReadRaw(), "[Parametres]\r\nOrganisme=ONF\r\nSuivant=2\r\n");
    TStringList sections;
    ini.ReadSections(&sections);
    EXPECT_EQ(Lines(sections), std::vector<String>{"Parametres"});
  }
  // Blanks inside names, and around values, read back as written.
  TMemIniFile mem(Path);
  mem.WriteString("Mes paramètres"_a, "Nom complet", "  deux mots ");
  mem.UpdateFile();
  TMemIniFile again(Path);
  // Read through a TMemIniFile on purpose: a TIniFile would trim the blanks around the value.
  EXPECT_EQ(again.ReadString("Mes paramètres"_a, "Nom complet", ""), "  deux mots ");
}

// A name written twice is one section: the first is read and written, and erasing the name takes
// every section of it, in a TMemIniFile as in a TIniFile. Names match as the text order folds case,
// accented letters too.
TEST_F(IniFileTest, ASectionWrittenTwiceIsReadAndWrittenInItsFirstAndErasedWhole) {
  // Each name has two headers that differ only in case, and j and y stand only in the second ones,
  // so a search that went on past the first section would find them.
  const String text = "[Été]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n\r\n[ÉTÉ]\r\nk=2\r\nj=3\r\n\r\n[b]\r\ny=2\r\n"_a;
  for (bool memory : {true, false}) {
    SCOPED_TRACE(memory ? "TMemIniFile" : "TIniFile");
    WriteRaw(text);
    std::unique_ptr<TCustomIniFile> ini;
    if (memory) ini = std::make_unique<TMemIniFile>(Path); else ini = std::make_unique<TIniFile>(Path);
    EXPECT_EQ(ini->ReadString("été"_a, "k", ""), "1");
    EXPECT_EQ(ini->ReadString("Été"_a, "j", "absent"), "absent");
    EXPECT_FALSE(ini->ValueExists("ÉTÉ"_a, "j"));
    EXPECT_FALSE(ini->ValueExists("b", "y"));
    EXPECT_TRUE(ini->SectionExists("b"));
    TStringList list;
    ini->ReadSections(&list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"Été"_a, "B"}));
    ini->ReadSectionValues("ÉTÉ"_a, &list);
    EXPECT_EQ(Lines(list), std::vector<String>{"k=1"});

    // j is added to the first section although the second already has one. The deletion of k
    // likewise touches the first only, so k=2 and j=3 stay in the file.
    ini->WriteString("ÉTÉ"_a, "j", "4");
    ini->DeleteKey("été"_a, "k");
    ini->UpdateFile();
    EXPECT_EQ(ReadRaw(), "[Été]\r\nj=4\r\n\r\n[B]\r\nx=1\r\n\r\n[ÉTÉ]\r\nk=2\r\nj=3\r\n\r\n[b]\r\ny=2\r\n"_a);

    ini->EraseSection("été"_a);
    // With only the first section erased, the second would now answer "2" here.
    EXPECT_EQ(ini->ReadString("Été"_a, "k", "absent"), "absent");
    // The section is made anew at the end, in the spelling of this call, so it now comes after B
    // in the list.
    ini->WriteString("été"_a, "n", "5");
    EXPECT_EQ(ini->ReadString("ÉTÉ"_a, "n", ""), "5");
    ini->ReadSections(&list);
    EXPECT_EQ(Lines(list), (std::vector<String>{"B", "été"_a}));
    ini->UpdateFile();
    EXPECT_EQ(ReadRaw(), "[B]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n\r\n[été]\r\nn=5\r\n"_a);
  }
}

// The sections are found through an index kept as the document changes: after each change of a
// long run of writes, erasures and deletions (names differing by case and accents), the document
// answers every question as the same text read afresh does; a copy answers as its original, and
// changing it leaves the original as it was.
TEST(IniDocument, AnswersAfterEachChangeAsItsTextReadAfresh) {
  // Names that are equal but for case have to meet in one section or key, while "ete" stays apart
  // from "Été". A small set makes the random steps hit the same names again and again.
  const String sections[] = {"a", "A", "b", "Été"_a, "ÉTÉ"_a, "ete", "c.d", "Bar0.ItemLink1"};
  const String keys[] = {"k", "K", "j", "clé"_a, "CLÉ"_a};
  // Compares text, section names, keys and values, and returns a result that says which of them
  // differs first.
  auto same = [&](const TIniDocument& Document, const TIniDocument& Reference) {
    if (Document.SaveText() != Reference.SaveText()) return ::testing::AssertionFailure() << "text";
    if (Document.SectionNames() != Reference.SectionNames()) return ::testing::AssertionFailure() << "section names";
    for (const String& section : sections) {
      if (Document.Keys(section) != Reference.Keys(section)) return ::testing::AssertionFailure() << "keys of " << section;
      for (const String& key : keys) {
        const String* found = Document.Find(section, key);
        const String* expected = Reference.Find(section, key);
        // Compares whether both are null first; after that, found alone tells whether both
        // pointers can be read.
        if ((found == nullptr) != (expected == nullptr) || (found && *found != *expected))
          return ::testing::AssertionFailure() << section << " / " << key;
      }
    }
    return ::testing::AssertionSuccess();
  };
  TIniDocument document;
  // The start already holds a name written twice and an empty section, so the first steps meet
  // both cases.
  document.LoadText("; tête\r\n[a]\r\nk=0\r\n[ete]\r\n[A]\r\nj=1\r\n"_a);
  // The fixed seed gives the same numbers on each run, so a step that fails can be reached again.
  std::mt19937 random(124);
  auto pick = [&](const auto& Names) { return Names[random() % std::size(Names)]; };
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    // Half of the steps write, a quarter erase a section and a quarter delete a key, so the
    // document both grows and shrinks.
    switch (random() % 4) {
      case 0:
      // The step number is the value, so a value left from an earlier write cannot pass for the
      // new one.
      case 1: document.Set(pick(sections), pick(keys), IntToStr(step)); break;
      case 2: document.EraseSection(pick(sections)); break;
      default: document.DeleteKey(pick(sections), pick(keys)); break;
    }
    TIniDocument afresh;
    afresh.LoadText(document.SaveText());
    ASSERT_TRUE(same(document, afresh));
    if (step % 100 == 0) {
      TIniDocument copy(document);
      ASSERT_TRUE(same(copy, afresh));
      // Changing the copy and comparing the original again shows that they share neither text nor
      // index.
      copy.Set("copie", "k", "1");
      copy.EraseSection(pick(sections));
      ASSERT_TRUE(same(document, afresh));
      // Assignment over a copy that has since changed must replace its index together with its
      // text.
      copy = document;
      ASSERT_TRUE(same(copy, afresh));
    }
  }
}

TEST(IniFilePlace, BareNameLivesInTheWindowsFolder) {
  // Empty when the variable is not set; the expected path below then is the bare name. Under Wine
  // it has to be set, so that the real case is tested there.
  String windows = OsPort::GetEnvironmentVariable("windir");
#ifdef __WINE__
  ASSERT_FALSE(windows.empty());
#endif
  TIniFile bare("grilles.ini");
  EXPECT_EQ(bare.FileName(), "grilles.ini");
  // With windir at C:\windows the path is C:\windows\grilles.ini, while FileName stays as it was
  // given. A name that has a folder in it, even a relative one, is left alone.
  EXPECT_EQ(bare.Path(), windows.empty() ? String("grilles.ini") : IncludeTrailingPathDelimiter(windows) + "grilles.ini");
  TIniFile relative("sous\\grilles.ini");
  EXPECT_EQ(relative.Path(), "sous\\grilles.ini");
}

}  // namespace
