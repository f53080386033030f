#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraLayers.h"
#include "engine/files/TempFolder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/window/GlRenderer.h"
#include "engine/window/PixelImage.h"

namespace Engine::Tests {
namespace {

constexpr int kWidth = 320, kHeight = 240;
const glm::ivec3 kBackground{26, 26, 26};
const glm::ivec3 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kOrange{255, 140, 0}, kLime{40, 220, 60};

Color ToColor(glm::ivec3 c) { return Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

// A 32 × 32 picture: an 8-pixel red frame whose top-left corner is green, around a blue middle.
void WriteFrameSprite(const std::filesystem::path& file) {
  PixelImage image;
  image.width = image.height = 32;
  image.rgba.resize(32 * 32 * 4);
  for (int row = 0; row < 32; ++row)
    for (int col = 0; col < 32; ++col) {
      const bool frame = row < 8 || row >= 24 || col < 8 || col >= 24;
      const glm::ivec3 c = !frame ? kBlue : (row < 8 && col < 8) ? kGreen : kRed;
      std::uint8_t* p = &image.rgba[static_cast<size_t>((row * 32 + col) * 4)];
      p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = 255;
    }
  ASSERT_TRUE(WritePng(file.string(), image));
}

GameObject& Box(Scene& scene, const char* name, glm::ivec3 colour, glm::vec3 at, glm::vec3 size, int layer) {
  GameObject& box = CreatePrimitive(scene, PrimitiveType::Box, name, Material::Plain(ToColor(colour), false));
  box.transform().SetPosition(at);
  box.transform().SetLocalScale(size);
  box.SetLayer(layer);
  return box;
}

Image& UiImage(Scene& scene, const char* name, Transform& canvas, glm::vec4 rect, const char* sprite, ImageType type) {
  GameObject& go = scene.CreateGameObject(name, &canvas);
  auto& rt = go.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = {rect.x, rect.y};
  rt.sizeDelta = {rect.z, rect.w};
  auto& image = go.AddComponent<Image>();
  image.sprite = sprite;
  image.type = type;
  return image;
}

void ExpectColour(const PixelImage& shot, glm::ivec2 at, glm::ivec3 want, int tolerance, const char* what) {
  const glm::u8vec4 got = shot.AtScreen(at.x, at.y);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(int(got[i]), want[i], tolerance)
        << what << " at (" << at.x << ", " << at.y << "): got (" << int(got.r) << ", " << int(got.g) << ", "
        << int(got.b) << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
}

TEST(LayerScreenshotTest, TexturedPanelsShowTheirSpritesAndTheOverlayCameraDrawsOnlyItsLayer) {
  const char* display = std::getenv("DISPLAY");
  // With no X server, SDL's offscreen driver (EGL, software GL) gives a real context in-process.
  if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Testing::SimulationOptions options;
  options.screenWidth = kWidth;
  options.screenHeight = kHeight;
  Testing::Simulation sim(options);
  WindowOptions window;
  window.width = kWidth;
  window.height = kHeight;
  window.vsync = false;
  window.resizable = false;
  std::string error;
  auto renderer = GlRenderer::Open(window, error);
  if (!renderer) GTEST_SKIP() << "no GL window on this machine: " << error;
  ASSERT_EQ(renderer->size(), glm::ivec2(kWidth, kHeight));

  TempFolder folder("sprite-shot");
  WriteFrameSprite(folder / "frame.png");
  std::ofstream(folder / "sprites.json")
      << R"({"sprites": [{"name": "frame", "file": "frame.png", "border": [8, 8, 8, 8]}]})";
  SpriteLibrary& sprites = sim.runtime().Service<SpriteLibrary>();
  ASSERT_TRUE(sprites.LoadFolder(folder.Path(), error)) << error;
  ASSERT_TRUE(sprites.LoadFolder(std::filesystem::path(ORV_SOURCE_DIR) / "assets" / "ui", error)) << error;

  Scene& scene = sim.scene();
  // The world: a camera that leaves the UI layer out, an orange box before it, and a magenta box
  // far to the side that only a camera looking at screen-pixel coordinates would see.
  GameObject& mainObject = scene.CreateGameObject("Main Camera");
  mainObject.transform().SetPosition({0, 0, -10});
  auto& mainCamera = mainObject.AddComponent<Camera>();
  mainCamera.backgroundColor = glm::vec4(glm::vec3(kBackground) / 255.0f, 1);
  mainCamera.cullingMask = CameraLayers::AllBut(CameraLayers::UI);
  Box(scene, "World Box", kOrange, {0, 0, 0}, glm::vec3(3), CameraLayers::Default);
  Box(scene, "Side Box", {255, 0, 255}, {250, 60, 0}, glm::vec3(50), CameraLayers::Default);
  // The overlay: an orthographic camera one world unit per pixel, as the tutorial window places it,
  // drawing only the UI layer: a lime square in the middle of the screen, and a cyan box that the
  // main camera would see left of its box were it not on the UI layer.
  GameObject& overlayObject = scene.CreateGameObject("Overlay Camera");
  overlayObject.transform().SetPosition({kWidth / 2, kHeight / 2, -10});
  auto& overlay = overlayObject.AddComponent<Camera>();
  overlay.SetOrthographic(true);
  overlay.orthographicSize = kHeight / 2;
  overlay.clearFlags = CameraClear::DepthOnly;
  overlay.depth = 1;
  overlay.cullingMask = CameraLayers::Mask(CameraLayers::UI);
  Box(scene, "Hand", kLime, {kWidth / 2, kHeight / 2, 0}, {40, 40, 1}, CameraLayers::UI);
  Box(scene, "Hidden From World", {0, 255, 255}, {-6, 0, 0}, glm::vec3(2), CameraLayers::UI);

  // The interface, two pixels per canvas unit.
  GameObject& canvasObject = scene.CreateGameObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.constantScaleFactor = 2;
  UiImage(scene, "Panel", canvasObject.transform(), {2, 80, 60, 38}, "frame", ImageType::Sliced);
  Image& bar = UiImage(scene, "Bar", canvasObject.transform(), {100, 80, 50, 35}, "frame", ImageType::Filled);
  bar.color = Color(0.5f, 0.5f, 0.5f, 1);
  bar.SetFillAmount(0.5f);
  Image& shipped =
      UiImage(scene, "Shipped Panel", canvasObject.transform(), {2, 2, 50, 30}, "panel", ImageType::Sliced);
  shipped.color = Color(0.3f, 0.6f, 1.0f, 1);
  sim.RunFrames(2);

  PixelImage shot;
  ASSERT_TRUE(renderer->Capture(sim.runtime(), shot));
  ASSERT_EQ(shot.width, kWidth);
  if (const char* keep = std::getenv("ORV_KEEP_SHOTS"))
    WritePng((std::filesystem::path(keep) / "layers.png").string(), shot);

  // The sliced panel: (4, 160) to (124, 236); a 16-pixel frame (8 sprite pixels × 2) kept at its
  // size, the green corner at the top left, the blue middle stretched.
  ExpectColour(shot, {12, 198}, kRed, 8, "panel's left edge");
  ExpectColour(shot, {116, 198}, kRed, 8, "panel's right edge");
  ExpectColour(shot, {64, 166}, kRed, 8, "panel's bottom edge");
  ExpectColour(shot, {10, 230}, kGreen, 8, "panel's top-left corner");
  ExpectColour(shot, {12, 166}, kRed, 8, "panel's bottom-left corner");
  ExpectColour(shot, {64, 198}, kBlue, 8, "panel's middle");
  ExpectColour(shot, {30, 198}, kBlue, 8, "16 pixels in: past the frame");
  // The filled bar: (200, 160) to (300, 230), half drawn, the sprite stretched and tinted grey.
  ExpectColour(shot, {240, 195}, kBlue / 2, 8, "bar's drawn half");
  ExpectColour(shot, {203, 195}, kRed / 2, 8, "bar's left edge");
  ExpectColour(shot, {280, 195}, kBackground, 4, "bar's undrawn half");
  // The project's own panel sprite: a dark rim around a light middle, tinted blue.
  const glm::u8vec4 rim = shot.AtScreen(5, 30), middle = shot.AtScreen(52, 32);
  EXPECT_LT(int(rim.b), int(middle.b) - 60) << "the rim is darker than the middle";
  EXPECT_GT(int(middle.b), int(middle.r) + 60) << "tinted blue";

  // The world camera and the overlay.
  ExpectColour(shot, {kWidth / 2, kHeight / 2}, kLime, 4, "the overlay's square over the world box");
  ExpectColour(shot, {kWidth / 2 + 26, kHeight / 2}, kOrange, 4, "the world box around it");
  ExpectColour(shot, {35, 120}, kBackground, 4, "the main camera leaves the UI layer out");
  ExpectColour(shot, {250, 60}, kBackground, 4, "the overlay camera leaves the world out");
}

}  // namespace
}  // namespace Engine::Tests
