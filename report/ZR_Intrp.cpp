// This file implements the report engine's script interpreter: the compiler from script source to
// code lines and the runner of code lines.
#include "ZR_Intrp.h"

#include <cassert>
#include <vector>

#include "StrUtils.h"

// Turns script source into a flat list of code lines and executes such a list with a line counter.
// The compiler joins the source into one buffer, walks it by recursive descent and emits lines
// with infix expressions; once the whole script is read, it fills in goto targets and has the
// parser turn the expressions into postfix. A line starts with a code character, and jumps carry a
// two-byte target after it; a line without a code is an assignment, "name expression". The runner
// evaluates through the parser, which calls back to the interpreter for variables and functions.
// Compiler, runner and SplitExpressions share this line layout and must change together.
VELBOR_IMPLEMENT_CLASS(TzrInterpretator)

namespace {

// The compiler's messages, as users of the template tools know them.
const char* const kNeedSemicolonOrEnd = "Need \";\" or \"end\" here";
const char* const kNeedThen = "Need \"then\" here";
const char* const kNeedSemicolonOrUntil = "Need \";\" or \"until\" here";
const char* const kNeedDo = "Need \"do\" here";
const char* const kNeedTo = "Need \"to\" here";
const char* const kGotoNumber = "\"goto\" label must be a number";
const char* const kNeedAssign = "Need \":=\" here";
const char* const kNeedParen = "Need \")\" here";
const char* const kNeedBracket = "Need \"]\" here";
const char* const kNeedCommaOrParen = "Need \",\" or \")\" here";
// Errors of this compiler beyond the classic list: each used to fail silently or run wild.
const char* const kNeedExpression = "Need an expression here";
const char* const kNeedQuote = "Need \"'\" here";
const char* const kUndefinedLabel = "Label \"%s\" is not defined";
// The figures in this message and the next two are plain text. They have to be edited by hand
// along with zrMaxLabels, zrMaxLabelLength and zrMaxScriptSize, while the nesting message is tied
// to its constant by the assertion below.
const char* const kTooManyLabels = "Too many labels (at most 101)";
const char* const kLabelTooLong = "Label too long (at most 15 digits)";
const char* const kScriptTooLong = "Script too long (at most 32000 characters)";
const char* const kNestingTooDeep = "Nesting too deep (at most 100 levels)";
static_assert(zrMaxScriptNesting == 100, "kNestingTooDeep names the limit");

// The cast keeps characters above 127 from turning negative and counting as blanks where char is
// signed. Control characters do count, among them the '\r' that ends each joined line.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }
bool IsNameStart(char C) { return IsAnsiLetter(C); }
// The point belongs to the name, so "A.B" is read as one name and not as two.
bool IsNameChar(char C) { return IsAnsiLetter(C) || IsAsciiDigit(C) || C == '.' || C == '_'; }

// The position of the ':' of a word that starts with a label ("10:"), else 0.
int LabelColon(const String& Word) {
  // "10:" gives 2 and so does "10:x", since a word runs on to the next blank. "10:=5" gives 0 by
  // the test for '=', and so does "10", which has no colon.
  std::size_t k = Word.find_first_not_of("0123456789");
  if (k == 0 || k == String::npos || Word[k] != ':') return 0;
  if (k + 1 < Word.size() && Word[k + 1] == '=') return 0;
  return static_cast<int>(k);
}

// A syntax error at an offset (0-based) in the joined source.
struct TCompileFailure {
  // Counts in the source as it was before any comment was cut, with one character added per line
  // for its '\r'.
  int SourceOffset;
  String Message;
};

// Reads one script per instance, since buffer, labels and code accumulate. Parsing methods start
// at FPos and leave it just after what they consumed. PeekWord cuts comments at or after FPos, so
// offsets already taken before it stay valid.
class TScriptCompiler {
 public:
  TScriptCompiler(std::vector<String> Lines, TzrParser* Parser) : FLines(std::move(Lines)), FParser(Parser) {}

  // Code lines in their final form, or TCompileFailure.
  std::vector<String> Compile();
  // "Line l/c: message", 1-based.
  String Describe(const TCompileFailure& Failure) const;

 private:
  struct TLabel {
    String Text;  // digits and ':'
    int Line;
  };
  struct TGoto {
    int Line;
    String Label;
    int SourceOffset;
  };

  int Size() const { return static_cast<int>(FBuf.size()); }
  // Gives '\0' outside the buffer, so a look ahead by one character needs no bounds check at the
  // call.
  char At(int Offset) const { return Offset >= 0 && Offset < Size() ? FBuf[Offset] : '\0'; }
  int ToSource(int Offset) const;
  // Expects an offset in the buffer as it is now. A failure whose offset has already been
  // converted is thrown directly, or the cuts would be added twice.
  [[noreturn]] void Fail(int Offset, const String& Message) const { throw TCompileFailure{ToSource(Offset), Message}; }

  // The upper-cased word that starts after blanks at the current position (a single blank at the
  // end of the buffer), comments inside it cut out; Start receives its offset. The position stays.
  String PeekWord(int& Start);
  void Cut(int Offset, int Length);
  // The text keeps the case of the source, unlike the words of PeekWord. It ends at FPos, so it
  // has to be taken before FPos moves over the keyword that follows.
  String TextFrom(int Start) const { return Trim(FBuf.substr(Start, FPos - Start)); }
  int NameEnd(int Start) const;

  int AddCode(const String& Line, int ExpressionOffset);
  void SetTarget(int Line, int Target);

  void Statement();
  void NameStatement(int Start);
  String Assignment(int Start);
  void Compound();
  void IfStatement();
  void WhileStatement();
  void RepeatStatement();
  void ForStatement(int Start);
  void GotoStatement();
  void Expression();
  void SimpleExpression();
  void Term();
  void Factor();
  void Arguments();

  void Resolve();

  // One level of statement or expression nesting for its lifetime; beyond zrMaxScriptNesting the
  // script fails to compile at Offset instead of exhausting the stack.
  class TNesting {
   public:
    TNesting(TScriptCompiler& Compiler, int Offset) : FCompiler(Compiler) {
      // Statements and expressions share one counter, so a bracket inside 99 nested statements
      // counts on top of them. If this throws, the destructor does not run and the counter stays
      // raised, but the failure ends the compilation anyway.
      if (++FCompiler.FDepth > zrMaxScriptNesting) FCompiler.Fail(Offset, kNestingTooDeep);
    }
    ~TNesting() { --FCompiler.FDepth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    TScriptCompiler& FCompiler;
  };

  std::vector<String> FLines;
  TzrParser* FParser;
  String FBuf;
  int FPos = 0;
  std::vector<std::pair<int, int>> FCuts;  // (offset, length) in the order they were cut
  std::vector<TLabel> FLabels;
  std::vector<TGoto> FGotos;
  std::vector<String> FCode;
  // Runs parallel to FCode: AddCode appends to both, and Resolve reads them with the same index.
  std::vector<int> FCodeOffsets;  // source offset of each line's expression, for late errors
  int FDepth = 0;
};

std::vector<String> TScriptCompiler::Compile() {
  // Works on a copy of each line, because Describe later measures the originals. A tab becomes
  // exactly one blank, which keeps offsets equal in both.
  for (String line : FLines) {
    for (char& c : line)
      if (c == '\t') c = ' ';
    FBuf += line;
    FBuf += '\r';
  }
  if (Size() > zrMaxScriptSize) Fail(zrMaxScriptSize, kScriptTooLong);
  // The script is a single statement, such as begin ... end. Labels may stand below their gotos,
  // so Resolve has to wait until it has been read.
  if (!FBuf.empty()) Statement();
  Resolve();
  return FCode;
}

String TScriptCompiler::Describe(const TCompileFailure& Failure) const {
  int offset = Failure.SourceOffset;
  int line = 1;
  for (const String& s : FLines) {
    int length = static_cast<int>(s.size()) + 1;
    if (offset < length) break;
    offset -= length;
    ++line;
  }
  return "Line " + IntToStr(line) + "/" + IntToStr(offset + 1) + ": " + Failure.Message;
}

// Undoes the cuts, latest first: each moves what followed it back by its length.
int TScriptCompiler::ToSource(int Offset) const {
  // In "a {x} b" the comment is cut as (2, 3), leaving b at offset 3, which maps back to 6, while
  // a stays at 0. Cut offsets are relative to the buffer left by earlier cuts, so the order must
  // be reversed.
  for (auto it = FCuts.rbegin(); it != FCuts.rend(); ++it)
    if (Offset >= it->first) Offset += it->second;
  return Offset;
}

void TScriptCompiler::Cut(int Offset, int Length) {
  FBuf.erase(static_cast<std::size_t>(Offset), static_cast<std::size_t>(Length));
  FCuts.emplace_back(Offset, Length);
}

String TScriptCompiler::PeekWord(int& Start) {
  // Starts over from FPos after each cut, since the removal may expose blanks or join two halves:
  // "en{x}d" is read as END.
  for (;;) {
    int q = FPos;
    while (q < Size() && IsBlank(FBuf[q])) ++q;
    Start = q;
    // A blank instead of an empty string lets callers look at word[0] without a test.
    if (q >= Size()) return " ";
    // A literal is never cut, wherever it stands in the word: f('{a}') and ('//') keep it whole.
    bool literal = false;
    int e = q;
    bool cut = false;
    // A word ends at a blank even inside a literal. That does no harm, because Factor looks for
    // the closing quote itself and moves FPos past the whole literal.
    for (; e < Size() && !IsBlank(FBuf[e]); ++e) {
      if (FBuf[e] == '\'') literal = !literal;
      if (literal || FBuf[e] == '\'') continue;
      std::size_t close = String::npos;
      if (FBuf[e] == '{') {
        close = FBuf.find('}', static_cast<std::size_t>(e));
      } else if (FBuf[e] == '/' && At(e + 1) == '/') {
        close = FBuf.find('\r', static_cast<std::size_t>(e));
      } else {
        continue;
      }
      // An unclosed comment runs to the end of the script.
      Cut(e, close == String::npos ? Size() - e : static_cast<int>(close) - e + 1);
      cut = true;
      break;
    }
    // The word reaches to the next blank and may hold several tokens, as in "x:=1;". Callers
    // therefore compare a prefix or the first character, and where they compare the whole word, a
    // blank has to follow the keyword.
    if (!cut) return AnsiUpperCase(FBuf.substr(static_cast<std::size_t>(q), static_cast<std::size_t>(e - q)));
  }
}

int TScriptCompiler::NameEnd(int Start) const {
  int q = Start;
  while (q < Size() && IsNameChar(FBuf[q])) ++q;
  return q;
}

// Returns the index of the new line, which callers keep for SetTarget. Blanks are skipped so that
// a late error points at the expression itself.
int TScriptCompiler::AddCode(const String& Line, int ExpressionOffset) {
  while (ExpressionOffset < Size() && IsBlank(FBuf[ExpressionOffset])) ++ExpressionOffset;
  FCode.push_back(Line);
  FCodeOffsets.push_back(ToSource(ExpressionOffset));
  return static_cast<int>(FCode.size()) - 1;
}

void TScriptCompiler::SetTarget(int Line, int Target) {
  // A 32,000-byte script cannot produce 65,536 lines: each line needs at least one byte of source.
  assert(Target >= 0 && Target <= 0xFFFF);
  // The low byte comes first: target 300 is stored as 44 and 1, and RunScript reads 44 + 256. The
  // line must already hold two placeholder characters after its code. A target equal to the number
  // of lines ends the run.
  FCode[Line][1] = static_cast<char>(Target & 0xFF);
  FCode[Line][2] = static_cast<char>((Target >> 8) & 0xFF);
}

// ---- statements

void TScriptCompiler::Statement() {
  int start;
  String word = PeekWord(start);
  // FPos stays in front of the closing word, so the enclosing block or loop finds it and decides
  // whether it fits.
  if (word == " " || word == "END" || word == "END;" || word == "UNTIL") return;  // empty
  TNesting level(*this, start);
  if (word == "BEGIN") {
    FPos = start + 5;
    Compound();
  } else if (word == "IF") {
    FPos = start + 2;
    IfStatement();
  } else if (word == "WHILE") {
    FPos = start + 5;
    WhileStatement();
  } else if (word == "REPEAT") {
    FPos = start + 6;
    RepeatStatement();
  } else if (word == "FOR") {
    FPos = start + 3;
    ForStatement(start);
  } else if (word == "GOTO") {
    FPos = start + 4;
    GotoStatement();
  } else if (int colon = LabelColon(word); colon > 0) {
    String text = word.substr(0, static_cast<std::size_t>(colon) + 1);
    if (static_cast<int>(text.size()) > zrMaxLabelLength) Fail(start, kLabelTooLong);
    bool known = false;
    // A label defined twice keeps its first position; the later one is accepted and has no effect.
    for (const TLabel& l : FLabels) known = known || l.Text == text;
    if (!known) {
      if (static_cast<int>(FLabels.size()) == zrMaxLabels) Fail(start, kTooManyLabels);
      // Points at the next line to be emitted. For a label before the last "end" that may be one
      // past the final line, where a goto simply finishes the script.
      FLabels.push_back({text, static_cast<int>(FCode.size())});
    }
    FPos = start + colon + 1;
    // The labelled statement is read by recursion, so a row of labels such as "1: 2: 3:" uses up
    // one nesting level per label.
    Statement();
  } else if (IsNameStart(FBuf[start])) {
    NameStatement(start);
  } else {
    // Any other expression is a call whose value is dropped.
    FPos = start;
    Expression();
    AddCode(zrCodeCall + TextFrom(start), start);
  }
}

void TScriptCompiler::NameStatement(int Start) {
  int end = NameEnd(Start);
  // The bracket must follow the name directly for this branch. The whole expression is read, not
  // just the call, so anything joined to it by operators is part of the line.
  if (At(end) == '(') {
    FPos = Start;
    Expression();
    AddCode(zrCodeCall + TextFrom(Start), Start);
    return;
  }
  if (At(end) != '[') {
    FPos = end;
    int next;
    String word = PeekWord(next);
    if (word[0] == ';' || word == "END" || word == "END;" || word == "ELSE") {
      // A bare name becomes a call with a dummy argument: "exit;" turns into "exit(0)". RunScript
      // recognises the end of the script by just that text, so the two must stay in step.
      AddCode(zrCodeCall + FBuf.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(end - Start)) + "(0)",
              Start);
      return;
    }
  }
  Assignment(Start);
}

// name [ '[' expression ']' ] ':=' expression. Returns the name as written before ":=".
String TScriptCompiler::Assignment(int Start) {
  int end = NameEnd(Start);
  String name = FBuf.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(end - Start));
  String index;
  bool indexed = At(end) == '[';
  FPos = end;
  if (indexed) {
    int indexStart = FPos = end + 1;
    Expression();
    index = TextFrom(indexStart);
    int close;
    if (PeekWord(close)[0] != ']') Fail(close, kNeedBracket);
    FPos = close + 1;
  }
  int assign;
  String word = PeekWord(assign);
  // Compares two characters because the value may be attached, as in ":=5".
  if (word.compare(0, 2, ":=") != 0) Fail(assign, kNeedAssign);
  // Includes an index if there is one, since ForStatement repeats this text in its condition and
  // its increment.
  String written = Trim(FBuf.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(assign - Start)));
  int valueStart = FPos = assign + 2;
  Expression();
  String value = TextFrom(valueStart);
  // "a[2] := 5" becomes a call of SETARRAY(a, 2, 5). A plain assignment becomes "a 5", where the
  // first blank separates name and value; names cannot contain a blank, so RunScript can split
  // there.
  if (indexed)
    AddCode(zrCodeCall + ("SETARRAY(" + name + ", " + index + ", " + value + ")"), valueStart);
  else
    AddCode(name + " " + value, valueStart);
  return written;
}

void TScriptCompiler::Compound() {
  for (;;) {
    Statement();
    int start;
    String word = PeekWord(start);
    if (word[0] == ';') {
      FPos = start + 1;
    } else if (word == "END" || word == "END;") {
      // Moves over three characters even for "END;", leaving the semicolon to the enclosing
      // statement list.
      FPos = start + 3;
      return;
    } else {
      Fail(start, kNeedSemicolonOrEnd);
    }
  }
}

void TScriptCompiler::IfStatement() {
  int condition = FPos;
  Expression();
  String text = TextFrom(condition);
  int start;
  if (PeekWord(start) != "THEN") Fail(start, kNeedThen);
  FPos = start + 4;
  // The target is not known yet, so two blanks hold its place. The jump is taken when the
  // condition equals 0.
  int jump = AddCode(String(1, zrCodeCondJump) + "  " + text, condition);
  Statement();
  // An inner if looks for "else" before the outer one does, so an else belongs to the nearest if.
  if (PeekWord(start) == "ELSE") {
    FPos = start + 4;
    int skip = AddCode(String(1, zrCodeJump) + "  ", start);
    SetTarget(jump, static_cast<int>(FCode.size()));
    Statement();
    SetTarget(skip, static_cast<int>(FCode.size()));
  } else {
    SetTarget(jump, static_cast<int>(FCode.size()));
  }
}

void TScriptCompiler::WhileStatement() {
  int condition = FPos;
  Expression();
  String text = TextFrom(condition);
  int start;
  if (PeekWord(start) != "DO") Fail(start, kNeedDo);
  FPos = start + 2;
  int jump = AddCode(String(1, zrCodeCondJump) + "  " + text, condition);
  Statement();
  int back = AddCode(String(1, zrCodeJump) + "  ", start);
  // Goes back to the condition line, so the condition is evaluated again before every pass. The
  // exit target is set last, to land behind this jump.
  SetTarget(back, jump);
  SetTarget(jump, static_cast<int>(FCode.size()));
}

void TScriptCompiler::RepeatStatement() {
  int first = static_cast<int>(FCode.size());
  for (;;) {
    Statement();
    int start;
    String word = PeekWord(start);
    if (word[0] == ';') {
      FPos = start + 1;
    } else if (word == "UNTIL") {
      FPos = start + 5;
      break;
    } else {
      Fail(start, kNeedSemicolonOrUntil);
    }
  }
  int condition = FPos;
  Expression();
  int jump = AddCode(String(1, zrCodeCondJump) + "  " + TextFrom(condition), condition);
  // A condition equal to 0 jumps back to the first line of the body, so the loop ends once "until"
  // holds. The body runs at least once.
  SetTarget(jump, first);
}

void TScriptCompiler::ForStatement(int Start) {
  int name;
  PeekWord(name);
  if (!IsNameStart(At(name))) Fail(name, kNeedAssign);
  String loop = Assignment(name);
  int start;
  if (PeekWord(start) != "TO") Fail(start, kNeedTo);
  int limitStart = FPos = start + 2;
  Expression();
  String limit = TextFrom(limitStart);
  if (PeekWord(start) != "DO") Fail(start, kNeedDo);
  FPos = start + 2;
  // The limit is part of the condition text and is evaluated on every pass, so a body that changes
  // it changes the number of passes. "for i := 1 to 3" runs the body three times and leaves i at
  // 4.
  int jump = AddCode(String(1, zrCodeCondJump) + "  " + loop + "<=" + limit, limitStart);
  Statement();
  AddCode(loop + " " + loop + "+1", Start);
  int back = AddCode(String(1, zrCodeJump) + "  ", Start);
  SetTarget(back, jump);
  SetTarget(jump, static_cast<int>(FCode.size()));
}

void TScriptCompiler::GotoStatement() {
  int start;
  String word = PeekWord(start);
  std::size_t digits = 0;
  while (digits < word.size() && IsAsciiDigit(word[digits])) ++digits;
  if (digits == 0) Fail(start, kGotoNumber);
  // One more is counted for the colon, which the label's definition stores and the goto does not,
  // so both places allow the same number of digits.
  if (static_cast<int>(digits) + 1 > zrMaxLabelLength) Fail(start, kLabelTooLong);
  String label = word.substr(0, digits);
  FPos = start + static_cast<int>(digits);
  // Recorded before AddCode, while the number of lines is still the index of the goto's own line.
  // Resolve overwrites the label text added there.
  FGotos.push_back({static_cast<int>(FCode.size()), label, ToSource(start)});
  AddCode(String(1, zrCodeJump) + label, start);
}

// ---- expressions: the compiler checks their shape and extent; the parser converts them later

void TScriptCompiler::Expression() {
  int first = FPos;
  while (first < Size() && IsBlank(FBuf[first])) ++first;
  TNesting level(*this, first);
  SimpleExpression();
  int start;
  String word = PeekWord(start);
  // Two-character operators have to be tried first: otherwise "<=" would be taken as "<", and the
  // "=" would fail as the start of a factor. At most one comparison is read at this level; more
  // need brackets.
  if (word.compare(0, 2, ">=") == 0 || word.compare(0, 2, "<=") == 0 || word.compare(0, 2, "<>") == 0) {
    FPos = start + 2;
    SimpleExpression();
  } else if (word[0] == '<' || word[0] == '=' || word[0] == '>') {
    FPos = start + 1;
    SimpleExpression();
  }
}

// Terms joined by adding operators, read in a loop: a long sum costs no stack.
void TScriptCompiler::SimpleExpression() {
  for (;;) {
    Term();
    int start;
    String word = PeekWord(start);
    if (word[0] == '+' || word[0] == '-') {
      FPos = start + 1;
    } else if (word.compare(0, 2, "OR") == 0) {
      // Matching by prefix accepts an operator with its operand attached, as in "or(b)".
      FPos = start + 2;
    } else {
      return;
    }
  }
}

// Factors joined by multiplying operators, read in a loop as well.
void TScriptCompiler::Term() {
  for (;;) {
    Factor();
    int start;
    String word = PeekWord(start);
    if (word[0] == '*' || word[0] == '/') {
      FPos = start + 1;
    } else if (word.compare(0, 3, "AND") == 0 || word.compare(0, 3, "MOD") == 0) {
      FPos = start + 3;
    } else {
      return;
    }
  }
}

void TScriptCompiler::Factor() {
  int start;
  String word = PeekWord(start);
  if (start >= Size()) Fail(start, kNeedExpression);
  char c = FBuf[start];
  if (c == '(') {
    FPos = start + 1;
    Expression();
    int close;
    if (PeekWord(close)[0] != ')') Fail(close, kNeedParen);
    FPos = close + 1;
  } else if (c == '[') {
    String rest = FBuf.substr(static_cast<std::size_t>(start));
    int from = 1, end = 1;
    ExtractBracketed(rest, from, end);
    // An end beyond the text means that no closing bracket was found. What stands between the
    // brackets is not examined here.
    if (end > static_cast<int>(rest.size())) Fail(start, kNeedBracket);
    FPos = start + end;  // just after the ']' at rest's 1-based position end
  } else if (c == '+' || c == '-') {
    FPos = start + 1;
    // A sign takes in the rest of the expression, so "-a+b" is read as a whole. Here that settles
    // only where the text ends, since the parser works on the complete text later. Each leading
    // sign costs a nesting level.
    Expression();
  } else if (word == "NOT") {
    // This needs a blank after the word. "not(a)" falls to the next branch and is read like a
    // call, which covers the same text.
    FPos = start + 3;
    Expression();
  } else if (IsNameStart(c)) {
    int end = NameEnd(start);
    FPos = end;
    if (At(end) == '[') {
      FPos = end + 1;
      Expression();
      int close;
      if (PeekWord(close)[0] != ']') Fail(close, kNeedBracket);
      FPos = close + 1;
    } else if (At(end) == '(') {
      FPos = end + 1;
      Arguments();
    }
  } else if (IsAsciiDigit(c)) {
    int q = start;
    while (IsAsciiDigit(At(q))) ++q;
    // The digits after the point may be missing, so "1." is accepted as a number.
    if (At(q) == '.') {
      ++q;
      while (IsAsciiDigit(At(q))) ++q;
    }
    FPos = q;
  } else if (c == '\'') {
    int q = start + 1;
    for (;;) {
      if (q >= Size()) Fail(start, kNeedQuote);
      if (FBuf[q] == '\'') {
        // Two quotes in a row stand for one inside the literal, so 'it''s' ends at its last quote.
        // A literal left open fails at its opening quote, not at the end of the script.
        if (At(q + 1) != '\'') break;
        ++q;
      }
      ++q;
    }
    FPos = q + 1;
  } else {
    Fail(start, kNeedExpression);
  }
}

// The arguments of a call, after its '('.
void TScriptCompiler::Arguments() {
  for (;;) {
    // At least one argument is required: for "f()" the ')' reaches Factor, which fails. The number
    // of arguments is not checked here.
    Expression();
    int start;
    char c = PeekWord(start)[0];
    FPos = start + 1;
    if (c == ')') return;
    if (c != ',') Fail(start, kNeedCommaOrParen);
  }
}

// Gotos get their targets; expressions become postfix texts.
void TScriptCompiler::Resolve() {
  for (const TGoto& g : FGotos) {
    const TLabel* found = nullptr;
    for (const TLabel& l : FLabels)
      if (l.Text == g.Label + ":") found = &l;
    // The offset was converted when the goto was read, so the failure is thrown without Fail.
    if (found == nullptr) throw TCompileFailure{g.SourceOffset, StringReplace(kUndefinedLabel, "%s", g.Label, 0)};
    // Replaces the label digits with the two placeholders SetTarget writes into, giving the goto
    // the same form as other jumps.
    FCode[g.Line] = String(1, zrCodeJump) + "  ";
    SetTarget(g.Line, found->Line);
  }
  for (std::size_t k = 0; k < FCode.size(); ++k) {
    String& line = FCode[k];
    try {
      switch (line[0]) {
        // The first three characters, code and target, are carried over untouched. Target bytes
        // can have any value, even that of a blank, so the line is split by position and not by
        // searching.
        case zrCodeCondJump: line = line.substr(0, 3) + FParser->ConvertToPostfix(line.substr(3)); break;
        case zrCodeJump: break;
        case zrCodeCall: line = line.substr(0, 1) + FParser->ConvertToPostfix(line.substr(1)); break;
        default: {
          std::size_t blank = line.find(' ');
          line = line.substr(0, blank + 1) + FParser->ConvertToPostfix(line.substr(blank + 1));
        }
      }
    } catch (const Exception& e) {
      // An error of the parser is reported at the start of the expression it came from, which is
      // the closest position known at this stage.
      throw TCompileFailure{FCodeOffsets[k], e.Message};
    }
  }
}

}  // namespace

// ---- TzrInterpretator

TzrInterpretator::TzrInterpretator() : FParser(std::make_unique<TzrParser>()) {
  // Member pointers to virtual functions dispatch on the actual class: overrides apply.
  FParser->OnGetValue = TzrGetValueEvent(this, &TzrInterpretator::GetVariable);
  FParser->OnFunction = TzrFunctionEvent(this, &TzrInterpretator::CallFunction);
}

TzrInterpretator::~TzrInterpretator() = default;

// The three handlers do nothing here, so a derived class supplies the variables and functions. The
// result is left as the parser passed it in.
void TzrInterpretator::GetVariable(const String&, Variant&) {}
void TzrInterpretator::SetVariable(const String&, const Variant&) {}
void TzrInterpretator::CallFunction(const String&, const Variant&, const Variant&, const Variant&, Variant&) {}

void TzrInterpretator::CompileScript(TStrings* Memo, TStrings* Script, TStrings* Errors) {
  std::vector<String> source;
  // The source is copied before Script is cleared, so both may be the same list.
  for (int i = 0; i < Memo->Count(); ++i) source.push_back(Memo->Strings(i));
  Script->Clear();
  if (Errors) Errors->Clear();
  TScriptCompiler compiler(std::move(source), FParser.get());
  std::vector<String> code;
  try {
    code = compiler.Compile();
  } catch (const TCompileFailure& failure) {
    // Errors may be null, as the exception carries the same text. After a failure Script stays
    // empty, since code is added only when the whole script has compiled.
    String text = compiler.Describe(failure);
    if (Errors) Errors->Add(text);
    throw EzrCompileError(text);
  }
  Script->BeginUpdate();
  for (const String& line : code) Script->Add(line);
  Script->EndUpdate();
}

void TzrInterpretator::RunScript(TStrings* Script) {
  int count = Script->Count();
  int steps = 0;
  int i = 0;
  while (i < count) {
    // Every line visited counts, empty ones included: MaxSteps lines may run, and the next one
    // throws. This stops a loop whose condition never changes.
    if (++steps > MaxSteps)
      throw EzrScriptError("Script interrompu : plus de "_a + IntToStr(MaxSteps) +
                           " instructions exécutées (boucle sans fin ?)"_a);
    String line = Script->Strings(i);
    if (line.empty()) {
      ++i;
      continue;
    }
    auto target = [&]() {
      // The casts keep bytes from 128 up from being sign-extended: target 200 is stored as byte
      // 0xC8, which would be negative in a signed char.
      return static_cast<int>(static_cast<unsigned char>(line[1]) | (static_cast<unsigned char>(line[2]) << 8));
    };
    switch (line[0]) {
      case zrCodeCondJump:
        // A result equal to 0 counts as false and takes the jump; any other goes on to the next
        // line.
        i = FParser->Evaluate(line.substr(3)) == Variant(0) ? target() : i + 1;
        break;
      case zrCodeJump:
        i = target();
        break;
      case zrCodeCall: {
        String call = line.substr(1);
        // Ends the whole script from any depth, since nested blocks are just jumps in a flat list.
        // The text is compared before evaluation, so this call does not reach CallFunction.
        if (AnsiUpperCase(call) == "EXIT(0)") return;
        FParser->Evaluate(call);
        ++i;
        break;
      }
      default: {
        std::size_t blank = line.find(' ');
        String name = line.substr(0, blank);
        // A line without a blank assigns 0 to the name it consists of. Otherwise the value is
        // evaluated first, so "i i+1" reads the old i before it is replaced.
        Variant value = blank == String::npos ? Variant(0) : FParser->Evaluate(line.substr(blank + 1));
        SetVariable(name, value);
        ++i;
      }
    }
  }
}

// Expects compiled lines. It hands the splitter the expressions without code characters and jump
// targets, and leaves out the names that are assigned to.
void TzrInterpretator::SplitExpressions(TStrings* Script, TStrings* MatchFuncs, TzrVariables* Variables,
                                        TStrings* SplitTo) {
  TzrFunctionSplitter splitter(MatchFuncs, SplitTo, Variables);
  for (int i = 0; i < Script->Count(); ++i) {
    String line = Script->Strings(i);
    if (line.empty()) continue;
    switch (line[0]) {
      case zrCodeCondJump: splitter.Split(line.substr(3)); break;
      case zrCodeJump: break;
      case zrCodeCall: splitter.Split(line.substr(1)); break;
      default: {
        std::size_t blank = line.find(' ');
        // An assignment line without a blank has no expression to split, so it is passed over.
        if (blank != String::npos) splitter.Split(line.substr(blank + 1));
      }
    }
  }
}
