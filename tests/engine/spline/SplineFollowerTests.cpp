#include <gtest/gtest.h>

#include <vector>

#include "SplineBuilders.h"
#include "engine/core/Runtime.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineProjector.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using Space = Spline::Space;

constexpr TestSupport::VectorNear Near{1e-3f};

class SplineFollowerTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  GameObject& track = sim.scene().CreateGameObject("track");
  Spline& spline = track.AddComponent<Spline>();
  GameObject& runner = sim.scene().CreateGameObject("runner");
  SplineFollower& follower = runner.AddComponent<SplineFollower>();

  void SetUp() override {
    spline.SetPoints(QuarterCircle(20.0f), Space::Local);  // about 31.4 m of arc
    follower.spline = &spline;
    follower.followSpeed = 5.0f;
    follower.RebuildImmediate();
  }
};

TEST_F(SplineFollowerTest, CoversSpeedTimesTimeOfArcOnACurve) {
  float length = spline.CalculateLength();
  sim.RunFrames(60);
  EXPECT_NEAR(follower.percent() * length, 5.0, 0.05);  // within 1 %
  sim.RunFrames(120);
  // The object itself walks the arc: its path over the fourth second is 5 m long.
  glm::vec3 previous = runner.transform().position();
  float walked = 0.0f;
  for (int i = 0; i < 60; ++i) {
    sim.Step();
    glm::vec3 now = runner.transform().position();
    walked += glm::length(now - previous);
    previous = now;
  }
  EXPECT_NEAR(walked, 5.0f, 0.05f);
  EXPECT_NEAR(follower.percent() * length, 20.0, 0.2);
  EXPECT_TRUE(Near(runner.transform().position(), follower.result().position));
  EXPECT_TRUE(Near(runner.transform().forward(), follower.result().forward));
  EXPECT_TRUE(Near(runner.transform().up(), follower.result().up));
}

TEST_F(SplineFollowerTest, OffsetShiftsAlongRightAndUp) {
  follower.motion.offset = {1.5f, 0.25f};
  sim.RunFrames(90);
  const SplineSample& s = follower.result();
  EXPECT_TRUE(Near(runner.transform().position(), s.position + s.right * 1.5f + s.up * 0.25f));
  // On the right-hand turn, right points at the circle's centre: the runner is 1.5 m inside.
  glm::vec3 flat = runner.transform().position();
  flat.y = 0;
  EXPECT_NEAR(glm::length(flat - glm::vec3(20, 0, 0)), 18.5f, 0.02f);
  EXPECT_NEAR(runner.transform().position().y, 0.25f, 1e-4f);
  // The arc is still measured along the curve, not along the offset path.
  EXPECT_NEAR(follower.percent() * spline.CalculateLength(), 7.5, 0.08);
}

TEST_F(SplineFollowerTest, UnderATurnedScaledParentLandsOnTheLocalsOfSettingPositionThenRotation) {
  // The placed object sits under a turned, scaled, moved parent; whichever parts of the pose the
  // motion writes, the locals are the bits that setting the world position and then the world
  // rotation would give, and the parts it does not write stay as they were.
  GameObject& parent = sim.scene().CreateGameObject("parent");
  parent.transform().SetPosition({3, -1, 7});
  parent.transform().SetRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1, -0.3f))));
  parent.transform().SetLocalScale({1.5f, 0.5f, 2.0f});
  runner.transform().SetParent(&parent.transform(), false);
  GameObject& twin = sim.scene().CreateGameObject("twin");
  twin.transform().SetParent(&parent.transform(), false);
  const struct { bool position, rotation; } cases[] = {{true, true}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    const glm::vec3 startPosition(0.25f, 0.5f, -0.75f);
    const glm::quat startRotation = glm::angleAxis(0.3f, glm::vec3(1, 0, 0));
    for (Transform* t : {&runner.transform(), &twin.transform()}) {
      t->SetLocalPosition(startPosition);
      t->SetLocalRotation(startRotation);
    }
    follower.motion.offset = {0.4f, 0.2f};
    follower.motion.applyPosition = c.position;
    follower.motion.applyRotation = c.rotation;
    follower.SetPercent(0.37);
    const SplineSample sample = spline.Evaluate(0.37);
    if (c.position) twin.transform().SetPosition(follower.motion.OffsetPosition(sample));
    if (c.rotation) twin.transform().SetRotation(sample.rotation());
    EXPECT_EQ(runner.transform().localPosition(), twin.transform().localPosition()) << c.position << c.rotation;
    EXPECT_EQ(runner.transform().localRotation(), twin.transform().localRotation()) << c.position << c.rotation;
    if (!c.position) {
      EXPECT_EQ(runner.transform().localPosition(), startPosition);
    }
    if (!c.rotation) {
      EXPECT_EQ(runner.transform().localRotation(), startRotation);
    }
  }
}

TEST_F(SplineFollowerTest, StopsAtTheEndAndReportsItOnce) {
  int ends = 0;
  ScopedConnection end = follower.onEndReached.Connect([&](double percent) {
    ++ends;
    EXPECT_EQ(percent, 1.0);
  });
  sim.RunSeconds(10.0);  // 50 m of travel on a 31 m spline
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(follower.percent(), 1.0);
  EXPECT_TRUE(Near(runner.transform().position(), {20, 0, 20}));

  // Putting it back by percent raises nothing; running on reaches the end once more.
  follower.SetPercent(0.9);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Near(runner.transform().position(), spline.Evaluate(0.9).position));
  sim.RunSeconds(2.0);
  EXPECT_EQ(ends, 2);
}

TEST_F(SplineFollowerTest, StandsStillWhenOffOrDisabledAndSpeedCanChange) {
  follower.follow = false;
  sim.RunFrames(30);
  EXPECT_EQ(follower.percent(), 0.0);
  follower.follow = true;
  follower.SetEnabled(false);
  sim.RunFrames(30);
  EXPECT_EQ(follower.percent(), 0.0);
  follower.SetEnabled(true);
  follower.followSpeed = 10.0f;
  sim.RunFrames(60);
  EXPECT_NEAR(follower.percent() * spline.CalculateLength(), 10.0, 0.1);
  follower.followSpeed = -10.0f;
  int beginnings = 0;
  ScopedConnection beginning = follower.onBeginningReached.Connect([&](double) { ++beginnings; });
  sim.RunFrames(120);
  EXPECT_EQ(follower.percent(), 0.0);
  EXPECT_EQ(beginnings, 1);
}

TEST_F(SplineFollowerTest, SetDistanceAndLoopingWrap) {
  follower.SetDistance(10.0f);
  EXPECT_NEAR(follower.percent() * spline.CalculateLength(), 10.0, 1e-3);
  follower.wrapMode = SplineFollower::Wrap::Loop;
  int ends = 0;
  ScopedConnection end = follower.onEndReached.Connect([&](double) { ++ends; });
  follower.Move(spline.CalculateLength());  // once round, back at 10 m
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(follower.percent() * spline.CalculateLength(), 10.0, 1e-3);
}

TEST_F(SplineFollowerTest, AnEndListenerRemovedByAnEarlierOneDuringTheRaiseIsNotCalled) {
  std::vector<char> calls;
  Connection second;
  ScopedConnection first = follower.onEndReached.Connect([&](double) {
    calls.push_back('a');
    second.Disconnect();
  });
  second = follower.onEndReached.Connect([&](double) { calls.push_back('b'); });
  follower.Move(spline.CalculateLength());
  follower.SetPercent(0.5);
  follower.Move(spline.CalculateLength());
  EXPECT_EQ(calls, (std::vector<char>{'a', 'a'}));
}

TEST_F(SplineFollowerTest, ProjectorPlacesTheFollowerAtTheStartMarker) {
  // The reset of a run: the projector's node is put on a marker, the follower takes its percent.
  GameObject& probe = sim.scene().CreateGameObject("probe");
  SplineProjector& projector = probe.AddComponent<SplineProjector>();
  projector.spline = &spline;
  projector.motion.offset = {0, 0};
  projector.RebuildImmediate();
  SplineSample marker = spline.Evaluate(0.4);
  probe.transform().SetPositionAndRotation(marker.position + marker.right * 2.0f, marker.rotation());
  projector.CalculateProjection();
  EXPECT_NEAR(projector.percent(), 0.4, 1e-4);
  follower.follow = false;
  follower.RebuildImmediate();
  follower.SetPercent(projector.result().percent);
  follower.RebuildImmediate();
  EXPECT_TRUE(Near(runner.transform().position(), marker.position));

  // Each frame the projector follows its object and can place another one on the curve.
  GameObject& shadow = sim.scene().CreateGameObject("shadow");
  projector.applyTarget = &shadow;
  projector.motion.offset = {0, 1};
  SplineSample later = spline.Evaluate(0.75);
  probe.transform().SetPosition(later.position - later.right * 3.0f);
  sim.Step();
  EXPECT_NEAR(projector.percent(), 0.75, 1e-4);
  EXPECT_TRUE(Near(shadow.transform().position(), later.position + later.up));
}

}  // namespace
}  // namespace Engine::Tests
