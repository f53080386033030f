// new-game: a one-screen tap game on the framework. Tap (click) ten times within four seconds to
// win a level; a win banks the taps as coins and moves to the next level. The level counter and
// the coins are saved; the framework reports each level's start and end as events.
//
//   new-game                      play in a window
//   new-game --headless --levels 4   let the bot play four levels (it wins every other one)
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/http/HttpClient.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/options/AppOptions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/window/WindowPresenter.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameReport.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "template/services/CurrencyImpl.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/LevelImpl.h"
#include "template/ui/LoseWindow.h"
#include "template/ui/WinWindow.h"

using namespace ORV::PrototypeTemplate;

namespace {

constexpr int kTapsToWin = 10;
constexpr double kLevelSeconds = 4.0;

// An end window: its canvas, a panel that drops in and a button that closes it.
template <typename W>
W& AddEndWindow(Engine::Scene& scene, const std::string& name, Engine::Color colour,
                Engine::Ref<Engine::RectTransform> W::*panel, Engine::Ref<ButtonUI> W::*button) {
  Engine::GameObject& root = scene.CreateGameObject(name);
  auto& window = root.AddComponent<W>();
  window._canvas = &root.AddComponent<Engine::Canvas>();
  window._canvasGroup = &root.AddComponent<Engine::CanvasGroup>();
  Engine::GameObject& panelObject = scene.CreateGameObject(name + "Panel", &root.transform());
  auto& panelRect = panelObject.AddComponent<Engine::RectTransform>();
  panelRect.sizeDelta = {900, 1100};
  panelObject.AddComponent<Engine::Image>().color = colour;
  window.*panel = &panelRect;
  Engine::GameObject& buttonObject = scene.CreateGameObject(name + "Button", &panelObject.transform());
  auto& ui = buttonObject.AddComponent<ButtonUI>();
  ui._rect = &buttonObject.AddComponent<Engine::RectTransform>();
  ui._rect->sizeDelta = {420, 150};
  buttonObject.AddComponent<Engine::Image>().color = Engine::Colors::White;
  ui._button = &buttonObject.AddComponent<Engine::Button>();
  window.*button = &ui;
  return window;
}

// The game: your rules go in PlayLevel, what happens between levels in Run.
class TapGame : public Engine::Component {
 public:
  bool bot = false;
  Engine::Ref<WinWindow> win;
  Engine::Ref<LoseWindow> lose;
  int played = 0;
  std::string error;  // why the start-up failed: the run stops

  void Start() override { StartRoutine(Run()); }

 private:
  Engine::Routine Run() {
    co_await Engine::WaitFrames{TemplateStartup::FramesBeforeStart};
    try {
      _framework = TemplateStartup::StartFramework(*this, [](GameCoordinatorInitializationStatus) {});
      _save = std::make_unique<DataManagerImpl>("new-game");
    } catch (const std::exception& e) {
      error = TemplateStartup::FailureLine(e);  // the reason and what to do
      co_return;
    }
    _level.Init(_save.get());
    _coins.Init(_save.get());
    win->Init();
    lose->Init();
    for (;;) {
      co_await PlayLevel();
      EndPanelWindow& window = _won ? static_cast<EndPanelWindow&>(*win) : *lose;
      window.Open();
      while (window.VisibilityStatus() != WindowVisibilityStatus::Closed) {
        if (bot && window.VisibilityStatus() == WindowVisibilityStatus::Opened) window.NextLevel();
        co_await Engine::WaitFrames{1};
      }
    }
  }

  Engine::Routine PlayLevel() {
    const int level = _level.Level() + 1;
    IGameCoordinator& coordinator = TemplateGraph::GameCoordinator();
    coordinator.StartLevel(level);
    // The bot taps every 0.3 s on odd levels (a win) and every 0.5 s on even ones (a loss).
    const double botStep = level % 2 == 1 ? 0.3 : 0.5, end = Engine::Time::time() + kLevelSeconds;
    double nextBotTap = Engine::Time::time() + botStep;
    int taps = 0;
    while (Engine::Time::time() < end && taps < kTapsToWin) {
      co_await Engine::WaitFrames{1};
      const bool botTap = bot && Engine::Time::time() >= nextBotTap;
      if (botTap) nextBotTap += botStep;
      if (botTap || Engine::Input::GetMouseButtonDown(0)) _level.SetProgression(float(++taps) / kTapsToWin);
    }
    _won = taps >= kTapsToWin;
    coordinator.EndLevel(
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

  Engine::ScopedConnection _framework;
  std::unique_ptr<DataManagerImpl> _save;
  LevelImpl _level{"Level"};
  CurrencyImpl _coins{"Coins"};
  bool _won = false;
};

}  // namespace

int main(int argc, char** argv) {
  auto parsed = Engine::ParseAppOptions(argc, argv, "new-game", "A one-screen tap game: ten taps in four seconds.");
  if (!parsed.options) return parsed.exitCode;
  Engine::AppOptions options = *parsed.options;
  Engine::HttpClient::Preload();
  std::optional<DeploymentSettings> settings;
  try {
    settings = DeploymentSettings::Load(options.config.value_or(NEW_GAME_CONFIG));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "new-game: %s\n", e.what());
    return 2;
  }
  Engine::GameLoop loop(options);
  DeploymentSettings::Install(loop.runtime(), std::move(*settings));
  Engine::ScopedLogSink console(
      Engine::ConsoleSink::ForStderr(options.verbose ? Engine::LogLevel::Verbose : Engine::LogLevel::Error));
  Engine::PresentInWindowOrHeadless(loop, options, {.title = "New game", .width = 540, .height = 960});
  Engine::Scene& scene = loop.runtime().scene();
  TemplateStartup::CreateBootstrap(scene);
  TapGame* game = nullptr;
  {
    Engine::Scene::BuildScope build(scene);
    game = &scene.CreateGameObject("TapGame").AddComponent<TapGame>();
    game->bot = options.headless;
    game->win = &AddEndWindow<WinWindow>(scene, "WinWindow", {0.2f, 0.6f, 0.3f, 1}, &WinWindow::_winRect,
                                         &WinWindow::_nextButton);
    game->lose = &AddEndWindow<LoseWindow>(scene, "LoseWindow", {0.7f, 0.2f, 0.2f, 1}, &LoseWindow::_loseRect,
                                           &LoseWindow::_retryButton);
  }
  const int levels = options.levels.value_or(options.headless ? 2 : 0);
  loop.SetStopCondition([&] { return !game->error.empty() || (levels > 0 && game->played >= levels); });
  const Engine::LoopResult result = loop.Run();  // the quit posts the events still waiting
  Engine::HttpClient::FinishPreload();
  if (!game->error.empty()) {
    std::fprintf(stderr, "new-game: the framework did not start: %s\n", game->error.c_str());
    return 1;
  }
  return result.exitCode;
}
