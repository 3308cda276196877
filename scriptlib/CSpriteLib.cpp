#include "scriptlib/CSpriteLib.h"

#include "scene/CSprite.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CSpriteLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "sprite";

template <CLibOperation<CSprite> Operation, int Min, int Max = Min>
constexpr lua_CFunction Target = BindTarget<Library, CSprite, CSpriteLib::FindSprite, Operation, Min, Max>;
} // namespace

CSprite* CSpriteLib::FindSprite(lua_State* L, int index)
{
    return static_cast<CSprite*>(CScriptLib::FindObject(L, CObjectLib::Registry(), index, ClassMask::Sprite));
}

using I = CSpriteLibImpl;

const luaL_Reg SpriteLibFunctions[] = {
    {"getTexture", Target<I::getTexture, 1, 2>},
    {"setTexture", Target<I::setTexture, 2, 3>},
    {"getTextureRect", Target<I::getTextureRect, 1, 2>},
    {"setTextureRect", Target<I::setTextureRect, 5, 6>},
    {"getColor", Target<I::getColor, 1, 2>},
    {"setColor", Target<I::setColor, 4, 5>},
    {"getAlpha", Target<I::getAlpha, 1, 2>},
    {"setAlpha", Target<I::setAlpha, 2, 3>},
    {"animateColor", Target<I::animateColor, 10>},
    {"animateTexture", Target<I::animateTexture, 4>},
    {"animateTexRect", Target<I::animateTexRect, 10>},
    {nullptr, nullptr},
};
