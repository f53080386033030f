#pragma once
// A template of objects: a named builder. Instantiate runs it.

#include <functional>
#include <string>

namespace Engine {

class GameObject;
class Scene;
class Transform;

struct Prefab {
  std::string name;
  /// Builds the objects under `parent` (null for a root) and returns the root object it made.
  std::function<GameObject*(Scene& scene, Transform* parent)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace Engine
