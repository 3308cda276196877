// RIFF/WAVE sound data: any bytes either load as PCM data that reads back
// within its length, or are refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CMemoryStream.h"
#include "sound/CWavSoundData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 22)
        return 0;
    CMemoryStream stream(data, static_cast<u32>(size), 1024);
    CWavSoundData sound("fuzz");
    if (!sound.Load(&stream))
        return 0;

    std::vector<u8> buffer(4096);
    u32 total = 0;
    sound.Seek(0);
    for (;;) {
        const u32 got = sound.Read(buffer.data(), static_cast<u32>(buffer.size()));
        if (got == 0)
            break;
        total += got;
    }
    if (total != sound.GetTotalBytes())
        __builtin_trap();
    sound.Seek(sound.SecondsToBytes(sound.BytesToSeconds(static_cast<i32>(total / 2))));
    sound.Read(buffer.data(), static_cast<u32>(buffer.size()));
    return 0;
}
