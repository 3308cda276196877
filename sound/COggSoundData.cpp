#include "sound/COggSoundData.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/CStream.h"

namespace {

constexpr u32 MEMORY_GROW_STEP = 1024;

// libvorbisfile's callbacks over the data's in-memory copy of the file.
size_t OggRead(void* pointer, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<CMemoryStream*>(source);
    const u32 left = memory->GetRemaining();
    // The decoder tells the end of the data from a read error by errno.
    errno = 0;
    if (left == 0 || size == 0 || count == 0)
        return 0;
    // size × count may not fit; anything above what is left is clipped.
    size_t n = left;
    if (count <= std::numeric_limits<size_t>::max() / size && size * count < n)
        n = size * count;
    if (!memory->Read(pointer, static_cast<u32>(n))) {
        errno = EIO;
        return 0;
    }
    return n / size;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<CMemoryStream*>(source);
    // The decoder never seeks beyond 32 bits within a file held in memory;
    // an offset that does not fit lands at an end.
    i32 low;
    if (offset > std::numeric_limits<i32>::max())
        low = std::numeric_limits<i32>::max();
    else if (offset < std::numeric_limits<i32>::min())
        low = std::numeric_limits<i32>::min();
    else
        low = static_cast<i32>(offset);
    if (whence == 2 && low != 0) {
        // From the end: the stream itself only knows offset 0 there.
        const i64 target = static_cast<i64>(memory->GetSize()) + low;
        memory->Seek(static_cast<i32>(target < 0 ? 0 : target > memory->GetSize() ? memory->GetSize() : target), 0);
    } else {
        memory->Seek(low, whence);
    }
    return static_cast<int>(memory->GetPosition());
}

int OggClose(void* source)
{
    return 0;
}

long OggTell(void* source)
{
    return static_cast<long>(static_cast<CMemoryStream*>(source)->GetPosition());
}

} // namespace

COggSoundData::COggSoundData(const std::string& id) : CSoundData(id, SOUND_DATA_OGG)
{
    std::memset(&m_vorbis, 0, sizeof(m_vorbis));
}

COggSoundData::~COggSoundData()
{
    CloseDecoder();
}

void COggSoundData::CloseDecoder()
{
    // The decoder state is cleared only when it was opened.
    if (m_decoderOpen) {
        ov_clear(&m_vorbis);
        m_decoderOpen = false;
    }
    m_info = nullptr;
}

bool COggSoundData::Load(CStream* stream)
{
    if (stream == nullptr || stream->GetSize() == 0)
        return false;
    CloseDecoder();

    // Copy the whole file.
    stream->Seek(0, 0);
    auto memory = std::make_unique<CMemoryStream>(nullptr, stream->GetSize(), MEMORY_GROW_STEP);
    if (!stream->Read(memory->GetBuffer(), stream->GetSize()))
        return false;
    m_memory = std::move(memory);

    ov_callbacks callbacks;
    callbacks.read_func = OggRead;
    callbacks.seek_func = OggSeek;
    callbacks.close_func = OggClose;
    callbacks.tell_func = OggTell;
    if (ov_open_callbacks(m_memory.get(), &m_vorbis, nullptr, 0, callbacks) < 0) {
        std::memset(&m_vorbis, 0, sizeof(m_vorbis));
        return false;
    }
    m_decoderOpen = true;

    if (!ReadFormat()) {
        CloseDecoder();
        return false;
    }
    m_memory->Seek(0, 0);
    m_position = 0;
    m_loaded = true;
    return true;
}

bool COggSoundData::ReadFormat()
{
    m_info = ov_info(&m_vorbis, -1);
    if (m_info == nullptr)
        return false;
    m_channels = m_info->channels;
    m_sampleRate = m_info->rate > 0x7FFFFFFF ? 0 : static_cast<i32>(m_info->rate);
    m_bits = 16;
    m_blockAlign = 2 * m_channels;

    // A negative total is an error code; a total that does not fit 32
    // bits of bytes cannot be played from a u32 position.
    const ogg_int64_t frames = ov_pcm_total(&m_vorbis, -1);
    if (frames < 0 || m_blockAlign <= 0)
        return false;
    if (frames > static_cast<ogg_int64_t>(0xFFFFFFFFu / static_cast<u32>(m_blockAlign)))
        return false;
    m_totalBytes = static_cast<u32>(frames) * static_cast<u32>(m_blockAlign);
    return m_totalBytes != 0 && m_sampleRate > 0 && m_blockAlign != 0 && m_channels < 3;
}

void COggSoundData::Seek(u32 offset)
{
    if (!m_decoderOpen || m_blockAlign <= 0)
        return;
    ov_pcm_seek(&m_vorbis, static_cast<ogg_int64_t>(offset / static_cast<u32>(m_blockAlign)));
    const ogg_int64_t frame = ov_pcm_tell(&m_vorbis);
    m_position = frame < 0 ? 0 : static_cast<u32>(frame * m_blockAlign);
}

u32 COggSoundData::Read(void* buffer, u32 count)
{
    if (!m_decoderOpen || m_blockAlign <= 0)
        return 0;
    char* bytes = static_cast<char*>(buffer);
    u32 done = 0;
    while (done < count) {
        int section = 0;
        const u32 wanted = count - done;
        const int asked = wanted > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(wanted);
        // Little-endian, 16-bit words, signed.
        const long got = ov_read(&m_vorbis, bytes + done, asked, 0, 2, 1, &section);
        if (got <= 0)
            break;
        done += static_cast<u32>(got);
    }
    const ogg_int64_t frame = ov_pcm_tell(&m_vorbis);
    m_position = frame < 0 ? 0 : static_cast<u32>(frame * m_blockAlign);
    return done;
}
