// Who may post and who may read: application keys, the read token (header or the login form's
// cookie), the post rate per client address, and the refusal to listen beyond loopback without
// both rules.

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <string>

#include "apps/event-collector/collector/Access.h"
#include "apps/event-collector/collector/CollectorStore.h"
#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"

namespace {

using namespace ORV::Tools::EventCollector;
using CollectorTests::Query;
using CollectorTests::RunningCollector;

const std::string kListed = std::string(60, 'K') + "ab12";
const std::string kOther = std::string(60, 'Q') + "zz99";
const std::string kToken = "read-token-0123456789abcdef";

const std::string kBatch =
    R"({"events":[{"event_type":"application_start","value":"{}",)"
    R"("installation_id":"3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c","local_ts_millis":1700000000123}]})";

httplib::Headers BatchHeaders(const std::string& key) {
  httplib::Headers headers{{"X-APP-ID", "com.orv.monsterrun"},
                           {"X-Device-Type", "android"},
                           {"X-App-Version", "1.0.0"},
                           {"User-Agent", "com.orv.monsterrun-android-1.0.0"}};
  if (!key.empty()) headers.emplace("X-App-Key", key);
  return headers;
}

std::string StoredEvents(const std::filesystem::path& db) { return Query(db, "SELECT COUNT(*) FROM events")[0][0]; }

class CollectorAccess : public ::testing::Test {
 protected:
  std::unique_ptr<RunningCollector> Start(AccessOptions access) {
    return std::make_unique<RunningCollector>([this] { return std::make_unique<CollectorStore>(db.string()); },
                                              std::move(access));
  }
  Engine::TempFolder folder;
  std::filesystem::path db = folder.Path() / "collector.db";
};

TEST_F(CollectorAccess, OnlyAListedApplicationKeyMayPost) {
  std::ofstream(folder.Path() / "keys") << "# the studio's games\n" << kOther << "\n\n  " << kListed << "  \n";
  auto collector = Start({.appKeys = LoadAppKeys((folder.Path() / "keys").string())});
  httplib::Client client(collector->Base());
  std::string lastDiffers = kListed;
  lastDiffers.back() = '3';
  const struct {
    std::string key;
    int status;
  } cases[] = {
      {kListed, 200},
      {kOther, 200},
      {lastDiffers, 401},                    // differs in its last character only
      {std::string(60, 'W') + "ab12", 401},  // well formed, not listed
      {kListed.substr(0, 63), 401},          // a listed key's prefix
      {"", 401},                             // none at all
  };
  int accepted = 0, sent = 0;
  for (const auto& c : cases) {
    // A different event each time, so a refused post that stored anything would show.
    const std::string batch =
        R"({"events":[{"event_type":"post","value":")" + std::to_string(++sent) + R"(","local_ts_millis":1}]})";
    const auto answer = client.Post("/ev", BatchHeaders(c.key), batch, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status) << c.key;
    if (answer->status == 200) ++accepted;
    EXPECT_EQ(StoredEvents(db), std::to_string(accepted)) << c.key;
  }
  EXPECT_EQ(accepted, 2);
}

TEST_F(CollectorAccess, ReadingNeedsTheTokenInAHeaderOrTheLoginCookie) {
  auto collector = Start({.readToken = kToken});
  httplib::Client client(collector->Base());
  ASSERT_EQ(client.Post("/ev", BatchHeaders(kListed), kBatch, "application/json")->status, 200);  // posting is open
  for (const char* path : {"/stats", "/kpis", "/"}) {
    EXPECT_EQ(client.Get(path)->status, 401) << path << " without a token";
    EXPECT_EQ(client.Get(path, {{"Authorization", "Bearer wrong-token-0123456789"}})->status, 401) << path;
    EXPECT_EQ(client.Get(path, {{"Authorization", "Bearer " + kToken.substr(0, kToken.size() - 1) + "g"}})->status, 401)
        << path << " with a token differing in its last character";
    EXPECT_EQ(client.Get(path, {{"Cookie", "collector_read=nope"}})->status, 401) << path;
    EXPECT_EQ(client.Get(path, {{"Authorization", "Bearer " + kToken}})->status, 200) << path;
  }
  const auto page = client.Get("/");
  EXPECT_NE(page->body.find("<form method=\"post\" action=\"/login\""), std::string::npos);
  EXPECT_EQ(page->body.find(kToken), std::string::npos);

  EXPECT_EQ(client.Post("/login", "token=not-it", "application/x-www-form-urlencoded")->status, 401);
  const auto login = client.Post("/login", "token=" + kToken, "application/x-www-form-urlencoded");
  ASSERT_EQ(login->status, 303);
  const std::string cookie = login->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  const std::string pair = cookie.substr(0, cookie.find(';'));
  const auto stats = client.Get("/stats", {{"Cookie", "theme=dark; " + pair}});
  EXPECT_EQ(stats->status, 200);
  EXPECT_EQ(nlohmann::json::parse(stats->body)["total_events"], 1);
  EXPECT_EQ(client.Get("/", {{"Cookie", pair}})->status, 200);
}

TEST_F(CollectorAccess, AFloodFromOneAddressIs429AndStoresNothingPastTheRate) {
  // Three at once, then hardly any refill: every post past the third is refused.
  auto collector = Start({.postsPerSecond = 0.001, .postBurst = 3});
  httplib::Client client(collector->Base());
  int ok = 0, limited = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string batch =
        R"({"events":[{"event_type":"flood","value":")" + std::to_string(i) + R"(","local_ts_millis":1}]})";
    const auto answer = client.Post("/ev", BatchHeaders(kListed), batch, "application/json");
    ASSERT_TRUE(answer);
    (answer->status == 200 ? ok : limited) += answer->status == 200 || answer->status == 429 ? 1 : 0;
  }
  EXPECT_EQ(ok, 3);
  EXPECT_EQ(limited, 17);
  EXPECT_EQ(StoredEvents(db), "3");
  // Reading is not a post: it is not limited.
  EXPECT_EQ(client.Get("/stats")->status, 200);
}

TEST(CollectorRate, EachAddressHasItsOwnBucketRefilledOverTime) {
  RateLimiter limiter(2.0, 2.0);
  const auto t0 = RateLimiter::Clock::now();
  EXPECT_TRUE(limiter.Allow("10.0.0.1", t0));
  EXPECT_TRUE(limiter.Allow("10.0.0.1", t0));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
  EXPECT_TRUE(limiter.Allow("10.0.0.2", t0));  // another device is not held back
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(400)));
  EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(600)));
  EXPECT_TRUE(RateLimiter(0, 0).Allow("10.0.0.1", t0));  // no limit set
}

TEST(CollectorListen, BeyondLoopbackBothKeysAndReadTokenAreRequired) {
  const AccessOptions none, keys{.appKeys = {kListed}}, token{.readToken = kToken},
      both{.appKeys = {kListed}, .readToken = kToken};
  const struct {
    const char* host;
    const AccessOptions* access;
    bool allowed;
  } cases[] = {
      {"127.0.0.1", &none, true},  {"127.1.2.3", &none, true}, {"::1", &none, true},
      {"localhost", &none, true},  {"0.0.0.0", &none, false},  {"0.0.0.0", &keys, false},
      {"10.0.0.5", &token, false}, {"::", &none, false},       {"0.0.0.0", &both, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckListenAccess(c.host, *c.access).empty(), c.allowed)
        << c.host << ": " << CheckListenAccess(c.host, *c.access);
  EXPECT_NE(CheckListenAccess("0.0.0.0", keys).find("--read-token-file"), std::string::npos);
  EXPECT_NE(CheckListenAccess("0.0.0.0", token).find("--app-keys"), std::string::npos);
}

TEST(CollectorListen, KeyAndTokenFilesThatNameNothingUsableAreRefused) {
  Engine::TempFolder folder;
  std::ofstream(folder.Path() / "empty") << "\n# nothing\n";
  std::ofstream(folder.Path() / "short") << "abc\n";
  EXPECT_THROW(LoadAppKeys((folder.Path() / "empty").string()), std::runtime_error);
  EXPECT_THROW(LoadAppKeys((folder.Path() / "missing").string()), std::runtime_error);
  EXPECT_THROW(LoadReadToken((folder.Path() / "short").string()), std::runtime_error);
}

TEST(CollectorKeys, CompareEveryByte) {
  EXPECT_TRUE(ConstantTimeEqual(kListed, kListed));
  EXPECT_FALSE(ConstantTimeEqual(kListed, kListed.substr(0, 63) + "3"));
  EXPECT_FALSE(ConstantTimeEqual(kListed, kListed + "x"));
  EXPECT_FALSE(ConstantTimeEqual("", "a"));
  EXPECT_TRUE(KeyAccepted({kOther, kListed}, kListed));
  EXPECT_FALSE(KeyAccepted({}, kListed));
}

}  // namespace
