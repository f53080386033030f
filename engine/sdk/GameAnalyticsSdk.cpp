/*
 * Hands each call to the recorder as texts, with the progression status turned into its name by
 * ToString. The _initialized flag is set and reported, but recording does not depend on it.
 */
#include "engine/sdk/GameAnalyticsSdk.h"

#include <string>

namespace Engine::Sdk {

const char* ToString(ProgressionStatus status) {
  // Without a default case, a compiler can warn when a new enumerator has no name here.
  switch (status) {
    case ProgressionStatus::Undefined:
      return "Undefined";
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "Unknown";
}

GameAnalyticsSdk::GameAnalyticsSdk() : _recorder("analytics") {}

void GameAnalyticsSdk::Initialize() {
  _recorder.Record("Initialize");
  _initialized = true;
}

void GameAnalyticsSdk::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
  _recorder.Record("AddProgressionEvent", {{"status", ToString(status)}, {"progression", std::string(progression)}});
}

}  // namespace Engine::Sdk
