#pragma once
// One running game: its scene, clocks, routines, services and the frame function.
// One runtime is current at a time (the app's, or a test's Simulation); static helpers such as
// Time::time() or Instantiate read it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Engine {

/// Where a system's hook runs inside a frame (see Runtime::Frame).
enum class FramePhase {
  Input,        // before anything else: sample the window or the script
  FixedStep,    // after the components' FixedUpdate, once per fixed step: physics and contacts
  Animation,    // after routines: tweens, animators, effects
  Network,      // after LateUpdate: HTTP transfers
  Render,       // last: draw
};

/// A scene builder registered under a name.
using SceneBuilder = std::function<void(Scene& scene)>;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The current runtime; raises std::logic_error when there is none.
  static Runtime& Current();
  static Runtime* TryCurrent();

  Scene& scene() { return *_scene; }
  Clock& clock() { return _clock; }
  RoutineScheduler& routines() { return _routines; }
  ResourceRegistry& resources() { return _resources; }
  ScreenState& screen() { return _screen; }

  /// The runtime's single instance of T, made on first use (T(Runtime&) or T()) and destroyed with
  /// the runtime, newest first.
  template <typename T>
  T& Service() {
    auto it = _serviceIndex.find(typeid(T));
    if (it != _serviceIndex.end()) return *static_cast<T*>(it->second);
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Runtime&>) made = std::make_shared<T>(*this);
    else made = std::make_shared<T>();
    T* raw = made.get();
    _services.push_back(made);
    _serviceIndex[typeid(T)] = raw;
    return *raw;
  }
  template <typename T>
  T* FindService() const {
    auto it = _serviceIndex.find(typeid(T));
    return it == _serviceIndex.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Adds a hook to every frame in `phase`, in registration order. `owner` names it for removal.
  void AddSystem(FramePhase phase, const void* owner, std::function<void()> hook);
  void RemoveSystems(const void* owner);
  /// While `inFlight` answers true (an HTTP transfer, say), headless loops keep game time from
  /// running ahead of wall time.
  void AddRealTimeHold(const void* owner, std::function<bool()> inFlight);
  bool HoldsRealTime() const;

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  /// Replaces the scene: at the end of this frame while playing, at once otherwise. Objects kept
  /// across loads survive. Raises std::invalid_argument for an unknown name.
  void LoadScene(const std::string& name);
  const std::string& sceneName() const { return _scene->name(); }

  /// One frame that lasted `realDelta` seconds, in this order: input, fixed steps (FixedUpdate then
  /// physics), Update, routines, animation, LateUpdate, network, destruction, scene load, render.
  void Frame(double realDelta);

  // Application state.
  bool isPlaying = false;
  bool quitRequested = false;
  std::vector<std::pair<int, Application::QuitListener>> quitListeners;
  int nextQuitListenerId = 1;

 private:
  void RunSystems(FramePhase phase);
  void RunFixedSteps();
  void LoadPendingScene();
  void BuildScene(const std::string& name);

  Runtime* _previous = nullptr;
  Clock _clock;
  ResourceRegistry _resources;
  ScreenState _screen;
  std::unique_ptr<Scene> _scene;
  RoutineScheduler _routines;
  struct System {
    FramePhase phase;
    const void* owner;
    std::function<void()> hook;
  };
  std::vector<System> _systems;
  std::vector<std::pair<const void*, std::function<bool()>>> _holds;
  std::map<std::string, SceneBuilder> _sceneBuilders;
  std::string _pendingScene;
  std::vector<std::shared_ptr<void>> _services;
  std::map<std::type_index, void*> _serviceIndex;
};

/// Runs `prefab` under `parent`, then places its root at the world `position` and `rotation`.
GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position = glm::vec3(0.0f),
                        const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
/// Runs `prefab` under `parent`, keeping the pose the builder gave (local to the parent).
GameObject& Instantiate(const Prefab& prefab, Transform* parent);
void Destroy(GameObject* object);
void Destroy(GameObject* object, double seconds);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return Runtime::Current().scene().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Runtime::Current().scene().FindObjectsOfType<T>(includeInactive);
}

}  // namespace Engine
