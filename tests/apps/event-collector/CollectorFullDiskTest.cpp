// A full disk under the collector: its database write fails (a file-size limit in a child
// process, which holds for root too), the post is answered 500 with the reason printed, the
// database stays as it was, and the sender keeps the batch and delivers it once the disk has room.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/apps/event-collector/SenderRun.h"
#include "tests/support/ChildProcess.h"

namespace {

using CollectorTests::Query;
using CollectorTests::RunningCollector;
using CollectorTests::SenderRun;
using ORV::Tools::EventCollector::CollectorServer;
using ORV::Tools::EventCollector::CollectorStore;

// The child: a collector on ORV_CHILD_DB whose files may not grow beyond ORV_CHILD_LIMIT bytes
// (SIGXFSZ ignored, so a write fails with EFBIG as on a full disk). Reports "port <n>", then each
// line it prints, on ORV_CHILD_REPORT; serves until killed.
TEST(DISABLED_FullDiskCollectorChild, Serves) {
  const char* db = std::getenv("ORV_CHILD_DB");
  ASSERT_NE(db, nullptr) << "run by CollectorFullDisk only";
  const int report = std::stoi(std::getenv("ORV_CHILD_REPORT"));
  signal(SIGXFSZ, SIG_IGN);
  const rlim_t bytes = std::stoull(std::getenv("ORV_CHILD_LIMIT"));
  const rlimit limit{bytes, bytes};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  auto say = [report](const std::string& line) {
    const std::string text = line + "\n";
    if (write(report, text.data(), text.size()) < 0) _exit(3);
  };
  CollectorStore store(db);
  CollectorServer server(store, say);
  const int port = server.Bind(0);
  ASSERT_GT(port, 0);
  say("port " + std::to_string(port));
  server.Listen();
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FullDisk {
  const char* name;
  // The limit, from the size of the database before: nothing at all can be written, or the
  // database cannot grow (its journal can).
  std::uintmax_t (*limit)(std::uintmax_t databaseBytes);
  bool pingFits;  // a ping needs no new page
};

void PrintTo(const FullDisk& disk, std::ostream* out) { *out << disk.name; }

class CollectorFullDisk : public ::testing::TestWithParam<FullDisk> {};

TEST_P(CollectorFullDisk, AFailedWriteIs500KeepsTheDatabaseAndTheSenderKeepsTheBatch) {
  Engine::TempFolder folder("full-disk");
  const std::filesystem::path db = folder / "collector.db";
  // The database before: a few events stored while the disk had room.
  {
    RunningCollector collector(db);
    SenderRun before(collector.Base() + "/ev");
    Engine::ScopedReachabilityOverride on(true);
    for (int i = 0; i < 3; ++i) before.sender.SendEvent("before", std::string(10, 'b') + std::to_string(i));
    ASSERT_TRUE(before.sim.RunUntil([&] { return before.Idle() && before.sender.PersistedCount() == 0; }, 60 * 20));
  }
  const std::string eventsBefore = "SELECT fields FROM events ORDER BY id";
  const auto rowsBefore = Query(db, eventsBefore);
  ASSERT_EQ(rowsBefore.size(), 3u);
  const std::string bytesBefore = FileBytes(db);

  // The full disk: a collector that cannot write, and a batch too big to fit in its free pages.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const pid_t child = TestSupport::SpawnSelf("DISABLED_FullDiskCollectorChild.Serves",
                                             {{"ORV_CHILD_DB", db.string()},
                                              {"ORV_CHILD_LIMIT", std::to_string(GetParam().limit(bytesBefore.size()))},
                                              {"ORV_CHILD_REPORT", std::to_string(fds[1])}});
  ASSERT_GT(child, 0);
  close(fds[1]);
  std::string reported;
  char c;
  while (reported.find('\n') == std::string::npos && read(fds[0], &c, 1) == 1) reported += c;
  ASSERT_EQ(reported.rfind("port ", 0), 0u) << reported;
  const int port = std::stoi(reported.substr(5));

  SenderRun sender("http://127.0.0.1:" + std::to_string(port) + "/ev");
  Engine::ScopedReachabilityOverride online(true);
  const std::string value(4000, 'v');
  for (int i = 0; i < 40; ++i) sender.sender.SendEvent("during", value + std::to_string(i));
  // Answered 500 on every try until the exchange's 30 s run out: the batch goes back to the store.
  ASSERT_TRUE(sender.sim.RunUntil([&] { return sender.Idle(); }, 60 * 60));
  EXPECT_EQ(sender.sender.counters().delivered, 0);
  EXPECT_EQ(sender.sender.PersistedCount(), 40u);
  // What still fits is stored; what does not is refused.
  httplib::Client pinger("127.0.0.1", port);
  const auto ping = pinger.Post("/ping",
                                {{"X-Installation-Id", "3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c"},
                                 {"X-Server-App-Key", "games_prototypes"},
                                 {"X-Device-Type", "android"},
                                 {"X-App-Version", "1.0.0"},
                                 {"X-Sdk-Version", "cpp-1.00.00"}},
                                "", "application/json");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->status, GetParam().pingFits ? 200 : 500);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  for (ssize_t n; (n = read(fds[0], &c, 1)) == 1;) reported += c;
  close(fds[0]);
  // Each refused write is printed with its reason.
  const std::string refused = "POST /ev 500 collector database: disk I/O error (" + std::string(std::strerror(EFBIG));
  EXPECT_NE(reported.find(refused), std::string::npos) << reported;
  EXPECT_EQ(reported.find("POST /ev 200"), std::string::npos) << reported;

  // The database is the one from before, whole, and takes the kept batch once the disk has room.
  EXPECT_EQ(Query(db, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
  EXPECT_EQ(Query(db, eventsBefore), rowsBefore);
  if (!GetParam().pingFits) {
    EXPECT_EQ(FileBytes(db), bytesBefore);
  }
  RunningCollector roomy(db, port);
  sender.sender.SendEvent("after", "a0");
  ASSERT_TRUE(sender.sim.RunUntil([&] { return sender.Idle() && sender.sender.PersistedCount() == 0; }, 60 * 20));
  EXPECT_EQ(sender.sender.counters().delivered, 41);
  const auto rows = Query(db,
                          "SELECT event_type, COUNT(*), COUNT(DISTINCT value) FROM events GROUP BY event_type"
                          " ORDER BY event_type");
  EXPECT_EQ(rows,
            (std::vector<std::vector<std::string>>{{"after", "1", "1"}, {"before", "3", "3"}, {"during", "40", "40"}}));
}

const FullDisk kFullDisks[] = {
    {"NothingWritable", [](std::uintmax_t) -> std::uintmax_t { return 0; }, false},
    {"NoGrowth", [](std::uintmax_t databaseBytes) { return databaseBytes; }, true},
};
INSTANTIATE_TEST_SUITE_P(Limits, CollectorFullDisk, ::testing::ValuesIn(kFullDisks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
