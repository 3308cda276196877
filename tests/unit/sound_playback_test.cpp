// End to end: the sound manager plays a WAV and an Ogg through OpenAL Soft's
// wave-file writer, and the written audio holds each sound for its length,
// with silence around it. Real time drives the sounds here; the pauses
// between them are measured on the device's own clock (the audio it has
// mixed), since on a busy machine the writer falls behind real time and
// catches up.
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "support/SoundManFixture.h"

namespace fs = std::filesystem;

namespace {

struct Segment {
    double start;
    double length;
};

// The stretches of the written audio that are not silent.
std::vector<Segment> FindSound(const std::vector<u8>& file, double* totalSeconds)
{
    std::vector<Segment> segments;
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0)
        return segments;
    u32 channels = 0, rate = 0, bits = 0, tag = 0;
    size_t pos = 12;
    const u8* pcm = nullptr;
    size_t pcmBytes = 0;
    while (pos + 8 <= file.size()) {
        u32 size = 0;
        std::memcpy(&size, file.data() + pos + 4, 4);
        const u8* body = file.data() + pos + 8;
        if (std::memcmp(file.data() + pos, "fmt ", 4) == 0) {
            tag = body[0] | (body[1] << 8);
            channels = body[2] | (body[3] << 8);
            std::memcpy(&rate, body + 4, 4);
            bits = body[14] | (body[15] << 8);
            if (tag == 0xFFFE)
                tag = body[24] | (body[25] << 8);
        } else if (std::memcmp(file.data() + pos, "data", 4) == 0) {
            pcm = body;
            pcmBytes = std::min<size_t>(size, file.size() - pos - 8);
            break;
        }
        pos += 8 + size;
    }
    if (pcm == nullptr || channels == 0 || rate == 0 || (bits != 16 && bits != 32))
        return segments;
    const size_t frameBytes = channels * bits / 8;
    const size_t frames = pcmBytes / frameBytes;
    *totalSeconds = static_cast<double>(frames) / rate;

    const double threshold = 0.02;
    const size_t gapFrames = rate / 20; // 50 ms of silence splits segments
    size_t lastLoud = 0;
    bool inSegment = false;
    size_t segmentStart = 0;
    for (size_t f = 0; f < frames; ++f) {
        double peak = 0;
        for (u32 c = 0; c < channels; ++c) {
            const u8* sample = pcm + f * frameBytes + c * bits / 8;
            double v;
            if (bits == 16) {
                i16 s;
                std::memcpy(&s, sample, 2);
                v = s / 32768.0;
            } else if (tag == 3) {
                float s;
                std::memcpy(&s, sample, 4);
                v = s;
            } else {
                i32 s;
                std::memcpy(&s, sample, 4);
                v = s / 2147483648.0;
            }
            peak = std::max(peak, std::fabs(v));
        }
        if (peak > threshold) {
            if (!inSegment) {
                inSegment = true;
                segmentStart = f;
            }
            lastLoud = f;
        } else if (inSegment && f - lastLoud > gapFrames) {
            segments.push_back(
                {static_cast<double>(segmentStart) / rate, static_cast<double>(lastLoud + 1 - segmentStart) / rate});
            inSegment = false;
        }
    }
    if (inSegment)
        segments.push_back(
            {static_cast<double>(segmentStart) / rate, static_cast<double>(lastLoud + 1 - segmentStart) / rate});
    return segments;
}

class SoundPlaybackTest : public SoundManFixture {
protected:
    void SetUp() override
    {
        // OpenAL Soft reads its configuration once per process, before the
        // first device opens.
        m_output = fs::temp_directory_path() / ("sound_playback_" + std::to_string(getpid()) + ".wav");
        m_config = fs::temp_directory_path() / ("sound_playback_" + std::to_string(getpid()) + ".conf");
        std::ofstream(m_config) << "[general]\n"
                                   "drivers = wave\n"
                                   "frequency = 22050\n"
                                   "channels = stereo\n"
                                   "sample-type = int16\n"
                                   "[wave]\n"
                                   "file = "
                                << m_output.string() << "\n";
        setenv("ALSOFT_CONF", m_config.string().c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        SoundManFixture::SetUp();
        m_lastMixed = std::max(0.0, MixedSeconds());

        for (const char* name : {"tone_mono16.wav", "tone_stereo.ogg"})
            fs::copy_file(soundtest::DataDir() / name, m_dir / name, fs::copy_options::overwrite_existing);
        std::ofstream(m_dir / "sounds.xml") << "<SOUNDS>"
                                               "<SOUND ID=\"blip\" path=\"tone_mono16.wav\"/>"
                                               "<SOUND ID=\"theme\" path=\"tone_stereo.ogg\"/>"
                                               "</SOUNDS>";
        ASSERT_TRUE(m_dataMan->Init());
    }
    void TearDown() override
    {
        SoundManFixture::TearDown();
        fs::remove(m_output);
        fs::remove(m_config);
    }

    // One frame: the clock follows the audio the device has mixed, then the
    // manager updates. The wave writer falls behind real time on a busy
    // machine and catches up later; a clock on real time would end a sound
    // before its end was written, where a player's device would have played
    // it out. On the device's own clock the game and the file share one
    // timeline.
    void Frame()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double mixed = MixedSeconds();
        if (mixed > m_lastMixed) {
            Advance(mixed - m_lastMixed);
            m_lastMixed = mixed;
        }
        m_man->Update();
    }
    // Seconds of audio the device has mixed, that is, written to the file.
    static double MixedSeconds()
    {
        ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
        if (device == nullptr || !alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
            return -1;
        const auto get = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
        ALCint64SOFT nanoseconds = 0;
        get(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
        return static_cast<double>(nanoseconds) / 1e9;
    }
    // Runs frames until the device has mixed the given seconds of audio more.
    void RunFor(double seconds)
    {
        const double start = MixedSeconds();
        ASSERT_GE(start, 0) << "no device clock";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (MixedSeconds() < start + seconds) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the device mixes no audio";
            Frame();
        }
    }
    void PlayToTheEnd(CSound* sound, u32 priority)
    {
        ASSERT_TRUE(m_man->Play(sound, priority));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sound->IsPlaying()) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit);
            Frame();
        }
    }

    fs::path m_output;
    fs::path m_config;
    double m_lastMixed = 0;
};

} // namespace

TEST_F(SoundPlaybackTest, WavAndStreamedOggAreHeardForTheirWholeLength)
{
    CSound* blip = NewSound("blip");
    CSound* theme = NewSound("theme");
    ASSERT_NE(blip->GetData(), nullptr);
    ASSERT_NE(theme->GetData(), nullptr);
    EXPECT_NEAR(blip->GetDuration(), 0.25f, 0.001f);
    EXPECT_NEAR(theme->GetDuration(), 2.0f, 0.001f);

    RunFor(0.3);
    PlayToTheEnd(blip, 4);
    RunFor(0.4);
    PlayToTheEnd(theme, 0);
    RunFor(0.4);

    // Closing the device finishes the file.
    m_sounds.clear();
    m_man.reset();
    g_pSoundMan = nullptr;

    double total = 0;
    const std::vector<Segment> segments = FindSound(soundtest::ReadFile(m_output), &total);
    for (const Segment& s : segments)
        std::printf("sound from %.3f s for %.3f s\n", s.start, s.length);
    ASSERT_EQ(segments.size(), 2u) << "audio of " << total << " s";
    EXPECT_GT(segments[0].start, 0.15);
    EXPECT_NEAR(segments[0].length, 0.25, 0.06);
    EXPECT_GT(segments[1].start - (segments[0].start + segments[0].length), 0.3);
    // The streamed sound plays its last buffer out too.
    EXPECT_NEAR(segments[1].length, 2.0, 0.1);
    EXPECT_GT(total - (segments[1].start + segments[1].length), 0.2);
}
