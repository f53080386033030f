#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/locomotion/LegStepper.h"
#include "engine/testing/Simulation.h"
#include "tests/support/Near.h"

namespace Engine::Tests {
namespace {

using TestSupport::Near;

// A body at hip height 0.5 with legs on markers left/right and front/back of it.
class LegStepperTest : public ::testing::Test {
 protected:
  Testing::Simulation sim;
  GameObject& body = sim.scene().CreateGameObject("body");
  LegStepper& stepper = body.AddComponent<LegStepper>();
  std::vector<LegStep*> legs;

  LegStep& AddLeg(glm::vec3 local) {
    GameObject& marker = sim.scene().CreateGameObject("leg" + std::to_string(legs.size()), &body.transform());
    marker.transform().SetLocalPosition(local);
    LegStep& leg = marker.AddComponent<LegStep>();
    legs.push_back(&leg);
    return leg;
  }

  void SetUp() override { body.transform().SetPosition({0, 0.5f, 0}); }

  // Moves the body `speed` m/s along +Z for `frames` frames, recording which legs lift each frame.
  std::vector<std::vector<int>> Walk(float speed, int frames) {
    std::vector<std::vector<int>> lifted;
    for (int f = 0; f < frames; ++f) {
      body.transform().Translate({0, 0, speed * sim.frameStep()});
      sim.Step();
      std::vector<int> up;
      for (size_t i = 0; i < legs.size(); ++i)
        if (legs[i]->isStepping()) up.push_back(static_cast<int>(i));
      lifted.push_back(up);
    }
    return lifted;
  }
};

TEST_F(LegStepperTest, FeetStayPlantedUntilTheBodyOutrunsTheStepDistance) {
  LegStep& leg = AddLeg({0.3f, 0, 0});
  leg.stepAhead = 0.0f;  // land on the rest point itself
  sim.Step();
  EXPECT_TRUE(Near(leg.footPosition(), {0.3f, 0, 0}));  // planted under its marker, on the ground
  EXPECT_TRUE(leg.isGrounded());

  // 0.35 m is inside the 0.4 m step distance: the foot does not move at all.
  body.transform().Translate({0, 0, 0.35f});
  sim.RunFrames(10);
  EXPECT_TRUE(Near(leg.footPosition(), {0.3f, 0, 0}));
  EXPECT_FALSE(leg.isStepping());

  // Beyond it the leg steps, lifts during the step and lands at its rest point.
  body.transform().Translate({0, 0, 0.1f});
  sim.Step();
  EXPECT_TRUE(leg.isStepping());
  sim.RunFrames(6);
  EXPECT_GT(leg.footPosition().y, 0.05f);
  sim.RunFrames(10);
  EXPECT_TRUE(leg.isGrounded());
  EXPECT_TRUE(Near(leg.footPosition(), {0.3f, 0, 0.45f}));
}

TEST_F(LegStepperTest, WalkingLegsAlternateAndNeverAllLiftTogether) {
  AddLeg({-0.3f, 0, 0.2f});
  AddLeg({0.3f, 0, 0.2f});
  AddLeg({-0.3f, 0, -0.2f});
  AddLeg({0.3f, 0, -0.2f});
  sim.Step();
  auto lifted = Walk(3.0f, 240);
  std::vector<int> liftGroups;  // the group of each frame in which legs lift off
  std::vector<int> steps(4, 0);
  std::vector<int> previous;
  for (const auto& up : lifted) {
    EXPECT_LE(up.size(), 2u);
    std::set<int> groups;
    for (int i : up)
      if (std::find(previous.begin(), previous.end(), i) == previous.end()) {
        ++steps[i];
        groups.insert(legs[i]->activeGroup());
      }
    EXPECT_LE(groups.size(), 1u);
    if (!groups.empty()) liftGroups.push_back(*groups.begin());
    previous = up;
  }
  // Legs 0 and 2 form one group, 1 and 3 the other; lifts go group by group, turn about.
  EXPECT_EQ(legs[0]->activeGroup(), legs[2]->activeGroup());
  EXPECT_NE(legs[0]->activeGroup(), legs[1]->activeGroup());
  ASSERT_GE(liftGroups.size(), 6u);
  for (size_t i = 1; i < liftGroups.size(); ++i) EXPECT_NE(liftGroups[i], liftGroups[i - 1]) << i;
  for (int i = 0; i < 4; ++i) EXPECT_GE(steps[i], 3) << "leg " << i;
  // The feet keep up with the body: none lags far behind its marker.
  for (LegStep* leg : legs) EXPECT_LT(glm::distance(leg->footPosition(), stepper.RestPoint(*leg)), 1.2f);
}

TEST_F(LegStepperTest, DisabledLegIsNotSteppedAndAReenabledOneJoinsAtTheNextTick) {
  LegStep& left = AddLeg({-0.3f, 0, 0});
  LegStep& right = AddLeg({0.3f, 0, 0});
  sim.Step();
  right.SetEnabled(false);
  glm::vec3 parked = right.footPosition();
  Walk(2.0f, 90);
  EXPECT_TRUE(Near(right.footPosition(), parked));
  EXPECT_FALSE(right.isStepping());
  EXPECT_GT(left.footPosition().z, 2.0f);
  ASSERT_EQ(stepper.walkingLegs().size(), 1u);

  // Completing a leg: enable it, flag the stepper and tick it once with this frame's duration.
  right.SetEnabled(true);
  stepper.needsUpdate = true;
  stepper.needsReset = true;
  stepper.Tick(static_cast<float>(sim.frameStep()));
  EXPECT_EQ(stepper.walkingLegs().size(), 2u);
  EXPECT_TRUE(Near(right.footPosition(), stepper.RestPoint(right)));
  auto lifted = Walk(2.0f, 60);
  bool rightStepped = false;
  for (const auto& up : lifted) rightStepped |= std::find(up.begin(), up.end(), 1) != up.end();
  EXPECT_TRUE(rightStepped);
}

TEST_F(LegStepperTest, LegCreatedLaterIsFoundWhenFlagged) {
  AddLeg({-0.3f, 0, 0});
  sim.Step();
  LegStep& late = AddLeg({0.3f, 0, 0});
  sim.Step();
  EXPECT_EQ(stepper.walkingLegs().size(), 1u);  // not gathered until asked
  stepper.needsUpdate = true;
  sim.Step();
  EXPECT_EQ(stepper.walkingLegs().size(), 2u);
  EXPECT_TRUE(Near(late.footPosition(), {0.3f, 0, 0}));
}

TEST_F(LegStepperTest, DisabledStepperLeavesFeetAloneAndReplantsWhenEnabled) {
  LegStep& leg = AddLeg({0, 0, 0});
  sim.Step();
  stepper.SetEnabled(false);
  body.transform().SetPosition({5, 0.5f, 5});
  sim.RunFrames(30);
  EXPECT_TRUE(Near(leg.footPosition(), {0, 0, 0}));
  stepper.SetEnabled(true);
  sim.Step();
  EXPECT_TRUE(Near(leg.footPosition(), {5, 0, 5}));
  EXPECT_FALSE(leg.isStepping());
}

TEST_F(LegStepperTest, GroundProbeAndDeterminism) {
  stepper.groundProbe = [](const glm::vec3& p) { return glm::vec3(p.x, 0.1f * p.z, p.z); };  // a ramp
  AddLeg({-0.3f, 0, 0});
  AddLeg({0.3f, 0, 0});
  sim.Step();
  Walk(2.5f, 100);
  std::vector<glm::vec3> first{legs[0]->footPosition(), legs[1]->footPosition()};
  int grounded = 0;
  for (LegStep* leg : legs) {
    if (!leg->isGrounded()) continue;
    ++grounded;
    EXPECT_NEAR(leg->footPosition().y, 0.1f * leg->footPosition().z, 1e-4f);
  }
  EXPECT_GE(grounded, 1);

  // The same walk from the same start ends in the same place.
  body.transform().SetPosition({0, 0.5f, 0});
  stepper.needsReset = true;
  sim.Step();
  Walk(2.5f, 100);
  EXPECT_EQ(legs[0]->footPosition(), first[0]);
  EXPECT_EQ(legs[1]->footPosition(), first[1]);
}

// The stepper's walk changes between two ticks without a reset: the legs that join start from their
// rest points, the ones that walked before keep their feet, and walkingLegs() lists the new walk.
struct WalkChange {
  const char* name;
  std::vector<int> list;  // the stepper's leg list before (indices into the fixture's legs)
  int disabled;           // a leg of the list disabled before, or -1
  std::function<void(LegStepper&, const std::vector<LegStep*>&, Scene&)> change;
  std::vector<int> after;   // the walking legs after, in order
  std::vector<int> joined;  // which of them joined
};
void PrintTo(const WalkChange& c, std::ostream* os) { *os << c.name; }

class LegStepperWalkChangeTest : public LegStepperTest, public ::testing::WithParamInterface<WalkChange> {};

TEST_P(LegStepperWalkChangeTest, JoinersArePlantedAndTheOthersKeepTheirFeet) {
  const WalkChange& c = GetParam();
  for (int i = 0; i < 3; ++i) AddLeg({-0.3f + 0.3f * static_cast<float>(i), 0, 0});
  for (int i : c.list) stepper.legs.emplace_back(legs[static_cast<size_t>(i)]);
  if (c.disabled >= 0) legs[static_cast<size_t>(c.disabled)]->SetEnabled(false);
  sim.Step();
  Walk(1.0f, 12);  // 0.2 m: short of a step, so every foot lags its rest point
  std::vector<glm::vec3> feet;
  for (LegStep* leg : legs) feet.push_back(leg->footPosition());
  for (int i : c.list) {
    if (i == c.disabled) continue;
    ASSERT_FALSE(Near(feet[static_cast<size_t>(i)], stepper.RestPoint(*legs[static_cast<size_t>(i)]))) << "leg " << i;
  }

  c.change(stepper, legs, sim.scene());
  sim.Step();
  sim.Step();  // a leg destroyed in a frame is gone at its end
  std::vector<LegStep*> expected;
  for (int i : c.after) expected.push_back(legs[static_cast<size_t>(i)]);
  std::vector<LegStep*> walking;
  for (const Ref<LegStep>& r : stepper.walkingLegs()) walking.push_back(r.Get());
  EXPECT_EQ(walking, expected);
  for (int i : c.after) {
    const LegStep& leg = *legs[static_cast<size_t>(i)];
    const bool joined = std::find(c.joined.begin(), c.joined.end(), i) != c.joined.end();
    if (joined)
      EXPECT_TRUE(Near(leg.footPosition(), stepper.RestPoint(leg))) << "leg " << i << " joined";
    else
      EXPECT_EQ(leg.footPosition(), feet[static_cast<size_t>(i)]) << "leg " << i << " walked on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LegStepperWalkChangeTest,
    ::testing::Values(
        WalkChange{"LegEnabled",
                   {0, 1, 2},
                   1,
                   [](LegStepper&, const auto& l, Scene&) { l[1]->SetEnabled(true); },
                   {0, 1, 2},
                   {1}},
        WalkChange{"LegDisabled",
                   {0, 1, 2},
                   -1,
                   [](LegStepper&, const auto& l, Scene&) { l[1]->SetEnabled(false); },
                   {0, 2},
                   {}},
        WalkChange{
            "LegDestroyed", {0, 1, 2}, -1, [](LegStepper&, const auto& l, Scene& s) { s.Destroy(*l[0]); }, {1, 2}, {}},
        WalkChange{"LegsReordered",
                   {0, 1, 2},
                   -1,
                   [](LegStepper& st, const auto& l, Scene&) {
                     st.legs = {l[2], l[1], l[0]};
                   },
                   {2, 1, 0},
                   {}},
        WalkChange{"LegInserted",
                   {0, 2},
                   -1,
                   [](LegStepper& st, const auto& l, Scene&) {
                     st.legs = {l[0], l[1], l[2]};
                   },
                   {0, 1, 2},
                   {1}},
        WalkChange{"LegSwapped",
                   {0, 1},
                   -1,
                   [](LegStepper& st, const auto& l, Scene&) {
                     st.legs = {l[0], l[2]};
                   },
                   {0, 2},
                   {2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Engine::Tests
