#pragma once
#include <vector>

#include "core/Types.h"

// A display mode: size in pixels and bits per pixel.
struct DisplayMode {
    u32 width = 0;
    u32 height = 0;
    u32 bitDepth = 0;

    bool operator==(const DisplayMode& o) const
    {
        return width == o.width && height == o.height && bitDepth == o.bitDepth;
    }
};

// The desktop's mode and work area, the modes the display driver offers,
// and the mode the renderer runs in now.
class CDisplayModes {
public:
    struct WorkArea {
        i32 x = 0;
        i32 y = 0;
        i32 width = 0;
        i32 height = 0;
    };

    // Reads the desktop's size, depth and work area, then lists the modes.
    // Always true.
    bool QueryDesktop();
    // Refills the mode list in the driver's order (duplicates kept).
    void EnumModes();
    // The listed mode of the requested depth nearest to the requested size
    // (the first enumerated wins a tie); the desktop mode when none has
    // that depth or the list is empty.
    DisplayMode FindMode(const DisplayMode& requested) const;

    const std::vector<DisplayMode>& GetModes() const { return m_modes; }
    const DisplayMode& GetDesktopMode() const { return m_desktopMode; }
    const WorkArea& GetWorkArea() const { return m_workArea; }
    const DisplayMode& GetCurrentMode() const { return m_currentMode; }
    void SetCurrentMode(const DisplayMode& mode) { m_currentMode = mode; }

private:
    std::vector<DisplayMode> m_modes;
    DisplayMode m_desktopMode;
    WorkArea m_workArea;
    DisplayMode m_currentMode;
};
