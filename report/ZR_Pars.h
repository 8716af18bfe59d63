// This file implements the report engine's expression machinery: TzrVariables (ordered named
// values), TzrParser (infix to postfix conversion and evaluation on Variants, with the lexical
// helpers shared by the script compiler and the report objects) and TzrFunctionSplitter (finding
// the calls of chosen functions inside expressions).
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AnsiString.h"
#include "Event.h"
#include "Exceptions.h"
#include "Object.h"
#include "Strings.h"
#include "Variant.h"

// Malformed expressions, expressions beyond the evaluator's limits and self-referring variables.
VELBOR_EXCEPTION(EzrParserError, Exception)
// Evaluations nested beyond zrMaxNesting.
VELBOR_EXCEPTION(EzrNestingError, EzrParserError)

// Operator codes of the postfix text. Compiled scripts store them: the values never change.
// '*', '+', '-', '/', '<', '=', '>' stand for themselves.
inline constexpr char zrOpGreaterEqual = 1;
inline constexpr char zrOpLessEqual = 2;
inline constexpr char zrOpNotEqual = 3;
inline constexpr char zrOpOr = 4;
inline constexpr char zrOpAnd = 5;
inline constexpr char zrOpInt = 6;
inline constexpr char zrOpFrac = 7;
inline constexpr char zrOpNegate = 9;
inline constexpr char zrOpUnaryPlus = 10;
inline constexpr char zrOpStr = 11;
inline constexpr char zrOpNot = 12;
inline constexpr char zrOpMod = 13;
inline constexpr char zrOpRound = 14;

// Values an expression may hold pending at once.
inline constexpr int zrMaxStackDepth = 32;
// Evaluations nested inside one another (a name resolved by evaluating another expression, which
// resolves another name...). Legitimate reports stay far below; a variable defined through itself
// reaches it and fails cleanly instead of exhausting the machine stack.
inline constexpr int zrMaxNesting = 64;
// The evaluations in progress, one inside another.
int zrEvaluationDepth();
// What made the evaluations nest beyond zrMaxNesting, when the caller of the parser knows it (the
// band printing names a band that SHOWBAND shows inside itself without end); empty when it does
// not, and the error then asks whether a variable is defined by itself.
extern String (*zrNestingCause)();
// Arguments of a call.
inline constexpr int zrMaxArguments = 3;

using TzrArguments = std::array<String, zrMaxArguments>;

struct TzrKnownName;

// ParName is the name or the bracketed text to resolve; ParValue arrives empty.
using TzrGetValueEvent = TEvent<void(const String& ParName, Variant& ParValue)>;
// Name is upper-cased; p1..p3 hold the argument texts, not evaluated (missing ones are empty
// texts); Val arrives empty.
using TzrFunctionEvent =
    TEvent<void(const String& Name, const Variant& p1, const Variant& p2, const Variant& p3, Variant& Val)>;

// The text between the '[' at Start and its matching ']', brackets inside single or double quotes
// not counting; End becomes the position of that ']' (the length plus 1 when it is missing).
// Positions are 1-based. When Start is not on a '[' the result is empty and End is left alone.
String ExtractBracketed(const String& S, int& Start, int& End);
// The binding priority of an operator code: lower binds more tightly; 0 for anything else.
int OperatorPriority(char C);

// Counts the changes made to the lists of named Variants that names are looked up in (a name
// added, renamed or removed, a value set): what was learned from those lists about a name holds
// while the count stays the same.
unsigned zrVariablesGeneration();

// An ordered list of named Variants; names compare without regard to case.
class TzrVariables : public TObject {
  VELBOR_DECLARE_CLASS(TzrVariables, TObject)
 public:
  // CountChanges false: a private store of the engine, where no name of an expression is looked
  // up (its changes leave zrVariablesGeneration alone).
  explicit TzrVariables(bool CountChanges = true);
  ~TzrVariables() override;

  // Sorted: binary search by name, duplicates ignored; unsorted: insertion order.
  void SetSorted(bool Value);
  bool Sorted() const;

  void SetByName(const String& Name, const Variant& Value);
  Variant GetByName(const String& Name) const;  // empty when missing
  void SetByIndex(int Index, const Variant& Value);
  Variant GetByIndex(int Index) const;  // the integer 0 when out of range
  String NameAt(int Index) const;       // empty when out of range
  void RenameAt(int Index, const String& Name);
  int IndexOf(const String& Name) const;
  int Count() const;
  void Delete(int Index);
  void Clear();
  // Counts the changes to this list's names and their order (an entry added, renamed or removed,
  // the list sorted); setting a value leaves it alone.
  unsigned NameChanges() const { return FNameChanges; }

 private:
  void Changed();
  void NamesChanged();

  std::unique_ptr<TStringList> FList;
  bool FCountChanges;
  unsigned FNameChanges = 0;
};

// Converts and evaluates expressions. Names and calls it does not know itself go to the two
// callbacks; without a callback they give an empty value.
class TzrParser : public TObject {
  VELBOR_DECLARE_CLASS(TzrParser, TObject)
 public:
  TzrGetValueEvent OnGetValue;
  TzrFunctionEvent OnFunction;

  struct TProgram;
  // The steps an expression is read into; they depend on its text alone.
  using TPrepared = std::shared_ptr<const TProgram>;

  String ConvertToPostfix(const String& Expression);
  Variant Evaluate(const String& Postfix);
  // Convert, then evaluate: what callers normally use. The postfix form of each text is kept (it
  // depends on the text alone), so a report's expressions are converted once, not at every record;
  // so are the steps read from each postfix form, so it is read once too.
  Variant Calculate(const String& Expression);
  // Calculate in two halves, for a caller that keeps an expression's steps itself: Prepare raises
  // the errors of a text that cannot be converted.
  TPrepared Prepare(const String& Expression);
  Variant CalculatePrepared(const TPrepared& Prepared);
  // Calculate for an argument an OnFunction handler was given: an argument of the call in
  // progress runs the steps its call keeps for it, any other value is calculated from its text.
  Variant CalculateCallArgument(const Variant& Argument);
  // For an OnGetValue handler given Name: the place the step naming it keeps, for the handler, what
  // the name was found to be (empty at first); null when Name is not the name of the step being run.
  std::shared_ptr<TzrKnownName>* KnownNameOf(const String& Name);

  // Lexical helpers, 1-based positions.
  // The token at Pos after skipping bytes up to the blank; it ends before a carriage return, blank,
  // '(', ')', '*', '+', '-', '/', '<', '=', '>' or '[' that is not inside double quotes.
  String ReadIdentifier(const String& S, int& Pos);
  // The single-quoted literal at Pos, quotes kept; Pos ends after the closing quote (or the end).
  String ReadQuoted(const String& S, int& Pos);
  // The arguments of the call whose '(' is at Pos, untrimmed; Pos ends after the ')'. Raises an
  // Exception with an empty message when the parenthesis is never closed, and EzrParserError on
  // more than three arguments.
  TzrArguments ReadArguments(const String& S, int& Pos);

 private:
  // The steps of a postfix text, read once and kept.
  std::shared_ptr<const TProgram> ProgramOf(const String& Postfix);
  Variant Run(const TProgram& Program);
  // Calculate for an argument text of a call the evaluator runs itself (IF, COPY...), its steps kept
  // by the call.
  Variant CalculateArgument(std::shared_ptr<const TProgram>& Kept, const String& Argument);
  // The value OnGetValue gives a name step's Name, the step keeping Known for the handler.
  Variant NameValue(const String& Name, std::shared_ptr<TzrKnownName>& Known);

  // The call whose OnFunction handler runs: its argument values (the texts), and the steps kept
  // for each. Null outside a call.
  struct TCallInProgress {
    const Variant* Values = nullptr;
    const String* Texts = nullptr;
    std::shared_ptr<const TProgram>* Programs = nullptr;
  };
  TCallInProgress FCall;
  // The name step whose OnGetValue handler runs: its name and what it keeps. Null outside one.
  struct TNameInProgress {
    const String* Name = nullptr;
    std::shared_ptr<TzrKnownName>* Known = nullptr;
  };
  TNameInProgress FName;
  std::unordered_map<String, std::shared_ptr<const TProgram>> FProgramOf;  // postfix text to its steps
  std::unordered_map<String, std::shared_ptr<const TProgram>> FExpressionProgram;  // expression text to them
};

// Appends to a target list the source text of every call of a chosen function found in an
// expression, inner calls first, following bracketed names and names that are variables of the
// given list into the expressions those variables hold.
class TzrFunctionSplitter : public TObject {
  VELBOR_DECLARE_CLASS(TzrFunctionSplitter, TObject)
 public:
  // The three lists are not owned. Variables may be null.
  TzrFunctionSplitter(TStrings* MatchFuncs, TStrings* SplitTo, TzrVariables* Variables);
  ~TzrFunctionSplitter() override;

  // Raises EzrParserError when a variable is reached again through its own expression.
  void Split(const String& Expression);

 protected:
  std::unique_ptr<TzrParser> FParser;
  TStrings* FMatchFuncs;
  TStrings* FSplitTo;
  TzrVariables* FVariables;

 private:
  bool IsMatched(const String& Name) const;
  void FollowVariable(int Index);
  std::vector<String> FFollowing;  // variables whose expressions are being split
};
