/*
 * Turns a settings file into a checked KitSampleSettings. Load reads the text and passes it to
 * Parse, which fills the fields from the JSON root and has Validate check them before returning.
 * One rule table drives the accepted names, the reading and the checks, so a new field needs its
 * member and a row there, plus a new kind if no existing check fits.
 */
#include "samples/kit_sample/KitSampleSettings.h"

#include <optional>
#include <vector>

#include "engine/files/Files.h"
#include "engine/json/Value.h"
#include "template/core/DeploymentSettings.h"

namespace ORV::Kit::EventKit::Demo {
namespace {

using PrototypeTemplate::DeploymentSettings;

// Ties a JSON name to the member that holds its value and to the kind of check it gets. The name
// doubles as the field name in error messages.
struct FieldRule {
  const char* name;
  std::string KitSampleSettings::*member;
  enum Kind { Key22, Key64, EventUrl, SessionUrl, StoreId } kind;
};

const std::vector<FieldRule>& Rules() {
  using S = KitSampleSettings;
  // Built once, on first use. The order matters to users: Validate stops at the first bad row, so
  // it decides which problem is reported when several fields are wrong.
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
  out += ": ";
  out += field;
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
        problem = DeploymentSettings::StoreIdProblem(value);
        break;
    }
    // An empty problem means the value passed. Otherwise the message joins source, field and
    // problem, as in "config/kit-sample.json: XAppKey: ...".
    if (!problem.empty()) throw KitSampleSettingsError(Where(source, rule.name) + ": " + problem);
  }
}

KitSampleSettings KitSampleSettings::Parse(std::string_view text, std::string_view source) {
  return Engine::Json::Reading<KitSampleSettingsError>([&] {
    // Position only in a parse error: the parser's own text may quote what it read, a key.
    const Engine::Json::DataFile file(text, std::string(source), Engine::Json::ParseDetail::PositionOnly);
    const Engine::Json::Value root = file.root();
    std::vector<std::string_view> known;
    for (const FieldRule& rule : Rules()) known.push_back(rule.name);
    root.Only(known);
    // Text fields only: a refusal names the kind it got, never the value (some values are secret).
    KitSampleSettings settings;
    for (const FieldRule& rule : Rules()) settings.*rule.member = root.Get<std::string>(rule.name);
    Validate(settings, source);
    return settings;
  });
}

KitSampleSettings KitSampleSettings::Load(const std::filesystem::path& path) {
  // Keeps two failures apart: a read error throws and is rethrown with the path, while an empty
  // optional means there is no such file. An empty file is neither, and goes on to Parse.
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
