/*
 * Drives the game coordinator through start-up, failed start-up, and level start, pause, resume
 * and end inside a simulated runtime. What it did is read back from the stored events, the
 * analytics recorder, the log and the saved time data. Most level tests call Start, which attaches
 * the status and life cycle recorders and then runs Init; elapsed time comes from RunSeconds. The
 * network is forced offline for the whole fixture, because the event checks depend on events
 * staying in the sender's store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/http/Reachability.h"
#include "engine/log/Log.h"
#include "engine/sdk/GameAnalyticsSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/testing/Simulation.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/base/market/MarketDistributionBehaviour.h"
#include "kit/event/EventSender.h"
#include "kit/event/sessions/SessionPingerImpl.h"
#include "template/core/EventKitConfig.h"
#include "template/core/GameCoordinatorImpl.h"
#include "template/core/IProtoTimeManager.h"
#include "template/core/ProtoTimeManagerImpl.h"
#include "template/core/Session.h"
#include "template/services/DataManagerImpl.h"
#include "tests/template/core/StartupTestSupport.h"

namespace {

using namespace ORV::PrototypeTemplate;
using Engine::Sdk::GameAnalyticsSdk;
using ORV::Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour;

// Offline, every event lands in the sender's store, where its value can be read back.
class GameCoordinatorTest : public ::testing::Test {
 protected:
  // The deployment settings go into the runtime before a test body builds a configuration or calls
  // Init.
  void SetUp() override { DeploymentSettings::Install(sim.runtime(), TemplateTests::TestSettings()); }

  // Adds a new market object to the scene on each call. For an iOS profile the distribution is
  // switched to Apple before market.Init, so the market is initialised with the choice already
  // made.
  std::shared_ptr<const EventKitConfig> Config(const Engine::BuildProfile& profile = {}) {
    auto device = TemplateTests::DeviceOf(profile);
    auto& market = sim.scene().CreateGameObject("Market").AddComponent<MarketDistributionBehaviour>();
    if (profile.runtime == Engine::BuildRuntime::Ios)
      market.distribution = ORV::Kit::BaseKit::MarketDistributions::StoreDistribution::Apple;
    market.Init(device);
    return EventKitConfig::GetPrototypeConfig(&host, device, &market, "prototype_template", "1234567890");
  }

  // Both recorders are attached before Init because Loading and Ready are raised while Init runs,
  // and a later subscriber would miss them. The connections go into a member, since a
  // ScopedConnection dropped here would end its subscription at once.
  void Start() {
    connections.push_back(coordinator.OnStatusChanged().Subscribe([this](auto status) { statuses.push_back(status); }));
    connections.push_back(
        coordinator.OnGameLifeCycleChanged().Subscribe([this](auto lifeCycle) { lifeCycles.push_back(lifeCycle); }));
    coordinator.Init(Config());
  }

  // The value text of the last stored event of `type`.
  std::string ValueOf(const std::string& type) const {
    // The loop runs to the end, so a later match replaces an earlier one. With no match the text
    // stays empty, which the pause test uses to show that nothing was sent. Init must have
    // succeeded first, as the sender is used without a null check.
    std::string value;
    for (const auto& event : coordinator.EventSender()->persistedEvents())
      if (event.Text("event_type") == type) value = event.Text("value");
    return value;
  }

  // Returns the progression calls recorded since the test began, in order. After one StartLevel,
  // the call made by EndLevel is therefore at index 1.
  std::vector<Engine::Sdk::SdkCall> Progressions() {
    return sim.runtime().Service<GameAnalyticsSdk>().recorder().CallsNamed("AddProgressionEvent");
  }

  // The order of these members matters. The host is made from the scene of sim, so sim comes
  // first. Destruction runs in reverse: the connections go before the vectors their handlers fill
  // and before the coordinator, and the runtime goes last.
  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride offline{false};
  TemplateTests::Host& host = TemplateTests::MakeHost(sim.scene());
  GameCoordinatorImpl coordinator;
  std::vector<GameCoordinatorInitializationStatus> statuses;
  std::vector<GameCoordinatorLifeCycle> lifeCycles;
  std::vector<Engine::ScopedConnection> connections;
};

TEST_F(GameCoordinatorTest, InitStartsEveryServiceReportsLoadingThenReadyAndSendsApplicationStart) {
  // Subscribes here instead of through Start, because the handler must look at the services at the
  // very moment Loading is raised.
  Engine::ScopedConnection watch = coordinator.OnStatusChanged().Subscribe([this](auto status) {
    statuses.push_back(status);
    if (status == GameCoordinatorInitializationStatus::Loading) {
      // Nothing is started before Loading is reported.
      EXPECT_FALSE(sim.runtime().Service<Engine::Sdk::SocialSdk>().initialized());
      EXPECT_EQ(coordinator.EventSender(), nullptr);
    }
  });
  coordinator.Init(Config());
  EXPECT_EQ(statuses,
            (std::vector{GameCoordinatorInitializationStatus::Loading, GameCoordinatorInitializationStatus::Ready}));
  EXPECT_EQ(coordinator.GetStatus(), GameCoordinatorInitializationStatus::Ready);
  EXPECT_TRUE(sim.runtime().Service<Engine::Sdk::SocialSdk>().initialized());
  EXPECT_TRUE(sim.runtime().Service<GameAnalyticsSdk>().initialized());
  ASSERT_NE(coordinator.GetSession(), nullptr);
  EXPECT_TRUE(coordinator.GetSession()->Pinger()->IsPinging());
  ASSERT_NE(coordinator.EventSender(), nullptr);
  EXPECT_TRUE(coordinator.EventSender()->initialized());
  // The whole text is compared, so the member order and the 0.0 form of a zero total are fixed
  // too. The log line checked next writes the same totals as plain 0.
  EXPECT_EQ(ValueOf("application_start"),
            R"({"app_key":"prototype_template","total_app_time":0.0,"total_played_time":0.0})");
  EXPECT_TRUE(
      sim.log().Contains("[ORV][GameCoordinator] application_start = app_key : prototype_template, total_app_time : 0, "
                         "total_played_time : 0"));
  EXPECT_TRUE(sim.log().Contains("[ORV][Session] Session starts pinging"));
  // Not on iOS: no tracking-transparency request.
  EXPECT_FALSE(sim.log().Contains("ATT is currently only supported on iOs"));
}

TEST_F(GameCoordinatorTest, WithNoSubscriberInitStillEndsReady) {
  coordinator.Init(Config());
  EXPECT_EQ(coordinator.GetStatus(), GameCoordinatorInitializationStatus::Ready);
}

TEST_F(GameCoordinatorTest, ApplicationStartCarriesTheTotalsSavedByEarlierRuns) {
  {
    // Uses the file name that the coordinator's time tracker loads during Init, so the totals must
    // be saved before Start is called.
    DataManagerImpl store(ProtoTimeManagerImpl::ProtoTimeDataFileName);
    store.SetData("total_app_time", 125.4f);
    store.SetData("total_played_time", 80.25f);
    store.SaveData();
  }
  Start();
  // The float 125.4f has no exact binary form and would read 125.4000015… if widened to double.
  // The expected text requires the short form instead.
  EXPECT_EQ(ValueOf("application_start"),
            R"({"app_key":"prototype_template","total_app_time":125.4,"total_played_time":80.25})");
}

TEST_F(GameCoordinatorTest, StartLevelSendsTheLevelAndAZeroPaddedProgression) {
  Start();
  // Two seconds pass with no level running, so the app total reaches about 2 while the played
  // total must remain exactly 0.
  sim.RunSeconds(2.0);
  coordinator.StartLevel(3);
  EXPECT_EQ(lifeCycles, std::vector{GameCoordinatorLifeCycle::LevelStarted});
  const auto value = nlohmann::ordered_json::parse(ValueOf("start_level"));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The time that follows is checked separately with a tolerance.
  EXPECT_EQ(value.dump().rfind(R"({"app_key":"prototype_template","levelId":3,"total_app_time":)", 0), 0u) << value;
  EXPECT_NEAR(value["total_app_time"].get<double>(), 2.0, 0.05);
  EXPECT_EQ(value["total_played_time"].get<double>(), 0.0);
  // The four members are app_key, levelId and the two totals, so a level start carries no
  // level_time.
  EXPECT_EQ(value.size(), 4u);
  // Starting another level without ending the first is accepted and sends its own progression. The
  // id has six digits, more than the padding width of five, and must be kept whole.
  coordinator.StartLevel(123456);
  const auto progressions = Progressions();
  ASSERT_EQ(progressions.size(), 2u);
  EXPECT_EQ(progressions[0].arguments,
            (Engine::Sdk::SdkCallArguments{{"status", "Start"}, {"progression", "Level_00003"}}));
  EXPECT_EQ(progressions[1].arguments.at(1).second, "Level_123456");
  EXPECT_TRUE(sim.log().Contains("start_level = app_key : prototype_template, levelId : 3, total_app_time : "));
}

// Pairs a result passed to EndLevel with the win flag and the analytics status that must come out
// of it.
struct EndCase {
  GameResultState result;
  bool win;
  const char* progressionStatus;  // nullptr: no progression event
};
// GoogleTest finds this function by argument-dependent lookup and uses it to print a parameter, in
// place of a dump of its bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << (c.progressionStatus ? c.progressionStatus : "an unknown result");
}

class GameCoordinatorEndLevel : public GameCoordinatorTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameCoordinatorEndLevel, ReportsWinForEveryResultButLoseAndTheMatchingProgression) {
  const EndCase& c = GetParam();
  Start();
  coordinator.StartLevel(7);
  sim.RunSeconds(1.0);
  // The report carries 10 as its second value, yet level_time is expected near 1, the second
  // simulated since StartLevel. The time sent is thus the measured one and not the value in the
  // report.
  coordinator.EndLevel(std::make_shared<GameReport>(7, 10.0f, c.result));
  EXPECT_EQ(coordinator.GetLifeCycle(), GameCoordinatorLifeCycle::LevelEnd);
  const std::string text = ValueOf("end_level");
  const std::string head =
      std::string(R"({"app_key":"prototype_template","levelId":7,"win":)") + (c.win ? "true" : "false");
  EXPECT_EQ(text.rfind(head + R"(,"total_app_time":)", 0), 0u) << text;
  const auto value = nlohmann::ordered_json::parse(text);
  // The ordered_json type keeps members in the order of the text, so the order is tested along
  // with the names. The default json type would sort them by name and hide a change of order.
  std::vector<std::string> members;
  for (const auto& [name, member] : value.items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"app_key", "levelId", "win", "total_app_time", "total_played_time",
                                               "level_time"}));
  EXPECT_NEAR(value["level_time"].get<double>(), 1.0, 0.05);
  EXPECT_NEAR(value["total_played_time"].get<double>(), 1.0, 0.05);
  // The log spells the flag True or False where the event has lower-case JSON booleans. It also
  // labels the level time total_level_time, while the event member is level_time.
  EXPECT_TRUE(
      sim.log().Contains(std::string("levelId : 7, win : ") + (c.win ? "True" : "False") + ", total_app_time : "));
  EXPECT_TRUE(sim.log().Contains(", total_level_time : "));
  // StartLevel has already recorded one progression, so a known result brings the count to two. An
  // unknown result leaves it at one, although the end_level event checked above is still sent.
  const auto progressions = Progressions();
  if (c.progressionStatus) {
    ASSERT_EQ(progressions.size(), 2u);
    EXPECT_EQ(progressions[1].arguments,
              (Engine::Sdk::SdkCallArguments{{"status", c.progressionStatus}, {"progression", "Level_00007"}}));
  } else {
    EXPECT_EQ(progressions.size(), 1u);
  }
}

// The cast value 9 covers a result that EndLevel has no status for: it still counts as a win,
// because Lose alone gives false, but it sends no progression.
INSTANTIATE_TEST_SUITE_P(Results, GameCoordinatorEndLevel,
                         ::testing::Values(EndCase{GameResultState::Win, true, "Complete"},
                                           EndCase{GameResultState::Lose, false, "Fail"},
                                           EndCase{GameResultState::Undefined, true, "Undefined"},
                                           EndCase{static_cast<GameResultState>(9), true, nullptr}),
                         [](const auto& info) {
                           // The suffix becomes part of the test's name, and a std::string cannot
                           // be built from a null pointer, so the case without a status needs a
                           // name of its own.
                           return std::string(info.param.progressionStatus ? info.param.progressionStatus
                                                                           : "UnknownResult");
                         });

TEST_F(GameCoordinatorTest, PauseTwiceNotifiesAndSavesTwiceAndResumeWithoutPauseKeepsTheTimer) {
  Start();
  coordinator.StartLevel(1);
  // The timeline is one second played, one paused and, after the resume, one more played. At the
  // second pause the app total is near 2 and the played total near 1; the level time ends near 2.
  sim.RunSeconds(1.0);
  coordinator.PauseLevel();
  sim.RunSeconds(1.0);
  coordinator.PauseLevel();
  EXPECT_EQ(lifeCycles, (std::vector{GameCoordinatorLifeCycle::LevelStarted, GameCoordinatorLifeCycle::LevelPaused,
                                     GameCoordinatorLifeCycle::LevelPaused}));
  {
    // The second pause saved the app time counted since the first.
    DataManagerImpl store(ProtoTimeManagerImpl::ProtoTimeDataFileName);
    // A separate store reads the file while the coordinator is still alive, so these numbers are
    // the ones on disk and not the tracker's memory. Had only the first pause saved, the app total
    // here would be about 1.
    EXPECT_NEAR(*store.GetData("total_app_time").AsFloat(), 2.0, 0.05);
    EXPECT_NEAR(*store.GetData("total_played_time").AsFloat(), 1.0, 0.05);
  }
  EXPECT_TRUE(sim.log().Contains("[ORV][GameCoordinator] pause_level"));
  coordinator.ResumeLevel();
  // This second resume has no pause to end. It must not restart the level timer, or the time
  // checked below would be about 1 instead of 2.
  coordinator.ResumeLevel();
  EXPECT_EQ(lifeCycles.back(), GameCoordinatorLifeCycle::LevelStarted);
  sim.RunSeconds(1.0);
  EXPECT_NEAR(coordinator.ProtoTimeManager()->LevelTime(), 2.0, 0.05);
  EXPECT_TRUE(sim.log().Contains("[ORV][GameCoordinator] resume_level"));
  // Pause and resume send nothing.
  EXPECT_EQ(ValueOf("pause_level"), "");
  // The one progression is the one sent by StartLevel.
  EXPECT_EQ(Progressions().size(), 1u);
}

TEST_F(GameCoordinatorTest, EndLevelWithoutStartReportsALevelTimeOfZero) {
  Start();
  sim.RunSeconds(1.0);
  coordinator.EndLevel(std::make_shared<GameReport>(2, 0.0f, GameResultState::Win));
  // The closing brace is part of the searched text, so level_time must be the last member and
  // exactly 0.0, even though the app has run for a second.
  EXPECT_NE(ValueOf("end_level").find(R"("level_time":0.0})"), std::string::npos) << ValueOf("end_level");
}

TEST_F(GameCoordinatorTest, NullArgumentsChangeNothingAndASecondInitIsRefused) {
  Engine::ScopedConnection watch =
      coordinator.OnStatusChanged().Subscribe([this](auto status) { statuses.push_back(status); });
  // The null check precedes the Loading report: no status is raised and the coordinator stays
  // Idle, so the proper Init further down is still accepted.
  EXPECT_THROW(coordinator.Init(nullptr), std::invalid_argument);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(coordinator.GetStatus(), GameCoordinatorInitializationStatus::Idle);
  // Level calls before Init have nothing to drive: ignored.
  coordinator.StartLevel(1);
  EXPECT_EQ(coordinator.GetLifeCycle(), GameCoordinatorLifeCycle::Idle);

  coordinator.Init(Config());
  // A null report is rejected before the life cycle moves, which is why the state is still Idle
  // afterwards.
  EXPECT_THROW(coordinator.EndLevel(nullptr), std::invalid_argument);
  EXPECT_EQ(coordinator.GetLifeCycle(), GameCoordinatorLifeCycle::Idle);
  EXPECT_THROW(coordinator.Init(Config()), std::logic_error);
}

TEST_F(GameCoordinatorTest, AFailedInitStopsWhatItStartedAndCanBeRetried) {
  // The recorders are attached by hand because Start would also run Init, with a configuration
  // that succeeds.
  connections.push_back(coordinator.OnStatusChanged().Subscribe([this](auto status) { statuses.push_back(status); }));
  connections.push_back(
      coordinator.OnGameLifeCycleChanged().Subscribe([this](auto lifeCycle) { lifeCycles.push_back(lifeCycle); }));
  auto device = TemplateTests::DeviceOf({});
  // Built directly instead of through Config, since this Init has to fail after it has already
  // reported Loading.
  auto config = std::make_shared<EventKitConfig>(
      &host, device, std::make_shared<ORV::Kit::BaseKit::InstallationIdProvider>(), false, true, "prototype_template",
      "", "http://127.0.0.1:1/ev", TemplateTests::kAndroidKey, "1234567890");
  EXPECT_THROW(coordinator.Init(config), std::invalid_argument);  // no attribution developer key
  // A failed Init leaves the status at Loading and does not return it to Idle. Loading alone
  // therefore does not tell whether an Init is under way, and a retry must be accepted in this
  // state.
  EXPECT_EQ(coordinator.GetStatus(), GameCoordinatorInitializationStatus::Loading);
  // Nothing it started runs on: no tracker counting or saving, no pings, no sender.
  EXPECT_EQ(coordinator.ProtoTimeManager(), nullptr);
  EXPECT_EQ(coordinator.GetSession(), nullptr);
  EXPECT_EQ(coordinator.EventSender(), nullptr);
  // Gives a leftover tracker the chance to show itself: a second passes, then a level is started
  // and paused. A pause normally saves the totals and notifies, so the empty list and the absent
  // file show that nothing is left running.
  sim.RunSeconds(1.0);
  coordinator.StartLevel(1);
  coordinator.PauseLevel();
  EXPECT_TRUE(lifeCycles.empty());
  EXPECT_EQ(coordinator.GetLifeCycle(), GameCoordinatorLifeCycle::Idle);
  EXPECT_FALSE(Engine::Files::Exists(DataManagerImpl(ProtoTimeManagerImpl::ProtoTimeDataFileName).Path()));

  // A later Init with a sound configuration starts everything once.
  coordinator.Init(Config());
  // The first Loading belongs to the failed attempt; the second Loading and the Ready come from
  // the retry.
  EXPECT_EQ(statuses,
            (std::vector{GameCoordinatorInitializationStatus::Loading, GameCoordinatorInitializationStatus::Loading,
                         GameCoordinatorInitializationStatus::Ready}));
  ASSERT_NE(coordinator.EventSender(), nullptr);
  EXPECT_TRUE(coordinator.EventSender()->initialized());
  EXPECT_TRUE(coordinator.GetSession()->Pinger()->IsPinging());
  EXPECT_THROW(coordinator.Init(Config()), std::logic_error);
  coordinator.StartLevel(1);
  // A single entry shows that one start gives one notification, with no duplicate caused by the
  // failed attempt.
  EXPECT_EQ(lifeCycles, std::vector{GameCoordinatorLifeCycle::LevelStarted});
}

// Init's steps leave their marks in the log, in the order they ran.
TEST_F(GameCoordinatorTest, InitStartsTheServicesInTheirOrder) {
  struct Case {
    const char* name;
    Engine::BuildProfile profile;
    // Fragments of log text that must turn up in this order; unrelated lines may lie between them.
    std::vector<std::string> marks;
  };
  const Case cases[] = {
      {"editor",
       {},
       {"[sdk] {\"sdk\":\"social\",\"call\":\"Initialize\"", "[sdk] {\"sdk\":\"analytics\",\"call\":\"Initialize\"",
        "File loaded at", "Session starts pinging", "[sdk] {\"sdk\":\"attribution\",\"call\":\"Start\"",
        "Game Event Sender URL", "application_start = app_key", "status Ready"}},
      {"iPhone",
       Engine::BuildProfile::ReleaseFor(Engine::BuildTarget::Ios),
       {"[sdk] {\"sdk\":\"social\",\"call\":\"Initialize\"", "[sdk] {\"sdk\":\"analytics\",\"call\":\"Initialize\"",
        "File loaded at", "Session starts pinging", "[sdk] {\"sdk\":\"attribution\",\"call\":\"Start\"",
        "ATT is currently only supported on iOs", "application_start = app_key", "status Ready"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own runtime, so the services and log lines of one profile cannot satisfy
    // the marks of the other.
    Engine::Testing::Simulation run;
    DeploymentSettings::Install(run.runtime(), TemplateTests::TestSettings());
    TemplateTests::Host& runHost = TemplateTests::MakeHost(run.scene());
    {
      // An earlier run's totals: the tracker's load shows in the log.
      DataManagerImpl store(ProtoTimeManagerImpl::ProtoTimeDataFileName);
      store.SetData("total_app_time", 1.0f);
      store.SaveData();
    }
    auto device = TemplateTests::DeviceOf(c.profile);
    auto& market = run.scene().CreateGameObject("Market").AddComponent<MarketDistributionBehaviour>();
    if (c.profile.runtime == Engine::BuildRuntime::Ios)
      market.distribution = ORV::Kit::BaseKit::MarketDistributions::StoreDistribution::Apple;
    market.Init(device);
    GameCoordinatorImpl started;
    // Writes Ready into the log as a line of its own, so that the status can be placed in the same
    // sequence as the marks of the services.
    auto subscription = started.OnStatusChanged().Subscribe([](auto status) {
      if (status == GameCoordinatorInitializationStatus::Ready) Engine::Log::Info("status Ready");
    });
    // Lines logged during the preparation above are left out; the search begins with the first
    // line that Init adds.
    const std::size_t before = run.log().lines.size();
    started.Init(EventKitConfig::GetPrototypeConfig(&runHost, device, &market, "prototype_template", "1234567890"));
    std::size_t at = before;
    // The position moves only forward and is shared by all marks of a case, so a mark logged
    // before its predecessor counts as missing. It stays on the matched line, which lets two marks
    // be found in the same line.
    for (const std::string& mark : c.marks) {
      while (at < run.log().lines.size() && run.log().lines[at].text.find(mark) == std::string::npos) ++at;
      ASSERT_LT(at, run.log().lines.size()) << "\"" << mark << "\" missing or out of order";
    }
  }
}

TEST_F(GameCoordinatorTest, OnIosTheSenderIsAskedForTrackingTransparency) {
  Engine::BuildProfile iphone = Engine::BuildProfile::ReleaseFor(Engine::BuildTarget::Ios);
  coordinator.Init(Config(iphone));
  // The log line is the trace of the request. The first Init test checks the opposite, that the
  // default profile leaves no such line.
  EXPECT_TRUE(sim.log().Contains("ATT is currently only supported on iOs"));
}

TEST(GameCoordinatorProgressionName, PadsToAtLeastFiveDigits) {
  // The width of five counts digits and not the sign, so -3 becomes -00003. The smallest int is
  // included because its magnitude does not fit in an int. It is written as a subtraction since
  // 2147483648 is itself too large for an int literal.
  const std::pair<int, const char*> cases[] = {{0, "Level_00000"},
                                               {3, "Level_00003"},
                                               {12345, "Level_12345"},
                                               {123456, "Level_123456"},
                                               {-3, "Level_-00003"},
                                               {2147483647, "Level_2147483647"},
                                               {-2147483647 - 1, "Level_-2147483648"}};
  for (const auto& [id, name] : cases) EXPECT_EQ(GameCoordinatorImpl::ProgressionName(id), name) << id;
}

}  // namespace
