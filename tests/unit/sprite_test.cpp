// Materials and sprites: records, factories, pixel snapping and hit tests
// on the texture's alpha.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "platform/win32/Simulation.h"
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "scene/CSprite.h"
#include "scene/GameObjectFactory.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {
class SpriteTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    }
    void TearDown() override { StopRenderer(); }

    // A 4x2 texture whose left half is opaque and right half transparent.
    std::unique_ptr<CTexture> HalfTexture()
    {
        std::vector<u32> pixels = {0xFFFF0000, 0xFFFF0000, 0x00000000, 0x00000000, 0xFFFF0000, 0xFFFF0000, 0x00000000,
            0x00000000};
        const std::string png = EncodePng(4, 2, pixels);
        CMemoryStream stream(png.data(), static_cast<u32>(png.size()), 64);
        auto texture = std::make_unique<CTexture>("half");
        EXPECT_TRUE(texture->Load(&stream));
        return texture;
    }

    TempFolder m_folder{"sprite_test"};
};
} // namespace

TEST(Material, FactoriesAndStateIndex)
{
    std::unique_ptr<CMaterial> byName(CreateMaterialByTypeName("MATERIAL"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetTypeName(), "MATERIAL");
    EXPECT_EQ(CreateMaterialByTypeName("material"), nullptr);
    std::unique_ptr<CMaterial> byId(CreateMaterialByTypeId(0));
    EXPECT_NE(byId, nullptr);
    EXPECT_EQ(CreateMaterialByTypeId(7), nullptr);
    EXPECT_EQ(ClampMaterialIndex(4), 0);
    EXPECT_EQ(ClampMaterialIndex(-1), 0);
    EXPECT_EQ(ClampMaterialIndex(3), 3);
}

TEST(Material, RecordRoundTripAndDamagedRecords)
{
    CMaterial source;
    source.SetColor(Color(1, 2, 3, 4));
    source.GetTexRectProperty().Set(RectF(0, 0, 2, 2));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(source.Save(&stream));

    CMaterial copy;
    stream.Seek(0, 0);
    ASSERT_TRUE(copy.Load(&stream));
    EXPECT_EQ(copy.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(copy.GetTexRect(), RectF(0, 0, 2, 2));
    EXPECT_EQ(copy.GetTextureProperty().Get(), "");

    // Index 3 does not exist; indices that go back are not a record Save writes.
    const u32 badIndex[] = {0, 1, 3};
    const u32 goingBack[] = {0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const auto& bytes : {std::string(reinterpret_cast<const char*>(badIndex), sizeof badIndex),
             std::string(reinterpret_cast<const char*>(goingBack), sizeof goingBack)}) {
        CMemoryStream damaged(bytes.data(), static_cast<u32>(bytes.size()), 64);
        CMaterial target;
        EXPECT_FALSE(target.Load(&damaged));
    }
    // A record of another material kind is refused.
    const u32 otherKind[] = {1, 0};
    CMemoryStream other(otherKind, sizeof otherKind, 64);
    CMaterial target;
    EXPECT_FALSE(target.Load(&other));
}

TEST(Material, CopyOntoItselfChangesNothingAndCloneIsIndependent)
{
    CMaterial material;
    material.SetColor(Color(9, 8, 7, 6));
    material.CopyFrom(&material);
    EXPECT_EQ(material.GetColor(), Color(9, 8, 7, 6));
    std::unique_ptr<CMaterial> clone(material.Clone());
    clone->SetColor(Color(0, 0, 0, 0));
    EXPECT_EQ(material.GetColor(), Color(9, 8, 7, 6));
}

TEST_F(SpriteTest, SnapOffsetOnlyWhenNeitherScaledNorRotated)
{
    CSprite sprite("s");
    sprite.Refresh();
    sprite.SetTexelToPixel(true);
    sprite.SetSize({10, 10});
    sprite.SetPivot({0, 0});
    sprite.SetPosition({100.4f, 50});
    EXPECT_TRUE(sprite.IsSnapped());
    EXPECT_NEAR(sprite.GetSnapOffset().x, -0.4f, 1e-4f);
    EXPECT_NEAR(sprite.GetSnapOffset().y, 0.0f, 1e-4f);

    sprite.SetAngle(0.1f);
    EXPECT_FALSE(sprite.IsSnapped());
    EXPECT_EQ(sprite.GetSnapOffset(), Vector2(0, 0));
    EXPECT_EQ(sprite.GetMaterialProperty(2), &sprite.GetDefaultMaterialProperty());
}

TEST_F(SpriteTest, HitTestFollowsTheAlphaMask)
{
    auto texture = HalfTexture();
    ASSERT_NE(texture->GetAlphaMask(), nullptr);
    CSprite sprite("s");
    sprite.Refresh();
    sprite.SetSize({40, 20});
    sprite.SetPosition({100, 100});
    sprite.GetDefaultMaterial()->SetTexture(texture.get());

    EXPECT_TRUE(sprite.HitTest({85, 100}));   // left half
    EXPECT_FALSE(sprite.HitTest({110, 100})); // right half
    EXPECT_FALSE(sprite.HitTest({130, 100})); // outside

    // Turned half a circle, the opaque pixels lie on the other side.
    sprite.SetAngle(std::numbers::pi_v<float>);
    EXPECT_FALSE(sprite.HitTest({90, 100}));
    EXPECT_TRUE(sprite.HitTest({110, 100}));
    sprite.GetDefaultMaterial()->SetTexture(nullptr);
}

// A point is hit when the texel that contains it (as drawn) is opaque: the
// opaque left half of the texture is hit up to the sprite's middle, and the
// right edge is not taken for the first column. A repeated texture repeats
// its hit area.
TEST_F(SpriteTest, HitTestPicksTheTexelUnderThePoint)
{
    auto texture = HalfTexture();
    CSprite sprite("s");
    sprite.Refresh();
    sprite.SetSize({40, 20}); // x from 80 to 120, 10 units per texel
    sprite.SetPosition({100, 100});
    sprite.GetDefaultMaterial()->SetTexture(texture.get());

    const struct {
        RectF texrect;
        float x;
        float y;
        bool hit;
    } cases[] = {
        {{0, 0, 1, 1}, 80.0f, 100.0f, true},   // left edge
        {{0, 0, 1, 1}, 96.0f, 100.0f, true},   // just left of the middle
        {{0, 0, 1, 1}, 99.9f, 90.0f, true},    // bottom edge
        {{0, 0, 1, 1}, 99.9f, 110.0f, true},   // top edge
        {{0, 0, 1, 1}, 100.1f, 100.0f, false}, // just right of the middle
        {{0, 0, 1, 1}, 118.0f, 100.0f, false}, // last half texel
        {{0, 0, 1, 1}, 120.0f, 100.0f, false}, // right edge
        {{0, 0, 2, 1}, 95.0f, 100.0f, false},  // repeated twice: 80-90 and 100-110 opaque
        {{0, 0, 2, 1}, 105.0f, 100.0f, true},
        {{0.5f, 0, 1, 1}, 85.0f, 100.0f, false}, // only the transparent half shown
    };
    for (const auto& c : cases) {
        sprite.GetDefaultMaterial()->GetTexRectProperty().Set(c.texrect);
        EXPECT_EQ(sprite.HitTest({c.x, c.y}), c.hit)
            << "texrect right " << c.texrect.right << " at " << c.x << ", " << c.y;
    }
    sprite.GetDefaultMaterial()->SetTexture(nullptr);
}

TEST_F(SpriteTest, UntexturedSpriteIsHitUnlessFullyTransparent)
{
    CSprite sprite("s");
    sprite.Refresh();
    sprite.SetSize({10, 10});
    sprite.GetDefaultMaterial()->SetColor(Color(255, 255, 255, 0));
    EXPECT_FALSE(sprite.HitTest({0, 0}));
    sprite.GetDefaultMaterial()->SetColor(Color(255, 255, 255, 1));
    EXPECT_TRUE(sprite.HitTest({0, 0}));
    EXPECT_TRUE(sprite.HitTest({4.9f, -4.9f}));
}

TEST_F(SpriteTest, RecordRoundTripKeepsTheMaterial)
{
    auto made = CreateGameObjectByTag("SPRITE");
    ASSERT_NE(made, nullptr);
    auto* sprite = static_cast<CSprite*>(made.get());
    sprite->GetDefaultMaterial()->SetColor(Color(10, 20, 30, 40));
    sprite->SetTexelToPixel(true);
    CMemoryStream stream(nullptr, 0, 256);
    ASSERT_TRUE(sprite->Save(&stream));

    auto loaded = CreateGameObjectByTypeId(4);
    ASSERT_NE(loaded, nullptr);
    stream.Seek(0, 0);
    u32 typeId = 0;
    // The record begins with its type id, which the factory reader consumes.
    ASSERT_TRUE(stream.ReadValue(typeId));
    EXPECT_EQ(typeId, 4u);
    stream.Seek(0, 0);
    ASSERT_TRUE(loaded->Load(&stream));
    auto* copy = static_cast<CSprite*>(loaded.get());
    EXPECT_EQ(copy->GetDefaultMaterial()->GetColor(), Color(10, 20, 30, 40));
    EXPECT_TRUE(copy->IsTexelToPixel());
}
