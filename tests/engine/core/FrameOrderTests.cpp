// The frame runs its systems in the order FrameSystem declares, whoever plugged in first, and the
// animators and particle effects advance in their own slots, after Update and before LateUpdate,
// whatever their creation order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/testing/Simulation.h"
#include "tests/engine/core/Recorder.h"

namespace Engine::Tests {
namespace {

using Journal = std::vector<std::string>;

// Writes one journal entry per resume and then waits for the next frame, without ever finishing.
// The coroutine keeps a reference to the journal, so the journal must exist for as long as the
// routine can be resumed.
Routine EveryFrame(Journal& journal) {
  for (;;) {
    journal.push_back("routine");
    co_await NextFrame{};
  }
}

// Pairs a slot with the text its hook writes into the journal.
struct SlotName {
  FrameSystem slot;
  const char* name;
};
// Every slot, plugged in below from the last to the first.
constexpr SlotName kSlots[] = {
    {FrameSystem::FileWrites, "file writes"},
    {FrameSystem::InputDevices, "input devices"},
    {FrameSystem::DebugShapes, "debug shapes"},
    {FrameSystem::UiEvents, "UI events"},
    {FrameSystem::Shortcuts, "shortcuts"},
    {FrameSystem::Physics, "physics"},
    {FrameSystem::Tweens, "tweens"},
    {FrameSystem::Animators, "animators"},
    {FrameSystem::Effects, "effects"},
    {FrameSystem::Cues, "cues"},
    {FrameSystem::HttpTransfers, "HTTP transfers"},
    {FrameSystem::EventStore, "event store"},
    {FrameSystem::Render, "render"},
};
// A slot added to the enum without a row here, with the count raised to match, stops the build
// instead of going untested.
static_assert(std::size(kSlots) == kFrameSystemCount, "a test row per slot");

TEST(FrameOrderTest, AFrameRunsEverySlotAndTheRuntimesOwnStepsInTheDeclaredOrder) {
  Testing::Simulation sim;
  Runtime& runtime = sim.runtime();
  Journal journal;
  // Holding the scoped connections keeps the systems plugged in until the test ends. The vector is
  // declared after the journal, so the hooks are unplugged before the journal they write to is
  // destroyed.
  std::vector<ScopedConnection> hooks;
  // Plugging in backwards makes registration order the exact opposite of the expected order, so a
  // runtime that merely followed registration would fail.
  for (auto it = std::rbegin(kSlots); it != std::rend(kSlots); ++it)
    hooks.push_back(runtime.AddSystem(it->slot, [&journal, name = it->name] { journal.push_back(name); }));
  runtime.RegisterScene("next", [&](Scene&) { journal.push_back("scene load"); });

  GameObject& go = sim.scene().CreateGameObject("actor");
  go.AddComponent<Recorder>(journal, "actor");
  struct Waiter : Component {
    Journal* journal = nullptr;
    void Start() override { StartRoutine(EveryFrame(*journal)); }
  };
  // Start runs in the next step, not inside AddComponent, so setting the pointer here is early
  // enough.
  go.AddComponent<Waiter>().journal = &journal;
  GameObject& victim = sim.scene().CreateGameObject("victim");
  victim.AddComponent<Recorder>(journal, "victim");
  sim.Step();  // Awake, Start and the routine's first step
  journal.clear();

  // Exactly one fixed step in the next frame.
  runtime.clock().fixedAccumulator() = 0;
  // With the accumulator at zero and the fixed step as long as a frame, the next frame adds
  // exactly one fixed step's worth of time.
  runtime.clock().SetFixedDeltaTime(sim.frameStep());
  Destroy(&victim);  // queued: it runs no hook before it goes at the frame's end
  // During play the load is put off to the end of the frame, which is why the actor still gets its
  // updates below before it is torn down.
  runtime.LoadScene("next");
  sim.Step();
  // The victim appears only in its teardown lines because it was queued before the frame began. It
  // goes before the scene is replaced, and rendering comes after the new scene has loaded.
  EXPECT_EQ(journal, (Journal{"file writes",
                              "input devices",
                              "debug shapes",
                              "UI events",
                              "shortcuts",
                              "actor.FixedUpdate",
                              "physics",
                              "actor.Update",
                              "routine",
                              "tweens",
                              "animators",
                              "effects",
                              "cues",
                              "actor.LateUpdate",
                              "HTTP transfers",
                              "event store",  //
                              "victim.OnDisable",
                              "victim.OnDestroy",  // destruction
                              "actor.OnDisable",
                              "actor.OnDestroy",
                              "scene load",  // the old scene goes
                              "render"}));
}

// A component that notes, in Update and LateUpdate, how far an animator's clip and an effect's
// particles have got.
struct Watcher : Component {
  // Both pointers must be set before the first step, since Update reads through them unchecked.
  Animator* animator = nullptr;
  ParticleEffect* effect = nullptr;
  std::vector<double> clipTimes;
  std::vector<float> particleAges;
  // Called twice a frame, so even entries come from Update and odd ones from LateUpdate. An age of
  // -1 marks an effect without particles, which keeps that apart from a particle of age 0.
  void Note() {
    clipTimes.push_back(animator->clipTime());
    particleAges.push_back(effect->particles().empty() ? -1.0f : effect->particles().front().age);
  }
  void Update() override { Note(); }
  void LateUpdate() override { Note(); }
};

// The ten-second clip is far longer than the few frames the tests run, so clip time grows without
// wrapping and can be compared with multiples of the frame step.
AnimatorController LoopingController() {
  AnimatorController controller;
  controller.defaultClip = "Idle";
  AnimationClip idle;
  idle.name = "Idle";
  idle.length = 10.0;
  idle.loop = true;
  controller.clips.push_back(idle);
  return controller;
}

// The parameter tells whether the watcher is created before the animated object (true) or after it
// (false).
class AnimationSlotTest : public ::testing::TestWithParam<bool> {};

TEST_P(AnimationSlotTest, AnimatorsAndEffectsAdvanceBetweenUpdateAndLateUpdateWhateverTheirCreationOrder) {
  const bool watcherFirst = GetParam();
  Testing::Simulation sim;
  Scene& scene = sim.scene();
  Watcher* watcher = watcherFirst ? &scene.CreateGameObject("watcher").AddComponent<Watcher>() : nullptr;
  GameObject& animated = scene.CreateGameObject("animated");
  Animator& animator = animated.AddComponent<Animator>(LoopingController());
  ParticleEffect& effect = animated.AddComponent<ParticleEffect>();
  // A long lifetime keeps the first particle alive through both steps, so its age can be followed.
  effect.lifetime = 10.0f;
  effect.duration = 10.0f;
  effect.Play();
  if (!watcher) watcher = &scene.CreateGameObject("watcher").AddComponent<Watcher>();
  watcher->animator = &animator;
  watcher->effect = &effect;
  sim.Step();
  sim.Step();
  const double dt = sim.frameStep();
  // Two steps with two notes each give four entries. The values are 0 and dt in the first frame,
  // then dt and 2 * dt in the second. Stopping here on a wrong count protects the indexing below.
  ASSERT_EQ(watcher->clipTimes.size(), 4u);
  // Update sees the state the previous frame left; LateUpdate sees this frame's step.
  EXPECT_NEAR(watcher->clipTimes[0], 0.0, 1e-6);
  EXPECT_NEAR(watcher->clipTimes[1], dt, 1e-6);
  EXPECT_NEAR(watcher->clipTimes[2], dt, 1e-6);
  EXPECT_NEAR(watcher->clipTimes[3], 2 * dt, 1e-6);
  EXPECT_NEAR(watcher->particleAges[0], 0.0, 1e-6);
  EXPECT_NEAR(watcher->particleAges[1], dt, 1e-6);
  EXPECT_NEAR(watcher->particleAges[2], dt, 1e-6);
  EXPECT_NEAR(watcher->particleAges[3], 2 * dt, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(CreationOrder, AnimationSlotTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WatcherFirst" : "AnimatedFirst"; });

// Four animators are compared after the same frames: one left alone, one disabled, one queued for
// destruction and one created in the middle of a frame.
TEST(AnimationSlotTest, ADisabledOrDestroyedAnimatorStopsAndOneMadeDuringTheFrameWaitsForItsStart) {
  Testing::Simulation sim;
  Scene& scene = sim.scene();
  Animator& kept = scene.CreateGameObject("kept").AddComponent<Animator>(LoopingController());
  Animator& disabled = scene.CreateGameObject("disabled").AddComponent<Animator>(LoopingController());
  GameObject& doomed = scene.CreateGameObject("doomed");
  doomed.AddComponent<Animator>(LoopingController());
  sim.Step();
  const double dt = sim.frameStep();
  EXPECT_NEAR(kept.clipTime(), dt, 1e-6);

  disabled.SetEnabled(false);
  struct Spawner : Component {
    Animator* made = nullptr;
    GameObject* doomed = nullptr;
    void Update() override {
      // Spawns once; later updates leave the animator and the doomed object alone.
      if (made) return;
      made = &gameObject().scene().CreateGameObject("made").AddComponent<Animator>(LoopingController());
      Destroy(doomed);  // queued: it must not advance in this frame's Animators slot
    }
  };
  Spawner& spawner = scene.CreateGameObject("spawner").AddComponent<Spawner>();
  spawner.doomed = &doomed;
  sim.Step();  // the spawner starts and updates
  EXPECT_NEAR(kept.clipTime(), 2 * dt, 1e-6);
  // It advanced in the first frame, was then disabled, and stays at dt while the kept one reaches
  // 2 * dt.
  EXPECT_NEAR(disabled.clipTime(), dt, 1e-6);
  ASSERT_NE(spawner.made, nullptr);
  EXPECT_NEAR(spawner.made->clipTime(), 0.0, 1e-6) << "not started yet";
  EXPECT_EQ(scene.Find("doomed"), nullptr);
  // The disabled and the destroyed animator have left the system, while the new one is already
  // counted although its clip has not moved.
  EXPECT_EQ(sim.runtime().Service<AnimatorSystem>().size(), 2u) << "kept and made";
  sim.Step();
  EXPECT_NEAR(spawner.made->clipTime(), dt, 1e-6);
}

}  // namespace
}  // namespace Engine::Tests
