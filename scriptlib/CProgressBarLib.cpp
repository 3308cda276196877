#include "scriptlib/CProgressBarLib.h"

#include "gui/CGUIProgressBar.h"
#include "render/CMaterial.h"
#include "render/CTexture.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CSpriteLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
struct ProgressBarTraits {
    static constexpr const char* Library = "progressBar";
    static constexpr const char* NotFound = "Progressbar not found";
    static CGameObject* Find(lua_State* L, int index) { return CProgressBarLib::FindProgressBar(L, index); }
};

// The target of the property rows.
constexpr CLibTarget<CGUIProgressBar> Target{"progressBar", nullptr, 0, "Progressbar not found", 1,
    [](lua_State* L, int index) { return static_cast<CGUIProgressBar*>(CProgressBarLib::FindProgressBar(L, index)); }};

using P = CPropertyLibImpl<ProgressBarTraits>;

// Count test and lookup, then the progress material; raises on either
// failure.
CMaterial* Material(lua_State* L, int count, const char* function)
{
    return P::Find<CGUIProgressBar>(L, count, function)->GetProgressMaterial();
}

int getProgressTexture(lua_State* L)
{
    const CMaterial* material = Material(L, 1, __func__);
    if (material == nullptr || material->GetTexture() == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushString(L, material->GetTexture()->GetID());
}

int setProgressTexture(lua_State* L)
{
    CSpriteLibImpl::SetTextureOf(L, Material(L, 2, __func__), 2);
    return 0;
}

int getProgressTexRect(lua_State* L)
{
    return CSpriteLibImpl::PushTexRectOf(L, Material(L, 1, __func__));
}

int setProgressTexRect(lua_State* L)
{
    CSpriteLibImpl::SetTexRectOf(L, Material(L, 5, __func__), 2);
    return 0;
}

int getProgressColor(lua_State* L)
{
    const CMaterial* material = Material(L, 1, __func__);
    return CScriptLib::PushColor(L, material != nullptr ? material->GetColor() : Color());
}

int setProgressColor(lua_State* L)
{
    CSpriteLibImpl::SetColorOf(L, Material(L, 4, __func__), 2);
    return 0;
}

int getProgressAlpha(lua_State* L)
{
    const CMaterial* material = Material(L, 1, __func__);
    lua_pushnumber(L, material != nullptr ? material->GetColor().a : 0);
    return 1;
}

int setProgressAlpha(lua_State* L)
{
    CSpriteLibImpl::SetAlphaOf(L, Material(L, 2, __func__), 2);
    return 0;
}
} // namespace

CGameObject* CProgressBarLib::FindProgressBar(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::ProgressBar);
}

const CLibRow ProgressBarLibRows[] = {
    GetProperty<"getMin", Target, &CGUIProgressBar::GetMinProperty>,
    SetProperty<"setMin", Target, &CGUIProgressBar::GetMinProperty>,
    GetProperty<"getMax", Target, &CGUIProgressBar::GetMaxProperty>,
    SetProperty<"setMax", Target, &CGUIProgressBar::GetMaxProperty>,
    GetProperty<"getProgress", Target, &CGUIProgressBar::GetProgressProperty>,
    SetProperty<"setProgress", Target, &CGUIProgressBar::GetProgressProperty>,
    GetProperty<"getVertical", Target, &CGUIProgressBar::GetVerticalProperty>,
    SetProperty<"setVertical", Target, &CGUIProgressBar::GetVerticalProperty>,
    GetProperty<"getStretch", Target, &CGUIProgressBar::GetStretchProperty>,
    SetProperty<"setStretch", Target, &CGUIProgressBar::GetStretchProperty>,
    {"getProgressTexture", LibCall<getProgressTexture>},
    {"setProgressTexture", LibCall<setProgressTexture>},
    {"getProgressTexRect", LibCall<getProgressTexRect>},
    {"setProgressTexRect", LibCall<setProgressTexRect>},
    {"getProgressColor", LibCall<getProgressColor>},
    {"setProgressColor", LibCall<setProgressColor>},
    {"getProgressAlpha", LibCall<getProgressAlpha>},
    {"setProgressAlpha", LibCall<setProgressAlpha>},
    {},
};

const CLibRow* const ProgressBarLibFunctions = ProgressBarLibRows;
