#pragma once
// The end screen the game shows until the real one exists: it prepares the next level shortly after
// the fight is decided.

#include "engine/core/Routine.h"
#include "game/flow/EndScreenBehaviour.h"

class ShortEndScreen : public EndScreenBehaviour {
 public:
  double secondsBeforeNextLevel = 0.5;
  void EndLevel(bool isWin, const Level& level) override;

 private:
  Engine::Routine NextLevelLater();
};
