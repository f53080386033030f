// The game's and the monsters' designer data: shipped files load, bad ones are refused naming the
// file and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/json/Reader.h"
#include "engine/testing/Simulation.h"
#include "game/data/GameAssets.h"
#include "game/scene/SceneAssets.h"

namespace {

const std::vector<LimbType> kAll(kAllLimbTypes.begin(), kAllLimbTypes.end());

std::string Shipped(const char* name) { return ReadAssetFile(std::filesystem::path(ORV_SOURCE_DIR) / "assets" / name); }

TEST(GameDataTest, ShippedMonsterDataCoversEveryFamilyWithFourLegsAndFourArms) {
  const GameAssets assets = LoadSceneAssets(std::filesystem::path(ORV_SOURCE_DIR) / "assets");
  const MonsterSettings& m = *assets.monsters;
  for (const SlotLayout* layout : {&m.player, &m.enemy}) {
    EXPECT_GE(layout->legs, 4);
    EXPECT_GE(layout->arms, 4);
  }
  for (LimbType family : kAll) {
    const FamilyLook& look = m.Look(family);
    EXPECT_GE(look.body.legAnchors.size(), 4u) << LimbTypeName(family);
    EXPECT_GE(look.body.armAnchors.size(), 4u) << LimbTypeName(family);
  }
  // Six distinct looks: no two families share their main colour or their limb's tip.
  std::set<std::tuple<float, float, float>> colours;
  // Sets drop repeats, so the counts below prove that looks differ: if two of six families shared
  // a tip, tips would hold five entries and the check would fail.
  std::set<LimbTip> tips;
  for (const auto& [family, look] : m.families) {
    colours.insert({look.colour.r, look.colour.g, look.colour.b});
    tips.insert(look.limb.tip);
  }
  EXPECT_EQ(colours.size(), 6u);
  EXPECT_EQ(tips.size(), 6u);
  EXPECT_EQ(m.startingLegs, 2);
  EXPECT_GT(m.GoodPickupStrenghtByProgress.Evaluate(0.25f), 0.0f);
}

// One edit of monster.json and the error it must cause. The text in from has to occur in the
// shipped file exactly, line breaks and spaces included, and only its first occurrence is
// replaced. A case passes when message is found somewhere in the error's text.
struct BadData {
  const char* label;
  std::string from, to;  // a replacement in the shipped text
  std::vector<LimbType> inPlay;
  std::string message;
};

class BadMonsterDataTest : public ::testing::TestWithParam<BadData> {};

// Edits the shipped text in memory and parses it with the case's families in play. Only
// TrackAssetError is caught, so an exception of another type fails the test too.
TEST_P(BadMonsterDataTest, IsRefusedNamingFileAndField) {
  std::string text = Shipped("monster.json");
  const auto at = text.find(GetParam().from);
  // Stops the case when the shipped file has no such text. Otherwise replace would get npos as its
  // position and throw std::out_of_range, without showing which fragment is gone.
  ASSERT_NE(at, std::string::npos) << GetParam().from;
  text.replace(at, GetParam().from.size(), GetParam().to);
  try {
    ParseMonsterSettings(text, "monster.json", GetParam().inPlay);
    FAIL() << "no error for " << GetParam().label;
  } catch (const TrackAssetError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The cases lean on the order of the shipped file, as just the first match is changed: the
// misspelt thickness is expected under Scorpio, the changed tip under Crab. Raising the enemy's
// legs from 4 to 7 asks a body for 7 leg anchors, and Scorpio is the family reported. Renaming
// Spider must report the unknown key Dropped, not the lost Spider.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMonsterDataTest,
    ::testing::Values(
        BadData{"family in play missing",
                "\"Spider\": {",
                "\"Dropped\": {",
                {LimbType::Spider, LimbType::Crab},
                "monster.json: families.Dropped: unknown family"},
        BadData{"misspelt setting", "\"GrowSpeed\"", "\"GrowSpeeed\"", kAll,
                "monster.json: GrowSpeeed: unknown field (known: startingLegs, GrowSpeed, "},
        BadData{"misspelt limb field", "\"thickness\"", "\"thicknes\"", kAll,
                "monster.json: families.Scorpio.limb.thicknes: unknown field (known: segment, thickness, flatness, "},
        BadData{"too few anchors", "\"enemy\": {\n  \"legs\": 4", "\"enemy\": {\n  \"legs\": 7", kAll,
                "monster.json: families.Scorpio.body.legAnchors: needs 7 anchors (one per leg slot)"},
        BadData{"one leg slot", "\"player\": {\n  \"legs\": 4", "\"player\": {\n  \"legs\": 1", kAll,
                "monster.json: player.legs: must be 2 to 8 (got 1)"},
        BadData{"unknown tip", "\"tip\": \"Claw\"", "\"tip\": \"Hook\"", kAll,
                "monster.json: families.Crab.limb.tip: unknown tip \"Hook\" (None, Ball, Claw, Stinger, Leaf, Blob or "
                "Blade)"},
        BadData{"marking of the wrong kind", "\"lit\": false", "\"lit\": \"no\"", kAll,
                "monster.json: bodyMarkings[3].lit: expected true or false, got text"},
        BadData{"door reaction without Bad", "\"Bad\": \"Bad\"", "\"Worse\": \"Bad\"", kAll,
                "monster.json: doorReaction.triggers: needs the trigger \"Bad\""}),
    [](const auto& info) {
      // GoogleTest wants unique names of letters, digits and underscores, so "one leg slot"
      // becomes one_leg_slot. The cast keeps isalnum defined when a char is negative.
      std::string name = info.param.label;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(GameDataTest, AFamilyInPlayWithoutItsLookIsRefused) {
  Engine::Json::Document doc = Engine::Json::Parse(Shipped("monster.json"));
  // Takes out the whole block through the parsed document, so no unknown key is left that could be
  // reported instead.
  doc["families"].erase("Plant");
  try {
    ParseMonsterSettings(doc.dump(), "monster.json", {LimbType::Plant, LimbType::Crab});
    FAIL();
  } catch (const TrackAssetError& e) {
    EXPECT_STREQ(e.what(),
                 "monster.json: families.Plant: missing: the family is in play, so its skins and body are needed");
  }
}

TEST(GameDataTest, MisspeltGameSettingIsRefused) {
  std::string text = Shipped("game.json");
  // 14 is the length of the quoted key: 12 letters and 2 quotes.
  text.replace(text.find("\"turnInterval\""), 14, "\"turnIntervall\"");
  try {
    ParseGameSettings(text, "game.json");
    FAIL();
  } catch (const TrackAssetError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "game.json: turnIntervall: unknown field (known: LimbsInGame, turnInterval, player)"),
              std::string::npos)
        << e.what();
  }
}

// The loaders leave what a chunk looks like to the game scene's builders: the dressing is made once,
// of the monsters just loaded, and only the scene's loading dresses the chunks at all.
TEST(GameDataTest, ChunksAreDressedByTheDressingGivenAndBareWithoutOne) {
  const std::filesystem::path folder = std::filesystem::path(ORV_SOURCE_DIR) / "assets";
  std::vector<std::shared_ptr<const MonsterSettings>> given;
  // This dressing only records the monsters it is handed and returns an empty decorator.
  const GameAssets recorded = GameAssets::Load(folder, [&](std::shared_ptr<const MonsterSettings> monsters) {
    given.push_back(monsters);
    return ChunkDecorator{};
  });
  ASSERT_EQ(given.size(), 1u);
  // Compares pointers: the callback must get the very object the assets keep, not an equal copy.
  EXPECT_EQ(given[0], recorded.monsters);

  Engine::Testing::Simulation sim;
  // Builds the start chunk from its prefab and takes a child named Road as the sign that it was
  // dressed.
  const auto roadOf = [](const GameAssets& assets) {
    Engine::GameObject& chunk = Engine::Instantiate(assets.chunks.start->prefab);
    return chunk.transform().Find("Road") != nullptr;
  };
  EXPECT_FALSE(roadOf(GameAssets::Load(folder, {})));
  EXPECT_TRUE(roadOf(LoadSceneAssets(folder)));
}

}  // namespace
