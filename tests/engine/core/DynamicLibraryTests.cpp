// Libraries opened at run time: what a lazily opened table keeps when its library or one of its
// functions is missing, on the C library every process already has.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/DynamicLibrary.h"

namespace Engine {
namespace {

struct Table {
  decltype(&::strlen) length = nullptr;
  decltype(&::strlen) missing = nullptr;
  decltype(&::strlen) after = nullptr;
};

DynamicLibrary::Loaded<Table> OpenTable(const char* name, const char* second) {
  DynamicLibrary::Loaded<Table> loaded;
  void* library = DynamicLibrary::Open(name, loaded.error);
  if (library == nullptr) return loaded;
  const DynamicLibrary::Symbols bind(library, name, loaded.error);
  loaded.ok =
      bind("strlen", loaded.value.length) && bind(second, loaded.value.missing) && bind("strlen", loaded.value.after);
  return loaded;
}

TEST(DynamicLibraryTest, ATableOfFoundFunctionsCallsThem) {
  const auto loaded = OpenTable("libc.so.6", "strlen");
  std::string why = "untouched";
  const Table* table = loaded.Get(why);
  ASSERT_NE(table, nullptr) << loaded.error;
  EXPECT_EQ(table->length("four"), 4u);
  EXPECT_EQ(why, "untouched");
}

TEST(DynamicLibraryTest, AMissingFunctionStopsTheChainAndIsNamed) {
  const auto loaded = OpenTable("libc.so.6", "no_such_function_here");
  std::string why;
  EXPECT_EQ(loaded.Get(why), nullptr);
  EXPECT_EQ(why, "no no_such_function_here in libc.so.6");
  EXPECT_NE(loaded.value.length, nullptr);
  EXPECT_EQ(loaded.value.after, nullptr);  // not bound after the first one missing
}

TEST(DynamicLibraryTest, AMissingLibraryIsNamed) {
  const auto loaded = OpenTable("libno-such-library.so.9", "strlen");
  std::string why;
  EXPECT_EQ(loaded.Get(why), nullptr);
  EXPECT_EQ(why.rfind("cannot load libno-such-library.so.9: ", 0), 0u) << why;
}

}  // namespace
}  // namespace Engine
