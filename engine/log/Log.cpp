#include "engine/log/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace Engine {
namespace {

struct LogState {
  std::vector<std::shared_ptr<LogSink>> sinks;
  LogLevel minimum = LogLevel::Normal;
};

LogState& State() {
  static LogState state;
  return state;
}

// "#RRGGBB" or "#RRGGBBAA" → 24-bit ANSI foreground escape; empty when the colour is unreadable.
std::string AnsiColour(std::string_view hex) {
  if (hex.size() < 7 || hex[0] != '#') return {};
  auto channel = [&](size_t at) { return std::stoi(std::string(hex.substr(at, 2)), nullptr, 16); };
  for (size_t i = 1; i < 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return {};
  }
  return "\x1b[38;2;" + std::to_string(channel(1)) + ";" + std::to_string(channel(3)) + ";" +
         std::to_string(channel(5)) + "m";
}

const char* LevelPrefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

}  // namespace

ConsoleSink::ConsoleSink(bool ansi, LogLevel minimum) : _ansi(ansi), _minimum(minimum) {}

std::shared_ptr<ConsoleSink> ConsoleSink::ForStderr(LogLevel minimum) {
  return std::make_shared<ConsoleSink>(isatty(STDERR_FILENO) == 1, minimum);
}

std::string ConsoleSink::Render(std::string_view text, bool ansi) {
  static constexpr std::string_view kOpen = "<color=";
  static constexpr std::string_view kClose = "</color>";
  std::string out;
  out.reserve(text.size());
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, kOpen.size(), kOpen) == 0) {
      size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        if (ansi) out += AnsiColour(text.substr(i + kOpen.size(), end - i - kOpen.size()));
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
  if (line.level < _minimum) return;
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

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  if (level < state.minimum) return;
  LogLine line{level, std::string(text)};
  // A sink may remove itself while writing: walk a copy.
  auto sinks = state.sinks;
  for (auto& sink : sinks) sink->Write(line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) { State().sinks.push_back(std::move(sink)); }

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = State().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }

}  // namespace Engine
