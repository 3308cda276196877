#include "core/Panic.h"

#include "platform/win32/windows.h"

void Panic(const char* text)
{
    MessageBoxA(nullptr, text, "Panic", MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
}

void Panic(const std::string& text)
{
    Panic(text.c_str());
}
