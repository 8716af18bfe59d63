// Tests of TReentryScope: a run started inside the run that holds the flag is refused, and the
// holder hears that it was asked again.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ReentryGuard.h"

namespace {

// A handler that calls itself from inside its work, as a focus move or a message pump makes it.
struct THandler {
  TReentryFlag Flag;
  int Runs = 0;
  int Depth = 0;
  int Deepest = 0;
  std::function<void()> Inside;
  void Run() {
    TReentryScope Scope(Flag);
    if (!Scope.Entered()) return;
    do {
      ++Runs;
      ++Depth;
      Deepest = std::max(Deepest, Depth);
      if (Inside) Inside();
      --Depth;
    } while (Scope.AskedAgain());
  }
};

TEST(ReentryScopeTest, ARunInsideTheHolderIsRefusedAndRunsAgainAfterIt) {
  THandler H;
  int Calls = 0;
  // Called twice from inside the first run: both refused, and one run more once it ends.
  H.Inside = [&] {
    if (++Calls > 1) return;
    H.Run();
    H.Run();
  };
  H.Run();
  EXPECT_EQ(H.Deepest, 1);
  EXPECT_EQ(H.Runs, 2);
  EXPECT_FALSE(H.Flag.Held());
  // Ended, the next run is a run of its own.
  H.Inside = nullptr;
  H.Run();
  EXPECT_EQ(H.Runs, 3);
}

TEST(ReentryScopeTest, TheFlagIsReleasedWhenTheRunEndsByAnException) {
  THandler H;
  H.Inside = [] { throw std::runtime_error("the handler failed"); };
  EXPECT_THROW(H.Run(), std::runtime_error);
  EXPECT_FALSE(H.Flag.Held());
  H.Inside = nullptr;
  H.Run();
  EXPECT_EQ(H.Runs, 2);
}

// Handlers doing the same work share one flag: inside one, the other does nothing.
TEST(ReentryScopeTest, HandlersSharingAFlagRefuseEachOther) {
  TReentryFlag Shared;
  int Inner = 0;
  auto Second = [&] {
    TReentryScope Scope(Shared);
    if (Scope.Entered()) ++Inner;
  };
  {
    TReentryScope First(Shared);
    ASSERT_TRUE(First.Entered());
    Second();
    EXPECT_TRUE(First.AskedAgain());
    EXPECT_FALSE(First.AskedAgain());
  }
  EXPECT_EQ(Inner, 0);
  Second();
  EXPECT_EQ(Inner, 1);
}

}  // namespace
