#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/testing/Simulation.h"
#include "kit/event/EventStorage.h"

namespace {

using ORV::Kit::EventKit::Event;
using ORV::Kit::EventKit::EventStorage;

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
  EXPECT_EQ(*Engine::Files::ReadAllText(storage.path()), R"({"events":[]})");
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

TEST(EventStorage, AFailedSaveLeavesTheOldFile) {
  Engine::TempFolder folder("event-storage");
  EventStorage storage(folder / "store.dat");
  storage.SaveEvents(SomeEvents());
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool cannotWrite = !std::filesystem::exists(folder / "probe") && [&] {
    try {
      Engine::Files::WriteAllTextAtomic(folder / "probe", "x");
      return false;
    } catch (const Engine::FileError&) {
      return true;
    }
  }();
  if (cannotWrite) {
    EXPECT_THROW(storage.SaveEvents({}), Engine::FileError);
  }
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(storage.GetSavedEvents(), SomeEvents());
}

}  // namespace
