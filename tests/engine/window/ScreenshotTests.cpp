/*
 * Runs the showroom program to write a screenshot, then checks the picture against the same scene
 * built in this process. Launchers are tried in order until one gets a window, and the test skips
 * if none does. The simulation, with the same screen size and one second of game time, supplies
 * the panel's rect, the box's screen position and the light, so expected pixels are computed
 * rather than stored.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/camera/Camera.h"
#include "engine/files/TempFolder.h"
#include "engine/render/DirectionalLight.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/Graphic.h"
#include "engine/window/PixelImage.h"
#include "samples/showroom/ShowroomScene.h"
#include "tests/support/ProgramRun.h"

namespace Engine::Tests {
namespace {

struct Launcher {
  const char* name;
  std::string prefix;
};

// Ways to give the showroom a GL window on a machine with no monitor, best first.
std::vector<Launcher> Launchers() {
  std::vector<Launcher> out;
  if (TestSupport::OnPath("xvfb-run"))
    out.push_back({"Xvfb", "xvfb-run -a -s '-screen 0 1280x800x24' env -u SDL_VIDEODRIVER "});
  // Added without a check, so the list is never empty; whether it really gives a window shows only
  // when the program runs.
  out.push_back({"offscreen EGL", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "});
  return out;
}

glm::ivec3 Expected(const Color& c) { return glm::ivec3(glm::round(glm::clamp(glm::vec3(c), 0.0f, 1.0f) * 255.0f)); }

void ExpectNear(glm::u8vec4 got, glm::ivec3 want, int tolerance, const std::string& what) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(static_cast<int>(got[i]), want[i], tolerance)
        << what << ": got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want (" << want.r << ", "
        << want.g << ", " << want.b << ")";
}

TEST(ShowroomScreenshotTest, ShowsThePanelInItsRectAndALitBoxWhereTheCameraLooks) {
  TempFolder folder("render-shot");
  const std::string png = (folder / "showroom.png").string();
  std::string tried;
  const Launcher* used = nullptr;
  TestSupport::ProgramRun run;
  // `used` points into this vector, so it must outlive the loop.
  std::vector<Launcher> launchers = Launchers();
  for (const Launcher& launcher : launchers) {
    run = TestSupport::RunProgram(launcher.prefix + ORV_SHOWROOM_BINARY + " --screenshot " + png + " --at 1");
    // Only a missing window moves on to the next launcher. Any other failure ends the loop and
    // fails on the exit code below, instead of being hidden by a skip.
    if (!run.Printed("No window")) {
      used = &launcher;
      break;
    }
    tried += std::string("\n  ") + launcher.name + ": " + run.output;
  }
  if (!used) GTEST_SKIP() << "no way to get an OpenGL window on this machine:" << tried;
  std::printf("showroom window through %s\n", used->name);
  ASSERT_EQ(run.exitCode, 0) << used->name << ": " << run.output;
  // Window frames follow the wall clock, so the shot comes in the first frame at or past --at.
  const size_t summary = run.output.find(" s of game time");
  ASSERT_NE(summary, std::string::npos) << run.output;
  // The time is the number between the last ", " before the summary text and that text: from ",
  // 1.02 s of game time" atof reads 1.02 and stops at the space.
  const double shotAt = std::atof(run.output.c_str() + run.output.rfind(", ", summary) + 2);
  EXPECT_GE(shotAt, 1.0) << run.output;
  EXPECT_LT(shotAt, 1.1) << "the shot is taken at --at: " << run.output;

  std::string error;
  auto shot = ReadPng(png, &error);
  ASSERT_TRUE(shot) << error;
  ASSERT_EQ(shot->width, Showroom::kWidth);
  ASSERT_EQ(shot->height, Showroom::kHeight);

  // Red, green and blue are packed into one integer per pixel, so the set's size is the number of
  // distinct colours, alpha ignored.
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i < shot->rgba.size(); i += 4)
    colours.insert(std::uint32_t(shot->rgba[i]) << 16 | std::uint32_t(shot->rgba[i + 1]) << 8 | shot->rgba[i + 2]);
  EXPECT_GT(colours.size(), 50u) << "a blank or flat picture";

  // Where things should be, from the same scene laid out on the same screen.
  Testing::SimulationOptions options;
  options.screenWidth = Showroom::kWidth;
  options.screenHeight = Showroom::kHeight;
  Testing::Simulation sim(options);
  Showroom::Build(sim.scene());
  sim.RunSeconds(1.0);

  const Rect panel = sim.scene().Find("Panel")->GetComponent<Graphic>()->screenRect();
  // Both points lie a few pixels inside the panel, near its right edge and its lower left corner,
  // so a shifted or wrongly sized panel misses one.
  for (glm::vec2 p : {glm::vec2(panel.xMax() - 8, panel.center().y), glm::vec2(panel.x + 6, panel.y + 5)})
    ExpectNear(shot->AtScreen(int(p.x), int(p.y)), Expected(Showroom::kPanelColor), 3, "panel");
  ExpectNear(shot->AtScreen(int(panel.xMax() + 6), int(panel.center().y)), Expected(Colors::Black), 255, "");
  EXPECT_NE(shot->AtScreen(int(panel.xMax() + 6), int(panel.center().y)).g, Expected(Showroom::kPanelColor).g)
      << "the panel stops at its rect";

  // The camera looks at the box's centre; the ray through it meets the face turned to the camera.
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 centre = camera->WorldToScreenPoint(Showroom::kBoxPosition);
  const SceneLighting lighting = SceneLighting::Of(sim.scene());
  // The normal of the box side facing the camera, towards negative z.
  const glm::vec3 face(0, 0, -1);
  const Color lit(glm::vec3(Showroom::kBoxColor) * lighting.Shade(face), 1);
  const Color unlit(glm::vec3(Showroom::kBoxColor) * lighting.ambient, 1);
  // With light shining straight along positive z the dot product is 1, and at a grazing angle it
  // nears 0. A low value would leave lit and ambient colours too close for the last check to tell
  // apart.
  ASSERT_GT(glm::dot(face, -lighting.direction), 0.2f) << "the showroom's light reaches that face";
  const glm::u8vec4 box = shot->AtScreen(int(centre.x), int(centre.y));
  ExpectNear(box, Expected(lit), 8, "box");
  EXPECT_GT(int(box.r), Expected(unlit).r + 40) << "brighter than ambient alone";
}

}  // namespace
}  // namespace Engine::Tests
