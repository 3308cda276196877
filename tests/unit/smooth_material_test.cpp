// The smooth material's cross-fade and the frame sequences that drive it,
// read back as pixels. Under CTest these run on the simulated platform;
// tests/e2e/smooth_material.sh runs the same executable on the OpenGL device
// under Xvfb.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <tinyxml.h>

#include "core/CFileSystemSource.h"
#include "core/CMaterialProperty.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "render/CSmoothMaterial.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimationSet.h"
#include "scene/CFrameSequenceAnimation.h"
#include "scene/CSprite.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

// Opaque ARGB colours; Blend and the pixel checks read the low three bytes as red, green and blue.
constexpr u32 kRed = 0xFFFF0000;
constexpr u32 kGreen = 0xFF00FF00;
constexpr u32 kBlue = 0xFF0000FF;
constexpr u32 kWhite = 0xFFFFFFFF;
// The slack passed to Near in every EXPECT_PIXEL check.
constexpr int kTolerance = 4;

// The colour a blend of two opaque colours shows, with the weight of the
// second as the material turns it into a texture factor.
u32 Blend(u32 first, u32 second, float weight)
{
    // f is the second colour's weight in 0..255, truncated. A weight of 0.3 gives trunc(76.5) = 76
    // and b = 179, so red over blue becomes 0xFFB3004C.
    const int f = static_cast<int>(std::trunc(weight * 255.0f));
    const int b = 255 - f;
    u32 out = 0xFF000000;
    for (int shift : {16, 8, 0}) {
        const int c1 = static_cast<int>((first >> shift) & 0xFF);
        const int c2 = static_cast<int>((second >> shift) & 0xFF);
        // Each channel weighs the first colour by b and the second by f (255 - b), then divides by
        // 255 with truncation; alpha stays 0xFF.
        out |= static_cast<u32>((c1 * b + c2 * (255 - b)) / 255) << shift;
    }
    return out;
}

// Starts the renderer for each test. The helpers own the textures and sprites they make, and
// DrawFrame draws every sprite made so far into one frame and returns its pixels.
class SmoothMaterialTest : public testing::Test {
protected:
    void SetUp() override
    {
        // On the simulated platform the simulation is reset and its message boxes cleared, so a
        // test that counts message boxes sees only its own.
        if (PlatformIsSimulated()) {
            sim::Reset();
            sim::SetInstantSleep(true);
            sim::ClearMessageBoxes();
        }
        // Both asserts end the test early if the windowed renderer fails to start or its device is
        // not usable.
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        ASSERT_TRUE(g_pRenderer->CheckDevice());
    }
    void TearDown() override
    {
        // Sprites go before textures because their materials were given raw pointers from Solid.
        // The texture manager and store go before StopRenderer, and the globals are nulled so no
        // later test reaches them.
        m_sprites.clear();
        m_textures.clear();
        delete g_pTextureMan;
        g_pTextureMan = nullptr;
        g_pStore = nullptr;
        m_store.reset();
        StopRenderer();
    }

    // A texture manager whose list holds "a" (red) and "b" (blue).
    void StartTextureMan()
    {
        std::string list = "<TEXTURES>";
        for (const auto& [id, colour] : {std::pair<const char*, u32>{"a", kRed}, {"b", kBlue}}) {
            // Each texture is a 2 x 2 PNG of one colour in the temp folder, listed by ID and path
            // in textures.xml.
            m_folder.Write(std::string(id) + ".png", EncodePng(2, 2, std::vector<u32>(4, colour)));
            list += std::string("<T ID=\"") + id + "\" path=\"" + id + ".png\"/>";
        }
        m_folder.Write("textures.xml", list + "</TEXTURES>");
        // The store reads the temp folder, and g_pStore is set before the manager is created and
        // its Init is asserted.
        m_store = std::make_unique<CStore>();
        m_store->AddSource(new CFileSystemSource(m_folder.Path().string()));
        g_pStore = m_store.get();
        g_pTextureMan = new CTextureMan();
        ASSERT_TRUE(g_pTextureMan->Init());
    }

    // Returns a texture loaded from an in-memory PNG of one colour. It is named by the colour's
    // hex string, which the clone test compares against, and m_textures keeps it alive until
    // TearDown.
    CTexture* Solid(u32 argb, int size = 2)
    {
        const std::string png = EncodePng(size, size, std::vector<u32>(static_cast<size_t>(size * size), argb));
        CMemoryStream stream(png.data(), static_cast<u32>(png.size()), 64);
        m_textures.push_back(std::make_unique<CTexture>(Hex(argb)));
        EXPECT_TRUE(m_textures.back()->Load(&stream));
        return m_textures.back().get();
    }
    // A 64 x 64 sprite centred on the pixel, with a smooth material.
    CSprite* SmoothSprite(float x, float y)
    {
        m_sprites.push_back(std::make_unique<CSprite>("s"));
        CSprite* sprite = m_sprites.back().get();
        sprite->Refresh();
        sprite->SetSize({64, 64});
        sprite->SetPosition(PixelPoint(x, y));
        // The default material is replaced by a new smooth material, which is what lets Smooth
        // cast it.
        sprite->GetDefaultMaterialProperty().Set(new CSmoothMaterial());
        return sprite;
    }
    // The cast is unchecked, so it is valid only while the sprite's default material is still a
    // CSmoothMaterial.
    static CSmoothMaterial* Smooth(CSprite* sprite)
    {
        return static_cast<CSmoothMaterial*>(sprite->GetDefaultMaterial());
    }
    Pixels DrawFrame()
    {
        // CheckDevice runs before drawing, and the reset tests rely on it succeeding here after a
        // scripted loss.
        EXPECT_TRUE(g_pRenderer->CheckDevice());
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        for (const auto& sprite : m_sprites)
            sprite->Draw();
        g_pRenderer->EndFrame();
        // The back buffer is read before Present, while it still holds the frame just drawn.
        Pixels pixels = ReadBackBuffer();
        g_pRenderer->Present();
        return pixels;
    }

    TempFolder m_folder{"smooth_material_test"};
    std::unique_ptr<CStore> m_store;
    std::vector<std::unique_ptr<CTexture>> m_textures;
    std::vector<std::unique_ptr<CSprite>> m_sprites;
};

// Checks one pixel within kTolerance and reports both colours in hex; a caller may stream more
// context after it.
#define EXPECT_PIXEL(pixels, x, y, colour)                                                                             \
    EXPECT_TRUE(Near((pixels).At(x, y), colour, kTolerance))                                                           \
        << "pixel (" << (x) << ", " << (y) << ") is " << Hex((pixels).At(x, y)) << ", expected " << Hex(colour)

} // namespace

// Each expected byte is the first texture's share, 255 minus the truncated weight times 255. For
// example, 0.5 gives 255 - 127 = 128, or 0x80. A weight above 1 gives 0, while negative weights
// and NaN give 0xFF.
TEST(SmoothMaterialFactor, IsTruncatedAndClampedWithNaNAtTheFirstTexture)
{
    const struct {
        float factor;
        D3DCOLOR expected;
    } cases[] = {
        {0.0f, 0xFFFFFFFF},
        {1.0f, 0x00000000},
        {0.5f, 0x80808080},
        {2.0f, 0x00000000},
        {-1.0f, 0xFFFFFFFF},
        {std::numeric_limits<float>::quiet_NaN(), 0xFFFFFFFF},
        {std::numeric_limits<float>::infinity(), 0xFFFFFFFF},
        {3e10f, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSmoothMaterial::BlendFactor(c.factor), c.expected) << c.factor;
}

TEST_F(SmoothMaterialTest, TheFactorCrossFadesFromTheFirstTextureToTheSecond)
{
    CTexture* red = Solid(kRed);
    CTexture* blue = Solid(kBlue);
    const float factors[] = {0.0f, 0.5f, 1.0f, 0.3f};
    // The sprites sit 100 pixels apart from x = 100, each fading red towards blue by its own
    // factor.
    for (int i = 0; i < 4; ++i) {
        CSprite* sprite = SmoothSprite(100.0f + 100.0f * static_cast<float>(i), 100);
        Smooth(sprite)->SetTexture(red);
        Smooth(sprite)->SetAltTexture(blue);
        Smooth(sprite)->SetSmoothFactor(factors[i]);
    }
    // Without a second texture a factor of 0 shows the first unchanged.
    SmoothSprite(500, 100)->GetDefaultMaterial()->SetTexture(Solid(kGreen));
    const Pixels p = DrawFrame();
    for (int i = 0; i < 4; ++i)
        EXPECT_PIXEL(p, 100 + 100 * i, 100, Blend(kRed, kBlue, factors[i])) << factors[i];
    EXPECT_PIXEL(p, 500, 100, kGreen);
    // A 64-pixel sprite centred at y = 100 ends 32 pixels below its centre, so (100, 140) shows
    // the cleared black.
    EXPECT_PIXEL(p, 100, 140, 0xFF000000u);
}

TEST_F(SmoothMaterialTest, TheRenderTargetTakesTheFirstTexturesSizeAndCloneKeepsTheKind)
{
    CSmoothMaterial material;
    // Before any texture is set, the target is 256 wide and resources already exist.
    EXPECT_EQ(material.GetTargetWidth(), 256u);
    EXPECT_TRUE(material.HasResources());
    // A 4 x 4 first texture resizes the target to 4 x 4.
    material.SetTexture(Solid(kRed, 4));
    EXPECT_EQ(material.GetTargetWidth(), 4u);
    EXPECT_EQ(material.GetTargetHeight(), 4u);
    EXPECT_TRUE(material.HasResources());
    material.SetAltTexture(Solid(kBlue));
    material.SetSmoothFactor(0.25f);
    material.SetColor(Color(1, 2, 3, 4));
    // The clone must be the same kind and carry the factor, the second texture's name and the
    // colour.
    std::unique_ptr<CMaterial> clone(material.Clone());
    ASSERT_EQ(clone->GetTypeName(), "SMOOTHMATERIAL");
    auto* copy = static_cast<CSmoothMaterial*>(clone.get());
    EXPECT_EQ(copy->GetSmoothFactor(), 0.25f);
    EXPECT_EQ(copy->GetAltTextureProperty().Get(), Hex(kBlue));
    EXPECT_EQ(copy->GetColor(), Color(1, 2, 3, 4));

    // The record keeps the kind and the blend.
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(material.Save(&stream));
    // Rewinds the written stream so that Load reads from its start.
    stream.Seek(0, 0);
    std::unique_ptr<CMaterial> loaded(CreateMaterialByTypeId(1));
    ASSERT_TRUE(loaded->Load(&stream));
    EXPECT_EQ(static_cast<CSmoothMaterial*>(loaded.get())->GetSmoothFactor(), 0.25f);
}

TEST_F(SmoothMaterialTest, TheSecondTextureNamedInXmlOrARecordIsHeldAndDrawn)
{
    // The names "a" and "b" in the XML resolve through the list that StartTextureMan writes.
    StartTextureMan();
    TiXmlDocument document;
    // A smooth factor of 1 shows only the second texture, so both sprites are expected to be blue.
    document.Parse("<SPRITE name=\"s\" default_type=\"SMOOTHMATERIAL\" default_texture=\"a\""
                   " default_texture_alt=\"b\" default_smooth_factor=\"1\"/>");
    ASSERT_NE(document.RootElement(), nullptr);
    CSprite* fromXml = SmoothSprite(100, 100);
    fromXml->GetDefaultMaterialProperty().LoadXml(document.RootElement());
    ASSERT_EQ(fromXml->GetDefaultMaterial()->GetTypeName(), "SMOOTHMATERIAL");
    EXPECT_EQ(Smooth(fromXml)->GetAltTextureProperty().Get(), "b");

    // The same material read back from its record, into a sprite whose
    // material held nothing before.
    CMemoryStream stream(nullptr, 0, 64);
    // The whole material property is saved, so the record carries the type name along with the
    // second texture's name.
    ASSERT_TRUE(fromXml->GetDefaultMaterialProperty().Save(&stream));
    stream.Seek(0, 0);
    CSprite* fromRecord = SmoothSprite(300, 100);
    ASSERT_TRUE(fromRecord->GetDefaultMaterialProperty().Load(&stream));
    ASSERT_EQ(fromRecord->GetDefaultMaterial()->GetTypeName(), "SMOOTHMATERIAL");
    EXPECT_EQ(Smooth(fromRecord)->GetAltTextureProperty().Get(), "b");

    const Pixels p = DrawFrame();
    EXPECT_PIXEL(p, 100, 100, kBlue);
    EXPECT_PIXEL(p, 300, 100, kBlue);
}

TEST_F(SmoothMaterialTest, ADeviceResetRebuildsTheTargetWithoutLeakingIt)
{
    if (!PlatformIsSimulated())
        GTEST_SKIP() << "device loss is scripted on the simulated device only";
    D3D9Recorder* recorder = D3D9GetRecorder(g_pRenderer->GetDevice());
    CSprite* sprite = SmoothSprite(100, 100);
    Smooth(sprite)->SetTexture(Solid(kRed));
    Smooth(sprite)->SetAltTexture(Solid(kBlue));
    Smooth(sprite)->SetSmoothFactor(1.0f);
    // Counts default-pool resources once the target exists; both checks below compare against this
    // baseline.
    const UINT live = recorder->LiveResources(D3DPOOL_DEFAULT);

    // A second reset without a loss in between shows the fault but does
    // not leave the old target behind.
    Smooth(sprite)->OnDeviceReset();
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "Smooth material already has resources");
    EXPECT_EQ(recorder->LiveResources(D3DPOOL_DEFAULT), live);

    // After a scripted loss, CheckDevice fails and the material has dropped its target. The next
    // DrawFrame rebuilds it with the count back at the baseline, and the factor of 1 still shows
    // blue.
    recorder->LoseDevice(1);
    EXPECT_FALSE(g_pRenderer->CheckDevice());
    EXPECT_FALSE(Smooth(sprite)->HasResources());
    const Pixels p = DrawFrame();
    EXPECT_TRUE(Smooth(sprite)->HasResources());
    EXPECT_EQ(recorder->LiveResources(D3DPOOL_DEFAULT), live);
    EXPECT_PIXEL(p, 100, 100, kBlue);
}

TEST_F(SmoothMaterialTest, AFrameSequenceCrossFadesItsFramesOverTheDuration)
{
    const u32 colours[] = {kRed, kGreen, kBlue, kWhite};
    m_sprites.push_back(std::make_unique<CSprite>("lantern"));
    CSprite* sprite = m_sprites.back().get();
    sprite->Refresh();
    sprite->SetSize({64, 64});
    sprite->SetPosition(PixelPoint(200, 200));
    auto* sequence = static_cast<CFrameSequenceAnimation*>(
        sprite->GetAnimationSet().Add(CreateAnimationByTag(sprite, "FRAMESEQUENCE")));
    ASSERT_NE(sequence, nullptr);
    sequence->GetPropertyPathProperty().Set("default");
    // Four frames over a duration of 4.0 give each frame one unit of progress.
    sequence->SetDuration(4.0f);
    sequence->GetSmoothProperty().Set(true);
    sequence->GetSmoothFactorProperty().Set(0.5f);
    sequence->GetLoopProperty().Set(true);
    for (u32 colour : colours)
        sequence->AddFrame(Solid(colour));
    CMaterial* plain = sprite->GetDefaultMaterial();
    // Activating the sequence replaces the plain default material with a smooth one; a second
    // activation keeps that same material.
    sequence->MakeActive();
    ASSERT_EQ(sprite->GetDefaultMaterial()->GetTypeName(), "SMOOTHMATERIAL");
    EXPECT_NE(sprite->GetDefaultMaterial(), plain);
    CMaterial* smooth = sprite->GetDefaultMaterial();
    sequence->MakeActive();
    EXPECT_EQ(sprite->GetDefaultMaterial(), smooth);

    // The expected weights fit a fade over half a frame, centred on each frame boundary, from the
    // smooth factor of 0.5. At 1.9 the weight is (1.9 - 1.75) / 0.5 = 0.3. At 0.05 the loop
    // continues the fade from the last frame: (4.05 - 3.75) / 0.5 = 0.6.
    const struct {
        float progress;
        u32 expected;
    } cases[] = {
        {0.5f, kRed},
        {1.9f, Blend(kGreen, kBlue, 0.3f)},
        {2.1f, Blend(kGreen, kBlue, 0.7f)},
        {3.5f, kWhite},
        {3.95f, Blend(kWhite, kRed, 0.4f)}, // looping: the last frame fades into the first
        {0.05f, Blend(kWhite, kRed, 0.6f)},
    };
    for (const auto& c : cases) {
        sequence->SetProgress(c.progress);
        const Pixels p = DrawFrame();
        EXPECT_PIXEL(p, 200, 200, c.expected) << c.progress;
    }

    if (PlatformIsSimulated()) {
        // A device reset in the middle of the sequence: the next frame draws
        // the same picture again without a call from the animation.
        sequence->SetProgress(1.9f);
        // Progress is set before the loss, so the drawn blend shows that the rebuilt material kept
        // the factor from the earlier SetProgress.
        D3D9GetRecorder(g_pRenderer->GetDevice())->LoseDevice(1);
        EXPECT_FALSE(g_pRenderer->CheckDevice());
        const Pixels p = DrawFrame();
        EXPECT_PIXEL(p, 200, 200, Blend(kGreen, kBlue, 0.3f));
    }
}
