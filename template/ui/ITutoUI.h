#pragma once
// A tutorial view: an animated hand shown while the tutorial window is open.

namespace ORV::PrototypeTemplate {

class ITutoUI {
 public:
  virtual ~ITutoUI() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace ORV::PrototypeTemplate
