/*
 * Follows sprites from the file to the draw list: cutting a rectangle into nine parts, loading a
 * folder with its sprites.json, and building draw items from images that name a sprite. The loader
 * tests run on the project's own pictures and on temporary folders filled by WriteText and
 * WriteSprite. In the last test the library is a service of the simulation's runtime, loaded
 * before the images that refer to its sprites by name are drawn.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/files/TempFolder.h"
#include "engine/testing/Simulation.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"
#include "engine/window/PixelImage.h"
#include "tests/engine/ui/UiTestScene.h"

namespace Engine::Tests {
namespace {

// The temporary stream is closed at the end of the statement, so the file is complete when the
// function returns.
void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// Writes an opaque white PNG. ASSERT_TRUE needs a void function, and on failure it leaves this
// function but not the calling test.
void WriteSprite(const std::filesystem::path& path, int width, int height) {
  PixelImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<size_t>(width * height * 4), 255);
  ASSERT_TRUE(WritePng(path.string(), image));
}

TEST(NineSliceTest, KeepsTheBordersAtTheirSizeAndStretchesTheMiddle) {
  // A 64 × 64 sprite with 16-pixel borders over a 200 × 100 rectangle at (10, 20), one screen
  // pixel per sprite pixel.
  const auto quads = NineSlice({10, 20, 200, 100}, {64, 64}, {16, 16, 16, 16}, {1, 1});
  // The order starts at the bottom-left corner and ends at the top-right, with the middle fifth.
  // The middle is 200 - 32 = 168 by 100 - 32 = 68, and 16 of 64 pixels is 0.25 of the texture.
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_EQ(quads[0], (UiQuad{{10, 20, 16, 16}, {0, 0, 0.25f, 0.25f}})) << "bottom-left corner";
  EXPECT_EQ(quads[4], (UiQuad{{26, 36, 168, 68}, {0.25f, 0.25f, 0.75f, 0.75f}})) << "the middle";
  EXPECT_EQ(quads[8], (UiQuad{{194, 104, 16, 16}, {0.75f, 0.75f, 1, 1}})) << "top-right corner";
  float area = 0;
  for (const UiQuad& q : quads) area += q.rect.width * q.rect.height;
  EXPECT_FLOAT_EQ(area, 200.0f * 100.0f) << "the parts tile the rectangle";
}

TEST(NineSliceTest, BordersScaleWithTheCanvasShrinkToFitAndEmptyPartsGo) {
  struct Case {
    const char* what;
    Rect rect;
    glm::vec4 border;
    glm::vec2 scale;
    // The number of columns with a width times the rows with a height. At 20 wide the two 16-pixel
    // borders shrink to 10 each, the middle column vanishes and 2 × 3 = 6 parts remain.
    size_t parts;
    float leftWidth, bottomHeight;
  };
  const Case cases[] = {
      {"twice the canvas scale", {0, 0, 200, 100}, {16, 16, 16, 16}, {2, 2}, 9, 32, 32},
      {"narrower than its borders", {0, 0, 20, 100}, {16, 16, 16, 16}, {1, 1}, 6, 10, 16},
      {"left and right only", {0, 0, 200, 100}, {16, 0, 16, 0}, {1, 1}, 3, 16, 100},
      {"flat rectangle", {0, 0, 200, 0}, {16, 16, 16, 16}, {1, 1}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto quads = NineSlice(c.rect, {64, 64}, c.border, c.scale);
    ASSERT_EQ(quads.size(), c.parts) << c.what;
    // The flat rectangle gives no parts, so there is no quads[0] to look at.
    if (quads.empty()) continue;
    EXPECT_FLOAT_EQ(quads[0].rect.width, c.leftWidth) << c.what;
    EXPECT_FLOAT_EQ(quads[0].rect.height, c.bottomHeight) << c.what;
    // The texture coordinates do not shrink with the border: at 20 wide the left part is 10 pixels
    // across but still shows u 0 to 16 / 64 = 0.25.
    EXPECT_FLOAT_EQ(quads[0].uv.z, c.border.x > 0 ? c.border.x / 64 : 1 - c.border.z / 64) << c.what;
  }
}

TEST(SpriteLibraryTest, TheProjectsSpritesLoadWithTheirSizesAndBorders) {
  SpriteLibrary library;
  std::string error;
  // Reads the real assets, so ORV_SOURCE_DIR must lead to the source tree on the machine that runs
  // the test.
  ASSERT_TRUE(library.LoadFolder(std::filesystem::path(ORV_SOURCE_DIR) / "assets" / "ui", error)) << error;
  for (const char* name : {"panel", "button", "coin", "hand", "family_scorpio", "family_plant", "family_slug",
                           "family_crab", "family_laminoferox", "family_spider"}) {
    const Sprite* sprite = library.Find(name);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_GT(sprite->width, 0) << name;
    EXPECT_TRUE(ReadPng(sprite->file.string())) << name << " reads as a picture";
  }
  // The loop has already asserted that panel, coin and hand are found, so these lookups are used
  // without a null check.
  EXPECT_TRUE(library.Find("panel")->sliced());
  EXPECT_EQ(library.Find("panel")->border, glm::vec4(24, 24, 24, 24));
  EXPECT_FALSE(library.Find("coin")->sliced());
  EXPECT_EQ(library.Find("hand")->height, 80);
}

TEST(SpriteLibraryTest, BadListsNameTheFileTheSpriteAndTheFieldAndAddNothing) {
  struct Case {
    const char* what;
    std::string json;
    std::string message;
  };
  // A valid entry. Placed before a bad one, it gives the bad one index 1 and shows that a failed
  // load keeps nothing of what came before.
  const std::string ok = R"({"name": "ok", "file": "ok.png"})";
  // The messages are pieces to be found in the error, not whole texts. The too-wide border adds up
  // to 20 + 20 = 40 against the 32-pixel ok.png, and the "not a PNG" row names sprites.json itself
  // as the picture.
  const Case cases[] = {
      {"not JSON", "{\"sprites\": [", "sprites.json"},
      {"no list", R"({"sprite": []})", "sprites.json: sprite: unknown field (known: sprites)"},
      {"missing file", "{\"sprites\": [" + ok + R"(, {"name": "gone", "file": "gone.png"}]})",
       "sprites.json: sprites[1].file: "},
      {"not a PNG", "{\"sprites\": [" + ok + R"(, {"name": "text", "file": "sprites.json"}]})", "not a PNG file"},
      {"border too wide", R"({"sprites": [{"name": "wide", "file": "ok.png", "border": [20, 0, 20, 0]}]})",
       "sprites.json: sprites[0].border: left + right (40) is wider than the picture (32)"},
      {"negative border", R"({"sprites": [{"name": "neg", "file": "ok.png", "border": [-1, 0, 0, 0]}]})",
       "sprites.json: sprites[0].border: must not be negative"},
      {"misspelt field", R"({"sprites": [{"name": "typo", "file": "ok.png", "boarder": [1, 1, 1, 1]}]})",
       "sprites.json: sprites[0].boarder: unknown field (known: name, file, border)"},
      {"twice", "{\"sprites\": [" + ok + ", " + ok + "]}", "sprites.json: sprites[1].name: \"ok\" is listed twice"},
  };
  for (const Case& c : cases) {
    TempFolder folder("sprites");
    WriteSprite(folder / "ok.png", 32, 16);
    WriteText(folder / "sprites.json", c.json);
    SpriteLibrary library;
    std::string error;
    EXPECT_FALSE(library.LoadFolder(folder.Path(), error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("sprites.json"), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(library.Names().empty()) << c.what;
  }
}

TEST(SpriteDrawListTest, KnownSpritesCarryTheirFileAndSlicesAndAnUnknownOneWarnsOnce) {
  // Declared before the simulation, so the folder object outlives it.
  TempFolder folder("sprites");
  WriteSprite(folder / "frame.png", 32, 32);
  WriteText(folder / "sprites.json",
            R"({"sprites": [{"name": "frame", "file": "frame.png", "border": [8, 8, 8, 8]}]})");
  Testing::SimulationOptions options;
  options.screenWidth = 540;  // canvas scale 0.5
  options.screenHeight = 960;
  Testing::Simulation sim(options);
  std::string error;
  ASSERT_TRUE(sim.runtime().Service<SpriteLibrary>().LoadFolder(folder.Path(), error)) << error;
  Canvas& canvas = MakeCanvas(sim.scene());
  Image& sliced = MakeImage(sim.scene(), "Sliced", canvas.transform(), {0, 0, 400, 200});
  sliced.sprite = "frame";
  sliced.type = ImageType::Sliced;
  Image& filled = MakeImage(sim.scene(), "Filled", canvas.transform(), {0, 400, 400, 200});
  filled.sprite = "frame";
  filled.type = ImageType::Filled;
  filled.SetFillAmount(0.5f);
  MakeImage(sim.scene(), "Unknown", canvas.transform(), {0, 800, 100, 100}).sprite = "nowhere";
  sim.Step();

  auto items = BuildUiDrawList(sim.scene());
  // One item per image, in the order in which the images were created.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].spriteFile, (folder / "frame.png").string());
  ASSERT_EQ(items[0].slices.size(), 9u);
  EXPECT_FLOAT_EQ(items[0].slices[0].rect.width, 4.0f) << "8 sprite pixels at half scale";
  EXPECT_TRUE(items[1].slices.empty()) << "a filled image is not sliced";
  // u ends at 0.5 because half of the image is filled, from the start.
  EXPECT_EQ(items[1].uv, glm::vec4(0, 0, 0.5f, 1));
  EXPECT_EQ(items[1].spriteFile, items[0].spriteFile);
  EXPECT_TRUE(items[2].spriteFile.empty()) << "drawn as a plain rectangle";
  // The list is built a second time so that a repeated warning would show in the count below.
  BuildUiDrawList(sim.scene());
  int warnings = 0;
  // Adding the bool counts a matching line as 1.
  for (const auto& line : sim.log().lines) warnings += line.text.find("\"nowhere\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace Engine::Tests
