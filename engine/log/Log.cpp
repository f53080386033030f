#include "engine/log/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace Engine {
namespace {

// The log of the runtime this thread runs, set by RuntimeScope; null outside any runtime.
thread_local LogSinks* tCurrent = nullptr;
// Set once the thread's own log is destroyed (the thread is ending; for the main thread, exit()
// has begun): static destructors that still log then write to stderr directly.
thread_local bool tOwnGone = false;

struct OwnLog {
  LogSinks log;
  ~OwnLog() { tOwnGone = true; }
};

// The calling thread's own log, or null once it is gone.
LogSinks* OwnLogOfThisThread() {
  if (tOwnGone) return nullptr;
  thread_local OwnLog own;
  return &own.log;
}

LogSinks* CurrentLog() { return tCurrent ? tCurrent : OwnLogOfThisThread(); }

void WriteToStderr(const LogLine& line);

// "#RRGGBB" or "#RRGGBBAA" → 24-bit ANSI foreground escape; empty when the colour is unreadable.
std::string AnsiColour(std::string_view hex) {
  if (hex.size() < 7 || hex[0] != '#') return {};
  auto channel = [&](size_t at) { return std::stoi(std::string(hex.substr(at, 2)), nullptr, 16); };
  // Must run before channel is called, since std::stoi throws on text that is not a number.
  // "#FF8000" passes and gives 255;128;0; alpha digits are ignored.
  for (size_t i = 1; i < 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return {};
  }
  return "\x1b[38;2;" + std::to_string(channel(1)) + ";" + std::to_string(channel(3)) + ";" +
         std::to_string(channel(5)) + "m";
}

const char* LevelPrefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    default:
      return "";
  }
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Verbose:
      return "verbose";
    case LogLevel::Normal:
      return "normal";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "error";
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (LogLevel level : {LogLevel::Verbose, LogLevel::Normal, LogLevel::Warning, LogLevel::Error})
    if (lower == LogLevelName(level)) return level;
  return std::nullopt;
}

ConsoleSink::ConsoleSink(bool ansi, LogLevel minimum) : _ansi(ansi), _minimum(minimum) {}

std::shared_ptr<ConsoleSink> ConsoleSink::ForStderr(LogLevel minimum) {
  // Escapes are written only when stderr is a terminal, so redirected output stays plain.
  return std::make_shared<ConsoleSink>(isatty(STDERR_FILENO) == 1, minimum);
}

std::string ConsoleSink::Render(std::string_view text, bool ansi) {
  static constexpr std::string_view kOpen = "<color=";
  static constexpr std::string_view kClose = "</color>";
  std::string out;
  out.reserve(text.size());
  // Counts open colour tags, so a closing tag with no opening one is kept as ordinary text. An
  // opening tag without '>' is kept too.
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, kOpen.size(), kOpen) == 0) {
      size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        if (ansi) out += AnsiColour(text.substr(i + kOpen.size(), end - i - kOpen.size()));
        // Counted even when the colour was unreadable, so that the matching closing tag is still
        // removed.
        ++depth;
        i = end + 1;
        continue;
      }
    }
    if (depth > 0 && text.compare(i, kClose.size(), kClose) == 0) {
      if (ansi) out += "\x1b[0m";
      --depth;
      i += kClose.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

void ConsoleSink::Write(const LogLine& line) {
  if (IsBelow(line.level, _minimum)) return;
  std::string text = Render(line.text, _ansi);
  std::fprintf(stderr, "%s%s\n", LevelPrefix(line.level), text.c_str());
}

FileSink::FileSink(std::string path, bool truncate) : _path(std::move(path)) {
  std::error_code ignored;
  const std::filesystem::path target(_path);
  const std::filesystem::path parent = target.parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  if (!truncate) {
    _file = std::fopen(_path.c_str(), "a");
    return;
  }
  // Opening the log itself with "w" would empty it before a single line is known to fit.
  _fresh = (parent / ("." + target.filename().string() + ".new-" + std::to_string(::getpid()))).string();
  _file = std::fopen(_fresh.c_str(), "w");
  if (!_file) _fresh.clear();
}

FileSink::~FileSink() {
  if (!_file) return;
  std::fclose(_file);
  // A run that logged nothing still starts the log afresh.
  if (!_fresh.empty() && std::rename(_fresh.c_str(), _path.c_str()) != 0) std::remove(_fresh.c_str());
}

void FileSink::Abandon() {
  std::fclose(_file);
  _file = nullptr;
  if (!_fresh.empty()) std::remove(_fresh.c_str());
  _fresh.clear();
}

void FileSink::Write(const LogLine& line) {
  if (!_file) return;
  const std::string text = ConsoleSink::Render(line.text, false);
  // A full disk loses log lines, never the game, nor the log already there.
  if (std::fprintf(_file, "%s%s\n", LevelPrefix(line.level), text.c_str()) < 0 || std::fflush(_file) != 0) {
    Abandon();
    return;
  }
  if (_fresh.empty()) return;
  if (std::rename(_fresh.c_str(), _path.c_str()) != 0) {
    Abandon();
    return;
  }
  _fresh.clear();
}

bool CaptureSink::Contains(std::string_view fragment) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

namespace {

// Where a line with no sink to take it goes: only warnings and errors, as plain text. It keeps no
// state, so any thread may call it.
void WriteToStderr(const LogLine& line) {
  if (IsBelow(line.level, LogLevel::Warning)) return;
  const std::string text = ConsoleSink::Render(line.text, false);
  std::fprintf(stderr, "%s%s\n", LevelPrefix(line.level), text.c_str());
}

}  // namespace

LogSinks::LogSinks() : _self(std::make_shared<LogSinks*>(this)) {}

LogSinks::~LogSinks() {
  if (tCurrent == this) tCurrent = nullptr;
}

void LogSinks::Write(LogLevel level, std::string_view text) {
  if (IsBelow(level, _minimum)) return;
  LogLine line{level, std::string(text)};
  if (_sinks.empty()) {
    WriteToStderr(line);
    return;
  }
  // A sink may remove itself while writing: walk a copy.
  auto sinks = _sinks;
  for (auto& sink : sinks) sink->Write(line);
}

void LogSinks::Add(std::shared_ptr<LogSink> sink) { _sinks.push_back(std::move(sink)); }

void LogSinks::Remove(const std::shared_ptr<LogSink>& sink) {
  _sinks.erase(std::remove(_sinks.begin(), _sinks.end(), sink), _sinks.end());
}

RuntimeLog::RuntimeLog() {
  if (const LogSinks* own = OwnLogOfThisThread()) {
    for (const auto& sink : own->sinks()) Add(sink);
    SetMinimumLevel(own->minimumLevel());
    SetTagFilter(own->tagFilter());
  }
}

void Log::Write(LogLevel level, std::string_view text) {
  if (LogSinks* log = CurrentLog())
    log->Write(level, text);
  else
    WriteToStderr(LogLine{level, std::string(text)});
}

LogSinks& Log::Current() {
  if (LogSinks* log = CurrentLog()) return *log;
  // Past the thread's end only static destructors run: they get a log of their own, never freed.
  static LogSinks* const late = new LogSinks();
  return *late;
}

void Log::SetCurrent(LogSinks* log) { tCurrent = log; }

void Log::AddSink(std::shared_ptr<LogSink> sink) { Current().Add(std::move(sink)); }
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) { Current().Remove(sink); }
void Log::SetMinimumLevel(LogLevel level) { Current().SetMinimumLevel(level); }
LogLevel Log::MinimumLevel() { return Current().minimumLevel(); }

ScopedLogSink::ScopedLogSink(std::shared_ptr<LogSink> sink) : _sink(std::move(sink)) {
  LogSinks& log = Log::Current();
  log.Add(_sink);
  _log = log.lifetime();
}

ScopedLogSink::~ScopedLogSink() {
  if (auto log = _log.lock()) (*log)->Remove(_sink);
}

}  // namespace Engine
