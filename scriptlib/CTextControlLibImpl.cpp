#include "scriptlib/CTextControlLibImpl.h"

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CIntProperty.h"
#include "core/CStringProperty.h"
#include "core/CWStringProperty.h"
#include "core/Utils.h"
#include "game/CLuaMan.h"
#include "gui/CTextMan.h"
#include "render/CTextStyle.h"
#include "scene/CGameObject.h"

int CTextControlLibImpl::getFont(lua_State* L, const char*, CGameObject* control, int)
{
    const CStringProperty* font = FindNamedProperty<CStringProperty>(control, "font");
    if (font == nullptr || font->Get().empty())
        return 0;
    return CScriptLib::PushString(L, font->Get());
}

int CTextControlLibImpl::getText(lua_State* L, const char*, CGameObject* control, int)
{
    const CWStringProperty* text = FindNamedProperty<CWStringProperty>(control, "text");
    return CScriptLib::PushString(L, text != nullptr ? WStringToString(text->Get(), AnsiCodePage()) : std::string());
}

int CTextControlLibImpl::setText(lua_State* L, const char*, CGameObject* control, int handles)
{
    if (CWStringProperty* text = FindNamedProperty<CWStringProperty>(control, "text"))
        text->Set(StringToWString(CScriptLib::ReadString(L, handles + 1), AnsiCodePage()));
    return 0;
}

int CTextControlLibImpl::HorizontalOf(i32 aligment)
{
    switch (aligment) {
    case 1:
    case 16:
    case 256:
        return -1;
    case 4:
    case 64:
    case 1024:
        return 1;
    default:
        return 0;
    }
}

int CTextControlLibImpl::VerticalOf(i32 aligment)
{
    // The bottom row reads -1 like the top row: scripts were written
    // against that, and the first result still tells the columns apart.
    switch (aligment) {
    case 1:
    case 2:
    case 4:
    case 256:
    case 512:
    case 1024:
        return -1;
    default:
        return 0;
    }
}

i32 CTextControlLibImpl::BottomRowFlag(i32 horizontal)
{
    if (horizontal < 0)
        return 256;
    return horizontal == 0 ? 512 : 1024;
}

int CTextControlLibImpl::getAligment(lua_State* L, const char*, CGameObject* control, int)
{
    const CIntProperty* aligment = FindNamedProperty<CIntProperty>(control, "aligment");
    const i32 value = aligment != nullptr ? aligment->Get() : 0;
    lua_pushnumber(L, HorizontalOf(value));
    lua_pushnumber(L, VerticalOf(value));
    return 2;
}

int CTextControlLibImpl::setAligment(lua_State* L, const char*, CGameObject* control, int handles)
{
    if (CIntProperty* aligment = FindNamedProperty<CIntProperty>(control, "aligment"))
        aligment->Set(BottomRowFlag(CScriptLib::ReadIntTrunc(L, handles + 1, 0)));
    return 0;
}

int CTextControlLibImpl::getWrap(lua_State* L, const char*, CGameObject* control, int)
{
    const CBoolProperty* wrap = FindNamedProperty<CBoolProperty>(control, "wrap");
    lua_pushboolean(L, wrap != nullptr && wrap->Get());
    return 1;
}

int CTextControlLibImpl::setWrap(lua_State* L, const char*, CGameObject* control, int handles)
{
    if (CBoolProperty* wrap = FindNamedProperty<CBoolProperty>(control, "wrap"))
        wrap->Set(CScriptLib::ReadBool(L, handles + 1, false));
    return 0;
}

int CTextControlLibImpl::applyStyle(lua_State* L, const char*, CGameObject* control, int handles)
{
    const CTextStyle* style = g_pTextMan != nullptr ? g_pTextMan->FindTextStyle(CScriptLib::ReadString(L, handles + 1))
                                                    : nullptr;
    if (style == nullptr)
        return 0;
    // The style's font and colour, through the properties so that the
    // control takes the font.
    if (CStringProperty* font = FindNamedProperty<CStringProperty>(control, "font"))
        font->Set(style->GetFontId());
    if (CColorProperty* color = FindNamedProperty<CColorProperty>(control, "text_color"))
        color->Set(style->GetColor());
    return 0;
}
