/*
 * Fetches the advertising id once and answers later calls from a cache held by the current
 * runtime. A request goes through the given device manager or, without one, straight to the
 * platform source, and both paths end in the same handler, which fills the cache before it raises
 * the callback.
 */
#include "kit/event/AdvertisingIdUtils.h"

#include <memory>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/device/AdvertisingIdSource.h"
#include "kit/base/devices/DeviceManager.h"

namespace ORV::Kit::EventKit {
namespace {

using CachedId = std::optional<std::string>;

// The runtime's cache; shared so that an answer arriving after its runtime has gone writes nothing.
struct AdvertisingIdCache {
  std::shared_ptr<CachedId> id = std::make_shared<CachedId>();
};

const std::shared_ptr<CachedId>& Cache() { return Engine::Runtime::Current().Service<AdvertisingIdCache>().id; }

}  // namespace

Engine::Connection AdvertisingIdUtils::GetAsyncAdvertisingId(Callback callback,
                                                             const BaseKit::Devices::DeviceManager* deviceManager) {
  if (!callback) return {};
  const std::shared_ptr<CachedId>& cache = Cache();
  if (*cache) {
    // A cached id is delivered before this call returns, so there is nothing to disconnect.
    callback(*cache);
    return {};
  }
  auto answered = std::make_shared<Engine::Signal<const CachedId&>>();
  Engine::Connection connection = answered->Connect(std::move(callback));
  // The handler shares ownership of the signal, keeping it alive until the answer comes, but holds
  // the cache only weakly.
  auto deliver = [answered, cache = std::weak_ptr<CachedId>(cache)](const CachedId& advertisingId) {
    // An answer without an id leaves the slot empty, so the next call asks again.
    if (auto slot = cache.lock()) *slot = advertisingId;
    answered->Raise(advertisingId);
  };
  if (deviceManager) {
    deviceManager->RequestAdvertisingId(std::move(deliver));
  } else {
    // The tracking flag and the error text of the answer are not used.
    Engine::AdvertisingIdSource::Platform().Request(
        [deliver = std::move(deliver)](const Engine::AdvertisingIdAnswer& answer) { deliver(answer.advertisingId); });
  }
  return connection;
}

const std::optional<std::string>& AdvertisingIdUtils::CachedAdvertisingId() { return *Cache(); }

// Empties the slot but keeps it, so a request still pending can fill it afterwards.
void AdvertisingIdUtils::ResetCache() { Cache()->reset(); }

}  // namespace ORV::Kit::EventKit
