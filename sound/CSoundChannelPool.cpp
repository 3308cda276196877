/*
 * Owns each channel in m_channels and keeps every channel either in the free set or as a busy
 * record. A busy record sits in m_busy, is found by channel through m_busyIndex, and holds an
 * iterator to the channel's place in its priority's list or in the playing-out list. Allocate
 * takes from the free set and, when that is empty, makes room through Free. Free and SetPlayingOut
 * move a channel between lists by that stored iterator, so every list change must go through them
 * to keep the iterators valid.
 */
#include "sound/CSoundChannelPool.h"

#include "core/Panic.h"
#include "sound/CSoundChannel.h"

// A channel whose Init fails ends the loop, so the pool keeps only the channels made before it: a
// count of 32 whose 10th channel fails gives 9 channels.
CSoundChannelPool::CSoundChannelPool(i32 count, u32 bufferSize) : m_bufferSize(bufferSize)
{
    for (i32 i = 0; i < count; ++i) {
        auto channel = std::make_unique<CSoundChannel>(bufferSize);
        if (!channel->Init())
            break;
        m_free.insert(channel.get());
        m_channels.push_back(std::move(channel));
    }
    m_ready = !m_channels.empty();
}

// The index and lists are emptied before the vector that owns the channels, so no stored pointer
// or iterator outlives what it names.
CSoundChannelPool::~CSoundChannelPool()
{
    m_busyIndex.clear();
    m_busy.clear();
    m_free.clear();
    m_channels.clear();
}

CSoundChannel* CSoundChannelPool::Allocate(u32 priority)
{
    // A priority of 7 is taken as 4.
    if (priority >= PRIORITY_COUNT)
        priority = PRIORITY_COUNT - 1;

    // A channel that plays out an ended sound is given up before any live sound loses its channel.
    if (m_free.empty() && !m_playingOut.empty()) {
        // An ended sound never keeps a new sound from playing.
        if (!Free(m_playingOut.front()))
            Panic("Error freeing sample");
    }
    if (m_free.empty()) {
        // Take the oldest channel of the least important busy priority, but
        // never one more important than the request.
        for (i32 p = static_cast<i32>(PRIORITY_COUNT) - 1; p >= static_cast<i32>(priority); --p) {
            if (m_byPriority[p].empty())
                continue;
            if (!Free(m_byPriority[p].front()))
                Panic("Error freeing sample");
            break;
        }
    }
    if (m_free.empty())
        return nullptr;

    // m_free is a set of pointers, so the pick is the lowest address, not the channel freed
    // longest ago.
    CSoundChannel* channel = *m_free.begin();
    m_free.erase(m_free.begin());
    PriorityList& list = m_byPriority[priority];
    list.push_back(channel);
    // std::list iterators stay valid when other elements are added or erased, so the stored
    // position and the index entry hold until this record is erased.
    m_busy.push_back({channel, priority, std::prev(list.end()), false});
    m_busyIndex[channel] = std::prev(m_busy.end());
    return channel;
}

bool CSoundChannelPool::Free(CSoundChannel* channel)
{
    auto found = m_busyIndex.find(channel);
    if (found == m_busyIndex.end())
        return false;
    BusyList::iterator record = found->second;
    // Once marked as playing out, the record's position lies in m_playingOut, so it must be erased
    // from that list and not from its priority's list.
    PriorityList& list = record->playingOut ? m_playingOut : m_byPriority[record->priority];
    list.erase(record->position);
    m_busy.erase(record);
    m_busyIndex.erase(found);
    m_free.insert(channel);
    // The channel is stopped only after the bookkeeping, so it is already free when Stop runs.
    channel->Stop();
    return true;
}

bool CSoundChannelPool::SetPlayingOut(CSoundChannel* channel)
{
    auto found = m_busyIndex.find(channel);
    if (found == m_busyIndex.end())
        return false;
    BusyRecord& record = *found->second;
    // A second call on the same channel changes nothing and still returns true.
    if (!record.playingOut) {
        m_byPriority[record.priority].erase(record.position);
        m_playingOut.push_back(channel);
        record.position = std::prev(m_playingOut.end());
        record.playingOut = true;
    }
    return true;
}

bool CSoundChannelPool::IsPlayingOut(CSoundChannel* channel) const
{
    auto found = m_busyIndex.find(channel);
    return found != m_busyIndex.end() && found->second->playingOut;
}

void CSoundChannelPool::FreeAll()
{
    // The busy channels are copied first because Free erases records from m_busy while the loop
    // runs.
    std::vector<CSoundChannel*> busy;
    for (const BusyRecord& record : m_busy)
        busy.push_back(record.channel);
    for (CSoundChannel* channel : busy) {
        if (!Free(channel))
            Panic("Error freeing sample");
    }
}

i32 CSoundChannelPool::GetBusyPriority(CSoundChannel* channel) const
{
    auto found = m_busyIndex.find(channel);
    return found == m_busyIndex.end() ? -1 : static_cast<i32>(found->second->priority);
}
