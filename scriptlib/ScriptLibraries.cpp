/*
 * Builds the list of script libraries the script manager registers. Each named list of rows
 * becomes one CLuaLibraryEntry holding its script names and functions, and the entries keep the
 * order of the list returned by ScriptLibraries().
 */
#include "scriptlib/ScriptLibraries.h"

#include <utility>

#include "game/CLuaMan.h"

namespace {
// The library's rows up to the empty row that ends them.
CLuaLibraryEntry Library(const char* name, const CLibRow* rows)
{
    // The entry starts with the library's name and no functions; rows are appended in table order.
    CLuaLibraryEntry library{name, {}};
    // The loop stops at the first row whose name is null, so every table must end with such a row;
    // rows after it are never read, and a table whose first row is empty gives a library with no
    // functions.
    for (const CLibRow* row = rows; row->name != nullptr; ++row)
        library.functions.push_back({row->name, row->function.Get()});
    return library;
}
} // namespace

std::vector<CLuaLibraryEntry> ScriptLibraries()
{
    // Entries come out in exactly this order, so the dotted names are registered after the plain
    // "layoutWindow" entry.
    return {
        Library("object", ObjectLibFunctions),
        Library("sprite", SpriteLibFunctions),
        Library("text", TextLibFunctions),
        Library("polygon", PolygonLibFunctions),
        Library("polyline", PolylineLibFunctions),
        Library("particleSystem", ParticleSystemLibFunctions),
        Library("camera", CameraLibFunctions),
        Library("utility", UtilityLibFunctions),
        Library("gui", GUILibFunctions),
        Library("cursor", CursorLibFunctions),
        Library("control", ControlLibFunctions),
        Library("textControl", TextControlLibFunctions),
        Library("checkBox", CheckBoxLibFunctions),
        Library("scrollBar", ScrollBarLibFunctions),
        Library("progressBar", ProgressBarLibFunctions),
        Library("listBox", ListBoxLibFunctions),
        Library("scrollableWindow", ScrollableWindowLibFunctions),
        Library("layoutWindow", LayoutWindowLibFunctions),
        Library("layoutWindow.location", LayoutWindowLocationLibFunctions),
        Library("layoutWindow.gui", LayoutWindowGUILibFunctions),
        Library("level", LevelLibFunctions),
        Library("location", LocationLibFunctions),
        Library("guiPack", GUIPackLibFunctions),
        Library("animation", AnimationLibFunctions),
        Library("sound", SoundLibFunctions),
        Library("system", SystemLibFunctions),
        Library("game", GameLibFunctions),
        Library("profile", ProfileLibFunctions),
    };
}
