#include "scriptlib/CGUIPackLib.h"

#include "game/CGUIPack.h"
#include "gui/CGUIDesktop.h"
#include "gui/CGUIMan.h"
#include "scriptlib/CPackLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
// The error texts name this library in lower case.
constexpr char Library[] = "guipack";

struct GUIPackTraits {
    static constexpr const char* Library = ::Library;
    static constexpr const char* NotFound = "GUI pack not found";
    static constexpr const char* PathNotFound = "GUI pack not found";
    using Root = CGUIDesktop;
    static constexpr const char* LoadError = "Error loading GUI pack '%s'";
    static bool Load(const std::string& name) { return g_pGUIMan->LoadGUIPack(name); }
    static CRegistry& PackRegistry() { return g_pGUIMan->GetPackRegistry(); }
    static CRegistry& ObjectRegistry() { return g_pGUIMan->GetControlRegistry(); }
};

using Impl = CPackLibImpl<GUIPackTraits>;

CGUIPack* Pack(lua_State* L, const char* function)
{
    CScriptLib::CheckCount(L, 1);
    CGUIPack* pack = CGUIPackLib::FindGUIPack(L, 1);
    if (pack == nullptr)
        CScriptLib::Fail(L, Library, function, GUIPackTraits::NotFound);
    return pack;
}

int unload(lua_State* L)
{
    g_pGUIMan->RemoveGUIPack(Pack(L, __func__));
    return 0;
}

int bringToFront(lua_State* L)
{
    g_pGUIMan->MoveGUIPack(Pack(L, __func__), nullptr);
    return 0;
}

int sendToBack(lua_State* L)
{
    CGUIPack* pack = Pack(L, __func__);
    const std::vector<CPack*>& packs = g_pGUIMan->GetPacks();
    if (!packs.empty())
        g_pGUIMan->MoveGUIPack(pack, packs.front());
    return 0;
}
} // namespace

CGUIPack* CGUIPackLib::FindGUIPack(lua_State* L, int index)
{
    auto* pack = dynamic_cast<CGUIPack*>(CScriptLib::FindEntry(L, &g_pGUIMan->GetPackRegistry(), index));
    return pack != nullptr && pack->GetRoot() != nullptr ? pack : nullptr;
}

const CLibRow GUIPackLibFunctions[] = {
    {"getIDByName", LibCall<Impl::getIDByName>},
    {"getObjectIDByPath", LibCall<Impl::getObjectIDByPath>},
    {"load", LibCall<Impl::load>},
    {"unload", LibCall<unload>},
    {"bringToFront", LibCall<bringToFront>},
    {"sendToBack", LibCall<sendToBack>},
    {"getVisible", LibCall<Impl::getVisible>},
    {"setVisible", LibCall<Impl::setVisible>},
    {"getHintTextColor", LibCall<Impl::getHintTextColor>},
    {"setHintTextColor", LibCall<Impl::setHintTextColor>},
    {"getHintBackColor", LibCall<Impl::getHintBackColor>},
    {"setHintBackColor", LibCall<Impl::setHintBackColor>},
    {"getHintFont", LibCall<Impl::getHintFont>},
    {"setHintFont", LibCall<Impl::setHintFont>},
    {},
};
