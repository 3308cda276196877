/*
 * Holds the animations of one game object or one composite in a dictionary keyed by the hash of
 * each animation's name, so each hash maps to at most one animation. Add makes a taken name unique
 * and gives the animation the owning composite. Remove and Clear take animations out of the
 * dictionary before destroying them, and tell the composite first. LoadXml and Load both empty the
 * set, then build each animation from its XML tag or from the type id stored before its record.
 */
#include "scene/CAnimationSet.h"

#include <algorithm>
#include <tinyxml.h>

#include "core/CStream.h"
#include "core/Panic.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "scene/AnimationFactory.h"
#include "scene/AnimationTrack.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationKey.h"
#include "scene/CAnimationVisitor.h"
#include "scene/CCompositeAnimation.h"
#include "scene/CFrameSequenceAnimation.h"
#include "scene/CPropertyAnimation.h"
#include "scene/RecordDepthGuard.h"

namespace {

// What an animation spreads over its duration, as a line names it ("whose
// keys go to 1 s"), or "" when nothing of it takes time: no key past 0 s,
// one frame, no part that starts or lasts past 0 s.
std::string WhatTakesTime(const CAnimation& animation)
{
    const u32 mask = animation.GetClassMask();
    if ((mask & AnimationClass::Property) != 0) {
        const auto& keys = static_cast<const CPropertyAnimation&>(animation).GetKeys();
        // Only the last key counts: keys ending at 1.5 give "whose keys go to 1.5 s".
        if (!keys.empty() && keys.back()->GetTime() > 0.0f)
            return Format("whose keys go to %g s", static_cast<double>(keys.back()->GetTime()));
    } else if ((mask & AnimationClass::FrameSequence) != 0) {
        const size_t frames = static_cast<const CFrameSequenceAnimation&>(animation).GetFrames().size();
        if (frames > 1)
            return Format("whose %zu frames are spread over it", frames);
    } else if ((mask & AnimationClass::Composite) != 0) {
        float end = 0.0f;
        for (const auto& entry : static_cast<const CCompositeAnimation&>(animation).GetEntries())
            end = std::max(end, entry->offset + std::max(entry->animation->GetDuration(), 0.0f));
        if (end > 0.0f)
            return Format("whose parts go to %g s", static_cast<double>(end));
    }
    return std::string();
}

// An animation plays for its duration: without one (0), or with one of 0 or
// less, it stays at its start however far its keys, frames or parts go. A
// duration that is not a number plays on.
void ReportNoDuration(const TiXmlElement* element, const CAnimation& animation)
{
    // The test is written as a negation so that a NaN duration, for which every comparison is
    // false, returns here along with every positive duration.
    if (!(animation.GetDuration() <= 0.0f))
        return;
    const std::string spread = WhatTakesTime(animation);
    if (spread.empty())
        return;
    const char* given = element->Attribute("duration");
    // A missing attribute and one given as 0 or less are worded differently, for example duration
    // "-1" of the element.
    const std::string what = given == nullptr
        ? XmlElementWithName(element) + " without duration"
        : "duration \"" + std::string(given) + "\" of " + XmlElementWithName(element);
    ReportMistake(XmlPlace(element), what + ", " + spread + ": an animation plays for its duration",
        "it stays at its start");
}

} // namespace

CAnimationSet::CAnimationSet(CGameObject* ownerObject, CCompositeAnimation* ownerComposite)
    : m_ownerObject(ownerObject),
      m_ownerComposite(ownerComposite)
{
}

CAnimationSet::~CAnimationSet()
{
    Clear();
}

std::string CAnimationSet::ValidateName(const std::string& name) const
{
    if (m_animations.count(NameHash(name)) == 0)
        return name;
    // Tries name_0 up to name_9999: with "walk" and "walk_0" taken, "walk_1" comes back. Names are
    // compared by hash, so a different name with the same hash also counts as taken.
    for (int i = 0; i < 10000; ++i) {
        std::string candidate = Format("%s_%i", name.c_str(), i);
        if (m_animations.count(NameHash(candidate)) == 0)
            return candidate;
    }
    Panic("Error validating name");
    return "";
}

CAnimation* CAnimationSet::Add(std::unique_ptr<CAnimation> animation)
{
    if (animation == nullptr)
        return nullptr;
    // The name is settled before the key is taken, so the animation is stored under the hash of
    // the name it ends up with.
    const std::string unique = ValidateName(animation->GetAnimationName());
    if (unique != animation->GetAnimationName())
        animation->SetAnimationName(unique);
    const u32 key = NameHash(unique);
    // Reached when the name is still taken after ValidateName; the unique pointer then destroys
    // the animation on return.
    if (m_animations.count(key) != 0) {
        Panic("Anim dict error");
        return nullptr;
    }
    animation->SetOwnerComposite(m_ownerComposite);
    // The set keeps ownership, and the caller gets a raw pointer that lasts until Remove or Clear.
    CAnimation* stored = animation.get();
    m_animations[key] = std::move(animation);
    return stored;
}

bool CAnimationSet::Remove(const std::string& name)
{
    const auto found = m_animations.find(NameHash(name));
    if (found == m_animations.end())
        return false;
    // The entry leaves the dictionary before the composite is told and before the animation is
    // deactivated and deleted, so nothing that runs meanwhile finds it by name. True tells the
    // caller that the animation is gone.
    std::unique_ptr<CAnimation> animation = std::move(found->second);
    m_animations.erase(found);
    if (m_ownerComposite != nullptr)
        m_ownerComposite->WithdrawAnimation(animation.get());
    animation->MakeInactive();
    animation.reset();
    return true;
}

CAnimation* CAnimationSet::Find(const std::string& name) const
{
    const auto found = m_animations.find(NameHash(name));
    return found != m_animations.end() ? found->second.get() : nullptr;
}

void CAnimationSet::Clear()
{
    // The owning composite drops its tracks before any animation is deleted.
    if (m_ownerComposite != nullptr)
        m_ownerComposite->ClearTracks();
    // The dictionary is emptied first, so that nothing the animations do
    // while they are torn down can reach a half-deleted set.
    Map animations;
    animations.swap(m_animations);
    for (auto& entry : animations)
        entry.second.reset();
}

void CAnimationSet::LoadXml(TiXmlElement* element)
{
    // Loading replaces what the set holds; a null element leaves the set empty.
    Clear();
    if (element == nullptr)
        return;
    RecordDepthGuard depth;
    if (depth.TooDeep())
        return;
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        std::unique_ptr<CAnimation> animation = CreateAnimationByTag(m_ownerObject, child->ValueStr());
        if (animation == nullptr) {
            ReportMistake(XmlPlace(child), "unknown animation <" + child->ValueStr() + ">", "skipped");
            continue;
        }
        animation->LoadXml(child);
        // Checked after LoadXml, once the duration and the keys, frames or parts have been read.
        ReportNoDuration(child, *animation);
        // Copied before Add, because Add may rename the animation.
        const std::string name = animation->GetAnimationName();
        CAnimation* added = Add(std::move(animation));
        // A second of one name is kept under a name of its own, which no
        // script asks for.
        if (added != nullptr && added->GetAnimationName() != name)
            ReportMistake(XmlPlace(child), "second animation named \"" + name + "\"",
                "kept as \"" + added->GetAnimationName() + "\"");
    }
}

void CAnimationSet::AcceptAll(CAnimationVisitor& visitor)
{
    for (auto& entry : m_animations)
        entry.second->Accept(visitor);
}

bool CAnimationSet::Save(CStream* stream)
{
    const u32 count = static_cast<u32>(m_animations.size());
    if (stream == nullptr || !stream->WriteValue(count))
        return false;
    for (auto& entry : m_animations) {
        const u32 typeId = entry.second->GetTypeId();
        // The type id goes first so that Load can build the right kind before its record is read.
        if (!stream->WriteValue(typeId) || !entry.second->Serialize(stream))
            return false;
    }
    return true;
}

bool CAnimationSet::Load(CStream* stream)
{
    Clear();
    RecordDepthGuard depth;
    u32 count = 0;
    if (depth.TooDeep() || stream == nullptr || !stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 typeId = 0;
        if (!stream->ReadValue(typeId))
            return false;
        std::unique_ptr<CAnimation> animation = CreateAnimationByTypeId(m_ownerObject, static_cast<int>(typeId));
        // Any failure stops the load and leaves the animations read so far in the set.
        if (animation == nullptr || !animation->Deserialize(stream))
            return false;
        Add(std::move(animation));
    }
    return true;
}
