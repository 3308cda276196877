#pragma once
// The state behind DInputSimulation.h, shared by the simulated DirectInput
// objects of the layer.
#include <deque>

#include "platform/dinput8/dinput.h"

struct DInputSimState {
    HRESULT failCreate = DI_OK;
    HRESULT failCreateDevice = DI_OK;
    HRESULT failSetDataFormat = DI_OK;
    HRESULT failSetCooperativeLevel = DI_OK;
    std::deque<HRESULT> getDeviceStateResults;
    std::deque<HRESULT> acquireResults;
    LONG dx = 0, dy = 0, dz = 0;
    BYTE buttons[4] = {0, 0, 0, 0};
    int acquireCalls = 0;
    int getDeviceStateCalls = 0;
    bool acquired = false;
    DWORD cooperativeFlags = 0;
    HWND cooperativeWindow = nullptr;
    int liveObjects = 0;

    static DInputSimState& Get();
    // A one-shot failure: returns it and clears it.
    static HRESULT Take(HRESULT& slot);
};
