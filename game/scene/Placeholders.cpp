/*
 * Keeps the level loop turning with timed routines: a fight reports success and an end screen
 * resets the manager, each after its delay. The manager is looked up after the wait, so one that
 * is absent by then is skipped.
 */
#include "game/scene/Placeholders.h"

#include "engine/render/MeshRenderer.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/scene/Visuals.h"

void PlaceholderFightManager::StartFight() { StartRoutine(WinLater()); }

Engine::Routine PlaceholderFightManager::WinLater() {
  co_await Engine::WaitForSeconds{fightSeconds};
  if (MyGameManager* manager = ReferenceManager::myGameManager()) manager->Success();
}

// The result is ignored: won or lost, the next level follows.
void PlaceholderEndScreen::EndLevel(bool, const Level&) {
  if (GameUIManager* ui = ReferenceManager::gameUIManager()) ui->OnEndScreen();
  StartRoutine(NextLevelLater());
}

Engine::Routine PlaceholderEndScreen::NextLevelLater() {
  co_await Engine::WaitForSeconds{secondsBeforeNextLevel};
  if (MyGameManager* manager = ReferenceManager::myGameManager()) manager->Reset();
}

void PlaceholderBody::SetBody(LimbType f) {
  family = f;
  if (shape)
    if (auto* renderer = shape->GetComponent<Engine::MeshRenderer>()) renderer->SetColor(FamilyColor(f));
}
