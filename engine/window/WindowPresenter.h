#pragma once
// The app loop's window: pumps SDL events into the input and the screen size, draws with the GL
// renderer and writes screenshots. MakePresenter picks it, or the headless presenter.

#include <memory>
#include <string>

#include "engine/app/GameLoop.h"
#include "engine/window/GlRenderer.h"

namespace Engine {

class WindowPresenter : public Presenter {
 public:
  /// Takes the opened renderer; sets the runtime's screen to its drawable size. `offscreen`: nobody
  /// looks at it (a headless screenshot): frames take fixed steps and only the screenshot is drawn.
  WindowPresenter(Runtime& runtime, std::unique_ptr<GlRenderer> renderer, bool offscreen = false);
  ~WindowPresenter() override;

  /// Feeds SDL's events to the input; false once the window is closed or Esc is pressed.
  bool PumpEvents() override;
  void Render(Runtime& runtime) override;
  bool Screenshot(const std::string& path) override;
  bool realTime() const override { return !_offscreen; }

  GlRenderer& renderer() { return *_renderer; }

 private:
  void UpdateScreen();
  Runtime& _runtime;
  std::unique_ptr<GlRenderer> _renderer;
  bool _offscreen = false;
};

struct PresenterChoice {
  std::unique_ptr<Presenter> presenter;
  /// True for a window, false for the headless presenter.
  bool window = false;
};

/// A window unless `options.headless`; when no window can be opened (no display, no GL) the
/// headless presenter, with a log line saying why. A headless run asked for a --screenshot renders
/// through SDL's offscreen driver instead (still `window == false`), so it needs no display.
/// `options.windowSize` (--window-size), when given, replaces the size in `window`.
PresenterChoice MakePresenter(Runtime& runtime, const AppOptions& options, const WindowOptions& window = {});

/// The usual start of a program's loop: MakePresenter, then a 60 fps target for a window whose
/// vsync may be missing (Xvfb, software GL), or the window's size as the headless screen; the
/// presenter goes to `loop` and `options.headless` says which it got. True for a window.
bool PresentInWindowOrHeadless(GameLoop& loop, AppOptions& options, const WindowOptions& window);

}  // namespace Engine
