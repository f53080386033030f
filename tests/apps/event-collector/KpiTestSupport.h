#pragma once
// Event sets for the figures' tests: events built by the kit's own Event and JSON writer, posted
// to a loopback collector's /ev as the kit posts them, and the collector's /kpis read back.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "kit/event/Event.h"

namespace CollectorTests {

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;
/// 10:00 UTC on device day 20000 (2024-10-04): the first day of the event sets.
constexpr std::int64_t kDayZero = 20000 * kDay + 10 * 60 * kMinute;

/// An installation id: "00000000-0000-4000-8000-00000000000N".
inline std::string Install(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

/// One event as the kit's sender enriches it (fields 1 to 8, in their order).
inline ORV::Kit::EventKit::Event KitEvent(const std::string& type, const std::string& value, int install,
                                          std::int64_t deviceMillis) {
  return ORV::Kit::EventKit::Event::Builder(type, value)
      .Put("installation_id", Install(install))
      .Put("local_ts_millis", ORV::Kit::EventKit::EventValue(deviceMillis))
      .Put("online", ORV::Kit::EventKit::EventValue(true))
      .Put("vendor_id", "android-vendor-id")
      .Put("apps_flyer_id", "")
      .Put("os_version", "12")
      .Build();
}

/// The coordinator's values.
inline std::string StartValue(double played) {
  return R"({"app_key":"prototype_template","total_app_time":)" + std::to_string(played) + R"(,"total_played_time":)" +
         std::to_string(played) + "}";
}
inline std::string StartLevelValue(int level, double played) {
  return R"({"app_key":"prototype_template","levelId":)" + std::to_string(level) + R"(,"total_app_time":)" +
         std::to_string(played) + R"(,"total_played_time":)" + std::to_string(played) + "}";
}
inline std::string EndLevelValue(int level, bool win, double played, double levelTime) {
  return R"({"app_key":"prototype_template","levelId":)" + std::to_string(level) + R"(,"win":)" +
         (win ? "true" : "false") + R"(,"total_app_time":)" + std::to_string(played) + R"(,"total_played_time":)" +
         std::to_string(played) + R"(,"level_time":)" + std::to_string(levelTime) + "}";
}

inline httplib::Headers KitBatchHeaders() {
  return {{"X-APP-ID", "com.orv.monsterrun"},
          {"X-Device-Type", "android"},
          {"X-App-Version", "1.0.0"},
          {"X-App-Key", std::string(60, 'K') + "ab12"},
          {"User-Agent", "com.orv.monsterrun-android-1.0.0"}};
}

inline httplib::Headers KitPingHeaders(int install) {
  return {{"X-Installation-Id", Install(install)},
          {"X-Server-App-Key", "games_prototypes"},
          {"X-Device-Type", "android"},
          {"X-App-Version", "1.0.0"},
          {"X-Sdk-Version", "cpp-1.00.00"}};
}

/// Posts `events` as the kit does, in batches of at most 300; fails the test on another answer than 200.
inline void PostEvents(httplib::Client& client, const std::vector<ORV::Kit::EventKit::Event>& events) {
  for (std::size_t at = 0; at < events.size(); at += 300) {
    const std::vector<ORV::Kit::EventKit::Event> batch(
        events.begin() + static_cast<std::ptrdiff_t>(at),
        events.begin() + static_cast<std::ptrdiff_t>(std::min(events.size(), at + 300)));
    const auto answer =
        client.Post("/ev", KitBatchHeaders(), ORV::Kit::EventKit::Event::ToJson(batch), "application/json");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
  }
}

inline nlohmann::json GetKpis(httplib::Client& client, const std::string& query = "") {
  const auto answer = client.Get(("/kpis" + query).c_str());
  if (!answer) {
    ADD_FAILURE() << "no answer from /kpis" << query;
    return nullptr;
  }
  EXPECT_EQ(answer->status, 200) << answer->body;
  EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
  return nlohmann::json::parse(answer->body, nullptr, false);
}

/// A crowd over `days` device days from kDayZero, the same for a `seed`: `installs` installations
/// arriving over the first days, returning less and less, playing levels that grow harder (so
/// players of less skill lose more and quit earlier), now and then buying something.
inline std::vector<ORV::Kit::EventKit::Event> CrowdEvents(int installs, int days, unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&random](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  std::vector<ORV::Kit::EventKit::Event> events;
  for (int install = 1; install <= installs; ++install) {
    const double skill = uniform(0.35, 1.0);
    int day = static_cast<int>(uniform(0, 1) * uniform(0, 1) * days * 0.9);
    int level = 1;
    double played = 0;
    for (int visit = 0; day < days; ++visit) {
      std::int64_t t =
          kDayZero - 10 * 60 * kMinute + day * kDay + static_cast<std::int64_t>(uniform(7, 23) * 60 * kMinute);
      events.push_back(KitEvent("application_start", StartValue(played), install, t));
      const int levels = static_cast<int>(uniform(1, 7));
      for (int l = 0; l < levels; ++l) {
        t += static_cast<std::int64_t>(uniform(3, 20) * 1000);
        events.push_back(KitEvent("start_level", StartLevelValue(level, played), install, t));
        const double seconds = std::round(uniform(25, 80 + level * 4));
        t += static_cast<std::int64_t>(seconds * 1000);
        played += seconds;
        const bool win = uniform(0, 1) < skill - level * 0.05 + 0.25;
        events.push_back(KitEvent("end_level", EndLevelValue(level, win, played, seconds), install, t));
        if (win) ++level;
        if (uniform(0, 1) < 0.02)
          events.push_back(KitEvent(
              "inapp_purchased",
              uniform(0, 1) < 0.7 ? R"({"currency":"USD","price":1.99})" : R"({"currency":"EUR","price":4.99})",
              install, t + 3000));
        if (!win && uniform(0, 1) > skill) break;  // a lost level ends the sitting of a weaker player
      }
      const double stay = 0.35 + skill * 0.45 - visit * 0.03;
      if (uniform(0, 1) > stay) break;
      day += uniform(0, 1) < 0.65 ? 1 : static_cast<int>(uniform(2, 5));
    }
  }
  return events;
}

/// Every member of `expected` is in `actual` with the same value (numbers within 1e-9, objects
/// compared member by member, arrays element by element); the failures name the path.
inline void ExpectContains(const nlohmann::json& actual, const nlohmann::json& expected, const std::string& path = "") {
  if (expected.is_object()) {
    if (!actual.is_object()) {
      ADD_FAILURE() << path << ": expected an object, got " << actual.dump();
      return;
    }
    for (const auto& [name, value] : expected.items()) {
      if (!actual.contains(name)) {
        ADD_FAILURE() << path << "." << name << " missing in " << actual.dump();
        continue;
      }
      ExpectContains(actual[name], value, path + "." + name);
    }
  } else if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) {
      ADD_FAILURE() << path << ": expected " << expected.dump() << ", got " << actual.dump();
      return;
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
      ExpectContains(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
  } else if (expected.is_number() && actual.is_number()) {
    EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-9) << path;
  } else {
    EXPECT_EQ(actual, expected) << path;
  }
}

}  // namespace CollectorTests
