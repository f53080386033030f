// SaveData of a 100-entry store against the floor: the same bytes written by the same durable
// sequence (temp file, write, fsync, rename over, folder fsync) with nothing else around it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/support/Compare.h"
#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/files/TempFolder.h"
#include "template/services/DataManagerImpl.h"

namespace {

using ORV::PrototypeTemplate::DataManagerImpl;

// The store a game keeps: integers, play-time reals and switches.
void Fill(DataManagerImpl& store) {
  // The remainder by three picks the type: entry_0 gets the integer 0, entry_1 the float 1.25,
  // entry_2 the switch true and entry_5 false.
  for (int i = 0; i < 100; ++i) {
    const std::string key = "entry_" + std::to_string(i);
    if (i % 3 == 0)
      store.SetData(key, i * 37);
    else if (i % 3 == 1)
      store.SetData(key, static_cast<float>(i) * 1.25f);
    else
      store.SetData(key, i % 2 == 0);
  }
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

void BareDurableWrite(const std::string& folder, const std::string& target, const std::string& text) {
  const std::string temp = folder + "/.floor.data.tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  Check(fd >= 0, "open");
  // A short write counts as a failure too, so each timed round writes the full text or throws.
  Check(::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()), "write");
  // The data must reach the disk before the rename, or a crash could leave the target name on an
  // incomplete file.
  Check(::fsync(fd) == 0, "fsync");
  Check(::close(fd) == 0, "close");
  Check(::rename(temp.c_str(), target.c_str()) == 0, "rename");
  // The rename changes the folder's entry, which is durable only once the folder itself is synced.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(dir >= 0, "open folder");
  Check(::fsync(dir) == 0, "fsync folder");
  ::close(dir);
}

void BM_SaveData(benchmark::State& state) {
  Engine::TempFolder folder("orv-bench");
  Engine::Runtime runtime;  // the data folder is a runtime's
  // The scope comes before the data path is set, because that path belongs to the current runtime.
  Engine::RuntimeScope scope(runtime);
  Engine::Files::SetPersistentDataPath(folder.Path());
  DataManagerImpl store("bench_store");
  Fill(store);
  for (auto _ : state) store.SaveData();
  // Serialize is called here once, after the loop, so this extra call is not timed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.Serialize().size()));
}

void BM_WriteFsyncRename(benchmark::State& state) {
  Engine::TempFolder folder("orv-bench");
  Engine::Runtime runtime;
  Engine::RuntimeScope scope(runtime);
  Engine::Files::SetPersistentDataPath(folder.Path());
  DataManagerImpl store("bench_store");
  Fill(store);
  // The text is made before the loop, so this side is timed on file work alone.
  const std::string text = store.Serialize();
  const std::string target = (folder.Path() / "floor.data").string();
  for (auto _ : state) BareDurableWrite(folder.Path().string(), target, text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Both sides keep the default of one unit, so the ratio is seconds per save against seconds per
// bare write.
[[maybe_unused]] const bool kCompared = Bench::Compare("SaveData vs write+fsync+rename", {"SaveData", BM_SaveData},
                                                       {"write+fsync+rename", BM_WriteFsyncRename});

}  // namespace
