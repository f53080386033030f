// Events survive kills: a child process sends events through the real sender to the local
// collector and is killed with SIGKILL at random moments (often while a batch is in flight); after
// the last run has drained, the collector holds every event the sender accepted before the frame
// of the kill exactly once, and the store holds nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "engine/testing/Simulation.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/event/EventKitHost.h"
#include "kit/event/EventSender.h"
#include "kit/event/EventStorage.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using ORV::Kit::EventKit::EventSender;

// One run of the game's sender on the shared data folder.
struct SenderRun {
  explicit SenderRun(const std::string& url)
      : sim(Engine::Testing::SimulationOptions{.tempDataFolder = false}),
        host(ORV::Kit::EventKit::EventKitHost::Create(sim.scene())),
        sender(&host, std::make_shared<ORV::Kit::BaseKit::Devices::DeviceManagerImpl>("desktop", "FR")) {
    sender.Initialize(std::make_shared<ORV::Kit::BaseKit::InstallationIdProvider>(), false, true, TemplateTests::kDevKey,
                      url, TemplateTests::kAndroidKey, "1234567890");
  }
  Engine::Testing::Simulation sim;
  ORV::Kit::EventKit::EventKitHost& host;
  EventSender sender;
};

// The child: five bursts of two events, 100 frames apart (each leaves as its own batch), then
// frames without events; each frame's values are written to `report` once the frame has ended.
// The runs stay under the store's 300 events, so its cap drops nothing.
TEST(DISABLED_KillTestChild, SendsUntilKilled) {
  const char* data = std::getenv("ORV_CHILD_DATA");
  ASSERT_NE(data, nullptr) << "run by EventsSurviveKills only";
  Engine::Files::SetPersistentDataPath(data);
  const std::string url = std::getenv("ORV_CHILD_URL");
  const int round = std::stoi(std::getenv("ORV_CHILD_ROUND"));
  const int report = std::stoi(std::getenv("ORV_CHILD_REPORT"));
  SenderRun run(url);
  Engine::ScopedReachabilityOverride online(true);  // on the run's runtime
  for (int frame = 0;; ++frame) {
    std::string accepted;
    if (frame % 100 == 0 && frame < 500) {
      for (int i = 0; i < 2; ++i) {
        const std::string value = "r" + std::to_string(round) + "-f" + std::to_string(frame) + "-" + std::to_string(i);
        run.sender.SendEvent("kill_test", value);
        accepted += value + "\n";
      }
    }
    run.sim.Step();
    if (!accepted.empty() && write(report, accepted.data(), accepted.size()) < 0) _exit(3);
    // Frames at the pace of a device, so that kills land in every phase: waiting, posting, saving.
    std::this_thread::sleep_for(std::chrono::duration<double>(run.sim.frameStep()));
  }
}

TEST(EventsSurviveKills, EveryEventAcceptedBeforeTheKilledFrameReachesTheCollectorOnce) {
  Engine::TempFolder folder("kill-test");
  const std::filesystem::path data = folder / "data";
  std::filesystem::create_directories(data);
  CollectorTests::RunningCollector collector(folder / "collector.db");
  const std::string url = collector.Base() + "/ev";
  Engine::Files::SetPersistentDataPath(data);

  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> killAfterMillis(30, 2500);
  std::set<std::string> accepted;
  constexpr int kRounds = 14;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const pid_t child = TestSupport::SpawnSelf("DISABLED_KillTestChild.SendsUntilKilled",
                                               {{"ORV_CHILD_DATA", data.string()},
                                                {"ORV_CHILD_URL", url},
                                                {"ORV_CHILD_ROUND", std::to_string(round)},
                                                {"ORV_CHILD_REPORT", std::to_string(fds[1])}});
    ASSERT_GT(child, 0);
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMillis(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
    std::string reported;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    // Only whole lines: a frame's report cut by the kill is from the frame of the kill.
    for (std::size_t start = 0, end; (end = reported.find('\n', start)) != std::string::npos; start = end + 1)
      accepted.insert(reported.substr(start, end - start));
  }

  // The last run drains what the kills left in the store.
  {
    SenderRun run(url);
    Engine::ScopedReachabilityOverride online(true);
    run.sender.SendEvent("kill_test", "drain");
    ASSERT_TRUE(run.sim.RunUntil(
        [&] { return run.sender.PersistedCount() == 0 && run.sender.PendingCount() == 0 && run.sender.InFlightCount() == 0; },
        60 * 60));
    EXPECT_TRUE(ORV::Kit::EventKit::EventStorage().GetSavedEvents().empty());
  }
  Engine::Files::ResetPersistentDataPath();

  std::map<std::string, int> rows;
  for (const auto& row : CollectorTests::Query(folder / "collector.db",
                                               "SELECT value, COUNT(*) FROM events WHERE event_type = 'kill_test' GROUP BY value"))
    rows[row[0]] = std::stoi(row[1]);
  int missing = 0;
  for (const std::string& value : accepted)
    if (rows.find(value) == rows.end()) ++missing;
  int doubled = 0;
  for (const auto& [value, count] : rows)
    if (count > 1) ++doubled;
  const auto repeats = CollectorTests::Query(folder / "collector.db", "SELECT value FROM counters WHERE name = 'repeats_dropped'");
  std::printf("kills: %d, events accepted before the frame of a kill: %zu, at the collector: %zu, missing: %d, "
              "stored twice: %d, repeats dropped by the collector: %s\n",
              kRounds, accepted.size(), rows.size(), missing, doubled, repeats.empty() ? "?" : repeats[0][0].c_str());
  EXPECT_GT(accepted.size(), 0u);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(doubled, 0);
}

}  // namespace
