#include "scene/CAnimationMan.h"

#include <string>
#include <tinyxml.h>

#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "core/CStream.h"
#include "core/Panic.h"
#include "core/ParseXmlDocument.h"
#include "core/Utils.h"
#include "scene/CAnimationSet.h"
#include "scene/CCompositeAnimation.h"
#include "scene/CGameObject.h"

CAnimationMan* g_pAnimationMan = nullptr;

CAnimationMan::CAnimationMan() : m_globalSet(std::make_unique<CAnimationSet>(nullptr, nullptr))
{
    m_registry.SetListener(this);
}

CAnimationMan::~CAnimationMan()
{
    m_globalSet.reset();
    m_autoRelease.clear();
    // Animations still registered must not report to a manager that is gone.
    m_registry.Clear();
    m_registry.SetListener(nullptr);
}

bool CAnimationMan::Init()
{
    m_initialised = false;
    std::unique_ptr<CMemoryStream> stream(
        g_pStore != nullptr ? g_pStore->OpenStream("Animations/Animations.xml") : nullptr);
    if (stream == nullptr) {
        Panic("Animations.xml not found");
        return false;
    }
    TiXmlDocument document;
    const bool parsed = ParseXmlDocument(document, stream->GetBuffer(), stream->GetSize(), "Animations/Animations.xml");
    stream.reset();
    // Start-up ends when this fails, so the author is told which file to mend.
    if (!parsed) {
        Panic("Error parsing Animations/Animations.xml");
        return false;
    }
    TiXmlElement* root = document.RootElement();
    TiXmlElement* animations = root != nullptr ? root->FirstChildElement("ANIMATIONS") : nullptr;
    if (animations == nullptr) {
        Panic("No ANIMATIONS in Animations/Animations.xml");
        return false;
    }
    m_globalSet->LoadXml(animations);
    m_initialised = true;
    return true;
}

void CAnimationMan::OnAdd(CRegistry* /*registry*/, CRegistryObject* object)
{
    if (auto* animation = dynamic_cast<CAnimation*>(object))
        animation->SetListener(this);
}

void CAnimationMan::OnRemove(CRegistry* /*registry*/, CRegistryObject* object)
{
    if (auto* animation = dynamic_cast<CAnimation*>(object))
        animation->SetListener(nullptr);
}

void CAnimationMan::OnAttachAll(CRegistry* /*registry*/, const std::vector<CRegistryObject*>& objects)
{
    for (CRegistryObject* object : objects) {
        if (auto* animation = dynamic_cast<CAnimation*>(object))
            animation->SetListener(this);
    }
}

void CAnimationMan::OnClear(CRegistry* /*registry*/, const std::vector<CRegistryObject*>& objects)
{
    for (CRegistryObject* object : objects) {
        auto* animation = dynamic_cast<CAnimation*>(object);
        if (animation == nullptr)
            continue;
        animation->SetListener(nullptr);
        // Without a listener the animation can no longer tell us when it
        // goes, so it must not stay on the auto-release list.
        m_autoRelease.remove(animation);
    }
}

void CAnimationMan::OnAnimationDeInit(CAnimation* animation)
{
    if (animation == nullptr)
        return;
    animation->MakeInactive();
    m_autoRelease.remove(animation);
    m_registry.Delete(animation);
}

void CAnimationMan::AddAutoRelease(CAnimation* animation)
{
    if (animation == nullptr)
        return;
    if (animation->GetId() == -1) {
        Panic("Animation ID error");
        return;
    }
    animation->SetListener(this);
    m_autoRelease.push_back(animation);
}

void CAnimationMan::ReleaseFinished()
{
    for (auto it = m_autoRelease.begin(); it != m_autoRelease.end();) {
        CAnimation* animation = *it;
        if (animation->IsPlaying()) {
            ++it;
            continue;
        }
        it = m_autoRelease.erase(it);
        // Removing the animation deletes it; its de-initialisation then
        // takes every further entry of it off this list. The next entry
        // may be one of those, so the walk starts over from the front,
        // which holds only playing animations by now.
        bool deleted = false;
        if (CCompositeAnimation* composite = animation->GetOwnerComposite()) {
            if (composite->GetInnerSet().Find(animation->GetAnimationName()) == animation)
                deleted = composite->GetInnerSet().Remove(animation->GetAnimationName());
            else
                Panic("Error autorelease animation");
        } else if (animation->GetTarget() != nullptr
            && animation->GetTarget()->GetAnimationSet().Find(animation->GetAnimationName()) == animation) {
            deleted = animation->GetTarget()->GetAnimationSet().Remove(animation->GetAnimationName());
        } else {
            Panic("Error autorelease animation");
        }
        if (deleted)
            it = m_autoRelease.begin();
    }
}

bool CAnimationMan::Save(CStream* stream)
{
    return SaveAnimationIds(stream, m_autoRelease);
}

bool CAnimationMan::Load(CStream* stream)
{
    m_autoRelease.clear();
    return LoadAnimationIds(stream, &m_registry, [this](CAnimation* animation) {
        AddAutoRelease(animation);
        return true;
    });
}
