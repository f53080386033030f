#pragma once
// The platform's advertising identifier, asked for asynchronously.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

/// What the platform answers: the identifier (null when it has none), whether tracking is enabled,
/// and an error text.
struct AdvertisingIdAnswer {
  std::optional<std::string> advertisingId;
  bool trackingEnabled = false;
  std::string error;
};

/// Asks the platform for the advertising identifier. The answer comes later, on the main thread,
/// or never.
class AdvertisingIdSource {
 public:
  using Callback = std::function<void(const AdvertisingIdAnswer& answer)>;
  virtual ~AdvertisingIdSource() = default;
  /// Starts one request; `callback` runs at most once.
  virtual void Request(Callback callback) = 0;

  /// The current runtime's source (a desktop's, which never answers, unless replaced). Raises
  /// std::logic_error when no runtime is current.
  static AdvertisingIdSource& Platform();
  /// Replaces the current runtime's source (nullptr: back to the desktop's); returns the previous
  /// one. Other runtimes keep theirs.
  static std::shared_ptr<AdvertisingIdSource> SetPlatform(std::shared_ptr<AdvertisingIdSource> source);
};

/// A desktop has no advertising identifier: requests are accepted and never answered.
class DesktopAdvertisingIdSource : public AdvertisingIdSource {
 public:
  void Request(Callback) override { ++requestCount; }
  int requestCount = 0;
};

/// A stand-in platform for tests and samples: requests wait until Answer() is called, or are
/// answered at once when an automatic answer is set.
class StandInAdvertisingIdSource : public AdvertisingIdSource {
 public:
  void Request(Callback callback) override;
  /// Answers every waiting request with `answer`, oldest first; returns how many were answered.
  int Answer(const AdvertisingIdAnswer& answer);
  /// From now on, answer each request at once with `answer` (nullopt: wait for Answer() again).
  void SetAutomaticAnswer(std::optional<AdvertisingIdAnswer> answer) { _automatic = std::move(answer); }
  int pendingCount() const { return static_cast<int>(_pending.size()); }
  int requestCount() const { return _requestCount; }

 private:
  std::vector<Callback> _pending;
  std::optional<AdvertisingIdAnswer> _automatic;
  int _requestCount = 0;
};

}  // namespace Engine
