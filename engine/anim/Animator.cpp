#include "engine/anim/Animator.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

[[noreturn]] void Bad(std::string_view context, const std::string& what) {
  throw std::runtime_error(std::string(context) + ": " + what);
}

}  // namespace

AnimatorController AnimatorController::FromJson(const nlohmann::ordered_json& json, std::string_view context) {
  if (!json.is_object()) Bad(context, "expected an object");
  AnimatorController c;
  if (json.contains("default")) {
    if (!json["default"].is_string()) Bad(context, "field \"default\": expected text");
    c.defaultClip = json["default"].get<std::string>();
  }
  if (json.contains("clips")) {
    if (!json["clips"].is_array()) Bad(context, "field \"clips\": expected an array");
    for (const auto& clip : json["clips"]) {
      AnimationClip out;
      if (!clip.is_object() || !clip.contains("name") || !clip["name"].is_string())
        Bad(context, "field \"clips\": each clip needs a text \"name\"");
      out.name = clip["name"].get<std::string>();
      if (clip.contains("length")) {
        if (!clip["length"].is_number() || clip["length"].get<double>() <= 0)
          Bad(context, "clip \"" + out.name + "\" field \"length\": expected a positive number");
        out.length = clip["length"].get<double>();
      }
      out.loop = clip.value("loop", false);
      for (const auto& ev : clip.value("events", nlohmann::ordered_json::array())) {
        if (!ev.contains("time") || !ev["time"].is_number() || !ev.contains("function") || !ev["function"].is_string())
          Bad(context, "clip \"" + out.name + "\" field \"events\": each event needs a number \"time\" and a text \"function\"");
        out.events.push_back({ev["time"].get<double>(), ev["function"].get<std::string>()});
      }
      c.clips.push_back(std::move(out));
    }
  }
  if (json.contains("triggers")) {
    if (!json["triggers"].is_object()) Bad(context, "field \"triggers\": expected an object");
    for (auto it = json["triggers"].begin(); it != json["triggers"].end(); ++it) {
      if (!it.value().is_string()) Bad(context, "trigger \"" + it.key() + "\": expected a clip name");
      c.triggerToClip[it.key()] = it.value().get<std::string>();
    }
  }
  for (auto& [trigger, clip] : c.triggerToClip)
    if (!c.FindClip(clip)) Bad(context, "trigger \"" + trigger + "\" names unknown clip \"" + clip + "\"");
  if (!c.defaultClip.empty() && !c.FindClip(c.defaultClip))
    Bad(context, "field \"default\": unknown clip \"" + c.defaultClip + "\"");
  return c;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  for (auto& clip : clips)
    if (clip.name == name) return &clip;
  return nullptr;
}

int Animator::StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char ch : name) {
    hash ^= ch;
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

void Animator::SetController(AnimatorController controller) {
  _controller = std::move(controller);
  _clip = _controller.defaultClip;
  _time = 0;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = _bools.find(StringToHash(name));
  return it != _bools.end() && it->second;
}

void Animator::Play(std::string_view clip) {
  _clip = std::string(clip);
  _time = 0;
}

void Animator::Start() {
  if (_clip.empty()) _clip = _controller.defaultClip;
}

void Animator::Update() {
  for (auto& [trigger, clip] : _controller.triggerToClip) {
    if (_triggers.erase(StringToHash(trigger))) {
      Play(clip);
      break;
    }
  }
  Advance(Time::deltaTime() * speed);
}

void Animator::Advance(double seconds) {
  const AnimationClip* clip = _controller.FindClip(_clip);
  if (!clip || seconds <= 0) return;
  double from = _time;
  double to = _time + seconds;
  for (const auto& ev : clip->events)
    if (ev.time >= from && ev.time < to && ev.time <= clip->length) Fire(ev.functionName);
  if (_controller.FindClip(_clip) != clip) return;  // an event switched clips
  if (to < clip->length) {
    _time = to;
    return;
  }
  if (clip->loop) {
    _time = to - clip->length;
    for (const auto& ev : clip->events)
      if (ev.time < _time) Fire(ev.functionName);
  } else {
    Play(_controller.defaultClip);
  }
}

void Animator::Fire(const std::string& functionName) {
  for (auto* receiver : gameObject().GetComponents<AnimationEventReceiver>()) {
    auto* component = dynamic_cast<Component*>(receiver);
    if (component && !component->isActiveAndEnabled()) continue;
    if (component)
      gameObject().scene().Invoke(*component, "OnAnimationEvent", [&] { receiver->OnAnimationEvent(functionName); });
    else
      receiver->OnAnimationEvent(functionName);
  }
}

}  // namespace Engine
