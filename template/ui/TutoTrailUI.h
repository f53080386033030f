#pragma once
// The trail behind a tutorial hand: an outline and the trail itself, cleared and shown together.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TrailRenderer.h"

namespace ORV::PrototypeTemplate {

class TutoTrailUI : public Engine::Component {
 public:
  Engine::Ref<Engine::TrailRenderer> _outlineTrail;
  Engine::Ref<Engine::TrailRenderer> _trail;

  /// Clears both trails and makes both visible.
  void Show();
  /// Clears both trails and hides both.
  void Hide();
};

}  // namespace ORV::PrototypeTemplate
