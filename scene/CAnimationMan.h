#pragma once
#include <list>
#include <memory>
#include <vector>

#include "core/CRegistry.h"
#include "core/CSingleton.h"
#include "core/IRegistryListener.h"
#include "core/ISerializable.h"
#include "scene/CAnimation.h"

class CAnimationSet;

// The animation registry (the IDs scripts and saved games use), the global
// templates from "Animations/Animations.xml", and the auto-release list:
// animations deleted by the manager once they no longer play.
//
// Saved part: u32 count, then the registry ID of each auto-release animation.
class CAnimationMan : public CSingleton, public IRegistryListener, public IAnimationListener, public ISerializable {
public:
    CAnimationMan();
    ~CAnimationMan() override;

    CAnimationMan(const CAnimationMan&) = delete;
    CAnimationMan& operator=(const CAnimationMan&) = delete;

    // Loads the template file; false when it is absent or malformed.
    bool Init() override;

    void OnAdd(CRegistry* registry, CRegistryObject* object) override;
    void OnRemove(CRegistry* registry, CRegistryObject* object) override;
    void OnAttachAll(CRegistry* registry, const std::vector<CRegistryObject*>& objects) override;
    void OnClear(CRegistry* registry, const std::vector<CRegistryObject*>& objects) override;
    void OnAnimationDeInit(CAnimation* animation) override;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    void AddAutoRelease(CAnimation* animation);
    // Deletes every auto-release animation that is no longer playing.
    void ReleaseFinished();

    CRegistry& GetRegistry() { return m_registry; }
    CAnimationSet& GetGlobalSet() { return *m_globalSet; }
    const std::list<CAnimation*>& GetAutoRelease() const { return m_autoRelease; }

private:
    CRegistry m_registry;
    std::list<CAnimation*> m_autoRelease;
    std::unique_ptr<CAnimationSet> m_globalSet;
};

extern CAnimationMan* g_pAnimationMan;
