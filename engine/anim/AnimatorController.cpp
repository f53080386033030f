/*
 * Builds an AnimatorController from JSON and refuses data that contradicts itself. FromFile and
 * FromJson both lead to Read, which takes the clips first, since the triggers and the default clip
 * are names looked up among them with FindClip. ReadClip reads one clip and passes its length to
 * ReadTrack, which bounds the key times by it and fills in the tangents of linear tracks. Errors
 * are raised on the JSON value at fault, inside a Json::Reading for AnimationError.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/anim/AnimationClip.h"
#include "engine/files/Files.h"
#include "engine/json/Value.h"

namespace Engine {
namespace {

// The order must follow the values of AnimatedProperty: PropertyName uses the value as an index
// and PropertyFromName casts the index back. "position.y" at index 1, for example, is the property
// with value 1.
constexpr std::array<std::string_view, kAnimatedPropertyCount> kPropertyNames = {
    "position.x", "position.y", "position.z", "rotation.x", "rotation.y", "rotation.z", "scale.x",
    "scale.y",    "scale.z",    "color.r",    "color.g",    "color.b",    "color.a"};

void CheckPath(const Json::Value& value) {
  const std::string path = value.As<std::string>();
  // An empty path is accepted, and front() and back() below need at least one character.
  // "arm/hand" passes; "/arm", "arm/" and "arm//hand" fail.
  if (path.empty()) return;
  if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
    value.Fail("\"" + path + "\" is not a path of child names joined by '/'");
}

AnimatedProperty ReadProperty(const Json::Value& value) {
  const std::string name = value.As<std::string>();
  if (std::optional<AnimatedProperty> parsed = PropertyFromName(name)) return *parsed;
  std::string list;
  for (std::string_view known : kPropertyNames) list += (list.empty() ? "" : ", ") + std::string(known);
  // Fail has to leave by an exception, as there is no property to return here.
  value.Fail("unknown property \"" + Json::Printable(name) + "\" (known: " + list + ")");
}

AnimationTrack ReadTrack(const Json::Value& json, double length) {
  json.Only({"path", "property", "keys", "interpolation"});
  AnimationTrack track;
  if (const auto path = json.Optional("path")) {
    CheckPath(*path);
    track.path = path->As<std::string>();
  }
  track.property = ReadProperty(json.Required("property"));
  const auto interpolation = json.Optional("interpolation");
  // OneOf answers the index of the matching name, so 1 is "linear". Without the field the track
  // stays hermite.
  const bool linear = interpolation && interpolation->OneOf({"hermite", "linear"}, "interpolation") == 1;
  const Json::Value keys = json.Required("keys");
  for (const Json::Value& key : keys.Elements(1)) {
    // The slopes computed below would overwrite tangents given by hand, so they are refused rather
    // than silently lost.
    if (linear && (key.Has("inTangent") || key.Has("outTangent")))
      key.Fail("a linear track computes its tangents; remove \"inTangent\" and \"outTangent\"");
    // Read for the range check alone; the value itself is taken by AnimationCurve::Read, which is
    // not given the clip's length.
    if (const auto time = key.Optional("time")) time->As<double>(Json::Range::Between(0, length));
  }
  track.curve = AnimationCurve::Read(keys);
  if (linear) {
    std::vector<Keyframe> frames = track.curve.keys();
    // Writing i + 1 < size() keeps the unsigned count from wrapping when there are no frames.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      float dt = frames[i + 1].time - frames[i].time;
      // Keys (0 s, 1) and (2 s, 4) give a slope of 1.5, set on both ends of the segment. Two keys
      // at the same time get 0 instead of a division by zero.
      float slope = dt > 0 ? (frames[i + 1].value - frames[i].value) / dt : 0.0f;
      frames[i].outTangent = slope;
      frames[i + 1].inTangent = slope;
    }
    track.curve = AnimationCurve(std::move(frames));
  }
  return track;
}

AnimationClip ReadClip(const Json::Value& json) {
  json.Only({"name", "length", "loop", "events", "tracks"});
  AnimationClip clip;
  clip.name = json.Get<std::string>("name");
  if (clip.name.empty()) json.FailAt("name", "must not be empty");
  // Read before the events and tracks, whose times must lie between 0 and this length. A missing
  // length keeps the default of AnimationClip.
  clip.length = json.GetOr<double>("length", clip.length, Json::Range::Above(0));
  clip.loop = json.GetOr<bool>("loop", clip.loop);
  if (const auto events = json.Optional("events")) {
    for (const Json::Value& event : events->Elements()) {
      event.Only({"time", "function"});
      clip.events.push_back(
          {event.Get<double>("time", Json::Range::Between(0, clip.length)), event.Get<std::string>("function")});
    }
  }
  if (const auto tracks = json.Optional("tracks")) {
    std::set<std::pair<std::string, AnimatedProperty>> seen;
    for (const Json::Value& entry : tracks->Elements()) {
      AnimationTrack track = ReadTrack(entry, clip.length);
      // The pair of path and property must be unique within a clip: one path may have both
      // "position.x" and "position.y", but not "position.x" twice.
      if (!seen.insert({track.path, track.property}).second)
        entry.Fail(std::string(PropertyName(track.property)) + " of \"" + track.path + "\" is animated twice");
      clip.tracks.push_back(std::move(track));
    }
  }
  return clip;
}

}  // namespace

std::string_view PropertyName(AnimatedProperty property) { return kPropertyNames[static_cast<std::size_t>(property)]; }

std::optional<AnimatedProperty> PropertyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPropertyNames.size(); ++i)
    if (kPropertyNames[i] == name) return static_cast<AnimatedProperty>(i);
  return std::nullopt;
}

AnimatorController AnimatorController::Read(const Json::Value& json) {
  json.Only({"default", "clips", "triggers"});
  AnimatorController c;
  c.source = json.file();
  c.defaultClip = json.GetOr<std::string>("default", "");
  if (const auto clips = json.Optional("clips")) {
    for (const Json::Value& entry : clips->Elements()) {
      AnimationClip clip = ReadClip(entry);
      // Checked before the clip is added, so the search meets the earlier clips and not the entry
      // itself.
      if (c.FindClip(clip.name)) entry.FailAt("name", "a second clip named \"" + clip.name + "\"");
      c.clips.push_back(std::move(clip));
    }
  }
  if (const auto triggers = json.Optional("triggers")) {
    for (const auto& [trigger, clip] : triggers->Members()) {
      const std::string name = clip.As<std::string>();
      if (!c.FindClip(name)) clip.Fail("unknown clip \"" + name + "\"");
      c.triggerToClip[trigger] = name;
    }
  }
  // An empty default, which is also what a missing one becomes, means no default clip and is not
  // looked up.
  if (!c.defaultClip.empty() && !c.FindClip(c.defaultClip))
    json.FailAt("default", "unknown clip \"" + c.defaultClip + "\"");
  return c;
}

AnimatorController AnimatorController::FromJson(const Json::Document& json, std::string_view context) {
  return Json::Reading<AnimationError>([&] { return Read(Json::Value(json, std::string(context))); });
}

AnimatorController AnimatorController::FromFile(const std::filesystem::path& path) {
  const std::string context = path.string();
  std::optional<std::string> text;
  try {
    text = Files::ReadAllText(path);
  } catch (const std::exception& e) {
    // Read errors are rethrown as AnimationError with the path in front, so callers handle one
    // type for unreadable, missing and malformed files.
    throw AnimationError(context + ": " + e.what());
  }
  if (!text) throw AnimationError(context + ": file not found");
  return Json::Reading<AnimationError>([&] {
    const Json::DataFile data(*text, context);
    return Read(data.root());
  });
}

// The result points into clips, so it must not be kept across a change to that container; nullptr
// when no clip has the name.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  for (auto& clip : clips)
    if (clip.name == name) return &clip;
  return nullptr;
}

}  // namespace Engine
