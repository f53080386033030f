// The debug overlay: off until F3, then the frame rate and time of the frames it saw, the scene's
// objects and bodies and the lines the program adds, kept across a scene load; F3 again hides it.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/overlay/DebugOverlay.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/Simulation.h"

namespace Engine {
namespace {

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

TEST(DebugOverlayTest, F3ShowsTheFrameRateObjectsBodiesAndTheProgramsLinesAndHidesThemAgain) {
  Testing::SimulationOptions options;
  options.frameStep = 0.025;  // 40 frames a second, 25 ms each
  Testing::Simulation sim(options);
  sim.runtime().RegisterScene("Empty", [](Scene&) {});
  for (int i = 0; i < 3; ++i) {
    GameObject& crate = sim.scene().CreateGameObject("Crate");
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
  }
  int waiting = 7;
  DebugOverlay overlay(sim.runtime());
  overlay.AddLine("events waiting", [&waiting] { return std::to_string(waiting); });
  sim.RunFrames(30);
  EXPECT_FALSE(overlay.visible());  // off by default
  const GameObject* canvas = overlay.canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(canvas->activeSelf());

  sim.PressKey(KeyCode::F3);
  sim.RunFrames(2);
  ASSERT_TRUE(overlay.visible());
  EXPECT_TRUE(canvas->activeSelf());
  waiting = 12;
  sim.RunSeconds(0.6);  // a half second of frames seen
  const std::string shown = overlay.text();
  EXPECT_TRUE(Has(shown, "fps: 40\n")) << shown;
  EXPECT_TRUE(Has(shown, "frame: 25.0 ms (longest 25.0 ms)")) << shown;
  // The crates, the overlay's own canvas, panel and text.
  EXPECT_TRUE(Has(shown, "objects: 6\n")) << shown;
  EXPECT_TRUE(Has(shown, "bodies: 3\n")) << shown;
  EXPECT_TRUE(Has(shown, "events waiting: 12")) << shown;

  // A scene load takes the crates, not the overlay.
  sim.runtime().LoadScene("Empty");
  sim.RunSeconds(0.6);
  EXPECT_TRUE(Has(overlay.text(), "objects: 3\nbodies: 0\n")) << overlay.text();
  EXPECT_EQ(overlay.canvas(), canvas);
  EXPECT_EQ(sim.scene().Find("DebugOverlay"), canvas);

  sim.PressKey(KeyCode::F3);
  sim.RunFrames(2);
  EXPECT_FALSE(overlay.visible());
  EXPECT_FALSE(canvas->activeSelf());
}

// Frames of no length (a replay can hold them) never make half a second: the overlay still renews
// what it shows, and says it has no frame rate to show.
TEST(DebugOverlayTest, FramesOfNoLengthStillRenewTheText) {
  Testing::SimulationOptions options;
  options.frameStep = 0;
  Testing::Simulation sim(options);
  DebugOverlay overlay(sim.runtime());
  overlay.SetVisible(true);
  EXPECT_TRUE(Has(overlay.text(), "objects: 3\n")) << overlay.text();
  for (int i = 0; i < 4; ++i) sim.scene().CreateGameObject("Crate");
  sim.RunFrames(2000);
  EXPECT_TRUE(Has(overlay.text(), "fps: -\nframe: -\nobjects: 7\n")) << overlay.text();
}

}  // namespace
}  // namespace Engine
