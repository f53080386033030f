#pragma once
// One running game: its scene, clocks, routines, services and the frame function.
// The current runtime (the one static helpers such as Time::time() or Instantiate read) is set by a
// RuntimeScope, held by whoever runs the frames (see engine/app/FrameDriver.h).

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Connection.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/RuntimeScope.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Engine {

namespace Detail {
/// A new number for a service type, 0, 1, 2, … in order of first use in the process.
std::size_t NextServiceSlot();
/// The number of service type T: services are found by index, not by comparing type names.
template <typename T>
std::size_t ServiceSlot() {
  static const std::size_t slot = NextServiceSlot();
  return slot;
}
}  // namespace Detail

/// The frame systems, one slot each, in the order Runtime::Frame runs them. The comments between
/// the slots are the runtime's own steps, so that this list reads as the whole frame. A system
/// plugs its hook into its own slot (Runtime::AddSystem); hooks of one slot run in subscription
/// order.
enum class FrameSystem {
  FileWrites,    // engine/files: what the background writes finished since the last frame came to
  InputDevices,  // engine/input InputState: the frame's snapshot of the devices (window or script)
  DebugShapes,   // engine/render DebugDraw: debug lines whose time is up go
  UiEvents,      // engine/ui EventSystem: pointer events to the UI, read from the snapshot
  Shortcuts,     // keys that act once a frame after the UI (the sound switch's M key)
  // Fixed steps (as many as the frame owes): the components' FixedUpdate, then
  Physics,  // engine/physics PhysicsWorld: the step, then trigger and collision contacts
  // The components' Start and Update; then the routines.
  Tweens,     // engine/tween TweenManager
  Animators,  // engine/anim Animator components, in creation order
  Effects,    // engine/fx ParticleEffect components, in creation order
  Cues,       // what reacts to the frame's animated changes (the game's sound cues)
  // The components' LateUpdate.
  HttpTransfers,  // engine/http HttpClient: advances the transfers (non-blocking)
  EventStore,     // kit/event EventSender: the frame's one write of the offline store
  // Destruction at the end of the frame; then a pending scene load.
  Render,  // engine/app FrameDriver: the presenter draws the frame
};
constexpr int kFrameSystemCount = static_cast<int>(FrameSystem::Render) + 1;

class FrameDriver;

/// A scene builder registered under a name.
using SceneBuilder = std::function<void(Scene& scene)>;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The current runtime (see RuntimeScope); raises std::logic_error when there is none.
  static Runtime& Current() {
    if (Runtime* current = RuntimeScope::Current()) [[likely]]
      return *current;
    NoCurrentRuntime();
  }
  static Runtime* TryCurrent() { return RuntimeScope::Current(); }
  /// True while Frame runs (a hook of this frame is on the stack).
  bool inFrame() const { return _inFrame; }

  Scene& scene() { return *_scene; }
  Clock& clock() { return _clock; }
  RoutineScheduler& routines() { return _routines; }
  ResourceRegistry& resources() { return _resources; }
  ScreenState& screen() { return _screen; }

  /// The runtime's single instance of T, made on first use (T(Runtime&) or T()) and destroyed with
  /// the runtime, newest first.
  template <typename T>
  T& Service() {
    const std::size_t slot = Detail::ServiceSlot<T>();
    if (slot < _serviceSlots.size() && _serviceSlots[slot]) return *static_cast<T*>(_serviceSlots[slot]);
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Runtime&>)
      made = std::make_shared<T>(*this);
    else
      made = std::make_shared<T>();
    T* raw = made.get();
    _services.push_back({slot, made});
    if (slot >= _serviceSlots.size()) _serviceSlots.resize(slot + 1, nullptr);
    _serviceSlots[slot] = raw;
    return *raw;
  }
  template <typename T>
  T* FindService() const {
    const std::size_t slot = Detail::ServiceSlot<T>();
    return slot < _serviceSlots.size() ? static_cast<T*>(_serviceSlots[slot]) : nullptr;
  }

  /// Plugs a hook into the frame system `slot` of every frame, after the slot's earlier hooks,
  /// until the connection ends (hold it in a ScopedConnection of the hook's owner). A hook
  /// disconnected during a frame is not called again, not even later in that frame.
  [[nodiscard]] Connection AddSystem(FrameSystem slot, std::function<void()> hook);
  /// While `inFlight` answers true (an HTTP transfer, say), headless loops keep game time from
  /// running ahead of wall time. `wait`, when given, waits up to its argument in seconds of wall
  /// time for something in flight to end and answers whether something did, so that a paced loop
  /// can go on as soon as the answer is in instead of sleeping the whole frame.
  [[nodiscard]] Connection AddRealTimeHold(std::function<bool()> inFlight,
                                           std::function<bool(double seconds)> wait = {});
  bool HoldsRealTime() const;
  /// Waits up to `seconds` of wall time while the runtime holds real time; returns early when
  /// what was in flight has ended (the answer is in) or nothing holds any more.
  void WaitWhileHeld(double seconds) const;

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  /// Replaces the scene: at the end of this frame while playing, at once otherwise. Objects kept
  /// across loads survive. Raises std::invalid_argument for an unknown name.
  void LoadScene(const std::string& name);
  const std::string& sceneName() const { return _scene->name(); }

  /// One frame that lasted `realDelta` seconds: the steps FrameSystem lists, in its order. The
  /// runtime is current for the frame, also when a hook throws (the exception passes on). Apps and
  /// tests run frames through a FrameDriver.
  void Frame(double realDelta);

  /// The driver running this runtime's frames, or nullptr (set by the driver).
  FrameDriver* driver() const { return _driver; }
  void SetDriver(FrameDriver* driver) { _driver = driver; }

  // Application state.
  bool isPlaying = false;
  bool quitRequested = false;
  /// Called once, in subscription order, by Quit.
  [[nodiscard]] Connection AddQuitListener(std::function<void()> listener);
  /// Raises the quit listeners once and asks the loop to stop.
  void Quit();
  /// What Application::ForceCrash calls before terminating (tests throw from it instead).
  void SetFatalHandler(Application::FatalHandler handler) { _fatalHandler = std::move(handler); }
  const Application::FatalHandler& fatalHandler() const { return _fatalHandler; }
  /// Marks the runtime as interrupted (SIGINT or SIGTERM): its loop stops after the frame. Safe to
  /// call from a signal handler.
  void Interrupt() { _interrupted.store(true, std::memory_order_relaxed); }
  bool interrupted() const { return _interrupted.load(std::memory_order_relaxed); }

 private:
  [[noreturn]] static void NoCurrentRuntime();
  void Run(FrameSystem slot);
  void RunFixedSteps();
  void LoadPendingScene();
  void BuildScene(const std::string& name);

  Clock _clock;
  ResourceRegistry _resources;
  ScreenState _screen;
  std::unique_ptr<Scene> _scene;
  RoutineScheduler _routines;
  Signal<> _systems[kFrameSystemCount];
  struct Hold {
    std::function<bool()> inFlight;
    std::function<bool(double)> wait;
  };
  // Raised with a question; each live hold answers into it (see HoldsRealTime, WaitWhileHeld).
  Signal<const std::function<void(const Hold&)>&> _holds;
  Signal<> _quitListeners;
  Application::FatalHandler _fatalHandler;
  std::atomic<bool> _interrupted{false};
  FrameDriver* _driver = nullptr;
  bool _inFrame = false;
  std::map<std::string, SceneBuilder> _sceneBuilders;
  std::string _pendingScene;
  struct OwnedService {
    std::size_t slot;
    std::shared_ptr<void> service;
  };
  std::vector<OwnedService> _services;  // in order of creation
  std::vector<void*> _serviceSlots;     // by Detail::ServiceSlot; null where none was made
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
