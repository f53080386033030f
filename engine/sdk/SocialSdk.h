#pragma once
// The social SDK as a desktop build has it: a stand-in that records its one call
// (SdkCallRecorder: in memory, as a JSON line in "<persistent data>/sdk-calls.jsonl", and in the
// verbose log).
//
//   runtime.Service<Engine::Sdk::SocialSdk>().Initialize();

#include "engine/sdk/SdkCallRecorder.h"

namespace Engine::Sdk {

class SocialSdk {
 public:
  SocialSdk();

  /// Initialises the SDK without callbacks; a second call is recorded and changes nothing.
  void Initialize();
  bool initialized() const { return _initialized; }

  const SdkCallRecorder& recorder() const { return _recorder; }

 private:
  SdkCallRecorder _recorder;
  bool _initialized = false;
};

}  // namespace Engine::Sdk
