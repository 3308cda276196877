/*
 * Implements the object operations that the object, gui and layout window libraries share:
 * registry IDs, the object tree, positions across spaces, hit tests, hint and cursor settings, and
 * animations built on the fly. A handler pushes its results and returns how many it pushed, or
 * returns CScriptLib::Fail with the library and function name. Angles are degrees on the script
 * side and radians inside objects. Animations pass through NewAnimation and then StartAnimation,
 * which gives ownership to the target's animation set.
 */
#include "scriptlib/CObjectLibImpl.h"

#include <vector>

#include "core/CRegistry.h"
#include "core/CStringProperty.h"
#include "game/CLuaMan.h"
#include "gui/CGUIMan.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CAttachedAnimations.h"
#include "scene/CCamera.h"
#include "scene/CCursorMan.h"
#include "scene/CFloatPropertyKey.h"
#include "scene/CGameObject.h"
#include "scene/CPropertyAnimation.h"
#include "scene/CVector2PropertyKey.h"
#include "scriptlib/CCameraLib.h"

namespace {

CGameObject* FindAny(lua_State* L, CRegistry* registry, int index)
{
    // The same all-ones mask as CObjectLib, so a second object of any class is accepted.
    return CScriptLib::FindObject(L, registry, index, 0xFFFFFFFFu);
}

Vector2 Transformed(const Vector2& point, const Matrix3& matrix)
{
    return point * matrix;
}

// The point in the frame of `matrix`; false, with `point` left as it is,
// when that frame is squashed to nothing and has no inverse.
bool InverseTransform(Vector2& point, const Matrix3& matrix)
{
    // A copy is inverted so the caller's matrix is untouched, and `point` is written only after
    // inversion succeeds.
    Matrix3 inverse = matrix;
    if (!inverse.Invert())
        return false;
    point = point * inverse;
    return true;
}

// The cursor object of that name in the cursor manager, or null.
CGameObject* FindCursorObject(const std::string& name)
{
    return g_pGUIMan != nullptr ? g_pGUIMan->GetCursorMan().FindCursor(name) : nullptr;
}

} // namespace

// ------------------------------------------------------------ registry form

int CObjectLibImpl::getIDByPath(lua_State* L, const char*, CRegistry* registry)
{
    // Without a registry the script gets NoId rather than a failure.
    u32 id = CScriptLib::NoId;
    if (registry != nullptr)
        id = registry->FindIdByName(CScriptLib::ReadText(L, 1));
    return CScriptLib::PushId(L, id);
}

int CObjectLibImpl::isIDValid(lua_State* L, const char*, CRegistry* registry)
{
    // True only when the ID in slot 1 names a registry entry.
    lua_pushboolean(L, CScriptLib::FindEntry(L, registry, 1) != nullptr);
    return 1;
}

int CObjectLibImpl::link(lua_State* L, const char* library, CRegistry* registry, CGameObject* object)
{
    // The parent ID is read from slot 2; the script gets Link's own bool result.
    CGameObject* parent = FindAny(L, registry, 2);
    if (parent == nullptr)
        return CScriptLib::Fail(L, library, __func__, "parent not found");
    lua_pushboolean(L, parent->Link(object));
    return 1;
}

int CObjectLibImpl::setDepth(lua_State* L, const char*, CRegistry* registry, CGameObject* object)
{
    // A missing or unknown second object passes null to SetDepth instead of failing.
    object->SetDepth(FindAny(L, registry, 2));
    return 0;
}

int CObjectLibImpl::getParentID(lua_State* L, const char* library, CRegistry* registry, CGameObject* object)
{
    CGameObject* parent = object->GetParent();
    if (parent == nullptr)
        return CScriptLib::Fail(L, library, __func__, "parent not found");
    // The parent's ID is found through its object path, so a parent that is not in this registry
    // fails with "parent ID not found".
    const u32 id = registry->FindIdByName(parent->GetObjectPath());
    if (id == CScriptLib::NoId)
        return CScriptLib::Fail(L, library, __func__, "parent ID not found");
    return CScriptLib::PushId(L, id);
}

int CObjectLibImpl::getChildID(lua_State* L, const char* library, CRegistry* registry, CGameObject* object)
{
    // The path is resolved relative to this object; an unknown path and a child missing from the
    // registry both end in the same failure.
    const CGameObject* child = object->FindObjectByPath(CScriptLib::ReadText(L, 2));
    const u32 id = child != nullptr ? registry->FindIdByName(child->GetObjectPath()) : CScriptLib::NoId;
    if (id == CScriptLib::NoId)
        return CScriptLib::Fail(L, library, __func__, "child not found");
    return CScriptLib::PushId(L, id);
}

int CObjectLibImpl::getChilds(lua_State* L, const char*, CGameObject* object, int)
{
    const std::vector<CGameObject*>& children = object->GetChildren();
    lua_createtable(L, static_cast<int>(children.size()), 0);
    for (size_t i = 0; i < children.size(); ++i) {
        // Builds a 1-based array in child order, so children A and B give {idA, idB}; IDs are
        // narrowed to u32 before becoming Lua numbers.
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<u32>(children[i]->GetId())));
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int CObjectLibImpl::getPath(lua_State* L, const char*, CGameObject* object, int)
{
    return CScriptLib::PushString(L, object->GetObjectPath());
}

// -------------------------------------------------------------- target form

int CObjectLibImpl::checkClass(lua_State* L, const char* library, CGameObject* object, int handles)
{
    // -1 serves as both the default and the rejected value, so a missing argument and an explicit
    // -1 both fail. Any other mask is true when it shares a bit with the object's class mask, so
    // mask 6 against class 4 gives true.
    const int mask = CLuaMan::getIntTrunc(L, handles + 1, -1);
    if (mask == -1)
        return CScriptLib::Fail(L, library, __func__, "invalid object class");
    lua_pushboolean(L, (object->GetClassMask() & static_cast<u32>(mask)) != 0);
    return 1;
}

int CObjectLibImpl::getWorldPosition(lua_State* L, const char*, CGameObject* object, int)
{
    // The local position is mapped through the parent's world matrix, the frame that SetPosition
    // works in, as setWorldPosition mirrors.
    return CScriptLib::PushVector(L, Transformed(object->GetPosition(), object->GetParentWorldMatrix()));
}

int CObjectLibImpl::setWorldPosition(lua_State* L, const char*, CGameObject* object, int handles)
{
    // Under a parent squashed to nothing no position reaches the point; the
    // object stays where it is.
    Vector2 position = CScriptLib::ReadVector(L, handles + 1);
    if (InverseTransform(position, object->GetParentWorldMatrix()))
        object->SetPosition(position);
    return 0;
}

int CObjectLibImpl::getAngle(lua_State* L, const char*, CGameObject* object, int)
{
    lua_pushnumber(L, CScriptLib::RadToDeg(object->GetAngle()));
    return 1;
}

int CObjectLibImpl::setAngle(lua_State* L, const char*, CGameObject* object, int handles)
{
    // A missing angle reads as 0 degrees.
    object->SetAngle(CScriptLib::DegToRad(CLuaMan::getFloat(L, handles + 1, 0.0f)));
    return 0;
}

int CObjectLibImpl::containsPoint(lua_State* L, const char*, CGameObject* object, int handles)
{
    lua_pushboolean(L, object->HitTest(CScriptLib::ReadVector(L, handles + 1)));
    return 1;
}

int CObjectLibImpl::containsObject(lua_State* L, const char* library, CGameObject* object, CGameObject* other)
{
    if (other == nullptr)
        return CScriptLib::Fail(L, library, __func__, "other object not found");
    // The test runs on `other` with the target as its argument, so it asks whether the other
    // object contains the target.
    lua_pushboolean(L, other->Contains(object));
    return 1;
}

int CObjectLibImpl::intersectsObject(lua_State* L, const char* library, CGameObject* object, CGameObject* other)
{
    if (other == nullptr)
        return CScriptLib::Fail(L, library, __func__, "other object not found");
    // The same argument order as containsObject: `other` is tested against the target.
    lua_pushboolean(L, other->Intersects(object));
    return 1;
}

// ------------------------------------------------------------ hint, cursor

int CObjectLibImpl::getHintText(lua_State* L, const char*, CGameObject* object, int)
{
    return CScriptLib::PushWideText(L, object->GetHintTextProperty().Get());
}

int CObjectLibImpl::setHintText(lua_State* L, const char*, CGameObject* object, int handles)
{
    object->GetHintTextProperty().Set(CScriptLib::ReadWideText(L, handles + 1));
    return 0;
}

int CObjectLibImpl::getCursor(lua_State* L, const char*, CGameObject* object, int)
{
    const CGameObject* cursor = object->GetCursorObject();
    if (cursor == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Only the cursor's name goes back to the script, and setCursor resolves a name again through
    // the cursor manager.
    return CScriptLib::PushString(L, cursor->GetObjectName());
}

int CObjectLibImpl::setCursor(lua_State* L, const char*, CGameObject* object, int handles)
{
    // An unknown name, or no GUI manager, passes null to SetCursor.
    object->SetCursor(FindCursorObject(CScriptLib::ReadText(L, handles + 1)));
    return 0;
}

// ------------------------------------------------------ space conversions

int CObjectLibImpl::worldToLocal(lua_State* L, const char*, CGameObject* object, int handles)
{
    // An object squashed to nothing has no inside: the point comes back as given.
    Vector2 point = CScriptLib::ReadVector(L, handles + 1);
    InverseTransform(point, object->GetWorldMatrix());
    return CScriptLib::PushVector(L, point);
}

int CObjectLibImpl::localToWorld(lua_State* L, const char*, CGameObject* object, int handles)
{
    // Unlike worldToLocal, this needs no inverse, so it always maps the point.
    return CScriptLib::PushVector(L, Transformed(CScriptLib::ReadVector(L, handles + 1), object->GetWorldMatrix()));
}

int CObjectLibImpl::screenToLocal(lua_State* L, const char*, CGameObject* object, int handles)
{
    // The unconverted screen point is kept so that a failed inversion can return it, rather than
    // the camera-converted world point.
    const Vector2 screen = CScriptLib::ReadVector(L, handles + 1);
    Vector2 point = screen;
    // Without a camera, the screen point is taken as a world point.
    if (const CCamera* camera = CCameraLib::Camera())
        point = camera->ScreenToWorld(point);
    // An object squashed to nothing has no inside: the point comes back as given.
    if (!InverseTransform(point, object->GetWorldMatrix()))
        point = screen;
    return CScriptLib::PushVector(L, point);
}

int CObjectLibImpl::localToScreen(lua_State* L, const char*, CGameObject* object, int handles)
{
    // Works in the reverse order of screenToLocal: local to world through the object's matrix,
    // then to screen when a camera exists.
    Vector2 point = Transformed(CScriptLib::ReadVector(L, handles + 1), object->GetWorldMatrix());
    if (const CCamera* camera = CCameraLib::Camera())
        point = camera->WorldToScreen(point);
    return CScriptLib::PushVector(L, point);
}

// -------------------------------------------------------------- animations

std::unique_ptr<CAnimation> CObjectLibImpl::NewAnimation(CGameObject* object, const std::string& type)
{
    // An unknown type yields null, which skips registration; the caller still owns whatever is
    // returned.
    std::unique_ptr<CAnimation> animation = CreateAnimationByTag(object, type);
    if (animation != nullptr && g_pAnimationMan != nullptr)
        g_pAnimationMan->GetRegistry().Add(animation.get());
    return animation;
}

CAnimation* CObjectLibImpl::StartAnimation(std::unique_ptr<CAnimation> animation)
{
    if (animation == nullptr || animation->GetTarget() == nullptr)
        return nullptr;
    // The set takes ownership, so from here `animation` is empty and only `stored` may be used.
    CAnimation* stored = animation->GetTarget()->GetAnimationSet().Add(std::move(animation));
    if (stored == nullptr)
        return nullptr;
    // The animation is made active and reset to progress 0 before Play, so playback always starts
    // from the beginning.
    stored->MakeActive();
    stored->SetProgress(0.0f);
    stored->Play();
    if (g_pAnimationMan != nullptr)
        g_pAnimationMan->AddAutoRelease(stored);
    return stored;
}

int CObjectLibImpl::getAnimationByName(lua_State* L, const char*, CGameObject* object, int handles)
{
    const CAnimation* animation = object->GetAnimationSet().Find(CScriptLib::ReadText(L, handles + 1));
    // Searches only the object's own animation set; an unknown name pushes NoId instead of
    // failing.
    return CScriptLib::PushId(L, animation != nullptr ? static_cast<u32>(animation->GetId()) : CScriptLib::NoId);
}

int CObjectLibImpl::playGlobalAnimation(lua_State* L, const char* library, CGameObject* object, int handles)
{
    CAnimation* source = nullptr;
    if (g_pAnimationMan != nullptr)
        source = g_pAnimationMan->GetGlobalSet().Find(CScriptLib::ReadText(L, handles + 1));
    if (source == nullptr)
        return CScriptLib::Fail(L, library, __func__, "animation not found");
    // The global animation serves as a template: a new animation of the same type is made for this
    // object and copies its settings, so the global one is never moved or played. If creation
    // fails, StartAnimation receives null and NoId is pushed.
    std::unique_ptr<CAnimation> animation = NewAnimation(object, source->GetTypeName());
    if (animation != nullptr)
        animation->CopyFrom(source);
    const CAnimation* copy = StartAnimation(std::move(animation));
    return CScriptLib::PushId(L, copy != nullptr ? static_cast<u32>(copy->GetId()) : CScriptLib::NoId);
}

int CObjectLibImpl::isAnimationPlaying(lua_State* L, const char*, CGameObject* object, int)
{
    bool playing = false;
    // True as soon as one active attached animation is playing; an object with none gives false.
    for (const CAnimation* animation : object->GetAttachedAnimations().GetActive()) {
        if (animation->IsPlaying()) {
            playing = true;
            break;
        }
    }
    lua_pushboolean(L, playing);
    return 1;
}

void CObjectLibImpl::AnimateProperty(CGameObject* object, const std::string& type, const char* property, float duration,
    const char* name, std::unique_ptr<CAnimationKey> first, std::unique_ptr<CAnimationKey> second)
{
    std::unique_ptr<CAnimation> animation = NewAnimation(object, type);
    // A type that is not a property animation, or that is unknown, stops here, and the animation
    // is freed on return.
    CPropertyAnimation* typed = dynamic_cast<CPropertyAnimation*>(animation.get());
    if (typed == nullptr)
        return;
    typed->GetPropertyPathProperty().Set(property);
    typed->SetDuration(duration);
    if (name != nullptr)
        typed->SetAnimationName(name);
    // The keys sit at time 0 and at the duration, so with duration 2 the property goes from the
    // first value at 0 to the second at 2.
    typed->AddKey(std::move(first));
    typed->AddKey(std::move(second));
    StartAnimation(std::move(animation));
}

int CObjectLibImpl::AnimateVector(lua_State* L, CGameObject* object, int handles, const char* property)
{
    // Each vector takes two slots, so the arguments are from.x, from.y, to.x, to.y and duration at
    // offsets 1 to 5, matching the count 5 in the rows. Every such animation carries the name
    // "tmp".
    const Vector2 from = CScriptLib::ReadVector(L, handles + 1);
    const Vector2 to = CScriptLib::ReadVector(L, handles + 3);
    const float duration = CLuaMan::getFloat(L, handles + 5, 0.0f);
    AnimateProperty(object, AnimationTypeName::Vector2Property, property, duration, "tmp",
        std::make_unique<CVector2PropertyKey>(0.0f, from), std::make_unique<CVector2PropertyKey>(duration, to));
    return 0;
}

int CObjectLibImpl::move(lua_State* L, const char*, CGameObject* object, int handles)
{
    // The property path "position" is the same one setPosition changes directly.
    return AnimateVector(L, object, handles, "position");
}

int CObjectLibImpl::scale(lua_State* L, const char*, CGameObject* object, int handles)
{
    return AnimateVector(L, object, handles, "scale");
}

int CObjectLibImpl::size(lua_State* L, const char*, CGameObject* object, int handles)
{
    return AnimateVector(L, object, handles, "size");
}

int CObjectLibImpl::rotate(lua_State* L, const char*, CGameObject* object, int handles)
{
    // Degrees in, radians in the keys: rotate(0, 90, 1) puts 0 at time 0 and about 1.5708 at time
    // 1.
    const float from = CScriptLib::DegToRad(CLuaMan::getFloat(L, handles + 1, 0.0f));
    const float to = CScriptLib::DegToRad(CLuaMan::getFloat(L, handles + 2, 0.0f));
    const float duration = CLuaMan::getFloat(L, handles + 3, 0.0f);
    AnimateProperty(object, AnimationTypeName::FloatProperty, "angle", duration, "tmp",
        std::make_unique<CFloatPropertyKey>(0.0f, from), std::make_unique<CFloatPropertyKey>(duration, to));
    return 0;
}
