#pragma once
// The function lists of the 28 script libraries, each a list of rows
// {script name, function behind its boundary} ended by an empty row. Each
// list is defined beside its library class (scriptlib/<class>.cpp) and
// registered by the script manager under the library's name.
#include "scriptlib/CScriptLib.h"

extern const CLibRow ObjectLibFunctions[];  // object
extern const CLibRow SpriteLibFunctions[];  // sprite
extern const CLibRow TextLibFunctions[];  // text
extern const CLibRow PolygonLibFunctions[];  // polygon
extern const CLibRow PolylineLibFunctions[];  // polyline
extern const CLibRow ParticleSystemLibFunctions[];  // particleSystem
extern const CLibRow CameraLibFunctions[];  // camera
extern const CLibRow UtilityLibFunctions[];  // utility
extern const CLibRow GUILibFunctions[];  // gui
extern const CLibRow CursorLibFunctions[];  // cursor
extern const CLibRow ControlLibFunctions[];  // control
extern const CLibRow TextControlLibFunctions[];  // textControl
extern const CLibRow CheckBoxLibFunctions[];  // checkBox
extern const CLibRow ScrollBarLibFunctions[];  // scrollBar
extern const CLibRow ProgressBarLibFunctions[];  // progressBar
extern const CLibRow ListBoxLibFunctions[];  // listBox
extern const CLibRow ScrollableWindowLibFunctions[];  // scrollableWindow
extern const CLibRow LayoutWindowLibFunctions[];  // layoutWindow
extern const CLibRow LayoutWindowLocationLibFunctions[];  // layoutWindow.location
extern const CLibRow LayoutWindowGUILibFunctions[];  // layoutWindow.gui
extern const CLibRow LevelLibFunctions[];  // level
extern const CLibRow LocationLibFunctions[];  // location
extern const CLibRow GUIPackLibFunctions[];  // guiPack
extern const CLibRow AnimationLibFunctions[];  // animation
extern const CLibRow SoundLibFunctions[];  // sound
extern const CLibRow SystemLibFunctions[];  // system
extern const CLibRow GameLibFunctions[];  // game
extern const CLibRow ProfileLibFunctions[];  // profile
