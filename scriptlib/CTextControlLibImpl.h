#pragma once
#include "scriptlib/CScriptLib.h"

// The text-control operations that the text, textControl and layout window
// libraries share: font, text, text ID, the two text colours, alignment,
// wrap and text style. Each takes the calling library's name, its text
// control (or null) and the number of handle arguments before the values.
// They work on the control's properties, so its setters run.
class CTextControlLibImpl {
public:
    static int getFont(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setFont(lua_State* L, const char* library, CGameObject* control, int handles);
    static int getText(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setText(lua_State* L, const char* library, CGameObject* control, int handles);
    static int getTextID(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setTextID(lua_State* L, const char* library, CGameObject* control, int handles);
    static int getTextColor(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setTextColor(lua_State* L, const char* library, CGameObject* control, int handles);
    static int getTextColorDisabled(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setTextColorDisabled(lua_State* L, const char* library, CGameObject* control, int handles);
    static int getAligment(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setAligment(lua_State* L, const char* library, CGameObject* control, int handles);
    static int getWrap(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setWrap(lua_State* L, const char* library, CGameObject* control, int handles);
    static int applyStyle(lua_State* L, const char* library, CGameObject* control, int handles);

    // The first and second results of getAligment for an alignment flag.
    static int HorizontalOf(i32 aligment);
    static int VerticalOf(i32 aligment);
    // The bottom-row flag setAligment stores for a horizontal value.
    static i32 BottomRowFlag(i32 horizontal);
};
