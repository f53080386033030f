#include "kit/base/market/InstallationIdProvider.h"

#include <uuid/uuid.h>

#include <system_error>
#include <utility>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace ORV::Kit::BaseKit {
namespace {

constexpr const char* kFileName = "/game_event_iid.dat";

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// An editor may leave a line break behind; that alone does not make the id damaged.
std::string TrimTrailingSpace(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  return text;
}

// The id file holds 36 characters; anything much bigger is not an id file.
constexpr std::size_t kMaxFileBytes = 4096;

// Moves the damaged file (or folder, FIFO…) out of the way, so nothing is lost and the new id can
// take its place.
void KeepAside(const std::filesystem::path& file, const std::string& why) {
  const std::filesystem::path aside = Engine::Files::KeepAside(file);
  Engine::Log::Warning("Installation id file \"" + file.string() + "\" is damaged (" + why + "); kept it aside as \"" +
                       aside.filename().string() + "\" and made a new installation id");
}

}  // namespace

InstallationIdProvider::InstallationIdProvider() : InstallationIdProvider(InstallationIdFilePath()) {}

InstallationIdProvider::InstallationIdProvider(std::filesystem::path file) : _installationId(ReadOrMake(file)) {}

std::filesystem::path InstallationIdProvider::InstallationIdFilePath() {
  return Engine::Files::PersistentDataPath().string() + kFileName;
}

std::string InstallationIdProvider::NewRandomId() {
  uuid_t bytes;
  uuid_generate_random(bytes);
  char text[37];
  uuid_unparse_lower(bytes, text);
  return std::string(text, 36);
}

bool InstallationIdProvider::IsWellFormedId(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? text[i] != '-' : !IsLowerHex(text[i])) return false;
  }
  return true;
}

std::string InstallationIdProvider::ReadOrMake(const std::filesystem::path& file) {
  std::optional<std::string> stored;
  try {
    stored = Engine::Files::ReadAllText(file, kMaxFileBytes);
  } catch (const Engine::FileError& error) {
    // A folder, a FIFO, a device or an unreadable file: left in place it would fail every run.
    KeepAside(file, error.what());
  }
  if (stored) {
    std::string id = TrimTrailingSpace(*stored);
    if (IsWellFormedId(id)) return id;
    KeepAside(file, "not a 36-character lower-case UUID");
  }
  std::string id = NewRandomId();
  try {
    Engine::Files::WriteAllTextAtomic(file, id);
  } catch (const Engine::FileError& error) {
    // A disk that takes no write must not stop the game from starting: this run keeps the id in
    // memory, and the next one that can write makes its own.
    Engine::Log::Warning("Installation id could not be saved (" + std::string(error.what()) +
                         "); this run uses it without keeping it");
  }
  return id;
}

}  // namespace ORV::Kit::BaseKit
