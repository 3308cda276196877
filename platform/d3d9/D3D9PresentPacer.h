#pragma once
// Keeps the promise of the default presentation interval where the driver
// does not: Present waits for the vertical retrace, so the frame loop runs
// at the display's pace. Where the swap returns at once (Xvfb, some remote
// desktops and compositors, drivers that ignore the swap interval), the
// pacer sleeps until one refresh period has passed since the previous
// present. A swap that waited for the retrace itself ends a period after the
// previous present and gets no extra sleep; a slow swap that ends sooner
// (a busy machine) did not wait and does.
#include <cstdint>
#include <functional>

class D3D9PresentPacer {
public:
    using Nanoseconds = std::int64_t;
    using Clock = std::function<Nanoseconds()>;
    using SleepUntil = std::function<void(Nanoseconds)>;

    // On the monotonic clock, sleeping for real.
    D3D9PresentPacer();
    // On a clock and a sleep of the caller's (tests).
    D3D9PresentPacer(Clock now, SleepUntil sleepUntil);

    // paced: the presentation interval waits for the retrace (not the
    // immediate interval, not turned off for benchmarks). refreshRate: the
    // current display mode's rate in Hz; 0 or less when unknown (60 Hz).
    void Configure(bool paced, int refreshRate);
    Nanoseconds Period() const { return period_; }

    // Runs the swap, then sleeps out the rest of the refresh period when the
    // swap did not wait.
    void Present(const std::function<void()>& swap);

private:
    Clock now_;
    SleepUntil sleepUntil_;
    bool paced_ = false;
    Nanoseconds period_ = 0;
    bool presented_ = false;
    Nanoseconds last_ = 0; // when the previous present ended
};
