/*
 * Hashes the .json files of a folder and compares two such lists. DesignerDataHasher keeps what it
 * saw of each file, so a repeated look reads just the files that may have changed, while
 * HashDesignerData starts from an empty memory and reads them all. The lists come out sorted by
 * name, which CombinedHash relies on because its result depends on order.
 */
#include "game/app/DesignerData.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "engine/files/Files.h"
#include "game/app/StateHash.h"

std::vector<DataFileHash> HashDesignerData(const std::filesystem::path& folder, std::vector<std::string>* skipped) {
  DesignerDataHasher hasher;
  return hasher.Hash(folder, skipped);
}

std::vector<DataFileHash> DesignerDataHasher::Hash(const std::filesystem::path& folder,
                                                   std::vector<std::string>* skipped) {
  std::vector<DataFileHash> files;
  // Built aside and swapped in at the end: a look that throws leaves the earlier memory whole, and
  // files that have gone drop out of it.
  std::vector<std::pair<std::string, Seen>> seen;
  std::error_code error;
  // A failure to open or advance the listing ends the loop and is raised after it, so a partial
  // list is never returned.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& path = it->path();
    if (path.extension() != ".json") continue;
    const std::string name = path.filename().string();
    // Only regular files (a link to one included) are designer data: a FIFO would block a read.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) continue;  // gone since the listing
    if (!S_ISREG(info.st_mode)) {
      if (skipped) skipped->push_back(name);
      continue;
    }
    Seen now;
    // Taken before the bytes are read, so a write that lands in between shows as a changed file at
    // the next look.
    now.size = static_cast<std::uintmax_t>(info.st_size);
    now.inode = static_cast<std::uintmax_t>(info.st_ino);
    now.modified = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    now.changed = std::int64_t{info.st_ctim.tv_sec} * 1'000'000'000 + info.st_ctim.tv_nsec;
    const auto before = std::find_if(_seen.begin(), _seen.end(), [&](const auto& s) { return s.first == name; });
    constexpr std::int64_t kTick = 1'000'000'000;
    // A file modified at 10.0 s and hashed at 10.4 s fails the last test, as 11.0 is not below
    // 10.4, and is read again. Hashed at 12.0 s it passes, and keeps its hash from then on.
    if (before != _seen.end() && before->second.size == now.size && before->second.inode == now.inode &&
        before->second.modified == now.modified && before->second.changed == now.changed &&
        now.modified + kTick < before->second.hashedAt) {
      now.hash = before->second.hash;
      // The time of the actual read is carried over, not the time of this look.
      now.hashedAt = before->second.hashedAt;
    } else {
      std::optional<std::string> text;
      try {
        ++_reads;
        text = Engine::Files::ReadAllText(path);
      } catch (const Engine::RefusedFileError&) {
        if (skipped) skipped->push_back(name);  // made something else since the look
        continue;
      } catch (const std::exception& e) {
        throw DesignerDataError(std::string("cannot read the designer data: ") + e.what());
      }
      if (!text) continue;  // gone since the listing
      Fnv fnv;
      fnv.Text(*text);
      now.hash = fnv.value;
      timespec clock{};
      ::clock_gettime(CLOCK_REALTIME, &clock);
      now.hashedAt = std::int64_t{clock.tv_sec} * kTick + clock.tv_nsec;
    }
    files.push_back({name, now.hash});
    seen.emplace_back(name, now);
  }
  if (error) throw DesignerDataError("cannot list the designer data in " + folder.string() + ": " + error.message());
  _seen = std::move(seen);
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
  // Names are appended to what the caller passed in, and the whole list is sorted.
  if (skipped) std::sort(skipped->begin(), skipped->end());
  return files;
}

std::uint64_t CombinedHash(const std::vector<DataFileHash>& files) {
  Fnv fnv;
  for (const auto& f : files) {
    // The name is hashed along with the content, so renaming a file changes the result.
    fnv.Text(f.file);
    fnv.Int(static_cast<std::int64_t>(f.hash));
  }
  return fnv.value;
}

// Recorded files come first, then those found only here. With a=1, b=2 recorded and b=3, c=4 here,
// it gives "a is missing here, b differs, c is not in the recording".
std::string DataDifference(const std::vector<DataFileHash>& recorded, const std::vector<DataFileHash>& here) {
  std::string out;
  const auto add = [&out](const std::string& text) { out += (out.empty() ? "" : ", ") + text; };
  for (const auto& r : recorded) {
    auto it = std::find_if(here.begin(), here.end(), [&](const auto& h) { return h.file == r.file; });
    if (it == here.end())
      add(r.file + " is missing here");
    else if (it->hash != r.hash)
      add(r.file + " differs");
  }
  for (const auto& h : here)
    if (std::none_of(recorded.begin(), recorded.end(), [&](const auto& r) { return r.file == h.file; }))
      add(h.file + " is not in the recording");
  return out;
}
