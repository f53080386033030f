#pragma once
// An on-screen list of the debug console's actions, toggled by a key (the back quote by default);
// clicking a row runs its action. Put it on any object; it builds its own canvas below it, drawn
// above other canvases, and rebuilds the rows whenever the listing changes while shown.

#include <vector>

#include "engine/console/DebugConsole.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace Engine {

class Canvas;
class GameObject;

class DebugConsoleOverlay : public Component {
 public:
  KeyCode toggleKey = static_cast<KeyCode>('`');
  /// Row height in canvas units (the canvas uses a 1080 × 1920 reference).
  float rowHeight = 70.0f;

  bool shown() const { return _shown; }
  void Show(bool shown);
  /// The row objects currently built, top to bottom (one per listing entry).
  const std::vector<Ref<GameObject>>& rows() const { return _rows; }

  void Awake() override;
  void Update() override;

 private:
  void Rebuild(const std::vector<ConsoleEntry>& listing);

  bool _shown = false;
  Ref<GameObject> _panel;
  std::vector<Ref<GameObject>> _rows;
  std::vector<ConsoleEntry> _listing;
};

}  // namespace Engine
