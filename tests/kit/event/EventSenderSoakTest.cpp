// The sender under a faulty backend and a flaky network for a few simulated minutes: 2,000 events,
// a server that answers 500 to about a third of the posts and hangs on a tenth, and a device that
// drops off the network every few seconds. Nothing accepted may vanish without being counted.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/device/AdvertisingIdSource.h"
#include "engine/http/HttpClient.h"
#include "engine/http/Reachability.h"
#include "engine/json/Reader.h"
#include "engine/testing/Simulation.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "kit/event/AdvertisingIdUtils.h"
#include "kit/event/EventKitHost.h"
#include "kit/event/EventSender.h"
#include "tests/engine/http/LoopbackServer.h"

namespace {

using namespace ORV::Kit::EventKit;

enum class Fate { Ok, Error500, Hang };

struct SoakPost {
  int number;  // 1-based arrival order
  Fate fate;
  std::string body;
};

// POST /events with a fault pattern fixed by the post's arrival number, so runs repeat: post #k
// hangs when k % 10 == 7, else answers 500 when k % 3 == 0, else 200. A hanging post gets no
// answer until Release(); the client must give up on it by itself.
class SoakServer {
 public:
  SoakServer() {
    // Every hang holds a worker for the whole run; leave plenty for the posts that answer.
    _loopback.server.new_task_queue = [] { return new httplib::ThreadPool(256); };
    _loopback.server.set_keep_alive_max_count(1);
    _loopback.server.Post(
        "/events", [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); });
    _loopback.Start();
  }
  ~SoakServer() { Release(); }

  std::string Url() const { return _loopback.Url("/events"); }
  /// Off: every later post answers 200.
  void SetFaults(bool on) {
    std::lock_guard lock(_mutex);
    _faults = on;
  }
  /// On: later posts are taken in but answered only once it is turned off again.
  void SetHolding(bool on) {
    {
      std::lock_guard lock(_mutex);
      _holding = on;
    }
    _wake.notify_all();
  }
  /// Lets every hanging handler answer 503 and return.
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _released = true;
    }
    _wake.notify_all();
  }
  std::vector<SoakPost> Posts() const {
    std::lock_guard lock(_mutex);
    return _posts;
  }
  int hangsEntered() const {
    std::lock_guard lock(_mutex);
    return _hangsEntered;
  }
  int hangsHeld() const {
    std::lock_guard lock(_mutex);
    return _hangsHeld;
  }

 private:
  void Handle(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(_mutex);
    const int number = static_cast<int>(_posts.size()) + 1;
    Fate fate = Fate::Ok;
    if (_faults && number % 10 == 7)
      fate = Fate::Hang;
    else if (_faults && number % 3 == 0)
      fate = Fate::Error500;
    _posts.push_back(SoakPost{number, fate, request.body});
    if (fate == Fate::Hang) {
      ++_hangsEntered;
      ++_hangsHeld;
      _wake.wait(lock, [this] { return _released; });
      --_hangsHeld;
      response.status = 503;
      return;
    }
    _wake.wait(lock, [this] { return !_holding || _released; });
    response.status = fate == Fate::Ok ? 200 : 500;
    response.set_content(fate == Fate::Ok ? "ok" : "busy", "text/plain");
  }

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  bool _faults = true;
  bool _released = false;
  bool _holding = false;
  int _hangsEntered = 0;
  int _hangsHeld = 0;
  std::vector<SoakPost> _posts;
  // Last, so that it is destroyed first: stopping it joins the handler threads, which may still be
  // inside Handle using the members above.
  EngineTests::LoopbackServer _loopback;
};

constexpr int kEvents = 2000;
constexpr int kBurst = 20;             // events sent in the same frame
constexpr double kNetworkCycle = 7.0;  // seconds of game time
constexpr double kOnlinePart = 4.5;    // online for the first 4.5 s of each cycle

std::string ValueOf(int sequence) { return "soak-" + std::to_string(sequence); }

// The sequence number of a soak value, or -1.
int SequenceOf(const std::string& value) {
  if (value.rfind("soak-", 0) != 0) return -1;
  return std::stoi(value.substr(5));
}

std::vector<int> SequencesOf(const std::string& body) {
  const auto document = Engine::Json::Parse(body, "soak body");
  std::vector<int> sequences;
  for (const auto& event : document["events"]) sequences.push_back(SequenceOf(event["value"].get<std::string>()));
  return sequences;
}

class EventSenderSoakTest : public ::testing::Test {
 protected:
  EventSenderSoakTest() {
    previousSource = Engine::AdvertisingIdSource::SetPlatform(advertising);  // never answers
    AdvertisingIdUtils::ResetCache();
    sim.SetRealTimeBound(false);
    sender =
        std::make_unique<EventSender>(&EventKitHost::Create(sim.scene()),
                                      std::make_shared<ORV::Kit::BaseKit::Devices::DeviceManagerImpl>("desktop", "FR"));
    sender->Initialize(std::make_shared<ORV::Kit::BaseKit::InstallationIdProvider>(), false, true,
                       "Zx8Qw2Er4Ty6Ui8Op0As2D", server.Url(), "x-app-key", "123456");
  }
  ~EventSenderSoakTest() override {
    sender.reset();
    Engine::AdvertisingIdSource::SetPlatform(previousSource);
    AdvertisingIdUtils::ResetCache();
  }

  // One frame. Game time runs free while every transfer in flight is a known hang, so a 15-second
  // try costs milliseconds; while an answer may be on its way, each frame gives the server a
  // millisecond of wall time, so a prompt answer is never taken for a time-out.
  void Frame() {
    if (flakyNetwork) Engine::Reachability::SetOverride(std::fmod(Engine::Time::time(), kNetworkCycle) < kOnlinePart);
    sim.Step();
    const double now = Engine::Time::time();
    for (int entered = server.hangsEntered(); hangsSeen < entered; ++hangsSeen) hangStarts.push_back(now);
    // A hung try is given up after 15 s and disposed of after the 1 s pause that follows.
    std::size_t liveHangs = 0;
    for (double start : hangStarts)
      if (now - start < 16.5) ++liveHangs;
    if (sim.runtime().Service<Engine::HttpClient>().InFlightCount() > liveHangs)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void RunSeconds(double seconds) {
    const double end = Engine::Time::time() + seconds;
    while (Engine::Time::time() < end) Frame();
  }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = Engine::Time::time() + maxSeconds;
    while (!done()) {
      if (Engine::Time::time() >= end) return false;
      Frame();
    }
    return true;
  }
  bool Settled() const { return sender->InFlightCount() == 0 && !sender->SendJobScheduled(); }

  std::shared_ptr<Engine::StandInAdvertisingIdSource> advertising =
      std::make_shared<Engine::StandInAdvertisingIdSource>();
  std::shared_ptr<Engine::AdvertisingIdSource> previousSource;
  SoakServer server;
  Engine::Testing::Simulation sim;
  Engine::ScopedReachabilityOverride online{true};
  std::unique_ptr<EventSender> sender;
  bool flakyNetwork = true;
  int hangsSeen = 0;
  std::vector<double> hangStarts;
};

TEST_F(EventSenderSoakTest, EveryAcceptedEventIsDeliveredOrCountedAsDropped) {
  // Bursts of 20 events with quiet periods of 0.5 to 2.9 s: the shorter ones merge bursts into
  // one batch, the longer ones let a send job leave.
  for (int sequence = 0; sequence < kEvents; sequence += kBurst) {
    for (int i = sequence; i < sequence + kBurst; ++i) sender->SendEvent("soak", ValueOf(i));
    RunSeconds(0.5 + (sequence / kBurst % 5) * 0.6);
  }
  // Let every exchange end under the same faults; events the last send job found offline may
  // still wait in memory.
  ASSERT_TRUE(RunUntil([&] { return Settled(); }, 600)) << "sending never settled";
  const std::size_t hungTransfersAtSettle = sim.runtime().Service<Engine::HttpClient>().InFlightCount();
  const int hangsHeldAtSettle = server.hangsHeld();

  // Back online for good with a healthy server; the store drains with the next send job.
  flakyNetwork = false;
  Engine::Reachability::SetOverride(true);
  server.SetFaults(false);
  sender->SendEvent("soak", ValueOf(kEvents));
  ASSERT_TRUE(RunUntil([&] { return Settled() && sender->PendingCount() == 0 && sender->PersistedCount() == 0; }, 120))
      << "the store did not drain: " << sender->PersistedCount() << " stored, " << sender->PendingCount() << " pending";
  const int accepted = kEvents + 1;

  // The counters balance, and only the store's cap dropped anything.
  const EventSenderCounters& c = sender->counters();
  EXPECT_EQ(c.accepted, accepted);
  EXPECT_EQ(c.accepted, c.delivered + c.dropped());
  EXPECT_EQ(c.droppedRefused, 0);
  EXPECT_EQ(c.droppedInterceptorError, 0);

  // What the server took in (answered 200), and how each body kept its events.
  const std::vector<SoakPost> posts = server.Posts();
  std::map<Fate, int> fates;
  std::set<int> delivered;
  int deliveredCopies = 0;
  for (const SoakPost& post : posts) {
    ++fates[post.fate];
    const std::vector<int> sequences = SequencesOf(post.body);
    SCOPED_TRACE("post #" + std::to_string(post.number));
    // Each burst's events stay together and in the order they were sent; none appears twice.
    std::set<int> inBody;
    std::set<int> burstsClosed;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
      const int s = sequences[i];
      ASSERT_GE(s, 0);
      ASSERT_LT(s, accepted);
      ASSERT_TRUE(inBody.insert(s).second) << "event " << s << " twice in one body";
      const bool continuesBurst = i > 0 && sequences[i - 1] / kBurst == s / kBurst;
      if (continuesBurst) {
        ASSERT_EQ(s, sequences[i - 1] + 1) << "burst out of order";
      } else {
        ASSERT_TRUE(burstsClosed.insert(s / kBurst).second) << "burst " << s / kBurst << " split within a body";
      }
    }
    if (post.fate != Fate::Ok) continue;
    deliveredCopies += static_cast<int>(sequences.size());
    delivered.insert(sequences.begin(), sequences.end());
  }
  const int uniqueDelivered = static_cast<int>(delivered.size());
  const int duplicates = deliveredCopies - uniqueDelivered;
  const int missing = accepted - uniqueDelivered;

  // The sender counts an event delivered only on a 200 the server really sent; an event missing
  // from the server was dropped for a reason the counters name. (An event whose 200 came while the
  // device was offline reached the server, was kept and may later have been pushed out of the full
  // store: counted dropped, yet delivered.)
  EXPECT_LE(c.delivered, uniqueDelivered);
  EXPECT_LE(missing, c.droppedStoreFull);
  EXPECT_TRUE(delivered.count(kEvents));
  EXPECT_EQ(sender->PendingCount() + sender->InFlightCount() + sender->PersistedCount(), 0u);

  // The faults really happened, and the kit's own limits ended every hung exchange.
  EXPECT_GT(fates[Fate::Error500], 0);
  EXPECT_GT(fates[Fate::Hang], 0);
  EXPECT_GT(c.storedOffline, 0);
  EXPECT_GT(c.returnedToStore, 0);
  EXPECT_EQ(hungTransfersAtSettle, 0u) << "a hung transfer outlived its exchange";
  EXPECT_EQ(hangsHeldAtSettle, fates[Fate::Hang]);

  std::printf(
      "soak: accepted=%lld unique_delivered=%d sender_delivered=%lld stored=%zu dropped_store_full=%lld "
      "dropped_refused=%lld dropped_interceptor=%lld missing_on_server=%d duplicates=%d returned_to_store=%lld "
      "stored_offline=%lld posts=%zu (200: %d, 500: %d, hung: %d) game_time=%.0fs\n",
      static_cast<long long>(c.accepted), uniqueDelivered, static_cast<long long>(c.delivered),
      sender->PersistedCount(), static_cast<long long>(c.droppedStoreFull), static_cast<long long>(c.droppedRefused),
      static_cast<long long>(c.droppedInterceptorError), missing, duplicates, static_cast<long long>(c.returnedToStore),
      static_cast<long long>(c.storedOffline), posts.size(), fates[Fate::Ok], fates[Fate::Error500], fates[Fate::Hang],
      Engine::Time::time());
  RecordProperty("duplicates", duplicates);
  RecordProperty("unique_delivered", uniqueDelivered);
  RecordProperty("dropped_store_full", static_cast<int>(c.droppedStoreFull));
}

// The backend took the batch and answered 200, but the device reported no network in the frame
// the answer came: the batch is delivered, not kept to be sent a second time.
TEST_F(EventSenderSoakTest, AnAnswerThatArrivesWhileOfflineStillCountsAsDelivered) {
  flakyNetwork = false;
  server.SetFaults(false);
  server.SetHolding(true);
  sender->SendEvent("soak", ValueOf(0));
  sender->SendEvent("soak", ValueOf(1));
  ASSERT_TRUE(RunUntil([&] { return server.Posts().size() == 1; }, 10));
  Engine::Reachability::SetOverride(false);
  server.SetHolding(false);
  ASSERT_TRUE(RunUntil([&] { return Settled(); }, 20));

  const EventSenderCounters& c = sender->counters();
  EXPECT_EQ(c.delivered, 2);
  EXPECT_EQ(c.returnedToStore, 0);
  EXPECT_EQ(sender->PersistedCount(), 0u);

  // Back online, the next batch carries only the new event.
  Engine::Reachability::SetOverride(true);
  sender->SendEvent("soak", ValueOf(2));
  ASSERT_TRUE(RunUntil([&] { return server.Posts().size() == 2 && Settled(); }, 20));
  EXPECT_EQ(SequencesOf(server.Posts().at(1).body), std::vector<int>{2});
  EXPECT_EQ(c.delivered, 3);
}

}  // namespace
