// SDL2, loaded the first time a window or a sound asks for it rather than
// with the library: it brings some thirty libraries (X11, Wayland, audio
// servers...) whose loading every process of the library paid at its
// start, the file readers among them, and a process that shows no window
// and plays no sound never needs.
// For the display back end and the sounds of platform/ only (after
// <SDL.h>). Any thread.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace kt_platform {

// The calls of SDL that platform/ makes (SDL_BlitSurface is the macro of
// SDL_UpperBlit).
#define KT_FUNCIONES_SDL(X)                                                                                 \
  X(SDL_CloseAudioDevice) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateSystemCursor) X(SDL_CreateWindow) \
  X(SDL_Delay) X(SDL_DestroyWindow) X(SDL_FreeCursor) X(SDL_FreeSurface) X(SDL_FreeWAV)                      \
  X(SDL_GetDefaultCursor) X(SDL_GetDisplayDPI) X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetHint)  \
  X(SDL_GetMouseState) X(SDL_GetQueuedAudioSize) X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowID)             \
  X(SDL_GetWindowSize) X(SDL_GetWindowSurface) X(SDL_GetWindowWMInfo) X(SDL_InitSubSystem)                   \
  X(SDL_LoadWAV_RW) X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_PollEvent) X(SDL_QueueAudio)       \
  X(SDL_QuitSubSystem) X(SDL_RWFromConstMem) X(SDL_RaiseWindow) X(SDL_SetCursor) X(SDL_SetHint)              \
  X(SDL_ShowWindow) X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_UpdateWindowSurface) X(SDL_UpperBlit)  \
  X(SDL_WasInit) X(SDL_setenv)

struct FuncionesSDL {
#define KT_PUNTERO_SDL(f) decltype(&::f) f = nullptr;
  KT_FUNCIONES_SDL(KT_PUNTERO_SDL)
#undef KT_PUNTERO_SDL
  bool cargadas = false;  // every call above found
  const char* error = "";  // why not, when not
};

// The calls, loaded with the first use (once; never unloaded).
const FuncionesSDL& Sdl();

}  // namespace kt_platform
