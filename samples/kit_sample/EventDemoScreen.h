#pragma once
// The kit sample's tester screen: send an in-app purchase or a custom event (type and value typed
// in), add an interceptor (key and value typed in), start and stop the session pings.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

namespace ORV::Kit::EventKit {
class EventSender;
namespace Sessions {
class SessionPinger;
}
}  // namespace ORV::Kit::EventKit

namespace ORV::Kit::EventKit::Demo {

class EventDemoScreen : public Engine::Component {
 public:
  static constexpr const char* InAppPurchasedType = "inapp_purchased";
  static constexpr const char* InAppPurchasedValue = "test_in_app_purchased";

  // Scene links, set when the scene is built.
  Engine::Ref<Engine::InputField> _inputEventType;
  Engine::Ref<Engine::InputField> _inputValue;
  Engine::Ref<Engine::InputField> _inputInterceptorKey;
  Engine::Ref<Engine::InputField> _inputInterceptorValue;
  Engine::Ref<Engine::Button> _startPingButton;
  Engine::Ref<Engine::Button> _stopPingButton;
  /// The buttons bound to the three actions below (may be empty).
  Engine::Ref<Engine::Button> _sendInAppPurchasedButton;
  Engine::Ref<Engine::Button> _sendCustomEventButton;
  Engine::Ref<Engine::Button> _addInterceptorButton;

  /// Hands over the sender and the pinger the buttons act on (both kept, neither null).
  void Init(std::shared_ptr<EventSender> eventSender, std::shared_ptr<Sessions::SessionPinger> sessionPinger);

  /// SendEvent("inapp_purchased", "test_in_app_purchased").
  void OnSendInAppPurchasedEventButtonClicked();
  /// SendEvent(event-type field, value field). An interceptor's error passes through.
  void OnSendCustomEventClicked();
  /// Adds CustomInterceptor(key field, value field) to the sender.
  void OnAddInterceptorClicked();

  /// The start-ping and stop-ping buttons' actions.
  void StartPing();
  void StopPing();

  /// Binds the buttons: start-ping starts the pinger, stop-ping stops it, the others their actions.
  void Awake() override;

 private:
  std::shared_ptr<EventSender> _eventSender;
  std::shared_ptr<Sessions::SessionPinger> _sessionPinger;
  std::vector<Engine::ScopedConnection> _clicks;
};

}  // namespace ORV::Kit::EventKit::Demo
