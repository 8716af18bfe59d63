// This file implements a strict reader of the RTF the export writes, for the tests: balanced
// groups, control words of letters with an optional number, escapes only of "\", "{", "}" and
// \'hh, no byte above 127 as it stands, every font and colour used declared in the head; the text
// of the body comes out in code page 1252 with paragraphs, tabs and pages.
#pragma once

#include <map>
#include <set>

#include "AnsiString.h"

// Walks the RTF once from left to right, tracking only the group depth and whether it is inside a
// font or colour table. Read fills a fresh object through Parse, which stops at the first fault;
// Ok is set last, so Text, Fonts and Colors describe the whole document only when Ok is true.
struct TStrictRtf {
  bool Ok = false;
  String Error;
  String Text;  // "\n" per paragraph, "\t" per tab, "\f" per page
  int Fonts = 0;
  int Colors = 0;

  static TStrictRtf Read(const String& Rtf) {
    TStrictRtf r;
    r.Parse(Rtf);
    return r;
  }

 private:
  // Keeps the first fault only, so the later checks can call it freely. A set Error also ends
  // Parse's loop.
  void Fail(const String& Why, std::size_t At) {
    if (Error.empty()) Error = Why + " (octet " + std::to_string(At) + ")";
  }

  void Parse(const String& S) {
    const std::set<String> known = {"rtf", "ansi", "paperw", "paperh", "landscape", "margl", "margr", "margt", "margb", "fonttbl", "colortbl", "f",
                                    "red", "green", "blue", "pard", "par", "ri", "sl", "slmult", "tab", "tx", "tqr", "fs", "b", "i", "ul",
                                    "cf", "page", "trowd", "trgaph", "trrh", "cellx", "trleft", "intbl", "cell", "row",
                                    "pict", "wmetafile", "picw", "pich", "picbmp", "picbpp", "phmrg", "posx", "posy",
                                    "absh", "absw"};
    std::set<int> usedFonts, usedColors;
    int depth = 0;
    // Holds the depth of the group that opened the table, -1 outside. In "{\rtf1{\fonttbl{\f0" it
    // is 2, so closing the inner group at depth 3 leaves the table open.
    int tableDepth = -1;  // inside the font or colour table
    String table;
    std::size_t i = 0;
    if (S.compare(0, 6, "{\\rtf1") != 0) Fail("pas d'en-tête RTF", 0);
    while (i < S.size() && Error.empty()) {
      auto c = static_cast<unsigned char>(S[i]);
      if (c > 127) {
        Fail("octet non échappé"_a, i);
        break;
      }
      if (c == '{') {
        ++depth;
        ++i;
        continue;
      }
      if (c == '}') {
        // Compared before the decrement, while depth still counts the group being closed.
        if (depth == tableDepth) {
          tableDepth = -1;
          table.clear();
        }
        if (--depth < 0) Fail("accolade fermante en trop", i);
        ++i;
        // Even a line end after the last brace is refused.
        if (depth == 0 && i < S.size()) Fail("texte après la fin du document"_a, i);
        continue;
      }
      // Raw line ends are layout of the file, not text; only \par starts a new line in Text.
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      if (c == '\\') {
        ++i;
        if (i >= S.size()) {
          Fail("échappement tronqué"_a, i);
          break;
        }
        char e = S[i];
        if (e == '\\' || e == '{' || e == '}') {
          if (tableDepth < 0) Text += e;
          ++i;
          continue;
        }
        if (e == '\'') {
          // i stands on the quote, so both digits must lie within i + 2; \'e9 gives the byte 0xE9
          // and moves on by 3.
          if (i + 2 >= S.size() || !isxdigit(static_cast<unsigned char>(S[i + 1])) ||
              !isxdigit(static_cast<unsigned char>(S[i + 2]))) {
            Fail("\\' sans deux chiffres", i);
            break;
          }
          if (tableDepth < 0) Text += char(std::stoi(S.substr(i + 1, 2), nullptr, 16));
          i += 3;
          continue;
        }
        String word;
        while (i < S.size() && isalpha(static_cast<unsigned char>(S[i]))) word += S[i++];
        if (word.empty()) {
          Fail("symbole de contrôle inconnu"_a, i);
          break;
        }
        String number;
        if (i < S.size() && S[i] == '-') number += S[i++];
        while (i < S.size() && isdigit(static_cast<unsigned char>(S[i]))) number += S[i++];
        // One space belongs to the control word: "\tab loin" yields a tab and "loin". A second
        // space would be text.
        if (i < S.size() && S[i] == ' ') ++i;
        if (!known.count(word)) Fail(String("mot de contrôle inconnu \\"_a) + word, i);
        if (word == "fonttbl" || word == "colortbl") {
          tableDepth = depth;
          table = word;
        } else if (tableDepth >= 0 && table == "fonttbl" && word == "f") {
          // Counts declarations, not their numbers, so the final check relies on fonts numbered
          // from 0 without gaps.
          ++Fonts;
        } else if (tableDepth >= 0 && table == "colortbl" && word == "blue") {
          // One \blue per colour; the empty entry before the first ";" is not counted.
          ++Colors;
        } else if (tableDepth < 0) {
          if (word == "f") usedFonts.insert(std::stoi(number));
          if (word == "cf") usedColors.insert(std::stoi(number));
          if (word == "par") Text += "\n";
          if (word == "tab") Text += "\t";
          if (word == "page") Text += "\f";
        }
        continue;
      }
      // Only tables are kept out of Text, so a picture's hex digits land in it too.
      if (tableDepth < 0) Text += char(c);
      ++i;
    }
    if (Error.empty() && depth != 0) Fail("groupe non fermé"_a, S.size());
    // Checked at the end, once the totals are known. With 2 colours, \cf1 and \cf2 pass while \cf0
    // and \cf3 fail; with 1 font only \f0 passes.
    for (int f : usedFonts)
      if (f >= Fonts) Fail(String("police non déclarée "_a) + std::to_string(f), 0);
    for (int c : usedColors)
      if (c < 1 || c > Colors) Fail(String("couleur non déclarée "_a) + std::to_string(c), 0);
    Ok = Error.empty();
  }
};
