// The one-call start-up, run in this process as a game's main runs it: headless, with a data
// folder in a temp folder, the deployment settings pointing at a closed loopback port.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "template/app/TemplateApp.h"
#include "template/core/IGameCoordinator.h"
#include "template/core/TemplateStartup.h"

namespace ORV::PrototypeTemplate {
namespace {

namespace fs = std::filesystem;

// The starter's settings, posting to a loopback port where nothing listens.
fs::path WriteSettings(const fs::path& folder) {
  std::string text =
      *Engine::Files::ReadAllText(fs::path(ORV_SOURCE_DIR) / "templates/new-game/config/deployment.json");
  for (std::size_t at; (at = text.find("127.0.0.1:8765")) != std::string::npos;) text.replace(at, 14, "127.0.0.1:1");
  Engine::Files::WriteAllTextAtomic(folder / "deployment.json", text);
  return folder / "deployment.json";
}

class ScopedXdg {
 public:
  explicit ScopedXdg(const fs::path& path) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) _old = old;
    setenv("XDG_DATA_HOME", path.c_str(), 1);
  }
  ~ScopedXdg() {
    if (_old)
      setenv("XDG_DATA_HOME", _old->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

 private:
  std::optional<std::string> _old;
};

Engine::AppOptions Headless() {
  Engine::AppOptions options;
  options.headless = true;
  options.program = "parsed-name";
  return options;
}

// One call gives the game its data folder named after it (beside another program's), its log
// file there, and the framework started with its own app key.
TEST(TemplateAppTest, OneCallStartsTheFrameworkWithTheGamesNameAndKey) {
  Engine::TempFolder folder;
  ScopedXdg xdg(folder / "xdg");
  const fs::path settings = WriteSettings(folder.Path());
  for (const char* name : {"tap-race", "other-game"}) {
    SCOPED_TRACE(name);
    const std::string key = std::string(name) == "tap-race" ? "tap_race" : "other_game";
    TemplateApp app(Headless(), {.name = name, .appKey = key, .settings = settings});
    EXPECT_TRUE(app.options().headless);
    EXPECT_EQ(app.status(), GameCoordinatorInitializationStatus::Idle);
    int readyAtFrame = -1, frames = 0;
    const Engine::LoopResult result = app.Run([&] {
      ++frames;
      if (app.ready() && readyAtFrame < 0) readyAtFrame = frames;
      return frames >= 10;
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readyAtFrame, TemplateStartup::FramesBeforeStart + 1);
    EXPECT_EQ(app.coordinator().GetStatus(), GameCoordinatorInitializationStatus::Ready);
    ASSERT_EQ(app.logFile(), folder / "xdg" / name / (std::string(name) + ".log"));
    const std::string log = Engine::Files::ReadAllText(*app.logFile()).value_or("");
    EXPECT_NE(log.find("application_start = app_key : " + key + ","), std::string::npos) << log;
  }
  EXPECT_TRUE(fs::exists(folder / "xdg" / "tap-race" / "game_event_iid.dat"));
  EXPECT_TRUE(fs::exists(folder / "xdg" / "other-game" / "game_event_iid.dat"));
  EXPECT_FALSE(fs::exists(folder / "xdg" / "parsed-name"));
}

TEST(TemplateAppTest, BadSettingsStopTheStartUpWithExitCodeTwoAndTheGamesName) {
  Engine::TempFolder folder;
  Engine::Files::WriteAllTextAtomic(folder / "bad.json", R"({"nope": 1})");
  for (const fs::path& settings : {folder / "bad.json", folder / "missing.json"}) {
    SCOPED_TRACE(settings);
    try {
      Engine::AppOptions options = Headless();
      options.dataDir = (folder / "data").string();
      TemplateApp app(options, {.name = "tap-race", .appKey = "tap_race", .settings = settings});
      ADD_FAILURE() << "started on bad settings";
    } catch (const TemplateAppError& error) {
      EXPECT_EQ(error.exitCode(), 2);
      EXPECT_EQ(std::string(error.what()).rfind("tap-race: bad deployment settings: ", 0), 0u) << error.what();
      // A game's own advice, not the framework repository's.
      if (settings.filename() == "missing.json")
        EXPECT_EQ(std::string(error.what()), "tap-race: bad deployment settings: " + settings.string() +
                                                 ": no such file; give the game's settings file with --config FILE");
    }
  }
  EXPECT_FALSE(fs::exists(folder / "data"));
}

// A start-up that raises (here: a data folder that cannot be made) ends the run within frames of
// it, with exit code 1, and says why once; the game's own stop condition is never needed.
TEST(TemplateAppTest, AStartUpThatRaisesStopsTheRunWithExitCodeOne) {
  Engine::TempFolder folder;
  Engine::Files::WriteAllTextAtomic(folder / "file", "");
  Engine::AppOptions options = Headless();
  options.dataDir = (folder / "file" / "data").string();
  TemplateApp app(options, {.name = "tap-race", .appKey = "tap_race", .settings = WriteSettings(folder.Path())});
  EXPECT_FALSE(app.logFile());
  const Engine::LoopResult result = app.Run([] { return false; });
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_LE(result.frames, static_cast<std::uint64_t>(TemplateStartup::FramesBeforeStart + 2));
  ASSERT_TRUE(TemplateStartup::Failure());
  EXPECT_NE(TemplateStartup::Failure()->find("Not a directory; give the program a data folder it can write"),
            std::string::npos)
      << *TemplateStartup::Failure();
  EXPECT_FALSE(app.ready());
}

// What the game's own build raises ends the program with 1 and one line naming the game, not an
// abort; a name that is no plain folder name is refused before anything is written.
TEST(TemplateAppTest, AGameBuildThatRaisesOrANameThatIsAPathEndsWithOneLine) {
  Engine::TempFolder folder;
  ScopedXdg xdg(folder / "xdg");
  const fs::path settings = WriteSettings(folder.Path());
  testing::internal::CaptureStderr();
  const int code = TemplateApp::Main(
      Headless(), {.name = "tap-race", .appKey = "tap_race", .settings = settings},
      [](TemplateApp&) -> std::function<bool()> { throw std::runtime_error("levels.json: no such file"); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tap-race: the game could not be built: levels.json: no such file\n");
  for (const char* name : {"../escaped", "a/b", "..", ""}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TemplateApp::Main(Headless(), {.name = name, .appKey = "k", .settings = settings}, {}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot name its data folder"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(folder / "escaped"));
  EXPECT_FALSE(fs::exists(folder / "xdg" / "a"));
}

}  // namespace
}  // namespace ORV::PrototypeTemplate
