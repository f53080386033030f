/*
 * Drives the Animator through JSON-built controllers on a small door hierarchy, checking poses,
 * event order, clip changes and error texts. A controller is parsed first, then attached to the
 * door, and its tracks are bound to child objects when the animator starts or when Bind is called.
 * After that the playhead moves in one of two ways: simulation frames move it by the frame step
 * times the animator's speed, or a test sets speed to zero and calls Advance by hand to land on
 * exact times. Setting speed to zero matters in the manual tests, since a simulated frame would
 * otherwise add its own time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/files/TempFolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Simulation.h"

namespace Engine::Tests {
namespace {

// Sits on the same object as the Animator and records event names in the order they arrive. The
// name is stored before the optional callback runs, so a callback that restarts the clip still
// leaves its own event in the list.
struct Listener : Component, AnimationEventReceiver {
  std::vector<std::string> heard;
  std::function<void(const std::string&)> react;
  void OnAnimationEvent(const std::string& name) override {
    heard.push_back(name);
    if (react) react(name);
  }
};

// The second argument is the source name that prefixes load errors and appears in binding errors,
// which is why the expected messages contain "door.json" although no such file is read. The
// ordered JSON type keeps fields in the order they were written.
AnimatorController Controller(const char* json) {
  return AnimatorController::FromJson(nlohmann::ordered_json::parse(json), "door.json");
}

// Turns a load failure into a string for direct comparison. A controller that loads gives "no
// error", so a case that wrongly passes shows up as a text mismatch.
std::string LoadError(const char* json) {
  try {
    Controller(json);
  } catch (const AnimationError& e) {
    return e.what();
  }
  return "no error";
}

// A door: its root carries the animator, "Halves/Good" is the half the "Good" clip moves.
struct DoorScene {
  // Members are initialised in declaration order, so the simulation has to come first: the
  // references below are taken from its scene, and each child needs its parent's transform.
  Testing::Simulation sim;
  GameObject& door = sim.scene().CreateGameObject("Door");
  GameObject& halves = sim.scene().CreateGameObject("Halves", &door.transform());
  GameObject& good =
      CreatePrimitive(sim.scene(), PrimitiveType::Box, "Good", Color(0.2f, 0.4f, 1, 1), &halves.transform());
  Listener& listener = door.AddComponent<Listener>();

  // Adds the animator to the finished hierarchy, so the child paths can be resolved in the step
  // below. The returned reference is to a component of the door, so it must not be used after the
  // scene is gone.
  Animator& Animate(const char* json) {
    auto& animator = door.AddComponent<Animator>(Controller(json));
    sim.Step();  // Start binds
    return animator;
  }
};

// "Good" has no "loop" and therefore plays once, then gives way to the default "Idle". Its
// rotation track names no interpolation and so gets the Hermite curve with flat tangents, while
// the other three tracks are linear. "Idle" has no tracks, so returning to it leaves the door in
// the pose "Good" ended with.
constexpr const char* kGoodClip = R"({
  "default": "Idle",
  "clips": [
    {"name": "Idle", "loop": true},
    {"name": "Good", "length": 1.0, "tracks": [
      {"path": "Halves/Good", "property": "position.y", "interpolation": "linear",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 2}, {"time": 1, "value": 1}]},
      {"path": "Halves/Good", "property": "rotation.y",
       "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
      {"path": "Halves/Good", "property": "scale.x", "interpolation": "linear",
       "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]},
      {"path": "Halves/Good", "property": "color.a", "interpolation": "linear",
       "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}
    ]}
  ]
})";

TEST(AnimationClipTest, TracksAreSampledAtKeysAndBetweenOnTheNamedChild) {
  DoorScene scene;
  // The x and z values have no track and must survive unchanged, while the 7 on y must be
  // overwritten by the position track. The pitch of 30 plays the same part for the yaw track.
  scene.good.transform().SetLocalPosition({0.5f, 7, 0.25f});
  scene.good.transform().SetLocalEulerAngles({30, 0, 0});
  Animator& animator = scene.Animate(kGoodClip);
  animator.speed = 0;  // the test moves the clock itself
  animator.Play("Good");
  auto* renderer = scene.good.GetComponent<MeshRenderer>();
  // Taken before a colour track has written anything, so the end of the test can show that the
  // shared material is still the same object with its alpha untouched.
  const auto shared = renderer->sharedMaterial();

  // Expected pose at a clip time. At 0.9 the y track is between 2 at 0.5 and 1 at 1.0, giving 2 −
  // 0.8 = 1.2. The yaw is 90 · (3 · 0.81 − 2 · 0.729) = 87.48, and the linear scale is 1 + 0.9 · 2
  // = 2.8.
  struct Sample {
    double time;
    float y, yaw, scaleX, alpha;
  };
  // Hermite with flat tangents from 0 to 90: 90 · (3s² − 2s³).
  const Sample samples[] = {
      {0.0, 0.0f, 0.0f, 1.0f, 1.0f},       {0.25, 1.0f, 14.0625f, 1.5f, 0.75f}, {0.5, 2.0f, 45.0f, 2.0f, 0.5f},
      {0.75, 1.5f, 75.9375f, 2.5f, 0.25f}, {0.9, 1.2f, 87.48f, 2.8f, 0.1f},
  };
  double now = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.time);
    // Advance takes a delta, so the time already reached is subtracted. The sample at 0 moves by a
    // tiny positive step instead of zero, and the clock remembers that nudge, so the next delta is
    // 0.25 − 1e-9 and the error does not build up.
    animator.Advance(s.time - now + (s.time == 0 ? 1e-9 : 0));
    now = s.time + (s.time == 0 ? 1e-9 : 0);
    const Transform& t = scene.good.transform();
    EXPECT_NEAR(t.localPosition().y, s.y, 1e-4f);
    EXPECT_EQ(t.localPosition().x, 0.5f) << "axes without a track keep their values";
    EXPECT_EQ(t.localPosition().z, 0.25f);
    // Built from Euler angles in radians, like the pose set at the start but with the sampled yaw.
    // A quaternion and its negation are the same rotation, so the check compares the absolute dot
    // product with 1.
    const glm::quat expected(glm::radians(glm::vec3(30, s.yaw, 0)));
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), expected)), 1.0f, 1e-5f) << "yaw animated, pitch kept";
    EXPECT_NEAR(t.localScale().x, s.scaleX, 1e-4f);
    EXPECT_EQ(t.localScale().y, 1.0f);
    EXPECT_NEAR(renderer->color().a, s.alpha, 1e-4f);
    EXPECT_EQ(glm::vec3(renderer->color()), glm::vec3(0.2f, 0.4f, 1)) << "only alpha is animated";
  }
  // Past the end the one-shot clip leaves the last pose and returns to the default clip.
  animator.Advance(0.5);
  // The playhead was at 0.9, so half a second more would put it at 1.4, beyond the clip's length
  // of 1. The values below are those of the last keys: 1 for y, 3 for scale and 0 for alpha.
  EXPECT_EQ(animator.currentClip(), "Idle");
  EXPECT_NEAR(scene.good.transform().localPosition().y, 1.0f, 1e-6f);
  EXPECT_NEAR(scene.good.transform().localScale().x, 3.0f, 1e-6f);
  EXPECT_NEAR(renderer->color().a, 0.0f, 1e-6f);
  EXPECT_EQ(renderer->sharedMaterial(), shared) << "colour tracks write the renderer's own instance";
  EXPECT_EQ(shared->color.a, 1.0f);
}

TEST(AnimationClipTest, ATriggerPlaysTheClipOfItsNameEachFrameUntilItEnds) {
  DoorScene scene;
  Animator& animator = scene.Animate(kGoodClip);
  EXPECT_EQ(animator.currentClip(), "Idle");
  // Setting the trigger does not replace the playing clip by itself here; the clip change is
  // checked after the next frame.
  animator.SetTrigger("Good");
  scene.sim.Step();
  EXPECT_EQ(animator.currentClip(), "Good");
  // The step that consumed the trigger already moved the clip by one frame, so 29 more make 30
  // frames of 1/60 s, which is the key at 0.5 with value 2.
  scene.sim.RunFrames(29);  // 0.5 s into the clip
  EXPECT_NEAR(scene.good.transform().localPosition().y, 2.0f, 1e-3f);
  // 0.5 + 0.6 = 1.1 s is past the one-second clip, so the default clip is back while y stays at
  // the last key's 1.
  scene.sim.RunSeconds(0.6);
  EXPECT_EQ(animator.currentClip(), "Idle");
  EXPECT_NEAR(scene.good.transform().localPosition().y, 1.0f, 1e-6f);
  // A door can be passed again: the clip replays from its first key.
  animator.SetTrigger(Animator::StringToHash("Good"));
  // One frame into the replay, y has climbed from 0 at 4 units per second, giving 4/60. The held
  // value was 1, so a clip that failed to restart could not pass.
  scene.sim.Step();
  EXPECT_NEAR(scene.good.transform().localPosition().y, 4.0f / 60.0f, 1e-3f);
}

TEST(AnimationClipTest, LoopingClipsWrapTheirPoseWhileOneShotsHoldTheirEnd) {
  DoorScene scene;
  Animator& animator = scene.Animate(R"({"clips": [
    {"name": "Bob", "length": 1.0, "loop": true, "tracks": [{"path": "Halves", "property": "position.y",
      "interpolation": "linear", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]},
    {"name": "Once", "length": 1.0, "tracks": [{"path": "Halves", "property": "position.y",
      "interpolation": "linear", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}
  ]})");
  animator.speed = 0;
  animator.Play("Bob");
  // Two whole laps and a quarter: the clip time wraps to 0.25, and the linear track from 0 to 1
  // gives the same number as the pose.
  animator.Advance(2.25);
  EXPECT_EQ(animator.currentClip(), "Bob");
  EXPECT_NEAR(animator.clipTime(), 0.25, 1e-9);
  EXPECT_NEAR(scene.halves.transform().localPosition().y, 0.25f, 1e-5f);
  animator.Play("Once");
  animator.Advance(2.25);
  EXPECT_EQ(animator.currentClip(), "") << "no default clip: nothing plays after a one-shot";
  EXPECT_NEAR(scene.halves.transform().localPosition().y, 1.0f, 1e-6f);
  // With no clip playing, more time must leave the held pose alone.
  animator.Advance(1.0);
  EXPECT_NEAR(scene.halves.transform().localPosition().y, 1.0f, 1e-6f);
}

// Events fire once each time the playhead crosses them, whatever the frame step.
struct EventCase {
  const char* name;
  bool loop;
  std::vector<double> steps;
  std::vector<std::string> heard;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to show a failing
// parameter by name instead of as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class AnimationEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimationEventTest, EachCrossingFiresOnce) {
  const EventCase& c = GetParam();
  DoorScene scene;
  // Both variants put "End" exactly at the clip's length, the edge where an event could be lost or
  // fired twice. The one-shot also has an event at time 0, which must fire although the playhead
  // starts on it instead of crossing it.
  Animator& animator = scene.Animate(c.loop ? R"({"clips": [{"name": "Swing", "length": 0.5, "loop": true,
      "events": [{"time": 0.1, "function": "Land"}, {"time": 0.5, "function": "End"}]}]})"
                                            : R"({"clips": [{"name": "Swing", "length": 0.5,
      "events": [{"time": 0, "function": "Begin"}, {"time": 0.25, "function": "Land"},
                 {"time": 0.5, "function": "End"}]}]})");
  animator.speed = 0;
  animator.Play("Swing");
  for (double step : c.steps) animator.Advance(step);
  EXPECT_EQ(scene.listener.heard, c.heard);
}

const std::vector<std::string> kOneShot{"Begin", "Land", "End"};
// 1.65 s of a 0.5 s loop: Land at 0.1, 0.6, 1.1, 1.6 and End at 0.5, 1.0, 1.5.
const std::vector<std::string> kThreeLaps{"Land", "End", "Land", "End", "Land", "End", "Land"};

// Forty frames of 1/60 s make about 0.67 s, enough to run past the 0.5 s one-shot.
// "OneShotStoppingShortOfTheEnd" reaches 0.4, so "End" must stay unheard. Both three-lap cases add
// up to 1.65 s (0.7 + 0.7 + 0.25), so they must hear the same list. In "LoopLandingOnTheLapEnd"
// each step stops right on "End", which must fire then and not again at the start of the next
// step.
INSTANTIATE_TEST_SUITE_P(
    Steps, AnimationEventTest,
    ::testing::Values(EventCase{"OneShotInFrames", false, std::vector<double>(40, 1.0 / 60), kOneShot},
                      EventCase{"OneShotLandingOnEachEvent", false, {0.25, 0.25, 0.25}, kOneShot},
                      EventCase{"OneShotInOneBigStep", false, {5.0}, kOneShot},
                      EventCase{"OneShotStoppingShortOfTheEnd", false, {0.2, 0.2}, {"Begin", "Land"}},
                      EventCase{"LoopLapByLap", true, {0.7, 0.7, 0.25}, kThreeLaps},
                      EventCase{"LoopInOneBigStep", true, {1.65}, kThreeLaps},
                      EventCase{"LoopLandingOnTheLapEnd", true, {0.5, 0.5}, {"Land", "End", "Land", "End"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An idle looping clip (no events, no tracks) is stepped by Update alone: its clip time must keep
// the very bits of Advance with the frame's step, at any speed.
TEST(AnimationClipTest, AnIdleLoopKeepsTheClipTimeOfAdvanceAtAnySpeed) {
  DoorScene scene;
  const char* idle = R"({"default": "Idle", "clips": [{"name": "Idle", "length": 0.7, "loop": true}]})";
  Animator& stepped = scene.door.AddComponent<Animator>(Controller(idle));
  // The second animator runs the same clip on another object in the same scene. Its speed of zero
  // keeps the simulation's frames from moving it, leaving its clip time to the Advance calls
  // below.
  Animator& twin = scene.halves.AddComponent<Animator>(Controller(idle));
  twin.speed = 0;  // moved by hand below
  // Clip times carry over from one speed to the next, so a rounding difference at one speed would
  // remain visible later. Zero must hold still, −1 runs backwards through the wrap, and 400 moves
  // 400/60 ≈ 6.67 s a frame, more than nine laps of 0.7 s at once.
  for (float speed : {1.0f, 2.5f, 0.0f, -1.0f, 0.3f, 400.0f}) {
    stepped.speed = speed;
    for (int frame = 0; frame < 50; ++frame) {
      scene.sim.Step();
      // The product is formed in float and only then widened to double. Multiplying in double
      // would round differently, and the exact comparison below would fail. The step is read after
      // the frame has run, so both animators move by the same frame.
      twin.Advance(static_cast<double>(static_cast<float>(scene.sim.frameStep()) * speed));
      // Exact equality is intended, not a tolerance, and the assertion stops at the first frame
      // that differs.
      ASSERT_EQ(stepped.clipTime(), twin.clipTime()) << "speed " << speed << " frame " << frame;
    }
  }
  EXPECT_GT(stepped.clipTime(), 0.0);
  EXPECT_LT(stepped.clipTime(), 0.7);
}

// Leaving an idle loop (by trigger, by a new controller, or by the one-shot that ends back in it)
// must bring back the events and the poses of the clip that plays next.
struct LeaveIdleCase {
  const char* name;
  void (*leave)(Animator&);
  std::vector<std::string> heard;
  float y;  // Halves' local y after the script
};

void PrintTo(const LeaveIdleCase& c, std::ostream* os) { *os << c.name; }

class AnimatorLeavesIdleTest : public ::testing::TestWithParam<LeaveIdleCase> {};

// "Wave" lifts Halves by 4 units per second and fires its event halfway through, while "Idle" has
// neither tracks nor events. That contrast makes it visible whether the next clip really took
// over.
constexpr const char* kIdleAndWave = R"({"default": "Idle", "clips": [
    {"name": "Idle", "length": 0.5, "loop": true},
    {"name": "Wave", "length": 0.5, "events": [{"time": 0.25, "function": "Waved"}], "tracks": [
      {"path": "Halves", "property": "position.y", "interpolation": "linear",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 2}]}]}]})";

TEST_P(AnimatorLeavesIdleTest, TheNextClipFiresAndPoses) {
  const LeaveIdleCase& c = GetParam();
  DoorScene scene;
  Animator& animator = scene.Animate(kIdleAndWave);
  // Forty frames are about 0.67 s, more than one 0.5 s lap, so the loop has wrapped before it is
  // left.
  scene.sim.RunFrames(40);  // laps of the idle loop
  c.leave(animator);
  // Twenty frames pass the event at 0.25 s but stop short of the wave's end at 0.5 s, so the pose
  // is read in mid-movement: 20/60 · 4 ≈ 1.33.
  scene.sim.RunFrames(20);  // a third of a second
  EXPECT_EQ(scene.listener.heard, c.heard);
  EXPECT_NEAR(scene.halves.transform().localPosition().y, c.y, 1e-4f);
}

// The trigger and Play cases expect the same height, so a trigger may not cost a frame before the
// clip starts moving. The replacement controller's loop climbs 3 units in a second, giving 20/60 ·
// 3 = 1, and passes its event at 0.2 s once.
INSTANTIATE_TEST_SUITE_P(
    Leaving, AnimatorLeavesIdleTest,
    ::testing::Values(LeaveIdleCase{"Trigger", [](Animator& a) { a.SetTrigger("Wave"); }, {"Waved"}, 20 / 60.0f * 4},
                      LeaveIdleCase{"Play", [](Animator& a) { a.Play("Wave"); }, {"Waved"}, 20 / 60.0f * 4},
                      LeaveIdleCase{"NewControllerWithAMovingLoop",
                                    [](Animator& a) {
                                      // Replaces the controller while the scene is running; its
                                      // default clip must start without a call to Play.
                                      a.SetController(AnimatorController::FromJson(nlohmann::ordered_json::parse(R"({
                          "default": "Bob", "clips": [{"name": "Bob", "length": 1.0, "loop": true,
                            "events": [{"time": 0.2, "function": "Bobbed"}], "tracks": [
                            {"path": "Halves", "property": "position.y", "interpolation": "linear",
                             "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 3}]}]}]})"),
                                                                                   "bob.json"));
                                    },
                                    {"Bobbed"},
                                    20 / 60.0f * 3},
                      LeaveIdleCase{"BackToIdleThenOutAgain",
                                    [](Animator& a) {
                                      a.Play("Wave");
                                      // This single step also crosses the event at 0.25 s, which
                                      // is the first of the two "Waved" entries; the frames after
                                      // the second Play add the other.
                                      a.Advance(1.0);  // ends the wave: back in the idle loop
                                      a.Play("Wave");
                                    },
                                    {"Waved", "Waved"},
                                    20 / 60.0f * 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationClipTest, AnEventThatRestartsItsClipEndsTheOldPassThrough) {
  DoorScene scene;
  Animator& animator = scene.Animate(R"({"clips": [{"name": "Swing", "length": 0.5,
      "events": [{"time": 0.25, "function": "Land"}, {"time": 0.4, "function": "Late"}]}]})");
  animator.speed = 0;
  int restarts = 0;
  // Restarts the clip from inside its own event delivery. The counter limits this to the first
  // "Land", so the second pass can run on normally.
  scene.listener.react = [&](const std::string& name) {
    if (name == "Land" && restarts++ == 0) animator.Play("Swing");
  };
  animator.Play("Swing");
  animator.Advance(0.3);
  EXPECT_EQ(scene.listener.heard, std::vector<std::string>{"Land"}) << "\"Late\" belongs to the abandoned pass";
  // The step went 0.05 s beyond the event, but the restarted clip stands at exactly 0: the rest of
  // the step is not carried into the new pass.
  EXPECT_EQ(animator.clipTime(), 0.0);
  // Counted from 0, this step again crosses 0.25 but not 0.4, so it adds one more "Land".
  animator.Advance(0.3);
  EXPECT_EQ(scene.listener.heard, (std::vector<std::string>{"Land", "Land"}));
}

TEST(AnimationClipTest, AMissingChildIsABindingErrorNamingClipTrackAndPath) {
  const char* json = R"({"clips": [{"name": "Good", "tracks": [
      {"path": "Halves/Panel", "property": "scale.y", "keys": [{"time": 0, "value": 1}]}]}]})";
  {
    DoorScene scene;
    auto& animator = scene.door.AddComponent<Animator>(Controller(json));
    try {
      // Called directly, before any frame has run, so the binding error reaches this caller
      // instead of the log.
      animator.Bind();
      ADD_FAILURE() << "no error";
    } catch (const AnimationError& e) {
      EXPECT_STREQ(
          e.what(),
          R"(Animator on "Door" (door.json): clip "Good" track 0 (scale.y of "Halves/Panel"): no child "Panel" under "Halves")");
    }
    // A failed bind must not leave the animator marked as bound.
    EXPECT_FALSE(animator.bound());
  }
  {
    // In a running scene the error is logged once at start and the animator stays idle.
    DoorScene scene;
    auto& animator = scene.door.AddComponent<Animator>(Controller(json));
    // Asked for before the start, when the tracks are not bound yet. The clip time staying at 0
    // below shows that the failed binding keeps the clip from running.
    animator.Play("Good");
    scene.sim.RunFrames(5);
    const auto& lines = scene.sim.log().lines;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text.find("no child \"Panel\"") != std::string::npos; }),
              1);
    EXPECT_EQ(animator.clipTime(), 0.0);
    // A controller set after start binds at once, so its caller sees the error.
    EXPECT_THROW(animator.SetController(Controller(json)), AnimationError);
    // A failed controller is not final: setting one whose paths exist binds the same animator.
    EXPECT_NO_THROW(animator.SetController(Controller(kGoodClip)));
    EXPECT_TRUE(animator.bound());
  }
  {
    // Here the child exists but is a bare object. Unlike "Good", which is created as a box
    // primitive, "Halves" has no renderer for a colour track to write to.
    DoorScene scene;
    auto& animator = scene.door.AddComponent<Animator>(Controller(R"({"clips": [{"name": "Fade", "tracks": [
        {"path": "Halves", "property": "color.a", "keys": [{"time": 0, "value": 1}]}]}]})"));
    try {
      animator.Bind();
      ADD_FAILURE() << "no error";
    } catch (const AnimationError& e) {
      EXPECT_STREQ(
          e.what(),
          R"(Animator on "Door" (door.json): clip "Fade" track 0 (color.a of "Halves"): "Halves" has no MeshRenderer)");
    }
  }
}

// Each expected message is compared whole, so the file name, the indexed field path and the list
// of known names are all part of what is checked. Adding a field or property to the format means
// updating the matching "known" lists here.
TEST(AnimationClipTest, MalformedClipDataNamesFileClipAndField) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Time limits depend on the clip: an event at 0.6 is rejected in a clip of length 0.5, while the
  // clip without a "length" accepts key times from 0 to 1. The duplicate-track case repeats both
  // path and property, and the error names the second of the pair, track 1.
  const Case cases[] = {
      {R"({"clip": []})", R"(door.json: clip: unknown field (known: default, clips, triggers))"},
      {R"({"clips": [{"name": "A", "lenght": 1}]})",
       R"(door.json: clips[0].lenght: unknown field (known: name, length, loop, events, tracks))"},
      {R"({"clips": [{"name": "A"}, {"name": "A"}]})", R"(door.json: clips[1].name: a second clip named "A")"},
      {R"({"clips": [{"name": "A", "loop": "yes"}]})", R"(door.json: clips[0].loop: expected true or false, got text)"},
      {R"({"clips": [{"name": "A", "length": 0.5, "events": [{"time": 0.6, "function": "Hit"}]}]})",
       R"(door.json: clips[0].events[0].time: must be 0 to 0.5 (got 0.6))"},
      {R"({"clips": [{"name": "A", "events": [{"time": 0.1, "function": "Hit", "args": 1}]}]})",
       R"(door.json: clips[0].events[0].args: unknown field (known: time, function))"},
      {R"({"clips": [{"name": "A", "tracks": [{"path": "X", "property": "positon.y", "keys": [{"time": 0, "value": 0}]}]}]})",
       R"(door.json: clips[0].tracks[0].property: unknown property "positon.y" (known: position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, scale.x, scale.y, scale.z, color.r, color.g, color.b, color.a))"},
      {R"({"clips": [{"name": "A", "tracks": [{"path": "X", "keys": [{"time": 0, "value": 0}]}]}]})",
       R"(door.json: clips[0].tracks[0].property: missing)"},
      {R"({"clips": [{"name": "A", "tracks": [{"path": "X", "property": "scale.x", "key": []}]}]})",
       R"(door.json: clips[0].tracks[0].key: unknown field (known: path, property, keys, interpolation))"},
      {R"({"clips": [{"name": "A", "tracks": [{"path": "X", "property": "scale.x", "keys": []}]}]})",
       R"(door.json: clips[0].tracks[0].keys: needs at least 1 element, got 0)"},
      {R"({"clips": [{"name": "A", "tracks": [{"property": "scale.x", "keys": [{"time": 0, "value": 1, "tangent": 0}]}]}]})",
       R"(door.json: clips[0].tracks[0].keys[0].tangent: unknown field (known: time, value, inTangent, outTangent))"},
      {R"({"clips": [{"name": "A", "tracks": [{"property": "scale.x", "keys": [{"time": 2, "value": 1}]}]}]})",
       R"(door.json: clips[0].tracks[0].keys[0].time: must be 0 to 1 (got 2))"},
      {R"({"clips": [{"name": "A", "tracks": [{"property": "scale.x", "keys": [{"time": 0}]}]}]})",
       R"(door.json: clips[0].tracks[0].keys[0].value: missing)"},
      {R"({"clips": [{"name": "A", "tracks": [{"property": "scale.x", "interpolation": "linear",
           "keys": [{"time": 0, "value": 1, "outTangent": 2}]}]}]})",
       R"(door.json: clips[0].tracks[0].keys[0]: a linear track computes its tangents; remove "inTangent" and "outTangent")"},
      {R"({"clips": [{"name": "A", "tracks": [{"property": "scale.x", "interpolation": "cubic", "keys": [{"time": 0, "value": 1}]}]}]})",
       R"(door.json: clips[0].tracks[0].interpolation: unknown interpolation "cubic" (hermite or linear))"},
      {R"({"clips": [{"name": "A", "tracks": [{"path": "X//Y", "property": "scale.x", "keys": [{"time": 0, "value": 1}]}]}]})",
       R"(door.json: clips[0].tracks[0].path: "X//Y" is not a path of child names joined by '/')"},
      {R"({"clips": [{"name": "A", "tracks": [
           {"path": "X", "property": "scale.x", "keys": [{"time": 0, "value": 1}]},
           {"path": "X", "property": "scale.x", "keys": [{"time": 0, "value": 2}]}]}]})",
       R"(door.json: clips[0].tracks[1]: scale.x of "X" is animated twice)"},
      {R"({"default": "B", "clips": [{"name": "A"}]})", R"(door.json: default: unknown clip "B")"},
  };
  for (const Case& c : cases) {
    // Adds the input JSON to a failure, since the assertion line is the same for the whole table.
    SCOPED_TRACE(c.json);
    EXPECT_EQ(LoadError(c.json), c.message);
  }
}

TEST(AnimationClipTest, ControllersLoadFromFilesNamedInTheirErrors) {
  TempFolder folder;
  // The stream that writes this file is a temporary, destroyed at the end of its statement, so the
  // text is flushed and the file closed before it is loaded.
  const auto path = folder / "door.json";
  { std::ofstream(path) << kGoodClip; }
  AnimatorController loaded = AnimatorController::FromFile(path);
  EXPECT_EQ(loaded.source, path.string());
  // An assertion rather than an expectation, because the next line dereferences the result.
  ASSERT_NE(loaded.FindClip("Good"), nullptr);
  EXPECT_EQ(loaded.FindClip("Good")->tracks.size(), 4u);
  try {
    AnimatorController::FromFile(folder / "none.json");
    ADD_FAILURE() << "no error";
  } catch (const AnimationError& e) {
    EXPECT_EQ(std::string(e.what()), (folder / "none.json").string() + ": file not found");
  }
  { std::ofstream(path) << "{\"clips\": ["; }
  // The file now ends inside an open array. The parser's failure has to arrive as an
  // AnimationError, so callers need to catch just one type.
  EXPECT_THROW(AnimatorController::FromFile(path), AnimationError);
}

}  // namespace
}  // namespace Engine::Tests
