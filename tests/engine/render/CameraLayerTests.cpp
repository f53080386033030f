/*
 * Checks how layer masks decide which camera draws what, from the mask test on a camera to the
 * finished draw list. Objects get their layers in a simulated scene, BuildFrameDrawList records
 * views and drawables with those layers, and WorldTrianglesFor picks out the triangles for one
 * view. Two of the cases share a pair of cameras with complementary masks, so whatever one of them
 * leaves out the other must draw.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraLayers.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Simulation.h"
#include "engine/text/WorldText.h"
#include "engine/ui/TrailRenderer.h"

namespace Engine::Tests {
namespace {

// A world camera drawing everything but the UI layer and an overlay camera drawing only it.
struct TwoCameras {
  // The simulation is a member, so it is ready before this body adds objects to its scene.
  TwoCameras() {
    GameObject& main = sim.scene().CreateGameObject("Main");
    main.transform().SetPosition({0, 0, -10});
    world = &main.AddComponent<Camera>();
    world->cullingMask = CameraLayers::AllBut(CameraLayers::UI);
    GameObject& over = sim.scene().CreateGameObject("Overlay");
    overlay = &over.AddComponent<Camera>();
    overlay->SetOrthographic(true);
    overlay->clearFlags = CameraClear::DepthOnly;
    // Sorts this view after the main camera's, so the cases can rely on views[0] being the world
    // and views[1] the overlay.
    overlay->depth = 1;
    overlay->cullingMask = CameraLayers::Mask(CameraLayers::UI);
  }
  // Owns the scene with both cameras, so the pointers below are good for as long as this struct
  // lives.
  Testing::Simulation sim;
  Camera* world;
  Camera* overlay;
};

TEST(CameraLayersTest, MasksTellWhichLayersACameraDraws) {
  struct Case {
    std::uint32_t mask;
    int layer;
    bool draws;
  };
  // The mask has 32 bits, so layers 0 and 31 are its ends, while 32 and -1 are not drawn even by
  // Everything. Mask(40) must select nothing: a shift that wrapped round would give 40 - 32 = 8,
  // which is why layer 8 is tried.
  const Case cases[] = {
      {CameraLayers::Everything, 0, true},   {CameraLayers::Everything, 31, true},  {CameraLayers::Mask(5), 5, true},
      {CameraLayers::Mask(5), 0, false},     {CameraLayers::AllBut(5), 5, false},   {CameraLayers::AllBut(5), 4, true},
      {CameraLayers::Everything, 32, false}, {CameraLayers::Everything, -1, false}, {CameraLayers::Mask(40), 8, false}};
  Testing::Simulation sim;
  Camera& camera = sim.scene().CreateGameObject("Camera").AddComponent<Camera>();
  for (const Case& c : cases) {
    camera.cullingMask = c.mask;
    EXPECT_EQ(camera.Draws(c.layer), c.draws) << std::hex << c.mask << " layer " << std::dec << c.layer;
    // The view carries its own mask and must answer just as the camera does.
    EXPECT_EQ(CameraView::Of(camera).Draws(c.layer), c.draws);
  }
}

TEST(CameraLayersTest, EachDrawableCarriesItsObjectsLayerAndViewsComeInDepthOrderWithTheirMasks) {
  TwoCameras cams;
  Scene& scene = cams.sim.scene();
  CreatePrimitive(scene, PrimitiveType::Box, "World", Colors::White);
  GameObject& hand = scene.CreateGameObject("Hand");
  CreatePrimitive(scene, PrimitiveType::Box, "Palm", Colors::White, &hand.transform());
  hand.AddComponent<WorldText>().text = "tap";
  // Called once Palm is attached, so there is a child for the recursion to reach.
  CameraLayers::SetLayerRecursively(hand, CameraLayers::UI);
  cams.sim.Step();

  FrameDrawList frame = BuildFrameDrawList(cams.sim.runtime());
  ASSERT_EQ(frame.views.size(), 2u);
  EXPECT_EQ(frame.views[0].cullingMask, CameraLayers::AllBut(CameraLayers::UI)) << "the lower depth first";
  EXPECT_EQ(frame.views[1].cullingMask, CameraLayers::Mask(CameraLayers::UI));
  // World was created before Palm, and the checks below rely on the list keeping that order.
  ASSERT_EQ(frame.meshes.size(), 2u);
  EXPECT_EQ(frame.meshes[0].layer, CameraLayers::Default);
  EXPECT_EQ(frame.meshes[1].layer, CameraLayers::UI) << "the child follows SetLayerRecursively";
  ASSERT_EQ(frame.worldTexts.size(), 1u);
  EXPECT_EQ(frame.worldTexts[0].layer, CameraLayers::UI);
}

TEST(CameraLayersTest, EachViewGetsOnlyTheWorldTrianglesOfItsLayers) {
  TwoCameras cams;
  Scene& scene = cams.sim.scene();
  // Builds one trail on the given layer. The two trails run at heights 0 and 5, so a vertex's y
  // tells which trail it came from.
  auto trail = [&](const char* name, int layer, float y) {
    GameObject& go = scene.CreateGameObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition({0, y, 0});
    // Far below the 0.5 that the objects move each step, so no movement is too short to leave a
    // vertex.
    go.AddComponent<TrailRenderer>().minVertexDistance = 0.01f;
    return &go;
  };
  GameObject* worldTrail = trail("WorldTrail", CameraLayers::Default, 0);
  GameObject* handTrail = trail("HandTrail", CameraLayers::UI, 5);
  // A trail grows from movement seen over several frames, hence a step after each move.
  for (int i = 1; i <= 4; ++i) {
    worldTrail->transform().SetPosition({0.5f * i, 0, 0});
    handTrail->transform().SetPosition({0.5f * i, 5, 0});
    cams.sim.Step();
  }
  FrameDrawList frame = BuildFrameDrawList(cams.sim.runtime());
  // One layer entry per triangle, that is, one for each three vertices.
  ASSERT_EQ(frame.worldTriangleLayers.size(), frame.worldTriangles.size() / 3);
  std::vector<ColorVertex> scratch;
  const auto& seenByWorld = WorldTrianglesFor(frame, frame.views[0], scratch);
  ASSERT_FALSE(seenByWorld.empty());
  for (const ColorVertex& v : seenByWorld) EXPECT_LT(v.position.y, 2.5f) << "only the world trail";
  // A second buffer, because the result may refer to the buffer passed in. Reusing the first could
  // overwrite seenByWorld, which is still needed for the sum below.
  std::vector<ColorVertex> overlayScratch;
  const auto& seenByOverlay = WorldTrianglesFor(frame, frame.views[1], overlayScratch);
  ASSERT_FALSE(seenByOverlay.empty());
  for (const ColorVertex& v : seenByOverlay) EXPECT_GT(v.position.y, 2.5f) << "only the hand trail";
  // With complementary masks the two parts add up to the whole: no triangle is lost and none is
  // drawn twice.
  EXPECT_EQ(seenByWorld.size() + seenByOverlay.size(), frame.worldTriangles.size());

  CameraView everything = frame.views[0];
  everything.cullingMask = CameraLayers::Everything;
  // Compares addresses: a view that sees each layer gets the frame's own list back, not the
  // scratch buffer.
  EXPECT_EQ(&WorldTrianglesFor(frame, everything, scratch), &frame.worldTriangles) << "no copy when all are drawn";
}

}  // namespace
}  // namespace Engine::Tests
