/*
 * Fills a CDisplayModes from the Win32 display queries. QueryDesktop records the desktop's size,
 * depth and work area, then calls EnumModes to list the driver's modes. FindMode searches only
 * that list, so until a query runs it returns the zeroed default desktop mode.
 */
#include "render/CDisplayModes.h"

#include <cstdlib>

#include "platform/win32/windows.h"

bool CDisplayModes::QueryDesktop()
{
    HDC screen = GetDC(nullptr);
    // Bits per pixel times planes, for example 32 * 1 = 32.
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);

    m_desktopMode.width = static_cast<u32>(GetSystemMetrics(SM_CXSCREEN));
    m_desktopMode.height = static_cast<u32>(GetSystemMetrics(SM_CYSCREEN));
    m_desktopMode.bitDepth = static_cast<u32>(depth);

    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Converts edges to origin plus size: a work area with right 1920 and bottom 1040 at origin
    // 0,0 gives width 1920 and height 1040.
    m_workArea = {area.left, area.top, area.right - area.left, area.bottom - area.top};

    EnumModes();
    return true;
}

void CDisplayModes::EnumModes()
{
    m_modes.clear();
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    // Enumeration stops at the first index the driver rejects; dmSize is set once before the loop
    // and the same struct is reused.
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i)
        m_modes.push_back({mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel});
}

DisplayMode CDisplayModes::FindMode(const DisplayMode& requested) const
{
    const DisplayMode* best = nullptr;
    i64 bestDistance = 0;
    for (const DisplayMode& mode : m_modes) {
        if (mode.bitDepth != requested.bitDepth)
            continue;
        // Manhattan distance, computed in i64 so the u32 subtraction cannot wrap. For a request of
        // 1000x700 against a 1024x768 mode, the distance is 24 + 68 = 92.
        const i64 distance = std::llabs(static_cast<i64>(requested.width) - mode.width)
            + std::llabs(static_cast<i64>(requested.height) - mode.height);
        // The strict < keeps the earliest mode on a tie.
        if (best == nullptr || distance < bestDistance) {
            best = &mode;
            bestDistance = distance;
        }
    }
    return best ? *best : m_desktopMode;
}
