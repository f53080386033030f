/*
 * Checks how a key is turned into one of four addresses. The production and region flags are fixed
 * when the library is built and select the variant at lookup, while the addresses come from a map
 * that the library either makes itself or shares with its caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/base/network/UrlLibrary.h"

namespace ORV::Kit::BaseKit::Network {
namespace {

// The order is worldwide development, worldwide production, China development, China production.
const UrlPack kEvents{"https://dev.example/ev", "https://prod.example/ev", "https://dev.example.cn/ev",
                      "https://prod.example.cn/ev"};

TEST(UrlLibraryTest, VariantChosenByProductionAndRegion) {
  struct Row {
    bool prod, ww;
    std::string url;
  };
  const std::vector<Row> table = {
      {true, true, "https://prod.example/ev"},
      {true, false, "https://prod.example.cn/ev"},
      {false, true, "https://dev.example/ev"},
      {false, false, "https://dev.example.cn/ev"},
  };
  for (const Row& row : table) {
    // A null map is accepted, and the library can still register and find keys.
    UrlLibrary library(nullptr, row.prod, row.ww);
    library.AddManagedUrl("events", kEvents);
    EXPECT_EQ(library.GetUrl("events"), row.url) << "prod " << row.prod << " ww " << row.ww;
  }
}

TEST(UrlLibraryTest, FirstRegistrationStays) {
  UrlLibrary library(nullptr, true, true);
  library.AddManagedUrl("events", kEvents);
  // A second registration under a known key is ignored without an error.
  library.AddManagedUrl("events", UrlPack{"a", "b", "c", "d"});
  EXPECT_EQ(library.GetUrl("events"), "https://prod.example/ev");
}

TEST(UrlLibraryTest, NullVariantIsNullWithoutError) {
  UrlLibrary library(nullptr, false, false);
  // Both flags are false, so the China development address is wanted, and this pack leaves it
  // unset. A known key without an address gives nullopt; an unknown key throws.
  library.AddManagedUrl("sessions", UrlPack{.WwDevUrl = "https://dev.example/s"});
  EXPECT_EQ(library.GetUrl("sessions"), std::nullopt);
}

TEST(UrlLibraryTest, UnknownKeyNamesTheKeyAndKeysAreCaseSensitive) {
  UrlLibrary library(nullptr, true, true);
  library.AddManagedUrl("events", kEvents);
  try {
    library.GetUrl("x");
    FAIL() << "no error";
  } catch (const UnknownUrlKeyException& e) {
    EXPECT_STREQ(e.what(), "Unknown ManagedUrl key - x");
  }
  EXPECT_THROW(library.GetUrl("Events"), UnknownUrlKeyException);
  // Also shows that the error can be caught as std::out_of_range.
  EXPECT_THROW(library.GetUrl(""), std::out_of_range);
}

TEST(UrlLibraryTest, UsesTheGivenMapItself) {
  auto urls = std::make_shared<ManagedUrls>();
  UrlLibrary library(urls, true, false);
  (*urls)["later"] = kEvents;  // registered by the map's owner after construction
  EXPECT_EQ(library.GetUrl("later"), "https://prod.example.cn/ev");
  library.AddManagedUrl("mine", UrlPack{"a", "b", "c", "d"});
  // The new key is visible through the caller's pointer, so the library writes to the shared map
  // and not to a copy.
  ASSERT_EQ(urls->count("mine"), 1u);
  EXPECT_EQ(urls->at("mine").CnProdUrl, "d");
}

}  // namespace
}  // namespace ORV::Kit::BaseKit::Network
