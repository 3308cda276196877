/*
 * Builds a whole test application on the simulated platform. The constructor writes every asset
 * into a game folder, starts a CApplication, then brings its window to the front with the cursor
 * inside. The input helpers post window messages and run frames with Tick. Global reads a Lua
 * value through the global "probe". The destructor removes the application before the folder.
 */
#include "support/GUITestUtil.h"

#include <cstring>

extern "C" {
#include <lua.h>
}

#include "game/CLuaMan.h"
#include "platform/win32/Simulation.h"
#include "render/CGameWindow.h"
#include "render/CRenderer.h"
#include "support/RenderTestUtil.h"

namespace guitest {

namespace {
    // Appends the value's raw bytes in the machine's own byte order, with no size prefix.
    void Put(std::string& out, const void* data, size_t size)
    {
        out.append(static_cast<const char*>(data), size);
    }
} // namespace

// File layout: a 4-byte PNG size, the PNG, a 4-byte glyph count, then 19 bytes per glyph (u16
// code, i32 x, y, width, height, u8 flag). Every glyph reads the same 10 x 20 area at 0,0 of the
// all-white 16 x 32 image. With the 66 default units the glyph records take 66 * 19 = 1254 bytes.
std::string BlockFontFile(const std::vector<char16_t>& codes)
{
    const std::string image = rendertest::EncodePng(16, 32, std::vector<u32>(16 * 32, 0xFFFFFFFF));
    std::string file;
    const u32 size = static_cast<u32>(image.size());
    Put(file, &size, 4);
    file += image;
    const u32 count = static_cast<u32>(codes.size());
    Put(file, &count, 4);
    for (char16_t unit : codes) {
        const u16 code = unit;
        const i32 x = 0, y = 0, width = 10, height = 20;
        const u8 flag = 0;
        Put(file, &code, 2);
        Put(file, &x, 4);
        Put(file, &y, 4);
        Put(file, &width, 4);
        Put(file, &height, 4);
        Put(file, &flag, 1);
    }
    return file;
}

std::vector<char16_t> DefaultFontUnits()
{
    // 4 listed units plus 26 + 26 + 10 make 66 units.
    std::vector<char16_t> units = {u' ', 0x00E9, 0x00FC, 0x20AC};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        units.push_back(c);
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        units.push_back(c);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        units.push_back(c);
    return units;
}

GUIApp::GUIApp(const std::string& name, const std::vector<std::pair<std::string, std::string>>& packs,
    const std::string& applicationXml)
{
    // The simulation is reset before anything is built. Instant sleep keeps frames from waiting.
    sim::Reset();
    sim::SetInstantSleep(true);
    m_folder = std::make_unique<apptest::GameFolder>(name, "title=\"GUI\" personal_folder_name=\"GUITest\"",
        "fullscreen=\"0\"");
    if (!applicationXml.empty())
        m_folder->WriteAsset("Application/Application.xml", applicationXml);
    m_folder->WriteAsset("fonts.xml", "<FONTS><FONT ID=\"f\" path=\"Fonts/f.fnt\"/></FONTS>");
    m_folder->WriteAsset("Fonts/f.fnt", BlockFontFile(DefaultFontUnits()));
    m_folder->WriteAsset("textures.xml",
        "<TEXTURES><TEXTURE ID=\"half\" path=\"Textures/half.png\"/>"
        "<TEXTURE ID=\"red\" path=\"Textures/red.png\"/></TEXTURES>");
    // Each 4-pixel row is two opaque red pixels, then two zero (transparent) pixels.
    m_folder->WriteAsset("Textures/half.png",
        rendertest::EncodePng(4, 2, {0xFFFF0000, 0xFFFF0000, 0, 0, 0xFFFF0000, 0xFFFF0000, 0, 0}));
    m_folder->WriteAsset("Textures/red.png", rendertest::EncodePng(2, 2, std::vector<u32>(4, 0xFFFF0000)));
    for (const auto& pack : packs)
        m_folder->WriteAsset("GUI/" + pack.first + "/gui.xml", pack.second);
    // Constructed only after every asset is on disk.
    m_application = std::make_unique<CApplication>(std::vector<std::string>{"quorvane"});
    sim::SetForegroundWindow(g_pRenderer->GetWindow()->GetHandle());
    sim::SetCursorInside(g_pRenderer->GetWindow()->GetHandle(), true);
}

GUIApp::~GUIApp()
{
    // The application goes before the folder it runs from.
    m_application.reset();
    m_folder.reset();
}

void GUIApp::Post(u32 message, u32 wParam, u32 lParam)
{
    sim::PostTestMessage(g_pRenderer->GetWindow()->GetHandle(), message, wParam, lParam);
}

void GUIApp::Tick()
{
    m_application->Tick();
}

void GUIApp::MoveMouse(int x, int y)
{
    // y goes in the high 16 bits of lParam and x in the low 16; (100, 50) gives 0x00320064.
    Post(WM_MOUSEMOVE, 0, static_cast<u32>((y << 16) | (x & 0xFFFF)));
    Tick();
    Tick();
}

void GUIApp::ClickLeft()
{
    // Press and release each get their own frame.
    Post(WM_LBUTTONDOWN);
    Tick();
    Post(WM_LBUTTONUP);
    Tick();
}

std::string GUIApp::Global(const std::string& expression)
{
    // Any value is turned into text and stored in "probe". If the string fails to run, probe keeps
    // an older value or nil. nil makes lua_tostring return null, which gives "".
    g_pLuaMan->ExecuteString("probe = tostring(" + expression + ")");
    lua_State* state = g_pLuaMan->GetState();
    lua_getglobal(state, "probe");
    std::string value = lua_tostring(state, -1) ? lua_tostring(state, -1) : "";
    // Pops the value that lua_getglobal pushed, which leaves the Lua stack as it was.
    lua_pop(state, 1);
    return value;
}

Vector2 WorldToPixel(const Vector2& world)
{
    // Flips y; world y 0 is pixel row 768 and world y 768 is row 0.
    return Vector2(world.x, 768.0f - world.y);
}

} // namespace guitest
