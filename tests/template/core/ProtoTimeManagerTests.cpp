#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/testing/Simulation.h"
#include "template/core/ProtoTimeManagerImpl.h"
#include "template/services/DataManagerImpl.h"
#include "tests/support/MessageOf.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using ORV::PrototypeTemplate::DataManagerImpl;
using ORV::PrototypeTemplate::ProtoTimeManagerImpl;

// Time moves in whole frames of about 1/60 s (600 frames make ten seconds below), so this allows
// roughly three frames of difference.
constexpr double kTolerance = 0.05;

// Opens a new store on each call, so the answer comes from what was saved and not from a tracker's
// memory. A missing key and a value that is no number both give -1, which cannot be confused with
// a stored 0.
float Stored(const char* key) {
  DataManagerImpl store(ProtoTimeManagerImpl::ProtoTimeDataFileName);
  return store.HasData(key) ? store.GetData(key).AsFloat().value_or(-1.0f) : -1.0f;
}

class ProtoTimeManagerTest : public ::testing::Test {
 protected:
  Engine::Testing::Simulation sim;
  // Has to follow sim, because the host is created in the simulation's scene and this is only a
  // reference to it.
  TemplateTests::Host& host = TemplateTests::MakeHost(sim.scene());
};

TEST_F(ProtoTimeManagerTest, FirstRunStartsAtZeroAndCreatesTheStoreAtTheFirstLevelStart) {
  ProtoTimeManagerImpl tracker(&host);
  EXPECT_EQ(tracker.TotalAppTime(), 0.0f);
  EXPECT_EQ(tracker.TotalPlayedTime(), 0.0f);
  tracker.StartTrackingAppTime();
  sim.RunSeconds(1.0);
  // A second of app time has been counted by now, yet nothing is written until the level start
  // below.
  EXPECT_FALSE(std::filesystem::exists(sim.dataFolder() / "protoTimeManager_data.data"));
  tracker.StartTrackingLevelTime();
  EXPECT_TRUE(std::filesystem::exists(sim.dataFolder() / "protoTimeManager_data.data"));
  EXPECT_NEAR(Stored("total_app_time"), 1.0, kTolerance);
  EXPECT_EQ(Stored("total_played_time"), 0.0f);
}

TEST_F(ProtoTimeManagerTest, TotalsFromEarlierRunsGrowWithMenuAndLevelTime) {
  {
    // The block ends the store's life before the tracker opens the same data.
    DataManagerImpl store(ProtoTimeManagerImpl::ProtoTimeDataFileName);
    store.SetData("total_app_time", 100.0f);
    store.SetData("total_played_time", 40.0f);
    store.SaveData();
  }
  ProtoTimeManagerImpl tracker(&host);
  EXPECT_EQ(tracker.TotalAppTime(), 100.0f);
  EXPECT_EQ(tracker.TotalPlayedTime(), 40.0f);
  tracker.StartTrackingAppTime();
  sim.RunSeconds(30.0);  // the menu
  tracker.StartTrackingLevelTime();
  sim.RunSeconds(20.0);
  tracker.StopTrackingLevelTime();
  EXPECT_NEAR(tracker.LevelTime(), 20.0, kTolerance);
  // 100 stored + 30 in the menu + 20 in the level = 150; played time leaves the menu out: 40 + 20
  // = 60.
  EXPECT_NEAR(Stored("total_app_time"), 150.0, kTolerance);
  EXPECT_NEAR(Stored("total_played_time"), 60.0, kTolerance);

  // A minute in the menu, then the application quits: the totals are saved then too.
  sim.RunSeconds(60.0);
  // Still 150: the menu minute is counted in memory but not saved until Quit, which brings the
  // total to 150 + 60 = 210.
  EXPECT_NEAR(Stored("total_app_time"), 150.0, kTolerance);
  Engine::Application::Quit();
  EXPECT_NEAR(Stored("total_app_time"), 210.0, 0.1);
  EXPECT_NEAR(Stored("total_played_time"), 60.0, kTolerance);
}

// This game never starts a level through the tracker: only the save at quit keeps its time.
TEST_F(ProtoTimeManagerTest, ARunWithoutLevelsKeepsItsAppTimeAtQuit) {
  {
    ProtoTimeManagerImpl tracker(&host);
    tracker.StartTrackingAppTime();
    sim.RunSeconds(12.0);
    // Must come before the block destroys the tracker, since destruction alone saves nothing.
    Engine::Application::Quit();
  }
  EXPECT_NEAR(Stored("total_app_time"), 12.0, kTolerance);
  ProtoTimeManagerImpl next(&host);  // the next run starts from there
  EXPECT_NEAR(next.TotalAppTime(), 12.0, kTolerance);
}

// Totals that read back negative, non-finite or not as a number count as 0, with a warning
// naming the key, and are never handed on as they are.
TEST_F(ProtoTimeManagerTest, UnusableTotalsReadAsZeroWithAWarning) {
  struct Case {
    const char* name;
    const char* fileText;
    float app, played;
    int warnings;
  };
  const Case cases[] = {
      {"negative", R"({"total_app_time":-5.0,"total_played_time":3.5})", 0.0f, 3.5f, 1},
      {"huge", R"({"total_app_time":1e300,"total_played_time":2.0})", 0.0f, 2.0f, 1},
      {"text", R"({"total_app_time":"soon","total_played_time":-0.5})", 0.0f, 0.0f, 2},
      {"boolean", R"({"total_app_time":true,"total_played_time":1e39})", 0.0f, 0.0f, 2},
      {"sound", R"({"total_app_time":12.5,"total_played_time":0.0})", 12.5f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Testing::Simulation run;
    TemplateTests::Host& runHost = TemplateTests::MakeHost(run.scene());
    Engine::Files::WriteAllTextAtomic(run.dataFolder() / "protoTimeManager_data.data", c.fileText);
    ProtoTimeManagerImpl tracker(&runHost);
    EXPECT_EQ(tracker.TotalAppTime(), c.app);
    EXPECT_EQ(tracker.TotalPlayedTime(), c.played);
    int warnings = 0;
    for (const auto& line : run.log().lines)
      if (line.level == Engine::LogLevel::Warning && line.text.find("\"protoTimeManager_data\"") != std::string::npos)
        ++warnings;
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST_F(ProtoTimeManagerTest, PauseStopsLevelAndPlayedTimeButNotAppTime) {
  ProtoTimeManagerImpl tracker(&host);
  tracker.StartTrackingAppTime();
  tracker.StartTrackingLevelTime();
  sim.RunSeconds(5.0);
  tracker.PauseTrackingLevelTime();
  // Pausing saves too, without waiting for the stop.
  EXPECT_NEAR(Stored("total_played_time"), 5.0, kTolerance);
  sim.RunSeconds(10.0);
  EXPECT_NEAR(tracker.LevelTime(), 5.0, kTolerance);
  EXPECT_NEAR(tracker.TotalPlayedTime(), 5.0, kTolerance);
  // App time runs through the pause: 5 + 10 = 15. After the resume, level time goes on from where
  // it stood: 5 + 2 = 7.
  EXPECT_NEAR(tracker.TotalAppTime(), 15.0, kTolerance);
  tracker.ResumeTrackingLevelTime();
  sim.RunSeconds(2.0);
  EXPECT_NEAR(tracker.LevelTime(), 7.0, kTolerance);
  // A restart during the level resets the level timer and keeps counting.
  tracker.StartTrackingLevelTime();
  EXPECT_EQ(tracker.LevelTime(), 0.0f);
  sim.RunSeconds(1.0);
  EXPECT_NEAR(tracker.LevelTime(), 1.0, kTolerance);
}

TEST_F(ProtoTimeManagerTest, SlowMotionSlowsNoneOfTheClocks) {
  ProtoTimeManagerImpl tracker(&host);
  tracker.StartTrackingAppTime();
  tracker.StartTrackingLevelTime();
  // A clock that followed the time scale would read 2.5 after these ten seconds.
  Engine::Time::SetTimeScale(0.25);
  sim.RunFrames(600);  // ten seconds of real time
  EXPECT_NEAR(tracker.TotalAppTime(), 10.0, kTolerance);
  EXPECT_NEAR(tracker.TotalPlayedTime(), 10.0, kTolerance);
  EXPECT_NEAR(tracker.LevelTime(), 10.0, kTolerance);
}

TEST_F(ProtoTimeManagerTest, CountingStartsTheFrameAfterConstructionAndEndsWithTheTracker) {
  auto tracker = std::make_unique<ProtoTimeManagerImpl>(&host);
  tracker->StartTrackingAppTime();
  EXPECT_EQ(tracker->TotalAppTime(), 0.0f);
  sim.Step();
  // The narrow tolerance proves exactly one frame was counted, not none and not two.
  EXPECT_NEAR(tracker->TotalAppTime(), sim.frameStep(), 1e-6);
  // Taken while the tracker's routine is still running, so the count after the reset must be lower
  // by exactly one.
  const std::size_t withTracker = sim.runtime().routines().RunningCount();
  tracker.reset();
  // The counting routine ends with the tracker (the address sanitizer build also sees it never
  // touches the destroyed tracker), and nothing is saved on the way out.
  sim.RunFrames(3);
  EXPECT_EQ(sim.runtime().routines().RunningCount(), withTracker - 1);
  EXPECT_FALSE(std::filesystem::exists(sim.dataFolder() / "protoTimeManager_data.data"));
}

TEST_F(ProtoTimeManagerTest, DamagedTotalsReadAsZeroAndANullHostIsRefused) {
  {
    DataManagerImpl store(ProtoTimeManagerImpl::ProtoTimeDataFileName);
    store.SetData("total_app_time", "not a number");
    store.SaveData();
  }
  ProtoTimeManagerImpl tracker(&host);
  EXPECT_EQ(tracker.TotalAppTime(), 0.0f);
  EXPECT_EQ(TestSupport::MessageOf<std::invalid_argument>([] { ProtoTimeManagerImpl broken(nullptr); }),
            "Object is null");
}

}  // namespace
