// Tests of TStrings/TStringList: text forms, name=value lines, lookup in the text order, sorted
// lists and duplicates, change events, owned objects, streams and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exceptions.h"
#include "OsPort.h"
#include "Streams.h"
#include "Strings.h"
#include "TextOrder.h"

namespace {

using Lines = std::vector<String>;

// Reads the list through Count and operator[] instead of Text, so one EXPECT_EQ on the result
// checks the lines, their number and their order without relying on the text forms under test.
Lines LinesOf(const TStrings& L) {
  Lines Result;
  for (int I = 0; I < L.Count(); ++I) Result.push_back(L[I]);
  return Result;
}

// Clears first, so a test can fill the same list twice. The lines go in one by one through Add, so
// they stay in the given order only while the list is unsorted.
void Fill(TStrings& L, const Lines& Items) {
  L.Clear();
  for (const String& S : Items) L.Add(S);
}

// ---- Text, CommaText, DelimitedText --------------------------------------------------------

TEST(TStringsText, GetterEndsEveryLineWithCrLf) {
  struct Case {
    Lines Items;
    String Text;
  };
  // No line and one empty line must stay apart: the first gives an empty text, the second a lone
  // line break.
  const Case Cases[] = {
      {{}, ""},
      {{""}, "\r\n"},
      {{"a"}, "a\r\n"},
      {{"un", "", "trois"}, "un\r\n\r\ntrois\r\n"},
  };
  for (const Case& K : Cases) {
    TStringList L;
    Fill(L, K.Items);
    EXPECT_EQ(L.Text(), K.Text);
  }
}

TEST(TStringsText, SetterSplitsOnCrLfCrOrLf) {
  struct Case {
    String Text;
    Lines Items;
  };
  const Case Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},   // the final line break closes the last line only
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},    // LF then CR: two breaks
      {"\r\n", {""}},
      {"x\r\n\r\n", {"x", ""}},
      {"d\xE9j\xE0 vu", {"d\xE9j\xE0 vu"}},  // 1252 bytes pass unchanged
  };
  for (const Case& K : Cases) {
    TStringList L;
    // The line put in beforehand must be gone after SetText. In the first row, where the text is
    // empty, this shows that setting an empty text empties the list.
    L.Add("old");
    L.SetText(K.Text);
    EXPECT_EQ(LinesOf(L), K.Items) << "text: " << K.Text;
  }
}

TEST(TStringsText, CommaTextQuotesWhatWouldSplit) {
  struct Case {
    Lines Items;
    String Comma;
  };
  // A quote inside an item is enough to have it quoted, and is doubled there: dit "oui" becomes
  // "dit ""oui""" with the outer pair. An empty item between two others needs no quotes, because
  // the commas around it already mark its place.
  const Case Cases[] = {
      {{}, ""},
      {{""}, "\"\""},  // one empty item still reads back as one item
      {{"a", "b", "c"}, "a,b,c"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"dit \"oui\""}, "\"dit \"\"oui\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"a", "", "b"}, "a,,b"},
      {{"a'b", "\xE9t\xE9"}, "a'b,\xE9t\xE9"},
  };
  for (const Case& K : Cases) {
    TStringList L;
    Fill(L, K.Items);
    EXPECT_EQ(L.CommaText(), K.Comma);
    // And it reads back to the same items.
    TStringList Back;
    Back.SetCommaText(L.CommaText());
    EXPECT_EQ(LinesOf(Back), K.Items) << "comma text: " << K.Comma;
  }
}

TEST(TStringsText, CommaTextSetterSplitsOnCommasAndBlanks) {
  struct Case {
    String Comma;
    Lines Items;
  };
  // Blanks around a comma or at the ends add no items, but each comma separates two items even if
  // one is empty: "a," gives two items and "a,,b" three. Inside quotes a doubled quote stands for
  // one quote and blanks are plain text, so the eighth row is a single item.
  const Case Cases[] = {
      {"a,b", {"a", "b"}},
      {"a b", {"a", "b"}},          // unquoted blanks separate items
      {"  a , b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},            // a trailing comma closes an empty item
      {",a", {"", "a"}},
      {"\"a b\",c", {"a b", "c"}},
      {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
      {"\"open", {"open"}},         // an unclosed quote runs to the end
      {"\"a\"b", {"a", "b"}},       // text after the closing quote starts a new item
      {"", {}},
  };
  for (const Case& K : Cases) {
    TStringList L;
    L.SetCommaText(K.Comma);
    EXPECT_EQ(LinesOf(L), K.Items) << "comma text: " << K.Comma;
  }
}

TEST(TStringsText, DelimitedTextUsesDelimiterQuoteAndStrictness) {
  struct Case {
    char Delimiter;
    char Quote;
    bool Strict;
    String Text;
    Lines Items;
    String Back;  // what the items read back as
  };
  // The first two rows differ in strictness. Without it a blank splits too, so "b c" gives two
  // items, and the text read back has a delimiter where the blank was. With it a blank is plain
  // text even after a delimiter: " d" keeps its leading blank and is written back without quotes.
  const Case Cases[] = {
      {';', '"', false, "a;b c;d", {"a", "b", "c", "d"}, "a;b;c;d"},
      {';', '"', true, "a;b c; d", {"a", "b c", " d"}, "a;b c; d"},
      {';', '\'', true, "'x;y';z", {"x;y", "z"}, "'x;y';z"},
      {'|', '"', true, "a,b|\"c|d\"", {"a,b", "c|d"}, "a,b|\"c|d\""},
      {'\t', '"', true, "Nom\tPr\xE9nom\t", {"Nom", "Pr\xE9nom", ""}, "Nom\tPr\xE9nom\t"},
  };
  for (const Case& K : Cases) {
    TStringList L;
    // The separators must be set before the text, since SetDelimitedText splits with the values
    // the list holds at that moment. DelimitedText then writes with the same ones.
    L.Delimiter = K.Delimiter;
    L.QuoteChar = K.Quote;
    L.StrictDelimiter = K.Strict;
    L.SetDelimitedText(K.Text);
    EXPECT_EQ(LinesOf(L), K.Items) << "text: " << K.Text;
    EXPECT_EQ(L.DelimitedText(), K.Back) << "text: " << K.Text;
    // CommaText ignores the list's own separators.
    TStringList C;
    // C keeps its default separators, so this works only if CommaText quotes for commas whatever
    // L.Delimiter is. The item "a,b" of the fourth row is the telling one: it stands bare in the
    // '|' text but needs quotes here.
    C.SetCommaText(L.CommaText());
    EXPECT_EQ(LinesOf(C), K.Items) << "text: " << K.Text;
  }
}

// ---- name=value lines ----------------------------------------------------------------------

TEST(TStringsValues, NamesValuesAndSetValue) {
  TStringList L;
  // The second line has no separator and so has no name: Names and ValueFromIndex both give an
  // empty string for it, and IndexOfName does not find it by its whole text. Values gives an empty
  // string for "vide" and for "absent" alike; IndexOfName tells them apart with 3 and -1.
  Fill(L, {"Nom=Marais", "sans s\xE9parateur", "Surface=12=ha", "vide="});
  EXPECT_EQ(L.Names(0), "Nom");
  EXPECT_EQ(L.Names(1), "");
  EXPECT_EQ(L.ValueFromIndex(1), "");
  EXPECT_EQ(L.Values("Surface"), "12=ha");  // the first separator splits
  EXPECT_EQ(L.Values("SURFACE"), "12=ha");  // names compare without case
  EXPECT_EQ(L.Values("vide"), "");
  EXPECT_EQ(L.IndexOfName("vide"), 3);
  EXPECT_EQ(L.Values("absent"), "");
  EXPECT_EQ(L.IndexOfName("sans s\xE9parateur"), -1);

  // The replaced line stays at index 0 and "Commune" goes in at index 4. Deleting "Surface" at
  // index 2 then moves "vide=" to 2 and "Commune" to 3, which leaves four lines.
  L.SetValue("nom", "Tourbi\xE8re");  // replaces the line, with the name as given
  L.SetValue("Commune", "Arles");     // appends
  L.SetValue("Surface", "");          // deletes
  EXPECT_EQ(LinesOf(L), (Lines{"nom=Tourbi\xE8re", "sans s\xE9parateur", "vide=", "Commune=Arles"}));
  // Setting an empty value for a name that is not there must not add an "absent=" line.
  L.SetValue("absent", "");
  EXPECT_EQ(L.Count(), 4);

  L.NameValueSeparator = ':';
  L.SetValue("Code", "FR");
  EXPECT_EQ(L[4], "Code:FR");
  EXPECT_EQ(L.Values("Code"), "FR");
}

// ---- lookup, sorting, duplicates -----------------------------------------------------------

TEST(TStringListLookup, IndexOfFollowsTheTextOrderUnlessCaseSensitive) {
  TStringList L;
  // The accented word stands before the plain one on purpose: if accents were ignored, looking up
  // "ecole" would stop at index 1 instead of 2. The literal is cut after \xE9 because a hex escape
  // takes every hex digit that follows, and the "c" of "cole" is one.
  Fill(L, {"fleuve", "\xE9" "cole", "Ecole", "MARAIS"});  // fleuve, école, Ecole, MARAIS
  EXPECT_EQ(L.IndexOf("marais"), 3);
  EXPECT_EQ(L.IndexOf("\xC9" "COLE"), 1);  // ÉCOLE matches école: case never counts
  EXPECT_EQ(L.IndexOf("ecole"), 2);        // accents do count
  EXPECT_EQ(L.IndexOf("lac"), -1);
  // The list is not sorted, so the switch changes how lines compare but not where they stand:
  // "MARAIS" is still at index 3.
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("marais"), -1);
  EXPECT_EQ(L.IndexOf("MARAIS"), 3);
  EXPECT_EQ(L.IndexOf("\xC9" "COLE"), -1);
}

TEST(TStringListLookup, SortedListKeepsTheTextOrderAndFindsByBinarySearch) {
  TStringList L;
  // Sorting is on before the first Add, so each word is placed on arrival and no Sort call is
  // needed.
  L.SetSorted(true);
  for (const char* S : {"fleuve", "\xE9tang", "Zone", "\xE9" "cole", "abri", "Marais"}) L.Add(S);
  EXPECT_EQ(LinesOf(L), (Lines{"abri", "\xE9" "cole", "\xE9tang", "fleuve", "Marais", "Zone"}));

  struct Case {
    String S;
    bool Found;
    int Index;
  };
  // On a miss, Index is the place where the text would be inserted. "etang" sorts after "école"
  // and just before "étang", hence 2; "g" falls between "fleuve" at 3 and "Marais", hence 4; "zzz"
  // goes past the last line, hence 6, the count.
  const Case Cases[] = {
      {"abri", true, 0}, {"ABRI", true, 0}, {"\xC9TANG", true, 2}, {"zone", true, 5},
      {"a", false, 0},   {"etang", false, 2}, {"g", false, 4},     {"zzz", false, 6},
  };
  for (const Case& K : Cases) {
    // Starting from -1, which no row expects, shows up a Find that leaves Index unset on a miss.
    int Index = -1;
    EXPECT_EQ(L.Find(K.S, Index), K.Found) << K.S;
    EXPECT_EQ(Index, K.Index) << K.S;
    EXPECT_EQ(L.IndexOf(K.S), K.Found ? K.Index : -1) << K.S;
  }

  // Case-sensitive: "Marais" and "marais" are two entries, lower case first.
  L.SetCaseSensitive(true);
  // The new line takes index 4, where "Marais" stood, and pushes that one to 5. Without case the
  // two would be equal.
  L.Add("marais");
  EXPECT_EQ(L.IndexOf("marais"), 4);
  EXPECT_EQ(L.IndexOf("Marais"), 5);
}

TEST(TStringListLookup, FindReturnsTheFirstOfEqualLines) {
  TStringList L;
  L.SetSorted(true);
  L.Duplicates = dupAccept;
  // The sorted lines are one "a", three that equal "b" without case, then "c". The middle of the
  // five, index 2, is already a match, so a search that stopped at its first hit could return 2;
  // Find has to go on down to 1.
  for (const char* S : {"b", "a", "B", "c", "b"}) L.Add(S);
  int Index = -1;
  ASSERT_TRUE(L.Find("b", Index));
  EXPECT_EQ(Index, 1);
  EXPECT_EQ(L.Count(), 5);
}

TEST(TStringListLookup, DuplicatesPolicyAppliesToSortedListsOnly) {
  struct Case {
    TDuplicates Policy;
    bool Sorted;
    bool Raises;
    int Count;
  };
  // "LAC" equals "Lac" without case, so the count is 2 where the third line is dropped or refused
  // and 3 where it is taken. An unsorted list takes it even under dupError.
  const Case Cases[] = {
      {dupIgnore, true, false, 2}, {dupAccept, true, false, 3}, {dupError, true, true, 2},
      {dupIgnore, false, false, 3}, {dupError, false, false, 3},
  };
  for (const Case& K : Cases) {
    TStringList L;
    L.Duplicates = K.Policy;
    L.SetSorted(K.Sorted);
    L.Add("Lac");
    L.Add("Mare");
    int Index = -1;
    if (K.Raises) {
      EXPECT_THROW(L.Add("LAC"), EStringListError) << K.Policy;
    } else {
      Index = L.Add("LAC");
    }
    EXPECT_EQ(L.Count(), K.Count) << K.Policy << " sorted " << K.Sorted;
    if (K.Policy == dupIgnore && K.Sorted) {
      EXPECT_EQ(Index, 0);  // the index of the line already there
      EXPECT_EQ(L[0], "Lac");
    }
  }
}

// AddMoved is Add that takes the caller's text: the same index, lines and duplicates policy.
TEST(TStringListLookup, AddMovedAddsAsAddDoes) {
  struct Case {
    TDuplicates Policy;
    bool Sorted;
  };
  // The pair of dupError and a sorted list is left out because Add itself would raise inside the
  // comparison loop; it is checked on its own after the loop.
  const Case Cases[] = {{dupIgnore, true}, {dupAccept, true}, {dupIgnore, false}, {dupError, false}};
  // Longer than a text kept inside the string itself, so that moving it takes its block.
  const String Long = "Tourbière de la Grande Pile et ses abords"_a;
  for (const Case& K : Cases) {
    TStringList Added, Moved;
    // Both lists start with the same lines through Add, so a later difference can come only from
    // AddMoved. "MARE" and Long then meet an equal line already there, which brings the duplicates
    // policy into play.
    for (TStringList* L : {&Added, &Moved}) {
      L->Duplicates = K.Policy;
      L->SetSorted(K.Sorted);
      L->Add("Mare");
      L->Add(Long);
    }
    for (const String& Line : {String("Lac"), String("MARE"), Long}) {
      // AddMoved may empty the text it is given, and Line is still needed for Add and for the
      // failure message, so a copy is handed over.
      String Given = Line;
      EXPECT_EQ(Moved.AddMoved(std::move(Given)), Added.Add(Line)) << Line << " sorted " << K.Sorted;
    }
    EXPECT_EQ(Moved.Text(), Added.Text()) << K.Policy << " sorted " << K.Sorted;
  }
  TStringList Refusing;
  Refusing.Duplicates = dupError;
  Refusing.SetSorted(true);
  Refusing.Add("Lac");
  EXPECT_THROW(Refusing.AddMoved(String("LAC")), EStringListError);
  EXPECT_EQ(Refusing.Count(), 1);
}

TEST(TStringListLookup, SortedListRefusesPositionalChanges) {
  TStringList L;
  L.SetSorted(true);
  L.Add("b");
  L.Add("a");
  EXPECT_THROW(L.Insert(0, "c"), EStringListError);
  EXPECT_THROW(L.Put(0, "c"), EStringListError);
  EXPECT_THROW(L.Move(0, 1), EStringListError);
  // Each refusal must come before the list is touched: no line added, replaced or moved.
  EXPECT_EQ(LinesOf(L), (Lines{"a", "b"}));
  // Unsorting leaves the order; positional changes work again.
  L.SetSorted(false);
  L.Insert(0, "c");
  EXPECT_EQ(LinesOf(L), (Lines{"c", "a", "b"}));
}

TEST(TStringListLookup, SortIsStableAndCustomSortComparesByIndex) {
  TStringList L;
  Fill(L, {"b1", "A", "a", "B", "\xE0"});  // à
  // Sort on the first letter only: equal keys must keep their order.
  L.CustomSort([](TStringList* List, int I1, int I2) {
    // The bytes are compared as unsigned. Where char is signed, à (0xE0) would count as -32 and
    // come before "A" (65); as 224 it comes last, as expected below.
    return int(static_cast<unsigned char>(List->Strings(I1)[0])) -
           int(static_cast<unsigned char>(List->Strings(I2)[0]));
  });
  EXPECT_EQ(LinesOf(L), (Lines{"A", "B", "a", "b1", "\xE0"}));
  Fill(L, {"b", "A", "a", "B"});
  L.Sort();  // "A" and "a" are equal without case: they keep their order
  EXPECT_EQ(LinesOf(L), (Lines{"A", "a", "b", "B"}));
  L.SetSorted(true);
  // Obeyed, this comparison would turn the list round, so an unchanged order shows that the call
  // did nothing.
  L.CustomSort([](TStringList*, int I1, int I2) { return I2 - I1; });  // ignored when sorted
  EXPECT_EQ(LinesOf(L), (Lines{"A", "a", "b", "B"}));
  L.SetCaseSensitive(true);  // re-sorts: lower case first
  EXPECT_EQ(LinesOf(L), (Lines{"a", "A", "b", "B"}));

  // Long enough that an unstable sort would reorder equal lines.
  TStringList Many;
  // The tags lie in one vector that does not grow, so their addresses rise with the insertion
  // index, and comparing two pointers compares the order in which their lines were added.
  std::vector<TObject> Tags(60);
  for (int I = 0; I < 60; ++I) Many.AddObject(I % 3 == 0 ? "y" : (I % 2 ? "x" : "X"), &Tags[std::size_t(I)]);
  Many.Sort();
  TObject* Previous = nullptr;
  for (int I = 0; I < Many.Count(); ++I) {
    // "x" and "X" are equal here, so the 40 lines of both form one run and the 20 "y" lines
    // another. Tags must rise within a run but may fall from one run to the next, so the step
    // between runs is not checked.
    if (I > 0 && AnsiSameText(Many[I], Many[I - 1])) {
      EXPECT_LT(Previous, Many.Objects(I)) << "line " << I << " moved ahead of an equal line";
    }
    Previous = Many.Objects(I);
  }
}

TEST(TStringListLookup, BadIndexRaisesStringListError) {
  TStringList L;
  L.Add("a");
  EXPECT_THROW(L.Get(1), EStringListError);
  EXPECT_THROW(L.LineAt(1), EStringListError);
  EXPECT_THROW(L.LineAt(-1), EStringListError);
  EXPECT_EQ(L.LineAt(0), "a");
  EXPECT_THROW(L.Objects(-1), EStringListError);
  EXPECT_THROW(L.Delete(1), EStringListError);
  EXPECT_THROW(L.Insert(2, "x"), EStringListError);
  EXPECT_THROW(L.Exchange(0, 1), EStringListError);
  // The exception is caught by hand because the test also reads its message, which must name the
  // refused index, 3. ADD_FAILURE covers the case where nothing is raised.
  try {
    L.Put(3, "x");
    ADD_FAILURE() << "no exception";
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message, "Index de liste hors limites (3)");
  }
}

// ---- change events -------------------------------------------------------------------------

class TChangeCounter : public TObject {
 public:
  int Changing = 0;
  int Changed = 0;
  int ChangedWhileChanging = 0;  // Changed fired with no Changing before it
  void OnChanging(TObject*) { ++Changing; }
  void OnChange(TObject*) {
    // Tested before Changed is counted. In a proper pair Changing is already 1 and Changed still
    // 0, so nothing is noted; a Changed that came first would compare 0 with 0 and be noted.
    if (Changed >= Changing) ++ChangedWhileChanging;
    ++Changed;
  }
};

// A list of three lines whose events are counted.
class TStringListEvents : public ::testing::Test {
 protected:
  TStringListEvents() {
    // The list is filled before the handlers are set; otherwise these three adds would be in the
    // counts and the tests could not start from zero.
    Fill(List, {"b", "a", "c"});
    List.OnChanging = TNotifyEvent(&Counter, &TChangeCounter::OnChanging);
    List.OnChange = TNotifyEvent(&Counter, &TChangeCounter::OnChange);
  }
  TStringList List;
  TChangeCounter Counter;
};

TEST(TStringListEventsTable, EachChangeFiresOncePair) {
  struct Case {
    const char* What;
    // Only a lambda without captures converts to a plain function pointer, so a row can use
    // nothing but the list it is given. That is why some rows pass the list itself as the object.
    void (*Call)(TStringList&);
    int Expected;
  };
  // Calls that change many lines, such as SetText, still count as one change. An update block
  // fires its pair even when nothing happened in it, whereas the second Clear finds the list empty
  // and fires nothing. On the sorted AddMoved row, SetSorted accounts for one pair and the add for
  // the other.
  const Case Cases[] = {
      {"Add", [](TStringList& L) { L.Add("d"); }, 1},
      {"Insert", [](TStringList& L) { L.Insert(0, "d"); }, 1},
      {"AddObject", [](TStringList& L) { L.AddObject("d", &L); }, 1},
      {"Put", [](TStringList& L) { L.Put(0, "d"); }, 1},
      {"PutObject", [](TStringList& L) { L.PutObject(0, &L); }, 1},
      {"Delete", [](TStringList& L) { L.Delete(0); }, 1},
      {"Exchange", [](TStringList& L) { L.Exchange(0, 2); }, 1},
      {"Move", [](TStringList& L) { L.Move(0, 2); }, 1},
      {"Clear", [](TStringList& L) { L.Clear(); }, 1},
      {"Sort", [](TStringList& L) { L.Sort(); }, 1},
      {"SetSorted", [](TStringList& L) { L.SetSorted(true); }, 1},
      {"SetText", [](TStringList& L) { L.SetText("x\r\ny\r\nz"); }, 1},
      {"SetCommaText", [](TStringList& L) { L.SetCommaText("x,y"); }, 1},
      {"SetValue", [](TStringList& L) { L.SetValue("k", "v"); }, 2},  // add, then put
      {"empty BeginUpdate/EndUpdate", [](TStringList& L) { L.BeginUpdate(); L.EndUpdate(); }, 1},
      {"Clear of an empty list", [](TStringList& L) { L.Clear(); L.Clear(); }, 1},
      {"Get", [](TStringList& L) { (void)L.Get(0); }, 0},
      {"AddMoved", [](TStringList& L) { L.AddMoved(String("d")); }, 1},
      {"AddMoved on a sorted list", [](TStringList& L) { L.SetSorted(true); L.AddMoved(String("d")); }, 2},
      {"LineAt", [](TStringList& L) { (void)L.LineAt(0); }, 0},
  };
  for (const Case& K : Cases) {
    TStringList List;
    Fill(List, {"b", "a", "c"});
    TChangeCounter Counter;
    List.OnChanging = TNotifyEvent(&Counter, &TChangeCounter::OnChanging);
    List.OnChange = TNotifyEvent(&Counter, &TChangeCounter::OnChange);
    K.Call(List);
    EXPECT_EQ(Counter.Changing, K.Expected) << K.What;
    EXPECT_EQ(Counter.Changed, K.Expected) << K.What;
    EXPECT_EQ(Counter.ChangedWhileChanging, 0) << K.What;
  }
}

TEST_F(TStringListEvents, UpdateBlockFiresOncePairNestingIncluded) {
  List.BeginUpdate();
  EXPECT_EQ(Counter.Changing, 1);  // fires when the block opens
  List.Add("d");
  List.BeginUpdate();
  List.Delete(0);
  List.Put(0, "e");
  List.EndUpdate();
  List.Sort();
  // The inner EndUpdate and the Sort have both run by now. Had the inner one closed the block,
  // Changed would already be above 0; only the EndUpdate that matches the first BeginUpdate fires
  // it.
  EXPECT_EQ(Counter.Changed, 0);
  List.EndUpdate();
  EXPECT_EQ(Counter.Changing, 1);
  EXPECT_EQ(Counter.Changed, 1);
  EXPECT_EQ(List.UpdateCount(), 0);
  List.Add("f");
  EXPECT_EQ(Counter.Changed, 2);
}

TEST_F(TStringListEvents, OnChangeSeesTheNewContent) {
  class TWatcher : public TObject {
   public:
    String Seen;
    // The list is read from inside the handler, so OnChange has to fire after the new line is
    // stored. Fired earlier, it would see "b,a,c".
    void Handler(TObject* Sender) { Seen = static_cast<TStringList*>(Sender)->CommaText(); }
  } Watcher;
  List.OnChange = TNotifyEvent(&Watcher, &TWatcher::Handler);
  List.Put(1, "z");
  EXPECT_EQ(Watcher.Seen, "b,z,c");
}

// ---- objects -------------------------------------------------------------------------------

class TTracked : public TObject {
 public:
  // Counts the live instances in a variable of the test, which must outlive them because the
  // destructor writes to it too.
  explicit TTracked(int& Alive) : FAlive(Alive) { ++FAlive; }
  ~TTracked() override { --FAlive; }

 private:
  int& FAlive;
};

TEST(TStringListObjects, ObjectsTravelWithTheirLines) {
  TObject X, Y, Z;
  TStringList L;
  L.AddObject("y", &Y);
  L.AddObject("x", &X);
  L.InsertObject(0, "z", &Z);
  EXPECT_EQ(L.Objects(0), &Z);
  EXPECT_EQ(L.IndexOfObject(&X), 2);
  L.Sort();
  EXPECT_EQ(LinesOf(L), (Lines{"x", "y", "z"}));
  EXPECT_EQ(L.Objects(0), &X);
  EXPECT_EQ(L.Objects(2), &Z);
  // From x, y, z the move gives z, x, y, and the exchange then gives z, y, x. The objects checked
  // below must have taken the same two steps.
  L.Move(2, 0);
  L.Exchange(1, 2);
  EXPECT_EQ(L.Objects(0), &Z);
  EXPECT_EQ(L.Objects(1), &Y);
  EXPECT_EQ(L.Objects(2), &X);

  TStringList Copy;
  Copy.Delimiter = ';';
  L.Delimiter = '|';
  Copy.Add("old");
  // Assign replaces "old" and takes over the lines, their object pointers and the delimiter, while
  // AddStrings below appends: three lines more make six, with the last object at index 5.
  Copy.Assign(&L);
  EXPECT_EQ(LinesOf(Copy), LinesOf(L));
  EXPECT_EQ(Copy.Objects(2), &X);
  EXPECT_EQ(Copy.Delimiter, '|');
  EXPECT_TRUE(Copy.Equals(&L));
  Copy.AddStrings(&L);
  EXPECT_EQ(Copy.Count(), 6);
  EXPECT_EQ(Copy.Objects(5), &X);
  EXPECT_FALSE(Copy.Equals(&L));
}

TEST(TStringListObjects, OwnedObjectsAreFreedByDeleteClearAndDestructorOnly) {
  int Alive = 0;
  {
    TStringList L;
    L.OwnsObjects = true;
    for (const char* S : {"a", "b", "c", "d", "e"}) L.AddObject(S, new TTracked(Alive));
    // Frees the object of "a". The move, the exchange and the sort then leave b, c, d, e with four
    // objects alive, so Delete(3) frees the one of "e" and three remain.
    L.Delete(0);
    EXPECT_EQ(Alive, 4);
    L.Move(0, 3);       // moving keeps the object
    L.Exchange(0, 1);
    L.Sort();
    EXPECT_EQ(Alive, 4);
    L.Delete(3);
    EXPECT_EQ(Alive, 3);
    TStringList Other;  // not owning: its copies are not freed by it
    // Other now holds the same three pointers as L. After L.Clear they point to freed objects, so
    // Other must not use them; if it owned them too, they would be freed twice.
    Other.Assign(&L);
    L.Clear();
    EXPECT_EQ(Alive, 0);
    // These two are still in the list when the block ends, so the zero checked after it is the
    // work of the destructor.
    L.AddObject("f", new TTracked(Alive));
    L.AddObject("g", new TTracked(Alive));
  }
  EXPECT_EQ(Alive, 0);

  TStringList NotOwning;
  // This object lives on the stack, so the list must not free it; the count of 1 after Clear shows
  // that it did not.
  TTracked Kept(Alive);
  NotOwning.AddObject("k", &Kept);
  NotOwning.Clear();
  EXPECT_EQ(Alive, 1);
}

// A list cleared and filled again at every record keeps the room of its few lines; a long list,
// or one owning its objects, gives its room back. Either way it holds what is added after.
TEST(TStringListClear, KeepsTheRoomOfAFewLinesOnly) {
  struct Case {
    const char* What;
    int Count;
    bool Owns;
    bool RoomKept;
  };
  // Sixteen lines are still few enough to keep the room, so that row holds the limit from below.
  // Owning objects gives the room back even with three lines.
  const Case Cases[] = {
      {"a few lines", 3, false, true},
      {"as many lines as the room kept", 16, false, true},
      {"many lines", 1000, false, false},
      {"a few owned objects", 3, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    int Alive = 0;
    TStringList L;
    L.OwnsObjects = C.Owns;
    // Room is asked for up front so that the list need not grow while it is filled; growing in
    // steps might leave more room than the row is about. The real capacity is then read back,
    // since it may exceed the request.
    L.SetCapacity(C.Count);
    for (int I = 0; I < C.Count; ++I) L.AddObject(std::to_string(I), C.Owns ? new TTracked(Alive) : nullptr);
    const int Room = L.Capacity();
    ASSERT_GE(Room, C.Count);
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(Alive, 0);
    EXPECT_EQ(L.Capacity(), C.RoomKept ? Room : 0);
    L.Add("x");
    L.Add("y");
    EXPECT_EQ(LinesOf(L), (Lines{"x", "y"}));
  }
}

// ---- streams and files ---------------------------------------------------------------------

TEST(TStringsStreams, SaveAndLoadThroughAStreamKeepBytes) {
  TStringList L;
  Fill(L, {"Zone humide", "", "\xC9tang \x80 5"});  // 1252 É and €
  TStringStream S;
  L.SaveToStream(&S);
  EXPECT_EQ(S.DataString(), "Zone humide\r\n\r\n\xC9tang \x80 5\r\n");

  // Loading reads from the stream's position to its end.
  TStringStream In("skip|a\nb\r\nc");
  // "skip|" takes bytes 0 to 4, so reading starts at the "a".
  In.SetPosition(5);
  TStringList Back;
  Back.Add("old");
  Back.LoadFromStream(&In);
  EXPECT_EQ(LinesOf(Back), (Lines{"a", "b", "c"}));
}

TEST(TStringsStreams, FileRoundTripAndMissingFile) {
  // The folder and the name are joined as they are, so TempFolder has to end with a separator. The
  // tick count makes it unlikely that two runs share a file.
  String Folder = OsPort::TempFolder();
  String Name = Folder + "strings_test_" + std::to_string(OsPort::TickCount()) + ".txt";
  TStringList L;
  Fill(L, {"premi\xE8re", "deuxi\xE8me", ""});
  L.SaveToFile(Name);
  {
    // The size equals the length of Text, so the file holds those bytes with no mark in front and
    // no conversion. The inner block closes the file before it is loaded and deleted.
    TFileStream F(Name, fmOpenRead);
    EXPECT_EQ(F.Size(), std::int64_t(L.Text().size()));
  }
  TStringList Back;
  Back.LoadFromFile(Name);
  EXPECT_TRUE(Back.Equals(&L));
  EXPECT_TRUE(OsPort::DeleteFile(Name));
  // The file has just been deleted, so opening it fails, and that must happen before the list is
  // cleared.
  EXPECT_THROW(Back.LoadFromFile(Name), EFOpenError);
  EXPECT_EQ(Back.Count(), 3);  // a failed load leaves the list alone
}

}  // namespace
