#pragma once
// What the track and the monsters look like until the artists' models exist: a road with a floor
// under every chunk, simple shapes for its coins, walls and blocks, the limb pickups and doors built
// from the monster data, and the small components that animate those shapes.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/text/Color.h"
#include "game/core/LimbType.h"
#include "game/data/MonsterAssets.h"
#include "game/monster/DoorPickupBehaviour.h"
#include "game/monster/LimbAppearenceBehaviour.h"
#include "game/track/TrackAssets.h"

/// Adds the road with its raised edges, its floor colliders, the shapes of its markers and their
/// shadows under a freshly built chunk.
void DecorateChunk(Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data,
                   const MonsterSettings& monsters);

/// The world around the track: a sun, fog that fades into a sky gradient above a meadow, and hills
/// and trees behind where `player` starts.
void BuildSurroundings(Engine::Scene& scene, Engine::Transform& player);

/// A soft round shadow lying flat `localPosition` under `parent` (it moves with it); `size` is its
/// width and length in metres.
Engine::GameObject& AddBlobShadow(Engine::Scene& scene, Engine::Transform& parent, glm::vec3 localPosition,
                                  glm::vec2 size);

/// Bobs its object up and down around where it was placed, while it is near the main camera
/// (LimbPickup::kAwakeDistance; the fog hides what is farther).
class Floater : public Engine::Component {
 public:
  /// Metres up and down. Default 0.12.
  float amplitude = 0.12f;
  /// Bobs per second. Default 0.8.
  float frequency = 0.8f;
  void Start() override;
  void Update() override;

 private:
  glm::vec3 _rest{0.0f};
  float _phase = 0.0f;
};

/// Shows the skin of the level's good family (or its first bad family) when the level starts.
class RoleSkin : public Engine::Component {
 public:
  bool good = true;
  std::vector<LimbAppearenceBehaviour::LimbSkin> skins;
  void Start() override;
};

/// A door's reaction to its clip's events: the passed half lifts, then drops back.
class DoorReaction : public Engine::Component, public Engine::AnimationEventReceiver {
 public:
  Engine::Ref<DoorPickupBehaviour> door;
  void OnAnimationEvent(const std::string& functionName) override;
};
