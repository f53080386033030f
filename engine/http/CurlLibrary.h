#pragma once
// libcurl is opened when HTTP is first needed, not when the program starts: a process that never
// talks to the network never maps it, nor the thirty-odd libraries it brings (TLS, Kerberos, LDAP,
// compression), which cost the start of every process about 8 ms of CPU and 10 ms of wall time.
// A program that will talk calls HttpClient::Preload() first thing, so the mapping runs on a helper
// thread while the program builds its scene, and the first client finds it ready; it calls
// HttpClient::FinishPreload() before it returns from main. The helper only maps the library: the
// global set-up (TLS and its exit handlers) runs on the thread that makes the first client, since
// an exit while another thread sits inside it crashes in those exit handlers.
//
// The HTTP code calls libcurl through this table; the header still gives the types and constants.

#include <curl/curl.h>

#include <string>

namespace Engine {

struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

/// libcurl, opened and globally initialised once for the process, on the calling thread (never
/// closed: its global state lives until the process ends); nullptr with `error` saying why when it
/// cannot be.
const CurlLibrary* LoadCurl(std::string& error);
/// The opened table; only valid once LoadCurl has succeeded.
const CurlLibrary& Curl();

}  // namespace Engine
