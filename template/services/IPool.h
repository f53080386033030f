#pragma once
// A pool of scene objects made from one prefab: pick instances, return them when done.

#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "template/core/EventSource.h"

namespace ORV::PrototypeTemplate {

/// Notification with the instance concerned.
template <typename T>
using PoolEvent = EventSource<T*>;

template <typename T>
class IPool {
 public:
  virtual ~IPool() = default;

  /// Raised after each Pick.
  virtual PoolEvent<T>& OnObjectPicked() = 0;
  /// Raised after each Return that takes effect.
  virtual PoolEvent<T>& OnObjectReturned() = 0;
  /// The prefab instances are made from.
  virtual const Engine::Prefab& Template() const = 0;
  /// How many instances Init makes in advance.
  virtual int NumberToInstantiate() const = 0;
  /// Builds the holders and containers; fails when already initialised.
  virtual void Init() = 0;
  /// An active instance under the picked holder: the oldest available, or a new one.
  virtual T* Pick() = 0;
  /// Puts the instance back (inactive, under the in-pool holder). An instance already in the pool,
  /// or destroyed, is ignored.
  virtual void Return(Engine::Ref<T> instance) = 0;
  /// Returns the instance after `delay` seconds of game time, unless it is back by then.
  virtual void ReturnDelayed(Engine::Ref<T> instance, float delay) = 0;
  /// Returns every picked instance, the last picked first.
  virtual void ReturnAll() = 0;
  /// Returns everything, destroys the holders with every instance, back to uninitialised.
  virtual void Clear() = 0;
};

}  // namespace ORV::PrototypeTemplate
