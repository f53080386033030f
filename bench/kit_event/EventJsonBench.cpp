// The JSON body of a full 300-event batch: Event::ToJson against RapidJSON's Writer and against
// nlohmann/json building the document from the events and dumping it, all writing the same bytes
// (same fields, order, values and escapes). The goals: at most half of RapidJSON's time, also on a
// batch whose texts never repeat, and a twentieth of nlohmann's.

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/support/Compare.h"
#include "kit/event/Event.h"

namespace {

using ORV::Kit::EventKit::Event;
using ORV::Kit::EventKit::EventValue;

// A batch as the sender builds it: the common fields, values that are JSON texts themselves (so
// full of quotes to escape), non-ASCII text, and now and then a newline, a tab or a backslash.
// With `unique`, every text of every event differs from all the others (ids, versions, values).
std::vector<Event> MakeBatch(int count, bool unique) {
  std::vector<Event> events;
  events.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string type;
    std::string value;
    switch (i % 5) {
      case 0:
        type = "application_start";
        value = R"({"session":)" + std::to_string(i) + R"(,"name":"café ☕ crème brûlée","platform":"linux"})";
        break;
      case 1:
        type = "start_level";
        value = R"({"level":)" + std::to_string(i) + R"(,"good_family":"Crab","chunks":[1,2,3,5,8]})";
        break;
      case 2:
        type = "end_level";
        value = R"({"level":)" + std::to_string(i) +
                R"(,"result":"Success","coins":1234,"label":"niveau réussi — bravo ! レベル完了"})";
        break;
      case 3:
        type = "advertising_id";
        value = "38400000-8cf0-11bd-b23e-10b96e40000d";
        break;
      default:
        type = "debug_note";
        value = "line one\nline two\tC:\\games\\monster-run \"quoted\" Ünïcödé";
        break;
    }
    const std::string n = unique ? std::to_string(i) : std::string();
    if (unique) {
      type += "_" + n;
      value += " #" + n;
    }
    Event::Builder builder(type, value);
    builder.Put("installation_id", "6f1c2a9e-3b4d-4e5f-8a7b-9c0d1e2f" + (unique ? std::to_string(100000 + i) : "3a4b"))
        .Put("local_ts_millis", EventValue(std::int64_t{1712345678901} + i))
        .Put("online", EventValue(i % 4 != 0))
        .Put("vendor_id", "android-vendor-id" + n)
        .Put("apps_flyer_id", "1712345678901-4242" + n)
        .Put("os_version", "12." + n);
    if (i % 3 == 0)
      builder.Put("configs", R"([{"key":"store_distribution","value":"google)" + n +
                                 R"("},)"
                                 R"({"key":"mobile_services","value":"google"}])");
    if (i % 7 == 0) builder.Put("attribution", EventValue(nullptr));
    events.push_back(builder.Build());
  }
  return events;
}

const std::vector<Event>& Batch() {
  static const std::vector<Event> batch = MakeBatch(300, false);
  return batch;
}

const std::vector<Event>& UniqueBatch() {
  static const std::vector<Event> batch = MakeBatch(300, true);
  return batch;
}

std::string WithRapidJson(const std::vector<Event>& events) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("events");
  writer.StartArray();
  for (const Event& event : events) {
    writer.StartObject();
    for (const auto& [name, value] : event.fields()) {
      writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
      if (const auto* text = std::get_if<std::string>(&value))
        writer.String(text->data(), static_cast<rapidjson::SizeType>(text->size()));
      else if (const auto* number = std::get_if<std::int64_t>(&value))
        writer.Int64(*number);
      else if (const auto* flag = std::get_if<bool>(&value))
        writer.Bool(*flag);
      else
        writer.Null();
    }
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

// What a user of nlohmann/json writes to get the body: build the document, then dump it.
std::string WithNlohmann(const std::vector<Event>& events) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Event& event : events) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    for (const auto& [name, value] : event.fields()) std::visit([&](const auto& v) { item[name] = v; }, value);
    list.push_back(std::move(item));
  }
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["events"] = std::move(list);
  return body.dump();
}

template <std::string (*Write)(const std::vector<Event>&), const std::vector<Event>& (*Events)()>
void BM_Write(benchmark::State& state) {
  const std::vector<Event>& events = Events();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string json = Write(events);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The writers must give the very same bytes, or the comparisons mean nothing.
[[maybe_unused]] const bool kChecked = Bench::BeforeRuns([](int, char**) {
  for (const auto* events : {&Batch(), &UniqueBatch()}) {
    const std::string ours = Event::ToJson(*events);
    if (ours != WithRapidJson(*events) || ours != WithNlohmann(*events)) {
      std::fprintf(stderr, "kit-event-bench: the writers disagree on the batch's JSON\n");
      return false;
    }
  }
  return true;
});

// CPU time: the writers are single-threaded, and a loaded machine's waits are not their cost.
constexpr Bench::CompareOptions kCpu{.cpuTime = true};

[[maybe_unused]] const bool kCompared =
    Bench::Compare("Event.ToJson vs RapidJSON", {"Event.ToJson", BM_Write<Event::ToJson, Batch>},
                   {"RapidJSON", BM_Write<WithRapidJson, Batch>}, kCpu) &&
    Bench::Compare("Event.ToJson unique vs RapidJSON", {"Event.ToJson", BM_Write<Event::ToJson, UniqueBatch>},
                   {"RapidJSON", BM_Write<WithRapidJson, UniqueBatch>}, kCpu) &&
    Bench::Compare("Event.ToJson vs nlohmann", {"Event.ToJson", BM_Write<Event::ToJson, Batch>},
                   {"nlohmann", BM_Write<WithNlohmann, Batch>}, kCpu);

}  // namespace
