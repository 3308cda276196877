/*
 * Defines the `object` script library: the shared CObjectRows over every scene object in the level
 * manager's object registry, plus unlink and isUnderCursor. It also holds the registry accessor
 * and lookup that other libraries use to resolve object IDs.
 */
#include "scriptlib/CObjectLib.h"

#include "game/CLevelMan.h"
#include "scene/CGameObject.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "object";

// Every scene object of the loaded locations, of any class.
constexpr CLibTarget<CGameObject> Object{.library = Library,
    .registry = CObjectLib::Registry,
    .notFound = "object not found"};

// Re-links the object under its nearest ancestor of the layer type, lifting it out of any parents
// in between; with no layer above it, nothing changes.
int unlink(lua_State*, const char*, CGameObject* object, int)
{
    CGameObject* layer = object->GetParent();
    while (layer != nullptr && layer->GetTypeId() != TypeIdLayer)
        layer = layer->GetParent();
    if (layer != nullptr)
        layer->Link(object);
    return 0;
}

int isUnderCursor(lua_State* L, const char*, CGameObject* object, int)
{
    // Without a level manager the answer is false rather than a failure.
    lua_pushboolean(L, g_pLevelMan != nullptr && g_pLevelMan->GetHovered() == object);
    return 1;
}

using Rows = CObjectRows<Object>;

constexpr auto Table = LibTable(Rows::Placement, Rows::Hint, Rows::Animation, Rows::Scene,
    std::array{
        Bind<"unlink", Object, unlink, 0>,
        Bind<"isUnderCursor", Object, isUnderCursor, 0>,
    });
} // namespace

CRegistry* CObjectLib::Registry()
{
    return g_pLevelMan != nullptr ? &g_pLevelMan->GetObjectRegistry() : nullptr;
}

CGameObject* CObjectLib::FindObject(lua_State* L, int index)
{
    // The all-ones mask is the case with no class test that the header describes.
    return CScriptLib::FindObject(L, Registry(), index, 0xFFFFFFFFu);
}

const CLibRow* const ObjectLibFunctions = Table.data();
