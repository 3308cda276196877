#pragma once
#include "scriptlib/CScriptLib.h"

class CSprite;
class CMaterial;

// The material operations on sprites that the sprite, gui and layout
// window libraries share, and their rows. Getters and setters take an
// optional visual state after their values; the animations always drive
// the default material.
class CSpriteLibImpl {
public:
    static int getTexture(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int setTexture(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int getTextureRect(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int setTextureRect(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int getColor(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int setColor(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int getAlpha(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int setAlpha(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int animateColor(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int animateTexture(lua_State* L, const char* library, CSprite* sprite, int handles);
    static int animateTexRect(lua_State* L, const char* library, CSprite* sprite, int handles);

    // The material steps of the functions above, for any material (none
    // does nothing or reads as zero); values are read from the index on.
    static void SetTextureOf(lua_State* L, CMaterial* material, int index);
    static int PushTexRectOf(lua_State* L, const CMaterial* material);
    static void SetTexRectOf(lua_State* L, CMaterial* material, int index);
    // Red, green and blue; the alpha is kept.
    static void SetColorOf(lua_State* L, CMaterial* material, int index);
    // The alpha; red, green and blue are kept.
    static void SetAlphaOf(lua_State* L, CMaterial* material, int index);

private:
    // The material of the state given after the fixed values (the default
    // state when it is absent).
    static CMaterial* StateMaterial(lua_State* L, CSprite* sprite, int handles, int fixedValues);
};

// The rows of the sprite operations for a library's sprite target.
template <const CLibTarget<CSprite>& Target>
struct CSpriteRows {
    using S = CSpriteLibImpl;
    [[maybe_unused]] static constexpr CLibTarget<CSprite> Sprite = Target.WithReason("Sprite not found");
    // getTexture and getAlpha name a missing sprite in lower case.
    [[maybe_unused]] static constexpr CLibTarget<CSprite> Lower = Target.WithReason("sprite not found");

    [[maybe_unused]] static constexpr std::array Rows{
        Bind<"getTexture", Lower, S::getTexture, 0, 1>,
        Bind<"setTexture", Sprite, S::setTexture, 1, 2>,
        Bind<"getTextureRect", Sprite, S::getTextureRect, 0, 1>,
        Bind<"setTextureRect", Sprite, S::setTextureRect, 4, 5>,
        Bind<"getColor", Sprite, S::getColor, 0, 1>,
        Bind<"setColor", Sprite, S::setColor, 3, 4>,
        Bind<"getAlpha", Lower, S::getAlpha, 0, 1>,
        Bind<"setAlpha", Sprite, S::setAlpha, 1, 2>,
        Bind<"animateColor", Sprite, S::animateColor, 9>,
        Bind<"animateTexture", Sprite, S::animateTexture, 3>,
        Bind<"animateTexRect", Sprite, S::animateTexRect, 9>,
    };
};
