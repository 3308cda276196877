#pragma once
#include <string>

#include "core/CRegistry.h"
#include "core/CSingleton.h"
#include "core/IInputHandler.h"

class CGameObject;

// The level manager: the level, its location packs and the current location.
class CLevelMan : public CSingleton, public IInputHandler {
public:
    CLevelMan();
    ~CLevelMan() override;

    bool UpdateHover(bool pickAllowed);
    void Update();
    void PostUpdate();
    void Render();
    bool DrawHint();
    void Clear();
    bool LoadLocationPack(const std::string& name);
    // Finds the location pack registered under the name and makes it current.
    bool MakeLocationPackCurrent(const std::string& name);
    // Loads a level folder; an empty start location means the level's own.
    bool LoadLevelFile(const std::string& folder, const std::string& startLocation);

    // Every scene object of the loaded locations under the IDs scripts use.
    CRegistry& GetObjectRegistry() { return m_objectRegistry; }
    // The front-most scene object under the mouse, or null.
    CGameObject* GetHovered() const { return m_hovered; }

private:
    CRegistry m_objectRegistry;
    CGameObject* m_hovered = nullptr;
};

extern CLevelMan* g_pLevelMan;
