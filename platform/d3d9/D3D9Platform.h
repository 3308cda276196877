#pragma once
// Layer functions of the Direct3D stand-in that Direct3D itself does not
// have: choosing a backend explicitly (tests, tools) and reading the back
// buffer for screenshots and pixel tests.
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

struct SDL_Window;

// The Direct3D object of the OpenGL backend, whatever platform was chosen.
// Its CreateDevice finds the SDL window of the HWND it is given.
IDirect3D9* PlatformCreateDirect3D9GL();

// The Direct3D object of the recording backend (see D3D9Recording.h).
IDirect3D9* PlatformCreateDirect3D9Recording();

// Creates an OpenGL device drawing into the given SDL window (which must
// have been created with SDL_WINDOW_OPENGL). For tests and tools that open
// their own window; the engine goes through IDirect3D9::CreateDevice.
HRESULT PlatformCreateGLDevice(SDL_Window* window, D3DPRESENT_PARAMETERS* pPresentationParameters,
    IDirect3DDevice9** ppDevice);

// Reads what the back buffer holds now (what the next Present shows) as
// 0xAARRGGBB values, rows top to bottom. Works on both backends; false when
// the device is not one of this layer's or cannot be read.
bool PlatformReadBackBuffer(IDirect3DDevice9* device, std::vector<uint32_t>& argb, int& width, int& height);

// Forces the OpenGL device's precise setup on every draw, with no shortcut
// taken (every draw drawn as it was given: the plain reference), or gives
// the choice back to the device (which takes the fast setup only where it
// draws what the precise one draws). Takes effect from the next draw; a
// device starts forced when ENGINE_PRECISE_RENDER=1. False when the device
// is not the OpenGL one.
bool PlatformSetPreciseRendering(IDirect3DDevice9* device, bool precise);
