// This file implements the SQL tokenizer.
#include "SqlTokens.h"

#include "Format.h"
#include "SqliteError.h"
#include "TextOrder.h"

namespace {

// Digits and '$' are missing on purpose: they may continue a word but not start one, so
// TokenizeSql reads "a$1" as one word and "1a" as a number and a word.
bool IsWordStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsWordChar(unsigned char c) { return IsWordStart(c) || IsAsciiDigit(c) || c == '$'; }

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The position shown counts from 1, while Start counts from 0. Being noreturn lets QuotedEnd
// finish on this call without a return value.
[[noreturn]] void RefuseUnterminated(const String& Sql, std::size_t Start, char Closing) {
  throw ESqliteError(Format("Il manque « %s » pour fermer ce qui commence en position %d de l'instruction SQL"_a,
                            {String(1, Closing), int(Start) + 1}) +
                         "\r\nInstruction : " + Sql,
                     TSqliteErrorKind::Usage, 0, String(), String(), Sql);
}

// The end of a quoted run that starts at Start with Quote, a doubled quote standing for itself.
std::size_t QuotedEnd(const String& Sql, std::size_t Start, char Quote) {
  // For 'it''s' starting at 0, the quotes at 3 and 4 are skipped as a pair and the one at 6
  // closes, so the result is 7, one past the end.
  for (std::size_t i = Start + 1; i < Sql.size(); ++i) {
    if (Sql[i] != Quote) continue;
    if (i + 1 < Sql.size() && Sql[i + 1] == Quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  RefuseUnterminated(Sql, Start, Quote);
}

}  // namespace

// Relies on TokenizeSql having stored both delimiters in Text. For "a""b" the loop copies a,
// copies one quote and skips its twin, then copies b. Kinds without quotes come back whole, so a
// parameter keeps its ':'.
String TSqlToken::Name() const {
  char open = Text.empty() ? '\0' : Text[0];
  switch (Kind) {
    case TSqlTokenKind::BracketName:
      return Text.substr(1, Text.size() - 2);
    case TSqlTokenKind::QuotedName:
    case TSqlTokenKind::Literal: {
      String inner;
      for (std::size_t i = 1; i + 1 < Text.size(); ++i) {
        inner += Text[i];
        if (Text[i] == open) ++i;  // the second of a doubled quote
      }
      return inner;
    }
    default:
      return Text;
  }
}

// The kind is tested as well as the text, so a quoted "FROM" or [FROM] is not taken for the
// keyword.
bool TSqlToken::IsWord(const char* Word) const { return Kind == TSqlTokenKind::Word && SameText(Text, Word); }

bool TSqlToken::IsSymbol(const char* Symbol) const { return Kind == TSqlTokenKind::Symbol && Text == Symbol; }

std::vector<TSqlToken> TokenizeSql(const String& Sql) {
  std::vector<TSqlToken> tokens;
  const std::size_t n = Sql.size();
  // Past the end this gives 0, which is neither digit nor word character, so the branches can look
  // ahead without testing the length.
  auto at = [&](std::size_t k) { return k < n ? static_cast<unsigned char>(Sql[k]) : 0; };
  std::size_t i = 0;
  // Every branch moves i forward by at least one byte and the next token starts where the last
  // stopped, so the tokens leave no gap.
  while (i < n) {
    unsigned char c = at(i);
    std::size_t start = i;
    TSqlTokenKind kind;
    if (IsBlank(c)) {
      while (i < n && IsBlank(at(i))) ++i;
      kind = TSqlTokenKind::Blank;
    } else if (c == '-' && at(i + 1) == '-') {
      while (i < n && at(i) != '\n') ++i;
      kind = TSqlTokenKind::Comment;
    } else if (c == '/' && at(i + 1) == '*') {
      std::size_t close = Sql.find("*/", i + 2);
      i = close == String::npos ? n : close + 2;
      kind = TSqlTokenKind::Comment;
    } else if (c == '\'') {
      i = QuotedEnd(Sql, i, '\'');
      kind = TSqlTokenKind::Literal;
    } else if (c == '"' || c == '`') {
      i = QuotedEnd(Sql, i, char(c));
      kind = TSqlTokenKind::QuotedName;
    } else if (c == '[') {
      std::size_t close = Sql.find(']', i + 1);
      if (close == String::npos) RefuseUnterminated(Sql, i, ']');
      i = close + 1;
      kind = TSqlTokenKind::BracketName;
    } else if (IsAsciiDigit(c) || (c == '.' && IsAsciiDigit(at(i + 1)))) {
      while (IsAsciiDigit(at(i)) || at(i) == '.') ++i;
      // The exponent is taken only when a digit follows it: "1e5" is one number, but "1e" is the
      // number "1" and the word "e".
      if ((at(i) == 'e' || at(i) == 'E') &&
          (IsAsciiDigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && IsAsciiDigit(at(i + 2))))) {
        i += 2;
        while (IsAsciiDigit(at(i))) ++i;
      }
      kind = TSqlTokenKind::Number;
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(at(i))) ++i;
      kind = TSqlTokenKind::Word;
    } else if (c == ':' && IsWordStart(at(i + 1))) {
      ++i;
      while (i < n && IsWordChar(at(i))) ++i;
      kind = TSqlTokenKind::Parameter;
    } else {
      // The two-character operators are tried first, otherwise "<=" would split into "<" and "=".
      // At the last byte substr gives one character, which matches none of them.
      String two = Sql.substr(i, 2);
      i += (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "||") ? 2 : 1;
      kind = TSqlTokenKind::Symbol;
    }
    tokens.push_back({kind, start, i, Sql.substr(start, i - start)});
  }
  tokens.push_back({TSqlTokenKind::End, n, n, String()});
  return tokens;
}
