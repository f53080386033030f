#pragma once
// Animation clips as designer data: keyframed curves that move named children of the animated
// object, and events on the same timeline; and the controller that names the clips and triggers.

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/curve/AnimationCurve.h"
#include "engine/json/Document.h"

namespace Engine {

/// Malformed clip data, or a clip whose child is missing when an animator binds it. what() names
/// the file, the clip and the field or the path.
class AnimationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What one track drives on its target: a component of the local position, of the local rotation
/// (Euler degrees), of the local scale, or of the main colour of the target's MeshRenderer (written
/// to the renderer's own material instance).
enum class AnimatedProperty {
  PositionX,
  PositionY,
  PositionZ,
  RotationX,
  RotationY,
  RotationZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
};
inline constexpr int kAnimatedPropertyCount = 13;

/// The designer's name of a property: "position.x", "rotation.y", "scale.z", "color.a".
std::string_view PropertyName(AnimatedProperty property);
/// The property with that designer name, if any.
std::optional<AnimatedProperty> PropertyFromName(std::string_view name);

/// A moment of a clip that calls back into the object's components.
struct AnimationEvent {
  double time = 0;           // seconds from the clip's start, within [0, length]
  std::string functionName;  // what the receivers are told ("Hit")
};

/// One curve of a clip: the value of `property` of the object at `path` over the clip's time.
struct AnimationTrack {
  /// Names of children from the animator's object down, joined by '/' ("GoodSide/Panel"); empty
  /// for the animator's object itself.
  std::string path;
  AnimatedProperty property = AnimatedProperty::PositionX;
  /// Seconds → value (units, degrees, scale factor or colour component 0..1).
  AnimationCurve curve;
};

struct AnimationClip {
  std::string name;
  double length = 1.0;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::vector<AnimationTrack> tracks;
};

/// States are clips; a trigger moves from any state to its clip (a trigger with no entry in
/// `triggerToClip` plays the clip of its own name); a non-looping clip returns to the default
/// state when it ends.
struct AnimatorController {
  std::string defaultClip;
  std::vector<AnimationClip> clips;
  std::map<std::string, std::string> triggerToClip;
  /// Where the controller came from ("door.json"); named in binding errors.
  std::string source;

  /// Reads designer data; raises Json::FieldError "file: path: what" (the source is the file).
  /// Shape:
  ///   {"default": "Idle",
  ///    "clips": [{"name": "Good", "length": 0.6, "loop": false,
  ///               "tracks": [{"path": "GoodSide", "property": "scale.y", "interpolation": "linear",
  ///                           "keys": [{"time": 0, "value": 1}, {"time": 0.3, "value": 1.4}]}],
  ///               "events": [{"time": 0.6, "function": "Opened"}]}],
  ///    "triggers": {"Attack": "Punch"}}
  /// Every field but a clip's "name" and a track's "property" and "keys" is optional: "length"
  /// 1, "loop" false, "path" "" (the object itself), "interpolation" "hermite" (the keys'
  /// tangents, 0 when absent) or "linear" (straight between keys; tangents not allowed). Unknown
  /// fields, duplicate clip names, a property animated twice on one path, event and key times
  /// outside [0, length] and triggers or a default naming no clip are refused.
  static AnimatorController Read(const Json::Value& json);
  /// Read() on a whole document, raising AnimationError; `context` (a file name) starts the
  /// messages: `door.json: clips[0].lenght: unknown field (known: name, length, loop, …)`.
  static AnimatorController FromJson(const Json::Document& json, std::string_view context);
  /// FromJson on a file; the context is the file's path.
  static AnimatorController FromFile(const std::filesystem::path& path);
  const AnimationClip* FindClip(std::string_view name) const;
};

}  // namespace Engine
