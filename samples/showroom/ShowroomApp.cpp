/*
 * Runs the showroom on a GameLoop and prints its frame count and times. The window is tried first,
 * because the outcome decides whether the run needs a time limit of its own.
 */
#include "samples/showroom/ShowroomApp.h"

#include <cstdio>

#include "engine/app/GameLoop.h"
#include "engine/window/WindowPresenter.h"
#include "samples/showroom/ShowroomScene.h"

namespace Engine {

int RunShowroom(AppOptions options) {
  GameLoop loop(options);
  Runtime& runtime = loop.runtime();
  WindowOptions window;
  window.title = "Engine showroom";
  window.width = Showroom::kWidth;
  window.height = Showroom::kHeight;
  const bool windowed = PresentInWindowOrHeadless(loop, options, window);
  // The tiny slack absorbs rounding: a clock at 2.9999999999 stops now instead of a frame later.
  if (!windowed && !options.seconds) loop.SetStopCondition([&runtime] { return runtime.clock().time() + 1e-9 >= 3.0; });
  Showroom::Build(runtime.scene());
  LoopResult result = loop.Run();
  std::printf("engine-showroom: %llu frames, %.2f s of game time in %.2f s (%s)\n",
              static_cast<unsigned long long>(result.frames), result.gameSeconds, result.wallSeconds,
              windowed ? "window" : "headless");
  return result.exitCode;
}

}  // namespace Engine
