/*
 * Gates haptic requests and passes the accepted ones to the engine's current haptics backend. The
 * constructor restores the switch from a store this object owns, then goes through the same path
 * as a later change, so SetSwitch both updates memory and saves. Each play request first asks
 * AllowedToVibrate, then checks its own timer.
 */
#include "template/services/HapticManagerImpl.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "engine/haptics/Haptics.h"
#include "engine/log/Log.h"
#include "kit/base/devices/DeviceManager.h"
#include "kit/base/utils/Precondition.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/StoredInt.h"

namespace ORV::PrototypeTemplate {

using Kit::BaseKit::Devices::DeviceTarget;

HapticManagerImpl::HapticManagerImpl(std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
                                     bool iOSEnabled, bool androidEnabled, float minDelayBetweenHaptics)
    : _deviceManager(Kit::BaseKit::Utils::Precondition::CheckNotNull(std::move(deviceManager))),
      _iOSEnabled(iOSEnabled),
      _androidEnabled(androidEnabled),
      _minDelayBetweenHaptics(minDelayBetweenHaptics) {
  // Must exist before the switch is applied below, since SetSwitch uses the store without a null
  // check.
  _hapticDataManager = std::make_unique<DataManagerImpl>(HapticsDataFileName);
  const bool on = ReadStoredBool(_hapticDataManager.get(), HapticsOnKey).value_or(true);
  if (on)
    EnableHaptic();
  else
    DisableHaptic();
}

// Defined here because the header only forward-declares IDataManager, and unique_ptr needs the
// complete type to delete it.
HapticManagerImpl::~HapticManagerImpl() = default;

void HapticManagerImpl::EnableHaptic() { SetSwitch(true); }

void HapticManagerImpl::DisableHaptic() { SetSwitch(false); }

void HapticManagerImpl::SetSwitch(bool on) {
  _isHapticOn = on;
  _hapticDataManager->SetData(HapticsOnKey, on);
  try {
    _hapticDataManager->SaveData();
  } catch (const Engine::FileError& error) {
    // The switch holds for this run; the next successful save keeps it.
    Engine::Log::Warning(std::string("Haptics switch could not be saved: ") + error.what());
  }
}

// Targets other than iOS and Android depend on the player's switch alone.
bool HapticManagerImpl::AllowedToVibrate() const {
  if (!_isHapticOn) return false;
  const DeviceTarget target = _deviceManager->GetDeviceTarget();
  if (target == DeviceTarget::Ios && !_iOSEnabled) return false;
  if (target == DeviceTarget::Android && !_androidEnabled) return false;
  return true;
}

void HapticManagerImpl::Haptic(Engine::HapticPreset preset) {
  if (!AllowedToVibrate()) return;
  const double now = Engine::Time::unscaledTime();
  const auto it = _hapticTimers.find(preset);
  // A preset without an entry plays at once. With a delay of 0.1, one played at 5.0 is dropped at
  // 5.05 and plays at 5.2; drops leave the timer unchanged.
  if (it != _hapticTimers.end() && now < it->second + _minDelayBetweenHaptics) return;
  _hapticTimers[preset] = now;
  Engine::Haptics::Current().PlayPreset(preset);
}

void HapticManagerImpl::ContinuousHaptic(float intensity, float sharpness, float duration) {
  if (!AllowedToVibrate()) return;
  const double now = Engine::Time::unscaledTime();
  // One timer covers all continuous haptics, whatever their intensity, and is independent of the
  // preset timers.
  if (now < _continuousHapticTime + _minDelayBetweenHaptics) return;
  _continuousHapticTime = now;
  Engine::Haptics::Current().PlayContinuous(intensity, sharpness, duration);
}

void HapticManagerImpl::AddVibrationsToAndroidManifest() {
  Engine::Haptics::Current().PlayPreset(Engine::HapticPreset::HeavyImpact);
}

}  // namespace ORV::PrototypeTemplate
