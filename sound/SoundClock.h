#pragma once
#include "core/CTimeMan.h"

// The clock of sounds, faders and scheduled stops: the time manager's real
// time in single-precision seconds, which runs on while the game is paused.
inline float SoundRealTime()
{
    return g_pTimeMan != nullptr ? static_cast<float>(g_pTimeMan->GetRealTime()) : 0.0f;
}
