/*
 * Turns an enemy's hit on a wall into a haptic pulse and a higher coin multiplier in the game
 * manager.
 */
#include "game/track/BreakableWallBehaviour.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collision.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

void BreakableWallBehaviour::SetText() {
  // The label is a snapshot: a later change of Multiplier shows only after another call.
  if (Engine::WorldText* text = multiplierText.Get()) text->text = "x" + std::to_string(Multiplier);
}

void BreakableWallBehaviour::OnCollisionEnter(const Engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Enemy")) return;
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::HeavyImpact);
  // Hits in any order keep the highest: 3, then 2, stays 3.
  if (MyGameManager* manager = ReferenceManager::myGameManager())
    manager->CoinsMultiplier = std::max(manager->CoinsMultiplier, Multiplier);
}
