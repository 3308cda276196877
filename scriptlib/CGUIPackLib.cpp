/*
 * Defines the `guipack` script library by giving CPackLibImpl a traits struct. The traits supply
 * the error texts, the GUI folder, how a pack is loaded, and the GUI manager's pack and control
 * registries. The generic pack rows come from Impl::Rows. Three local handlers act on an open pack
 * found through Impl::OpenPack: one removes it, and two reorder it among the manager's packs.
 */
#include "core/CStore.h"
#include "game/CGUIPack.h"
#include "gui/CGUIDesktop.h"
#include "gui/CGUIMan.h"
#include "scriptlib/CPackLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `guiPack` library: the open GUI packs by their IDs.
namespace {
// The error texts name this library in lower case.
constexpr char Library[] = "guipack";

struct GUIPackTraits {
    static constexpr const char* Library = ::Library;
    static constexpr const char* NotFound = "GUI pack not found";
    // The path lookup fails with the same text as the ID lookup.
    static constexpr const char* PathNotFound = "GUI pack not found";
    using Pack = CGUIPack;
    using Root = CGUIDesktop;
    static constexpr const char* LoadError = "Error loading GUI pack '%s'";
    static const std::string& Folder() { return GUI; }
    static bool Load(const std::string& name) { return g_pGUIMan->LoadGUIPack(name); }
    static CRegistry& PackRegistry() { return g_pGUIMan->GetPackRegistry(); }
    static CRegistry& ObjectRegistry() { return g_pGUIMan->GetControlRegistry(); }
};

using Impl = CPackLibImpl<GUIPackTraits>;

int unload(lua_State*, const char*, CGUIPack* pack, int)
{
    g_pGUIMan->RemoveGUIPack(pack);
    return 0;
}

int bringToFront(lua_State*, const char*, CGUIPack* pack, int)
{
    // bringToFront passes null as the second argument, where sendToBack passes the first pack of
    // the manager's list.
    g_pGUIMan->MoveGUIPack(pack, nullptr);
    return 0;
}

int sendToBack(lua_State*, const char*, CGUIPack* pack, int)
{
    const std::vector<CPack*>& packs = g_pGUIMan->GetPacks();
    // With no open packs, nothing is moved, and front() is never read on an empty vector.
    if (!packs.empty())
        g_pGUIMan->MoveGUIPack(pack, packs.front());
    return 0;
}

constexpr auto Table = LibTable(Impl::Rows,
    std::array{
        Bind<"unload", Impl::OpenPack, unload, 0>,
        Bind<"bringToFront", Impl::OpenPack, bringToFront, 0>,
        Bind<"sendToBack", Impl::OpenPack, sendToBack, 0>,
    });
} // namespace

const CLibRow* const GUIPackLibFunctions = Table.data();
