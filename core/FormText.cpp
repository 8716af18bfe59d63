// This file implements the form-description text format: the reader that turns the text into a
// tree of objects, properties and values, and the writer that lays the tree out again.
#include "FormText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "Exceptions.h"

namespace {

// ---- Reader ---------------------------------------------------------------------------------

// Deep enough for any real form; a limit keeps hostile input from exhausting the stack.
constexpr int kMaxNesting = 200;

// Keywords such as "object" and "end" have no kind of their own: they come out as Identifier, and
// the parser tells them apart by where they stand. End repeats for as long as Advance is called at
// the end of the text.
enum class TTokenKind { End, Identifier, Integer, Float, String, Binary, Symbol };

// The items of the lists being read (properties, children, the items of lists, sets and
// collections) are gathered on one stack of each kind, and each list takes its own from it,
// exactly sized, once it is read: a vector grown item by item holds up to twice the room it needs,
// and a description's tree is read whole before its components are made.
template <typename T>
class TGathered {
 public:
  // Taken before a list is read and handed back to TakeInto. Nested lists share the stack, so each
  // must take its items off before the outer one adds more. With 3 outer items gathered, an inner
  // list marks 3, adds its own from position 3 on, and leaves the stack at 3 again.
  std::size_t Mark() const { return FItems.size(); }
  void Add(T&& Item) { FItems.push_back(std::move(Item)); }
  // Moves the items added since Mark into List, in their order.
  template <typename TList>
  void TakeInto(std::size_t Mark, TList& List) {
    if (FItems.size() == Mark) return;
    List.reserve(FItems.size() - Mark);
    for (std::size_t i = Mark; i < FItems.size(); ++i) List.push_back(std::move(FItems[i]));
    // The items left here are moved-from shells; erasing them brings the stack back to the height
    // at Mark, which the enclosing list relies on.
    FItems.erase(FItems.begin() + std::ptrdiff_t(Mark), FItems.end());
  }

 private:
  std::vector<T> FItems;
};

// Kind decides which field is meaningful. Advance clears only Text, so Integer, Float and Symbol
// may still hold the values of an earlier token: test Kind before reading them.
struct TToken {
  TTokenKind Kind = TTokenKind::End;
  String Text;  // identifier, string (decoded), binary bytes
  std::int64_t Integer = 0;
  double Float = 0;
  char Symbol = 0;
  int Line = 1;
};

// ASCII letters only: an accented letter outside a string is refused as an unexpected character.
bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsHexDigit(char C) { return IsAsciiDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }
// C must already have passed IsHexDigit. Setting bit 0x20 folds upper case to lower: 'B' (0x42)
// becomes 'b' (0x62), giving 11.
int HexValue(char C) { return IsAsciiDigit(C) ? C - '0' : (C | 0x20) - 'a' + 10; }

// Keywords are compared without regard to ASCII case, as the hand-written files vary.
bool IsWord(std::string_view Text, std::string_view Word) {
  if (Text.size() != Word.size()) return false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // Only Text is folded, so Word must be given in lower-case letters.
    if ((Text[i] | 0x20) != Word[i]) return false;
  }
  return true;
}

// Shows a character in an error message; control characters appear as their code, such as #9. The
// unsigned cast keeps bytes from 128 up from counting as negative, and so as control characters.
String Quoted(char C) {
  unsigned char b = static_cast<unsigned char>(C);
  if (b < 32) return "#" + std::to_string(b);
  return String("'") + C + "'";
}

// A recursive-descent reader with one token of lookahead. Advance puts the next token into token_;
// each parsing method expects token_ on its first token and leaves it on the one after its last.
// Depth is passed down so that Enter can stop deep nesting. A reader serves for one Read, as the
// position never goes back, and the first error ends it with an exception.
class TFormTextReader {
 public:
  TFormTextReader(const String& Text, const String& SourceName) : text_(Text), source_(SourceName) {}

  TFormObject Read() {
    // ReadObject looks at token_ at once, so the first token has to be loaded beforehand.
    Advance();
    TFormObject root = ReadObject(0);
    if (token_.Kind != TTokenKind::End) Fail(token_.Line, "texte après le 'end' final"_a);
    return root;
  }

 private:
  [[noreturn]] void Fail(int Line, const String& Reason) const {
    throw EReadError(source_ + "(" + std::to_string(Line) + ") : " + Reason);
  }

  // ---- Lexer ----

  bool AtEnd() const { return pos_ >= text_.size(); }
  // Gives '\0' past the end, so the lexer can look ahead without a bounds check. Loops that
  // consume text test AtEnd instead, since the text could itself hold a '\0'.
  char Peek(std::size_t Ahead = 0) const { return pos_ + Ahead < text_.size() ? text_[pos_ + Ahead] : '\0'; }

  // A line ends with CR LF, LF or a lone CR.
  void SkipBlanks() {
    while (!AtEnd()) {
      char c = text_[pos_];
      if (c == '\r') {
        ++line_;
        ++pos_;
        // The LF of a CR LF pair is swallowed with its CR; otherwise it would count as a second
        // line and shift the line numbers in messages.
        if (Peek() == '\n') ++pos_;
      } else if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // Chooses the kind of token from its first character. The line is noted after the blanks and
  // before the token is read, so binary data spread over several lines carries the line of its
  // '{'.
  void Advance() {
    SkipBlanks();
    token_.Text.clear();
    token_.Line = line_;
    if (AtEnd()) {
      token_.Kind = TTokenKind::End;
      return;
    }
    char c = text_[pos_];
    if (IsLetter(c)) {
      LexIdentifier();
    } else if (IsAsciiDigit(c) || c == '$' || ((c == '-' || c == '+') && (IsAsciiDigit(Peek(1)) || Peek(1) == '$'))) {
      // A sign belongs to a number only when a digit or '$' follows directly. "-5" is one token,
      // the '+' between two strings falls through to the symbols below, and a lone '-' is refused.
      LexNumber();
    } else if (c == '\'' || c == '#') {
      LexString();
    } else if (c == '{') {
      LexBinary();
    } else if (c == '=' || c == ':' || c == '[' || c == ']' || c == '(' || c == ')' || c == '<' || c == '>' ||
               c == ',' || c == '+') {
      token_.Kind = TTokenKind::Symbol;
      token_.Symbol = c;
      ++pos_;
    } else {
      Fail(line_, "caractère inattendu : "_a + Quoted(c));
    }
  }

  // Letters, digits and '_', with dots between parts for references ("dmVelbor.qZone").
  void LexIdentifier() {
    std::size_t start = pos_;
    for (;;) {
      while (!AtEnd() && (IsLetter(text_[pos_]) || IsAsciiDigit(text_[pos_]))) ++pos_;
      // A dot is taken only when a letter follows, so an identifier never ends with one, and a
      // part after a dot cannot start with a digit.
      if (Peek() == '.' && IsLetter(Peek(1))) {
        ++pos_;
      } else {
        break;
      }
    }
    token_.Kind = TTokenKind::Identifier;
    token_.Text.assign(text_, start, pos_ - start);
  }

  // Start is where the number began, sign included. The message runs on from pos_ over whatever
  // still looks like part of the number, so "1,5" is quoted whole although reading stopped at the
  // comma.
  [[noreturn]] void BadNumber(std::size_t Start, const char* Why = nullptr) {
    std::size_t end = pos_;
    while (end < text_.size() && (IsLetter(text_[end]) || IsAsciiDigit(text_[end]) || text_[end] == '.' ||
                                  text_[end] == ',' || text_[end] == '$'))
      ++end;
    String reason = "nombre incorrect : "_a + text_.substr(Start, end - Start);
    if (Why) reason += String(" (") + Why + ")";
    Fail(line_, reason);
  }

  // Reads "$" hexadecimal, decimal integers and floats. The sign is taken off first and applied at
  // the end; a decimal point or an exponent makes the token a Float, so "5" is an Integer but
  // "5.0" and "5E3" are Floats.
  void LexNumber() {
    std::size_t start = pos_;
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = Peek() == '-';
      ++pos_;
    }
    if (Peek() == '$') {
      ++pos_;
      std::uint64_t value = 0;
      std::size_t digits = 0;
      while (!AtEnd() && IsHexDigit(text_[pos_])) {
        // Sixteen digits fill the 64 bits; a seventeenth would push the top ones out. Leading
        // zeros count too.
        if (++digits > 16) BadNumber(start);
        value = value << 4 | std::uint64_t(HexValue(text_[pos_++]));
      }
      if (digits == 0 || IsLetter(Peek()) || Peek() == '.') BadNumber(start);
      token_.Kind = TTokenKind::Integer;
      // Hexadecimal digits give the bit pattern, with no range check as for decimals:
      // $FFFFFFFFFFFFFFFF reads as -1. Negating while still unsigned wraps instead of overflowing,
      // so "-$1" is -1 as well.
      token_.Integer = static_cast<std::int64_t>(negative ? 0 - value : value);
      return;
    }
    std::size_t digitsStart = pos_;
    while (!AtEnd() && IsAsciiDigit(text_[pos_])) ++pos_;
    bool isFloat = false;
    if (Peek() == '.') {
      ++pos_;
      if (!IsAsciiDigit(Peek())) BadNumber(start);
      while (!AtEnd() && IsAsciiDigit(text_[pos_])) ++pos_;
      isFloat = true;
    }
    if (Peek() == 'E' || Peek() == 'e') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (!IsAsciiDigit(Peek())) BadNumber(start);
      while (!AtEnd() && IsAsciiDigit(text_[pos_])) ++pos_;
      isFloat = true;
    }
    // A comma right after the digits is a decimal comma from a localised editor.
    if (Peek() == ',' && IsAsciiDigit(Peek(1))) BadNumber(start, "le séparateur décimal est le point"_a);
    // A number must end cleanly: "12abc" or "1.2.3" is refused here rather than split into two
    // tokens.
    if (IsLetter(Peek()) || Peek() == '.' || Peek() == '$') BadNumber(start);
    const char* first = text_.data() + digitsStart;
    const char* last = text_.data() + pos_;
    if (isFloat) {
      double value = 0;
      // from_chars does not take a leading '+' and ignores the locale, as the format requires.
      auto [ptr, ec] = std::from_chars(first, last, value);
      // A value too large for a double, such as 1E999, is refused instead of becoming infinity.
      if (ec != std::errc() || ptr != last || !std::isfinite(value)) BadNumber(start);
      token_.Kind = TTokenKind::Float;
      token_.Float = negative ? -value : value;
    } else {
      std::uint64_t magnitude = 0;
      auto [ptr, ec] = std::from_chars(first, last, magnitude);
      if (ec != std::errc() || ptr != last) BadNumber(start);
      constexpr std::uint64_t kMax = std::uint64_t(std::numeric_limits<std::int64_t>::max());
      // The negative range reaches one further than the positive: -9223372036854775808 is
      // accepted, 9223372036854775808 is not.
      if (magnitude > kMax + (negative ? 1 : 0)) BadNumber(start);
      token_.Kind = TTokenKind::Integer;
      // The negation is done unsigned because the magnitude of the lowest value, 2^63, has no
      // positive signed counterpart.
      token_.Integer =
          negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    }
  }

  // Quoted runs and #nnn character codes written next to each other form one string.
  void LexString() {
    token_.Kind = TTokenKind::String;
    String& out = token_.Text;
    // Each turn takes one quoted run or one character code, and the first other character ends the
    // string. 'a'#13#10'b' is thus a single token of four characters.
    for (;;) {
      char c = Peek();
      if (c == '\'') {
        ++pos_;
        std::size_t run = pos_;
        for (;;) {
          // A string cannot cross a line end. This is also why the loop can move pos_ without
          // keeping line_ up to date.
          if (AtEnd() || text_[pos_] == '\r' || text_[pos_] == '\n') Fail(line_, "chaîne non terminée"_a);
          // Text is copied a run at a time, at each quote. In 'It''s' the second quote appends
          // "It"; as another quote follows, the new run starts on that one, and the closing quote
          // appends "'s".
          if (text_[pos_] == '\'') {
            out.append(text_, run, pos_ - run);
            ++pos_;
            if (Peek() != '\'') break;
            run = pos_++;  // a doubled quote keeps one quote
          } else {
            ++pos_;
          }
        }
      } else if (c == '#') {
        std::size_t start = pos_++;
        std::uint32_t code = 0;
        std::size_t digits = 0;
        bool hex = Peek() == '$';
        if (hex) ++pos_;
        while (!AtEnd() && (hex ? IsHexDigit(text_[pos_]) : IsAsciiDigit(text_[pos_]))) {
          // Digits past the eighth are consumed and counted but no longer added, so code cannot
          // overflow. The count then refuses the code below, and the message can still show it as
          // written.
          if (++digits <= 8) code = code * (hex ? 16 : 10) + std::uint32_t(HexValue(text_[pos_]));
          ++pos_;
        }
        // The number is a Unicode code, not a byte: #8364, the euro sign, is stored as the single
        // byte 0x80. A negative result covers missing digits, more than seven digits and
        // characters the code page lacks.
        int byte = digits == 0 || digits > 7 || code > 0x10FFFF ? -1 : cp1252::FromUnicode(code);
        if (byte < 0) {
          String written = text_.substr(start, pos_ - start);
          Fail(line_, digits == 0 ? "code de caractère incorrect : "_a + written
                                  : "code de caractère incorrect : "_a + written +
                                        " (hors de la page de code 1252)"_a);
        }
        out += static_cast<char>(byte);
      } else {
        break;
      }
    }
  }

  // "{ hex digits }", over as many lines as it takes.
  void LexBinary() {
    token_.Kind = TTokenKind::Binary;
    String& out = token_.Text;
    ++pos_;
    // Holds the first digit of a byte until the second arrives; -1 means none is waiting. Blanks
    // are skipped before every digit, so they may even stand between the two halves of a byte.
    int high = -1;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail(line_, "fin de texte inattendue ('}' attendu)"_a);
      char c = text_[pos_];
      if (c == '}') break;
      if (!IsHexDigit(c)) Fail(line_, "données binaires incorrectes : "_a + Quoted(c));
      if (high < 0) {
        high = HexValue(c);
      } else {
        out += static_cast<char>(high << 4 | HexValue(c));
        high = -1;
      }
      ++pos_;
    }
    // A digit still waiting at '}' means half a byte, which is refused rather than padded.
    if (high >= 0) Fail(line_, "données binaires incorrectes : nombre impair de chiffres"_a);
    ++pos_;
  }

  // ---- Parser ----

  bool IsSymbol(char C) const { return token_.Kind == TTokenKind::Symbol && token_.Symbol == C; }
  bool IsKeyword(std::string_view Word) const {
    return token_.Kind == TTokenKind::Identifier && IsWord(token_.Text, Word);
  }
  bool AtObjectStart() const { return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"); }

  // Reason says what was expected; at the end of the text it is given as the cause.
  [[noreturn]] void Expected(const String& Reason) const {
    // A missing "end" at the end of the text gives "fin de texte inattendue ('end' attendu)"
    // instead of the bare reason.
    if (token_.Kind == TTokenKind::End) Fail(token_.Line, "fin de texte inattendue ("_a + Reason + ")");
    Fail(token_.Line, Reason);
  }

  String TakeIdentifier(const String& Reason) {
    if (token_.Kind != TTokenKind::Identifier) Expected(Reason);
    // The name has to be moved out before Advance, which clears token_.Text and fills it again.
    String name = std::move(token_.Text);
    Advance();
    return name;
  }

  void TakeSymbol(char C) {
    if (!IsSymbol(C)) Expected(String("'") + C + "' attendu");
    Advance();
  }

  // Objects and values draw on the same depth: a child object, a property's value and a list item
  // each add one. Depth 200 is still accepted, 201 is not.
  void Enter(int Depth) const {
    if (Depth > kMaxNesting) Fail(token_.Line, "imbrication trop profonde"_a);
  }

  int ReadIndex() {
    TakeSymbol('[');
    // Negative indices are refused, and the writer in turn leaves a negative Index out as "no
    // index". The upper bound keeps the cast to int below from losing digits.
    if (token_.Kind != TTokenKind::Integer || token_.Integer < 0 ||
        token_.Integer > std::numeric_limits<int>::max())
      Expected("indice attendu");
    int index = static_cast<int>(token_.Integer);
    Advance();
    TakeSymbol(']');
    return index;
  }

  // Expects a kind word, an optional "Name:", the class, an optional index, then the properties,
  // the children and "end", in that order. A property after the first child therefore fails with
  // "'end' attendu".
  TFormObject ReadObject(int Depth) {
    Enter(Depth);
    TFormObject object;
    object.Line = token_.Line;
    if (IsKeyword("object")) {
      object.Kind = TFormObjectKind::Object;
    } else if (IsKeyword("inherited")) {
      object.Kind = TFormObjectKind::Inherited;
    } else if (IsKeyword("inline")) {
      object.Kind = TFormObjectKind::Inline;
    } else {
      Expected("'object' attendu");
    }
    Advance();
    // Whether this is the name or the class is only known from the next token: "Button1: TButton"
    // has both, while a lone identifier is the class.
    String first = TakeIdentifier("nom de classe attendu");
    if (IsSymbol(':')) {
      Advance();
      object.Name = std::move(first);
      object.ClassName = TakeIdentifier("nom de classe attendu");
    } else {
      object.ClassName = std::move(first);
    }
    if (IsSymbol('[')) object.Index = ReadIndex();
    std::size_t properties = properties_.Mark();
    // The object words and "end" stop the list, so none of them can serve as a property name here.
    while (token_.Kind == TTokenKind::Identifier && !AtObjectStart() && !IsKeyword("end")) {
      properties_.Add(ReadProperty(Depth));
    }
    properties_.TakeInto(properties, object.Properties);
    // A child is read completely before it is added, so its own children have already left the
    // stack and those from this mark on are all direct ones.
    std::size_t children = children_.Mark();
    while (AtObjectStart()) children_.Add(ReadObject(Depth + 1));
    children_.TakeInto(children, object.Children);
    if (!IsKeyword("end")) Expected("'end' attendu");
    Advance();
    return object;
  }

  // The caller has checked that token_ is an identifier. A dotted name such as "Font.Name" arrives
  // as one token and is kept whole.
  TFormProperty ReadProperty(int Depth) {
    TFormProperty property;
    property.Line = token_.Line;
    property.Name = std::move(token_.Text);
    Advance();
    TakeSymbol('=');
    property.Value = ReadValue(Depth + 1);
    return property;
  }

  TFormValue ReadValue(int Depth) {
    Enter(Depth);
    TFormValue value;
    value.Line = token_.Line;
    switch (token_.Kind) {
      case TTokenKind::Integer:
        value.Kind = TFormValueKind::Integer;
        value.Integer = token_.Integer;
        Advance();
        break;
      case TTokenKind::Float:
        value.Kind = TFormValueKind::Float;
        value.Float = token_.Float;
        Advance();
        break;
      case TTokenKind::Identifier:
        value.Kind = TFormValueKind::Identifier;
        value.Text = std::move(token_.Text);
        Advance();
        break;
      case TTokenKind::String:
        value.Kind = TFormValueKind::String;
        value.Text = std::move(token_.Text);
        Advance();
        // Joins strings continued over lines: 'abc' + 'def' gives abcdef. Only another string may
        // follow the '+'.
        while (IsSymbol('+')) {
          Advance();
          if (token_.Kind != TTokenKind::String) Expected("chaîne attendue après '+'"_a);
          value.Text += token_.Text;
          Advance();
        }
        break;
      case TTokenKind::Binary:
        value.Kind = TFormValueKind::Binary;
        value.Binary = std::move(token_.Text);
        Advance();
        break;
      case TTokenKind::Symbol:
        if (IsSymbol('[')) {
          // A set gets no depth because its items are plain names or numbers and cannot nest.
          ReadSet(value);
        } else if (IsSymbol('(')) {
          ReadList(value, Depth);
        } else if (IsSymbol('<')) {
          ReadCollection(value, Depth);
        } else {
          Fail(token_.Line, "valeur attendue au lieu de "_a + Quoted(token_.Symbol));
        }
        break;
      case TTokenKind::End:
        Fail(token_.Line, "fin de texte inattendue (valeur attendue)"_a);
    }
    return value;
  }

  // "[a, b]": identifiers, or small integers for sets of numbers.
  void ReadSet(TFormValue& Value) {
    Value.Kind = TFormValueKind::Set;
    Advance();
    // The empty set is dealt with first, as the loop below demands an item at the start and after
    // each comma; "[a, ]" is therefore refused.
    if (IsSymbol(']')) {
      Advance();
      return;
    }
    std::size_t items = setItems_.Mark();
    for (;;) {
      if (token_.Kind == TTokenKind::Identifier) {
        setItems_.Add(std::move(token_.Text));
      } else if (token_.Kind == TTokenKind::Integer) {
        // Set items are kept as text, so a number is stored in decimal: $1F becomes "31".
        setItems_.Add(std::to_string(token_.Integer));
      } else {
        Expected("élément d'ensemble attendu"_a);
      }
      Advance();
      if (IsSymbol(']')) break;
      if (!IsSymbol(',')) Expected("']' attendu");
      Advance();
    }
    setItems_.TakeInto(items, Value.SetItems);
    Advance();
  }

  void ReadList(TFormValue& Value, int Depth) {
    Value.Kind = TFormValueKind::List;
    Advance();
    std::size_t items = listItems_.Mark();
    while (!IsSymbol(')')) {
      // List items follow each other without separators, so a missing ')' may show only at the end
      // of the text. Testing here names the bracket; ReadValue would report a missing value
      // instead.
      if (token_.Kind == TTokenKind::End) Expected("')' attendu");
      listItems_.Add(ReadValue(Depth + 1));
    }
    listItems_.TakeInto(items, Value.Items);
    Advance();
  }

  // "< item ... end item ... end >"; an item may carry an index, "item [2]".
  void ReadCollection(TFormValue& Value, int Depth) {
    Value.Kind = TFormValueKind::Collection;
    Advance();
    std::size_t items = collectionItems_.Mark();
    while (!IsSymbol('>')) {
      if (!IsKeyword("item"))
        Expected(token_.Kind == TTokenKind::End ? "'>' attendu" : "'item' ou '>' attendu");
      TFormCollectionItem item;
      item.Line = token_.Line;
      Advance();
      if (IsSymbol('[')) item.Index = ReadIndex();
      // Shares the stack with the enclosing object, whose properties gathered so far lie below
      // this mark and stay untouched.
      std::size_t properties = properties_.Mark();
      // Only "end" stops the list here, as an item has no child objects.
      while (token_.Kind == TTokenKind::Identifier && !IsKeyword("end")) {
        properties_.Add(ReadProperty(Depth));
      }
      properties_.TakeInto(properties, item.Properties);
      if (!IsKeyword("end")) Expected("'end' attendu");
      Advance();
      collectionItems_.Add(std::move(item));
    }
    collectionItems_.TakeInto(items, Value.CollectionItems);
    Advance();
  }

  // The text and the source name are referenced, not copied, so both must outlive the reader.
  const String& text_;
  const String& source_;
  std::size_t pos_ = 0;
  int line_ = 1;
  TToken token_;
  TGathered<TFormProperty> properties_;
  TGathered<TFormObject> children_;
  TGathered<TFormValue> listItems_;
  TGathered<String> setItems_;
  TGathered<TFormCollectionItem> collectionItems_;
};

// ---- Writer ---------------------------------------------------------------------------------

// Characters of a string per line before it is continued with " +".
constexpr std::size_t kStringLineLength = 64;
// Bytes of binary data per line.
constexpr std::size_t kBinaryLineLength = 32;

// Appends everything to out_ in the form TFormTextReader accepts, with CR LF line ends and two
// spaces per level. A value starts where the current line stands, and Level tells it how far to
// indent its further lines. Write moves the text out, so a writer serves for one tree.
class TFormTextWriter {
 public:
  String Write(const TFormObject& Object) {
    WriteObject(Object, 0);
    return std::move(out_);
  }

 private:
  // Ends the current line and indents the next, whereas Indent expects to be at the start of a
  // line already.
  void NewLine(int Level) {
    out_ += "\r\n";
    out_.append(std::size_t(Level) * 2, ' ');
  }
  void Indent(int Level) { out_.append(std::size_t(Level) * 2, ' '); }

  void WriteObject(const TFormObject& Object, int Level) {
    Indent(Level);
    switch (Object.Kind) {
      case TFormObjectKind::Object:
        out_ += "object ";
        break;
      case TFormObjectKind::Inherited:
        out_ += "inherited ";
        break;
      case TFormObjectKind::Inline:
        out_ += "inline ";
        break;
    }
    // Without a name the class stands alone, with no colon, which the reader takes as the class.
    if (!Object.Name.empty()) {
      out_ += Object.Name;
      out_ += ": ";
    }
    out_ += Object.ClassName;
    if (Object.Index >= 0) out_ += " [" + std::to_string(Object.Index) + "]";
    out_ += "\r\n";
    // Properties have to come before the children, as the reader accepts none after the first
    // child.
    WriteProperties(Object.Properties, Level + 1);
    for (const TFormObject& child : Object.Children) WriteObject(child, Level + 1);
    Indent(Level);
    out_ += "end\r\n";
  }

  void WriteProperties(const std::vector<TFormProperty>& Properties, int Level) {
    for (const TFormProperty& property : Properties) {
      Indent(Level);
      out_ += property.Name;
      out_ += " = ";
      WriteValue(property.Value, Level);
      out_ += "\r\n";
    }
  }

  // Writes a value that starts on a line indented at Level; its further lines go one level deeper.
  void WriteValue(const TFormValue& Value, int Level) {
    switch (Value.Kind) {
      case TFormValueKind::Integer:
        out_ += std::to_string(Value.Integer);
        break;
      case TFormValueKind::Float:
        WriteFloat(Value.Float);
        break;
      case TFormValueKind::String:
        WriteString(Value.Text, Level + 1);
        break;
      case TFormValueKind::Identifier:
        out_ += Value.Text;
        break;
      case TFormValueKind::Set:
        out_ += '[';
        for (std::size_t i = 0; i < Value.SetItems.size(); ++i) {
          // The blank matters for sets of numbers: the reader takes "1,2" for a number with a
          // decimal comma and refuses it, but reads "1, 2" as two items.
          if (i > 0) out_ += ", ";
          out_ += Value.SetItems[i];
        }
        out_ += ']';
        break;
      case TFormValueKind::List:
        // One item per line; the closing bracket follows the last item.
        out_ += '(';
        for (const TFormValue& item : Value.Items) {
          NewLine(Level + 1);
          WriteValue(item, Level + 1);
        }
        out_ += ')';
        break;
      case TFormValueKind::Binary:
        WriteBinary(Value.Binary, Level + 1);
        break;
      case TFormValueKind::Collection:
        out_ += '<';
        // The item words stand one level below the property and their properties two below; an
        // empty collection is written as "<>".
        for (const TFormCollectionItem& item : Value.CollectionItems) {
          NewLine(Level + 1);
          out_ += "item";
          if (item.Index >= 0) out_ += " [" + std::to_string(item.Index) + "]";
          out_ += "\r\n";
          WriteProperties(item.Properties, Level + 2);
          Indent(Level + 1);
          out_ += "end";
        }
        out_ += '>';
        break;
    }
  }

  // The shortest text that reads back to the same double, always with a '.' so that it reads
  // back as a float, never with the locale's separator.
  void WriteFloat(double Value) {
    // Infinities and NaN have no spelling that the reader's numbers allow.
    if (!std::isfinite(Value)) throw EWriteError("valeur réelle non représentable dans une fiche"_a);
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, Value);
    (void)ec;  // 64 characters always hold a double
    std::string_view text(buffer, std::size_t(end - buffer));
    // Splits the text at its exponent, if it has one: "1e-07" becomes "1.0E-7", "1e+25" becomes
    // "1.0E25", and plain "3" becomes "3.0". The plus sign and the leading zeros of the exponent
    // are dropped.
    std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    out_ += mantissa;
    if (mantissa.find('.') == std::string_view::npos) out_ += ".0";
    if (e != std::string_view::npos) {
      std::string_view exponent = text.substr(e + 1);
      out_ += 'E';
      if (exponent[0] == '-') out_ += '-';
      if (exponent[0] == '-' || exponent[0] == '+') exponent.remove_prefix(1);
      while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
      out_ += exponent;
    }
  }

  // Printable runs in quotes, control characters as #nn; a long string goes on in runs of
  // kStringLineLength characters, each line but the last ending with " +".
  void WriteString(const String& Text, int ContinuationLevel) {
    // The loop would write nothing for an empty string, leaving the property without a value.
    if (Text.empty()) {
      out_ += "''";
      return;
    }
    bool quoted = false;
    // Counts characters of the string, not of the output: a doubled quote or a #13 counts as one,
    // so a written line can be longer than the limit.
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
      // Tested before a character is written, so a string of exactly 64 stays on one line without
      // a dangling " +", and the 65th character opens the next.
      if (onLine == kStringLineLength) {
        if (quoted) out_ += '\'';
        quoted = false;
        out_ += " +";
        NewLine(ContinuationLevel);
        onLine = 0;
      }
      unsigned char c = static_cast<unsigned char>(Text[i]);
      // A control character closes the open quotes first, so a, CR, LF, b is written as
      // 'a'#13#10'b'. Bytes from 128 up stay inside the quotes unchanged, thanks to the unsigned
      // type.
      if (c < 32) {
        if (quoted) out_ += '\'';
        quoted = false;
        out_ += '#';
        out_ += std::to_string(c);
      } else {
        if (!quoted) out_ += '\'';
        quoted = true;
        if (c == '\'') out_ += '\'';
        out_ += static_cast<char>(c);
      }
      ++onLine;
    }
    if (quoted) out_ += '\'';
  }

  void WriteBinary(const std::string& Bytes, int Level) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out_ += '{';
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
      // Also true for the first byte, so the digits start on a line of their own below '{'; 32
      // bytes make 64 digits a line. Empty data gives "{}".
      if (i % kBinaryLineLength == 0) NewLine(Level);
      unsigned char b = static_cast<unsigned char>(Bytes[i]);
      out_ += kHex[b >> 4];
      out_ += kHex[b & 15];
    }
    out_ += '}';
  }

  String out_;
};

}  // namespace

// SourceName only appears in the error messages. The reader is a temporary that ends with this
// statement, so its references to both arguments stay valid throughout.
TFormObject ParseFormText(const String& Text, const String& SourceName) {
  return TFormTextReader(Text, SourceName).Read();
}

String WriteFormText(const TFormObject& Object) { return TFormTextWriter().Write(Object); }
