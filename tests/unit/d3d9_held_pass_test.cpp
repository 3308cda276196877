// The held pass of a render texture, decided without GL: which clears
// start one, which draws join it, and when two passes are the same step
// for step. A pass is skipped when it equals the one that made the
// texture's pixels, so anything that changes the pixels a step makes must
// make the steps differ.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9HeldPass.h"
#include "platform/d3d9/D3D9Surface.h"
#include "support/SimulatedTextures.h"

using rendertest::SimulatedTextures;

namespace {

using PassStep = D3D9HeldPass::PassStep;

// Fixture over simulated textures: a 64x48 back buffer, a 32x16 render texture and two 8x8
// textures that are no render targets; `textures` is declared first so it is built before the
// member initializers below call Make on it.
class HeldPass : public ::testing::Test {
protected:
    D3D9Surface* Make(int w, int h, bool renderTarget)
    {
        // EXPECT rather than ASSERT, since ASSERT_* can only be used in functions returning void;
        // a failed Make is recorded and its null is still returned.
        D3D9Surface* made = textures.Make(w, h, renderTarget);
        EXPECT_NE(made, nullptr);
        return made;
    }

    SimulatedTextures textures;
    D3D9Surface* backBuffer = Make(64, 48, true);
    D3D9Surface* renderTexture = Make(32, 16, true);
    D3D9Surface* image = Make(8, 8, false);
    D3D9Surface* otherImage = Make(8, 8, false);
};

// Right and bottom are exclusive: Rect(0, 0, 32, 16) covers the whole 32x16 render texture, and a
// right of 31 leaves one column out.
RECT Rect(LONG left, LONG top, LONG right, LONG bottom)
{
    return RECT{left, top, right, bottom};
}

// A draw of the smooth material into `target`: two stages over `source`.
D3D9DrawState Draw(D3D9Surface* target, D3D9Surface* source)
{
    // Stage 0 selects the texture and stage 1 lerps between that result and the texture again by
    // the texture factor, so both texture slots hold `source`; all four channels are written and
    // the scissor is the whole render texture.
    D3D9DrawState d;
    d.target = target;
    d.textures[0] = d.textures[1] = source;
    d.colorStage[0] = {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, 0};
    d.colorStage[1] = {D3DTOP_LERP, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR};
    d.textureFactor = 0x80808080;
    d.colorWrite = 0xf;
    d.scissor = {0, 0, 32, 16};
    return d;
}

D3D9DrawBatch Quad()
{
    D3D9DrawBatch batch;
    // Two triangles over the 32x16 render texture with corners on pixel edges; u and v come from
    // shifting by half a pixel, so x = -0.5 gives u = 0 and x = 31.5 gives u = 32 / 32 = 1.
    const float corners[6][2] = {{-0.5f, -0.5f}, {31.5f, -0.5f}, {31.5f, 15.5f}, {-0.5f, -0.5f}, {31.5f, 15.5f},
        {-0.5f, 15.5f}};
    for (const auto& c : corners) {
        D3D9ScreenVertex v;
        v.x = c[0];
        v.y = c[1];
        v.u = (c[0] + 0.5f) / 32;
        v.v = (c[1] + 0.5f) / 16;
        batch.vertices.push_back(v);
    }
    return batch;
}

// Only a colour-only clear of a render texture that reaches all four of its edges starts a pass; a
// rectangle larger than the texture still counts, while any missing row or column, any extra clear
// flag, the back buffer or a plain texture does not.
TEST_F(HeldPass, StartsWithAWholeColourClearOfARenderTexture)
{
    struct Case {
        const char* what;
        D3D9Surface* target;
        RECT rect;
        DWORD flags;
        bool starts;
    } cases[] = {
        {"render texture, whole", renderTexture, Rect(0, 0, 32, 16), D3DCLEAR_TARGET, true},
        {"render texture, more than whole", renderTexture, Rect(-4, -4, 100, 100), D3DCLEAR_TARGET, true},
        {"render texture, a column short", renderTexture, Rect(0, 0, 31, 16), D3DCLEAR_TARGET, false},
        {"render texture, a row short", renderTexture, Rect(0, 1, 32, 16), D3DCLEAR_TARGET, false},
        {"render texture, colour and stencil", renderTexture, Rect(0, 0, 32, 16), D3DCLEAR_TARGET | D3DCLEAR_STENCIL,
            false},
        {"render texture, depth alone", renderTexture, Rect(0, 0, 32, 16), D3DCLEAR_ZBUFFER, false},
        {"the back buffer", backBuffer, Rect(0, 0, 64, 48), D3DCLEAR_TARGET, false},
        {"a texture that is no render target", image, Rect(0, 0, 8, 8), D3DCLEAR_TARGET, false},
    };
    // The back buffer is passed apart from the target, so a clear of that very surface can be told
    // apart and refused.
    for (const Case& c : cases)
        EXPECT_EQ(D3D9HeldPass::StartsPass(*c.target, *backBuffer, c.rect, c.flags), c.starts) << c.what;
}

TEST_F(HeldPass, DrawsJoinWhenTheyDrawIntoThePassWithoutReadingIt)
{
    D3D9HeldPass pass;
    // With no pass started, nothing can join, even a draw into the render texture.
    EXPECT_FALSE(pass.Joins(Draw(renderTexture, image))) << "no pass held";
    pass.Start(*renderTexture, Rect(0, 0, 32, 16), D3DCLEAR_TARGET, 0, 0);
    EXPECT_EQ(pass.Target(), renderTexture);
    // Each copy samples the pass's own target in one stage only, so the cases check that reading
    // the target in either slot keeps a draw out of the pass.
    D3D9DrawState readsFirst = Draw(renderTexture, image), readsSecond = Draw(renderTexture, image);
    readsFirst.textures[0] = renderTexture;
    readsSecond.textures[1] = renderTexture;
    struct Case {
        const char* what;
        D3D9DrawState state;
        bool joins;
    } cases[] = {
        {"into the pass", Draw(renderTexture, image), true},
        {"into the pass, untextured", Draw(renderTexture, nullptr), true},
        {"into the back buffer", Draw(backBuffer, image), false},
        {"reading the pass's texture in stage 0", readsFirst, false},
        {"reading the pass's texture in stage 1", readsSecond, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pass.Joins(c.state), c.joins) << c.what;

    // The pass hands over its clear and draws in order, and holds none.
    const D3D9HeldPass::Versions versions{{{3, 1}, {3, 1}}};
    pass.Add(Draw(renderTexture, image), Quad(), versions);
    pass.Add(Draw(renderTexture, otherImage), Quad(), versions);
    // Take hands back the clear first and then the draws in the order they were added, and empties
    // the pass: Target becomes null, nothing joins and a second Take returns no steps.
    const std::vector<PassStep> steps = pass.Take();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0].clear);
    EXPECT_EQ(steps[1].state.textures[0], image);
    EXPECT_EQ(steps[2].state.textures[0], otherImage);
    EXPECT_EQ(steps[2].versions, versions);
    EXPECT_EQ(pass.Target(), nullptr);
    EXPECT_FALSE(pass.Joins(Draw(renderTexture, image))) << "taken";
    EXPECT_TRUE(pass.Take().empty());

    // A new pass starts afresh.
    pass.Start(*renderTexture, Rect(0, 0, 32, 16), D3DCLEAR_TARGET, 0xff000000, 0);
    pass.Add(Draw(renderTexture, image), Quad(), versions);
    // Starting again while a pass is held throws away the held clear and draw, so only the new
    // clear, with its colour 0xffffffff, comes back.
    pass.Start(*renderTexture, Rect(0, 0, 32, 16), D3DCLEAR_TARGET, 0xffffffff, 0);
    const std::vector<PassStep> again = pass.Take();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].color, 0xffffffffu);
}

TEST_F(HeldPass, StepsAreTheSameOnlyWhenTheyMakeTheSamePixels)
{
    // A skipped pass must equal the pass that made the pixels, so every case below changes exactly
    // one thing that alters the pixels and must make the steps unequal.
    PassStep clear;
    clear.clear = true;
    clear.rect = Rect(0, 0, 32, 16);
    clear.flags = D3DCLEAR_TARGET;
    clear.color = 0x00000000;
    PassStep draw;
    draw.state = Draw(renderTexture, image);
    draw.batch = Quad();
    draw.versions = {{{5, 2}, {5, 2}}};

    struct Case {
        const char* what;
        PassStep a, b;
        bool same;
    };
    // `s` is taken by value, so each case is a copy of the base step with the single change
    // applied and the base steps stay untouched.
    auto with = [](PassStep s, auto change) {
        change(s);
        return s;
    };
    const Case cases[] = {
        {"the same clear", clear, clear, true},
        {"a clear to another colour", clear, with(clear, [](PassStep& s) { s.color = 0xff000000; }), false},
        {"a clear of another rectangle", clear, with(clear, [](PassStep& s) { s.rect.right = 31; }), false},
        {"a clear of more", clear, with(clear, [](PassStep& s) { s.flags |= D3DCLEAR_STENCIL; }), false},
        {"a clear to another stencil value", clear, with(clear, [](PassStep& s) { s.stencil = 1; }), false},
        {"a clear and a draw", clear, draw, false},
        {"the same draw", draw, draw, true},
        {"another texture", draw, with(draw, [&](PassStep& s) { s.state.textures[0] = otherImage; }), false},
        {"another texture factor", draw, with(draw, [](PassStep& s) { s.state.textureFactor = 0x40404040; }), false},
        {"texture 0 written since", draw, with(draw, [](PassStep& s) { s.versions[0][0] = 6; }), false},
        {"texture 0 drawn into by GL since", draw, with(draw, [](PassStep& s) { s.versions[0][1] = 3; }), false},
        {"texture 1 written since", draw, with(draw, [](PassStep& s) { s.versions[1][0] = 6; }), false},
        {"texture 1 drawn into by GL since", draw, with(draw, [](PassStep& s) { s.versions[1][1] = 3; }), false},
        {"lines in place of triangles", draw,
            with(draw, [](PassStep& s) { s.batch.primitives = D3D9PrimitiveClass::Lines; }), false},
        {"a vertex moved a hair", draw, with(draw, [](PassStep& s) { s.batch.vertices[4].x += 1.0f / 1024; }), false},
        {"a vertex of another colour", draw, with(draw, [](PassStep& s) { s.batch.vertices[2].color[1] = 0.5f; }),
            false},
        {"another texture coordinate", draw, with(draw, [](PassStep& s) { s.batch.vertices[5].v = 0.5f; }), false},
        {"a vertex more", draw, with(draw, [](PassStep& s) { s.batch.vertices.push_back(s.batch.vertices[0]); }),
            false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same) << c.what;
        // Both orders are checked so that equality cannot hold one way and fail the other.
        EXPECT_EQ(c.b == c.a, c.same) << c.what << ", the other way";
    }
    // Passes compare step for step.
    const std::vector<PassStep> made = {clear, draw};
    // Vector equality compares the lengths first and then each pair of steps in order, so an extra
    // step or one stale texture version makes the passes differ.
    EXPECT_TRUE(made == (std::vector<PassStep>{clear, draw}));
    EXPECT_FALSE(made == (std::vector<PassStep>{clear, draw, draw}));
    EXPECT_FALSE(made == (std::vector<PassStep>{clear, with(draw, [](PassStep& s) { s.versions[0][0] = 6; })}));
}

} // namespace
