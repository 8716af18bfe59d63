// This file implements the report engine's expression machinery: named variables, the postfix
// converter and evaluator, its lexical helpers and the function splitter.
#include "ZR_Pars.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "DateTimeFormat.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"

VELBOR_IMPLEMENT_CLASS(TzrVariables)
VELBOR_IMPLEMENT_CLASS(TzrParser)
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TzrFunctionSplitter)

namespace {

bool IsParserBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }
int Len(const String& S) { return static_cast<int>(S.size()); }
// The character at a 1-based position, 0 beyond the end.
char At(const String& S, int Pos) { return Pos >= 1 && Pos <= Len(S) ? S[Pos - 1] : '\0'; }

bool IsBinaryCode(char C) {
  switch (C) {
    case zrOpGreaterEqual: case zrOpLessEqual: case zrOpNotEqual: case zrOpOr: case zrOpAnd:
    case zrOpMod: case '*': case '+': case '-': case '/': case '<': case '=': case '>':
      return true;
    default:
      return false;
  }
}

bool IsPrefixCode(char C) {
  switch (C) {
    case zrOpInt: case zrOpFrac: case zrOpNegate: case zrOpUnaryPlus: case zrOpStr: case zrOpNot:
    case zrOpRound:
      return true;
    default:
      return false;
  }
}

// Nearest integer, halves to the even neighbour. x - floor(x) is exact for every double.
double RoundHalfEven(double X) {
  double f = std::floor(X);
  double d = X - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// A value holder for the string list's objects.
class TzrVariableValue : public TObject {
 public:
  explicit TzrVariableValue(const Variant& V) : Value(V) {}
  Variant Value;
};

// Counts evaluations in progress on the engine's one thread.
int NestingDepth = 0;

class TNestingGuard {
 public:
  TNestingGuard() {
    if (NestingDepth >= zrMaxNesting) {
      const String cause = zrNestingCause != nullptr ? zrNestingCause() : String();
      throw EzrNestingError(!cause.empty() ? cause
                                           : String("Expressions imbriquées trop profondément : une variable est-elle "
                                                    "définie par elle-même ?"_a));
    }
    ++NestingDepth;
  }
  ~TNestingGuard() { --NestingDepth; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
};

// The number an IF tests: the value's text read as a number. An integer, which comparisons give,
// is that number already.
double ConditionOf(const Variant& Value) {
  switch (VarType(Value)) {
    case varSmallint: case varInteger: case varByte: case varInt64:
      return Value.AsDouble();
    default:
      return StrToFloat(VarToStr(Value));
  }
}

bool KeywordOperator(const String& Token, char& Code) {
  static const struct {
    const char* Name;
    char Code;
  } kWords[] = {{"INT", zrOpInt}, {"FRAC", zrOpFrac}, {"ROUND", zrOpRound}, {"OR", zrOpOr},
                {"AND", zrOpAnd}, {"NOT", zrOpNot},   {"STR", zrOpStr},     {"MOD", zrOpMod}};
  for (const auto& w : kWords)
    if (SameText(Token, w.Name)) {
      Code = w.Code;
      return true;
    }
  return false;
}

}  // namespace

int zrEvaluationDepth() { return NestingDepth; }

String (*zrNestingCause)() = nullptr;

// ---- lexical helpers

String ExtractBracketed(const String& S, int& Start, int& End) {
  if (At(S, Start) != '[') return String();
  int depth = 0;
  bool inDouble = false, inSingle = false;
  int i = Start;
  for (; i <= Len(S); ++i) {
    char c = S[i - 1];
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (!inDouble && !inSingle) {
      if (c == '[') {
        ++depth;
      } else if (c == ']') {
        if (--depth == 0) break;
      }
    }
  }
  End = i;
  return Copy(S, Start + 1, End - Start - 1);
}

int OperatorPriority(char C) {
  switch (C) {
    case zrOpGreaterEqual: case zrOpLessEqual: case zrOpNotEqual: case '<': case '=': case '>':
      return 3;
    case zrOpOr: case zrOpAnd: case zrOpNot: case zrOpMod: case '*': case '/':
      return 1;
    case zrOpNegate: case zrOpUnaryPlus: case '+': case '-':
      return 2;
    case '(':
      return 5;
    case ')':
      return 4;
    default:
      return 0;
  }
}

String TzrParser::ReadIdentifier(const String& S, int& Pos) {
  while (Pos <= Len(S) && IsParserBlank(S[Pos - 1])) ++Pos;
  int start = Pos;
  int quotes = 0;
  for (; Pos <= Len(S); ++Pos) {
    char c = S[Pos - 1];
    if (c == '"') {
      ++quotes;
    } else if (quotes % 2 == 0 && std::strchr("\r ()*+-/<=>[", c) != nullptr) {
      break;
    }
  }
  return Copy(S, start, Pos - start);
}

String TzrParser::ReadQuoted(const String& S, int& Pos) {
  int start = Pos++;
  while (Pos <= Len(S)) {
    if (S[Pos - 1] == '\'') {
      if (At(S, Pos + 1) == '\'') {
        Pos += 2;
        continue;
      }
      ++Pos;
      break;
    }
    ++Pos;
  }
  return Copy(S, start, Pos - start);
}

TzrArguments TzrParser::ReadArguments(const String& S, int& Pos) {
  TzrArguments args;
  int count = 0;
  int depth = 1;
  bool quoted = false;
  int argStart = ++Pos;
  for (;; ++Pos) {
    if (Pos > Len(S)) throw Exception(String());
    char c = S[Pos - 1];
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) {
          args[count] = Copy(S, argStart, Pos - argStart);
          ++Pos;
          return args;
        }
      } else if (c == ',' && depth == 1) {
        if (count == zrMaxArguments - 1)
          throw EzrParserError("Trop d'arguments (3 au plus) : "_a + S);
        args[count++] = Copy(S, argStart, Pos - argStart);
        argStart = Pos + 1;
      }
    }
  }
}

// ---- TzrVariables

namespace {
unsigned VariablesGeneration = 0;
}  // namespace

unsigned zrVariablesGeneration() { return VariablesGeneration; }

TzrVariables::TzrVariables(bool CountChanges)
    : FList(std::make_unique<TStringList>()), FCountChanges(CountChanges) {
  FList->OwnsObjects = true;
  FList->Duplicates = dupIgnore;
}

TzrVariables::~TzrVariables() = default;

void TzrVariables::Changed() {
  if (FCountChanges) ++VariablesGeneration;
}

void TzrVariables::NamesChanged() {
  ++FNameChanges;
  Changed();
}

void TzrVariables::SetSorted(bool Value) {
  FList->SetSorted(Value);
  NamesChanged();
}
bool TzrVariables::Sorted() const { return FList->Sorted(); }

void TzrVariables::SetByName(const String& Name, const Variant& Value) {
  int i = IndexOf(Name);
  if (i < 0) {
    FList->AddObject(Name, new TzrVariableValue(Value));
    NamesChanged();
  } else {
    SetByIndex(i, Value);
  }
}

Variant TzrVariables::GetByName(const String& Name) const {
  int i = IndexOf(Name);
  return i < 0 ? Variant() : GetByIndex(i);
}

void TzrVariables::SetByIndex(int Index, const Variant& Value) {
  if (Index < 0 || Index >= Count()) return;
  static_cast<TzrVariableValue*>(FList->Objects(Index))->Value = Value;
  Changed();
}

Variant TzrVariables::GetByIndex(int Index) const {
  if (Index < 0 || Index >= Count()) return Variant(0);
  return static_cast<TzrVariableValue*>(FList->Objects(Index))->Value;
}

String TzrVariables::NameAt(int Index) const {
  return Index >= 0 && Index < Count() ? FList->Strings(Index) : String();
}

void TzrVariables::RenameAt(int Index, const String& Name) {
  if (Index < 0 || Index >= Count()) return;
  NamesChanged();
  if (!FList->Sorted()) {
    FList->Put(Index, Name);
    return;
  }
  // A sorted list keeps its order: the entry moves to the place of its new name (beside a
  // namesake, as in an unsorted list, rather than being dropped).
  TObject* value = FList->Objects(Index);
  FList->PutObject(Index, nullptr);
  FList->Delete(Index);
  FList->Duplicates = dupAccept;
  FList->AddObject(Name, value);
  FList->Duplicates = dupIgnore;
}

int TzrVariables::IndexOf(const String& Name) const { return FList->IndexOf(Name); }
int TzrVariables::Count() const { return FList->Count(); }

void TzrVariables::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList->Delete(Index);
  NamesChanged();
}

void TzrVariables::Clear() {
  while (Count() > 0) Delete(0);
}

// ---- conversion

String TzrParser::ConvertToPostfix(const String& S) {
  String out;
  String stack;  // its first character is the top
  bool afterOperand = false;

  auto popTo = [&]() {
    out += stack[0];
    stack.erase(0, 1);
  };
  auto pushOperator = [&](char Code) {
    if (!stack.empty() && !(OperatorPriority(Code) < OperatorPriority(stack[0]))) {
      do popTo();
      while (!stack.empty() && !(OperatorPriority(Code) < OperatorPriority(stack[0])));
    }
    stack.insert(stack.begin(), Code);
    afterOperand = false;
  };

  int n = Len(S);
  int i = 1;
  while (i <= n) {
    char c = S[i - 1];
    if (c == '\r' || c == ' ') {
      ++i;
      continue;
    }
    if (c == ';') break;
    if (c == '(') {
      stack.insert(stack.begin(), '(');
      afterOperand = false;
      ++i;
      continue;
    }
    if (c == ')') {
      while (!stack.empty() && stack[0] != '(') popTo();
      if (!stack.empty()) stack.erase(0, 1);
      ++i;
      continue;
    }
    if (std::strchr("*+-/<=>", c) != nullptr) {
      char next = At(S, i + 1);
      char code = c;
      if (c == '<' && next == '>') {
        code = zrOpNotEqual;
      } else if (c == '>' && next == '=') {
        code = zrOpGreaterEqual;
      } else if (c == '<' && next == '=') {
        code = zrOpLessEqual;
      } else if ((c == '-' || c == '+') && !afterOperand) {
        code = c == '-' ? zrOpNegate : zrOpUnaryPlus;
      }
      i += (code == zrOpNotEqual || code == zrOpGreaterEqual || code == zrOpLessEqual) ? 2 : 1;
      pushOperator(code);
      continue;
    }

    // An operand, possibly behind a two-character '%' prefix that stays in front of it.
    String prefix;
    if (c == '%') {
      prefix = Copy(S, i, 2);
      i += 2;
    }
    if (At(S, i) == '\'') {
      out += prefix + ReadQuoted(S, i) + ' ';
      afterOperand = true;
      continue;
    }
    if (At(S, i) == '[') {
      int start = i, end = i;
      ExtractBracketed(S, start, end);
      out += prefix + Copy(S, start, end - start + 1) + ' ';
      i = end + 1;
      afterOperand = true;
      continue;
    }
    while (i <= n && IsParserBlank(S[i - 1])) ++i;
    int tokenStart = i;
    String token = ReadIdentifier(S, i);
    // ';' ends the expression even inside a token, where ReadIdentifier keeps it ("1+2;3").
    bool stop = false;
    int quotes = 0;
    for (int k = 0; k < Len(token); ++k) {
      if (token[k] == '"') ++quotes;
      if (token[k] == ';' && quotes % 2 == 0) {
        token.resize(k);
        stop = true;
        break;
      }
    }
    if (!stop && At(S, i) == '[') {
      int start = i, end = i;
      ExtractBracketed(S, start, end);
      token += Copy(S, start, end - start + 1);
      i = end + 1;
    }
    char code;
    if (!token.empty() && (IsAsciiDigit(token[0]) || token[0] == ',' || token[0] == '.')) {
      out += prefix + token + ' ';
    } else if (KeywordOperator(token, code)) {
      pushOperator(code);
      if (stop) break;
      continue;
    } else if (!stop && At(S, i) == '(') {
      ReadArguments(S, i);
      out += prefix + Copy(S, tokenStart, i - tokenStart);
    } else {
      out += prefix + token + ' ';
    }
    afterOperand = true;
    if (stop) break;
  }
  return out + stack;
}

// ---- evaluation

// What Evaluate does for each part of a postfix text, in order. Reading the text gives the same
// steps every time; only running them depends on the names, the functions and the settings.
struct TzrParser::TProgram {
  enum TKind : std::uint8_t {
    kBinary,     // Code: an operator on the two values on top
    kPrefix,     // Code: an operator on the value on top
    kLiteral,    // Value: a quoted text or TRUE / FALSE
    kNumber,     // Text: digits, ',' and '.' standing for the decimal separator
    kName,       // Text: handed to OnGetValue
    kCalculate,  // Text: an expression calculated (an array's element: a GETARRAY call)
    kCopy,       // Args: COPY(text, from, length)
    kIf,         // Args: IF(condition, then, else)
    kStrToDate,  // Args[0]
    kStrToTime,  // Args[0]
    kCall,       // Text: the upper-cased name, Values: the argument texts, handed to OnFunction
    kMalformed,  // Text: the message of the error the text raises there; Code 1 for EzrParserError
  };
  struct TStep {
    TKind Kind;
    char Code = 0;
    Variant Value;
    String Text;
    TzrArguments Args;
    std::array<Variant, zrMaxArguments> Values;
    // What running learned and keeps: the steps of each argument calculated by the step itself or
    // by the handler of its call, and a number's value once read.
    mutable std::array<std::shared_ptr<const TProgram>, zrMaxArguments> ArgumentPrograms;
    mutable std::shared_ptr<TzrKnownName> Known;  // a name's, for the OnGetValue handler
    mutable bool NumberRead = false;
    mutable double Number = 0;
  };
  String Postfix;
  std::vector<TStep> Steps;
};

std::shared_ptr<const TzrParser::TProgram> TzrParser::ProgramOf(const String& S) {
  // Texts made up while a report runs (GETARRAY calls, script lines) are kept too: past a bound
  // they are all dropped and read again as needed.
  constexpr std::size_t kKeptPrograms = 4096;
  auto kept = FProgramOf.find(S);
  if (kept != FProgramOf.end()) return kept->second;
  auto program = std::make_shared<TProgram>();
  program->Postfix = S;
  std::vector<TProgram::TStep>& steps = program->Steps;
  auto add = [&](TProgram::TKind Kind) -> TProgram::TStep& {
    steps.emplace_back();
    steps.back().Kind = Kind;
    return steps.back();
  };
  int n = Len(S);
  int i = 1;
  while (i <= n) {
    char c = S[i - 1];
    if (IsBinaryCode(c) || IsPrefixCode(c)) {
      add(IsBinaryCode(c) ? TProgram::kBinary : TProgram::kPrefix).Code = c;
      ++i;
      continue;
    }
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '\'') {
      String text = ReadQuoted(S, i);
      text.erase(0, 1);
      if (Len(text) >= 1 && text.back() == '\'') text.pop_back();
      // Every run of quotes shrinks to one quote.
      for (std::size_t k; (k = text.find("''")) != String::npos;) text.erase(k, 1);
      add(TProgram::kLiteral).Value = Variant(text);
      continue;
    }
    if (c == '[') {
      int start = i, end = i;
      add(TProgram::kName).Text = ExtractBracketed(S, start, end);
      i = end + 1;
      continue;
    }

    int before = i;
    String token = ReadIdentifier(S, i);
    if (token.empty() && i > n) break;  // only blanks were left
    if (!token.empty() && (IsAsciiDigit(token[0]) || token[0] == ',' || token[0] == '.')) {
      add(TProgram::kNumber).Text = token;
    } else if (SameText(token, "TRUE") || SameText(token, "FALSE")) {
      add(TProgram::kLiteral).Value = Variant(SameText(token, "TRUE"));
    } else if (At(S, i) == '[') {
      int start = i, end = i;
      String index = ExtractBracketed(S, start, end);
      i = end + 1;
      add(TProgram::kCalculate).Text = "GETARRAY(" + token + ", " + index + ")";
    } else if (At(S, i) == '(') {
      String name = AnsiUpperCase(token);
      TzrArguments args;
      try {
        args = ReadArguments(S, i);
      } catch (const EzrParserError& E) {
        TProgram::TStep& error = add(TProgram::kMalformed);
        error.Text = E.Message;
        error.Code = 1;
        break;
      } catch (const Exception& E) {
        add(TProgram::kMalformed).Text = E.Message;
        break;
      }
      TProgram::TKind kind = name == "COPY"         ? TProgram::kCopy
                             : name == "IF"         ? TProgram::kIf
                             : name == "STRTODATE"  ? TProgram::kStrToDate
                             : name == "STRTOTIME"  ? TProgram::kStrToTime
                                                    : TProgram::kCall;
      TProgram::TStep& call = add(kind);
      call.Text = name;
      call.Args = args;
      for (int k = 0; k < zrMaxArguments; ++k) call.Values[std::size_t(k)] = Variant(args[std::size_t(k)]);
    } else {
      add(TProgram::kName).Text = AnsiUpperCase(token);
    }
    if (i == before) {
      TProgram::TStep& error = add(TProgram::kMalformed);
      error.Text = "Expression incorrecte : "_a + S;
      error.Code = 1;
      break;
    }
  }
  if (FProgramOf.size() >= kKeptPrograms) FProgramOf.clear();
  return FProgramOf.emplace(S, std::move(program)).first->second;
}

Variant TzrParser::Evaluate(const String& S) {
  // A copy: running may evaluate other texts, which may drop the kept steps.
  std::shared_ptr<const TProgram> program = ProgramOf(S);
  return Run(*program);
}

Variant TzrParser::Run(const TProgram& Program) {
  TNestingGuard guard;
  // Each level of nesting has its stack, emptied after use but keeping its block.
  static std::array<std::vector<Variant>, zrMaxNesting> stacks;
  std::vector<Variant>& stack = stacks[std::size_t(NestingDepth - 1)];
  TScopeGuard empty([&stack]() noexcept { stack.clear(); });
  stack.emplace_back(0);
  int count = 0;  // values pushed; stack[0] holds 0 until the first

  // Values are moved onto the stack: a text value is not copied again.
  auto push = [&](Variant&& Value) {
    if (count == zrMaxStackDepth)
      throw EzrParserError("Expression trop complexe (plus de 32 valeurs en attente) : "_a + Program.Postfix);
    if (count < static_cast<int>(stack.size()))
      stack[count] = std::move(Value);
    else
      stack.push_back(std::move(Value));
    ++count;
  };
  auto argument = [this](const TProgram::TStep& Step, int Index) {
    return CalculateArgument(Step.ArgumentPrograms[std::size_t(Index)], Step.Args[std::size_t(Index)]);
  };
  auto missingOperand = [&]() {
    throw EzrParserError("Expression incorrecte : opérande manquant"_a);
  };

  for (const TProgram::TStep& step : Program.Steps) {
    switch (step.Kind) {
      case TProgram::kBinary: {
        if (count < 2) missingOperand();
        Variant& a = stack[count - 2];
        const Variant& b = stack[count - 1];
        switch (step.Code) {
          case '+': a = a + b; break;
          case '-': a = a - b; break;
          case '*': a = a * b; break;
          case '/': a = (!VarIsNull(b) && b == Variant(0)) ? Variant(0) : a / b; break;
          case zrOpMod: a = VarMod(a, b); break;
          case zrOpOr: a = VarOr(a, b); break;
          case zrOpAnd: a = VarAnd(a, b); break;
          case '<': a = Variant(a < b ? 1 : 0); break;
          case '=': a = Variant(a == b ? 1 : 0); break;
          case '>': a = Variant(a > b ? 1 : 0); break;
          case zrOpGreaterEqual: a = Variant(a >= b ? 1 : 0); break;
          case zrOpLessEqual: a = Variant(a <= b ? 1 : 0); break;
          case zrOpNotEqual: a = Variant(VarCompareValue(a, b) != vrEqual ? 1 : 0); break;
        }
        --count;
        break;
      }
      case TProgram::kPrefix: {
        if (count < 1) missingOperand();
        Variant& v = stack[count - 1];
        switch (step.Code) {
          case zrOpNegate: v = -v; break;
          case zrOpUnaryPlus: break;
          case zrOpNot: v = Variant(v == Variant(0) ? 1 : 0); break;
          case zrOpStr: v = Variant(VarToStr(v)); break;
          default: {
            double x = v.AsDouble();
            double r = RoundHalfEven(x);
            bool nearInteger = std::fabs(r - x) < 1e-10;
            if (step.Code == zrOpInt)
              v = Variant(nearInteger ? r : std::trunc(x));
            else if (step.Code == zrOpFrac)
              v = Variant(nearInteger ? 0.0 : x - std::trunc(x));
            else
              v = Variant(r);
          }
        }
        break;
      }
      case TProgram::kLiteral:
        push(Variant(step.Value));
        break;
      case TProgram::kNumber: {
        // ',' and '.' both stand for the separator in force, so the value is the same under any
        // settings: it is read once (a malformed number raises its error at each run).
        if (!step.NumberRead) {
          String token = step.Text;
          for (char& ch : token)
            if (ch == ',' || ch == '.') ch = FormatSettings.DecimalSeparator;
          step.Number = StrToFloat(token);
          step.NumberRead = true;
        }
        push(Variant(step.Number));
        break;
      }
      case TProgram::kName:
        push(NameValue(step.Text, step.Known));
        break;
      case TProgram::kCalculate:
        push(Calculate(step.Text));
        break;
      case TProgram::kCopy: {
        String text = VarToStr(argument(step, 0));
        int from = StrToInt(VarToStr(argument(step, 1)));
        int length = StrToInt(VarToStr(argument(step, 2)));
        push(Variant(Copy(text, from, length)));
        break;
      }
      case TProgram::kIf: {
        double condition = ConditionOf(argument(step, 0));
        push(argument(step, std::trunc(condition) != 0 ? 1 : 2));
        break;
      }
      case TProgram::kStrToDate:
        push(Variant::FromDate(StrToDate(VarToStr(argument(step, 0)))));
        break;
      case TProgram::kStrToTime:
        push(Variant::FromDate(StrToTime(VarToStr(argument(step, 0)))));
        break;
      case TProgram::kCall: {
        Variant result;
        if (OnFunction) {
          const TCallInProgress outer =
              std::exchange(FCall, {step.Values.data(), step.Args.data(), step.ArgumentPrograms.data()});
          TScopeGuard putBack([this, outer]() noexcept { FCall = outer; });
          OnFunction(step.Text, step.Values[0], step.Values[1], step.Values[2], result);
        }
        push(std::move(result));
        break;
      }
      case TProgram::kMalformed:
        if (step.Code == 1) throw EzrParserError(step.Text);
        throw Exception(step.Text);
    }
  }
  return std::move(stack[0]);
}

Variant TzrParser::CalculateArgument(std::shared_ptr<const TProgram>& Kept, const String& Argument) {
  // A text that cannot be converted raises its error at each run, as Calculate does.
  if (Kept == nullptr) Kept = ProgramOf(ConvertToPostfix(Argument));
  const std::vector<TProgram::TStep>& steps = Kept->Steps;
  if (steps.size() == 1) {
    // An argument that is a quoted text ('dd/mm/yyyy', an IF's 'Oui') is that text: nothing to run.
    if (steps[0].Kind == TProgram::kLiteral) return steps[0].Value;
    // One that is a name ([Table."DATE"]) is what the name's handler gives, without a stack of
    // values; it counts as a level of nesting all the same.
    if (steps[0].Kind == TProgram::kName) {
      TNestingGuard guard;
      return NameValue(steps[0].Text, steps[0].Known);
    }
  }
  return Run(*Kept);
}

Variant TzrParser::NameValue(const String& Name, std::shared_ptr<TzrKnownName>& Known) {
  Variant value;
  if (OnGetValue) {
    const TNameInProgress outer = std::exchange(FName, {&Name, &Known});
    TScopeGuard putBack([this, outer]() noexcept { FName = outer; });
    OnGetValue(Name, value);
  }
  return value;
}

TzrParser::TPrepared TzrParser::Prepare(const String& Expression) {
  // Texts made up while a report runs (GETARRAY calls, script lines) are kept too: past a bound
  // the kept forms are dropped and converted again as needed.
  constexpr std::size_t kKeptForms = 4096;
  auto kept = FExpressionProgram.find(Expression);
  if (kept != FExpressionProgram.end()) return kept->second;
  std::shared_ptr<const TProgram> program = ProgramOf(ConvertToPostfix(Expression));
  if (FExpressionProgram.size() >= kKeptForms) FExpressionProgram.clear();
  return FExpressionProgram.emplace(Expression, std::move(program)).first->second;
}

Variant TzrParser::CalculatePrepared(const TPrepared& Prepared) { return Run(*Prepared); }

std::shared_ptr<TzrKnownName>* TzrParser::KnownNameOf(const String& Name) {
  // The handler is given the step's own text by reference, so the step is known by its address.
  return &Name == FName.Name ? FName.Known : nullptr;
}

Variant TzrParser::CalculateCallArgument(const Variant& Argument) {
  // The handler is given the call's own values by reference, so an argument is known by its address.
  if (FCall.Values != nullptr)
    for (std::size_t k = 0; k < zrMaxArguments; ++k)
      if (&Argument == &FCall.Values[k]) return CalculateArgument(FCall.Programs[k], FCall.Texts[k]);
  return Calculate(VarToStr(Argument));
}

Variant TzrParser::Calculate(const String& Expression) {
  // A copy: evaluating may calculate other texts, which may drop the kept forms.
  TPrepared program = Prepare(Expression);
  return Run(*program);
}

// ---- function splitting

TzrFunctionSplitter::TzrFunctionSplitter(TStrings* MatchFuncs, TStrings* SplitTo, TzrVariables* Variables)
    : FParser(std::make_unique<TzrParser>()), FMatchFuncs(MatchFuncs), FSplitTo(SplitTo), FVariables(Variables) {}

TzrFunctionSplitter::~TzrFunctionSplitter() = default;

void TzrFunctionSplitter::FollowVariable(int Index) {
  String name = FVariables->NameAt(Index);
  for (const String& f : FFollowing)
    if (SameText(f, name)) throw EzrParserError("La variable '"_a + name + "' fait référence à elle-même"_a);
  FFollowing.push_back(name);
  TScopeGuard restore([this]() noexcept { FFollowing.pop_back(); });
  Split(VarToStr(FVariables->GetByIndex(Index)));
}

bool TzrFunctionSplitter::IsMatched(const String& Name) const {
  if (FMatchFuncs == nullptr || Name.empty()) return false;
  for (int k = 0; k < FMatchFuncs->Count(); ++k)
    if (AnsiSameText(FMatchFuncs->Strings(k), Name)) return true;
  return false;
}

void TzrFunctionSplitter::Split(const String& Expression) {
  String s = Trim(Expression);
  if (s.empty() || s[0] == '\'') return;
  int n = Len(s);
  int i = 1;
  while (i <= n) {
    int j = i;
    while (j <= n && IsParserBlank(s[j - 1])) ++j;
    if (At(s, j) == '[') {
      int start = j, end = j;
      String name = ExtractBracketed(s, start, end);
      int index = FVariables ? FVariables->IndexOf(name) : -1;
      if (index >= 0)
        FollowVariable(index);
      else
        Split(name);
      i = end + 1;
      continue;
    }
    int tokenStart = j;
    String token = FParser->ReadIdentifier(s, i);
    if (At(s, i) == '(') {
      TzrArguments args = FParser->ReadArguments(s, i);
      for (const String& a : args) Split(a);
      if (IsMatched(token)) FSplitTo->Add(Copy(s, tokenStart, i - tokenStart));
      continue;
    }
    int index = (FVariables && !token.empty()) ? FVariables->IndexOf(token) : -1;
    if (index >= 0) {
      FollowVariable(index);
    } else if (i <= n && std::strchr("\r *+-/<=>", s[i - 1]) != nullptr) {
      ++i;
    } else if (token.empty()) {
      break;
    }
  }
}
