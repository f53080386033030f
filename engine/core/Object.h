#pragma once
// Base of everything a scene link can point to: game objects and components.

#include <memory>
#include <string>

namespace Engine {

class Object {
 public:
  Object() : _life(std::make_shared<char>(0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Expires when the object is destroyed; `Ref` watches it.
  std::weak_ptr<void> LifeToken() const { return _life; }

 private:
  std::shared_ptr<void> _life;
};

}  // namespace Engine
