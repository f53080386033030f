#pragma once
// The end screen: the win or the loss, then after a pause the button that claims the level's coins
// times the multiplier (they fly from the beaten monster to the coin counter) or, with nothing to
// claim, continues; the next level is prepared once the coins are banked.

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/flow/CoinCollectFx.h"

class Level;

class EndScreenBehaviour : public Engine::Component {
 public:
  /// Content shown after a win, and after a loss.
  Engine::Ref<Engine::GameObject> WinScreen;
  Engine::Ref<Engine::GameObject> LoseScreen;
  /// The claim / continue button (a Button on it is wired to Continue) and its label.
  Engine::Ref<Engine::GameObject> ButtonContinue;
  Engine::Ref<Engine::Text> ButtonContinueText;
  /// The sum of the claim: the coins, the multiplier reached and their product ("9 × 3 = 27").
  Engine::Ref<Engine::Text> SumText;
  Engine::Ref<::CoinCollectFx> CoinCollectFx;
  bool _isWin = false;
  /// The fighters' bodies the coins start from: the enemy's after a win, the player's after a loss.
  Engine::Ref<Engine::Rigidbody> EnemyBody;
  Engine::Ref<Engine::Rigidbody> PlayerBody;
  /// Seconds before the button shows (3), and from the last coin to the next level (0.5).
  double secondsBeforeButton = 3.0;
  double secondsBeforeNextLevel = 0.5;

  /// Raised by Continue with the claim (CoinsThisLevel × CoinsMultiplier, 0 to continue).
  Engine::Signal<int> OnClaim;

  /// Shows the end screen for the level just decided, the button after secondsBeforeButton.
  virtual void EndLevel(bool isWin, const Level& level);
  /// The button: claims CoinsThisLevel × CoinsMultiplier, or goes on to the next level at once.
  void Continue();
  /// The claim's last coin arrived: the next level follows after secondsBeforeNextLevel.
  void OnCoinCollectEnd();

  /// "Claim " + the claim, or "Continue" when no coin was picked up.
  static std::string ButtonLabel(int coinsThisLevel, int multiplier);
  /// "9 × 3 = 27": the coins of the level times the multiplier reached; "" with no coin.
  static std::string SumLabel(int coinsThisLevel, int multiplier);

  void Start() override;
  void Update() override;

 private:
  Engine::Routine ShowButtonLater();
  Engine::Routine NextLevelLater();
  void HideAndReset();
  Engine::ScopedConnection _click;
};
