#include "game/track/BreakableWallBehaviour.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collision.h"

void BreakableWallBehaviour::SetText() {
  // The label is a snapshot: a later change of Multiplier shows only after another call.
  if (Engine::WorldText* text = multiplierText.Get()) text->text = "x" + std::to_string(Multiplier);
}

void BreakableWallBehaviour::OnCollisionEnter(const Engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Enemy")) return;
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::HeavyImpact);
  if (onStruck) onStruck(Multiplier);
  if (_reached) return;
  _reached = true;
  // The label stays where the wall stood (the shattered wall hides itself and its children).
  if (Engine::WorldText* text = multiplierText.Get()) {
    text->text = "x" + std::to_string(Multiplier) + "!";
    text->fontSize *= 1.25f;
    text->color = {1.0f, 0.55f, 0.15f, 1.0f};
    text->transform().SetParent(transform().parent(), true);
    text->gameObject().SetActive(true);  // even when struck after the run was called over
  }
}

void BreakableWallBehaviour::HideLabelIfStanding() {
  if (_reached) return;
  if (Engine::WorldText* text = multiplierText.Get()) text->gameObject().SetActive(false);
}
