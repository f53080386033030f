#pragma once
// The kit's sample screens, composed in code: the tester screen (four fields, five buttons) wired by
// the event graph, and the base kit's three print buttons.

#include "engine/core/Scene.h"
#include "samples/kit_sample/KitSampleSettings.h"

namespace Engine {
class Button;
class InputField;
}  // namespace Engine

namespace ORV::Kit::BaseKit {
class BaseKitExemple;
}

namespace ORV::Kit::EventKit::Demo {

class EventGraph;
class EventDemoScreen;
class KitSampleBot;

struct KitSampleParts {
  EventGraph* graph = nullptr;
  EventDemoScreen* screen = nullptr;
  BaseKit::BaseKitExemple* baseKit = nullptr;
  Engine::Button* printScreenRatio = nullptr;
  Engine::Button* printInstallationId = nullptr;
  Engine::Button* printMarketDistribution = nullptr;
  KitSampleBot* bot = nullptr;
};

/// Builds both screens into `scene` with `settings` (already checked); with `bot`, the scripted
/// tester too. The graph wires the kit as the scene's build ends.
KitSampleParts BuildKitSampleScene(Engine::Scene& scene, const KitSampleSettings& settings, bool bot = false);

}  // namespace ORV::Kit::EventKit::Demo
