// One libFuzzer executable: ORV_FUZZ_ENTRY names the entry of fuzz/FuzzEntries.h it feeds.

#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEntries.h"

namespace {

Fuzz::Entry Chosen() {
  for (const auto& named : Fuzz::Entries())
    if (named.name == ORV_FUZZ_ENTRY) return named.entry;
  std::fprintf(stderr, "no fuzz entry named %s\n", ORV_FUZZ_ENTRY);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Fuzz::Entry entry = Chosen();
  return entry(data, size);
}
