#include "samples/kit_sample/EventDemoScreen.h"

#include "kit/base/utils/Precondition.h"
#include "kit/event/EventSender.h"
#include "kit/event/sessions/SessionPinger.h"
#include "samples/kit_sample/CustomInterceptor.h"

namespace ORV::Kit::EventKit::Demo {
namespace {

using BaseKit::Utils::Precondition;

std::string TextOf(const Engine::Ref<Engine::InputField>& field) { return field ? field->text() : std::string(); }

}  // namespace

void EventDemoScreen::Awake() {
  auto bind = [this](const Engine::Ref<Engine::Button>& button, void (EventDemoScreen::*action)()) {
    if (!button) return;
    _clicks.emplace_back(button->AddListener([self = Engine::Ref<EventDemoScreen>(this), action] {
      if (self) (self.Get()->*action)();
    }));
  };
  bind(_startPingButton, &EventDemoScreen::StartPing);
  bind(_stopPingButton, &EventDemoScreen::StopPing);
  bind(_sendInAppPurchasedButton, &EventDemoScreen::OnSendInAppPurchasedEventButtonClicked);
  bind(_sendCustomEventButton, &EventDemoScreen::OnSendCustomEventClicked);
  bind(_addInterceptorButton, &EventDemoScreen::OnAddInterceptorClicked);
}

void EventDemoScreen::Init(std::shared_ptr<EventSender> eventSender,
                           std::shared_ptr<Sessions::SessionPinger> sessionPinger) {
  _eventSender = Precondition::CheckNotNull(std::move(eventSender));
  _sessionPinger = Precondition::CheckNotNull(std::move(sessionPinger));
}

void EventDemoScreen::StartPing() {
  if (_sessionPinger) _sessionPinger->StartPing();
}

void EventDemoScreen::StopPing() {
  if (_sessionPinger) _sessionPinger->StopPing();
}

void EventDemoScreen::OnSendInAppPurchasedEventButtonClicked() {
  Precondition::CheckNotNull(_eventSender.get(), "EventDemoScreen is not initialised")
      ->SendEvent(InAppPurchasedType, InAppPurchasedValue);
}

void EventDemoScreen::OnSendCustomEventClicked() {
  Precondition::CheckNotNull(_eventSender.get(), "EventDemoScreen is not initialised")
      ->SendEvent(TextOf(_inputEventType), TextOf(_inputValue));
}

void EventDemoScreen::OnAddInterceptorClicked() {
  Precondition::CheckNotNull(_eventSender.get(), "EventDemoScreen is not initialised")
      ->AddInterceptor(
          std::make_shared<CustomInterceptor>(TextOf(_inputInterceptorKey), TextOf(_inputInterceptorValue)));
}

}  // namespace ORV::Kit::EventKit::Demo
