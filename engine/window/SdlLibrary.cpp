/*
 * Opens SDL2 and SDL2_ttf at run time and fills a table of function pointers, so that a machine
 * without them gets an error message and not a program that fails to start. The work happens once,
 * in TheLibrary, on the first call of either LoadSdl or Sdl, and both share that one result.
 * LoadSdl is for callers that can handle failure through `error`; Sdl is for code that needs the
 * table and throws without it.
 */
#include "engine/window/SdlLibrary.h"

#include <stdexcept>

#include "engine/core/DynamicLibrary.h"

namespace Engine {
namespace {

// The run-time names Debian's packages install (the ABI versions the headers belong to).
constexpr const char* kSdlName = "libSDL2-2.0.so.0";
constexpr const char* kTtfName = "libSDL2_ttf-2.0.so.0";

using Loaded = DynamicLibrary::Loaded<SdlLibrary>;

Loaded Open() {
  Loaded loaded;
  // Never closed: SDL keeps process-wide state, and a later window starts its video again.
  void* sdl = DynamicLibrary::Open(kSdlName, loaded.error);
  if (sdl == nullptr) return loaded;
  void* ttf = DynamicLibrary::Open(kTtfName, loaded.error);
  if (ttf == nullptr) return loaded;
  // A reference, so the lookups below write straight into the table that is returned.
  SdlLibrary& t = loaded.value;
  const DynamicLibrary::Symbols fromSdl(sdl, kSdlName, loaded.error);
  const DynamicLibrary::Symbols fromTtf(ttf, kTtfName, loaded.error);
  // The chain stops at the first lookup that fails, leaving the later pointers unfilled, so the
  // table may be used only when `ok` is true. A function added to SdlLibrary needs its own lookup
  // here.
  loaded.ok =
      fromSdl("SDL_InitSubSystem", t.InitSubSystem) && fromSdl("SDL_QuitSubSystem", t.QuitSubSystem) &&
      fromSdl("SDL_GetError", t.GetError) && fromSdl("SDL_GetCurrentVideoDriver", t.GetCurrentVideoDriver) &&
      fromSdl("SDL_GL_SetAttribute", t.GL_SetAttribute) && fromSdl("SDL_CreateWindow", t.CreateWindow) &&
      fromSdl("SDL_DestroyWindow", t.DestroyWindow) && fromSdl("SDL_GL_CreateContext", t.GL_CreateContext) &&
      fromSdl("SDL_GL_DeleteContext", t.GL_DeleteContext) && fromSdl("SDL_GL_SetSwapInterval", t.GL_SetSwapInterval) &&
      fromSdl("SDL_GL_GetDrawableSize", t.GL_GetDrawableSize) && fromSdl("SDL_GetWindowSize", t.GetWindowSize) &&
      fromSdl("SDL_GL_SwapWindow", t.GL_SwapWindow) && fromSdl("SDL_GetWindowDisplayIndex", t.GetWindowDisplayIndex) &&
      fromSdl("SDL_GetDisplayDPI", t.GetDisplayDPI) && fromSdl("SDL_PollEvent", t.PollEvent) &&
      fromSdl("SDL_StartTextInput", t.StartTextInput) && fromSdl("SDL_ConvertSurfaceFormat", t.ConvertSurfaceFormat) &&
      fromSdl("SDL_FreeSurface", t.FreeSurface) && fromTtf("TTF_Init", t.TTF_Init) && fromTtf("TTF_Quit", t.TTF_Quit) &&
      fromTtf("TTF_OpenFont", t.TTF_OpenFont) && fromTtf("TTF_CloseFont", t.TTF_CloseFont) &&
      fromTtf("TTF_FontLineSkip", t.TTF_FontLineSkip) && fromTtf("TTF_RenderUTF8_Blended", t.TTF_RenderUTF8_Blended);
  return loaded;
}

const Loaded& TheLibrary() {
  // A function-local static is initialised once even when threads race to it. A failed load is
  // kept too: later calls report the same failure and do not try again.
  static const Loaded loaded = Open();
  return loaded;
}

}  // namespace

const SdlLibrary* LoadSdl(std::string& error) { return TheLibrary().Get(error); }

const SdlLibrary& Sdl() {
  const Loaded& loaded = TheLibrary();
  if (!loaded.ok) throw std::logic_error("SDL used before a window opened: " + loaded.error);
  return loaded.value;
}

}  // namespace Engine
