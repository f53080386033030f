#pragma once
// The engine log: every line goes to the sinks of the current log (the running runtime's, else the
// calling thread's own), in the order they were added.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// The one log level of the whole system. Verbose, Warning and Error keep the numbers the
/// framework's logger has always given them (0, 1, 2); Normal, the engine's plain information
/// line, comes after them in number but sits between Verbose and Warning in severity: compare
/// levels with Severity (or IsBelow), never by their numbers.
enum class LogLevel { Verbose = 0, Warning = 1, Error = 2, Normal = 3 };

/// Verbose 0 < Normal 1 < Warning 2 < Error 3; an unknown value counts as an error (it is shown).
constexpr int Severity(LogLevel level) {
  switch (level) {
    case LogLevel::Verbose:
      return 0;
    case LogLevel::Normal:
      return 1;
    case LogLevel::Warning:
      return 2;
    case LogLevel::Error:
      return 3;
  }
  return 3;
}

/// True when `level` is less severe than `minimum` (a line at `level` is then dropped).
constexpr bool IsBelow(LogLevel level, LogLevel minimum) { return Severity(level) < Severity(minimum); }

/// "verbose", "normal", "warning", "error".
const char* LogLevelName(LogLevel level);
/// The level named `name` (the names above, any case); nullopt for any other text.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

/// One line of the log, exactly as the caller wrote it (rich-text colour markup included).
struct LogLine {
  LogLevel level;
  std::string text;
};

/// Receives every line written to the log.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

/// Writes to stderr. On a terminal, `<color=#RRGGBBAA>…</color>` becomes ANSI colour; elsewhere the
/// markup is stripped.
class ConsoleSink : public LogSink {
 public:
  /// Lines below `minimum` are not shown.
  explicit ConsoleSink(bool ansi, LogLevel minimum = LogLevel::Verbose);
  /// A console sink that uses colour when stderr is a terminal.
  static std::shared_ptr<ConsoleSink> ForStderr(LogLevel minimum = LogLevel::Verbose);
  void Write(const LogLine& line) override;
  /// The text as the console shows it (exposed for tests).
  static std::string Render(std::string_view text, bool ansi);

 private:
  bool _ansi;
  LogLevel _minimum;
};

/// Appends every line, markup stripped and warnings and errors marked as on the console, to a
/// file (its folder is created). A file that cannot be opened or written loses the lines, never
/// the program; `ok()` tells.
class FileSink : public LogSink {
 public:
  /// `truncate`: start the file afresh instead of appending. The fresh log is written beside the
  /// old one and takes its place with its first line written, so a disk that takes no write
  /// leaves the previous log whole.
  explicit FileSink(std::string path, bool truncate = true);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  void Write(const LogLine& line) override;
  bool ok() const { return _file != nullptr; }
  const std::string& path() const { return _path; }

 private:
  void Abandon();

  std::string _path;
  std::FILE* _file = nullptr;
  /// The fresh log beside _path, until its first line is written and it replaces the old one.
  std::string _fresh;
};

/// Keeps the lines in memory, raw markup included; tests read them.
class CaptureSink : public LogSink {
 public:
  void Write(const LogLine& line) override { lines.push_back(line); }
  /// True when some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  std::vector<LogLine> lines;
};

/// One log: the sinks its lines go to, in the order they were added, and the level below which
/// lines are dropped before any sink sees them (default: Normal). A line that finds no sink is not
/// lost when it matters: warnings and errors then go to stderr (markup stripped). Not thread-safe:
/// a log belongs to one runtime, or to one thread (see Log).
class LogSinks {
 public:
  LogSinks();
  ~LogSinks();
  LogSinks(const LogSinks&) = delete;
  LogSinks& operator=(const LogSinks&) = delete;

  void Write(LogLevel level, std::string_view text);
  void Add(std::shared_ptr<LogSink> sink);
  void Remove(const std::shared_ptr<LogSink>& sink);
  void SetMinimumLevel(LogLevel level) { _minimum = level; }
  LogLevel minimumLevel() const { return _minimum; }
  const std::vector<std::shared_ptr<LogSink>>& sinks() const { return _sinks; }
  /// The tags a program asked to see (--log-tags); empty: every tag. The lines of the engine carry
  /// no tag: the framework's logger starts its own tag filter from this list.
  void SetTagFilter(std::vector<std::string> tags) { _tagFilter = std::move(tags); }
  const std::vector<std::string>& tagFilter() const { return _tagFilter; }
  /// Reads as expired once this log is gone (a ScopedLogSink that outlives it then does nothing).
  std::weak_ptr<LogSinks*> lifetime() const { return _self; }

 private:
  std::vector<std::shared_ptr<LogSink>> _sinks;
  LogLevel _minimum = LogLevel::Normal;
  std::vector<std::string> _tagFilter;
  std::shared_ptr<LogSinks*> _self;
};

/// A runtime's log: a service of the runtime (Runtime::Service<RuntimeLog>()), made when the
/// runtime is first entered, starting with the sinks, the level and the tag filter of the entering thread's own
/// log (so a program may set its log up in main before it makes its loop). From then on it is the
/// runtime's alone: two runtimes side by side never write into each other's sinks.
class RuntimeLog : public LogSinks {
 public:
  RuntimeLog();
};

/// The engine log. Lines go to the current log of the calling thread: the log of the runtime that
/// thread runs (the one its innermost RuntimeScope entered), else the thread's own log — code
/// outside any runtime (a program's main before its loop, a helper thread) writes there, and with
/// no sink added its warnings and errors reach stderr. A helper thread therefore never touches a
/// runtime's sinks. AddSink, RemoveSink and the level change the current log only.
class Log {
 public:
  static void Verbose(std::string_view text) { Write(LogLevel::Verbose, text); }
  static void Info(std::string_view text) { Write(LogLevel::Normal, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  /// Lines below this level are dropped before they reach any sink. Default: Normal.
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();

  /// The calling thread's current log (see above).
  static LogSinks& Current();
  /// Makes `log` the calling thread's current log; nullptr: the thread's own. RuntimeScope calls
  /// it as it enters and leaves a runtime.
  static void SetCurrent(LogSinks* log);
};

/// Adds a sink to the current log for the lifetime of this object (tests, the headless simulation).
/// It leaves the log it joined, also when another log is current by then.
class ScopedLogSink {
 public:
  explicit ScopedLogSink(std::shared_ptr<LogSink> sink);
  ~ScopedLogSink();
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  std::shared_ptr<LogSink> _sink;
  std::weak_ptr<LogSinks*> _log;
};

}  // namespace Engine
