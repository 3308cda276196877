#pragma once
#include <memory>

#include "core/CSingleton.h"
#include "render/CGameWindow.h"

// Owns the game window and the drawing device.
class CRenderer : public CSingleton {
public:
    CRenderer();
    ~CRenderer() override;

    bool Init() override;

    // True when the device can draw this frame.
    bool CheckDevice();
    void ClearFrame();
    void BeginScene();
    void EndScene();
    void Present();

    void SetFullscreen(bool fullscreen);
    void SetResolution(u32 width, u32 height);
    // The maximise command: switch to full screen and keep the choice in
    // the current profile's settings.
    void OnMaximize();

    CGameWindow* GetWindow() { return m_window.get(); }
    bool IsFullscreen() const { return m_fullscreen; }

private:
    std::unique_ptr<CGameWindow> m_window;
    bool m_fullscreen = false;
};

extern CRenderer* g_pRenderer;
