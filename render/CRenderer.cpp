#include "render/CRenderer.h"

#include "core/CConfigMan.h"
#include "core/CSettings.h"
#include "core/Utils.h"

CRenderer* g_pRenderer = nullptr;

namespace {
const char* const kWindowClassName = "Holvik_Corvale";
constexpr i32 kViewWidth = 1024;
constexpr i32 kViewHeight = 768;
} // namespace

CRenderer::CRenderer() = default;
CRenderer::~CRenderer() = default;

bool CRenderer::Init()
{
    m_initialised = true;
    const std::string title = WStringToString(g_pConfigMan->GetTitle(), AnsiCodePage());
    m_window = std::make_unique<CGameWindow>();
    m_window->Create({0, 0, kViewWidth, kViewHeight}, title, kWindowClassName, WindowProc);
    if (m_window->IsCreated()) {
        m_window->SetClientRect({0, 0, kViewWidth, kViewHeight});
        m_window->Show();
    }
    return true;
}

bool CRenderer::CheckDevice()
{
    return true;
}

void CRenderer::ClearFrame() {}
void CRenderer::BeginScene() {}
void CRenderer::EndScene() {}
void CRenderer::Present() {}

void CRenderer::SetFullscreen(bool fullscreen)
{
    m_fullscreen = fullscreen;
}

void CRenderer::SetResolution(u32, u32) {}

void CRenderer::OnMaximize()
{
    SetFullscreen(true);
}
