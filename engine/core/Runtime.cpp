#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {
namespace {

Runtime*& CurrentSlot() {
  static Runtime* current = nullptr;
  return current;
}

// Fixed steps are counted on sums of frame durations; allow for their rounding.
constexpr double kStepEpsilon = 1e-9;

}  // namespace

Runtime::Runtime() : _previous(CurrentSlot()), _scene(std::make_unique<Scene>(*this)) { CurrentSlot() = this; }

Runtime::~Runtime() {
  // Objects first (their OnDestroy may still call services), then routines, then services, newest first.
  CurrentSlot() = this;
  _scene->DestroyEverything();
  _scene.reset();
  _routines.Clear();
  while (!_services.empty()) _services.pop_back();
  _serviceIndex.clear();
  CurrentSlot() = _previous;
}

Runtime& Runtime::Current() {
  Runtime* r = CurrentSlot();
  if (!r) throw std::logic_error("No engine runtime is running");
  return *r;
}

Runtime* Runtime::TryCurrent() { return CurrentSlot(); }

void Runtime::AddSystem(FramePhase phase, const void* owner, std::function<void()> hook) {
  _systems.push_back({phase, owner, std::move(hook)});
}

void Runtime::RemoveSystems(const void* owner) {
  _systems.erase(std::remove_if(_systems.begin(), _systems.end(), [&](auto& s) { return s.owner == owner; }),
                 _systems.end());
  _holds.erase(std::remove_if(_holds.begin(), _holds.end(), [&](auto& h) { return h.first == owner; }),
               _holds.end());
}

void Runtime::AddRealTimeHold(const void* owner, std::function<bool()> inFlight) {
  _holds.emplace_back(owner, std::move(inFlight));
}

bool Runtime::HoldsRealTime() const {
  return std::any_of(_holds.begin(), _holds.end(), [](auto& h) { return h.second(); });
}

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
  _sceneBuilders.insert_or_assign(std::move(name), std::move(builder));
}

void Runtime::LoadScene(const std::string& name) {
  if (!_sceneBuilders.count(name)) throw std::invalid_argument("Unknown scene \"" + name + "\"");
  if (isPlaying) {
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
  std::string name = std::exchange(_pendingScene, {});
  BuildScene(name);
}

void Runtime::RunSystems(FramePhase phase) {
  // Hooks may add or remove systems: walk a copy.
  std::vector<std::function<void()>> hooks;
  for (auto& s : _systems)
    if (s.phase == phase) hooks.push_back(s.hook);
  for (auto& hook : hooks) hook();
}

void Runtime::RunFixedSteps() {
  double& owed = _clock.fixedAccumulator();
  const double step = _clock.fixedDeltaTime();
  while (step > 0 && owed + kStepEpsilon >= step) {
    owed -= step;
    _clock.BeginFixedStep();
    _scene->RunFixedUpdate();
    RunSystems(FramePhase::FixedStep);
  }
  _clock.EndFixedSteps();
}

void Runtime::Frame(double realDelta) {
  Runtime* outer = std::exchange(CurrentSlot(), this);
  _clock.BeginFrame(realDelta);
  RunSystems(FramePhase::Input);
  RunFixedSteps();
  _scene->RunUpdate();
  _routines.Tick();
  RunSystems(FramePhase::Animation);
  _scene->RunLateUpdate();
  RunSystems(FramePhase::Network);
  _scene->FlushDestroyed();
  LoadPendingScene();
  RunSystems(FramePhase::Render);
  CurrentSlot() = outer;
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
  if (root->transform().parent() != parent) root->transform().SetParent(parent, false);
  place(root->transform());
  return *root;
}

}  // namespace

GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  return Build(prefab, parent, [&](Transform& t) { t.SetPositionAndRotation(position, rotation); });
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
  return Build(prefab, parent, [](Transform&) {});
}

void Destroy(GameObject* object) {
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
