#pragma once
// Start-up shared by the fuzz targets: the simulated platform and the few
// managers a reader needs, made once per process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include <tinyxml.h>

#include "core/CConfigMan.h"
#include "core/CTimeMan.h"
#include "core/ParseXmlDocument.h"
#include "render/CRenderer.h"
#include "scene/CAnimationMan.h"

namespace fuzz {

inline void UseSimulatedPlatform()
{
    setenv("ENGINE_PLATFORM", "simulated", 1);
    setenv("ENGINE_MESSAGEBOX", "stderr", 0);
}

// A running game clock and an animation manager, for object and animation
// records.
inline void StartClockAndAnimations()
{
    UseSimulatedPlatform();
    static CTimeMan timeMan;
    timeMan.Init();
    timeMan.SetPaused(false);
    g_pTimeMan = &timeMan;
    static CAnimationMan animationMan;
    g_pAnimationMan = &animationMan;
}

// A windowed renderer on the simulated platform's recording device, with
// its config.xml in a temporary folder that goes away at exit.
inline bool StartRenderer(const std::string& name)
{
    UseSimulatedPlatform();
    static std::filesystem::path folder;
    folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    });
    std::ofstream(folder / "config.xml") << "<ROOT><CONFIG/><SETTINGS fullscreen=\"0\"/></ROOT>";
    g_pConfigMan = new CConfigMan(folder.string() + "/");
    g_pRenderer = new CRenderer();
    return g_pRenderer->Init();
}

// The input parsed as an XML document, and its root element; null when the
// input is longer than the limit (TinyXML recurses per nesting level, so the
// size bounds the depth) or no well-formed document.
inline TiXmlElement* ParseXmlInput(const std::uint8_t* data, std::size_t size, std::size_t limit,
    TiXmlDocument& document)
{
    if (size > limit)
        return nullptr;
    return ParseXmlDocument(document, data, static_cast<u32>(size)) ? document.RootElement() : nullptr;
}

} // namespace fuzz
