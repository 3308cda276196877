#include "scriptlib/CTextControlLib.h"

#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CTextControlLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "textControl";

template <CLibOperation<CGameObject> Operation, int Count>
constexpr lua_CFunction Target = BindTarget<Library, CGameObject, CTextControlLib::FindTextControl, Operation, Count>;
} // namespace

CGameObject* CTextControlLib::FindTextControl(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::TextControl);
}

using I = CTextControlLibImpl;

const luaL_Reg TextControlLibFunctions[] = {
    {"getFont", Target<I::getFont, 1>},
    {"setFont", Target<I::setFont, 2>},
    {"getText", Target<I::getText, 1>},
    {"setText", Target<I::setText, 2>},
    {"getTextID", Target<I::getTextID, 1>},
    {"setTextID", Target<I::setTextID, 2>},
    {"getTextColor", Target<I::getTextColor, 1>},
    {"setTextColor", Target<I::setTextColor, 4>},
    {"getTextColorDisabled", Target<I::getTextColorDisabled, 1>},
    {"setTextColorDisabled", Target<I::setTextColorDisabled, 4>},
    {"getAligment", Target<I::getAligment, 1>},
    {"setAligment", Target<I::setAligment, 2>},
    {"applyStyle", Target<I::applyStyle, 2>},
    {"getWrap", Target<I::getWrap, 1>},
    {"setWrap", Target<I::setWrap, 2>},
    {nullptr, nullptr},
};
