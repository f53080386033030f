#pragma once
// The interface around the run: pre-game, in-game and end-game panels, the level's number and
// name, the level's goal (its family's icon and name side by side, centred), this level's coins and
// the banked total, the drag tutorial on the first level. The canvas is laid out by the shorter
// side of the screen, so a portrait phone and a landscape window show the same HUD.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/LimbType.h"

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

  /// Optional: "Level 3 · Choose a door" on the in-game panel, and the waiting screen's "Level 3"
  /// with the name under it.
  Engine::Ref<Engine::Text> levelTitle;
  Engine::Ref<Engine::Text> levelBanner;
  Engine::Ref<Engine::Text> levelBannerName;
  /// Optional: the hand that shows the drag on the first level, swinging about where it is placed.
  Engine::Ref<Engine::RectTransform> tutorialHand;
  /// Canvas units the hand swings to either side, and swings a second.
  float tutorialSwing = 160.0f;
  float tutorialSwingsPerSecond = 0.6f;
  /// Optional: the canvas laid out by the shorter side of the screen (its reference resolution's
  /// width is that side's length in canvas units).
  Engine::Ref<Engine::Canvas> Canvas;
  /// The widest the goal row (icon, gap and text) may be, in canvas units; a longer name is drawn
  /// smaller.
  float goalRowMaxWidth = 1000.0f;
  float goalIconGap = 16.0f;

  /// Level prepared: pre-game and in-game panels shown, end-game hidden, goal icons lit.
  void OnReloadLevel();
  /// Run started: the pre-game panel goes.
  void OnStartPlaying();
  /// Finish reached: in-game panel hidden, end-game panel shown.
  void OnReachEndGame();
  /// End screen shown: end-game panel hidden.
  void OnEndScreen();
  /// The goal text; the goal row (icon and text) is centred again around it.
  void SetGoalText(const std::string& text);
  /// The level's number (1 for the first level played) and name; the tutorial hand shows on level 1.
  void SetLevel(int number, const std::string& name);

  /// The width a line of text takes at `fontSize`, as the HUD's font draws it (a little wider than
  /// its average glyph, so that what is laid out by it fits).
  static float TextWidth(const std::string& text, float fontSize);
  /// "Level 3 · Choose a door" ("Level 3" without a name).
  static std::string LevelTitle(int number, const std::string& name);

  void Start() override;
  void Update() override;

 private:
  void FitCanvas();
  void LayoutGoalRow();
  int _levelNumber = 0;
  float _goalFontSize = 0.0f;
  float _handX = 0.0f;
  bool _handPlaced = false;
};
