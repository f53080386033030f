/*
 * Checks the picture type and its PNG reader and writer with real files in a temporary folder. The
 * buffer holds rows from the top down while AtScreen counts them from the bottom, so the first
 * test uses one red and one blue row to tell the two apart. The second test takes the failure
 * paths and looks at the error text they leave.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/TempFolder.h"
#include "engine/window/PixelImage.h"

namespace Engine::Tests {
namespace {

TEST(PixelImageTest, PngRoundTripKeepsPixelsAndRowsCountFromTheBottomOnScreen) {
  PixelImage image;
  image.width = 3;
  image.height = 2;
  // Top row red, bottom row blue, as a top-down buffer.
  image.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  EXPECT_EQ(image.AtScreen(0, 0), glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(image.AtScreen(2, 1), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(image.AtScreen(3, 0), glm::u8vec4(0)) << "outside reads as nothing";

  TempFolder folder("render-png");
  const std::string path = (folder / "shot.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(path, image, &error)) << error;
  auto back = ReadPng(path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, image.rgba);

  // Flipping puts the blue row first in the buffer, so the bottom row on screen now reads red.
  back->FlipRows();
  EXPECT_EQ(back->AtScreen(0, 0), glm::u8vec4(255, 0, 0, 255));
}

TEST(PixelImageTest, BadFilesAndEmptyImagesFailWithAMessage) {
  TempFolder folder("render-png");
  std::string error;
  EXPECT_FALSE(WritePng((folder / "empty.png").string(), PixelImage{}, &error));
  EXPECT_FALSE(error.empty());
  PixelImage tiny{1, 1, {1, 2, 3, 4}};
  EXPECT_FALSE(WritePng((folder / "no-such-dir" / "x.png").string(), tiny, &error));
  std::ofstream((folder / "broken.png").string()) << "not a picture";
  // Clears the text left by the failed writes, so the file name looked for below must come from
  // ReadPng.
  error.clear();
  EXPECT_FALSE(ReadPng((folder / "broken.png").string(), &error));
  EXPECT_NE(error.find("broken.png"), std::string::npos);
  EXPECT_FALSE(ReadPng((folder / "missing.png").string(), &error));
}

}  // namespace
}  // namespace Engine::Tests
