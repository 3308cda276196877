#pragma once
#include <memory>
#include <string>

#include "core/Types.h"

class CGameObject;

// The GUI control factory, asked first by the scene-object factories.
// Minimal for now: no control classes exist yet, so every name and id
// gives null.
std::unique_ptr<CGameObject> CreateGUIControl(const std::string& typeName);
std::unique_ptr<CGameObject> CreateGUIControlByTypeId(i32 typeId);
