/*
 * Checks that BuildFrameDrawList turns a scene into the right views, meshes, triangles, lines,
 * texts and UI entries. Each case fills a simulated scene, lets time pass and then inspects the
 * list. A list is a snapshot, so a case that changes the scene builds a new one before looking
 * again. The ribbon case leaves the scene out and calls the geometry function directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Simulation.h"
#include "engine/text/WorldText.h"
#include "samples/showroom/ShowroomScene.h"

namespace Engine::Tests {
namespace {

// Gives the simulation the screen size the showroom is laid out for; the remaining options keep
// their defaults.
Testing::SimulationOptions ShowroomScreen() {
  Testing::SimulationOptions options;
  options.screenWidth = Showroom::kWidth;
  options.screenHeight = Showroom::kHeight;
  return options;
}

TEST(FrameDrawListTest, TheShowroomHoldsEveryKindOfDrawable) {
  Testing::Simulation sim(ShowroomScreen());
  Showroom::Build(sim.scene());
  // Gives the trail and the particles time to produce triangles before the list is built.
  sim.RunSeconds(0.5);
  FrameDrawList frame = BuildFrameDrawList(sim.runtime());

  ASSERT_EQ(frame.views.size(), 1u);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  // Exact equality is intended: the view must hold the camera's own matrices, not ones worked out
  // in another way.
  EXPECT_EQ(frame.views[0].view, camera->ViewMatrix());
  EXPECT_EQ(frame.views[0].projection, camera->ProjectionMatrix());
  EXPECT_EQ(frame.meshes.size(), 5u) << "ground, box, sphere, capsule, cylinder";
  EXPECT_TRUE(std::any_of(frame.meshes.begin(), frame.meshes.end(),
                          [](const MeshDraw& m) { return m.color == Showroom::kBoxColor; }));
  EXPECT_FALSE(frame.worldTriangles.empty()) << "trail and particles";
  EXPECT_EQ(frame.worldTriangles.size() % 3, 0u);
  // A line is stored as two end points, so one debug line makes two entries.
  ASSERT_EQ(frame.worldLines.size(), 2u) << "the debug line";
  ASSERT_EQ(frame.worldTexts.size(), 1u);
  EXPECT_NEAR(frame.worldTexts[0].lineHeight, 0.6f, 1e-5f) << "fontSize 6 is 0.6 world units a line";
  EXPECT_NEAR(glm::dot(frame.worldTexts[0].right, frame.views[0].right), 1.0f, 1e-4f)
      << "the sign faces along the camera, so it reads left to right";
  EXPECT_EQ(frame.ui.size(), 4u) << "panel, title, bar back, bar";
}

// Adds one drawable for each way of being hidden: component disabled, object inactive, colour
// fully transparent, text empty, effect not played. One sphere stays visible. The scene has no
// camera on purpose.
TEST(FrameDrawListTest, HiddenThingsAreLeftOutAndAMissingCameraGetsTheDefaultView) {
  Testing::Simulation sim(ShowroomScreen());
  Scene& scene = sim.scene();
  auto& shown = CreatePrimitive(scene, PrimitiveType::Sphere, "Shown", Colors::White);
  CreatePrimitive(scene, PrimitiveType::Box, "Off", Colors::White).GetComponent<MeshRenderer>()->SetEnabled(false);
  CreatePrimitive(scene, PrimitiveType::Box, "Inactive", Colors::White).SetActive(false);
  CreatePrimitive(scene, PrimitiveType::Box, "Clear", Colors::Clear);
  auto& text = scene.CreateGameObject("Text").AddComponent<WorldText>();
  text.text = "";
  auto& effect = scene.CreateGameObject("Effect").AddComponent<ParticleEffect>();
  effect.lifetime = 1.0f;
  sim.Step();

  FrameDrawList frame = BuildFrameDrawList(sim.runtime());
  ASSERT_EQ(frame.meshes.size(), 1u);
  // The hidden shapes are boxes and the visible one is a sphere, so the mesh alone identifies the
  // survivor.
  EXPECT_EQ(frame.meshes[0].mesh, shown.GetComponent<MeshRenderer>()->mesh());
  EXPECT_TRUE(frame.worldTexts.empty());
  EXPECT_TRUE(frame.worldTriangles.empty()) << "an effect that never played";
  ASSERT_EQ(frame.views.size(), 1u);
  EXPECT_EQ(frame.views[0].position, glm::vec3(0, 1, -10));

  effect.Play();
  // No step comes between Play and the new list, so the burst has to be present at once.
  frame = BuildFrameDrawList(sim.runtime());
  EXPECT_EQ(frame.worldTriangles.size(), static_cast<size_t>(effect.burstCount) * 6) << "two triangles a particle";
}

TEST(FrameDrawListTest, ASpinningMeshIsDrawnTurnedByTheClockWhileItsTransformStays) {
  Testing::Simulation sim(ShowroomScreen());
  Scene& scene = sim.scene();
  // Under a moved, turned parent, tilted and squashed like the coins: the turn goes between the
  // object's own rotation and its scale.
  GameObject& parent = scene.CreateGameObject("Parent");
  parent.transform().SetPosition({2, 0, 5});
  parent.transform().SetLocalEulerAngles({0, 30, 0});
  GameObject& coin = CreatePrimitive(scene, PrimitiveType::Cylinder, "Coin", Colors::White, &parent.transform());
  coin.transform().SetLocalPosition({0, 1, 0});
  coin.transform().SetLocalEulerAngles({90, 0, 0});
  coin.transform().SetLocalScale({0.5f, 0.04f, 0.5f});
  auto& renderer = *coin.GetComponent<MeshRenderer>();
  // Kept to prove later that spinning does not write to the transform, and to restore it after the
  // comparison.
  const glm::quat rest = coin.transform().localRotation();
  // Without a spin the time passed in has no effect, so an arbitrary 3.0 will do.
  EXPECT_EQ(renderer.DrawnMatrix(3.0), coin.transform().localToWorldMatrix()) << "no spin: the transform's own matrix";

  // A quarter turn per second about the coin's own z axis, which comes to about 45 degrees after
  // the half second below.
  renderer.SetSpin({0, 0, 1}, 90.0f);
  sim.RunSeconds(0.5);
  // Read from the clock rather than taken as 0.5, because the frames run need not add up to
  // exactly the time asked for.
  const double now = sim.runtime().clock().time();
  FrameDrawList frame = BuildFrameDrawList(sim.runtime());
  ASSERT_EQ(frame.meshes.size(), 1u);
  EXPECT_EQ(coin.transform().localRotation(), rest) << "the transform is left alone";
  // What turning the transform itself by the same angle would draw.
  coin.transform().SetLocalRotation(rest *
                                    glm::angleAxis(glm::radians(static_cast<float>(90.0 * now)), glm::vec3(0, 0, 1)));
  const glm::mat4 expected = coin.transform().localToWorldMatrix();
  // Put back before the next check, which compares the drawn matrix with the unturned one.
  coin.transform().SetLocalRotation(rest);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(frame.meshes[0].model[c][r], expected[c][r], 1e-5f) << c << ", " << r;
  // The first column is the x axis at scale 0.5. Turned by about 45 degrees, its tip moves 2 * 0.5
  // * sin(22.5 degrees), roughly 0.38, well over the limit.
  EXPECT_GT(glm::length(glm::vec3(frame.meshes[0].model[0]) - glm::vec3(coin.transform().localToWorldMatrix()[0])),
            0.1f)
      << "it is drawn turned";
  // A later frame has turned it further, by the rate times the time between.
  sim.RunSeconds(0.25);
  const glm::mat4 later = BuildFrameDrawList(sim.runtime()).meshes[0].model;
  // The x axis is perpendicular to the spin axis, so the angle between its two directions equals
  // the turn made in between. Normalising removes the 0.5 scale.
  const glm::vec3 a = glm::normalize(glm::vec3(frame.meshes[0].model[0])), b = glm::normalize(glm::vec3(later[0]));
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
  // hence the clamp. A quarter second at 90 degrees per second is about 22.5 degrees.
  EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f))),
              90.0 * (sim.runtime().clock().time() - now), 0.05);
}

TEST(RibbonTest, WidthAndColourBlendFromOldestToNewestAndTheRibbonFacesTheEye) {
  std::vector<ColorVertex> out;
  const std::vector<glm::vec3> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // Width goes from 0 at the first point to 2 at the last, and colour from transparent red to
  // opaque blue. The eye sits on the -z side, level with the ribbon.
  AppendRibbon(points, 0.0f, 2.0f, Color(1, 0, 0, 0), Color(0, 0, 1, 1), glm::vec3(1, 0, -10), false, out);
  // Three points make two segments, each a quad of two triangles: 2 * 6 = 12 vertices.
  ASSERT_EQ(out.size(), 12u) << "two quads";
  // The newest end is 2 wide, across the line of sight (y), not along it (z).
  const ColorVertex& newestA = out[8];
  // Vertices 6 to 11 form the second quad. Numbers 8 and 11 lie on opposite edges of its newest
  // end, so their distance is the width there.
  const ColorVertex& newestB = out[11];
  EXPECT_NEAR(std::abs(newestA.position.y - newestB.position.y), 2.0f, 1e-4f);
  EXPECT_NEAR(newestA.position.z, 0.0f, 1e-2f);
  EXPECT_EQ(out[0].color, Color(1, 0, 0, 0));
  EXPECT_EQ(out[0].position, out[1].position) << "zero width at the oldest end";
  EXPECT_EQ(newestA.color, Color(0, 0, 1, 1));

  out.clear();
  AppendRibbon({{0, 0, 0}}, 1, 1, Colors::White, Colors::White, glm::vec3(0), false, out);
  EXPECT_TRUE(out.empty()) << "one point is no ribbon";
}

}  // namespace
}  // namespace Engine::Tests
