#pragma once
// Stand-ins for the parts of the game still to come: the fight, the end screen, the monster's
// composition and its body. They keep the level loop turning: a fight is won a moment after it
// starts, and the end screen prepares the next level.

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/Roles.h"

class PlaceholderFightManager : public FightManager {
 public:
  /// Seconds from the start of the fight to the win.
  double fightSeconds = 1.0;
  int refreshCount = 0;
  void OnRefreshLevel() override { ++refreshCount; }
  void StartFight() override;

 private:
  Engine::Routine WinLater();
};

class PlaceholderEndScreen : public EndScreenBehaviour {
 public:
  double secondsBeforeNextLevel = 0.5;
  void EndLevel(bool isWin, const Level& level) override;

 private:
  Engine::Routine NextLevelLater();
};

class PlaceholderMonster : public MonsterApearenceBehaviour {
 public:
  /// Fully grown good legs at every reset.
  int startingLegs = 2;
  void Reset() override {}
  std::size_t FullyGrownLegCount() const override { return static_cast<std::size_t>(startingLegs); }
};

class PlaceholderBody : public BodyManager {
 public:
  std::optional<LimbType> family;
  /// The shape whose colour shows the family (optional).
  Engine::Ref<Engine::GameObject> shape;
  void SetBody(LimbType f) override;
};
