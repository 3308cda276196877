/*
 * Declares the reference-counted DirectInput object: it starts with one reference, AddRef and
 * Release adjust it, Release deletes it at zero, and copying is disabled.
 */
#pragma once
// IDirectInput8A: makes the system mouse device.
#include "platform/dinput8/dinput.h"

class DInputObject final : public IDirectInput8A {
public:
    explicit DInputObject(bool simulated);
    ~DInputObject() override;
    DInputObject(const DInputObject&) = delete;
    DInputObject& operator=(const DInputObject&) = delete;

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT CreateDevice(REFGUID rguid, LPDIRECTINPUTDEVICE8A* lplpDirectInputDevice, LPUNKNOWN pUnkOuter) override;

private:
    bool simulated_;
    ULONG refs_ = 1;
};
