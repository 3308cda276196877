/*
 * Builds the `location` script library from CPackLibImpl's shared pack rows, specialized by
 * LocationTraits, plus rows of its own. Those rows report the current pack's ID, unload or switch
 * a pack, and edit the level's click queue. Pack IDs are resolved in the level manager's location
 * registry; the object passed to deleteFromClickQueue comes from the object registry.
 */
#include "core/CStore.h"
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "scene/CLocation.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CPackLibImpl.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `location` library: the level's loaded locations by their IDs.
namespace {
constexpr char Library[] = "location";

// Supplies CPackLibImpl with everything that is specific to locations: the texts, the pack and
// root types, the folder, the loader and both registries.
struct LocationTraits {
    static constexpr const char* Library = ::Library;
    static constexpr const char* NotFound = "Location pack not found";
    static constexpr const char* PathNotFound = "location pack not found";
    using Pack = CLocationPack;
    using Root = CLocation;
    // `%s` receives the pack name, so the text must keep exactly one string specifier.
    static constexpr const char* LoadError = "Error loading Location pack '%s'";
    static const std::string& Folder() { return Locations; }
    static bool Load(const std::string& name) { return g_pLevelMan->LoadLocationPack(name); }
    static CRegistry& PackRegistry() { return g_pLevelMan->GetLocationRegistry(); }
    static CRegistry& ObjectRegistry() { return g_pLevelMan->GetObjectRegistry(); }
};

using Impl = CPackLibImpl<LocationTraits>;

constexpr CLibTarget<CGameObject> Object{.library = Library,
    .registry = CObjectLib::Registry,
    .notFound = "object not found"};
// The level's own state (the click queue); without it nothing is done.
constexpr CLibTarget<CLevelMan> Level = GlobalTarget<g_pLevelMan>(Library);

// Finds the current pack's ID by looking up its name in the location registry; with no current
// pack, NoId is pushed.
int getCurrentID(lua_State* L)
{
    u32 id = CScriptLib::NoId;
    if (const CLocationPack* pack = g_pLevelMan->GetCurrentPack())
        id = g_pLevelMan->GetLocationRegistry().FindIdByName(pack->GetName());
    return CScriptLib::PushId(L, id);
}

// unload and setCurrent take a location pack whether it is open or not.
int unload(lua_State*, const char*, CLocationPack* pack, int)
{
    g_pLevelMan->RemoveLocationPack(pack);
    return 0;
}

int setCurrent(lua_State*, const char*, CLocationPack* pack, int)
{
    g_pLevelMan->SetLocationPack(pack);
    return 0;
}

int deleteFromClickQueue(lua_State*, const char*, CGameObject* object, int)
{
    g_pLevelMan->RemoveFromClickQueue(object);
    return 0;
}

// The shared pack rows come first, then the location rows; NoTarget rows take no ID before their
// handler.
constexpr auto Table = LibTable(Impl::Rows,
    std::array{
        Bind<"getCurrentID", NoTarget, getCurrentID, 0>,
        Bind<"unload", Impl::AnyPack, unload, 0>,
        Bind<"setCurrent", Impl::AnyPack, setCurrent, 0>,
        Bind<"clearClickQueue", Level, CallMember<&CLevelMan::ClearClickQueue>, 0>,
        Bind<"deleteFromClickQueue", Object, deleteFromClickQueue, 0>,
    });
} // namespace

const CLibRow* const LocationLibFunctions = Table.data();
