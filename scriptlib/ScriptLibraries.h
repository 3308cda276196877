#pragma once
// The function lists of the 28 script libraries, each a null-terminated
// list of {script name, native function}. Each list is defined beside its
// library class (scriptlib/<class>.cpp) and registered by the script
// manager under the library's name.
extern "C" {
#include <lauxlib.h>
}

extern const luaL_Reg ObjectLibFunctions[];  // object
extern const luaL_Reg SpriteLibFunctions[];  // sprite
extern const luaL_Reg TextLibFunctions[];  // text
extern const luaL_Reg PolygonLibFunctions[];  // polygon
extern const luaL_Reg PolylineLibFunctions[];  // polyline
extern const luaL_Reg ParticleSystemLibFunctions[];  // particleSystem
extern const luaL_Reg CameraLibFunctions[];  // camera
extern const luaL_Reg UtilityLibFunctions[];  // utility
extern const luaL_Reg GUILibFunctions[];  // gui
extern const luaL_Reg CursorLibFunctions[];  // cursor
extern const luaL_Reg ControlLibFunctions[];  // control
extern const luaL_Reg TextControlLibFunctions[];  // textControl
extern const luaL_Reg CheckBoxLibFunctions[];  // checkBox
extern const luaL_Reg ScrollBarLibFunctions[];  // scrollBar
extern const luaL_Reg ProgressBarLibFunctions[];  // progressBar
extern const luaL_Reg ListBoxLibFunctions[];  // listBox
extern const luaL_Reg ScrollableWindowLibFunctions[];  // scrollableWindow
extern const luaL_Reg LayoutWindowLibFunctions[];  // layoutWindow
extern const luaL_Reg LayoutWindowLocationLibFunctions[];  // layoutWindow.location
extern const luaL_Reg LayoutWindowGUILibFunctions[];  // layoutWindow.gui
extern const luaL_Reg LevelLibFunctions[];  // level
extern const luaL_Reg LocationLibFunctions[];  // location
extern const luaL_Reg GUIPackLibFunctions[];  // guiPack
extern const luaL_Reg AnimationLibFunctions[];  // animation
extern const luaL_Reg SoundLibFunctions[];  // sound
extern const luaL_Reg SystemLibFunctions[];  // system
extern const luaL_Reg GameLibFunctions[];  // game
extern const luaL_Reg ProfileLibFunctions[];  // profile
