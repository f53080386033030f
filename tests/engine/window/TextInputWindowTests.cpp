// A real X window under a virtual X server, typed into by xdotool: every character of the text,
// punctuation and shifted symbols too, reaches the focused text field once. (xdotool types a
// letter its keyboard map lacks, such as 'é', by remapping a key for a moment, which a slow client
// may read after the map is back: the non-ASCII path is tested on SDL's text events directly.)

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/app/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/window/WindowPresenter.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/ProgramRun.h"

namespace Engine::Tests {
namespace {

constexpr const char* kTitle = "Text input test";
constexpr const char* kTyped = "Ab-c.d_e 9";

// Run by the test below under xvfb-run: a window with one focused field; xdotool types into it.
TEST(DISABLED_TextInputWindowChild, Run) {
  Runtime runtime;
  runtime.isPlaying = true;
  WindowOptions options;
  options.title = kTitle;
  options.width = 540;
  options.height = 960;
  options.vsync = false;
  std::string error;
  auto renderer = GlRenderer::Open(options, error);
  if (!renderer) {
    std::printf("no window: %s\n", error.c_str());
    return;
  }
  FrameDriver driver(runtime, std::make_unique<WindowPresenter>(runtime, std::move(renderer)));
  Canvas& canvas = MakeCanvas(runtime.scene());
  auto& field = MakeImage(runtime.scene(), "Field", canvas.transform(), {100, 1000, 800, 100})
                    .gameObject()
                    .AddComponent<InputField>();
  EventSystem::Ensure(runtime);
  ASSERT_TRUE(driver.Step());
  field.ActivateInputField();
  ASSERT_TRUE(field.isFocused());
  const std::string type = std::string("xdotool search --sync --name '^") + kTitle +
                           "$' windowfocus --sync type --delay 40 '" + kTyped + "' &";
  ASSERT_EQ(std::system(type.c_str()), 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (field.text() != kTyped && std::chrono::steady_clock::now() < until) {
    if (!driver.Step()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("typed=[%s]\n", field.text().c_str());
}

TEST(TextInputWindowTest, TextTypedOnAKeyboardReachesTheFocusedFieldWhole) {
  if (!TestSupport::OnPath("xvfb-run") || !TestSupport::OnPath("xdotool"))
    GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/install-deps installs them)";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const TestSupport::ProgramRun run =
      TestSupport::RunProgram("xvfb-run -a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER " + self +
                              " --gtest_also_run_disabled_tests --gtest_filter=DISABLED_TextInputWindowChild.Run");
  if (run.Printed("no window: ")) GTEST_SKIP() << "no OpenGL window under Xvfb: " << run.output;
  EXPECT_TRUE(run.Printed(std::string("typed=[") + kTyped + "]")) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace Engine::Tests
