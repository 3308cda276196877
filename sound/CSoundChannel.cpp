#include "sound/CSoundChannel.h"

#include "sound/CSound.h"
#include "sound/CSoundData.h"

namespace {

u32 ClampUInt(u32 value, u32 low, u32 high)
{
    if (value < low)
        return low;
    return value < high ? value : high;
}

} // namespace

CSoundChannel::CSoundChannel(u32 bufferSize) : m_bufferSize(bufferSize), m_staging(nullptr, bufferSize, 0) {}

CSoundChannel::~CSoundChannel()
{
    if (m_initialised) {
        Stop();
        alSourcei(m_source, AL_BUFFER, 0);
        for (ALuint buffer : m_buffers) {
            if (alIsBuffer(buffer))
                alDeleteBuffers(1, &buffer);
        }
        if (alIsSource(m_source))
            alDeleteSources(1, &m_source);
    }
    ReleaseData();
}

bool CSoundChannel::Init()
{
    alGetError();
    alGenBuffers(2, m_buffers);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(2, m_buffers);
        return false;
    }
    alGetSourcef(m_source, AL_GAIN, &m_gain);
    alSourcei(m_source, AL_LOOPING, AL_FALSE);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, 1.0f);
    m_initialised = true;
    return true;
}

ALint CSoundChannel::GetState()
{
    if (m_initialised)
        alGetSourcei(m_source, AL_SOURCE_STATE, &m_state);
    return m_state;
}

void CSoundChannel::ReleaseData()
{
    if (m_data != nullptr) {
        m_data->Release();
        m_data = nullptr;
    }
}

void CSoundChannel::Attach(CSound* sound)
{
    Stop();
    ReleaseData();
    if (m_initialised)
        alSourcei(m_source, AL_BUFFER, 0);
    m_format = 0;
    m_sound = nullptr;
    m_streaming = false;
    m_dataPosition = 0;

    if (sound == nullptr || sound->GetData() == nullptr)
        return;
    CSoundData* data = sound->GetData();
    const i32 bits = data->GetBits();
    const bool mono = data->GetChannels() == 1;
    if (bits == 8)
        m_format = mono ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
    else if (bits == 16)
        m_format = mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    else
        return; // nothing this channel can play

    m_sound = sound;
    m_data = data;
    m_data->AddRef();
    m_streaming = m_bufferSize < m_data->GetTotalBytes();

    SetLoop(sound->GetLoop());
    Seek(sound->GetProgress());

    if (!m_streaming && m_initialised) {
        m_data->Seek(0);
        u32 bytes = m_data->Read(m_staging.GetBuffer(), m_bufferSize);
        const u32 blockAlign = m_data->GetBlockAlign() > 0 ? static_cast<u32>(m_data->GetBlockAlign()) : 1;
        bytes -= bytes % blockAlign;
        alBufferData(m_buffers[0], m_format, m_staging.GetBuffer(), static_cast<ALsizei>(bytes),
            m_data->GetSampleRate());
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffers[0]));
        alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(m_dataPosition));
    }
}

void CSoundChannel::SetGain(float gain)
{
    m_gain = gain;
    if (m_initialised)
        alSourcef(m_source, AL_GAIN, m_gain);
}

void CSoundChannel::SetLoop(bool loop)
{
    m_loop = loop;
    // A stream loops by wrapping its reads; only whole buffers loop in OpenAL.
    if (m_initialised)
        alSourcei(m_source, AL_LOOPING, (!m_streaming && m_loop) ? AL_TRUE : AL_FALSE);
}

void CSoundChannel::Seek(float seconds)
{
    const bool wasPlaying = m_playing;
    Stop();
    m_dataPosition = m_data != nullptr ? ClampUInt(m_data->SecondsToBytes(seconds), 0, m_data->GetTotalBytes()) : 0;
    // Whole data plays on from the new position too, not from its start.
    if (!m_streaming && m_data != nullptr && m_initialised)
        alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(m_dataPosition));
    if (wasPlaying)
        Play();
}

void CSoundChannel::QueueBuffers(u32 first, u32 count)
{
    for (u32 i = 0; i < count; ++i) {
        ALuint buffer = m_buffers[(first + i) % 2];
        alSourceQueueBuffers(m_source, 1, &buffer);
    }
}

void CSoundChannel::Play()
{
    if (!m_initialised)
        return;
    if (!m_playing && m_streaming) {
        const u32 filled = FillBuffers(0, 2);
        QueueBuffers(0, filled);
    }
    alSourcePlay(m_source);
    m_playing = true;
}

void CSoundChannel::Stop()
{
    if (m_initialised) {
        alSourceStop(m_source);
        if (m_streaming) {
            ALint queued = 0;
            alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
            if (queued > 2)
                queued = 2;
            if (queued > 0) {
                // A stopped source has processed every queued buffer; OpenAL
                // writes the names of those it takes off.
                ALuint names[2] = {0, 0};
                alSourceUnqueueBuffers(m_source, queued, names);
            }
        }
    }
    m_playing = false;
}

u32 CSoundChannel::FillBuffers(u32 first, u32 count)
{
    // Only a stream with data reads anything.
    if (!m_streaming || m_data == nullptr || m_data->GetTotalBytes() == 0 || !m_initialised)
        return 0;
    const u32 total = m_data->GetTotalBytes();
    const u32 blockAlign = m_data->GetBlockAlign() > 0 ? static_cast<u32>(m_data->GetBlockAlign()) : 1;
    u8* staging = m_staging.GetBuffer();

    m_data->Seek(m_dataPosition);
    u32 filled = 0;
    u32 index = first % 2;
    u32 done = 0;
    while (done < count) {
        if (m_dataPosition >= total) {
            if (!m_loop)
                break;
            m_dataPosition = 0;
            m_data->Seek(0);
        }
        const u32 got = m_data->Read(staging + filled, m_bufferSize - filled);
        // Damaged data can end early: that is the end of the data, also for
        // a looping sound, so the fill never spins.
        if (got == 0)
            break;
        filled += got;
        m_dataPosition += got;
        if (filled >= m_bufferSize) {
            alBufferData(m_buffers[index], m_format, staging, static_cast<ALsizei>(m_bufferSize),
                m_data->GetSampleRate());
            index = (index + 1) % 2;
            ++done;
            filled = 0;
        }
    }
    // The end of the data goes out as a short buffer, cut to whole frames.
    filled -= filled % blockAlign;
    if (filled > 0 && done < count) {
        alBufferData(m_buffers[index], m_format, staging, static_cast<ALsizei>(filled), m_data->GetSampleRate());
        return done + 1;
    }
    return done;
}

// A source that ran dry while a refill was decoded has stopped before the
// refill was queued: it never plays the refill, and OpenAL counts every
// buffer of a stopped source as processed, so the next update would take
// the refill for heard and skip it. Everything queued before the refill was
// heard: it leaves the queue, its buffer is refilled behind, and the source
// plays again from the refill (playing a stopped source starts at the head
// of its queue, so nothing heard is heard twice).
void CSoundChannel::PlayOnIfRanDry()
{
    // A source that still plays has the refill ahead of it.
    if (GetState() != AL_STOPPED)
        return;
    ALint queued = 0;
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    // What was queued before the refill (one buffer at most) was heard.
    if (queued > 1) {
        // OpenAL takes off the head of the queue and writes its name; the
        // refill heads the queue now, and the buffer heard is refilled
        // behind it.
        ALuint heard = 0;
        alSourceUnqueueBuffers(m_source, 1, &heard);
        const u32 freed = heard == m_buffers[1] ? 1 : 0;
        if (FillBuffers(freed, 1) > 0)
            QueueBuffers(freed, 1);
    }
    alSourcePlay(m_source);
}

bool CSoundChannel::Update()
{
    if (!m_streaming || !m_playing || !m_initialised)
        return m_playing;

    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    if (processed == 1) {
        // OpenAL takes off the finished buffer, the head of the queue, and
        // writes its name: that buffer is refilled.
        ALuint finished = 0;
        alSourceUnqueueBuffers(m_source, 1, &finished);
        const u32 freed = finished == m_buffers[1] ? 1 : 0;
        if (FillBuffers(freed, 1) > 0) {
            QueueBuffers(freed, 1);
            PlayOnIfRanDry();
        } else {
            // The data has ended: the buffer still queued plays out, and the
            // channel stops once the source has nothing left.
            ALint queued = 0;
            alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
            if (queued == 0 || GetState() != AL_PLAYING) {
                Stop();
                return false;
            }
        }
    } else if (processed == 0) {
        // A stream that could queue nothing at all (its data yields no
        // bytes) has nothing to wait for.
        ALint queued = 0;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0) {
            Stop();
            return false;
        }
    } else if (processed >= 2) {
        // The source ran dry.
        ALuint finished[2] = {0, 0};
        alSourceUnqueueBuffers(m_source, 2, finished);
        const u32 filled = FillBuffers(0, 2);
        if (filled > 0) {
            QueueBuffers(0, filled);
            if (GetState() != AL_PLAYING)
                alSourcePlay(m_source);
        } else {
            Stop();
            return false;
        }
    }
    return m_playing;
}
