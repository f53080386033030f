#pragma once
// The flying coins of a claim: a pool of coins that burst out of a point in the world and fly to
// the interface's coin counter; every coin that arrives is banked.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class CoinCollectFx : public Engine::Component {
 public:
  /// At creation: the size of the pool (default 50). Before each flight: the coins claimed.
  int ParticleCoint = 50;
  /// One flying coin.
  Engine::Prefab DummyCoinTemplate;
  /// The pool, children of this object; it never grows.
  std::vector<Engine::Ref<Engine::GameObject>> _coins;
  /// The coin counter the coins fly to.
  Engine::Ref<Engine::RectTransform> BankUi;

  /// Fills the pool.
  void Awake() override;
  /// Hides the pool.
  void Start() override;
  /// Key S: a flight from the player with no completion.
  void Update() override;

  /// A flight from the player's root.
  void Collect(std::function<void()> completion);
  /// Banks `ParticleCoint` coins: as many coins as the pool holds fly from `start` to the counter,
  /// each banking one and the last to arrive the remainder, so the claim is banked exactly; then the
  /// store is saved and `completion` runs. With an empty pool the claim is banked at once. A claim
  /// of 0 or less starts nothing and never runs `completion`.
  void Collect(const glm::vec3& start, std::function<void()> completion);

  /// Coins of the current flight still in the air.
  int coinsInFlight() const;

 private:
  struct Flight {
    glm::vec3 end{0.0f};
    int claim = 0;
    int flying = 0;
    int arrived = 0;
    std::function<void()> completion;
  };
  glm::vec3 BankPoint() const;
  static void Bank(Flight& flight, int coins);

  std::shared_ptr<Flight> _flight;
};
