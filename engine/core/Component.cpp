/*
 * Links a component to its object, scene and runtime: switching it on or off goes through the
 * scene, and routines are started in the runtime with this component as their host. Reaching the
 * transform or the routines needs `_gameObject` to be set, so neither works from a constructor.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

Transform& Component::transform() const { return _gameObject->transform(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Without an object, or once destroyed, only the flag changes and the scene is not told.
  if (!_gameObject || _destroyed) return;
  Scene& scene = _gameObject->scene();
  if (enabled)
    scene.ActivateComponent(*this);
  else
    scene.DeactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !_destroyed && _gameObject && _gameObject->activeInHierarchy();
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler returns malloc'd memory, hence std::free; if it fails, the raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Show the class, not its namespaces: "PlayerController", not "Game::PlayerController".
  size_t cut = name.rfind("::");
  // In "Engine::CameraBrain" the last "::" is at 6, so the name starts at 8.
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return _gameObject->scene().runtime().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { _gameObject->scene().runtime().routines().StopAll(this); }

}  // namespace Engine
