// Channels and the channel pool over OpenAL Soft's silent backend: whole and
// streamed buffers, looping across the end of the data, damaged data that
// yields no bytes, and allocation by priority with channel stealing. A
// stream whose source runs dry is heard through a loopback device, which
// mixes only when the test asks it to.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/win32/Simulation.h"
#include "sound/CSound.h"
#include "sound/CSoundChannel.h"
#include "sound/CSoundChannelPool.h"
#include "sound/CWavSoundData.h"
#include "support/SoundTestUtil.h"

using namespace soundtest;

namespace {

// Data whose bytes run out early: it claims a length but reads only the
// first readable bytes, then nothing.
class CDamagedSoundData : public CSoundData {
public:
    CDamagedSoundData(u32 totalBytes, u32 readableBytes)
        : CSoundData("damaged", SOUND_DATA_WAV),
          m_readable(readableBytes)
    {
        m_totalBytes = totalBytes;
        m_channels = 1;
        m_bits = 16;
        m_sampleRate = 8000;
        m_blockAlign = 2;
        m_loaded = true;
    }
    void Seek(u32 offset) override { m_position = offset; }
    u32 Read(void* buffer, u32 count) override
    {
        ++reads;
        const u32 left = m_position < m_readable ? m_readable - m_position : 0;
        const u32 n = count < left ? count : left;
        std::memset(buffer, 0, n);
        m_position += n;
        return n;
    }
    int reads = 0;

private:
    u32 m_readable;
};

class SoundChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        UseSilentOpenAL();
        m_device = alcOpenDevice(nullptr);
        ASSERT_NE(m_device, nullptr);
        m_context = alcCreateContext(m_device, nullptr);
        ASSERT_NE(m_context, nullptr);
        alcMakeContextCurrent(m_context);
    }
    void TearDown() override
    {
        m_sounds.clear();
        m_data.clear();
        alcMakeContextCurrent(nullptr);
        if (m_context)
            alcDestroyContext(m_context);
        if (m_device)
            alcCloseDevice(m_device);
    }

    // A sound over WAV data of the given PCM bytes (mono 16-bit, 8000 Hz).
    CSound* MakeSound(const std::vector<u8>& pcm, bool loop = false, u32 channels = 1, u32 bits = 16)
    {
        auto data = std::make_unique<CWavSoundData>("d");
        std::unique_ptr<CMemoryStream> stream(StreamOf(MakeWav(channels, 8000, bits, pcm)));
        EXPECT_TRUE(data->Load(stream.get()));
        auto sound = std::make_unique<CSound>();
        sound->SetData(data.get());
        sound->SetLoop(loop);
        m_data.push_back(std::move(data));
        m_sounds.push_back(std::move(sound));
        return m_sounds.back().get();
    }

    static ALint SourceInt(const CSoundChannel& channel, ALenum what)
    {
        ALint value = 0;
        alGetSourcei(channel.GetSource(), what, &value);
        return value;
    }
    static ALint BufferSize(const CSoundChannel& channel, u32 index)
    {
        ALint value = 0;
        alGetBufferi(channel.GetBuffer(index), AL_SIZE, &value);
        return value;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::vector<std::unique_ptr<CSoundData>> m_data;
    std::vector<std::unique_ptr<CSound>> m_sounds;
};

} // namespace

TEST_F(SoundChannelTest, DataOfOneBufferIsBufferedWholeAndLoopsInOpenAL)
{
    const u32 size = 0x18000;
    CSoundChannel whole(size);
    ASSERT_TRUE(whole.Init());
    whole.Attach(MakeSound(std::vector<u8>(size), true));
    EXPECT_FALSE(whole.IsStreaming());
    EXPECT_EQ(whole.GetFormat(), AL_FORMAT_MONO16);
    EXPECT_EQ(SourceInt(whole, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(whole, AL_BUFFER), static_cast<ALint>(whole.GetBuffer(0)));
    EXPECT_EQ(BufferSize(whole, 0), static_cast<ALint>(size));
    EXPECT_EQ(whole.GetData()->GetRefCount(), 2u); // the sound's and the channel's

    CSoundChannel streamed(size);
    ASSERT_TRUE(streamed.Init());
    streamed.Attach(MakeSound(std::vector<u8>(size + 2), true));
    EXPECT_TRUE(streamed.IsStreaming());
    EXPECT_EQ(SourceInt(streamed, AL_LOOPING), AL_FALSE);
    streamed.Play();
    EXPECT_EQ(SourceInt(streamed, AL_BUFFERS_QUEUED), 2);
    streamed.Stop();
    EXPECT_EQ(SourceInt(streamed, AL_BUFFERS_QUEUED), 0);
    EXPECT_FALSE(streamed.IsPlaying());
}

TEST_F(SoundChannelTest, FormatFollowsBitsAndChannels)
{
    struct Case {
        u32 channels, bits;
        ALenum format;
    };
    const Case cases[] = {
        {1, 8, AL_FORMAT_MONO8},
        {2, 8, AL_FORMAT_STEREO8},
        {1, 16, AL_FORMAT_MONO16},
        {2, 16, AL_FORMAT_STEREO16},
        {1, 24, 0},
    };
    for (const Case& c : cases) {
        CSoundChannel channel(4096);
        ASSERT_TRUE(channel.Init());
        channel.Attach(MakeSound(PatternBytes(1200), false, c.channels, c.bits));
        EXPECT_EQ(channel.GetFormat(), c.format) << c.channels << "x" << c.bits;
        EXPECT_EQ(channel.GetData() != nullptr, c.format != 0);
    }
}

TEST_F(SoundChannelTest, LoopingStreamJoinsTheEndToTheStartInOneBuffer)
{
    const u32 bufferSize = 1000;
    const std::vector<u8> pcm = PatternBytes(1500);
    CSoundChannel channel(bufferSize);
    ASSERT_TRUE(channel.Init());
    channel.Attach(MakeSound(pcm, true));
    ASSERT_TRUE(channel.IsStreaming());

    channel.Play();
    EXPECT_EQ(SourceInt(channel, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(BufferSize(channel, 0), 1000);
    EXPECT_EQ(BufferSize(channel, 1), 1000);
    // The second buffer: the last 500 bytes, then the first 500.
    EXPECT_EQ(0, std::memcmp(channel.GetStagingBytes(), pcm.data() + 1000, 500));
    EXPECT_EQ(0, std::memcmp(channel.GetStagingBytes() + 500, pcm.data(), 500));
    EXPECT_EQ(channel.GetDataPosition(), 500u);
    channel.Stop();
}

TEST_F(SoundChannelTest, NonLoopingStreamEndsWithAShortBufferThenStops)
{
    const u32 bufferSize = 1000;
    CSoundChannel channel(bufferSize);
    ASSERT_TRUE(channel.Init());
    channel.Attach(MakeSound(PatternBytes(2500)));
    channel.Play();
    EXPECT_EQ(SourceInt(channel, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(channel.GetDataPosition(), 2000u);

    // 2500 bytes at 8000 Hz mono 16-bit play in about 156 ms. The channel
    // plays every buffer out, then reports the end.
    const auto start = std::chrono::steady_clock::now();
    while (channel.Update()) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(channel.GetDataPosition(), 2500u);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(SourceInt(channel, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(channel.FillBuffers(0, 2), 0u);
}

TEST_F(SoundChannelTest, LoopingStreamKeepsPlayingAcrossManyRefills)
{
    CSoundChannel channel(1000);
    ASSERT_TRUE(channel.Init());
    channel.Attach(MakeSound(PatternBytes(1500), true));
    channel.Play();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
        ASSERT_TRUE(channel.Update());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_LE(channel.GetDataPosition(), 1500u);
    channel.Stop();
}

TEST_F(SoundChannelTest, SeekMovesTheDataPositionToAFrame)
{
    CSoundChannel channel(1000);
    ASSERT_TRUE(channel.Init());
    CSound* sound = MakeSound(std::vector<u8>(16000)); // 1 s
    channel.Attach(sound);
    channel.Seek(0.5f);
    EXPECT_EQ(channel.GetDataPosition(), 8000u);
    channel.Seek(0.25003f);
    EXPECT_EQ(channel.GetDataPosition() % 2, 0u);
    channel.Seek(-4.0f);
    EXPECT_EQ(channel.GetDataPosition(), 0u);
    channel.Seek(100.0f);
    EXPECT_EQ(channel.GetDataPosition(), 16000u);

    // A playing stream restarts from the new position.
    channel.Seek(0.5f);
    channel.Play();
    EXPECT_EQ(channel.GetDataPosition(), 10000u);
    channel.Seek(0.25f);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_EQ(channel.GetDataPosition(), 6000u);
    channel.Stop();
}

TEST_F(SoundChannelTest, DataThatYieldsNoBytesNeverSpins)
{
    for (bool loop : {false, true}) {
        for (u32 readable : {0u, 700u}) {
            CDamagedSoundData data(50000, readable);
            CSound sound;
            sound.SetData(&data);
            sound.SetLoop(loop);
            CSoundChannel channel(1000);
            ASSERT_TRUE(channel.Init());
            channel.Attach(&sound);
            ASSERT_TRUE(channel.IsStreaming());
            channel.Play();
            EXPECT_LE(data.reads, 4);

            const auto start = std::chrono::steady_clock::now();
            while (channel.Update()) {
                ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
                    << "loop " << loop << ", readable " << readable;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_FALSE(channel.IsPlaying());
            EXPECT_LE(data.reads, 12);
            channel.Attach(nullptr);
            sound.SetData(nullptr);
        }
    }
}

TEST_F(SoundChannelTest, AChannelWithoutDataReadsNothing)
{
    CSound silent;
    CSoundChannel channel(1000);
    ASSERT_TRUE(channel.Init());
    for (CSound* sound : {static_cast<CSound*>(nullptr), &silent}) {
        channel.Attach(sound);
        EXPECT_EQ(channel.GetData(), nullptr);
        EXPECT_EQ(channel.GetFormat(), 0);
        EXPECT_FALSE(channel.IsStreaming());
        channel.Seek(1.0f);
        channel.Play();
        EXPECT_TRUE(channel.IsPlaying());
        EXPECT_TRUE(channel.Update());
        EXPECT_EQ(channel.FillBuffers(0, 2), 0u);
        channel.Stop();
    }
}

TEST_F(SoundChannelTest, PoolTakesPrioritiesAboveFourAsFourAndStealsTheOldest)
{
    CSoundChannelPool pool(3, 1000);
    ASSERT_TRUE(pool.IsValid());
    ASSERT_EQ(pool.GetChannelCount(), 3u);

    CSoundChannel* a = pool.Allocate(4);
    CSoundChannel* b = pool.Allocate(7);
    CSoundChannel* c = pool.Allocate(static_cast<u32>(-1));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(pool.GetBusyPriority(b), 4);
    EXPECT_EQ(pool.GetBusyPriority(c), 4);
    EXPECT_EQ(pool.GetFreeCount(), 0u);

    // Full: the oldest priority-4 channel is taken.
    EXPECT_EQ(pool.Allocate(4), a);
    EXPECT_EQ(pool.Allocate(4), b);

    EXPECT_TRUE(pool.Free(c));
    EXPECT_FALSE(pool.Free(c));
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(pool.GetBusyCount(), 2u);
}

TEST_F(SoundChannelTest, PoolStealsOnlyFromTheLeastImportantPriorityNotAboveTheRequest)
{
    CSoundChannelPool pool(4, 1000);
    CSoundChannel* two1 = pool.Allocate(2);
    CSoundChannel* four1 = pool.Allocate(4);
    CSoundChannel* two2 = pool.Allocate(2);
    CSoundChannel* four2 = pool.Allocate(4);

    // Music takes the oldest priority-4 channel first.
    EXPECT_EQ(pool.Allocate(0), four1);
    EXPECT_EQ(pool.GetBusyPriority(four1), 0);
    EXPECT_EQ(pool.Allocate(1), four2);
    // Only priority-2 channels are left below: a request at 3 gets nothing.
    EXPECT_EQ(pool.Allocate(3), nullptr);
    EXPECT_EQ(pool.Allocate(2), two1);
    EXPECT_EQ(pool.Allocate(2), two2);
    EXPECT_EQ(pool.Allocate(1), two1);
    // Now 0, 1, 1, 2: priority 0 takes the 2 first, then the oldest 1.
    EXPECT_EQ(pool.Allocate(0), two2);
    EXPECT_EQ(pool.Allocate(0), four2);
    EXPECT_TRUE(sim::MessageBoxes().empty());

    pool.FreeAll();
    EXPECT_EQ(pool.GetFreeCount(), 4u);
    EXPECT_EQ(pool.GetBusyCount(), 0u);
}

TEST_F(SoundChannelTest, AllMusicChannelsRefuseASound)
{
    CSoundChannelPool pool(2, 1000);
    CSoundChannel* first = pool.Allocate(0);
    CSoundChannel* second = pool.Allocate(0);
    EXPECT_EQ(pool.Allocate(4), nullptr);
    EXPECT_EQ(pool.Allocate(1), nullptr);
    EXPECT_EQ(pool.Allocate(0), first);

    // Unless one plays out an ended sound: that one goes first, also
    // before a less important channel.
    EXPECT_TRUE(pool.SetPlayingOut(second));
    EXPECT_TRUE(pool.IsPlayingOut(second));
    EXPECT_EQ(pool.Allocate(4), second);
    EXPECT_FALSE(pool.IsPlayingOut(second));
    EXPECT_EQ(pool.GetBusyPriority(second), 4);
    EXPECT_TRUE(pool.SetPlayingOut(first));
    EXPECT_EQ(pool.Allocate(4), first);
    EXPECT_EQ(pool.Allocate(4), second);
    EXPECT_TRUE(pool.Free(first));
    EXPECT_FALSE(pool.SetPlayingOut(first));
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

// A channel that plays out leaves its priority's line: a later steal takes
// the oldest channel that still holds the priority, never the one that
// played out (taken again since, or freed).
TEST_F(SoundChannelTest, AChannelThatPlaysOutNoLongerHoldsItsPlaceInItsPriority)
{
    {
        // Music: the one that played out is taken again, so it is the
        // newest; the next steal takes the oldest music.
        CSoundChannelPool pool(2, 1000);
        CSoundChannel* older = pool.Allocate(0);
        CSoundChannel* newer = pool.Allocate(0);
        ASSERT_TRUE(older && newer);
        ASSERT_TRUE(pool.SetPlayingOut(older));
        EXPECT_EQ(pool.Allocate(0), older);
        EXPECT_EQ(pool.Allocate(0), newer);
        EXPECT_EQ(pool.Allocate(0), older);
    }
    {
        // A played-out channel that is freed is never chosen to be stolen.
        CSoundChannelPool pool(2, 1000);
        CSoundChannel* first = pool.Allocate(4);
        CSoundChannel* second = pool.Allocate(4);
        ASSERT_TRUE(first && second);
        ASSERT_TRUE(pool.SetPlayingOut(first));
        EXPECT_TRUE(pool.Free(first));
        EXPECT_EQ(pool.Allocate(3), first);
        EXPECT_EQ(pool.Allocate(2), second);
        EXPECT_EQ(pool.GetBusyPriority(second), 2);
    }
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(SoundChannelTest, SeekingWholeDataPlaysOnFromThePosition)
{
    CSoundChannel channel(0x18000);
    ASSERT_TRUE(channel.Init());
    CSound* sound = MakeSound(std::vector<u8>(16000, 0x40)); // 1 s, buffered whole
    channel.Attach(sound);
    ASSERT_FALSE(channel.IsStreaming());
    channel.Play();
    channel.Seek(0.5f);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_EQ(SourceInt(channel, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_GE(SourceInt(channel, AL_BYTE_OFFSET), 8000);
    channel.Stop();

    // A sound attached at a progress starts there.
    sound->SetProgress(0.75f);
    channel.Attach(sound);
    channel.Play();
    EXPECT_GE(SourceInt(channel, AL_BYTE_OFFSET), 12000);
    channel.Stop();
}

namespace {

// A rising staircase of loudness: mono 16-bit frames at 22050 Hz, each step
// STEP_FRAMES long and a thousand louder than the one before, so what is
// heard tells which frames were played and in what order. Before the read
// that starts at a chosen byte the device mixes on, as a busy machine does
// while the channel decodes a refill.
class CStaircaseSoundData : public CSoundData {
public:
    static constexpr i32 RATE = 22050;
    static constexpr u32 STEP_FRAMES = 200;

    explicit CStaircaseSoundData(u32 frames) : CSoundData("staircase", SOUND_DATA_WAV)
    {
        m_totalBytes = frames * 2;
        m_channels = 1;
        m_bits = 16;
        m_sampleRate = RATE;
        m_blockAlign = 2;
        m_loaded = true;
    }
    static i16 Level(u32 frame) { return static_cast<i16>((frame / STEP_FRAMES + 1) * 1000); }

    void Seek(u32 offset) override { m_position = offset; }
    u32 Read(void* buffer, u32 count) override
    {
        if (mixBeforeRead && m_position == mixAt) {
            const std::function<void()> mix = std::move(mixBeforeRead);
            mixBeforeRead = nullptr;
            mix();
        }
        const u32 left = m_position < m_totalBytes ? m_totalBytes - m_position : 0;
        const u32 n = (count < left ? count : left) & ~1u;
        auto* out = static_cast<u8*>(buffer);
        for (u32 i = 0; i < n; i += 2) {
            const u16 value = static_cast<u16>(Level((m_position + i) / 2));
            out[i] = static_cast<u8>(value);
            out[i + 1] = static_cast<u8>(value >> 8);
        }
        m_position += n;
        return n;
    }

    u32 mixAt = 0;
    std::function<void()> mixBeforeRead;
};

// A run of heard frames of one step of the staircase.
struct StepRun {
    long step;
    u32 frames;
};

std::string Describe(const std::vector<StepRun>& runs)
{
    std::string text;
    for (const StepRun& run : runs)
        text += " " + std::to_string(run.step) + "x" + std::to_string(run.frames);
    return text;
}

class LoopbackChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        ALCdevice* (*open)(const ALCchar*) = nullptr;
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        ASSERT_NE(open, nullptr) << "no loopback device";
        m_device = open(nullptr);
        ASSERT_NE(m_device, nullptr);
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(m_device, "alcRenderSamplesSOFT"));
        ASSERT_NE(m_render, nullptr);
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
            ALC_FREQUENCY, CStaircaseSoundData::RATE, 0};
        m_context = alcCreateContext(m_device, attributes);
        ASSERT_NE(m_context, nullptr);
        alcMakeContextCurrent(m_context);
    }
    void TearDown() override
    {
        alcMakeContextCurrent(nullptr);
        if (m_context)
            alcDestroyContext(m_context);
        if (m_device)
            alcCloseDevice(m_device);
    }

    // Mixes the given frames and keeps them.
    void Mix(u32 frames)
    {
        const size_t start = m_heard.size();
        m_heard.resize(start + frames);
        m_render(m_device, m_heard.data() + start, static_cast<ALCsizei>(frames));
    }

    // The heard frames as runs of steps: each loud frame's level against the
    // first step's (the mix scales them all alike). Silence is left out, and
    // the silent stretches between loud frames are counted.
    std::vector<StepRun> HeardSteps(int& gaps) const
    {
        std::vector<StepRun> runs;
        gaps = 0;
        float first = 0.0f;
        bool silent = false;
        for (float value : m_heard) {
            if (std::fabs(value) < 1e-4f) {
                silent = true;
                continue;
            }
            if (first == 0.0f)
                first = value;
            else if (silent)
                ++gaps;
            silent = false;
            const long step = std::lround(value / first) - 1;
            if (!runs.empty() && runs.back().step == step)
                ++runs.back().frames;
            else
                runs.push_back({step, 1});
        }
        return runs;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    std::vector<float> m_heard;
};

} // namespace

// A stream's source that runs dry has played every buffer it held; one
// that runs dry while a refill decodes must still play that refill. Either
// way every frame of the data is heard once, in order.
TEST_F(LoopbackChannelTest, AStreamThatRunsDryIsHeardWholeAndInOrder)
{
    // Buffers of 1000 frames over 4600 frames of data: four whole buffers
    // and a short one.
    const u32 bufferFrames = 1000;
    const u32 dataFrames = 4600;
    struct Case {
        const char* name;
        bool loop;
        u32 mixAtFrame; // the refill that reads from here decodes while the device mixes on
        u32 mixFrames;
    };
    const Case cases[] = {
        {"refill decoded as the source runs dry", false, 2000, 1500},
        {"last, short refill decoded as the source runs dry", false, 4000, 1500},
        {"source runs dry between updates", false, 0, 0},
        {"looping stream refilled as its source runs dry", true, 2000, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_heard.clear();
        CStaircaseSoundData data(dataFrames);
        CSound sound;
        sound.SetData(&data);
        sound.SetLoop(c.loop);
        CSoundChannel channel(bufferFrames * 2);
        ASSERT_TRUE(channel.Init());
        channel.Attach(&sound);
        ASSERT_TRUE(channel.IsStreaming());
        data.mixAt = c.mixAtFrame * 2;
        if (c.mixFrames > 0)
            data.mixBeforeRead = [&] { Mix(c.mixFrames); };
        channel.Play();

        // Between updates the device mixes less than a third of a buffer,
        // so a buffer ends between updates; once, it mixes two and a half,
        // so that both queued buffers play out.
        const u32 heardFrames = c.loop ? 2 * dataFrames : dataFrames;
        for (int frame = 0; frame < 100 && channel.IsPlaying(); ++frame) {
            Mix(c.mixFrames == 0 && frame == 4 ? 2500 : 300);
            channel.Update();
            if (c.loop && m_heard.size() > heardFrames + 3 * bufferFrames)
                break;
        }
        EXPECT_EQ(channel.IsPlaying(), c.loop);
        channel.Stop();
        channel.Attach(nullptr);
        sound.SetData(nullptr);

        // The staircase, step by step, each step whole and once (twice
        // over for the looping stream, whose mixing stops in its third pass),
        // silent only where the source ran dry.
        int gaps = 0;
        std::vector<StepRun> heard = HeardSteps(gaps);
        EXPECT_EQ(gaps, 1);
        std::vector<StepRun> expected;
        const u32 steps = dataFrames / CStaircaseSoundData::STEP_FRAMES;
        for (u32 i = 0; i < (c.loop ? 2 * steps : steps); ++i)
            expected.push_back({static_cast<long>(i % steps), CStaircaseSoundData::STEP_FRAMES});
        if (c.loop && heard.size() > expected.size())
            heard.resize(expected.size());
        EXPECT_EQ(Describe(heard), Describe(expected));
    }
}
