// SDL2 (Debian libsdl2-2.0-0), loaded with the first window or sound
// rather than with the program: it brings some fifty libraries (X11,
// Wayland, PulseAudio, ALSA, D-Bus, sound codecs...) whose loading and
// relocation every process of the engine paid at its start, the file
// readers and tools that never open a window included (some 0.07 s of
// processor time on the shared build machine, several times more when it
// is loaded).
//
// Included by the files that call SDL, after their SDL headers: each SDL_
// name they use then calls the function loaded. A caller asks SDL_Cargada()
// before its first call; the functions are null when the library could not
// be loaded. Loaded once, never unloaded; any thread.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#define KT_SDL_FUNCIONES(X)                                                                                  \
  X(SetHint) X(GetHint) X(setenv) X(Delay) X(GetError) X(InitSubSystem) X(QuitSubSystem) X(WasInit)         \
  X(GetDisplayDPI) X(GetDisplayUsableBounds) X(CreateWindow) X(DestroyWindow) X(ShowWindow) X(RaiseWindow)   \
  X(GetWindowSurface) X(UpdateWindowSurface) X(GetWindowSize) X(GetWindowID) X(GetWindowDisplayIndex)        \
  X(GetWindowWMInfo) X(StartTextInput) X(StopTextInput) X(SetCursor) X(GetDefaultCursor) X(CreateSystemCursor) \
  X(FreeCursor) X(PollEvent) X(GetMouseState) X(CreateRGBSurfaceWithFormatFrom) X(FreeSurface) X(UpperBlit)  \
  X(RWFromConstMem) X(LoadWAV_RW) X(FreeWAV) X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice)      \
  X(QueueAudio) X(GetQueuedAudioSize)

namespace kt_platform {

struct FuncionesSDL {
#define KT_SDL_PUNTERO(nombre) decltype(&::SDL_##nombre) nombre = nullptr;
  KT_SDL_FUNCIONES(KT_SDL_PUNTERO)
#undef KT_SDL_PUNTERO
  bool cargadas = false;
  std::string error;  // why the library could not be loaded
};

// The library's functions, loaded on the first call.
const FuncionesSDL& SDL();
inline bool SDL_Cargada() { return SDL().cargadas; }

}  // namespace kt_platform

#undef SDL_BlitSurface
#define SDL_BlitSurface (::kt_platform::SDL().UpperBlit)
#define SDL_SetHint (::kt_platform::SDL().SetHint)
#define SDL_GetHint (::kt_platform::SDL().GetHint)
#define SDL_setenv (::kt_platform::SDL().setenv)
#define SDL_Delay (::kt_platform::SDL().Delay)
#define SDL_GetError (::kt_platform::SDL().GetError)
#define SDL_InitSubSystem (::kt_platform::SDL().InitSubSystem)
#define SDL_QuitSubSystem (::kt_platform::SDL().QuitSubSystem)
#define SDL_WasInit (::kt_platform::SDL().WasInit)
#define SDL_GetDisplayDPI (::kt_platform::SDL().GetDisplayDPI)
#define SDL_GetDisplayUsableBounds (::kt_platform::SDL().GetDisplayUsableBounds)
#define SDL_CreateWindow (::kt_platform::SDL().CreateWindow)
#define SDL_DestroyWindow (::kt_platform::SDL().DestroyWindow)
#define SDL_ShowWindow (::kt_platform::SDL().ShowWindow)
#define SDL_RaiseWindow (::kt_platform::SDL().RaiseWindow)
#define SDL_GetWindowSurface (::kt_platform::SDL().GetWindowSurface)
#define SDL_UpdateWindowSurface (::kt_platform::SDL().UpdateWindowSurface)
#define SDL_GetWindowSize (::kt_platform::SDL().GetWindowSize)
#define SDL_GetWindowID (::kt_platform::SDL().GetWindowID)
#define SDL_GetWindowDisplayIndex (::kt_platform::SDL().GetWindowDisplayIndex)
#define SDL_GetWindowWMInfo (::kt_platform::SDL().GetWindowWMInfo)
#define SDL_StartTextInput (::kt_platform::SDL().StartTextInput)
#define SDL_StopTextInput (::kt_platform::SDL().StopTextInput)
#define SDL_SetCursor (::kt_platform::SDL().SetCursor)
#define SDL_GetDefaultCursor (::kt_platform::SDL().GetDefaultCursor)
#define SDL_CreateSystemCursor (::kt_platform::SDL().CreateSystemCursor)
#define SDL_FreeCursor (::kt_platform::SDL().FreeCursor)
#define SDL_PollEvent (::kt_platform::SDL().PollEvent)
#define SDL_GetMouseState (::kt_platform::SDL().GetMouseState)
#define SDL_CreateRGBSurfaceWithFormatFrom (::kt_platform::SDL().CreateRGBSurfaceWithFormatFrom)
#define SDL_FreeSurface (::kt_platform::SDL().FreeSurface)
#define SDL_RWFromConstMem (::kt_platform::SDL().RWFromConstMem)
#define SDL_LoadWAV_RW (::kt_platform::SDL().LoadWAV_RW)
#define SDL_FreeWAV (::kt_platform::SDL().FreeWAV)
#define SDL_OpenAudioDevice (::kt_platform::SDL().OpenAudioDevice)
#define SDL_CloseAudioDevice (::kt_platform::SDL().CloseAudioDevice)
#define SDL_PauseAudioDevice (::kt_platform::SDL().PauseAudioDevice)
#define SDL_QueueAudio (::kt_platform::SDL().QueueAudio)
#define SDL_GetQueuedAudioSize (::kt_platform::SDL().GetQueuedAudioSize)
