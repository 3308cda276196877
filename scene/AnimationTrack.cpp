/*
 * Keeps one entry of a composite lane current and drives it. SetTime clamps the time to the track
 * length, and FindEntry picks the entry. SwitchTo then moves the hooks from the old entry's
 * animation to the new one, and the progress becomes the time relative to the entry's offset. The
 * track does not own its entries: Withdraw and Clear only drop pointers. m_active and m_playing
 * decide whether a switch calls Activate/Deactivate and OnStart/OnStop.
 */
#include "scene/AnimationTrack.h"

#include <algorithm>
#include <cmath>

#include "core/Utils.h"
#include "scene/CAnimation.h"

void AnimationTrack::Withdraw(const CAnimation* animation)
{
    if (m_current != nullptr && m_current->animation == animation)
        m_current = nullptr;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                        [animation](const AnimationTrackEntry* entry) { return entry->animation == animation; }),
        m_entries.end());
}

void AnimationTrack::Clear()
{
    m_current = nullptr;
    m_entries.clear();
}

AnimationTrackEntry* AnimationTrack::FindEntry(float t) const
{
    for (AnimationTrackEntry* entry : m_entries) {
        // Spans are closed at both ends, so where one entry ends and another starts, the one added
        // first wins. With entries at offset 0 (duration 2) and offset 2, t = 2 picks the first.
        if (entry->offset <= t && t <= entry->offset + entry->animation->GetDuration())
            return entry;
    }
    AnimationTrackEntry* latest = nullptr;
    float latestOffset = -1.0f;
    for (AnimationTrackEntry* entry : m_entries) {
        // With a looping entry at 0 (duration 1) and another at 3, t = 2 lies in no span. The
        // latest earlier start is 0, so that looping entry stays current. The strict comparison
        // keeps an entry starting exactly at t out, and the -1 start lets offset 0 count.
        if (entry->offset < t && entry->offset > latestOffset) {
            latest = entry;
            latestOffset = entry->offset;
        }
    }
    return latest != nullptr && latest->animation->IsLooping() ? latest : nullptr;
}

bool AnimationTrack::Holds(const AnimationTrackEntry* entry) const
{
    return std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end();
}

void AnimationTrack::SwitchTo(AnimationTrackEntry* entry)
{
    if (entry == m_current)
        return;
    if (m_active && m_current != nullptr) {
        const AnimationTrackEntry* leaving = m_current;
        CAnimation* resting = m_current->animation;
        const float duration = resting->GetDuration();
        // Left past its midpoint it stays at its end, else it goes back to
        // its start.
        resting->SetProgress(m_current->offset + duration * 0.5f < m_time ? duration : 0.0f);
        if (m_playing)
            resting->OnStop();
        // The stop handler may have taken the animation out of the
        // composite; then it is gone and has nothing left to deactivate.
        if (m_current == leaving)
            resting->Deactivate();
    }
    // A hook run above may have withdrawn the entry, so a pointer no longer on the track counts as
    // none.
    if (entry != nullptr && !Holds(entry))
        entry = nullptr;
    m_current = entry;
    if (m_active && entry != nullptr) {
        entry->animation->Activate();
        // OnStart runs only if the Activate call left this entry current.
        if (m_playing && m_current == entry)
            entry->animation->OnStart();
    }
}

void AnimationTrack::SetTime(float t)
{
    m_time = Clamp(t, 0.0f, m_length);
    SwitchTo(FindEntry(m_time));
    if (m_current == nullptr)
        return;
    CAnimation* animation = m_current->animation;
    const float local = m_time - m_current->offset;
    // A looping animation wraps: with duration 2 and offset 1, time 6 gives local time 5 and
    // progress 1.
    animation->SetProgress(animation->IsLooping() ? std::fmod(local, animation->GetDuration()) : local);
}

void AnimationTrack::Restore(bool active, bool playing, float time)
{
    m_active = active;
    m_playing = playing;
    m_time = Clamp(time, 0.0f, m_length);
    // No hook runs and no progress is set, so the chosen entry's animation keeps whatever state it
    // already has.
    m_current = FindEntry(m_time);
}

void AnimationTrack::Start()
{
    // Unlike Activate, Start and Stop do not guard against repeats: a second Start runs OnStart
    // again.
    if (m_current != nullptr)
        m_current->animation->OnStart();
    m_playing = true;
}

void AnimationTrack::Stop()
{
    if (m_current != nullptr)
        m_current->animation->OnStop();
    m_playing = false;
}

void AnimationTrack::Activate()
{
    if (m_active)
        return;
    if (m_current != nullptr)
        m_current->animation->Activate();
    m_active = true;
}

void AnimationTrack::Deactivate()
{
    if (!m_active)
        return;
    if (m_current != nullptr)
        m_current->animation->Deactivate();
    m_active = false;
}
