/*
 * Checks that chunk and level files are read into the right values and that malformed ones raise a
 * TrackAssetError with a precise message. Small helpers assemble a valid chunks text, and a table
 * of cases breaks one part of it, or of a levels text, at a time. Parsing runs in two steps,
 * chunks first and then levels, because the level parser checks chunk names and difficulties
 * against the library. The other tests load the shipped files, follow pickups and doors into their
 * stored numbers, and ask for a file that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/track/TrackAssets.h"
#include "tests/support/CaseName.h"

namespace {

// Built with append: g++ 12 warns falsely (-Wrestrict) about some chains of string + literal.
std::string Special(const char* key, const std::string& extra = "") {
  // The key also serves as the chunk's name, and the two points give it the shortest spline the
  // parser accepts. Since extra lands inside the object, right after the points, it must start
  // with a comma or be empty.
  std::string text = "\"";
  text.append(key).append("\": {\"name\": \"").append(key).append("\", \"points\": [[0,0,0],[0,0,10]]");
  text.append(extra).append("}");
  return text;
}

// Two walls are the fewest a finish area may have. The text starts with a comma because it is
// appended to the fields of the end chunk.
const std::string kTwoWalls = R"(, "items": [{"type":"wall","position":[0,0,1]},{"type":"wall","position":[0,0,2]}])";

// Builds a complete chunks.json text that is valid by default, so a case has to supply only the
// part it breaks. The straights argument is the bare inside of the array, without brackets.
// Despite its name, endItems can carry more fields of the end chunk: the wallHeight and wallMass
// cases append theirs to kTwoWalls.
std::string Chunks(const std::string& straights, const std::string& endItems = kTwoWalls) {
  std::string end = R"(, "PlayerEndPosition": {"position": [0,0,1]}, "EnemyPosition": {"position": [0,0,2]})";
  end.append(endItems);
  std::string text = "{";
  text.append(Special("start", R"(, "startposition": {"position": [0,0,1]})")).append(",");
  text.append(Special("end", end)).append(",");
  text.append(Special("turnLeft")).append(",").append(Special("turnRight"));
  text.append(", \"straights\": [").append(straights).append("]}");
  return text;
}

// The good straights, chosen for the level cases. A has no tag while B is a Door. C and D are the
// two with difficulty 3 and both are Doors, which the case about a difficulty with one tag needs.
// None has difficulty 2, so a pool asking for it must be refused. Changing a tag or difficulty
// here can break those cases.
const std::string kStraights =
    R"({"name": "A", "points": [[0,0,0],[0,0,10]]}, {"name": "B", "tag": "Door", "points": [[0,0,0],[0,0,10]]},
       {"name": "C", "difficulty": 3, "tag": "Door", "points": [[0,0,0],[0,0,10]]},
       {"name": "D", "difficulty": 3, "tag": "Door", "points": [[0,0,0],[0,0,10]]})";

// One malformed input and a part of the error it must cause. A case about chunks fills chunks and
// leaves levels empty, so the error has to come from the first parse. A case about levels leaves
// chunks empty and gets a library that parses, so the error has to come from the second.
struct BadAsset {
  const char* label;
  std::string chunks;  // empty: the good library
  std::string levels;  // empty: only the chunks are parsed
  std::string message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// BadAsset. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BadAsset& c, std::ostream* os) { *os << c.label; }

class MalformedAssetTest : public ::testing::TestWithParam<BadAsset> {};

// The library is parsed in every case, even when the levels are at fault, because the second parse
// takes it as an argument. Reaching FAIL means that neither parse refused the input. An exception
// other than TrackAssetError is not caught here and fails the case as well.
TEST_P(MalformedAssetTest, FailsWithAMessageNamingFileAndField) {
  const BadAsset& c = GetParam();
  try {
    ChunkLibrary library = ParseChunkLibrary(c.chunks.empty() ? Chunks(kStraights) : c.chunks, "chunks.json");
    if (!c.levels.empty()) ParseLevelCollection(c.levels, "levels.json", library);
    FAIL() << "no error for " << c.label;
  } catch (const TrackAssetError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// A field without its braces: the cases put "{" before it and go on with a comma and Levels. Pool
// cases need it, as a pool's difficulties are looked up among the chunks of ChunkList.
const std::string kList = R"("ChunkList": ["A", "B", "C", "D"])";

// Some cases rest on arithmetic. Two counts of 2000000000 add up to 4000000000, above the 32-bit
// limit of 2147483647, and the error names the second entry because the sum overflows there. A
// wall without a value is worth its place in the row, so the second counts as x2; after a first
// wall set to 2 that is no rise, and equal values are refused. The misspelt top field is inserted
// at position 1, just behind the opening brace, which is why its text ends with a comma.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedAssetTest,
    ::testing::Values(
        BadAsset{"not json", "{\"start\":", "", "chunks.json: parse error"},
        BadAsset{"chunk without spline", Chunks(R"({"name": "A"})"), "",
                 "chunks.json: straights[0].points: missing: a chunk needs a spline"},
        BadAsset{"one-point spline", Chunks(R"({"name": "A", "points": [[0,0,0]]})"), "",
                 "chunks.json: straights[0].points: a chunk's spline needs at least two points"},
        BadAsset{"bad tag", Chunks(R"({"name": "A", "tag": "Lava", "points": [[0,0,0],[0,0,1]]})"), "",
                 "chunks.json: straights[0].tag: unknown tag \"Lava\" (None, Door or LotsOfCollectibles)"},
        BadAsset{"difficulty out of range", Chunks(R"({"name": "A", "difficulty": 9, "points": [[0,0,0],[0,0,1]]})"),
                 "", "chunks.json: straights[0].difficulty: must be 1 to 5 (got 9)"},
        BadAsset{"finish with one wall", Chunks(kStraights, R"(, "items": [{"type":"wall","position":[0,0,1]}])"), "",
                 "chunks.json: end.items: the finish area needs at least two walls, found 1"},
        BadAsset{
            "finish walls paying less along the row",
            Chunks(
                kStraights,
                R"(, "items": [{"type":"wall","position":[0,0,1],"value":3},{"type":"wall","position":[0,0,2],"value":2}])"),
            "", "chunks.json: end.items[1].value: the walls' multipliers must rise along the row: x2 after x3"},
        BadAsset{
            "finish wall worth its place after a higher value",
            Chunks(kStraights,
                   R"(, "items": [{"type":"wall","position":[0,0,1],"value":2},{"type":"wall","position":[0,0,2]}])"),
            "", "chunks.json: end.items[1].value: the walls' multipliers must rise along the row: x2 after x2"},
        BadAsset{
            "finish wall worth less than nothing",
            Chunks(kStraights,
                   R"(, "items": [{"type":"wall","position":[0,0,1],"value":-2},{"type":"wall","position":[0,0,2]}])"),
            "", "chunks.json: end.items[0].value: a wall's multiplier must be 1 or more"},
        BadAsset{"finish walls too low", Chunks(kStraights, kTwoWalls + R"(, "wallHeight": 0.2)"), "",
                 "chunks.json: end.wallHeight: must be above 0.5 and at most 20 (got 0.2)"},
        BadAsset{"finish wall masses not a pair", Chunks(kStraights, kTwoWalls + R"(, "wallMass": [2, 4, 8])"), "",
                 "chunks.json: end.wallMass: must be two masses: the first wall's and the last's"},
        BadAsset{"finish wall massless", Chunks(kStraights, kTwoWalls + R"(, "wallMass": [0, 4])"), "",
                 "chunks.json: end.wallMass[0]: must be above 0 and at most 1000 (got 0)"},
        BadAsset{"empty catalogue", "", R"({"Levels": []})", "levels.json: Levels: the catalogue has no level"},
        BadAsset{"no catalogue", "", R"({})", "levels.json: Levels: missing"},
        BadAsset{"numberOfLevels zero", "", R"({"Levels": [{"numberOfLevels": 0}]})",
                 "levels.json: Levels[0].numberOfLevels: must be at least 1 (got 0)"},
        BadAsset{"no limbs allowed", "", R"({"Levels": [{"MaxArms": 0, "MaxLegs": 0}]})",
                 "levels.json: Levels[0].MaxArms: MaxArms and MaxLegs must not be negative and add up to at least 1"},
        BadAsset{"negative weight", "",
                 "{" + kList + R"(, "Levels": [{"RandomPoolDifficulties": [{"Difficulty": 1, "Weight": -1}]}]})",
                 "levels.json: Levels[0].RandomPoolDifficulties[0].Weight: must be at least 0 (got -1)"},
        BadAsset{"difficulty without chunk", "",
                 "{" + kList + R"(, "Levels": [{"RandomPoolDifficulties": [{"Difficulty": 2}]}]})",
                 "levels.json: Levels[0].RandomPoolDifficulties[0].Difficulty: no chunk of ChunkList has difficulty 2"},
        BadAsset{"difficulty of one tag", "",
                 "{" + kList + R"(, "Levels": [{"RandomPoolDifficulties": [{"Difficulty": 3}]}]})",
                 "every chunk of difficulty 3 has the same tag"},
        BadAsset{"unknown fixed chunk", "", R"({"Levels": [{"fixedChunks": ["Nope"]}]})",
                 "levels.json: Levels[0].fixedChunks[0]: no straight chunk named \"Nope\""},
        BadAsset{"unknown goal family", "", R"({"Levels": [{"targetLimbsTypes": "Dragon"}]})",
                 "levels.json: Levels[0].targetLimbsTypes: unknown family \"Dragon\""},
        BadAsset{"wrong type", "", R"({"Levels": [{"numberOfSpawnedChunk": "many"}]})",
                 "levels.json: Levels[0].numberOfSpawnedChunk: expected a whole number, got text"},
        BadAsset{"misspelt chunk tag", Chunks(R"({"name": "A", "tagg": "Door", "points": [[0,0,0],[0,0,1]]})"), "",
                 "chunks.json: straights[0].tagg: unknown field (known: name, tag, difficulty, points, roadHalfWidth, "
                 "items)"},
        BadAsset{"misspelt top field", Chunks(kStraights).insert(1, R"("turnLeftt": {}, )"), "",
                 "chunks.json: turnLeftt: unknown field (known: start, end, turnLeft, turnRight, straights)"},
        BadAsset{"misspelt point handle",
                 Chunks(R"({"name": "A", "points": [{"position": [0,0,0], "tangnet": [0,0,1]}, [0,0,5]]})"), "",
                 "chunks.json: straights[0].points[0].tangnet: unknown field (known: position, tangent, tangent2)"},
        // A field given twice would let the first silently lose.
        BadAsset{"field given twice", Chunks(R"({"name": "A", "name": "B", "points": [[0,0,0],[0,0,1]]})"), "",
                 "chunks.json: field \"name\" is given twice"},
        BadAsset{"misspelt level field", "", R"({"Levels": [{"MaxArm": 3}]})",
                 "levels.json: Levels[0].MaxArm: unknown field (known: LevelName, numberOfLevels, RandomTargetLimbs, "
                 "numberOfTargetLimbs, targetLimbsTypes, MaxArms, MaxLegs, fixedChunks, numberOfSpawnedChunk, "
                 "RandomPoolDifficulties)"},
        BadAsset{"misspelt pool field", "",
                 "{" + kList + R"(, "Levels": [{"RandomPoolDifficulties": [{"Difficulty": 1, "Weigth": 2}]}]})",
                 "levels.json: Levels[0].RandomPoolDifficulties[0].Weigth: unknown field (known: Difficulty, Weight)"},
        BadAsset{"weights overflow", "",
                 "{" + kList + R"(, "Levels": [{"RandomPoolDifficulties": [{"Difficulty": 1, "Weight": 2000000000},
                 {"Difficulty": 1, "Weight": 2000000000}]}]})",
                 "levels.json: Levels[0].RandomPoolDifficulties[1].Weight: the total 4000000000 does not fit in a "
                 "32-bit integer"},
        BadAsset{"level counts overflow", "",
                 R"({"Levels": [{"numberOfLevels": 2000000000}, {"numberOfLevels": 2000000000}]})",
                 "levels.json: Levels[1].numberOfLevels: the total 4000000000 does not fit in a 32-bit integer"},
        BadAsset{
            "pickup role out of range",
            Chunks(
                R"({"name": "A", "points": [[0,0,0],[0,0,1]], "items": [{"type": "pickup", "position": [0,0,1], "targetLimb": 4}]})"),
            "",
            "chunks.json: straights[0].items[0].targetLimb: 4 is out of range (0 to 3: PrimaryGood, SecondaryGood, "
            "PrimaryBad, SecondaryBad)"},
        BadAsset{
            "pickup role unknown",
            Chunks(
                R"({"name": "A", "points": [[0,0,0],[0,0,1]], "items": [{"type": "pickup", "position": [0,0,1], "targetLimb": "Spider"}]})"),
            "",
            "chunks.json: straights[0].items[0].targetLimb: unknown value \"Spider\" (PrimaryGood, SecondaryGood, "
            "PrimaryBad or SecondaryBad)"},
        BadAsset{
            "pickup without role",
            Chunks(R"({"name": "A", "points": [[0,0,0],[0,0,1]], "items": [{"type": "pickup", "position": [0,0,1]}]})"),
            "", "chunks.json: straights[0].items[0].targetLimb: missing"},
        BadAsset{
            "pickup family number",
            Chunks(
                R"({"name": "A", "points": [[0,0,0],[0,0,1]], "items": [{"type": "pickup", "position": [0,0,1], "targetLimb": 0, "value": 3}]})"),
            "",
            "chunks.json: straights[0].items[0].value: unknown field (known: type, position, rotation, targetLimb, "
            "Strength)"},
        BadAsset{
            "door side out of range",
            Chunks(
                R"({"name": "A", "points": [[0,0,0],[0,0,1]], "items": [{"type": "door", "position": [0,0,1], "GoodSide": 2}]})"),
            "", "chunks.json: straights[0].items[0].GoodSide: 2 is out of range (0 to 1: Left, Right)"},
        BadAsset{
            "door negative strength",
            Chunks(
                R"({"name": "A", "points": [[0,0,0],[0,0,1]], "items": [{"type": "door", "position": [0,0,1], "GoodSide": "Left", "Strength": -1}]})"),
            "", "chunks.json: straights[0].items[0].Strength: must be at least 0 (got -1)"}),
    [](const auto& info) { return TestSupport::CaseName(info.param.label); });

TEST(TrackAssetsTest, ShippedDesignerDataLoads) {
  // The path is joined by the compiler from adjacent string literals, so ORV_SOURCE_DIR must be
  // defined as a quoted string.
  const std::filesystem::path assets = ORV_SOURCE_DIR "/assets";
  ChunkLibrary library = LoadChunkLibrary(assets / "chunks.json");
  LevelCollection catalogue = LoadLevelCollection(assets / "levels.json", library);
  EXPECT_GE(catalogue.Levels.size(), 10u);
  EXPECT_GE(library.straights.size(), 12u);
  // A set ignores order and repeats, so the comparison below holds only if each difficulty from 1
  // to 5 occurs in at least one straight chunk and no other value occurs.
  std::set<int> difficulties;
  for (auto& [name, t] : library.straights) difficulties.insert(t->Difficulty);
  EXPECT_EQ(difficulties, (std::set<int>{1, 2, 3, 4, 5}));
}

// Roles and sides may be written as a name or as a number, and both forms must end up as the same
// kind of index. The four items mix the two forms, and one pickup and one door leave out Strength
// to show that their defaults differ.
TEST(TrackAssetsTest, PickupsAndDoorsLoadInRoleTerms) {
  ChunkLibrary library = ParseChunkLibrary(Chunks(R"({"name": "A", "points": [[0,0,0],[0,0,1]], "items": [
          {"type": "pickup", "position": [0,0,1], "targetLimb": "SecondaryBad", "Strength": 0.25},
          {"type": "pickup", "position": [0,0,2], "targetLimb": 1},
          {"type": "door", "position": [0,0,3], "GoodSide": "Right"},
          {"type": "door", "position": [0,0,4], "GoodSide": 0, "Strength": 2}]})"),
                                           "chunks.json");
  // The parsed items are kept in data under the chunk's name. If "A" were absent, at would throw
  // and fail the test rather than add an empty entry.
  const auto& items = library.data.at("A").items;
  // An assertion that ends the test, because the lines below index the items up to 3.
  ASSERT_EQ(items.size(), 4u);
  // Roles count from 0 in the order PrimaryGood, SecondaryGood, PrimaryBad, SecondaryBad, so the
  // last one is 3.
  EXPECT_EQ(items[0].targetLimb, 3);
  EXPECT_FLOAT_EQ(items[0].strength, 0.25f);
  EXPECT_EQ(items[1].targetLimb, 1);
  EXPECT_FLOAT_EQ(items[1].strength, 0.1f);  // a pickup's default
  // Left is 0 and Right is 1.
  EXPECT_EQ(items[2].goodSide, 1);
  EXPECT_FLOAT_EQ(items[2].strength, 1.0f);  // a door's default: one whole limb
  EXPECT_EQ(items[3].goodSide, 0);
  EXPECT_FLOAT_EQ(items[3].strength, 2.0f);
}

// The message must start with the whole path as it was passed in, not just the file name. The
// folder is missing too, so the result does not depend on the directory the tests run from.
TEST(TrackAssetsTest, MissingFileIsNamed) {
  try {
    LoadChunkLibrary("/nonexistent/chunks.json");
    FAIL();
  } catch (const TrackAssetError& e) {
    EXPECT_STREQ(e.what(), "/nonexistent/chunks.json: file not found");
  }
}

}  // namespace
