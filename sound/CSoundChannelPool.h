#pragma once
#include <array>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/Types.h"

class CSoundChannel;

// The fixed set of channels, handed out by priority (0 music, 1 to 4
// sounds; 5 and above count as 4). When none is free, a channel that plays
// out an ended sound is taken first, the one that began playing out
// earliest, whatever its priority; failing that, the oldest channel of the
// least important busy priority, never one more important than the one
// asked for.
class CSoundChannelPool {
public:
    static constexpr u32 PRIORITY_COUNT = 5;

    CSoundChannelPool(i32 count, u32 bufferSize);
    ~CSoundChannelPool();

    CSoundChannelPool(const CSoundChannelPool&) = delete;
    CSoundChannelPool& operator=(const CSoundChannelPool&) = delete;

    bool IsValid() const { return m_ready; }
    CSoundChannel* Allocate(u32 priority);
    bool Free(CSoundChannel* channel);
    // Marks a busy channel as playing out a sound that has ended: it stays
    // busy until freed, but no longer holds its priority. False when the
    // channel is not handed out.
    bool SetPlayingOut(CSoundChannel* channel);
    bool IsPlayingOut(CSoundChannel* channel) const;
    void FreeAll();

    u32 GetBufferSize() const { return m_bufferSize; }
    size_t GetChannelCount() const { return m_channels.size(); }
    size_t GetFreeCount() const { return m_free.size(); }
    size_t GetBusyCount() const { return m_busy.size(); }
    CSoundChannel* GetChannel(size_t index) const { return m_channels[index].get(); }
    bool IsBusy(CSoundChannel* channel) const { return m_busyIndex.count(channel) != 0; }
    // The priority a busy channel was handed out at; -1 when it is free.
    i32 GetBusyPriority(CSoundChannel* channel) const;

private:
    using PriorityList = std::list<CSoundChannel*>;
    struct BusyRecord {
        CSoundChannel* channel;
        u32 priority;
        PriorityList::iterator position; // in its priority's list, or in the playing-out list
        bool playingOut;
    };
    using BusyList = std::list<BusyRecord>;

    u32 m_bufferSize;
    std::vector<std::unique_ptr<CSoundChannel>> m_channels;
    std::set<CSoundChannel*> m_free;
    BusyList m_busy;
    std::map<CSoundChannel*, BusyList::iterator> m_busyIndex;
    std::array<PriorityList, PRIORITY_COUNT> m_byPriority;
    // Busy channels that play out an ended sound, in the order they began.
    PriorityList m_playingOut;
    bool m_ready = false;
};
