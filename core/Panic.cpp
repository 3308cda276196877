#include "core/Panic.h"

#include "platform/win32/windows.h"

namespace {
// How many CQuietPanic live on this thread.
thread_local int t_quietDepth = 0;
} // namespace

void Panic(const char* text)
{
    if (t_quietDepth > 0)
        return;
    MessageBoxA(nullptr, text, "Panic", MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
}

void Panic(const std::string& text)
{
    Panic(text.c_str());
}

CQuietPanic::CQuietPanic()
{
    ++t_quietDepth;
}

CQuietPanic::~CQuietPanic()
{
    --t_quietDepth;
}
