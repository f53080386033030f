#include "engine/http/CurlLibrary.h"

#include <future>
#include <mutex>
#include <system_error>

#include "engine/core/DynamicLibrary.h"
#include "engine/http/HttpClient.h"

namespace Engine {
namespace {

// The run-time name Debian's package installs (the ABI the header belongs to).
constexpr const char* kCurlName = "libcurl.so.4";

struct Loaded {
  CurlLibrary table{};
  bool ok = false;
  std::string error;
};

Loaded Open() {
  Loaded loaded;
  std::string& e = loaded.error;
  void* curl = DynamicLibrary::Open(kCurlName, e);
  if (curl == nullptr) return loaded;
  CurlLibrary& t = loaded.table;
  auto bind = [&](const char* symbol, auto& into) {
    return DynamicLibrary::Bind(curl, kCurlName, symbol, into, e);
  };
  decltype(&::curl_global_init) globalInit = nullptr;
  const bool bound =
      bind("curl_global_init", globalInit) && bind("curl_easy_init", t.easy_init) &&
      bind("curl_easy_cleanup", t.easy_cleanup) && bind("curl_easy_setopt", t.easy_setopt) &&
      bind("curl_easy_getinfo", t.easy_getinfo) && bind("curl_easy_strerror", t.easy_strerror) &&
      bind("curl_multi_init", t.multi_init) && bind("curl_multi_cleanup", t.multi_cleanup) &&
      bind("curl_multi_add_handle", t.multi_add_handle) &&
      bind("curl_multi_remove_handle", t.multi_remove_handle) &&
      bind("curl_multi_perform", t.multi_perform) &&
      bind("curl_multi_info_read", t.multi_info_read) && bind("curl_multi_poll", t.multi_poll) &&
      bind("curl_multi_strerror", t.multi_strerror) && bind("curl_slist_append", t.slist_append) &&
      bind("curl_slist_free_all", t.slist_free_all);
  if (!bound) return loaded;
  // Once for the process, before any handle, and never torn down: clients may still be alive
  // during static destruction.
  const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    loaded.error = std::string("curl_global_init: ") + t.easy_strerror(code);
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

// Opened once; a caller arriving while the helper thread opens it waits for that opening.
const Loaded& TheLibrary() {
  static const Loaded loaded = Open();
  return loaded;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string& error) {
  const Loaded& loaded = TheLibrary();
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.table;
}

const CurlLibrary& Curl() { return TheLibrary().table; }

void HttpClient::Preload() {
  static std::mutex mutex;
  // Kept until the process ends: its destructor waits for the helper, so an early exit never
  // unloads the program under a thread still opening libraries.
  static std::future<void> helper;
  std::lock_guard<std::mutex> lock(mutex);
  if (helper.valid()) return;
  try {
    helper = std::async(std::launch::async, [] { TheLibrary(); });
  } catch (const std::system_error&) {
    // No thread to spare: the first client opens it itself.
  }
}

}  // namespace Engine
