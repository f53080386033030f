/*
 * Checks that RandomElement throws on an empty list, picks evenly and returns a reference to the
 * element itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "engine/random/RandomElement.h"

namespace Engine {
namespace {

TEST(RandomElement, EmptyListIsAnError) {
  std::vector<int> none;
  try {
    RandomElement(none);
    FAIL() << "picked from an empty list";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("empty list"), std::string::npos) << error.what();
  }
  EXPECT_THROW(RandomElement(std::span<const int>()), std::invalid_argument);
}

TEST(RandomElement, EveryElementComesUpAboutEquallyOften) {
  // A fixed seed makes the counts repeatable; 6000 draws over six names average 1000 each, and the
  // bounds allow 150 either way.
  Random::InitState(5);
  std::vector<std::string> families = {"Scorpio", "Plant", "Slug", "Crab", "Laminoferox", "Spider"};
  std::map<std::string, int> counts;
  for (int i = 0; i < 6000; ++i) ++counts[RandomElement(families)];
  // A name never drawn has no map entry, so the loop below would miss it.
  ASSERT_EQ(counts.size(), families.size());
  for (const auto& [name, count] : counts) {
    EXPECT_GT(count, 850) << name;
    EXPECT_LT(count, 1150) << name;
  }
}

TEST(RandomElement, ReturnsAReferenceIntoTheList) {
  std::array<int, 1> only = {42};
  const int& picked = RandomElement(std::span<const int>(only));
  // Compares addresses, since a copy would also equal 42.
  EXPECT_EQ(&picked, &only[0]);
}

}  // namespace
}  // namespace Engine
