/*
 * Keeps one table row per GameSound, holding its file name and volume, and every function here
 * goes through that table. LoadGameSounds registers each file under its row's name, and
 * PlayGameSound later asks the audio for that same name, so loading has to come first for anything
 * to be heard.
 */
#include "game/core/GameSound.h"

#include <iterator>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"

namespace {

struct SoundEntry {
  GameSound sound;
  const char* name;
  float volume;
};

// Loud enough to confirm by ear, the frequent ones softer; the music stays under everything.
constexpr SoundEntry kSounds[] = {
    {GameSound::GoodPickup, "pickup_good", 0.7f},
    {GameSound::BadPickup, "pickup_bad", 0.7f},
    {GameSound::GoodDoor, "door_good", 0.8f},
    {GameSound::BadDoor, "door_bad", 0.8f},
    {GameSound::Coin, "coin", 0.5f},
    {GameSound::LimbGrown, "limb_grown", 0.8f},
    {GameSound::FightStart, "fight_start", 0.9f},
    {GameSound::Hit, "hit", 0.8f},
    {GameSound::Win, "win", 0.9f},
    {GameSound::Lose, "lose", 0.9f},
    {GameSound::WallBreak, "wall_break", 0.8f},
    {GameSound::CoinBanked, "coin_bank", 0.4f},
    {GameSound::Claim, "claim", 0.8f},
    {GameSound::Music, "music", 0.25f},
};

// Checks the count only: Music is value 13, so 14 rows are needed. Entry indexes by enum value, so
// a row must also stand at its sound's position, and Music must remain the last value.
static_assert(std::size(kSounds) == static_cast<std::size_t>(GameSound::Music) + 1, "one entry per sound, in order");

const SoundEntry& Entry(GameSound sound) { return kSounds[static_cast<int>(sound)]; }

}  // namespace

const char* GameSoundName(GameSound sound) { return Entry(sound).name; }

float GameSoundVolume(GameSound sound) { return Entry(sound).volume; }

void PlayGameSound(GameSound sound, float pitch) {
  Engine::Audio* audio = Engine::Runtime::Current().FindService<Engine::Audio>();
  const SoundEntry& entry = Entry(sound);
  // No audio service or an unloaded name ends here silently.
  if (!audio || !audio->Has(entry.name)) return;
  audio->Play(entry.name, entry.volume, pitch);
}

void LoadGameSounds(const std::filesystem::path& folder) {
  Engine::Audio& audio = Engine::Audio::Current();
  for (const SoundEntry& entry : kSounds) audio.Load(entry.name, folder / (std::string(entry.name) + ".wav"));
}
