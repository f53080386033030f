#pragma once
// Which designer data a run is made of: the hash of every .json file in the assets folder, looked at
// once (a recording's header) or again and again (--watch).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

/// The designer data's folder or one of its files cannot be read.
class DesignerDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One designer-data file and the hash of its bytes.
struct DataFileHash {
  std::string file;  // its name inside the assets folder
  std::uint64_t hash = 0;
  friend bool operator==(const DataFileHash&, const DataFileHash&) = default;
};

/// The hashes of the designer data a run is made of: every regular .json file in `folder`, by name.
/// Anything else of that name (a FIFO, a folder, a socket) is left out, never opened, and named in
/// `skipped` when given. Raises DesignerDataError when a file cannot be read.
std::vector<DataFileHash> HashDesignerData(const std::filesystem::path& folder,
                                           std::vector<std::string>* skipped = nullptr);

/// HashDesignerData for a folder looked at again and again (--watch): a file whose size, times and
/// inode are those of the last look keeps its hash and is not read again; one written since (an
/// edit of the same size changes its modification time, an editor's save by rename its inode) is.
/// A file modified within a second of the look that hashed it is read again at the next look: a
/// second write in the same clock tick would leave its times as they were.
class DesignerDataHasher {
 public:
  std::vector<DataFileHash> Hash(const std::filesystem::path& folder, std::vector<std::string>* skipped = nullptr);
  /// How many files were read so far.
  std::size_t reads() const { return _reads; }

 private:
  struct Seen {
    std::uintmax_t size = 0, inode = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    std::int64_t hashedAt = 0;               // the wall clock of the look that read it
    std::uint64_t hash = 0;
  };
  std::vector<std::pair<std::string, Seen>> _seen;
  std::size_t _reads = 0;
};
/// One hash over all of them.
std::uint64_t CombinedHash(const std::vector<DataFileHash>& files);
/// "" when both are the same data; else what differs, file by file ("levels.json differs,
/// extra.json is not in the recording").
std::string DataDifference(const std::vector<DataFileHash>& recorded, const std::vector<DataFileHash>& here);
