#include "samples/kit_sample/KitSampleSettings.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "engine/files/Files.h"
#include "engine/json/Reader.h"
#include "template/core/DeploymentSettings.h"

namespace ORV::Kit::EventKit::Demo {
namespace {

using PrototypeTemplate::DeploymentSettings;

struct FieldRule {
  const char* name;
  std::string KitSampleSettings::*member;
  enum Kind { Key22, Key64, EventUrl, SessionUrl, StoreId } kind;
};

const std::vector<FieldRule>& Rules() {
  using S = KitSampleSettings;
  static const std::vector<FieldRule> rules = {
      {"AttributionDevKey", &S::AttributionDevKey, FieldRule::Key22},
      {"XAppKey", &S::XAppKey, FieldRule::Key64},
      {"EventsUrlDev", &S::EventsUrlDev, FieldRule::EventUrl},
      {"EventsUrlProd", &S::EventsUrlProd, FieldRule::EventUrl},
      {"SessionUrlDev", &S::SessionUrlDev, FieldRule::SessionUrl},
      {"IosStoreId", &S::IosStoreId, FieldRule::StoreId},
  };
  return rules;
}

std::string Where(std::string_view source, std::string_view field) {
  std::string out(source);
  out += ": field \"";
  out += field;
  out += "\"";
  return out;
}

std::string StoreIdProblem(std::string_view value) {
  if (value.size() == 10 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  std::string out = "expected ten digits, got \"";
  out += value;
  out += "\"";
  return out;
}

}  // namespace

void KitSampleSettings::Validate(const KitSampleSettings& settings, std::string_view source) {
  for (const FieldRule& rule : Rules()) {
    const std::string& value = settings.*rule.member;
    std::string problem;
    switch (rule.kind) {
      case FieldRule::Key22:
        problem = DeploymentSettings::KeyProblem(value, 22);
        break;
      case FieldRule::Key64:
        problem = DeploymentSettings::KeyProblem(value, 64);
        break;
      case FieldRule::EventUrl:
        problem = DeploymentSettings::EndpointProblem(value, "/ev");
        break;
      case FieldRule::SessionUrl:
        problem = DeploymentSettings::EndpointProblem(value, "/ping");
        break;
      case FieldRule::StoreId:
        problem = StoreIdProblem(value);
        break;
    }
    if (!problem.empty()) throw KitSampleSettingsError(Where(source, rule.name) + ": " + problem);
  }
}

KitSampleSettings KitSampleSettings::Parse(std::string_view text, std::string_view source) {
  Engine::Json::Document document;
  try {
    document = Engine::Json::Parse(text, source);
  } catch (const Engine::Json::ParseError& error) {
    // Only the position: the parser's own text may quote what it read, which can be a key.
    throw KitSampleSettingsError(std::string(source) + ": not valid JSON (parse error at byte " +
                                 std::to_string(error.Byte()) + ")");
  }
  if (!document.is_object())
    throw KitSampleSettingsError(std::string(source) + ": expected an object of kit sample settings, got " +
                                 std::string(Engine::Json::KindName(document)));
  std::set<std::string, std::less<>> known;
  for (const FieldRule& rule : Rules()) known.insert(rule.name);
  for (const auto& [name, value] : document.items())
    if (!known.contains(name)) throw KitSampleSettingsError(Where(source, name) + ": not a kit sample setting");
  KitSampleSettings settings;
  for (const FieldRule& rule : Rules()) {
    const auto it = document.find(rule.name);
    if (it == document.end()) throw KitSampleSettingsError(Where(source, rule.name) + ": missing");
    // Not Json::As: its message would quote the value, and some values are secret.
    if (!it->is_string())
      throw KitSampleSettingsError(Where(source, rule.name) + ": expected text, got " +
                                   std::string(Engine::Json::KindName(*it)));
    settings.*rule.member = it->get<std::string>();
  }
  Validate(settings, source);
  return settings;
}

KitSampleSettings KitSampleSettings::Load(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = Engine::Files::ReadAllText(path);
  } catch (const Engine::FileError& error) {
    throw KitSampleSettingsError(path.string() + ": cannot read the kit sample settings: " + error.what());
  }
  if (!text)
    throw KitSampleSettingsError(
        path.string() + ": no such kit sample settings file (run from the repository root, or pass --config FILE)");
  return Parse(*text, path.string());
}

}  // namespace ORV::Kit::EventKit::Demo
