/*
 * Holds the single process-wide simulation state and the test functions that set and read it.
 * Setters store one-shot failures or append to result queues that the simulated objects use up on
 * their next calls; observers return counters and flags those objects write.
 */
#include "platform/dinput8/DInputSimState.h"

#include "platform/dinput8/DInputSimulation.h"

DInputSimState& DInputSimState::Get()
{
    // A function-local static, built on first use, so every simulated object and test function
    // reaches the same instance.
    static DInputSimState state;
    return state;
}

HRESULT DInputSimState::Take(HRESULT& slot)
{
    const HRESULT hr = slot;
    // Clearing the slot to DI_OK makes each setting fail one call only: a second Take on the same
    // slot returns DI_OK.
    slot = DI_OK;
    return hr;
}

void DInputSimFailNextCreate(HRESULT result)
{
    DInputSimState::Get().failCreate = result;
}

void DInputSimFailNextCreateDevice(HRESULT result)
{
    DInputSimState::Get().failCreateDevice = result;
}

void DInputSimFailNextSetDataFormat(HRESULT result)
{
    DInputSimState::Get().failSetDataFormat = result;
}

void DInputSimFailNextSetCooperativeLevel(HRESULT result)
{
    DInputSimState::Get().failSetCooperativeLevel = result;
}

void DInputSimQueueGetDeviceStateResult(HRESULT result)
{
    DInputSimState::Get().getDeviceStateResults.push_back(result);
}

void DInputSimQueueAcquireResult(HRESULT result)
{
    DInputSimState::Get().acquireResults.push_back(result);
}

void DInputSimMoveMouse(LONG dx, LONG dy, LONG dz)
{
    auto& s = DInputSimState::Get();
    s.dx += dx;
    s.dy += dy;
    s.dz += dz;
}

void DInputSimSetButton(int button, bool held)
{
    // Button numbers outside 0..3 are ignored.
    if (button >= 0 && button < 4)
        DInputSimState::Get().buttons[button] = held ? 0x80 : 0;
}

int DInputSimAcquireCalls()
{
    return DInputSimState::Get().acquireCalls;
}

int DInputSimGetDeviceStateCalls()
{
    return DInputSimState::Get().getDeviceStateCalls;
}

bool DInputSimIsAcquired()
{
    return DInputSimState::Get().acquired;
}

DWORD DInputSimCooperativeFlags()
{
    return DInputSimState::Get().cooperativeFlags;
}

HWND DInputSimCooperativeWindow()
{
    return DInputSimState::Get().cooperativeWindow;
}

int DInputSimLiveObjects()
{
    return DInputSimState::Get().liveObjects;
}

void DInputSimReset()
{
    // The live-object count survives the reset, because objects still alive will decrement it when
    // released; zeroing it here would let it go negative.
    const int live = DInputSimState::Get().liveObjects;
    DInputSimState::Get() = DInputSimState{};
    DInputSimState::Get().liveObjects = live;
}
