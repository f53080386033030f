#pragma once
// The template's default windows and counters, built with every link set, so that a game gets a
// currency counter, a level bar, a tutorial hint and the win and lose windows in one line each:
//
//   CurrencyWindow& coins = WindowFactory::CreateCurrencyWindow(scene);
//   WinWindow& win = WindowFactory::CreateWinWindow(scene);
//   ...                       // later, at start-up: coins.Init(&currency); win.Init();
//
// Every window is a root object named after its kind ("CurrencyWindow", "WinWindow", ...) with a
// canvas, a canvas group and the window; its parts are children named after what they show
// ("Counter", "LevelBar", "WinWindowPanel", "WinWindowButton", ...). The windows start as the
// scene editor leaves them: call Init once before the first Open.

#include <string>

#include "engine/core/Scene.h"
#include "engine/text/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "template/ui/ButtonUI.h"
#include "template/ui/CurrencyUI.h"
#include "template/ui/CurrencyWindow.h"
#include "template/ui/LevelProgressUI.h"
#include "template/ui/LevelWindow.h"
#include "template/ui/LoseWindow.h"
#include "template/ui/TutoWindow.h"
#include "template/ui/WinWindow.h"

namespace ORV::PrototypeTemplate {

/// The colours of the default windows; each factory takes one (the defaults when not given).
struct WindowLook {
  Engine::Color panel{0.12f, 0.14f, 0.22f, 0.92f};
  Engine::Color counterText{1.0f, 0.80f, 0.20f, 1.0f};
  Engine::Color progress{0.30f, 0.80f, 0.35f, 1.0f};
  Engine::Color text{1.0f, 1.0f, 1.0f, 1.0f};
  /// The canvas order of the counters and the tutorial; the end windows draw one above.
  int sortingOrder = 1;
};

/// What an end window says and its accent (the title's and the button's colour).
struct EndWindowText {
  std::string title;
  std::string button;
  Engine::Color accent;
};

class WindowFactory {
 public:
  static EndWindowText DefaultWinText() { return {"Well done!", "Next", {0.30f, 0.80f, 0.35f, 1.0f}}; }
  static EndWindowText DefaultLoseText() { return {"Try again", "Retry", {0.90f, 0.22f, 0.20f, 1.0f}}; }

  /// The coin counter at the top right, sliding in from the right.
  static CurrencyWindow& CreateCurrencyWindow(Engine::Scene& scene, const WindowLook& look = {});
  /// The level bar at the top: this level's and the next one's numbers around a progress bar.
  static LevelWindow& CreateLevelWindow(Engine::Scene& scene, const WindowLook& look = {});
  /// A hint in a panel in the lower quarter (its camera is left unset: the hint needs none).
  static TutoWindow& CreateTutoWindow(Engine::Scene& scene, const std::string& hint, const WindowLook& look = {});
  /// An end window: a backdrop that keeps taps off the game while shown, a panel that drops in,
  /// its title and a button that closes the window.
  static WinWindow& CreateWinWindow(Engine::Scene& scene, const EndWindowText& text = DefaultWinText(),
                                    const WindowLook& look = {});
  static LoseWindow& CreateLoseWindow(Engine::Scene& scene, const EndWindowText& text = DefaultLoseText(),
                                      const WindowLook& look = {});

  /// The counters and the button on their own, under `parent` (for a game's own windows).
  static CurrencyUI& CreateCurrencyCounter(Engine::Scene& scene, Engine::Transform& parent,
                                           const WindowLook& look = {});
  static LevelProgressUI& CreateLevelProgress(Engine::Scene& scene, Engine::Transform& parent,
                                              const WindowLook& look = {});
  static ButtonUI& CreateButton(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                const std::string& text, Engine::Color colour);

  /// A rectangle child of `parent` anchored at `anchor`, and a centred label that never catches
  /// the pointer.
  static Engine::RectTransform& AddRect(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                        glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0});
  static Engine::Text& AddLabel(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                glm::vec2 size, float fontSize, const std::string& text = {});
};

}  // namespace ORV::PrototypeTemplate
