/*
 * Turns changes in the game into sounds without the game calling this class. State changes and
 * claims arrive through subscriptions, while coins, limbs and healths are compared each frame in
 * Poll with the marks left by the frame before. OnState renews the limb and health marks and the
 * wall listeners as a level moves on. The manager is held by reference and must outlive this
 * object.
 */
#include "game/flow/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/breakable/Breakable.h"
#include "engine/core/Runtime.h"
#include "game/fight/FightManager.h"
#include "game/flow/Character.h"
#include "game/flow/EndScreenBehaviour.h"
#include "game/flow/MyGameManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/monster/MonsterApearenceBehaviour.h"
#include "game/track/BreakableWallBehaviour.h"

namespace {

using State = MyGameManager::GameState;

// Grown legs and arms together; 0 while there is no player or no monster.
std::size_t GrownLimbs() {
  const Character* player = ReferenceManager::player();
  const MonsterApearenceBehaviour* monster = player ? player->MonsterApearenceBehaviour.Get() : nullptr;
  return monster ? monster->fullyGrowedLegs.size() + monster->fullyGrowedArms.size() : 0;
}

}  // namespace

std::filesystem::path GameSounds::DefaultFolder() {
  // An environment variable that is set but empty counts as unset and falls through to the
  // built-in folder.
  if (const char* env = std::getenv("MONSTER_RUN_ASSETS"); env && *env) return std::filesystem::path(env) / "sounds";
  return std::filesystem::path(MONSTER_RUN_ASSETS_DIR) / "sounds";
}

float GameSounds::WallPitch(int multiplier) {
  // Multipliers outside 1 to 13 take the nearest end. Multiplier 5 is step 4, or 6 semitones,
  // giving a pitch of about 1.41; 13 gives about 2.83.
  const int step = std::clamp(multiplier, 1, 13) - 1;
  return std::pow(2.0f, 1.5f * static_cast<float>(step) / 12.0f);
}

float GameSounds::HitPitch(std::uint64_t n) {
  // Golden-ratio steps spread the pitches evenly and never repeat one.
  const double spread = std::fmod(static_cast<double>(n) * 0.6180339887498949, 1.0);
  // Maps the spread from 0–1 to 0.94–1.06: n = 1 gives about 1.014 and n = 2 about 0.968.
  return static_cast<float>(0.94 + 0.12 * spread);
}

GameSounds::GameSounds(MyGameManager& manager, EndScreenBehaviour* screen) : _manager(manager) {
  _states = manager.OnStateChanged.Subscribe([this](State state) { OnState(static_cast<int>(state)); });
  if (screen) _claims = screen->OnClaim.Connect([](int) { PlayGameSound(GameSound::Claim); });
  // After the tweens and animations, so coins that arrive this frame are counted this frame.
  _frames = Engine::Runtime::Current().AddSystem(Engine::FrameSystem::Cues, [this] { Poll(); });
  // Starting from the present counts keeps the first Poll from sounding coins that were already
  // there, such as an earlier total.
  _coins = manager.CoinsThisLevel;
  _banked = manager.TotalCoins;
}

void GameSounds::StartMusic() {
  Engine::Audio* audio = Engine::Runtime::Current().FindService<Engine::Audio>();
  const char* music = GameSoundName(GameSound::Music);
  if (audio && audio->Has(music)) audio->PlayMusic(music, GameSoundVolume(GameSound::Music));
}

// Takes an int because the header only forward-declares MyGameManager and so cannot name its
// nested state type.
void GameSounds::OnState(int value) {
  switch (static_cast<State>(value)) {
    case State::PreGame:
      // Drops the last fight's wall listeners and takes the limbs the monster has now as the
      // baseline, so they are not heard as new growth.
      _walls.clear();
      _limbs = GrownLimbs();
      break;
    case State::Game:
      break;
    case State::EndGame:
      PlayGameSound(GameSound::FightStart);
      if (const FightManager* fight = ReferenceManager::fightManager()) {
        // Poll leaves the healths alone before the fight, so the marks are set here; otherwise its
        // first comparison would use old values.
        _playerHealth = fight->PlayerHealth;
        _enemyHealth = fight->IaHealth;
      }
      WatchWalls();
      break;
    case State::EndScreen:
      PlayGameSound(_manager.LevelWon ? GameSound::Win : GameSound::Lose);
      break;
  }
}

void GameSounds::WatchWalls() {
  // Clearing first releases earlier connections, so a wall watched twice still sounds once per
  // break.
  _walls.clear();
  for (BreakableWallBehaviour* wall :
       Engine::Runtime::Current().scene().FindObjectsOfType<BreakableWallBehaviour>(true)) {
    Engine::Breakable* body = wall->BreakableBody.Get();
    if (!body) continue;
    // Worked out now and copied into the listener, which then needs no pointer to the wall.
    const float pitch = WallPitch(wall->Multiplier);
    _walls.emplace_back(
        body->AddBrokenListener([pitch](Engine::Breakable&) { PlayGameSound(GameSound::WallBreak, pitch); }));
  }
}

// Compares totals, not events: three coins picked up in one frame make one sound.
void GameSounds::Poll() {
  // Counters that go down (a new level, a reset fight) only move the mark.
  if (_manager.CoinsThisLevel > _coins) PlayGameSound(GameSound::Coin);
  _coins = _manager.CoinsThisLevel;
  if (_manager.TotalCoins > _banked) PlayGameSound(GameSound::CoinBanked);
  _banked = _manager.TotalCoins;
  const std::size_t limbs = GrownLimbs();
  if (limbs > _limbs) PlayGameSound(GameSound::LimbGrown);
  _limbs = limbs;
  // Healths are still followed on the end screen, so a blow that lands in the frame the fight is
  // decided is heard.
  if (_manager.state() != State::EndGame && _manager.state() != State::EndScreen) return;
  const FightManager* fight = ReferenceManager::fightManager();
  if (!fight) return;
  // Both fighters share one hit counter, so blows following each other differ in pitch whichever
  // side they land on.
  if (fight->PlayerHealth < _playerHealth) PlayGameSound(GameSound::Hit, HitPitch(++_hits));
  if (fight->IaHealth < _enemyHealth) PlayGameSound(GameSound::Hit, HitPitch(++_hits));
  _playerHealth = fight->PlayerHealth;
  _enemyHealth = fight->IaHealth;
}
