#pragma once
// The sample's windows: the currency, tutorial and level windows of the menu, and the win and lose
// windows whose closing moves the flow on.

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "template/ui/CurrencyWindow.h"
#include "template/ui/LevelWindow.h"
#include "template/ui/LoseWindow.h"
#include "template/ui/TutoWindow.h"
#include "template/ui/WinWindow.h"

namespace ORV::PrototypeTemplate::Demo {

class DemoUIManager : public Engine::Component {
 public:
  // Scene links, set when the scene is built.
  Engine::Ref<CurrencyWindow> _currencyWindow;
  Engine::Ref<TutoWindow> _tutoWindow;
  Engine::Ref<LevelWindow> _levelWindow;
  Engine::Ref<WinWindow> _winWindow;
  Engine::Ref<LoseWindow> _loseWindow;

  /// Initialises the five windows (currency and level with the sample's counters), then follows
  /// the win and lose windows: Closing zooms out, Closed ends the level (won or lost).
  void Init();
  /// Opens the currency, tutorial and level windows.
  void OpenMenu();
  /// Closes the tutorial window.
  void GameStarted();
  /// Closes the level window and opens the win window.
  void OpenWinWindow();
  /// Closes the level window and opens the lose window.
  void OpenLoseWindow();

 private:
  void EndWindowChanged(IWindow& window, bool won);

  Engine::ScopedConnection _winWindowStatus;
  Engine::ScopedConnection _loseWindowStatus;
};

}  // namespace ORV::PrototypeTemplate::Demo
