#pragma once
#include <string>

#include "core/Types.h"

// Type ids of every scene object and GUI control kind. Records store them.
enum TypeId : i32 {
    TypeIdGameObject = 0,
    TypeIdLayer = 1,
    TypeIdLocation = 2,
    TypeIdCamera = 3,
    TypeIdSprite = 4,
    TypeIdPolygon = 5,
    TypeIdPolyline = 6,
    TypeIdSoundObject = 7,
    TypeIdParticleSystem = 8,
    TypeIdControl = 9,
    TypeIdImage = 10,
    TypeIdTextControl = 11,
    TypeIdButton = 12,
    TypeIdCheckBox = 13,
    TypeIdLabel = 14,
    TypeIdInput = 15,
    TypeIdWindow = 16,
    TypeIdScrollBar = 17,
    TypeIdProgressBar = 18,
    TypeIdListBox = 19,
    TypeIdScrollableWindow = 20,
    TypeIdLayoutWindow = 21,
    TypeIdDesktop = 22,
    TypeIdCount = 23,
};

// Own class bits; an object's class mask holds its own bit and its bases'.
// Every bit is 1 << type id except the progress bar's and the list box's,
// which are swapped.
namespace ClassMask {
constexpr u32 GameObject = 0x1;
constexpr u32 Layer = 0x2;
constexpr u32 Location = 0x4;
constexpr u32 Camera = 0x8;
constexpr u32 Sprite = 0x10;
constexpr u32 Polygon = 0x20;
constexpr u32 Polyline = 0x40;
constexpr u32 SoundObject = 0x80;
constexpr u32 ParticleSystem = 0x100;
constexpr u32 Control = 0x200;
constexpr u32 Image = 0x400;
constexpr u32 TextControl = 0x800;
constexpr u32 Button = 0x1000;
constexpr u32 CheckBox = 0x2000;
constexpr u32 Label = 0x4000;
constexpr u32 Input = 0x8000;
constexpr u32 Window = 0x10000;
constexpr u32 ScrollBar = 0x20000;
constexpr u32 ProgressBar = 0x80000;
constexpr u32 ListBox = 0x40000;
constexpr u32 ScrollableWindow = 0x100000;
constexpr u32 LayoutWindow = 0x200000;
constexpr u32 Desktop = 0x400000;
} // namespace ClassMask

// Type names: the XML element name of each kind and the key of its factory.
namespace GameObjectTypeName {
extern const std::string Object;
extern const std::string Layer;
extern const std::string Location;
extern const std::string Camera;
extern const std::string Sprite;
extern const std::string Polygon;
extern const std::string Polyline;
extern const std::string SoundObject;
extern const std::string ParticleSystem;
extern const std::string Control;
extern const std::string Image;
extern const std::string TextControl;
extern const std::string Button;
extern const std::string CheckBox;
extern const std::string Label;
extern const std::string Input;
extern const std::string Window;
extern const std::string ScrollBar;
extern const std::string ProgressBar;
extern const std::string ListBox;
extern const std::string ScrollableWindow;
extern const std::string LayoutWindow;
extern const std::string Desktop;
} // namespace GameObjectTypeName

// One row of the table: scripts see the id as "got" + scriptName and the
// bit as "goc" + scriptName.
struct GameObjectTypeInfo {
    i32 typeId;
    const std::string* typeName;
    u32 classBit;
    const char* scriptName;
};

// The row of a type id, or null outside 0..22.
const GameObjectTypeInfo* FindGameObjectType(i32 typeId);
// The rows in type-id order (TypeIdCount of them).
const GameObjectTypeInfo* GetGameObjectTypes();

// A matrix that flips y, used when particle systems are drawn.
extern const class Matrix3 ParticleFlipMatrix;
