/*
 * Drives one runtime from its first frame to its teardown. Frame makes the runtime current,
 * advances the clock, then alternates the hooked frame systems with the steps of the scene and the
 * routines. Hooks, quit listeners and real-time holds are kept as signal connections, so raising a
 * signal reaches its subscribers. A scene load asked for while playing is parked in _pendingScene,
 * and Frame carries it out near its end. The free functions at the bottom pass object creation and
 * destruction on to a scene.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace Engine {

// Numbers types, not state: every runtime keeps its own services in its own slots.
std::size_t Detail::NextServiceSlot() {
  static std::atomic<std::size_t> next{0};
  // Atomic, because two service types may be numbered for the first time on different threads.
  return next++;
}

namespace {

// Fixed steps are counted on sums of frame durations; allow for their rounding.
constexpr double kStepEpsilon = 1e-9;

}  // namespace

Runtime::Runtime() : _scene(std::make_unique<Scene>(*this)) {}

Runtime::~Runtime() {
  if (RuntimeScope::Holds(*this)) {
    // A scope would be left pointing at freed memory: stop here, loudly.
    std::fprintf(stderr, "Fatal: a Runtime is destroyed while a RuntimeScope still makes it current\n");
    std::fflush(stderr);
    std::abort();
  }
  // Objects first (their OnDestroy may still call services), then routines, then services, newest first.
  RuntimeScope scope(*this);
  _scene->DestroyEverything();
  _scene.reset();
  _routines.Clear();
  // A service destroyed later finds none of those destroyed before it (rather than a dangling one).
  while (!_services.empty()) {
    // Off the list before its destructor runs, so a service that destructor makes for the first
    // time is appended cleanly and destroyed by the next pass.
    OwnedService last = std::move(_services.back());
    _services.pop_back();
    last.service.reset();
    _serviceSlots[last.slot] = nullptr;
  }
}

void Runtime::NoCurrentRuntime() { throw std::logic_error("No engine runtime is running"); }

Connection Runtime::AddSystem(FrameSystem slot, std::function<void()> hook) {
  return _systems[static_cast<int>(slot)].Connect(std::move(hook));
}

Connection Runtime::AddRealTimeHold(std::function<bool()> inFlight, std::function<bool(double)> wait) {
  if (!inFlight) return Connection{};
  // The subscriber only hands its Hold to the visitor it is given, so one signal serves both the
  // plain question and the timed wait.
  return _holds.Connect([hold = Hold{std::move(inFlight), std::move(wait)}](
                            const std::function<void(const Hold&)>& visit) { visit(hold); });
}

bool Runtime::HoldsRealTime() const {
  bool held = false;
  _holds.Raise([&](const Hold& hold) { held = held || hold.inFlight(); });
  return held;
}

void Runtime::WaitWhileHeld(double seconds) const {
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
  // Each pass asks the holds again with the time still left. With 0.016 s to wait, a hold that
  // gives up after 0.010 s without a result is asked again with about 0.006 s.
  for (;;) {
    const double left = std::chrono::duration<double>(deadline - SteadyClock::now()).count();
    if (left <= 0) return;
    bool held = false, waitable = false, ended = false;
    _holds.Raise([&](const Hold& hold) {
      if (ended || !hold.inFlight()) return;
      held = true;
      if (!hold.wait) return;
      waitable = true;
      ended = hold.wait(left);
    });
    if (!held || ended) return;
    // No hold in flight can report its end, so the rest of the time is slept in one go.
    if (!waitable) {
      std::this_thread::sleep_until(deadline);
      return;
    }
  }
}

Connection Runtime::AddQuitListener(std::function<void()> listener) {
  return _quitListeners.Connect(std::move(listener));
}

void Runtime::Quit() {
  if (quitRequested) return;
  // Set before the listeners run, so a listener that calls Quit again returns at once.
  quitRequested = true;
  _quitListeners.Raise();
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
  _sceneBuilders.insert_or_assign(std::move(name), std::move(builder));
}

void Runtime::LoadScene(const std::string& name) {
  // Checked before the load is deferred, so the caller gets the error rather than a later frame.
  if (!_sceneBuilders.count(name)) throw std::invalid_argument("Unknown scene \"" + name + "\"");
  if (isPlaying) {
    // A later request in the same frame replaces this one.
    _pendingScene = name;
    return;
  }
  BuildScene(name);
}

void Runtime::BuildScene(const std::string& name) {
  _scene->Unload(name);
  Scene::BuildScope scope(*_scene);
  _sceneBuilders.at(name)(*_scene);
}

void Runtime::LoadPendingScene() {
  if (_pendingScene.empty()) return;
  // Cleared before building, so a LoadScene made by the builder while playing stays pending for
  // the next frame.
  std::string name = std::exchange(_pendingScene, {});
  BuildScene(name);
}

void Runtime::Run(FrameSystem slot) { _systems[static_cast<int>(slot)].Raise(); }

void Runtime::RunFixedSteps() {
  double& owed = _clock.fixedAccumulator();
  const double step = _clock.fixedDeltaTime();
  // What is left carries over: with a step of 0.02 and 0.05 owed, two steps run and 0.01 remains.
  // A step of zero or less runs none, which would otherwise loop forever.
  while (step > 0 && owed + kStepEpsilon >= step) {
    owed -= step;
    _clock.BeginFixedStep();
    _scene->RunFixedUpdate();
    Run(FrameSystem::Physics);
  }
  _clock.EndFixedSteps();
}

void Runtime::Frame(double realDelta) {
  if (_inFrame) throw std::logic_error("Runtime::Frame called from inside a frame");
  RuntimeScope scope(*this);
  struct InFrame {
    Runtime& runtime;
    explicit InFrame(Runtime& r) : runtime(r) { runtime._inFrame = true; }
    ~InFrame() {
      runtime._inFrame = false;
      // Repeated here because an exception in a fixed step skips the call at the end of
      // RunFixedSteps.
      runtime._clock.EndFixedSteps();
    }
  } inFrame(*this);
  // The order FrameSystem declares (Runtime.h): its slots, and between them the runtime's own steps.
  _clock.BeginFrame(realDelta);
  Run(FrameSystem::FileWrites);
  Run(FrameSystem::InputDevices);
  Run(FrameSystem::DebugShapes);
  Run(FrameSystem::UiEvents);
  Run(FrameSystem::Shortcuts);
  RunFixedSteps();  // each: FixedUpdate, then FrameSystem::Physics
  _scene->RunUpdate();
  _routines.Tick();
  Run(FrameSystem::Tweens);
  Run(FrameSystem::Animators);
  Run(FrameSystem::Effects);
  Run(FrameSystem::Cues);
  _scene->RunLateUpdate();
  Run(FrameSystem::HttpTransfers);
  Run(FrameSystem::EventStore);
  _scene->FlushDestroyed();
  // Before Render, so the frame that loads a scene already draws the new one.
  LoadPendingScene();
  Run(FrameSystem::Render);
}

namespace {

template <typename Place>
GameObject& Build(const Prefab& prefab, Transform* parent, Place place) {
  if (!prefab.build) throw std::invalid_argument("Instantiate: prefab \"" + prefab.name + "\" has no builder");
  Scene& scene = Runtime::Current().scene();
  // Awake runs when the scope closes, after the root is placed.
  Scene::BuildScope scope(scene);
  GameObject* root = prefab.build(scene, parent);
  if (!root) throw std::runtime_error("Instantiate: prefab \"" + prefab.name + "\" built nothing");
  // For builders that ignored the parent; it must come before placing, since a world pose depends
  // on the parent.
  if (root->transform().parent() != parent) root->transform().SetParent(parent, false);
  place(root->transform());
  return *root;
}

}  // namespace

GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  return Build(prefab, parent, [&](Transform& t) { t.SetPositionAndRotation(position, rotation); });
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
  return Build(prefab, parent, [](Transform&) {});
}

void Destroy(GameObject* object) {
  // Null is ignored, and the object's own scene is used, so no runtime need be current.
  if (object) object->scene().Destroy(*object);
}

void Destroy(GameObject* object, double seconds) {
  if (object) object->scene().Destroy(*object, seconds);
}

void Destroy(Component* component) {
  if (component) component->gameObject().scene().Destroy(*component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (object) object->scene().DontDestroyOnLoad(*object);
}

}  // namespace Engine
