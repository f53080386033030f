/*
 * Runs animator controllers and particle effects in a simulated scene, stepping frames by hand so
 * that clip times and particle lifetimes can be checked exactly. Controllers are built from JSON
 * text, and the file name passed along with it appears in the error messages. A small component
 * records the animation events that reach its game object.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/testing/Simulation.h"
#include "tests/support/MessageOf.h"

namespace Engine::Tests {
namespace {

struct Listener : Component, AnimationEventReceiver {
  std::vector<std::string> heard;
  void OnAnimationEvent(const std::string& name) override { heard.push_back(name); }
};

// Idle loops and has no events, so whatever a listener hears comes from Punch, halfway through its
// 0.5 s.
AnimatorController PunchController() {
  return AnimatorController::FromJson(nlohmann::ordered_json::parse(R"({
    "default": "Idle",
    "clips": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Punch", "length": 0.5, "events": [{"time": 0.25, "function": "Hit"}]}
    ],
    "triggers": {"Attack": "Punch"}
  })"),
                                      "fighter.json");
}

TEST(AnimatorTest, TriggerPlaysClipWhoseEventReachesTheComponentsThenReturnsToDefault) {
  Testing::Simulation sim;
  GameObject& go = sim.scene().CreateGameObject("arm");
  auto& listener = go.AddComponent<Listener>();
  auto& animator = go.AddComponent<Animator>(PunchController());
  sim.Step();
  EXPECT_EQ(animator.currentClip(), "Idle");
  animator.SetTrigger("Attack");
  sim.Step();
  EXPECT_EQ(animator.currentClip(), "Punch");
  // With the step above this makes 15 frames, which is 0.25 s at 60 frames a second.
  sim.RunFrames(14);  // 0.25 s into the punch
  EXPECT_EQ(listener.heard, std::vector<std::string>{"Hit"});
  // 35 frames in all, past the punch's 30. Idle is back and the event has not fired again.
  sim.RunFrames(20);
  EXPECT_EQ(animator.currentClip(), "Idle");
  EXPECT_EQ(listener.heard.size(), 1u);
}

TEST(AnimatorTest, HashIsStableAndDistinguishesNames) {
  EXPECT_EQ(Animator::StringToHash("Attack"), Animator::StringToHash("Attack"));
  EXPECT_NE(Animator::StringToHash("Attack"), Animator::StringToHash("attack"));
}

TEST(AnimatorTest, MalformedControllerNamesFileAndField) {
  auto bad = [](const char* text) {
    return TestSupport::MessageOf<std::runtime_error>(
        [&] { AnimatorController::FromJson(nlohmann::ordered_json::parse(text), "fighter.json"); });
  };
  // The message gives the path to the field, with the array index, then the rule and the value
  // found.
  EXPECT_EQ(bad(R"({"clips":[{"name":"A","length":-1}]})"), "fighter.json: clips[0].length: must be above 0 (got -1)");
  EXPECT_EQ(bad(R"({"clips":[],"triggers":{"Go":"Nope"}})"), "fighter.json: triggers.Go: unknown clip \"Nope\"");
  EXPECT_EQ(bad(R"([1])"), "fighter.json: expected an object, got an array");
}

TEST(ParticleEffectTest, PlayEmitsForItsDurationThenParticlesDie) {
  Testing::Simulation sim;
  auto& fx = sim.scene().CreateGameObject("burst").AddComponent<ParticleEffect>();
  fx.duration = 0.5f;
  fx.lifetime = 0.25f;
  fx.burstCount = 5;
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  // The burst exists as soon as Play returns, before any frame has run.
  EXPECT_EQ(fx.particles().size(), 5u);
  // Particles born at 0 s live 0.25 s, so they are gone when emission ends at 0.5 s.
  sim.RunSeconds(0.5);
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_TRUE(fx.particles().empty());
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(fx.playCount(), 1);
}

}  // namespace
}  // namespace Engine::Tests
