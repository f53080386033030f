/*
 * Resets the enemy, if one is set, at each level refresh, and reports success fightSeconds after a
 * fight starts, without any combat.
 */
#include "game/scene/ShortFight.h"

#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

void ShortFightManager::OnRefreshLevel() {
  if (RandomMonsterGenerator* enemy = Enemy.Get()) enemy->Reset();
}

void ShortFightManager::StartFight() { StartRoutine(WinLater()); }

Engine::Routine ShortFightManager::WinLater() {
  co_await Engine::WaitForSeconds{fightSeconds};
  if (MyGameManager* manager = ReferenceManager::myGameManager()) manager->Success();
}
