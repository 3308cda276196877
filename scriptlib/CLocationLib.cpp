#include "scriptlib/CLocationLib.h"

#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "scene/CLocation.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CPackLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "location";

struct LocationTraits {
    static constexpr const char* Library = ::Library;
    static constexpr const char* NotFound = "Location pack not found";
    static constexpr const char* PathNotFound = "location pack not found";
    using Root = CLocation;
    static constexpr const char* LoadError = "Error loading Location pack '%s'";
    static bool Load(const std::string& name) { return g_pLevelMan->LoadLocationPack(name); }
    static CRegistry& PackRegistry() { return g_pLevelMan->GetLocationRegistry(); }
    static CRegistry& ObjectRegistry() { return g_pLevelMan->GetObjectRegistry(); }
};

using Impl = CPackLibImpl<LocationTraits>;

CLocationPack* Pack(lua_State* L, int count, const char* function)
{
    CScriptLib::CheckCount(L, count);
    CLocationPack* pack = CLocationLib::FindLocation(L, 1);
    if (pack == nullptr)
        CScriptLib::Fail(L, Library, function, LocationTraits::NotFound);
    return pack;
}

int getCurrentID(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    u32 id = CScriptLib::NoId;
    if (const CLocationPack* pack = g_pLevelMan->GetCurrentPack())
        id = g_pLevelMan->GetLocationRegistry().FindIdByName(pack->GetName());
    return CScriptLib::PushId(L, id);
}

int unload(lua_State* L)
{
    g_pLevelMan->RemoveLocationPack(Pack(L, 1, __func__));
    return 0;
}

int setCurrent(lua_State* L)
{
    g_pLevelMan->SetLocationPack(Pack(L, 1, __func__));
    return 0;
}

int clearClickQueue(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    g_pLevelMan->ClearClickQueue();
    return 0;
}

int deleteFromClickQueue(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    CGameObject* object = CObjectLib::FindObject(L, 1);
    if (object == nullptr)
        CScriptLib::Fail(L, Library, __func__, "object not found");
    g_pLevelMan->RemoveFromClickQueue(object);
    return 0;
}
} // namespace

CLocationPack* CLocationLib::FindLocation(lua_State* L, int index)
{
    return dynamic_cast<CLocationPack*>(CScriptLib::FindEntry(L, &g_pLevelMan->GetLocationRegistry(), index));
}

const CLibRow LocationLibFunctions[] = {
    {"getIDByName", LibCall<Impl::getIDByName>},
    {"getCurrentID", LibCall<getCurrentID>},
    {"getObjectIDByPath", LibCall<Impl::getObjectIDByPath>},
    {"load", LibCall<Impl::load>},
    {"unload", LibCall<unload>},
    {"setCurrent", LibCall<setCurrent>},
    {"getVisible", LibCall<Impl::getVisible>},
    {"setVisible", LibCall<Impl::setVisible>},
    {"getHintTextColor", LibCall<Impl::getHintTextColor>},
    {"setHintTextColor", LibCall<Impl::setHintTextColor>},
    {"getHintBackColor", LibCall<Impl::getHintBackColor>},
    {"setHintBackColor", LibCall<Impl::setHintBackColor>},
    {"getHintFont", LibCall<Impl::getHintFont>},
    {"setHintFont", LibCall<Impl::setHintFont>},
    {"clearClickQueue", LibCall<clearClickQueue>},
    {"deleteFromClickQueue", LibCall<deleteFromClickQueue>},
    {},
};
