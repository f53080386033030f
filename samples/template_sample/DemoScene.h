#pragma once
// The sample level's scene, composed in code: the framework's bootstrap, a camera looking at the row
// of cubes (with a zoom camera), the five windows, the pools' templates and the sample's managers.
// The flow starts by itself on the first frame.

#include <string>

#include "engine/core/Scene.h"

namespace Engine {
class Camera;
class DebugConsoleOverlay;
}  // namespace Engine

namespace ORV::PrototypeTemplate {
class TemplateGraph;
}

namespace ORV::PrototypeTemplate::Demo {

class DemoGraph;
class DemoFlowManager;
class DemoGameManager;
class DemoUIManager;
class DemoPoolManager;
class DemoCameraManager;
class DemoBot;

struct DemoSceneOptions {
  /// Given to the start-up configuration; empty: the installed deployment settings' store id.
  std::string iosStoreId;
  /// Adds the bot that plays the levels (wins some, loses some on purpose).
  bool bot = false;
};

struct DemoSceneParts {
  TemplateGraph* templateGraph = nullptr;
  DemoGraph* graph = nullptr;
  DemoFlowManager* flow = nullptr;
  DemoGameManager* game = nullptr;
  DemoUIManager* ui = nullptr;
  DemoPoolManager* pools = nullptr;
  DemoCameraManager* cameras = nullptr;
  Engine::Camera* mainCamera = nullptr;
  Engine::DebugConsoleOverlay* console = nullptr;
  DemoBot* bot = nullptr;
};

/// Builds the sample level into `scene` (best on a 1080 × 1920 portrait screen or its halves).
DemoSceneParts BuildDemoScene(Engine::Scene& scene, const DemoSceneOptions& options = {});

}  // namespace ORV::PrototypeTemplate::Demo
