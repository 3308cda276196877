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

const CLibRow TextControlLibFunctions[] = {
    {"getFont", LibCall<Target<I::getFont, 1>>},
    {"setFont", LibCall<Target<I::setFont, 2>>},
    {"getText", LibCall<Target<I::getText, 1>>},
    {"setText", LibCall<Target<I::setText, 2>>},
    {"getTextID", LibCall<Target<I::getTextID, 1>>},
    {"setTextID", LibCall<Target<I::setTextID, 2>>},
    {"getTextColor", LibCall<Target<I::getTextColor, 1>>},
    {"setTextColor", LibCall<Target<I::setTextColor, 4>>},
    {"getTextColorDisabled", LibCall<Target<I::getTextColorDisabled, 1>>},
    {"setTextColorDisabled", LibCall<Target<I::setTextColorDisabled, 4>>},
    {"getAligment", LibCall<Target<I::getAligment, 1>>},
    {"setAligment", LibCall<Target<I::setAligment, 2>>},
    {"applyStyle", LibCall<Target<I::applyStyle, 2>>},
    {"getWrap", LibCall<Target<I::getWrap, 1>>},
    {"setWrap", LibCall<Target<I::setWrap, 2>>},
    {},
};
