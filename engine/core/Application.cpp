#include "engine/core/Application.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

Application::FatalHandler& Handler() {
  static Application::FatalHandler handler;
  return handler;
}

}  // namespace

bool Application::isPlaying() {
  Runtime* r = Runtime::TryCurrent();
  return r && r->isPlaying;
}

void Application::SetIsPlaying(bool playing) { Runtime::Current().isPlaying = playing; }

int Application::targetFrameRate() { return Runtime::Current().clock().targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Runtime::Current().clock().SetTargetFrameRate(fps); }

int Application::AddQuitListener(QuitListener listener) {
  Runtime& r = Runtime::Current();
  int id = r.nextQuitListenerId++;
  r.quitListeners.emplace_back(id, std::move(listener));
  return id;
}

void Application::RemoveQuitListener(int id) {
  auto& list = Runtime::Current().quitListeners;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.first == id; }), list.end());
}

void Application::Quit() {
  Runtime& r = Runtime::Current();
  if (r.quitRequested) return;
  r.quitRequested = true;
  auto listeners = r.quitListeners;
  for (auto& [id, listener] : listeners) listener();
}

bool Application::quitRequested() {
  Runtime* r = Runtime::TryCurrent();
  return r && r->quitRequested;
}

void Application::ForceCrash(const std::string& message) {
  Log::Error("Fatal: " + message);
  if (Handler()) Handler()(message);
  // A handler that returns does not stop the termination.
  std::abort();
}

void Application::SetFatalHandler(FatalHandler handler) { Handler() = std::move(handler); }

}  // namespace Engine
