/*
 * Turns a scene's graphics into plain draw items, keeping the back-to-front order that
 * CollectUiGraphics gives them. A graphic gets its screen rectangle and a colour faded by the
 * canvas groups above it, then is filled in as an image or as text; one that would show nothing is
 * dropped on the way. NineSlice cuts up bordered sprites at the element's screen scale, so a
 * renderer only has to copy the resulting quads.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace Engine {

std::vector<UiQuad> NineSlice(const Rect& rect, glm::vec2 spriteSize, glm::vec4 border,
                              glm::vec2 pixelsPerSpritePixel) {
  std::vector<UiQuad> quads;
  if (spriteSize.x <= 0 || spriteSize.y <= 0) return quads;
  // Screen sizes of the borders, shrunk together when they do not fit the rectangle.
  const glm::vec2 scale = glm::abs(pixelsPerSpritePixel);
  float left = border.x * scale.x, right = border.z * scale.x;
  float bottom = border.y * scale.y, top = border.w * scale.y;
  const float width = std::abs(rect.width), height = std::abs(rect.height);
  if (left + right > width && left + right > 0) {
    // Borders of 24 and 24 at scale 2 want 96 pixels; in a rectangle 60 wide k is 0.625, so both
    // become 30 and the middle column vanishes.
    const float k = width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > height && bottom + top > 0) {
    const float k = height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {rect.x, rect.x + left, rect.x + width - right, rect.x + width};
  const float ys[4] = {rect.y, rect.y + bottom, rect.y + height - top, rect.y + height};
  // Texture cuts use the unshrunk border, so a squeezed corner still shows its whole picture: 24
  // of 96 pixels gives 0, 0.25, 0.75, 1.
  const float us[4] = {0, border.x / spriteSize.x, 1 - border.z / spriteSize.x, 1};
  const float vs[4] = {0, border.y / spriteSize.y, 1 - border.w / spriteSize.y, 1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      if (part.width <= 0 || part.height <= 0) continue;
      quads.push_back({part, {us[col], vs[row], us[col + 1], vs[row + 1]}});
    }
  return quads;
}

std::vector<UiDrawItem> BuildUiDrawList(const Scene& scene) {
  std::vector<UiDrawItem> items;
  const SpriteLibrary& sprites = scene.runtime().Service<SpriteLibrary>();
  for (const UiGraphicEntry& entry : CollectUiGraphics(scene)) {
    const Graphic& g = *entry.graphic;
    UiDrawItem item;
    item.graphic = &g;
    item.sortingOrder = entry.canvas->sortingOrder;
    UiFrame frame = RectTransform::FrameOf(g.gameObject());
    item.rect = frame.ScreenRect();
    item.color = g.color;
    item.color.a *= entry.group.alpha;
    // Tested before the kinds split, so a label with a transparent base colour is dropped whatever
    // colours its tags set.
    if (item.color.a <= 0) continue;
    if (auto* image = dynamic_cast<const Image*>(&g)) {
      item.kind = UiDrawItem::Kind::Image;
      item.drawRect = image->drawRect();
      item.uv = image->drawUv();
      item.sprite = image->sprite;
      if (item.drawRect.width == 0 || item.drawRect.height == 0) continue;
      if (!item.sprite.empty()) {
        const Sprite* sprite = sprites.Find(item.sprite);
        if (sprite) {
          item.spriteFile = sprite->file.string();
          if (image->type == ImageType::Sliced && sprite->sliced())
            item.slices = NineSlice(item.drawRect, {sprite->width, sprite->height}, sprite->border, frame.scale);
        } else if (sprites.FirstMiss(item.sprite)) {
          Log::Warning("Image \"" + g.gameObject().name() + "\": no sprite named \"" + item.sprite +
                       "\"; drawn as a plain rectangle");
        }
      }
    } else if (auto* text = dynamic_cast<const Text*>(&g)) {
      item.kind = UiDrawItem::Kind::Text;
      item.drawRect = item.rect;
      item.runs = text->Runs();
      // Runs already start from the label's own colour; multiplying by item.color.a instead would
      // apply that alpha twice.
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
