/*
 * Makes GUI controls from a type name or a type ID. Both entry points go through MakeControl's
 * switch and refresh whatever it returns. The name lookup walks the IDs from TypeIdControl to
 * TypeIdDesktop through the game-object type table and compares the stored names exactly.
 */
#include "gui/GUIControlFactory.h"

#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIControl.h"
#include "gui/CGUIDesktop.h"
#include "gui/CGUIImage.h"
#include "gui/CGUIInput.h"
#include "gui/CGUILabel.h"
#include "gui/CGUILayoutWindow.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIProgressBar.h"
#include "gui/CGUIScrollableWindow.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUIWindow.h"
#include "scene/GameObjectTypes.h"

namespace {
// Any ID without a case here, including the text control's, gives null.
std::unique_ptr<CGameObject> MakeControl(i32 typeId)
{
    switch (typeId) {
    case TypeIdControl:
        return std::make_unique<CGUIControl>("");
    case TypeIdImage:
        return std::make_unique<CGUIImage>("");
    case TypeIdButton:
        return std::make_unique<CGUIButton>("");
    case TypeIdCheckBox:
        return std::make_unique<CGUICheckBox>("");
    case TypeIdLabel:
        return std::make_unique<CGUILabel>("");
    case TypeIdInput:
        return std::make_unique<CGUIInput>("");
    case TypeIdWindow:
        return std::make_unique<CGUIWindow>("");
    case TypeIdProgressBar:
        return std::make_unique<CGUIProgressBar>("");
    case TypeIdScrollBar:
        return std::make_unique<CGUIScrollBar>("");
    case TypeIdListBox:
        return std::make_unique<CGUIListBox>("");
    case TypeIdScrollableWindow:
        return std::make_unique<CGUIScrollableWindow>("");
    case TypeIdLayoutWindow:
        return std::make_unique<CGUILayoutWindow>("");
    case TypeIdDesktop:
        return std::make_unique<CGUIDesktop>("");
    default:
        return nullptr;
    }
}

// The control is refreshed before it is handed out, so its properties have reached its parts, such
// as a scrollable window's bars, before first use.
std::unique_ptr<CGameObject> Refreshed(std::unique_ptr<CGameObject> control)
{
    if (control != nullptr)
        control->Refresh();
    return control;
}
} // namespace

std::unique_ptr<CGameObject> CreateGUIControl(const std::string& typeName)
{
    // The text control base is never made on its own.
    if (typeName == GameObjectTypeName::TextControl)
        return nullptr;
    // The first ID in range whose type name matches is used. A match whose ID has no case in
    // MakeControl still gives null.
    for (i32 id = TypeIdControl; id <= TypeIdDesktop; ++id) {
        const GameObjectTypeInfo* info = FindGameObjectType(id);
        if (info != nullptr && *info->typeName == typeName)
            return Refreshed(MakeControl(id));
    }
    return nullptr;
}

std::unique_ptr<CGameObject> CreateGUIControlByTypeId(i32 typeId)
{
    // IDs out of range and the text control base are refused before MakeControl is called.
    if (typeId < TypeIdControl || typeId > TypeIdDesktop || typeId == TypeIdTextControl)
        return nullptr;
    return Refreshed(MakeControl(typeId));
}
