#pragma once
// The game-analytics SDK as a desktop build has it: a stand-in that records its calls
// (SdkCallRecorder: in memory, as JSON lines in "<persistent data>/sdk-calls.jsonl", and in the
// verbose log) so a developer can see what the game reported.
//
//   auto& analytics = runtime.Service<Engine::Sdk::GameAnalyticsSdk>();
//   analytics.Initialize();
//   analytics.AddProgressionEvent(Engine::Sdk::ProgressionStatus::Start, "Level_00003");
//   → {"sdk":"analytics","call":"AddProgressionEvent","status":"Start","progression":"Level_00003"}

#include <string_view>

#include "engine/sdk/SdkCallRecorder.h"

namespace Engine::Sdk {

/// The status of a progression event.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

/// "Undefined", "Start", "Complete" or "Fail"; "Unknown" for a value outside the enum.
const char* ToString(ProgressionStatus status);

class GameAnalyticsSdk {
 public:
  GameAnalyticsSdk();

  /// Initialises the SDK; events before it are recorded all the same, as the stand-in keeps all.
  void Initialize();
  /// One progression event: a level started, completed, failed (or undefined), by name.
  void AddProgressionEvent(ProgressionStatus status, std::string_view progression);

  bool initialized() const { return _initialized; }
  const SdkCallRecorder& recorder() const { return _recorder; }

 private:
  SdkCallRecorder _recorder;
  bool _initialized = false;
};

}  // namespace Engine::Sdk
