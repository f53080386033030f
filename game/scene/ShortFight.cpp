#include "game/scene/ShortFight.h"

#include "game/flow/GameUIManager.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

void ShortEndScreen::EndLevel(bool, const Level&) {
  if (GameUIManager* ui = ReferenceManager::gameUIManager()) ui->OnEndScreen();
  StartRoutine(NextLevelLater());
}

Engine::Routine ShortEndScreen::NextLevelLater() {
  co_await Engine::WaitForSeconds{secondsBeforeNextLevel};
  if (MyGameManager* manager = ReferenceManager::myGameManager()) manager->Reset();
}
