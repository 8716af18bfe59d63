// The sweep of the tests of the imports on a full disk: a database that may grow to a number of
// pages and no further stands for a disk that fills up.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "ExchangeHost.h"
#include "SqliteSession.h"
#include "StrUtils.h"

namespace Exchange {

// Runs Import on a fresh fixture (Reset gives its session) under each limit of the database's
// pages from Start on, until an import goes through; Failed judges each run that did not. Gives
// the number of runs that failed; the test fails when no limit below Start + Span lets it through.
inline int SweepDatabaseSizeLimit(int Start, int Span, const std::function<SqliteSession&()>& Reset,
                                  const std::function<TExchangeResult()>& Import,
                                  const std::function<void(int Limit, const TExchangeResult&)>& Failed) {
  for (int limit = Start; limit < Start + Span; ++limit) {
    Reset().ExecuteScript("PRAGMA max_page_count = " + IntToStr(limit));
    TExchangeResult result = Import();
    if (result.Outcome == TExchangeResult::Done) return limit - Start;
    Failed(limit, result);
  }
  ADD_FAILURE() << "with room enough the import goes through";
  return Span;
}

}  // namespace Exchange
