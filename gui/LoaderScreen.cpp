#include "gui/LoaderScreen.h"

#include <algorithm>
#include <tinyxml.h>

#include "core/CStore.h"
#include "game/CGUIPack.h"
#include "gui/CGUIProgressBar.h"
#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

namespace {
std::string AttributeOf(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value != nullptr ? std::string(value) : std::string();
}
} // namespace

LoaderScreen::LoaderScreen() = default;

LoaderScreen::~LoaderScreen()
{
    Release();
}

void LoaderScreen::Release()
{
    m_progressBar = nullptr;
    m_pack.reset();
    m_name.clear();
}

bool LoaderScreen::Load(TiXmlElement* element)
{
    Release();
    if (element == nullptr)
        return false;
    m_name = AttributeOf(element, "name");
    const std::string packName = AttributeOf(element, "guipack");
    const std::string barPath = AttributeOf(element, "progressbar");

    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadGUIPackXml(GUI + "/" + packName) || pack->GetRoot() == nullptr)
        return false;
    m_pack = std::move(pack);

    const size_t slash = barPath.find('/');
    if (slash != std::string::npos) {
        CGameObject* found = m_pack->GetRoot()->FindObjectByPath(barPath.substr(slash + 1));
        if (found != nullptr && found->IsKindOf(ClassMask::ProgressBar))
            m_progressBar = static_cast<CGUIProgressBar*>(found);
    }
    return true;
}

void LoaderScreen::ShowStep(unsigned step, unsigned steps)
{
    if (m_progressBar != nullptr) {
        m_progressBar->GetMinProperty().Set(0.0f);
        m_progressBar->GetMaxProperty().Set(static_cast<float>(std::max(steps, 1u)));
        m_progressBar->GetProgressProperty().Set(static_cast<float>(step));
    }
    if (m_pack == nullptr || m_pack->GetRoot() == nullptr || g_pRenderer == nullptr || !g_pRenderer->CheckDevice())
        return;
    g_pRenderer->ClearFrame();
    const bool scene = g_pRenderer->IsInitialised();
    if (scene)
        g_pRenderer->BeginScene();
    m_pack->GetRoot()->Render();
    if (scene)
        g_pRenderer->EndScene();
    g_pRenderer->Present();
}
