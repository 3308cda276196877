/*
 * Implements the DirectInput object that hands out mouse devices, each built with this object's
 * backend choice. It is reference-counted, deletes itself when the count reaches zero, and in the
 * simulated backend adds itself to the shared live-object total.
 */
#include "platform/dinput8/DInputObject.h"

#include <cstring>

#include "platform/dinput8/DInputMouse.h"
#include "platform/dinput8/DInputSimState.h"

namespace {

bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

} // namespace

DInputObject::DInputObject(bool simulated) : simulated_(simulated)
{
    if (simulated_)
        ++DInputSimState::Get().liveObjects;
}

DInputObject::~DInputObject()
{
    if (simulated_)
        --DInputSimState::Get().liveObjects;
}

ULONG DInputObject::Release()
{
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DInputObject::CreateDevice(REFGUID rguid, LPDIRECTINPUTDEVICE8A* lplpDirectInputDevice, LPUNKNOWN pUnkOuter)
{
    if (!lplpDirectInputDevice)
        return DIERR_INVALIDPARAM;
    *lplpDirectInputDevice = nullptr;
    // Arguments are checked before the simulated one-shot failure, so a null out pointer or an
    // outer object does not use that failure up.
    if (pUnkOuter)
        return DIERR_NOINTERFACE;
    if (simulated_) {
        const HRESULT hr = DInputSimState::Take(DInputSimState::Get().failCreateDevice);
        if (FAILED(hr))
            return hr;
    }
    if (!SameGuid(rguid, GUID_SysMouse))
        return DIERR_DEVICENOTREG;
    *lplpDirectInputDevice = new DInputMouse(simulated_);
    // The device holds no reference to this object and keeps its own count, so it may outlive the
    // object that made it.
    return DI_OK;
}
