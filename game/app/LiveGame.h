#pragma once
// The game scene as the program runs it: built from the designer data in a folder and, while
// watched (--watch), rebuilt in place when that data changes. An edit that does not load is shown
// on screen with its file and field, and the game plays on with the data it had.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Runtime.h"
#include "game/app/DesignerData.h"
#include "game/scene/GameScene.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

class LiveGame {
 public:
  /// The scene's name, as the runtime knows the builder that rebuilds it.
  static constexpr const char* SceneName = "MonsterRun";

  /// Builds the game scene in `runtime`'s scene from `assets` (loaded from `folder`). The framework
  /// start-up in `options` runs once: a rebuilt scene finds the framework started.
  LiveGame(Engine::Runtime& runtime, std::filesystem::path folder, GameAssets assets, GameSceneOptions options);
  ~LiveGame();
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  const GameSceneParts& parts() const { return _parts; }

  /// Looks at the folder's .json files every `interval` seconds (of the runtime's unscaled clock, the
  /// wall clock in a window) from now on, reading only those whose size or times changed; one that
  /// is not a regular file (a FIFO) is left out, with a note in the log. A change that loads rebuilds the scene at the
  /// end of that frame; one that does not is shown on screen until the data loads again.
  void Watch(double interval = 0.25);

  /// Raised in the frame of a change that loads, before the old scene goes: whatever holds on to
  /// the old parts lets go.
  Engine::Signal<> OnRebuilding;
  /// Raised once the new scene is built, with its parts.
  Engine::Signal<const GameSceneParts&> OnRebuilt;

  /// Why the last change did not load (file and field), or why the scene could not be built of it
  /// (it is then built again of the data it had); empty while the data in play is the folder's.
  const std::string& error() const { return _error; }
  /// How many times the scene was rebuilt.
  int rebuilds() const { return _rebuilds; }
  /// The on-screen text of a bad edit (shown while error() is not empty); null until watched.
  const Engine::Text* errorText() const { return _errorText; }

 private:
  void Poll();
  void Build(Engine::Scene& scene);
  void ShowError(const std::string& error);
  std::vector<DataFileHash> Look();

  Engine::Runtime& _runtime;
  std::filesystem::path _folder;
  GameAssets _assets;
  GameAssets _previous;  // while a rebuild is due: the data to fall back on
  GameSceneOptions _options;
  bool _frameworkStarted = false;
  GameSceneParts _parts;
  DesignerDataHasher _hasher;
  std::vector<DataFileHash> _seen;
  std::vector<std::string> _skipped;
  double _interval = 0.25;
  double _nextLook = 0;
  std::string _error;
  int _rebuilds = 0;
  Engine::GameObject* _banner = nullptr;
  Engine::Text* _errorText = nullptr;
  Engine::ScopedConnection _poll;
};
