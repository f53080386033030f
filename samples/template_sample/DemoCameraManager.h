#pragma once
// The sample's zoom: a virtual camera shown while its object is active (it outranks the default one).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace ORV::PrototypeTemplate::Demo {

class DemoCameraManager : public Engine::Component {
 public:
  /// The zoom camera's object, set when the scene is built.
  Engine::Ref<Engine::GameObject> _zoomCamera;

  /// Activates the zoom camera.
  void ZoomIn();
  /// Deactivates it.
  void ZoomOut();
  bool Zoomed() const;
};

}  // namespace ORV::PrototypeTemplate::Demo
