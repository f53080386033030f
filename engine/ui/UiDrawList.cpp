#include "engine/ui/UiDrawList.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace Engine {

std::vector<UiDrawItem> BuildUiDrawList(const Scene& scene) {
  std::vector<UiDrawItem> items;
  for (const UiGraphicEntry& entry : CollectUiGraphics(scene)) {
    const Graphic& g = *entry.graphic;
    UiDrawItem item;
    item.graphic = &g;
    item.sortingOrder = entry.canvas->sortingOrder;
    UiFrame frame = RectTransform::FrameOf(g.gameObject());
    item.rect = frame.ScreenRect();
    item.color = g.color;
    item.color.a *= entry.group.alpha;
    if (item.color.a <= 0) continue;
    if (auto* image = dynamic_cast<const Image*>(&g)) {
      item.kind = UiDrawItem::Kind::Image;
      item.drawRect = image->drawRect();
      item.uv = image->drawUv();
      item.sprite = image->sprite;
      if (item.drawRect.width == 0 || item.drawRect.height == 0) continue;
    } else if (auto* text = dynamic_cast<const Text*>(&g)) {
      item.kind = UiDrawItem::Kind::Text;
      item.drawRect = item.rect;
      item.runs = text->Runs();
      for (auto& run : item.runs) run.color.a *= entry.group.alpha;
      item.fontSize = text->fontSize * std::abs(frame.scale.y);
      item.alignment = text->alignment;
      if (item.runs.empty()) continue;
    } else {
      continue;
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace Engine
