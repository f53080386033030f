/*
 * Writes and reads recordings as text: a header line, one line per frame and an end line with the
 * final state and a check over the bytes before it. RecordingWriter produces the text as the run
 * goes, Recording::Write produces it from memory, and both use the same line functions so that
 * their formats agree. Recording::Read takes the lines in that order and throws RecordingError at
 * the first thing that does not fit. A frame line leaves out a screen that has not changed, so
 * frames must be written and read in sequence. A file without its end line is accepted and marked
 * as cut short.
 */
#include "game/app/Recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/files/Files.h"
#include "game/app/StateHash.h"

namespace {

// The header's first word. Read uses it to tell a recording from other files, and the temp file
// cleanup uses it to recognise its own.
constexpr const char* kMagic = "monster-run-recording";
constexpr double kLongestFrame = 3600;

// Two lowercase digits per byte, so "A" becomes "41". The loop variable is unsigned because a
// negative char would index before the digits.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Reverses Hex, pair by pair. An odd length or a pair that is not fully hex, such as "4g", gives
// nullopt; an empty text gives an empty string, which is a valid result.
std::optional<std::string> Unhex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (ec != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    out += static_cast<char>(value);
  }
  return out;
}

// Absent text is written as "-" and empty text as nothing, so a missing save and an empty one stay
// distinct when OptionalText reads them back.
std::string OptionalHex(const std::optional<std::string>& text) { return text ? Hex(*text) : "-"; }

// A real written so that reading it back gives the very same bits.
std::string Exact(double v) {
  // %a writes the binary fraction and exponent in hex, so no decimal rounding takes place: 0.5
  // becomes 0x1p-1. strtod reads this form.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", v);
  return buffer;
}

// Escapes every byte that could be taken for a separator in the header, such as a space, comma,
// colon, equals sign or line end, and the percent sign itself. "a b" becomes "a%20b"; Read undoes
// it.
std::string SafeName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the terminator.
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02x", c);
      out += buffer;
    }
  }
  return out;
}

// `text` as a message may show it: a byte that is not printable ASCII (a control, an escape, part of
// a binary file) as \xNN.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buffer[5];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    }
  }
  return out;
}

// Keeps empty pieces, so "a,,b" gives three parts and an empty text gives one empty part; the
// result always holds at least one. The parts are views into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Reading one file: every refusal names the file and, past the header, the line.
class Reader {
 public:
  explicit Reader(const std::string& name) : _name(name) {}
  [[noreturn]] void Fail(const std::string& what) const {
    throw RecordingError(_name + (_line ? ": line " + std::to_string(_line) : std::string()) + ": " + what);
  }
  void SetLine(std::size_t line) { _line = line; }

  // Exactly 16 digits are required, leading zeros included, so a hash that lost a digit is refused
  // instead of being read as a smaller number.
  std::uint64_t Hash(std::string_view text, const char* what) const {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.size() != 16 || ec != std::errc() || end != text.data() + text.size())
      Fail(std::string(what) + ": expected 16 hex digits, got \"" + std::string(text) + "\"");
    return value;
  }
  // Refuses what from_chars would leave over, so "12x" is an error, and so are an empty text, a
  // leading plus or space, a value too large for T and a minus sign when T is unsigned.
  template <typename T>
  T Whole(std::string_view text, const char* what) const {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      Fail(std::string(what) + ": expected a whole number, got \"" + std::string(text) + "\"");
    return value;
  }
  double Real(std::string_view text, const char* what) const {
    // A view into the file has no terminator, and strtod would read on into the next field, so it
    // gets a copy of its own.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Infinity and NaN are valid to strtod but are refused here, so the range tests made later
    // work on ordinary numbers.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value))
      Fail(std::string(what) + ": expected a number, got \"" + copy + "\"");
    return value;
  }
  std::optional<std::string> OptionalText(std::string_view text, const char* what) const {
    if (text == "-") return std::nullopt;
    auto bytes = Unhex(text);
    if (!bytes) Fail(std::string(what) + ": expected hex digits or -");
    return bytes;
  }
  // "key=value" fields of a line, each once; the keys in `allowed` only.
  std::map<std::string, std::string_view> Fields(const std::vector<std::string_view>& words, std::size_t from,
                                                 std::initializer_list<const char*> allowed) const {
    // The values are views into the file's text, not copies. Only the first equals sign splits a
    // word; any later one belongs to the value.
    std::map<std::string, std::string_view> fields;
    for (std::size_t i = from; i < words.size(); ++i) {
      const std::size_t eq = words[i].find('=');
      if (eq == std::string_view::npos) Fail("expected key=value, got \"" + std::string(words[i]) + "\"");
      const std::string key(words[i].substr(0, eq));
      if (std::find_if(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; }) == allowed.end())
        Fail("unknown field \"" + key + "\"");
      // emplace does not replace an existing key, so a repeated field is reported instead of one
      // of the two quietly winning.
      if (!fields.emplace(key, words[i].substr(eq + 1)).second) Fail("field \"" + key + "\" given twice");
    }
    return fields;
  }
  // A field written as "key=" counts as present with an empty value; it is left to the value's own
  // parser to refuse that.
  std::string_view Need(const std::map<std::string, std::string_view>& fields, const char* key) const {
    auto it = fields.find(key);
    if (it == fields.end()) Fail(std::string("missing field \"") + key + "\"");
    return it->second;
  }

 private:
  std::string _name;
  std::size_t _line = 0;
};

// The set is ordered, so the same keys give the same text whatever order they were pressed in.
std::string Keys(const std::set<Engine::KeyCode>& keys) {
  std::string out;
  for (Engine::KeyCode key : keys) out += (out.empty() ? "" : ",") + std::to_string(static_cast<int>(key));
  return out;
}

// An empty list is refused, because Split gives one empty part and Whole does not accept it.
// FrameLine leaves the field out when there are no keys.
std::set<Engine::KeyCode> ReadKeys(const Reader& reader, std::string_view text) {
  std::set<Engine::KeyCode> keys;
  for (std::string_view key : Split(text, ','))
    keys.insert(static_cast<Engine::KeyCode>(reader.Whole<int>(key, "key")));
  return keys;
}

// Writes the frame length, pointer flags and position, then the optional fields that have
// something to say. The flags are bits: down 1, held 2, up 4, so a pointer pressed and held in the
// same frame is 3. Pass the frame written just before this one, or null for the first.
std::string FrameLine(const RecordedFrame& frame, const RecordedFrame* previous) {
  const Engine::InputFrame& in = frame.input;
  std::string line = Exact(frame.delta) + " " +
                     std::to_string((in.down ? 1 : 0) | (in.held ? 2 : 0) | (in.up ? 4 : 0)) + " " +
                     Exact(in.position.x) + " " + Exact(in.position.y);
  // The screen is written for the first frame and whenever it changes, which spares repeating it
  // on each line. ReadFrame fills the gaps from the frame before.
  if (!previous || previous->screenWidth != frame.screenWidth || previous->screenHeight != frame.screenHeight ||
      previous->screenDpi != frame.screenDpi)
    line += " s=" + std::to_string(frame.screenWidth) + "," + std::to_string(frame.screenHeight) + "," +
            Exact(frame.screenDpi);
  if (!in.keysDown.empty()) line += " kd=" + Keys(in.keysDown);
  if (!in.keysHeld.empty()) line += " kh=" + Keys(in.keysHeld);
  if (!in.keysUp.empty()) line += " ku=" + Keys(in.keysUp);
  if (!in.touches.empty()) {
    // Semicolons part the touches and colons the six values of each, neither of which occurs in a
    // number written by Exact or to_string.
    line += " t=";
    for (std::size_t i = 0; i < in.touches.size(); ++i) {
      const Engine::Touch& t = in.touches[i];
      line += (i ? ";" : "") + std::to_string(t.fingerId) + ":" + Exact(t.position.x) + ":" + Exact(t.position.y) +
              ":" + Exact(t.deltaPosition.x) + ":" + Exact(t.deltaPosition.y) + ":" +
              std::to_string(static_cast<int>(t.phase));
    }
  }
  // Hex keeps typed spaces and line ends from breaking up the line.
  if (!in.typedText.empty()) line += " x=" + Hex(in.typedText);
  return line;
}

// The counterpart of FrameLine; the two must change together, along with the version when older
// files can no longer be read. Fields left out keep the empty defaults of a new frame.
RecordedFrame ReadFrame(const Reader& reader, std::string_view line, const RecordedFrame* previous) {
  const std::vector<std::string_view> words = Split(line, ' ');
  if (words.size() < 4) reader.Fail("a frame needs its length, pointer and position");
  RecordedFrame frame;
  frame.delta = reader.Real(words[0], "frame length");
  // A frame lasts what the device clock gave: a stall can make that long, never more than an hour.
  if (frame.delta < 0 || frame.delta > kLongestFrame)
    reader.Fail("frame length: expected 0 to " + std::to_string(int(kLongestFrame)) + " seconds, got " +
                std::string(words[0]));
  const int flags = reader.Whole<int>(words[1], "pointer flags");
  if (flags < 0 || flags > 7) reader.Fail("pointer flags: expected 0 to 7, got " + std::to_string(flags));
  Engine::InputFrame& in = frame.input;
  in.down = flags & 1;
  in.held = flags & 2;
  in.up = flags & 4;
  // A float widened to double, written exactly and narrowed again is the same float, so the replay
  // gets the recorded position to the bit.
  in.position = {static_cast<float>(reader.Real(words[2], "x")), static_cast<float>(reader.Real(words[3], "y"))};
  const auto fields = reader.Fields(words, 4, {"s", "kd", "kh", "ku", "t", "x"});
  if (auto s = fields.find("s"); s != fields.end()) {
    const auto parts = Split(s->second, ',');
    if (parts.size() != 3) reader.Fail("s: expected WIDTH,HEIGHT,DPI");
    frame.screenWidth = reader.Whole<int>(parts[0], "screen width");
    frame.screenHeight = reader.Whole<int>(parts[1], "screen height");
    frame.screenDpi = static_cast<float>(reader.Real(parts[2], "screen dpi"));
    if (frame.screenWidth < 1 || frame.screenHeight < 1 || frame.screenWidth > 65536 || frame.screenHeight > 65536)
      reader.Fail("s: a screen side out of 1 to 65536");
  } else if (previous) {
    // The values are copied into each frame, so a frame in memory knows its screen without looking
    // back.
    frame.screenWidth = previous->screenWidth;
    frame.screenHeight = previous->screenHeight;
    frame.screenDpi = previous->screenDpi;
  } else {
    reader.Fail("the first frame must give the screen (s=)");
  }
  if (auto k = fields.find("kd"); k != fields.end()) in.keysDown = ReadKeys(reader, k->second);
  if (auto k = fields.find("kh"); k != fields.end()) in.keysHeld = ReadKeys(reader, k->second);
  if (auto k = fields.find("ku"); k != fields.end()) in.keysUp = ReadKeys(reader, k->second);
  if (auto t = fields.find("t"); t != fields.end()) {
    for (std::string_view one : Split(t->second, ';')) {
      const auto parts = Split(one, ':');
      if (parts.size() != 6) reader.Fail("t: expected FINGER:X:Y:DX:DY:PHASE");
      Engine::Touch touch;
      touch.fingerId = reader.Whole<int>(parts[0], "finger");
      touch.position = {static_cast<float>(reader.Real(parts[1], "touch x")),
                        static_cast<float>(reader.Real(parts[2], "touch y"))};
      touch.deltaPosition = {static_cast<float>(reader.Real(parts[3], "touch dx")),
                             static_cast<float>(reader.Real(parts[4], "touch dy"))};
      const int phase = reader.Whole<int>(parts[5], "touch phase");
      // Tested before the cast, so a number outside the enum's range does not get into the input.
      if (phase < 0 || phase > static_cast<int>(Engine::TouchPhase::Canceled)) reader.Fail("touch phase out of range");
      touch.phase = static_cast<Engine::TouchPhase>(phase);
      in.touches.push_back(touch);
    }
  }
  if (auto x = fields.find("x"); x != fields.end()) {
    auto text = Unhex(x->second);
    if (!text) reader.Fail("x: expected hex digits");
    in.typedText = *text;
  }
  return frame;
}

}  // namespace

namespace {

// Makes the whole first line with its line end. The data field combines the per-file hashes, and
// Read recomputes it from the files list; an empty list is written as "-".
std::string HeaderLine(const RecordingHeader& header) {
  std::string files;
  for (const auto& f : header.data) files += (files.empty() ? "" : ",") + SafeName(f.file) + ":" + HashText(f.hash);
  return std::string(kMagic) + " " + std::to_string(Recording::Version) + " seed=" + std::to_string(header.seed) +
         " data=" + HashText(CombinedHash(header.data)) + " files=" + (files.empty() ? "-" : files) +
         " bot=" + (header.bot ? "1" : "0") +
         " skill=" + (header.botSkill ? Exact(*header.botSkill) : std::string("-")) +
         " save=" + OptionalHex(header.startSave) + "\n";
}

// The end line without its check, which covers every byte before it.
std::string EndLineStart(std::size_t frames, const RecordingEnd& end) {
  return "end frames=" + std::to_string(frames) + " hash=" + HashText(end.stateHash) + " save=" + OptionalHex(end.save);
}

}  // namespace

// Gives the whole recording as text. Each frame is written against its neighbour in the list, as
// RecordingWriter does against the last frame added.
std::string Recording::Write() const {
  std::string text = HeaderLine(header);
  for (std::size_t i = 0; i < frames.size(); ++i) text += FrameLine(frames[i], i ? &frames[i - 1] : nullptr) + "\n";
  text += EndLineStart(frames.size(), end);
  // The check covers every byte before it: a changed seed, frame or end is damage.
  Fnv check;
  check.Text(text);
  text += " check=" + HashText(check.value) + "\n";
  return text;
}

// Reads and verifies in file order, so the message names the earliest problem on the way. The name
// serves the messages only; the text is not opened or looked up by it.
Recording Recording::Read(const std::string& original, const std::string& name) {
  Reader reader(name);
  // A file that went through a transfer that turned its line ends into CR LF reads as it was written.
  // (Only then is the text copied: a long recording is not held twice.)
  const bool crlf = original.find('\r') != std::string::npos;
  std::string lf;
  if (crlf) {
    lf.reserve(original.size());
    for (std::size_t i = 0; i < original.size(); ++i)
      if (!(original[i] == '\r' && i + 1 < original.size() && original[i + 1] == '\n')) lf += original[i];
  }
  const std::string& text = crlf ? lf : original;
  if (text.empty()) reader.Fail("empty: not a recording");
  // Another kind of file is said to be one before anything else is looked at.
  const std::string_view first = std::string_view(text).substr(0, text.find('\n'));
  if (!first.starts_with(std::string(kMagic) + " ")) {
    reader.SetLine(1);
    reader.Fail("not a monster-run recording (it begins \"" + Printable(first.substr(0, 40)) + "\")");
  }
  Recording recording;
  // A recording run that was killed leaves the lines written so far, the last perhaps cut inside:
  // that one is left out; a header cut inside leaves nothing to play.
  std::size_t whole = text.size();
  // A complete line ends in a line feed, so anything after the last one was cut while being
  // written. Everything from that point on is ignored.
  if (text.back() != '\n') {
    const std::size_t lastEnd = text.rfind('\n');
    if (lastEnd == std::string::npos) reader.Fail("truncated: the header line is cut short");
    whole = lastEnd + 1;
    recording.partialLineDropped = true;
  }
  // Leaves out the final line feed, which would otherwise make Split return an empty last line.
  std::vector<std::string_view> lines = Split(std::string_view(text).substr(0, whole - 1), '\n');
  // The header.
  reader.SetLine(1);
  const std::vector<std::string_view> head = Split(lines[0], ' ');
  if (head.size() < 2 || head[0] != kMagic) reader.Fail("not a monster-run recording");
  // The version is judged before the fields, so a recording of another version is refused for its
  // version and not for a field this one does not know.
  const int version = reader.Whole<int>(head[1], "version");
  if (version != Version)
    reader.Fail("version " + std::to_string(version) + " is not one this program plays (it plays version " +
                std::to_string(Version) + ")");
  const auto fields = reader.Fields(head, 2, {"seed", "data", "files", "bot", "skill", "save"});
  recording.header.seed = reader.Whole<std::uint64_t>(reader.Need(fields, "seed"), "seed");
  const std::uint64_t data = reader.Hash(reader.Need(fields, "data"), "data");
  if (const std::string_view files = reader.Need(fields, "files"); files != "-") {
    for (std::string_view one : Split(files, ',')) {
      // SafeName escapes colons inside names, so the last one is the separator. A colon at the
      // start would mean an empty name.
      const std::size_t colon = one.rfind(':');
      if (colon == std::string_view::npos || colon == 0) reader.Fail("files: expected NAME:HASH");
      std::string file;
      const std::string_view safe = one.substr(0, colon);
      for (std::size_t i = 0; i < safe.size(); ++i) {
        if (safe[i] != '%') {
          file += safe[i];
          continue;
        }
        // Both digits must lie inside the name. In "a%20" the sign is at 1 and the last digit at
        // 3, within the size of 4; in "a%2" there is no index 3 and the name is refused.
        auto byte = i + 2 < safe.size() ? Unhex(safe.substr(i + 1, 2)) : std::nullopt;
        if (!byte) reader.Fail("files: a bad %-escape in a name");
        file += *byte;
        // Skips the two digits; the loop's own step moves past the percent sign.
        i += 2;
      }
      recording.header.data.push_back({file, reader.Hash(one.substr(colon + 1), "files")});
    }
  }
  // Tested here because a cut-short file has no end line, and this is then the one hash that can
  // show damage in the file list.
  if (CombinedHash(recording.header.data) != data) reader.Fail("damaged: the data hash does not match its files");
  const std::string_view bot = reader.Need(fields, "bot");
  if (bot != "0" && bot != "1") reader.Fail("bot: expected 0 or 1");
  recording.header.bot = bot == "1";
  if (const std::string_view skill = reader.Need(fields, "skill"); skill != "-") {
    const double value = reader.Real(skill, "skill");
    if (value < 0 || value > 1) reader.Fail("skill: expected 0 to 1");
    recording.header.botSkill = static_cast<float>(value);
  }
  recording.header.startSave = reader.OptionalText(reader.Need(fields, "save"), "save");
  // The frames, up to the end line: no more than a run of many hours holds, each read once into
  // room made for all.
  if (lines.size() > Recording::MostFrames + 2) {
    // The limit concerns the file as a whole, so the line number is taken out of the message.
    reader.SetLine(0);
    reader.Fail("more than " + std::to_string(Recording::MostFrames) +
                " frames (18 hours at 60 a second): not a run this program replays");
  }
  // Every line after the header is at most one frame, so this is enough room and the list does not
  // have to grow while reading.
  recording.frames.reserve(lines.size() - 1);
  std::size_t at = 1;
  // Frame lines begin with a number, so the prefix cannot belong to one. A line such as "endless"
  // also stops the loop and is refused below, where the whole word is compared.
  for (; at < lines.size() && !lines[at].starts_with("end"); ++at) {
    reader.SetLine(at + 1);
    recording.frames.push_back(
        ReadFrame(reader, lines[at], recording.frames.empty() ? nullptr : &recording.frames.back()));
  }
  // No end line was found: the frames read are returned with the final state left at its defaults,
  // and cutShort tells the caller not to compare it.
  if (at == lines.size()) {
    recording.cutShort = true;
    return recording;
  }
  reader.SetLine(at + 1);
  // The end line must be the last, with nothing after it, not even a partial line. An end line
  // that was itself cut was dropped earlier, so that file is taken as cut short instead.
  if (at + 1 != lines.size() || recording.partialLineDropped) reader.Fail("damaged: lines after the end line");
  const std::vector<std::string_view> last = Split(lines[at], ' ');
  if (last[0] != "end") reader.Fail("expected the end line");
  const auto end = reader.Fields(last, 1, {"frames", "hash", "save", "check"});
  // The check covers what comes before it, so a field placed after it would go unprotected.
  if (last.back().substr(0, 6) != "check=") reader.Fail("damaged: the end line does not end with its check");
  Fnv check;
  // Hashes up to the space before the check. In a file of 1000 bytes the line feed takes 1, the
  // check word 22 and the space 1, leaving the first 976.
  check.Text(std::string_view(text).substr(0, whole - 1 - last.back().size() - 1));
  const auto count = reader.Whole<std::uint64_t>(reader.Need(end, "frames"), "frames");
  // Compared before the check so that lost or added frames get a message with both counts.
  if (count != recording.frames.size())
    reader.Fail("damaged: the end line counts " + std::to_string(count) + " frames, the file holds " +
                std::to_string(recording.frames.size()));
  if (reader.Hash(reader.Need(end, "check"), "check") != check.value)
    reader.Fail("damaged: the file does not match the end line's check");
  recording.end.stateHash = reader.Hash(reader.Need(end, "hash"), "hash");
  recording.end.save = reader.OptionalText(reader.Need(end, "save"), "save");
  return recording;
}

// Turns a failed read and a missing file into RecordingError as well, so callers have one
// exception type to handle.
Recording Recording::Load(const std::filesystem::path& path) {
  std::optional<std::string> text;
  try {
    text = Engine::Files::ReadAllText(path);
  } catch (const std::exception& e) {
    throw RecordingError(path.string() + ": cannot be read: " + e.what());
  }
  if (!text) throw RecordingError(path.string() + ": no such file");
  return Read(*text, path.string());
}

// Puts the header into the file at once, so a run that stops early still leaves something Read can
// recognise. Throws if the file cannot be made or the header cannot be written.
RecordingWriter::RecordingWriter(std::filesystem::path path, const RecordingHeader& header)
    : _path(std::move(path)), _check(Fnv().value) {
  // An existing file is emptied. With O_NONBLOCK, opening a named pipe that has no reader fails at
  // once instead of hanging the game.
  _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (_fd < 0) throw RecordingError(_path.string() + ": cannot be created: " + std::strerror(errno));
  struct stat info {};
  // The open can succeed on a device or a pipe, so the kind is asked of the open descriptor, which
  // cannot be swapped for another file in between.
  if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Closed by hand because a destructor does not run for an object whose constructor throws.
    Close();
    throw RecordingError(_path.string() + ": it is there and is not a file");
  }
  Append(HeaderLine(header));
  WriteHeld();
  if (!_error.empty()) throw RecordingError(_error);
}

// Writes the frames still held but no end line, so a writer dropped without Finish leaves a
// recording that reads as cut short. After Finish there is nothing left to do here.
RecordingWriter::~RecordingWriter() {
  WriteHeld();
  Close();
}

// Everything written passes through here, so the running check equals one hash over the whole
// text, without keeping that text in memory.
void RecordingWriter::Append(std::string_view text) {
  Fnv fnv{_check};
  fnv.Text(text);
  _check = fnv.value;
  _held += text;
}

// Once writing has failed the frames are dropped and the game can go on; the error is kept and
// thrown by Finish.
void RecordingWriter::Add(const RecordedFrame& frame) {
  if (_fd < 0) return;
  Append(FrameLine(frame, _previous ? &*_previous : nullptr) + "\n");
  _previous = frame;
  ++_frames;
  // Frames are gathered and written in batches to spare a system call per frame. A killed run
  // loses at most the batch still held.
  if (++_heldFrames >= FramesPerWrite) WriteHeld();
}

void RecordingWriter::WriteHeld() {
  _heldFrames = 0;
  // With the file closed there is nowhere to write, and clearing keeps the held text from growing.
  if (_fd < 0) return _held.clear();
  std::size_t done = 0;
  // One write may take only part of the text, so it goes on from where the last one stopped; a
  // call interrupted by a signal is simply repeated.
  while (done < _held.size()) {
    const ssize_t n = ::write(_fd, _held.data() + done, _held.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk. Closing here makes
      // later calls do nothing.
      _error = "cannot write " + _path.string() + ": " + std::strerror(n < 0 ? errno : ENOSPC);
      Close();
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  _held.clear();
}

// Writes the last frames and the end line, then closes. Throws for any error met since the start,
// including one from an earlier batch, so success means the calls that wrote the recording
// reported none.
void RecordingWriter::Finish(const RecordingEnd& end) {
  if (_fd >= 0) {
    Append(EndLineStart(_frames, end));
    // The hash text is made before Append changes _check, so the check covers everything up to the
    // save field and not itself.
    Append(" check=" + HashText(_check) + "\n");
    WriteHeld();
  }
  // write may leave the data in the system's cache; fsync makes the system report a failure to
  // store it while it can still be told.
  if (_fd >= 0 && ::fsync(_fd) != 0) _error = "cannot write " + _path.string() + ": " + std::strerror(errno);
  Close();
  if (!_error.empty()) throw RecordingError(_error);
}

// Can be called again without effect, since the descriptor is reset to -1. An error already noted
// is kept, as it came first and says more.
void RecordingWriter::Close() {
  if (_fd >= 0 && ::close(_fd) != 0 && _error.empty())
    _error = "cannot write " + _path.string() + ": " + std::strerror(errno);
  _fd = -1;
}

std::size_t RemoveOrphanedRecordingTempFiles(const std::filesystem::path& folder) {
  // The names of the files the temp files were written for, then each one's orphans.
  std::set<std::string> targets;
  // With an error code instead of exceptions, a folder that is missing or cannot be read ends the
  // loop and nothing is removed.
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Temp names look like ".run.tmp-12": the mark is found at 4 and the three characters from 1
    // give "run". A mark at 1 would leave an empty name and is skipped.
    const std::size_t tmp = name.find(".tmp-", 1);
    if (name.starts_with(".") && tmp != std::string::npos && tmp > 1) targets.insert(name.substr(1, tmp - 1));
  }
  std::size_t removed = 0;
  for (const std::string& target : targets) {
    // The names were gathered first, so no file is deleted while the folder is still being walked.
    for (const std::filesystem::path& orphan : Engine::Files::OrphanedTempFiles(folder / target)) {
      // Only a regular file that begins as a recording does: it is ours.
      std::error_code ignored;
      // symlink_status looks at the link itself, so a link that points to a regular file is left
      // alone.
      if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(orphan, ignored))) continue;
      std::ifstream in(orphan, std::ios::binary);
      // The word and the space after it, as the header begins. A file shorter than that fails the
      // read and is kept.
      std::string start(std::strlen(kMagic) + 1, '\0');
      in.read(start.data(), static_cast<std::streamsize>(start.size()));
      if (!in || start != std::string(kMagic) + " ") continue;
      // A file that could not be removed is passed over and not counted.
      if (std::filesystem::remove(orphan, ignored)) ++removed;
    }
  }
  return removed;
}
