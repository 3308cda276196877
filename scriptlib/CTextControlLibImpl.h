#pragma once
#include "gui/CGUITextControl.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CScriptLib.h"

// The text-control operations that the text, textControl and layout window
// libraries share: font, text, text ID, the two text colours, alignment,
// wrap and text style, and their rows. Each takes the calling library's
// name, its text control and the number of handle arguments before the
// values. They work on the control's properties, so its setters run.
class CTextControlLibImpl {
public:
    static int getFont(lua_State* L, const char* library, CGUITextControl* control, int handles);
    static int getText(lua_State* L, const char* library, CGUITextControl* control, int handles);
    static int setText(lua_State* L, const char* library, CGUITextControl* control, int handles);
    static int getAligment(lua_State* L, const char* library, CGUITextControl* control, int handles);
    static int setAligment(lua_State* L, const char* library, CGUITextControl* control, int handles);
    static int applyStyle(lua_State* L, const char* library, CGUITextControl* control, int handles);

    // The first and second results of getAligment for an alignment flag.
    static int HorizontalOf(i32 aligment);
    static int VerticalOf(i32 aligment);
    // The bottom-row flag setAligment stores for a horizontal value.
    static i32 BottomRowFlag(i32 horizontal);
};

// The rows of the text-control operations for a library's text target.
template <const CLibTarget<CGUITextControl>& Target>
struct CTextControlRows {
    using T = CTextControlLibImpl;
    [[maybe_unused]] static constexpr CLibTarget<CGUITextControl> Control = Target.WithReason("text control not found");

    [[maybe_unused]] static constexpr std::array Rows{
        Bind<"getFont", Control, T::getFont, 0>,
        SetProperty<"setFont", Control, &CGUITextControl::GetFontProperty>,
        Bind<"getText", Control, T::getText, 0>,
        Bind<"setText", Control, T::setText, 1>,
        GetProperty<"getTextID", Control, &CGUITextControl::GetTextIdProperty>,
        SetProperty<"setTextID", Control, &CGUITextControl::GetTextIdProperty>,
        GetProperty<"getTextColor", Control, &CGUITextControl::GetTextColorProperty>,
        SetProperty<"setTextColor", Control, &CGUITextControl::GetTextColorProperty>,
        GetProperty<"getTextColorDisabled", Control, &CGUITextControl::GetTextColorDisabledProperty>,
        SetProperty<"setTextColorDisabled", Control, &CGUITextControl::GetTextColorDisabledProperty>,
        Bind<"getAligment", Control, T::getAligment, 0>,
        Bind<"setAligment", Control, T::setAligment, 1>,
        GetProperty<"getWrap", Control, &CGUITextControl::GetWrapProperty>,
        SetProperty<"setWrap", Control, &CGUITextControl::GetWrapProperty>,
        Bind<"applyStyle", Control, T::applyStyle, 1>,
    };
};
