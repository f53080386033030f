/*
 * Checks materials from the JSON that names them to the colour that reaches the draw list.
 * Renderers point at a shared, constant material and get an instance of their own once someone
 * asks to write to it; what is drawn comes from the instance if there is one. The library loads
 * named materials and refuses a bad document as a whole. MaterialRandomizer picks a name from its
 * list with the seeded random source and gives its renderer the library's material of that name.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/files/TempFolder.h"
#include "engine/random/Random.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MaterialRandomizer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Simulation.h"

namespace Engine::Tests {
namespace {

const Color kShell{0.2f, 0.25f, 0.55f, 1.0f};

// The colour drawn for the mesh of `renderer` in this frame's draw list.
Color DrawnColor(Runtime& runtime, const MeshRenderer& renderer) {
  // A draw entry is recognised by its mesh and exact model matrix. Two renderers with the same
  // mesh in the same place cannot be told apart, and the first match would answer for both.
  const glm::mat4 model = renderer.transform().localToWorldMatrix();
  for (const MeshDraw& draw : BuildFrameDrawList(runtime).meshes)
    if (draw.mesh == renderer.mesh() && draw.model == model) return draw.color;
  // ADD_FAILURE marks the case as failed but does not leave the function, so a colour still has to
  // be returned.
  ADD_FAILURE() << "not drawn";
  return Colors::Clear;
}

TEST(MaterialTest, OwnInstanceIsMadeOnFirstWriteAndLeavesTheSharedMaterialAndItsOtherUsersAlone) {
  Testing::Simulation sim;
  // The shared material is const, so a colour can be changed through a renderer's own instance but
  // not through this pointer.
  auto shell = std::make_shared<const Material>(Material{"SpiderShell", kShell, true});
  auto& hit = *CreatePrimitive(sim.scene(), PrimitiveType::Box, "A", shell).GetComponent<MeshRenderer>();
  auto& other = *CreatePrimitive(sim.scene(), PrimitiveType::Box, "B", shell).GetComponent<MeshRenderer>();
  // Both boxes use the same built-in mesh. Without the move their matrices would be equal too, and
  // DrawnColor would return A's colour for B.
  other.transform().SetPosition({3, 0, 0});
  EXPECT_FALSE(hit.hasOwnMaterial());
  // Equal addresses show that the renderer still draws the shared object itself.
  EXPECT_EQ(&hit.drawnMaterial(), shell.get()) << "reading does not copy";

  hit.material().color = Colors::Red;  // the hit flash
  EXPECT_TRUE(hit.hasOwnMaterial());
  EXPECT_EQ(hit.material().name, "SpiderShell") << "the instance starts as a copy of the shared material";
  EXPECT_EQ(DrawnColor(sim.runtime(), hit), Colors::Red);
  EXPECT_EQ(DrawnColor(sim.runtime(), other), kShell);
  EXPECT_EQ(shell->color, kShell);
  // The shared pointer survives the write, which is what lets the flash find its way back to the
  // family's colour.
  EXPECT_EQ(hit.sharedMaterial(), shell);

  // The flash ends on the family's colour, not on white.
  hit.material().color = hit.sharedMaterial()->color;
  // Drawn like the shared material again, but still through an instance; ResetMaterial below is
  // what removes it.
  EXPECT_EQ(DrawnColor(sim.runtime(), hit), kShell);
  hit.material().color = Colors::Red;
  // Dropping the instance also drops the red written to it, so the shared colour shows again
  // without being copied back.
  hit.ResetMaterial();
  EXPECT_FALSE(hit.hasOwnMaterial());
  EXPECT_EQ(DrawnColor(sim.runtime(), hit), kShell);

  // A new shared material replaces an instance too.
  hit.material().color = Colors::Red;
  hit.SetSharedMaterial(Material::Plain(Colors::Black));
  EXPECT_FALSE(hit.hasOwnMaterial());
  EXPECT_EQ(DrawnColor(sim.runtime(), hit), Colors::Black);
  // Null stands for the default material, so sharedMaterial() still has something to return.
  hit.SetSharedMaterial(nullptr);
  EXPECT_EQ(hit.sharedMaterial(), Material::Default());
}

TEST(MaterialTest, DrawListTakesColourAndLightingFromTheDrawnMaterial) {
  Testing::Simulation sim;
  // The renderer is used just as it is added, with no mesh or material set, and the list below
  // still has one entry for it.
  auto& renderer = sim.scene().CreateGameObject("Decal").AddComponent<MeshRenderer>();
  EXPECT_EQ(renderer.sharedMaterial(), Material::Default());
  renderer.SetSharedMaterial(Material::Plain({0.1f, 0.9f, 0.2f, 1}, false));
  FrameDrawList frame = BuildFrameDrawList(sim.runtime());
  ASSERT_EQ(frame.meshes.size(), 1u);
  EXPECT_EQ(frame.meshes[0].color, Color(0.1f, 0.9f, 0.2f, 1));
  EXPECT_FALSE(frame.meshes[0].lit);

  renderer.material().lit = true;
  renderer.material().color.a = 0;  // faded out: nothing to draw
  // Alpha 0 takes the mesh off the list entirely. Raising it to 0.5 below brings it back, now lit.
  EXPECT_TRUE(BuildFrameDrawList(sim.runtime()).meshes.empty());
  renderer.material().color.a = 0.5f;
  frame = BuildFrameDrawList(sim.runtime());
  ASSERT_EQ(frame.meshes.size(), 1u);
  EXPECT_TRUE(frame.meshes[0].lit);

  // SetColor keeps the older colour-only call sites meaning "this renderer looks like this".
  renderer.SetColor(Colors::Red);
  EXPECT_EQ(renderer.sharedMaterial()->color, Colors::Red);
  // The shared material was unlit and lighting was switched on in the instance alone, so a true
  // here was taken over from the instance that SetColor dropped.
  EXPECT_TRUE(renderer.sharedMaterial()->lit) << "lighting follows what was drawn before";
  EXPECT_FALSE(renderer.hasOwnMaterial());
  EXPECT_EQ(renderer.color(), Colors::Red);
}

TEST(MaterialLibraryTest, LoadsNamedMaterialsFromDesignerJson) {
  MaterialLibrary library;
  library.Load(nlohmann::ordered_json::parse(R"({"materials": [
    {"name": "SpiderShell", "color": "#33405A"},
    {"name": "SlugGloss", "color": [0.9, 0.8, 0.25, 0.5], "lit": false},
    {"name": "Leaf", "color": [0, 1, 0]}
  ]})"),
               "materials.json");
  // Names come back in alphabetical order, not in the order of the document.
  EXPECT_EQ(library.names(), (std::vector<std::string>{"Leaf", "SlugGloss", "SpiderShell"}));
  const Material& shell = *library.Get("SpiderShell");
  // Hex pairs are divided by 255: 0x33 is 51, giving 0.2, and 0x5A is 90, giving about 0.353.
  EXPECT_NEAR(shell.color.r, 0x33 / 255.0f, 1e-6f);
  EXPECT_NEAR(shell.color.b, 0x5A / 255.0f, 1e-6f);
  // The entry gives neither alpha nor lighting, so this and the next check pin the defaults:
  // opaque and lit.
  EXPECT_EQ(shell.color.a, 1.0f);
  EXPECT_TRUE(shell.lit);
  EXPECT_EQ(library.Get("SlugGloss")->color, Color(0.9f, 0.8f, 0.25f, 0.5f));
  EXPECT_FALSE(library.Get("SlugGloss")->lit);
  EXPECT_EQ(library.Get("Leaf")->color, Color(0, 1, 0, 1));
  // Find answers an unknown name with null, while Get throws, as checked below.
  EXPECT_EQ(library.Find("Moss"), nullptr);
  EXPECT_EQ(library.Find("Leaf"), library.Get("Leaf")) << "one shared instance per name";
  try {
    library.Get("Moss");
    // Reached just when Get fails to throw; without it a missing error would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const MaterialError& e) {
    EXPECT_STREQ(e.what(), "no material named \"Moss\"");
  }
}

TEST(MaterialLibraryTest, MalformedDataIsRefusedNamingFileAndFieldAndAddsNothing) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each message gives the file, the path to the field with its array index, and the reason. In
  // the third case the first entry's colour has just three digits, yet the expected message is
  // about the missing name in the second entry, so the order of the checks matters as well as
  // their wording.
  const Case cases[] = {
      {R"({"materials": [{"name": "A", "color": "#FFFFFF", "colour": "#000000"}]})",
       R"(materials.json: materials[0].colour: unknown field (known: name, color, lit))"},
      {R"({"material": []})", R"(materials.json: material: unknown field (known: materials))"},
      {R"({"materials": [{"name": "A", "color": "#FFF"}, {"color": "#FFFFFF"}]})",
       R"(materials.json: materials[1].name: missing)"},
      {R"({"materials": [{"name": "A"}]})", R"(materials.json: materials[0].color: missing)"},
      {R"({"materials": [{"name": "A", "color": "green"}]})",
       R"(materials.json: materials[0].color: expected "#RRGGBB" or "#RRGGBBAA", got "green")"},
      {R"({"materials": [{"name": "A", "color": [1, 2, 0]}]})",
       R"(materials.json: materials[0].color[1]: must be 0 to 1 (got 2))"},
      {R"({"materials": [{"name": "A", "color": [1, 0]}]})",
       R"(materials.json: materials[0].color: expected "#RRGGBB[AA]" or an array of 3 or 4 numbers from 0 to 1, got [1,0])"},
      {R"({"materials": [{"name": "A", "color": "#FFFFFF", "lit": 1}]})",
       R"(materials.json: materials[0].lit: expected true or false, got a whole number)"},
      {R"({"materials": [{"name": "B", "color": "#FFFFFF"}, {"name": "B", "color": "#000000"}]})",
       R"(materials.json: materials[1].name: "B" is used twice)"},
      {R"({"materials": [{"name": "", "color": "#FFFFFF"}]})",
       R"(materials.json: materials[0].name: must not be empty)"},
      {R"({"materials": [{"name": "B", "color": "#FFFFFF"}, {"name": "Taken", "color": "#000000"}]})",
       R"(materials.json: materials[1].name: "Taken" is already loaded)"},
      {R"({"materials": {}})", R"(materials.json: materials: expected an array, got an object)"},
      {R"([])", R"(materials.json: expected an object, got an array)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    MaterialLibrary library;
    // Present beforehand so that a document can clash with it, and so that the size check has
    // something to keep.
    library.Add(Material{"Taken", Colors::White, true});
    try {
      // The documents are all well-formed JSON, so parse succeeds and any error comes from Load
      // itself.
      library.Load(nlohmann::ordered_json::parse(c.json), "materials.json");
      ADD_FAILURE() << "no error";
    } catch (const MaterialError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Some documents hold a valid entry ahead of or beside the bad one, such as "B" before
    // "Taken". A size still at 1 shows that such an entry was not kept either.
    EXPECT_EQ(library.size(), 1u) << "a refused document adds nothing";
  }
}

TEST(MaterialLibraryTest, LoadFileNamesTheFileForMissingAndIllFormedFiles) {
  TempFolder folder;
  MaterialLibrary library;
  const auto missing = folder / "none.json";
  try {
    library.LoadFile(missing);
    ADD_FAILURE() << "no error";
  } catch (const MaterialError& e) {
    EXPECT_EQ(std::string(e.what()), missing.string() + ": file not found");
  }
  // The stream that writes the file is a temporary, gone at the end of its statement, so the text
  // is flushed and the file closed before LoadFile opens it. The text breaks off inside the array,
  // which makes it invalid JSON.
  const auto broken = folder / "broken.json";
  { std::ofstream(broken) << R"({"materials": [)"; }
  try {
    library.LoadFile(broken);
    ADD_FAILURE() << "no error";
  } catch (const MaterialError& e) {
    // Checks just the file name in front and leaves the wording of the syntax error open. Catching
    // MaterialError also shows that callers need not handle the JSON library's own exceptions.
    EXPECT_TRUE(std::string(e.what()).starts_with(broken.string() + ": ")) << e.what();
  }
  const auto good = folder / "good.json";
  { std::ofstream(good) << R"({"materials": [{"name": "Moss", "color": "#22AA33FF"}]})"; }
  // The same library loads a good file after two refused ones, so a failure does not leave it
  // unusable.
  library.LoadFile(good);
  EXPECT_NE(library.Find("Moss"), nullptr);
}

struct RandomizerScene {
  Testing::Simulation sim;
  // Refers to the library that belongs to the simulation's runtime, so the simulation has to be
  // declared first. Randomizers in the scene look their names up in this library.
  MaterialLibrary& library = sim.runtime().Service<MaterialLibrary>();
  RandomizerScene() {
    library.Load(nlohmann::ordered_json::parse(R"({"materials": [
      {"name": "Moss", "color": "#228833"}, {"name": "Fern", "color": "#44CC55"}, {"name": "Rust", "color": "#AA4411"}
    ]})"),
                 "materials.json");
  }
  // Leaves whose randomizers draw from `names`; returns each leaf's drawn material name.
  std::vector<std::string> Leaves(int count, const std::vector<std::string>& names) {
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < count; ++i) {
      GameObject& leaf = sim.scene().CreateGameObject("Leaf");
      renderers.push_back(&leaf.AddComponent<MeshRenderer>());
      leaf.AddComponent<MaterialRandomizer>().Materials = names;
    }
    // The randomizers choose during this step, so a list assigned after AddComponent still counts.
    sim.Step();
    std::vector<std::string> drawn;
    // Read from the shared material, in the order the leaves were created, so two runs can be
    // compared item by item.
    for (MeshRenderer* r : renderers) drawn.push_back(r->sharedMaterial()->name);
    return drawn;
  }
};

TEST(MaterialRandomizerTest, DrawsEveryListedMaterialThroughTheSeededRandom) {
  RandomizerScene scene;
  // Seeded after the scene is built, so nothing that happens during setup can shift the draws.
  Random::InitState(42);
  std::vector<std::string> first = scene.Leaves(60, {"Moss", "Fern"});
  std::map<std::string, int> counts;
  for (const std::string& name : first) ++counts[name];
  // Has to come before the lookups below: operator[] on a map inserts a missing name and would
  // raise the size to 2 by itself.
  EXPECT_EQ(counts.size(), 2u) << "only listed materials, and each of them";
  // With 60 leaves and two names about 30 each are expected, with a spread of about 4, so 10 is a
  // loose lower limit.
  EXPECT_GT(counts["Moss"], 10);
  EXPECT_GT(counts["Fern"], 10);
  Random::InitState(42);
  // The first 60 leaves are still in the scene. They must not choose again in this step, because
  // their draws would come out of the same sequence and shift the new ones.
  EXPECT_EQ(scene.Leaves(60, {"Moss", "Fern"}), first) << "a seed repeats the draws";
  // The drawn material is shared with the library, so the leaves' flashes stay per renderer.
  auto* renderer = scene.sim.scene().FindObjectOfType<MeshRenderer>();
  // The same object as in the library, not an equal copy.
  EXPECT_EQ(renderer->sharedMaterial(), scene.library.Get(renderer->sharedMaterial()->name));
}

TEST(MaterialRandomizerTest, AnExplicitRendererReceivesTheMaterial) {
  RandomizerScene scene;
  GameObject& pickup = scene.sim.scene().CreateGameObject("Pickup");
  GameObject& token = scene.sim.scene().CreateGameObject("Token", &pickup.transform());
  auto& renderer = token.AddComponent<MeshRenderer>();
  // The randomizer sits on the parent, which has no MeshRenderer of its own, so the material can
  // reach the child just through the Renderer field.
  auto& randomizer = pickup.AddComponent<MaterialRandomizer>();
  // A list of one name leaves nothing to chance, so no seed is needed.
  randomizer.Materials = {"Rust"};
  randomizer.Renderer = &renderer;
  scene.sim.Step();
  EXPECT_EQ(renderer.sharedMaterial(), scene.library.Get("Rust"));
}

TEST(MaterialRandomizerTest, BadListsAreLoggedErrorsThatLeaveTheRendererAsItWas) {
  struct Case {
    std::vector<std::string> names;
    bool withRenderer;
    const char* message;
  };
  // The second list has one good name and one misspelt one. The error must come on every run, so
  // it may not depend on which of the two a draw would have picked.
  const Case cases[] = {
      {{}, true, "MaterialRandomizer on \"Leaf\": Materials is empty"},
      {{"Moss", "Mosss"}, true, "MaterialRandomizer on \"Leaf\": no material named \"Mosss\""},
      {{"Moss"}, false, "MaterialRandomizer on \"Leaf\": no Renderer and no MeshRenderer on the object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RandomizerScene scene;
    GameObject& leaf = scene.sim.scene().CreateGameObject("Leaf");
    // Null for the case without a renderer, so the material check below is skipped there.
    MeshRenderer* renderer = c.withRenderer ? &leaf.AddComponent<MeshRenderer>() : nullptr;
    leaf.AddComponent<MaterialRandomizer>().Materials = c.names;
    scene.sim.Step();
    // During a step the error ends up in the log and the simulation carries on.
    EXPECT_TRUE(scene.sim.log().Contains(c.message));
    if (renderer) {
      // A refused list leaves the renderer on the material it started with, even when one of its
      // names was good.
      EXPECT_EQ(renderer->sharedMaterial(), Material::Default());
    }
    auto* randomizer = leaf.GetComponent<MaterialRandomizer>();
    // The same mistake, when Randomize is called directly, reaches the caller as an exception
    // instead of a log entry.
    EXPECT_THROW(randomizer->Randomize(), MaterialError);
  }
}

}  // namespace
}  // namespace Engine::Tests
