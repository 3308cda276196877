#include "scene/ScriptHandler.h"

#include "core/Utils.h"
// Included from a higher floor: a handler's script runs in the script manager.
#include "game/CLuaMan.h"

std::string FormatHandlerText(const std::string& handler, i32 id)
{
    std::string text = handler;
    const size_t at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, Format("%i", id));
    return text;
}

void RunHandlerText(const std::string& text)
{
    if (text.empty() || g_pLuaMan == nullptr)
        return;
    g_pLuaMan->ExecuteString(text);
}
