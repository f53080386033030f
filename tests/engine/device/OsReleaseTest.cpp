#include "engine/device/OsRelease.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

struct OsReleaseCase {
  const char* text;
  std::optional<std::string> versionId;
};

class OsReleaseTable : public ::testing::TestWithParam<OsReleaseCase> {};

TEST_P(OsReleaseTable, ReadsVersionId) {
  EXPECT_EQ(OsReleaseValue(GetParam().text, "VERSION_ID"), GetParam().versionId) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OsReleaseTable,
    ::testing::Values(
        OsReleaseCase{"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", "12"},
        OsReleaseCase{"VERSION_ID=22.04", "22.04"},
        OsReleaseCase{"VERSION_ID='3.18'\n", "3.18"},
        OsReleaseCase{"  VERSION_ID = \"1.2\"  \r\n", "1.2"},
        OsReleaseCase{"VERSION_ID=\"a\\\"b\"", "a\"b"},
        OsReleaseCase{"# VERSION_ID=9\nID=debian\n", std::nullopt},
        OsReleaseCase{"VERSION_ID_LIKE=7\nMY_VERSION_ID=8", std::nullopt},
        OsReleaseCase{"VERSION_ID=\"\"", ""},
        OsReleaseCase{"VERSION_ID=\"unterminated", "unterminated"},
        OsReleaseCase{"VERSION_ID=1\nVERSION_ID=2", "2"},
        OsReleaseCase{"garbage without equals\n\n=\nVERSION_ID=5", "5"},
        OsReleaseCase{"", std::nullopt}));

}  // namespace
}  // namespace Engine
