/*
 * Exercises single tweens through the simulated engine: timing, easing, delays, loops, targets,
 * lifetimes and callbacks. Tests create a tween, advance whole frames of 1/60 s, and compare the
 * animated value and callback counts with the elapsed time. Tweens are found again by target,
 * normally the transform they move, or through a handle that can outlive them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Engine {
namespace {

using Testing::Simulation;

class TweenTest : public ::testing::Test {
 protected:
  // Positions the new object before a tween is made on it, so tests can choose the start point; it
  // defaults to the origin.
  GameObject& Make(const char* name, glm::vec3 at = glm::vec3(0)) {
    GameObject& go = sim.scene().CreateGameObject(name);
    go.transform().SetPosition(at);
    return go;
  }
  Simulation sim;
};

// 0.35 s is exactly 21 frames, so frame 20 must fall short and frame 21 must land on the point
// exactly.
TEST_F(TweenTest, MoveReachesItsPointInTheFrameItsTimePassesAndCompletesOnce) {
  GameObject& coin = Make("coin", {0, 0, 0});
  int completions = 0;
  Tweens::Move(coin.transform(), {3, 6, 9}, 0.35f).OnComplete([&] { ++completions; });

  sim.RunFrames(20);  // 0.333 s
  EXPECT_NE(coin.transform().position(), glm::vec3(3, 6, 9));
  EXPECT_EQ(completions, 0);
  sim.Step();  // 0.35 s
  EXPECT_EQ(coin.transform().position(), glm::vec3(3, 6, 9));
  EXPECT_EQ(completions, 1);
  sim.RunFrames(30);
  EXPECT_EQ(completions, 1);
  // The finished tween has also left the manager rather than lingering idle.
  EXPECT_EQ(Tweens::Manager().activeCount(), 0u);
}

// Makes a tween in its Update and records when the tween ended.
struct Starter : Component {
  float seconds = 0.35f;
  double startedAt = -1, endedAt = -1;
  void Update() override {
    // A negative time means not started yet. Without this guard every frame would add another
    // tween.
    if (startedAt >= 0) return;
    startedAt = Time::time();
    Tweens::Move(transform(), {1, 0, 0}, seconds).OnComplete([this] { endedAt = Time::time(); });
  }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameCountsGameTimeFromThatFrame) {
  // Moves game time off zero first, so a tween that measured from time 0 instead of its creation
  // would fail.
  sim.RunFrames(3);
  auto& starter = Make("starter").AddComponent<Starter>();
  sim.RunFrames(40);
  ASSERT_GE(starter.endedAt, 0);
  EXPECT_NEAR(starter.endedAt - starter.startedAt, 0.35, 1e-9);
}

TEST_F(TweenTest, UsesTheSettableDefaultEase) {
  float a = 0, b = 0;
  Tweens::To<float>([&] { return a; }, [&](const float& v) { a = v; }, 1.0f, 1.0f);
  Tweens::SetDefaultEase(Ease::Linear);
  Tweens::To<float>([&] { return b; }, [&](const float& v) { b = v; }, 1.0f, 1.0f);
  // The first tween was made before the default changed and keeps OutQuad, 0.75 at half time. The
  // second is linear and stands at 0.5.
  sim.RunFrames(30);
  EXPECT_NEAR(a, EaseValue(Ease::OutQuad, 0.5f), 1e-5f);
  EXPECT_NEAR(b, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ScalesUniformlyWithTheGivenEase) {
  GameObject& button = Make("button");
  button.transform().SetLocalScale(glm::vec3(0));
  Tweens::Scale(button.transform(), 1.0f, 0.5f).SetEase(Ease::OutBack);
  float peak = 0;
  // 30 steps cover the whole 0.5 s; checking all three axes after each shows the scale stays
  // uniform on the way as well as at the end.
  for (int i = 0; i < 30; ++i) {
    sim.Step();
    const glm::vec3 s = button.transform().localScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_FLOAT_EQ(s.y, s.z);
    peak = std::max(peak, s.x);
  }
  // The curve peaks near 1.1, so 1.05 leaves room for the peak falling between two frames.
  EXPECT_GT(peak, 1.05f);  // out-back swings past the end
  EXPECT_EQ(button.transform().localScale(), glm::vec3(1));
}

TEST_F(TweenTest, JumpPeaksAtItsPowerAndLandsOnThePoint) {
  GameObject& frog = Make("frog", {0, 1, 0});
  // Two hops of height 2 in one second: each takes 30 frames, with peaks at frames 15 and 45.
  Tweens::Jump(frog.transform(), {4, 1, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
  float firstPeak = 0, secondPeak = 0;
  float atHalf = -1;
  for (int i = 1; i <= 60; ++i) {
    sim.Step();
    const glm::vec3 p = frog.transform().position();
    // Horizontal motion is a single straight line across both hops; only y rises and falls.
    EXPECT_NEAR(p.x, 4.0f * i / 60.0f, 1e-4f);
    (i <= 30 ? firstPeak : secondPeak) = std::max(i <= 30 ? firstPeak : secondPeak, p.y - 1.0f);
    if (i == 30) atHalf = p.y;
  }
  // Peaks are measured from the starting height of 1, so the frog reaches y = 3.
  EXPECT_NEAR(firstPeak, 2.0f, 1e-3f);
  EXPECT_NEAR(secondPeak, 2.0f, 1e-3f);
  EXPECT_NEAR(atHalf, 1.0f, 1e-3f);  // landed between the two hops
  EXPECT_EQ(frog.transform().position(), glm::vec3(4, 1, 0));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenMotionStarts) {
  GameObject& panel = Make("panel", {0, 0, 0});
  Tweens::Move(panel.transform(), {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  sim.RunFrames(15);
  EXPECT_EQ(panel.transform().position(), glm::vec3(0));
  panel.transform().SetPosition({5, 0, 0});  // moved by someone else during the delay
  // 45 frames in total is 0.75 s, 0.25 s into the motion. Halfway from 5 to 10 is 7.5; a start
  // value read at creation would have given 5.
  sim.RunFrames(15 + 15);
  EXPECT_NEAR(panel.transform().position().x, 7.5f, 1e-4f);
  sim.RunFrames(15);
  EXPECT_EQ(panel.transform().position(), glm::vec3(10, 0, 0));
}

// One looping setup with its expected results. The name also serves as the test name suffix, so it
// must be unique.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  float endValue;   // value once every pass ran
  float midSecond;  // value in the middle of the second pass
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

// `TweenTest` already derives from `::testing::Test`, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, PassesChainAndCountSteps) {
  const LoopCase& c = GetParam();
  float v = 0;
  int steps = 0, completions = 0;
  Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(c.loops, c.type)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completions; });
  sim.RunFrames(45);  // 0.75 s: middle of the second pass
  EXPECT_NEAR(v, c.midSecond, 1e-4f);
  EXPECT_EQ(steps, 1);
  // A pass is 30 frames, so this goes beyond the last one for every case and shows that steps and
  // completion stop counting there.
  sim.RunFrames(30 * c.loops);
  EXPECT_EQ(steps, c.loops);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(v, c.endValue);
}

// A yoyo with an odd number of passes ends at the far value, an even one back at the start; a
// restart loop ends at the far value.
INSTANTIATE_TEST_SUITE_P(Types, TweenLoops,
                         ::testing::Values(LoopCase{"Restart3", 3, LoopType::Restart, 1.0f, 0.5f},
                                           LoopCase{"Yoyo2", 2, LoopType::Yoyo, 0.0f, 0.5f},
                                           LoopCase{"Yoyo3", 3, LoopType::Yoyo, 1.0f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, AYoyoMovesBackThroughTheSameValues) {
  float v = 0;
  Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.5f)
      .SetEase(Ease::InQuad)
      .SetLoops(2, LoopType::Yoyo);
  sim.RunFrames(12);
  const float forward = v;  // 0.2 s into the first pass
  // The eased curve is retraced, not eased afresh: both moments lie at 0.4 of the curve, where
  // InQuad gives 0.16. A fresh InQuad from 1 to 0 would give 0.64 here.
  sim.RunFrames(36);        // 0.3 s into the second: 0.2 s before it ends
  EXPECT_NEAR(v, forward, 1e-5f);
}

TEST_F(TweenTest, ForeverLoopsRunUntilKilled) {
  GameObject& hand = Make("hand", {-300, 0, 0});
  int steps = 0, completions = 0;
  // A loop count of -1 repeats without end, so completion must never fire and only a kill stops
  // it.
  Tweens::LocalMove(hand.transform(), {300, 0, 0}, 0.75f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completions; });
  sim.RunFrames(45 * 9);  // nine passes
  EXPECT_EQ(steps, 9);
  EXPECT_NEAR(hand.transform().position().x, 300.0f, 1e-3f);  // odd count: at the far end
  // Moves the hand away from the end point, so the kill happens in mid-pass.
  sim.RunFrames(20);
  const float where = hand.transform().position().x;
  EXPECT_EQ(Tweens::Kill(&hand.transform()), 1);
  sim.RunFrames(20);
  EXPECT_FLOAT_EQ(hand.transform().position().x, where);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillByTargetStopsWithoutCompletionAndCompleteJumpsToTheEnd) {
  GameObject& a = Make("a");
  GameObject& b = Make("b");
  int aDone = 0, bDone = 0, aKilled = 0;
  Tweens::Move(a.transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++aDone; }).OnKill([&] { ++aKilled; });
  Tweens::Scale(a.transform(), 3.0f, 1.0f).OnComplete([&] { ++aDone; });
  Tweens::Move(b.transform(), {0, 2, 0}, 1.0f).OnComplete([&] { ++bDone; });
  Tweens::Scale(b.transform(), 5.0f, 1.0f).OnComplete([&] { ++bDone; });
  sim.RunFrames(10);
  const glm::vec3 aWhere = a.transform().position();

  // Both the move and the scale have the transform as target, so one call reaches both. Only the
  // move has a kill callback, hence one kill reported.
  EXPECT_EQ(Tweens::Kill(&a.transform()), 2);
  // Completing jumps to the end values and fires the completion callbacks, all within this call.
  EXPECT_EQ(Tweens::Complete(&b.transform()), 2);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(aKilled, 1);
  EXPECT_EQ(bDone, 2);
  EXPECT_EQ(b.transform().position(), glm::vec3(0, 2, 0));
  EXPECT_EQ(b.transform().localScale(), glm::vec3(5));

  // 90 frames in total would have finished the 1 s tweens, so this shows that none of them still
  // runs.
  sim.RunFrames(80);
  EXPECT_EQ(a.transform().position(), aWhere);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 2);
  EXPECT_EQ(Tweens::CountTweens(&a.transform()), 0);
}

TEST_F(TweenTest, ACustomTargetGroupsTweensOfDifferentObjects) {
  int window = 0;  // any address serves as a key
  GameObject& panel = Make("panel");
  GameObject& button = Make("button");
  Tweens::Move(panel.transform(), {0, 700, 0}, 0.35f).SetTarget(&window);
  Tweens::Scale(button.transform(), 1.0f, 0.35f).SetTarget(&window);
  Tweens::Move(button.transform(), {5, 5, 5}, 0.35f);
  EXPECT_EQ(Tweens::CountTweens(&window), 2);
  // Passing true completes the tweens before removing them: the panel is at its end although no
  // frame has run.
  EXPECT_EQ(Tweens::Kill(&window, true), 2);
  EXPECT_EQ(panel.transform().position(), glm::vec3(0, 700, 0));
  // `SetTarget` replaces the default target, so the scale no longer counts under the button's
  // transform and only the untouched move does.
  EXPECT_EQ(Tweens::CountTweens(&button.transform()), 1);
}

TEST_F(TweenTest, ANewTweenTakesOverFromWhereTheKilledOneLeftTheValue) {
  GameObject& panel = Make("panel", {0, 700, 0});
  Tweens::Move(panel.transform(), {0, 0, 0}, 0.35f);
  sim.RunFrames(10);
  const float y = panel.transform().position().y;
  ASSERT_LT(y, 700.0f);
  Tweens::Kill(&panel.transform());
  Tweens::Move(panel.transform(), {0, 700, 0}, 0.2f).SetEase(Ease::Linear);
  sim.Step();
  // 0.2 s is 12 frames, so one linear step covers a twelfth of the distance left from y to 700.
  EXPECT_NEAR(panel.transform().position().y, y + (700 - y) / 12.0f, 1e-3f);
  sim.RunFrames(12);
  EXPECT_EQ(panel.transform().position(), glm::vec3(0, 700, 0));
}

TEST_F(TweenTest, ATweenOfADestroyedObjectStopsSilently) {
  GameObject& coin = Make("coin");
  GameObject& other = Make("other");
  int calls = 0;
  // Update, completion and kill share one counter, so a single zero check covers all three.
  Tweens::Move(coin.transform(), {1, 1, 1}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }).OnKill([&] {
    ++calls;
  });
  Tweens::Move(other.transform(), {2, 2, 2}, 1.0f);
  sim.RunFrames(5);
  Destroy(&coin);
  sim.Step();  // the object lives to the end of this frame
  ASSERT_EQ(sim.scene().Find("coin"), nullptr);
  // Discards the updates counted while the object was alive; from here any call is an error.
  calls = 0;
  sim.RunFrames(70);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other.transform().position(), glm::vec3(2, 2, 2));
  EXPECT_EQ(Tweens::Manager().activeCount(), 0u);
}

TEST_F(TweenTest, GenericTweenLinkedToAComponentStopsWhenTheComponentGoes) {
  struct Gauge : Component {
    float fill = 0;
  };
  GameObject& go = Make("gauge");
  auto& gauge = go.AddComponent<Gauge>();
  // This overload takes a component first, which ties the tween to its lifetime and makes it the
  // target counted below.
  Tweens::To<float>(
      gauge, [&gauge] { return gauge.fill; }, [&gauge](const float& v) { gauge.fill = v; }, 1.0f, 0.5f);
  EXPECT_EQ(Tweens::CountTweens(&gauge), 1);
  sim.RunFrames(5);
  // Removes only the component and leaves its object alive, so the tween must watch the component
  // itself.
  Destroy(&gauge);
  sim.RunFrames(60);  // the setter would write to freed memory if called
  EXPECT_EQ(Tweens::Manager().activeCount(), 0u);
}

TEST_F(TweenTest, GameTimeTweensFollowTheTimeScaleAndUnscaledOnesDoNot) {
  float scaled = 0, unscaled = 0;
  Time::SetTimeScale(0.5);
  Tweens::To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::To<float>([&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetIgnoreTimeScale();
  // One real second is half a second of game time at this scale, so the scaled tween is halfway
  // while the other has finished.
  sim.RunFrames(60);
  EXPECT_NEAR(scaled, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
  // At scale 0 game time stands still and the scaled tween must hold its value.
  Time::SetTimeScale(0);
  sim.RunFrames(60);
  EXPECT_NEAR(scaled, 0.5f, 1e-4f);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndOthersStillRun) {
  int later = 0;
  float v = 0;
  Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.1f).OnComplete([] {
    throw std::runtime_error("boom");
  });
  // Ends in the same frame as the throwing tween, so its callback runs only if the exception is
  // contained.
  Tweens::To<float>([&] { return v; }, [](const float&) {}, 1.0f, 0.1f).OnComplete([&] { ++later; });
  sim.RunFrames(10);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(sim.log().Contains("boom"));
}

TEST_F(TweenTest, HandlesOutliveTheirTweens) {
  GameObject& go = Make("go");
  // The handle is kept instead of the tween reference, as it can tell that the tween has ended: it
  // turns inactive and yields null.
  TweenHandle handle = Tweens::Move(go.transform(), {1, 0, 0}, 0.1f).Handle();
  EXPECT_TRUE(handle.IsActive());
  sim.RunFrames(10);
  EXPECT_FALSE(handle.IsActive());
  EXPECT_EQ(handle.Get(), nullptr);
  handle.Kill();  // harmless
}

TEST_F(TweenTest, CompleteOnAForeverLoopEndsItAtThePassEnd) {
  float v = 0;
  int completions = 0;
  Tweens::To<float>([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 0.5f)
      .SetLoops(-1, LoopType::Restart)
      .SetTarget(&v)
      .OnComplete([&] { ++completions; });
  sim.RunFrames(40);
  // 40 frames is into the second pass. An endless loop has no last pass, so completing finishes
  // the current one at 1 and reports completion once.
  EXPECT_EQ(Tweens::Complete(&v), 1);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::CountTweens(&v), 0);
}

TEST_F(TweenTest, KillAllStopsEverything) {
  GameObject& a = Make("a");
  Tweens::Move(a.transform(), {1, 0, 0}, 1.0f);
  Tweens::NewSequence().Append(Tweens::Scale(a.transform(), 2.0f, 1.0f));
  // The free move and the sequence make 2; the scale nested in the sequence is not counted
  // separately.
  EXPECT_EQ(Tweens::KillAll(), 2);
  sim.RunFrames(5);
  // The kill came before the first frame, so neither tween has written anything.
  EXPECT_EQ(a.transform().position(), glm::vec3(0));
  EXPECT_EQ(a.transform().localScale(), glm::vec3(1));
}

}  // namespace
}  // namespace Engine
