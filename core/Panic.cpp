/*
 * Shows internal faults in a topmost message box unless the application is in quiet mode.
 * CQuietPanic counts nested quiet scopes on the application and records the thread that opened the
 * outermost one.
 */
#include "core/Panic.h"

#include <thread>

#include "core/CApplication.h"
#include "platform/win32/windows.h"

void Panic(const char* text)
{
    if (g_pApplication != nullptr && g_pApplication->IsPanicQuiet())
        return;
    MessageBoxA(nullptr, text, "Panic", MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
}

void Panic(const std::string& text)
{
    Panic(text.c_str());
}

void Panic(const std::string& text, const std::string& file)
{
    Panic(file.empty() ? text : text + " (" + file + ")");
}

CQuietPanic::CQuietPanic() : m_application(g_pApplication)
{
    if (m_application == nullptr)
        return;
    // Only the scope that raises the count from zero records the thread; nested ones just add to
    // the count.
    if (m_application->m_quietPanics++ == 0)
        m_application->m_quietThread = std::this_thread::get_id();
}

CQuietPanic::~CQuietPanic()
{
    if (m_application != nullptr)
        --m_application->m_quietPanics;
}
