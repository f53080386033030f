#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"

namespace {

using CollectorTests::Query;
using CollectorTests::RunningCollector;

// 60 letters plus 4 characters make the 64 letters and digits the collector asks for. The distinct
// ending lets a test recognise the stored hint, "***ab12", while a search for the whole key must
// find nothing.
const std::string kKey = std::string(60, 'K') + "ab12";
// The same id is written out inside kBatch and the other JSON bodies below, so a change here has
// to be made there too. It must stay a lower-case UUID, or /ping refuses it.
const std::string kIid = "3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c";

// The User-Agent repeats app id, device type and version, joined by dashes. The collector compares
// them, so changing one of these values alone turns a valid batch into a 400. A fresh copy is
// returned on each call, which tests may alter freely.
httplib::Headers BatchHeaders() {
  return {{"X-APP-ID", "com.orv.monsterrun"},
          {"X-Device-Type", "android"},
          {"X-App-Version", "1.0.0"},
          {"X-App-Key", kKey},
          {"User-Agent", "com.orv.monsterrun-android-1.0.0"}};
}

// A ping carries all its data in headers; its body is empty.
httplib::Headers PingHeaders() {
  return {{"X-Installation-Id", kIid},
          {"X-Server-App-Key", "games_prototypes"},
          {"X-Device-Type", "android"},
          {"X-App-Version", "1.0.0"},
          {"X-Sdk-Version", "cpp-1.00.00"}};
}

// Adjacent raw literals join into one JSON text. The "value" member is itself JSON held in a
// string, hence the backslashes, which one parse removes. The second event leaves out
// local_ts_millis and the other optional fields, to show how absent fields are stored.
const std::string kBatch =
    R"({"events":[{"event_type":"application_start","value":"{\"app_key\":\"prototype_template\"}",)"
    R"("installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":1700000000123,"online":true,)"
    R"("vendor_id":"android-vendor-id","apps_flyer_id":"","os_version":"12"},)"
    R"({"event_type":"start_level","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c"}]})";

// The members depend on their order: the path needs the folder, the collector needs the path, the
// client needs the collector's port. Destruction runs backwards, so the collector is gone before
// its folder.
class CollectorTest : public ::testing::Test {
 protected:
  Engine::TempFolder folder;
  std::filesystem::path db = folder.Path() / "collector.db";
  RunningCollector collector{db};
  // The port is read once, here. After Stop and Start this client still aims at the old one, so
  // restart tests build another.
  httplib::Client client{"127.0.0.1", collector.port_};
};

TEST_F(CollectorTest, StoresEachEventsFieldsWithTheBatchIdentificationAndAnswers200) {
  auto answer = client.Post("/ev", BatchHeaders(), kBatch, "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // The order of the columns is that of the expected values below. Query hands back text for every
  // column, so the number 1700000000123 and the flag true are compared as "1700000000123" and "1".
  const auto rows = Query(db,
                          "SELECT event_type, value, installation_id, local_ts_millis, online, vendor_id, os_version,"
                          " app_id, device_type, app_version, user_agent, app_key_hint FROM events ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  // The first seven values come from the event itself, the last five from the batch's headers,
  // which are copied to its row.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"application_start", R"({"app_key":"prototype_template"})", kIid,
                                               "1700000000123", "1", "android-vendor-id", "12", "com.orv.monsterrun",
                                               "android", "1.0.0", "com.orv.monsterrun-android-1.0.0", "***ab12"}));
  EXPECT_EQ(rows[1][0], "start_level");
  EXPECT_EQ(rows[1][3], "");  // absent field: NULL
  // The key is neither stored nor printed.
  EXPECT_TRUE(
      Query(db, "SELECT id FROM events WHERE fields LIKE '%" + kKey + "%' OR app_key_hint = '" + kKey + "'").empty());
  const auto lines = collector.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 can match at the start alone, so this is a prefix test that leaves the
  // rest of the line open. The printed line names the number of events and their types in order.
  EXPECT_EQ(lines[0].rfind("POST /ev 200 2 events (application_start, start_level)", 0), 0u) << lines[0];
  EXPECT_EQ(lines[0].find(kKey), std::string::npos);
}

// One request that must be refused: a valid request for the path with its body, one missing header
// or one replaced header making it bad.
struct BadRequest {
  const char* name;
  const char* path;
  // Used for /ev rows; a ping is sent with an empty body whatever stands here.
  std::string body;
  const char* dropHeader;  // nullptr: all headers
  // An empty pair leaves first null, which means nothing is replaced. A header the valid request
  // lacks, such as X-Event-Ids, is simply added.
  std::pair<const char*, std::string> replaceHeader;
  // A part of the answer's body, not the whole of it. The body is matched as raw text, so quotes
  // in a message appear there with their JSON backslashes.
  const char* expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of BadRequest.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const BadRequest& bad, std::ostream* out) { *out << bad.name; }

class CollectorRefuses : public CollectorTest, public ::testing::WithParamInterface<BadRequest> {};

// Builds the valid request for the path, applies the row's single change, and expects a 400 with
// the right message, no row in either table and one printed line.
TEST_P(CollectorRefuses, With400AndStoresNothing) {
  const BadRequest& bad = GetParam();
  const bool ping = std::string(bad.path) == "/ping";
  httplib::Headers headers = ping ? PingHeaders() : BatchHeaders();
  if (bad.dropHeader) headers.erase(bad.dropHeader);
  std::string contentType = "application/json";
  // The content type goes to Post as an argument of its own, so a row replacing it must not pass
  // through the header map.
  if (bad.replaceHeader.first && std::string(bad.replaceHeader.first) == "Content-Type") {
    contentType = bad.replaceHeader.second;
  } else if (bad.replaceHeader.first) {
    // Headers is a multimap: emplace alone would add a second value beside the valid one, and the
    // request would carry both.
    headers.erase(bad.replaceHeader.first);
    headers.emplace(bad.replaceHeader.first, bad.replaceHeader.second);
  }
  auto answer =
      ping ? client.Post(bad.path, headers, "", "") : client.Post(bad.path, headers, bad.body, contentType.c_str());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  EXPECT_NE(answer->body.find(bad.expected), std::string::npos) << answer->body;
  // UNION ALL joins both tables, so a single query shows that neither events nor pings gained a
  // row.
  EXPECT_TRUE(Query(db, "SELECT id FROM events UNION ALL SELECT id FROM pings").empty());
  ASSERT_EQ(collector.Lines().size(), 1u);
  const std::string line = collector.Lines()[0];
  EXPECT_EQ(line.rfind(std::string("POST ") + bad.path + " 400 ", 0), 0u) << line;
  EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

// Each row's name becomes part of the test's name, so names must be unique and hold just letters,
// digits or underscores. Rows that test a header keep kBatch valid, so that nothing else can cause
// the refusal. For example, "a1" names one id for kBatch's two events, while "a1," fails earlier
// as a list because its last id is empty. The nested row opens 100000 brackets and closes them
// all, so it is refused for its depth and not as broken JSON.
INSTANTIATE_TEST_SUITE_P(
    Requests, CollectorRefuses,
    ::testing::Values(
        BadRequest{"NotJson", "/ev", "{\"events\":[", nullptr, {}, "body is not JSON"},
        BadRequest{"AnArray", "/ev", "[]", nullptr, {}, "body is not {\\\"events\\\":[...]}"},
        BadRequest{"EventsNotAList", "/ev", R"({"events":{}})", nullptr, {}, "body is not"},
        BadRequest{"ExtraMember", "/ev", R"({"events":[],"more":1})", nullptr, {}, "body is not"},
        BadRequest{"EventWithoutValue", "/ev", R"({"events":[{"event_type":"a"}]})", nullptr, {}, "lacks the text"},
        BadRequest{"NoAppKey", "/ev", kBatch, "X-App-Key", {}, "missing header X-App-Key"},
        BadRequest{"ShortAppKey", "/ev", kBatch, nullptr, {"X-App-Key", "abc"}, "not 64 letters and digits"},
        BadRequest{"WrongUserAgent", "/ev", kBatch, nullptr, {"User-Agent", "curl/7.88"}, "User-Agent does not read"},
        BadRequest{"UnknownDevice", "/ev", kBatch, nullptr, {"X-Device-Type", "desktop"}, "neither android nor ios"},
        BadRequest{"PingWithoutInstallation", "/ping", "", "X-Installation-Id", {}, "missing header X-Installation-Id"},
        BadRequest{"PingWithBadInstallation",
                   "/ping",
                   "",
                   nullptr,
                   {"X-Installation-Id", "x' OR '1'='1"},
                   "not a lower-case UUID"},
        BadRequest{"NestedTooDeep",
                   "/ev",
                   R"({"events":[)" + std::string(100000, '[') + std::string(100000, ']') + "]}",
                   nullptr,
                   {},
                   "nests deeper than"},
        BadRequest{"ContentTypeJsonx",
                   "/ev",
                   kBatch,
                   nullptr,
                   {"Content-Type", "application/jsonx"},
                   "Content-Type is not application/json"},
        BadRequest{"NulInEventType",
                   "/ev",
                   R"({"events":[{"event_type":"a\u0000b","value":"{}"}]})",
                   nullptr,
                   {},
                   "event_type holds a control character"},
        BadRequest{"AppIdNotUtf8",
                   "/ev",
                   kBatch,
                   nullptr,
                   {"X-APP-ID", "com.\xff\xfe.app"},
                   "X-APP-ID is not printable UTF-8 text"},
        BadRequest{"PingAppKeyWithControls",
                   "/ping",
                   "",
                   nullptr,
                   {"X-Server-App-Key", "games\x1b[2J"},
                   "X-Server-App-Key is not printable UTF-8 text"},
        BadRequest{"FewerIdsThanEvents",
                   "/ev",
                   kBatch,
                   nullptr,
                   {"X-Event-Ids", "a1"},
                   "X-Event-Ids names 1 ids for 2 events"},
        BadRequest{"AnEmptyId", "/ev", kBatch, nullptr, {"X-Event-Ids", "a1,"}, "X-Event-Ids is not a list of ids"},
        BadRequest{
            "AnIdWithAQuote", "/ev", kBatch, nullptr, {"X-Event-Ids", "a1,b'2"}, "X-Event-Ids is not a list of ids"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectorTest, StatsCountEventsByTypeAndPingsByInstallation) {
  ASSERT_EQ(client.Post("/ev", BatchHeaders(), kBatch, "application/json")->status, 200);
  // Two equal pings are both kept and counted: unlike events, they are not dropped as repeats, and
  // repeats_dropped stays 0.
  ASSERT_EQ(client.Post("/ping", PingHeaders(), "", "")->status, 200);
  ASSERT_EQ(client.Post("/ping", PingHeaders(), "", "")->status, 200);
  auto answer = client.Get("/stats");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // Parsing both sides makes spacing irrelevant, but ordered_json also compares the order of
  // members, so the answer must list them as written here.
  EXPECT_EQ(
      nlohmann::ordered_json::parse(answer->body),
      nlohmann::ordered_json::parse(std::string(R"({"events":{"application_start":1,"start_level":1},"pings":{")") +
                                    kIid + R"(":2},"total_events":2,"total_pings":2,"repeats_dropped":0})"));
  const auto pings =
      Query(db, "SELECT installation_id, server_app_key, device_type, app_version, sdk_version FROM pings");
  ASSERT_EQ(pings.size(), 2u);
  EXPECT_EQ(pings[0], (std::vector<std::string>{kIid, "games_prototypes", "android", "1.0.0", "cpp-1.00.00"}));
  EXPECT_EQ(client.Get("/nothing")->status, 404);
}

// Event types come from the network: one with control characters is refused, and no printed
// line ever carries a terminal escape sequence, a line break or a stray byte; what is accepted is
// printed escaped and stored as sent.
TEST_F(CollectorTest, PrintsUntrustedTextEscaped) {
  struct Case {
    const char* name;
    std::string type;
    int status;
    // Empty for refused rows, where it is not looked at. A backslash in the type is printed
    // doubled, so text that merely reads \x1b cannot be mistaken for an escaped ESC byte.
    std::string shown;  // in the line of an accepted batch
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\x07b" would
  // be one escape, not BEL followed by b. The C1 row is U+009B, a control character whose two
  // UTF-8 bytes both lie above 0x7f, so a check of single bytes below 0x20 would miss it.
  const Case cases[] = {
      {"clear screen", "\x1b[2J\x1b[H", 400, ""},
      {"title change",
       "a\x1b]0;owned\x07"
       "b",
       400, ""},
      {"forged line", "x\nPOST /ev 200 1 events", 400, ""},
      {"carriage return and tab", "a\rb\tc", 400, ""},
      {"DEL", "a\x7f", 400, ""},
      {"C1 control in UTF-8",
       "a\xc2\x9b"
       "31m",
       400, ""},
      {"backslash", "a\\x1b", 200, "a\\\\x1b"},
      {"UTF-8 kept", "caf\xc3\xa9 \xe6\x97\xa5", 200, "caf\xc3\xa9 \xe6\x97\xa5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The inner braces make a list holding one object. dump() writes control characters as JSON
    // escapes, so the body is valid JSON and the character appears when the collector parses it.
    const nlohmann::ordered_json batch = {{"events", {{{"event_type", c.type}, {"value", "{}"}}}}};
    auto answer = client.Post("/ev", BatchHeaders(), batch.dump(), "application/json");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, c.status);
    const std::string line = collector.Lines().back();
    // The cast matters where char is signed: the bytes of é would be negative there and count as
    // below 0x20.
    for (char ch : line) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << line;
    if (c.status != 200) continue;
    EXPECT_NE(line.find("1 events (" + c.shown + ")"), std::string::npos) << line;
    // The newest row holds the type as sent, without the doubling used for printing.
    EXPECT_EQ(Query(db, "SELECT event_type FROM events ORDER BY id DESC LIMIT 1"),
              (std::vector<std::vector<std::string>>{{c.type}}));
  }
  // Unknown paths are printed too.
  EXPECT_EQ(client.Get("/x%1b%5b2J")->status, 404);
  // The path is decoded before it is printed: %1b becomes ESC and is escaped again, %5b becomes a
  // plain bracket.
  EXPECT_EQ(collector.Lines().back(), "GET /x\\x1b[2J 404");
}

// The device sends a batch again when its answer was lost: each event is stored once, keyed by its
// whole content (installation id, time stamp, type, value and its other fields), and /stats counts
// the repeats dropped. An event that differs from another only in a further field is its own.
TEST_F(CollectorTest, StoresEachEventOnceAndCountsTheRepeats) {
  // Of these five events three are new. The first equals the second event of kBatch and the third
  // equals the second here, so both are repeats. The fourth differs by its time stamp, and the
  // last differs from the fourth by "tester" alone.
  const std::string another =
      R"({"events":[{"event_type":"start_level","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c"},)"
      R"({"event_type":"end_level","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":5},)"
      R"({"event_type":"end_level","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":5},)"
      R"({"event_type":"end_level","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":6},)"
      R"({"event_type":"end_level","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":6,)"
      R"("tester":"alice"}]})";
  struct Step {
    const std::string* body;
    int rows;     // events in the database after it
    int repeats;  // repeats dropped so far
  };
  // The first batch stores 2 rows. Sent again it stores none and drops 2. The other batch then
  // adds 3 rows and drops 2, giving 5 rows and 4 repeats. Both figures are running totals, so the
  // order of the steps matters.
  const Step steps[] = {{&kBatch, 2, 0}, {&kBatch, 2, 2}, {&another, 5, 4}};
  for (const Step& step : steps) {
    auto answer = client.Post("/ev", BatchHeaders(), *step.body, "application/json");
    ASSERT_TRUE(answer);
    // A batch made up of repeats is still a success for its sender.
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events"),
              (std::vector<std::vector<std::string>>{{std::to_string(step.rows)}}));
    const auto stats = nlohmann::ordered_json::parse(client.Get("/stats")->body);
    EXPECT_EQ(stats["repeats_dropped"], step.repeats);
    // Counts the events kept, not those received.
    EXPECT_EQ(stats["total_events"], step.rows);
  }
  EXPECT_NE(collector.Lines()[2].find("2 repeats dropped"), std::string::npos) << collector.Lines()[2];
  // The count survives a restart.
  collector.Stop();
  collector.Start();
  // Takes port_ as it stands after the restart.
  httplib::Client again("127.0.0.1", collector.port_);
  EXPECT_EQ(nlohmann::ordered_json::parse(again.Get("/stats")->body)["repeats_dropped"], 4);
}

// Events named by their sender: two of the same content are two events, a batch sent again is
// kept once, whatever else it holds; the ids are those of the installation that sent them.
TEST_F(CollectorTest, EventsWithIdsAreKeptOnceEachByInstallationAndId) {
  // Holds no id of its own: ids travel in the X-Event-Ids header, one for each event in the order
  // of the list.
  const std::string tap =
      R"({"event_type":"tap","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":7})";
  const std::string otherInstallation =
      R"({"event_type":"tap","value":"{}","installation_id":"00000000-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":7})";
  struct Step {
    const char* name;
    std::string body;
    // nullptr sends no X-Event-Ids header, so the events are told apart by content.
    const char* ids;
    int rows;     // events in the database after it
    int repeats;  // repeats dropped so far
  };
  // Rows and repeats add up from step to step. "c3,b2" keeps c3 and drops b2, giving 3 and 3. "a1"
  // from the other installation is new, giving 4 rows. The tap without ids is stored although rows
  // with the same content exist, because those are known by their ids; sent once more, it is a
  // repeat by content.
  const Step steps[] = {
      {"two identical taps", R"({"events":[)" + tap + "," + tap + "]}", "a1,b2", 2, 0},
      {"the same batch again", R"({"events":[)" + tap + "," + tap + "]}", "a1,b2", 2, 2},
      {"a third tap behind one sent again", R"({"events":[)" + tap + "," + tap + "]}", "c3,b2", 3, 3},
      {"the same id from another installation", R"({"events":[)" + otherInstallation + "]}", "a1", 4, 3},
      {"without ids, by content", R"({"events":[)" + tap + "]}", nullptr, 5, 3},
      {"without ids, again", R"({"events":[)" + tap + "]}", nullptr, 5, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    httplib::Headers headers = BatchHeaders();
    if (step.ids) headers.emplace("X-Event-Ids", step.ids);
    auto answer = client.Post("/ev", headers, step.body, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events"),
              (std::vector<std::vector<std::string>>{{std::to_string(step.rows)}}));
    EXPECT_EQ(nlohmann::ordered_json::parse(client.Get("/stats")->body)["repeats_dropped"], step.repeats);
  }
  // a1 appears twice, once for each installation, and the event sent without an id reads back as
  // empty text.
  EXPECT_EQ(Query(db, "SELECT event_id FROM events ORDER BY id"),
            (std::vector<std::vector<std::string>>{{"a1"}, {"b2"}, {"c3"}, {"a1"}, {""}}));
}

TEST_F(CollectorTest, KeepsWhatItStoredAcrossARestart) {
  ASSERT_EQ(client.Post("/ev", BatchHeaders(), kBatch, "application/json")->status, 200);
  collector.Stop();
  collector.Start();
  httplib::Client again("127.0.0.1", collector.port_);
  // The same batch again: its events are known from before the restart.
  ASSERT_EQ(again.Post("/ev", BatchHeaders(), kBatch, "application/json")->status, 200);
  // Still the two rows from before the restart; both events of the second post were recognised and
  // counted as repeats.
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events"), (std::vector<std::vector<std::string>>{{"2"}}));
  EXPECT_EQ(nlohmann::ordered_json::parse(again.Get("/stats")->body)["repeats_dropped"], 2);
}

// The value alone is as long as the limit, so the JSON around it takes the body over.
TEST_F(CollectorTest, ABodyOverTheLimitIs413AndStoresNothing) {
  const std::string big = R"({"events":[{"event_type":"big","value":")" +
                          std::string(ORV::Tools::EventCollector::CollectorServer::MaximumBodyBytes, 'v') + R"("}]})";
  auto answer = client.Post("/ev", BatchHeaders(), big, "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 413);
  EXPECT_TRUE(Query(db, "SELECT id FROM events").empty());
  // The refusal leaves the collector able to take the next batch from the same client.
  EXPECT_EQ(client.Post("/ev", BatchHeaders(), kBatch, "application/json")->status, 200);
}

TEST_F(CollectorTest, ASecondCollectorOnTheSamePortFailsToStart) {
  Engine::TempFolder other;
  // A database of its own leaves the port as the one thing the two collectors contend for.
  ORV::Tools::EventCollector::CollectorStore store((other.Path() / "second.db").string());
  ORV::Tools::EventCollector::CollectorServer second(store, [](const std::string&) {});
  // Bind reports a port it cannot take by returning -1.
  EXPECT_EQ(second.Bind(collector.port_), -1);
  EXPECT_TRUE(ORV::Tools::EventCollector::CollectorServer::PortInUse(collector.port_));
}

// A client that sends a byte every half second holds only its own worker.
TEST_F(CollectorTest, ASlowClientDoesNotBlockOthers) {
  // Has its own connection, so the fixture's client is free to be timed meanwhile.
  httplib::Client slowClient("127.0.0.1", collector.port_);
  // Written by the test and read in the sending thread, hence atomic.
  std::atomic<bool> stop{false};
  std::thread slow([&] {
    httplib::Headers headers = BatchHeaders();
    slowClient.set_write_timeout(30, 0);
    // httplib calls the provider again until the declared length is sent, with offset being the
    // bytes already written. At one byte each half second the batch would take about three
    // minutes.
    slowClient.Post(
        "/ev", headers, kBatch.size(),
        [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          // Returning false cancels the request, which lets the thread end early.
          if (stop) return false;
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          sink.write(kBatch.data() + offset, 1);
          return true;
        },
        "application/json");
  });
  // Gives the slow request time to reach the collector before the measurement starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  auto stats = client.Get("/stats");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stop = true;
  // Must follow stop = true, or it would wait for the whole body. It must also come before the
  // ASSERT below, which leaves the function on failure: destroying a thread that was not joined
  // terminates the program.
  slow.join();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->status, 200);
  EXPECT_LT(seconds, 1.0);
}

// A body that drips in is cut off at the request's deadline (here 1 s) and its worker freed.
TEST(CollectorDeadline, ABodyThatDripsInIsCutOff) {
  Engine::TempFolder folder;
  // Built here and not taken from the fixture, because it needs a deadline of its own. The 1.0
  // reappears as "within 1 s" in the line checked at the end.
  CollectorTests::RunningCollector collector(folder.Path() / "collector.db", 0, 1.0);
  httplib::Client slowClient("127.0.0.1", collector.port_);
  // Both client timeouts are far longer than the deadline, so an early end comes from the
  // collector and not from the client giving up.
  slowClient.set_write_timeout(30, 0);
  slowClient.set_read_timeout(30, 0);
  const auto start = std::chrono::steady_clock::now();
  auto answer = slowClient.Post(
      "/ev", BatchHeaders(), kBatch.size(),
      [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        // A way out if the collector does not cut the request off: the test then fails on time
        // after about 8 s instead of dripping for over a minute.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(8)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sink.write(kBatch.data() + offset, 1);
        return true;
      },
      "application/json");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Lies between the deadline of 1 s and the client's own limit of 8 s, so it tells the two
  // endings apart with room for a slow machine.
  EXPECT_LT(seconds, 4.0) << "the connection was held past the deadline";
  // There may be no answer: the client can fail while writing to the closed connection before it
  // reads the 408. The collector's printed line is checked in either case.
  if (answer) {
    EXPECT_EQ(answer->status, 408);
  }
  EXPECT_TRUE(Query(folder.Path() / "collector.db", "SELECT id FROM events").empty());
  const auto lines = collector.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("POST /ev 408 body not received within 1 s", 0), 0u) << lines.back();
}

// A database file removed (with its log and index) or replaced under the running collector: no
// post is answered 2xx unless its events are in the file at the database's path afterwards; the
// first post after it gets 503 and the one sent again is kept there.
TEST_F(CollectorTest, ARemovedOrReplacedDatabaseFileIsNeverAcknowledged) {
  const std::string tap =
      R"({"events":[{"event_type":"tap","value":"{}","installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c"}]})";
  // Opens whatever file is at the path now, so an event written to a removed file that the
  // collector still holds open does not count.
  const auto taps = [&] { return Query(db, "SELECT COUNT(*) FROM events WHERE event_type = 'tap'"); };
  const std::vector<std::vector<std::string>> one{{"1"}};
  // The second round starts on the file the first one left at the path; its first post needs a
  // database the collector can use again.
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "removed");
    ASSERT_EQ(client.Post("/ev", BatchHeaders(), kBatch, "application/json")->status, 200);
    // SQLite keeps recent writes in the -wal file and its index in -shm. Leaving them behind would
    // pair an old log with a new database. Removing a file that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
    if (replaced) {
      // Another collector database moved into place.
      const std::filesystem::path other = folder.Path() / "other.db";
      { ORV::Tools::EventCollector::CollectorStore store(other.string()); }
      // Both paths are in the same folder, so this is a plain rename that puts a different file
      // under the same name.
      std::filesystem::rename(other, db);
    }
    auto answer = client.Post("/ev", BatchHeaders(), tap, "application/json");
    ASSERT_TRUE(answer);
    // Either outcome is accepted, provided a 2xx means that the event is in the file at the path.
    if (answer->status / 100 == 2) {
      EXPECT_EQ(taps(), one) << "acknowledged, not on disk";
    } else {
      EXPECT_EQ(answer->status, 503);
      EXPECT_NE(collector.Lines().back().find(replaced ? "was replaced" : "was removed"), std::string::npos)
          << collector.Lines().back();
      // Sent again, as the event kit does after a 5xx.
      ASSERT_EQ(client.Post("/ev", BatchHeaders(), tap, "application/json")->status, 200);
      // Exactly one: the refused post left nothing behind, and the one sent again was not dropped
      // as a repeat.
      EXPECT_EQ(taps(), one);
    }
    // The statistics are those of the file now at the path, whatever came before.
    const auto stats = client.Get("/stats");
    ASSERT_TRUE(stats);
    ASSERT_EQ(stats->status, 200) << stats->body;
    // Only the tap: the two events of kBatch went with the old file.
    EXPECT_EQ(nlohmann::ordered_json::parse(stats->body)["total_events"], 1);
    // The ping path checks the same.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
    auto ping = client.Post("/ping", PingHeaders(), "", "application/json");
    ASSERT_TRUE(ping);
    if (ping->status / 100 == 2) {
      EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM pings"), one);
    } else {
      EXPECT_EQ(ping->status, 503);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
    // The first use after a removal is refused, for reading as for writing; the post that follows
    // succeeds on the new file.
    ASSERT_EQ(client.Get("/stats")->status, 503);  // the next use opens a new one
    // The figures too are those of the file at the path.
    ASSERT_EQ(client.Post("/ev", BatchHeaders(), tap, "application/json")->status, 200);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
    ASSERT_EQ(client.Get("/kpis")->status, 503);
    const auto kpis = client.Get("/kpis");
    ASSERT_EQ(kpis->status, 200) << kpis->body;
    // The tap posted just before was in the removed file, so a figure of 1 here would come from
    // memory or the old file.
    EXPECT_EQ(nlohmann::ordered_json::parse(kpis->body)["events"], 0);
  }
}

// Writes by hand an events table without columns for content keys or ids, then lets a collector
// open it and checks that both ways of spotting repeats work there.
TEST(CollectorStore, ADatabaseFromBeforeContentKeysAndIdsGainsThem) {
  Engine::TempFolder folder;
  const std::filesystem::path db = folder.Path() / "old.db";
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(handle,
                   "CREATE TABLE events (id INTEGER PRIMARY KEY, received_at_millis INTEGER NOT NULL,"
                   " event_type TEXT NOT NULL, value TEXT NOT NULL, installation_id TEXT, local_ts_millis INTEGER,"
                   " online INTEGER, vendor_id TEXT, apps_flyer_id TEXT, os_version TEXT, fields TEXT NOT NULL,"
                   " app_id TEXT, device_type TEXT, app_version TEXT, user_agent TEXT, app_key_hint TEXT);"
                   "INSERT INTO events (received_at_millis, event_type, value, fields) VALUES (1, 'old', '{}', '{}');",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  // The handle is closed before the collector opens the same file, so no second connection stands
  // in the way of changing the table.
  sqlite3_close(handle);
  RunningCollector collector(db);
  httplib::Client client("127.0.0.1", collector.port_);
  ASSERT_EQ(client.Post("/ev", BatchHeaders(), kBatch, "application/json")->status, 200);
  ASSERT_EQ(client.Post("/ev", BatchHeaders(), kBatch, "application/json")->status, 200);
  // One old row plus the two events of kBatch; the second post added nothing.
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events"), (std::vector<std::vector<std::string>>{{"3"}}));
  // And the sender's ids.
  httplib::Headers named = BatchHeaders();
  named.emplace("X-Event-Ids", "x1,x2");
  ASSERT_EQ(client.Post("/ev", named, kBatch, "application/json")->status, 200);
  ASSERT_EQ(client.Post("/ev", named, kBatch, "application/json")->status, 200);
  // The same content under the ids x1 and x2 counts as two further events, 3 + 2 = 5, and sending
  // them again adds none.
  EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM events"), (std::vector<std::vector<std::string>>{{"5"}}));
  // The old row keeps its id and type through the change of the table.
  EXPECT_EQ(Query(db, "SELECT event_type FROM events WHERE id = 1"), (std::vector<std::vector<std::string>>{{"old"}}));
}

// SQLite creates a missing file but not a missing folder, so opening must fail, and the
// constructor reports it by throwing StoreError.
TEST(CollectorStore, AnUnopenableDatabaseIsAClearError) {
  EXPECT_THROW(ORV::Tools::EventCollector::CollectorStore("/nonexistent/folder/collector.db"),
               ORV::Tools::EventCollector::StoreError);
}

}  // namespace
