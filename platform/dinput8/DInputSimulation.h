#pragma once
// Test control of the simulated DirectInput mouse (simulated platform).
// Results queued here are answered once each, in order, before the device
// falls back to its normal behaviour: GetDeviceState reports the motion
// added since the last successful read while acquired, DIERR_NOTACQUIRED
// otherwise; Acquire succeeds.
#include "platform/dinput8/dinput.h"

// Failure of the next DirectInput8Create / CreateDevice / SetDataFormat /
// SetCooperativeLevel (one-shot each; D3D-style HRESULT).
void DInputSimFailNextCreate(HRESULT result);
void DInputSimFailNextCreateDevice(HRESULT result);
void DInputSimFailNextSetDataFormat(HRESULT result);
void DInputSimFailNextSetCooperativeLevel(HRESULT result);

// Queued answers of GetDeviceState and of Acquire.
void DInputSimQueueGetDeviceStateResult(HRESULT result);
void DInputSimQueueAcquireResult(HRESULT result);

// Mouse motion and buttons (button 0-3, held or not).
void DInputSimMoveMouse(LONG dx, LONG dy, LONG dz = 0);
void DInputSimSetButton(int button, bool held);

// Observations.
int DInputSimAcquireCalls();
int DInputSimGetDeviceStateCalls();
bool DInputSimIsAcquired();
DWORD DInputSimCooperativeFlags();
HWND DInputSimCooperativeWindow();
// Live DirectInput objects and devices (reference counts above zero).
int DInputSimLiveObjects();

// Back to the initial state: no queued results, no motion, counters zero.
void DInputSimReset();
