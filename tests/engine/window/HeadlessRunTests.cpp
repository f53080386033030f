#include <gtest/gtest.h>

#include "engine/files/TempFolder.h"
#include "tests/support/ProgramRun.h"

namespace Engine::Tests {
namespace {

// No X server, no Wayland, no chosen SDL driver: a machine with no display at all.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";

struct HeadlessCase {
  const char* name;
  std::string command;
  const char* summary;
  bool savesData = false;  // the program takes --data-dir
};

void PrintTo(const HeadlessCase& c, std::ostream* os) { *os << c.name; }

class HeadlessRunTest : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessRunTest, RunsWithNoDisplayAndExitsCleanly) {
  const HeadlessCase& c = GetParam();
  TempFolder data("render-headless");
  TestSupport::ProgramRun run = TestSupport::RunProgram(kNoDisplay + c.command + " --seconds 1" +
                                                        (c.savesData ? " --data-dir " + data.Path().string() : ""));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Printed(c.summary)) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HeadlessRunTest,
    ::testing::Values(
        HeadlessCase{"ShowroomHeadless", std::string(ORV_SHOWROOM_BINARY) + " --headless", "(headless)"},
        HeadlessCase{"ShowroomFallsBackWithoutADisplay", std::string(ORV_SHOWROOM_BINARY), "running headless"},
        HeadlessCase{"MonsterRunHeadless", std::string(ORV_MONSTER_RUN_BINARY) + " --headless", "monster-run:", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A run without a window never maps SDL (nor the libraries it brings); the loader's own trace of
// the files it opens shows it.
TEST(HeadlessRunTest, AHeadlessRunNeverLoadsTheWindowLibraries) {
  TempFolder data("render-headless");
  TestSupport::ProgramRun run = TestSupport::RunProgram("LD_DEBUG=files " + kNoDisplay + ORV_MONSTER_RUN_BINARY +
                                                        " --headless --seconds 1 --data-dir " + data.Path().string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.Printed("file=libcurl")) << "the loader printed no trace:\n" << run.output;
  EXPECT_FALSE(run.Printed("libSDL2")) << run.output;
}

// With no display a screenshot is rendered offscreen; when even that cannot be had, the run fails
// saying so instead of exiting as if the picture had been written.
TEST(HeadlessRunTest, AHeadlessScreenshotIsRenderedOffscreenOrIsAnError) {
  TempFolder folder("render-headless");
  const std::string png = (folder / "shot.png").string();
  TestSupport::ProgramRun run =
      TestSupport::RunProgram(kNoDisplay + ORV_SHOWROOM_BINARY + " --headless --screenshot " + png + " --at 0.5");
  if (run.Printed("No window")) {
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Printed("screenshot")) << run.output;
    GTEST_SKIP() << "no offscreen OpenGL on this machine: " << run.output;
  }
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Printed("Screenshot written to " + png)) << run.output;
  EXPECT_TRUE(run.Printed("(headless)")) << run.output;
}

}  // namespace
}  // namespace Engine::Tests
