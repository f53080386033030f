#pragma once
// The game's sound: clips loaded once under a name, played by name with a volume and a pitch,
// a looping music, a master volume and a mute. Nothing is heard until OpenOutput opens the sound
// card, which programs do once a window is open: a headless run or a test never loads SDL nor
// opens a device. Without an output, plays are only remembered (tests read them).
//
//   Audio& audio = Audio::Current();
//   audio.Load("coin", "assets/sounds/coin.wav");
//   audio.Play("coin", 0.8f, 1.05f);

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundClip.h"

namespace Engine {

class Runtime;

/// One sound asked for.
struct PlayedSound {
  std::string name;
  float volume = 1.0f;
  float pitch = 1.0f;
  double unscaledTime = 0.0;  // the runtime's unscaled clock
  bool heard = false;         // an output was open and not muted
  /// With an output open: seconds of output rendered before it, where the sound begins in what the
  /// card plays; else negative.
  double outputSeconds = -1.0;
};

/// The audio of one runtime (Runtime::Service<Audio>()), or a standalone one in tests.
class Audio {
 public:
  /// How many recent plays `played()` keeps.
  static constexpr std::size_t kPlayedKept = 512;

  Audio() = default;
  explicit Audio(Runtime& runtime) : _runtime(&runtime) {}
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  /// The current runtime's audio; raises std::logic_error when no runtime is current.
  static Audio& Current();

  /// Loads a WAV file under `name`, once: a name already loaded keeps its clip. A bad file raises
  /// AudioError naming it.
  void Load(const std::string& name, const std::filesystem::path& file);
  /// Keeps `clip` under `name` (replacing one of that name).
  void Add(const std::string& name, SoundClip clip);
  bool Has(const std::string& name) const { return _clips.count(name) != 0; }

  /// Plays the sound `name`: volume 0 to 1, pitch as a speed factor (see Mixer::Play), and writes
  /// a verbose log line with the unscaled time ("Audio: coin at 12.345 s …"). A name never loaded
  /// is logged once as a warning and otherwise ignored.
  void Play(const std::string& name, float volume = 1.0f, float pitch = 1.0f);
  /// Loops the sound `name` as music (kept while no output is open, started when one opens).
  void PlayMusic(const std::string& name, float volume = 1.0f);
  void StopMusic();

  void SetMasterVolume(float volume);
  float masterVolume() const { return _master; }
  void SetMuted(bool muted);
  bool muted() const { return _muted; }

  /// Opens the sound card (see AudioOutput::Open) once; later calls answer whether it is open.
  /// Without one the game plays silently, and one log line says why.
  bool OpenOutput(const AudioOutputFormat& format = {}, MixerLimits limits = {});
  /// Closes the sound card (the music is kept for a later OpenOutput).
  void CloseOutput();
  bool outputOpen() const { return _output != nullptr; }
  /// The SDL driver of the open output, else empty.
  std::string driver() const { return _output ? _output->driver() : std::string(); }

  /// The most recent plays (at most kPlayedKept), oldest first, and how many there were in all.
  const std::deque<PlayedSound>& played() const { return _played; }
  std::uint64_t playedCount() const { return _playedCount; }
  void ClearPlayed() { _played.clear(); }

 private:
  double Now() const;
  std::shared_ptr<const SoundClip> Find(const std::string& name);

  Runtime* _runtime = nullptr;
  std::map<std::string, std::shared_ptr<const SoundClip>> _clips;
  std::set<std::string> _unknownWarned;
  std::unique_ptr<AudioOutput> _output;
  bool _outputTried = false;
  struct Music {
    std::string name;
    float volume = 1.0f;
  };
  std::optional<Music> _music;
  float _master = 1.0f;
  bool _muted = false;
  std::deque<PlayedSound> _played;
  std::uint64_t _playedCount = 0;
};

}  // namespace Engine
