// GET /kpis on event sets with known answers, posted through the collector's real /ev.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "apps/event-collector/collector/KpiQueries.h"
#include "engine/files/TempFolder.h"
#include "tests/apps/event-collector/CollectorFixture.h"
#include "tests/apps/event-collector/KpiTestSupport.h"

namespace {

using namespace CollectorTests;
using ORV::Kit::EventKit::Event;
using Json = nlohmann::json;

// A day's session of one installation: its application start at `at` (totals `played`).
Event AppStart(int install, std::int64_t at, double played = 0) {
  return KitEvent("application_start", StartValue(played), install, at);
}

// The figures without a range (read from the kept summaries), after checking that a range [0, to)
// holding every event (recomputed from the stored rows) gives the same.
Json KeptFiguresAgreeingWithARecomputation(httplib::Client& client, std::int64_t to) {
  Json whole = GetKpis(client);
  Json ranged = GetKpis(client, "?from=0&to=" + std::to_string(to));
  whole.erase("range");
  ranged.erase("range");
  EXPECT_EQ(ranged, whole);
  return whole;
}

std::vector<Event> NoEvents() { return {}; }

std::vector<Event> OneInstall() {
  return {AppStart(1, kDayZero), KitEvent("start_level", StartLevelValue(1, 0), 1, kDayZero + 10'000),
          KitEvent("end_level", EndLevelValue(1, true, 60, 60), 1, kDayZero + 70'000)};
}

// Installs 1-4 first seen on day 0: 1 back on days 1 and 7, 2 on day 1, 3 on day 7, 4 never.
// Install 5 first seen on day 1, back on day 2.
std::vector<Event> Cohorts() {
  return {AppStart(1, kDayZero),
          AppStart(2, kDayZero + 1000),
          AppStart(3, kDayZero + 2000),
          AppStart(4, kDayZero + 3000),
          AppStart(1, kDayZero + kDay),
          AppStart(2, kDayZero + kDay + 1000),
          AppStart(5, kDayZero + kDay + 2000),
          AppStart(5, kDayZero + 2 * kDay),
          AppStart(1, kDayZero + 7 * kDay),
          AppStart(3, kDayZero + 7 * kDay + 1000)};
}

// Install 1: signals at 0, 1, 2 min, then after a 6-minute gap at 8 and 9 min: sessions of 120 s
// and 60 s. Install 2: a gap of 4 min 59 s stays one session of 299 s. Install 3: signals at 4 and
// 6 min, on both sides of a 5-minute mark, make one session of 120 s. Install 4: a gap of exactly
// 5 minutes parts two sessions of 0 s.
std::vector<Event> SplitSession() {
  return {AppStart(1, kDayZero),
          KitEvent("custom", "a", 1, kDayZero + kMinute),
          KitEvent("custom", "b", 1, kDayZero + 2 * kMinute),
          KitEvent("custom", "c", 1, kDayZero + 8 * kMinute),
          KitEvent("custom", "d", 1, kDayZero + 9 * kMinute),
          AppStart(2, kDayZero),
          KitEvent("custom", "e", 2, kDayZero + 299'000),
          AppStart(3, kDayZero + 4 * kMinute),
          KitEvent("custom", "f", 3, kDayZero + 6 * kMinute),
          AppStart(4, kDayZero + kDay),
          KitEvent("custom", "g", 4, kDayZero + kDay + 5 * kMinute)};
}

// Install 1 wins level 1 (30 s), loses level 2 (45 s), wins it again (50 s); install 2 loses
// level 1 (20 s) and wins it (40 s); install 3 starts level 1 and quits. Damaged values are
// stored and counted but read by no figure.
std::vector<Event> Levels() {
  const std::int64_t t = kDayZero;
  return {KitEvent("start_level", StartLevelValue(1, 0), 1, t),
          KitEvent("end_level", EndLevelValue(1, true, 30, 30), 1, t + 30'000),
          KitEvent("start_level", StartLevelValue(2, 30), 1, t + 40'000),
          KitEvent("end_level", EndLevelValue(2, false, 75, 45), 1, t + 85'000),
          KitEvent("start_level", StartLevelValue(2, 75), 1, t + 90'000),
          KitEvent("end_level", EndLevelValue(2, true, 125, 50), 1, t + 140'000),
          KitEvent("start_level", StartLevelValue(1, 0), 2, t),
          KitEvent("end_level", EndLevelValue(1, false, 20, 20), 2, t + 20'000),
          KitEvent("start_level", StartLevelValue(1, 20), 2, t + 25'000),
          KitEvent("end_level", EndLevelValue(1, true, 60, 40), 2, t + 65'000),
          KitEvent("start_level", StartLevelValue(1, 0), 3, t),
          KitEvent("end_level", "not json {", 3, t + 1000),
          KitEvent("start_level", R"({"levelId":"9"})", 3, t + 2000),
          KitEvent("end_level", R"({"levelId":1,"win":"yes"})", 3, t + 3000)};
}

std::vector<Event> Purchases() {
  return {KitEvent("inapp_purchased", R"({"currency":"USD","price":0.99})", 1, kDayZero),
          KitEvent("inapp_purchased", R"({"currency":"USD","price":0.99})", 1, kDayZero + 1000),
          KitEvent("inapp_purchased", R"({"currency":"EUR","price":4.5})", 2, kDayZero + 2000),
          KitEvent("inapp_purchased", "test_in_app_purchased", 3, kDayZero + 3000)};
}

struct KpiCase {
  const char* name;
  std::function<std::vector<Event>()> events;
  const char* expected;  // JSON: the members /kpis must hold
};

const KpiCase kCases[] = {
    {"EmptyDatabase", NoEvents, R"({"installs":0,"events":0,"sessions":0,
      "session_seconds":{"median":null,"p90":null},"playtime_seconds":{"median":null,"p90":null},
      "retention":{"d1":null,"d7":null,"cohorts":[]},"levels":[],"purchases":{"count":0,"by_currency":[]},
      "days":[]})"},
    {"OneInstall", OneInstall, R"({"installs":1,"events":3,"sessions":1,
      "session_seconds":{"median":70,"p90":70},"playtime_seconds":{"median":60,"p90":60},
      "retention":{"d1":null,"d7":null,"cohorts":[{"day":"2024-10-04","installs":1,"d1":null,"d7":null}]},
      "levels":[{"level":1,"starts":1,"wins":1,"losses":0,"win_rate":1,"median_level_seconds":60,"drop_off":1}],
      "days":[{"day":"2024-10-04","installs":1,"active":1}]})"},
    {"CohortWithReturnsOnDay1AndDay7", Cohorts, R"({"installs":5,"events":10,"sessions":10,
      "playtime_seconds":{"median":0,"p90":0},
      "retention":{"d1":0.6,"d7":0.5,"cohorts":[{"day":"2024-10-04","installs":4,"d1":0.5,"d7":0.5},
                                                {"day":"2024-10-05","installs":1,"d1":1,"d7":null}]},
      "days":[{"day":"2024-10-04","installs":4,"active":4},{"day":"2024-10-05","installs":1,"active":3},
              {"day":"2024-10-06","installs":0,"active":1},{"day":"2024-10-07","installs":0,"active":0},
              {"day":"2024-10-08","installs":0,"active":0},{"day":"2024-10-09","installs":0,"active":0},
              {"day":"2024-10-10","installs":0,"active":0},{"day":"2024-10-11","installs":0,"active":2}]})"},
    {"SessionSplitByASixMinuteGap", SplitSession, R"({"installs":4,"events":11,"sessions":6,
      "session_seconds":{"median":60,"p90":299},
      "session_lengths":[{"label":"< 1 min","sessions":2},{"label":"1-3 min","sessions":3},
                         {"label":"3-5 min","sessions":1},{"label":"5-10 min","sessions":0},
                         {"label":"10-20 min","sessions":0},{"label":"20-30 min","sessions":0},
                         {"label":"30+ min","sessions":0}]})"},
    {"LevelsWithWinsAndLosses", Levels, R"({"installs":3,"events":14,
      "playtime_seconds":{"median":60,"p90":125},
      "levels":[{"level":1,"starts":4,"wins":2,"losses":1,"median_level_seconds":30,"drop_off":2},
                {"level":2,"starts":2,"wins":1,"losses":1,"win_rate":0.5,"median_level_seconds":45,"drop_off":1}]})"},
    {"PurchasesByCurrency", Purchases, R"({"events":4,"purchases":{"count":4,"by_currency":[
      {"currency":"","count":1,"revenue":0},{"currency":"EUR","count":1,"revenue":4.5},
      {"currency":"USD","count":2,"revenue":1.98}]}})"},
};

class KpiTable : public ::testing::TestWithParam<KpiCase> {
 protected:
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
};

TEST_P(KpiTable, GivesTheKnownFigures) {
  PostEvents(client, GetParam().events());
  const Json kpis = GetKpis(client);
  ExpectContains(kpis, Json::parse(GetParam().expected));
}

// The figures for a range holding every event come from the stored rows themselves instead of
// the activity summary: both ways must agree on everything.
TEST_P(KpiTable, ARangeHoldingEverythingGivesTheSameFigures) {
  PostEvents(client, GetParam().events());
  KeptFiguresAgreeingWithARecomputation(client, kDayZero + 365 * kDay);
}

INSTANTIATE_TEST_SUITE_P(Kpis, KpiTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The win rate of level 1 in the levels set is 2 of 3 decided ends.
TEST(Kpis, WinRateIsWinsOverDecidedEnds) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  PostEvents(client, Levels());
  EXPECT_NEAR(GetKpis(client)["levels"][0]["win_rate"].get<double>(), 2.0 / 3.0, 1e-12);
}

TEST(Kpis, ARangeCountsOnlyTheDeviceTimeInsideIt) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  PostEvents(client, Cohorts());
  // Day 1 alone: installs 1, 2 and 5; no later day in the range, so no retention yet.
  const Json day1 = GetKpis(client, "?from=" + std::to_string(kDayZero - 10 * 60 * kMinute + kDay) +
                                        "&to=" + std::to_string(kDayZero - 10 * 60 * kMinute + 2 * kDay));
  ExpectContains(day1, Json::parse(R"({"installs":3,"events":3,"sessions":3,"retention":{"d1":null,"d7":null},
      "days":[{"day":"2024-10-05","installs":3,"active":3}],"range":{"from":1728086400000,"to":1728172800000}})"));

  // Play time inside a range: install 1 of the levels set played 125 s in all, 95 s of them from
  // its second level's start on (its level times there add up to the same); install 2 has its
  // second end of level 1 in the range, 40 s after the 20 s it had played before.
  PostEvents(client, Levels());
  const Json later =
      GetKpis(client, "?from=" + std::to_string(kDayZero + 40'000) + "&to=" + std::to_string(kDayZero + 141'000));
  ExpectContains(later, Json::parse(R"({"installs":2,"events":5,"playtime_seconds":{"median":40,"p90":95},
      "levels":[{"level":1,"starts":0,"wins":1,"losses":0,"drop_off":0},
                {"level":2,"starts":2,"wins":1,"losses":1,"drop_off":1}]})"));
}

TEST(Kpis, ABadRangeIs400) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  for (const char* query :
       {"?from=abc", "?to=", "?from=12x", "?from=5&to=5", "?from=9&to=1", "?to=99999999999999999999999"}) {
    const auto answer = client.Get((std::string("/kpis") + query).c_str());
    ASSERT_TRUE(answer) << query;
    EXPECT_EQ(answer->status, 400) << query;
    EXPECT_NE(answer->body.find("\"error\""), std::string::npos) << query;
  }
}

// Pings carry no device time: they are placed by the installation's clock offset, so a device
// whose clock says a day long gone still has its pings in that day's session.
TEST(Kpis, PingsJoinTheSessionOfTheirInstallationsClock) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  PostEvents(client, {AppStart(1, kDayZero), KitEvent("custom", "x", 1, kDayZero + 30'000)});
  for (int i = 0; i < 3; ++i) ASSERT_EQ(client.Post("/ping", KitPingHeaders(1), "", "")->status, 200);
  // An installation that only pings is an installation with one session.
  ASSERT_EQ(client.Post("/ping", KitPingHeaders(2), "", "")->status, 200);
  const Json kpis = GetKpis(client);
  EXPECT_EQ(kpis["installs"], 2);
  EXPECT_EQ(kpis["sessions"], 2);
  EXPECT_EQ(kpis["events"], 2);
  const Json& days = kpis["days"];
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days[0]["day"], "2024-10-04");
  EXPECT_EQ(days[0]["active"], 1);
  // The ping-only installation is seen today, by the collector's clock.
  EXPECT_EQ(days.back()["active"], 1);
  // Installation 1's session runs from its start to its last ping, a moment after its event.
  EXPECT_GE(kpis["session_seconds"]["p90"].get<double>(), 30.0);
  EXPECT_LT(kpis["session_seconds"]["p90"].get<double>(), 60.0);
}

// A database made before the figures existed gains its activity summary from the stored rows.
TEST(Kpis, AnOlderDatabaseGainsItsActivityFromTheStoredRows) {
  Engine::TempFolder folder;
  const auto db = folder.Path() / "collector.db";
  {
    RunningCollector collector{db};
    httplib::Client client{"127.0.0.1", collector.port_};
    PostEvents(client, SplitSession());
  }
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, "DROP TABLE activity", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(handle);
  RunningCollector collector{db};
  httplib::Client client{"127.0.0.1", collector.port_};
  ExpectContains(GetKpis(client),
                 Json::parse(R"({"installs":4,"sessions":6,"session_seconds":{"median":60,"p90":299}})"));
}

// Gives the figures of a database holding a crowd (and the split sessions), made older by `older` (the
// statements that take away what a later version added), then opened again; after that, a few more
// events, whose figures without a range (kept) must match those of a range holding everything.
void ExpectAnOlderDatabaseGainsTheSameFigures(const char* older) {
  Engine::TempFolder folder;
  const auto db = folder.Path() / "collector.db";
  Json before;
  {
    RunningCollector collector{db};
    httplib::Client client{"127.0.0.1", collector.port_};
    std::vector<Event> events = CrowdEvents(20, 8, 3);
    std::vector<Event> split = SplitSession();
    events.insert(events.end(), split.begin(), split.end());
    PostEvents(client, events);
    before = GetKpis(client);
  }
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, older, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
  sqlite3_close(handle);
  RunningCollector collector{db};
  httplib::Client client{"127.0.0.1", collector.port_};
  const Json after = GetKpis(client);
  ASSERT_GT(after["sessions"].get<int>(), 20);
  EXPECT_EQ(after, before);
  // New installations, a level each, and one joining an old installation's last day.
  std::vector<Event> more;
  for (int install = 901; install <= 903; ++install) {
    const std::int64_t t = kDayZero + 2 * kDay + install * kMinute;
    more.push_back(KitEvent("start_level", StartLevelValue(install % 2, 0), install, t));
    more.push_back(KitEvent("end_level", EndLevelValue(install % 2, install == 902, 30, 30), install, t + 30'000));
  }
  more.push_back(KitEvent("custom", "later", 1, kDayZero + 7 * kDay + kMinute));
  PostEvents(client, more);
  const Json whole = KeptFiguresAgreeingWithARecomputation(client, kDayZero + 3650 * kDay);
  EXPECT_EQ(whole["events"], after["events"].get<int>() + static_cast<int>(more.size()));
}

// A database made before the signal runs, sessions, play times and latest starts were kept (it has its activity
// summary) gains them when opened, with the same figures.
TEST(Kpis, AnOlderDatabaseGainsItsKeptSummariesFromTheStoredRows) {
  ExpectAnOlderDatabaseGainsTheSameFigures(
      "DROP TRIGGER events_sessions; DROP TRIGGER pings_sessions; DROP TRIGGER events_play; DROP TRIGGER"
      " events_last_start; DROP TABLE install_sessions; DROP TABLE signal_runs; DROP TABLE install_skew;"
      " DROP TABLE install_play; DROP TABLE install_last_start; DROP TRIGGER events_counted; DROP TRIGGER"
      " events_uncounted; DROP TRIGGER events_level_counts; DROP TABLE install_days; DROP TABLE event_count;"
      " DROP TABLE level_counts; DROP TABLE install_firsts");
}

// A database made before the days seen, the event count and the level counts were kept (it has its
// sessions) gains them when opened, with the same figures, and keeps them from then on.
TEST(Kpis, AnOlderDatabaseGainsItsKeptCountsFromTheStoredRows) {
  ExpectAnOlderDatabaseGainsTheSameFigures(
      "DROP TRIGGER install_sessions_days_added; DROP TRIGGER install_sessions_days_removed;"
      " DROP TRIGGER events_counted; DROP TRIGGER events_uncounted; DROP TRIGGER events_level_counts;"
      " DROP TABLE install_days; DROP TABLE event_count; DROP TABLE level_counts; DROP TABLE install_firsts;"
      " DROP INDEX install_sessions_length; DROP INDEX install_play_seconds; DROP INDEX install_last_start_level");
}

// The figures without a range read the summaries kept on insert; a range holding everything
// recomputes them from the stored rows. A crowd whose events arrive out of order (signals join
// and merge runs from both sides), with sessions across midnight, gives the same figures both ways.
TEST(Kpis, TheKeptSummariesAgreeWithARecomputationOnACrowd) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  std::vector<Event> events = CrowdEvents(60, 10, 7);
  // A long sitting across midnight: a signal every 4 minutes from 22:00 to 03:00 of the next day.
  for (std::int64_t t = 20003 * kDay + 22 * 60 * kMinute; t < 20004 * kDay + 3 * 60 * kMinute; t += 4 * kMinute)
    events.push_back(KitEvent("custom", "night", 61, t));
  std::mt19937 random(11);
  std::shuffle(events.begin(), events.end(), random);
  // Installations that ping before their first event, whose clock offset then moves their pings.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(client.Post("/ping", KitPingHeaders(2 + i * 7), "", "")->status, 200);
  PostEvents(client, events);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(client.Post("/ping", KitPingHeaders(1 + i * 7), "", "")->status, 200);
  const Json whole = KeptFiguresAgreeingWithARecomputation(client, kDayZero + 3650 * kDay);
  EXPECT_GT(whole["sessions"].get<int>(), 60);
}

// An installation whose pings come before its first event, from a device whose clock is about two
// days ahead: its event moves its pings, and its first day with them, two days later.
TEST(Kpis, AnInstallationsFirstDayMovesWithItsPings) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  ASSERT_EQ(client.Post("/ping", KitPingHeaders(5), "", "")->status, 200);
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::int64_t ahead = (now / kDay + 2) * kDay + kDay / 2;  // noon, the day after tomorrow
  PostEvents(client, {AppStart(5, ahead)});
  const Json whole = KeptFiguresAgreeingWithARecomputation(client, ahead + 10 * kDay);
  ASSERT_EQ(whole["retention"]["cohorts"].size(), 1u);
  EXPECT_EQ(whole["retention"]["cohorts"][0]["day"], ORV::Tools::EventCollector::DayText(ahead / kDay));
  EXPECT_EQ(whole["installs"], 1);
}

// A level number too large for a 64-bit integer is stored like any event, and its level gets
// the same figures whether they are kept or recomputed.
TEST(Kpis, AnOversizedLevelNumberIsStoredAndCounted) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  const std::string huge = R"({"levelId":100000000000000000000000000000,"win":true,"level_time":5})";
  std::vector<Event> events = OneInstall();
  events.push_back(KitEvent("start_level", huge, 1, kDayZero + 80'000));
  events.push_back(KitEvent("end_level", huge, 1, kDayZero + 85'000));
  PostEvents(client, events);
  const Json whole = KeptFiguresAgreeingWithARecomputation(client, kDayZero + kDay);
  EXPECT_EQ(whole["events"], 5);
  EXPECT_EQ(whole["levels"].size(), 2u);
}

TEST(Kpis, ARepeatedBatchChangesNoFigure) {
  Engine::TempFolder folder;
  RunningCollector collector{folder.Path() / "collector.db"};
  httplib::Client client{"127.0.0.1", collector.port_};
  PostEvents(client, Levels());
  const Json once = GetKpis(client);
  PostEvents(client, Levels());
  EXPECT_EQ(GetKpis(client), once);
}

}  // namespace
