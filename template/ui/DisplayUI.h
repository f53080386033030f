#pragma once
// A text display of the game's interface (in the game's namespace, used by the template's widgets).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "template/core/NullableText.h"

class DisplayUI : public Engine::Component {
 public:
  Engine::Ref<Engine::RectTransform> _rect;
  Engine::Ref<Engine::Text> _displayText;

  Engine::RectTransform* Rect() const { return _rect.Get(); }
  /// Label = `display`; a null text raises "Object is null".
  void SetDisplay(ORV::PrototypeTemplate::NullableText display);
};
