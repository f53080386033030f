#pragma once
// Files: the persistent data folder, whole-file reads, crash-safe replacement and stream helpers.
// The data folder and the count of failed writes belong to the current runtime (Engine::Runtime).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A file operation that failed; what() names the path and the system's reason,
/// e.g. `cannot create "/data/save.json.tmp…": No such file or directory`.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A path that exists but is not to be read as a file: a folder, a FIFO, a device (a symlink to
/// /dev/zero included) or a regular file over the caller's size cap. Callers that keep damaged files
/// aside treat it like damage; what() names the path and the kind, e.g.
/// `refusing to read "/data/save.data": a FIFO, not a regular file`.
class RefusedFileError : public FileError {
 public:
  using FileError::FileError;
};

class Files {
 public:
  /// The default cap of ReadAllText/ReadAllBytes: 256 MiB, far above any file the system writes,
  /// far below what would exhaust memory.
  static constexpr std::size_t DefaultReadLimit = std::size_t{256} << 20;

  /// Uses `path` as the persistent data folder of the current runtime, for the rest of its life
  /// (the programs pass `--data-dir` here, the test Simulation its own folder). Another runtime,
  /// even one running beside it, keeps its own. Raises std::logic_error on a thread that runs no
  /// runtime.
  static void SetPersistentDataPath(const std::filesystem::path& path);
  /// Names the current runtime's default data folder after `program` (GameLoop passes the name
  /// the program parsed its options with). Raises FileError for a name that is not one path
  /// element ("", ".", "..", a '/'), std::logic_error on a thread that runs no runtime.
  static void SetProgramName(const std::string& program);
  /// The name given to the current runtime, else the name the process was started by.
  static std::string ProgramName();
  /// The persistent data folder of the current runtime, created on first use: the path it was
  /// given, else `$XDG_DATA_HOME/<program>` (when absolute), else `$HOME/.local/share/<program>`,
  /// where <program> is ProgramName() — the default also for code that runs outside any runtime.
  /// Two programs therefore never share a folder unless told to.
  static std::filesystem::path PersistentDataPath();
  /// The default folder of ProgramName() from the environment, without creating it. Raises
  /// FileError when neither XDG_DATA_HOME (absolute) nor HOME is set.
  static std::filesystem::path DefaultPersistentDataPath();
  /// The same for the program named `program` (FileError for a name SetProgramName refuses).
  static std::filesystem::path DefaultPersistentDataPath(const std::string& program);

  /// The whole file as text; nullopt when it does not exist. Only regular files (symlinks to them
  /// included) of at most `limit` bytes are read, without ever blocking: anything else raises
  /// RefusedFileError. Other failures raise FileError.
  static std::optional<std::string> ReadAllText(const std::filesystem::path& path,
                                                std::size_t limit = DefaultReadLimit);
  /// The whole file as bytes, with the rules of ReadAllText.
  static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path,
                                                               std::size_t limit = DefaultReadLimit);
  static bool Exists(const std::filesystem::path& path);
  /// Removes a file (or empty folder); false when there was nothing to remove.
  static bool Delete(const std::filesystem::path& path);
  /// Creates the folder and its missing parents; an existing folder is fine.
  static void CreateDirectories(const std::filesystem::path& path);

  /// Replaces `path` with `text` so that after a crash or power loss the file holds either the old
  /// or the new content, never a mix or nothing: a temp file beside it is written, fsynced, renamed
  /// over the target, then the folder is fsynced. On failure the old file is left as it was, the
  /// temp file is removed and FileError is raised.
  static void WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);
  /// What a background write came to: empty when the file was replaced, else the reason it was not
  /// (the FileError's text).
  using WriteDone = std::function<void(const std::string& error)>;
  /// WriteAllTextAtomic without waiting for the disk: the same crash-safe replacement (temp file,
  /// fsync, rename, folder fsync) runs on the process's one writer thread, so a frame never waits
  /// for fsync. Writes of one path land in the order given; one still waiting when a newer one for
  /// the same path comes is dropped for it (the newer text is the whole file). Reading, checking,
  /// deleting or keeping aside a path, or writing it at once, first waits for its writes to land,
  /// so this process always sees what it wrote. The outcome reaches the current runtime at the
  /// start of a later frame (or in FlushWrites): a failure is counted like a failed
  /// WriteAllTextAtomic (the first tells the listener); then `done`, when given, is called on the
  /// runtime's thread (a failure without one is logged as a warning). Outside any runtime nobody is told. Writes still
  /// waiting when their runtime ends land before it is gone, and those of the whole process before
  /// it exits normally.
  static void WriteAllTextAtomicInBackground(const std::filesystem::path& path, std::string text, WriteDone done = {});
  /// Waits until every background write of the current runtime (outside any runtime: of the
  /// process) has landed and delivers their outcomes now. Loops call it when they stop.
  static void FlushWrites();
  /// Moves a damaged `path` (of any kind: a folder, a FIFO…) out of the way as "<path>.corrupt", or
  /// "<path>.corrupt.1", ".2"… when earlier copies exist, so a later damage never overwrites an
  /// earlier one. Returns the new path; raises FileError when it cannot be moved.
  static std::filesystem::path KeepAside(const std::filesystem::path& path);
  /// The temp files WriteAllTextAtomic left beside `path` (".<name>.tmp-<pid>-…") whose writer is
  /// gone — a process killed mid-write, or this one once its background writes of `path` have
  /// landed (they are waited for) — sorted by name; copies already kept aside (".corrupt") are not among them.
  static std::vector<std::filesystem::path> OrphanedTempFiles(const std::filesystem::path& path);
  /// Keeps the current content of the regular file `path` under the next free "<path>.corrupt…"
  /// name while `path` itself stays (a hard link, else a copy), so the file can then be replaced.
  /// Returns the copy's path; raises FileError.
  static std::filesystem::path KeepCopyAside(const std::filesystem::path& path);

  /// Makes sure `folder` can serve as the persistent data folder: creates it when missing, then
  /// checks that it is a folder and that a file can be created in it. Raises FileError naming the
  /// folder and the reason ("Not a directory", "File name too long", "Read-only file system"…).
  static void CheckWritableFolder(const std::filesystem::path& folder);

  /// Past a file-size limit (RLIMIT_FSIZE, `ulimit -f`) the kernel kills a writing process with
  /// SIGXFSZ. Every program calls this first thing: the signal is ignored, so such a write fails
  /// with EFBIG like a full disk, and the program says so and goes on.
  static void SurviveFileSizeLimit();
  /// Called once, with the reason, when a durable write (WriteAllTextAtomic, AppendText) of the
  /// current runtime first fails; a program tells its user there, once. Replaces the runtime's
  /// previous listener; an empty one removes it; it goes with the runtime. Later failures only
  /// count. Raises std::logic_error on a thread that runs no runtime. (A write outside any runtime
  /// is not counted: its caller alone gets the error.)
  static void SetFirstWriteFailureListener(std::function<void(const std::string& reason)> listener);
  /// Durable writes of the current runtime that failed so far, and the first one's reason.
  static std::size_t WriteFailureCount();
  static std::string FirstWriteFailure();
  /// A program's last word on them, while its loop still exists: the background writes are
  /// flushed; then when a durable write of the current runtime failed, prints one line, "<program>: the data folder
  /// took no write (<first reason>); what this run made is not kept", to stderr and returns true (the program then
  /// exits non-zero).
  static bool ReportFailedWrites(const char* program);

  /// Appends `text` to the end of `path`, creating it when missing (JSON-lines logs).
  static void AppendText(const std::filesystem::path& path, std::string_view text);

  /// An input stream on an existing file; raises FileError when it cannot be opened.
  static std::ifstream OpenRead(const std::filesystem::path& path, bool binary = false);
  /// An output stream that truncates or creates `path`; raises FileError when it cannot be opened.
  /// Not crash-safe: use WriteAllTextAtomic for files that must survive a crash whole.
  static std::ofstream OpenWrite(const std::filesystem::path& path, bool binary = false);
};

}  // namespace Engine
