/*
 * Builds the function table of the `gui` script library. Each row binds a script name to a target
 * and a handler that receives what the target found. A target is either an object looked up in the
 * GUI manager's control registry, possibly limited to one class bit, or the GUI manager itself.
 * The placement, hint, animation, sprite, polyline and particle rows come from the shared row
 * templates. The local handlers add unlinking, click-queue, hover and focus calls, all through
 * g_pGUIMan.
 */
#include "scriptlib/CGUILib.h"

#include "gui/CGUIMan.h"
#include "scene/CParticleSystem.h"
#include "scene/CPolyline.h"
#include "scene/CSprite.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLibImpl.h"
#include "scriptlib/CParticleSystemLibImpl.h"
#include "scriptlib/CPolylineLibImpl.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CSpriteLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "gui";

// Every object of the open GUI packs, of any class, and the limited kinds.
constexpr CLibTarget<CGameObject> Object{.library = Library,
    .registry = CGUILib::Registry,
    .notFound = "object not found"};
// Same registry as Object, but the class bit limits it to input objects, so setFocus only ever
// receives one.
constexpr CLibTarget<CGameObject> Input{.library = Library,
    .registry = CGUILib::Registry,
    .classBit = ClassMask::Input,
    .notFound = "Input not found"};
// No notFound reason is given to these three targets.
constexpr CLibTarget<CSprite> Sprite{.library = Library, .registry = CGUILib::Registry, .classBit = ClassMask::Sprite};
constexpr CLibTarget<CPolyline> Polyline{.library = Library,
    .registry = CGUILib::Registry,
    .classBit = ClassMask::Polyline};
constexpr CLibTarget<CParticleSystem> Particles{.library = Library,
    .registry = CGUILib::Registry,
    .classBit = ClassMask::ParticleSystem};
// The GUI manager's own state (the click queue); without it nothing is done.
constexpr CLibTarget<CGUIMan> Manager = GlobalTarget<g_pGUIMan>(Library);

using Objects = CObjectRows<Object>;
using Lines = CPolylineRows<Polyline, false>;
using ParticleRows = CParticleSystemRows<Particles>;

// A GUI object leaves its parent for the root of its pack.
int unlink(lua_State*, const char*, CGameObject* object, int)
{
    // The loop climbs to the topmost ancestor. For object → panel → desktop, root starts at panel
    // and stops at desktop, whose parent is null, so desktop links the object. An object without a
    // parent leaves root null and stays where it is.
    CGameObject* root = object->GetParent();
    while (root != nullptr && root->GetParent() != nullptr)
        root = root->GetParent();
    if (root != nullptr)
        root->Link(object);
    return 0;
}

int deleteFromClickQueue(lua_State*, const char*, CGameObject* object, int)
{
    g_pGUIMan->RemoveFromClickQueue(object);
    return 0;
}

int isUnderCursor(lua_State* L, const char*, CGameObject* object, int)
{
    // This compares pointers, so it is true only when this very object is the hovered one.
    lua_pushboolean(L, g_pGUIMan->GetHovered() == object);
    return 1;
}

int resetFocus(lua_State* L)
{
    // A null focus clears the focus; this row has no target, so nothing is looked up first.
    g_pGUIMan->SetFocus(nullptr);
    return 0;
}

int setFocus(lua_State*, const char*, CGameObject* input, int)
{
    g_pGUIMan->SetFocus(input);
    return 0;
}

// The space is any GUI object.
int setSpace(lua_State* L, const char* library, CParticleSystem* system, int handles)
{
    // The space is read from the argument right after those the target consumed, and it may be of
    // any class.
    return CParticleSystemLibImpl::setSpace(L, library, system, CGUILib::FindObject(L, handles + 1));
}

// The shared row groups come first, then the local bindings of this library.
constexpr auto Table = LibTable(Objects::Placement, Objects::Hint, Objects::Animation, Objects::Scene,
    CSpriteRows<Sprite>::Rows, Lines::Vertices, ParticleRows::Rows,
    std::array{
        Bind<"unlink", Object, unlink, 0>,
        Bind<"clearClickQueue", Manager, CallMember<&CGUIMan::ClearClickQueue>, 0>,
        Bind<"deleteFromClickQueue", Object, deleteFromClickQueue, 0>,
        Bind<"isUnderCursor", Object, isUnderCursor, 0>,
        Bind<"getPolylineColor", Lines::Polyline, Lines::Colors::getColor, 0>,
        Bind<"setPolylineColor", Lines::Polyline, Lines::Colors::setColor, 3>,
        Bind<"getPolylineAlpha", Lines::Polyline, Lines::Colors::getAlpha, 0>,
        Bind<"setPolylineAlpha", Lines::Polyline, Lines::Colors::setAlpha, 1>,
        Bind<"setSpace", ParticleRows::System, setSpace, 1>,
        Bind<"resetFocus", NoTarget, resetFocus, 0>,
        Bind<"setFocus", Input, setFocus, 0>,
    });
} // namespace

CRegistry* CGUILib::Registry()
{
    // Registry is passed to the targets as a function, so each lookup asks again and sees null
    // while no GUI manager exists.
    return g_pGUIMan != nullptr ? &g_pGUIMan->GetControlRegistry() : nullptr;
}

CGameObject* CGUILib::FindObject(lua_State* L, int index)
{
    // The mask has every class bit set, so no class is filtered out.
    return CScriptLib::FindObject(L, Registry(), index, 0xFFFFFFFFu);
}

// Table has static storage, so this pointer to its first row stays valid for the program's life.
const CLibRow* const GUILibFunctions = Table.data();
