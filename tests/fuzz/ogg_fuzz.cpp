// Ogg Vorbis sound data: any bytes either load and decode without reading
// outside the file, or are refused.
//
// libvorbisfile itself leaks 8 bytes when it refuses some damaged headers
// (ov_open_callbacks failing with OV_EREAD inside its header fetch, also
// with plain stdio callbacks); run this target with ASAN_OPTIONS=
// detect_leaks=0 so that those reports do not end a campaign.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CMemoryStream.h"
#include "sound/COggSoundData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    CMemoryStream stream(data, static_cast<u32>(size), 1024);
    COggSoundData sound("fuzz");
    if (!sound.Load(&stream))
        return 0;

    // Decode a bounded amount from the start and from the middle.
    std::vector<u8> buffer(16384);
    sound.Seek(0);
    for (int i = 0; i < 16; ++i) {
        if (sound.Read(buffer.data(), static_cast<u32>(buffer.size())) == 0)
            break;
    }
    sound.Seek(sound.SecondsToBytes(sound.BytesToSeconds(static_cast<i32>(sound.GetTotalBytes() / 2))));
    sound.Read(buffer.data(), static_cast<u32>(buffer.size()));
    return 0;
}
