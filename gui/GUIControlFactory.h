#pragma once
#include <memory>
#include <string>

#include "core/Types.h"

class CGameObject;

// The GUI control factory, asked first by the scene-object factories. Both
// make a control with an empty name, refresh it and hand it to the caller;
// the text control base ("TEXTCONTROL", id 11) and unknown names or ids
// give null. Tags compare exactly (case counts).
std::unique_ptr<CGameObject> CreateGUIControl(const std::string& typeName);
std::unique_ptr<CGameObject> CreateGUIControlByTypeId(i32 typeId);
