// The recording file: what is written reads back the same, and anything damaged, cut short, of
// another version or made on other data is refused with a message that says so (never a crash);
// the input of recorded frames played into a fresh runtime is what the game read the first time.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/testing/Simulation.h"
#include "game/app/DesignerData.h"
#include "game/app/InputReplay.h"
#include "game/app/Recording.h"
#include "game/app/RunState.h"

namespace {

using Engine::KeyCode;

RecordedFrame Frame(double delta, bool down, bool held, glm::vec2 at) {
  RecordedFrame frame;
  frame.delta = delta;
  frame.screenWidth = 540;
  frame.screenHeight = 960;
  frame.screenDpi = 96.5f;
  frame.input.down = down;
  frame.input.held = held;
  frame.input.position = at;
  return frame;
}

Recording Sample() {
  Recording recording;
  recording.header.seed = 18446744073709551615ull;
  recording.header.data = {{"fight.json", 0x0123456789abcdefull}, {"my levels, v2.json", 42}};
  recording.header.bot = true;
  recording.header.botSkill = 0.3f;
  recording.header.startSave = R"({"LevelIndex":2,"CoinsCount":67})";
  recording.frames.push_back(Frame(1.0 / 60.0, true, true, {270.25f, 1.0f / 3.0f}));
  RecordedFrame keys = Frame(0.0171234, false, true, {271, 300});
  keys.input.keysDown = {KeyCode::M, KeyCode::F3};
  keys.input.keysHeld = {KeyCode::M, KeyCode::LeftShift};
  keys.input.keysUp = {KeyCode::Space};
  keys.input.typedText = "é \n=;:";
  recording.frames.push_back(keys);
  RecordedFrame touches = Frame(0.02, false, false, {0, 0});
  touches.screenWidth = 900;  // the window was resized
  touches.screenHeight = 500;
  touches.input.touches = {{0, {10.5f, 20}, {0.5f, -1}, Engine::TouchPhase::Moved},
                           {3, {400, 450}, {0, 0}, Engine::TouchPhase::Canceled}};
  recording.frames.push_back(touches);
  recording.frames.push_back(Frame(0.0, false, false, {0, 0}));
  recording.end.stateHash = 0xfedcba9876543210ull;
  recording.end.save = R"({"LevelIndex":3,"CoinsCount":122})";
  return recording;
}

void ExpectSameFrames(const std::vector<RecordedFrame>& a, const std::vector<RecordedFrame>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(a[i].delta, b[i].delta);  // to the bit
    EXPECT_EQ(a[i].screenWidth, b[i].screenWidth);
    EXPECT_EQ(a[i].screenHeight, b[i].screenHeight);
    EXPECT_EQ(a[i].screenDpi, b[i].screenDpi);
    const Engine::InputFrame &x = a[i].input, &y = b[i].input;
    EXPECT_EQ(x.down, y.down);
    EXPECT_EQ(x.held, y.held);
    EXPECT_EQ(x.up, y.up);
    EXPECT_EQ(x.position, y.position);
    EXPECT_EQ(x.keysDown, y.keysDown);
    EXPECT_EQ(x.keysHeld, y.keysHeld);
    EXPECT_EQ(x.keysUp, y.keysUp);
    EXPECT_EQ(x.typedText, y.typedText);
    ASSERT_EQ(x.touches.size(), y.touches.size());
    for (std::size_t t = 0; t < x.touches.size(); ++t) {
      EXPECT_EQ(x.touches[t].fingerId, y.touches[t].fingerId);
      EXPECT_EQ(x.touches[t].position, y.touches[t].position);
      EXPECT_EQ(x.touches[t].deltaPosition, y.touches[t].deltaPosition);
      EXPECT_EQ(x.touches[t].phase, y.touches[t].phase);
    }
  }
}

TEST(RecordingFileTest, WhatIsWrittenReadsBackExactly) {
  const Recording sample = Sample();
  const std::string text = sample.Write();
  const Recording read = Recording::Read(text, "run.rec");
  EXPECT_EQ(read.header.seed, sample.header.seed);
  EXPECT_EQ(read.header.data, sample.header.data);
  EXPECT_EQ(read.header.bot, true);
  EXPECT_EQ(read.header.botSkill, sample.header.botSkill);
  EXPECT_EQ(read.header.startSave, sample.header.startSave);
  ExpectSameFrames(read.frames, sample.frames);
  EXPECT_EQ(read.end.stateHash, sample.end.stateHash);
  EXPECT_EQ(read.end.save, sample.end.save);
  // Line ends turned into CR LF by a transfer read the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ExpectSameFrames(Recording::Read(crlf, "run.rec").frames, sample.frames);
  // Absent values stay absent.
  Recording bare;
  const Recording back = Recording::Read(bare.Write(), "bare.rec");
  EXPECT_FALSE(back.header.startSave);
  EXPECT_FALSE(back.header.botSkill);
  EXPECT_FALSE(back.end.save);
  EXPECT_TRUE(back.header.data.empty());
  EXPECT_TRUE(back.frames.empty());
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(RecordingFileTest, ADamagedOrForeignFileIsRefusedSayingWhy) {
  const std::string good = Sample().Write();
  const std::size_t endLine = good.rfind("end frames=");
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "run.rec: empty"},
      {"another file", "{\"LevelIndex\":1}\n", "run.rec: line 1: not a monster-run recording"},
      {"a later version", Replace(good, "monster-run-recording 1 ", "monster-run-recording 2 "),
       "run.rec: line 1: version 2 is not one this program plays (it plays version 1)"},
      {"cut inside the header", good.substr(0, 30), "run.rec: truncated: the header line is cut short"},
      {"bytes after the end line", good + "0x1p-6 0", "damaged: lines after the end line"},
      {"a bad line before a cut", Replace(good.substr(0, endLine), "0x1.1111111111111p-6 3", "zz 3"),
       "line 2: frame length: expected a number"},
      {"a frame changed", Replace(good, "0x1.0e4p+8", "0x1.0e5p+8"), "line 6: damaged: the file does not match"},
      {"the seed changed", Replace(good, "seed=18446744073709551615", "seed=18446744073709551614"),
       "damaged: the file does not match"},
      {"a frame lost",
       Replace(good, good.substr(good.find('\n') + 1, good.find('\n', good.find('\n') + 1) - good.find('\n')), ""),
       "the first frame must give the screen"},
      {"a data hash changed", Replace(good, "fight.json:0123456789abcdef", "fight.json:0123456789abcdee"),
       "line 1: damaged: the data hash does not match its files"},
      {"the frame count changed", Replace(good, "end frames=4", "end frames=5"),
       "line 6: damaged: the end line counts 5 frames, the file holds 4"},
      {"lines after the end", good + "0x1p-6 0 0 0\n", "damaged: lines after the end line"},
      {"a frame of garbage", Replace(good, "0x1.1111111111111p-6 3", "zz 3"),
       "line 2: frame length: expected a number"},
      {"pointer flags out of range", Replace(good, "0x1.1111111111111p-6 3", "0x1.1111111111111p-6 9"),
       "pointer flags: expected 0 to 7, got 9"},
      {"an unknown field", Replace(good, " bot=1", " bot=1 turbo=1"), "line 1: unknown field \"turbo\""},
      {"a field twice", Replace(good, " bot=1", " bot=1 bot=0"), "field \"bot\" given twice"},
      {"a missing field", Replace(good, " bot=1", ""), "missing field \"bot\""},
      {"bad hex in the save", Replace(good, "save=7b", "save=7g"), "save: expected hex digits or -"},
      // Bytes of another kind of file, with no line end: not taken for a cut recording, and shown
      // without the bytes that would move a terminal's cursor.
      {"a binary file",
       std::string("\x7f"
                   "ELF\x02\x01\x1b[2J\0\xff",
                   12),
       "run.rec: line 1: not a monster-run recording (it begins \"\\x7fELF\\x02\\x01\\x1b[2J\\x00\\xff\")"},
      {"a frame of a year", Replace(good, "0x1.1111111111111p-6 3", "0x1p+25 3"),
       "line 2: frame length: expected 0 to 3600 seconds, got 0x1p+25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Recording::Read(c.text, "run.rec");
      ADD_FAILURE() << "read";
    } catch (const RecordingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// A recording run that was killed leaves a file without its end line: its whole frame lines play,
// a line cut inside is left out, and it says that it has no end.
TEST(RecordingFileTest, AFileCutShortReadsItsWholeFrames) {
  const Recording sample = Sample();
  const std::string good = sample.Write();
  const std::size_t endLine = good.rfind("end frames=");
  const std::size_t thirdFrameEnd = [&] {
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) at = good.find('\n', at) + 1;
    return at;
  }();
  struct Case {
    const char* what;
    std::string text;
    std::size_t frames;
    bool partial;
  };
  const Case cases[] = {
      {"before the end line", good.substr(0, endLine), 4, false},
      {"inside the end line", good.substr(0, good.size() - 10), 4, true},
      {"without the last line end", good.substr(0, good.size() - 1), 4, true},
      {"inside the fourth frame", good.substr(0, thirdFrameEnd + 3), 3, true},
      {"after the header", good.substr(0, good.find('\n') + 1), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Recording read = Recording::Read(c.text, "cut.rec");
    EXPECT_TRUE(read.cutShort);
    EXPECT_EQ(read.partialLineDropped, c.partial);
    EXPECT_EQ(read.header.startSave, sample.header.startSave);
    ExpectSameFrames(read.frames, std::vector<RecordedFrame>(sample.frames.begin(), sample.frames.begin() + c.frames));
  }
  EXPECT_FALSE(Recording::Read(good, "run.rec").cutShort);
}

// Every cut either plays as cut short, the frames of its whole lines, or is refused; none reads as
// a whole run.
TEST(RecordingFileTest, EveryCutOfAFileIsCutShortOrRefusedNeverCrashes) {
  const Recording sample = Sample();
  const std::string good = sample.Write();
  std::size_t playable = 0;
  for (std::size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    const std::string cut = good.substr(0, size);
    try {
      const Recording read = Recording::Read(cut, "cut.rec");
      ++playable;
      EXPECT_TRUE(read.cutShort);
      const auto wholeFrames = static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n')) - 1;
      ExpectSameFrames(read.frames,
                       std::vector<RecordedFrame>(sample.frames.begin(),
                                                  sample.frames.begin() + std::min(wholeFrames, sample.frames.size())));
    } catch (const RecordingError&) {
    }
  }
  EXPECT_GT(playable, good.size() / 2);
  // Each byte changed in turn (the check catches what the syntax lets through).
  for (std::size_t at = 0; at + 1 < good.size(); ++at) {
    if (good[at] == '\n') continue;
    std::string damaged = good;
    damaged[at] = damaged[at] == '1' ? '2' : '1';
    SCOPED_TRACE("byte " + std::to_string(at));
    EXPECT_THROW(Recording::Read(damaged, "damaged.rec"), RecordingError);
  }
}

// A file of more frames than a run of many hours makes (a file grown by a fault, or made to
// exhaust memory) is refused before its frames are read into memory.
TEST(RecordingFileTest, AFileOfTooManyFramesIsRefusedBeforeItsFramesAreRead) {
  const std::string good = Sample().Write();
  const std::size_t firstFrameEnd = good.find('\n', good.find('\n') + 1) + 1;
  std::string huge = good.substr(0, firstFrameEnd);
  huge.reserve(huge.size() + (Recording::MostFrames + 1) * 13 + 200);
  for (std::size_t i = 0; i < Recording::MostFrames; ++i) huge += "0x1p-6 0 0 0\n";
  huge += "end frames=" + std::to_string(Recording::MostFrames + 1) + " hash=0000000000000000 save=- check=0\n";
  try {
    Recording::Read(huge, "huge.rec");
    ADD_FAILURE() << "read";
  } catch (const RecordingError& e) {
    EXPECT_NE(std::string(e.what()).find("huge.rec: more than 4000000 frames"), std::string::npos) << e.what();
  }
}

// The writer puts the file on disk as the run goes: the header at once, the frames a batch at a
// time, and writes the same bytes as Write once finished. Dropped unfinished, it leaves a file that
// reads as cut short after its last frame.
TEST(RecordingWriterTest, WritesAsTheRunGoesAndTheSameFileAsWrite) {
  Engine::TempFolder folder;
  const Recording sample = Sample();
  const auto onDisk = [&](const char* name) { return Engine::Files::ReadAllText(folder / name).value_or("(none)"); };
  {
    RecordingWriter writer(folder / "run.rec", sample.header);
    EXPECT_EQ(onDisk("run.rec"), sample.Write().substr(0, sample.Write().find('\n') + 1));
    for (const RecordedFrame& frame : sample.frames) writer.Add(frame);
    writer.Finish(sample.end);
    EXPECT_EQ(writer.frames(), 4u);
  }
  EXPECT_EQ(onDisk("run.rec"), sample.Write());

  const std::size_t frames = RecordingWriter::FramesPerWrite * 2 + 7;
  std::vector<RecordedFrame> all;
  for (std::size_t i = 0; i < frames; ++i) all.push_back(sample.frames[i % sample.frames.size()]);
  {
    RecordingWriter writer(folder / "long.rec", sample.header);
    for (std::size_t i = 0; i < frames; ++i) {
      writer.Add(all[i]);
      if (i + 1 == RecordingWriter::FramesPerWrite) {
        const Recording sofar = Recording::Read(onDisk("long.rec"), "long.rec");
        EXPECT_TRUE(sofar.cutShort);
        EXPECT_EQ(sofar.frames.size(), RecordingWriter::FramesPerWrite);
      }
    }
  }  // no Finish: the run ended otherwise
  const Recording cut = Recording::Read(onDisk("long.rec"), "long.rec");
  EXPECT_TRUE(cut.cutShort);
  EXPECT_FALSE(cut.partialLineDropped);
  ExpectSameFrames(cut.frames, all);

  // A folder where the file would go: refused when made, naming the path.
  try {
    RecordingWriter writer(folder.Path(), sample.header);
    ADD_FAILURE();
  } catch (const RecordingError& e) {
    EXPECT_NE(std::string(e.what()).find(folder.Path().string()), std::string::npos) << e.what();
  }
}

TEST(RecordingFileTest, LoadNamesAMissingOrUnreadableFile) {
  Engine::TempFolder folder;
  try {
    Recording::Load(folder / "none.rec");
    ADD_FAILURE();
  } catch (const RecordingError& e) {
    EXPECT_NE(std::string(e.what()).find("none.rec: no such file"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Recording::Load(folder.Path()), RecordingError);  // a folder
}

// Looked at again and again, only files written since are read; an edit that keeps the size (its
// modification time moves) and a save by rename over (a new inode) are each seen. A FIFO named
// .json is left out, never opened (a read would block), and named.
TEST(DesignerDataHashTest, AHasherReadsOnlyWhatChangedAndLeavesOutWhatIsNoFile) {
  Engine::TempFolder folder;
  Engine::Files::WriteAllTextAtomic(folder / "levels.json", "{\"a\":1}");
  Engine::Files::WriteAllTextAtomic(folder / "fight.json", "{}");
  ASSERT_EQ(::mkfifo((folder / "stuck.json").c_str(), 0644), 0);
  std::filesystem::create_directory(folder / "folder.json");
  // Files untouched for an hour.
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"levels.json", "fight.json"}) std::filesystem::last_write_time(folder / name, anHourAgo);
  DesignerDataHasher hasher;
  std::vector<std::string> skipped;
  const auto first = hasher.Hash(folder.Path(), &skipped);
  EXPECT_EQ(skipped, (std::vector<std::string>{"folder.json", "stuck.json"}));
  EXPECT_EQ(first, HashDesignerData(folder.Path()));
  EXPECT_EQ(hasher.reads(), 2u);
  EXPECT_EQ(hasher.Hash(folder.Path()), first);
  EXPECT_EQ(hasher.reads(), 2u);  // nothing read again

  {  // in place, the same size
    std::ofstream out(folder / "levels.json", std::ios::binary | std::ios::trunc);
    out << "{\"a\":2}";
  }
  const auto edited = hasher.Hash(folder.Path());
  EXPECT_EQ(hasher.reads(), 3u);
  EXPECT_EQ(DataDifference(first, edited), "levels.json differs");
  EXPECT_EQ(edited, HashDesignerData(folder.Path()));
  // Renamed over, the same size and, put back, the same modification time: its inode tells.
  Engine::Files::WriteAllTextAtomic(folder / "fight.json", "[]");
  std::filesystem::last_write_time(folder / "fight.json", anHourAgo);
  EXPECT_EQ(DataDifference(edited, hasher.Hash(folder.Path())), "fight.json differs");
}

TEST(DesignerDataHashTest, NamesWhatDiffersFileByFile) {
  Engine::TempFolder folder;
  Engine::Files::WriteAllTextAtomic(folder / "levels.json", "{}");
  Engine::Files::WriteAllTextAtomic(folder / "fight.json", "{\"a\":1}");
  Engine::Files::WriteAllTextAtomic(folder / "notes.txt", "not designer data");
  const auto before = HashDesignerData(folder.Path());
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].file, "fight.json");
  EXPECT_EQ(DataDifference(before, HashDesignerData(folder.Path())), "");
  Engine::Files::WriteAllTextAtomic(folder / "notes.txt", "changed, and no matter");
  EXPECT_EQ(DataDifference(before, HashDesignerData(folder.Path())), "");
  Engine::Files::WriteAllTextAtomic(folder / "levels.json", "{ }");
  Engine::Files::Delete(folder / "fight.json");
  Engine::Files::WriteAllTextAtomic(folder / "extra.json", "[]");
  EXPECT_EQ(DataDifference(before, HashDesignerData(folder.Path())),
            "fight.json is missing here, levels.json differs, extra.json is not in the recording");
  EXPECT_NE(CombinedHash(before), CombinedHash(HashDesignerData(folder.Path())));
}

// What the devices fed, recorded frame by frame, is what a second runtime with no devices reads
// when the frames are played into it — pointer, keys, touches, typed text, screen and frame length.
TEST(InputPlaybackTest, ASecondRuntimeReadsTheRecordedInputFrameByFrame) {
  std::vector<RecordedFrame> recorded;
  std::vector<double> times;
  {
    Engine::Testing::Simulation sim;
    InputRecorder recorder(sim.runtime());
    sim.Drag({100, 200}, {300, 250}, 3);
    sim.PressKey(KeyCode::M, 2);
    sim.QueueInput([](Engine::InputState& in) {
      in.TouchBegan(4, {50, 60});
      in.TextTyped("hé");
    });
    sim.QueueInput([](Engine::InputState& in) { in.TouchMoved(4, {55, 70}); });
    sim.QueueInput([](Engine::InputState& in) { in.TouchEnded(4, {55, 70}, true); });
    sim.RunFrames(12);
    recorded = recorder.frames;
    times.push_back(sim.runtime().clock().time());
  }
  ASSERT_EQ(recorded.size(), 12u);
  EXPECT_TRUE(recorded[0].input.down);
  EXPECT_EQ(recorded[0].screenWidth, 1080);
  // Through the file, into a runtime of another screen whose devices feed something else.
  const Recording read = [&] {
    Recording r;
    r.frames = recorded;
    return Recording::Read(r.Write(), "input.rec");
  }();
  Engine::Testing::SimulationOptions other;
  other.screenWidth = 320;
  other.frameStep = 0.5;
  Engine::Testing::Simulation sim(other);
  InputPlayback playback(sim.runtime(), read.frames);
  sim.driver().SetPresenter(playback.Pace(nullptr, sim.driver()));
  InputRecorder seen(sim.runtime());
  sim.input().PointerPressed({1, 1});  // a live press is not what the replay plays
  int frames = 0;
  while (!playback.done() && frames < 100) {
    sim.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  ExpectSameFrames(seen.frames, recorded);
  EXPECT_EQ(sim.runtime().clock().time(), times[0]);
}

// A window's replay spaces its frames by their recorded lengths, but a recorded stall (a frame of
// half an hour, the machine asleep) is no half-hour wait with the window not answering: a frame
// waits at most the game's longest frame, and still lasts its recorded length in game time.
TEST(InputPlaybackTest, InAWindowARecordedStallIsNoWait) {
  struct WindowLike : Engine::Presenter {
    bool realTime() const override { return true; }
  };
  Engine::Testing::Simulation sim;
  InputPlayback playback(sim.runtime(), {Frame(1800, false, false, {0, 0}), Frame(1800, false, false, {0, 0})});
  sim.driver().SetPresenter(playback.Pace(std::make_unique<WindowLike>(), sim.driver()));
  const auto start = std::chrono::steady_clock::now();
  sim.Step();
  sim.Step();
  EXPECT_TRUE(playback.done());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(sim.runtime().clock().unscaledTime(), 3600);
}

}  // namespace
