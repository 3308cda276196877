#pragma once
// Access to the SDL window behind a game window, for the Direct3D stand-in.
//
// Real backend: every window is created with SDL_WINDOW_OPENGL, after these
// OpenGL attributes were set: version 3.3, core profile, double buffered,
// 8-bit red/green/blue/alpha, 24-bit depth, 8-bit stencil. The window's
// client area is the SDL window's drawable area.
// Simulated backend: there is no SDL window; the function returns null.
#include "platform/win32/wintypes.h"

struct SDL_Window;

SDL_Window* PlatformGetSDLWindow(HWND hwnd);

// Places the SDL window where its game window's record says (size, place,
// frame), as the last SetWindowPos asked. SDL keeps a window's geometry from
// before an exclusive full-screen switch and puts that back when the switch
// ends; the Direct3D stand-in calls this after leaving full screen, so that
// the window takes the placement the game asked for meanwhile.
void PlatformRestoreWindowPlacement(SDL_Window* window);

// Message boxes the real backend has settled so far: those shown on the
// video thread with their input settled (SdlMessageBox), counted when they
// close. A box of another thread (the sound thread's), of the crash
// filter, or shown before the video started leaves the game's windows and
// their input alone and is not counted. A counted box took the foreground
// while it showed, so a foreground mouse device loses its acquisition to
// each one.
unsigned int PlatformMessageBoxesShown();

// A frame reached the game's window (a successful Present): the input given
// so far is queued as given before it (the real backend catches up with the
// display server first), then the frame counts as shown (GetPresentCount).
// Call it right after the frame went to the window, before any wait for the
// display's pace, so that input given while the frame shows counts as given
// after it.
void PlatformFramePresented();
