// Textures: decoding into device textures and alpha masks, refusing bad
// images, and the texture manager over textures.xml.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

// Each test starts with reset simulated state and a windowed renderer over its own temporary
// folder. TearDown leaves no global store or texture manager behind.
class TextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes first so that message boxes and other simulated state from an earlier test
        // cannot show in this one.
        sim::Reset();
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    }
    void TearDown() override
    {
        // The manager goes before the renderer stops, because deleting it takes its remaining
        // textures off the device. Both globals are nulled so the next test starts from nothing,
        // and deleting a null pointer does nothing in tests that never started a manager.
        delete g_pTextureMan;
        g_pTextureMan = nullptr;
        delete g_pStore;
        g_pStore = nullptr;
        StopRenderer();
    }

    D3D9Recorder* Recorder() { return D3D9GetRecorder(g_pRenderer->GetDevice()); }
    // Counts the managed-pool resources still alive on the recording device. A successful load
    // adds one, and a failed, released or destroyed texture must bring it back down, which is how
    // the tests catch leaks.
    UINT ManagedTextures() { return Recorder()->LiveResources(D3DPOOL_MANAGED); }

    // Feeds image bytes held in memory to CTexture::Load. Its bool result is what the failure
    // tests check, together with IsLoaded and the registration.
    static bool LoadBytes(CTexture& texture, const std::string& bytes)
    {
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
        return texture.Load(&stream);
    }

    // A texture manager over a folder of assets.
    void StartManager(const std::string& list, const std::string& listFile = "textures.xml")
    {
        // The list file name is a parameter so that a test can write TEXTURES.XML and check that
        // the manager still finds it.
        m_folder.Write("Assets/" + listFile, list);
        g_pStore = new CStore();
        // The store must exist with its Assets source before Init, which reads the list through
        // it.
        g_pStore->AddSource(new CFileSystemSource((m_folder.Path() / "Assets").string()));
        g_pTextureMan = new CTextureMan();
        // A fatal assertion inside this helper ends only the helper. The calling test goes on
        // after it, already marked as failed.
        ASSERT_TRUE(g_pTextureMan->Init());
    }

    TempFolder m_folder{"texture_test"};
};

// An image file of tests/data/images.
std::string ImageFixture(const std::string& name)
{
    // Goes two folders up from this source file to tests and then into data/images. A file that
    // cannot be opened gives an empty string, which then fails the caller's load assertion.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "data/images" / name,
        std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// count copies of one ARGB colour: Opaque(12, 0xFF336699) fills a 4 x 3 image.
std::vector<u32> Opaque(int count, u32 colour)
{
    return std::vector<u32>(static_cast<size_t>(count), colour);
}

} // namespace

TEST_F(TextureTest, AlphaMaskOnlyForImagesWithTransparency)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool mask;
    };
    std::vector<u32> oneTranslucent = Opaque(12, 0xFF336699);
    // Only pixel 7 drops to alpha 0xFE, so a single value just under 255 must already produce a
    // mask.
    oneTranslucent[7] = 0xFE336699;
    const Case cases[] = {
        {"opaque png", EncodePng(4, 3, Opaque(12, 0xFF336699)), false},
        {"png with one pixel of alpha 254", EncodePng(4, 3, oneTranslucent), true},
        {"jpeg", EncodeJpeg(4, 3, Opaque(12, 0xFF336699)), false},
        // The fixtures are 8 x 8; pixel 7 is opaque, pixel 60 alpha 0.
        {"dxt5 dds", ImageFixture("dds-dxt5.dds"), true},
        {"a1r5g5b5 dds", ImageFixture("dds-a1r5g5b5.dds"), true},
        {"r5g6b5 dds", ImageFixture("dds-r5g6b5.dds"), false},
        {"16-bit ppm", ImageFixture("ppm-16.ppm"), false},
        {"hdr", ImageFixture("hdr.hdr"), false},
    };
    for (const Case& c : cases) {
        CTexture texture("t");
        ASSERT_TRUE(LoadBytes(texture, c.bytes)) << c.name;
        EXPECT_TRUE(texture.IsLoaded()) << c.name;
        // Generated images are 4 x 3 and the fixtures 8 x 8, so a width of 8 tells which
        // expectations apply.
        const bool fixture = texture.GetWidth() == 8;
        EXPECT_EQ(texture.GetWidth(), fixture ? 8u : 4u) << c.name;
        EXPECT_EQ(texture.GetHeight(), fixture ? 8u : 3u) << c.name;
        // No CPU copy of the pixels remains after loading. Only the device texture and, when
        // needed, the mask hold image data.
        EXPECT_EQ(texture.GetPixels(), nullptr) << c.name;
        EXPECT_EQ(texture.GetAlphaMask() != nullptr, c.mask) << c.name;
        EXPECT_TRUE(g_pRenderer->IsTextureRegistered(&texture));
        EXPECT_NE(g_pRenderer->GetDeviceTexture(&texture), nullptr);
        // The mask is alpha per pixel in row order: in the generated PNG, pixel 7 reads 254 and
        // its neighbour, pixel 6, reads 255.
        if (c.mask && fixture) {
            EXPECT_EQ(texture.GetAlphaMask()[7], 255);
            EXPECT_EQ(texture.GetAlphaMask()[60], 0);
        } else if (c.mask) {
            EXPECT_EQ(texture.GetAlphaMask()[7], 254);
            EXPECT_EQ(texture.GetAlphaMask()[6], 255);
        }
    }
    // Each CTexture was destroyed at the end of its pass through the loop, so zero here shows that
    // destroying a texture frees its device texture.
    EXPECT_EQ(ManagedTextures(), 0u);
}

TEST_F(TextureTest, DeviceTextureHoldsThePixels)
{
    CTexture texture("t");
    // The second pixel has alpha 0x80, so the check also shows that alpha is stored unchanged and
    // the colour is not premultiplied.
    ASSERT_TRUE(LoadBytes(texture, EncodePng(2, 1, {0xFF102030, 0x80405060})));
    IDirect3DTexture9* deviceTexture = g_pRenderer->GetDeviceTexture(&texture);
    ASSERT_NE(deviceTexture, nullptr);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(deviceTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Both pixels lie in row 0, so the row pitch plays no part in the indexing.
    const u32* pixels = static_cast<const u32*>(locked.pBits);
    EXPECT_EQ(pixels[0], 0xFF102030u);
    EXPECT_EQ(pixels[1], 0x80405060u);
    deviceTexture->UnlockRect(0);
}

TEST_F(TextureTest, BadImagesFailAndLeaveNothingBehind)
{
    // Half of a valid 16 x 16 PNG: the header reads, but the image data stops early.
    std::string truncated = EncodePng(16, 16, Opaque(256, 0xFF00FF00));
    truncated.resize(truncated.size() / 2);
    // A PNG header claiming an enormous image.
    std::string huge = EncodePng(1, 1, {0xFFFFFFFF});
    // Byte 16 is the high byte of the big-endian IHDR width, after the 8-byte signature and the
    // chunk's 4-byte length and 4-byte type. Byte 20 is the same for the height.
    huge[16] = 0x7F; // width 0x7F000001
    huge[20] = 0x7F; // height 0x7F000001
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"no image", "this is not an image"},
        {"empty", ""},
        {"truncated png", truncated},
        {"header with a huge size", huge},
        {"wider than the device allows",
            EncodePng(static_cast<int>(g_pRenderer->GetMaxTextureSize()) + 1, 1,
                Opaque(static_cast<int>(g_pRenderer->GetMaxTextureSize()) + 1, 0))},
    };
    for (const Case& c : cases) {
        CTexture texture("t");
        // Each case must leave the texture like a fresh one: not loaded, zero width, not
        // registered, and no managed texture on the device.
        EXPECT_FALSE(LoadBytes(texture, c.bytes)) << c.name;
        EXPECT_FALSE(texture.IsLoaded()) << c.name;
        EXPECT_EQ(texture.GetWidth(), 0u) << c.name;
        EXPECT_FALSE(g_pRenderer->IsTextureRegistered(&texture)) << c.name;
        EXPECT_EQ(ManagedTextures(), 0u) << c.name;
    }
    CTexture texture("t");
    EXPECT_FALSE(texture.Load(nullptr));
    // Failures show only through return values: no case may open a message box.
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(TextureTest, ReloadReplacesTheDeviceTexture)
{
    CTexture texture("t");
    ASSERT_TRUE(LoadBytes(texture, EncodePng(2, 2, Opaque(4, 0xFFFFFFFF))));
    EXPECT_EQ(ManagedTextures(), 1u);
    ASSERT_TRUE(LoadBytes(texture, EncodePng(3, 1, Opaque(3, 0x10FFFFFF))));
    // A reload at a new size must free the old device texture instead of adding a second one, so
    // the count stays at 1.
    EXPECT_EQ(ManagedTextures(), 1u);
    EXPECT_EQ(texture.GetWidth(), 3u);
    // Alpha 0x10 in every pixel gives the reloaded texture a mask that the first, opaque load did
    // not have.
    EXPECT_NE(texture.GetAlphaMask(), nullptr);

    // A failed reload leaves the texture empty and unregistered.
    EXPECT_FALSE(LoadBytes(texture, "garbage"));
    EXPECT_EQ(ManagedTextures(), 0u);
    EXPECT_FALSE(g_pRenderer->IsTextureRegistered(&texture));
    EXPECT_EQ(texture.GetAlphaMask(), nullptr);
}

TEST_F(TextureTest, TexturesSurviveADeviceReset)
{
    CTexture texture("t");
    ASSERT_TRUE(LoadBytes(texture, EncodePng(2, 2, Opaque(4, 0xFFFFFFFF))));
    IDirect3DTexture9* before = g_pRenderer->GetDeviceTexture(&texture);
    Recorder()->LoseDevice(1);
    // While the device is lost, CheckDevice reports false. Loading still succeeds meanwhile, and
    // the next CheckDevice brings the device back.
    EXPECT_FALSE(g_pRenderer->CheckDevice());
    // Loading goes on while the device is lost.
    CTexture during("d");
    EXPECT_TRUE(LoadBytes(during, EncodePng(1, 1, {0xFF000000})));
    EXPECT_TRUE(g_pRenderer->CheckDevice());
    // The same pointer after recovery shows the texture was kept across the reset, not made anew.
    // The count of 2 includes the texture loaded while the device was lost.
    EXPECT_EQ(g_pRenderer->GetDeviceTexture(&texture), before);
    EXPECT_EQ(ManagedTextures(), 2u);
}

// Game data written on Windows: the list and the images are named in other
// letter cases and with backslashes, and still load.
TEST_F(TextureTest, ListAndImagesResolveNamesAsOnWindows)
{
    m_folder.Write("Assets/Images/Red.PNG", EncodePng(2, 2, Opaque(4, 0xFFFF0000)));
    m_folder.Write("Assets/Images/Sub/blue.png", EncodePng(3, 1, Opaque(3, 0xFF0000FF)));
    // On disk the folders are Images and Sub. The list writes them as images and IMAGES, spells
    // the file names in other cases, and mixes backslashes with slashes.
    StartManager("<TEXTURES><T ID=\"red\" path=\"images\\red.png\"/><T ID=\"blue\" path=\"IMAGES/sub\\Blue.png\"/>"
                 "</TEXTURES>",
        "TEXTURES.XML");

    const struct {
        const char* id;
        u32 width;
    } cases[] = {{"red", 2}, {"blue", 3}};
    for (const auto& c : cases) {
        CTexture* texture = g_pTextureMan->AcquireTexture(c.id);
        ASSERT_NE(texture, nullptr) << c.id;
        EXPECT_EQ(texture->GetWidth(), c.width) << c.id;
        // Each acquired texture is released so that its reference count goes back to zero.
        texture->Release();
    }
}

TEST_F(TextureTest, ManagerSharesTexturesUntilTheSweep)
{
    m_folder.Write("Assets/Images/red.png", EncodePng(2, 2, Opaque(4, 0xFFFF0000)));
    m_folder.Write("Assets/Images/broken.png", "not a png");
    m_folder.Write("Assets/Images/unlisted.png", EncodePng(1, 1, {0xFF000000}));
    // Four fates: red is listed and decodes, broken is listed but does not decode, missing is
    // listed with no file, and unlisted has a file but no entry.
    StartManager("<TEXTURES><T ID=\"red\" path=\"Images/red.png\"/><T ID=\"broken\" path=\"Images/broken.png\"/>"
                 "<T ID=\"missing\" path=\"Images/missing.png\"/></TEXTURES>");

    CTexture* first = g_pTextureMan->AcquireTexture("red");
    ASSERT_NE(first, nullptr);
    CTexture* second = g_pTextureMan->AcquireTexture("red");
    // A second acquire of the same ID returns the cached object and raises its count instead of
    // decoding the file again, and the single managed texture confirms it.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(first->GetWidth(), 2u);
    EXPECT_EQ(ManagedTextures(), 1u);

    EXPECT_EQ(g_pTextureMan->AcquireTexture("broken"), nullptr);
    EXPECT_EQ(g_pTextureMan->AcquireTexture("missing"), nullptr);
    EXPECT_EQ(g_pTextureMan->AcquireTexture("unlisted"), nullptr);
    EXPECT_EQ(g_pTextureMan->AcquireTexture("Red"), nullptr); // IDs are case-sensitive

    // Releasing down to zero keeps the texture in the cache. Only FreeUnused drops it and takes it
    // off the device.
    first->Release();
    first->Release();
    g_pTextureMan->FreeUnused();
    EXPECT_EQ(g_pTextureMan->GetCacheSize(), 0u);
    EXPECT_EQ(ManagedTextures(), 0u);

    // After the sweep the file is read anew.
    CTexture* again = g_pTextureMan->AcquireTexture("red");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRefCount(), 1u);
    EXPECT_EQ(ManagedTextures(), 1u);

    // The manager's end takes the remaining textures off the device.
    delete g_pTextureMan;
    // Nulled so that TearDown does not delete the manager a second time.
    g_pTextureMan = nullptr;
    EXPECT_EQ(ManagedTextures(), 0u);
}
