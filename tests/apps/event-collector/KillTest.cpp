// Events survive kills: a child process sends events through the real sender, via a proxy that
// answers 200, answers 500, hangs or drops the answer after the collector stored the batch, and is
// killed with SIGKILL: every other time while the proxy holds one of its posts (a batch certainly in
// flight), the other times at random moments (soon after a post arrived, or any moment: some while
// the store is being written). After a last run has drained the store, the collector holds every event the
// sender accepted before the frame of a kill exactly once, and the store holds nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "kit/event/EventSender.h"
#include "kit/event/EventStorage.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/apps/event-collector/FlakyProxy.h"
#include "tests/apps/event-collector/SenderRun.h"
#include "tests/support/ChildProcess.h"

extern char** environ;

namespace {

using CollectorTests::SenderRun;
using ORV::Kit::EventKit::EventSender;

// The full 200 kills in the release build; the sanitizers slow every run several times over.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 100;
#else
constexpr int kKills = 200;
#endif
constexpr int kMaxEventsPerRun = 12;
constexpr const char* kStoreTempPrefix = ".event-storage-path-4.dat.tmp-";

void Report(int fd, const std::string& lines) {
  if (!lines.empty() && write(fd, lines.data(), lines.size()) < 0) _exit(3);
}

// Runs one frame; a frame's pace is a fraction of a device's so that a test of hundreds of runs
// stays short, yet a post in flight lasts some frames (its time limits run on game time).
void StepQuickly(SenderRun& run) {
  run.sim.Step();
  std::this_thread::sleep_for(std::chrono::microseconds(250));
}

// The child. Reports "s<n>" once started (n: events found in the store), then "+<value>" for
// each event accepted, once its frame has ended. Killed run: bursts of one or two events at random
// frames, at most kMaxEventsPerRun in all, then frames without events until the kill. Draining
// run (ORV_CHILD_DRAIN): an event whenever the sender is idle with events still stored (stored
// events leave with the next batch), until nothing is left; then "drained" and exit 0.
TEST(DISABLED_KillTestChild, SendsUntilKilled) {
  const char* data = std::getenv("ORV_CHILD_DATA");
  ASSERT_NE(data, nullptr) << "run by EventsSurviveKills only";
  const std::string url = std::getenv("ORV_CHILD_URL");
  const int round = std::stoi(std::getenv("ORV_CHILD_ROUND"));
  const int report = std::stoi(std::getenv("ORV_CHILD_REPORT"));
  const bool drain = std::getenv("ORV_CHILD_DRAIN") != nullptr;
  SenderRun run(url, std::filesystem::path(data));
  // Time limits of posts run on game time, not held to wall time by a post in flight: a hanging
  // server is given up on after 15 s of game time, a few hundred milliseconds here.
  run.sim.SetRealTimeBound(false);
  Engine::ScopedReachabilityOverride online(true);  // on the run's runtime
  Report(report, "s" + std::to_string(run.sender.PersistedCount()) + "\n");
  const std::string prefix = "r" + std::to_string(round) + "-f";

  if (drain) {
    for (int frame = 0, sent = 0; frame < 400000; ++frame) {
      std::string accepted;
      if (run.Idle()) {
        if (run.sender.PersistedCount() == 0) {
          Report(report, "drained\n");
          return;
        }
        const std::string value = prefix + std::to_string(frame) + "-" + std::to_string(sent++);
        run.sender.SendEvent("kill_test", value);
        accepted = "+" + value + "\n";
      }
      StepQuickly(run);
      Report(report, accepted);
    }
    FAIL() << "not drained";
  }

  std::mt19937 random(static_cast<std::uint32_t>(round) * 7919u + 17u);
  std::uniform_int_distribution<int> gap(10, 160), burst(1, 2);
  int events = 0;
  for (int frame = 0, next = 0;; ++frame) {
    std::string accepted;
    if (frame == next && events < kMaxEventsPerRun) {
      for (int i = burst(random); i > 0 && events < kMaxEventsPerRun; --i, ++events) {
        const std::string value = prefix + std::to_string(frame) + "-" + std::to_string(events);
        run.sender.SendEvent("kill_test", value);
        accepted += "+" + value + "\n";
      }
      next = frame + gap(random);
    }
    StepQuickly(run);
    Report(report, accepted);
  }
}

std::vector<std::string> Lines(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  std::vector<std::string> lines;
  // Only whole lines: a report cut by the kill is from the frame of the kill.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// "r<round>-f<frame>-<n>" → {round, frame}; {-1, -1} for anything else.
std::pair<int, int> RoundAndFrame(const std::string& value) {
  int round = -1, frame = -1, n = -1;
  if (std::sscanf(value.c_str(), "r%d-f%d-%d", &round, &frame, &n) != 3) return {-1, -1};
  return {round, frame};
}

std::string Tail(const std::filesystem::path& file, std::size_t lines) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string tail;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) tail += all[i] + "\n";
  return tail;
}

struct Child {
  pid_t pid = -1;
  int report = -1;  // the read end of its report pipe
};

Child Start(const std::filesystem::path& data, const std::string& url, int round, bool drain,
            const std::filesystem::path& output) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  std::map<std::string, std::string> variables = {{"ORV_CHILD_DATA", data.string()},
                                                  {"ORV_CHILD_URL", url},
                                                  {"ORV_CHILD_ROUND", std::to_string(round)},
                                                  {"ORV_CHILD_REPORT", std::to_string(fds[1])}};
  if (drain) variables["ORV_CHILD_DRAIN"] = "1";
  const pid_t pid = TestSupport::SpawnSelf("DISABLED_KillTestChild.SendsUntilKilled", variables, output);
  close(fds[1]);
  if (pid < 0) close(fds[0]);
  return pid < 0 ? Child{} : Child{pid, fds[0]};
}

// Temp files of the store left by `pid`: it was killed while writing the store.
bool LeftAStoreWrite(const std::filesystem::path& data, pid_t pid) {
  const std::string prefix = kStoreTempPrefix + std::to_string(pid) + "-";
  for (const auto& entry : std::filesystem::directory_iterator(data))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(EventsSurviveKills, EveryEventAcceptedBeforeTheKilledFrameReachesTheCollectorOnce) {
  Engine::TempFolder folder("kill-test");
  const std::filesystem::path data = folder / "data";
  const std::filesystem::path childOutput = folder / "children.log";
  std::filesystem::create_directories(data);
  CollectorTests::RunningCollector collector(folder / "collector.db");
  CollectorTests::FlakyProxy proxy(collector.port_, 20261223);
  const std::string url = proxy.Base() + "/ev";

  std::mt19937 random(20261223);
  std::bernoulli_distribution waitForAPost(0.5);
  std::uniform_int_distribution<int> anyMoment(0, 350), soonAfterArrival(0, 15);
  std::set<std::string> accepted;
  std::map<int, int> lastReportedFrame;  // round → the last frame whose events were reported
  int killsInFlight = 0, killsInStoreWrite = 0, largestStoreAtStart = 0;
  auto readReport = [&](int round, int fd) {
    bool drained = false;
    for (const std::string& line : Lines(fd)) {
      if (line == "drained") drained = true;
      if (line.starts_with("s")) largestStoreAtStart = std::max(largestStoreAtStart, std::stoi(line.substr(1)));
      if (!line.starts_with("+")) continue;
      accepted.insert(line.substr(1));
      lastReportedFrame[round] = std::max(lastReportedFrame[round], RoundAndFrame(line.substr(1)).second);
    }
    close(fd);
    return drained;
  };

  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < kKills; ++round) {
    // Held kills: the first post with this run's own events waits at the proxy for the kill.
    const bool held = round % 2 == 0;
    if (held) proxy.HoldNext("r" + std::to_string(round) + "-f");
    const Child child = Start(data, url, round, false, childOutput);
    ASSERT_GT(child.pid, 0);
    bool postHeld = false;
    if (held) {
      postHeld = proxy.WaitUntilHeld(std::chrono::seconds(60));
    } else if (waitForAPost(random)) {
      // Soon after a post reached the proxy: the batch is in flight, or its answer on its way.
      const int before = proxy.Requests();
      for (int waited = 0; proxy.Requests() == before && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(soonAfterArrival(random)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(anyMoment(random)));
    }
    if (proxy.OpenRequests() > 0) ++killsInFlight;
    kill(child.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    proxy.Release();  // the held post goes on as chosen, its client gone
    ASSERT_TRUE(postHeld || !held) << "no post of run " << round << " reached the proxy\n" << Tail(childOutput, 40);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own:\n" << Tail(childOutput, 40);
    if (LeftAStoreWrite(data, child.pid)) ++killsInStoreWrite;
    readReport(round, child.report);
  }
  const double killSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The last run drains what the kills left in the store.
  const Child drain = Start(data, url, kKills, true, childOutput);
  ASSERT_GT(drain.pid, 0);
  const bool drained = readReport(kKills, drain.report);  // reads until the child is gone
  EXPECT_EQ(TestSupport::WaitForExit(drain.pid), 0) << Tail(childOutput, 40);
  EXPECT_TRUE(drained);

  // Nothing left in the store and no unfinished write; the store itself was never damaged. A write
  // cut off half-way by a kill cannot be read back, and is kept aside like damage: it is counted.
  std::vector<std::string> leftovers;
  int keptAsideWrites = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name.find("event-storage") == std::string::npos || name == "event-storage-path-4.dat") continue;
    if (name.starts_with(kStoreTempPrefix) && name.find(".corrupt") != std::string::npos)
      ++keptAsideWrites;
    else
      leftovers.push_back(name);
  }
  EXPECT_TRUE(leftovers.empty()) << leftovers.front();
  EXPECT_EQ(ORV::Kit::EventKit::EventStorage(data / "event-storage-path-4.dat").GetSavedEvents().size(), 0u);

  std::map<std::string, int> rows;
  for (const auto& row : CollectorTests::Query(
           folder / "collector.db", "SELECT value, COUNT(*) FROM events WHERE event_type = 'kill_test' GROUP BY value"))
    rows[row[0]] = std::stoi(row[1]);
  int missing = 0, doubled = 0;
  for (const std::string& value : accepted)
    if (rows.find(value) == rows.end()) ++missing;
  // Any other event must come from the frame of a kill (accepted, but not yet reported).
  std::set<std::string> strays;
  std::map<int, std::set<int>> killedFrames;
  for (const auto& [value, count] : rows) {
    if (count > 1) ++doubled;
    if (accepted.count(value)) continue;
    const auto [round, frame] = RoundAndFrame(value);
    const auto reported = lastReportedFrame.find(round);
    if (round < 0 || round >= kKills || (reported != lastReportedFrame.end() && frame <= reported->second))
      strays.insert(value);
    else
      killedFrames[round].insert(frame);
  }
  for (const auto& [round, frames] : killedFrames)
    if (frames.size() > 1)
      strays.insert("r" + std::to_string(round) + ": events of " + std::to_string(frames.size()) +
                    " unreported frames");
  const auto repeats =
      CollectorTests::Query(folder / "collector.db", "SELECT value FROM counters WHERE name = 'repeats_dropped'");
  const auto behaviours = proxy.counts();
  std::printf(
      "kills: %d in %.1f s (%d with a post open at the server, %d during a store write, %d of them cut off half-way); "
      "events accepted "
      "before the frame of a kill: %zu, at the collector: %zu, missing: %d, stored twice: %d, repeats dropped "
      "by the collector: %s; largest store at a start: %d; server: %d answered, %d 500, %d hung, %d dropped "
      "after storing\n",
      kKills, killSeconds, killsInFlight, killsInStoreWrite, keptAsideWrites, accepted.size(), rows.size(), missing,
      doubled, repeats.empty() ? "?" : repeats[0][0].c_str(), largestStoreAtStart, behaviours.relayed,
      behaviours.answered500, behaviours.hung, behaviours.droppedAfterStoring);
  EXPECT_GT(accepted.size(), static_cast<std::size_t>(kKills));
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(doubled, 0);
  EXPECT_TRUE(strays.empty()) << *strays.begin();
  // The store's cap (300) never came into play, or it, not a kill, would have dropped events.
  EXPECT_LT(largestStoreAtStart, EventSender::MaximumNumberOfEventsPersisted);
  EXPECT_GE(killsInFlight, kKills / 2);  // the held kills at least
}

}  // namespace
