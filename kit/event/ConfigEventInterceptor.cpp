#include "kit/event/ConfigEventInterceptor.h"

#include <stdexcept>

#include "engine/json/Writer.h"
#include "kit/base/utils/Precondition.h"

namespace ORV::Kit::EventKit {
namespace {

// Scans in order, so the first of several pairs with the same name wins. The pointer refers into
// `config` and must not outlive it.
const std::string* Lookup(const AppConfig& config, const std::string& name) {
  for (const auto& [key, value] : config)
    if (key == name) return &value;
  return nullptr;
}

}  // namespace

void ConfigEventInterceptor::AddConfigProvider(std::shared_ptr<EventColumnAdditionalDataProvider> provider) {
  _eventAppConfigProviders.push_back(BaseKit::Utils::Precondition::CheckNotNull(std::move(provider)));
}

void ConfigEventInterceptor::Intercept(Event::Builder& builder) { builder.Put("configs", GatherConfigs()); }

std::string ConfigEventInterceptor::GatherConfigs() const {
  std::vector<AppConfig> result;
  for (const auto& provider : _eventAppConfigProviders) {
    for (AppConfig& config : provider->GetAppConfigs()) {
      if (config.empty()) continue;
      const std::string* key = Lookup(config, "key");
      if (!key) throw std::invalid_argument("Config should contains \"key\". " + Render(config));
      if (!Lookup(config, "value")) throw std::invalid_argument("Config should contains \"value\". " + Render(config));
      for (const AppConfig& kept : result)
        if (*Lookup(kept, "key") == *key) throw std::invalid_argument("Config with key " + *key + " duplicated");
      result.push_back(std::move(config));
    }
  }
  Engine::Json::Writer writer;
  writer.BeginArray();
  for (const AppConfig& config : result) {
    writer.BeginObject();
    for (const auto& [name, value] : config) writer.Key(name).Value(value);
    writer.EndObject();
  }
  writer.EndArray();
  return writer.str();
}

std::string ConfigEventInterceptor::Render(const AppConfig& config) {
  std::string text = "{";
  // Each pair leaves a trailing ", ", which the loop below strips back to the last closing quote;
  // an empty map ends as "{}".
  for (const auto& [name, value] : config) text += "\"" + name + "\" : \"" + value + "\", ";
  while (!text.empty() && (text.back() == ',' || text.back() == ' ')) text.pop_back();
  return text + "}";
}

}  // namespace ORV::Kit::EventKit
