// Tests of the form-description text reader and writer: the tree read from hand-written text, every
// value kind, error messages with their line, hostile and truncated input, the writer's exact
// layout, float text, byte-for-byte round trips and the reading speed of a large description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <time.h>
#include <vector>

#include "Exceptions.h"
#include "FormText.h"

namespace {

// Joins lines with CR LF, the last one included, as the writer ends them.
String CrLf(std::initializer_list<const char*> Lines) {
  // The last line gets its ending too, so an expected text built here can be compared with the
  // writer's whole output and not just its beginning.
  String text;
  for (const char* line : Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The value of "V = <value>" inside a one-property object.
TFormValue ValueOf(const String& ValueText) {
  TFormObject object = ParseFormText("object A: TA\n  V = " + ValueText + "\nend\n", "v.dfm");
  EXPECT_EQ(object.Properties.size(), 1u) << ValueText;
  // The ASSERT macros return without a value and cannot be used in a function that returns one, so
  // the count is tested again here and an empty value handed back.
  if (object.Properties.size() != 1) return TFormValue();
  return object.Properties[0].Value;
}

// Turns the outcome into a string that a table can compare. A text that parses gives the marker at
// the end, which matches no expected message, and any exception other than EReadError passes
// through and fails the test.
String ParseErrorOf(const String& Text) {
  try {
    ParseFormText(Text, "fiche.dfm");
  } catch (const EReadError& e) {
    return e.Message;
  }
  return "<no error>";
}

// ---- Reading the tree ------------------------------------------------------------------------

TEST(FormTextRead, BuildsObjectsPropertiesAndChildrenWithTheirLines) {
  // The trailing numbers are source lines, which the checks below compare with the Line of each
  // node. The sample mixes the three header keywords, a header with an index, headers without a
  // name and an object written on a single line.
  const String text =
      "object frmMain: TfrmMain\n"         // 1
      "  Left = 10\n"                      // 2
      "  Font.Name = 'Arial'\n"            // 3
      "  object pnTop: TPanel\n"           // 4
      "    Align = alTop\n"                // 5
      "    inherited btOk: TButton [3]\n"  // 6
      "    end\n"                          // 7
      "    inline TfrCadre\n"              // 8
      "      Tag = 1\n"                    // 9
      "    end\n"                          // 10
      "  end\n"                            // 11
      "  object TTimer end\n"              // 12
      "end\n";                             // 13
  TFormObject root = ParseFormText(text, "main.dfm");

  EXPECT_EQ(root.Kind, TFormObjectKind::Object);
  EXPECT_EQ(root.Name, "frmMain");
  EXPECT_EQ(root.ClassName, "TfrmMain");
  // -1 stands for a header without a bracketed index, so that an explicit [0] can still be told
  // apart from none.
  EXPECT_EQ(root.Index, -1);
  EXPECT_EQ(root.Line, 1);
  ASSERT_EQ(root.Properties.size(), 2u);
  EXPECT_EQ(root.Properties[0].Name, "Left");
  EXPECT_EQ(root.Properties[0].Line, 2);
  EXPECT_EQ(root.Properties[0].Value.Line, 2);
  // A dotted name is kept as one property name; the parser does not build a nested node for Font.
  EXPECT_EQ(root.Properties[1].Name, "Font.Name");
  EXPECT_EQ(root.Properties[1].Value.Text, "Arial");
  EXPECT_EQ(root.Properties[1].Line, 3);

  ASSERT_EQ(root.Children.size(), 2u);
  const TFormObject& panel = root.Children[0];
  EXPECT_EQ(panel.Name, "pnTop");
  EXPECT_EQ(panel.Line, 4);
  ASSERT_EQ(panel.Children.size(), 2u);
  // Siblings stay in source order, so children can be reached by position here.
  const TFormObject& button = panel.Children[0];
  EXPECT_EQ(button.Kind, TFormObjectKind::Inherited);
  EXPECT_EQ(button.Name, "btOk");
  EXPECT_EQ(button.ClassName, "TButton");
  EXPECT_EQ(button.Index, 3);
  EXPECT_EQ(button.Line, 6);
  const TFormObject& frame = panel.Children[1];
  EXPECT_EQ(frame.Kind, TFormObjectKind::Inline);
  // With no colon, the single word after the keyword is the class and the name stays empty.
  EXPECT_EQ(frame.Name, "");
  EXPECT_EQ(frame.ClassName, "TfrCadre");
  ASSERT_EQ(frame.Properties.size(), 1u);
  EXPECT_EQ(frame.Properties[0].Line, 9);

  // The timer follows the panel's end, so it belongs to the root; had the nested ends been
  // miscounted it would appear under the panel.
  const TFormObject& timer = root.Children[1];
  EXPECT_EQ(timer.Name, "");
  EXPECT_EQ(timer.ClassName, "TTimer");
  EXPECT_EQ(timer.Line, 12);
}

TEST(FormTextRead, KeywordsIgnoreCaseAndLayoutIsFree) {
  // Nothing but the tokens separates the parts: the value 1 ends where the next keyword begins,
  // with no line break. Keywords match in any case, while names keep the case they were written
  // in.
  TFormObject root = ParseFormText("OBJECT a:TA Left=1 Object b : TB END End", "x");
  EXPECT_EQ(root.Name, "a");
  ASSERT_EQ(root.Properties.size(), 1u);
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Name, "b");
}

TEST(FormTextRead, CountsCrLfLfAndLoneCrAsOneLineEach) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    String text = String("object A: TA") + eol + eol + "  Left = 1" + eol + "  Caption = 'x' +" + eol +
                  "    'y'" + eol + "  Top = 2" + eol + "end" + eol;
    TFormObject root = ParseFormText(text, "x");
    ASSERT_EQ(root.Properties.size(), 3u);
    EXPECT_EQ(root.Properties[0].Line, 3) << int(eol[0]);
    EXPECT_EQ(root.Properties[1].Value.Text, "xy");
    EXPECT_EQ(root.Properties[2].Line, 6) << int(eol[0]);
    // The same text with one stray character shows that the line count also holds up to the end
    // and in error messages.
    EXPECT_EQ(ParseErrorOf(text + "x"), "fiche.dfm(8) : texte après le 'end' final"_a) << int(eol[0]);
  }
}

// ---- Values ----------------------------------------------------------------------------------

TEST(FormTextValues, ReadsNumbers) {
  struct Case {
    const char* Text;
    std::int64_t Integer;
  };
  // The lowest 64-bit value is the delicate one: its magnitude, 9223372036854775808, does not fit
  // as a positive number, so the sign has to be taken into account before the range is judged. The
  // same digits without the minus are an error further down. A sign may also precede a hexadecimal
  // number: -$10 is -16.
  const Case integers[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+5", 5},
      {"$FF", 255},
      {"$00ff00FF", 0x00FF00FF},
      {"-$10", -16},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const Case& c : integers) {
    TFormValue v = ValueOf(c.Text);
    EXPECT_EQ(v.Kind, TFormValueKind::Integer) << c.Text;
    EXPECT_EQ(v.Integer, c.Integer) << c.Text;
  }

  struct FloatCase {
    const char* Text;
    double Float;
  };
  // Either a decimal point or an exponent makes a number a float, even when its value is whole:
  // 2.0 and 1E10 do not come back as integers.
  const FloatCase floats[] = {
      {"1.5", 1.5},   {"-2.25E-3", -2.25e-3}, {"0.1", 0.1},   {"2.0", 2.0},
      {"1E10", 1e10}, {"+3.5e+2", 350.0},     {"-0.0", -0.0}, {"12345.678", 12345.678},
  };
  for (const FloatCase& c : floats) {
    TFormValue v = ValueOf(c.Text);
    EXPECT_EQ(v.Kind, TFormValueKind::Float) << c.Text;
    EXPECT_EQ(v.Float, c.Float) << c.Text;
    // -0.0 equals 0.0 under ==, so the sign is compared separately; it would be lost if the minus
    // were applied to an integer zero.
    EXPECT_EQ(std::signbit(v.Float), std::signbit(c.Float)) << c.Text;
  }
}

TEST(FormTextValues, ReadsStringsWithQuotesCodesAndContinuations) {
  // The expected value is a String and not a bare literal because one case contains a zero byte,
  // after which a literal would be cut off.
  struct Case {
    const char* Text;
    String Value;
  };
  // Quoted runs and # codes standing next to each other join without any sign; a plus is what lets
  // the string go on over a line break. Codes may be decimal or hexadecimal, so #$41#66 is A then
  // B. A code above 255 is taken as a code point and becomes the single 1252 byte for that
  // character, as with #8364 for the euro sign.
  const Case cases[] = {
      {"''", ""},
      {"'abc'", "abc"},
      {"'it''s'", "it's"},
      {"''''", "'"},
      {"'ligne 1'#13#10'ligne 2'", "ligne 1\r\nligne 2"},
      {"#13#10'x'", "\r\nx"},
      {"'x'#9", "x\t"},
      {"#233't'#233", "été"_a},
      {"#$41#66", "AB"},
      {"#8364' et '#339", "€ et œ"_a},  // code points above 255 that 1252 holds
      {"#0'a'", String("\0a", 2)},
      {"'déjà'"_a, "déjà"_a},  // 1252 bytes pass through quoted runs
      {"'début ' +\n    'suite' +\n 'fin'"_a, "début suitefin"_a},
      {"'a'+'b' + #33", "ab!"},
  };
  for (const Case& c : cases) {
    TFormValue v = ValueOf(c.Text);
    EXPECT_EQ(v.Kind, TFormValueKind::String) << c.Text;
    EXPECT_EQ(v.Text, c.Value) << c.Text;
  }
}

TEST(FormTextValues, ReadsIdentifiersSetsAndBinary) {
  // The dotted reference comes back as one identifier. Finding out what it refers to is not the
  // parser's work.
  TFormValue v = ValueOf("dmVelbor.qZone");
  EXPECT_EQ(v.Kind, TFormValueKind::Identifier);
  EXPECT_EQ(v.Text, "dmVelbor.qZone");
  // True, False and nil get no kind of their own: at this level they are identifiers like
  // clBtnFace, and their meaning depends on the property that receives them.
  for (const char* word : {"True", "False", "nil", "clBtnFace", "_x1"}) {
    v = ValueOf(word);
    EXPECT_EQ(v.Kind, TFormValueKind::Identifier) << word;
    EXPECT_EQ(v.Text, word);
  }

  v = ValueOf("[]");
  EXPECT_EQ(v.Kind, TFormValueKind::Set);
  EXPECT_TRUE(v.SetItems.empty());
  v = ValueOf("[fsBold,fsItalic , akTop]");
  EXPECT_EQ(v.SetItems, (std::vector<String>{"fsBold", "fsItalic", "akTop"}));
  // Members are kept as text even when they are numbers, so 0 and 3 arrive as strings.
  v = ValueOf("[0, 3]");
  EXPECT_EQ(v.SetItems, (std::vector<String>{"0", "3"}));

  v = ValueOf("{}");
  EXPECT_EQ(v.Kind, TFormValueKind::Binary);
  EXPECT_TRUE(v.Binary.empty());
  // Digits are read in pairs, in either case, and line breaks between pairs do not matter. The
  // expected string is given its length because its first byte is zero.
  v = ValueOf("{\n  00FF7a\n  10\n  }");
  EXPECT_EQ(v.Kind, TFormValueKind::Binary);
  EXPECT_EQ(v.Binary, std::string("\x00\xFF\x7A\x10", 4));
}

TEST(FormTextValues, ReadsListsAndCollectionsWithTheirLines) {
  TFormObject root = ParseFormText(
      "object A: TA\n"                        // 1
      "  Lines.Strings = (\n"                 // 2
      "    'un'\n"                            // 3
      "    'deux'\n"                          // 4
      "    3 nil [a] ( 'nested' ))\n"         // 5
      "  Empty = ()\n"                        // 6
      "  Columns = <\n"                       // 7
      "    item\n"                            // 8
      "      FieldName = 'CODE'\n"            // 9
      "      Title.Caption = 'Code'\n"        // 10
      "    end\n"                             // 11
      "    item [4]\n"                        // 12
      "      Sub = < item Width = 5 end >\n"  // 13
      "    end>\n"                            // 14
      "  None = <>\n"                         // 15
      "end\n",
      "x");
  ASSERT_EQ(root.Properties.size(), 4u);
  const TFormValue& list = root.Properties[0].Value;
  EXPECT_EQ(list.Kind, TFormValueKind::List);
  ASSERT_EQ(list.Items.size(), 6u);
  EXPECT_EQ(list.Items[0].Text, "un");
  EXPECT_EQ(list.Items[0].Line, 3);
  EXPECT_EQ(list.Items[1].Text, "deux");
  EXPECT_EQ(list.Items[2].Kind, TFormValueKind::Integer);
  EXPECT_EQ(list.Items[3].Kind, TFormValueKind::Identifier);
  EXPECT_EQ(list.Items[4].Kind, TFormValueKind::Set);
  ASSERT_EQ(list.Items[5].Kind, TFormValueKind::List);
  // at() throws if the nested list came back empty, where [] would read outside it.
  EXPECT_EQ(list.Items[5].Items.at(0).Text, "nested");
  EXPECT_EQ(list.Items[5].Line, 5);

  EXPECT_EQ(root.Properties[1].Value.Kind, TFormValueKind::List);
  EXPECT_TRUE(root.Properties[1].Value.Items.empty());

  const TFormValue& columns = root.Properties[2].Value;
  EXPECT_EQ(columns.Kind, TFormValueKind::Collection);
  ASSERT_EQ(columns.CollectionItems.size(), 2u);
  const TFormCollectionItem& first = columns.CollectionItems[0];
  // An item without brackets has index -1, as object headers do; the second one carries its
  // explicit 4 although it stands in position 1.
  EXPECT_EQ(first.Index, -1);
  EXPECT_EQ(first.Line, 8);
  ASSERT_EQ(first.Properties.size(), 2u);
  EXPECT_EQ(first.Properties[1].Name, "Title.Caption");
  EXPECT_EQ(first.Properties[1].Line, 10);
  const TFormCollectionItem& second = columns.CollectionItems[1];
  EXPECT_EQ(second.Index, 4);
  ASSERT_EQ(second.Properties.size(), 1u);
  // A collection inside a collection's item, written on one line: the word end closes the inner
  // item and > the inner collection, and the outer item still needs its own end.
  const TFormValue& sub = second.Properties[0].Value;
  ASSERT_EQ(sub.CollectionItems.size(), 1u);
  EXPECT_EQ(sub.CollectionItems[0].Properties.at(0).Value.Integer, 5);

  EXPECT_EQ(root.Properties[3].Value.Kind, TFormValueKind::Collection);
  EXPECT_TRUE(root.Properties[3].Value.CollectionItems.empty());
}

// ---- Errors ----------------------------------------------------------------------------------

TEST(FormTextErrors, NameTheSourceLineAndReason) {
  struct Case {
    String Text;
    String Message;
  };
  const String head = "object A: TA\n";
  const Case cases[] = {
      {"", "fiche.dfm(1) : fin de texte inattendue ('object' attendu)"},
      {"Left = 1\n", "fiche.dfm(1) : 'object' attendu"},
      {head + "  Left = 1\n", "fiche.dfm(3) : fin de texte inattendue ('end' attendu)"},
      {head + "  Left = 1\n  object B: TB\n  end\n  Top = 2\nend\n", "fiche.dfm(5) : 'end' attendu"},
      {head + "  Caption = 'abc\nend\n", "fiche.dfm(2) : chaîne non terminée"_a},
      {head + "  Caption = 'abc", "fiche.dfm(2) : chaîne non terminée"_a},
      {head + "  Caption = 'a' +\nend\n", "fiche.dfm(3) : chaîne attendue après '+'"_a},
      {head + "  Left = 12x\nend\n", "fiche.dfm(2) : nombre incorrect : 12x"},
      {head + "  Left = 1.\nend\n", "fiche.dfm(2) : nombre incorrect : 1."},
      {head + "  Left = 1E\nend\n", "fiche.dfm(2) : nombre incorrect : 1E"},
      {head + "  Left = $\nend\n", "fiche.dfm(2) : nombre incorrect : $"},
      {head + "  Left = 9223372036854775808\nend\n", "fiche.dfm(2) : nombre incorrect : 9223372036854775808"},
      {head + "  Ratio = 1,5\nend\n",
       "fiche.dfm(2) : nombre incorrect : 1,5 (le séparateur décimal est le point)"_a},
      {head + "  Caption = 'a'#8800\nend\n",
       "fiche.dfm(2) : code de caractère incorrect : #8800 (hors de la page de code 1252)"_a},
      {head + "  Caption = #x\nend\n", "fiche.dfm(2) : code de caractère incorrect : #"_a},
      {head + "  Caption = #99999999999\nend\n",
       "fiche.dfm(2) : code de caractère incorrect : #99999999999 (hors de la page de code 1252)"_a},
      {head + "  Left 1\nend\n", "fiche.dfm(2) : '=' attendu"},
      {head + "  Left =", "fiche.dfm(2) : fin de texte inattendue (valeur attendue)"},
      {head + "  Left = )\nend\n", "fiche.dfm(2) : valeur attendue au lieu de ')'"},
      {head + "  Style = [a, b\nend\n", "fiche.dfm(3) : ']' attendu"},
      {head + "  Style = [a b]\nend\n", "fiche.dfm(2) : ']' attendu"},
      {head + "  Style = [a, ]\nend\n", "fiche.dfm(2) : élément d'ensemble attendu"_a},
      {head + "  Lines = ( 'a'\n", "fiche.dfm(3) : fin de texte inattendue (')' attendu)"},
      {head + "  Cols = <\n    item\n    end\n", "fiche.dfm(5) : fin de texte inattendue ('>' attendu)"},
      {head + "  Cols = < Width = 1 >\nend\n", "fiche.dfm(2) : 'item' ou '>' attendu"},
      {head + "  Cols = < item Width = 1 >\nend\n", "fiche.dfm(2) : 'end' attendu"},
      {head + "  Data = {0A1}\nend\n",
       "fiche.dfm(2) : données binaires incorrectes : nombre impair de chiffres"_a},
      {head + "  Data = {0A 1G}\nend\n", "fiche.dfm(2) : données binaires incorrectes : 'G'"_a},
      {head + "  Data = {\n  0A0B\n", "fiche.dfm(4) : fin de texte inattendue ('}' attendu)"},
      {head + "  Left = 1 ;\nend\n", "fiche.dfm(2) : caractère inattendu : ';'"_a},
      {head + "  Left = 1\x01\nend\n", "fiche.dfm(2) : caractère inattendu : #1"_a},
      {head + "  Caption = \"x\"\nend\n", "fiche.dfm(2) : caractère inattendu : '\"'"_a},
      {"object A: TA [x]\nend\n", "fiche.dfm(1) : indice attendu"},
      {"object A: TA [-1]\nend\n", "fiche.dfm(1) : indice attendu"},
      {"object A: 5\nend\n", "fiche.dfm(1) : nom de classe attendu"},
      {"object A: TA\nend\nobject B: TB\nend\n", "fiche.dfm(3) : texte après le 'end' final"_a},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseErrorOf(c.Text), c.Message) << c.Text;
}

TEST(FormTextErrors, DeepNestingIsRefusedNotOverflowed) {
  String deepList = "object A: TA\n  V = " + String(100000, '(') + "\nend\n";
  EXPECT_EQ(ParseErrorOf(deepList), "fiche.dfm(2) : imbrication trop profonde");

  String deepObjects;
  for (int i = 0; i < 20000; ++i) deepObjects += "object TA\n";
  EXPECT_EQ(ParseErrorOf(deepObjects), "fiche.dfm(202) : imbrication trop profonde");

  // Forty levels of objects, as deep as real forms never go, still read.
  String nested;
  // The other side of the limit. Each object is just a header with a class, closed by the matching
  // run of ends in the second loop.
  for (int i = 0; i < 40; ++i) nested += "object TA\n";
  for (int i = 0; i < 40; ++i) nested += "end\n";
  EXPECT_NO_THROW(ParseFormText(nested, "x"));
}

// The reader either returns a tree or raises EReadError; nothing else escapes, nothing crashes.
void ExpectParsesOrReadError(const String& Text) {
  // The empty handler is deliberate: a read error is one of the two accepted outcomes. The last
  // handler catches everything else, such as an out_of_range from a careless index or a number
  // conversion.
  try {
    ParseFormText(Text, "x");
  } catch (const EReadError&) {
  } catch (...) {
    ADD_FAILURE() << "unexpected exception for: " << Text;
  }
}

TEST(FormTextErrors, GarbageRaisesReadErrorOnly) {
  // Most of these stop halfway through a rule: a sign or # with no digits, a header without a
  // class, a bracket closed by the wrong kind. The first has an explicit length because it
  // consists of zero bytes.
  const String garbage[] = {
      String("\0\0\0", 3),
      "object",
      "object :",
      "object A:",
      "{{{{",
      "'''",
      "#",
      "#$",
      "-$",
      "-",
      "+",
      "object A: TA V = -$ end",
      "object A: TA V = 1.e5 end",
      "object A: TA V = < item > end",
      "object A: TA V = [ end",
      "object A: TA V = ( ] ) end",
      "end",
      "object A: TA end end",
      "object A: TA V = 'a' + + 'b' end",
      "\xEF\xBB\xBFobject A: TA end",
      "object A: TA [99999999999] end",
  };
  for (const String& g : garbage) ExpectParsesOrReadError(g);

  // Random texts drawn from the format's own characters hit the odd corners of every rule.
  const char alphabet[] = "object end item A:TA=[](){}<>,+-$#'0123456789.Ee \n\r\t";
  // A fixed seed makes the 3000 texts the same on each run, so a failure can be repeated. The
  // arithmetic is unsigned and wraps at 32 bits, which the generator relies on.
  std::uint32_t seed = 12345;
  for (int n = 0; n < 3000; ++n) {
    String text = "object A: TA\n";
    // Between 0 and 59 characters, short enough for many different endings to turn up.
    int length = int(seed % 60);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The upper half of the seed is used because the low bits of such a generator repeat after
      // short periods. One is taken off the size so that the literal's terminating zero is never
      // drawn.
      text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    // Steps the generator once more even when the text got no characters. Without it, a seed
    // divisible by 60 would give length 0, leave the seed as it was and repeat that same text for
    // all remaining rounds.
    seed = seed * 1664525u + 1013904223u;
    ExpectParsesOrReadError(text);
  }
}

// ---- Writing ---------------------------------------------------------------------------------

TFormValue Int(std::int64_t I) {
  // Sets Kind together with the one field that belongs to it. The writer goes by Kind, so a value
  // with the field filled in but the Kind left alone would be written as something else.
  TFormValue v;
  v.Kind = TFormValueKind::Integer;
  v.Integer = I;
  return v;
}
TFormValue Str(const String& S) {
  TFormValue v;
  v.Kind = TFormValueKind::String;
  v.Text = S;
  return v;
}
// Takes the double as it is, infinities and NaN included, so that the refusal of those can be
// tested in the writer.
TFormValue Flt(double D) {
  TFormValue v;
  v.Kind = TFormValueKind::Float;
  v.Float = D;
  return v;
}
TFormProperty FormProp(const String& Name, TFormValue Value) { return TFormProperty{Name, std::move(Value), 0}; }

TEST(FormTextWrite, LaysOutObjectsTwoSpacesPerLevelWithCrLf) {
  TFormObject root;
  root.Kind = TFormObjectKind::Inherited;
  root.Name = "frmFiche";
  root.ClassName = "TfrmFiche";
  root.Properties.push_back(FormProp("Left", Int(-12)));
  // One set value serves twice: it is added with two members, then cleared and added again. The
  // properties hold copies, so the first one keeps its members in the expected text.
  TFormValue set;
  set.Kind = TFormValueKind::Set;
  set.SetItems = {"fsBold", "fsItalic"};
  root.Properties.push_back(FormProp("Font.Style", set));
  set.SetItems.clear();
  root.Properties.push_back(FormProp("Anchors", set));
  TFormObject panel;
  panel.Name = "pnHaut";
  panel.ClassName = "TPanel";
  // Index 0 has to be written as [0]; only -1 means that no index is shown.
  panel.Index = 0;
  TFormObject label;
  // No name is given to the label, so its header must leave out the colon as well and go straight
  // to the class.
  label.Kind = TFormObjectKind::Inline;
  label.ClassName = "TLabel";
  label.Index = 2;
  TFormValue ident;
  ident.Kind = TFormValueKind::Identifier;
  ident.Text = "dmVelbor.qZone";
  label.Properties.push_back(FormProp("DataSet", ident));
  // The label is copied into the panel and the panel into the root, so each has to be complete
  // before it is added; later changes to the local variable would not reach the tree.
  panel.Children.push_back(label);
  root.Children.push_back(panel);
  root.Children.push_back(TFormObject{TFormObjectKind::Object, "tmAuto", "TTimer", -1, {}, {}, 0});

  // Properties come out before children, which is the order the parser insists on. An empty object
  // still gets its own end line.
  EXPECT_EQ(WriteFormText(root), CrLf({
                                     "inherited frmFiche: TfrmFiche",
                                     "  Left = -12",
                                     "  Font.Style = [fsBold, fsItalic]",
                                     "  Anchors = []",
                                     "  object pnHaut: TPanel [0]",
                                     "    inline TLabel [2]",
                                     "      DataSet = dmVelbor.qZone",
                                     "    end",
                                     "  end",
                                     "  object tmAuto: TTimer",
                                     "  end",
                                     "end",
                                 }));
}

// Writes the value as the one property of a small object and cuts off the fixed text around it.
// What is left keeps the indentation of a value one level deep, so continuation lines in the
// expected texts begin with four spaces.
String WrittenValue(const TFormValue& Value) {
  TFormObject root;
  root.Name = "A";
  root.ClassName = "TA";
  root.Properties.push_back(FormProp("V", Value));
  String text = WriteFormText(root);
  const String head = "object A: TA\r\n  V = ";
  const String tail = "\r\nend\r\n";
  // Checks the beginning before it is cut away, since the substr below goes by length and would
  // not notice a different header.
  EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
  EXPECT_GE(text.size(), head.size() + tail.size());
  return text.substr(head.size(), text.size() - head.size() - tail.size());
}

TEST(FormTextWrite, WritesStringsQuotedWithCodesForControlCharacters) {
  struct Case {
    String Value;
    String Text;
  };
  // Control characters cannot stand inside quotes, so the run is closed, the code written and a
  // new run opened; a string that begins or ends with one gets no empty quotes there. A lone quote
  // becomes four: the enclosing pair with a doubled quote between them.
  const Case cases[] = {
      {"", "''"},
      {"abc", "'abc'"},
      {"it's", "'it''s'"},
      {"'", "''''"},
      {"ligne 1\r\nligne 2", "'ligne 1'#13#10'ligne 2'"},
      {"\tx\n", "#9'x'#10"},
      {String("\0", 1), "#0"},
      {"été € œ \u00A0\x7F"_a, "'été € œ \u00A0\x7F'"_a},  // 1252 text as is; the caller converts the file
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenValue(Str(c.Value)), c.Text) << c.Value;
}

TEST(FormTextWrite, SplitsLongStringsEverySixtyFourCharacters) {
  String digits;
  for (int i = 0; i < 130; ++i) digits += char('0' + i % 10);
  // Exactly 64 characters fit on one line: the split comes before the 65th, and no empty piece is
  // left after the last full one.
  EXPECT_EQ(WrittenValue(Str(digits.substr(0, 64))), "'" + digits.substr(0, 64) + "'");
  // 130 characters make pieces of 64, 64 and 2. The continuation lines are indented one level
  // deeper than the property.
  EXPECT_EQ(WrittenValue(Str(digits)), "'" + digits.substr(0, 64) + "' +\r\n    '" + digits.substr(64, 64) +
                                           "' +\r\n    '" + digits.substr(128) + "'");

  // A code or a doubled quote counts as one character of the string.
  String mixed = String(63, 'a') + "'\r" + "b";
  EXPECT_EQ(WrittenValue(Str(mixed)), "'" + String(63, 'a') + "''' +\r\n    #13'b'");
}

TEST(FormTextWrite, WritesListsBinaryAndCollections) {
  TFormValue list;
  list.Kind = TFormValueKind::List;
  // An empty list stays on the property's line, while a filled one starts a new line for each item
  // and closes its bracket right after the last.
  EXPECT_EQ(WrittenValue(list), "()");
  list.Items = {Str("un"), Str(""), Int(3)};
  EXPECT_EQ(WrittenValue(list), "(\r\n    'un'\r\n    ''\r\n    3)");

  TFormValue binary;
  binary.Kind = TFormValueKind::Binary;
  EXPECT_EQ(WrittenValue(binary), "{}");
  // 34 bytes are two more than the 32 that fit on a line, so the second line has two. The values
  // are i times 8 cut to a byte: 31 gives F8, 32 wraps to 00 and 33 to 08.
  for (int i = 0; i < 34; ++i) binary.Binary += char(i * 8);
  EXPECT_EQ(WrittenValue(binary),
            "{\r\n    0008101820283038404850586068707880889098A0A8B0B8C0C8D0D8E0E8F0F8\r\n    0008}");

  TFormValue collection;
  collection.Kind = TFormValueKind::Collection;
  EXPECT_EQ(WrittenValue(collection), "<>");
  // Both items start from their defaults. The first is written as a bare item since its index is
  // unset; the second has no properties but still gets its end, and > follows the last end
  // directly.
  collection.CollectionItems.resize(2);
  collection.CollectionItems[0].Properties = {FormProp("FieldName", Str("CODE")), FormProp("Width", Int(64))};
  collection.CollectionItems[1].Index = 3;
  EXPECT_EQ(WrittenValue(collection),
            "<\r\n    item\r\n      FieldName = 'CODE'\r\n      Width = 64\r\n"
            "    end\r\n    item [3]\r\n    end>");
}

TEST(FormTextWrite, WritesFloatsShortestWithAPoint) {
  struct Case {
    double Value;
    const char* Text;
  };
  // Whole values keep a .0, because without a point or an exponent the parser would take them for
  // integers and the kind would change on the way back. The sum of 0.1 and 0.2 needs seventeen
  // digits here, where FloatToStr would shorten it to fifteen and lose the exact value.
  const Case cases[] = {
      {1.5, "1.5"},     {0.1, "0.1"},           {2.0, "2.0"},
      {-0.0, "-0.0"},   {1e20, "1.0E20"},       {-2.5e-10, "-2.5E-10"},
      {1e-5, "1.0E-5"}, {-0.00225, "-0.00225"}, {0.1 + 0.2, "0.30000000000000004"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenValue(Flt(c.Value)), c.Text) << c.Text;

  // Whatever the double, its text reads back to the very same bits.
  const double values[] = {1.0 / 3,
                           -2.0 / 3,
                           123456789.123456789,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::epsilon(),
                           4.35,
                           1e300 / 7};
  for (double d : values) {
    String text = WrittenValue(Flt(d));
    TFormValue back = ValueOf(text);
    EXPECT_EQ(back.Kind, TFormValueKind::Float) << text;
    // Compares the bytes of the two doubles, which is stricter than ==: it also tells the two
    // zeros apart.
    EXPECT_EQ(std::memcmp(&back.Float, &d, sizeof d), 0) << text;
  }

  // The number syntax has no form for these, and a bare word would read back as an identifier, so
  // the writer has to refuse them instead of producing text of another kind.
  EXPECT_THROW(WrittenValue(Flt(std::numeric_limits<double>::infinity())), EWriteError);
  EXPECT_THROW(WrittenValue(Flt(std::numeric_limits<double>::quiet_NaN())), EWriteError);
}

// ---- Round trip ------------------------------------------------------------------------------

// A description in the writer's own layout, with every value kind and four levels of objects.
String RoundTripFixture() {
  // The text must match the writer's layout to the last space, because it is compared with the
  // output byte for byte. That includes the 64-character splits: Help is cut in the middle of a
  // word, after 64 of its 118 characters, and the long string within the list is cut the same way,
  // with its continuation one level deeper.
  return CrLf({
      "inherited frmFiche: TfrmFiche [2]",
      "  Left = 120",
      "  Top = -8",
      "  Caption = 'Fiche d''été – n° 1'"_a,
      "  Color = clBtnFace",
      "  Visible = True",
      "  DataSet = dmVelbor.qZone",
      "  Font.Style = [fsBold, fsItalic]",
      "  Anchors = []",
      "  Ratio = 1.5",
      "  Scale = -2.25E-30",
      "  Zoom = 0.1",
      "  Big = -9223372036854775808",
      "  Hint = 'ligne 1'#13#10'ligne 2'#9'« tab »'"_a,
      "  Help = 'Une zone humide est un espace où l''eau est le facteur déterminan' +"_a,
      "    't du milieu et de la vie végétale et animale associée.'"_a,
      "  Lines.Strings = (",
      "    'premier'",
      "    ''",
      "    #7",
      "    'Le fonctionnement hydrologique de la zone dépend des apports d''e' +"_a,
      "      'au de surface et de la nappe.')",
      "  Widths = (",
      "    10",
      "    2.5",
      "    [a]",
      "    ()",
      "    (",
      "      'inner'))",
      "  Glyph.Data = {",
      "    424D360000000000000036000000280000001000000010000000010018000000",
      "    00030000}",
      "  Columns = <",
      "    item",
      "      FieldName = 'CODE'",
      "      Title.Caption = 'Libellé'"_a,
      "      Width = 64",
      "    end",
      "    item [3]",
      "      Lines = (",
      "        'x')",
      "      Sub = <",
      "        item",
      "          Tag = 1",
      "        end>",
      "    end>",
      "  Empty = <>",
      "  Blob = {}",
      "  object pnHaut: TPanel",
      "    Align = alTop",
      "    object TLabel",
      "      Caption = 'sans nom'",
      "    end",
      "    inline frCadre: TfrCadre [0]",
      "      object lbTitre: TLabel",
      "        Caption = 'Titre'",
      "      end",
      "    end",
      "  end",
      "  object dsZone: TDataSource",
      "  end",
      "end",
  });
}

TEST(FormTextRoundTrip, WriterTextReadsBackAndWritesByteForByte) {
  const String text = RoundTripFixture();
  TFormObject tree = ParseFormText(text, "fiche.dfm");
  // Equality here covers the parser and the writer together. A detail that the parser dropped
  // would be absent from the output.
  EXPECT_EQ(WriteFormText(tree), text);

  // Spot checks that the text was read, not merely echoed.
  ASSERT_EQ(tree.Properties.size(), 20u);
  EXPECT_EQ(tree.Properties[2].Value.Text, "Fiche d'été – n° 1"_a);
  EXPECT_EQ(tree.Properties[12].Value.Text, "ligne 1\r\nligne 2\t« tab »"_a);
  EXPECT_EQ(tree.Properties[13].Value.Text.size(), 118u);
  // The first line of Glyph.Data has 64 digits, or 32 bytes, and the second has 8 digits, or 4
  // bytes.
  EXPECT_EQ(tree.Properties[16].Value.Binary.size(), 36u);
  EXPECT_EQ(tree.Children.at(0).Children.at(1).Children.at(0).Properties.at(0).Value.Text, "Titre");
}

// Every list of the tree read holds exactly its items: the tree of a large description is
// alive while its components are made, and spare room is memory written for nothing.
void ExpectNoSpareRoom(const TFormValue& Value, const String& Where);
// This function and the next call each other, as values contain items with properties and
// properties contain values. That is why the next one is declared ahead of it. Where grows along
// the way, so a failure names the path to the list at fault.
void ExpectNoSpareRoom(const std::vector<TFormProperty>& Properties, const String& Where) {
  EXPECT_EQ(Properties.capacity(), Properties.size()) << Where;
  for (const TFormProperty& p : Properties) ExpectNoSpareRoom(p.Value, Where + "." + p.Name);
}
void ExpectNoSpareRoom(const TFormValue& Value, const String& Where) {
  // All three lists are checked whatever the kind of the value. Those that its kind does not use
  // are expected to be empty and to have no storage either.
  EXPECT_EQ(Value.SetItems.capacity(), Value.SetItems.size()) << Where;
  EXPECT_EQ(Value.Items.capacity(), Value.Items.size()) << Where;
  EXPECT_EQ(Value.CollectionItems.capacity(), Value.CollectionItems.size()) << Where;
  for (const TFormValue& item : Value.Items) ExpectNoSpareRoom(item, Where + "()");
  for (const TFormCollectionItem& item : Value.CollectionItems) ExpectNoSpareRoom(item.Properties, Where + "<>");
}
// Starts the walk at an object: its children and properties first, then each child in the same
// way, so the whole tree is covered.
void ExpectNoSpareRoom(const TFormObject& Object) {
  EXPECT_EQ(Object.Children.capacity(), Object.Children.size()) << Object.Name;
  ExpectNoSpareRoom(Object.Properties, Object.Name);
  for (const TFormObject& child : Object.Children) ExpectNoSpareRoom(child);
}

TEST(FormTextRead, ListsOfTheTreeHoldNoSpareRoom) {
  String text = RoundTripFixture();
  // Lists of 3, 5 and 6 items, which a list grown one item at a time leaves with spare room.
  text.insert(text.find("  object pnHaut"),
              "  Nested = (\r\n    1\r\n    (\r\n      'a'\r\n      'b'\r\n      'c')\r\n    [x, y, z])\r\n");
  text.insert(text.find("  object dsZone"),
              "  object a1: TA\r\n  end\r\n  object a2: TA\r\n  end\r\n  object a3: TA\r\n    Set = [a, b, c, d, e]\r\n"
              "  end\r\n");
  TFormObject tree = ParseFormText(text, "fiche.dfm");
  // Makes sure the additions were really read and not attached somewhere else, before the
  // capacities are looked at.
  ASSERT_EQ(WriteFormText(tree), text);
  // pnHaut, a1, a2, a3 and dsZone. Index 3 is therefore a3, the object with the set of five.
  ASSERT_EQ(tree.Children.size(), 5u);
  ASSERT_EQ(tree.Children[3].Properties.at(0).Value.SetItems.size(), 5u);
  ExpectNoSpareRoom(tree);
}

TEST(FormTextRead, ACopiedTreeIsItsOwn) {
  const TFormObject tree = ParseFormText(RoundTripFixture(), "fiche.dfm");
  // Copying has to go all the way down through sets, lists and collection items, which are the
  // parts changed below.
  TFormObject copy = tree;
  EXPECT_EQ(WriteFormText(copy), WriteFormText(tree));
  // The copy's parts are changed in place: a copy sharing them would change the tree too.
  int changed = 0;
  for (TFormProperty& p : copy.Properties) {
    // The changes go through references to the elements already in the copy. Assigning a whole new
    // list instead would detach it from the tree and hide storage shared between the two.
    for (String& item : p.Value.SetItems) item = "changed", ++changed;
    for (TFormValue& item : p.Value.Items) item.Text = "changed", ++changed;
    for (TFormCollectionItem& item : p.Value.CollectionItems) {
      for (TFormProperty& q : item.Properties) {
        q.Value.Integer = 99, ++changed;
        for (TFormValue& line : q.Value.Items) line.Text = "changed", ++changed;
      }
    }
  }
  // Guards against empty loops: if the copy had lost its lists, nothing would be changed and the
  // original would look untouched for the wrong reason.
  EXPECT_GE(changed, 6);
  // Shows that the changes reach the written text, which is what gives weight to the last check on
  // the original.
  EXPECT_NE(WriteFormText(copy), WriteFormText(tree));
  EXPECT_EQ(WriteFormText(tree), RoundTripFixture());
}

TEST(FormTextRoundTrip, FreeLayoutNormalisesToTheWriterLayout) {
  // The layout is left loose on purpose: the joined string becomes one piece, the hexadecimal $10
  // becomes decimal 16, the binary digits become capitals without spaces, and the item keeps its
  // explicit index.
  const String loose =
      "object A : TA\n Caption = 'a' +\n'b'\n Tag=$10 Data={00 ff}\n"
      " Items = < item [1] W=1 end > Set=[x,y]\nend";
  const String expected =
      CrLf({"object A: TA", "  Caption = 'ab'", "  Tag = 16", "  Data = {", "    00FF}", "  Items = <",
            "    item [1]", "      W = 1", "    end>", "  Set = [x, y]", "end"});
  String written = WriteFormText(ParseFormText(loose, "x"));
  EXPECT_EQ(written, expected);
  // After one pass the text is in its final form, so reading and writing it once more must change
  // nothing.
  EXPECT_EQ(WriteFormText(ParseFormText(written, "x")), written);
}

TEST(FormTextRoundTrip, EveryTruncationParsesOnlyWhenWholeOrRaisesReadError) {
  const String text = RoundTripFixture();
  // The last end closes the root. A text cut before its third letter is incomplete, while the line
  // break after it is optional, so three lengths parse: up to the d, with the CR, and whole.
  const std::size_t lastEnd = text.rfind("end");
  // The bound includes the full size so that the complete text is tried as well, and the loop
  // starts from the empty one.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    String prefix = text.substr(0, n);
    bool parsed = false;
    try {
      ParseFormText(prefix, "x");
      parsed = true;
    } catch (const EReadError&) {
    } catch (...) {
      ADD_FAILURE() << "unexpected exception at length " << n;
    }
    // Checked both ways: a cut text that parses is as much a failure as a complete one that is
    // refused.
    EXPECT_EQ(parsed, n >= lastEnd + 3) << "length " << n;
  }
}

// ---- Speed -----------------------------------------------------------------------------------

long long ThreadProcessorMicroseconds() {
  // Zeroed first, so the result is defined even if the clock call does not fill it in.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // The seconds are widened before the multiplication, so the product is computed in long long
  // whatever the width of time_t. Nanoseconds are cut down to whole microseconds.
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

TEST(FormTextSpeed, ReadsAFiveThousandLineDescriptionQuickly) {
  String text = "object frmGrand: TfrmGrand\r\n  Lines.Strings = (\r\n";
  // 1000 lines here and the closing 'fin' below make the 1001 items checked after parsing.
  for (int i = 0; i < 1000; ++i) text += "    'ligne " + std::to_string(i) + " du mémo'\r\n"_a;
  text += "    'fin')\r\n";
  for (int i = 0; i < 800; ++i) {
    String n = std::to_string(i);
    // Each component takes five lines: header, three properties and end. The 800 of them make 4000
    // lines, which with the two opening lines, the 1001 list items and the final end gives the
    // 5004 counted below.
    text += "  object ed" + n + ": TEdit\r\n    Left = " + n + "\r\n    Caption = 'Zone n° "_a + n +
            "'\r\n    Font.Style = [fsBold]\r\n  end\r\n";
  }
  text += "end\r\n";

  // The thread's processor time, not the clock: a loaded machine that takes the processor away
  // from the test must not fail it.
  const long long start = ThreadProcessorMicroseconds();
  // Only the parse lies between the two clock readings; building the text and the checks are left
  // out of the measured time.
  TFormObject tree = ParseFormText(text, "grand.dfm");
  const long long elapsed = ThreadProcessorMicroseconds() - start;
  EXPECT_EQ(tree.Children.size(), 800u);
  EXPECT_EQ(tree.Properties.at(0).Value.Items.size(), 1001u);
  // A few milliseconds are expected; the bound leaves room for a loaded machine, not for
  // copying the text per token.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5004);
#ifdef VELBOR_SANITIZED
  const long long bound = 1000000;  // every memory access checked
#else
  // In microseconds, so a tenth of a second, against a whole second in the branch above.
  const long long bound = 100000;
#endif
  EXPECT_LT(elapsed, bound);
}

}  // namespace
