#pragma once
#include <string>

#include "core/CSingleton.h"
#include "core/IInputHandler.h"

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
};

extern CLevelMan* g_pLevelMan;
