/*
 * Turns a DemoSound into one string that serves both as its key in the audio service and as the
 * stem of its .wav file, so loading and playing agree. Playing checks for the service and the key
 * first, and stays silent without them.
 */
#include "samples/template_sample/DemoSounds.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

const char* Name(DemoSound sound) {
  switch (sound) {
    case DemoSound::Tap:
      return "sample_tap";
    case DemoSound::WrongCube:
      return "sample_wrong";
    case DemoSound::Win:
      return "sample_win";
    case DemoSound::Lose:
      return "sample_lose";
  }
  return "sample_tap";
}

// LoadDemoSounds walks this list: an enumerator left out is not loaded by it.
constexpr DemoSound kAll[] = {DemoSound::Tap, DemoSound::WrongCube, DemoSound::Win, DemoSound::Lose};

}  // namespace

void PlayDemoSound(DemoSound sound) {
  Engine::Audio* audio = Engine::Runtime::Current().FindService<Engine::Audio>();
  if (audio && audio->Has(Name(sound))) audio->Play(Name(sound), 0.8f);
}

void LoadDemoSounds(const std::filesystem::path& folder) {
  Engine::Audio& audio = Engine::Audio::Current();
  for (DemoSound sound : kAll) audio.Load(Name(sound), folder / (std::string(Name(sound)) + ".wav"));
}

std::filesystem::path DemoSoundsFolder() { return std::filesystem::path(TEMPLATE_SAMPLE_ASSETS_DIR) / "sounds"; }

}  // namespace ORV::PrototypeTemplate::Demo
