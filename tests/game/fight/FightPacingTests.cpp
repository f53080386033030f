// The shipped fight's pace: a player tapping about four times a second wins in three to five
// seconds; one tapping slowly, or not at all, loses; the hits push without sending a fighter off.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "FightPlay.h"

namespace GameTests {
namespace {

struct PaceCase {
  std::string name;
  double tapInterval;  // 0: no taps
  bool won;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class FightPace : public ::testing::TestWithParam<PaceCase> {};

// Five seeds, each on another of the first five levels (other gauges and enemies).
TEST_P(FightPace, DecidesTheFightByTheTappingRate) {
  const PaceCase& c = GetParam();
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    FightPlayOptions options;
    options.seed = seed;
    options.levelIndex = static_cast<int>(seed) - 1;
    options.tapInterval = c.tapInterval;
    const FightPlayResult r = PlayFight(options);
    ASSERT_TRUE(r.reached);
    ASSERT_TRUE(r.decided);
    EXPECT_EQ(r.won, c.won) << r.taps << " taps in " << r.seconds << " s, gauge " << r.gauge;
    if (c.won) {
      EXPECT_GE(r.seconds, 3.0) << "gauge " << r.gauge;
      EXPECT_LE(r.seconds, 5.0) << "gauge " << r.gauge;
    }
    // Pushed by every hit, each fighter still keeps to its ground, clear of the walls ahead.
    EXPECT_LT(r.enemyStray, 1.5f);
    EXPECT_LT(r.playerStray, 1.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Fight, FightPace,
                         ::testing::Values(PaceCase{"FourTapsASecondWin", 0.25, true},
                                           PaceCase{"ThreeTapsInTwoSecondsLose", 0.67, false},
                                           PaceCase{"OneTapASecondLoses", 1.0, false},
                                           PaceCase{"NoTapsLose", 0.0, false}),
                         [](const auto& info) { return info.param.name; });

TEST(FightPaceTest, ASeedPlaysTheSameFightEveryTime) {
  FightPlayOptions options;
  options.seed = 3;
  options.levelIndex = 2;
  const FightPlayResult first = PlayFight(options);
  const FightPlayResult again = PlayFight(options);
  ASSERT_TRUE(first.decided);
  EXPECT_EQ(again.won, first.won);
  EXPECT_EQ(again.seconds, first.seconds);
  EXPECT_EQ(again.taps, first.taps);
  EXPECT_EQ(again.gauge, first.gauge);
}

}  // namespace
}  // namespace GameTests
