#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/AnimationTrack.h"
#include "scene/CAnimation.h"

class CAnimationSet;

// Plays inner animations, each from a start offset on the composite's own
// time line. Only the composite is ticked: its progress sets the inner
// animations' progress through their tracks, and the tracks call their
// hooks, so the inner animations' own playing flags stay false. Simple
// inner animations that drive the same thing share a track; every other
// inner animation (a composite) has a track of its own.
//
// Record: the animation record, the inner set's record, u8 track playing,
// u32 entry count, then per entry the inner animation's name (counted
// string) and its offset (float).
class CCompositeAnimation : public CAnimation {
public:
    CCompositeAnimation(CGameObject* target, const std::string& name);
    ~CCompositeAnimation() override;

    const std::string& GetTypeName() const override;
    void OnPropertyChanged(CProperty* property) override;
    void OnDurationChanged(CProperty* property) override;
    void OnStart() override;
    void OnStop() override;
    void Activate() override;
    void Deactivate() override;
    bool IsSame(CAnimation* other) override;
    void LoadXml(TiXmlElement* element) override;
    void Accept(CAnimationVisitor& visitor) override;
    void CopyFrom(CAnimation* other) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // Takes the entry and places it on a track; null does nothing.
    void AddEntry(std::unique_ptr<AnimationTrackEntry> entry);
    void AddEntry(CAnimation* animation, float offset);
    void ClearTracks();
    // The inner animation leaves every entry, track and dictionary; the
    // inner set calls it before the animation is deleted.
    void WithdrawAnimation(CAnimation* animation);

    CAnimationSet& GetInnerSet() { return *m_inner; }
    const std::vector<std::unique_ptr<AnimationTrackEntry>>& GetEntries() const { return m_entries; }
    const std::vector<std::unique_ptr<AnimationTrack>>& GetTracks() const { return m_tracks; }

private:
    AnimationTrack* CreateTrack();
    AnimationTrack* FindSimpleTrack(CAnimation* animation);
    // A snapshot of the tracks, so that hooks that change the composite
    // never disturb a walk.
    std::vector<AnimationTrack*> TrackSnapshot() const;
    bool HasTrack(const AnimationTrack* track) const;

    std::unique_ptr<CAnimationSet> m_inner;
    std::vector<std::unique_ptr<AnimationTrackEntry>> m_entries;
    std::vector<std::unique_ptr<AnimationTrack>> m_tracks;
    std::map<CAnimation*, AnimationTrack*> m_simpleTracks;
    std::map<CAnimation*, AnimationTrack*> m_otherTracks;
    u8 m_trackPlaying = 0;
};
