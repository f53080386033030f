#include "game/app/MonsterRunApp.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "engine/app/GameLoop.h"
#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/HttpClient.h"
#include "engine/log/Log.h"
#include "engine/overlay/DebugOverlay.h"
#include "engine/window/WindowPresenter.h"
#include "game/app/DesignerData.h"
#include "game/app/InputReplay.h"
#include "game/app/LiveGame.h"
#include "game/app/Playtest.h"
#include "game/app/Recording.h"
#include "game/app/RunState.h"
#include "game/app/StateHash.h"
#include "game/bots/FightBot.h"
#include "game/flow/GameSounds.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"
#include "game/scene/SceneAssets.h"
#include "kit/event/DeliverySummary.h"
#include "kit/event/EventSender.h"
#include "template/core/DeploymentSettings.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/TemplateGraph.h"
#include "template/core/TemplateStartup.h"
#include "template/services/SoundManagerImpl.h"

namespace {

// Keys and endpoints come from the deployment settings, checked before anything starts (and
// installed on the loop's runtime once it exists).
// Without --config: the working folder's config/deployment.json, else the one the build came from.
std::optional<ORV::PrototypeTemplate::DeploymentSettings> LoadDeploymentSettings(const Engine::AppOptions& options) {
  using ORV::PrototypeTemplate::DeploymentSettings;
  std::filesystem::path config = DeploymentSettings::DefaultPath;
  if (options.config)
    config = *options.config;
  else if (!std::filesystem::exists(config))
    config = std::filesystem::path(MONSTER_RUN_SOURCE_DIR) / config;
  try {
    return DeploymentSettings::Load(config);
  } catch (const ORV::PrototypeTemplate::DeploymentSettingsError& error) {
    std::fprintf(stderr, "monster-run: bad deployment settings: %s\n", error.what());
    return std::nullopt;
  }
}

// Every save and the installation id live in the data folder: one that cannot take a file stops
// the program at once with the reason, before any part of the game depends on it.
bool CheckDataFolder(const Engine::AppOptions& options) {
  try {
    const std::filesystem::path folder = options.dataDir ? std::filesystem::path(*options.dataDir)
                                                         : Engine::Files::DefaultPersistentDataPath(options.program);
    Engine::Files::CheckWritableFolder(folder);
  } catch (const Engine::FileError& error) {
    std::fprintf(stderr, "monster-run: unusable data folder: %s\n", error.what());
    return false;
  }
  return true;
}

std::string Count(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The designer data's hashes; a .json name there that is no regular file (a FIFO, a folder) is
// left out, and said.
std::vector<DataFileHash> HashDesignerDataNoting(const std::filesystem::path& folder) {
  std::vector<std::string> skipped;
  std::vector<DataFileHash> files = HashDesignerData(folder, &skipped);
  for (const std::string& name : skipped)
    std::printf("monster-run: %s is not a regular file: left out of the designer data\n", (folder / name).c_str());
  return files;
}

const ORV::Kit::EventKit::EventSender* FindEventSender() {
  if (!ORV::PrototypeTemplate::TemplateGraph::TryGet()) return nullptr;
  auto* coordinator = dynamic_cast<ORV::PrototypeTemplate::GameCoordinatorImpl*>(
      &ORV::PrototypeTemplate::TemplateGraph::GameCoordinator());
  return coordinator ? coordinator->EventSender() : nullptr;
}

}  // namespace

namespace {

// What the analytics sender did during the run (the start-up may not have got that far): the
// counters to the log, one line a player can read to the terminal.
void PrintAnalytics() {
  const auto* sender = FindEventSender();
  if (!sender || !sender->initialized()) return;
  const auto& c = sender->counters();
  Engine::Log::Info("events: " + std::to_string(c.accepted) + " accepted, " + std::to_string(c.delivered) +
                    " delivered, " + std::to_string(c.storedOffline) + " stored offline, " +
                    std::to_string(c.returnedToStore) + " returned to the store, " + std::to_string(c.dropped()) +
                    " dropped, " + std::to_string(sender->PersistedCount()) + " in the offline store now");
  const std::string line = ORV::Kit::EventKit::DeliverySummary(c, sender->EventUrl(), sender->PersistedCount());
  std::printf("%s\n", line.c_str());
  Engine::Log::Write(Engine::LogLevel::Normal, line);
}

// The window's sound: the player's saved switch (--mute silences one run, M toggles) and the sound
// card; the game's sounds hooked to its events and the music come with each scene built. A headless run has none
// of it and never opens SDL's audio.
struct WindowSound {
  std::unique_ptr<ORV::PrototypeTemplate::SoundManagerImpl> settings;
  Engine::ScopedConnection toggleKey;
  std::unique_ptr<GameSounds> sounds;
};

WindowSound StartWindowSound(bool mute) {
  WindowSound sound;
  try {
    LoadGameSounds(GameSounds::DefaultFolder());
  } catch (const Engine::AudioError& error) {
    // The game plays on, silent: a damaged sound file is no reason to stop it.
    std::fprintf(stderr, "monster-run: sounds not loaded, playing silently: %s\n", error.what());
    Engine::Log::Error(std::string("Sounds not loaded: ") + error.what());
    return sound;
  }
  sound.settings = std::make_unique<ORV::PrototypeTemplate::SoundManagerImpl>(mute);
  sound.toggleKey = sound.settings->WatchToggleKey();
  // Headroom: a wall breaking as the win plays and a blow lands still does not clip.
  Engine::Audio::Current().SetMasterVolume(0.7f);
  Engine::Audio::Current().OpenOutput();
  return sound;
}

// The counts of the level reports of a run (one per scene built).
struct LevelCounts {
  int prepared = 0, started = 0, finished = 0, ended = 0, won = 0, lost = 0, claimed = 0, banked = 0;
  void Add(const LevelReport& r) {
    prepared += r.prepared();
    started += r.started();
    finished += r.finished();
    ended += r.ended();
    won += r.won();
    lost += r.lost();
    claimed += r.claimed();
    banked += r.banked();
  }
};

// What a recorded run began from, and where its frames are kept or come from.
struct RunRecord {
  std::optional<RecordingWriter> writer;
  std::optional<InputRecorder> recorder;
  std::optional<InputPlayback> playback;
  const RecordingEnd* recorded = nullptr;  // --replay: how the recorded run ended
  bool cutShort = false;                   // --replay: the recording has no end to compare
};

// The end of a recorded run (its file written) or of a replay (its end checked against the
// recorded one). Returns the exit code it asks for, 0 when all went well.
int EndRecordedRun(const MonsterRunOptions& game, const GameSceneParts& parts, const LevelReport& report,
                   RunRecord& record, bool screenshotTaken) {
  std::optional<std::string> save;
  try {
    save = ReadSaveFile();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "monster-run: the save file: %s\n", e.what());
    return 1;
  }
  const std::uint64_t hash = GameStateHash(parts, report, save.value_or(""));
  if (record.writer) {
    record.recorder.reset();
    try {
      record.writer->Finish({hash, save});
    } catch (const RecordingError& e) {
      // What was written before the failure stays: it replays as a recording cut short.
      std::fprintf(stderr, "monster-run: the recording could not be written: %s (%s keeps %zu frames, cut short)\n",
                   e.what(), game.record->c_str(), record.writer->frames());
      return 1;
    }
    std::printf("recording: %s (%zu frames, final state %s)\n", game.record->c_str(), record.writer->frames(),
                HashText(hash).c_str());
    return 0;
  }
  if (!record.playback->done()) {
    if (screenshotTaken) {  // the screenshot's frame ends the run
      std::printf("replay: stopped for the screenshot after %zu frames\n", record.playback->played());
      return 0;
    }
    std::printf("replay: stopped after %zu frames, before the recording's end\n", record.playback->played());
    return 1;
  }
  if (record.cutShort) {
    std::printf("replay: the recording stops at frame %zu without a final state to compare\n",
                record.playback->played());
    return ReplayCutShortExitCode;
  }
  const bool sameHash = hash == record.recorded->stateHash;
  const bool sameSave = save == record.recorded->save;
  if (sameHash && sameSave) {
    std::printf("replay: the same final state as recorded (%s, the same save file)\n", HashText(hash).c_str());
    return 0;
  }
  std::printf(
      "replay: the run ended otherwise than recorded: final state %s, recorded %s; the save file %s\n",
      HashText(hash).c_str(), HashText(record.recorded->stateHash).c_str(),
      sameSave ? "is the same"
               : ("is " + save.value_or("absent") + ", recorded " + record.recorded->save.value_or("absent")).c_str());
  return 1;
}

}  // namespace

int RunMonsterRun(Engine::AppOptions options, MonsterRunOptions game) {
  if (game.playtest > 0) {
    // Every play runs in a simulation of its own, with a data folder of its own and no network.
    PlaytestOptions playtest;
    playtest.seeds = game.playtest;
    playtest.viewCheck = !game.noViewCheck;
    std::string error;
    if (!game.playtestLevels.empty() &&
        !ParseLevelRange(game.playtestLevels, playtest.firstLevel, playtest.lastLevel, error)) {
      std::fprintf(stderr, "monster-run: --playtest-levels: %s\n", error.c_str());
      return 2;
    }
    return RunPlaytestProgram(playtest);
  }
  // A replay plays what its file says, on the data it was made on, in a data folder of its own.
  std::optional<Recording> replay;
  std::unique_ptr<Engine::TempFolder> replayFolder;
  if (game.replay) {
    try {
      replay = Recording::Load(*game.replay);
      const std::string differs =
          DataDifference(replay->header.data, HashDesignerDataNoting(GameAssets::DefaultFolder()));
      if (!differs.empty())
        throw RecordingError(*game.replay + ": recorded on other designer data than " +
                             GameAssets::DefaultFolder().string() + " holds (" + differs + ")");
      if (replay->cutShort)
        std::printf(
            "replay: %s ends after frame %zu without its end line (the recorded run was stopped: killed or "
            "crashed)%s; its frames are played, with no final state to compare\n",
            game.replay->c_str(), replay->frames.size(),
            replay->partialLineDropped ? "; its last line, cut inside, is left out" : "");
      if (!options.dataDir) {
        replayFolder = std::make_unique<Engine::TempFolder>("monster-run-replay");
        options.dataDir = replayFolder->Path().string();
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "monster-run: cannot replay %s\n", e.what());
      return 2;
    }
    options.seed = replay->header.seed;
    game.bot = replay->header.bot;
    game.botSkill = replay->header.botSkill;
    options.levels.reset();
    options.seconds.reset();
  }
  std::vector<DataFileHash> recordedData;
  if (game.record) {
    try {
      // The file is written from the first frame: a folder that cannot take it is said before the run.
      const std::filesystem::path folder = std::filesystem::absolute(*game.record).parent_path();
      Engine::Files::CheckWritableFolder(folder);
      if (std::error_code error;
          std::filesystem::exists(*game.record, error) && !std::filesystem::is_regular_file(*game.record, error))
        throw Engine::FileError("it is there and is not a file");
      recordedData = HashDesignerDataNoting(GameAssets::DefaultFolder());
      // What a run killed while writing a whole recording left beside it.
      if (const std::size_t removed = RemoveOrphanedRecordingTempFiles(folder))
        std::printf("monster-run: removed %zu temp %s of an unfinished recording in %s\n", removed,
                    removed == 1 ? "file" : "files", folder.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "monster-run: cannot record to %s: %s\n", game.record->c_str(), e.what());
      return 2;
    }
    // A recording always knows its seed.
    if (!options.seed) options.seed = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
  }
  // The kit talks to its backend from the first frames; the HTTP library opens meanwhile.
  Engine::HttpClient::Preload();
  auto settings = LoadDeploymentSettings(options);
  if (!settings) return 2;
  if (!CheckDataFolder(options)) return 1;
  GameAssets assets;
  try {
    assets = LoadSceneAssets(GameAssets::DefaultFolder());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "monster-run: bad designer data: %s\n", e.what());
    return 2;
  }
  Engine::GameLoop loop(options);
  std::optional<std::string> startSave;
  try {
    if (replay) {
      // A replay on a folder given with --data-dir starts from the recording's save; the one it
      // replaces is kept.
      if (const auto current = ReadSaveFile(); current && current != replay->header.startSave)
        std::printf("monster-run: the save file there is kept at %s; the replay starts from the recording's\n",
                    KeepSaveFileAside(*current).c_str());
      PutSaveFile(replay->header.startSave);
    }
    if (game.record) startSave = ReadSaveFile();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "monster-run: the save file: %s\n", e.what());
    return 1;
  }
  ORV::PrototypeTemplate::DeploymentSettings::Install(loop.runtime(), std::move(*settings));
  // The terminal shows errors only, unless --verbose or --log-level; the log file in the data folder has it all.
  Engine::ScopedLogSink console(Engine::ConsoleSink::ForStderr(options.TerminalLevel()));
  auto logFile = std::make_shared<Engine::FileSink>((Engine::Files::PersistentDataPath() / LogFileName).string());
  Engine::ScopedLogSink file(logFile);
  if (!logFile->ok()) std::fprintf(stderr, "monster-run: cannot write the log file %s\n", logFile->path().c_str());
  // A window unless asked otherwise and one can be opened; MakePresenter logs why it could not.
  Engine::WindowOptions window;
  window.title = "Monster Run";
  window.width = 540;
  window.height = 960;
  Engine::PresenterChoice choice = Engine::MakePresenter(loop.runtime(), options, window);
  if (!options.headless && !choice.window)
    std::printf("monster-run: no window could be opened, running headless (why: in the log file)\n");
  options.headless = !choice.window;
  RunRecord record;
  if (replay) {
    record.playback.emplace(loop.runtime(), std::move(replay->frames));
    record.recorded = &replay->end;
    record.cutShort = replay->cutShort;
    loop.SetPresenter(record.playback->Pace(std::move(choice.presenter), loop.driver()));
  } else {
    loop.SetPresenter(std::move(choice.presenter));
  }
  if (game.record) {
    try {
      record.writer.emplace(*game.record, RecordingHeader{*options.seed, std::move(recordedData),
                                                          options.headless || game.bot, game.botSkill, startSave});
    } catch (const RecordingError& e) {
      std::fprintf(stderr, "monster-run: cannot record: %s\n", e.what());
      return 2;
    }
    record.recorder.emplace(loop.runtime(), &*record.writer);
  }
  // A headless run with no other limit plays one level.
  if (options.headless && !options.seconds && !options.levels && !replay) options.levels = 1;

  // The first scene holds the framework's bootstrap, which also hosts the framework's routines: it
  // stays when the game scene is rebuilt (--watch). The first game manager starts the framework.
  ORV::PrototypeTemplate::TemplateGraph& graph =
      ORV::PrototypeTemplate::TemplateStartup::CreateBootstrap(loop.runtime().scene());
  GameSceneOptions sceneOptions;
  sceneOptions.bot = replay ? game.bot : options.headless || game.bot;
  sceneOptions.startFramework = [&graph](MyGameManager& manager) {
    return ORV::PrototypeTemplate::TemplateStartup::StartFramework(
        graph, ORV::PrototypeTemplate::TemplateStartup::PrototypeKey,
        [&manager](auto status) { manager.GameCoordinatorStatusChanged(status); });
  };
  // A disk that takes no writes: said once here, every failure in the log (when it can be written).
  Engine::Files::SetFirstWriteFailureListener([](const std::string& reason) {
    std::fprintf(stderr, "monster-run: progress cannot be saved (%s); the game plays on and keeps it in memory only\n",
                 reason.c_str());
  });
  struct ListenerReset {
    ~ListenerReset() { Engine::Files::SetFirstWriteFailureListener({}); }
  } listenerReset;
  LiveGame live(loop.runtime(), GameAssets::DefaultFolder(), std::move(assets), sceneOptions);
  // What the save file held that the game read otherwise, and a claim banked from the last run.
  if (!live.parts().manager->progressNote.empty())
    std::printf("monster-run: %s\n", live.parts().manager->progressNote.c_str());
  WindowSound sound = options.headless ? WindowSound{} : StartWindowSound(options.mute);
  // A long run on a terminal shows one progress line instead of four lines a level.
  const bool progress = options.headless && options.levels && *options.levels > 1 && isatty(STDOUT_FILENO) == 1;
  // What hangs on the scene's parts, made again for a rebuilt scene; the counts go on.
  std::unique_ptr<LevelReport> report;
  LevelCounts counted;
  Engine::ScopedConnection lines;
  const auto hook = [&](const GameSceneParts& parts) {
    if (game.botSkill)
      if (FightBot* bot = parts.manager->gameObject().GetComponent<FightBot>()) bot->UseSkill(*game.botSkill);
    report = std::make_unique<LevelReport>(*parts.manager, nullptr);
    if (EndScreenBehaviour* screen = parts.registry->EndBehaviour.Get()) report->WatchEndScreen(*screen);
    if (sound.settings) {
      sound.sounds = std::make_unique<GameSounds>(*parts.manager, parts.registry->EndBehaviour.Get());
      sound.sounds->StartMusic();
    }
    lines = report->OnLine.Connect([&](const std::string& line) {
      logFile->Write({Engine::LogLevel::Normal, line});
      if (progress) {
        const std::string shown =
            "[" + std::to_string(counted.ended + report->ended()) + "/" + std::to_string(*options.levels) + "] " + line;
        std::printf("\r\033[K%.*s", 100, shown.c_str());
      } else {
        std::printf("%s\n", line.c_str());
      }
      std::fflush(stdout);
    });
  };
  hook(live.parts());
  Engine::ScopedConnection rebuilding = live.OnRebuilding.Connect([&] {
    lines.Disconnect();
    sound.sounds.reset();
    counted.Add(*report);
    report.reset();
  });
  Engine::ScopedConnection rebuilt = live.OnRebuilt.Connect(hook);
  // F3 in a window: frame rate, frame time, objects, bodies and the analytics events waiting.
  std::optional<Engine::DebugOverlay> overlay;
  if (!options.headless) {
    overlay.emplace(loop.runtime());
    overlay->AddLine("events waiting", [] {
      if (!ORV::PrototypeTemplate::TemplateGraph::TryGet()) return std::string("-");
      return std::to_string(ORV::PrototypeTemplate::TemplateGraph::GameCoordinator().EventsWaiting());
    });
  }
  if (game.watch) {
    if (options.headless)
      std::printf("monster-run: --watch needs a window; the designer data is read once\n");
    else
      live.Watch();
  }
  if (options.levels) {
    const int wanted = *options.levels;
    // A level counts as played once its coins are banked and the next one is prepared.
    loop.SetStopCondition([&, wanted] { return counted.banked + report->banked() >= wanted; });
  }
  if (record.playback) loop.SetStopCondition([&record] { return record.playback->done(); });
  Engine::LoopResult result = loop.Run();
  const GameSceneParts& parts = live.parts();
  // The run's writes are over: the recording's file says its own failure, not the progress's.
  Engine::Files::SetFirstWriteFailureListener({});
  const int recordEnd = record.recorder || record.playback
                            ? EndRecordedRun(game, parts, *report, record, options.screenshot && result.exitCode == 0)
                            : 0;
  counted.Add(*report);
  if (progress) std::printf("\r\033[K");
  PrintAnalytics();
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "monster-run: %s prepared, %d started, %d finished, %d ended (%d won, %d lost), %d claimed, %d banked; "
                "%llu frames, %.2f s of game time in %.2f s",
                Count(counted.prepared, "level", "levels").c_str(), counted.started, counted.finished, counted.ended,
                counted.won, counted.lost, counted.claimed, counted.banked,
                static_cast<unsigned long long>(result.frames), result.gameSeconds, result.wallSeconds);
  std::printf("%s\n", summary);
  Engine::Log::Write(Engine::LogLevel::Normal, summary);
  if (options.screenshot && result.exitCode == 0) std::printf("screenshot: %s\n", options.screenshot->c_str());
  // A replay's own folder goes when it ends: its log with it.
  if (logFile->ok() && !replayFolder) std::printf("full log: %s\n", logFile->path().c_str());
  if (recordEnd != 0) return recordEnd;
  // The log says why the framework did not start; a run whose progress is not on disk failed too.
  if (result.exitCode == 0 && (!parts.manager->startupError.empty() || !parts.manager->progressKept())) return 1;
  return result.exitCode;
}
