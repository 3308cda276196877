// The OpenGL device's choice of setup per draw, decided without GL:
// seeded random straight, turned, scaled and fractionally placed
// rectangles, each decision checked pixel by pixel against the slow sure
// answer. A rectangle said to cover a box of pixels covers exactly those
// wherever the rasteriser puts its corners on its grid; a texture said to
// meet the pixels texel for texel has a texel centre inside the texture on
// the centre of every pixel the draw may touch.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9RectangleGeometry.h"
#include "platform/d3d9/D3D9SetupChoice.h"
#include "platform/d3d9/D3D9Surface.h"
#include "support/QuadTruth.h"
#include "support/SimulatedTextures.h"

using rendertest::QuadTruth;
using rendertest::SimulatedTextures;

namespace {

constexpr int kTargetW = 160, kTargetH = 120;

class SetupChoice : public ::testing::Test {
protected:
    D3D9Surface* Texture(int w, int h)
    {
        D3D9Surface* made = textures.Make(w, h);
        EXPECT_NE(made, nullptr);
        return made;
    }

    D3D9DrawState State(D3D9Surface* texture) const
    {
        D3D9DrawState d;
        d.target = target;
        d.textures[0] = texture;
        d.colorStage[0] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0};
        d.alphaStage[0] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0};
        d.colorStage[1] = {D3DTOP_DISABLE, 0, 0, 0};
        d.alphaStage[1] = {D3DTOP_DISABLE, 0, 0, 0};
        d.samplers[0] = {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 0};
        d.colorWrite = 0xf;
        d.scissor = {0, 0, kTargetW, kTargetH};
        return d;
    }

    SimulatedTextures textures;
    D3D9Surface* target = textures.Make(kTargetW, kTargetH, true);
};

float Uniform(std::mt19937& rng, float lo, float hi)
{
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// An edge coordinate: on a pixel centre, a hair or a little off one,
// halfway between two, or anywhere.
float Edge(std::mt19937& rng, float lo, float hi)
{
    const float whole = std::round(Uniform(rng, lo, hi));
    const float offsets[] = {0.0f, 1e-4f, -1e-4f, 9e-4f, -9e-4f, 2e-3f, -2e-3f, 1.0f / 64, -1.0f / 64, 0.5f, -0.5f,
        0.25f, 1.0f / 512, -1.0f / 512};
    const int pick = std::uniform_int_distribution<int>(0, 16)(rng);
    return pick < 14 ? whole + offsets[pick] : Uniform(rng, lo, hi);
}

// Two triangles over the box (x0, y0)-(x1, y1), split along either
// diagonal, texture coordinates (u0, v0)-(u1, v1), turned by `angle` about
// its middle.
std::vector<D3D9ScreenVertex> Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
    float angle, bool otherDiagonal)
{
    const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2, c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float x, float y, float u, float v) {
        D3D9ScreenVertex out;
        out.x = angle == 0.0f ? x : mx + (x - mx) * c - (y - my) * s;
        out.y = angle == 0.0f ? y : my + (x - mx) * s + (y - my) * c;
        out.u = u;
        out.v = v;
        return out;
    };
    const D3D9ScreenVertex tl = corner(x0, y0, u0, v0), tr = corner(x1, y0, u1, v0);
    const D3D9ScreenVertex br = corner(x1, y1, u1, v1), bl = corner(x0, y1, u0, v1);
    if (otherDiagonal)
        return {tr, br, bl, tr, bl, tl};
    return {tl, tr, br, tl, br, bl};
}

D3D9DrawBatch Batch(std::vector<D3D9ScreenVertex> vertices)
{
    D3D9DrawBatch batch;
    batch.vertices = std::move(vertices);
    return batch;
}

TEST_F(SetupChoice, RectanglesCoverExactlyTheirPixels)
{
    std::mt19937 rng(4511);
    int rectangles = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const float x0 = Edge(rng, -10, kTargetW), y0 = Edge(rng, -10, kTargetH);
        const float x1 = x0 + Edge(rng, 0, 50), y1 = y0 + Edge(rng, 0, 50);
        const bool turned = trial % 5 == 0;
        const auto v = Quad(x0, y0, x1, y1, 0, 0, 1, 1, turned ? Uniform(rng, -3.0f, 3.0f) : 0.0f, trial % 2 == 1);
        std::array<int, 4> rect{};
        if (!D3D9RectangleGeometry::RectangleOf(v.data(), rect))
            continue;
        ++rectangles;
        const QuadTruth truth(v.data(), nullptr, 1, 1);
        for (int y = rect[1] - 2; y < rect[3] + 2; ++y)
            for (int x = rect[0] - 2; x < rect[2] + 2; ++x) {
                const bool inside = x >= rect[0] && x < rect[2] && y >= rect[1] && y < rect[3];
                ASSERT_EQ(inside ? truth.SurelyDraws(x, y) : !truth.MayTouch(x, y), true)
                    << "trial " << trial << ": pixel " << x << ", " << y << (inside ? " not drawn" : " drawn");
            }
    }
    EXPECT_GT(rectangles, 1000);
}

TEST_F(SetupChoice, TexelsMeetPixelsOnlyTexelCentreOnPixelCentre)
{
    // A linear filter weighs texels in steps of 1/256 (QuadTruth::kSubTexel):
    // a coordinate under half a step off a texel centre reads that texel
    // alone. A quarter of that half step leaves room for the rounding of
    // the interpolated coordinates.
    constexpr double kCentred = QuadTruth::kSubTexel / 8;
    std::mt19937 rng(4512);
    int met = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const int w = std::uniform_int_distribution<int>(1, 40)(rng);
        const int h = std::uniform_int_distribution<int>(1, 40)(rng);
        D3D9Surface* texture = Texture(w, h);
        // Mostly 1:1 sprites with their edges on pixel edges, then moved a
        // little, scaled, mirrored, turned, or showing part of the texture
        // or more than all of it.
        const float x0 = std::round(Uniform(rng, -10, kTargetW)) - 0.5f;
        const float y0 = std::round(Uniform(rng, -10, kTargetH)) - 0.5f;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1, sx = 1, sy = 1, dx = 0, dy = 0, angle = 0;
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0:
            dx = Edge(rng, 0, 0);
            dy = Edge(rng, 0, 0);
            break;
        case 1:
            sx = static_cast<float>(std::uniform_int_distribution<int>(1, 3)(rng));
            sy = Uniform(rng, 0.5f, 2.0f);
            break;
        case 2:
            std::swap(u0, u1);
            break;
        case 3:
            angle = 1.5707963f * static_cast<float>(std::uniform_int_distribution<int>(1, 3)(rng));
            break;
        case 4:
            u0 = static_cast<float>(std::uniform_int_distribution<int>(0, w - 1)(rng)) / static_cast<float>(w);
            v0 = static_cast<float>(std::uniform_int_distribution<int>(0, h - 1)(rng)) / static_cast<float>(h);
            break;
        case 5:
            u0 = -1.0f;
            break;
        case 6:
            v1 = 2.0f;
            break;
        default:
            break;
        }
        const float x1 = x0 + sx * static_cast<float>(w) * std::fabs(u1 - u0);
        const float y1 = y0 + sy * static_cast<float>(h) * std::fabs(v1 - v0);
        const auto v = Quad(x0 + dx, y0 + dy, x1 + dx, y1 + dy, u0, v0, u1, v1, angle, trial % 2 == 1);
        const D3D9DrawState state = State(texture);
        if (!D3D9SetupChoice::TexelsMeetPixels(state, Batch(v), 0))
            continue;
        ++met;
        const QuadTruth truth(v.data(), &texture->Pixels(), w, h);
        for (int y = static_cast<int>(y0) - 2; y < static_cast<int>(y1) + 3; ++y)
            for (int x = static_cast<int>(x0) - 2; x < static_cast<int>(x1) + 3; ++x) {
                if (!truth.MayTouch(x, y))
                    continue;
                double s = 0, t = 0;
                truth.TexelAt(x, y, s, t);
                const bool centred = std::fabs(s - std::floor(s) - 0.5) <= kCentred
                    && std::fabs(t - std::floor(t) - 0.5) <= kCentred;
                ASSERT_TRUE(centred && s > 0 && t > 0 && s < w && t < h)
                    << "trial " << trial << ": pixel " << x << ", " << y << " reads texel " << s << ", " << t;
            }
    }
    EXPECT_GT(met, 1000);
}

TEST_F(SetupChoice, PrecisePartsOfTypicalDraws)
{
    D3D9Surface* texture = Texture(16, 8);
    using C = D3D9SetupChoice;
    struct Case {
        const char* name;
        std::vector<D3D9ScreenVertex> vertices;
        bool textured;
        unsigned parts;
    } cases[] = {
        {"1:1 sprite", Quad(9.5f, 19.5f, 25.5f, 27.5f, 0, 0, 1, 1, 0, false), true, 0},
        {"1:1 sprite over the edge", Quad(-4.5f, -2.5f, 11.5f, 5.5f, 0, 0, 1, 1, 0, false), true, 0},
        {"half a texel off", Quad(10.0f, 19.5f, 26.0f, 27.5f, 0, 0, 1, 1, 0, false), true, C::kPerspective},
        {"magnified", Quad(9.5f, 19.5f, 41.5f, 35.5f, 0, 0, 1, 1, 0, false), true, C::kPerspective},
        {"turned inside", Quad(40.5f, 40.5f, 56.5f, 48.5f, 0, 0, 1, 1, 0.3f, false), true, C::kPerspective},
        {"turned across the edge", Quad(-8.5f, 40.5f, 7.5f, 48.5f, 0, 0, 1, 1, 0.3f, false), true,
            C::kPerspective | C::kOffScreen},
        {"solid fill across the edge", Quad(-8.5f, -8.5f, 200.5f, 20.5f, 0, 0, 1, 1, 0, false), false, 0},
        {"solid turned inside", Quad(40.5f, 40.5f, 56.5f, 48.5f, 0, 0, 1, 1, 0.3f, false), false, 0},
        {"solid turned across the edge", Quad(-8.5f, 40.5f, 7.5f, 48.5f, 0, 0, 1, 1, 0.3f, false), false,
            C::kOffScreen},
    };
    for (const Case& c : cases) {
        const D3D9DrawBatch batch = Batch(c.vertices);
        const D3D9DrawState state = State(c.textured ? texture : nullptr);
        EXPECT_EQ(D3D9SetupChoice::PreciseParts(state, batch, false), c.parts) << c.name;
        EXPECT_EQ(D3D9SetupChoice::PreciseParts(state, batch, true), unsigned{C::kAllParts}) << c.name << ", forced";
    }
}

} // namespace
