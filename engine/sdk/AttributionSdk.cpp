/*
 * Records the SDK calls it takes and keeps two flags: Initialize sets the first, Start sets the
 * second only after it, and GetDeviceId answers the stored id once both are set.
 */
#include "engine/sdk/AttributionSdk.h"

namespace Engine::Sdk {

AttributionSdk::AttributionSdk() : _recorder("attribution") {}

void AttributionSdk::SetDebugLog(bool enabled) {
  _recorder.Record("SetDebugLog", {{"enabled", enabled ? "true" : "false"}});
}

void AttributionSdk::Initialize(std::string_view developerKey, std::string_view appId) {
  _recorder.Record("Initialize",
                   {{"devKey", SdkCallRecorder::MaskSecret(developerKey)}, {"appId", std::string(appId)}});
  _initialized = true;
}

void AttributionSdk::SetCustomerUserId(std::string_view customerUserId) {
  _recorder.Record("SetCustomerUserId", {{"customerUserId", std::string(customerUserId)}});
}

void AttributionSdk::Start() {
  _recorder.Record("Start", {{"initialized", _initialized ? "true" : "false"}});
  // An early Start is not remembered: Initialize does not start tracking by itself, so Start must
  // be called again.
  if (_initialized) _started = true;
}

}  // namespace Engine::Sdk
