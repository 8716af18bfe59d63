// A text holding bracketed expressions ("Total: [SUM([Qty])] pieces"), read once into its plain
// runs and its expressions, so that a memo expanded at every record scans each of its lines only
// when the line changed.
#pragma once

#include <vector>

#include "AnsiString.h"
#include "ZR_ClassDictionary.h"

class TzrReport;

class TzrBracketedText {
 public:
  // Reads Text into its runs, unless it is the text read last.
  void Read(const String& Text);
  // The text read, each expression replaced by its value as Report gives it (inserted text is not
  // scanned again). An expression that raises leaves the rest unevaluated. What each expression was
  // found to be is kept for the next expansion.
  String Expand(TzrReport* Report) const;

 private:
  struct TRun {
    String Plain;       // the text before the expression
    String Expression;  // within its outer brackets, which are dropped
    std::size_t FormatMark;  // where its " #" format mark starts, String::npos when it has none
    mutable TzrKnownName Known;  // what the expression was found to be
  };
  bool FRead = false;
  String FSource;
  std::vector<TRun> FRuns;
  String FTail;  // the text after the last expression
};
