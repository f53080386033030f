#pragma once
// A clickable button of the template's windows that calls back.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace ORV::PrototypeTemplate {

class ButtonUI : public Engine::Component {
 public:
  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<Engine::Button> _button;

  /// The button's rectangle.
  Engine::RectTransform* Rect() const { return _rect.Get(); }
  /// Adds a click listener calling `callback` (each call adds one more) for as long as this
  /// component lives; a null callback raises "Object is null".
  void Init(std::function<void()> callback);

 private:
  std::vector<Engine::ScopedConnection> _clicks;
};

}  // namespace ORV::PrototypeTemplate
