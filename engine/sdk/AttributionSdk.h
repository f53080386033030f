#pragma once
// The install-attribution SDK as a desktop build has it: a stand-in that accepts the calls a
// mobile SDK takes, records them (SdkCallRecorder) and answers a device id only when one is given
// to it. The developer key is never written in clear: files and logs see "***" + its last 4
// characters.
//
//   auto& sdk = runtime.Service<Engine::Sdk::AttributionSdk>();
//   sdk.Initialize(devKey, "");  sdk.SetCustomerUserId(installationId);  sdk.Start();
//   sdk.GetDeviceId();  // "" on a desktop

#include <string>
#include <string_view>

#include "engine/sdk/SdkCallRecorder.h"

namespace Engine::Sdk {

class AttributionSdk {
 public:
  AttributionSdk();

  /// Whether the SDK writes its own debug log; recorded only.
  void SetDebugLog(bool enabled);
  /// Initialises with the developer key (a 22-character key, say) and the app id ("" on Android).
  void Initialize(std::string_view developerKey, std::string_view appId);
  /// The id the game knows this user by (the installation id).
  void SetCustomerUserId(std::string_view customerUserId);
  /// Starts tracking; calls before Initialize are recorded and otherwise ignored, as the SDK does.
  void Start();
  /// The SDK's device identifier, "" when it has none (a desktop never has one unless a test sets
  /// it with SetDeviceId).
  std::string GetDeviceId() const { return _started ? _deviceId : std::string(); }

  bool initialized() const { return _initialized; }
  bool started() const { return _started; }
  /// The id the stand-in answers once started (tests and samples).
  void SetDeviceId(std::string deviceId) { _deviceId = std::move(deviceId); }

  const SdkCallRecorder& recorder() const { return _recorder; }

 private:
  SdkCallRecorder _recorder;
  std::string _deviceId;
  bool _initialized = false;
  bool _started = false;
};

}  // namespace Engine::Sdk
