// The JSON body of a full 300-event batch: Event::ToJson against RapidJSON's Writer and
// nlohmann/json's dump writing the same events (same fields, order, values and escapes). The goal
// is at most half of RapidJSON's time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bench/support/CompareReporter.h"
#include "kit/event/Event.h"

namespace {

using ORV::Kit::EventKit::Event;
using ORV::Kit::EventKit::EventValue;

// A batch as the sender builds it: the common fields, values that are JSON texts themselves (so
// full of quotes to escape), non-ASCII text, and now and then a newline, a tab or a backslash.
std::vector<Event> MakeBatch(int count) {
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
    Event::Builder builder(type, value);
    builder.Put("installation_id", "6f1c2a9e-3b4d-4e5f-8a7b-9c0d1e2f3a4b")
        .Put("local_ts_millis", EventValue(std::int64_t{1712345678901} + i))
        .Put("online", EventValue(i % 4 != 0))
        .Put("vendor_id", "android-vendor-id")
        .Put("apps_flyer_id", "1712345678901-4242")
        .Put("os_version", "12");
    if (i % 3 == 0)
      builder.Put("configs", R"([{"key":"store_distribution","value":"google"},)"
                             R"({"key":"mobile_services","value":"google"}])");
    if (i % 7 == 0) builder.Put("attribution", EventValue(nullptr));
    events.push_back(builder.Build());
  }
  return events;
}

const std::vector<Event>& Batch() {
  static const std::vector<Event> batch = MakeBatch(300);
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

nlohmann::ordered_json AsNlohmann(const std::vector<Event>& events) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Event& event : events) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    for (const auto& [name, value] : event.fields())
      std::visit([&](const auto& v) { item[name] = v; }, value);
    list.push_back(std::move(item));
  }
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["events"] = std::move(list);
  return body;
}

void BM_EventToJson(benchmark::State& state) {
  const std::vector<Event>& events = Batch();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string json = Event::ToJson(events);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EventToJson)->Unit(benchmark::kMicrosecond);

void BM_RapidJsonWriter(benchmark::State& state) {
  const std::vector<Event>& events = Batch();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string json = WithRapidJson(events);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RapidJsonWriter)->Unit(benchmark::kMicrosecond);

void BM_NlohmannDump(benchmark::State& state) {
  const nlohmann::ordered_json document = AsNlohmann(Batch());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string json = document.dump();
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The three must write the very same bytes, or the comparison means nothing.
  const std::string ours = Event::ToJson(Batch());
  if (ours != WithRapidJson(Batch()) || ours != AsNlohmann(Batch()).dump()) {
    std::fprintf(stderr, "kit-event-bench: the writers disagree on the batch's JSON\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  Bench::CompareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintCompare("Event.ToJson vs RapidJSON", "BM_EventToJson", "BM_RapidJsonWriter");
  reporter.PrintCompare("Event.ToJson vs nlohmann", "BM_EventToJson", "BM_NlohmannDump");
  benchmark::Shutdown();
  return 0;
}
