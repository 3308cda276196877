// Sound costs that bound streaming: decoding one channel buffer of Ogg
// Vorbis or WAV PCM, and one sound-manager update with every channel
// streaming (at most one buffer decoded per channel per update, without
// allocation).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/CMemoryStream.h"
#include "sound/COggSoundData.h"
#include "sound/CSoundMan.h"
#include "sound/CWavSoundData.h"

namespace {

// Builds the path from this source file's own location, so the test sound is found as
// tests/data/sounds/<name> whatever the working directory; a file that does not open yields an
// empty vector.
std::vector<u8> ReadTestFile(const char* name)
{
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "sounds" / name;
    std::ifstream file(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes a 44-byte PCM WAV header (16-byte fmt chunk, format 1, two channels, 44100 Hz, 176400
// bytes a second, 4-byte frames, 16 bits), then the data chunk filled with 0x11.
std::vector<u8> PcmWav(u32 bytes)
{
    std::vector<u8> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2,
        0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a'};
    // The data chunk's length goes in little-endian, lowest byte first: 0x00010000 becomes 00 00
    // 01 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<u8>(bytes >> (8 * i)));
    out.resize(out.size() + bytes, 0x11);
    return out;
}

void BM_OggDecodeChannelBuffer(benchmark::State& state)
{
    const std::vector<u8> file = ReadTestFile("tone_stereo.ogg");
    CMemoryStream stream(file.data(), static_cast<u32>(file.size()), 1024);
    COggSoundData data("bench");
    if (!data.Load(&stream)) {
        state.SkipWithError("test sound missing");
        return;
    }
    std::vector<u8> buffer(CSoundMan::CHANNEL_BUFFER_SIZE);
    for (auto _ : state) {
        // Rewinding before every read makes each iteration decode the same first buffer instead of
        // running toward the end of the stream.
        data.Seek(0);
        benchmark::DoNotOptimize(data.Read(buffer.data(), static_cast<u32>(buffer.size())));
    }
    // Counts a full channel buffer per iteration, whatever Read returned.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CSoundMan::CHANNEL_BUFFER_SIZE);
}
BENCHMARK(BM_OggDecodeChannelBuffer);

void BM_WavReadChannelBuffer(benchmark::State& state)
{
    // Four buffers of data, so a read from the start always has a whole buffer to fill.
    const std::vector<u8> file = PcmWav(4 * CSoundMan::CHANNEL_BUFFER_SIZE);
    CMemoryStream stream(file.data(), static_cast<u32>(file.size()), 1024);
    CWavSoundData data("bench");
    if (!data.Load(&stream)) {
        state.SkipWithError("WAV did not load");
        return;
    }
    std::vector<u8> buffer(CSoundMan::CHANNEL_BUFFER_SIZE);
    for (auto _ : state) {
        data.Seek(0);
        benchmark::DoNotOptimize(data.Read(buffer.data(), static_cast<u32>(buffer.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CSoundMan::CHANNEL_BUFFER_SIZE);
}
BENCHMARK(BM_WavReadChannelBuffer);

void BM_SoundManUpdateIdle(benchmark::State& state)
{
    // Overwrite flag 0: OpenAL Soft uses its null driver unless the caller already chose drivers,
    // so no sound hardware is needed.
    setenv("ALSOFT_DRIVERS", "null", 0);
    CSoundMan man;
    g_pSoundMan = &man;
    if (!man.Init()) {
        state.SkipWithError("no OpenAL device");
        g_pSoundMan = nullptr;
        return;
    }
    // No sound is played here, so this times Update on the channels as Init leaves them.
    for (auto _ : state)
        man.Update();
    g_pSoundMan = nullptr;
}
BENCHMARK(BM_SoundManUpdateIdle);

} // namespace

BENCHMARK_MAIN();
