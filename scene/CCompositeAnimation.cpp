/*
 * Inner animations live in an owned set; each placement of one of them is an entry (animation plus
 * offset) owned by m_entries, and the tracks owned by m_tracks play those entries. AddEntry picks
 * a track by the kind of animation and records it in m_simpleTracks or m_otherTracks, so later
 * entries of the same animation join the same track. The composite's own hooks for progress,
 * duration, start, stop and activation are forwarded to every track. Loading from XML, copying and
 * reading a record each clear the tracks and the inner set before rebuilding them through
 * AddEntry.
 */
#include "scene/CCompositeAnimation.h"

#include <algorithm>
#include <tinyxml.h>

#include "core/CStream.h"
#include "core/Panic.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimationSet.h"
#include "scene/CAnimationVisitor.h"

CCompositeAnimation::CCompositeAnimation(CGameObject* target, const std::string& name)
    : CAnimation(target, name),
      m_inner(std::make_unique<CAnimationSet>(target, this))
{
    SetType(AnimationTypeComposite, AnimationClass::Composite);
}

CCompositeAnimation::~CCompositeAnimation()
{
    DoDeInit();
    // Tracks are cleared before the inner set is destroyed, so no track still refers to an inner
    // animation at the moment it is deleted.
    ClearTracks();
    m_inner.reset();
    m_properties.Clear();
}

const std::string& CCompositeAnimation::GetTypeName() const
{
    return AnimationTypeName::Composite;
}

// ------------------------------------------------------------------ tracks

std::vector<AnimationTrack*> CCompositeAnimation::TrackSnapshot() const
{
    std::vector<AnimationTrack*> tracks;
    for (const auto& track : m_tracks)
        tracks.push_back(track.get());
    return tracks;
}

bool CCompositeAnimation::HasTrack(const AnimationTrack* track) const
{
    return std::any_of(m_tracks.begin(), m_tracks.end(), [track](const auto& own) { return own.get() == track; });
}

AnimationTrack* CCompositeAnimation::CreateTrack()
{
    // A new track takes the composite's duration and current progress, and is activated at once
    // when the composite is active, so it joins play in step.
    m_tracks.push_back(std::make_unique<AnimationTrack>(GetDuration()));
    AnimationTrack* track = m_tracks.back().get();
    track->SetTime(GetProgress());
    if (m_active)
        track->Activate();
    return track;
}

AnimationTrack* CCompositeAnimation::FindSimpleTrack(CAnimation* animation)
{
    // An animation that has already been placed keeps its track.
    const auto known = m_simpleTracks.find(animation);
    if (known != m_simpleTracks.end())
        return known->second;
    for (const auto& track : m_tracks) {
        // Tracks are tried in order: the first one that is empty, or whose first entry is a simple
        // animation that IsSame matches, is used.
        if (track->GetEntries().empty())
            return track.get();
        CAnimation* first = track->GetEntries().front()->animation;
        if ((first->GetClassMask() & AnimationClass::Simple) != 0 && first->IsSame(animation))
            return track.get();
    }
    return nullptr;
}

void CCompositeAnimation::AddEntry(std::unique_ptr<AnimationTrackEntry> entry)
{
    if (entry == nullptr || entry->animation == nullptr)
        return;
    CAnimation* animation = entry->animation;
    AnimationTrack* track = nullptr;
    // Simple animations share a track by what they drive; any other animation gets one track of
    // its own, which is shared only by further entries of that same animation.
    if ((animation->GetClassMask() & AnimationClass::Simple) != 0) {
        track = FindSimpleTrack(animation);
        if (track == nullptr)
            track = CreateTrack();
        m_simpleTracks[animation] = track;
    } else {
        const auto known = m_otherTracks.find(animation);
        track = known != m_otherTracks.end() ? known->second : CreateTrack();
        m_otherTracks[animation] = track;
    }
    // The track receives a raw pointer, while the entry stays owned by m_entries, so the entry
    // must stay there for as long as it sits on the track.
    track->AddEntry(entry.get());
    m_entries.push_back(std::move(entry));
}

void CCompositeAnimation::AddEntry(CAnimation* animation, float offset)
{
    auto entry = std::make_unique<AnimationTrackEntry>();
    entry->animation = animation;
    entry->offset = offset;
    AddEntry(std::move(entry));
}

void CCompositeAnimation::ClearTracks()
{
    // Tracks are deactivated only while the composite is active, which balances the activation
    // given in CreateTrack and Activate.
    if (m_active) {
        for (AnimationTrack* track : TrackSnapshot())
            if (HasTrack(track))
                track->Deactivate();
    }
    std::vector<std::unique_ptr<AnimationTrack>> tracks;
    // m_tracks is emptied before the tracks are cleared, so anything reached during Clear finds
    // the composite without tracks.
    tracks.swap(m_tracks);
    for (auto& track : tracks)
        track->Clear();
    m_simpleTracks.clear();
    m_otherTracks.clear();
    m_entries.clear();
}

void CCompositeAnimation::WithdrawAnimation(CAnimation* animation)
{
    for (const auto& track : m_tracks)
        track->Withdraw(animation);
    m_simpleTracks.erase(animation);
    m_otherTracks.erase(animation);
    // Entries of the animation are deleted only after every track has let go of them.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                        [animation](const auto& entry) { return entry->animation == animation; }),
        m_entries.end());
}

// --------------------------------------------------------------- overrides

void CCompositeAnimation::OnPropertyChanged(CProperty* /*property*/)
{
    const float progress = GetProgress();
    // Each track takes the composite's progress; the snapshot combined with HasTrack skips any
    // track that a hook removed during the walk.
    for (AnimationTrack* track : TrackSnapshot())
        if (HasTrack(track))
            track->SetTime(progress);
}

void CCompositeAnimation::OnDurationChanged(CProperty* /*property*/)
{
    for (const auto& track : m_tracks)
        track->SetLength(GetDuration());
}

void CCompositeAnimation::OnStart()
{
    CAnimation::OnStart();
    for (AnimationTrack* track : TrackSnapshot())
        if (HasTrack(track))
            track->Start();
}

void CCompositeAnimation::OnStop()
{
    CAnimation::OnStop();
    for (AnimationTrack* track : TrackSnapshot())
        if (HasTrack(track))
            track->Stop();
}

void CCompositeAnimation::Activate()
{
    CAnimation::Activate();
    for (AnimationTrack* track : TrackSnapshot())
        if (HasTrack(track))
            track->Activate();
}

void CCompositeAnimation::Deactivate()
{
    // The tracks are deactivated before the base, in the reverse of Activate's order.
    for (AnimationTrack* track : TrackSnapshot())
        if (HasTrack(track))
            track->Deactivate();
    CAnimation::Deactivate();
}

bool CCompositeAnimation::IsSame(CAnimation* other)
{
    // Only another composite can be the same, and then only when the base test agrees.
    return other != nullptr && (other->GetClassMask() & AnimationClass::Composite) != 0 && CAnimation::IsSame(other);
}

void CCompositeAnimation::Accept(CAnimationVisitor& visitor)
{
    visitor.VisitComposite(this);
    // Inner animations are reached through the set rather than the tracks, so each one is visited
    // once, however many entries it has.
    m_inner->AcceptAll(visitor);
}

// ---------------------------------------------------------- XML and copies

void CCompositeAnimation::LoadXml(TiXmlElement* element)
{
    CAnimation::LoadXml(element);
    // Cleared before the null check, so a null element leaves the composite empty.
    ClearTracks();
    m_inner->Clear();
    if (element == nullptr)
        return;
    // Without its animations or their offsets the composite plays nothing.
    TiXmlElement* internal = element->FirstChildElement("INTERNAL");
    TiXmlElement* animations = internal != nullptr ? internal->FirstChildElement("ANIMATIONS") : nullptr;
    TiXmlElement* offsets = internal != nullptr ? internal->FirstChildElement("ANIM_OFFSETS") : nullptr;
    if (internal == nullptr)
        ReportMistake(XmlPlace(element),
            XmlElementWithName(element) + " without <INTERNAL>, which holds its <ANIMATIONS> and <ANIM_OFFSETS>",
            "nothing animated");
    else if (animations == nullptr || offsets == nullptr)
        ReportMistake(XmlPlace(internal),
            std::string("no <") + (animations == nullptr ? "ANIMATIONS" : "ANIM_OFFSETS") + "> in the <INTERNAL> of "
                + XmlElementWithName(element) + ", which holds " + XmlChildTags(internal),
            "nothing animated");
    // Without ANIMATIONS there is nothing to place; without ANIM_OFFSETS the animations are loaded
    // but placed on no track.
    if (animations == nullptr)
        return;
    m_inner->LoadXml(animations);
    if (offsets == nullptr)
        return;
    for (TiXmlElement* child = offsets->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* name = child->Attribute("animation");
        CAnimation* animation = m_inner->Find(name != nullptr ? name : "");
        if (animation == nullptr) {
            ReportMistake(XmlPlace(child),
                "animation \"" + std::string(name != nullptr ? name : "") + "\" of <" + child->ValueStr()
                    + "> names no animation of the <INTERNAL> of " + XmlElementWithName(element),
                "skipped");
            continue;
        }
        double offset = 0.0;
        // A missing or unreadable offset leaves 0, so that animation starts together with the
        // composite.
        child->QueryDoubleAttribute("offset", &offset);
        AddEntry(animation, static_cast<float>(offset));
    }
}

void CCompositeAnimation::CopyFrom(CAnimation* other)
{
    CAnimation::CopyFrom(other);
    // The base fields are copied in every case; inner animations are copied only from another
    // composite, and never from the composite itself.
    if (other == nullptr || other == this || (other->GetClassMask() & AnimationClass::Composite) == 0)
        return;
    auto* source = static_cast<CCompositeAnimation*>(other);
    ClearTracks();
    m_inner->Clear();
    for (const auto& entry : source->m_inner->GetAnimations()) {
        // Each inner animation is rebuilt from its type name, copied and stored; a type the
        // factory does not make is left out.
        std::unique_ptr<CAnimation> copy = CreateAnimationByTag(m_target, entry.second->GetTypeName());
        if (copy == nullptr)
            continue;
        copy->CopyFrom(entry.second.get());
        m_inner->Add(std::move(copy));
    }
    for (const auto& entry : source->m_entries) {
        // Entries are matched by name in the newly copied set; an entry whose animation is not
        // found there causes a panic and is left out.
        CAnimation* animation = m_inner->Find(entry->animation->GetAnimationName());
        if (animation == nullptr) {
            Panic("animation not exists");
            continue;
        }
        AddEntry(animation, entry->offset);
    }
}

// ----------------------------------------------------------------- records

bool CCompositeAnimation::Save(CStream* stream)
{
    // The order written here must match Load: base record, inner set, track flag, entry count,
    // then a name and an offset for each entry.
    if (!CAnimation::Save(stream) || !m_inner->Serialize(stream) || !stream->WriteValue(m_trackPlaying)
        || !stream->WriteValue(static_cast<u32>(m_entries.size())))
        return false;
    for (const auto& entry : m_entries) {
        if (!stream->WriteString(entry->animation->GetAnimationName()) || !stream->WriteValue(entry->offset))
            return false;
    }
    return true;
}

bool CCompositeAnimation::Load(CStream* stream)
{
    ClearTracks();
    m_inner->Clear();
    u32 count = 0;
    if (!CAnimation::Load(stream) || !m_inner->Deserialize(stream) || !stream->ReadValue(m_trackPlaying)
        || !stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        std::string name;
        float offset = 0.0f;
        if (!stream->ReadString(name) || !stream->ReadValue(offset))
            return false;
        CAnimation* animation = m_inner->Find(name);
        // An entry that names no inner animation fails the whole load, leaving the entries placed
        // so far.
        if (animation == nullptr)
            return false;
        AddEntry(animation, offset);
    }
    // Once every entry has been placed, each track is brought to the loaded activation, playing
    // flag and progress.
    for (const auto& track : m_tracks)
        track->Restore(m_active, m_trackPlaying != 0, GetProgress());
    return true;
}
