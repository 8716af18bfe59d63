// Tests of the exchange file format: golden bytes of the writer, the trailer check, field taking
// and the value encodings.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <random>

#include "ExchangeFile.h"
#include "FormatSettings.h"
#include "OsPort.h"

using namespace Exchange;

namespace {

// The four header lines expected of a writer built with the inventory kind, this path and this
// date. The path and date in the DEB line must change together with the constructor's arguments in
// the test that compares against it.
const char* const Header =
    "DEC|,5  11 \r\n"
    "EMT|27419035500048|1|VIRQ|||||Lyon|69|Service des zones humides|\r\n"
    "DES|27419035500048|1|||||||||\r\n"
    "DEB|INVZH|C:\\x\\a.uzh|2004/03/12||1.0||||||||2002-1|\r\n";

// The trailer's count includes the header and the trailer itself: 4 + 2 + 1 = 7. An empty value
// still gets its closing bar, and nothing follows the last bar of the file.
TEST(ExchangeWriter, WritesHeaderRecordsAndTrailerWithoutLineEnd) {
  TExchangeWriter w(KindInventory, "C:\\x\\a.uzh", EncodeDate(2004, 3, 12));
  w.AddRecord("AZH", {"073ASTERS0001", "Lac \xE9t\xE9"});
  w.AddRecord("CMZ", {"073ASTERS0001", ""});
  EXPECT_EQ(w.Contents(), String(Header) +
                              "AZH|073ASTERS0001|Lac \xE9t\xE9|\r\n"
                              "CMZ|073ASTERS0001||\r\n"
                              "FIN|INVZH|7|");
}

// LF, CR and CR LF inside a value each become one CR LF, so this record takes four lines and the
// count is 4 + 4 + 1 = 9. SplitLines must find the same nine, or the trailer would not match.
TEST(ExchangeWriter, MultiLineValueCountsEachPhysicalLineWithCrLf) {
  TExchangeWriter w(KindDictionary, "p", EncodeDate(2004, 3, 12));
  w.AddRecord("ZHI", {"A", "un\ndeux\rtrois\r\nquatre"});
  String all = w.Contents();
  EXPECT_NE(all.find("ZHI|A|un\r\ndeux\r\ntrois\r\nquatre|\r\nFIN|REFZH|9|"), String::npos) << all;
  std::vector<String> lines = SplitLines(all);
  EXPECT_EQ(lines.size(), 9u);
  EXPECT_TRUE(TrailerMatches(lines, KindDictionary));
}

TEST(ExchangeWriter, DateSeparatorComesFromTheLocale) {
  // This setting is global. It is put back before the check, so that the other tests keep the
  // French one, and before Contents is called, which shows that the writer takes the separator
  // when it is built.
  FormatSettings.DateSeparator = '-';
  TExchangeWriter w(KindInventory, "p", EncodeDate(2004, 3, 12));
  FormatSettings = TFormatSettings::French();
  EXPECT_NE(w.Contents().find("|p|2004-03-12||1.0|"), String::npos);
}

// The refusal names the place, the field and the characters where the value goes wrong, so that
// the operator finds them in a long memo.
TEST(ExchangeWriter, RefusesValuesTheFormatCannotCarry) {
  struct Case { String Value; String Expected; };
  // The value with code 0 is given its length, 13, because the zero would otherwise end the text.
  // A long value is quoted with 20 characters on each side of the fault, and its line breaks are
  // shown as spaces. A continuation line that opens with a record code and a bar is refused in any
  // letter case, since a reader would start a new record there.
  const Case cases[] = {
      {"Etang\x1B" "Noir", "champ 2 : le caract\xE8re de contr\xF4le de code 27 ne peut pas \xEAtre transmis"},
      {String("073ASTE\0S0002", 13), "de code 0 "},
      // Bytes the code page leaves undefined read back as C1 control characters.
      {"Etang\x81Noir", "de code 129 "},
      {"Etang\x9D" "Noir", "de code 157 "},
      {"a|b", "champ 2 : le caract\xE8re \"|\" ne peut pas \xEAtre transmis (\"a|b\")"},
      {"Le marais est born\xE9 au nord par la route|d\xE9partementale 991 et au sud par le canal",
       "transmis (\"...au nord par la route|d\xE9partementale 991 e...\")"},
      {"Vue du sud\r\nacc\xE8s | parking", "transmis (\"Vue du sud acc\xE8s | parking\")"},
      {"ligne\r\nZHI|faux", "\"ZHI|\", qui serait lue comme un nouvel enregistrement (\"ligne ZHI|faux\")"},
      {"ligne\nzhi|faux", "zhi|"},
      {"ligne\r\nAZH|faux", "AZH|"},
      {"ligne\r\nfin|INVZH", "fin|"},
      {"ligne\r\n003|x", "003|"},
  };
  for (const Case& c : cases) {
    TExchangeWriter w(KindInventory, "p", EncodeDate(2004, 3, 12));
    try {
      // The third argument says where the value comes from, and the message must repeat it.
      w.AddRecord("ZHI", {"073X", c.Value}, "Zone humide 073X, ZH_NOM");
      ADD_FAILURE() << "accepted " << AnsiToUtf8(c.Value);
    } catch (const EExchangeValue& E) {
      EXPECT_NE(E.Message.find("Zone humide 073X, ZH_NOM"), String::npos) << E.Message;
      EXPECT_NE(E.Message.find(c.Expected), String::npos) << AnsiToUtf8(E.Message);
    }
  }
  TExchangeWriter w(KindInventory, "p", EncodeDate(2004, 3, 12));
  // Without a bar right after the three letters, the line cannot be taken for a record start and
  // is accepted.
  EXPECT_NO_THROW(w.AddRecord("ZHI", {"073X", "ligne\r\nZHIX suite"}));
  EXPECT_NO_THROW(w.AddRecord("ZHI", {"073X", "colonne\tsuivante"})) << "a tab is text";
}

TEST(ExchangeWriter, SaveReplacesTargetOnlyAtTheEnd) {
  String folder = OsPort::TempFolder();
  String target = folder + "velbor_exchange_save.uzh";
  WriteFileBytes(target, "ancien");
  TExchangeWriter w(KindInventory, target, EncodeDate(2004, 3, 12));
  // The bytes go to "<target>2" first, which then takes the target's place, so that name must be
  // gone afterwards.
  w.SaveToFile(target, target);
  EXPECT_EQ(ReadFileBytes(target), w.Contents());
  EXPECT_FALSE(OsPort::FileExists(target + "2"));
  OsPort::DeleteFile(target);
}

// A save that the disk cuts short (the process's file-size limit stands in for a full disk) keeps
// the old file and says why it stopped.
TEST(ExchangeWriter, ASaveCutShortKeepsTheOldFileAndSaysWhy) {
  // A random part in the name keeps two runs at the same time from sharing the file.
  const String target = OsPort::TempFolder() + "velbor_exchange_cut_" + std::to_string(std::random_device()()) + ".uzh";
  WriteFileBytes(target, "ancien");
  TExchangeWriter w(KindInventory, target, EncodeDate(2004, 3, 12));
  // Each record takes 62 bytes, so a hundred make about 6 KB, well past the limit of 1024 set
  // below.
  for (int i = 0; i < 100; ++i) w.AddRecord("AZH", {"073ASTERS0001", "Un nom assez long pour remplir le fichier"});
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that SaveToFile can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered, because a process without privileges may raise it again but
  // not the hard one.
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  String message;
  try {
    w.SaveToFile(target, target);
  } catch (const Exception& E) {
    message = E.Message;
  }
  // The limit and the signal are put back before the checks, so that a failed check cannot leave
  // them to the tests that follow.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_NE(message.find(target + "2 : "), String::npos) << "the reason follows the file: " << message;
  EXPECT_EQ(ReadFileBytes(target), "ancien");
  EXPECT_FALSE(OsPort::FileExists(target + "2"));
  OsPort::DeleteFile(target);
}

// CR LF counts as one break and an empty line in the middle is kept, as the trailer's count needs.
// A break at the very end adds no line.
TEST(ExchangeReader, SplitLinesAcceptsEveryBreakAndNoEmptyLastLine) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<String>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), (std::vector<String>{"a"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<String>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(ExchangeReader, TrailerCheck) {
  TExchangeWriter w(KindInventory, "p", EncodeDate(2004, 3, 12));
  w.AddRecord("AZH", {"A", "B"});
  // Six lines, closed by "FIN|INVZH|6|". Cutting three characters removes the count and both its
  // bars, and a record put in front makes seven lines. A count that is not a number must answer
  // false, not throw.
  String good = w.Contents();
  struct Case { String Bytes; String Kind; bool Ok; const char* What; };
  const Case cases[] = {
      {good, KindInventory, true, "as written"},
      {good + "\r\n", KindInventory, true, "CR LF after the trailer"},
      {good, KindDictionary, false, "other kind"},
      {good.substr(0, good.size() - 3), KindInventory, false, "cut last line"},
      {"AZH|A|B|\r\n" + good, KindInventory, false, "one line more than announced"},
      {String(Header) + "FIN|INVZH|x|", KindInventory, false, "count not a number"},
      {"", KindInventory, false, "empty file"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrailerMatches(SplitLines(c.Bytes), c.Kind), c.Ok) << c.What;
}

// The first call skips the record's type. A last field without a closing bar is still given, and
// any call past the end answers an empty text, so a short record can be read like a full one.
TEST(ExchangeReader, FieldsAreTakenLeftToRightMissingOnesEmpty) {
  const String record = "HFZ|073A|2004/03/12|ligne1\x1Bligne2|dernier";
  TExchangeFields f(record);
  EXPECT_EQ(f.Next(), "073A");
  EXPECT_EQ(f.Next(), "2004/03/12");
  EXPECT_EQ(f.Next(), "ligne1\x1Bligne2");
  EXPECT_EQ(f.Next(), "dernier");
  EXPECT_EQ(f.Next(), "");

  const String main = "ZHI|a\x1B" "b|c\x1B" "d|";
  // With the second argument true, an ESC in a field is turned into a CR LF, except in the first
  // field, the code. Without it, as above, the ESC stays.
  TExchangeFields g(main, true);
  EXPECT_EQ(g.Next(), "a\x1B" "b") << "the code keeps its ESC";
  EXPECT_EQ(g.Next(), "c\r\nd");
  EXPECT_EQ(g.Next(), "");
  EXPECT_EQ(g.Next(), "");

  const String bare = "ZHI";  // no field at all
  TExchangeFields h(bare);
  EXPECT_EQ(h.Next(), "");
}

// Only "1" and the words for true, in any letter case, count as true. All other texts here are
// false without an error, even "1 " with its space.
TEST(ExchangeValues, Booleans) {
  for (const char* t : {"vrai", "True", "1", "VRAI"}) EXPECT_TRUE(TexteVersBooleen(t)) << t;
  for (const char* t : {"oui", "0", "2", "", "1 "}) EXPECT_FALSE(TexteVersBooleen(t)) << t;
  EXPECT_EQ(BooleenVersTexte(true), "1");
  EXPECT_EQ(BooleenVersTexte(false), "0");
}

TEST(ExchangeValues, DatesAndNumbers) {
  EXPECT_EQ(DateVersTexte(EncodeDate(2004, 3, 12)), "2004/03/12");
  EXPECT_EQ(TexteVersDate("2004/03/12"), EncodeDate(2004, 3, 12));
  // Either separator is read, whatever the one used for writing. A month 13 or a letter among the
  // digits throws.
  EXPECT_EQ(TexteVersDate("2004-03-12"), EncodeDate(2004, 3, 12));
  EXPECT_THROW(TexteVersDate("2004/13/12"), EConvertError);
  EXPECT_THROW(TexteVersDate("20x4/03/12"), EConvertError);
  EXPECT_EQ(NombreVersTexte(12), "12");
  EXPECT_EQ(NombreVersTexte(0.25), "0,25");
  EXPECT_EQ(NombreVersTexte(Arrondi(1.23455, 4)), "1,2346");
  // A half goes to the even digit: 2.5 gives 2, and 1.23455 to four places gives 1,2346.
  EXPECT_EQ(NombreVersTexte(Arrondi(2.5, 0)), "2");
}

// Every record start ignores letter case, the main record's too: a line in small letters is a
// record of its own, which the import then refuses, never a line of the record before it.
TEST(ExchangeValues, RecordStartsIgnoreCase) {
  EXPECT_TRUE(IsDataStart("azh|"));
  EXPECT_TRUE(IsHeaderStart("Fin|"));
  // The main record is in a class of its own, so IsDataStart answers no for it, while
  // IsRecordStart covers it. In each class the bar is part of the start, and a text as short as
  // "ZH" is simply not one.
  EXPECT_FALSE(IsDataStart("ZHI|"));
  EXPECT_FALSE(IsDataStart("AZH "));
  EXPECT_TRUE(IsMainStart("ZHI|"));
  EXPECT_TRUE(IsMainStart("zhI|"));
  EXPECT_FALSE(IsMainStart("ZHI "));
  EXPECT_FALSE(IsMainStart("ZH"));
  EXPECT_TRUE(IsRecordStart("ZHI|x"));
  EXPECT_TRUE(IsRecordStart("zhi|x"));
}

}  // namespace
