/*
 * Each lifecycle override appends one "label.Hook" line to a vector owned by the test, so
 * components that share the vector leave a single list in call order.
 */
#pragma once
// A component that writes down every lifecycle call it receives, for order tests.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine::Tests {

class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string label) : _journal(journal), _label(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { _journal.push_back(_label + "." + hook); }
  // Held by reference, so the vector must outlive the component, up to and including its OnDestroy
  // call.
  std::vector<std::string>& _journal;
  std::string _label;
};

}  // namespace Engine::Tests
