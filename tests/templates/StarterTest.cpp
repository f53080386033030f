// The starter game as a studio developer meets it: the framework installed with `cmake --install`,
// templates/new-game copied and renamed by scripts/new-game, configured and built against the
// installed package only (find_package), then played headless by its bot against the event
// collector program on loopback.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/samples/support/SampleRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"

namespace {

using CollectorTests::Query;
using Rows = std::vector<std::vector<std::string>>;
using SampleTests::RunProgram;

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The event collector program on a free loopback port, stopped at the end of the scope.
class CollectorProgram {
 public:
  CollectorProgram(const std::filesystem::path& db, const std::filesystem::path& output) {
    _pid = TestSupport::Spawn({EVENT_COLLECTOR_BINARY, "--port", "0", "--db", db.string()}, {}, output.string());
    const std::string marker = "listening on ";
    for (int i = 0; i < 500 && base.empty(); ++i) {
      const std::string text = Engine::Files::ReadAllText(output).value_or("");
      if (const auto at = text.find(marker); at != std::string::npos) {
        const auto end = text.find_first_of(" \n", at + marker.size());
        if (end != std::string::npos) base = text.substr(at + marker.size(), end - at - marker.size());
      }
      if (base.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~CollectorProgram() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    TestSupport::WaitForExit(_pid);
  }
  std::string base;  // "http://127.0.0.1:PORT"; empty when it did not start

 private:
  pid_t _pid = -1;
};

TEST(StarterTest, BuiltAgainstTheInstalledPackageItsLevelEventsReachTheCollector) {
  Engine::TempFolder folder;
  const auto prefix = folder / "prefix";
  const auto game = folder / "tap-race";
  const auto log = folder / "steps.txt";
  auto step = [&](const std::string& what, const std::string& command) {
    const auto run = RunProgram(command + " >>" + Quoted(log), folder / "errors.txt");
    ASSERT_EQ(run.exitCode, 0) << what << ": " << command << "\n"
                               << Engine::Files::ReadAllText(log).value_or("") << run.errors;
  };
  step("install", std::string(ORV_CMAKE) + " --install " + Quoted(ORV_BINARY_DIR) + " --prefix " + Quoted(prefix));
  // Only the package layers: no game, sample or program header came with it.
  EXPECT_TRUE(std::filesystem::exists(prefix / "include/template/core/IGameCoordinator.h"));
  EXPECT_TRUE(std::filesystem::exists(prefix / "include/engine/core/Scene.h"));
  for (const char* other : {"game", "samples", "apps", "tests"})
    EXPECT_FALSE(std::filesystem::exists(prefix / "include" / other)) << other;

  step("copy", std::string(ORV_SOURCE_DIR) + "/scripts/new-game tap-race " + Quoted(game));
  // Configured with nothing of this repository but the installed prefix.
  step("configure", std::string(ORV_CMAKE) + " -S " + Quoted(game) + " -B " + Quoted(game / "build") + " -G '" +
                        ORV_GENERATOR + "' -DCMAKE_BUILD_TYPE=" + ORV_BUILD_TYPE +
                        " -DCMAKE_CXX_COMPILER=" + ORV_CXX_COMPILER + " -DCMAKE_C_COMPILER=" + ORV_C_COMPILER +
                        " '-DCMAKE_CXX_FLAGS=" + ORV_STARTER_FLAGS + "' -DCMAKE_PREFIX_PATH=" + Quoted(prefix));
  step("build", std::string(ORV_CMAKE) + " --build " + Quoted(game / "build") + " --parallel 2");
  if (HasFatalFailure()) return;

  const auto db = folder / "collector.db";
  CollectorProgram collector(db, folder / "collector.txt");
  ASSERT_FALSE(collector.base.empty()) << Engine::Files::ReadAllText(folder / "collector.txt").value_or("");
  const auto settings = folder / "deployment.json";
  Engine::Files::WriteAllTextAtomic(
      settings, SampleTests::PointedAt(*Engine::Files::ReadAllText(game / "config/deployment.json"), collector.base));
  const auto run = RunProgram(Quoted(game / "build/tap-race") + " --headless --levels 2 --data-dir " +
                                  Quoted(folder / "data") + " --config " + Quoted(settings),
                              folder / "game-errors.txt");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_TRUE(run.Printed("level 1 won: 10 taps; coins 10")) << run.output;
  EXPECT_TRUE(run.Printed("level 2 lost: 8 taps; coins 10")) << run.output;
  EXPECT_EQ(run.errors, "");
  // The run ends right after the second level: its events went out with the quit.
  EXPECT_EQ(
      Query(db,
            "SELECT event_type, json_extract(value, '$.levelId'), json_extract(value, '$.win') FROM events"
            " WHERE event_type IN ('start_level', 'end_level') ORDER BY id"),
      (Rows{{"start_level", "1", ""}, {"end_level", "1", "1"}, {"start_level", "2", ""}, {"end_level", "2", "0"}}));
  // Every event carries the game's own key (renamed with the game), not the framework's.
  EXPECT_EQ(Query(db, "SELECT DISTINCT json_extract(value, '$.app_key') FROM events"), (Rows{{"tap_race"}}));
  // Its data folder is its own: the save, the installation id and the log file tap-race.log.
  EXPECT_TRUE(std::filesystem::exists(folder / "data/tap-race.log"));
  EXPECT_EQ(Engine::Files::ReadAllText(folder / "data/tap-race.data").value_or(""),
            R"({"Currency_Coins_value":10,"Level_Level_level":1})");

  // A start-up that raises stops the run at once: exit 1 and one line saying what to do.
  Engine::Files::WriteAllTextAtomic(folder / "file", "");
  const auto failed =
      RunProgram("timeout 20 " + Quoted(game / "build/tap-race") + " --headless --levels 1 --data-dir " +
                     Quoted(folder / "file/data") + " --config " + Quoted(settings),
                 folder / "failed-errors.txt");
  EXPECT_EQ(failed.exitCode, 1) << failed.output << failed.errors;
  EXPECT_EQ(failed.errors, "tap-race: the framework did not start: cannot create folder \"" +
                               (folder / "file/data").string() +
                               "\": Not a directory; give the program a data folder it can write (--data-dir DIR)\n");
}

// Added with add_subdirectory, the repository builds only the libraries the consumer links, asks
// for none of the tests' or the programs' libraries, leaves the build type alone, and gives C++20
// and the package layers' headers (not the root) to the consumer's code.
TEST(StarterTest, AsASubProjectOnlyWhatTheConsumerLinksIsBuilt) {
  Engine::TempFolder folder;
  const auto consumer = folder / "consumer";
  std::filesystem::create_directories(consumer);
  Engine::Files::WriteAllTextAtomic(consumer / "CMakeLists.txt",
                                    "cmake_minimum_required(VERSION 3.25)\n"
                                    "project(consumer LANGUAGES C CXX)\n"
                                    "add_subdirectory(" +
                                        std::string(ORV_SOURCE_DIR) +
                                        " orv)\n"
                                        "add_executable(consumer main.cpp)\n"
                                        "target_link_libraries(consumer PRIVATE orv::engine_core)\n");
  // A routine is a coroutine: this compiles only under C++20, which the consumer never asked for.
  Engine::Files::WriteAllTextAtomic(consumer / "main.cpp",
                                    "#include \"engine/core/Routine.h\"\n"
                                    "Engine::Routine Wait() { co_await Engine::WaitFrames{1}; }\n"
                                    "int main() { return 0; }\n");
  const auto log = folder / "steps.txt";
  auto run = [&](const std::string& command) {
    return RunProgram(command + " 2>&1 | tee -a " + Quoted(log), folder / "errors.txt");
  };
  const auto configure =
      run(std::string(ORV_CMAKE) + " -S " + Quoted(consumer) + " -B " + Quoted(consumer / "build") + " -G '" +
          ORV_GENERATOR + "' -DCMAKE_CXX_COMPILER=" + ORV_CXX_COMPILER + " -DCMAKE_C_COMPILER=" + ORV_C_COMPILER +
          " '-DCMAKE_CXX_FLAGS=" + ORV_STARTER_FLAGS + "'");
  ASSERT_EQ(configure.exitCode, 0) << configure.output;
  const std::string cache = Engine::Files::ReadAllText(consumer / "build/CMakeCache.txt").value_or("");
  EXPECT_NE(cache.find("CMAKE_BUILD_TYPE:STRING=\n"), std::string::npos) << "a build type was forced";
  for (const char* option : {"ORV_BUILD_TESTS:BOOL=OFF", "ORV_BUILD_GAME:BOOL=OFF", "ORV_BUILD_SAMPLES:BOOL=OFF",
                             "ORV_BUILD_APPS:BOOL=OFF", "ORV_INSTALL:BOOL=OFF"})
    EXPECT_NE(cache.find(option), std::string::npos) << option;
  for (const char* library : {"GTest_DIR", "SQLite3_INCLUDE_DIR", "HTTPLIB_FOUND"})
    EXPECT_EQ(cache.find(library), std::string::npos) << library << " was looked for";

  const auto build = run(std::string(ORV_CMAKE) + " --build " + Quoted(consumer / "build") + " --parallel 2 -- -v");
  ASSERT_EQ(build.exitCode, 0) << build.output;
  // engine_core and engine_log, the consumer: nothing of the game, the samples, the apps or the
  // other engine modules.
  EXPECT_NE(build.output.find("libengine_core.a"), std::string::npos);
  EXPECT_NE(build.output.find("libengine_log.a"), std::string::npos);
  for (const char* other : {"/game/", "/samples/", "/apps/", "/tests/", "engine/physics", "template/"})
    EXPECT_EQ(build.output.find(other), std::string::npos) << other << " was built";
  // The consumer's code sees the layers' folders, not the repository root.
  const auto line = build.output.find("main.cpp.o -c");
  ASSERT_NE(line, std::string::npos) << build.output;
  const std::string command = build.output.substr(build.output.rfind('\n', line) + 1,
                                                  build.output.find('\n', line) - build.output.rfind('\n', line));
  EXPECT_EQ(command.find("-I" + std::string(ORV_SOURCE_DIR) + " "), std::string::npos) << command;
  EXPECT_NE(command.find("public-include"), std::string::npos) << command;
}

// scripts/new-game refuses, with exit 2 and a line saying why, what would not build or would write
// where it should not; what it accepts is copied and renamed in full, or, failing half-way, removed.
TEST(StarterTest, NewGameRefusesWhatItCannotMakeAndMakesWhatItAccepts) {
  Engine::TempFolder folder;
  const std::string script = std::string(ORV_SOURCE_DIR) + "/scripts/new-game";
  Engine::Files::WriteAllTextAtomic(folder / "a-file", "mine");
  std::filesystem::create_directories(folder / "full");
  Engine::Files::WriteAllTextAtomic(folder / "full/keep.txt", "mine");
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
  struct Case {
    const char* name;
    const char* dir;
    const char* says;
  };
  for (const Case& c :
       {Case{"all", "g", "a name CMake keeps for itself"}, Case{"install", "g", "a name CMake keeps for itself"},
        Case{"monster-run", "g", "a program of this repository"}, Case{"Tap Race", "g", "NAME must be lower-case"},
        Case{"..", "g", "NAME must be lower-case"}, Case{"tap", "a-file", "exists and is not a folder"},
        Case{"tap", "dangling", "exists and is not a folder"}, Case{"tap", "full", "exists and is not empty"},
        Case{"tap", "''", "DIR is empty"}}) {
    const auto run = RunProgram("cd " + Quoted(folder.Path()) + " && " + script + " '" + c.name + "' " + c.dir,
                                folder / "errors.txt");
    EXPECT_EQ(run.exitCode, 2) << c.name << " " << c.dir << run.output;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.name << " " << c.dir << ": " << run.errors;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "g"));
  // A path through a folder that is not there makes only the game's folder.
  const auto through =
      RunProgram("cd " + Quoted(folder.Path()) + " && " + script + " tap-race x/../through", folder / "errors.txt");
  EXPECT_EQ(through.exitCode, 0) << through.output << through.errors;
  EXPECT_TRUE(std::filesystem::exists(folder / "through/src/main.cpp"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x"));
  EXPECT_EQ(Engine::Files::ReadAllText(folder / "a-file"), "mine");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "full"), {}), 1);

  // A folder whose name begins with a dash is a folder, not an option of the tools the script runs.
  const auto made =
      RunProgram("cd " + Quoted(folder.Path()) + " && " + script + " tap-race -tap", folder / "errors.txt");
  ASSERT_EQ(made.exitCode, 0) << made.output << made.errors;
  const std::string main = Engine::Files::ReadAllText(folder / "-tap/src/main.cpp").value_or("");
  EXPECT_NE(main.find("\"tap-race\""), std::string::npos);
  EXPECT_EQ(main.find("new-game"), std::string::npos);
  EXPECT_NE(Engine::Files::ReadAllText(folder / "-tap/CMakeLists.txt").value_or("").find("add_executable(tap-race "),
            std::string::npos);

  // No file may grow (ulimit -f 0, which holds for root too): the copy fails and leaves no half-made game.
  const auto failed =
      TestSupport::RunProgram("cd " + Quoted(folder.Path()) + " && ulimit -f 0 && " + script + " tap-race half 2>&1");
  EXPECT_NE(failed.exitCode, 0) << failed.output;
  EXPECT_FALSE(std::filesystem::exists(folder / "half")) << failed.output;
}

}  // namespace
