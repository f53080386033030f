// The monster-run window: a grown limb is drawn in its family's colour where the camera puts it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/camera/Camera.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "engine/window/PixelImage.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "tests/support/ProgramRun.h"

namespace {

// Ways to give the game a GL window on a machine with no monitor, best first.
std::vector<std::pair<const char*, std::string>> Launchers() {
  std::vector<std::pair<const char*, std::string>> out;
  if (TestSupport::OnPath("xvfb-run"))
    out.push_back({"Xvfb", "xvfb-run -a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER "});
  out.push_back({"offscreen EGL", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "});
  return out;
}

// The shipped data with the first level's goal made Crab, whose red reads well on the grey road.
std::filesystem::path RedGoalAssets(const Engine::TempFolder& folder) {
  const std::filesystem::path source = std::filesystem::path(ORV_SOURCE_DIR) / "assets";
  const std::filesystem::path target = folder / "assets";
  std::filesystem::create_directories(target);
  for (const char* name : {"game.json", "monster.json", "chunks.json"})
    std::filesystem::copy_file(source / name, target / name);
  std::string levels = *Engine::Files::ReadAllText(source / "levels.json");
  levels.replace(levels.find("\"targetLimbsTypes\": \"Spider\""), 28, "\"targetLimbsTypes\": \"Crab\"");
  std::ofstream(target / "levels.json") << levels;
  return target;
}

TEST(MonsterRunScreenshotTest, AGrownLegIsDrawnInItsFamilysColourWhereTheCameraPutsIt) {
  Engine::TempFolder folder("monster-shot");
  const std::filesystem::path assets = RedGoalAssets(folder);
  const std::string png = (folder / "shot.png").string();
  // The GL driver keeps a few allocations to process exit; they are not the game's.
  const std::string game = "ASAN_OPTIONS=detect_leaks=0 MONSTER_RUN_ASSETS=" + assets.string() + " " +
                           MONSTER_RUN_BINARY + " --verbose --seed 1 --data-dir " + (folder / "data").string() +
                           " --screenshot " + png + " --at 2";
  TestSupport::ProgramRun run;
  bool windowed = false;
  std::string tried;
  for (const auto& [name, prefix] : Launchers()) {
    run = TestSupport::RunProgram(prefix + game);
    if (!run.Printed("No window")) {
      windowed = true;
      break;
    }
    tried += std::string("\n  ") + name + ": " + run.output;
  }
  if (!windowed) GTEST_SKIP() << "no way to get an OpenGL window on this machine:" << tried;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string error;
  auto shot = Engine::ReadPng(png, &error);
  ASSERT_TRUE(shot) << error;

  // The same scene on the same screen, waiting at the start as the window's does (no bot).
  Engine::Testing::SimulationOptions options;
  options.screenWidth = shot->width;
  options.screenHeight = shot->height;
  Engine::Testing::Simulation sim(options);
  Engine::Random::InitState(1);
  GameSceneParts parts = BuildGameScene(sim.scene(), LoadSceneAssets(assets));
  sim.RunSeconds(2.0);
  ASSERT_EQ(parts.manager->currentGoodLimbs.front(), LimbType::Crab);
  const LegAppearenceBehaviour& leg = *parts.monster.monster->fullyGrowedLegs.at(0);
  ASSERT_EQ(leg.currentType, LimbType::Crab);
  // The thigh just before the knee: outside the body's outline and above the hint text.
  const Engine::GameObject& hip = *leg._limbSkeleton->bones.at(0);
  const Engine::GameObject& knee = *leg._limbSkeleton->bones.at(1);
  const glm::vec3 thigh = glm::mix(hip.transform().position(), knee.transform().position(), 0.85f);
  const glm::vec3 at = Engine::Camera::main()->WorldToScreenPoint(thigh);
  ASSERT_GT(at.z, 0.0f);

  int red = 0;
  std::string seen;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const glm::u8vec4 p = shot->AtScreen(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
      if (p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b) ++red;
      if (dx == 0 && dy == 0) seen = std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b);
    }
  EXPECT_GE(red, 3) << "crab-red pixels around (" << at.x << ", " << at.y << "), centre (" << seen << ")";
  // And the road beside the monster is not red: the check can tell.
  const glm::vec3 road =
      Engine::Camera::main()->WorldToScreenPoint(parts.player->transform().position() + glm::vec3(-1.8f, 0, 0));
  const glm::u8vec4 p = shot->AtScreen(static_cast<int>(road.x), static_cast<int>(road.y));
  EXPECT_FALSE(p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b);
}

// README pictures can be made on a machine with no display at all: the headless run renders its
// screenshot offscreen, and the picture shows the scene, not one flat colour.
TEST(MonsterRunScreenshotTest, AHeadlessScreenshotNeedsNoDisplay) {
  Engine::TempFolder folder("monster-shot");
  const std::string png = (folder / "shot.png").string();
  const TestSupport::ProgramRun run =
      TestSupport::RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " +
                              std::string(MONSTER_RUN_BINARY) + " --headless --verbose --seed 1 --data-dir " +
                              (folder / "data").string() + " --screenshot " + png + " --at 1");
  if (run.Printed("No window")) {
    EXPECT_NE(run.exitCode, 0) << run.output;
    GTEST_SKIP() << "no offscreen OpenGL on this machine: " << run.output;
  }
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string error;
  auto shot = Engine::ReadPng(png, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->height, 960);
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i + 3 < shot->rgba.size(); i += 4 * 7)
    colours.insert(shot->rgba[i] << 16 | shot->rgba[i + 1] << 8 | shot->rgba[i + 2]);
  EXPECT_GT(colours.size(), 50u) << "a blank picture";
  // Sky above, meadow beside the road below: no road hanging in the open.
  const glm::u8vec4 sky = shot->AtScreen(shot->width / 2, shot->height - 3);
  EXPECT_TRUE(sky.b > sky.r && sky.b > sky.g) << int(sky.r) << ", " << int(sky.g) << ", " << int(sky.b);
  int green = 0, lower = 0;
  for (int y = 0; y < shot->height / 2; y += 5)
    for (int x = 0; x < shot->width; x += 5, ++lower) {
      const glm::u8vec4 p = shot->AtScreen(x, y);
      if (p.g > p.r + 20 && p.g > p.b + 20) ++green;
    }
  EXPECT_GT(green, lower / 10) << "meadow pixels in the lower half";
  // The picture is of the game: its level was prepared first.
  EXPECT_TRUE(run.Printed("level 1 prepared")) << run.output;
}

}  // namespace
