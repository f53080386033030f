#pragma once
// How well the player's monster matches the level's goal, as one number recomputed each frame and
// shown as a horizontal bar with a marker: good limbs count for it, bad limbs against it, each by
// its growth, over the number of limbs the level calls a full monster. Not clamped.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/LimbType.h"

class MonsterApearenceBehaviour;

class SuccessGaugeBehaviour : public Engine::Component {
 public:
  /// The bar's background; its width is the full scale.
  Engine::Ref<Engine::RectTransform> GaugeBG;
  /// The filled part of the bar.
  Engine::Ref<Engine::Image> Gauge;
  /// The marker at the end of the filled part.
  Engine::Ref<Engine::RectTransform> Top;
  /// The value of the last per-frame update (0.25 at the start of a level with 2 legs of 4 + 4).
  float Progress = 0.0f;

  /// The player root's monster, looked up when read.
  MonsterApearenceBehaviour* player() const;
  /// The current level's MaxArms and MaxLegs.
  int maxArms() const;
  int maxLegs() const;

  /// Sum of progress × (+1 good, −1 bad) over the player's lists, over MaxArms + MaxLegs.
  float CalculateProgress() const;
  /// Fill amount = progress (clamped by the image), marker at width × progress (not clamped).
  void UpdateVisual(float progress);
  /// +1 for the good family, -1 otherwise.
  float goodLimbMulti(LimbType type) const;

  void Update() override;
  void OnValidate() override { UpdateVisual(Progress); }
};
