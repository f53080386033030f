#pragma once
// The engine log: every line goes to the registered sinks, in registration order.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Verbose, Normal, Warning, Error };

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

/// The process-wide engine log. Not thread-safe: the engine runs on one thread.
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
};

/// Adds a sink for the lifetime of this object (tests, the headless simulation).
class ScopedLogSink {
 public:
  explicit ScopedLogSink(std::shared_ptr<LogSink> sink) : _sink(std::move(sink)) { Log::AddSink(_sink); }
  ~ScopedLogSink() { Log::RemoveSink(_sink); }
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  std::shared_ptr<LogSink> _sink;
};

}  // namespace Engine
