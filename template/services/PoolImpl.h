#pragma once
// The framework's pool of scene objects made from one prefab, whose root carries a T.
//
//   PoolImpl<Target> pool(&targetPrefab, 0, this);   // `this`: the host component
//   Target* t = pool.Pick();
//   pool.ReturnDelayed(t, 2.0f);
//
// Holders in the hierarchy, under the host's object:
//   "<prefab> Pool" ─┬─ "Picked <prefab>"   (active instances)
//                    └─ "In Pool <prefab>"  (inactive instances)

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/IPool.h"

namespace ORV::PrototypeTemplate {

/// "PoolImpl<Target>", the name the pool's messages use.
std::string PoolTypeName(const std::type_info& component);

template <typename T>
class PoolImpl : public IPool<T> {
  static_assert(std::is_base_of_v<Engine::Component, T>, "pools hold components");

 public:
  /// `prefab` and `host` must not be null ("Object is null"); the prefab must outlive the pool.
  /// `numberToInstantiate` instances (none for 0) are made at once, inactive and in the pool.
  PoolImpl(const Engine::Prefab* prefab, int numberToInstantiate, Engine::Component* host)
      : _template(Kit::BaseKit::Utils::Precondition::CheckNotNull(prefab)),
        _numberToInstantiate(numberToInstantiate),
        _parent(Kit::BaseKit::Utils::Precondition::CheckNotNull(host)) {
    Init();
  }
  ~PoolImpl() override = default;
  PoolImpl(const PoolImpl&) = delete;
  PoolImpl& operator=(const PoolImpl&) = delete;

  PoolEvent<T>& OnObjectPicked() override { return _onObjectPicked; }
  PoolEvent<T>& OnObjectReturned() override { return _onObjectReturned; }
  const Engine::Prefab& Template() const override { return *_template; }
  int NumberToInstantiate() const override { return _numberToInstantiate; }

  void Init() override {
    if (_isInit) throw std::runtime_error(PoolTypeName(typeid(T)) + " Pool is already Init");
    Engine::Component* host = _parent.Get();
    if (!host) throw std::runtime_error(PoolTypeName(typeid(T)) + ": the host component has been destroyed");
    Engine::Scene& scene = host->gameObject().scene();
    const std::string& name = _template->name;
    Engine::GameObject& root = scene.CreateGameObject(name + " Pool", &host->transform());
    _poolParent = &root;
    _pickedParent = &scene.CreateGameObject("Picked " + name, &root.transform());
    _inPoolParent = &scene.CreateGameObject("In Pool " + name, &root.transform());
    _pool.clear();
    _picked.clear();
    _isInit = true;
    for (int i = 0; i < _numberToInstantiate; ++i) {
      T* made = MakeInstance(*_inPoolParent);
      made->gameObject().SetActive(false);
      _pool.push_back(made);
    }
  }

  T* Pick() override {
    T* instance = PickInstance();
    _onObjectPicked.Raise(instance);
    return instance;
  }

  void Return(Engine::Ref<T> instance) override {
    T* target = instance.Get();
    if (!target || target->gameObject().IsDestroying()) return;  // gone, or going at frame end
    if (InPool(target)) return;
    ReturnInstance(target);
    _onObjectReturned.Raise(target);
  }

  void ReturnDelayed(Engine::Ref<T> instance, float delay) override {
    T* target = instance.Get();
    if (!target || InPool(target)) return;
    Engine::Component* host = _parent.Get();
    if (!host) return;
    PruneDelayedReturns();
    _delayedReturns.push_back(host->StartRoutine(DelayedReturn(instance, delay)));
  }

  void ReturnAll() override {
    // Copied: Return edits the list.
    const std::vector<Engine::Ref<T>> picked = _picked;
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) Return(*it);
  }

  void Clear() override {
    ReturnAll();
    // Pending delayed returns would hand back instances that are about to be destroyed.
    StopDelayedReturns();
    if (Engine::GameObject* root = _poolParent.Get()) Engine::Destroy(root);
    _poolParent.Reset();
    _pickedParent.Reset();
    _inPoolParent.Reset();
    _pool.clear();
    _picked.clear();
    _isInit = false;
  }

  // Inspection (tests, debug tools).
  bool IsInit() const { return _isInit; }
  Engine::GameObject* PoolParent() const { return _poolParent.Get(); }
  Engine::GameObject* PickedParent() const { return _pickedParent.Get(); }
  Engine::GameObject* InPoolParent() const { return _inPoolParent.Get(); }
  /// Available instances, oldest first.
  std::size_t AvailableCount() const { return _pool.size(); }
  std::size_t PickedCount() const { return _picked.size(); }

 private:
  T* MakeInstance(Engine::GameObject& holder) {
    Engine::GameObject& made = Engine::Instantiate(*_template, &holder.transform());
    made.SetName(_template->name + " instance");
    T* component = made.GetComponent<T>();
    if (!component) {
      Engine::Destroy(&made);
      throw std::runtime_error(PoolTypeName(typeid(T)) + ": prefab \"" + _template->name +
                               "\" makes an object without the pooled component");
    }
    return component;
  }

  T* PickInstance() {
    if (!_isInit) Init();
    T* instance = nullptr;
    while (!instance && !_pool.empty()) {
      // Instances destroyed behind the pool's back are dropped, not handed out.
      T* oldest = _pool.front().Get();
      _pool.pop_front();
      if (oldest && !oldest->gameObject().IsDestroying()) instance = oldest;
    }
    if (!instance) instance = MakeInstance(*_pickedParent);
    _picked.push_back(instance);
    instance->transform().SetParent(&_pickedParent->transform());
    instance->gameObject().SetActive(true);
    return instance;
  }

  void ReturnInstance(T* instance) {
    if (InPool(instance)) return;
    if (!_isInit) Init();
    _pool.push_back(instance);
    auto it = std::find(_picked.begin(), _picked.end(), Engine::Ref<T>(instance));
    if (it != _picked.end()) _picked.erase(it);
    instance->transform().SetParent(&_inPoolParent->transform());
    instance->gameObject().SetActive(false);
  }

  bool InPool(const T* instance) const {
    return std::any_of(_pool.begin(), _pool.end(), [&](const Engine::Ref<T>& r) { return r.Get() == instance; });
  }

  Engine::Routine DelayedReturn(Engine::Ref<T> instance, float delay) {
    co_await Engine::WaitForSeconds{delay};
    Return(instance);
  }

  void StopDelayedReturns() { _delayedReturns.clear(); }
  void PruneDelayedReturns() {
    std::erase_if(_delayedReturns, [](const Engine::ScopedRoutine& r) { return !r.IsRunning(); });
  }

  Event<T*> _onObjectPicked;
  Event<T*> _onObjectReturned;
  const Engine::Prefab* _template;
  int _numberToInstantiate;
  Engine::Ref<Engine::Component> _parent;
  Engine::Ref<Engine::GameObject> _poolParent;
  Engine::Ref<Engine::GameObject> _pickedParent;
  Engine::Ref<Engine::GameObject> _inPoolParent;
  std::deque<Engine::Ref<T>> _pool;
  std::vector<Engine::Ref<T>> _picked;
  bool _isInit = false;
  // They run on the host and stop with the pool.
  std::vector<Engine::ScopedRoutine> _delayedReturns;
};

}  // namespace ORV::PrototypeTemplate
