/*
 * Builds the progressBar library's function table. Property rows cover the bar's range, value,
 * orientation and stretching, and hand-written functions cover the texture, texture rectangle,
 * colour and alpha of its progress material. Each function gets the bar that the target found in
 * the GUI registry under the ProgressBar class bit. The material functions fetch the progress
 * material anew on every call, and the setters leave the work to CSpriteLibImpl. When the material
 * or its texture is missing, the getters fall back to fixed results.
 */
#include "gui/CGUIProgressBar.h"
#include "render/CMaterial.h"
#include "render/CTexture.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CSpriteLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `progressBar` library: a progress bar's range, value, orientation,
// stretching and progress material.
namespace {
// Looks up IDs in the GUI registry and keeps only objects with the ProgressBar class bit; this
// reason goes with a miss.
constexpr CLibTarget<CGUIProgressBar> Target{.library = "progressBar",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::ProgressBar,
    .notFound = "Progressbar not found"};

// Pushes nil both when the bar has no progress material and when the material has no texture, so a
// script sees the two cases alike. Otherwise it pushes the texture's ID text.
int getProgressTexture(lua_State* L, const char*, CGUIProgressBar* bar, int)
{
    const CMaterial* material = bar->GetProgressMaterial();
    if (material == nullptr || material->GetTexture() == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushString(L, material->GetTexture()->GetID());
}

int setProgressTexture(lua_State* L, const char*, CGUIProgressBar* bar, int handles)
{
    // The argument just after the handles names the texture. CSpriteLibImpl receives the material
    // as fetched, null or not.
    CSpriteLibImpl::SetTextureOf(L, bar->GetProgressMaterial(), handles + 1);
    return 0;
}

int getProgressTexRect(lua_State* L, const char*, CGUIProgressBar* bar, int)
{
    return CSpriteLibImpl::PushTexRectOf(L, bar->GetProgressMaterial());
}

int setProgressTexRect(lua_State* L, const char*, CGUIProgressBar* bar, int handles)
{
    // Reads four numbers starting at handles + 1, matching the row count of 4.
    CSpriteLibImpl::SetTexRectOf(L, bar->GetProgressMaterial(), handles + 1);
    return 0;
}

int getProgressColor(lua_State* L, const char*, CGUIProgressBar* bar, int)
{
    const CMaterial* material = bar->GetProgressMaterial();
    // With no material, pushes the three components of a default-constructed Color. Alpha is never
    // among these three values.
    return CScriptLib::PushColor(L, material != nullptr ? material->GetColor() : Color());
}

int setProgressColor(lua_State* L, const char*, CGUIProgressBar* bar, int handles)
{
    CSpriteLibImpl::SetColorOf(L, bar->GetProgressMaterial(), handles + 1);
    return 0;
}

int getProgressAlpha(lua_State* L, const char*, CGUIProgressBar* bar, int)
{
    const CMaterial* material = bar->GetProgressMaterial();
    // With no material, alpha reads as 0.
    lua_pushnumber(L, material != nullptr ? material->GetColor().a : 0);
    return 1;
}

int setProgressAlpha(lua_State* L, const char*, CGUIProgressBar* bar, int handles)
{
    CSpriteLibImpl::SetAlphaOf(L, bar->GetProgressMaterial(), handles + 1);
    return 0;
}

// Property rows run each property's Set, so the bar reacts as it would to its own setter. Each
// row's count matches what its function reads: 4 for the rectangle, 3 for the colour.
constexpr auto Table = LibTable(std::array{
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
    Bind<"getProgressTexture", Target, getProgressTexture, 0>,
    Bind<"setProgressTexture", Target, setProgressTexture, 1>,
    Bind<"getProgressTexRect", Target, getProgressTexRect, 0>,
    Bind<"setProgressTexRect", Target, setProgressTexRect, 4>,
    Bind<"getProgressColor", Target, getProgressColor, 0>,
    Bind<"setProgressColor", Target, setProgressColor, 3>,
    Bind<"getProgressAlpha", Target, getProgressAlpha, 0>,
    Bind<"setProgressAlpha", Target, setProgressAlpha, 1>,
});
} // namespace

const CLibRow* const ProgressBarLibFunctions = Table.data();
