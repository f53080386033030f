#pragma once
// A scene component that only hosts the kit's routines (send jobs, posts, pings), on an object
// kept across scene loads so that loading a level never cuts a send short.

#include "engine/core/Component.h"

namespace Engine {
class Scene;
}

namespace ORV::Kit::EventKit {

class EventKitHost : public Engine::Component {
 public:
  /// Makes a root object named "EventKitHost", kept across scene loads, holding a new host.
  static EventKitHost& Create(Engine::Scene& scene);
};

}  // namespace ORV::Kit::EventKit
