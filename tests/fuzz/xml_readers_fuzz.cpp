// Feeds arbitrary bytes to every reader of an XML file of the engine, each
// the way its file reaches it, in a running game: the first byte chooses
// the kind of file, the rest are the file's bytes. Readers that take their
// file from the assets or the program folder get it written there first.
// Whatever a file holds, nothing may crash or read outside a buffer, and
// the game must be left as it was.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CApplication.h"
#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "core/CSettings.h"
#include "core/CStore.h"
#include "core/ParseXmlDocument.h"
#include "game/CGUIPack.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CScriptFile.h"
#include "gui/CGUIMan.h"
#include "gui/LoaderScreen.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CFontMan.h"
#include "render/CRenderer.h"
#include "render/CTextMan.h"
#include "render/CTextureMan.h"
#include "render/ExcelXmlTable.h"
#include "scene/CAnimationMan.h"
#include "tests/fuzz/support/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

// The kinds of XML file, chosen by the input's first byte.
enum class Kind : std::uint8_t {
    Config,
    Settings,
    Application,
    Level,
    Location,
    GUIPack,
    ResourceList,
    Cursors,
    Animations,
    TextStyles,
    Credits,
    LocaleTable,
    KindCount
};

fs::path g_root;

fs::path Assets()
{
    return g_root / "game" / "Assets";
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A game folder with one location, started like the program.
void StartGame()
{
    g_root = fs::temp_directory_path() / ("xml_readers_fuzz_" + std::to_string(getpid()));
    fs::remove_all(g_root);
    WriteFile(g_root / "game" / "config.xml", "<ROOT><CONFIG/><SETTINGS fullscreen=\"0\"/></ROOT>");
    WriteFile(Assets() / "Animations/Animations.xml", "<A><ANIMATIONS/></A>");
    WriteFile(Assets() / "Cursors/Cursors.xml", "<C><LAYER/></C>");
    // A game that names no start needs a script that could load one, or it
    // ends before its window opens: the fuzzer loads what it reads itself.
    WriteFile(Assets() / "Application/Application.xml", "<APPLICATION on_load=\"-- the fuzzer loads what it reads\"/>");
    WriteFile(Assets() / "Locations/hall/location.xml",
        "<PACK><LOCATION name=\"hall\"><LAYER name=\"l\"><SPRITE name=\"a\" size=\"10;10\"/></LAYER></LOCATION></PACK>");
    fs::create_directories(g_root / "data");
    sim::SetModuleFileName((g_root / "game" / "quorvane").string());
    setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::atexit([] {
        std::error_code error;
        fs::remove_all(g_root, error);
    });
    static CApplication application({"quorvane"});
}

// The application file's reader runs only as the application starts: its
// steps over the parsed document, as they stand there.
void ReadApplicationFile(const std::string& bytes)
{
    TiXmlDocument document;
    TiXmlElement* root = ParseXmlDocument(document, bytes.data(), static_cast<u32>(bytes.size()))
        ? document.RootElement()
        : nullptr;
    if (root == nullptr)
        return;
    g_pApplication->GetHandlers().LoadXml(root);
    std::vector<CScriptFile> scripts;
    CScriptFile::ReadList(root->FirstChildElement("SCRIPTS"), scripts);
    if (TiXmlElement* screens = root->FirstChildElement("LOADER_SCREENS")) {
        for (TiXmlElement* element = screens->FirstChildElement(); element; element = element->NextSiblingElement()) {
            LoaderScreen screen;
            screen.Load(element);
        }
    }
}

void ReadCursors(const std::string& bytes)
{
    CCursorMan& cursors = g_pGUIMan->GetCursorMan();
    if (cursors.LoadCursorsFromText(bytes)) {
        cursors.Update();
        cursors.Draw();
    }
    cursors.LoadCursorsFromText("<C><LAYER/></C>");
}

void ReadAnimations(const std::string& bytes)
{
    WriteFile(Assets() / "Animations/Animations.xml", bytes);
    CAnimationMan* running = g_pAnimationMan;
    {
        CAnimationMan animations;
        g_pAnimationMan = &animations;
        animations.Init();
        g_pAnimationMan = running;
    }
}

void ReadLevel(const std::string& bytes)
{
    WriteFile(Assets() / "Levels/fuzz/level.xml", bytes);
    if (g_pLevelMan->LoadLevelFile("Levels/fuzz", "")) {
        g_pLevelMan->Update();
        g_pLevelMan->Render();
    }
    g_pLevelMan->UnloadLevel();
}

void ReadTextFile(Kind kind, const std::string& bytes)
{
    CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
    CTextMan text;
    if (kind == Kind::TextStyles)
        text.LoadTextStyles(&stream);
    else if (kind == Kind::Credits)
        text.LoadCredits(&stream);
    else
        text.LoadLocaleTable(&stream);
    text.FindText("a");
    text.FindTextStyle("a");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    fuzz::UseSimulatedPlatform();
    sim::SetInstantSleep(true);
    StartGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // TinyXML recurses once per nesting level: the size bounds the depth.
    if (size == 0 || size > (1u << 16))
        return 0;
    sim::ClearMessageBoxes();
    const Kind kind = static_cast<Kind>(data[0] % static_cast<std::uint8_t>(Kind::KindCount));
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (kind) {
    case Kind::Config: {
        WriteFile(g_root / "config" / "config.xml", bytes);
        CConfigMan config((g_root / "config").string() + "/");
        config.GetSettings();
        break;
    }
    case Kind::Settings: {
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
        CSettings settings;
        if (settings.LoadFromStream(&stream))
            delete settings.SaveToStream();
        break;
    }
    case Kind::Application:
        ReadApplicationFile(bytes);
        break;
    case Kind::Level:
        ReadLevel(bytes);
        break;
    case Kind::Location: {
        WriteFile(Assets() / "Locations/fuzz/location.xml", bytes);
        CLocationPack pack;
        pack.LoadLocationPackXml("Locations/fuzz");
        break;
    }
    case Kind::GUIPack: {
        WriteFile(Assets() / "GUI/fuzz/gui.xml", bytes);
        CGUIPack pack;
        pack.LoadGUIPackXml("GUI/fuzz");
        break;
    }
    case Kind::ResourceList: {
        WriteFile(Assets() / "fuzzlist.xml", bytes);
        CTextureMan textures;
        textures.LoadList("fuzzlist.xml");
        CFontMan fonts;
        fonts.LoadList("fuzzlist.xml");
        break;
    }
    case Kind::Cursors:
        ReadCursors(bytes);
        break;
    case Kind::Animations:
        ReadAnimations(bytes);
        break;
    case Kind::TextStyles:
    case Kind::Credits:
    case Kind::LocaleTable:
        ReadTextFile(kind, bytes);
        break;
    case Kind::KindCount:
        break;
    }
    // The recording device would keep every draw of every input.
    if (D3D9Recorder* recorder = D3D9GetRecorder(g_pRenderer->GetDevice()))
        recorder->ClearLog();
    return 0;
}
