#pragma once
// SDL2 and SDL2_ttf are opened when the first window opens, not when the program starts: a headless
// run never maps them, nor the sixty-odd libraries they bring (X11, Wayland, sound, fonts), which
// would cost the start of every headless process about 15 ms.
//
// The window code calls SDL through this table; the headers still give the types and constants.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>

namespace Engine {

struct SdlLibrary {
  decltype(&::SDL_InitSubSystem) InitSubSystem;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem;
  decltype(&::SDL_GetError) GetError;
  decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
  decltype(&::SDL_GL_SetAttribute) GL_SetAttribute;
  decltype(&::SDL_CreateWindow) CreateWindow;
  decltype(&::SDL_DestroyWindow) DestroyWindow;
  decltype(&::SDL_GL_CreateContext) GL_CreateContext;
  decltype(&::SDL_GL_DeleteContext) GL_DeleteContext;
  decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval;
  decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize;
  decltype(&::SDL_GetWindowSize) GetWindowSize;
  decltype(&::SDL_GL_SwapWindow) GL_SwapWindow;
  decltype(&::SDL_GetWindowDisplayIndex) GetWindowDisplayIndex;
  decltype(&::SDL_GetDisplayDPI) GetDisplayDPI;
  decltype(&::SDL_PollEvent) PollEvent;
  decltype(&::SDL_StartTextInput) StartTextInput;
  decltype(&::SDL_ConvertSurfaceFormat) ConvertSurfaceFormat;
  decltype(&::SDL_FreeSurface) FreeSurface;
  decltype(&::TTF_Init) TTF_Init;
  decltype(&::TTF_Quit) TTF_Quit;
  decltype(&::TTF_OpenFont) TTF_OpenFont;
  decltype(&::TTF_CloseFont) TTF_CloseFont;
  decltype(&::TTF_FontLineSkip) TTF_FontLineSkip;
  decltype(&::TTF_RenderUTF8_Blended) TTF_RenderUTF8_Blended;
};

/// Opens the libraries once per process; null, with the reason in `error`, when they or one of
/// their functions cannot be found. Later calls give the same answer.
const SdlLibrary* LoadSdl(std::string& error);

/// The opened table; only for code that runs once a window exists (LoadSdl succeeded).
const SdlLibrary& Sdl();

}  // namespace Engine
