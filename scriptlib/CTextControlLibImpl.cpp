/*
 * Implements the text-control operations whose values need more than a plain property read or
 * write: reading the font and text, setting the text, converting the alignment and applying a
 * style. getAligment splits the stored alignment flag into two numbers through HorizontalOf and
 * VerticalOf. setAligment turns one number back into a flag through BottomRowFlag.
 */
#include "scriptlib/CTextControlLibImpl.h"

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CIntProperty.h"
#include "core/CStringProperty.h"
#include "core/CWStringProperty.h"
#include "core/ReportMistake.h"
#include "game/CLuaMan.h"
#include "render/CTextMan.h"
#include "render/CTextStyle.h"
#include "scene/CGameObject.h"

int CTextControlLibImpl::getFont(lua_State* L, const char*, CGUITextControl* control, int)
{
    const std::string& font = control->GetFontProperty().Get();
    // An empty font name gives no result rather than an empty string.
    if (font.empty())
        return 0;
    return CScriptLib::PushString(L, font);
}

int CTextControlLibImpl::getText(lua_State* L, const char*, CGUITextControl* control, int)
{
    return CScriptLib::PushWideText(L, control->GetTextProperty().Get());
}

int CTextControlLibImpl::setText(lua_State* L, const char*, CGUITextControl* control, int handles)
{
    control->GetTextProperty().Set(CScriptLib::ReadWideText(L, handles + 1));
    return 0;
}

// Flags 1, 16 and 256 give -1 and 4, 64 and 1024 give 1; any other value, 0 included, gives 0.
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

// Negative values give 256, zero gives 512 and any positive value 1024, so after setAligment(0)
// getAligment reads back 0, -1.
i32 CTextControlLibImpl::BottomRowFlag(i32 horizontal)
{
    if (horizontal < 0)
        return 256;
    return horizontal == 0 ? 512 : 1024;
}

int CTextControlLibImpl::getAligment(lua_State* L, const char*, CGUITextControl* control, int)
{
    const i32 value = control->GetAlignmentProperty().Get();
    lua_pushnumber(L, HorizontalOf(value));
    lua_pushnumber(L, VerticalOf(value));
    return 2;
}

int CTextControlLibImpl::setAligment(lua_State* L, const char*, CGUITextControl* control, int handles)
{
    control->GetAlignmentProperty().Set(BottomRowFlag(CLuaMan::getIntTrunc(L, handles + 1, 0)));
    return 0;
}

int CTextControlLibImpl::applyStyle(lua_State* L, const char*, CGUITextControl* control, int handles)
{
    const std::string name = CScriptLib::ReadText(L, handles + 1);
    const CTextStyle* style = g_pTextMan != nullptr ? g_pTextMan->FindTextStyle(name) : nullptr;
    if (style == nullptr) {
        // When TellIfTextStylesMissing returns true the mistake is not reported again here; either
        // way the control is left unchanged.
        if (g_pTextMan != nullptr && !g_pTextMan->TellIfTextStylesMissing("\"" + name + "\""))
            ReportMistake(CLuaMan::ScriptPlace(L), "text style \"" + name + "\" is not in Text/TextStyles.xml",
                "no style applied");
        return 0;
    }
    // The style's font and colour, through the properties so that the
    // control takes the font.
    control->GetFontProperty().Set(style->GetFontId());
    control->GetTextColorProperty().Set(style->GetColor());
    return 0;
}
