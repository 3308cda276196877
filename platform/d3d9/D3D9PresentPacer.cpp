#include "platform/d3d9/D3D9PresentPacer.h"

#include <cerrno>
#include <time.h>

namespace {

constexpr D3D9PresentPacer::Nanoseconds kSecond = 1000000000;
constexpr int kDefaultRefreshRate = 60;

D3D9PresentPacer::Nanoseconds MonotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<D3D9PresentPacer::Nanoseconds>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

void MonotonicSleepUntil(D3D9PresentPacer::Nanoseconds due)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(due / kSecond);
    ts.tv_nsec = static_cast<long>(due % kSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

} // namespace

D3D9PresentPacer::D3D9PresentPacer() : D3D9PresentPacer(MonotonicNow, MonotonicSleepUntil) {}

D3D9PresentPacer::D3D9PresentPacer(Clock now, SleepUntil sleepUntil)
    : now_(std::move(now)),
      sleepUntil_(std::move(sleepUntil))
{
    Configure(false, 0);
}

void D3D9PresentPacer::Configure(bool paced, int refreshRate)
{
    paced_ = paced;
    period_ = kSecond / (refreshRate > 0 ? refreshRate : kDefaultRefreshRate);
    presented_ = false;
}

void D3D9PresentPacer::Present(const std::function<void()>& swap)
{
    swap();
    const Nanoseconds after = now_();
    if (!paced_)
        return;
    // A swap that waited for the retrace ends a period after the previous
    // present (or later) and needs no sleep. One that ends sooner did not
    // wait, however long it took: a busy machine slows a swap down too.
    if (presented_) {
        const Nanoseconds due = last_ + period_;
        if (after < due) {
            sleepUntil_(due);
            // The next period counts from when this one was due, so the
            // pace holds whatever the sleep overshoots.
            last_ = due;
            return;
        }
    }
    // The first present, a swap that waited, or a frame that took longer
    // than a period: the pace starts anew from now.
    last_ = after;
    presented_ = true;
}
