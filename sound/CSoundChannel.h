#pragma once
#include <AL/al.h>

#include "core/CMemoryStream.h"
#include "core/Types.h"

class CSound;
class CSoundData;

// One OpenAL source with two buffers and a staging buffer. It plays the
// data of one sound at a time: data that fits one buffer is handed to
// OpenAL whole; longer data streams through the two buffers, which are
// refilled as OpenAL finishes them, and a looping stream wraps its reads
// to the start of the data. A stream whose source runs dry plays on from the
// first buffer it has not played. The buffer refilled next is the one OpenAL
// names as it takes it off the head of the queue: the channel keeps no note of
// its own of which buffer that is. Used by the sound manager only, on
// whichever thread runs its update.
class CSoundChannel {
public:
    explicit CSoundChannel(u32 bufferSize);
    ~CSoundChannel();

    CSoundChannel(const CSoundChannel&) = delete;
    CSoundChannel& operator=(const CSoundChannel&) = delete;

    bool Init();
    ALint GetState();
    void Attach(CSound* sound);
    void SetGain(float gain);
    void SetLoop(bool loop);
    void Seek(float seconds);
    void Play();
    void Stop();
    // Refills and requeues finished buffers; returns whether it still plays.
    bool Update();
    // Decodes into up to count buffers, starting with the buffer of index
    // first, and hands them to OpenAL; returns how many.
    u32 FillBuffers(u32 first, u32 count);
    bool IsPlaying() const { return m_playing; }

    CSound* GetSound() const { return m_sound; }
    CSoundData* GetData() const { return m_data; }
    ALuint GetSource() const { return m_source; }
    ALenum GetFormat() const { return m_format; }
    float GetGain() const { return m_gain; }
    bool GetLoop() const { return m_loop; }
    bool IsStreaming() const { return m_streaming; }
    u32 GetDataPosition() const { return m_dataPosition; }
    u32 GetBufferSize() const { return m_bufferSize; }
    ALuint GetBuffer(u32 index) const { return m_buffers[index]; }
    // The bytes last decoded, on their way to OpenAL.
    const u8* GetStagingBytes() const { return m_staging.GetBuffer(); }

private:
    void ReleaseData();
    void QueueBuffers(u32 first, u32 count);
    void PlayOnIfRanDry();

    u32 m_bufferSize;
    CSound* m_sound = nullptr;
    CSoundData* m_data = nullptr;
    bool m_initialised = false;
    ALuint m_source = 0;
    ALint m_state = 0;
    ALenum m_format = 0;
    bool m_playing = false;
    float m_gain = 0.0f;
    bool m_loop = false;
    CMemoryStream m_staging;
    ALuint m_buffers[2] = {0, 0};
    bool m_streaming = false;
    u32 m_dataPosition = 0;
};
