// sim::Reset: every part of the simulated backend back to its defaults.
#include "platform/win32/Simulation.h"

#include "platform/win32/Internal.h"

namespace sim {

void Reset()
{
    win32::ResetClock();
    win32::ResetThreadFailures();
    win32::ResetMutexSimulation();
    win32::ResetUser();
    win32::ResetExceptionTimeLimit();
    win32::ResetShell();
    win32::ResetModuleFileName();
    win32::ResetFileSimulation();
}

} // namespace sim
