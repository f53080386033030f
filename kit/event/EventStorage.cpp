/*
 * Turns a list of events into the text of one file and back, and repairs what an interrupted write
 * left behind. Loading reads the main file first, then merges the events of orphaned temp files
 * into that list; the merge needs the main list to tell which events are new. Text that cannot be
 * parsed is renamed, not overwritten. Saving replaces the whole file, so a caller passes the
 * complete list each time. The object holds only the path, no events.
 */
#include "kit/event/EventStorage.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "engine/files/Files.h"
#include "engine/json/Reader.h"
#include "engine/log/Log.h"

namespace ORV::Kit::EventKit {
namespace {

// The leading slash matters: the name is appended to the folder as a string, since joining paths
// with "/" would treat it as absolute and discard the folder.
constexpr const char* kFileName = "/event-storage-path-4.dat";

// The damaged file is moved out of the way (never deleted), so it can be looked at later.
std::filesystem::path KeepAside(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt";
  // Takes the first free name: if "x.dat.corrupt" and "x.dat.corrupt.1" exist, the result is
  // "x.dat.corrupt.2". Earlier damaged copies are thus not replaced by the rename.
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

// The store file's text: the body of the events, then their ids.
std::string StoreText(const std::vector<Event>& events) {
  std::string text = Event::ToJson(events);
  text.pop_back();  // the body's closing brace
  text += ",\"ids\":[";
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i > 0) text += ',';
    text += Engine::Json::Document(events[i].id()).dump();
  }
  text += "]}";
  return text;
}

// The ids are copied out and erased first, so that the event parser sees the same document as a
// request body. Ids pair with events by position, so a count mismatch (3 events, 2 ids) rejects
// the whole text instead of attaching ids to the wrong events.
std::vector<Event> ReadStoreText(std::string_view text, const std::string& context) {
  Engine::Json::Document document = Engine::Json::Parse(text, context);
  if (!document.is_object() || !document.contains("ids")) return Event::FromDocument(document, context);
  const Engine::Json::Document ids = document["ids"];
  document.erase("ids");
  std::vector<Event> events = Event::FromDocument(document, context);
  if (!ids.is_array() || ids.size() != events.size())
    throw std::runtime_error(context + ": \"ids\" is not a list of one id per event");
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!ids[i].is_string()) throw std::runtime_error(context + ": id " + std::to_string(i) + " is not text");
    events[i] = events[i].WithId(ids[i].get<std::string>());
  }
  return events;
}

}  // namespace

EventStorage::EventStorage() : EventStorage(EventStorageFilePath()) {}

EventStorage::EventStorage(std::filesystem::path file) : _file(std::move(file)) {}

std::filesystem::path EventStorage::EventStorageFilePath() {
  return Engine::Files::PersistentDataPath().string() + kFileName;
}

std::vector<Event> EventStorage::GetSavedEvents() {
  std::vector<Event> events = ReadStoreFile();
  RecoverUnfinishedWrites(events);
  return events;
}

std::vector<Event> EventStorage::ReadStoreFile() {
  std::string reason;
  try {
    const std::optional<std::string> text = Engine::Files::ReadAllText(_file);
    if (!text) return {};
    return ReadStoreText(*text, _file.filename().string());
  } catch (const std::exception& error) {
    reason = error.what();
  }
  // Runs outside the try, so a failed rename reaches the caller as a FileError instead of an empty
  // list, which a later save would write over the damaged file.
  const std::filesystem::path aside = KeepAside(_file);
  Engine::Log::Error("Offline event store \"" + _file.string() + "\" is damaged (" + reason + "); kept it aside as \"" +
                     aside.filename().string() + "\" and started with an empty store");
  return {};
}

void EventStorage::RecoverUnfinishedWrites(std::vector<Event>& events) {
  const std::vector<std::filesystem::path> orphans = Engine::Files::OrphanedTempFiles(_file);
  bool grown = false;
  for (const std::filesystem::path& orphan : orphans) {
    std::vector<Event> held;
    try {
      const std::optional<std::string> text = Engine::Files::ReadAllText(orphan);
      if (!text) continue;
      held = ReadStoreText(*text, orphan.filename().string());
    } catch (const std::exception& damage) {
      try {
        const std::filesystem::path aside = KeepAside(orphan);
        Engine::Log::Warning("Unfinished write of the offline event store \"" + orphan.filename().string() +
                             "\" is damaged (" + damage.what() + "); kept it aside as \"" + aside.filename().string() +
                             "\"");
      } catch (const std::exception& stuck) {
        Engine::Log::Error(std::string("Offline event store: ") + stuck.what());
      }
      continue;
    }
    // At least once: whatever the dead writer held and the store lacks joins the store.
    std::size_t added = 0;
    for (Event& event : held) {
      // The search covers events added from earlier orphans too. With A, B stored and B, C in the
      // orphan, only C is appended and `added` is 1.
      if (std::find(events.begin(), events.end(), event) != events.end()) continue;
      events.push_back(std::move(event));
      ++added;
    }
    grown = grown || added > 0;
    Engine::Log::Warning("Offline event store: recovered " + std::to_string(added) +
                         " events from the unfinished write \"" + orphan.filename().string() +
                         "\" of a process that is gone");
  }
  if (orphans.empty()) return;
  // The recovered events are on disk before the temp files go.
  if (grown) SaveEvents(events);
  for (const std::filesystem::path& orphan : orphans) {
    std::error_code ignored;
    std::filesystem::remove(orphan, ignored);
  }
}

void EventStorage::SaveEvents(const std::vector<Event>& events) {
  Engine::Files::WriteAllTextAtomic(_file, StoreText(events));
}

}  // namespace ORV::Kit::EventKit
