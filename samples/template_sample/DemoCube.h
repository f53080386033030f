#pragma once
// One cube of the sample's board: it drops in, then pops to full size; a press on it (once it has
// landed, and not through the interface) explodes it, sends it back to the pool and tells the
// listeners.
//
//   cube.Init({-1.5f, 0.5f, 0.0f}, /*isWrongCube=*/false);
//   Engine::ScopedConnection c = cube.OnCubeClic().Subscribe([](DemoCube& tapped) { ... });

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "template/core/EventSource.h"

namespace Engine {
class OptionContainer;
}

namespace ORV::PrototypeTemplate::Demo {

class DemoCube : public Engine::Component {
 public:
  /// How high above its place the cube starts its drop.
  static constexpr float DropHeight = 5.0f;
  static constexpr float DropSeconds = 0.5f;
  static constexpr float DropScale = 0.25f;
  static constexpr float PauseSeconds = 0.5f;
  static constexpr float PopSeconds = 0.25f;
  static constexpr float PopOvershoot = 3.0f;
  static constexpr float PopJumpHeight = 0.5f;
  /// The whole appearing animation.
  static constexpr float AppearSeconds = DropSeconds + PauseSeconds + PopSeconds;
  static constexpr const char* ConsoleAction = "Cube Clic";
  static constexpr const char* ConsoleCategory = "Cube";

  // Scene links, set by the cube's template.
  std::shared_ptr<const Engine::Material> _greenMat;
  std::shared_ptr<const Engine::Material> _redMat;
  Engine::Ref<Engine::MeshRenderer> _rend;

  /// Raised with the cube after a tap has exploded it and sent it back to the pool.
  EventSource<DemoCube&>& OnCubeClic() { return _onCubeClic; }
  bool IsWrongCube() const { return _isWrongCube; }
  /// The appearing animation has finished.
  bool InitDone() const { return _initDone; }
  /// The name of the cube's debug-console container ("DemoCube 3"), unique in the run.
  const std::string& ContainerName() const;

  /// Starts the appearing animation toward `position`, takes the wrong or right look and adds the
  /// cube's "Cube Clic" option to the debug console.
  void Init(glm::vec3 position, bool isWrongCube);
  /// A press on the cube (the pointer's ray met it): a tap unless the pointer is over the interface
  /// or the cube has not finished appearing.
  void OnMouseDown();
  /// Explosion, back to the pool, then OnCubeClic; ignored before the appearing animation ends
  /// and once the cube is frozen.
  void Tap();
  /// The level is over: every later tap, from the pointer, the console or the bot, does nothing
  /// until the next Init.
  void Freeze() { _frozen = true; }
  bool Frozen() const { return _frozen; }
  /// Takes the cube's option off the debug console and returns the cube to the cube pool.
  void ReturnCubeToPool();
  /// The explosion, then ReturnCubeToPool.
  void Kill();
  /// Wrong cube: a continuous haptic (0.5, 0.5, 0.5 s). Right cube: a pooled effect at the cube for
  /// its duration, +1 currency and the medium-impact haptic.
  void PlayExplosion();

  void Awake() override;
  void OnDestroy() override;

 private:
  void StartAppearing(glm::vec3 position);

  Event<DemoCube&> _onCubeClic;
  bool _isWrongCube = false;
  bool _initDone = false;
  bool _frozen = false;
  std::shared_ptr<Engine::OptionContainer> _container;
};

}  // namespace ORV::PrototypeTemplate::Demo
