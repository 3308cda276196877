#pragma once
#include <memory>
#include <string>

#include "core/Types.h"

class CGameObject;

// Creates a scene object or GUI control from its XML element name
// (case-sensitive). The GUI control factory is asked first. "OBJECT",
// "CAMERA" and unknown names give null. The new object is refreshed and
// belongs to the caller.
std::unique_ptr<CGameObject> CreateGameObjectByTag(const std::string& typeName);
// The same from a stored type id; 0, 3 and unknown ids give null.
std::unique_ptr<CGameObject> CreateGameObjectByTypeId(i32 typeId);
