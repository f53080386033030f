#pragma once
// A recorded run of monster-run: what made it (the seed, the designer data's hashes, the save file it
// started from, the options that change play) and every frame's input and length, so that a replay
// of the file repeats the run frame for frame and ends in the same state. A bug report is a file.
//
// The file is text: a header line, one line per frame, an end line.
//   monster-run-recording 1 seed=2024 data=<hash> files=chunks.json:<hash>,... bot=0 skill=- save=<hex>
//   <frame length, hex float> <pointer flags> <x> <y> [s=W,H,DPI] [kd=..] [kh=..] [ku=..] [t=..] [x=<hex>]
//   end frames=N hash=<final state> save=<hex> check=<hash of every byte before it>
// Hashes are 16 hex digits; texts (the save files, typed text) are hex so that no byte breaks a line;
// "-" stands for an absent value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/app/Presenter.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"

class LevelReport;
struct GameSceneParts;

/// A recording that cannot be played: damaged, truncated, of another version, or made on other
/// designer data. The message says which and names the file.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One designer-data file and the hash of its bytes.
struct DataFileHash {
  std::string file;  // its name inside the assets folder
  std::uint64_t hash = 0;
  friend bool operator==(const DataFileHash&, const DataFileHash&) = default;
};

/// The hashes of the designer data a run is made of: every .json file in `folder`, by name.
/// Raises RecordingError when a file cannot be read.
std::vector<DataFileHash> HashDesignerData(const std::filesystem::path& folder);
/// One hash over all of them.
std::uint64_t CombinedHash(const std::vector<DataFileHash>& files);
/// "" when both are the same data; else what differs, file by file ("levels.json differs,
/// extra.json is not in the recording").
std::string DataDifference(const std::vector<DataFileHash>& recorded, const std::vector<DataFileHash>& here);

/// What a run starts from, besides its input.
struct RecordingHeader {
  std::uint64_t seed = 1;
  std::vector<DataFileHash> data;
  /// The steering and fight bots played (the game's --bot, or headless).
  bool bot = false;
  std::optional<float> botSkill;
  /// The save file's text when the run began; absent when there was none.
  std::optional<std::string> startSave;
};

struct RecordedFrame {
  /// The frame's length in seconds, as the frame driver gave it.
  double delta = 0;
  int screenWidth = 0, screenHeight = 0;
  float screenDpi = 0;
  Engine::InputFrame input;
};

/// How the recorded run ended.
struct RecordingEnd {
  std::uint64_t stateHash = 0;
  std::optional<std::string> save;
};

struct Recording {
  static constexpr int Version = 1;
  /// The most frames a file may hold: 18 hours at 60 frames a second. A longer file is refused
  /// before its frames are read (each frame takes a few hundred bytes of memory).
  static constexpr std::size_t MostFrames = 4'000'000;
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
  RecordingEnd end;

  std::string Write() const;
  /// Reads what Write wrote; anything else (another version, a damaged or truncated file) raises
  /// RecordingError naming `name` and, where it can, the line.
  static Recording Read(const std::string& text, const std::string& name);
  /// Reads the file at `path` (at most 256 MiB); raises RecordingError.
  static Recording Load(const std::filesystem::path& path);
};

/// The state a run ends in, as one hash: the save file, the banked and level coins, the multiplier,
/// the frame count, where the player and the enemy stand and the levels won and lost. Reals are
/// rounded to a thousandth, so the hash speaks of where things are, not of a float's last bits.
std::uint64_t GameStateHash(const GameSceneParts& parts, const LevelReport& report, const std::string& saveText);

/// The save file's text in the current runtime's data folder; absent when there is none.
std::optional<std::string> ReadSaveFile();
/// Writes `text` (the save file a replay is about to replace) beside the save file, under the next
/// free "<save>.before-replay[.N]" name, and returns that path; raises FileError.
std::filesystem::path KeepSaveFileAside(const std::string& text);
/// Puts `text` in place of the save file in the current runtime's data folder (absent: removes it).
void PutSaveFile(const std::optional<std::string>& text);

/// Hex of 16 digits, as the files and messages show hashes.
std::string HashText(std::uint64_t hash);

/// Keeps every frame of a runtime's input, screen and length while it lives (--record).
class InputRecorder {
 public:
  explicit InputRecorder(Engine::Runtime& runtime);
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  std::vector<RecordedFrame> frames;

 private:
  Engine::Runtime& _runtime;
  Engine::ScopedConnection _snapshot;
};

/// Plays recorded frames in place of the devices (--replay): each frame's input and screen as the
/// game reads them, and, through the presenter Pace wraps, each frame's length.
class InputPlayback {
 public:
  InputPlayback(Engine::Runtime& runtime, std::vector<RecordedFrame> frames);
  ~InputPlayback();
  InputPlayback(const InputPlayback&) = delete;
  InputPlayback& operator=(const InputPlayback&) = delete;
  /// The presenter to drive the replay with: `inner` (a window, or null for headless) pumps its events
  /// and draws, the frames last what the recording says (in a window, also on the wall clock).
  std::unique_ptr<Engine::Presenter> Pace(std::unique_ptr<Engine::Presenter> inner, Engine::FrameDriver& driver);
  /// Every recorded frame has been played.
  bool done() const { return _next >= _frames.size(); }
  std::size_t played() const { return _next; }

 private:
  class Pacing;
  Engine::Runtime& _runtime;
  std::vector<RecordedFrame> _frames;
  std::size_t _next = 0;
  Engine::ScopedConnection _snapshot;
};
