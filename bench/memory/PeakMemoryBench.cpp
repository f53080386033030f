// Peak resident memory of the game program as a whole process: 20 levels headless, and 20 s of the
// window game with the bot playing (under Xvfb with software GL when there is no display; the
// benchmark then starts itself again inside xvfb-run, so that the X server is not counted). Each
// round runs `monster-run` as a child and reads its peak from wait4's resource usage; the budgets
// are 60 MB headless and 200 MB with a window (1 MB = 10^6 bytes).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/Compare.h"
#include "bench/support/Xvfb.h"
#include "engine/files/TempFolder.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  bool exited = false;
  int status = -1;
  double peakMegabytes = 0;
  std::string log;
};

// Runs `args` from the source folder (where the game finds its assets), its output in `output`.
Outcome RunGame(const std::vector<std::string>& args, const std::filesystem::path& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0 || chdir(ORV_SOURCE_DIR) != 0) _exit(127);
    std::vector<char*> raw;
    for (const std::string& a : args) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  Outcome outcome;
  if (pid < 0) return outcome;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return outcome;
  outcome.exited = WIFEXITED(status);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peakMegabytes = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
  outcome.log = ReadAll(output);
  return outcome;
}

std::string Tail(const std::string& text) { return text.substr(text.size() > 400 ? text.size() - 400 : 0); }

// One run of the game per iteration: the counters "ours" and "peer" are its peak resident memory
// and the budget, in MB. `extra` picks headless or window; `mustSay` is a line a good run prints.
void PeakOfRun(benchmark::State& state, const std::vector<std::string>& extra, const std::string& mustSay,
               double budgetMegabytes) {
  for (auto _ : state) {
    Engine::TempFolder folder("orv-bench-memory");
    std::vector<std::string> args = {ORV_MONSTER_RUN,
                                     "--seed",
                                     "7",
                                     "--data-dir",
                                     (folder.Path() / "data").string(),
                                     "--config",
                                     std::string(ORV_SOURCE_DIR) + "/config/deployment.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::filesystem::create_directories(folder.Path() / "data");
    const Outcome run = RunGame(args, folder.Path() / "game.log");
    if (!run.exited || run.status != 0 || run.log.find(mustSay) == std::string::npos) {
      state.SkipWithError(("the game run failed: " + Tail(run.log)).c_str());
      return;
    }
    if (run.log.find("running headless") != std::string::npos && extra.front() != "--headless") {
      state.SkipWithError(("no window: " + Tail(run.log)).c_str());
      return;
    }
    state.counters["ours"] = run.peakMegabytes;
    state.counters["peer"] = budgetMegabytes;
  }
}

[[maybe_unused]] const bool kHeadless = Bench::CompareWithin(
    "peak RSS headless vs 60 MB",
    [](benchmark::State& state) {
      PeakOfRun(state, {"--headless", "--levels", "20"}, "20 finished, 20 ended", 60);
    },
    {.rounds = 5, .iterations = 1, .unit = benchmark::kSecond}, "peak MB", "budget MB");

[[maybe_unused]] const bool kWindow = Bench::CompareWithin(
    "peak RSS window vs 200 MB",
    [](benchmark::State& state) {
      PeakOfRun(state, {"--bot", "--seconds", "20"}, "s of game time", 200);
    },
    {.rounds = 3, .iterations = 1, .unit = benchmark::kSecond}, "peak MB", "budget MB");

[[maybe_unused]] const bool kUnderXvfb = Bench::RestartUnderXvfbWithoutDisplay("1280x800x24");

}  // namespace
