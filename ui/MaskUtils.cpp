// This file implements the edit-mask language of the masked edit (see MaskUtils.h).
#include "MaskUtils.h"

#include <algorithm>

#include "FormatSettings.h"

namespace {

// Turns an edit mask string into a list of positions and converts text to and from the form shown
// in the edit. ParseEditMask does the reading once, recording for each position whether it is a
// literal and which case applies; the conversion and validation functions then work from that
// result alone. MaskTextToEditText lays text over an empty template and MaskEditTextToText takes
// it back out, both following SaveLiterals and Reverse, so they must change together. The MaskGet
// functions answer questions about the raw string, and the formatting functions at the end combine
// parsing and layout for text without a control.
bool IsMaskChar(char C) {
  switch (C) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
      return true;
    default:
      return false;
  }
}

// Each of these also accepts a space in MaskCharIsValid, which is what lets an unfilled position
// pass MaskFirstInvalidPosition.
bool IsOptionalMaskChar(char C) { return C == '9' || C == '#' || C == 'l' || C == 'a' || C == 'c'; }

}  // namespace

// Returns the index of the first unescaped separator, or -1 when the string is all mask. The other
// functions rely on it to know where the mask proper ends.
int MaskGetFldSeparator(const String& EditMask) {
  for (std::size_t i = 0; i < EditMask.size(); ++i) {
    if (EditMask[i] == mDirLiteral) {
      ++i;  // an escaped ";" belongs to the mask
      continue;
    }
    if (EditMask[i] == mMskFieldSeparator) return int(i);
  }
  return -1;
}

bool MaskGetMaskSave(const String& EditMask) {
  int sep = MaskGetFldSeparator(EditMask);
  // With no second field, or nothing after the separator, literals are kept.
  if (sep < 0 || std::size_t(sep + 1) >= EditMask.size()) return true;
  return EditMask[std::size_t(sep + 1)] != mMskNoSave;
}

char MaskGetMaskBlank(const String& EditMask) {
  int sep = MaskGetFldSeparator(EditMask);
  if (sep < 0) return mMskDefaultBlank;
  // The blank is the character after the second separator.
  std::size_t second = EditMask.find(mMskFieldSeparator, std::size_t(sep + 1));
  if (second == String::npos || second + 1 >= EditMask.size()) return mMskDefaultBlank;
  return EditMask[second + 1];
}

char MaskIntlLiteralToChar(char IntlLiteral) {
  if (IntlLiteral == '/') return FormatSettings.DateSeparator;
  if (IntlLiteral == ':') return FormatSettings.TimeSeparator;
  return IntlLiteral;
}

TMaskCharType MaskGetCharType(const String& EditMask, int MaskOffset) {
  int sep = MaskGetFldSeparator(EditMask);
  int length = int(EditMask.size());
  if (MaskOffset < 0 || MaskOffset >= length) return mcNone;
  if (sep >= 0 && MaskOffset == sep) return mcFieldSeparator;
  if (sep >= 0 && MaskOffset > sep) return mcField;
  // A character after an escape is a literal, whatever it is.
  if (MaskOffset > 0 && EditMask[std::size_t(MaskOffset - 1)] == mDirLiteral) {
    int run = 0;
    // Counts the escapes directly before the character: an odd run means the last one escapes it,
    // an even run means the escapes pair off among themselves. After two escapes, a "0" is still a
    // mask character.
    for (int i = MaskOffset - 1; i >= 0 && EditMask[std::size_t(i)] == mDirLiteral; --i) ++run;
    if (run % 2 == 1) return mcLiteral;
  }
  char c = EditMask[std::size_t(MaskOffset)];
  switch (c) {
    case mDirReverse:
    case mDirUpperCase:
    case mDirLowerCase:
    case mDirLiteral:
      return mcDirective;
    case '/':
    case ':':
      return mcIntlLiteral;
    default:
      break;
  }
  if (IsMaskChar(c)) return IsOptionalMaskChar(c) ? mcMaskOpt : mcMask;
  return mcLiteral;
}

TMaskDirectives MaskGetCurrentDirectives(const String& EditMask, int MaskOffset) {
  TMaskDirectives result = 0;
  // Replays the directives before MaskOffset, since a case directive holds until the next one. The
  // character at the offset itself adds only the mask or literal flag.
  for (int i = 0; i < MaskOffset && i < int(EditMask.size()); ++i) {
    char c = EditMask[std::size_t(i)];
    TMaskCharType type = MaskGetCharType(EditMask, i);
    if (type == mcFieldSeparator) break;
    if (type != mcDirective) continue;
    if (c == mDirUpperCase) {
      if (i > 0 && EditMask[std::size_t(i - 1)] == mDirLowerCase) result &= ~(msUpper | msLower);  // "<>"
      else result = (result & ~msLower) | msUpper;
    } else if (c == mDirLowerCase) {
      result = (result & ~msUpper) | msLower;
    }
  }
  TMaskCharType here = MaskGetCharType(EditMask, MaskOffset);
  if (here == mcMask || here == mcMaskOpt) result |= msMask;
  if (here == mcLiteral || here == mcIntlLiteral) result |= msLiteral;
  return result;
}

TEditMaskInfo ParseEditMask(const String& EditMask) {
  TEditMaskInfo info;
  if (EditMask.empty()) return info;
  info.SaveLiterals = MaskGetMaskSave(EditMask);
  info.Blank = MaskGetMaskBlank(EditMask);
  int sep = MaskGetFldSeparator(EditMask);
  // Only the part before the first separator yields positions; the fields after it were read
  // above.
  std::size_t end = sep < 0 ? EditMask.size() : std::size_t(sep);
  int caseState = 0;
  for (std::size_t i = 0; i < end; ++i) {
    char c = EditMask[i];
    TMaskPosition p;
    switch (c) {
      case mDirReverse:
        info.Reverse = true;
        // This continue belongs to the loop, not the switch: directives skip the push_back below
        // and take up no position. The reverse mark therefore works anywhere in the mask.
        continue;
      case mDirUpperCase:
        caseState = msUpper;
        continue;
      case mDirLowerCase:
        // "<>" is consumed as a pair that turns case conversion off. In ">LL<>L" the first two
        // positions are upper-cased and the third keeps the case typed.
        if (i + 1 < end && EditMask[i + 1] == mDirUpperCase) {
          caseState = 0;
          ++i;
        } else {
          caseState = msLower;
        }
        continue;
      case mDirLiteral:
        // An escape that ends the mask has nothing to escape and is dropped.
        if (i + 1 >= end) continue;
        p.Literal = true;
        p.Char = EditMask[++i];
        break;
      case mMskSpace:
        p.Literal = true;
        p.Char = ' ';
        break;
      case '/':
      case ':':
        p.Literal = true;
        p.Char = MaskIntlLiteralToChar(c);
        break;
      default:
        if (IsMaskChar(c)) {
          p.Char = c;
          // The case in force is copied into the position, so later conversions need not replay
          // the directives.
          p.Case = caseState;
        } else {
          p.Literal = true;
          p.Char = c;
        }
        break;
    }
    info.Positions.push_back(p);
  }
  return info;
}

String TEditMaskInfo::EmptyEditText() const {
  String s;
  s.reserve(Positions.size());
  for (const TMaskPosition& p : Positions) s += p.Literal ? p.Char : Blank;
  return s;
}

bool MaskCharIsValid(char MaskChar, char Ch) {
  switch (MaskChar) {
    case '0': return IsAsciiDigit(Ch);
    case '9': return IsAsciiDigit(Ch) || Ch == ' ';
    case '#': return IsAsciiDigit(Ch) || Ch == '+' || Ch == '-' || Ch == ' ';
    case 'L': return IsAnsiLetter(Ch);
    case 'l': return IsAnsiLetter(Ch) || Ch == ' ';
    case 'A': return IsAnsiLetter(Ch) || IsAsciiDigit(Ch);
    case 'a': return IsAnsiLetter(Ch) || IsAsciiDigit(Ch) || Ch == ' ';
    // The cast matters where char is signed: accented ANSI letters would be negative there and
    // fail the comparison.
    case 'C': return static_cast<unsigned char>(Ch) >= 32;
    case 'c': return static_cast<unsigned char>(Ch) >= 32;
    default: return false;
  }
}

char MaskConvertCase(const TMaskPosition& Position, char Ch) {
  if (Position.Case == msUpper) return AnsiUpperChar(Ch);
  if (Position.Case == msLower) return AnsiLowerChar(Ch);
  return Ch;
}

String MaskTextToEditText(const TEditMaskInfo& Mask, const String& Text) {
  String edit = Mask.EmptyEditText();
  const int n = Mask.Length();
  // A position is filled from Text when the character fits; spaces stay blank.
  auto put = [&](int pos, char c) {
    const TMaskPosition& p = Mask.Positions[std::size_t(pos)];
    if (p.Literal || c == ' ' || c == Mask.Blank) return;
    char converted = MaskConvertCase(p, c);
    // Case is converted before the test. A character that does not fit leaves its position blank
    // but has still been used up: "a1" in mask "00" fills only the second position.
    if (MaskCharIsValid(p.Char, converted)) edit[std::size_t(pos)] = converted;
  };
  if (Mask.SaveLiterals) {
    // Text holds the literals: position for position, from the end with !.
    int count = std::min(n, int(Text.size()));
    for (int i = 0; i < count; ++i) {
      // With literals saved, text and mask are aligned by index, and under Reverse by their last
      // characters: two characters in five positions go to 3 and 4. A text character that falls on
      // a literal is discarded.
      int pos = Mask.Reverse ? n - 1 - i : i;
      int src = Mask.Reverse ? int(Text.size()) - 1 - i : i;
      put(pos, Text[std::size_t(src)]);
    }
    return edit;
  }
  // Text holds the input characters only: they fill the input positions in order (from the end
  // with !).
  if (Mask.Reverse) {
    int src = int(Text.size()) - 1;
    for (int pos = n - 1; pos >= 0 && src >= 0; --pos) {
      // Literals are passed over without using up text. Under Reverse with mask "00-00", "123"
      // fills positions 4, 3 and 1 and leaves 0 blank.
      if (Mask.Positions[std::size_t(pos)].Literal) continue;
      put(pos, Text[std::size_t(src--)]);
    }
  } else {
    std::size_t src = 0;
    for (int pos = 0; pos < n && src < Text.size(); ++pos) {
      if (Mask.Positions[std::size_t(pos)].Literal) continue;
      put(pos, Text[src++]);
    }
  }
  return edit;
}

String MaskEditTextToText(const TEditMaskInfo& Mask, const String& EditText) {
  String result;
  const int n = std::min(Mask.Length(), int(EditText.size()));
  for (int i = 0; i < n; ++i) {
    const TMaskPosition& p = Mask.Positions[std::size_t(i)];
    char c = EditText[std::size_t(i)];
    if (p.Literal) {
      if (Mask.SaveLiterals) result += c;
      continue;
    }
    result += c == Mask.Blank ? ' ' : c;
  }
  // Saved literals mean the text is read back by index, so trimming would shift it under Reverse.
  // "12-3_" with blank "_" gives "12-3 ".
  if (Mask.SaveLiterals) return result;
  if (Mask.Reverse) {
    std::size_t first = result.find_first_not_of(' ');
    // Only the side that filling leaves empty is trimmed: leading spaces under Reverse, trailing
    // ones otherwise. Inner gaps stay as spaces, so "1_-34" gives "1 34", which lays out the same
    // way again.
    return first == String::npos ? String() : result.substr(first);
  }
  std::size_t last = result.find_last_not_of(' ');
  return last == String::npos ? String() : result.substr(0, last + 1);
}

int MaskFirstInvalidPosition(const TEditMaskInfo& Mask, const String& EditText) {
  for (int i = 0; i < Mask.Length(); ++i) {
    const TMaskPosition& p = Mask.Positions[std::size_t(i)];
    if (p.Literal) continue;
    // Text shorter than the mask counts as blank to its end, and blanks are tested as spaces.
    // "12-3_" returns 4 for mask "00-00" but -1 for "00-09".
    char c = i < int(EditText.size()) ? EditText[std::size_t(i)] : Mask.Blank;
    if (c == Mask.Blank) c = ' ';
    if (!MaskCharIsValid(p.Char, c)) return i;
  }
  return -1;
}

// Literals are ignored, so the untouched template counts as empty, and so does a text of no
// characters.
bool MaskIsEmptyEditText(const TEditMaskInfo& Mask, const String& EditText) {
  for (int i = 0; i < Mask.Length() && i < int(EditText.size()); ++i) {
    const TMaskPosition& p = Mask.Positions[std::size_t(i)];
    char c = EditText[std::size_t(i)];
    if (!p.Literal && c != Mask.Blank && c != ' ') return false;
  }
  return true;
}

String MaskDoFormatText(const String& EditMask, const String& Value, char Blank) {
  TEditMaskInfo mask = ParseEditMask(EditMask);
  // Overrides the mask's own setting: Value is read as input characters only, so "1234" in mask
  // "00-00" becomes "12-34".
  mask.SaveLiterals = false;
  String edit = MaskTextToEditText(mask, Value);
  for (int i = 0; i < mask.Length(); ++i) {
    if (!mask.Positions[std::size_t(i)].Literal && edit[std::size_t(i)] == mask.Blank) edit[std::size_t(i)] = Blank;
  }
  return edit;
}

String PadInputLiterals(const String& EditMask, const String& Value, char Blank) {
  TEditMaskInfo mask = ParseEditMask(EditMask);
  // Here Value must carry its literals in place. With mask "00-00", "1234" would lose its "3" to
  // the literal position and show "12-4" followed by a blank.
  mask.SaveLiterals = true;
  String edit = MaskTextToEditText(mask, Value);
  for (int i = 0; i < mask.Length(); ++i) {
    if (!mask.Positions[std::size_t(i)].Literal && edit[std::size_t(i)] == mask.Blank) edit[std::size_t(i)] = Blank;
  }
  return edit;
}

String FormatMaskText(const String& EditMask, const String& Value) {
  // The mask's save field tells which form Value is in, and so which layout applies. Unfilled
  // positions come out as spaces, not as the mask's blank character.
  if (MaskGetMaskSave(EditMask)) return PadInputLiterals(EditMask, Value, ' ');
  return MaskDoFormatText(EditMask, Value, ' ');
}
