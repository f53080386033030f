/*
 * Pays out a claim of coins while showing them fly. Awake fills a pool of hidden coins, and
 * Collect sends them out in two tweened legs, a random burst and then the trip to the counter.
 * Each arrival goes through Bank, which adds to the total and, on the last one, saves and runs the
 * completion. A Flight shared by the tween callbacks keeps the count for one claim.
 */
#include "game/flow/CoinCollectFx.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/flow/Character.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"

void CoinCollectFx::Awake() {
  if (!DummyCoinTemplate) return;
  // ParticleCoint sizes the pool only here; later changes alter the claim, not the number of
  // pooled coins.
  for (int i = 0; i < ParticleCoint; ++i) {
    Engine::GameObject& coin = Engine::Instantiate(DummyCoinTemplate, &transform());
    coin.SetActive(false);
    _coins.emplace_back(&coin);
  }
}

void CoinCollectFx::Start() {
  for (const auto& coin : _coins)
    if (coin) coin->SetActive(false);
}

void CoinCollectFx::Update() {
  if (Engine::Input::GetKeyDown(Engine::KeyCode::S)) Collect(nullptr);
}

void CoinCollectFx::Collect(std::function<void()> completion) {
  Character* player = ReferenceManager::player();
  Collect(player ? player->transform().position() : transform().position(), std::move(completion));
}

glm::vec3 CoinCollectFx::BankPoint() const {
  glm::vec2 screen(0.0f);
  if (const Engine::RectTransform* bank = BankUi.Get()) screen = bank->screenRect().center();
  const Engine::Camera* camera = Engine::Camera::main();
  // The counter's screen centre is projected to depth 10, giving the coins a world position to fly
  // to. Without a main camera the raw screen coordinates are used.
  return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 10.0f}) : glm::vec3(screen, 10.0f);
}

void CoinCollectFx::Bank(Flight& flight, int coins) {
  MyGameManager* manager = ReferenceManager::myGameManager();
  if (manager) manager->AddCoinToTotal(coins);
  ++flight.arrived;
  // Saving and completion wait for the arrival that brings the count up to flying, so flying must
  // be at least 1.
  if (flight.arrived < flight.flying) return;
  // The claim is banked in full: keep it should the game be closed before the next level ends.
  if (manager) manager->SaveProgress();
  if (flight.completion) flight.completion();
}

void CoinCollectFx::Collect(const glm::vec3& start, std::function<void()> completion) {
  auto flight = std::make_shared<Flight>();
  flight->end = BankPoint();
  flight->claim = ParticleCoint;
  // A claim of 120 with 50 pooled coins flies 50: 49 bank 1 each and the last banks 71. A claim of
  // 20 flies only 20.
  flight->flying = std::min(static_cast<int>(_coins.size()), ParticleCoint);
  flight->completion = std::move(completion);
  if (flight->claim <= 0) return;
  _flight = flight;
  if (flight->flying <= 0) {
    // Nothing can fly: bank the claim at once rather than leave the end screen waiting for ever.
    flight->flying = 1;
    // With flying set to 1, this single call counts as the last arrival, so it also saves and runs
    // the completion.
    Bank(*flight, flight->claim);
    return;
  }
  Engine::Sequence& sequence = Engine::Tweens::NewSequence();
  for (int i = 0; i < flight->flying; ++i) {
    Engine::GameObject* coin = _coins[static_cast<size_t>(i)].Get();
    if (!coin) {
      Bank(*flight, 1);  // a coin destroyed under the pool still banks its share
      continue;
    }
    const float t1 = Engine::Random::Range(0.25f, 0.75f);
    const float t2 = Engine::Random::Range(0.25f, 0.75f);
    const glm::vec3 dir = Engine::Random::insideUnitSphere();
    const float dist = Engine::Random::Range(1.5f, 3.0f);
    Engine::Transform& t = coin->transform();
    t.SetLocalRotation(Engine::Random::rotation());
    t.SetPosition(start);
    coin->SetActive(true);
    t.SetLocalScale(glm::vec3(1.0f));
    // The absolute value keeps the burst from going below the start: a y of -0.5 at distance 2
    // rises by 1.
    const glm::vec3 burst = start + glm::vec3(dir.x * dist, std::abs(dir.y * dist), dir.z * dist);
    Engine::Ref<Engine::GameObject> ref(coin);
    Engine::Tween& firstLeg = Engine::Tweens::Move(t, burst, t1);
    // The callbacks hold a Ref because the coin may be destroyed before they run, and a shared
    // Flight so the count outlives Collect. The second leg takes 0.25 to 0.75 seconds, like the
    // first.
    firstLeg.OnComplete([flight, ref, t2] {
      Engine::GameObject* c = ref.Get();
      if (!c) return;
      Engine::Tweens::Move(c->transform(), flight->end, 1.0f - t2).OnComplete([flight, ref] {
        if (Engine::GameObject* arrived = ref.Get()) Engine::Tweens::Scale(arrived->transform(), 0.0f, 0.1f);
        // Worked out before Bank raises arrived, hence the + 1.
        const bool last = flight->arrived + 1 == flight->flying;
        Bank(*flight, last ? flight->claim - (flight->flying - 1) : 1);
      });
    });
    sequence.Insert(0.0f, firstLeg);
  }
}

int CoinCollectFx::coinsInFlight() const { return _flight ? _flight->flying - _flight->arrived : 0; }
