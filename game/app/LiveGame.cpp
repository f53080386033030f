#include "game/app/LiveGame.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/json/Utf8.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/SceneAssets.h"

namespace {

// The banner's text in lines of at most `width` characters, broken at spaces.
std::string Wrap(const std::string& text, std::size_t width) {
  std::istringstream words(text);
  std::string out, line, word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

// `text` with each byte that is not part of well-formed UTF-8 (the loader quotes what it read) as
// U+FFFD: the banner and the log take text only.
std::string WellFormed(std::string_view text) {
  if (Engine::Json::IsValidUtf8(text)) return std::string(text);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (n && i + n <= text.size() && Engine::Json::IsValidUtf8(text.substr(i, n))) {
      out += text.substr(i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace

LiveGame::LiveGame(Engine::Runtime& runtime, std::filesystem::path folder, GameAssets assets, GameSceneOptions options)
    : _runtime(runtime), _folder(std::move(folder)), _assets(std::move(assets)), _options(std::move(options)) {
  // The framework starts once, with the first scene's game manager; a rebuilt scene's manager is
  // told at once that it is ready (the default of the scene's options).
  if (auto start = std::move(_options.startFramework)) {
    _options.startFramework = [this, start = std::move(start)](MyGameManager& manager) {
      _frameworkStarted = true;
      return start(manager);
    };
  }
  _runtime.RegisterScene(SceneName, [this](Engine::Scene& scene) { Build(scene); });
  _parts = BuildGameScene(_runtime.scene(), _assets, _options);
}

LiveGame::~LiveGame() = default;

void LiveGame::Build(Engine::Scene& scene) {
  GameSceneOptions options = _options;
  if (_frameworkStarted) options.startFramework = nullptr;
  try {
    _parts = BuildGameScene(scene, _assets, options);
    Engine::Log::Info("Designer data reloaded from " + _folder.string() + ": the scene is rebuilt");
  } catch (const std::exception& e) {
    // Data the loaders took that the scene could not be made of: what was built goes, and the
    // scene is made again of the data it had.
    ShowError(std::string("the scene could not be built: ") + e.what());
    scene.Unload(SceneName);
    _assets = std::move(_previous);
    _parts = BuildGameScene(scene, _assets, options);
  }
  _previous = {};
  ++_rebuilds;
  OnRebuilt.Raise(_parts);
}

void LiveGame::Watch(double interval) {
  _interval = interval;
  try {
    _seen = Look();
  } catch (const DesignerDataError& e) {
    Engine::Log::Warning(std::string("Designer data: ") + e.what());
  }
  _nextLook = _runtime.clock().unscaledTime() + _interval;
  // The banner of a bad edit: kept across the rebuilds, hidden while the data loads.
  Engine::Scene& scene = _runtime.scene();
  Engine::GameObject& canvasObject = scene.CreateGameObject("DesignerDataError");
  Engine::DontDestroyOnLoad(&canvasObject);
  auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
  canvas.referenceResolution = {1080.0f, 1080.0f};
  canvas.sortingOrder = 1000;
  Engine::GameObject& panel = scene.CreateGameObject("Panel", &canvasObject.transform());
  auto& rect = panel.AddComponent<Engine::RectTransform>();
  rect.anchorMin = {0.0f, 1.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.pivot = {0.5f, 1.0f};
  rect.sizeDelta = {0.0f, 190.0f};
  auto& background = panel.AddComponent<Engine::Image>();
  background.color = Engine::Color(0.55f, 0.05f, 0.05f, 0.92f);
  background.raycastTarget = false;
  Engine::GameObject& label = scene.CreateGameObject("Message", &panel.transform());
  auto& labelRect = label.AddComponent<Engine::RectTransform>();
  labelRect.FillParent();
  labelRect.sizeDelta = {-40.0f, -30.0f};
  auto& text = label.AddComponent<Engine::Text>();
  text.fontSize = 30;
  text.alignment = Engine::TextAlignment::UpperLeft;
  text.richText = false;
  _errorText = &text;
  _banner = &canvasObject;
  _banner->SetActive(false);
  _poll = _runtime.AddSystem(Engine::FrameSystem::Shortcuts, [this] { Poll(); });
}

void LiveGame::Poll() {
  const double now = _runtime.clock().unscaledTime();
  if (now < _nextLook) return;
  _nextLook = now + _interval;
  std::vector<DataFileHash> files;
  try {
    files = Look();
  } catch (const DesignerDataError& e) {
    return ShowError(e.what());
  }
  if (files == _seen) return;
  _seen = std::move(files);
  GameAssets assets;
  try {
    assets = LoadSceneAssets(_folder);
  } catch (const std::exception& e) {
    return ShowError(e.what());
  }
  ShowError("");
  _previous = std::exchange(_assets, std::move(assets));
  OnRebuilding.Raise();
  // At the end of this frame: the old scene goes (the framework and the banner stay), the new one
  // is built from the new data.
  _runtime.LoadScene(SceneName);
}

std::vector<DataFileHash> LiveGame::Look() {
  std::vector<std::string> skipped;
  std::vector<DataFileHash> files = _hasher.Hash(_folder, &skipped);
  if (skipped != _skipped) {
    for (const std::string& name : skipped)
      if (std::find(_skipped.begin(), _skipped.end(), name) == _skipped.end())
        Engine::Log::Warning("Designer data: " + (_folder / name).string() +
                             " is not a regular file (a FIFO, a folder?): left out, not read");
    _skipped = std::move(skipped);
  }
  return files;
}

void LiveGame::ShowError(const std::string& raw) {
  const std::string error = WellFormed(raw);
  if (error == _error) return;
  _error = error;
  if (!error.empty()) Engine::Log::Error("Designer data not loaded, the game keeps the data it had: " + error);
  if (!_banner) return;
  _errorText->text = error.empty() ? "" : Wrap(error, 56) + "\n(the game keeps the data it had)";
  _banner->SetActive(!error.empty());
}
