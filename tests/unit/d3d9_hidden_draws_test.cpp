// Which parts of a merged draw the OpenGL device leaves out because later
// parts hide them, decided without GL: seeded random straight, turned,
// scaled and fractionally placed rectangles with textures whose borders
// are transparent, every decision checked pixel by pixel against the slow
// sure answer. A pixel said to be replaced must be drawn with alpha-1
// texels only; a piece left out must have every pixel it may touch
// replaced by a piece drawn after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9HiddenDraws.h"
#include "platform/d3d9/D3D9Surface.h"
#include "support/QuadTruth.h"
#include "support/SimulatedTextures.h"

using rendertest::QuadTruth;
using rendertest::SimulatedTextures;

namespace {

constexpr int kTargetW = 160, kTargetH = 120;
using Rect = D3D9HiddenDraws::Rect;

class HiddenDraws : public ::testing::Test {
protected:
    // A texture of random size: opaque texels inside a transparent border
    // of random width on each side, now and then a translucent texel inside.
    D3D9Surface* RandomTexture(std::mt19937& rng)
    {
        const int w = std::uniform_int_distribution<int>(1, 40)(rng);
        const int h = std::uniform_int_distribution<int>(1, 40)(rng);
        D3D9Surface* made = textures.Make(w, h);
        EXPECT_NE(made, nullptr);
        D3D9Surface& surface = *made;
        std::uniform_int_distribution<int> border(0, 3), percent(0, 99);
        const int l = border(rng), t = border(rng), r = border(rng), b = border(rng);
        const bool holes = percent(rng) < 30;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t alpha = x < l || y < t || x >= w - r || y >= h - b ? 0u : 0xffu;
                if (alpha && holes && percent(rng) < 3)
                    alpha = 0x80;
                surface.Pixels()[static_cast<size_t>(y * w + x)] = (alpha << 24) | 0x336699u;
            }
        surface.Touch();
        return &surface;
    }

    SimulatedTextures textures;
};

// A sprite's usual state: the texture times the vertex colour, blended by
// its alpha; or the vertex colour alone.
D3D9DrawState SpriteState(D3D9Surface* texture)
{
    D3D9DrawState d;
    d.textures[0] = texture;
    if (texture) {
        d.colorStage[0] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0};
        d.alphaStage[0] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0};
        d.samplers[0] = {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 0};
    } else {
        d.colorStage[0] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, 0};
        d.alphaStage[0] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, 0};
    }
    d.colorStage[1] = {D3DTOP_DISABLE, 0, 0, 0};
    d.alphaStage[1] = {D3DTOP_DISABLE, 0, 0, 0};
    d.blend = true;
    d.srcBlend = d.srcBlendAlpha = D3DBLEND_SRCALPHA;
    d.destBlend = d.destBlendAlpha = D3DBLEND_INVSRCALPHA;
    d.blendOp = d.blendOpAlpha = D3DBLENDOP_ADD;
    d.colorWrite = 0xf;
    d.scissor = {0, 0, kTargetW, kTargetH};
    return d;
}

float Uniform(std::mt19937& rng, float lo, float hi)
{
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// A sprite as two triangles: straight (on pixel edges, whole pixels off
// them, or anywhere), a quarter turned, or turned any way; scaled and
// mirrored now and then; showing the whole texture or part of it.
std::vector<D3D9ScreenVertex> RandomSprite(std::mt19937& rng, int texW, int texH, float alpha)
{
    std::uniform_int_distribution<int> percent(0, 99);
    const int kind = percent(rng);
    float angle = 0.0f;
    if (kind >= 60)
        angle = kind < 70 ? 1.5707963f * static_cast<float>(percent(rng) % 3 + 1) : Uniform(rng, -3.2f, 3.2f);
    float sx = 1.0f, sy = 1.0f;
    if (percent(rng) < 40) {
        sx = percent(rng) < 50 ? static_cast<float>(percent(rng) % 4 + 1) : Uniform(rng, 0.3f, 4.0f);
        sy = percent(rng) < 50 ? sx : Uniform(rng, 0.3f, 4.0f);
    }
    float cx = Uniform(rng, -20.0f, kTargetW + 20.0f), cy = Uniform(rng, -20.0f, kTargetH + 20.0f);
    const int placement = percent(rng);
    if (placement < 40) { // corners on pixel edges when straight and 1:1
        cx = std::round(cx) - 0.5f + 0.5f * static_cast<float>(texW % 2);
        cy = std::round(cy) - 0.5f + 0.5f * static_cast<float>(texH % 2);
    } else if (placement < 55) {
        cx = std::round(cx);
        cy = std::round(cy);
    }
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (percent(rng) < 30) {
        u0 = static_cast<float>(percent(rng) % texW) / static_cast<float>(texW);
        v0 = static_cast<float>(percent(rng) % texH) / static_cast<float>(texH);
    }
    if (percent(rng) < 15)
        std::swap(u0, u1);
    const float hw = 0.5f * sx * static_cast<float>(texW) * std::fabs(u1 - u0);
    const float hh = 0.5f * sy * static_cast<float>(texH) * std::fabs(v1 - v0);
    const float c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float x, float y, float u, float v) {
        D3D9ScreenVertex out;
        out.x = cx + x * c - y * s;
        out.y = cy + x * s + y * c;
        out.color[3] = alpha;
        out.u = u;
        out.v = v;
        return out;
    };
    const D3D9ScreenVertex tl = corner(-hw, -hh, u0, v0), tr = corner(hw, -hh, u1, v0);
    const D3D9ScreenVertex br = corner(hw, hh, u1, v1), bl = corner(-hw, hh, u0, v1);
    if (percent(rng) < 50)
        return {tl, tr, br, tl, br, bl};
    return {tr, br, bl, tr, bl, tl};
}

D3D9DrawBatch Batch(std::vector<D3D9ScreenVertex> vertices)
{
    D3D9DrawBatch batch;
    batch.vertices = std::move(vertices);
    return batch;
}

bool Empty(const Rect& r)
{
    return r[0] >= r[2] || r[1] >= r[3];
}

TEST_F(HiddenDraws, ReplacedPixelsAreDrawnWithOpaqueTexelsOnly)
{
    std::mt19937 rng(4501);
    int found = 0, trials = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        D3D9Surface* texture = trial % 5 == 0 ? nullptr : RandomTexture(rng);
        const int w = texture ? static_cast<int>(texture->Width()) : 16;
        const int h = texture ? static_cast<int>(texture->Height()) : 16;
        const Rect box = texture ? D3D9HiddenDraws::OpaqueBox(*texture, D3D9HiddenDraws::Opaque(*texture)) : Rect{};
        // The opaque box holds alpha-1 texels only.
        for (int y = box[1]; y < box[3]; ++y)
            for (int x = box[0]; x < box[2]; ++x)
                ASSERT_EQ(texture->Pixels()[static_cast<size_t>(y * w + x)] >> 24, 0xffu) << "trial " << trial;
        const D3D9DrawState state = SpriteState(texture);
        const D3D9DrawBatch batch = Batch(RandomSprite(rng, w, h, 1.0f));
        D3D9HiddenDraws hidden;
        hidden.AddPieces(state, batch, 0, box);
        ASSERT_EQ(hidden.Pieces().size(), 1u);
        const D3D9HiddenDraws::Piece& piece = hidden.Pieces()[0];
        const QuadTruth truth(batch.vertices.data(), texture ? &texture->Pixels() : nullptr, w, h);
        for (int y = piece.opaque[1]; y < piece.opaque[3]; ++y)
            for (int x = piece.opaque[0]; x < piece.opaque[2]; ++x)
                ASSERT_TRUE(truth.SurelyReplaces(x, y)) << "trial " << trial << ": pixel " << x << ", " << y;
        // Every pixel the draw may touch lies in its bounds.
        const Rect area = D3D9CoverMask::Intersect(truth.Box(), state.scissor);
        for (int y = area[1]; y < area[3]; ++y)
            for (int x = area[0]; x < area[2]; ++x) {
                const bool inBounds = x >= piece.bounds[0] && x < piece.bounds[2] && y >= piece.bounds[1]
                    && y < piece.bounds[3];
                ASSERT_TRUE(inBounds || !truth.MayTouch(x, y))
                    << "trial " << trial << ": pixel " << x << ", " << y << " out of the bounds";
            }
        bool some = false;
        for (int y = area[1]; y < area[3] && !some; ++y)
            for (int x = area[0]; x < area[2] && !some; ++x)
                some = truth.SurelyReplaces(x, y);
        trials += some ? 1 : 0;
        found += some && !Empty(piece.opaque) ? 1 : 0;
    }
    // The answers say something: most draws that replace pixels are found to.
    EXPECT_GT(found, trials / 2) << found << " of " << trials;
}

TEST_F(HiddenDraws, NoPieceLeftOutShowsAnyPixel)
{
    std::mt19937 rng(4502);
    size_t left = 0;
    for (int trial = 0; trial < 600; ++trial) {
        D3D9Surface* texture = trial % 4 == 0 ? nullptr : RandomTexture(rng);
        const int w = texture ? static_cast<int>(texture->Width()) : 24;
        const int h = texture ? static_cast<int>(texture->Height()) : 24;
        const Rect box = texture ? D3D9HiddenDraws::OpaqueBox(*texture, D3D9HiddenDraws::Opaque(*texture)) : Rect{};
        const D3D9DrawState state = SpriteState(texture);
        // A stack about one place: translucent sprites and opaque ones.
        std::vector<std::vector<D3D9ScreenVertex>> sprites;
        const int count = std::uniform_int_distribution<int>(2, 14)(rng);
        for (int i = 0; i < count; ++i) {
            const float alpha = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 0.5f : 1.0f;
            sprites.push_back(RandomSprite(rng, w, h, alpha));
        }
        D3D9HiddenDraws hidden;
        std::vector<float> ids; // one float per vertex: its sprite
        for (size_t i = 0; i < sprites.size(); ++i) {
            hidden.AddPieces(state, Batch(sprites[i]), ids.size(), box);
            ids.insert(ids.end(), 6, static_cast<float>(i));
        }
        const size_t kept = hidden.LeaveOutHidden(ids.data(), 1, ids.size(), kTargetW, kTargetH);
        ASSERT_EQ(kept % 6, 0u);
        std::vector<bool> drawn(sprites.size(), false);
        for (size_t v = 0; v < kept; v += 6) {
            const size_t i = static_cast<size_t>(ids[v]);
            ASSERT_TRUE(std::all_of(ids.begin() + static_cast<std::ptrdiff_t>(v),
                ids.begin() + static_cast<std::ptrdiff_t>(v + 6), [&](float id) { return id == ids[v]; }));
            ASSERT_TRUE(v == 0 || ids[v - 1] < ids[v]) << "kept in order";
            drawn[i] = true;
        }
        std::vector<QuadTruth> truths;
        for (const auto& s : sprites)
            truths.emplace_back(s.data(), texture ? &texture->Pixels() : nullptr, w, h);
        for (size_t i = 0; i < sprites.size(); ++i) {
            if (drawn[i])
                continue;
            ++left;
            const Rect area = D3D9CoverMask::Intersect(truths[i].Box(), state.scissor);
            for (int y = area[1]; y < area[3]; ++y)
                for (int x = area[0]; x < area[2]; ++x) {
                    if (!truths[i].MayTouch(x, y))
                        continue;
                    bool replaced = false;
                    for (size_t j = i + 1; j < sprites.size() && !replaced; ++j)
                        replaced = truths[j].SurelyReplaces(x, y);
                    ASSERT_TRUE(replaced) << "trial " << trial << ": sprite " << i << " of " << sprites.size()
                                          << " left out, its pixel " << x << ", " << y << " shows";
                }
        }
    }
    EXPECT_GT(left, 100u) << "pieces left out";
}

TEST_F(HiddenDraws, ARememberedShapeGivesWhatAFreshLookGives)
{
    // One object remembers the last rectangle's shape to skip working it
    // out again; over seeded random runs of rectangles that share shapes,
    // textures of other sizes with the same opaque box, and the same
    // texture with another box, its answers are those of a fresh object.
    struct Texture {
        D3D9Surface* surface;
        Rect box;
    };
    std::vector<Texture> pool;
    for (const Rect& opaque : {Rect{2, 2, 14, 14}, Rect{3, 1, 12, 15}})
        for (const auto& [w, h] : {std::pair{16, 16}, std::pair{32, 16}, std::pair{16, 32}, std::pair{32, 32}}) {
            D3D9Surface* surface = textures.Make(w, h);
            ASSERT_NE(surface, nullptr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool in = x >= opaque[0] && x < opaque[2] && y >= opaque[1] && y < opaque[3];
                    surface->Pixels()[static_cast<size_t>(y * w + x)] = in ? 0xff336699u : 0x00336699u;
                }
            surface->Touch();
            // The box of alpha-1 texels, as OpaqueBox may find it (its
            // greedy trim finds no box at all in some of these).
            pool.push_back({surface, opaque});
        }
    std::mt19937 rng(4504);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    D3D9HiddenDraws remembering;
    int texture = 0, width = 16, height = 16, some = 0;
    float fraction = -0.5f, u0 = 0;
    for (int step = 0; step < 4000; ++step) {
        // Half the time the shape of the rectangle before, elsewhere.
        if (step == 0 || pick(2) == 0) {
            width = 12 + 4 * pick(4);
            height = 12 + 4 * pick(4);
            fraction = pick(2) == 0 ? -0.5f : -0.25f;
            u0 = pick(2) == 0 ? 0.0f : 0.25f;
        }
        texture = pick(2) == 0 ? texture : pick(static_cast<int>(pool.size()));
        const float x0 = static_cast<float>(pick(100)) + fraction, y0 = static_cast<float>(pick(80)) + fraction;
        std::vector<D3D9ScreenVertex> v(6);
        const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (size_t i = 0; i < 6; ++i) {
            v[i].x = x0 + corners[i][0] * static_cast<float>(width);
            v[i].y = y0 + corners[i][1] * static_cast<float>(height);
            v[i].u = corners[i][0] == 0 ? u0 : 1.0f;
            v[i].v = corners[i][1];
        }
        const D3D9DrawState state = SpriteState(pool[static_cast<size_t>(texture)].surface);
        const D3D9DrawBatch batch = Batch(v);
        const Rect& box = pool[static_cast<size_t>(texture)].box;
        remembering.Clear();
        remembering.AddPieces(state, batch, 0, box);
        D3D9HiddenDraws fresh;
        fresh.AddPieces(state, batch, 0, box);
        ASSERT_EQ(remembering.Pieces().size(), 1u);
        ASSERT_EQ(fresh.Pieces().size(), 1u);
        ASSERT_EQ(remembering.Pieces()[0].opaque, fresh.Pieces()[0].opaque)
            << "step " << step << ": " << width << " x " << height << " at " << x0 << ", " << y0 << ", texture "
            << texture;
        some += Empty(fresh.Pieces()[0].opaque) ? 0 : 1;
    }
    EXPECT_GT(some, 2000);
}

TEST(HiddenDrawsFootprint, SpansReadOnlyTexelsOfTheBox)
{
    // Along one axis: every pixel of the span reads (with a linear filter)
    // only texels of the box, as the slow sure answer sees a row of pixels
    // drawn over a texture opaque in the box alone; seeded random maps,
    // magnified, minified, mirrored and a hair off texel centres.
    constexpr int kTexW = 64, kTexH = 2;
    std::mt19937 rng(4503);
    int some = 0;
    size_t spanned = 0, replaced = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const double scale = std::uniform_int_distribution<int>(0, 3)(rng) == 0
            ? std::uniform_int_distribution<int>(-2, 2)(rng)
            : Uniform(rng, -6.0f, 6.0f);
        const float x0 = Uniform(rng, -30.0f, 30.0f), x1 = x0 + Uniform(rng, 1.0f, 60.0f);
        const double s0 = Uniform(rng, -10.0f, 40.0f), s1 = s0 + (x1 - x0) * scale;
        const int boxFrom = std::uniform_int_distribution<int>(0, 10)(rng);
        const int boxTo = boxFrom + std::uniform_int_distribution<int>(0, 20)(rng);
        // Pixel row 0 over the middle of two identical texel rows.
        std::vector<uint32_t> texels(kTexW * kTexH, 0x00ffffffu);
        for (int y = 0; y < kTexH; ++y)
            for (int x = boxFrom; x < boxTo; ++x)
                texels[static_cast<size_t>(y * kTexW + x)] = 0xffffffffu;
        auto corner = [&](float x, double s, float y) {
            D3D9ScreenVertex v;
            v.x = x;
            v.y = y;
            v.u = static_cast<float>(s / kTexW);
            v.v = 0.5f;
            return v;
        };
        const D3D9ScreenVertex tl = corner(x0, s0, -0.5f), tr = corner(x1, s1, -0.5f);
        const D3D9ScreenVertex br = corner(x1, s1, 0.5f), bl = corner(x0, s0, 0.5f);
        const D3D9ScreenVertex quad[6] = {tl, tr, br, tl, br, bl};
        const QuadTruth truth(quad, &texels, kTexW, kTexH);
        // Some of the pixels whose centres lie clearly inside, as those of
        // a rectangle whose edges fall clearly on pixel edges.
        const int inFirst = static_cast<int>(std::floor(x0 + 1.0f / 64)) + 1;
        const int inEnd = static_cast<int>(std::ceil(x1 - 1.0f / 64));
        const int first = inFirst + std::uniform_int_distribution<int>(0, 2)(rng);
        const int end = std::max(first, inEnd - std::uniform_int_distribution<int>(0, 2)(rng));
        int from = 0, to = 0;
        const bool found = D3D9HiddenDraws::FootprintSpan(first, end, tl.x, tr.x, static_cast<double>(tl.u) * kTexW,
            static_cast<double>(tr.u) * kTexW, boxFrom, boxTo, from, to);
        for (int c = first; c < end; ++c)
            replaced += truth.SurelyReplaces(c, 0) ? 1 : 0;
        if (!found)
            continue;
        ASSERT_LE(first, from);
        ASSERT_LE(to, end);
        for (int c = from; c < to; ++c)
            ASSERT_TRUE(truth.SurelyReplaces(c, 0)) << "trial " << trial << ", pixel " << c;
        spanned += static_cast<size_t>(to - from);
        ++some;
    }
    EXPECT_GT(some, 1000);
    // The spans say something: most pixels that read the box alone are in them.
    EXPECT_GT(spanned, replaced * 4 / 5) << spanned << " of " << replaced;
}

} // namespace
