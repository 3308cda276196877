#include "gui/GUIControlFactory.h"

#include "scene/CGameObject.h"

std::unique_ptr<CGameObject> CreateGUIControl(const std::string& /*typeName*/)
{
    return nullptr;
}

std::unique_ptr<CGameObject> CreateGUIControlByTypeId(i32 /*typeId*/)
{
    return nullptr;
}
