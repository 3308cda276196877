/*
 * Turns performance-counter ticks into frame durations: Init fixes the tick length, each Update
 * takes the ticks since the last call, and real, idle and game time accumulate from that duration.
 */
#include "core/CTimeMan.h"

#include "core/CStream.h"
#include "core/Panic.h"
#include "platform/win32/windows.h"

CTimeMan* g_pTimeMan = nullptr;

CTimeMan::CTimeMan() = default;

CTimeMan::~CTimeMan() = default;

bool CTimeMan::Init()
{
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    m_frequency = value.QuadPart;
    // A zero frequency would make the tick length infinite, so Init stops here.
    if (m_frequency == 0) {
        Panic("Error reading the performance counter");
        return false;
    }
    m_secondsPerTick = 1.0 / static_cast<double>(m_frequency);

    QueryPerformanceCounter(&value);
    m_currentCounter = value.QuadPart;
    m_lastCounter = m_currentCounter;
    m_restart = true;
    m_initialised = true;
    return true;
}

void CTimeMan::Update()
{
    LARGE_INTEGER value{};
    // After Init or Reset the counter is read again, so the first frame does not include the time
    // spent before it.
    if (m_restart) {
        QueryPerformanceCounter(&value);
        m_lastCounter = value.QuadPart;
        m_restart = false;
    }
    QueryPerformanceCounter(&value);
    m_currentCounter = value.QuadPart;

    m_dt = static_cast<double>(m_currentCounter - m_lastCounter) * m_secondsPerTick;
    m_lastCounter = m_currentCounter;

    m_realTime.store(m_realTime.load(std::memory_order_relaxed) + m_dt, std::memory_order_relaxed);
    m_idleTime += m_dt;

    if (!m_paused) {
        // The scale applies only to game time: a 0.016 s frame at scale 0.5 adds 0.008 s.
        m_gameDt = m_dt * m_timeScale;
        m_gameTime += m_gameDt;
    } else {
        m_gameDt = 0.0;
    }
}

void CTimeMan::Reset()
{
    m_gameTime = 0.0;
    m_realTime.store(0.0, std::memory_order_relaxed);
    m_idleTime = 0.0;
    m_restart = true;
}

bool CTimeMan::Save(CStream* stream)
{
    if (stream == nullptr)
        return false;
    const double realTime = GetRealTime();
    return stream->WriteValue(realTime) && stream->WriteValue(m_gameTime);
}

bool CTimeMan::Load(CStream* stream)
{
    if (stream == nullptr)
        return false;
    double realTime = 0.0;
    double gameTime = 0.0;
    if (!stream->ReadValue(realTime))
        return false;
    // Real time is stored before game time is read, so a failure on the second value still leaves
    // the loaded real time in place.
    m_realTime.store(realTime, std::memory_order_relaxed);
    if (!stream->ReadValue(gameTime))
        return false;
    m_gameTime = gameTime;
    return true;
}
