#pragma once
// Haptics behind the player's switch (store "haptics_data", entry "haptics_on"; missing means on),
// the platform switches and a minimum delay per preset (and one for continuous haptics), measured
// on the unscaled clock. Disallowed or throttled requests are dropped.
//
//   HapticManagerImpl haptics(deviceManager, true, true, 0.1f);
//   haptics.Haptic(Engine::HapticPreset::MediumImpact);

#include <map>
#include <memory>

#include "template/services/IHapticManager.h"

namespace ORV::Kit::BaseKit::Devices {
class DeviceManager;
}

namespace ORV::PrototypeTemplate {

class IDataManager;

class HapticManagerImpl : public IHapticManager {
 public:
  static constexpr const char* HapticsDataFileName = "haptics_data";
  static constexpr const char* HapticsOnKey = "haptics_on";

  /// Loads the switch and writes it back at once (the file exists after the first construction).
  /// A null device manager raises "Object is null".
  HapticManagerImpl(std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager, bool iOSEnabled,
                    bool androidEnabled, float minDelayBetweenHaptics);
  ~HapticManagerImpl() override;

  bool IsHapticOn() const override { return _isHapticOn; }
  void EnableHaptic() override;
  void DisableHaptic() override;
  void Haptic(Engine::HapticPreset preset) override;
  void ContinuousHaptic(float intensity, float sharpness, float duration) override;

 private:
  bool AllowedToVibrate() const;
  void SetSwitch(bool on);
  // Plays the device's plain vibration; never called, there so that an Android build declares the
  // vibration permission.
  [[maybe_unused]] static void AddVibrationsToAndroidManifest();

  std::unique_ptr<IDataManager> _hapticDataManager;
  std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> _deviceManager;
  bool _isHapticOn = true;
  bool _iOSEnabled;
  bool _androidEnabled;
  float _minDelayBetweenHaptics;
  std::map<Engine::HapticPreset, double> _hapticTimers;
  double _continuousHapticTime = 0.0;
};

}  // namespace ORV::PrototypeTemplate
