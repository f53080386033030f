#pragma once
// The interface around the run: pre-game, in-game and end-game panels, the level's goal and the
// coin counters.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/monster/LimbType.h"

class GameUIManager : public Engine::Component {
 public:
  struct LimbGoal {
    ::LimbType LimbType = ::LimbType::Scorpio;
    /// The family's icon.
    Engine::Ref<Engine::Image> Image;
  };

  std::vector<LimbGoal> LimbGoals;
  /// "Goal : " and the good family's name, written when a level is prepared.
  Engine::Ref<Engine::Text> limbGoal;
  Engine::Ref<Engine::GameObject> UI_Game;
  Engine::Ref<Engine::GameObject> UI_Pre_Game;
  Engine::Ref<Engine::GameObject> UI_EndGame;
  /// Optional: "Coins = " and this level's coins.
  Engine::Ref<Engine::Text> currentCoins;
  Engine::Ref<Engine::Text> TotalCoins;

  /// Level prepared: pre-game and in-game panels shown, end-game hidden, goal icons lit.
  void OnReloadLevel();
  /// Run started: the pre-game panel goes.
  void OnStartPlaying();
  /// Finish reached: in-game panel hidden, end-game panel shown.
  void OnReachEndGame();
  /// End screen shown: end-game panel hidden.
  void OnEndScreen();
  void SetGoalText(const std::string& text);

  void Update() override;
};
