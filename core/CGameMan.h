#pragma once
#include <vector>

#include "core/CSingleton.h"
#include "core/IInputHandler.h"
#include "core/Types.h"

// Joins the GUI and the level into one input chain (GUI first) and one
// sequence of frame phases.
class CGameMan : public CSingleton, public IInputHandler {
public:
    CGameMan();
    ~CGameMan() override;

    bool OnClick(u32 button) override;
    bool OnMouseDown(u32 button) override;
    bool OnMouseUp(u32 button) override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    bool OnKeyDown(u32 key) override;
    bool OnKeyUp(u32 key) override;
    bool OnChar(char16_t unit) override;

    void PreUpdate();
    void Update();
    void PostUpdate();
    void Render();

    void SetInputEnabled(bool enabled) { m_inputEnabled = enabled; }
    bool IsInputEnabled() const { return m_inputEnabled; }
    void RequestResourceSweep() { m_sweepRequested = true; }
    bool IsResourceSweepRequested() const { return m_sweepRequested; }

private:
    template <typename Event>
    bool Route(Event event);

    std::vector<IInputHandler*> m_handlers;
    // Where the pointer was at the last pick; none before the first.
    bool m_picked = false;
    i32 m_pickX = 0;
    i32 m_pickY = 0;
    bool m_inputEnabled = true;
    bool m_sweepRequested = false;
};

extern CGameMan* g_pGameMan;
