// Time: the performance counter, the tick count and sleeping.
// Real backend: CLOCK_MONOTONIC in nanoseconds. Simulated backend: a counter
// that only tests move (platform/win32/Simulation.h).
#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/Backend.h"
#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace {

constexpr LONGLONG kSimDefaultFrequency = 1000000;

// counter moves only through the sim setters and by step on each QueryPerformanceCounter call;
// sleeps logs the length of every Sleep and SleepEx call made while simulated.
struct SimClock {
    std::mutex lock;
    LONGLONG frequency = kSimDefaultFrequency;
    LONGLONG counter = 0;
    LONGLONG step = 0;
    bool instantSleep = false;
    std::vector<DWORD> sleeps;
};

SimClock& ClockState()
{
    static SimClock* clock = new SimClock; // worker threads may sleep while the process ends
    return *clock;
}

LONGLONG MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds, matching the frequency of 1000000000 that QueryPerformanceFrequency reports on
    // the real backend.
    return static_cast<LONGLONG>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void DoSleep(DWORD milliseconds)
{
    // Checkpoints on both sides of the wait let a suspend or terminate take effect before the
    // sleep and right after it.
    win32::ThreadCheckpoint();
    bool instant = false;
    if (PlatformIsSimulated()) {
        SimClock& clock = ClockState();
        std::lock_guard guard(clock.lock);
        clock.sleeps.push_back(milliseconds);
        instant = clock.instantSleep;
    }
    // An instant sleep only yields and does not advance the simulated counter.
    if (instant || milliseconds == 0) {
        std::this_thread::yield();
    } else if (milliseconds == INFINITE) {
        // Sleeps in one-hour slices with a checkpoint after each, so a suspend or terminate takes
        // effect within an hour.
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
            win32::ThreadCheckpoint();
        }
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    win32::ThreadCheckpoint();
}

} // namespace

namespace win32 {

ULONGLONG TickCountMs()
{
    if (!PlatformIsSimulated())
        return static_cast<ULONGLONG>(MonotonicNs() / 1000000LL);
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    // A zero or negative frequency gives 0 rather than dividing by zero.
    if (clock.frequency <= 0)
        return 0;
    // Splitting the value avoids overflowing counter * 1000. For example, counter 2500000 at
    // 1000000 per second gives 2 * 1000 + 500000 * 1000 / 1000000 = 2500.
    return static_cast<ULONGLONG>(
        clock.counter / clock.frequency * 1000 + clock.counter % clock.frequency * 1000 / clock.frequency);
}

void ResetClock()
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    clock.frequency = kSimDefaultFrequency;
    clock.counter = 0;
    clock.step = 0;
    clock.instantSleep = false;
    clock.sleeps.clear();
}

} // namespace win32

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!PlatformIsSimulated()) {
        count->QuadPart = MonotonicNs();
        return TRUE;
    }
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    count->QuadPart = clock.counter;
    // Returns the value before stepping. With step 10 from 0, successive reads give 0, 10, 20.
    clock.counter += clock.step;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!PlatformIsSimulated()) {
        frequency->QuadPart = 1000000000LL;
        return TRUE;
    }
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    // A nonpositive simulated frequency is reported as 0 with FALSE.
    frequency->QuadPart = clock.frequency > 0 ? clock.frequency : 0;
    return clock.frequency > 0 ? TRUE : FALSE;
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the value wraps after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(win32::TickCountMs());
}

ULONGLONG GetTickCount64()
{
    return win32::TickCountMs();
}

void Sleep(DWORD milliseconds)
{
    DoSleep(milliseconds);
}

DWORD SleepEx(DWORD milliseconds, BOOL /*alertable*/)
{
    DoSleep(milliseconds);
    return 0;
}

namespace sim {

void SetFrequency(LONGLONG ticksPerSecond)
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    clock.frequency = ticksPerSecond;
}

void SetClock(LONGLONG counter)
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    clock.counter = counter;
}

void AdvanceClock(LONGLONG ticks)
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    clock.counter += ticks;
}

void AdvanceClockSeconds(double seconds)
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    // Rounds to the nearest tick. For example, 0.0000015 s at 1000000 gives 1.5 + 0.5, truncated
    // to 2.
    clock.counter += static_cast<LONGLONG>(seconds * static_cast<double>(clock.frequency) + 0.5);
}

void SetClockStep(LONGLONG ticksPerQuery)
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    clock.step = ticksPerQuery;
}

LONGLONG Clock()
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    return clock.counter;
}

void SetInstantSleep(bool instant)
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    clock.instantSleep = instant;
}

std::vector<DWORD> SleepLog()
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    // Returns a copy, so callers can read it while other threads keep sleeping.
    return clock.sleeps;
}

void ClearSleepLog()
{
    SimClock& clock = ClockState();
    std::lock_guard guard(clock.lock);
    clock.sleeps.clear();
}

} // namespace sim
