#pragma once
// The fight's "Tap!" prompt: a hand tapping under the word, shown from the fight's start until the
// player's first tap.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

class TapPrompt : public Engine::Component {
 public:
  /// The text shown above the hand.
  static constexpr const char* Word = "Tap!";
  /// The hand picture among the interface sprites.
  static constexpr const char* HandSprite = "hand";

  /// The tapping hand (its rest position is where it was built).
  Engine::Ref<Engine::RectTransform> Hand;
  /// Seconds of one tap of the hand, and how far (canvas units) its tip dips.
  float tapPeriod = 0.5f;
  float dip = 28.0f;

  void Show();
  void Hide();
  bool isShown() const;

  void Update() override;

 private:
  glm::vec2 _rest{0.0f};
  bool _restKnown = false;
  double _shownFor = 0;
};

/// A hidden prompt on `panel` (the end-game panel), centred a quarter of the way up the screen.
TapPrompt& BuildTapPrompt(Engine::Scene& scene, Engine::Transform& panel);
