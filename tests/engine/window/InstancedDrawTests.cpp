// The window renderer's mesh pass: draws of one mesh share a call, each instance keeps its own
// matrix, colour and lighting, blended meshes keep the frame's order, and Prewarm leaves the frames
// after it nothing to upload.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/window/GlRenderer.h"

namespace Engine::Tests {
namespace {

constexpr int kWidth = 320, kHeight = 240;

std::unique_ptr<GlRenderer> OpenWindow(std::string& error) {
  const char* display = std::getenv("DISPLAY");
  // With no X server, SDL's offscreen driver (EGL, software GL) gives a real context in-process.
  if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.vsync = false;
  return GlRenderer::Open(options, error);
}

// The pixel where the default view (no camera in the scene) sees `world`.
glm::u8vec4 Seen(const PixelImage& image, const glm::vec3& world) {
  const CameraView view = CameraView::Default(static_cast<float>(image.width) / static_cast<float>(image.height));
  const glm::vec4 clip = view.projection * view.view * glm::vec4(world, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return image.AtScreen(static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(image.width)),
                        static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(image.height)));
}

void ExpectColour(glm::u8vec4 got, glm::ivec3 want, const std::string& what) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(static_cast<int>(got[i]), want[i], 2)
        << what << ": got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ")";
}

GameObject& Unlit(Scene& scene, PrimitiveType type, const Color& color, const glm::vec3& at) {
  GameObject& go = CreatePrimitive(scene, type, "Shape", color);
  go.GetComponent<MeshRenderer>()->material().lit = false;
  go.transform().SetPosition(at);
  return go;
}

TEST(InstancedDrawTest, OneCallPerMeshEachInstanceItsOwnPlaceAndColourBlendedOnesInOrder) {
  std::string error;
  auto renderer = OpenWindow(error);
  if (!renderer) GTEST_SKIP() << "no GL window on this machine: " << error;
  Runtime runtime;
  runtime.screen().width = kWidth;
  runtime.screen().height = kHeight;
  Scene& scene = runtime.scene();
  // A row of opaque boxes, each its own colour, with spheres between them in the scene's order.
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  for (int i = 0; i < 5; ++i) {
    Unlit(scene, PrimitiveType::Box, colours[i], {static_cast<float>(i) * 1.5f - 3.0f, 2.5f, 0});
    Unlit(scene, PrimitiveType::Sphere, Colors::White, {static_cast<float>(i) * 1.5f - 3.0f, -0.5f, 0});
  }
  // A lit box: shaded by the light, not the flat colour.
  CreatePrimitive(scene, PrimitiveType::Box, "Lit", Colors::White).transform().SetPosition({-3, -1.2f, -5});
  // Blended: two half-transparent boxes over one spot, the green one after the red one, then a
  // sphere, then two more boxes: four calls (the neighbouring boxes merge, the sphere splits them).
  Unlit(scene, PrimitiveType::Box, {1, 0, 0, 0.5f}, {-2, 1, -5});
  Unlit(scene, PrimitiveType::Box, {0, 1, 0, 0.5f}, {-2, 1, -5.2f});
  Unlit(scene, PrimitiveType::Sphere, {1, 1, 1, 0.5f}, {0, 1, -5});
  Unlit(scene, PrimitiveType::Box, {0, 0, 1, 0.5f}, {2, 1, -5});
  Unlit(scene, PrimitiveType::Box, {0, 0, 1, 0.5f}, {2.2f, 1, -5});

  PixelImage image;
  ASSERT_TRUE(renderer->Capture(runtime, image));
  EXPECT_EQ(renderer->lastMeshInstances(), 16);
  EXPECT_EQ(renderer->lastMeshCalls(), 2 + 3) << "boxes (the lit one too) and spheres; red and green, sphere, blues";
  for (int i = 0; i < 5; ++i)
    ExpectColour(Seen(image, {static_cast<float>(i) * 1.5f - 3.0f, 2.5f, -0.5f}),
                 glm::ivec3(glm::vec3(colours[i]) * 255.0f), "box " + std::to_string(i));
  ExpectColour(Seen(image, {-3.0f, -0.5f, -0.5f}), {255, 255, 255}, "sphere");
  // Green over red over the background: the order decides the mix.
  const Color background = CameraView().background;
  const glm::vec3 underneath = glm::mix(glm::vec3(background), glm::vec3(1, 0, 0), 0.5f);
  const glm::vec3 stacked = glm::mix(glm::mix(underneath, glm::vec3(1, 0, 0), 0.5f), glm::vec3(0, 1, 0), 0.5f);
  // Each box shows its near and far faces over the spot (no face culling): four layers in all.
  const glm::vec3 four = glm::mix(stacked, glm::vec3(0, 1, 0), 0.5f);
  const glm::u8vec4 blended = Seen(image, {-2, 1, -5.7f});
  EXPECT_GT(blended.g, blended.r) << "green is drawn last, over the red";
  ExpectColour(blended, glm::ivec3(glm::round(four * 255.0f)), "green over red");
  const glm::vec3 shade = glm::clamp(SceneLighting().Shade({0, 0, -1}), 0.0f, 1.0f);
  ExpectColour(Seen(image, {-3, -1.2f, -5.5f}), glm::ivec3(glm::round(shade * 255.0f)), "the lit box's near face");
}

TEST(InstancedDrawTest, PrewarmUploadsInactiveMeshesSoLaterFramesUploadNothing) {
  std::string error;
  auto renderer = OpenWindow(error);
  if (!renderer) GTEST_SKIP() << "no GL window on this machine: " << error;
  Runtime runtime;
  Scene& scene = runtime.scene();
  Unlit(scene, PrimitiveType::Box, {1, 0, 0, 1}, {0, 1, 0});
  // Shown only later (an end screen's prop, the next level's road): a mesh of its own, inactive now.
  GameObject& later = scene.CreateGameObject("Later");
  later.AddComponent<MeshRenderer>().SetMesh(Mesh::FromTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
  later.SetActive(false);
  renderer->Prewarm(runtime);
  const size_t prepared = renderer->uploadedMeshes();
  EXPECT_EQ(prepared, 2u + 3u * Mesh::kDetailLevels + 1u)
      << "the box, the plane, the round shapes at each level of detail and the inactive mesh";
  later.SetActive(true);
  PixelImage image;
  ASSERT_TRUE(renderer->Capture(runtime, image));
  EXPECT_EQ(renderer->uploadedMeshes(), prepared) << "the first frames upload nothing new";
  // A mesh made after loading is still uploaded when first drawn.
  scene.CreateGameObject("New").AddComponent<MeshRenderer>().SetMesh(Mesh::Box());
  ASSERT_TRUE(renderer->Capture(runtime, image));
  EXPECT_EQ(renderer->uploadedMeshes(), prepared + 1);
}

// Round shapes far away are drawn coarser, near or flattened ones in full, and what is seen of a far
// sphere is still a disc of its colour.
TEST(InstancedDrawTest, SmallRoundShapesAreDrawnWithFewerTrianglesAndStillLookRound) {
  std::string error;
  auto renderer = OpenWindow(error);
  if (!renderer) GTEST_SKIP() << "no GL window on this machine: " << error;
  const auto triangles = [](PrimitiveType type, int level) {
    return static_cast<long>(Mesh::Primitive(type, level)->indices.size() / 3);
  };
  ASSERT_LT(triangles(PrimitiveType::Sphere, Mesh::kDetailLevels - 1), triangles(PrimitiveType::Sphere, 0));
  const struct {
    const char* what;
    PrimitiveType type;
    glm::vec3 at, scale;
    long want;
  } cases[] = {
      {"a big sphere near the camera",
       PrimitiveType::Sphere,
       {0, 1, 0},
       glm::vec3(4),
       triangles(PrimitiveType::Sphere, 0)},
      {"a small far sphere",
       PrimitiveType::Sphere,
       {0, 1, 30},
       glm::vec3(0.2f),
       triangles(PrimitiveType::Sphere, Mesh::kDetailLevels - 1)},
      {"a small far capsule",
       PrimitiveType::Capsule,
       {0, 1, 30},
       glm::vec3(0.1f),
       triangles(PrimitiveType::Capsule, Mesh::kDetailLevels - 1)},
      {"a small far cylinder",
       PrimitiveType::Cylinder,
       {0, 1, 30},
       glm::vec3(0.1f),
       triangles(PrimitiveType::Cylinder, Mesh::kDetailLevels - 1)},
      {"a small far flattened sphere",
       PrimitiveType::Sphere,
       {0, 1, 30},
       {0.2f, 0.02f, 0.2f},
       triangles(PrimitiveType::Sphere, 0)},
      {"a box", PrimitiveType::Box, {0, 1, 30}, glm::vec3(0.2f), triangles(PrimitiveType::Box, 0)},
  };
  for (const auto& c : cases) {
    Runtime runtime;
    runtime.screen().width = kWidth;
    runtime.screen().height = kHeight;
    Unlit(runtime.scene(), c.type, {1, 0, 0, 1}, c.at).transform().SetLocalScale(c.scale);
    PixelImage image;
    ASSERT_TRUE(renderer->Capture(runtime, image));
    EXPECT_EQ(renderer->lastMeshTriangles(), c.want) << c.what;
  }
  // A far sphere 14 pixels wide: its middle and its rim at the full shape's radius are red, just
  // outside that rim is not.
  Runtime runtime;
  runtime.screen().width = kWidth;
  runtime.screen().height = kHeight;
  Unlit(runtime.scene(), PrimitiveType::Sphere, {1, 0, 0, 1}, {0, 1, 20}).transform().SetLocalScale(glm::vec3(2));
  PixelImage image;
  ASSERT_TRUE(renderer->Capture(runtime, image));
  EXPECT_LT(renderer->lastMeshTriangles(), triangles(PrimitiveType::Sphere, 0));
  const glm::vec3 centre(0, 1, 20);
  ExpectColour(Seen(image, centre), {255, 0, 0}, "the middle");
  for (const glm::vec3 side : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, -1, 0)}) {
    ExpectColour(Seen(image, centre + side * 0.85f), {255, 0, 0}, "inside the rim");
    const glm::u8vec4 outside = Seen(image, centre + side * 1.2f);
    EXPECT_FALSE(outside.r > 200 && outside.g < 50) << "outside the rim";
  }
}

}  // namespace
}  // namespace Engine::Tests
