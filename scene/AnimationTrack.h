#pragma once
#include <vector>

class CAnimation;

// One inner animation of a composite and where it starts on the
// composite's time line (seconds).
struct AnimationTrackEntry {
    CAnimation* animation = nullptr;
    float offset = 0.0f;
};

// A lane of a composite animation: the entries that drive the same thing,
// of which at most one is current at a time. The composite's progress sets
// the track's time, which chooses the current entry and sets its
// animation's progress; the track calls the animations' start, stop,
// activation and deactivation hooks itself.
class AnimationTrack {
public:
    explicit AnimationTrack(float length) : m_length(length) {}

    void AddEntry(AnimationTrackEntry* entry) { m_entries.push_back(entry); }
    // Takes the animation's entries off the track; a current one simply
    // stops being current, without any hook.
    void Withdraw(const CAnimation* animation);
    void Clear();

    void SetTime(float t);
    // The entry that holds the time: the first whose span contains it, else
    // the latest-starting earlier one when its animation loops; else none.
    AnimationTrackEntry* FindEntry(float t) const;
    void SwitchTo(AnimationTrackEntry* entry);
    bool Holds(const AnimationTrackEntry* entry) const;
    // Sets the state directly, without hooks or progress (after a load).
    void Restore(bool active, bool playing, float time);

    void Start();
    void Stop();
    void Activate();
    void Deactivate();

    void SetLength(float length) { m_length = length; }
    float GetLength() const { return m_length; }
    float GetTime() const { return m_time; }
    bool IsPlaying() const { return m_playing; }
    bool IsActive() const { return m_active; }
    AnimationTrackEntry* GetCurrent() const { return m_current; }
    const std::vector<AnimationTrackEntry*>& GetEntries() const { return m_entries; }

private:
    float m_length = 0.0f;
    float m_time = 0.0f;
    bool m_playing = false;
    bool m_active = false;
    AnimationTrackEntry* m_current = nullptr;
    std::vector<AnimationTrackEntry*> m_entries;
};
