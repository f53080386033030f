// Two simulations in one process, their frames interleaved, each with its own data folder, log
// sinks, log level and failed-write count; a helper thread that logs beside them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/log/Log.h"
#include "engine/testing/Simulation.h"

namespace Engine::Testing {
namespace {

// Each frame: a line in the log and the frame's number in "frames.txt" of the data folder, both
// wherever the running runtime keeps them; with `blocked`, also a write that cannot succeed.
class FrameRecorder : public Component {
 public:
  FrameRecorder(std::string name, bool blocked) : _name(std::move(name)), _blocked(blocked) {}
  void Update() override {
    const std::string frame = std::to_string(++_frames);
    Log::Info(_name + " frame " + frame);
    Log::Verbose(_name + " verbose " + frame);
    const std::filesystem::path folder = Files::PersistentDataPath();
    Files::WriteAllTextAtomic(folder / "frames.txt", _name + " " + frame);
    if (!_blocked) return;
    Files::WriteAllTextAtomic(folder / "plain", "a file");
    try {
      Files::WriteAllTextAtomic(folder / "plain" / "under-a-file.data", "x");
    } catch (const FileError&) {
    }
  }

 private:
  std::string _name;
  bool _blocked;
  int _frames = 0;
};

bool LogHas(const Simulation& sim, const std::string& fragment) { return sim.log().Contains(fragment); }

TEST(SideBySide, TwoSimulationsNeverSeeEachOthersFilesLinesOrFailures) {
  Simulation first;
  first.scene().CreateGameObject("recorder").AddComponent<FrameRecorder>("first", false);
  Simulation second;
  second.scene().CreateGameObject("recorder").AddComponent<FrameRecorder>("second", true);
  ASSERT_NE(first.dataFolder(), second.dataFolder());
  // A sink added while a runtime is current joins that runtime's log alone; so does a level.
  auto firstOnly = std::make_shared<CaptureSink>();
  std::unique_ptr<ScopedLogSink> firstSink;
  {
    RuntimeScope scope(first.runtime());
    firstSink = std::make_unique<ScopedLogSink>(firstOnly);
  }
  {
    RuntimeScope scope(second.runtime());
    Log::SetMinimumLevel(LogLevel::Normal);
  }

  for (int frame = 0; frame < 5; ++frame) {
    first.Step();
    second.Step();
  }

  EXPECT_EQ(Files::ReadAllText(first.dataFolder() / "frames.txt"), "first 5");
  EXPECT_EQ(Files::ReadAllText(second.dataFolder() / "frames.txt"), "second 5");
  EXPECT_FALSE(Files::Exists(first.dataFolder() / "plain"));
  EXPECT_TRUE(LogHas(first, "first frame 5"));
  EXPECT_TRUE(LogHas(first, "first verbose 5"));
  EXPECT_FALSE(LogHas(first, "second"));
  EXPECT_TRUE(LogHas(second, "second frame 5"));
  EXPECT_FALSE(LogHas(second, "second verbose")) << "the level set on the second runtime";
  EXPECT_FALSE(LogHas(second, "first"));
  EXPECT_TRUE(firstOnly->Contains("first frame 1"));
  EXPECT_FALSE(firstOnly->Contains("second"));
  {
    RuntimeScope scope(first.runtime());
    EXPECT_EQ(Files::WriteFailureCount(), 0u);
    EXPECT_EQ(Files::PersistentDataPath(), first.dataFolder());
  }
  // The current runtime between frames is the newer simulation's (its driver's scope is inner).
  EXPECT_EQ(Files::WriteFailureCount(), 5u);
  EXPECT_NE(Files::FirstWriteFailure().find("under-a-file.data"), std::string::npos);
  firstSink.reset();
}

// Runs `body` with the process's stderr going to `file`; returns what was written there.
template <typename Body>
std::string StderrOf(const std::filesystem::path& file, Body&& body) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(target, STDERR_FILENO);
  ::close(target);
  body();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  return Files::ReadAllText(file).value_or("");
}

// A helper thread runs no runtime: its lines go to its own log (stderr for its warnings and
// errors while it has no sink), never into the sinks of the runtime its starter runs.
TEST(SideBySide, AHelperThreadLogsToItsOwnLogNeverIntoARuntimes) {
  TempFolder folder("helper-log");
  Simulation sim;
  const Runtime* seenByHelper = &sim.runtime();
  bool ownSinkGotIt = false;
  const std::string printed = StderrOf(folder / "stderr.txt", [&] {
    std::thread helper([&] {
      seenByHelper = Runtime::TryCurrent();
      Log::Error("helper, no sink <color=#FF0000FF>red</color>");
      Log::Info("helper, no sink, info");
      auto own = std::make_shared<CaptureSink>();
      ScopedLogSink scope(own);
      Log::Warning("helper, own sink");
      ownSinkGotIt = own->Contains("helper, own sink");
    });
    helper.join();
  });
  EXPECT_EQ(seenByHelper, nullptr);
  EXPECT_TRUE(ownSinkGotIt);
  EXPECT_FALSE(LogHas(sim, "helper"));
  EXPECT_EQ(printed, "error: helper, no sink red\n");
}

// A runtime's log starts as the entering thread's own log stood (a program sets its console up in
// main, before its loop), and is its own from then on.
TEST(SideBySide, ARuntimeLogStartsWithTheThreadsSinksAndLevelThenGoesItsOwnWay) {
  auto early = std::make_shared<CaptureSink>();
  ScopedLogSink scope(early);
  Log::SetMinimumLevel(LogLevel::Warning);
  {
    Runtime runtime;
    RuntimeScope entered(runtime);
    EXPECT_EQ(Log::MinimumLevel(), LogLevel::Warning);
    Log::Info("dropped below the level");
    Log::Warning("inherited sink");
    auto late = std::make_shared<CaptureSink>();
    Log::AddSink(late);
    Log::SetMinimumLevel(LogLevel::Verbose);
    Log::Verbose("runtime verbose");
    EXPECT_TRUE(late->Contains("runtime verbose"));
  }
  EXPECT_EQ(Log::MinimumLevel(), LogLevel::Warning);
  Log::Warning("thread again");
  Log::SetMinimumLevel(LogLevel::Normal);
  std::vector<std::string> texts;
  for (const LogLine& line : early->lines) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"inherited sink", "runtime verbose", "thread again"}));
}

}  // namespace
}  // namespace Engine::Testing
