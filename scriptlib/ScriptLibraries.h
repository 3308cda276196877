#pragma once
// The function lists of the 28 script libraries, each a list of rows
// {script name, function behind its boundary} ended by an empty row. Each
// list is defined beside its library class (scriptlib/<class>.cpp);
// ScriptLibraries() gives them all under their names, in the order the
// script manager registers them (it takes them in when it is made).
#include <vector>

#include "scriptlib/CScriptLib.h"

struct CLuaLibraryEntry;

std::vector<CLuaLibraryEntry> ScriptLibraries();

extern const CLibRow* const ObjectLibFunctions;               // object
extern const CLibRow* const SpriteLibFunctions;               // sprite
extern const CLibRow* const TextLibFunctions;                 // text
extern const CLibRow* const PolygonLibFunctions;              // polygon
extern const CLibRow* const PolylineLibFunctions;             // polyline
extern const CLibRow* const ParticleSystemLibFunctions;       // particleSystem
extern const CLibRow* const CameraLibFunctions;               // camera
extern const CLibRow* const UtilityLibFunctions;              // utility
extern const CLibRow* const GUILibFunctions;                  // gui
extern const CLibRow* const CursorLibFunctions;               // cursor
extern const CLibRow* const ControlLibFunctions;              // control
extern const CLibRow* const TextControlLibFunctions;          // textControl
extern const CLibRow* const CheckBoxLibFunctions;             // checkBox
extern const CLibRow* const ScrollBarLibFunctions;            // scrollBar
extern const CLibRow* const ProgressBarLibFunctions;          // progressBar
extern const CLibRow* const ListBoxLibFunctions;              // listBox
extern const CLibRow* const ScrollableWindowLibFunctions;     // scrollableWindow
extern const CLibRow* const LayoutWindowLibFunctions;         // layoutWindow
extern const CLibRow* const LayoutWindowLocationLibFunctions; // layoutWindow.location
extern const CLibRow* const LayoutWindowGUILibFunctions;      // layoutWindow.gui
extern const CLibRow* const LevelLibFunctions;                // level
extern const CLibRow* const LocationLibFunctions;             // location
extern const CLibRow* const GUIPackLibFunctions;              // guiPack
extern const CLibRow* const AnimationLibFunctions;            // animation
extern const CLibRow* const SoundLibFunctions;                // sound
extern const CLibRow* const SystemLibFunctions;               // system
extern const CLibRow* const GameLibFunctions;                 // game
extern const CLibRow* const ProfileLibFunctions;              // profile
