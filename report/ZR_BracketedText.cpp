// This file implements the reading of a text into its plain runs and bracketed expressions, and
// its expansion with the values a report gives them.
#include "ZR_BracketedText.h"

#include <algorithm>

#include "ZR_ClassReport.h"
#include "ZR_Pars.h"

void TzrBracketedText::Read(const String& Text) {
  if (FRead && Text == FSource) return;
  FRead = true;
  FSource = Text;
  FRuns.clear();
  // Positions are 1-based, as ExtractBracketed counts them. An opening bracket is looked for up to
  // the last character but one, or the last itself when the text ends with it; an expression left
  // open runs to the end of the text.
  const int n = int(Text.size());
  int from = 1;
  for (;;) {
    int p = from;
    while (p < n && Text[std::size_t(p - 1)] != '[') ++p;
    if (p > n) break;
    int first = p;
    int last = p;
    String expression = ExtractBracketed(Text, first, last);
    if (first == last) break;
    const std::size_t mark = expression.find(" #");
    FRuns.push_back({Text.substr(std::size_t(from - 1), std::size_t(first - from)), std::move(expression), mark, {}});
    from = std::min(last, n) + 1;
  }
  FTail = from <= n ? Text.substr(std::size_t(from - 1)) : String();
}

String TzrBracketedText::Expand(TzrReport* Report) const {
  if (FRuns.empty()) return FTail;
  // A text that is one expression is its value as it comes.
  if (FRuns.size() == 1 && FRuns[0].Plain.empty() && FTail.empty())
    return Report->EvaluateExpression(FRuns[0].Expression, FRuns[0].FormatMark, &FRuns[0].Known);
  String out;
  for (const TRun& run : FRuns) {
    out += run.Plain;
    out += Report->EvaluateExpression(run.Expression, run.FormatMark, &run.Known);
  }
  out += FTail;
  return out;
}
