#pragma once
// What the game flow asks of the end screen that claims the level's coins.

#include "engine/core/Component.h"

class Level;

class EndScreenBehaviour : public Engine::Component {
 public:
  /// Shows the end screen for the level just decided.
  virtual void EndLevel(bool isWin, const Level& level) = 0;
};
