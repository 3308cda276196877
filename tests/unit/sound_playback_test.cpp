// End to end: the sound manager plays a WAV and a streamed Ogg through
// OpenAL Soft's wave-file writer, and the written audio holds each sound
// whole, in order and with silence around it. The game's clock follows the
// audio the device has mixed, so the pauses between the sounds are
// measured in the file's own time; the test waits for what the manager
// does (a sound's end, its channel falling silent), never for an assumed
// speed, since on a busy machine the writer falls behind real time and
// catches up.
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "sound/CSoundChannelPool.h"
#include "sound/CSoundData.h"
#include "support/SoundManFixture.h"

namespace fs = std::filesystem;

namespace {

struct Segment {
    double start;
    double length;
};

// The written audio: per frame, the loudest channel as a fraction of full
// scale.
struct Track {
    u32 rate = 0;
    std::vector<float> peaks;
    double Seconds() const { return rate != 0 ? static_cast<double>(peaks.size()) / rate : 0.0; }
};

Track ReadTrack(const std::vector<u8>& file)
{
    Track track;
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0)
        return track;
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
        return track;
    const size_t frameBytes = channels * bits / 8;
    const size_t frames = pcmBytes / frameBytes;
    track.rate = rate;
    track.peaks.resize(frames);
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
        track.peaks[f] = static_cast<float>(peak);
    }
    return track;
}

// The stretches of the track that are not silent.
std::vector<Segment> FindSound(const Track& track)
{
    std::vector<Segment> segments;
    const double threshold = 0.02;
    const size_t gapFrames = track.rate / 20; // 50 ms of silence splits segments
    const double rate = track.rate;
    size_t lastLoud = 0;
    bool inSegment = false;
    size_t segmentStart = 0;
    for (size_t f = 0; f < track.peaks.size(); ++f) {
        if (track.peaks[f] > threshold) {
            if (!inSegment) {
                inSegment = true;
                segmentStart = f;
            }
            lastLoud = f;
        } else if (inSegment && f - lastLoud > gapFrames) {
            segments.push_back({segmentStart / rate, (lastLoud + 1 - segmentStart) / rate});
            inSegment = false;
        }
    }
    if (inSegment)
        segments.push_back({segmentStart / rate, (lastLoud + 1 - segmentStart) / rate});
    return segments;
}

// The theme rises through eight steps of a quarter second each, its level
// 0.15, 0.25, ... 0.85 of full scale, so the order of what was heard shows
// in the levels. Each 10 ms of the heard stretches gets the step its level
// gives, measured against the first step's level (the mix scales them all
// alike); the result is the runs of one step, in the order heard. A 10 ms
// run (a window across a step's edge) joins its neighbours.
struct StepRun {
    long step;
    double length;
};

std::vector<StepRun> StepRuns(const Track& track, const std::vector<Segment>& heard)
{
    const size_t window = track.rate / 100;
    std::vector<float> levels;
    for (const Segment& s : heard) {
        const size_t first = static_cast<size_t>(std::lround(s.start * track.rate));
        const size_t end = first + static_cast<size_t>(std::lround(s.length * track.rate));
        for (size_t w = first; w + window <= end; w += window)
            levels.push_back(*std::max_element(track.peaks.begin() + w, track.peaks.begin() + w + window));
    }
    std::vector<StepRun> runs;
    if (levels.size() < 10)
        return runs;
    std::vector<float> start(levels.begin(), levels.begin() + 10);
    std::nth_element(start.begin(), start.begin() + 5, start.end());
    const double firstLevel = start[5];
    const double seconds = 1.0 / 100;
    for (float level : levels) {
        const long step = std::lround((level / firstLevel - 1.0) * 1.5);
        if (!runs.empty() && runs.back().step == step)
            runs.back().length += seconds;
        else
            runs.push_back({step, seconds});
    }
    std::vector<StepRun> joined;
    for (const StepRun& run : runs) {
        if (run.length < 1.5 * seconds)
            continue;
        if (!joined.empty() && joined.back().step == run.step)
            joined.back().length += run.length;
        else
            joined.push_back(run);
    }
    return joined;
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

        for (const char* name : {"tone_mono16.wav", "steps_stereo.ogg"})
            fs::copy_file(soundtest::DataDir() / name, m_dir / name, fs::copy_options::overwrite_existing);
        std::ofstream(m_dir / "sounds.xml") << "<SOUNDS>"
                                               "<SOUND ID=\"blip\" path=\"tone_mono16.wav\"/>"
                                               "<SOUND ID=\"theme\" path=\"steps_stereo.ogg\"/>"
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
    // machine and catches up later; on the device's own clock the game and
    // the file share one timeline, so a pause the game waits for is a pause
    // in the file.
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
    // Plays the sound until its clock reaches its end, then runs frames
    // until its channel has played out what it held and the pool has it
    // back: from then on the sound is silent in the file too.
    void PlayToTheEnd(CSound* sound, u32 priority)
    {
        ASSERT_TRUE(m_man->Play(sound, priority));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sound->IsPlaying()) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the sound never ends";
            Frame();
        }
        EXPECT_GE(sound->GetProgress(), sound->GetDuration());
        while (m_man->GetChannelPool()->GetBusyCount() != 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the channel never falls silent";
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
    ASSERT_GT(theme->GetData()->GetTotalBytes(), CSoundMan::CHANNEL_BUFFER_SIZE) << "the theme is not streamed";

    RunFor(0.3);
    PlayToTheEnd(blip, 4);
    RunFor(0.4);
    PlayToTheEnd(theme, 0);
    RunFor(0.4);

    // Closing the device finishes the file.
    m_sounds.clear();
    m_man.reset();
    g_pSoundMan = nullptr;

    const Track track = ReadTrack(soundtest::ReadFile(m_output));
    const std::vector<Segment> segments = FindSound(track);
    for (const Segment& s : segments)
        std::printf("sound from %.3f s for %.3f s\n", s.start, s.length);
    ASSERT_GE(segments.size(), 2u) << "audio of " << track.Seconds() << " s";

    // The blip, whole, after the first pause.
    const Segment& blipHeard = segments[0];
    EXPECT_GT(blipHeard.start, 0.25);
    EXPECT_NEAR(blipHeard.length, 0.25, 0.02);

    // The theme, after the second pause: every stretch heard after the blip.
    // A busy machine may let a stream's source run dry for a moment, which
    // splits what is heard, but it keeps the whole sound, in order, and its
    // tail.
    const std::vector<Segment> themeHeard(segments.begin() + 1, segments.end());
    EXPECT_GT(themeHeard.front().start - (blipHeard.start + blipHeard.length), 0.35);
    double heard = 0;
    for (const Segment& s : themeHeard)
        heard += s.length;
    EXPECT_NEAR(heard, 2.0, 0.02);
    const std::vector<StepRun> runs = StepRuns(track, themeHeard);
    std::string order;
    for (const StepRun& run : runs)
        order += " " + std::to_string(run.step) + " for " + std::to_string(run.length) + " s,";
    ASSERT_EQ(runs.size(), 8u) << "steps heard:" << order;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].step, static_cast<long>(i)) << "steps heard:" << order;
        EXPECT_NEAR(runs[i].length, 0.25, 0.03) << "step " << i << "; steps heard:" << order;
    }
    EXPECT_GT(track.Seconds() - (themeHeard.back().start + themeHeard.back().length), 0.35);
}
