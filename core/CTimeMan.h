#pragma once
#include <atomic>

#include "core/CSingleton.h"
#include "core/ISerializable.h"
#include "core/Types.h"

class CStream;

// The game clock. Real time always runs; game time stands still while the
// clock is paused. Both count seconds since the last Reset. Idle time counts
// the seconds since input last cleared it.
class CTimeMan : public CSingleton, public ISerializable {
public:
    CTimeMan();
    ~CTimeMan() override;

    bool Init() override;

    // Once per frame: measures the frame and advances the times.
    void Update();
    // Real, game and idle time back to zero; the next Update starts a new
    // measurement.
    void Reset();

    // Saved part: real time, then game time, as two 8-byte doubles.
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // Safe to call from the sound update thread.
    double GetRealTime() const { return m_realTime.load(std::memory_order_relaxed); }
    double GetGameTime() const { return m_gameTime; }
    double GetDt() const { return m_dt; }
    double GetGameDt() const { return m_gameDt; }
    double GetIdleTime() const { return m_idleTime; }
    void SetIdleTime(double seconds) { m_idleTime = seconds; }
    double GetTimeScale() const { return m_timeScale; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }

private:
    i64 m_frequency = 0;
    i64 m_lastCounter = 0;
    i64 m_currentCounter = 0;
    double m_secondsPerTick = 0.0;
    std::atomic<double> m_realTime{0.0};
    double m_gameTime = 0.0;
    double m_dt = 0.0;
    double m_gameDt = 0.0;
    double m_idleTime = 0.0;
    double m_timeScale = 1.0;
    bool m_paused = true;
    bool m_restart = true;
};

extern CTimeMan* g_pTimeMan;
