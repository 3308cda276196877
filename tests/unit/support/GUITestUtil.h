#pragma once
// A whole application on the simulated platform for GUI tests: a program
// folder whose assets hold a block font, a few textures and GUI packs the
// test writes, and helpers to move the mouse and press keys through the
// window's message queue.
#include <memory>
#include <string>
#include <vector>

#include "core/CApplication.h"
#include "core/Math.h"
#include "core/Types.h"
#include "support/AppTestUtil.h"

namespace guitest {

// A bitmap font file whose glyphs are white blocks 10 wide and 20 high, one
// per code unit given.
std::string BlockFontFile(const std::vector<char16_t>& codes);
// The units of the block font "f": a-z, A-Z, 0-9, space and some units of
// code page 1252's upper half (U+00E9, U+00FC, U+20AC).
std::vector<char16_t> DefaultFontUnits();

class GUIApp {
public:
    // Lays out the assets ("f" font, "half" texture whose right half is
    // transparent, "red" texture), writes each pack "GUI/<name>/gui.xml"
    // and the application file when one is given (else the folder's own
    // stands), then starts the application without arguments.
    explicit GUIApp(const std::string& name, const std::vector<std::pair<std::string, std::string>>& packs = {},
        const std::string& applicationXml = "");
    ~GUIApp();

    // Writes an asset before start-up (only useful from the constructor's packs).
    CApplication& App() { return *m_application; }
    apptest::GameFolder& Folder() { return *m_folder; }

    // Moves the mouse to a window pixel and runs a frame (hover picking).
    void MoveMouse(int x, int y);
    // Posts a message to the game window; Tick then pumps it.
    void Post(u32 message, u32 wParam = 0, u32 lParam = 0);
    void Tick();
    // Left button press and release at the current mouse place, one frame each.
    void ClickLeft();

    // The value of a Lua expression, as text.
    std::string Global(const std::string& expression);

private:
    std::unique_ptr<apptest::GameFolder> m_folder;
    std::unique_ptr<CApplication> m_application;
};

// The window pixel of a world point of the default 1024 x 768 view.
Vector2 WorldToPixel(const Vector2& world);

} // namespace guitest
