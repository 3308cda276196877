/*
 * Defines the type names and the table of type rows, indexed by type id, that FindGameObjectType
 * and GetGameObjectTypes hand out. Each row links a type id to its name, its class bit and the
 * name scripts see. The table has TypeIdCount rows, so an id added to the enum without a row
 * leaves zeroed rows at the end.
 */
#include "scene/GameObjectTypes.h"

#include "core/Matrix3.h"
#include "core/Vector2.h"

namespace GameObjectTypeName {
// These spellings are both the XML element names and the factory keys, compared case-sensitively,
// so changing one changes which files load.
const std::string Object = "OBJECT";
const std::string Layer = "LAYER";
const std::string Location = "LOCATION";
const std::string Camera = "CAMERA";
const std::string Sprite = "SPRITE";
const std::string Polygon = "POLYGON";
const std::string Polyline = "POLYLINE";
const std::string SoundObject = "SOUNDOBJECT";
const std::string ParticleSystem = "PARTICLE_SYSTEM";
const std::string Control = "CONTROL";
const std::string Image = "IMAGE";
const std::string TextControl = "TEXTCONTROL";
const std::string Button = "BUTTON";
const std::string CheckBox = "CHECKBOX";
const std::string Label = "LABEL";
const std::string Input = "INPUT";
const std::string Window = "WINDOW";
const std::string ScrollBar = "SCROLLBAR";
const std::string ProgressBar = "PROGRESSBAR";
const std::string ListBox = "LISTBOX";
const std::string ScrollableWindow = "SCROLLABLEWINDOW";
const std::string LayoutWindow = "LAYOUTWINDOW";
const std::string Desktop = "DESKTOP";
} // namespace GameObjectTypeName

namespace {
namespace N = GameObjectTypeName;
// Rows must stay in type-id order: FindGameObjectType indexes the array directly by id, so row n
// has to carry id n; for example, id 4 reaches the Sprite row.
const GameObjectTypeInfo kTypes[TypeIdCount] = {
    {TypeIdGameObject, &N::Object, ClassMask::GameObject, "GameObject"},
    {TypeIdLayer, &N::Layer, ClassMask::Layer, "Layer"},
    {TypeIdLocation, &N::Location, ClassMask::Location, "Location"},
    {TypeIdCamera, &N::Camera, ClassMask::Camera, "Camera"},
    {TypeIdSprite, &N::Sprite, ClassMask::Sprite, "Sprite"},
    {TypeIdPolygon, &N::Polygon, ClassMask::Polygon, "Polygon"},
    {TypeIdPolyline, &N::Polyline, ClassMask::Polyline, "PolyLine"},
    {TypeIdSoundObject, &N::SoundObject, ClassMask::SoundObject, "SoundObject"},
    {TypeIdParticleSystem, &N::ParticleSystem, ClassMask::ParticleSystem, "ParticleSystem"},
    {TypeIdControl, &N::Control, ClassMask::Control, "Control"},
    {TypeIdImage, &N::Image, ClassMask::Image, "Image"},
    {TypeIdTextControl, &N::TextControl, ClassMask::TextControl, "TextControl"},
    {TypeIdButton, &N::Button, ClassMask::Button, "Button"},
    {TypeIdCheckBox, &N::CheckBox, ClassMask::CheckBox, "CheckBox"},
    {TypeIdLabel, &N::Label, ClassMask::Label, "Label"},
    {TypeIdInput, &N::Input, ClassMask::Input, "Input"},
    {TypeIdWindow, &N::Window, ClassMask::Window, "Window"},
    {TypeIdScrollBar, &N::ScrollBar, ClassMask::ScrollBar, "ScrollBar"},
    {TypeIdProgressBar, &N::ProgressBar, ClassMask::ProgressBar, "ProgressBar"},
    {TypeIdListBox, &N::ListBox, ClassMask::ListBox, "ListBox"},
    {TypeIdScrollableWindow, &N::ScrollableWindow, ClassMask::ScrollableWindow, "ScrollableWindow"},
    {TypeIdLayoutWindow, &N::LayoutWindow, ClassMask::LayoutWindow, "LayoutWindow"},
    {TypeIdDesktop, &N::Desktop, ClassMask::Desktop, "Desktop"},
};
} // namespace

// Checks only the range, with no search: -1 or 23 give null, and 0 gives the GameObject row.
const GameObjectTypeInfo* FindGameObjectType(i32 typeId)
{
    return typeId >= 0 && typeId < TypeIdCount ? &kTypes[typeId] : nullptr;
}

// Callers walk TypeIdCount rows from this start.
const GameObjectTypeInfo* GetGameObjectTypes()
{
    return kTypes;
}

// Keeps x and negates y, so a point (2, 3) maps to (2, -3).
const Matrix3 ParticleFlipMatrix = MakeScaleMatrix(Vector2(1.0f, -1.0f));
