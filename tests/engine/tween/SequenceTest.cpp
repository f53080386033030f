/*
 * Runs tween sequences frame by frame in a simulated engine and checks when members start, end and
 * fire callbacks. Tests build a sequence, step the simulation by a frame count that stands for a
 * known time, then compare values or recorded end times. They also cover looping, killing and
 * completing nested members, destroyed objects and members a sequence must refuse.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Engine {
namespace {

using Testing::Simulation;

class SequenceTest : public ::testing::Test {
 protected:
  // Linear easing makes progress proportional to time, so the expected midpoints below can be
  // worked out by hand.
  SequenceTest() { Tweens::SetDefaultEase(Ease::Linear); }
  // Builds a tween that takes `values[name]` to 1 and records its end time in `ended[name]`. A
  // missing map entry starts at 0. The lambdas copy `name` because they run long after this call
  // has returned.
  Tween& Value(const std::string& name, float seconds) {
    return Tweens::To<float>([this, name] { return values[name]; }, [this, name](const float& v) { values[name] = v; },
                             1.0f, seconds)
        .OnComplete([this, name] { ended[name] = Time::time(); });
  }
  Simulation sim;  // 60 frames per second
  std::map<std::string, float> values;
  std::map<std::string, double> ended;
};

TEST_F(SequenceTest, InsertAppendJoinIntervalAndCallbackLandWhereTheySay) {
  Sequence& s = Tweens::NewSequence();
  s.Insert(0, Value("a", 0.5f));
  s.Insert(0, Value("b", 0.3f));
  s.Append(Value("c", 0.2f));  // 0.5 .. 0.7
  s.Join(Value("d", 0.1f));    // 0.5 .. 0.6
  s.AppendInterval(0.3f);      // 0.7 .. 1.0
  s.AppendCallback([this] { ended["callback"] = Time::time(); });
  s.OnComplete([this] { ended["sequence"] = Time::time(); });
  // The longest chain sets the length: 0.5 for "a", 0.2 for "c" and 0.3 for the interval. "b" and
  // "d" run alongside and add nothing.
  EXPECT_NEAR(s.PassDuration(), 1.0, 1e-12);

  // 90 frames is 1.5 s, past the end at 1.0. Every expected time is a whole number of frames (0.3
  // s is 18, 0.7 s is 42), which the 1e-9 tolerance relies on.
  sim.RunFrames(90);
  const std::map<std::string, double> expected{{"a", 0.5}, {"b", 0.3},        {"c", 0.7},
                                               {"d", 0.6}, {"callback", 1.0}, {"sequence", 1.0}};
  // Checked before the loop, since `ended[name]` would insert a zero for a missing name.
  ASSERT_EQ(ended.size(), expected.size());
  for (auto& [name, at] : expected) EXPECT_NEAR(ended[name], at, 1e-9) << name;
}

TEST_F(SequenceTest, MembersInsertedAtZeroMoveTogether) {
  Sequence& s = Tweens::NewSequence();
  std::vector<GameObject*> coins;
  for (int i = 0; i < 5; ++i) {
    GameObject& coin = sim.scene().CreateGameObject("coin");
    coins.push_back(&coin);
    // Durations run from 0.25 to 0.65 s, so the coins start together but finish at different
    // times, all within the 61 frames.
    s.Insert(0, Tweens::Move(coin.transform(), glm::vec3(i + 1.0f, 0, 0), 0.25f + 0.1f * i));
  }
  sim.Step();
  for (int i = 0; i < 5; ++i) EXPECT_GT(coins[i]->transform().position().x, 0.0f) << i;
  sim.RunFrames(60);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(coins[i]->transform().position(), glm::vec3(i + 1.0f, 0, 0));
}

TEST_F(SequenceTest, AnAppendedMemberStartsWhereThePreviousOneEnded) {
  GameObject& go = sim.scene().CreateGameObject("go");
  Sequence& s = Tweens::NewSequence();
  s.Append(Tweens::Move(go.transform(), {1, 0, 0}, 0.5f));
  s.Append(Tweens::Move(go.transform(), {1, 2, 0}, 0.5f));
  // 0.75 s: the first leg is over and the second is halfway, so y is 1. Had the second leg taken
  // its start at creation, from the origin, x would be 0.5 here instead of 1.
  sim.RunFrames(45);
  EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(go.transform().position().y, 1.0f, 1e-4f);
  sim.RunFrames(15);
  EXPECT_EQ(go.transform().position(), glm::vec3(1, 2, 0));
}

TEST_F(SequenceTest, ACompletionCanStartTheNextLegOfAFlight) {
  // The coin flight: a first leg inside a sequence, its completion starting a free second leg.
  GameObject& coin = sim.scene().CreateGameObject("coin");
  int arrived = 0;
  // The second leg is created when the first completes at 0.5 s and belongs to no sequence, so it
  // must run on after the one that launched it has ended.
  Tweens::NewSequence().Insert(0, Tweens::Move(coin.transform(), {0, 2, 0}, 0.5f).OnComplete([&] {
    Tweens::Move(coin.transform(), {5, 5, 0}, 0.5f).OnComplete([&] { ++arrived; });
  }));
  sim.RunFrames(30);
  EXPECT_EQ(coin.transform().position(), glm::vec3(0, 2, 0));
  sim.RunFrames(30);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(coin.transform().position(), glm::vec3(5, 5, 0));
}

TEST_F(SequenceTest, RestartLoopsReplayMembersAndCallbacks) {
  int calls = 0, memberDone = 0, loops = 0;
  float v = 0;
  Sequence& s = Tweens::NewSequence();
  // Placed at time 0 of the sequence, so it fires once at the start of each pass.
  s.AppendCallback([&] { ++calls; });
  s.Append(Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.25f).OnComplete([&] {
    ++memberDone;
  }));
  s.AppendInterval(0.25f);
  s.SetLoops(3, LoopType::Restart).OnStepComplete([&] { ++loops; });
  // A pass lasts 0.5 s, so the member is 0.1 s into its second run and v is about 0.4. A value
  // under 0.5 proves that the restart rewound it.
  sim.RunFrames(36);  // 0.6 s: early in the second pass
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(memberDone, 1);
  EXPECT_LT(v, 0.5f);
  // 96 frames in total is 1.6 s, past the 1.5 s that three passes take.
  sim.RunFrames(60);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(memberDone, 3);
  EXPECT_EQ(loops, 3);
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(SequenceTest, AYoyoSequenceReturnsItsMembersToTheirStart) {
  GameObject& go = sim.scene().CreateGameObject("go");
  Sequence& s = Tweens::NewSequence();
  s.Append(Tweens::Move(go.transform(), {1, 0, 0}, 0.25f));
  s.Append(Tweens::Move(go.transform(), {1, 1, 0}, 0.25f));
  s.SetLoops(2, LoopType::Yoyo);
  // The handle can still be asked after the sequence has ended, which the last check needs.
  const TweenHandle handle = s.Handle();
  sim.RunFrames(30);
  EXPECT_EQ(go.transform().position(), glm::vec3(1, 1, 0));
  // Halfway through the backward pass the second move is undone and the first is not, so the
  // object is back at (1, 0, 0).
  sim.RunFrames(15);
  EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(go.transform().position().y, 0.0f, 1e-5f);
  sim.RunFrames(15);
  EXPECT_EQ(go.transform().position(), glm::vec3(0, 0, 0));
  EXPECT_FALSE(handle.IsActive());
}

TEST_F(SequenceTest, KillAndCompleteByTargetReachNestedMembers) {
  GameObject& a = sim.scene().CreateGameObject("a");
  GameObject& b = sim.scene().CreateGameObject("b");
  int bDone = 0;
  Sequence& s = Tweens::NewSequence();
  s.Insert(0, Tweens::Move(a.transform(), {1, 0, 0}, 1.0f));
  s.Insert(0, Tweens::Move(b.transform(), {2, 0, 0}, 1.0f).OnComplete([&] { ++bDone; }));
  const TweenHandle handle = s.Handle();
  sim.RunFrames(6);
  const glm::vec3 aWhere = a.transform().position();
  // Each member is found by its own transform although the sequence owns it, so each call counts
  // 1.
  EXPECT_EQ(Tweens::Kill(&a.transform()), 1);
  EXPECT_EQ(Tweens::Complete(&b.transform()), 1);
  EXPECT_EQ(b.transform().position(), glm::vec3(2, 0, 0));
  EXPECT_EQ(bDone, 1);
  // 76 frames in total passes the 1 s length. The killed member must stay put and the completed
  // one must not report again.
  sim.RunFrames(70);
  EXPECT_EQ(a.transform().position(), aWhere);
  EXPECT_EQ(bDone, 1);
  EXPECT_FALSE(handle.IsActive());  // the sequence itself ran to its end
}

TEST_F(SequenceTest, CompletingASequenceRunsEveryMemberToItsEnd) {
  int callbacks = 0;
  Sequence& s = Tweens::NewSequence();
  s.Append(Value("a", 0.5f));
  s.AppendCallback([&] { ++callbacks; });
  s.Append(Value("b", 0.5f));
  // The address serves only as a key, letting `Complete` find the sequence itself.
  s.SetTarget(&callbacks);
  // 0.05 s: only "a" has begun, so completing must also run the callback and the whole of "b",
  // which hasn't started.
  sim.RunFrames(3);
  Tweens::Complete(&callbacks);
  EXPECT_FLOAT_EQ(values["a"], 1.0f);
  EXPECT_FLOAT_EQ(values["b"], 1.0f);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(SequenceTest, AMemberOnADestroyedObjectDropsOutAndTheRestRuns) {
  GameObject& gone = sim.scene().CreateGameObject("gone");
  GameObject& stays = sim.scene().CreateGameObject("stays");
  Sequence& s = Tweens::NewSequence();
  s.Insert(0, Tweens::Move(gone.transform(), {1, 0, 0}, 0.5f));
  s.Insert(0, Tweens::Move(stays.transform(), {3, 0, 0}, 0.5f));
  sim.RunFrames(5);
  Destroy(&gone);
  // 45 frames in total is 0.75 s, enough for the remaining 0.5 s move.
  sim.RunFrames(40);
  EXPECT_EQ(stays.transform().position(), glm::vec3(3, 0, 0));
}

TEST_F(SequenceTest, RefusesMembersThatAlreadyMoveOrBelongElsewhere) {
  float v = 0;
  Tween& running = Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 1.0f);
  // One step sets the tween in motion, which is what makes the sequence refuse it below.
  sim.Step();
  Sequence& s = Tweens::NewSequence();
  s.Append(running);
  EXPECT_EQ(s.size(), 0u);
  Sequence& other = Tweens::NewSequence();
  Tween& fresh = Value("x", 0.5f);
  other.Append(fresh);
  // `other` already owns this tween, so a second owner is refused and the first keeps it.
  s.Append(fresh);
  // A sequence can't contain itself.
  s.Append(s);
  EXPECT_EQ(s.size(), 0u);
  EXPECT_EQ(other.size(), 1u);
  EXPECT_TRUE(sim.log().Contains("Sequence"));
  sim.RunFrames(70);
  EXPECT_FLOAT_EQ(v, 1.0f);  // the refused tween still runs on its own
}

}  // namespace
}  // namespace Engine
