#pragma once
// The coins, the walls and the end screen of the game scene: what turns a chunk's coin, wall and
// block-wall markers into working pieces, and the end screen with its flying coins.

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/curve/AnimationCurve.h"
#include "game/flow/CoinCollectFx.h"
#include "game/flow/EndScreenBehaviour.h"
#include "game/track/SplineChunkAssembler.h"
#include "game/track/TrackAssets.h"

struct GameSceneParts;

/// Gives a freshly decorated chunk its coins (CoinBehaviour), its multiplier walls (numbered and
/// weighed by the finish area) and its block walls.
void BuildFinishItems(Engine::Scene& scene, Engine::GameObject& root, const ChunkData& data);

/// The end screen on the HUD canvas, hidden, with the flying coins aimed at the coin counter; the
/// claim bot when `bot`. `addEndScreen` (tests) replaces the end screen's behaviour.
EndScreenBehaviour& BuildEndScreen(Engine::Scene& scene, const GameSceneParts& parts, bool bot,
                                   const std::function<EndScreenBehaviour&(Engine::GameObject&)>& addEndScreen);

/// What the win camera follows through the wall run: the flung enemy's position, turned along the
/// finish (so the shot neither spins with a tumbling body nor loses the walls ahead).
class WallRunFocus : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> Enemy;
  Engine::Ref<SplineChunkAssembler> Track;
  void Update() override;
};

/// Presses the end screen's button through the pointer once it shows (headless runs).
class ClaimBot : public Engine::Component {
 public:
  void Update() override;

 private:
  bool _pressed = false;
};
