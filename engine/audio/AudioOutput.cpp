/*
 * Plays a Mixer through an SDL audio device, with SDL's functions bound at run time.
 * AudioOutput::Open gives up early on a machine without sound, then loads the library, starts the
 * audio subsystem, opens the device and unpauses it. From then on SDL calls Callback on its own
 * thread to render, and other threads change the mixer through Locked. A _device of 0 means that
 * no device is open: Locked then takes no lock and the destructor has nothing to close.
 */
#include "engine/audio/AudioOutput.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/DynamicLibrary.h"

namespace Engine {
namespace {

constexpr const char* kSdlName = "libSDL2-2.0.so.0";

// The few SDL functions sound needs, opened once per process (the same library the window opens;
// the loader hands both the one copy).
struct SdlAudio {
  // The types come from SDL's header, so calls through the table are checked by the compiler;
  // decltype does not evaluate its operand, so this needs no linking to SDL.
  decltype(&::SDL_InitSubSystem) InitSubSystem;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem;
  decltype(&::SDL_GetError) GetError;
  decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&::SDL_LockAudioDevice) LockAudioDevice;
  decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
};

struct Loaded {
  SdlAudio table{};
  bool ok = false;
  std::string error;
};

Loaded Open() {
  Loaded loaded;
  void* sdl = DynamicLibrary::Open(kSdlName, loaded.error);  // never closed: SDL keeps process-wide state
  if (sdl == nullptr) return loaded;
  SdlAudio& t = loaded.table;
  auto bind = [&](const char* symbol, auto& into) {
    return DynamicLibrary::Bind(sdl, kSdlName, symbol, into, loaded.error);
  };
  // The chain stops at the first symbol that cannot be bound, which leaves the later pointers
  // null. The table may be used only when ok is true.
  loaded.ok = bind("SDL_InitSubSystem", t.InitSubSystem) && bind("SDL_QuitSubSystem", t.QuitSubSystem) &&
              bind("SDL_GetError", t.GetError) && bind("SDL_GetCurrentAudioDriver", t.GetCurrentAudioDriver) &&
              bind("SDL_OpenAudioDevice", t.OpenAudioDevice) && bind("SDL_PauseAudioDevice", t.PauseAudioDevice) &&
              bind("SDL_LockAudioDevice", t.LockAudioDevice) && bind("SDL_UnlockAudioDevice", t.UnlockAudioDevice) &&
              bind("SDL_CloseAudioDevice", t.CloseAudioDevice);
  return loaded;
}

const Loaded& Library() {
  // Initialised once, even when several threads ask at the same time. A failure is kept as well
  // and not retried in this process.
  static const Loaded loaded = Open();
  return loaded;
}

// A machine with no sound hardware and no sound server, when SDL was not told a driver: asking SDL
// would only have its ALSA backend print a screenful of errors before failing.
bool NothingToPlayOn() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value != nullptr && *value != '\0';
  };
  if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return false;
  // With an error code exists() does not throw; a path that cannot be examined counts as absent.
  std::error_code ignored;
  if (std::filesystem::exists("/dev/snd", ignored)) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime == nullptr || !std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", ignored);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(const AudioOutputFormat& format, MixerLimits limits,
                                               std::string& error) {
  if (NothingToPlayOn()) {
    error = "no sound hardware: no /dev/snd and no sound server";
    return nullptr;
  }
  const Loaded& sdl = Library();
  if (!sdl.ok) {
    error = sdl.error;
    return nullptr;
  }
  const SdlAudio& t = sdl.table;
  if (t.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = t.GetError();
    return nullptr;
  }
  const char* driver = t.GetCurrentAudioDriver();
  // Created before the device because SDL needs its address as userdata. The device number stays 0
  // until opening succeeds, so on failure the destructor does not quit the subsystem a second
  // time.
  std::unique_ptr<AudioOutput> output(new AudioOutput(0, format, limits, driver ? driver : "?"));
  SDL_AudioSpec want{};
  want.freq = format.rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = static_cast<Uint16>(format.bufferFrames);
  want.callback = &AudioOutput::Callback;
  want.userdata = output.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to what the device wants, so the mixer's format holds.
  const SDL_AudioDeviceID device = t.OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    // Copied before the subsystem is shut down, which could change SDL's error text.
    error = t.GetError();
    t.QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  output->_device = device;
  // SDL opens devices paused; the callback starts to ask for sound here, once the object is
  // complete.
  t.PauseAudioDevice(device, 0);
  return output;
}

AudioOutput::AudioOutput(std::uint32_t device, const AudioOutputFormat& format, MixerLimits limits, std::string driver)
    : _device(device), _mixer(format.rate, format.channels, limits), _driver(std::move(driver)) {}

AudioOutput::~AudioOutput() {
  if (_device == 0) return;
  const SdlAudio& t = Library().table;
  // Closing comes before the members are destroyed, so the callback cannot reach a dead mixer.
  t.CloseAudioDevice(_device);  // waits for the callback to return
  t.QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Locked(const std::function<void(Mixer&)>& change) {
  if (_device == 0) {
    change(_mixer);
    return;
  }
  const SdlAudio& t = Library().table;
  t.LockAudioDevice(_device);
  try {
    change(_mixer);
  } catch (...) {
    // Without this an exception from change would leave the device locked and the sound thread
    // waiting forever.
    t.UnlockAudioDevice(_device);
    throw;
  }
  t.UnlockAudioDevice(_device);
}

void AudioOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  // SDL counts bytes and the mixer counts frames: 4096 bytes of 16-bit stereo are 2048 samples, or
  // 1024 frames. No lock is taken here, as SDL holds the device's lock during the callback.
  const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / output->_mixer.channels();
  output->_mixer.Render(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace Engine
