// The start-up logos: which images show in which order, the fades on the
// clock's real time, and the application ignoring a close meanwhile.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CLogoImage.h"
#include "core/CLogoScreen.h"
#include "core/CSingletonRegistry.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "scene/CCamera.h"
#include "scene/CSprite.h"
#include "support/AppTestUtil.h"
#include "support/RenderTestUtil.h"

namespace {

// The managers the logo screen uses, started on a private game folder.
class LogoScreenTest : public testing::Test {
protected:
    // Begins a case on a fresh simulated platform and a new game folder whose settings carry the
    // given timing attributes. It must run before StartManagers.
    void Start(const std::string& timing)
    {
        // Start runs several times inside one test body, so the simulation is reset first and no
        // state from the previous case leaks in.
        sim::Reset();
        // Sleeps return at once, so frame pacing in the logo sequence costs no real time.
        sim::SetInstantSleep(true);
        m_game = std::make_unique<apptest::GameFolder>("logo_screen_test",
            "personal_folder_name=\"LogoTest\" " + timing, "fullscreen=\"0\"");
    }

    // Reads the configuration from the folder Start wrote, then creates the clock, the store and
    // the renderer. Logo files written before Load are still found.
    void StartManagers()
    {
        // Without an application object the configuration needs its folder.
        g_pConfigMan = new CConfigMan(m_game->ProgramFolder().string() + "/");
        ASSERT_TRUE(g_pConfigMan->Init());
        // The registry owns these three singletons; resetting it in TearDown destroys them.
        m_managers = std::make_unique<CSingletonRegistry>([](CSingletonRegistry& r) {
            r.CreateSingleton(g_pTimeMan);
            r.CreateSingleton(g_pStore);
            r.CreateSingleton(g_pRenderer);
        });
        // The draws are compared as recorded; no pixels are needed.
        Recorder()->SetRasterize(false);
    }

    // Frees things in the reverse of their creation: the managers, then the configuration they
    // read, then the window class, then the folder on disk.
    void TearDown() override
    {
        m_managers.reset();
        delete g_pConfigMan;
        g_pConfigMan = nullptr;
        // The window class is unregistered so that the next Start and StartManagers in the same
        // test body begin without it.
        UnregisterClassA("Holvik_Corvale", nullptr);
        m_game.reset();
    }

    // A one-colour 2x2 image file.
    void WriteLogo(const std::string& name, u32 colour)
    {
        // Four pixels fill the 2x2 image.
        const std::vector<u32> pixels(4, colour);
        // Only a lowercase ".jpg" suffix gets JPEG data; any other name gets PNG data. So "d.bmp"
        // holds a valid PNG, and its being skipped shows the screen picks files by name, not
        // content.
        const bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
        m_game->WriteAsset("Logos/" + name,
            jpeg ? rendertest::EncodeJpeg(2, 2, pixels) : rendertest::EncodePng(2, 2, pixels));
    }

    // Valid only between StartManagers and TearDown, since it asks the live renderer for its
    // device.
    D3D9Recorder* Recorder() { return D3D9GetRecorder(g_pRenderer->GetDevice()); }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CSingletonRegistry> m_managers;
};

} // namespace

// With no timing attributes the screen uses 2 s and 0.5 s. A requested fade above half the
// duration is cut to half: 1 s with 2 s asked gives 0.5 s. Exactly half (4 s and 2 s) is kept, and
// a zero fade stays zero.
TEST_F(LogoScreenTest, FadeIsAtMostHalfTheDuration)
{
    struct Case {
        const char* timing;
        float duration, fade;
    };
    const Case cases[] = {
        {"", 2.0f, 0.5f},
        {"logo_duration=\"1.0\" logo_fade_duration=\"2.0\"", 1.0f, 0.5f},
        {"logo_duration=\"3.0\" logo_fade_duration=\"0\"", 3.0f, 0.0f},
        {"logo_duration=\"4.0\" logo_fade_duration=\"2.0\"", 4.0f, 2.0f},
    };
    // Each case makes and removes its own folder and managers, so TearDown is called by hand
    // before the next Start.
    for (const Case& c : cases) {
        Start(c.timing);
        StartManagers();
        CLogoScreen logos;
        EXPECT_EQ(logos.GetDuration(), c.duration) << c.timing;
        EXPECT_EQ(logos.GetFade(), c.fade) << c.timing;
        TearDown();
    }
}

// Names sort by byte value, so 'C' (0x43) comes before 'a' (0x61) and 'b'. The three images are
// C.png, a.jpg and b.png; B.png has no image data and is dropped.
TEST_F(LogoScreenTest, LoadsPngAndJpegByteOrderedAndSkipsBrokenFiles)
{
    Start("");
    WriteLogo("b.png", 0xff0000ff);
    WriteLogo("a.jpg", 0xff00ff00);
    WriteLogo("C.png", 0xffff0000);
    m_game->WriteAsset("Logos/B.png", "no image at all");
    WriteLogo("d.bmp", 0xffffffff); // neither PNG nor JPEG
    StartManagers();

    CLogoScreen logos;
    ASSERT_TRUE(logos.Load());
    ASSERT_EQ(logos.GetImages().size(), 3u);
    // Each image is stretched to the camera's view size, centred, and starts opaque.
    const Vector2 view = g_pRenderer->GetCamera()->GetViewSize();
    for (const auto& image : logos.GetImages()) {
        ASSERT_TRUE(image->IsLoaded());
        EXPECT_EQ(image->GetSprite()->GetSize(), view);
        EXPECT_EQ(image->GetSprite()->GetPosition(), Vector2(view.x / 2, view.y / 2));
        EXPECT_TRUE(image->GetSprite()->IsTexelToPixel());
        EXPECT_EQ(image->GetAlpha(), 255);
    }
    logos.Select(0);
    EXPECT_EQ(logos.GetCurrentImage(), logos.GetImages()[0].get());
    // Indices wrap: 4 with three images selects 4 mod 3 = 1.
    logos.Select(4);
    EXPECT_EQ(logos.GetIndex(), 1);
}

// Whether the Logos folder is missing or holds no PNG or JPEG, Load fails but Run still returns
// true. An empty sequence is not treated as a quit.
TEST_F(LogoScreenTest, NothingToShowWithoutPngOrJpegImages)
{
    for (const bool folder : {false, true}) {
        Start("");
        if (folder)
            m_game->WriteAsset("Logos/readme.txt", "logos go here");
        StartManagers();
        CLogoScreen logos;
        EXPECT_FALSE(logos.Load()) << folder;
        EXPECT_TRUE(logos.Run());
        EXPECT_EQ(logos.GetCurrentImage(), nullptr);
        TearDown();
    }
}

// Each frame the clock moves 1/8 s. With a duration of 1 s and a fade of
// 1/4 s an image shows half faded in, opaque, half faded out, gone; the
// next one starts on the frame after its time is over, and the last one
// ends with one more frame at alpha 0.
TEST_F(LogoScreenTest, RunFadesEachImageInAndOutInNameOrder)
{
    Start("logo_duration=\"1.0\" logo_fade_duration=\"0.25\"");
    WriteLogo("b.png", 0xff0000ff);
    WriteLogo("a.jpg", 0xff00ff00);
    WriteLogo("C.png", 0xffff0000);
    StartManagers();
    CLogoScreen logos;
    ASSERT_TRUE(logos.Load());
    // Maps each image's device texture to its letter so the recorded draws can be named.
    std::map<const void*, char> names;
    const char order[] = {'C', 'a', 'b'};
    for (size_t i = 0; i < 3; ++i)
        names[g_pRenderer->GetDeviceTexture(logos.GetImages()[i]->GetTexture())] = order[i];

    Recorder()->ClearLog();
    // A step of 125000 is the 1/8 s frame of the comment above.
    sim::SetClockStep(125000);
    EXPECT_TRUE(logos.Run());
    // The step is set back to zero so clock reads after the run do not move.
    sim::SetClockStep(0);

    // A fade of 0.25 s spans two 1/8 s frames: alpha 127 (half of 255, rounded down), five opaque
    // frames, 127, then 0. That is eight frames for the 1 s duration.
    const std::vector<int> fade = {127, 255, 255, 255, 255, 255, 127, 0};
    std::vector<std::pair<char, int>> expected;
    for (char name : order) {
        // Every image after the first gets one extra frame at alpha 0, the frame on which it
        // starts.
        if (name != 'C')
            expected.push_back({name, 0});
        for (int alpha : fade)
            expected.push_back({name, alpha});
    }
    // This closing frame at alpha 0 makes 8 + 9 + 10 = 27 draws in all.
    expected.push_back({'b', 0});

    std::vector<std::pair<char, int>> drawn;
    for (const D3D9RecordedDraw& draw : Recorder()->Draws())
        drawn.push_back({names[draw.textures[0]], static_cast<int>(draw.vertices.at(0).diffuse >> 24)});
    EXPECT_EQ(drawn, expected);
    // One Present per draw, so each frame draws exactly one image.
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Present), expected.size());
    EXPECT_EQ(logos.GetImages()[2]->GetAlpha(), 0);
}

TEST_F(LogoScreenTest, NoFadeShowsEachImageOpaqueAndCutsHard)
{
    Start("logo_duration=\"0.5\" logo_fade_duration=\"0\"");
    WriteLogo("1.png", 0xff112233);
    WriteLogo("2.png", 0xff445566);
    StartManagers();
    CLogoScreen logos;
    ASSERT_TRUE(logos.Load());
    Recorder()->ClearLog();
    sim::SetClockStep(125000);
    EXPECT_TRUE(logos.Run());
    sim::SetClockStep(0);
    std::vector<int> alphas;
    for (const D3D9RecordedDraw& draw : Recorder()->Draws())
        alphas.push_back(static_cast<int>(draw.vertices.at(0).diffuse >> 24));
    // Duration 0.5 s is four frames. The first image takes 4 opaque frames, the second 5 (its
    // start frame is opaque when there is no fade), then the closing frame is at 0.
    EXPECT_EQ(alphas, (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255, 255, 0}));
}

TEST_F(LogoScreenTest, QuitMessageEndsTheSequenceAndClicksDoNot)
{
    Start("logo_duration=\"1.0\" logo_fade_duration=\"0.25\"");
    WriteLogo("a.png", 0xff0000ff);
    StartManagers();
    CLogoScreen logos;
    ASSERT_TRUE(logos.Load());
    const HWND window = g_pRenderer->GetWindow()->GetHandle();
    // Clicks are queued before Run. More than eight Presents afterwards means the whole 1 s image
    // ran despite them.
    sim::PostTestMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    sim::PostTestMessage(window, WM_LBUTTONUP, 0, 0);
    sim::SetClockStep(125000);
    EXPECT_TRUE(logos.Run());
    EXPECT_GT(Recorder()->CountCalls(D3D9Call::Present), 8u);

    Recorder()->ClearLog();
    // A quit posted before Run makes it return false without presenting a single frame.
    PostQuitMessage(0);
    EXPECT_FALSE(logos.Run());
    sim::SetClockStep(0);
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Present), 0u);
}
