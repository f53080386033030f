#include "engine/core/Scene.h"

#include <algorithm>
#include <span>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

// How many objects ahead the destroy pass's walks prefetch.
constexpr std::size_t kAhead = 8;

}  // namespace

Scene::Scene(Runtime& runtime) : _runtime(runtime) {}

Scene::~Scene() { DestroyEverything(); }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& go = *_objects.back();
  if (parent) {
    go._transform._parent = parent;
    parent->_children.push_back(&go._transform);
    go._activeInHierarchy = parent->gameObject().activeInHierarchy();
    if (parent->gameObject()._doomed && _placedUnderDoomed) _placedUnderDoomed->push_back(&go._transform);
  }
  return go;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (auto& o : _objects)
    if (!o->transform().parent()) roots.push_back(o.get());
  return roots;
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : _objects)
    if (o->activeInHierarchy() && !o->IsDestroying() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : _objects)
    if (o->activeInHierarchy() && !o->IsDestroying() && o->tag() == tag) return o.get();
  return nullptr;
}

void Scene::LogHookFailure(Component& component, const char* hook) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Exception in " + component.gameObject().name() + "." + component.TypeName() + "." + hook + ": " +
               e.what());
  } catch (...) {
    Log::Error("Exception in " + component.gameObject().name() + "." + component.TypeName() + "." + hook);
  }
}

void Scene::Register(Component& component) {
  component._sequence = _nextSequence++;
  if (IsBuilding()) {
    _pendingAwake.push_back(&component);
  } else if (component.gameObject().activeInHierarchy()) {
    Awaken(component);
    ActivateComponent(component);
  }
}

void Scene::Awaken(Component& c) {
  if (c._awoken || c._destroyed) return;
  c._awoken = true;
  Invoke(c, "Awake", [&] { c.Awake(); });
}

void Scene::ActivateComponent(Component& c) {
  if (!c._awoken || c._destroyed || c._enabledCalled || !c._enabled) return;
  if (!c.gameObject().activeInHierarchy()) return;
  c._enabledCalled = true;
  Enlist(c);
  Invoke(c, "OnEnable", [&] { c.OnEnable(); });
}

void Scene::DeactivateComponent(Component& c) {
  if (!c._enabledCalled) return;
  c._enabledCalled = false;
  Delist(c);
  Invoke(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::PropagateActivation(GameObject& object, bool parentActive) {
  bool nowActive = parentActive && object._activeSelf;
  if (nowActive == object._activeInHierarchy) return;
  // Snapshots of the children on arrival and of the components at their turn (hooks may change
  // both), kept on shared stacks: switching a big subtree allocates nothing per object.
  const std::size_t childMark = _activationChildren.size(), componentMark = _activationComponents.size();
  struct Pop {
    Scene& scene;
    std::size_t children, components;
    ~Pop() {
      scene._activationChildren.resize(children);
      scene._activationComponents.resize(components);
    }
  } pop{*this, childMark, componentMark};
  const auto& children = object.transform().children();
  _activationChildren.insert(_activationChildren.end(), children.begin(), children.end());
  const std::size_t childEnd = _activationChildren.size();
  auto snapshotComponents = [&] {
    for (auto& c : object._components) _activationComponents.push_back(c.get());
    return _activationComponents.size();
  };
  if (nowActive) {
    // Parent first.
    object._activeInHierarchy = true;
    const std::size_t componentEnd = snapshotComponents();
    for (std::size_t i = componentMark; i < componentEnd; ++i) {
      Component* c = _activationComponents[i];
      if (!c->_awoken) {
        if (IsBuilding()) continue;  // woken when the build closes
        Awaken(*c);
      }
      ActivateComponent(*c);
    }
    for (std::size_t i = childMark; i < childEnd; ++i)
      PropagateActivation(_activationChildren[i]->gameObject(), object._activeInHierarchy);
  } else {
    // Children first.
    for (std::size_t i = childMark; i < childEnd; ++i) PropagateActivation(_activationChildren[i]->gameObject(), false);
    object._activeInHierarchy = false;
    const std::size_t componentEnd = snapshotComponents();
    for (std::size_t i = componentMark; i < componentEnd; ++i) {
      Component* c = _activationComponents[i];
      _runtime.routines().StopAll(c);
      DeactivateComponent(*c);
    }
  }
}

Scene::BuildScope::BuildScope(Scene& scene) : _scene(scene) { ++_scene._buildDepth; }

Scene::BuildScope::~BuildScope() {
  if (--_scene._buildDepth > 0) return;
  // Wake what the build made, in creation order; components added meanwhile join the list.
  for (size_t i = 0; i < _scene._pendingAwake.size(); ++i) {
    Component* c = _scene._pendingAwake[i];
    if (c->_destroyed || !c->gameObject().activeInHierarchy()) continue;
    _scene.Awaken(*c);
    _scene.ActivateComponent(*c);
  }
  _scene._pendingAwake.clear();
}

void Scene::Enlist(Component& c) {
  // What is queued for destruction runs no hook again, and what a destroy pass has already taken
  // off the lists (a component added to a doomed object by a later OnDestroy, say) stays off: it
  // is freed with its object.
  if (c.gameObject()._destroying) return;
  // One that has not started waits on the start list alone; Start puts it on the others.
  if (!c._started)
    _starts.Add(c, c._sequence);
  else
    EnlistHooks(c);
}

void Scene::EnlistHooks(Component& c) {
  if (c._hooks & Component::kFixedUpdate) _fixedUpdates.Add(c, c._sequence);
  if (c._hooks & Component::kUpdate) _updates.Add(c, c._sequence);
  if (c._hooks & Component::kLateUpdate) _lateUpdates.Add(c, c._sequence);
}

void Scene::Delist(Component& c) {
  if (c._hooks & Component::kFixedUpdate) _fixedUpdates.Remove(c._sequence);
  if (c._hooks & Component::kUpdate) _updates.Remove(c._sequence);
  if (c._hooks & Component::kLateUpdate) _lateUpdates.Remove(c._sequence);
  _starts.Remove(c._sequence);
}

void Scene::RunStarts() {
  // Components enabled meanwhile with a later creation number still start in this pass; those
  // created meanwhile wait for the next.
  _starts.ForEach(_nextSequence, [&](Component& c) {
    if (c._started || c.gameObject().IsDestroying()) return;
    c._started = true;
    _starts.Remove(c._sequence);
    EnlistHooks(c);
    Invoke(c, "Start", [&] { c.Start(); });
  });
}

template <typename Call>
void Scene::RunHook(RunList& list, const char* hookName, Call call) {
  // On the list means started, enabled on an active object and not queued for destruction (see
  // Enlist and MarkDestroying), so nothing is checked here.
  list.ForEach(_nextSequence, [&](Component& c) { Invoke(c, hookName, [&] { call(c); }); });
}

void Scene::RunFixedUpdate() {
  RunStarts();
  RunHook(_fixedUpdates, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
  RunStarts();
  RunHook(_updates, "Update", [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
  RunHook(_lateUpdates, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void Scene::MarkOne(GameObject& object) {
  if (object._destroying) return;
  object._destroying = true;
  // Off the hook lists at once: what is queued for destruction runs no hook from now on, not even
  // later in the walk under way.
  for (auto& c : object._components)
    if (c->_enabledCalled) Delist(*c);
}

void Scene::MarkDestroying(GameObject& object) {
  // Depth first on a kept stack: unloading a track marks each chunk without allocating.
  std::vector<GameObject*>& stack = _markStack;
  const std::size_t mark = stack.size();
  stack.push_back(&object);
  while (stack.size() > mark) {
    GameObject* go = stack.back();
    stack.pop_back();
    MarkOne(*go);
    for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
  }
}

void Scene::Destroy(GameObject& object) {
  if (object._destroying) return;  // already queued, or in the batch being destroyed
  if (_runtime.isPlaying || _destroyingBatch) {
    // While playing: at the end of the frame. During a batch (an OnDestroy asking): at its end.
    MarkDestroying(object);
    _destroyQueue.emplace_back(&object);
    return;
  }
  DestroyNow(object);
}

void Scene::Destroy(GameObject& object, double seconds) {
  if (seconds <= 0) {
    Destroy(object);
    return;
  }
  _timedDestroys.push_back({Ref<GameObject>(&object), _runtime.clock().time() + seconds});
}

void Scene::Destroy(Component& component) {
  if (component._destroyed) return;
  if (!_runtime.isPlaying && !_destroyingBatch) {
    DestroyNow(component);
    return;
  }
  _componentDestroyQueue.emplace_back(&component);
}

void Scene::DontDestroyOnLoad(GameObject& object) { object.transform().root()->gameObject()._keepOnLoad = true; }

void Scene::DestroyNow(Component& c) {
  if (c._destroyed) return;
  _runtime.routines().StopAll(&c);
  DeactivateComponent(c);
  c._destroyed = true;
  if (c._awoken) Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
  Delist(c);  // in case OnDestroy enabled it again
  _pendingAwake.erase(std::remove(_pendingAwake.begin(), _pendingAwake.end(), &c), _pendingAwake.end());
  auto& comps = c.gameObject()._components;
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
  if (it != comps.end()) {
    std::unique_ptr<Component> doomed = std::move(*it);
    comps.erase(it);
  }
}

void Scene::DestroyNow(GameObject& object) {
  GameObject* one = &object;
  DestroyBatch(std::span<GameObject* const>(&one, 1));
}

void Scene::DestroyBatch(std::span<GameObject* const> roots) {
  if (_destroyingBatch) {
    // Asked for from an OnDestroy of the batch under way: joins it, at its end.
    for (GameObject* root : roots) Destroy(*root);
    return;
  }
  _destroyingBatch = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{_destroyingBatch};
  std::vector<GameObject*> batch(roots.begin(), roots.end());
  // Destroys asked for during the batch join it: components first, then objects, until none is left.
  for (;;) {
    DestroyPass(batch);
    batch.clear();
    while (!_componentDestroyQueue.empty()) {
      auto components = std::move(_componentDestroyQueue);
      _componentDestroyQueue.clear();
      for (auto& ref : components)
        if (Component* c = ref.Get()) DestroyNow(*c);
    }
    if (_destroyQueue.empty()) break;
    for (auto& ref : _destroyQueue)
      if (GameObject* go = ref.Get()) batch.push_back(go);
    _destroyQueue.clear();
  }
}

// What one destroy pass works on.
struct Scene::Doomed {
  std::vector<GameObject*> objects;                 // every object of the pass, each subtree pre-order
  std::vector<std::pair<size_t, size_t>> subtrees;  // [begin, end) into `objects`
  // The parents that may lose children: those of the subtrees' roots, and those an OnDestroy moved
  // a doomed object under (noted by Transform::SetParent).
  std::vector<Transform*> parents;
  // Surviving objects an OnDestroy made or moved under a doomed parent during the pass (noted by
  // CreateGameObject and Transform::SetParent).
  std::vector<Transform*> placed;
};

void Scene::DestroyPass(std::span<GameObject* const> roots) {
  Doomed doomed;
  _movedDoomedUnder = &doomed.parents;
  _placedUnderDoomed = &doomed.placed;
  struct Stop {
    Scene& scene;
    ~Stop() {
      scene._movedDoomedUnder = nullptr;
      scene._placedUnderDoomed = nullptr;
    }
  } stop{*this};
  CollectDoomed(roots, doomed);
  if (doomed.objects.empty()) return;
  for (auto [begin, end] : doomed.subtrees)
    RetireSubtree(std::span<GameObject* const>(doomed.objects).subspan(begin, end - begin));
  if (!_pendingAwake.empty())  // a build scope still open wakes none of them
    std::erase_if(_pendingAwake, [](Component* c) { return c->gameObject()._doomed; });
  DetachFromSurvivingParents(doomed.parents);
  PassOnPlacedUnderDoomed(doomed.placed);
  FreeInCreationOrder(TakeOffObjectList(doomed.objects.size()));
}

void Scene::CollectDoomed(std::span<GameObject* const> roots, Doomed& doomed) {
  // Each object once: a root inside another root's subtree, or listed twice, goes with the first
  // subtree that reaches it. Each is flagged doomed and taken off the hook lists as it is reached.
  std::vector<GameObject*>& all = doomed.objects;
  std::vector<GameObject*> stack;
  for (GameObject* root : roots) {
    if (root->_doomed) continue;
    const size_t begin = all.size();
    if (root->_transform._parent) doomed.parents.push_back(root->_transform._parent);
    stack.push_back(root);
    while (!stack.empty()) {
      GameObject* go = stack.back();
      stack.pop_back();
      if (go->_doomed) continue;
      go->_doomed = true;
      MarkOne(*go);
      all.push_back(go);
      const auto& children = go->transform().children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    doomed.subtrees.emplace_back(begin, all.size());
  }
}

void Scene::RetireSubtree(std::span<GameObject* const> subtree) {
  // All three steps over one subtree while its objects are in the cache. Disable, children first
  // (routines end with it).
  for (size_t i = subtree.size(); i-- > 0;) {
    for (size_t k = 0; k < subtree[i]->_components.size(); ++k) {
      Component* c = subtree[i]->_components[k].get();
      _runtime.routines().StopAll(c);
      DeactivateComponent(*c);
    }
  }
  // Tell every component it is going away, children first.
  for (size_t i = subtree.size(); i-- > 0;) {
    for (size_t k = 0; k < subtree[i]->_components.size(); ++k) {
      Component* c = subtree[i]->_components[k].get();
      if (c->_destroyed) continue;
      c->_destroyed = true;
      if (c->_awoken) Invoke(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
  }
  // Off every list again (an OnDestroy may have enabled something); from now on the subtree
  // enlists nothing (see Enlist).
  for (GameObject* go : subtree) {
    for (auto& c : go->_components) Delist(*c);
    go->_delisted = true;
  }
}

void Scene::DetachFromSurvivingParents(std::vector<Transform*>& parents) {
  // Each surviving parent drops its doomed children in one sweep of its sibling list.
  std::erase_if(parents, [](Transform* parent) { return parent->gameObject()._doomed; });
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Transform* parent : parents)
    std::erase_if(parent->_children, [parent](Transform* child) {
      if (!child->gameObject()._doomed) return false;
      if (child->_watchedBelow != 0) parent->AddWatchedBelow(-child->_watchedBelow);
      return true;
    });
}

void Scene::PassOnPlacedUnderDoomed(const std::vector<Transform*>& placed) {
  // Not part of this pass: each leaves the parent about to be freed and goes with the next pass.
  for (Transform* child : placed)
    if (!child->gameObject()._doomed && child->_parent && child->_parent->gameObject()._doomed) {
      std::erase(child->_parent->_children, child);
      child->_parent = nullptr;
      if (child->_cachedBelow) child->DropSubtreeCaches();
      Destroy(child->gameObject());
    }
}

std::vector<std::unique_ptr<GameObject>> Scene::TakeOffObjectList(std::size_t doomedCount) {
  // The doomed leave the scene's list in creation order; the others keep theirs. A long track's
  // objects are out of the cache by now, so this walk and the freeing one ask for memory kAhead
  // objects ahead: the misses overlap instead of coming one after another.
  std::vector<std::unique_ptr<GameObject>> dying;
  dying.reserve(doomedCount);
  const std::size_t count = _objects.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(_objects[i + kAhead].get());
    std::unique_ptr<GameObject>& o = _objects[i];
    if (o->_doomed) {
      dying.push_back(std::move(o));
    } else {
      if (kept != i) _objects[kept] = std::move(o);
      ++kept;
    }
  }
  _objects.resize(kept);
  return dying;
}

void Scene::FreeInCreationOrder(std::vector<std::unique_ptr<GameObject>> dying) {
  // As they were allocated. Children die with their parent: each forgets its links first, so that
  // no destructor walks freed memory.
  for (std::size_t i = 0; i < dying.size(); ++i) {
    if (i + 2 * kAhead < dying.size()) {
      const char* far = reinterpret_cast<const char*>(dying[i + 2 * kAhead].get());
      for (std::size_t line = 0; line < sizeof(GameObject); line += 64) __builtin_prefetch(far + line);
    }
    if (i + kAhead < dying.size())
      for (const auto& c : dying[i + kAhead]->_components) __builtin_prefetch(c.get());
    GameObject& go = *dying[i];
    go._transform._children.clear();
    go._transform._parent = nullptr;
    dying[i].reset();
  }
}

void Scene::RunTimedDestroys() {
  const double now = _runtime.clock().time();
  std::vector<Ref<GameObject>> due;
  auto keep = std::stable_partition(_timedDestroys.begin(), _timedDestroys.end(),
                                    [&](const TimedDestroy& t) { return t.object && t.at > now + 1e-9; });
  for (auto it = keep; it != _timedDestroys.end(); ++it)
    if (it->object) due.push_back(it->object);
  _timedDestroys.erase(keep, _timedDestroys.end());
  for (auto& ref : due)
    if (GameObject* go = ref.Get()) Destroy(*go);
}

void Scene::FlushDestroyed() {
  RunTimedDestroys();
  // A destroy asked for during OnDestroy joins this same flush (see DestroyBatch).
  if (!_componentDestroyQueue.empty() || !_destroyQueue.empty()) DestroyBatch({});
}

void Scene::Unload(std::string newName) {
  std::vector<GameObject*> doomed;
  for (GameObject* root : RootObjects())
    if (!root->_keepOnLoad) doomed.push_back(root);
  DestroyBatch(doomed);
  _destroyQueue.clear();
  _componentDestroyQueue.clear();
  _timedDestroys.clear();
  _name = std::move(newName);
}

void Scene::DestroyEverything() {
  DestroyBatch(RootObjects());
  _destroyQueue.clear();
  _componentDestroyQueue.clear();
  _timedDestroys.clear();
}

}  // namespace Engine
