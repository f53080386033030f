#pragma once
// A scripted tester for the kit sample: presses stop-ping before start-ping, sends a custom event
// and an in-app purchase, adds an interceptor and sends again, starts and stops the pings, and
// presses the base kit's three print buttons — one step every few tenths of a second.

#include <string>

#include "engine/core/Component.h"
#include "samples/kit_sample/KitSampleScene.h"

namespace ORV::Kit::EventKit::Demo {

class KitSampleBot : public Engine::Component {
 public:
  static constexpr const char* CustomEventType = "custom_event";
  static constexpr const char* CustomEventValue = "hello from the kit sample";
  static constexpr const char* InterceptorKey = "tester";
  static constexpr const char* InterceptorValue = "bot";
  /// Seconds of game time between two steps.
  float stepSeconds = 0.3f;

  KitSampleParts parts;

  /// Every step has been taken.
  bool done() const { return _step >= StepCount; }

  void Update() override;

 private:
  static constexpr int StepCount = 9;
  void TakeStep(int step);
  int _step = 0;
  double _elapsed = 0;
};

}  // namespace ORV::Kit::EventKit::Demo
