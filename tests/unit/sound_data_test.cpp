// Sound data: WAV parsing (good files, damaged and hostile headers), Ogg
// decoding through libvorbisfile, and the byte/second conversions.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/win32/Simulation.h"
#include "sound/CMp3SoundData.h"
#include "sound/COggSoundData.h"
#include "sound/CWavSoundData.h"
#include "support/SoundTestUtil.h"

using namespace soundtest;

namespace {

bool LoadWav(CWavSoundData& data, const std::vector<u8>& bytes)
{
    // The stream is destroyed when this helper returns, so the later Read and Seek calls in these
    // tests can only pass if Load keeps everything it needs from the stream.
    std::unique_ptr<CMemoryStream> stream(StreamOf(bytes));
    return data.Load(stream.get());
}

bool LoadOgg(COggSoundData& data, const std::vector<u8>& bytes)
{
    std::unique_ptr<CMemoryStream> stream(StreamOf(bytes));
    return data.Load(stream.get());
}

// name labels a failing case in the test output, bytes is the whole file, and loads is the
// expected result of both Load and IsLoaded.
struct WavCase {
    const char* name;
    std::vector<u8> bytes;
    bool loads;
};

std::vector<WavCase> WavCases()
{
    // Every case that loads must report exactly these 400 bytes as its total, whatever the chunk
    // layout around them.
    const std::vector<u8> pcm = PatternBytes(400);
    std::vector<WavCase> cases;

    cases.push_back({"plain 16-bit mono", MakeWav(1, 8000, 16, pcm), true});
    // At 8 bits and two channels, the 400 bytes are 200 frames of 2 bytes each.
    cases.push_back({"8-bit stereo", MakeWav(2, 8000, 8, pcm), true});
    {
        std::vector<u8> b = RiffHeader();
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16));
        // The parser has to skip a chunk it does not use by its declared size (10 bytes here) to
        // reach the data.
        PutChunk(b, "LIST", std::vector<u8>(10, 'x'));
        PutChunk(b, "data", pcm);
        cases.push_back({"LIST chunk between fmt and data", b, true});
    }
    {
        std::vector<u8> b = RiffHeader();
        // The fifth argument gives the fmt body an 18-byte length, so the parser must step over
        // the extra bytes by chunk size rather than assume 16.
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16, 2));
        PutChunk(b, "data", pcm);
        cases.push_back({"18-byte fmt body", b, true});
    }
    {
        std::vector<u8> b = RiffHeader();
        // Loading succeeds with data ahead of fmt, so the parser does not depend on chunk order.
        PutChunk(b, "data", pcm);
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16));
        cases.push_back({"data before fmt", b, true});
    }
    {
        std::vector<u8> b = RiffHeader();
        // Format tag 3 with 32 bits is refused even though its sizes are consistent.
        PutChunk(b, "fmt ", FormatBody(3, 1, 8000, 32));
        PutChunk(b, "data", pcm);
        cases.push_back({"floating-point format tag", b, false});
    }
    {
        std::vector<u8> b = RiffHeader();
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16));
        // A repeated fmt chunk makes the file invalid rather than letting the second one win.
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16));
        PutChunk(b, "data", pcm);
        cases.push_back({"two fmt chunks before data", b, false});
    }
    cases.push_back({"three channels", MakeWav(3, 8000, 16, pcm), false});
    cases.push_back({"rate 0", MakeWav(1, 0, 16, pcm), false});
    cases.push_back({"empty data", MakeWav(1, 8000, 16, {}), false});
    // Block align comes out as 1 * 4 / 8, which integer division rounds to 0, and the file is
    // refused.
    cases.push_back({"4-bit samples (block align 0)", MakeWav(1, 8000, 4, pcm), false});
    {
        std::vector<u8> b = MakeWav(1, 8000, 16, pcm);
        std::memcpy(b.data(), "RIFX", 4);
        cases.push_back({"not RIFF", b, false});
    }
    {
        std::vector<u8> b = MakeWav(1, 8000, 16, pcm);
        // Offset 8 holds the form type that follows the RIFF size field.
        std::memcpy(b.data() + 8, "AVI ", 4);
        cases.push_back({"not WAVE", b, false});
    }
    {
        std::vector<u8> b = MakeWav(1, 8000, 16, pcm);
        // Cutting 100 bytes leaves 300 of the declared 400 data bytes, and the file must be
        // refused rather than loaded short.
        b.resize(b.size() - 100);
        cases.push_back({"data body cut short", b, false});
    }
    {
        std::vector<u8> b = RiffHeader();
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16));
        // The fourth argument overrides the declared size: 0xFFFFFFF0 lies far beyond the 400
        // bytes present, and adding it to a 32-bit offset overflows.
        PutChunk(b, "data", pcm, 0xFFFFFFF0u);
        cases.push_back({"data size near 4 GiB", b, false});
    }
    {
        // A skipped chunk whose size reads as a negative offset must not walk
        // backwards over the same header for ever.
        std::vector<u8> b = RiffHeader();
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16));
        // Read as a signed 32-bit value, 0xFFFFFFF8 is -8, the length of a chunk header (4-byte ID
        // plus 4-byte size).
        PutChunk(b, "junk", {}, 0xFFFFFFF8u);
        PutChunk(b, "data", pcm);
        cases.push_back({"skipped chunk of huge size", b, false});
    }
    {
        std::vector<u8> b = RiffHeader();
        // The declared size is the largest u32 value, so reading the body and skipping past it
        // must both fail instead of wrapping.
        PutChunk(b, "fmt ", FormatBody(1, 1, 8000, 16, 0), 0xFFFFFFFFu);
        PutChunk(b, "data", pcm);
        cases.push_back({"fmt of huge size", b, false});
    }
    cases.push_back({"header only", RiffHeader(), false});
    cases.push_back({"no bytes", {}, false});
    return cases;
}

} // namespace

TEST(SoundDataWav, ParsesGoodFilesAndRefusesBadOnes)
{
    for (const WavCase& c : WavCases()) {
        // Each case gets a fresh object, so state left by one case cannot affect the next.
        CWavSoundData data("w");
        EXPECT_EQ(LoadWav(data, c.bytes), c.loads) << c.name;
        // IsLoaded must agree with Load's return value, including after a failure.
        EXPECT_EQ(data.IsLoaded(), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(data.GetTotalBytes(), 400u) << c.name;
        }
    }
}

TEST(SoundDataWav, TakesFormatFromHeaderAndRecomputesBlockAlign)
{
    std::vector<u8> b = RiffHeader();
    std::vector<u8> fmt = FormatBody(1, 2, 11025, 8);
    // In the fmt body, offset 12 follows the tag (2 bytes), channels (2), rate (4) and byte rate
    // (4). The expected value of 2 is 2 channels * 8 bits / 8.
    fmt[12] = 99; // the header's block align is not used
    PutChunk(b, "fmt ", fmt);
    PutChunk(b, "data", PatternBytes(64));
    CWavSoundData data("w");
    ASSERT_TRUE(LoadWav(data, b));
    EXPECT_EQ(data.GetKind(), SOUND_DATA_WAV);
    EXPECT_EQ(data.GetChannels(), 2);
    EXPECT_EQ(data.GetSampleRate(), 11025);
    EXPECT_EQ(data.GetBits(), 8);
    EXPECT_EQ(data.GetBlockAlign(), 2);
}

TEST(SoundDataWav, ReadsAndSeeksWithinTheData)
{
    const std::vector<u8> pcm = PatternBytes(100);
    CWavSoundData data("w");
    ASSERT_TRUE(LoadWav(data, MakeWav(1, 8000, 16, pcm)));

    u8 buffer[64] = {};
    // Ten bytes remain after offset 90, so a request for 64 bytes returns 10 and leaves the
    // position at the end, where the next read returns 0.
    data.Seek(90);
    EXPECT_EQ(data.Read(buffer, 64), 10u);
    EXPECT_EQ(0, std::memcmp(buffer, pcm.data() + 90, 10));
    EXPECT_EQ(data.GetPosition(), 100u);
    EXPECT_EQ(data.Read(buffer, 64), 0u);

    // A seek past the end clamps to the 100 bytes of data.
    data.Seek(0xFFFFFFF0u);
    EXPECT_EQ(data.GetPosition(), 100u);
    // Seeking back after reaching the end must still give correct bytes.
    data.Seek(4);
    EXPECT_EQ(data.Read(buffer, 4), 4u);
    EXPECT_EQ(0, std::memcmp(buffer, pcm.data() + 4, 4));
}

TEST(SoundDataWav, ConvertsBetweenBytesAndSeconds)
{
    // 16-bit stereo, rate r, 10 seconds.
    const u32 rate = 1000;
    CWavSoundData data("w");
    // Before Load there is no format, so both conversions return 0.
    EXPECT_EQ(data.BytesToSeconds(4000), 0.0f);
    EXPECT_EQ(data.SecondsToBytes(1.0f), 0u);
    // 40000 bytes with 4-byte frames at 1000 Hz is 4000 bytes per second, which is 10 s of audio.
    ASSERT_TRUE(LoadWav(data, MakeWav(2, rate, 16, std::vector<u8>(40 * rate))));

    EXPECT_EQ(data.SecondsToBytes(1.0f), 4 * rate);
    // 20 s would be 80000 bytes, so the result clamps to the 40000 present. Negative and NaN
    // inputs give 0, and infinity gives the total.
    EXPECT_EQ(data.SecondsToBytes(20.0f), 40 * rate);
    EXPECT_EQ(data.SecondsToBytes(-1.0f), 0u);
    EXPECT_EQ(data.SecondsToBytes(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(data.SecondsToBytes(std::numeric_limits<float>::infinity()), 40 * rate);
    // 0.0013 s * 4000 bytes/s is 5.2 bytes, which must round to a whole 4-byte frame.
    EXPECT_EQ(data.SecondsToBytes(0.0013f) % 4, 0u);
    EXPECT_FLOAT_EQ(data.BytesToSeconds(4 * rate), 1.0f);

    // Mono 16-bit: 1 byte after rounding is no whole frame.
    CWavSoundData mono("m");
    ASSERT_TRUE(LoadWav(mono, MakeWav(1, rate, 16, std::vector<u8>(2 * rate))));
    EXPECT_EQ(mono.SecondsToBytes(0.0005f), 0u);
    EXPECT_FLOAT_EQ(mono.BytesToSeconds(2 * rate), 1.0f);
}

TEST(SoundDataMp3, NeverLoads)
{
    CMp3SoundData data("m");
    // The MP3 type refuses any content, and its Read gives nothing.
    std::unique_ptr<CMemoryStream> stream(StreamOf(PatternBytes(100)));
    EXPECT_FALSE(data.Load(stream.get()));
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_EQ(data.GetKind(), SOUND_DATA_MP3);
    u8 buffer[4];
    EXPECT_EQ(data.Read(buffer, 4), 0u);
}

TEST(SoundDataOgg, DecodesTheWholeStream)
{
    const std::vector<u8> file = ReadFile(DataDir() / "tone_stereo.ogg");
    // This guard makes a missing test file fail here, not look like a decoding failure.
    ASSERT_FALSE(file.empty());
    COggSoundData data("o");
    ASSERT_TRUE(LoadOgg(data, file));
    EXPECT_EQ(data.GetKind(), SOUND_DATA_OGG);
    EXPECT_EQ(data.GetChannels(), 2);
    EXPECT_EQ(data.GetSampleRate(), 22050);
    EXPECT_EQ(data.GetBits(), 16);
    EXPECT_EQ(data.GetBlockAlign(), 4);
    // 44100 frames of 4 bytes is 2 s at 22050 Hz.
    EXPECT_EQ(data.GetTotalBytes(), 44100u * 4);
    EXPECT_NEAR(data.BytesToSeconds(static_cast<i32>(data.GetTotalBytes())), 2.0f, 1e-4);

    // Reading everything yields exactly the total, then nothing.
    std::vector<u8> pcm(data.GetTotalBytes() + 4096);
    data.Seek(0);
    EXPECT_EQ(data.Read(pcm.data(), static_cast<u32>(pcm.size())), data.GetTotalBytes());
    EXPECT_EQ(data.GetPosition(), data.GetTotalBytes());
    EXPECT_EQ(data.Read(pcm.data(), 16), 0u);
}

TEST(SoundDataOgg, SeeksToAFrame)
{
    COggSoundData data("o");
    ASSERT_TRUE(LoadOgg(data, ReadFile(DataDir() / "tone_stereo.ogg")));
    std::vector<u8> whole(data.GetTotalBytes());
    data.Seek(0);
    ASSERT_EQ(data.Read(whole.data(), data.GetTotalBytes()), data.GetTotalBytes());

    const u32 offset = data.SecondsToBytes(1.0f);
    // 1 s is 22050 frames * 4 bytes, which is 88200 bytes.
    EXPECT_EQ(offset, 22050u * 4);
    data.Seek(offset);
    EXPECT_EQ(data.GetPosition(), offset);
    std::vector<u8> part(4096);
    ASSERT_EQ(data.Read(part.data(), 4096), 4096u);
    // Decoding after the seek must match the full decode byte for byte at the same offset.
    EXPECT_EQ(0, std::memcmp(part.data(), whole.data() + offset, 4096));
}

TEST(SoundDataOgg, RefusesBadFiles)
{
    const std::vector<u8> good = ReadFile(DataDir() / "tone_stereo.ogg");
    struct Case {
        const char* name;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases = {
        {"three channels", ReadFile(DataDir() / "three_channels.ogg")},
        {"no bytes", {}},
        {"not Ogg", PatternBytes(5000)},
        {"first page only", std::vector<u8>(good.begin(), good.begin() + 60)},
        {"a WAV file", MakeWav(1, 8000, 16, PatternBytes(400))},
    };
    for (const Case& c : cases) {
        COggSoundData data("o");
        EXPECT_FALSE(LoadOgg(data, c.bytes)) << c.name;
        EXPECT_FALSE(data.IsLoaded()) << c.name;
        u8 buffer[16];
        // After a failed load, Read returns nothing and Seek must do no harm.
        EXPECT_EQ(data.Read(buffer, 16), 0u) << c.name;
        data.Seek(0);
    }
    // Data that failed before the decoder opened is destroyed safely too.
    {
        // Destroying an object that never had Load called on it must also work.
        COggSoundData never("n");
    }
}

TEST(SoundDataOgg, TruncatedFileLoadsWhatIsThereOrNothing)
{
    // Cut in the middle of the audio: either refused or decoded without
    // reading past the copy.
    const std::vector<u8> good = ReadFile(DataDir() / "tone_stereo.ogg");
    // The file is cut at a quarter, at half, and 10 bytes short of its end.
    for (size_t keep : {good.size() / 4, good.size() / 2, good.size() - 10}) {
        COggSoundData data("o");
        std::vector<u8> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
        // Refusing a cut file is an accepted outcome.
        if (!LoadOgg(data, cut))
            continue;
        std::vector<u8> pcm(data.GetTotalBytes() + 4096);
        data.Seek(0);
        // If the cut file loads, Read must not return more than the buffer holds.
        EXPECT_LE(data.Read(pcm.data(), static_cast<u32>(pcm.size())), pcm.size());
    }
}
