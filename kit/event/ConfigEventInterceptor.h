#pragma once
// Puts the configuration entries of its providers as the text field `configs`:
// [{"key":"store_distribution","value":"google"},...] ("[]" with no entries).

#include <memory>
#include <string>
#include <vector>

#include "kit/event/EventColumnAdditionalDataProvider.h"
#include "kit/event/EventInterceptor.h"

namespace ORV::Kit::EventKit {

class ConfigEventInterceptor : public EventInterceptor {
 public:
  /// Starts with no providers.
  ConfigEventInterceptor() = default;

  /// Appends a provider (duplicates are kept). A null provider raises "Object is null".
  void AddConfigProvider(std::shared_ptr<EventColumnAdditionalDataProvider> provider);
  /// Gathers every provider's entries and puts them as `configs`. A map without "key" or
  /// "value", or a key given twice, raises std::invalid_argument and puts nothing.
  void Intercept(Event::Builder& builder) override;

  /// The entries of all providers as the compact JSON array `configs` holds.
  std::string GatherConfigs() const;
  /// A map as the error messages show it: {"a" : "1", "b" : "2"}.
  static std::string Render(const AppConfig& config);

 private:
  std::vector<std::shared_ptr<EventColumnAdditionalDataProvider>> _eventAppConfigProviders;
};

}  // namespace ORV::Kit::EventKit
