// DirectInput8Create and the constants of the mouse.
#include <cstring>

#include "platform/dinput8/dinput.h"
#include "platform/dinput8/DInputObject.h"
#include "platform/dinput8/DInputSimState.h"
#include "platform/win32/Backend.h"

const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, sizeof(DIMOUSESTATE),
    0, nullptr};

HRESULT DirectInput8Create(HINSTANCE, DWORD dwVersion, REFIID riidltf, LPVOID* ppvOut, LPUNKNOWN punkOuter)
{
    // ppvOut is checked first so it can be cleared at once; every later failure leaves *ppvOut
    // null.
    if (!ppvOut)
        return DIERR_INVALIDPARAM;
    *ppvOut = nullptr;
    // In the simulated backend a one-shot failure set by a test is returned before the argument
    // checks, so it is seen even when the arguments are valid, and it is used up by this call.
    const bool simulated = PlatformIsSimulated();
    if (simulated) {
        const HRESULT hr = DInputSimState::Take(DInputSimState::Get().failCreate);
        if (FAILED(hr))
            return hr;
    }
    // Only the exact version passes: a lower one gives the old-version error, a higher one the
    // beta error.
    if (dwVersion < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (dwVersion > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (std::memcmp(&riidltf, &IID_IDirectInput8A, sizeof(GUID)) != 0)
        return DIERR_NOINTERFACE;
    if (punkOuter)
        return DIERR_NOINTERFACE;
    *ppvOut = static_cast<IDirectInput8A*>(new DInputObject(simulated));
    // The new object starts with one reference, which belongs to the caller.
    return DI_OK;
}
