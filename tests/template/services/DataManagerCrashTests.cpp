// A store must survive its process being killed at any moment, above all in the middle of a save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <random>
#include <string>

#include "engine/testing/Simulation.h"
#include "template/services/DataManagerImpl.h"
#include "tests/template/services/StoreTestSupport.h"

namespace ORV::PrototypeTemplate {
namespace {

using namespace Testing;

// Written by the child, read by the parent after the kill.
struct SharedProgress {
  std::atomic<int> started;    // entries in the version being saved (or last saved)
  std::atomic<int> completed;  // entries in the last version SaveData finished
  std::atomic<int> inSave;     // 1 while SaveData runs
};
static_assert(std::atomic<int>::is_always_lock_free);

std::string EntryKey(int i) { return "entry_" + std::to_string(i); }

// The child: load the store, then add one entry and save, forever. Version n holds entry_0 ..
// entry_(n-1), entry_i = i, plus a real that grows with it. In the background, a frame follows
// every eighth save (so that most of the time a write is under way or waiting), and a version is
// completed when its outcome comes back at a frame.
[[noreturn]] void SaveForever(SharedProgress* progress, Engine::Testing::Simulation& sim, bool background) {
  DataManagerImpl store("crash");
  int n = static_cast<int>(store.Keys().size()) - (store.HasData("total") ? 1 : 0);
  for (;;) {
    store.SetData(EntryKey(n), n);
    store.SetData("total", static_cast<float>(n) * 0.5f);
    progress->started = n + 1;
    progress->inSave = 1;
    if (background) {
      store.SaveDataInBackground([progress, n](const std::string& error) {
        if (!error.empty()) _exit(5);
        progress->completed = n + 1;
        if (progress->started == n + 1) progress->inSave = 0;
      });
      if (n % 8 == 7) sim.Step();
    } else {
      store.SaveData();
      progress->inSave = 0;
      progress->completed = n + 1;
    }
    ++n;
  }
}

void SleepMicroseconds(long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0) {
  }
}

// Saved at once (SaveData) or off the frame (SaveDataInBackground, the game's saves).
class DataManagerCrashTest : public testing::TestWithParam<bool> {};

TEST_P(DataManagerCrashTest, KilledAtRandomMomentsTheStoreLoadsASavedVersion) {
  const bool background = GetParam();
  Engine::Testing::Simulation sim;
  auto* progress = static_cast<SharedProgress*>(
      mmap(nullptr, sizeof(SharedProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(progress, MAP_FAILED);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<long> delay(200, 6000);

  int killsInsideSave = 0;
  int previous = 0;
  constexpr int kKills = 200;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    new (progress) SharedProgress{{previous}, {previous}, {0}};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(progress, sim, background);
    SleepMicroseconds(delay(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
    killsInsideSave += progress->inSave.load();

    sim.ClearLog();
    DataManagerImpl store("crash");
    const int low = progress->completed.load();
    const int high = progress->started.load();
    const int entries = static_cast<int>(store.Keys().size()) - (store.HasData("total") ? 1 : 0);
    ASSERT_GE(entries, low);
    ASSERT_LE(entries, high);
    for (int i = 0; i < entries; ++i) ASSERT_EQ(store.GetData(EntryKey(i)).AsInt32(), i);
    if (entries > 0) {
      ASSERT_EQ(store.GetData("total").AsFloat(), static_cast<float>(entries - 1) * 0.5f);
    }
    ASSERT_TRUE(LinesAt(sim, Engine::LogLevel::Warning).empty());
    const auto files = FolderEntries(sim.dataFolder());
    ASSERT_TRUE(files.empty() || files == std::set<std::string>{"crash.data"}) << "left behind: " << *files.rbegin();
    previous = entries;
  }
  munmap(progress, sizeof(SharedProgress));
  std::cout << "[ crash    ] " << kKills << " kills, " << killsInsideSave << " inside SaveData, final store "
            << previous << " entries\n";
  RecordProperty("kills_inside_save", killsInsideSave);
  // Off the frame a write is under way for a smaller share of the time (the writer keeps up with
  // the saves in the sanitizer build): at least an eighth of the kills must have landed then.
  EXPECT_GE(killsInsideSave, background ? kKills / 8 : kKills / 4)
      << "too few kills landed inside a save to prove anything";
}

INSTANTIATE_TEST_SUITE_P(Saves, DataManagerCrashTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "InTheBackground" : "AtOnce"; });

}  // namespace
}  // namespace ORV::PrototypeTemplate
