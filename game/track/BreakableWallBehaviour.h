#pragma once
// A multiplier wall of the finish area: shows "x" and its number, and when the flung enemy strikes
// it the level's coin multiplier rises to that number (never down) and the label calls it out
// ("x3!", larger, where the wall stood, after the wall itself has shattered).

#include <functional>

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
  /// Told the multiplier each time the flung enemy strikes the wall (the game scene raises the
  /// level's coin multiplier to it).
  std::function<void(int multiplier)> onStruck;

  /// multiplierText = "x" + Multiplier.
  void SetText();
  /// Whether the flung enemy has struck this wall.
  bool reached() const { return _reached; }
  /// The run is over and this wall was not reached: its label goes out, so that only the
  /// multipliers won stay on show.
  void HideLabelIfStanding();

  void Awake() override { SetText(); }
  /// Only a body tagged "Enemy" counts.
  void OnCollisionEnter(const Engine::Collision& collision) override;

 private:
  bool _reached = false;
};

/// A component whose contact handlers do nothing.
class WallCollisionBehaviour : public Engine::Component {};
