#pragma once
// The system mouse as a DirectInput device. The real one reads SDL's
// relative motion and button state; the simulated one reads the state that
// DInputSimulation.h sets. Both follow DirectInput's acquisition rules:
// no data before Acquire, and a foreground device loses acquisition when
// its window loses the focus (DIERR_INPUTLOST once, DIERR_NOTACQUIRED
// after) and cannot acquire in the background (DIERR_OTHERAPPHASPRIO).
#include "platform/dinput8/dinput.h"

class DInputMouse final : public IDirectInputDevice8A {
public:
    explicit DInputMouse(bool simulated);
    ~DInputMouse() override;
    DInputMouse(const DInputMouse&) = delete;
    DInputMouse& operator=(const DInputMouse&) = delete;

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT SetDataFormat(LPCDIDATAFORMAT lpdf) override;
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwFlags) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD cbData, LPVOID lpvData) override;

private:
    bool HasFocus() const;

    bool simulated_;
    ULONG refs_ = 1;
    bool formatSet_ = false;
    bool acquired_ = false;
    HWND window_ = nullptr;
    DWORD flags_ = 0;
    unsigned int boxesAtAcquire_ = 0; // real backend: message boxes shown before the acquisition
};
