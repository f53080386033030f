// The game scene and its track: a frame's cost should not grow with the track's length (the far
// coins and pickups wait until the player comes near), and a headless game should run far ahead of
// the wall clock while the local event collector answers its posts. What a level change costs is
// judged by the worst window frame (GameWindowFrameBench.cpp), not here.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Compare.h"
#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"
#include "engine/testing/Simulation.h"
#include "game/flow/Character.h"
#include "game/flow/MyGameManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "game/track/SplineChunkAssembler.h"
#include "game/track/TrackAssets.h"

namespace {

// The shipped data with one level: `chunks` chunks, random ones of every difficulty between the
// start and the end chunk. The game prepares it as it prepares any level, so the player starts at
// the start of the track (a track swapped in under a prepared level would leave the player at the
// old track's fraction of the new one: on a 400-chunk track, hundreds of metres in).
GameAssets AssetsWithTrackOf(int chunks) {
  GameAssets assets = LoadSceneAssets(GameAssets::DefaultFolder());
  assets.catalogue = std::make_shared<LevelCollection>(ParseLevelCollection(
      R"({"ChunkList": ["Meadow", "CoinLane", "FirstDoor", "Zigzag", "GoldRush", "TwinDoors", "Rocks", "CoinWalls",
          "DoorGauntlet", "Canyon", "CoinRiver", "HardDoors", "Maze", "Treasure", "LastDoors"],
          "Levels": [{"LevelName": "Bench", "RandomTargetLimbs": false, "targetLimbsTypes": "Spider", "MaxArms": 4,
          "MaxLegs": 4, "numberOfSpawnedChunk": )" +
          std::to_string(chunks - 2) + R"(, "RandomPoolDifficulties": [{"Difficulty": 1}, {"Difficulty": 2},
          {"Difficulty": 3}, {"Difficulty": 4}, {"Difficulty": 5}]}]})",
      "levels.json", assets.chunks));
  return assets;
}

// The game scene as the app composes it, its first level prepared. The random numbers are the same
// for every track length, so the tracks share their first chunks and a run on them the same stretch.
struct GameOnTrack {
  Engine::Testing::Simulation sim;
  GameAssets assets = LoadSceneAssets(GameAssets::DefaultFolder());
  GameSceneParts parts;

  explicit GameOnTrack(int chunks, bool bot = false) {
    Engine::Random::InitState(3);
    GameSceneOptions options;
    options.bot = bot;
    parts = BuildGameScene(sim.scene(), AssetsWithTrackOf(chunks), options);
    for (int i = 0; i < 10; ++i) sim.Step();  // the framework starts and the first level is prepared
  }
};

// One frame of the prepared level, waiting for the first drag.
void GameFrame(benchmark::State& state, int chunks) {
  GameOnTrack game(chunks);
  for (int i = 0; i < 5; ++i) game.sim.Step();
  for (auto _ : state) game.sim.Step();
}

[[maybe_unused]] const bool kFrameCompared =
    Bench::Compare("game frame 400 vs 8 chunks", {"400 chunks", [](benchmark::State& s) { GameFrame(s, 400); }},
                   {"8 chunks", [](benchmark::State& s) { GameFrame(s, 8); }}, {.cpuTime = true});

// Frames of the run itself: the bot steering down the track from the start, coins and pickups
// ahead. Each round is a new game on a new track and times the same stretch of it.
constexpr int kRunningFrames = 240;

void RunningFrame(benchmark::State& state, int chunks) {
  GameOnTrack game(chunks, true);
  game.parts.manager->StartPlaying();
  for (int i = 0; i < 30; ++i) game.sim.Step();  // under way
  for (auto _ : state)
    for (int i = 0; i < kRunningFrames; ++i) game.sim.Step();
  if (game.parts.manager->state() != MyGameManager::GameState::Game) state.SkipWithError("the run ended early");
  // Where the run got to and what it met, to read beside the time: the same on both tracks.
  state.counters["metres"] = game.parts.assembler->TrackDistanceOf(game.parts.player->transform().position());
  state.counters["coins"] = game.parts.manager->CoinsThisLevel;
}

[[maybe_unused]] const bool kRunningCompared =
    Bench::Compare("running game frame 400 vs 10 chunks",
                   {"400 chunks", [](benchmark::State& s) { RunningFrame(s, 400); }, kRunningFrames},
                   {"10 chunks", [](benchmark::State& s) { RunningFrame(s, 10); }, kRunningFrames},
                   {.rounds = 15, .iterations = 1, .cpuTime = true});

// ---- a whole headless run against the local collector ----------------------------------------

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts `args` in `folder` with its output going to `output`.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& folder,
            const std::filesystem::path& output) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0 || chdir(folder.c_str()) != 0) _exit(127);
  std::vector<char*> raw;
  for (const std::string& a : args) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  execv(raw[0], raw.data());
  _exit(127);
}

// The local collector on a free port, stopped when this goes.
class Collector {
 public:
  explicit Collector(const std::filesystem::path& folder) : _log(folder / "collector.log") {
    _pid = Spawn({ORV_EVENT_COLLECTOR, "--port", "0", "--db", (folder / "events.sqlite").string()}, folder, _log);
    const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
    for (int i = 0; i < 500 && _port == 0; ++i) {
      std::smatch match;
      const std::string text = ReadAll(_log);
      if (std::regex_search(text, match, listening))
        _port = std::stoi(match[1]);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Collector() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  int port() const { return _port; }

 private:
  std::filesystem::path _log;
  pid_t _pid = -1;
  int _port = 0;
};

// Ten levels of the headless game, its events and pings answered by the collector: the counters
// "ours" and "peer" are the run's game seconds and the wall seconds of the whole process.
void HeadlessRun(benchmark::State& state) {
  for (auto _ : state) {
    Engine::TempFolder folder("orv-bench-headless");
    Collector collector(folder.Path());
    if (collector.port() == 0) {
      state.SkipWithError("the event collector did not start");
      return;
    }
    std::string settings = ReadAll(std::filesystem::path(ORV_SOURCE_DIR) / "config/deployment.json");
    for (std::size_t at; (at = settings.find("127.0.0.1:8765")) != std::string::npos;)
      settings.replace(at, 14, "127.0.0.1:" + std::to_string(collector.port()));
    std::ofstream(folder.Path() / "deployment.json") << settings;
    std::filesystem::create_directories(folder.Path() / "data");

    const auto start = std::chrono::steady_clock::now();
    const pid_t game =
        Spawn({ORV_MONSTER_RUN, "--headless", "--levels", "10", "--seed", "7", "--data-dir",
               (folder.Path() / "data").string(), "--config", (folder.Path() / "deployment.json").string()},
              ORV_SOURCE_DIR, folder.Path() / "game.log");
    int status = 0;
    waitpid(game, &status, 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string log = ReadAll(folder.Path() / "game.log");
    std::smatch gameTime, delivered;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !std::regex_search(log, gameTime, std::regex(R"(([0-9.]+) s of game time)"))) {
      state.SkipWithError(("the headless game failed: " + log.substr(log.size() > 400 ? log.size() - 400 : 0)).c_str());
      return;
    }
    if (!std::regex_search(log, delivered, std::regex(R"((\d+) events? delivered)")) || std::stoi(delivered[1]) == 0) {
      state.SkipWithError("the collector received no events");
      return;
    }
    state.counters["ours"] = std::stod(gameTime[1]);
    state.counters["peer"] = wall;
  }
}

[[maybe_unused]] const bool kHeadlessCompared =
    Bench::CompareWithin("headless game time vs wall time", HeadlessRun,
                         {.rounds = 5, .iterations = 1, .unit = benchmark::kSecond}, "game s", "wall s");

}  // namespace
