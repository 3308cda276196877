// The simulated DirectInput mouse: the calls CInput makes, acquisition
// rules, scripted failures and the motion read by GetDeviceState.
#include <gtest/gtest.h>

#include "platform/dinput8/dinput.h"
#include "platform/dinput8/DInputSimulation.h"

namespace {

// Each test starts from a reset simulation. TearDown releases whatever interfaces the fixture
// still holds and then requires the simulation's live-object count to be zero, so any reference a
// test leaves behind fails that test.
class SimulatedMouse : public ::testing::Test {
protected:
    // Resets the simulation so that acquisition state, queued results and scripted failures from
    // an earlier test cannot leak into this one.
    void SetUp() override { DInputSimReset(); }
    void TearDown() override
    {
        if (mouse)
            mouse->Release();
        if (input)
            input->Release();
        // Holds only if every interface a test obtained through the fixture members has been
        // released exactly once, either above or by the test itself.
        EXPECT_EQ(DInputSimLiveObjects(), 0);
    }

    // CInput::Init's steps; returns the first failure.
    HRESULT Init()
    {
        HRESULT hr = DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
            reinterpret_cast<void**>(&input), nullptr);
        if (FAILED(hr))
            return hr;
        hr = input->CreateDevice(GUID_SysMouse, &mouse, nullptr);
        if (FAILED(hr))
            return hr;
        hr = mouse->SetDataFormat(&c_dfDIMouse);
        if (FAILED(hr))
            return hr;
        hr = mouse->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
        if (FAILED(hr))
            return hr;
        // The Acquire result is deliberately not checked, so Init still returns DI_OK when
        // acquisition fails; tests inspect DInputSimIsAcquired instead.
        mouse->Acquire();
        return DI_OK;
    }

    // An arbitrary handle value. The tests only check that SetCooperativeLevel records it
    // unchanged.
    HWND window = reinterpret_cast<HWND>(0x1234);
    IDirectInput8A* input = nullptr;
    IDirectInputDevice8A* mouse = nullptr;
};

TEST_F(SimulatedMouse, InitAndPollReportMotionSinceTheLastRead)
{
    ASSERT_EQ(Init(), DI_OK);
    EXPECT_TRUE(DInputSimIsAcquired());
    EXPECT_EQ(DInputSimCooperativeFlags(), static_cast<DWORD>(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DInputSimCooperativeWindow(), window);
    static_assert(sizeof(DIMOUSESTATE) == 16);
    EXPECT_EQ(c_dfDIMouse.dwDataSize, 16u);

    // Motion adds up until the next read: x is 3 + 4 = 7 and y is -2 + 1 = -1. The wheel value 120
    // comes only from the second move.
    DInputSimMoveMouse(3, -2);
    DInputSimMoveMouse(4, 1, 120);
    DInputSimSetButton(0, true);
    DIMOUSESTATE state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 7);
    EXPECT_EQ(state.lY, -1);
    EXPECT_EQ(state.lZ, 120);
    // A pressed button reads 0x80 and a released one reads 0, following the DIMOUSESTATE
    // convention.
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    EXPECT_EQ(state.rgbButtons[1], 0);
    // The first read used up the accumulated deltas, so this second read reports no motion.
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    // A buffer size of 8 is smaller than the 16-byte DIMOUSESTATE, so the call is refused.
    EXPECT_EQ(mouse->GetDeviceState(8, &state), DIERR_INVALIDPARAM);
}

TEST_F(SimulatedMouse, EachInitStepCanFail)
{
    const HRESULT failure = DIERR_GENERIC;
    // Each entry scripts a failure of one Init step, in step order. Init returns at the first
    // failure, so getting the scripted code back for step n also shows that the steps before it
    // succeeded.
    void (*const fail[])(HRESULT) = {DInputSimFailNextCreate, DInputSimFailNextCreateDevice,
        DInputSimFailNextSetDataFormat, DInputSimFailNextSetCooperativeLevel};
    for (auto f : fail) {
        // Reset on every pass so that a scripted failure left unconsumed by one pass cannot affect
        // the next.
        DInputSimReset();
        f(failure);
        EXPECT_EQ(Init(), failure);
        if (mouse)
            mouse->Release();
        if (input)
            input->Release();
        // Nulling the members keeps the next pass and TearDown from releasing these interfaces a
        // second time.
        mouse = nullptr;
        input = nullptr;
    }
    // Wrong version, interface or device.
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, reinterpret_cast<void**>(&input), nullptr),
        DIERR_OLDDIRECTINPUTVERSION);
    // A device GUID passed where an interface IID is expected gives DIERR_NOINTERFACE, and the
    // output pointer stays null, as the next check confirms.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, reinterpret_cast<void**>(&input),
                  nullptr),
        DIERR_NOINTERFACE);
    EXPECT_EQ(input, nullptr);
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, reinterpret_cast<void**>(&input),
                  nullptr),
        DI_OK);
    // An interface IID passed as a device GUID names no device, so creation fails and the
    // out-pointer is left null.
    EXPECT_EQ(input->CreateDevice(IID_IDirectInput8A, &mouse, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(mouse, nullptr);
}

TEST_F(SimulatedMouse, LostInputIsReacquiredAndBackgroundRefusalEndsTheLoop)
{
    ASSERT_EQ(Init(), DI_OK);
    DInputSimMoveMouse(5, 5);
    // The queued result is returned by the next GetDeviceState call, and that call also drops the
    // acquisition.
    DInputSimQueueGetDeviceStateResult(DIERR_INPUTLOST);
    DIMOUSESTATE state{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DIERR_INPUTLOST);
    EXPECT_FALSE(DInputSimIsAcquired());
    // Once acquisition is lost, every read fails with DIERR_NOTACQUIRED until Acquire succeeds
    // again.
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);

    // CInput::Poll re-acquires while Acquire answers DIERR_INPUTLOST; in the
    // background another error ends the loop.
    DInputSimQueueAcquireResult(DIERR_INPUTLOST);
    DInputSimQueueAcquireResult(DIERR_INPUTLOST);
    DInputSimQueueAcquireResult(DIERR_OTHERAPPHASPRIO);
    // The loop copies CInput::Poll. The two queued DIERR_INPUTLOST results keep it spinning, and
    // DIERR_OTHERAPPHASPRIO ends it, for exactly 3 Acquire calls.
    const int before = DInputSimAcquireCalls();
    while (mouse->Acquire() == DIERR_INPUTLOST) {
    }
    EXPECT_EQ(DInputSimAcquireCalls() - before, 3);
    EXPECT_FALSE(DInputSimIsAcquired());
    // With the queue empty, Acquire succeeds normally. The second call returns DI_NOEFFECT because
    // the device is already acquired.
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->Acquire(), DI_NOEFFECT);
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0) << "motion from before the acquisition is not reported";
    EXPECT_EQ(mouse->Unacquire(), DI_OK);
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
}

} // namespace
