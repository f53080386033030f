#include "engine/window/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

namespace Engine {
namespace {

// The run-time names Debian's packages install (the ABI versions the headers belong to).
constexpr const char* kSdlName = "libSDL2-2.0.so.0";
constexpr const char* kTtfName = "libSDL2_ttf-2.0.so.0";

struct Loaded {
  SdlLibrary table{};
  bool ok = false;
  std::string error;
};

template <typename F>
bool Bind(void* library, const char* name, F& into, std::string& error) {
  into = reinterpret_cast<F>(dlsym(library, name));
  if (into == nullptr) error = std::string("no ") + name + " in the SDL libraries";
  return into != nullptr;
}

Loaded Open() {
  Loaded loaded;
  // Never closed: SDL keeps process-wide state, and a later window starts its video again.
  void* sdl = dlopen(kSdlName, RTLD_NOW | RTLD_LOCAL);
  if (sdl == nullptr) {
    loaded.error = std::string("cannot load ") + kSdlName + ": " + dlerror();
    return loaded;
  }
  void* ttf = dlopen(kTtfName, RTLD_NOW | RTLD_LOCAL);
  if (ttf == nullptr) {
    loaded.error = std::string("cannot load ") + kTtfName + ": " + dlerror();
    return loaded;
  }
  SdlLibrary& t = loaded.table;
  std::string& e = loaded.error;
  loaded.ok = Bind(sdl, "SDL_InitSubSystem", t.InitSubSystem, e) && Bind(sdl, "SDL_QuitSubSystem", t.QuitSubSystem, e) &&
              Bind(sdl, "SDL_GetError", t.GetError, e) &&
              Bind(sdl, "SDL_GetCurrentVideoDriver", t.GetCurrentVideoDriver, e) &&
              Bind(sdl, "SDL_GL_SetAttribute", t.GL_SetAttribute, e) && Bind(sdl, "SDL_CreateWindow", t.CreateWindow, e) &&
              Bind(sdl, "SDL_DestroyWindow", t.DestroyWindow, e) &&
              Bind(sdl, "SDL_GL_CreateContext", t.GL_CreateContext, e) &&
              Bind(sdl, "SDL_GL_DeleteContext", t.GL_DeleteContext, e) &&
              Bind(sdl, "SDL_GL_SetSwapInterval", t.GL_SetSwapInterval, e) &&
              Bind(sdl, "SDL_GL_GetDrawableSize", t.GL_GetDrawableSize, e) &&
              Bind(sdl, "SDL_GetWindowSize", t.GetWindowSize, e) && Bind(sdl, "SDL_GL_SwapWindow", t.GL_SwapWindow, e) &&
              Bind(sdl, "SDL_GetWindowDisplayIndex", t.GetWindowDisplayIndex, e) &&
              Bind(sdl, "SDL_GetDisplayDPI", t.GetDisplayDPI, e) && Bind(sdl, "SDL_PollEvent", t.PollEvent, e) &&
              Bind(sdl, "SDL_ConvertSurfaceFormat", t.ConvertSurfaceFormat, e) &&
              Bind(sdl, "SDL_FreeSurface", t.FreeSurface, e) && Bind(ttf, "TTF_Init", t.TTF_Init, e) &&
              Bind(ttf, "TTF_Quit", t.TTF_Quit, e) && Bind(ttf, "TTF_OpenFont", t.TTF_OpenFont, e) &&
              Bind(ttf, "TTF_CloseFont", t.TTF_CloseFont, e) && Bind(ttf, "TTF_FontLineSkip", t.TTF_FontLineSkip, e) &&
              Bind(ttf, "TTF_RenderUTF8_Blended", t.TTF_RenderUTF8_Blended, e);
  return loaded;
}

const Loaded& TheLibrary() {
  static const Loaded loaded = Open();
  return loaded;
}

}  // namespace

const SdlLibrary* LoadSdl(std::string& error) {
  const Loaded& loaded = TheLibrary();
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.table;
}

const SdlLibrary& Sdl() {
  const Loaded& loaded = TheLibrary();
  if (!loaded.ok) throw std::logic_error("SDL used before a window opened: " + loaded.error);
  return loaded.table;
}

}  // namespace Engine
