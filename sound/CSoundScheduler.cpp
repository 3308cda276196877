/*
 * Keeps stops that are due later, at most one per sound, in an insertion-ordered list with a map
 * from each sound to its list position so that removal needs no search. The manager's per-frame
 * Update drops entries whose sound has stopped and carries out due ones as a stop or a fade-out.
 * Save writes sound IDs with absolute due times; Load turns them back into sounds through the
 * manager's registry, so those sounds must be registered first.
 */
#include "sound/CSoundScheduler.h"

#include <vector>

#include "core/CStream.h"
#include "sound/CSound.h"
#include "sound/CSoundMan.h"
#include "sound/SoundClock.h"

bool CSoundScheduler::Append(CSound* sound, float dueTime, float fadeTime)
{
    // A second schedule for the same sound is refused, and the existing entry keeps its due time.
    if (m_index.count(sound) != 0)
        return false;
    m_entries.push_back({sound, dueTime, fadeTime});
    // List iterators stay valid while other entries are erased, so the index can hold them.
    m_index[sound] = std::prev(m_entries.end());
    return true;
}

bool CSoundScheduler::Schedule(CSound* sound, float delay, float fadeTime)
{
    // For example, a clock at 12.0 s and a delay of 3 give a due time of 15.0 s.
    return Append(sound, SoundRealTime() + delay, fadeTime);
}

bool CSoundScheduler::Unschedule(CSound* sound)
{
    auto found = m_index.find(sound);
    if (found == m_index.end())
        return false;
    m_entries.erase(found->second);
    m_index.erase(found);
    return true;
}

void CSoundScheduler::Clear()
{
    m_entries.clear();
    m_index.clear();
}

void CSoundScheduler::Update()
{
    // A stop or a fade-out below can change the scheduler (the manager
    // forgets a sound that a stop deletes), so the due entries are taken
    // out first and carried out afterwards, in their order.
    std::vector<Entry> due;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const float now = SoundRealTime();
        Entry entry = *it;
        // A sound that stopped by other means is dropped without being stopped again.
        if (!entry.sound->IsPlaying()) {
            m_index.erase(entry.sound);
            it = m_entries.erase(it);
        } else if (entry.dueTime <= now) {
            m_index.erase(entry.sound);
            it = m_entries.erase(it);
            due.push_back(entry);
        } else {
            ++it;
        }
    }
    for (const Entry& entry : due) {
        if (g_pSoundMan == nullptr)
            break;
        // A fade time of 0 stops at once; 0.5 fades out over half a second.
        if (static_cast<double>(entry.fadeTime) <= static_cast<double>(MIN_FADE_TIME))
            g_pSoundMan->Stop(entry.sound);
        else
            g_pSoundMan->FadeOut(entry.sound, entry.fadeTime);
    }
}

bool CSoundScheduler::Save(CStream* stream)
{
    if (!stream->WriteValue(static_cast<u32>(m_entries.size())))
        return false;
    for (const Entry& entry : m_entries) {
        const u32 id = static_cast<u32>(entry.sound->GetId());
        if (!stream->WriteValue(id) || !stream->WriteValue(entry.dueTime) || !stream->WriteValue(entry.fadeTime))
            return false;
    }
    return true;
}

bool CSoundScheduler::Load(CStream* stream)
{
    // Earlier entries are gone even when reading fails partway; those read so far stay.
    Clear();
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 id = 0;
        float dueTime = 0.0f;
        float fadeTime = 0.0f;
        if (!stream->ReadValue(id))
            return false;
        CSound* sound = g_pSoundMan != nullptr ? g_pSoundMan->GetSound(id) : nullptr;
        if (sound == nullptr)
            return false;
        if (!stream->ReadValue(dueTime) || !stream->ReadValue(fadeTime))
            return false;
        // A damaged record may name one sound twice.
        if (!Append(sound, dueTime, fadeTime))
            return false;
    }
    return true;
}
