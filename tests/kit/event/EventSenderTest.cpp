#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/device/AdvertisingIdSource.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "engine/http/Reachability.h"
#include "engine/json/Reader.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/testing/Simulation.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/base/market/MarketDistributionProvider.h"
#include "kit/event/AdvertisingIdUtils.h"
#include "kit/event/ConfigEventInterceptor.h"
#include "kit/event/EventKitHost.h"
#include "kit/event/EventSender.h"
#include "kit/event/EventStorage.h"
#include "kit/event/StoreDistributionEventColumnAdditionalDataProvider.h"
#include "tests/kit/event/EventTestServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ClockSteps.h"
#include "tests/support/MessageOf.h"

namespace {

using namespace ORV::Kit::EventKit;
using ORV::Kit::BaseKit::InstallationIdProvider;
using ORV::Kit::BaseKit::Devices::DeviceManagerImpl;
using TestSupport::MessageOf;

// The last four characters, As2D, are the part a masked key may show. The tests search the log and
// the recorded SDK calls for the whole string, so it has to be distinctive enough not to turn up
// by chance.
constexpr const char* kDevKey = "Zx8Qw2Er4Ty6Ui8Op0As2D";

// Wall-clock milliseconds, read before and after a SendEvent call so that the event's own stamp
// can be checked as a range.
std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The events of a received body, as the backend reads them.
std::vector<Engine::Json::Document> EventsOf(const std::string& body) {
  const auto document = Engine::Json::Parse(body, "body");
  // The elements are copied out, so the result stays valid once the parsed document is gone.
  return std::vector<Engine::Json::Document>(document["events"].begin(), document["events"].end());
}

// Keeps the order of the body, which is what lets the tests check how new, returned and stored
// events are arranged in a batch.
std::vector<std::string> ValuesOf(const std::string& body) {
  std::vector<std::string> values;
  for (const auto& event : EventsOf(body)) values.push_back(event["value"].get<std::string>());
  return values;
}

// One launch of the game: a headless simulation on the shared data folder, a host kept across
// loads and a sender initialised as the template does it.
struct Launch {
  explicit Launch(const std::filesystem::path& dataFolder,
                  const Engine::BuildProfile& profile = Engine::BuildProfile::Default())
      : sim(Engine::Testing::SimulationOptions{.dataFolder = dataFolder}),
        host(EventKitHost::Create(sim.scene())),
        deviceManager(std::make_shared<DeviceManagerImpl>("desktop", "FR")),
        installationIds(std::make_shared<InstallationIdProvider>()),
        sdk(sim.runtime().Service<Engine::Sdk::AttributionSdk>()),
        sender(std::make_unique<EventSender>(&host, deviceManager, nullptr, profile)) {}

  void Initialize(const std::string& url, bool prod = false) {
    sender->Initialize(installationIds, prod, true, kDevKey, url, "x-app-key", "123456");
  }

  // The order of these members matters. The simulation is built first because host and sdk are
  // references obtained from it, and the sender is last, so it is destroyed before everything it
  // was given.
  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride online{true};  // each launch starts online
  EventKitHost& host;
  std::shared_ptr<DeviceManagerImpl> deviceManager;
  std::shared_ptr<InstallationIdProvider> installationIds;
  Engine::Sdk::AttributionSdk& sdk;
  std::unique_ptr<EventSender> sender;
};

class EventSenderTest : public ::testing::Test {
 protected:
  ~EventSenderTest() override { launch.reset(); }

  Launch& Start(bool initialize = true) {
    launch.reset();
    launch = std::make_unique<Launch>(folder.Path());
    // Each launch is a new runtime, with its own platform source and an empty identifier cache.
    Engine::AdvertisingIdSource::SetPlatform(advertising);
    if (initialize) launch->Initialize(server.Url("/events"));
    return *launch;
  }
  EventSender& sender() { return *launch->sender; }
  Engine::Testing::Simulation& sim() { return launch->sim; }
  // The offline store of the test's data folder, read in the launch's runtime (or, between
  // launches, one of its own on that folder).
  std::vector<Event> StoredOnDisk() {
    if (launch) return EventStorage().GetSavedEvents();
    Engine::Testing::Simulation reader(Engine::Testing::SimulationOptions{.dataFolder = folder.Path()});
    return EventStorage().GetSavedEvents();
  }
  std::filesystem::path StoreFile() const { return folder.Path() / "event-storage-path-4.dat"; }
  // Writes the offline store as an earlier run left it (that run's runtime on the test's folder).
  void StoreBeforeLaunch(const std::vector<Event>& events) {
    Engine::Testing::Simulation earlier(Engine::Testing::SimulationOptions{.dataFolder = folder.Path()});
    EventStorage().SaveEvents(events);
  }
  bool RunUntilPosts(int count, int maxFrames = 600) {
    return sim().RunUntil([&] { return server.Count("/events") >= count; }, maxFrames);
  }
  // Runs until no batch is in flight any more.
  bool RunUntilSettled(int maxFrames = 60 * 40) {
    return sim().RunUntil([&] { return sender().InFlightCount() == 0 && !sender().SendJobScheduled(); }, maxFrames);
  }
  void ExpectCountersBalance() {
    const EventSenderCounters& c = sender().counters();
    EXPECT_EQ(c.accepted, c.delivered + c.dropped() +
                              static_cast<std::int64_t>(sender().PendingCount() + sender().InFlightCount() +
                                                        sender().PersistedCount()));
  }

  Engine::TempFolder folder{"event-sender"};
  std::shared_ptr<Engine::StandInAdvertisingIdSource> advertising =
      std::make_shared<Engine::StandInAdvertisingIdSource>();
  EventKitTests::EventTestServer server;
  std::unique_ptr<Launch> launch;
};

TEST_F(EventSenderTest, PostsTheEnrichedEventWithTheExactBody) {
  Launch& game = Start(false);
  game.sdk.SetDeviceId("1712345678901-4242");
  game.Initialize(server.Url("/events"));
  const std::int64_t before = NowMillis();
  sender().SendEvent("application_start", R"({"session":1,"name":"caf\u00e9"})");
  const std::int64_t after = NowMillis();
  ASSERT_TRUE(RunUntilPosts(1, 200));

  const std::string body = server.Bodies().at(0);
  std::smatch ts;
  ASSERT_TRUE(std::regex_search(body, ts, std::regex(R"("local_ts_millis":(\d+),)")));
  const std::int64_t stamp = std::stoll(ts[1]);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  const std::string expected =
      R"({"events":[{"event_type":"application_start","value":"{\"session\":1,\"name\":\"caf\\u00e9\"}",)"
      R"("installation_id":")" +
      game.installationIds->GetInstallationId() + R"(","local_ts_millis":)" + std::string(ts[1]) +
      R"(,"online":true,"vendor_id":"android-vendor-id","apps_flyer_id":"1712345678901-4242","os_version":")" +
      game.deviceManager->GetDeviceVersion() + R"("}]})";
  EXPECT_EQ(body, expected);

  // The attribution SDK was started for this installation; its key shows only masked.
  const auto& calls = game.sdk.recorder().calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].call, "Initialize");
  EXPECT_EQ(calls[1].arguments.at(0).second, "***As2D");
  EXPECT_EQ(calls[2].arguments.at(0).second, game.installationIds->GetInstallationId());
  EXPECT_EQ(calls[3].call, "Start");
  EXPECT_TRUE(sim().log().Contains("Game Event Sender URL: " + server.Url("/events")));
  for (const auto& line : sim().log().lines) EXPECT_EQ(line.text.find(kDevKey), std::string::npos);
  const auto calls_file = Engine::Files::ReadAllText(folder / "sdk-calls.jsonl");
  ASSERT_TRUE(calls_file.has_value());
  EXPECT_EQ(calls_file->find(kDevKey), std::string::npos);
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(sender().counters().delivered, 1);
}

TEST_F(EventSenderTest, EventsWithinTheQuietPeriodGoInOneBatch) {
  Start();
  sender().SendEvent("a", "first");
  // One second is shorter than the 1.5 s quiet period, so the second event restarts the wait: the
  // batch leaves at about 1.0 + 1.5 = 2.5 s. Without the restart it would leave at 1.5 s with only
  // the first event.
  sim().RunSeconds(1.0);
  sender().SendEvent("b", "second");
  double postedAt = -1;
  ASSERT_TRUE(sim().RunUntil(
      [&] {
        // The condition is evaluated as frames run, so the time is taken at the first check that
        // sees the post.
        if (server.Count("/events") == 0) return false;
        postedAt = Engine::Time::time();
        return true;
      },
      600));
  // The send job leaves 1.5 s after the second event; the answer is a few frames away. Compared
  // in frames: a sum of 1/60 s steps can read a hair under 2.5 s.
  const long postedFrame = TestSupport::StepsIn(postedAt, sim().frameStep());
  EXPECT_GE(postedFrame, TestSupport::StepsIn(2.5, sim().frameStep()));
  // The upper limit leaves 0.4 s, or 24 frames of 1/60 s, for the request to reach the server.
  EXPECT_LT(postedFrame, TestSupport::StepsIn(2.9, sim().frameStep()));
  EXPECT_EQ(ValuesOf(server.Bodies().at(0)), (std::vector<std::string>{"first", "second"}));

  // Three seconds is past the quiet period, so the third event must start a batch of its own.
  sim().RunSeconds(3);
  sender().SendEvent("c", "third");
  ASSERT_TRUE(RunUntilPosts(2));
  EXPECT_EQ(ValuesOf(server.Bodies().at(1)), std::vector<std::string>{"third"});
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(sender().counters().delivered, 3);
}

// A steady stream never leaves a quiet period: each event still goes out at most 5 s (game time)
// after the first one waiting, during play.
TEST_F(EventSenderTest, AStreamOfEventsOneSecondApartIsDeliveredWithinFiveSecondsOfTheFirst) {
  Start();
  std::vector<double> sentAt;    // game time of each event
  std::vector<double> postedAt;  // game time each post was seen, in order
  for (int i = 0; i < 16; ++i) {
    sentAt.push_back(Engine::Time::time());
    sender().SendEvent("tick", std::to_string(i));
    const double until = Engine::Time::time() + 1.0;
    while (Engine::Time::time() + 1e-9 < until) {
      sim().Step();
      while (static_cast<int>(postedAt.size()) < server.Count("/events")) postedAt.push_back(Engine::Time::time());
    }
  }
  // 16 s of play: at least three batches left while the events kept coming.
  ASSERT_GE(postedAt.size(), 3u);
  const auto bodies = server.Bodies();
  std::size_t delivered = 0;
  for (std::size_t post = 0; post < postedAt.size(); ++post) {
    for (const std::string& value : ValuesOf(bodies.at(post))) {
      const double waited = postedAt[post] - sentAt.at(static_cast<std::size_t>(std::stoi(value)));
      // 5 s, and the few frames the loopback answer takes to be seen.
      EXPECT_LE(waited, EventSender::MaximumSendDelay + 0.25) << "event " << value;
      ++delivered;
    }
  }
  EXPECT_GE(delivered, 12u);
  // The first batch holds the events of the first 5 s, not one each: the stream is still batched.
  EXPECT_GE(ValuesOf(bodies.at(0)).size(), 4u);
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(sender().counters().delivered, 16);
}

// A full batch does not wait for a quiet period; Flush does not wait either.
TEST_F(EventSenderTest, AFullBatchAndAFlushArePostedWithoutWaiting) {
  Start();
  for (std::size_t i = 0; i < EventSender::MaximumBatchEvents; ++i) sender().SendEvent("burst", std::to_string(i));
  EXPECT_EQ(sender().PendingCount(), 0u);
  EXPECT_EQ(sender().InFlightCount(), EventSender::MaximumBatchEvents);
  ASSERT_TRUE(RunUntilPosts(1, 30));
  EXPECT_EQ(ValuesOf(server.Bodies().at(0)).size(), EventSender::MaximumBatchEvents);

  // Bytes fill a batch too: 20 events of 60 KiB pass the 1 MiB body cap.
  const std::string big = "\"" + std::string(60 * 1024, 'x') + "\"";
  int sent = 0;
  while (sender().PendingCount() == static_cast<std::size_t>(sent) && sent < 40) {
    sender().SendEvent("big", big);
    ++sent;
  }
  EXPECT_LT(sent, 20);
  EXPECT_GT(sender().InFlightCount(), 0u);
  ASSERT_TRUE(RunUntilSettled());

  const int before = server.Count("/events");
  sender().SendEvent("single", "flushed");
  EXPECT_TRUE(sender().SendJobScheduled());
  sender().Flush();
  EXPECT_FALSE(sender().SendJobScheduled());
  EXPECT_EQ(sender().PendingCount(), 0u);
  ASSERT_TRUE(RunUntilPosts(before + 1, 30));  // half a second: well within the 1.5 s quiet period
  EXPECT_EQ(ValuesOf(server.Bodies().back()), std::vector<std::string>{"flushed"});
  // Nothing waits: a flush posts nothing.
  ASSERT_TRUE(RunUntilSettled());
  sender().Flush();
  sim().RunSeconds(0.5);
  EXPECT_EQ(server.Count("/events"), before + 1);
}

TEST_F(EventSenderTest, OfflineEventsKeepTheNewest300AndGoOutBehindTheNextOnlineOne) {
  Start();
  Engine::Reachability::SetOverride(false);
  for (int i = 1; i <= 301; ++i) sender().SendEvent("offline", std::to_string(i));
  sim().RunSeconds(3);
  EXPECT_EQ(server.Count("/events"), 0);

  const std::vector<Event> stored = StoredOnDisk();
  ASSERT_EQ(stored.size(), 300u);
  EXPECT_EQ(stored.front().Text("value"), "2");
  EXPECT_EQ(stored.back().Text("value"), "301");
  EXPECT_EQ(*stored.front().Find("online"), EventValue(false));
  EXPECT_EQ(sender().counters().droppedStoreFull, 1);
  EXPECT_EQ(sender().counters().storedOffline, 301);

  Engine::Reachability::SetOverride(true);
  sender().SendEvent("online", "now");
  ASSERT_TRUE(RunUntilPosts(1));
  ASSERT_TRUE(RunUntilSettled());
  const std::vector<std::string> values = ValuesOf(server.Bodies().at(0));
  ASSERT_EQ(values.size(), 301u);
  EXPECT_EQ(values.front(), "now");
  EXPECT_EQ(values[1], "2");
  EXPECT_EQ(values.back(), "301");
  EXPECT_EQ(*Engine::Files::ReadAllText(EventStorage::EventStorageFilePath()), R"({"events":[],"ids":[]})");
  EXPECT_EQ(sender().counters().delivered, 301);
  ExpectCountersBalance();
}

TEST_F(EventSenderTest, TheStoreSurvivesARestartAndPendingEventsAreKeptAtQuit) {
  Start();
  Engine::Reachability::SetOverride(false);
  sender().SendEvent("offline", "o1");
  sender().SendEvent("offline", "o2");
  Engine::Reachability::SetOverride(true);
  sender().SendEvent("online", "pending");  // quits before its send job runs
  server.SetStatus(503);                    // the post the quit makes fails
  Engine::Application::Quit();
  EXPECT_EQ(sender().PendingCount(), 0u);
  launch.reset();
  EXPECT_EQ(server.Count("/events"), 1);
  server.SetStatus(200);

  Start();
  EXPECT_EQ(sender().PersistedCount(), 3u);
  sender().SendEvent("online", "second launch");
  ASSERT_TRUE(RunUntilPosts(2));
  // The failed batch came back stored part first, as any failed batch does.
  EXPECT_EQ(ValuesOf(server.Bodies().at(1)), (std::vector<std::string>{"second launch", "o1", "o2", "pending"}));
  // The stored events kept their own fields from the first launch.
  const auto events = EventsOf(server.Bodies().at(1));
  EXPECT_EQ(events[1]["online"], false);
  EXPECT_EQ(events[3]["online"], true);
  EXPECT_TRUE(events[1]["local_ts_millis"].is_number_integer());
}

// A quit right after the last events posts them in the quit itself, without a frame (the game does
// not play on), and waits a bounded time for a backend that does not answer.
TEST_F(EventSenderTest, AQuitPostsThePendingEventsWithoutRunningAFrame) {
  Start();
  ASSERT_TRUE(RunUntilSettled());  // the advertising id event, if any, is out of the way
  const int before = server.Count("/events");
  sender().SendEvent("level", "last");
  const auto frames = Engine::Time::frameCount();
  Engine::Application::Quit();
  EXPECT_EQ(Engine::Time::frameCount(), frames);
  ASSERT_EQ(server.Count("/events"), before + 1);
  EXPECT_EQ(ValuesOf(server.Bodies().back()), std::vector<std::string>{"last"});
  EXPECT_EQ(sender().counters().delivered, before + 1);
  EXPECT_TRUE(StoredOnDisk().empty());

  Start();
  server.SetHanging(true);
  sender().SendEvent("level", "unanswered");
  const auto started = std::chrono::steady_clock::now();
  Engine::Application::Quit();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  server.SetHanging(false);
  server.ReleaseHanging();
  EXPECT_LT(waited, EventSender::QuitPostSeconds + 1.0);
  const auto stored = StoredOnDisk();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Text("value"), "unanswered");
}

TEST_F(EventSenderTest, ADamagedStoreIsKeptAsideAndTheSenderStartsEmpty) {
  // The text stops in the middle of a key, so it cannot be parsed. It has to be in place before
  // Start, since the sender loads the store while starting.
  Engine::Files::WriteAllTextAtomic(folder.Path().string() + "/event-storage-path-4.dat", "{\"events\":[{\"event_ty");
  Start();
  EXPECT_TRUE(sender().initialized());
  EXPECT_EQ(sender().PersistedCount(), 0u);
  EXPECT_TRUE(sim().log().Contains("is damaged"));
  // The damaged bytes are kept unchanged under the new name, so they can still be examined.
  EXPECT_EQ(Engine::Files::ReadAllText(folder.Path().string() + "/event-storage-path-4.dat.corrupt"),
            std::string("{\"events\":[{\"event_ty"));
  // Shows that the original path is usable again: a new event is saved there and can be read back.
  Engine::Reachability::SetOverride(false);
  sender().SendEvent("offline", "after");
  EXPECT_EQ(StoredOnDisk().size(), 1u);
}

TEST_F(EventSenderTest, AFailedBatchGoesBackToTheStoreAheadOfNewerEvents) {
  struct Case {
    const char* name;
    int status;  // 0: the server never answers
    bool keptInStore;
  };
  const Case cases[] = {{"500 every time", 500, true},
                        {"never answers", 0, true},
                        {"408", 408, true},
                        {"429", 429, true},
                        // Redirects are not followed: the key and body stay with the configured host.
                        {"301", 301, true},
                        {"302", 302, true},
                        {"303", 303, true},
                        {"307", 307, true},
                        {"308", 308, true},
                        {"400 refused", 400, false},
                        {"404 refused", 404, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Files::Delete(StoreFile());
    Start();
    server.SetHanging(c.status == 0);
    server.SetStatus(c.status == 0 ? 200 : c.status);
    sender().SendEvent("batch", "b1");
    sender().SendEvent("batch", "b2");
    sim().RunSeconds(1.6);  // the batch has left
    if (c.status == 0) sim().SetRealTimeBound(false);
    Engine::Reachability::SetOverride(false);
    sender().SendEvent("offline", "during");  // stored while the batch is in flight
    Engine::Reachability::SetOverride(true);
    ASSERT_TRUE(RunUntilSettled());
    sim().SetRealTimeBound(true);
    server.SetHanging(false);
    server.ReleaseHanging();
    ExpectCountersBalance();
    EXPECT_EQ(server.Count("/landing"), 0);
    EXPECT_EQ(sender().counters().delivered, 0);

    std::vector<std::string> stored;
    for (const Event& event : StoredOnDisk()) stored.push_back(event.Text("value"));
    if (c.keptInStore) {
      EXPECT_EQ(stored, (std::vector<std::string>{"b1", "b2", "during"}));
      EXPECT_EQ(sender().counters().returnedToStore, 2);
      EXPECT_TRUE(sim().log().Contains("kept in the offline store"));
    } else {
      EXPECT_EQ(stored, std::vector<std::string>{"during"});
      EXPECT_EQ(sender().counters().droppedRefused, 2);
      EXPECT_TRUE(sim().log().Contains("refused a batch of 2 events"));
    }

    // The next online batch carries what was kept, behind the new event.
    server.SetStatus(200);
    const int before = server.Count("/events");
    sender().SendEvent("online", "next");
    ASSERT_TRUE(RunUntilPosts(before + 1));
    ASSERT_TRUE(RunUntilSettled());
    const std::vector<std::string> values = ValuesOf(server.Bodies().back());
    if (c.keptInStore) {
      EXPECT_EQ(values, (std::vector<std::string>{"next", "b1", "b2", "during"}));
    } else {
      EXPECT_EQ(values, (std::vector<std::string>{"next", "during"}));
    }
    EXPECT_EQ(sender().PersistedCount(), 0u);
    ExpectCountersBalance();
  }
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= list.size() && !list.empty();) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    parts.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// Each event has an id of its own, never in the body: two taps of the same content are two ids;
// a batch that comes back carries the same ids when it is sent again, after a restart too.
TEST_F(EventSenderTest, EachEventsIdGoesWithItsBatchEveryTimeAndSurvivesTheStore) {
  Start();
  server.SetStatus(429);  // not taken: the batch goes back to the store
  sender().SendEvent("tap", "{}");
  sender().SendEvent("tap", "{}");
  ASSERT_TRUE(RunUntilPosts(1));
  ASSERT_TRUE(RunUntilSettled());
  const auto first = server.Posts().at(0);
  const std::vector<std::string> ids = Split(first.eventIds);
  ASSERT_EQ(ids.size(), 2u) << first.eventIds;
  EXPECT_NE(ids[0], ids[1]);
  for (const std::string& id : ids) EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
  for (const auto& event : EventsOf(first.body)) {
    EXPECT_EQ(event.size(), 8u) << event.dump();  // the eight fields, no more
  }
  std::vector<std::string> storedIds;
  for (const Event& event : StoredOnDisk()) storedIds.push_back(event.id());
  EXPECT_EQ(storedIds, ids);

  Start();  // a restart reads them back
  server.SetStatus(200);
  sender().SendEvent("next", "{}");
  ASSERT_TRUE(RunUntilPosts(2));
  ASSERT_TRUE(RunUntilSettled());
  const auto again = server.Posts().back();
  EXPECT_EQ(ValuesOf(again.body), (std::vector<std::string>{"{}", "{}", "{}"}));
  const std::vector<std::string> sentAgain = Split(again.eventIds);
  ASSERT_EQ(sentAgain.size(), 3u) << again.eventIds;
  EXPECT_EQ(std::vector<std::string>(sentAgain.begin() + 1, sentAgain.end()), ids);  // behind the new event
  EXPECT_EQ(std::set<std::string>(sentAgain.begin(), sentAgain.end()).size(), 3u);
}

// A store written before events had ids is read; its events get ids at once, on disk before
// anything is sent, so a restart before the post names them the same.
TEST_F(EventSenderTest, AStoreFromBeforeIdsIsReadAndItsEventsNamedOnDisk) {
  const std::string tap =
      R"({"event_type":"tap","value":"{}","installation_id":"i","local_ts_millis":7,"online":false,)"
      R"("vendor_id":"android-vendor-id","apps_flyer_id":"","os_version":""})";
  Engine::Files::WriteAllTextAtomic(StoreFile(), R"({"events":[)" + tap + "," + tap + "]}");
  Start();
  const std::vector<Event> named = StoredOnDisk();
  ASSERT_EQ(named.size(), 2u);
  EXPECT_FALSE(named[0].id().empty());
  EXPECT_NE(named[0].id(), named[1].id());
  Start();
  EXPECT_EQ(StoredOnDisk(), named);
  sender().SendEvent("next", "{}");
  ASSERT_TRUE(RunUntilPosts(1));
  ASSERT_TRUE(RunUntilSettled());
  const std::vector<std::string> ids = Split(server.Posts().back().eventIds);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[1], named[0].id());
  EXPECT_EQ(ids[2], named[1].id());
}

// The store keeps the newest 300 events, also when a failed batch comes back into it: the
// events dropped are always the oldest ones.
TEST_F(EventSenderTest, AFailedBatchReturnedIntoAFullStoreDropsTheOldest) {
  struct Case {
    const char* name;
    int storedBefore;  // offline events "s1".."sN", before the batch
    int online;        // online events "n1".."nM", the batch's pending part
    int storedDuring;  // offline events "d1".."dK", while the batch is in flight
    std::vector<std::string> dropped;
  };
  const Case cases[] = {
      {"300 stored, one new online event", 300, 1, 0, {"s1"}},
      {"299 stored, three online", 299, 3, 0, {"s1", "s2"}},
      {"300 stored, two online, two stored during the post", 300, 2, 2, {"s1", "s2", "s3", "s4"}},
      {"290 stored, five online, ten during", 290, 5, 10, {"s1", "s2", "s3", "s4", "s5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Files::Delete(StoreFile());
    Start();
    server.SetStatus(500);
    std::vector<std::string> all;
    Engine::Reachability::SetOverride(false);
    for (int i = 1; i <= c.storedBefore; ++i) all.push_back("s" + std::to_string(i));
    for (const std::string& value : all) sender().SendEvent("offline", value);
    Engine::Reachability::SetOverride(true);
    for (int i = 1; i <= c.online; ++i) {
      all.push_back("n" + std::to_string(i));
      sender().SendEvent("online", all.back());
    }
    sim().RunSeconds(1.6);  // the batch has left
    ASSERT_GT(sender().InFlightCount(), 0u);
    Engine::Reachability::SetOverride(false);
    for (int i = 1; i <= c.storedDuring; ++i) {
      all.push_back("d" + std::to_string(i));
      sender().SendEvent("offline", all.back());
    }
    Engine::Reachability::SetOverride(true);
    ASSERT_TRUE(RunUntilSettled());
    ExpectCountersBalance();

    std::multiset<std::string> kept;
    for (const Event& event : StoredOnDisk()) kept.insert(event.Text("value"));
    std::multiset<std::string> expected(all.begin(), all.end());
    for (const std::string& value : c.dropped) expected.erase(value);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(sender().PersistedCount(), 300u);
    EXPECT_EQ(sender().counters().droppedStoreFull, static_cast<std::int64_t>(c.dropped.size()));
    launch.reset();
  }
}

// The store file cannot be written (a folder stands where it goes, which stops root too): the
// events stay in memory, nothing is lost, and the next save that can write takes them all.
TEST_F(EventSenderTest, AStoreThatCannotBeWrittenKeepsEventsInMemoryForTheNextSave) {
  Start();
  const std::filesystem::path file = EventStorage::EventStorageFilePath();
  // Creating a child folder also turns the store path itself into a non-empty directory, which a
  // file can neither be written to nor renamed over.
  std::filesystem::create_directories(file / "blocker");
  Engine::Reachability::SetOverride(false);
  sender().SendEvent("offline", "o1");
  sender().SendEvent("offline", "o2");
  // The count follows the list in memory, so it includes events that did not reach the disk.
  EXPECT_EQ(sender().PersistedCount(), 2u);
  EXPECT_TRUE(sim().log().Contains("Offline event store could not be saved"));
  EXPECT_TRUE(std::filesystem::is_directory(file));

  std::filesystem::remove_all(file);
  // A save writes the whole list and not just the new event, which is how o1 and o2 get to disk
  // together with o3.
  sender().SendEvent("offline", "o3");
  std::vector<std::string> stored;
  for (const Event& event : StoredOnDisk()) stored.push_back(event.Text("value"));
  EXPECT_EQ(stored, (std::vector<std::string>{"o1", "o2", "o3"}));

  Engine::Reachability::SetOverride(true);
  sender().SendEvent("online", "now");
  ASSERT_TRUE(RunUntilPosts(1));
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(ValuesOf(server.Bodies().at(0)), (std::vector<std::string>{"now", "o1", "o2", "o3"}));
  ExpectCountersBalance();
}

// A kill (a child that ends with _exit: no destructor, no quit listener) loses nothing that was
// accepted in an earlier frame: online events are on disk by the end of their frame, and a batch in
// flight stays in the store file until a 2xx confirms it.
TEST_F(EventSenderTest, AKillLosesNoEventAcceptedInAnEarlierFrame) {
  struct Case {
    const char* name;
    bool hanging;       // the server holds the batch's answer
    double runSeconds;  // before the kill
    std::vector<std::string> storedAfter;
  };
  const Case cases[] = {
      {"killed one frame after the events", false, 0.0, {"o1", "n1", "n2"}},
      {"killed while the batch is in flight", true, 2.0, {"o1", "n1", "n2"}},
      {"killed after the batch was confirmed", false, 3.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Files::Delete(StoreFile());
    server.SetHanging(c.hanging);
    const pid_t child = TestSupport::SpawnSelf("EventSenderTest.DISABLED_KilledChild",
                                               {{"ORV_CHILD_DATA", folder.Path().string()},
                                                {"ORV_CHILD_URL", server.Url("/events")},
                                                {"ORV_CHILD_HANGING", c.hanging ? "1" : "0"},
                                                {"ORV_CHILD_SECONDS", std::to_string(c.runSeconds)}});
    ASSERT_GT(child, 0);
    ASSERT_EQ(TestSupport::WaitForExit(child), 0);
    server.SetHanging(false);
    server.ReleaseHanging();
    std::multiset<std::string> stored;
    for (const Event& event : StoredOnDisk()) stored.insert(event.Text("value"));
    EXPECT_EQ(stored, std::multiset<std::string>(c.storedAfter.begin(), c.storedAfter.end()));
  }
}

// The child of the test above: an offline and two online events, one frame, `seconds` more, then
// _exit (no destructor, no quit listener: as a kill).
TEST_F(EventSenderTest, DISABLED_KilledChild) {
  const char* data = std::getenv("ORV_CHILD_DATA");
  ASSERT_NE(data, nullptr) << "run by AKillLosesNoEventAcceptedInAnEarlierFrame only";
  launch = std::make_unique<Launch>(data);
  launch->Initialize(std::getenv("ORV_CHILD_URL"));
  Engine::Reachability::SetOverride(false);
  sender().SendEvent("offline", "o1");
  Engine::Reachability::SetOverride(true);
  sender().SendEvent("online", "n1");
  sender().SendEvent("online", "n2");
  sim().Step();
  const double seconds = std::stod(std::getenv("ORV_CHILD_SECONDS"));
  if (seconds > 0) {
    sim().SetRealTimeBound(std::string(std::getenv("ORV_CHILD_HANGING")) != "1");
    sim().RunSeconds(seconds);
  }
  _exit(0);
}

// Trimming a store to its newest 300 says how many it dropped, in one warning.
TEST_F(EventSenderTest, AStoreLoadedOverTheCapWarnsWithTheNumberDropped) {
  std::vector<Event> many;
  for (int i = 0; i < 345; ++i)
    many.push_back(Event::Builder("old", std::to_string(i)).Put("local_ts_millis", std::int64_t{1000 + i}).Build());
  StoreBeforeLaunch(many);
  Start();
  EXPECT_EQ(sender().PersistedCount(), 300u);
  EXPECT_EQ(sender().persistedEvents().front().Text("value"), "45");
  int warnings = 0;
  for (const auto& line : sim().log().lines)
    if (line.level == Engine::LogLevel::Warning && line.text.find("dropped the oldest 45") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1);
}

// One huge event must not block an installation: an event over the cap is dropped with a warning
// when accepted or loaded, and a batch body stays under its cap, the rest following in the next
// posts.
TEST_F(EventSenderTest, OversizedEventsAreDroppedAndBatchesStayUnderTheirCap) {
  const std::string huge(EventSender::MaximumEventBytes, 'x');
  const std::string large(EventSender::MaximumEventBytes - 1024, 'y');
  {
    std::vector<Event> stored;
    stored.push_back(Event::Builder("stored", "small").Build());
    stored.push_back(Event::Builder("stored", huge).Build());
    StoreBeforeLaunch(stored);
  }
  Start();
  EXPECT_EQ(sender().PersistedCount(), 1u);
  EXPECT_TRUE(sim().log().Contains("Offline event store: dropped 1 event over"));
  sender().SendEvent("online", huge);
  EXPECT_EQ(sender().PendingCount(), 0u);
  EXPECT_TRUE(sim().log().Contains("dropped an event of type \"online\""));
  EXPECT_EQ(sender().counters().droppedTooLarge, 2);  // one loaded, one accepted

  Engine::Reachability::SetOverride(false);
  for (int i = 0; i < 40; ++i) sender().SendEvent("offline", large);
  Engine::Reachability::SetOverride(true);
  sender().SendEvent("online", "go");
  ASSERT_TRUE(sim().RunUntil(
      [&] { return sender().PersistedCount() == 0 && sender().InFlightCount() == 0 && sender().PendingCount() == 0; },
      60 * 60));
  std::size_t events = 0;
  for (const std::string& body : server.Bodies()) {
    EXPECT_LE(body.size(), EventSender::MaximumBatchBytes);
    events += EventsOf(body).size();
  }
  EXPECT_GE(server.Count("/events"), 3);
  EXPECT_EQ(events, 42u);
  EXPECT_EQ(sender().counters().delivered, 42);
  EXPECT_TRUE(StoredOnDisk().empty());
}

TEST_F(EventSenderTest, EveryTwoHundredAnswerDeliversTheBatch) {
  for (int status : {200, 201, 202, 204, 299}) {
    SCOPED_TRACE(status);
    Engine::Files::Delete(StoreFile());
    Start();
    server.SetStatus(status);
    sender().SendEvent("batch", "b1");
    Engine::Reachability::SetOverride(false);
    sender().SendEvent("offline", "o1");
    Engine::Reachability::SetOverride(true);
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(sender().counters().delivered, 2);
    EXPECT_EQ(sender().PersistedCount(), 0u);
    EXPECT_TRUE(StoredOnDisk().empty());
    ExpectCountersBalance();
  }
}

TEST_F(EventSenderTest, OfflineWhenTheSendJobRunsKeepsTheEventForTheNextBatch) {
  Start();
  sender().SendEvent("a", "while online");
  Engine::Reachability::SetOverride(false);
  // Covers the 1.5 s wait, so the send job runs while offline and must leave the event alone.
  sim().RunSeconds(2);
  EXPECT_EQ(server.Count("/events"), 0);
  ASSERT_EQ(StoredOnDisk().size(), 1u);  // on disk since its frame ended, though not stored offline
  // The event is now pending and on disk at the same time, yet the batch below must carry it only
  // once.
  EXPECT_EQ(sender().PendingCount(), 1u);

  Engine::Reachability::SetOverride(true);
  sender().SendEvent("b", "back online");
  ASSERT_TRUE(RunUntilPosts(1));
  EXPECT_EQ(ValuesOf(server.Bodies().at(0)), (std::vector<std::string>{"while online", "back online"}));
}

// Notes each call in a list it does not own, so the list must outlive every SendEvent that reaches
// this interceptor.
class AddField : public EventInterceptor {
 public:
  AddField(std::string name, std::vector<std::string>* order) : name(std::move(name)), order(order) {}
  void Intercept(Event::Builder& builder) override {
    order->push_back(name);
    builder.Put(name, builder.Has("seen") ? "late" : "first");
  }
  std::string name;
  std::vector<std::string>* order;
};

// Stands for an interceptor that breaks, to show that its event is dropped and the error reaches
// the caller.
class Failing : public EventInterceptor {
 public:
  void Intercept(Event::Builder&) override { throw std::runtime_error("interceptor broke"); }
};

// Gives fixed answers, so the configs field has a known text to compare with.
class GoogleMarket : public ORV::Kit::BaseKit::MarketDistributions::MarketDistributionProvider {
 public:
  ORV::Kit::BaseKit::MarketDistributions::StoreDistribution GetStoreDistribution() const override {
    return ORV::Kit::BaseKit::MarketDistributions::StoreDistribution::Google;
  }
  ORV::Kit::BaseKit::MarketDistributions::CountryDistribution GetCountryDistribution() const override {
    return ORV::Kit::BaseKit::MarketDistributions::CountryDistribution::WorldWide;
  }
};

TEST_F(EventSenderTest, InterceptorsAddFieldsInRegistrationOrderOrDropTheEvent) {
  Start();
  std::vector<std::string> order;
  sender().SendEvent("before", "no interceptor yet");
  auto first = std::make_shared<AddField>("first_field", &order);
  sender().AddInterceptor(first);
  sender().AddInterceptor(std::make_shared<AddField>("second_field", &order));
  sender().AddInterceptor(first);  // registered once
  auto configs = std::make_shared<ConfigEventInterceptor>();
  configs->AddConfigProvider(
      std::make_shared<StoreDistributionEventColumnAdditionalDataProvider>(std::make_shared<GoogleMarket>()));
  sender().AddInterceptor(configs);
  sender().SendEvent("after", "intercepted");
  EXPECT_EQ(order, (std::vector<std::string>{"first_field", "second_field"}));

  auto failing = std::make_shared<Failing>();
  sender().AddInterceptor(failing);
  EXPECT_THROW(sender().SendEvent("dropped", "x"), std::runtime_error);
  EXPECT_EQ(sender().PendingCount(), 2u);
  EXPECT_EQ(sender().counters().droppedInterceptorError, 1);

  ASSERT_TRUE(RunUntilPosts(1));
  const std::string body = server.Bodies().at(0);
  const auto events = EventsOf(body);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].size(), 8u);
  std::vector<std::string> names;
  for (auto it = events[1].begin(); it != events[1].end(); ++it) names.push_back(it.key());
  EXPECT_EQ(names, (std::vector<std::string>{"event_type", "value", "installation_id", "local_ts_millis", "online",
                                             "vendor_id", "apps_flyer_id", "os_version", "first_field", "second_field",
                                             "configs"}));
  EXPECT_NE(body.find(R"("configs":"[{\"key\":\"store_distribution\",\"value\":\"google\"},)"
                      R"({\"key\":\"mobile_services\",\"value\":\"google\"}]")"),
            std::string::npos)
      << body;
  RunUntilSettled();
  ExpectCountersBalance();
}

TEST_F(EventSenderTest, MisuseRaisesTheSendersMessages) {
  Start(false);
  EXPECT_EQ(MessageOf([&] { sender().SendEvent("a", "b"); }), EventSender::NotInitializedMessage);
  EXPECT_EQ(MessageOf([&] { sender().AddInterceptor(std::make_shared<Failing>()); }),
            EventSender::NotInitializedMessage);

  // A missing developer key fails Initialize and leaves the sender ready for another try.
  EXPECT_EQ(MessageOf([&] {
              sender().Initialize(launch->installationIds, false, true, std::nullopt, server.Url("/events"), "k", "");
            }),
            "Attribution developer key is missing");
  EXPECT_FALSE(sender().initialized());
  launch->Initialize(server.Url("/events"));
  EXPECT_EQ(MessageOf([&] { launch->Initialize(server.Url("/events")); }), "Initialize can't be called twice");
  EXPECT_EQ(MessageOf([&] { sender().SendEvent(std::nullopt, "b"); }), "Should not be null");
  EXPECT_EQ(sender().InstallationId(), launch->installationIds->GetInstallationId());

  sender().EnableTrackingTransparency(true);
  sender().EnableTrackingTransparency(false);
  EXPECT_TRUE(sim().log().Contains("ATT is currently only supported on iOs"));
  EXPECT_TRUE(sim().log().Contains("App Tracking Transparency isn't desired, make sure this is normal"));

  Engine::BuildProfile noAppId;
  noAppId.applicationId = "";
  EventSender other(&launch->host, launch->deviceManager, nullptr, noAppId);
  EXPECT_NE(MessageOf([&] {
              other.Initialize(launch->installationIds, true, true, kDevKey, "u", "k", "");
            }).find("app id is missing"),
            std::string::npos);
}

TEST_F(EventSenderTest, ProductionDoesNotLogTheAddress) {
  Start(false);
  // Apart from the production flag this is an ordinary start, which the first test shows does log
  // the address.
  launch->Initialize(server.Url("/events"), true);
  EXPECT_FALSE(sim().log().Contains("Game Event Sender URL"));
}

TEST_F(EventSenderTest, SendsTheAdvertisingIdWhenThePlatformAnswers) {
  Start();
  // Start-up has asked for the identifier once; nothing is sent until the platform answers.
  ASSERT_EQ(advertising->pendingCount(), 1);
  advertising->Answer({"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""});
  ASSERT_TRUE(RunUntilPosts(1));
  const auto events = EventsOf(server.Bodies().at(0));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event_type"], "advertising_id");
  EXPECT_EQ(events[0]["value"], "38400000-8cf0-11bd-b23e-10b96e40000d");

  // A second launch whose platform answers without an identifier sends nothing and goes on.
  AdvertisingIdUtils::ResetCache();
  Start();
  // An answer without an identifier is logged and goes no further, so later events are still
  // accepted.
  advertising->Answer({std::nullopt, false, "limited"});
  EXPECT_EQ(sender().PendingCount(), 0u);
  EXPECT_TRUE(sim().log().Contains("No advertising_id event sent: Should not be null"));
  sender().SendEvent("still", "works");
  EXPECT_EQ(sender().PendingCount(), 1u);
}

}  // namespace

namespace {

TEST_F(EventSenderTest, ASenderDestroyedWhileItsBatchIsOnTheWireHearsNothingOfTheAnswer) {
  Start();
  server.SetHanging(true);
  sender().SendEvent("batch", "b1");
  ASSERT_TRUE(RunUntilPosts(1));
  // Makes sure that the sender is destroyed with its batch really under way, not before or after
  // it.
  ASSERT_EQ(sender().InFlightCount(), 1u);
  launch->sender.reset();  // the post runs on the host, which stays
  sim().SetRealTimeBound(false);
  sim().RunSeconds(40);  // past the post's 30 s limit: its ending answers nobody
  sim().SetRealTimeBound(true);
  server.SetHanging(false);
  server.ReleaseHanging();
  // A failed post would be reported by the sender, so silence after the time limit shows that the
  // ending did not reach the destroyed object.
  EXPECT_FALSE(sim().log().Contains("not delivered"));
}

TEST_F(EventSenderTest, WithoutAHostOnlineEventsAreStoredRatherThanHeldInMemory) {
  Start();
  Engine::Destroy(&launch->host.gameObject());
  // The frame lets the destruction take effect. From here on the test leaves launch->host alone.
  sim().RunFrames(1);
  sender().SendEvent("online", "no host");
  // With no host to run a send job, a pending event could wait forever, so it must be on disk
  // straight away although the game is online.
  EXPECT_EQ(sender().PendingCount(), 0u);
  ASSERT_EQ(StoredOnDisk().size(), 1u);
  EXPECT_EQ(StoredOnDisk()[0].Text("value"), "no host");
  EXPECT_TRUE(sim().log().Contains("no active host"));
  ExpectCountersBalance();
}

}  // namespace
