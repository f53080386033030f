#include "kit/event/EventStorage.h"

#include <exception>
#include <system_error>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace ORV::Kit::EventKit {
namespace {

constexpr const char* kFileName = "/event-storage-path-4.dat";

// The damaged file is moved out of the way (never deleted), so it can be looked at later.
std::filesystem::path KeepAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt";
  for (int n = 1; std::filesystem::exists(aside); ++n) {
    aside = file;
    aside += ".corrupt." + std::to_string(n);
  }
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error)
    throw Engine::FileError("cannot keep aside \"" + file.string() + "\" as \"" + aside.string() +
                            "\": " + error.message());
  return aside;
}

}  // namespace

EventStorage::EventStorage() : EventStorage(EventStorageFilePath()) {}

EventStorage::EventStorage(std::filesystem::path file) : _file(std::move(file)) {}

std::filesystem::path EventStorage::EventStorageFilePath() {
  return Engine::Files::PersistentDataPath().string() + kFileName;
}

std::vector<Event> EventStorage::GetSavedEvents() {
  std::string reason;
  try {
    const std::optional<std::string> text = Engine::Files::ReadAllText(_file);
    if (!text) return {};
    return Event::FromJson(*text, _file.filename().string());
  } catch (const std::exception& error) {
    reason = error.what();
  }
  const std::filesystem::path aside = KeepAside(_file);
  Engine::Log::Error("Offline event store \"" + _file.string() + "\" is damaged (" + reason +
                     "); kept it aside as \"" + aside.filename().string() + "\" and started with an empty store");
  return {};
}

void EventStorage::SaveEvents(const std::vector<Event>& events) {
  Engine::Files::WriteAllTextAtomic(_file, Event::ToJson(events));
}

}  // namespace ORV::Kit::EventKit
