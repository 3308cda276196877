#pragma once
#include <string>

#include "core/CRegistry.h"
#include "core/CSingleton.h"
#include "core/IInputHandler.h"
#include "scene/CCursorMan.h"

class CGameObject;

// The GUI manager: open GUI packs, their input and drawing.
class CGUIMan : public CSingleton, public IInputHandler {
public:
    CGUIMan();
    ~CGUIMan() override;

    // Reads the cursors; false ends start-up.
    bool Init() override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;

    // Hover picking over the open GUI packs; true when a GUI object holds
    // the cursor.
    bool UpdateHover(bool pickAllowed);
    void Update();
    void PostUpdate();
    void Render();
    bool DrawHint();
    void Clear();
    // Loads the GUI pack of the given folder, runs its scripts and its
    // on_init and on_load handlers, and opens it on top.
    bool LoadGUIPack(const std::string& folder);
    void BeforeSaveState();
    void AfterLoadState();

    // Every object of the open GUI packs under the IDs scripts use.
    CRegistry& GetControlRegistry() { return m_controlRegistry; }
    CCursorMan& GetCursorMan() { return m_cursorMan; }
    // The object under the mouse, and the input control that gets the keys.
    CGameObject* GetHovered() const { return m_hovered; }
    CGameObject* GetFocused() const { return m_focused; }

private:
    CRegistry m_controlRegistry;
    CCursorMan m_cursorMan;
    CGameObject* m_hovered = nullptr;
    CGameObject* m_focused = nullptr;
};

extern CGUIMan* g_pGUIMan;
