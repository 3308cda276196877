#include "scene/GameObjectFactory.h"

// Included from a higher floor: the object factory also makes the GUI control kinds.
// Letting gui/ register them instead needs a table of kinds with an owner
// that every maker of objects reaches (loaders, tests, tools) even without
// a GUI manager; there is none below gui/ without a new global.
#include "gui/GUIControlFactory.h"
#include "scene/CLayer.h"
#include "scene/CLocation.h"
#include "scene/CParticleSystem.h"
#include "scene/CPolygon.h"
#include "scene/CPolyline.h"
#include "scene/CSoundObject.h"
#include "scene/CSprite.h"
#include "scene/GameObjectTypes.h"

std::unique_ptr<CGameObject> CreateGameObjectByTag(const std::string& typeName)
{
    if (std::unique_ptr<CGameObject> control = CreateGUIControl(typeName))
        return control;
    std::unique_ptr<CGameObject> object;
    if (typeName == GameObjectTypeName::Layer)
        object = std::make_unique<CLayer>("");
    else if (typeName == GameObjectTypeName::Sprite)
        object = std::make_unique<CSprite>("");
    else if (typeName == GameObjectTypeName::SoundObject)
        object = std::make_unique<CSoundObject>("");
    else if (typeName == GameObjectTypeName::Polygon)
        object = std::make_unique<CPolygon>("");
    else if (typeName == GameObjectTypeName::Polyline)
        object = std::make_unique<CPolyline>("");
    else if (typeName == GameObjectTypeName::Location)
        object = std::make_unique<CLocation>("");
    else if (typeName == GameObjectTypeName::ParticleSystem)
        object = std::make_unique<CParticleSystem>("");
    if (object != nullptr)
        object->Refresh();
    return object;
}

std::unique_ptr<CGameObject> CreateGameObjectByTypeId(i32 typeId)
{
    if (std::unique_ptr<CGameObject> control = CreateGUIControlByTypeId(typeId))
        return control;
    std::unique_ptr<CGameObject> object;
    switch (typeId) {
    case TypeIdLayer:
        object = std::make_unique<CLayer>("");
        break;
    case TypeIdSprite:
        object = std::make_unique<CSprite>("");
        break;
    case TypeIdSoundObject:
        object = std::make_unique<CSoundObject>("");
        break;
    case TypeIdPolygon:
        object = std::make_unique<CPolygon>("");
        break;
    case TypeIdPolyline:
        object = std::make_unique<CPolyline>("");
        break;
    case TypeIdLocation:
        object = std::make_unique<CLocation>("");
        break;
    case TypeIdParticleSystem:
        object = std::make_unique<CParticleSystem>("");
        break;
    default:
        break;
    }
    if (object != nullptr)
        object->Refresh();
    return object;
}
