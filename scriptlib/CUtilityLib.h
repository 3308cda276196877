#pragma once
#include "scriptlib/CScriptLib.h"

// The `utility` library: clocks, random numbers, angles, rounding, the
// segment test, the script manager's commands, localised strings, credits
// and opening links.
class CUtilityLib {
public:
    // A pseudo-random integer from min to max (at most 32767 values);
    // false when min > max.
    static bool RandIntRange(i32 min, i32 max, double& result);
    // The value rounded to the digits (0 to 8).
    static double Round(float value, i32 digits);
    // Is the name a plain file name (no folder part, not "." or "..").
    static bool IsPlainFileName(const std::string& name);
};
