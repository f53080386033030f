/*
 * Feeds arbitrary bytes to the loaders of save, settings, asset and sound data, and lets only the
 * refusals each loader is expected to make pass quietly. The entries that parse text hand it over
 * in memory; the two that test stored files first empty the data folder of a shared simulation and
 * write the bytes there. A broken promise about the result ends in a trap, and an unexpected
 * exception leaves the entry uncaught. State that outlives an input is limited to the simulation
 * and a few constant tables, so an input can be replayed alone.
 */
#include "fuzz/FuzzEntries.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/audio/SoundClip.h"
#include "engine/files/Files.h"
#include "engine/json/Reader.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/testing/Simulation.h"
#include "game/data/GameAssets.h"
#include "game/data/MonsterAssets.h"
#include "game/track/TrackAssets.h"
#include "kit/base/market/InstallationIdProvider.h"
#include "template/core/DeploymentSettings.h"
#include "template/services/DataManagerImpl.h"
#include "template/services/StoredInt.h"

namespace Fuzz {
namespace {

// The length is passed along because the bytes may hold zeros and have no terminator.
std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// One simulation for the whole run: a runtime for the log and a temp data folder. Its captured log
// is cleared per input, so a long run does not grow it.
Engine::Testing::Simulation& Sim() {
  // Held by a pointer that is never deleted, so no destructor runs at exit, when other statics may
  // already be gone.
  static auto* sim = new Engine::Testing::Simulation();
  sim->ClearLog();
  return *sim;
}

// The data folder emptied, so each input starts from nothing (kept-aside copies included).
void EmptyDataFolder() {
  // Errors are dropped through the error_code overloads, so a failed removal does not throw and
  // pass for a finding.
  const auto& folder = Sim().dataFolder();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

// The stream is a local, gone on return, before the caller lets a loader open the file.
void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  auto out = Engine::Files::OpenWrite(file, true);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The leading :: picks the global type; inside this namespace the plain name is the fuzz entry
// function. The shipped file is parsed once, on the first call, and serves every later input.
const ::ChunkLibrary& ShippedChunks() {
  static const ::ChunkLibrary library = LoadChunkLibrary(GameAssets::DefaultFolder() / "chunks.json");
  return library;
}

// Error is named by the caller and Call is deduced. Only Error and types derived from it count as
// a refusal; any other exception passes through to the fuzzer.
template <typename Error, typename Call>
int Refusing(Call&& call) {
  try {
    call();
  } catch (const Error&) {
  }
  return 0;
}

}  // namespace

int JsonReader(const std::uint8_t* data, std::size_t size) {
  try {
    // An accepted document is also walked and dumped, since a fault may show only when the parsed
    // values are used. The try covers these steps too, but catches nothing except ParseError.
    const Engine::Json::Document doc = Engine::Json::Parse(Text(data, size), "fuzz.json");
    (void)Engine::Json::KindName(doc);
    (void)doc.dump();
  } catch (const Engine::Json::ParseError&) {
  }
  return 0;
}

int SaveStore(const std::uint8_t* data, std::size_t size) {
  Sim();
  EmptyDataFolder();
  WriteBytes(Sim().dataFolder() / "fuzz.data", data, size);
  // The store's name has to match the stem of the file written above, or the input would not be
  // what it loads.
  ORV::PrototypeTemplate::DataManagerImpl store("fuzz");
  for (const std::string& key : store.Keys()) {
    (void)ORV::PrototypeTemplate::ReadStoredInt32(&store, key, 0);
    (void)ORV::PrototypeTemplate::ReadStoredFloat(&store, key, 0.0f);
    (void)ORV::PrototypeTemplate::ReadStoredBool(&store, key);
    if (store.HasData(key)) (void)store.GetData(key).Describe();
  }
  // Gives the store a known value to save, even when the input left it without keys.
  store.SetData("LevelIndex", 1);
  store.SaveData();
  // What it wrote loads again as the same store.
  ORV::PrototypeTemplate::DataManagerImpl again("fuzz");
  // Compares the serialized text of both stores. A trap ends the process at once, where an
  // exception could be caught on its way out.
  if (again.Serialize() != store.Serialize()) __builtin_trap();
  return 0;
}

int InstallationId(const std::uint8_t* data, std::size_t size) {
  Sim();
  EmptyDataFolder();
  const auto file = Sim().dataFolder() / "game_event_iid.dat";
  WriteBytes(file, data, size);
  const std::string id = ORV::Kit::BaseKit::InstallationIdProvider(file).GetInstallationId();
  // Whatever the file held, even nothing, the provider has to come back with a well-formed id.
  if (!ORV::Kit::BaseKit::InstallationIdProvider::IsWellFormedId(id)) __builtin_trap();
  return 0;
}

int DeploymentSettings(const std::uint8_t* data, std::size_t size) {
  return Refusing<ORV::PrototypeTemplate::DeploymentSettingsError>(
      [&] { ORV::PrototypeTemplate::DeploymentSettings::Parse(Text(data, size), "deployment.json"); });
}

int GameSettings(const std::uint8_t* data, std::size_t size) {
  return Refusing<TrackAssetError>([&] { ParseGameSettings(Text(data, size), "game.json"); });
}

int MonsterSettings(const std::uint8_t* data, std::size_t size) {
  // The same six families go with every input, so the bytes are the only thing that varies.
  static const std::vector<LimbType> families = {LimbType::Scorpio, LimbType::Plant,       LimbType::Slug,
                                                 LimbType::Crab,    LimbType::Laminoferox, LimbType::Spider};
  return Refusing<TrackAssetError>([&] { ParseMonsterSettings(Text(data, size), "monster.json", families); });
}

int ChunkLibrary(const std::uint8_t* data, std::size_t size) {
  // Called for its effect: the runtime exists and its log is empty before the parser runs.
  Sim();
  return Refusing<TrackAssetError>([&] { ParseChunkLibrary(Text(data, size), "chunks.json"); });
}

int LevelCatalogue(const std::uint8_t* data, std::size_t size) {
  Sim();
  // Fetched outside Refusing, so a failure to load the shipped chunks surfaces instead of counting
  // as a refused input.
  const ::ChunkLibrary& chunks = ShippedChunks();
  return Refusing<TrackAssetError>([&] { ParseLevelCollection(Text(data, size), "levels.json", chunks); });
}

int AnimatorController(const std::uint8_t* data, std::size_t size) {
  return Refusing<Engine::AnimationError>([&] {
    Engine::Json::Document doc;
    try {
      doc = Engine::Json::Parse(Text(data, size), "animator.json");
    } catch (const Engine::Json::ParseError&) {
      // Broken JSON is a refusal as well, but of a type that Refusing does not catch here, so it
      // is handled before the controller is built.
      return;
    }
    Engine::AnimatorController::FromJson(doc, "animator.json");
  });
}

int MaterialLibrary(const std::uint8_t* data, std::size_t size) {
  return Refusing<Engine::MaterialError>([&] {
    Engine::Json::Document doc;
    try {
      doc = Engine::Json::Parse(Text(data, size), "materials.json");
    } catch (const Engine::Json::ParseError&) {
      return;
    }
    // A new library for each input, so materials loaded from one cannot affect the next.
    Engine::MaterialLibrary library;
    library.Load(doc, "materials.json");
  });
}

int SoundClip(const std::uint8_t* data, std::size_t size) {
  return Refusing<Engine::AudioError>([&] { Engine::DecodeWav({data, size}, "sound.wav"); });
}

// FuzzTarget.cpp finds its entry by comparing these names with ORV_FUZZ_ENTRY and aborts when none
// is equal, so a renamed entry needs the same change there.
const std::vector<NamedEntry>& Entries() {
  static const std::vector<NamedEntry> entries = {
      {"json_reader", JsonReader},
      {"save_store", SaveStore},
      {"installation_id", InstallationId},
      {"deployment_settings", DeploymentSettings},
      {"game_settings", GameSettings},
      {"monster_settings", MonsterSettings},
      {"chunk_library", ChunkLibrary},
      {"level_catalogue", LevelCatalogue},
      {"animator_controller", AnimatorController},
      {"material_library", MaterialLibrary},
      {"sound_clip", SoundClip},
  };
  return entries;
}

}  // namespace Fuzz
