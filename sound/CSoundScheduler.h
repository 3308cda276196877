#pragma once
#include <list>
#include <map>

#include "core/ISerializable.h"
#include "core/Types.h"

class CSound;

// Stops that are to happen later: after a delay a sound stops at once or
// fades out. Due times are absolute, in seconds of the clock's real time,
// so they keep running while the game is paused and survive a save.
class CSoundScheduler : public ISerializable {
public:
    // A fade time at or below this stops the sound at once.
    static constexpr float MIN_FADE_TIME = 0.0001f;

    CSoundScheduler() = default;
    CSoundScheduler(const CSoundScheduler&) = delete;
    CSoundScheduler& operator=(const CSoundScheduler&) = delete;

    bool Schedule(CSound* sound, float delay, float fadeTime);
    bool Unschedule(CSound* sound);
    bool IsScheduled(CSound* sound) const { return m_index.count(sound) != 0; }
    void Clear();
    void Update();
    size_t GetCount() const { return m_entries.size(); }

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

private:
    struct Entry {
        CSound* sound;
        float dueTime;
        float fadeTime;
    };
    using EntryList = std::list<Entry>;

    bool Append(CSound* sound, float dueTime, float fadeTime);

    EntryList m_entries;
    std::map<CSound*, EntryList::iterator> m_index;
};
