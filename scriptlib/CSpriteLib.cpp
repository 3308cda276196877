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

const CLibRow SpriteLibFunctions[] = {
    {"getTexture", LibCall<Target<I::getTexture, 1, 2>>},
    {"setTexture", LibCall<Target<I::setTexture, 2, 3>>},
    {"getTextureRect", LibCall<Target<I::getTextureRect, 1, 2>>},
    {"setTextureRect", LibCall<Target<I::setTextureRect, 5, 6>>},
    {"getColor", LibCall<Target<I::getColor, 1, 2>>},
    {"setColor", LibCall<Target<I::setColor, 4, 5>>},
    {"getAlpha", LibCall<Target<I::getAlpha, 1, 2>>},
    {"setAlpha", LibCall<Target<I::setAlpha, 2, 3>>},
    {"animateColor", LibCall<Target<I::animateColor, 10>>},
    {"animateTexture", LibCall<Target<I::animateTexture, 4>>},
    {"animateTexRect", LibCall<Target<I::animateTexRect, 10>>},
    {},
};
