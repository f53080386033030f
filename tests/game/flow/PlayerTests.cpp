/*
 * Feeds simulated taps and drags to a prepared level and reads the effect from the player's spline
 * follower: whether it is enabled, its sideways offset and its speed. The tests cover how a run
 * starts, how far a drag steers, and how grown legs change the speed. Input and leg changes show
 * up only after the simulation has stepped, so frames are run before the results are read.
 */
#include <gtest/gtest.h>

#include "../support/GameFixture.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/flow/PlayerSpeed.h"
#include "tests/support/CaseName.h"

namespace GameTests {
namespace {

using State = MyGameManager::GameState;

class PlayerTest : public GameFixture {
 protected:
  void SetUp() override { BuildAndPrepare(); }
  PlayerController& controller() { return *parts.player->Controller; }
  Engine::SplineFollower& follower() { return *parts.player->SplineFollower; }
  float width() const { return static_cast<float>(Engine::Screen::width()); }
};

TEST_F(PlayerTest, TapWithoutMovementDoesNotStartTheRun) {
  sim.Tap({width() * 0.5f, 400});
  sim.RunFrames(3);
  EXPECT_EQ(parts.manager->state(), State::PreGame);
  EXPECT_FALSE(follower().enabled());
  // The same spot as the tap, now moved by one hundredth of the width, which is enough to start
  // the run.
  sim.Drag({width() * 0.5f, 400}, {width() * 0.51f, 400}, 2);
  sim.RunFrames(2);
  EXPECT_EQ(parts.manager->state(), State::Game);
  EXPECT_TRUE(follower().enabled());
  EXPECT_FALSE(parts.hud->UI_Pre_Game->activeSelf());
}

struct DragCase {
  const char* name;
  float screenWidth;
  float from, to;  // fractions of the width
  float startOffset;
  float expectedOffset;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class SteeringTest : public GameFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SteeringTest, OffsetFollowsTheDragWithinTheBand) {
  const DragCase& c = GetParam();
  BuildAndPrepare();
  // Set before the drag, because the drag's pixel positions are worked out from this same width.
  Engine::Screen::Set(static_cast<int>(c.screenWidth), 1920, 440);
  // The height is non-zero so that steering which overwrote or cleared it would be noticed.
  parts.player->SplineFollower->motion.offset = {c.startOffset, 0.25f};
  sim.Drag({c.from * c.screenWidth, 500}, {c.to * c.screenWidth, 500}, 10);
  sim.RunFrames(12);
  EXPECT_NEAR(parts.player->SplineFollower->motion.offset.x, c.expectedOffset, 1e-4f);
  EXPECT_FLOAT_EQ(parts.player->SplineFollower->motion.offset.y, 0.25f);  // height untouched
  EXPECT_NEAR(parts.player->Controller->debugX, c.expectedOffset, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SteeringTest,
    ::testing::Values(DragCase{"FullWidthRight", 1080, 0.0f, 1.0f, 0.0f, 2.0f},   // a full width clamps at +maxPosX
                      DragCase{"FullWidthLeft", 1080, 1.0f, 0.0f, 0.0f, -2.0f},   // and at -maxPosX
                      DragCase{"TenthOfTheWidth", 1080, 0.5f, 0.6f, 0.0f, 0.4f},  // Speed 4 per screen width
                      // twice the pixels, same fraction, same offset
                      DragCase{"TenthOfADoubleWidth", 2160, 0.5f, 0.6f, 0.0f, 0.4f},
                      // from the edge, straight back: no overshoot
                      DragCase{"BackFromTheEdge", 1080, 0.2f, 0.3f, -2.0f, -1.6f}),
    TestSupport::ByName{});

TEST_F(PlayerTest, SpeedFollowsGrownLegsThroughTheCurve) {
  // Without starting legs, the reset monster gives the curve's value at zero legs as a baseline,
  // and the two legs added below are the whole count.
  monster().startingLegs = 0;
  monster().Reset();
  sim.Step();
  EXPECT_FLOAT_EQ(follower().followSpeed, 20.0f);
  monster().AddLeg(LimbType::Plant);
  monster().AddLeg(LimbType::Plant);
  ASSERT_EQ(monster().fullyGrowedLegs.size(), 2u);
  sim.Step();
  const auto* speed = parts.player->gameObject().GetComponent<PlayerSpeed>();
  // Read from the component's own curve, so new values at two legs need no change here; the next
  // check still demands a gain over the baseline.
  EXPECT_FLOAT_EQ(follower().followSpeed, speed->SpeedByLegsCount.Evaluate(2.0f));
  EXPECT_GT(follower().followSpeed, 20.0f);
}

}  // namespace
}  // namespace GameTests
