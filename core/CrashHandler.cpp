#include "core/CrashHandler.h"

void InstallCrashHandler()
{
    // The crash report is not written yet: a crash ends the process with
    // the system's default behaviour.
}
