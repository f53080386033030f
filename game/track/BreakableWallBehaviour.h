#pragma once
// A multiplier wall of the finish area: shows "x" and its number, and when the flung enemy strikes
// it the level's coin multiplier rises to that number (never down).

#include "engine/breakable/Breakable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/text/WorldText.h"

class BreakableWallBehaviour : public Engine::Component {
 public:
  /// The wall's breakable body; the finish area writes its mass.
  Engine::Ref<Engine::Breakable> BreakableBody;
  /// The coin multiplier (1 for the first wall of the row); written by the finish area.
  int Multiplier = 1;
  Engine::Ref<Engine::WorldText> multiplierText;

  /// multiplierText = "x" + Multiplier.
  void SetText();

  void Awake() override { SetText(); }
  /// Only a body tagged "Enemy" counts.
  void OnCollisionEnter(const Engine::Collision& collision) override;
};

/// A component whose contact handlers do nothing.
class WallCollisionBehaviour : public Engine::Component {};
