/*
 * A static front for the current runtime, which holds all the state used here. The two queries,
 * isPlaying and quitRequested, look the runtime up with TryCurrent and answer false when there is
 * none; the setters and the quit calls go through Current.
 */
#include "engine/core/Application.h"

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace Engine {

bool Application::isPlaying() {
  Runtime* r = Runtime::TryCurrent();
  return r && r->isPlaying;
}

void Application::SetIsPlaying(bool playing) { Runtime::Current().isPlaying = playing; }

int Application::targetFrameRate() { return Runtime::Current().clock().targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Runtime::Current().clock().SetTargetFrameRate(fps); }

Connection Application::AddQuitListener(QuitListener listener) {
  return Runtime::Current().AddQuitListener(std::move(listener));
}

void Application::Quit() { Runtime::Current().Quit(); }

bool Application::quitRequested() {
  Runtime* r = Runtime::TryCurrent();
  return r && r->quitRequested;
}

void Application::ForceCrash(const std::string& message) {
  // Logged before the handler runs, so the message is recorded even when the handler throws. Such
  // an exception leaves the function before the abort.
  Log::Error("Fatal: " + message);
  if (Runtime* runtime = Runtime::TryCurrent(); runtime && runtime->fatalHandler()) runtime->fatalHandler()(message);
  // A handler that returns does not stop the termination.
  std::abort();
}

void Application::SetFatalHandler(FatalHandler handler) { Runtime::Current().SetFatalHandler(std::move(handler)); }

}  // namespace Engine
