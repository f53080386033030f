#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/testing/Simulation.h"
#include "kit/event/EventStorage.h"
#include "tests/support/FileSizeLimit.h"

namespace {

using ORV::Kit::EventKit::Event;
using ORV::Kit::EventKit::EventStorage;

std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::vector<Event> SomeEvents() {
  return {Event::Builder("a", "{\"x\":1}").Put("n", std::int64_t{-5}).Put("b", true).Put("z", nullptr).Build(),
          Event::Builder("b", "é").Put("online", false).Build()};
}

TEST(EventStorage, LivesInThePersistentFolderAndRoundTrips) {
  Engine::Testing::Simulation sim;
  EXPECT_EQ(EventStorage::EventStorageFilePath(), sim.dataFolder() / "event-storage-path-4.dat");
  EventStorage storage;
  EXPECT_TRUE(storage.GetSavedEvents().empty());  // no file yet
  storage.SaveEvents(SomeEvents());
  EXPECT_EQ(EventStorage().GetSavedEvents(), SomeEvents());
  storage.SaveEvents({});
  EXPECT_EQ(*Engine::Files::ReadAllText(storage.path()), R"({"events":[],"ids":[]})");
  EXPECT_TRUE(storage.GetSavedEvents().empty());
}

TEST(EventStorage, KeepsADamagedFileAsideAndReadsEmpty) {
  const char* damaged[] = {"", "{\"events\":[{\"event_type\":\"a\",\"val", "[1,2]", "\xff\xfe garbage",
                           R"({"events":[{"event_type":"a","value":"v","f":0.5}]})"};
  for (const char* content : damaged) {
    Engine::Testing::Simulation sim;
    EventStorage storage;
    Engine::Files::WriteAllTextAtomic(storage.path(), content);
    EXPECT_TRUE(storage.GetSavedEvents().empty()) << content;
    std::filesystem::path aside = storage.path();
    aside += ".corrupt";
    EXPECT_EQ(Engine::Files::ReadAllText(aside), std::string(content)) << "the damaged bytes are kept";
    EXPECT_FALSE(Engine::Files::Exists(storage.path()));
    EXPECT_TRUE(sim.log().Contains("Offline event store")) << content;
    EXPECT_TRUE(sim.log().Contains("is damaged")) << content;

    // A second damaged file does not overwrite the first one kept aside.
    Engine::Files::WriteAllTextAtomic(storage.path(), "again");
    EXPECT_TRUE(storage.GetSavedEvents().empty());
    std::filesystem::path second = storage.path();
    second += ".corrupt.1";
    EXPECT_EQ(Engine::Files::ReadAllText(second), std::string("again"));
    EXPECT_EQ(Engine::Files::ReadAllText(aside), std::string(content));
  }
}

// A write cut short by a kill leaves a temp file beside the store. When its writer is gone, what it
// holds is recovered into the store (with a warning) and the temp file removed; a damaged one is
// kept aside; a live writer's temp file is left alone.
TEST(EventStorage, RecoversWhatADeadWritersTempFileHolds) {
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::vector<Event> older = SomeEvents();
  std::vector<Event> newer = older;
  newer.push_back(Event::Builder("late", "accepted just before the kill").Build());
  struct Case {
    const char* name;
    bool mainFile;         // the store file holds `older`
    std::string tempText;  // what the dead writer's temp file holds
    std::vector<Event> loaded;
    bool keptAside;
  };
  const Case cases[] = {
      {"a complete newer version", true, Event::ToJson(newer), newer, false},
      {"no store file yet", false, Event::ToJson(newer), newer, false},
      {"an older version", true, Event::ToJson({older.front()}), older, false},
      {"a half-written temp file", true, Event::ToJson(newer).substr(0, 40), older, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Testing::Simulation sim;
    EventStorage storage;
    if (c.mainFile) storage.SaveEvents(older);
    const std::string prefix = "." + storage.path().filename().string() + ".tmp-";
    const std::filesystem::path deadTemp = sim.dataFolder() / (prefix + std::to_string(dead) + "-0-42");
    const std::filesystem::path liveTemp = sim.dataFolder() / (prefix + std::to_string(getppid()) + "-0-42");
    Engine::Files::WriteAllTextAtomic(deadTemp, c.tempText);
    Engine::Files::WriteAllTextAtomic(liveTemp, Event::ToJson({}));

    EXPECT_EQ(storage.GetSavedEvents(), c.loaded);
    EXPECT_FALSE(std::filesystem::exists(deadTemp));
    EXPECT_TRUE(std::filesystem::exists(liveTemp));
    EXPECT_EQ(EventStorage().GetSavedEvents(), c.loaded) << "the recovery is on disk";
    EXPECT_TRUE(sim.log().Contains(c.keptAside ? "kept it aside" : "recovered")) << c.name;
    EXPECT_EQ(std::filesystem::exists(deadTemp.string() + ".corrupt"), c.keptAside);
  }
}

// Failed writes provoked in ways that fail for root too: the save raises, and what was on disk
// before (a file, or nothing) is exactly what is there after, with no temp file left behind.
TEST(EventStorage, AFailedSaveRaisesAndLeavesTheOldFile) {
  std::vector<Event> many;
  for (int i = 0; i < 50; ++i) many.push_back(Event::Builder("bulk", std::to_string(i)).Build());
  struct Case {
    const char* name;
    std::function<std::filesystem::path(const Engine::TempFolder&)> place;  // the store's file
    bool oldFile;                                                           // one is saved first
    bool underLimit;  // the save runs in a child whose files may not grow past 64 bytes
  };
  const Case cases[] = {
      {"file-size limit (a full disk)", [](const Engine::TempFolder& f) { return f / "store.dat"; }, true, true},
      {"a folder where the file goes",
       [](const Engine::TempFolder& f) {
         std::filesystem::create_directories(f / "store.dat" / "inside");
         return f / "store.dat";
       },
       false, false},
      {"a path under a regular file",
       [](const Engine::TempFolder& f) {
         Engine::Files::WriteAllTextAtomic(f / "plain", "x");
         return f / "plain" / "store.dat";
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::TempFolder folder("event-storage");
    EventStorage storage(c.place(folder));
    if (c.oldFile) storage.SaveEvents(SomeEvents());
    const std::set<std::string> before = Entries(storage.path().parent_path());
    auto save = [&] {
      try {
        storage.SaveEvents(many);
      } catch (const Engine::FileError&) {
        return 0;
      }
      return 1;
    };
    const int outcome = c.underLimit ? TestSupport::RunWithFileSizeLimit(64, save) : save();
    EXPECT_EQ(outcome, 0) << "the save did not raise Engine::FileError";
    if (c.oldFile) {
      EXPECT_EQ(storage.GetSavedEvents(), SomeEvents());
    }
    EXPECT_EQ(Entries(storage.path().parent_path()), before);
  }
}

}  // namespace
