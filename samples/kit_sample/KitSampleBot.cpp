/*
 * Plays the screens by clicking their real buttons on a game-time timer. Update adds up frame time
 * and, once stepSeconds is reached, hands TakeStep the next step number. The steps work through
 * the pointers in parts, so those must be set before the first step falls due.
 */
#include "samples/kit_sample/KitSampleBot.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "samples/kit_sample/EventDemoScreen.h"

namespace ORV::Kit::EventKit::Demo {

void KitSampleBot::Update() {
  if (done()) return;
  _elapsed += Engine::Time::deltaTime();
  if (_elapsed < stepSeconds) return;
  // The excess is dropped, so a 1 s frame with 0.3 s steps still takes one step, not three.
  _elapsed = 0;
  TakeStep(_step++);
}

void KitSampleBot::TakeStep(int step) {
  EventDemoScreen& screen = *parts.screen;
  switch (step) {
    case 0:
      screen._stopPingButton->Click();
      break;  // before any start: nothing is sent
    case 1:
      screen._inputEventType->SetText(CustomEventType);
      screen._inputValue->SetText(CustomEventValue);
      screen._sendCustomEventButton->Click();
      break;
    case 2:
      screen._sendInAppPurchasedButton->Click();
      break;
    case 3:
      screen._inputInterceptorKey->SetText(InterceptorKey);
      screen._inputInterceptorValue->SetText(InterceptorValue);
      screen._addInterceptorButton->Click();
      // Nothing is retyped here: the event type and value come from what step 1 left in the
      // fields.
      screen._sendCustomEventButton->Click();
      break;
    case 4:
      screen._startPingButton->Click();
      break;  // the first ping leaves at once
    case 5:
      screen._stopPingButton->Click();
      break;
    case 6:
      parts.printScreenRatio->Click();
      break;
    case 7:
      parts.printInstallationId->Click();
      break;
    case 8:
      parts.printMarketDistribution->Click();
      break;
    default:
      break;
  }
}

}  // namespace ORV::Kit::EventKit::Demo
