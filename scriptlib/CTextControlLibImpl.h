#pragma once
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CScriptLib.h"

// The text-control operations that the text, textControl and layout window
// libraries share: font, text, text ID, the two text colours, alignment,
// wrap and text style, and their rows. Each takes the calling library's
// name, its text control and the number of handle arguments before the
// values. They work on the control's properties, so its setters run.
class CTextControlLibImpl {
public:
    static int getFont(lua_State* L, const char* library, CGameObject* control, int handles);
    static int getText(lua_State* L, const char* library, CGameObject* control, int handles);
    static int setText(lua_State* L, const char* library, CGameObject* control, int handles);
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

// The rows of the text-control operations for a library's text target.
template <const CLibTarget<CGameObject>& Target>
struct CTextControlRows {
    using T = CTextControlLibImpl;
    [[maybe_unused]] static constexpr CLibTarget<CGameObject> Control = Target.WithReason("text control not found");

    [[maybe_unused]] static constexpr std::array Rows{
        Bind<"getFont", Control, T::getFont, 0>,
        Bind<"setFont", Control, SetNamed<"font", CStringProperty>, 1>,
        Bind<"getText", Control, T::getText, 0>,
        Bind<"setText", Control, T::setText, 1>,
        Bind<"getTextID", Control, GetNamed<"text_id", CStringProperty>, 0>,
        Bind<"setTextID", Control, SetNamed<"text_id", CStringProperty>, 1>,
        Bind<"getTextColor", Control, GetNamed<"text_color", CColorProperty>, 0>,
        Bind<"setTextColor", Control, SetNamed<"text_color", CColorProperty>, 3>,
        Bind<"getTextColorDisabled", Control, GetNamed<"text_color_disabled", CColorProperty>, 0>,
        Bind<"setTextColorDisabled", Control, SetNamed<"text_color_disabled", CColorProperty>, 3>,
        Bind<"getAligment", Control, T::getAligment, 0>,
        Bind<"setAligment", Control, T::setAligment, 1>,
        Bind<"getWrap", Control, T::getWrap, 0>,
        Bind<"setWrap", Control, T::setWrap, 1>,
        Bind<"applyStyle", Control, T::applyStyle, 1>,
    };
};
