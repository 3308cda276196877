/*
 * Implements the mouse device over two sources: in the real backend SDL's relative mouse state and
 * window focus, in the simulated one the shared DInputSimState that tests drive. SetDataFormat
 * must come before Acquire and GetDeviceState, Acquire before any read, and SetDataFormat is
 * refused while acquired. The simulated path uses up queued results and one-shot failures before
 * its normal checks, and copies acquisition, cooperative flags and the object count into the
 * shared state for tests to observe. The real path drops acquisition when the window loses focus
 * or a message box has been shown since Acquire.
 */
#include "platform/dinput8/DInputMouse.h"

#include <SDL.h>

#include <cstring>

#include "platform/dinput8/DInputSimState.h"
#include "platform/win32/SdlWindow.h"

// Counts toward DInputSimLiveObjects only in the simulated backend; the destructor undoes it.
DInputMouse::DInputMouse(bool simulated) : simulated_(simulated)
{
    if (simulated_)
        ++DInputSimState::Get().liveObjects;
}

DInputMouse::~DInputMouse()
{
    if (simulated_) {
        auto& s = DInputSimState::Get();
        --s.liveObjects;
        // The shared acquired flag mirrors this device, so destroying it while acquired reads as
        // unacquired.
        s.acquired = false;
    }
}

ULONG DInputMouse::Release()
{
    // The count is copied to a local before delete this, so returning it afterwards touches no
    // freed memory.
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DInputMouse::SetDataFormat(LPCDIDATAFORMAT lpdf)
{
    if (simulated_) {
        const HRESULT hr = DInputSimState::Take(DInputSimState::Get().failSetDataFormat);
        if (FAILED(hr))
            return hr;
    }
    // Only the record size is checked: any format whose dwDataSize equals sizeof(DIMOUSESTATE) is
    // taken as the mouse format.
    if (!lpdf || lpdf->dwDataSize != sizeof(DIMOUSESTATE))
        return DIERR_INVALIDPARAM;
    if (acquired_)
        return DIERR_ACQUIRED;
    formatSet_ = true;
    return DI_OK;
}

HRESULT DInputMouse::SetCooperativeLevel(HWND hwnd, DWORD dwFlags)
{
    if (simulated_) {
        auto& s = DInputSimState::Get();
        const HRESULT hr = DInputSimState::Take(s.failSetCooperativeLevel);
        if (FAILED(hr))
            return hr;
    }
    // Exactly one bit of each pair must be set: DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE masks to 3,
    // matches neither value and is refused. A foreground level needs a window, because focus is
    // read from it.
    const DWORD exclusive = dwFlags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD ground = dwFlags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if ((exclusive != DISCL_EXCLUSIVE && exclusive != DISCL_NONEXCLUSIVE)
        || (ground != DISCL_FOREGROUND && ground != DISCL_BACKGROUND) || ((dwFlags & DISCL_FOREGROUND) && !hwnd))
        return DIERR_INVALIDPARAM;
    window_ = hwnd;
    flags_ = dwFlags;
    if (simulated_) {
        DInputSimState::Get().cooperativeFlags = dwFlags;
        DInputSimState::Get().cooperativeWindow = hwnd;
    }
    return DI_OK;
}

// Counts as focused when the device is not foreground, has no window, or its HWND has no SDL
// window, so only a known foreground window can lose acquisition.
bool DInputMouse::HasFocus() const
{
    if (!(flags_ & DISCL_FOREGROUND) || !window_)
        return true;
    SDL_Window* w = PlatformGetSDLWindow(window_);
    if (!w)
        return true;
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

HRESULT DInputMouse::Acquire()
{
    if (simulated_) {
        auto& s = DInputSimState::Get();
        ++s.acquireCalls;
        // A queued result is used up even when it is a success, and a success falls through to the
        // normal checks below.
        if (!s.acquireResults.empty()) {
            const HRESULT hr = s.acquireResults.front();
            s.acquireResults.pop_front();
            if (FAILED(hr))
                return hr;
        }
        if (!formatSet_)
            return DIERR_INVALIDPARAM;
        if (acquired_)
            return DI_NOEFFECT;
        // Motion from before the acquisition is not reported.
        acquired_ = s.acquired = true;
        s.dx = s.dy = s.dz = 0;
        return DI_OK;
    }
    if (!formatSet_)
        return DIERR_INVALIDPARAM;
    // Focus is tested before the acquired flag, so an acquired foreground device without focus
    // gets DIERR_OTHERAPPHASPRIO rather than DI_NOEFFECT.
    if (!HasFocus())
        return DIERR_OTHERAPPHASPRIO;
    if (acquired_)
        return DI_NOEFFECT;
    acquired_ = true;
    // Stores the message-box count so that GetDeviceState can tell whether a box has been shown
    // since.
    boxesAtAcquire_ = PlatformMessageBoxesShown();
    // Motion from before the acquisition is not reported.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    return DI_OK;
}

HRESULT DInputMouse::Unacquire()
{
    // Neither backend reads the simulated queues here; unacquiring a device that is not acquired
    // changes nothing.
    if (!acquired_)
        return DI_NOEFFECT;
    acquired_ = false;
    if (simulated_)
        DInputSimState::Get().acquired = false;
    return DI_OK;
}

HRESULT DInputMouse::GetDeviceState(DWORD cbData, LPVOID lpvData)
{
    // The argument and format checks run before any simulated bookkeeping, so rejected calls are
    // not counted in getDeviceStateCalls.
    if (!lpvData || cbData != sizeof(DIMOUSESTATE) || !formatSet_)
        return DIERR_INVALIDPARAM;
    DIMOUSESTATE state{};
    if (simulated_) {
        auto& s = DInputSimState::Get();
        ++s.getDeviceStateCalls;
        if (!s.getDeviceStateResults.empty()) {
            const HRESULT hr = s.getDeviceStateResults.front();
            s.getDeviceStateResults.pop_front();
            // These two results also drop acquisition, so later calls without a queued result
            // return DIERR_NOTACQUIRED until Acquire succeeds again.
            if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED)
                acquired_ = s.acquired = false;
            if (FAILED(hr))
                return hr;
        }
        if (!acquired_)
            return DIERR_NOTACQUIRED;
        state.lX = s.dx;
        state.lY = s.dy;
        state.lZ = s.dz;
        std::memcpy(state.rgbButtons, s.buttons, 4);
        // Motion is cleared after each successful read but buttons are not: after
        // DInputSimMoveMouse(3, -2) twice, one read gives lX 6, lY -4 and the next 0, 0.
        s.dx = s.dy = s.dz = 0;
    } else {
        if (!acquired_)
            return DIERR_NOTACQUIRED;
        // A message box took the foreground since the acquisition (and gave
        // it back when it closed): the device lost it, as to any other window.
        if (!HasFocus() || PlatformMessageBoxesShown() != boxesAtAcquire_) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        int x = 0, y = 0;
        // SDL's relative state is the motion since its previous query, which Acquire reset, so
        // each read returns the change since the last read or acquisition.
        const Uint32 buttons = SDL_GetRelativeMouseState(&x, &y);
        state.lX = x;
        state.lY = y;
        state.lZ = 0; // SDL reports the wheel only as events
        // Buttons read 0x80 while held; the fourth byte comes from SDL's first extra button.
        state.rgbButtons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
        state.rgbButtons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
        state.rgbButtons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
        state.rgbButtons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
    }
    std::memcpy(lpvData, &state, sizeof state);
    return DI_OK;
}
