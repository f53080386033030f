#pragma once
// The installation's identifier: a random v4 UUID made on first launch and kept in a file of the
// persistent data folder for the life of the installation.

#include <filesystem>
#include <string>

namespace ORV::Kit::BaseKit {

class InstallationIdProvider {
 public:
  /// Reads the id from InstallationIdFilePath(), or makes and stores a new one. A damaged file (not
  /// a 36-character lower-case UUID, not a regular file, unreadable, over 4 KiB) is kept aside as
  /// "<file>.corrupt" (".corrupt.1", ".2"… after earlier damage) and replaced by a new id, with a
  /// warning. A file that cannot be kept aside raises Engine::FileError; a new id that cannot be
  /// written is used for this run only, with a warning.
  InstallationIdProvider();
  /// The same with the id kept in `file` (tests, tools).
  explicit InstallationIdProvider(std::filesystem::path file);

  /// The id, e.g. "3f2b8c1e-9a4d-4f7e-b0c2-5d6e7f8a9b0c"; never changes for this instance.
  const std::string& GetInstallationId() const { return _installationId; }

  /// The persistent data folder followed by "/game_event_iid.dat".
  static std::filesystem::path InstallationIdFilePath();
  /// A new random (version 4) UUID from the system's entropy, 36 lower-case characters.
  static std::string NewRandomId();
  /// True for 32 lower-case hex digits in groups 8-4-4-4-12 separated by hyphens.
  static bool IsWellFormedId(const std::string& text);

 private:
  static std::string ReadOrMake(const std::filesystem::path& file);

  std::string _installationId;
};

}  // namespace ORV::Kit::BaseKit
