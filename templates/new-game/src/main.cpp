// new-game: a one-screen tap game on the framework. Tap (click) ten times within four seconds to
// win a level; a win banks the taps as coins and moves to the next level. The level counter and
// the coins are saved; the framework reports each level's start and end as events.
//
//   new-game                         play in a window
//   new-game --headless --levels 4   let the bot play four levels (it wins every other one)
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "template/app/TemplateApp.h"
#include "template/core/GameReport.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/LevelImpl.h"
#include "template/ui/WindowFactory.h"

using namespace ORV::PrototypeTemplate;

namespace {

constexpr int kTapsToWin = 10;
constexpr double kLevelSeconds = 4.0;

// The game: your rules go in PlayLevel, what happens between levels in Run.
class TapGame : public Engine::Component {
 public:
  TemplateApp* app = nullptr;
  int played = 0;  // levels played, for the headless run's end

  void Start() override { StartRoutine(Run()); }

 private:
  Engine::Routine Run() {
    co_await Engine::WaitUntil{[this] { return app->ready(); }};  // the framework has started
    _bot = app->options().headless;
    _save = std::make_unique<DataManagerImpl>("new-game");
    _level.Init(_save.get());
    _coins.Init(_save.get());
    // The framework's default windows, built with every link set.
    Engine::Scene& scene = gameObject().scene();
    CurrencyWindow& coinsWindow = WindowFactory::CreateCurrencyWindow(scene);
    LevelWindow& levelWindow = WindowFactory::CreateLevelWindow(scene);
    WinWindow& win = WindowFactory::CreateWinWindow(scene);
    LoseWindow& lose = WindowFactory::CreateLoseWindow(scene);
    coinsWindow.Init(&_coins);
    levelWindow.Init(&_level);
    win.Init();
    lose.Init();
    coinsWindow.Open();
    for (;;) {
      levelWindow.Open();
      co_await PlayLevel();
      levelWindow.Close();
      EndPanelWindow& window = _won ? static_cast<EndPanelWindow&>(win) : lose;
      window.Open();  // the next level starts once the player (or the bot) has closed it
      co_await Engine::WaitUntil{[&] {
        if (_bot && window.VisibilityStatus() == WindowVisibilityStatus::Opened) window.NextLevel();
        return window.VisibilityStatus() == WindowVisibilityStatus::Closed;
      }};
    }
  }

  Engine::Routine PlayLevel() {
    const int level = _level.Level() + 1;
    app->coordinator().StartLevel(level);
    // The bot taps every 0.3 s on odd levels (a win) and every 0.5 s on even ones (a loss).
    const double botStep = level % 2 == 1 ? 0.3 : 0.5, end = Engine::Time::time() + kLevelSeconds;
    double nextBotTap = Engine::Time::time() + botStep;
    int taps = 0;
    _level.SetProgression(0);
    while (Engine::Time::time() < end && taps < kTapsToWin) {
      co_await Engine::WaitFrames{1};
      const bool botTap = _bot && Engine::Time::time() >= nextBotTap;
      if (botTap) nextBotTap += botStep;
      if (botTap || Engine::Input::GetMouseButtonDown(0)) _level.SetProgression(float(++taps) / kTapsToWin);
    }
    _won = taps >= kTapsToWin;
    app->coordinator().EndLevel(
        std::make_shared<GameReport>(level, float(taps), _won ? GameResultState::Win : GameResultState::Lose));
    if (_won) {
      _coins.GainCurrency(taps);
      _level.LevelUp();
    }
    try {
      _save->SaveData();
    } catch (const std::exception& e) {
      Engine::Log::Error(std::string("Progress not saved: ") + e.what());
    }
    std::printf("level %d %s: %d taps; coins %d\n", level, _won ? "won" : "lost", taps, _coins.Value());
    ++played;
  }

  bool _bot = false;  // the headless run's player
  std::unique_ptr<DataManagerImpl> _save;
  LevelImpl _level{"Level"};
  CurrencyImpl _coins{"Coins"};
  bool _won = false;
};

}  // namespace

int main(int argc, char** argv) {
  auto parsed = Engine::ParseAppOptions(argc, argv, "new-game", "A one-screen tap game: ten taps in four seconds.");
  if (!parsed.options) return parsed.exitCode;
  // The game's name (its data folder and log), its app key in every event, its settings file.
  const GameIdentity game{.name = "new-game", .appKey = "new_game", .settings = NEW_GAME_CONFIG};
  return TemplateApp::Main(*parsed.options, game, [](TemplateApp& app) -> std::function<bool()> {
    auto& tapGame = app.scene().CreateGameObject("TapGame").AddComponent<TapGame>();
    tapGame.app = &app;
    // Headless, the bot plays --levels levels (two by default) and the quit posts their events.
    const int levels = app.options().levels.value_or(app.options().headless ? 2 : 0);
    return [&tapGame, levels] { return levels > 0 && tapGame.played >= levels; };
  });
}
