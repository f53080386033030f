#pragma once
// A tester's interceptor: puts one fixed text field into every later event.

#include <string>

#include "kit/event/EventInterceptor.h"

namespace ORV::Kit::EventKit::Demo {

class CustomInterceptor : public EventInterceptor {
 public:
  CustomInterceptor(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}

  /// Puts `key` → `value`; a key the event already has fails with "Key already put: " + key.
  void Intercept(Event::Builder& builder) override;

  const std::string& key() const { return _key; }

 private:
  const std::string _key;
  const std::string _value;
};

}  // namespace ORV::Kit::EventKit::Demo
