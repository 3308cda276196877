/*
 * Implements the sprite operations that read and write a sprite's texture, texture rectangle,
 * colour and alpha, and that start animations of them. Each getter and setter first resolves a
 * material through StateMaterial, which picks the visual state from an optional argument after the
 * fixed values. It then hands that material to a material step (SetTextureOf, PushTexRectOf,
 * SetTexRectOf, SetColorOf, SetAlphaOf) that treats a null material as nothing to do. The
 * animations skip StateMaterial and build keyed or frame animations through CObjectLibImpl. Values
 * are read from just past the handle arguments, so one body serves every library whatever number
 * of handles it uses.
 */
#include "scriptlib/CSpriteLibImpl.h"

#include "core/CMaterialProperty.h"
#include "core/RectF.h"
#include "game/CLuaMan.h"
#include "render/CMaterial.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
#include "scene/CAnimation.h"
#include "scene/CColorPropertyKey.h"
#include "scene/CFrameSequenceAnimation.h"
#include "scene/CRectFPropertyKey.h"
#include "scene/CSprite.h"
#include "scriptlib/CObjectLibImpl.h"

namespace {

// A two-key animation of the sprite's property: the values from and to (four
// numbers each, read by Read) after the handles, then the duration.
template <class Key, auto Read>
void AnimateBetween(lua_State* L, CSprite* sprite, int handles, const std::string& type, const char* property)
{
    // With handles h, the from value is at h+1..h+4, the to value at h+5..h+8 and the duration at
    // h+9, which is why the rows bind nine values.
    const auto from = Read(L, handles + 1);
    const auto to = Read(L, handles + 5);
    const float duration = CLuaMan::getFloat(L, handles + 9, 0.0f);
    // The first key sits at time zero and the second at the duration, so a duration of 2 moves the
    // property from the first value to the second over two units; a missing duration reads as 0.
    CObjectLibImpl::AnimateProperty(sprite, type, property, duration, nullptr, std::make_unique<Key>(0.0f, from),
        std::make_unique<Key>(duration, to));
}
} // namespace

CMaterial* CSpriteLibImpl::StateMaterial(lua_State* L, CSprite* sprite, int handles, int fixedValues)
{
    i32 state = 0;
    // With handles h and three fixed values, as in setColor, red, green and blue sit at h+1..h+3
    // and the state is read from h+4; the index is clamped before it picks a material property.
    if (CScriptLib::HasOptional(L, handles, fixedValues))
        state = ClampMaterialIndex(CLuaMan::getIntTrunc(L, handles + fixedValues + 1, 0));
    CMaterialProperty* property = sprite->GetMaterialProperty(state);
    // A state with no material property gives null, which every material step turns into no change
    // or zero values.
    return property != nullptr ? property->GetMaterial() : nullptr;
}

void CSpriteLibImpl::SetTextureOf(lua_State* L, CMaterial* material, int index)
{
    if (material == nullptr)
        return;
    // Without a texture manager the texture is null and is still passed to SetTexture.
    CTexture* texture = g_pTextureMan != nullptr ? g_pTextureMan->AcquireTexture(CScriptLib::ReadText(L, index))
                                                 : nullptr;
    material->SetTexture(texture);
    // Release balances the AcquireTexture once the material has been given the texture.
    if (texture != nullptr)
        texture->Release();
}

int CSpriteLibImpl::PushTexRectOf(lua_State* L, const CMaterial* material)
{
    // Without a material a default RectF is pushed, so the caller always gets four numbers.
    const RectF rect = material != nullptr ? material->GetTexRect() : RectF();
    lua_pushnumber(L, rect.left);
    lua_pushnumber(L, rect.top);
    lua_pushnumber(L, rect.right);
    lua_pushnumber(L, rect.bottom);
    return 4;
}

void CSpriteLibImpl::SetTexRectOf(lua_State* L, CMaterial* material, int index)
{
    if (material != nullptr)
        material->GetTexRectProperty().Set(CScriptLib::ReadRect(L, index));
}

void CSpriteLibImpl::SetColorOf(lua_State* L, CMaterial* material, int index)
{
    if (material != nullptr)
        material->GetColorProperty().Set(CScriptLib::ReadColor(L, index, material->GetColor().a));
}

void CSpriteLibImpl::SetAlphaOf(lua_State* L, CMaterial* material, int index)
{
    if (material == nullptr)
        return;
    Color color = material->GetColor();
    color.a = CScriptLib::ReadColorComponent(L, index);
    material->GetColorProperty().Set(color);
}

int CSpriteLibImpl::getTexture(lua_State* L, const char*, CSprite* sprite, int handles)
{
    const CMaterial* material = StateMaterial(L, sprite, handles, 0);
    // Gives no result at all, not an empty string, when there is no material or it has no texture.
    if (material == nullptr || material->GetTexture() == nullptr)
        return 0;
    return CScriptLib::PushString(L, material->GetTexture()->GetID());
}

int CSpriteLibImpl::setTexture(lua_State* L, const char*, CSprite* sprite, int handles)
{
    SetTextureOf(L, StateMaterial(L, sprite, handles, 1), handles + 1);
    return 0;
}

int CSpriteLibImpl::getTextureRect(lua_State* L, const char*, CSprite* sprite, int handles)
{
    return PushTexRectOf(L, StateMaterial(L, sprite, handles, 0));
}

int CSpriteLibImpl::setTextureRect(lua_State* L, const char*, CSprite* sprite, int handles)
{
    SetTexRectOf(L, StateMaterial(L, sprite, handles, 4), handles + 1);
    return 0;
}

int CSpriteLibImpl::getColor(lua_State* L, const char*, CSprite* sprite, int handles)
{
    const CMaterial* material = StateMaterial(L, sprite, handles, 0);
    return CScriptLib::PushColor(L, material != nullptr ? material->GetColor() : Color());
}

int CSpriteLibImpl::setColor(lua_State* L, const char*, CSprite* sprite, int handles)
{
    SetColorOf(L, StateMaterial(L, sprite, handles, 3), handles + 1);
    return 0;
}

int CSpriteLibImpl::getAlpha(lua_State* L, const char*, CSprite* sprite, int handles)
{
    const CMaterial* material = StateMaterial(L, sprite, handles, 0);
    // A missing material reads as alpha 0 here, while getColor pushes a default Color.
    lua_pushnumber(L, material != nullptr ? material->GetColor().a : 0);
    return 1;
}

int CSpriteLibImpl::setAlpha(lua_State* L, const char*, CSprite* sprite, int handles)
{
    SetAlphaOf(L, StateMaterial(L, sprite, handles, 1), handles + 1);
    return 0;
}

int CSpriteLibImpl::animateColor(lua_State* L, const char*, CSprite* sprite, int handles)
{
    AnimateBetween<CColorPropertyKey, CScriptLib::ReadColorWithAlpha>(L, sprite, handles,
        AnimationTypeName::ColorProperty, "default/color");
    return 0;
}

int CSpriteLibImpl::animateTexRect(lua_State* L, const char*, CSprite* sprite, int handles)
{
    // Entered into the sprite's animation set like every script-made
    // animation, so that it follows material changes and dies with the sprite.
    AnimateBetween<CRectFPropertyKey, CScriptLib::ReadRect>(L, sprite, handles, AnimationTypeName::RectFProperty,
        "default/texrect");
    return 0;
}

int CSpriteLibImpl::animateTexture(lua_State* L, const char*, CSprite* sprite, int handles)
{
    // The duration sits after the two texture names at h+1 and h+2.
    const float duration = CLuaMan::getFloat(L, handles + 3, 0.0f);
    std::unique_ptr<CAnimation> animation = CObjectLibImpl::NewAnimation(sprite, AnimationTypeName::FrameSequence);
    CFrameSequenceAnimation* frames = dynamic_cast<CFrameSequenceAnimation*>(animation.get());
    // If the new animation is not a frame sequence nothing starts and the unique_ptr frees it on
    // return.
    if (frames == nullptr)
        return 0;
    // The path "default" aims the frames at the default material, like the "default/..." paths of
    // the keyed animations.
    frames->GetPropertyPathProperty().Set("default");
    frames->SetDuration(duration);
    frames->GetSmoothProperty().Set(true);
    frames->GetSmoothFactorProperty().Set(1.0f);
    // Exactly two frames, one per texture name; a frame is added even when its texture is null.
    for (int i = 1; i <= 2; ++i) {
        CTexture* texture = g_pTextureMan != nullptr
            ? g_pTextureMan->AcquireTexture(CScriptLib::ReadText(L, handles + i))
            : nullptr;
        frames->AddFrame(texture);
        if (texture != nullptr)
            texture->Release();
    }
    // Entered into the sprite's animation set like every script-made
    // animation, so that it follows material changes and dies with the sprite.
    CObjectLibImpl::StartAnimation(std::move(animation));
    return 0;
}
