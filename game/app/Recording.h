#pragma once
// A recorded run of monster-run: what made it (the seed, the designer data's hashes, the save file it
// started from, the options that change play) and every frame's input and length, so that a replay
// of the file repeats the run frame for frame and ends in the same state. A bug report is a file.
//
// The file is text: a header line, one line per frame, an end line. It is written as the run goes
// (the header at once, the frames in batches), so a run that is killed or crashes leaves a file
// that ends without its end line: a recording cut short, which still plays.
//   monster-run-recording 1 seed=2024 data=<hash> files=chunks.json:<hash>,... bot=0 skill=- save=<hex>
//   <frame length, hex float> <pointer flags> <x> <y> [s=W,H,DPI] [kd=..] [kh=..] [ku=..] [t=..] [x=<hex>]
//   end frames=N hash=<final state> save=<hex> check=<hash of every byte before it>
// Hashes are 16 hex digits; texts (the save files, typed text) are hex so that no byte breaks a line;
// "-" stands for an absent value.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputState.h"
#include "game/app/DesignerData.h"

/// A recording that cannot be played: damaged, truncated, of another version, or made on other
/// designer data. The message says which and names the file.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
  /// The file ends without its end line (the recording run was killed or crashed): `frames` holds
  /// every whole frame line and `end` is empty, so there is no final state to compare.
  bool cutShort = false;
  /// Cut short inside a line: that last, partial line was left out.
  bool partialLineDropped = false;

  std::string Write() const;
  /// Reads what Write or RecordingWriter wrote. A file that ends before its end line reads as cut
  /// short (a line cut inside is left out); anything else (another version, a damaged line, a
  /// complete file whose check does not match) raises RecordingError naming `name` and, where it
  /// can, the line.
  static Recording Read(const std::string& text, const std::string& name);
  /// Reads the file at `path` (at most 256 MiB); raises RecordingError.
  static Recording Load(const std::filesystem::path& path);
};

/// Writes a recording as the run goes (--record): the header when made, the frames appended in
/// batches of FramesPerWrite (no sync per frame), the end line and a sync of the file in Finish. A
/// write that fails stops the recording there; the file keeps what was written before it.
class RecordingWriter {
 public:
  static constexpr std::size_t FramesPerWrite = 60;
  /// Creates `path` (replacing a file there) and writes the header; raises RecordingError.
  RecordingWriter(std::filesystem::path path, const RecordingHeader& header);
  /// Without Finish (the run ended by an exception), the frames held are still appended: the file
  /// is a recording cut short.
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  void Add(const RecordedFrame& frame);
  /// Appends the frames held and the end line, syncs the file and closes it. Raises RecordingError
  /// when that or an earlier write failed.
  void Finish(const RecordingEnd& end);
  std::size_t frames() const { return _frames; }
  /// Why the recording stopped; empty while every write went through.
  const std::string& error() const { return _error; }

 private:
  void Append(std::string_view text);
  void WriteHeld();
  void Close();

  std::filesystem::path _path;
  int _fd = -1;
  std::string _held;
  std::uint64_t _check;
  std::optional<RecordedFrame> _previous;
  std::size_t _frames = 0, _heldFrames = 0;
  std::string _error;
};

/// Temp files of a whole-file write beside `path`'s folder left by a process killed mid-write
/// (".<name>.tmp-<pid>-…", the writer gone) that hold a monster-run recording; removes them and
/// returns how many went. Another program's temp files there are left alone.
std::size_t RemoveOrphanedRecordingTempFiles(const std::filesystem::path& folder);
