#include "engine/device/AdvertisingIdSource.h"

#include "engine/core/Runtime.h"

namespace Engine {

namespace {

// The runtime's platform source.
struct InstalledAdvertisingIdSource {
  std::shared_ptr<AdvertisingIdSource> source = std::make_shared<DesktopAdvertisingIdSource>();
};

std::shared_ptr<AdvertisingIdSource>& Installed() {
  return Runtime::Current().Service<InstalledAdvertisingIdSource>().source;
}

}  // namespace

// The reference does not own the source: it is valid only while the runtime or another shared_ptr
// holds it.
AdvertisingIdSource& AdvertisingIdSource::Platform() { return *Installed(); }

std::shared_ptr<AdvertisingIdSource> AdvertisingIdSource::SetPlatform(std::shared_ptr<AdvertisingIdSource> source) {
  if (!source) source = std::make_shared<DesktopAdvertisingIdSource>();
  std::shared_ptr<AdvertisingIdSource> previous = std::move(Installed());
  Installed() = std::move(source);
  return previous;
}

void StandInAdvertisingIdSource::Request(Callback callback) {
  ++_requestCount;
  // The callback runs before Request returns, with the count already raised.
  if (_automatic) {
    callback(*_automatic);
    return;
  }
  _pending.push_back(std::move(callback));
}

int StandInAdvertisingIdSource::Answer(const AdvertisingIdAnswer& answer) {
  // A callback may ask again; its new request waits for the next answer.
  std::vector<Callback> waiting;
  // Emptying the queue first keeps a nested Request from growing the vector being walked.
  waiting.swap(_pending);
  for (Callback& callback : waiting) callback(answer);
  return static_cast<int>(waiting.size());
}

}  // namespace Engine
