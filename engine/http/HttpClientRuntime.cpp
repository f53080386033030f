// The client as a runtime service: kept apart so that a standalone client needs no runtime.
#include "engine/core/Runtime.h"
#include "engine/http/HttpClient.h"

namespace Engine {

HttpClient::HttpClient(Runtime& runtime) : HttpClient() {
  runtime.AddSystem(FramePhase::Network, this, [this] { Poll(); });
  runtime.AddRealTimeHold(this, [this] { return InFlightCount() > 0; });
  _leaveRuntime = [this, &runtime] { runtime.RemoveSystems(this); };
}

}  // namespace Engine
