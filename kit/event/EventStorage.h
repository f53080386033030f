#pragma once
// The offline store: one file in the persistent data folder holding a list of events, rewritten
// whole and crash-safely on every save. The encoding is the request body's ({"events":[...]}),
// which keeps each event's field order and value types, followed by the events' ids in the same
// order ({"events":[...],"ids":["..",...]}; an event without an id has ""). A file written before
// events had ids (no "ids") is read with every id "".

#include <filesystem>
#include <vector>

#include "kit/event/Event.h"

namespace ORV::Kit::EventKit {

class EventStorage {
 public:
  /// A store at EventStorageFilePath().
  EventStorage();
  /// A store at `file` (tests, tools).
  explicit EventStorage(std::filesystem::path file);

  /// The stored events, oldest first; empty when the file does not exist. A damaged file (not
  /// readable as a list of events) is logged as an error, kept aside as "<file>.corrupt" (a
  /// numbered name if that exists) and read as empty, so nothing in it is lost and nothing stops.
  /// A temp file left by a killed writer (gone) is recovered: the events it holds that the store
  /// lacks are added and written, it is removed, with a warning; a damaged one is kept aside.
  std::vector<Event> GetSavedEvents();
  /// Replaces the file with `events` (temp file, fsync, rename). Raises Engine::FileError when the
  /// folder cannot be written; the old file is then left as it was.
  void SaveEvents(const std::vector<Event>& events);

  const std::filesystem::path& path() const { return _file; }
  /// The persistent data folder followed by "/event-storage-path-4.dat".
  static std::filesystem::path EventStorageFilePath();

 private:
  std::vector<Event> ReadStoreFile();
  void RecoverUnfinishedWrites(std::vector<Event>& events);

  std::filesystem::path _file;
};

}  // namespace ORV::Kit::EventKit
