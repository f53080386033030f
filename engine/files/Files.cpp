#include "engine/files/Files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// A runtime's data folder, when it was given one (--data-dir, a simulation's folder), and the
// name of the program it runs, which names the default folder.
struct DataFolder {
  std::optional<fs::path> path;
  std::optional<std::string> program;
};

// A name that is one path element of its own: no folder separator, not "." or "..".
void CheckProgramName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    throw FileError("\"" + std::string(name) + "\" cannot name a data folder: give the program a name without '/'");
}

[[noreturn]] void Fail(std::string_view action, const fs::path& path, int error) {
  std::string message(action);
  message += " \"";
  message += path.string();
  message += "\": ";
  message += std::strerror(error);
  throw FileError(message);
}

// Closes on scope exit unless released; keeps every early return from leaking a descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : _fd(fd) {}
  ~Descriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return _fd; }
  /// Closes now and reports close's own error (0 when fine): a failed close can mean lost data.
  int Close() {
    const int fd = _fd;
    // Cleared before closing, so the destructor cannot close the number again; Linux frees a
    // descriptor even when close reports an error, and by then the number may belong to another
    // file.
    _fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int _fd;
};

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // write may take fewer bytes than asked; the loop goes on with the rest, so 10 bytes taken as
    // 6 and 4 need two passes.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

[[noreturn]] void Refuse(const fs::path& path, const std::string& why) {
  throw RefusedFileError("refusing to read \"" + path.string() + "\": " + why);
}

void CheckReadable(const fs::path& path, const struct stat& info, std::size_t limit) {
  if (!S_ISREG(info.st_mode)) Refuse(path, std::string(KindOf(info.st_mode)) + ", not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > limit)
    Refuse(path, std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) + " allowed");
}

// A missing path, including one whose parent is not a folder, gives nullopt; other failures throw.
// Type and size are checked on the path and again on the open descriptor, and the byte count once
// more while reading.
template <typename Container>
std::optional<Container> ReadAll(const fs::path& path, std::size_t limit) {
  // stat first, so a FIFO or a device is never even opened (opening a FIFO blocks until a writer
  // comes); O_NONBLOCK and fstat cover a swap between the two calls.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail("cannot open", path, errno);
  }
  CheckReadable(path, info, limit);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail("cannot open", path, errno);
  }
  Descriptor file(fd);
  if (::fstat(file.Get(), &info) != 0) Fail("cannot read", path, errno);
  CheckReadable(path, info, limit);
  Container data;
  data.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path, errno);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (data.size() + static_cast<std::size_t>(n) > limit)
      Refuse(path, "more than the " + std::to_string(limit) + " bytes allowed");
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

// The first of "<path>.corrupt", "<path>.corrupt.1", … that does not exist yet.
fs::path FreeAsideName(const fs::path& path, int& n) {
  // n is the caller's counter, so a caller that loses a race for a name resumes after it. With
  // .corrupt and .corrupt.1 taken, n stops at 2 and the result ends in .corrupt.2. lstat counts a
  // dangling link as taken.
  for (;; ++n) {
    fs::path aside = path;
    aside += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
    struct stat info {};
    if (::lstat(aside.c_str(), &info) != 0 && errno == ENOENT) return aside;
  }
}

// The pid in a temp file name of `target`, or none for any other name.
std::optional<pid_t> TempWriterPid(const std::string& entry, const fs::path& target) {
  // Must match what TempName() writes: for target save.json, ".save.json.tmp-412-0-77" gives 412.
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (entry.find(".corrupt") != std::string::npos) return std::nullopt;
  const char* begin = entry.data() + prefix.size();
  const char* end = entry.data() + entry.size();
  pid_t pid = 0;
  const auto result = std::from_chars(begin, end, pid);
  if (result.ec != std::errc() || result.ptr == begin || result.ptr == end || *result.ptr != '-') return std::nullopt;
  return pid;
}

// The durable writes of a runtime that failed, and who is told of the first.
struct WriteFailures {
  std::size_t count = 0;
  std::string first;
  std::function<void(const std::string&)> listener;
};

Runtime& RuntimeFor(const char* what) {
  Runtime* runtime = Runtime::TryCurrent();
  if (!runtime)
    throw std::logic_error(std::string(what) + ": no runtime runs on this thread (the setting belongs to one)");
  return *runtime;
}

// Counts a failed durable write on the current runtime, tells its listener about the first, and
// passes the error on. A write outside any runtime (a helper thread) is not counted: its caller
// gets the error and nobody else is to be told.
void CountFailure(Runtime& runtime, const std::string& reason) {
  WriteFailures& failures = runtime.Service<WriteFailures>();
  if (failures.count++ == 0) {
    failures.first = reason;
    if (failures.listener) failures.listener(failures.first);
  }
}

template <typename Write>
void Counted(Write&& write) {
  try {
    write();
  } catch (const FileError& error) {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) throw;
    CountFailure(*runtime, error.what());
    throw;
  }
}

// Waits until the background writes of `path` have landed (the writer thread, below).
void WaitForWrites(const fs::path& path);

// The pid lets OrphanedTempFiles() tell whose file it is, the counter separates names within this
// process, and the random part makes a clash with a leftover from an earlier process of the same
// pid unlikely.
std::string TempName(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  static std::mt19937_64 random{std::random_device{}()};
  std::string name = ".";
  name += target.filename().string();
  name += ".tmp-";
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter++);
  name += '-';
  name += std::to_string(random() & 0xFFFFFF);
  return name;
}

}  // namespace

void Files::SetPersistentDataPath(const fs::path& path) {
  RuntimeFor("Files::SetPersistentDataPath").Service<DataFolder>().path = path;
}

void Files::SetProgramName(const std::string& program) {
  CheckProgramName(program);
  RuntimeFor("Files::SetProgramName").Service<DataFolder>().program = program;
}

std::string Files::ProgramName() {
  const Runtime* runtime = Runtime::TryCurrent();
  const DataFolder* given = runtime ? runtime->FindService<DataFolder>() : nullptr;
  if (given && given->program) return *given->program;
  // The name the process was started by, as the C library keeps it (no folder part).
  return program_invocation_short_name;
}

fs::path Files::DefaultPersistentDataPath() { return DefaultPersistentDataPath(ProgramName()); }

fs::path Files::DefaultPersistentDataPath(const std::string& program) {
  CheckProgramName(program);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base-directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / program;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / program;
  throw FileError("no persistent data folder: HOME is not set (pass --data-dir)");
}

fs::path Files::PersistentDataPath() {
  const Runtime* runtime = Runtime::TryCurrent();
  const DataFolder* given = runtime ? runtime->FindService<DataFolder>() : nullptr;
  const fs::path path = given && given->path ? *given->path : DefaultPersistentDataPath();
  CreateDirectories(path);
  return path;
}

std::optional<std::string> Files::ReadAllText(const fs::path& path, std::size_t limit) {
  WaitForWrites(path);
  return ReadAll<std::string>(path, limit);
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const fs::path& path, std::size_t limit) {
  WaitForWrites(path);
  return ReadAll<std::vector<std::uint8_t>>(path, limit);
}

fs::path Files::KeepAside(const fs::path& path) {
  WaitForWrites(path);
  for (int n = 0;; ++n) {
    const fs::path aside = FreeAsideName(path, n);
    // RENAME_NOREPLACE: a copy made between the check and the move is never overwritten.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without the flag
      if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    }
    throw FileError("cannot keep aside \"" + path.string() + "\" as \"" + aside.string() +
                    "\": " + std::strerror(errno));
  }
}

fs::path Files::KeepCopyAside(const fs::path& path) {
  WaitForWrites(path);
  for (int n = 0;; ++n) {
    const fs::path aside = FreeAsideName(path, n);
    if (::link(path.c_str(), aside.c_str()) == 0) return aside;
    if (errno == EEXIST) continue;
    std::error_code error;
    if (fs::copy_file(path, aside, fs::copy_options::none, error)) return aside;
    if (error == std::errc::file_exists) continue;
    throw FileError("cannot keep a copy of \"" + path.string() + "\" as \"" + aside.string() +
                    "\": " + error.message());
  }
}

void Files::CheckWritableFolder(const fs::path& folder) {
  CreateDirectories(folder);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) Fail("cannot use folder", folder, errno);
  if (!S_ISDIR(info.st_mode)) Fail("cannot use folder", folder, ENOTDIR);
  // Permission bits do not stop root; only creating a file shows that the folder takes one.
  const fs::path probe = folder / TempName(folder / "write-check");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot create files in folder", folder, errno);
  ::close(fd);
  ::unlink(probe.c_str());
}

bool Files::Exists(const fs::path& path) {
  WaitForWrites(path);
  std::error_code error;
  return fs::exists(path, error);
}

bool Files::Delete(const fs::path& path) {
  WaitForWrites(path);
  std::error_code error;
  const bool removed = fs::remove(path, error);
  if (error) Fail("cannot delete", path, error.value());
  return removed;
}

void Files::CreateDirectories(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) Fail("cannot create folder", path, error.value());
}

void Files::SurviveFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

void Files::SetFirstWriteFailureListener(std::function<void(const std::string&)> listener) {
  RuntimeFor("Files::SetFirstWriteFailureListener").Service<WriteFailures>().listener = std::move(listener);
}

namespace {

const WriteFailures* CurrentFailures() {
  const Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindService<WriteFailures>() : nullptr;
}

}  // namespace

std::size_t Files::WriteFailureCount() {
  const WriteFailures* failures = CurrentFailures();
  return failures ? failures->count : 0;
}

std::string Files::FirstWriteFailure() {
  const WriteFailures* failures = CurrentFailures();
  return failures ? failures->first : std::string();
}

bool Files::ReportFailedWrites(const char* program) {
  FlushWrites();
  const WriteFailures* failures = CurrentFailures();
  if (!failures || failures->count == 0) return false;
  std::fprintf(stderr, "%s: the data folder took no write (%s); what this run made is not kept\n", program,
               failures->first.c_str());
  return true;
}

namespace {

void WriteAtomic(const fs::path& path, std::string_view text) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / TempName(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) Fail("cannot create", temp, errno);
  }
  if (fd < 0) Fail("cannot create", temp, EEXIST);

  Descriptor file(fd);
  auto abandon = [&](std::string_view action, const fs::path& where, int error) {
    if (file.Get() >= 0) file.Close();
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
      Log::Warning("Files: could not remove temp file \"" + temp.string() + "\": " + std::strerror(errno));
    }
    Fail(action, where, error);
  };

  // A replaced file keeps its permissions rather than taking the umask's.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (::fchmod(file.Get(), existing.st_mode & 07777) != 0) abandon("cannot set mode of", temp, errno);
  }
  if (const int error = WriteAll(file.Get(), text)) abandon("cannot write", temp, error);
  if (::fsync(file.Get()) != 0) abandon("cannot sync", temp, errno);
  if (const int error = file.Close()) abandon("cannot close", temp, error);
  if (::rename(temp.c_str(), path.c_str()) != 0) abandon("cannot replace", path, errno);

  // Without this the rename itself may not survive a power loss.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) Fail("cannot open folder", folder, errno);
  Descriptor dir(dirFd);
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) Fail("cannot sync folder", folder, errno);
}

// ---- the writer thread ---------------------------------------------------------------------------

// Where the outcomes of one runtime's background writes wait for its next frame. Guarded by the
// writer's mutex.
struct Mailbox {
  struct Outcome {
    std::string error;
    std::vector<Files::WriteDone> done;
  };
  std::vector<Outcome> finished;
  std::size_t outstanding = 0;  // queued or being written
};

// The process's one writer thread and its queue: one mutex guards the queue and every mailbox, so
// that a fork (tests fork writers to kill them) can take it whole and the child starts clean.
class Writer {
 public:
  static Writer& Instance() {
    // Never destroyed: the thread may still wait on it while the process exits; the exit handler
    // lets every queued write land first.
    static Writer* const writer = new Writer;
    return *writer;
  }

  void Queue(const fs::path& path, std::string text, const std::shared_ptr<Mailbox>& mailbox, Files::WriteDone done) {
    std::unique_lock lock(_mutex);
    StartLocked();
    for (Job& job : _jobs)
      if (!job.running && job.path == path && job.mailbox == mailbox) {
        job.text = std::move(text);  // the newer text is the whole file
        job.done.push_back(std::move(done));
        return;
      }
    Job& job = _jobs.emplace_back();
    job.path = path;
    job.text = std::move(text);
    job.mailbox = mailbox;
    job.done.push_back(std::move(done));
    if (mailbox) ++mailbox->outstanding;
    _pending.fetch_add(1);
    _wake.notify_all();
  }

  /// Waits until no write of `path` is queued or under way.
  void WaitForPath(const fs::path& path) {
    if (_pending.load() == 0) return;
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [&] {
      return std::none_of(_jobs.begin(), _jobs.end(), [&](const Job& job) { return job.path == path; });
    });
  }

  /// Waits until every write of `mailbox` (or, when null, of the process) has landed, then hands
  /// over the outcomes that wait in it.
  std::vector<Mailbox::Outcome> Drain(const std::shared_ptr<Mailbox>& mailbox) {
    std::unique_lock lock(_mutex);
    if (!mailbox) {
      _wake.wait(lock, [&] { return _jobs.empty(); });
      return {};
    }
    _wake.wait(lock, [&] { return mailbox->outstanding == 0; });
    return std::exchange(mailbox->finished, {});
  }

  /// The outcomes waiting in `mailbox`, without waiting for any write.
  std::vector<Mailbox::Outcome> Take(Mailbox& mailbox) {
    std::lock_guard lock(_mutex);
    return std::exchange(mailbox.finished, {});
  }

 private:
  struct Job {
    fs::path path;
    std::string text;
    std::shared_ptr<Mailbox> mailbox;
    std::vector<Files::WriteDone> done;
    bool running = false;
  };

  Writer() {
    pthread_atfork([] { Instance()._mutex.lock(); }, [] { Instance()._mutex.unlock(); },
                   [] { Instance().AfterForkInChild(); });
    std::atexit([] { Instance().Drain(nullptr); });
  }

  void StartLocked() {
    if (_started) return;
    _started = true;
    std::thread([this] { Run(); }).detach();
  }

  void Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [&] { return !_jobs.empty() && !_jobs.front().running; });
      Job& job = _jobs.front();
      job.running = true;
      const fs::path path = job.path;
      const std::string text = std::move(job.text);
      lock.unlock();
      std::string error;
      try {
        WriteAtomic(path, text);
      } catch (const FileError& failure) {
        error = failure.what();
      } catch (const std::exception& failure) {
        error = "cannot write \"" + path.string() + "\": " + failure.what();
      }
      lock.lock();
      Job done = std::move(_jobs.front());
      _jobs.pop_front();
      if (done.mailbox) {
        done.mailbox->finished.push_back({std::move(error), std::move(done.done)});
        --done.mailbox->outstanding;
      }
      _pending.fetch_sub(1);
      _wake.notify_all();
    }
  }

  // The child of a fork has no writer thread: the parent's queue is the parent's to write.
  void AfterForkInChild() {
    for (Job& job : _jobs)
      if (job.mailbox) --job.mailbox->outstanding;
    _pending.fetch_sub(_jobs.size());
    _jobs.clear();
    _started = false;
    _mutex.unlock();
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;  // in the order given; the front one may be under way
  std::atomic<std::size_t> _pending{0};
  bool _started = false;
};

// A runtime's side of the background writes: its mailbox, emptied at the start of each frame.
struct BackgroundWrites {
  explicit BackgroundWrites(Runtime& runtime)
      : mailbox(std::make_shared<Mailbox>()), frame(runtime.AddSystem(FrameSystem::FileWrites, [this, &runtime] {
          Deliver(runtime, Writer::Instance().Take(*mailbox));
        })) {}
  ~BackgroundWrites() {
    // The runtime is going: its writes land first; their listeners may be gone, the count is not.
    std::vector<Mailbox::Outcome> outcomes = Writer::Instance().Drain(mailbox);
    for (const Mailbox::Outcome& outcome : outcomes)
      if (!outcome.error.empty()) Log::Warning("Files: a background write failed: " + outcome.error);
  }

  static void Deliver(Runtime& runtime, std::vector<Mailbox::Outcome> outcomes) {
    for (Mailbox::Outcome& outcome : outcomes) {
      if (!outcome.error.empty()) {
        // A writer that asked to hear of it logs it its own way.
        if (std::none_of(outcome.done.begin(), outcome.done.end(), [](const auto& done) { return bool(done); }))
          Log::Warning("Files: a background write failed: " + outcome.error);
        CountFailure(runtime, outcome.error);
      }
      for (const Files::WriteDone& done : outcome.done)
        if (done) done(outcome.error);
    }
  }

  std::shared_ptr<Mailbox> mailbox;
  ScopedConnection frame;
};

void WaitForWrites(const fs::path& path) { Writer::Instance().WaitForPath(path); }

void Append(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot open", path, errno);
  Descriptor file(fd);
  if (const int error = WriteAll(file.Get(), text)) Fail("cannot append to", path, error);
  if (const int error = file.Close()) Fail("cannot close", path, error);
}

}  // namespace

void Files::WriteAllTextAtomic(const fs::path& path, std::string_view text) {
  WaitForWrites(path);
  Counted([&] { WriteAtomic(path, text); });
}

void Files::WriteAllTextAtomicInBackground(const fs::path& path, std::string text, WriteDone done) {
  Runtime* runtime = Runtime::TryCurrent();
  std::shared_ptr<Mailbox> mailbox = runtime ? runtime->Service<BackgroundWrites>().mailbox : nullptr;
  Writer::Instance().Queue(path, std::move(text), mailbox, std::move(done));
}

void Files::FlushWrites() {
  Runtime* runtime = Runtime::TryCurrent();
  BackgroundWrites* writes = runtime ? runtime->FindService<BackgroundWrites>() : nullptr;
  if (!writes) {
    if (!runtime) Writer::Instance().Drain(nullptr);
    return;
  }
  BackgroundWrites::Deliver(*runtime, Writer::Instance().Drain(writes->mailbox));
}

void Files::AppendText(const fs::path& path, std::string_view text) {
  Counted([&] { Append(path, text); });
}

std::ifstream Files::OpenRead(const fs::path& path, bool binary) {
  std::ifstream stream(path, binary ? std::ios::in | std::ios::binary : std::ios::in);
  if (!stream) Fail("cannot open", path, errno ? errno : EIO);
  return stream;
}

std::ofstream Files::OpenWrite(const fs::path& path, bool binary) {
  // Opening empties an existing file at once, unlike WriteAllTextAtomic(), which keeps the old
  // content until the rename.
  const auto mode = std::ios::out | std::ios::trunc;
  std::ofstream stream(path, binary ? mode | std::ios::binary : mode);
  if (!stream) Fail("cannot open", path, errno ? errno : EIO);
  return stream;
}

std::vector<fs::path> Files::OrphanedTempFiles(const fs::path& path) {
  // This process's own temp files of `path` are orphans only once its writes of it have landed.
  WaitForWrites(path);
  std::vector<fs::path> orphans;
  std::error_code error;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const auto pid = TempWriterPid(it->path().filename().string(), path);
    if (pid && (*pid == ::getpid() || (::kill(*pid, 0) != 0 && errno == ESRCH))) orphans.push_back(it->path());
  }
  std::sort(orphans.begin(), orphans.end());
  return orphans;
}

}  // namespace Engine
