#pragma once
// Shared pieces of the start-up tests: deployment constants pointing at given addresses, device
// managers of chosen builds, and a host object.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/device/BuildProfile.h"
#include "kit/base/devices/DeviceManagerImpl.h"
#include "template/core/DeploymentSettings.h"

namespace TemplateTests {

inline const std::string kDevKey = "AbCdEfGhIjKlMnOpQrSt9z";
inline const std::string kAndroidKey = std::string(60, 'A') + "and1";
inline const std::string kIosKey = std::string(60, 'I') + "ios1";

/// Constants with distinct production and development addresses under `base` ("http://127.0.0.1:1").
inline ORV::PrototypeTemplate::DeploymentSettings TestSettings(const std::string& base = "http://127.0.0.1:1") {
  ORV::PrototypeTemplate::DeploymentSettings settings;
  auto& c = settings.constants;
  c.AttributionDevKey = kDevKey;
  c.XAppID = "games_prototypes";
  c.AppKeyAndroidWw = c.AppKeyAndroidCn = kAndroidKey;
  c.AppKeyIosWw = c.AppKeyIosCn = kIosKey;
  c.EventsUrlProdWw = "https://prod-ww.example.invalid/ev";
  c.EventsUrlProdCn = "https://prod-cn.example.invalid/ev";
  c.EventsUrlDevWw = base + "/ev";
  c.EventsUrlDevCn = base + "/cn/ev";
  c.SessionUrlProd = "https://sessions.example.invalid/ping";
  c.SessionUrlDev = base + "/ping";
  settings.iosStoreId = "1234567890";
  return settings;
}

/// A device manager of `profile` in `country` ("FR", "CN").
inline std::shared_ptr<ORV::Kit::BaseKit::Devices::DeviceManagerImpl> DeviceOf(const Engine::BuildProfile& profile,
                                                                               const std::string& country = "FR") {
  return std::make_shared<ORV::Kit::BaseKit::Devices::DeviceManagerImpl>("desktop", country, nullptr, profile);
}

/// A plain component to host routines.
class Host : public Engine::Component {};

inline Host& MakeHost(Engine::Scene& scene, const std::string& name = "Host") {
  return scene.CreateGameObject(name).AddComponent<Host>();
}

}  // namespace TemplateTests
