/*
 * Runs the fight as a loop of attack starts and landed blows. Update acts in the end-game state,
 * turning taps and an expiring timer into StartAttack calls on the fighters; no health changes at
 * that point. Damage comes later, when a fighter reports its blow through OnAttackLand, which
 * lowers the other side's health, redraws the bars and calls OnWin or OnFail once that health is
 * at or below 0. Those two fling the loser's body and then tell the game manager. StartFight has
 * to run before a fight, since it resets the timer and both healths.
 */
#include "game/fight/FightManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/spline/SplineFollower.h"
#include "game/core/IGameRegistry.h"
#include "game/fight/FightLinks.h"
#include "game/fight/FloatingTextBehaviour.h"
#include "game/fight/MonsterFightBehaviour.h"
#include "game/fight/TapPrompt.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/monster/MonsterLinks.h"
#include "game/monster/RandomMonsterGenerator.h"
#include "game/monster/SuccessGaugeBehaviour.h"

namespace {

using State = IGameManager::GameState;

// Null when there is no player or it has no fighter, so callers test the result.
MonsterFightBehaviour* PlayerFighter() {
  const IFightPlayer* player = IGameRegistry::PlayerAs<IFightPlayer>();
  return player ? player->fighter() : nullptr;
}

void Play(Engine::HapticPreset preset) { Engine::Haptics::Current().PlayPreset(preset); }

// Truncation toward zero to a 32-bit integer; a designer value beyond its range is held at the
// range's end (and NaN reads as 0) rather than left to an undefined conversion.
int TruncateDamage(float value) {
  if (std::isnan(value)) return 0;
  // The bound is 2^31 - 128, the largest float below 2^31, so whatever passes both tests fits an
  // int. Inside the range 12.9 gives 12 and -12.9 gives -12.
  if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

glm::vec3 FightManager::DefeatImpulse(glm::vec2 killDirection, const glm::vec3& forward, const glm::vec3& up,
                                      float strength) {
  // The direction must not be zero, as normalising it would divide by zero; ParseFightSettings
  // rejects [0, 0]. With (1, 1) and strength 40 the loser gets about 28.3 upward and 28.3
  // backward.
  const glm::vec2 k = glm::normalize(killDirection);
  return glm::normalize(up * k.y - forward * k.x) * strength;
}

float FightManager::GaugeProgress() const {
  const SuccessGaugeBehaviour* gauge = FindSuccessGauge();
  // Without a gauge the damage and force curves are read at progress 0.
  return gauge ? gauge->Progress : 0.0f;
}

void FightManager::OnRefreshLevel() {
  if (RandomMonsterGenerator* enemy = IaMonster.Get()) enemy->Reset();
  // A fight flings the player's body as a dynamic one; the next run's follower moves it again.
  if (MonsterFightBehaviour* fighter = PlayerFighter())
    if (Engine::Rigidbody* body = fighter->Rigidbody.Get()) {
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
      // Being kinematic again also matters for the next fight: MakeFighterBodyDynamic makes the
      // colliders solid and clears the speed just when it finds a kinematic body.
      body->SetIsKinematic(true);
    }
  PlayerHealth = 100.0f;
  IaHealth = 100.0f;
  RefreshVisuals();
  if (::TapPrompt* prompt = TapPrompt.Get()) prompt->Hide();
}

void FightManager::StartFight() {
  // Starting from a full cooldown gives the player that long before the enemy's first swing.
  iaAttackTimer = IaAttackCooldown;
  if (MonsterFightBehaviour* fighter = PlayerFighter()) fighter->ForgetStance();
  if (RandomMonsterGenerator* enemy = IaMonster.Get())
    if (MonsterFightBehaviour* fighter = enemy->MonsterFightBehaviour.Get()) fighter->ForgetStance();
  PlayerHealth = 100.0f;
  IaHealth = 100.0f;
  if (::TapPrompt* prompt = TapPrompt.Get()) prompt->Show();
}

void FightManager::OnAttackLand(bool isPlayer) {
  if (isPlayer)
    PlayerAttackLand();
  else
    IaAttackLand();
}

void FightManager::Update() {
  // Debug key: shows a sample number over the player. It sits before the state test, so it works
  // outside the fight too.
  if (Engine::Input::GetKeyDown(Engine::KeyCode::H))
    if (const IPlayer* player = IGameRegistry::FindPlayer())
      FloatingTextBehaviour::Instantiate(player->root().position() + glm::vec3(0, 2, 0), "-10", 0.5f, 10.0f,
                                         Engine::Color(1, 0, 0, 1), 10.0f, 5.0f);
  const IGameManager* manager = IGameRegistry::FindGameManager();
  if (!manager || manager->state() != State::EndGame) return;
  if (TappedThisFrame()) PlayerAttack();
  iaAttackTimer -= static_cast<float>(Engine::Time::deltaTime());
  if (iaAttackTimer <= 0) {
    // Adding the cooldown instead of assigning it keeps the overshoot, so the rhythm doesn't drift
    // with the frame rate: a timer at -0.02 restarts at 1.18, not 1.2. One attack at most starts
    // per frame.
    iaAttackTimer += IaAttackCooldown;
    IaAttack();
  }
}

bool FightManager::TappedThisFrame() {
  if (Engine::Input::GetMouseButtonDown(0)) return true;
  const int touches = Engine::Input::touchCount();
  // Returns at the first new touch, so two fingers landing in the same frame start one attack.
  for (int i = 0; i < touches; ++i)
    if (Engine::Input::GetTouch(i).phase == Engine::TouchPhase::Began) return true;
  return false;
}

void FightManager::PlayerAttack() {
  if (::TapPrompt* prompt = TapPrompt.Get()) prompt->Hide();
  Play(Engine::HapticPreset::LightImpact);
  if (MonsterFightBehaviour* fighter = PlayerFighter()) fighter->StartAttack();
}

void FightManager::IaAttack() {
  if (RandomMonsterGenerator* enemy = IaMonster.Get())
    if (MonsterFightBehaviour* fighter = enemy->MonsterFightBehaviour.Get()) fighter->StartAttack();
}

void FightManager::PlayerAttackLand() {
  // The gauge is read when the blow lands, not at the tap. The truncated value is both shown and
  // subtracted: on a line from 10 to 40, progress 0.55 gives 26.5 and costs the enemy 26.
  const int damage = TruncateDamage(MaxPlayerAttackDamage.Evaluate(GaugeProgress()));
  if (RandomMonsterGenerator* enemy = IaMonster.Get())
    if (MonsterFightBehaviour* fighter = enemy->MonsterFightBehaviour.Get()) fighter->OnTakeDamage(damage);
  IaHealth -= static_cast<float>(damage);
  // Redrawn before the outcome, so the bar already shows the final blow when OnWin runs.
  RefreshVisuals();
  if (IaHealth <= 0) OnWin();
}

void FightManager::IaAttackLand() {
  if (MonsterFightBehaviour* fighter = PlayerFighter()) fighter->OnTakeDamage(TruncateDamage(IaAttackDamage));
  // Health loses the untruncated value, unlike the number shown: at 12.5 the label reads -12, yet
  // eight blows empty 100.
  PlayerHealth -= IaAttackDamage;
  RefreshVisuals();
  if (PlayerHealth <= 0) OnFail();
}

void FightManager::RefreshVisuals() {
  if (Engine::Image* bar = IaHealthBar.Get()) bar->SetFillAmount(IaHealth / 100.0f);
  if (Engine::Image* bar = PlayerHealthBar.Get()) bar->SetFillAmount(PlayerHealth / 100.0f);
}

void FightManager::OnWin() {
  Play(Engine::HapticPreset::Success);
  if (RandomMonsterGenerator* enemy = IaMonster.Get()) {
    if (Engine::LegStepper* stepper = enemy->Stepper.Get()) stepper->SetEnabled(false);
    if (Engine::Rigidbody* body = enemy->Rigidbody.Get()) {
      // The fling's axes come from the enemy's target when it has one, otherwise from the body
      // itself.
      const Engine::Transform& frame = enemy->target ? enemy->target->transform() : body->transform();
      // Must come before AddForce: a kinematic body doesn't respond to forces, and the switch to
      // dynamic clears the velocity.
      MakeFighterBodyDynamic(*body);
      body->AddForce(
          DefeatImpulse(KillDirection, frame.forward(), frame.up(), KillForceByProgress.Evaluate(GaugeProgress())),
          Engine::ForceMode::Impulse);
    }
  }
  if (IGameManager* manager = IGameRegistry::FindGameManager()) manager->Success();
}

void FightManager::OnFail() {
  Play(Engine::HapticPreset::Failure);
  if (const IPlayer* player = IGameRegistry::FindPlayer()) {
    if (Engine::Collider* collider = player->collider()) collider->SetIsTrigger(false);
    // The player is reached through separate interfaces; if it lacks one of them the cast gives
    // null and just that part of the defeat is skipped.
    const auto* monsterPlayer = dynamic_cast<const IMonsterPlayer*>(player);
    if (::MonsterApearenceBehaviour* monster = monsterPlayer ? monsterPlayer->monster() : nullptr)
      if (Engine::LegStepper* stepper = monster->LocomotionStepper.Get()) stepper->SetEnabled(false);
    const auto* fightPlayer = dynamic_cast<const IFightPlayer*>(player);
    MonsterFightBehaviour* fighter = fightPlayer ? fightPlayer->fighter() : nullptr;
    Engine::Rigidbody* body = fighter ? fighter->Rigidbody.Get() : nullptr;
    if (body && player->follower()) {
      // Backward is measured against the follower, not the body. Without a follower there is no
      // fling, but the manager is still told of the failure.
      const Engine::Transform& frame = player->follower()->transform();
      MakeFighterBodyDynamic(*body);
      body->AddForce(
          DefeatImpulse(KillDirection, frame.forward(), frame.up(), PlayerillForceByProgress.Evaluate(GaugeProgress())),
          Engine::ForceMode::Impulse);
    }
  }
  if (IGameManager* manager = IGameRegistry::FindGameManager()) manager->Fail();
}

void FightManager::DebugWin() {
  if (!Engine::Application::isPlaying()) return;
  // The state is forced first so that the outcome is reported from the end-game state. Healths and
  // bars stay as they are.
  if (IGameManager* manager = IGameRegistry::FindGameManager()) manager->ForceState(State::EndGame);
  OnWin();
}

void FightManager::DebugLose() {
  if (!Engine::Application::isPlaying()) return;
  if (IGameManager* manager = IGameRegistry::FindGameManager()) manager->ForceState(State::EndGame);
  OnFail();
}
