/*
 * Maps the coordinator's two state enums to fixed text, returning string literals that callers
 * need not free.
 */
#include "template/core/GameCoordinatorEnums.h"

namespace ORV::PrototypeTemplate {

const char* ToString(GameCoordinatorInitializationStatus status) {
  switch (status) {
    case GameCoordinatorInitializationStatus::Idle:
      return "Idle";
    case GameCoordinatorInitializationStatus::Loading:
      return "Loading";
    case GameCoordinatorInitializationStatus::Ready:
      return "Ready";
  }
  // Reached only by a value outside the enumerators, such as a cast of 7. With no default label,
  // compilers can warn when a new enumerator lacks a case.
  return "Unknown";
}

const char* ToString(GameCoordinatorLifeCycle lifeCycle) {
  switch (lifeCycle) {
    case GameCoordinatorLifeCycle::Idle:
      return "Idle";
    case GameCoordinatorLifeCycle::LevelStarted:
      return "LevelStarted";
    case GameCoordinatorLifeCycle::LevelEnd:
      return "LevelEnd";
    case GameCoordinatorLifeCycle::LevelPaused:
      return "LevelPaused";
  }
  return "Unknown";
}

}  // namespace ORV::PrototypeTemplate
