/*
 * Builds the engine's managers in a fixed order through CreateSingleton, which records one
 * teardown entry per manager, and destroys them in reverse when the registry goes away.
 */
#include "core/CSingletonRegistry.h"

#include "core/CConfigMan.h"
#include "core/CGameMan.h"
#include "core/CInput.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
// Included from a higher floor: the registry creates and deletes every manager in their fixed order.
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "game/CProfileMan.h"
#include "game/CSaveMan.h"
#include "gui/CGUIMan.h"
#include "render/CFontMan.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CRenderer.h"
#include "render/CSoundDataMan.h"
#include "render/CTextMan.h"
#include "render/CTextureMan.h"
#include "scene/CAnimationMan.h"
#include "sound/CSoundMan.h"

CSingletonRegistry::CSingletonRegistry()
{
    // Order matters: a manager's Init may read managers created before it, as CStore::Init reads
    // g_pConfigMan, which is therefore created first.
    CreateSingleton(g_pConfigMan);
    CreateSingleton(g_pTimeMan);
    CreateSingleton(g_pStore);
    CreateSingleton(g_pProfileMan);
    CreateSingleton(g_pRenderer);
    CreateSingleton(g_pInput);
    CreateSingleton(g_pTextureMan);
    CreateSingleton(g_pFontMan);
    CreateSingleton(g_pMagicParticleSystemMan);
    CreateSingleton(g_pSoundDataMan);
    CreateSingleton(g_pAnimationMan);
    CreateSingleton(g_pSoundMan);
    CreateSingleton(g_pTextMan);
    CreateSingleton(g_pLuaMan);
    CreateSingleton(g_pGUIMan);
    CreateSingleton(g_pLevelMan);
    CreateSingleton(g_pGameMan);
    CreateSingleton(g_pSaveMan);
}

CSingletonRegistry::CSingletonRegistry(const std::function<void(CSingletonRegistry&)>& creators)
{
    creators(*this);
}

CSingletonRegistry::~CSingletonRegistry()
{
    // Reverse order deletes each manager before the ones created ahead of it; each entry deletes
    // through the global it captured and nulls that global.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        (*entry)();
    m_entries.clear();
}
