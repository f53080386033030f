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

// The library mapped and its functions found: all a helper thread may do. Its global set-up (TLS
// libraries and their exit handlers) is left to the thread that first needs a client, so an
// early exit never runs those exit handlers while another thread is still inside that set-up.
struct Mapping {
  CurlLibrary table{};
  decltype(&::curl_global_init) globalInit = nullptr;
};

DynamicLibrary::Loaded<Mapping> Open() {
  DynamicLibrary::Loaded<Mapping> opened;
  void* curl = DynamicLibrary::Open(kCurlName, opened.error);
  if (curl == nullptr) return opened;
  CurlLibrary& t = opened.value.table;
  const DynamicLibrary::Symbols bind(curl, kCurlName, opened.error);
  opened.ok = bind("curl_global_init", opened.value.globalInit) && bind("curl_easy_init", t.easy_init) &&
              bind("curl_easy_cleanup", t.easy_cleanup) && bind("curl_easy_setopt", t.easy_setopt) &&
              bind("curl_easy_getinfo", t.easy_getinfo) && bind("curl_easy_strerror", t.easy_strerror) &&
              bind("curl_multi_init", t.multi_init) && bind("curl_multi_cleanup", t.multi_cleanup) &&
              bind("curl_multi_add_handle", t.multi_add_handle) &&
              bind("curl_multi_remove_handle", t.multi_remove_handle) && bind("curl_multi_perform", t.multi_perform) &&
              bind("curl_multi_info_read", t.multi_info_read) && bind("curl_multi_poll", t.multi_poll) &&
              bind("curl_multi_strerror", t.multi_strerror) && bind("curl_slist_append", t.slist_append) &&
              bind("curl_slist_free_all", t.slist_free_all);
  return opened;
}

// Mapped once; a caller arriving while the helper thread maps it waits for that mapping.
const DynamicLibrary::Loaded<Mapping>& TheMapping() {
  static const DynamicLibrary::Loaded<Mapping> opened = Open();
  return opened;
}

// The table once globally initialised.
DynamicLibrary::Loaded<const CurlLibrary*> Initialise(const DynamicLibrary::Loaded<Mapping>& mapping) {
  DynamicLibrary::Loaded<const CurlLibrary*> loaded;
  if (!mapping.ok) {
    loaded.error = mapping.error;
    return loaded;
  }
  // Once for the process, before any handle, and never torn down: clients may still be alive
  // during static destruction.
  const CURLcode code = mapping.value.globalInit(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    loaded.error = std::string("curl_global_init: ") + mapping.value.table.easy_strerror(code);
    return loaded;
  }
  loaded.value = &mapping.value.table;
  loaded.ok = true;
  return loaded;
}

// Initialised once, by the first thread that makes a client.
const DynamicLibrary::Loaded<const CurlLibrary*>& TheLibrary() {
  static const DynamicLibrary::Loaded<const CurlLibrary*> loaded = Initialise(TheMapping());
  return loaded;
}

// The helper started by Preload, kept until the process ends: its destructor waits for it too.
struct Helper {
  std::mutex mutex;
  std::future<void> loading;
};

Helper& TheHelper() {
  static Helper helper;
  return helper;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string& error) {
  const DynamicLibrary::Loaded<const CurlLibrary*>& loaded = TheLibrary();
  if (!loaded.ok) error = loaded.error;
  return loaded.ok ? loaded.value : nullptr;
}

const CurlLibrary& Curl() { return TheMapping().value.table; }

void HttpClient::Preload() {
  Helper& helper = TheHelper();
  std::lock_guard<std::mutex> lock(helper.mutex);
  if (helper.loading.valid()) return;
  try {
    helper.loading = std::async(std::launch::async, [] { TheMapping(); });
  } catch (const std::system_error&) {
    // No thread to spare: the first client maps it itself.
  }
}

void HttpClient::FinishPreload() {
  Helper& helper = TheHelper();
  std::lock_guard<std::mutex> lock(helper.mutex);
  if (helper.loading.valid()) helper.loading.wait();
}

}  // namespace Engine
