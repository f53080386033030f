/*
 * Follows a framework log call to the text that reaches an engine sink: tag prefix, colour markup,
 * level mapping, tag filter, null checks and the log file. The fixture attaches a capture sink and
 * lowers the engine's minimum level, so a line absent from the capture was held back by the logger
 * itself. The filter list is shared state of the current runtime, reached through
 * LoggerPrefs::Current. The tests outside the fixture therefore build their own simulations or
 * game loops to show where the list and the log level start and end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app/GameLoop.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/log/Log.h"
#include "engine/testing/Simulation.h"
#include "kit/base/utils/Precondition.h"
#include "template/core/Logger.h"
#include "template/core/LoggerPrefs.h"
#include "tests/support/MessageOf.h"

namespace ORV::PrototypeTemplate {
namespace {

using Engine::LogLine;

// Captures every engine log line, raw markup included.
class LoggerTest : public ::testing::Test {
 protected:
  // Verbose is the lowest level by severity, so the engine's own threshold cuts nothing here. The
  // previous level is kept and put back in TearDown, because it would otherwise leak into later
  // tests.
  void SetUp() override {
    _previous = Engine::Log::MinimumLevel();
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Verbose);
  }
  void TearDown() override { Engine::Log::SetMinimumLevel(_previous); }
  // Returns the live list by reference, so an assignment to it takes effect with the next Log
  // call.
  std::vector<std::string>& Tags() { return LoggerPrefs::Current().LogTagsToDisplay; }
  const std::vector<LogLine>& Lines() const { return _capture->lines; }

  // The tag filter belongs to the runtime: each test's starts empty.
  Engine::Testing::Simulation _sim;
  // Must be declared before _scope, which is initialised from it.
  std::shared_ptr<Engine::CaptureSink> _capture = std::make_shared<Engine::CaptureSink>();
  Engine::ScopedLogSink _scope{_capture};
  Engine::LogLevel _previous{};
};

// The colour bytes return as hex digits in the expected markup: 24, 230, 241, 255 become 18E6F1FF.
const LoggerSettings kDataManager("DataManager", Engine::ColorFromBytes(24, 230, 241, 255));
const LoggerSettings kCoordinator("GameCoordinator", Engine::ColorFromBytes(255, 147, 55, 255));
const LoggerSettings kSession("Session", Engine::ColorFromBytes(40, 203, 41, 255));
const LoggerSettings kUntagged("");

// The level is what the caller passes and engineLevel what the sink must receive. They differ for
// Verbose, which arrives as Normal and is the one level wrapped in colour markup.
struct FormatCase {
  const char* name;
  const LoggerSettings* settings;
  LogLevel level;
  Engine::LogLevel engineLevel;
  const char* expected;
};

const FormatCase kFormatCases[] = {
    {"verbose data manager", &kDataManager, LogLevel::Verbose, Engine::LogLevel::Normal,
     "<color=#18E6F1FF>[ORV][DataManager] File saved at /x</color>"},
    {"verbose coordinator", &kCoordinator, LogLevel::Verbose, Engine::LogLevel::Normal,
     "<color=#FF9337FF>[ORV][GameCoordinator] File saved at /x</color>"},
    {"verbose session", &kSession, LogLevel::Verbose, Engine::LogLevel::Normal,
     "<color=#28CB29FF>[ORV][Session] File saved at /x</color>"},
    {"verbose untagged", &kUntagged, LogLevel::Verbose, Engine::LogLevel::Normal,
     "<color=#FFFFFFFF>[ORV] File saved at /x</color>"},
    {"warning is not coloured", &kDataManager, LogLevel::Warning, Engine::LogLevel::Warning,
     "[ORV][DataManager] File saved at /x"},
    {"error is not coloured", &kCoordinator, LogLevel::Error, Engine::LogLevel::Error,
     "[ORV][GameCoordinator] File saved at /x"},
    {"untagged warning keeps the space", &kUntagged, LogLevel::Warning, Engine::LogLevel::Warning,
     "[ORV] File saved at /x"},
};

TEST_F(LoggerTest, FormatsEachLevelAndSettingsOnItsEngineLog) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the size check counts the line of this case alone.
    _capture->lines.clear();
    Logger::Log("File saved at /x", c.level, *c.settings);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].level, c.engineLevel);
    EXPECT_EQ(Lines()[0].text, c.expected);
  }
}

TEST_F(LoggerTest, WithoutSettingsUsesEmptyTagAndWhite) {
  Logger::Log("hello", LogLevel::Verbose);
  Logger::Log("careful", LogLevel::Warning);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].text, "<color=#FFFFFFFF>[ORV] hello</color>");
  EXPECT_EQ(Lines()[1].text, "[ORV] careful");
}

TEST_F(LoggerTest, UnknownLevelWritesNothing) {
  // The logger's levels are 0, 1 and 2, as the enum test further down asserts. The number 3
  // matches none of them, so the message is dropped without an exception.
  Logger::Log("ignored", static_cast<LogLevel>(3), kDataManager);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(LoggerTest, MessagesOfAnyKindUseTheirTextForm) {
  Logger::Log(42, LogLevel::Warning);
  // The expected 12.5 has no padding zeros, unlike the 12.500000 that std::to_string would give.
  Logger::Log(12.5f, LogLevel::Warning);
  Logger::Log(std::string("text"), LogLevel::Warning);
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0].text, "[ORV] 42");
  EXPECT_EQ(Lines()[1].text, "[ORV] 12.5");
  EXPECT_EQ(Lines()[2].text, "[ORV] text");
}

TEST_F(LoggerTest, ColourChannelsRoundAndClamp) {
  struct Case {
    Color color;
    const char* text;
  };
  const Case cases[] = {
      {Engine::Colors::White, "FFFFFFFF"},
      {Color{0.0f, 0.0f, 0.0f, 0.0f}, "00000000"},
      {Color{0.5f, 0.25f, 0.0f, 1.0f}, "804000FF"},  // 127.5 rounds up, 63.75 to 64
      {Color{-0.5f, 1.5f, 2.0f / 255.0f, 0.999f}, "00FF02FF"},
  };
  // Channels are limited to the range 0 to 1, multiplied by 255 and rounded. In the last row -0.5
  // gives 00, 1.5 gives FF and 2/255 gives 02, while 0.999 comes to 254.745 and rounds to FF;
  // cutting off the fraction would give FE.
  for (const Case& c : cases) EXPECT_EQ(ColorText(c.color), c.text);
}

TEST_F(LoggerTest, TagFilterShowsOnlyListedTagsAndReadsTheListEveryCall) {
  // Of the four messages that follow, one carries the listed tag. The level does not matter to the
  // filter: even the error from another tag is dropped.
  Tags() = {"Session"};
  Logger::Log("a", LogLevel::Verbose, kDataManager);
  Logger::Log("b", LogLevel::Error, kCoordinator);
  Logger::Log("c", LogLevel::Warning);  // untagged: dropped too
  Logger::Log("d", LogLevel::Warning, kSession);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].text, "[ORV][Session] d");

  Tags() = {"session"};  // case-sensitive
  Logger::Log("e", LogLevel::Warning, kSession);
  // The count is still the one from before, so the message was filtered out.
  EXPECT_EQ(Lines().size(), 1u);

  // An empty list switches the filter off; it does not block everything.
  Tags().clear();
  Logger::Log("f", LogLevel::Warning, kDataManager);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[1].text, "[ORV][DataManager] f");
}

TEST_F(LoggerTest, NullMessageSettingsOrTagFailWithObjectIsNull) {
  using Kit::BaseKit::Utils::ArgumentNullException;
  // Typed pointers are used in place of a bare nullptr, so that the calls keep the argument types
  // a real caller would pass.
  const char* nullMessage = nullptr;
  const LoggerSettings* nullSettings = nullptr;
  EXPECT_EQ(
      TestSupport::MessageOf<ArgumentNullException>([&] { Logger::Log(nullMessage, LogLevel::Verbose, kDataManager); }),
      "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { Logger::Log("m", LogLevel::Verbose, nullSettings); }),
            "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>([&] { LoggerSettings settings(nullptr); }), "Object is null");
  EXPECT_EQ(TestSupport::MessageOf<ArgumentNullException>(
                [&] { LoggerSettings settings(static_cast<const char*>(nullptr), Engine::Colors::White); }),
            "Object is null");
  // Checked before the filter: a filtered tag does not hide the misuse.
  Tags() = {"Session"};
  EXPECT_EQ(
      TestSupport::MessageOf<ArgumentNullException>([&] { Logger::Log(nullMessage, LogLevel::Verbose, kDataManager); }),
      "Object is null");
  // None of the refused calls wrote a line, whether the filter was set or not.
  EXPECT_TRUE(Lines().empty());
}

// The run's log file keeps the framework's lines as tagged, with the console's level marks and
// without colour markup; a file that cannot be opened loses the lines, not the program.
TEST_F(LoggerTest, TheLogFileKeepsTheTaggedLinesWithoutMarkup) {
  Engine::TempFolder folder("logger-file");
  // The test does not create the logs folder itself; the sink has to do so for ok() to hold.
  const std::string path = (folder / "logs" / "run.log").string();
  {
    // The sink and its registration both end with this block, so the file is read only after
    // logging to it has finished.
    auto file = std::make_shared<Engine::FileSink>(path);
    ASSERT_TRUE(file->ok());
    Engine::ScopedLogSink scope(file);
    Logger::Log(std::string("File saved at /x"), LogLevel::Verbose, kDataManager);
    Logger::Log(std::string("No answer"), LogLevel::Warning, kSession);
  }
  EXPECT_EQ(Engine::Files::ReadAllText(path).value_or(""),
            "[ORV][DataManager] File saved at /x\nwarning: [ORV][Session] No answer\n");

  // A regular file now stands where the next path needs a folder, so opening run.log beneath it
  // must fail.
  Engine::Files::WriteAllTextAtomic(folder / "plain", "a file");
  auto blocked = std::make_shared<Engine::FileSink>((folder / "plain" / "run.log").string());
  EXPECT_FALSE(blocked->ok());
  // The sink that failed to open is attached all the same. Logging has to go on without an
  // exception, and the fixture's capture still receives the line.
  Engine::ScopedLogSink scope(blocked);
  Logger::Log(std::string("still fine"), LogLevel::Verbose, kDataManager);
  EXPECT_EQ(Lines().back().text, "<color=#18E6F1FF>[ORV][DataManager] still fine</color>");
}

TEST(LoggerPrefsTest, EachRuntimeHasItsOwnTagFilter) {
  auto capture = std::make_shared<Engine::CaptureSink>();
  Engine::ScopedLogSink scope(capture);
  {
    // This runtime ends with its filter still set. The capture sink outlives it and spans both
    // runtimes, so it can show that the first message was filtered and that the second runtime did
    // not inherit the list.
    Engine::Testing::Simulation first;
    LoggerPrefs::Current().LogTagsToDisplay = {"Session"};
    Logger::Log("hidden", LogLevel::Warning, kDataManager);
  }
  Engine::Testing::Simulation second;
  EXPECT_TRUE(LoggerPrefs::Current().LogTagsToDisplay.empty());
  Logger::Log("shown", LogLevel::Warning, kDataManager);
  EXPECT_FALSE(capture->Contains("hidden"));
  EXPECT_TRUE(capture->Contains("[ORV][DataManager] shown"));
}

// One level enum for the engine and the framework: the logger's three levels keep their numbers,
// and the engine orders all four by severity, not by number.
TEST(LogLevelTest, OneEnumOrderedBySeverity) {
  static_assert(std::is_same_v<LogLevel, Engine::LogLevel>);
  EXPECT_EQ(static_cast<int>(LogLevel::Verbose), 0);
  EXPECT_EQ(static_cast<int>(LogLevel::Warning), 1);
  EXPECT_EQ(static_cast<int>(LogLevel::Error), 2);
  const LogLevel ordered[] = {LogLevel::Verbose, LogLevel::Normal, LogLevel::Warning, LogLevel::Error};
  // Compares every pair, including a level with itself, which must not be below itself. Normal
  // sorts between Verbose and Warning, whose numbers are 0 and 1, so comparing the enum values
  // directly could not give this order.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(Engine::LogLevelName(ordered[i]));
    EXPECT_EQ(Engine::ParseLogLevel(Engine::LogLevelName(ordered[i])), ordered[i]);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(Engine::IsBelow(ordered[i], ordered[j]), i < j);
  }
  // Upper case is accepted, but the familiar alternatives info and warn are not names of a level
  // and yield no value.
  EXPECT_EQ(Engine::ParseLogLevel("ERROR"), LogLevel::Error);
  EXPECT_EQ(Engine::ParseLogLevel("info"), std::nullopt);
  EXPECT_EQ(Engine::ParseLogLevel("warn"), std::nullopt);
}

// --log-tags reaches the framework's filter through the program's loop: only the asked tags show,
// and the application may still change the list afterwards.
TEST(LoggerPrefsTest, ALoopStartsTheTagFilterFromLogTags) {
  Engine::TempFolder folder;
  auto capture = std::make_shared<Engine::CaptureSink>();
  Engine::ScopedLogSink scope(capture);
  Engine::AppOptions options;
  options.dataDir = folder.Path().string();
  options.logTags = {"Session", "GameCoordinator"};
  // The loop takes the tags over when it is constructed, so the options must be filled in before
  // this line.
  Engine::GameLoop loop(options);
  EXPECT_EQ(LoggerPrefs::Current().LogTagsToDisplay, options.logTags);
  Logger::Log("kept", LogLevel::Warning, kSession);
  Logger::Log("dropped", LogLevel::Warning, kDataManager);
  Logger::Log("untagged dropped", LogLevel::Warning);
  LoggerPrefs::Current().LogTagsToDisplay.push_back("DataManager");
  Logger::Log("now kept", LogLevel::Warning, kDataManager);
  EXPECT_TRUE(capture->Contains("[ORV][Session] kept"));
  // Covers both rejected messages, because the untagged one contains the same word.
  EXPECT_FALSE(capture->Contains("dropped"));
  EXPECT_TRUE(capture->Contains("[ORV][DataManager] now kept"));
}

// --log-level below the default lets the runtime's log take those lines; above it leaves the log
// as it was (the terminal's sink does the rest).
TEST(LoggerPrefsTest, ALoopLowersTheLogLevelForAVerboseTerminal) {
  Engine::TempFolder folder;
  Engine::AppOptions options;
  options.dataDir = folder.Path().string();
  options.logLevel = LogLevel::Verbose;
  {
    // The block ends this loop before the next one is built, so the two never overlap.
    Engine::GameLoop loop(options);
    EXPECT_EQ(Engine::Log::MinimumLevel(), LogLevel::Verbose);
  }
  options.logLevel = LogLevel::Error;
  Engine::GameLoop quiet(options);
  // Error lies above the default, so the minimum is not raised to it. Normal also shows that the
  // Verbose set by the first loop did not carry over.
  EXPECT_EQ(Engine::Log::MinimumLevel(), LogLevel::Normal);
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
