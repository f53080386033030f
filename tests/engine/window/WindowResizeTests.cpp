/*
 * Opens a GL window, doubles its size and follows the change from SDL through PumpEvents to the
 * runtime's screen and the panel's rectangle. With a real window it also draws a frame and reads a
 * pixel back.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/FrameDriver.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/window/WindowPresenter.h"
#include "samples/showroom/ShowroomScene.h"

namespace Engine::Tests {
namespace {

TEST(WindowPresenterTest, AResizeUpdatesTheScreenAndTheUiFollows) {
  // An empty DISPLAY counts as none. The driver must be chosen before GlRenderer::Open, since SDL
  // reads the variable when its video part starts.
  const char* display = std::getenv("DISPLAY");
  // With no X server, SDL's offscreen driver (EGL, software GL) gives a real context in-process.
  if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Runtime runtime;
  runtime.isPlaying = true;
  WindowOptions options;
  options.width = Showroom::kWidth;
  options.height = Showroom::kHeight;
  options.vsync = false;
  std::string error;
  auto renderer = GlRenderer::Open(options, error);
  if (!renderer) GTEST_SKIP() << "no GL window on this machine: " << error;
  // Taken now because the renderer pointer is null once moved into the presenter; the same goes
  // for the presenter reference below.
  SDL_Window* window = renderer->window();
  auto owned = std::make_unique<WindowPresenter>(runtime, std::move(renderer));
  WindowPresenter& presenter = *owned;
  FrameDriver driver(runtime, std::move(owned));
  EXPECT_EQ(runtime.screen().width, Showroom::kWidth);
  EXPECT_EQ(runtime.screen().height, Showroom::kHeight);
  Showroom::Build(runtime.scene());
  ASSERT_TRUE(driver.Step());  // its render phase draws through the presenter
  const Rect before = runtime.scene().Find("Panel")->GetComponent<Graphic>()->screenRect();

  SDL_SetWindowSize(window, Showroom::kWidth * 2, Showroom::kHeight * 2);
  // No frame is stepped between the resize and the checks below: pumping the events alone must
  // update the screen and the panel's rectangle.
  ASSERT_TRUE(presenter.PumpEvents());
  EXPECT_EQ(runtime.screen().width, Showroom::kWidth * 2);
  EXPECT_EQ(runtime.screen().height, Showroom::kHeight * 2);
  const Rect after = runtime.scene().Find("Panel")->GetComponent<Graphic>()->screenRect();
  EXPECT_FLOAT_EQ(after.width, before.width * 2) << "the canvas scales with the screen";
  // y runs up, so the gap to the top edge must double too: at a height of 960, a yMax of 940
  // leaves 20, and at 1920 it must be 1880, leaving 40.
  EXPECT_FLOAT_EQ(after.yMax(), static_cast<float>(Showroom::kHeight * 2) - (Showroom::kHeight - before.yMax()) * 2)
      << "still pinned to the top-left corner";

  // The offscreen driver's EGL surface keeps its first size, so only a real window shows the new frame.
  if (presenter.renderer().videoDriver() == "offscreen") return;
  // The capture below needs a frame drawn at the new size.
  ASSERT_TRUE(driver.Step());
  PixelImage image;
  ASSERT_TRUE(presenter.renderer().Capture(runtime, image));
  EXPECT_EQ(image.width, Showroom::kWidth * 2);
  // Samples four pixels above the panel's bottom edge, halfway across.
  const glm::u8vec4 panel = image.AtScreen(static_cast<int>(after.center().x), static_cast<int>(after.y + 4));
  EXPECT_NEAR(panel.r, 217, 3) << "the panel is drawn at its new place";
}

}  // namespace
}  // namespace Engine::Tests
