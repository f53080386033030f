/*
 * Turns a JSON description of an animator into a checked AnimatorController. FromFile reads and
 * parses the text and hands it to FromJson, which walks down through clips, events and tracks,
 * then checks the clip names that triggers and the default refer to. Each level extends a text
 * that says where it is and passes it down, so an error can name the exact clip, track or key. The
 * first problem found ends the load with an exception, so no half-read controller is returned.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/files/Files.h"
#include "engine/json/Reader.h"

namespace Engine {
namespace {

using Doc = nlohmann::ordered_json;

// Indexed by the numeric value of AnimatedProperty in both directions, so the order must match the
// enumerators. A missing name would still compile and leave an empty text at the end.
constexpr std::array<std::string_view, kAnimatedPropertyCount> kPropertyNames = {
    "position.x", "position.y", "position.z", "rotation.x", "rotation.y", "rotation.z", "scale.x",
    "scale.y",    "scale.z",    "color.r",    "color.g",    "color.b",    "color.a"};

[[noreturn]] void Bad(const std::string& where, const std::string& what) { throw AnimationError(where + ": " + what); }

// Extends a place with a field name: clip "Good" becomes clip "Good" field "length".
std::string Field(const std::string& where, std::string_view field) {
  return where + " field \"" + std::string(field) + "\"";
}

// Makes a misspelt field an error instead of silently leaving the default in place. The caller
// checks that the value is an object first, because iterators of other JSON values have no key.
void OnlyKnown(const Doc& object, std::initializer_list<std::string_view> known, const std::string& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(known.begin(), known.end(), std::string_view(it.key())) != known.end()) continue;
    std::string list;
    for (std::string_view name : known) list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    Bad(Field(where, it.key()), "unknown field (known: " + list + ")");
  }
}

// Null means the field is absent. A field that is present but holds JSON null gives a valid
// pointer, so the caller's type check rejects it. The pointer leads into the document and lives no
// longer than it.
const Doc* Optional(const Doc& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string Text(const Doc& value, const std::string& where) {
  if (!value.is_string()) Bad(where, "expected text, got " + value.dump());
  return value.get<std::string>();
}

const Doc& Array(const Doc& value, const std::string& where) {
  if (!value.is_array()) Bad(where, "expected an array, got " + value.dump());
  return value;
}

double Seconds(const Doc& value, const std::string& where, double length) {
  if (!value.is_number()) Bad(where, "expected a number, got " + value.dump());
  double t = value.get<double>();
  // Written as a negated range so that NaN, which fails every comparison, is rejected too. Both
  // ends are allowed: in a clip of 2 s, 2 passes and 2.1 does not.
  if (!(t >= 0 && t <= length)) Bad(where, value.dump() + " is outside the clip's 0 to " + Doc(length).dump() + " s");
  return t;
}

// Checks the form only; whether the children exist is found out when Animator::Bind resolves the
// track. "Arm/Hand" and the empty path pass, while "/Arm", "Arm/" and "Arm//Hand" fail.
void CheckPath(const std::string& path, const std::string& where) {
  if (path.empty()) return;
  if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
    Bad(where, "\"" + path + "\" is not a path of child names joined by '/'");
}

AnimationTrack ReadTrack(const Doc& json, const std::string& where, double length) {
  if (!json.is_object()) Bad(where, "expected an object, got " + json.dump());
  OnlyKnown(json, {"path", "property", "keys", "interpolation"}, where);
  AnimationTrack track;
  if (const Doc* path = Optional(json, "path")) track.path = Text(*path, Field(where, "path"));
  CheckPath(track.path, Field(where, "path"));
  const Doc* property = Optional(json, "property");
  if (!property) Bad(Field(where, "property"), "missing");
  const std::string name = Text(*property, Field(where, "property"));
  std::optional<AnimatedProperty> parsed = PropertyFromName(name);
  if (!parsed) {
    std::string list;
    for (std::string_view known : kPropertyNames) list += (list.empty() ? "" : ", ") + std::string(known);
    Bad(Field(where, "property"), "unknown property \"" + name + "\" (known: " + list + ")");
  }
  track.property = *parsed;

  bool linear = false;
  if (const Doc* interpolation = Optional(json, "interpolation")) {
    const std::string mode = Text(*interpolation, Field(where, "interpolation"));
    if (mode != "hermite" && mode != "linear")
      Bad(Field(where, "interpolation"), "expected \"hermite\" or \"linear\", got \"" + mode + "\"");
    linear = mode == "linear";
  }
  const Doc* keys = Optional(json, "keys");
  if (!keys) Bad(Field(where, "keys"), "missing");
  const Doc& list = Array(*keys, Field(where, "keys"));
  if (list.empty()) Bad(Field(where, "keys"), "needs at least one key");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string keyWhere = where + " key " + std::to_string(i);
    if (!list[i].is_object()) Bad(keyWhere, "expected an object, got " + list[i].dump());
    OnlyKnown(list[i], {"time", "value", "inTangent", "outTangent"}, keyWhere);
    // The tangents of a linear track are overwritten further down, so values given here would be
    // lost without notice.
    if (linear && (list[i].contains("inTangent") || list[i].contains("outTangent")))
      Bad(keyWhere, "a linear track computes its tangents; remove \"inTangent\" and \"outTangent\"");
    // Called for its range check alone, the result is dropped. A key without a time is left to
    // AnimationCurve::FromJson.
    if (list[i].contains("time")) Seconds(list[i]["time"], Field(keyWhere, "time"), length);
  }
  // Curve errors are raised again as AnimationError, so callers have one type to catch.
  try {
    track.curve = AnimationCurve::FromJson(list, Field(where, "keys"));
  } catch (const std::runtime_error& e) {
    throw AnimationError(e.what());
  }
  // A Hermite segment whose two end tangents equal its slope is a straight line. Keys of value 1
  // at 0 s and 3 at 0.5 s give (3 - 1) / 0.5 = 4 for the first key's outTangent and the second's
  // inTangent. A middle key can thus have different slopes on its two sides. Keys at the same time
  // get slope 0 instead of a division by zero, and a single key is left as it is.
  if (linear) {
    std::vector<Keyframe> frames = track.curve.keys();
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      float dt = frames[i + 1].time - frames[i].time;
      float slope = dt > 0 ? (frames[i + 1].value - frames[i].value) / dt : 0.0f;
      frames[i].outTangent = slope;
      frames[i + 1].inTangent = slope;
    }
    track.curve = AnimationCurve(std::move(frames));
  }
  return track;
}

// Places are given by index, as in clips[2], until the name is known, and by name from then on.
AnimationClip ReadClip(const Doc& json, std::size_t index, const std::string& context) {
  const std::string at = context + ": clips[" + std::to_string(index) + "]";
  if (!json.is_object()) Bad(at, "expected an object, got " + json.dump());
  const Doc* name = Optional(json, "name");
  if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
    Bad(context + ": field \"clips\"", "each clip needs a text \"name\"");
  AnimationClip clip;
  clip.name = name->get<std::string>();
  const std::string where = context + ": clip \"" + clip.name + "\"";
  OnlyKnown(json, {"name", "length", "loop", "events", "tracks"}, where);
  // Read before events and tracks, whose times are checked against it. Without the field they are
  // checked against the length a new AnimationClip starts with.
  if (const Doc* length = Optional(json, "length")) {
    if (!length->is_number() || !std::isfinite(length->get<double>()) || length->get<double>() <= 0)
      Bad(Field(where, "length"), "expected a positive number");
    clip.length = length->get<double>();
  }
  if (const Doc* loop = Optional(json, "loop")) {
    if (!loop->is_boolean()) Bad(Field(where, "loop"), "expected true or false, got " + loop->dump());
    clip.loop = loop->get<bool>();
  }
  // Events keep their order in the document; they are not sorted by time here.
  if (const Doc* events = Optional(json, "events")) {
    const Doc& list = Array(*events, Field(where, "events"));
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Doc& ev = list[i];
      const std::string evWhere = where + " event " + std::to_string(i);
      // The order of the tests matters: operator[] on a const JSON object must not be used with a
      // key that is absent, so contains comes first.
      if (!ev.is_object() || !ev.contains("time") || !ev["time"].is_number() || !ev.contains("function") ||
          !ev["function"].is_string())
        Bad(Field(where, "events"), "each event needs a number \"time\" and a text \"function\"");
      OnlyKnown(ev, {"time", "function"}, evWhere);
      clip.events.push_back({Seconds(ev["time"], Field(evWhere, "time"), clip.length), ev["function"].get<std::string>()});
    }
  }
  if (const Doc* tracks = Optional(json, "tracks")) {
    const Doc& list = Array(*tracks, Field(where, "tracks"));
    // One property of one object may have a single track. Tracks may share a path as long as their
    // properties differ, such as position.x and position.y.
    std::set<std::pair<std::string, AnimatedProperty>> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string trackWhere = where + " track " + std::to_string(i);
      AnimationTrack track = ReadTrack(list[i], trackWhere, clip.length);
      if (!seen.insert({track.path, track.property}).second)
        Bad(trackWhere, std::string(PropertyName(track.property)) + " of \"" + track.path + "\" is animated twice");
      clip.tracks.push_back(std::move(track));
    }
  }
  return clip;
}

}  // namespace

// There is no range check: the value must be a real property, not the count.
std::string_view PropertyName(AnimatedProperty property) { return kPropertyNames[static_cast<std::size_t>(property)]; }

// Matches the whole name, case included; the index found is the enumerator's value.
std::optional<AnimatedProperty> PropertyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPropertyNames.size(); ++i)
    if (kPropertyNames[i] == name) return static_cast<AnimatedProperty>(i);
  return std::nullopt;
}

AnimatorController AnimatorController::FromJson(const nlohmann::ordered_json& json, std::string_view context) {
  const std::string ctx(context);
  if (!json.is_object()) Bad(ctx, "expected an object");
  // The added colon makes Field produce the context, a colon and then the field, the same form as
  // the messages below.
  OnlyKnown(json, {"default", "clips", "triggers"}, ctx + ":");
  AnimatorController c;
  c.source = ctx;
  if (const Doc* def = Optional(json, "default")) {
    if (!def->is_string()) Bad(ctx + ": field \"default\"", "expected text");
    c.defaultClip = def->get<std::string>();
  }
  if (const Doc* clips = Optional(json, "clips")) {
    if (!clips->is_array()) Bad(ctx + ": field \"clips\"", "expected an array");
    for (std::size_t i = 0; i < clips->size(); ++i) {
      AnimationClip clip = ReadClip((*clips)[i], i, ctx);
      // Checked before the clip is appended, so it cannot find itself. FindClip returns the first
      // match, so a second clip of the same name could never be reached by name.
      if (c.FindClip(clip.name)) Bad(ctx + ": clip \"" + clip.name + "\"", "a second clip of that name");
      c.clips.push_back(std::move(clip));
    }
  }
  if (const Doc* triggers = Optional(json, "triggers")) {
    if (!triggers->is_object()) Bad(ctx + ": field \"triggers\"", "expected an object");
    for (auto it = triggers->begin(); it != triggers->end(); ++it) {
      if (!it.value().is_string()) Bad(ctx + ": trigger \"" + it.key() + "\"", "expected a clip name");
      c.triggerToClip[it.key()] = it.value().get<std::string>();
    }
  }
  // Names are checked once all clips are in the list, so a trigger may name any of them. An empty
  // default means none was chosen and is accepted.
  for (auto& [trigger, clip] : c.triggerToClip)
    if (!c.FindClip(clip)) Bad(ctx, "trigger \"" + trigger + "\" names unknown clip \"" + clip + "\"");
  if (!c.defaultClip.empty() && !c.FindClip(c.defaultClip))
    Bad(ctx + ": field \"default\"", "unknown clip \"" + c.defaultClip + "\"");
  return c;
}

AnimatorController AnimatorController::FromFile(const std::filesystem::path& path) {
  const std::string context = path.string();
  std::optional<std::string> text;
  // A failed read, a missing file and a parse error all leave here as AnimationError.
  try {
    text = Files::ReadAllText(path);
  } catch (const std::exception& e) {
    Bad(context, e.what());
  }
  if (!text) Bad(context, "file not found");
  Doc doc;
  try {
    doc = Engine::Json::Parse(*text, context);
  } catch (const Engine::Json::ParseError& e) {
    throw AnimationError(e.what());
  }
  return FromJson(doc, context);
}

// The pointer leads into the clips vector, so adding or removing clips can invalidate it. Null
// when no clip has the name.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  for (auto& clip : clips)
    if (clip.name == name) return &clip;
  return nullptr;
}

}  // namespace Engine
