#pragma once
#include "scriptlib/CScriptLib.h"

class CSprite;
class CMaterial;

// The material operations on sprites that the sprite, gui and layout
// window libraries share. Getters and setters take an optional visual
// state after their values; the animations always drive the default
// material.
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
