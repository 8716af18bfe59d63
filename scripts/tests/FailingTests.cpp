// A test program whose tests fail on purpose, one of each kind googletest names its own way: a
// plain test, a parameterized one ("Suite/Test.Name/1, where GetParam() = ...") and a typed one
// ("Suite/1.Name, where TypeParam = ..."), each beside instances of it that pass. With
// VELBOR_END_IN_TEST set, the program instead ends in the middle of a test, as a crash ends it.
// scripts/tests/failure-summary-test.sh reads what the test run says of it.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Plain, Fails) { EXPECT_EQ(1, 2) << "the plain test's failure"; }
TEST(Plain, Passes) { EXPECT_EQ(1, 1); }

class Parameterized : public ::testing::TestWithParam<int> {};
TEST_P(Parameterized, FailsOnTwo) { EXPECT_NE(GetParam(), 2) << "the parameterized test's failure"; }
INSTANTIATE_TEST_SUITE_P(Values, Parameterized, ::testing::Values(1, 2, 3));

template <class T>
class Typed : public ::testing::Test {};
using TypedTypes = ::testing::Types<int, char>;
TYPED_TEST_SUITE(Typed, TypedTypes);
TYPED_TEST(Typed, FailsOnChar) { EXPECT_NE(sizeof(TypeParam), 1u) << "the typed test's failure"; }

TEST(Ending, Midway) {
  if (std::getenv("VELBOR_END_IN_TEST") == nullptr) GTEST_SKIP() << "ends only when asked";
  std::_Exit(3);
}
