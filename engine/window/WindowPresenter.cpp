#include "engine/window/WindowPresenter.h"

#include <cstdlib>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/window/SdlInput.h"
#include "engine/window/SdlLibrary.h"

namespace Engine {
namespace {

// The program's window with the size --window-size asked for, if any.
WindowOptions SizedWindow(const AppOptions& options, WindowOptions window) {
  if (options.windowSize) {
    window.width = options.windowSize->width;
    window.height = options.windowSize->height;
  }
  return window;
}

float DisplayDpi(SDL_Window* window) {
  float ddpi = 0, hdpi = 0, vdpi = 0;
  int display = Sdl().GetWindowDisplayIndex(window);
  // A DPI of 0 means unknown: no display index, a failed query or a value that is not positive.
  if (display >= 0 && Sdl().GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0) return ddpi;
  return 0.0f;
}

}  // namespace

WindowPresenter::WindowPresenter(Runtime& runtime, std::unique_ptr<GlRenderer> renderer, bool offscreen)
    : _runtime(runtime), _renderer(std::move(renderer)), _offscreen(offscreen) {
  UpdateScreen();
  // Typed text comes as text events (every character of the keyboard's layout, composed and
  // non-ASCII ones too); text fields take their characters from them, not from the keys.
  Sdl().StartTextInput();
  _runtime.Service<InputState>().SetTextChannel(true);
}

WindowPresenter::~WindowPresenter() { _runtime.Service<InputState>().SetTextChannel(false); }

void WindowPresenter::UpdateScreen() {
  const glm::ivec2 px = _renderer->size();
  ScreenState& screen = _runtime.screen();
  // Screen::Set reads the current runtime; ours may not be current between frames in a test.
  screen.width = px.x;
  screen.height = px.y;
  screen.dpi = DisplayDpi(_renderer->window());
}

bool WindowPresenter::PumpEvents() {
  InputState& input = _runtime.Service<InputState>();
  SdlInputGeometry geometry{_renderer->windowSize(), _renderer->size()};
  SDL_Event event;
  bool open = true;
  while (Sdl().PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      open = false;
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
      // Esc leaves like closing the window: the loop ends and the quit listeners save.
      Log::Info("Escape: leaving after frame " + std::to_string(_runtime.clock().frameCount()));
      open = false;
    } else if (event.type == SDL_WINDOWEVENT &&
               (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)) {
      // The UI lays itself out from the screen size, so updating it re-lays everything out.
      UpdateScreen();
      geometry = {_renderer->windowSize(), _renderer->size()};
    } else {
      FeedSdlEvent(event, geometry, input);
    }
  }
  return open;
}

void WindowPresenter::Render(Runtime& runtime) {
  // Offscreen there is nobody to show frames to, so per-frame drawing is skipped; Screenshot still
  // works because Capture draws its own frame.
  if (!_offscreen) _renderer->Render(runtime);
}

bool WindowPresenter::Screenshot(const std::string& path) {
  PixelImage image;
  if (!_renderer->Capture(_runtime, image)) {
    Log::Error("Screenshot: cannot read the window back");
    return false;
  }
  std::string error;
  if (!WritePng(path, image, &error)) {
    Log::Error("Screenshot: " + error);
    return false;
  }
  Log::Info("Screenshot written to " + path + " (" + std::to_string(image.width) + " x " +
            std::to_string(image.height) + ")");
  return true;
}

PresenterChoice MakePresenter(Runtime& runtime, const AppOptions& options, const WindowOptions& asked) {
  const WindowOptions window = SizedWindow(options, asked);
  std::string error;
  if (!options.headless) {
    if (auto renderer = GlRenderer::Open(window, error))
      return {std::make_unique<WindowPresenter>(runtime, std::move(renderer)), true};
  }
  if (options.screenshot) {
    // The picture needs GL but no display: SDL's offscreen driver renders through EGL.
    std::string offscreenError;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (auto renderer = GlRenderer::Open(window, offscreenError)) {
      Log::Info(options.headless ? "Headless: rendering the screenshot offscreen"
                                 : "No window (" + error + "): running headless, rendering the screenshot offscreen");
      return {std::make_unique<WindowPresenter>(runtime, std::move(renderer), true), false};
    }
    error += (error.empty() ? "" : "; ") + std::string("offscreen: ") + offscreenError;
  }
  if (!options.headless || options.screenshot) Log::Info("No window (" + error + "): running headless");
  return {std::make_unique<Presenter>(), false};
}

bool PresentInWindowOrHeadless(GameLoop& loop, AppOptions& options, const WindowOptions& asked) {
  Runtime& runtime = loop.runtime();
  const WindowOptions window = SizedWindow(options, asked);
  PresenterChoice choice = MakePresenter(runtime, options, window);
  options.headless = !choice.window;
  if (choice.window && runtime.clock().targetFrameRate() <= 0) runtime.clock().SetTargetFrameRate(60);
  if (options.headless) {
    runtime.screen().width = window.width;
    runtime.screen().height = window.height;
  }
  loop.SetPresenter(std::move(choice.presenter));
  return choice.window;
}

}  // namespace Engine
