/*
 * Switches the panels as the level moves from one state to the next, and rewrites the coin texts
 * on every update from the manager's public counters. Each widget is optional: an unset reference
 * is skipped.
 */
#include "game/flow/GameUIManager.h"

#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

namespace {

void Show(const Engine::Ref<Engine::GameObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

}  // namespace

// Reads the manager's good families through IsTypeGood, so the goal must be chosen before this
// call. With no manager, every goal icon is switched off.
void GameUIManager::OnReloadLevel() {
  Show(UI_Pre_Game, true);
  Show(UI_Game, true);
  Show(UI_EndGame, false);
  MyGameManager* manager = ReferenceManager::myGameManager();
  for (LimbGoal& goal : LimbGoals)
    if (goal.Image) goal.Image->SetEnabled(manager && manager->IsTypeGood(goal.LimbType));
}

void GameUIManager::OnStartPlaying() { Show(UI_Pre_Game, false); }

void GameUIManager::OnReachEndGame() {
  Show(UI_Game, false);
  Show(UI_EndGame, true);
}

void GameUIManager::OnEndScreen() { Show(UI_EndGame, false); }

void GameUIManager::SetGoalText(const std::string& text) {
  if (limbGoal) limbGoal->text = text;
}

void GameUIManager::Update() {
  MyGameManager* manager = ReferenceManager::myGameManager();
  if (!manager) return;
  if (currentCoins) currentCoins->text = "Coins = " + std::to_string(manager->CoinsThisLevel);
  if (TotalCoins) TotalCoins->text = std::to_string(manager->TotalCoins);
}
