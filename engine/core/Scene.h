#pragma once
// The objects of the running world, their lifecycle and their order.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RunList.h"

namespace Engine {

class Runtime;

class Scene {
 public:
  explicit Scene(Runtime& runtime);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Runtime& runtime() const { return _runtime; }
  const std::string& name() const { return _name; }

  /// Creates an empty active object under `parent` (a root when null).
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  /// Root objects in creation order.
  std::vector<GameObject*> RootObjects() const;
  /// Every object, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
  /// First active object named `name`, or nullptr.
  GameObject* Find(std::string_view name) const;
  /// First active object with `tag`, or nullptr.
  GameObject* FindWithTag(std::string_view tag) const;

  /// First T on an active object, in scene order; with `includeInactive`, on any object.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  /// Every T in scene order (roots in creation order, each subtree depth first).
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* root : RootObjects()) {
      if (root->IsDestroying()) continue;
      for (T* t : root->template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
  }

  /// Destroys the object and everything below it: at the end of the frame while the application is
  /// playing, at once otherwise.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Destroys after `seconds` of game time.
  void Destroy(GameObject& object, double seconds);
  /// Keeps a root object (and its subtree) when another scene is loaded.
  void DontDestroyOnLoad(GameObject& object);

  /// While a build scope is open, new components wait for Awake/OnEnable until it closes, so that
  /// builders can set designer values first. Scopes nest.
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& _scene;
  };
  bool IsBuilding() const { return _buildDepth > 0; }
  /// The creation number the next component will get (see Component::sequence).
  std::uint64_t nextSequence() const { return _nextSequence; }

  // Frame steps, called by the runtime.
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  /// Destroys every root not kept across loads (at once) and names the scene.
  void Unload(std::string newName);
  void DestroyEverything();

  /// Runs a hook of a component, logging (not passing on) an exception with the object's and the
  /// component's names, as an engine does. Inline: every frame's hooks run through it.
  template <typename Call>
  void Invoke(Component& component, const char* hook, Call&& call) {
    try {
      call();
    } catch (...) {
      LogHookFailure(component, hook);
    }
  }

 private:
  /// Logs the exception being handled, named after the hook (out of line, off the per-frame path).
  void LogHookFailure(Component& component, const char* hook);

  friend class GameObject;
  friend class Component;
  friend class Transform;

  void Register(Component& component);
  void Awaken(Component& component);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  void PropagateActivation(GameObject& object, bool parentActive);
  void DestroyNow(GameObject& object);
  /// Destroys several subtrees, and whatever their OnDestroy asks to destroy meanwhile.
  void DestroyBatch(std::span<GameObject* const> roots);
  /// One pass of a batch: the steps below, in order.
  void DestroyPass(std::span<GameObject* const> roots);
  struct Doomed;
  /// Gathers every object of the roots' subtrees, flagged doomed and off the hook lists.
  void CollectDoomed(std::span<GameObject* const> roots, Doomed& doomed);
  /// Disables a subtree (children first), calls its OnDestroy hooks, and delists it for good.
  void RetireSubtree(std::span<GameObject* const> subtree);
  /// The surviving parents drop their doomed children.
  void DetachFromSurvivingParents(std::vector<Transform*>& parents);
  /// What an OnDestroy placed under a doomed object becomes a root queued for the next pass.
  void PassOnPlacedUnderDoomed(const std::vector<Transform*>& placed);
  /// Removes the doomed from the scene's object list and hands them over.
  std::vector<std::unique_ptr<GameObject>> TakeOffObjectList(std::size_t doomedCount);
  /// Frees the doomed, in creation order.
  static void FreeInCreationOrder(std::vector<std::unique_ptr<GameObject>> dying);
  void DestroyNow(Component& component);
  void MarkDestroying(GameObject& object);
  void RunTimedDestroys();
  /// Puts an enabled component on the lists of the hooks it runs; takes it off them.
  void Enlist(Component& component);
  void Delist(Component& component);
  /// The part of Enlist for a started component: the FixedUpdate, Update and LateUpdate lists.
  void EnlistHooks(Component& component);
  /// Flags one object as queued for destruction and takes its components off the lists.
  void MarkOne(GameObject& object);
  void RunStarts();
  template <typename Call>
  void RunHook(RunList& list, const char* hookName, Call call);

  Runtime& _runtime;
  std::string _name = "Main";
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::uint64_t _nextSequence = 0;  // creation number of the next component
  RunList _fixedUpdates, _updates, _lateUpdates, _starts;
  std::vector<Component*> _pendingAwake;
  std::vector<Ref<GameObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  struct TimedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<TimedDestroy> _timedDestroys;
  int _buildDepth = 0;
  bool _destroyingBatch = false;
  // Snapshots taken by PropagateActivation, nested calls above their callers'.
  std::vector<Transform*> _activationChildren;
  std::vector<Component*> _activationComponents;
  std::vector<GameObject*> _markStack;  // MarkDestroying's walk
  // While a destroy pass runs: where Transform::SetParent notes a surviving parent it moved a
  // doomed object under.
  std::vector<Transform*>* _movedDoomedUnder = nullptr;
  // While a destroy pass runs: surviving objects an OnDestroy made or moved under a doomed parent
  // (noted by CreateGameObject and Transform::SetParent).
  std::vector<Transform*>* _placedUnderDoomed = nullptr;
};

}  // namespace Engine
