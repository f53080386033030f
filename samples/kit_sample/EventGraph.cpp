#include "samples/kit_sample/EventGraph.h"

#include <stdexcept>

#include "kit/base/market/InstallationIdProvider.h"
#include "kit/base/utils/Precondition.h"
#include "kit/event/ConfigEventInterceptor.h"
#include "kit/event/EventSender.h"
#include "kit/event/StoreDistributionEventColumnAdditionalDataProvider.h"
#include "kit/event/sessions/SessionPingerImpl.h"
#include "samples/kit_sample/DemoConfigAdditionalDataProvider.h"
#include "samples/kit_sample/EventDemoScreen.h"

namespace ORV::Kit::EventKit::Demo {
namespace {

using BaseKit::MarketDistributions::CountryDistribution;
using BaseKit::MarketDistributions::MarketDistributionBehaviour;
using BaseKit::MarketDistributions::MarketDistributionProvider;
using BaseKit::MarketDistributions::StoreDistribution;

// The store-distribution component seen through its scene link, so that the providers never hold a
// component that may be destroyed.
class LinkedMarketDistribution : public MarketDistributionProvider {
 public:
  explicit LinkedMarketDistribution(Engine::Ref<MarketDistributionBehaviour> link) : _link(std::move(link)) {}
  StoreDistribution GetStoreDistribution() const override { return Get().GetStoreDistribution(); }
  CountryDistribution GetCountryDistribution() const override { return Get().GetCountryDistribution(); }

 private:
  const MarketDistributionBehaviour& Get() const {
    if (!_link) throw std::logic_error("EventGraph's MarketDistributionBehaviour has been destroyed");
    return *_link;
  }
  Engine::Ref<MarketDistributionBehaviour> _link;
};

}  // namespace

EventGraph::EventGraph() = default;
EventGraph::~EventGraph() = default;

void EventGraph::Awake() { Init(); }

void EventGraph::Init() {
  if (_initDone) return;
  auto* market = BaseKit::Utils::Precondition::CheckNotNull(_marketDistributionProvider.Get(),
                                                            "EventGraph has no MarketDistributionBehaviour set");
  auto* screen = BaseKit::Utils::Precondition::CheckNotNull(_demoScene.Get(), "EventGraph has no EventDemoScreen set");
  KitSampleSettings::Validate(settings, "the kit sample settings");

  _deviceManager = _deviceModule.ProvideDeviceManager();
  market->Init(_deviceManager);

  auto configInterceptor = std::make_shared<ConfigEventInterceptor>();
  configInterceptor->AddConfigProvider(std::make_shared<StoreDistributionEventColumnAdditionalDataProvider>(
      std::make_shared<LinkedMarketDistribution>(_marketDistributionProvider)));
  configInterceptor->AddConfigProvider(std::make_shared<DemoConfigAdditionalDataProvider>());

  const bool prod = !_deviceManager->IsDevelopmentBuild() && !_deviceManager->IsEditor();
  const bool worldwide = market->GetCountryDistribution() == CountryDistribution::WorldWide;

  auto installationIds = std::make_shared<BaseKit::InstallationIdProvider>();

  _sessionPinger = std::make_shared<Sessions::SessionPingerImpl>(
      this, installationIds->GetInstallationId(), settings.SessionUrlDev, SessionAppId,
      _deviceManager->GetDeviceTarget(), SecondsBetweenPings);

  _eventSender = std::make_shared<EventSender>(this, _deviceManager);
  _eventSender->Initialize(installationIds, prod, worldwide, settings.AttributionDevKey,
                           prod ? settings.EventsUrlProd : settings.EventsUrlDev, settings.XAppKey,
                           settings.IosStoreId);

  screen->Init(_eventSender, _sessionPinger);
  _eventSender->AddInterceptor(configInterceptor);
  _initDone = true;
}

}  // namespace ORV::Kit::EventKit::Demo
