// The rules the OpenGL device reads off a draw's state without GL: whether
// the combiner's alpha is 1, whether blending gives an opaque source
// itself, and whether a draw leaves every pixel as it was. The blending
// rules are checked against the blend equation worked out for every pair
// of factors and operation: a rule may say less than the equation, never
// more; tables pin what each must say of the draws the renderer makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9DrawState.h"
#include "platform/d3d9/D3D9Surface.h"
#include "support/SimulatedTextures.h"

using rendertest::SimulatedTextures;

namespace {

using Colour = std::array<double, 4>; // r, g, b, a

// What a blend factor is for one channel (alpha: channel 3).
double Factor(DWORD factor, const Colour& src, const Colour& dst, size_t channel)
{
    // Gives the factor for one channel as the D3D9 blend factors define it: colour factors read
    // the same channel, and alpha factors read channel 3 of the source or destination. With source
    // alpha 0.25, INVSRCALPHA gives 0.75 on every channel. Unknown factors count as 0.
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 1;
    case D3DBLEND_SRCCOLOR:
        return src[channel];
    case D3DBLEND_INVSRCCOLOR:
        return 1 - src[channel];
    case D3DBLEND_SRCALPHA:
        return src[3];
    case D3DBLEND_INVSRCALPHA:
        return 1 - src[3];
    case D3DBLEND_DESTALPHA:
        return dst[3];
    case D3DBLEND_INVDESTALPHA:
        return 1 - dst[3];
    case D3DBLEND_DESTCOLOR:
        return dst[channel];
    case D3DBLEND_INVDESTCOLOR:
        return 1 - dst[channel];
    case D3DBLEND_SRCALPHASAT:
        // SRCALPHASAT is min(As, 1 - Ad) on colour and 1 on alpha; with As 0.5 over Ad 0.75, the
        // colour factor is 0.25.
        return channel == 3 ? 1 : std::min(src[3], 1 - dst[3]);
    default:
        return 0;
    }
}

// Combines one source and destination channel with their factors, clamped to 0..1 as a normalised
// target stores it; for ADD with s 0.5, sf 1, d 0.75 and df 1, the sum 1.25 becomes 1.
double Apply(DWORD op, double s, double d, double sf, double df)
{
    switch (op) {
    case D3DBLENDOP_ADD:
        return std::clamp(s * sf + d * df, 0.0, 1.0);
    case D3DBLENDOP_SUBTRACT:
        return std::clamp(s * sf - d * df, 0.0, 1.0);
    case D3DBLENDOP_REVSUBTRACT:
        return std::clamp(d * df - s * sf, 0.0, 1.0);
    case D3DBLENDOP_MIN: // the factors play no part
        return std::min(s, d);
    default:
        // Any other operation is treated as MAX, the only one left in kOps.
        return std::max(s, d);
    }
}

// The pixel blending makes of a source over a destination.
Colour Blend(const D3D9DrawState& d, const Colour& src, const Colour& dst)
{
    // With blending off the source is written as it is, whatever the factors hold.
    if (!d.blend)
        return src;
    Colour out{};
    for (size_t c = 0; c < 4; ++c) {
        // Channel 3 uses the separate alpha factors and operation; channels 0 to 2 use the colour
        // ones.
        const DWORD sf = c == 3 ? d.srcBlendAlpha : d.srcBlend, df = c == 3 ? d.destBlendAlpha : d.destBlend;
        const DWORD op = c == 3 ? d.blendOpAlpha : d.blendOp;
        // Factor gets the whole source and destination because some factors read another channel's
        // alpha.
        out[c] = Apply(op, src[c], dst[c], Factor(sf, src, dst, c), Factor(df, src, dst, c));
    }
    return out;
}

// Destinations that tell the factors apart (binary fractions: exact).
const std::vector<Colour>& Destinations()
{
    // They span alpha 0, 1 and a value in between, with channels that differ from one another, so
    // a factor reading the wrong channel or the destination alpha changes some result.
    static const std::vector<Colour> list = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0.5, 0.25, 0.75, 0.5}, {0.75, 0.5, 0.25, 0},
        {0.25, 0.75, 0.5, 1}};
    return list;
}

// Whether blending gives every source of alpha `alpha` itself, whatever lies under it.
bool KeepsSources(const D3D9DrawState& d, double alpha)
{
    // Three sources, one black, each over every destination; a single pixel that differs from its
    // source fails the check. With SRCALPHA, INVSRCALPHA and ADD at alpha 1, s*1 + d*0 gives back
    // s; at alpha 0.5 a channel of 0.25 over 0 gives 0.125, so it fails.
    for (const Colour& src : {Colour{0.25, 0.5, 0.75, alpha}, Colour{1, 0, 0.5, alpha}, Colour{0, 0, 0, alpha}})
        for (const Colour& dst : Destinations())
            if (Blend(d, src, dst) != src)
                return false;
    return true;
}

// Whether blending keeps every destination under any source of alpha 0.
bool KeepsDestinations(const D3D9DrawState& d)
{
    // Sources of alpha 0 in varied colours; every result must equal its destination. With
    // SRCALPHA, ONE and ADD, each channel is s*0 + d*1 = d, so that blend passes.
    for (const Colour& src : {Colour{0.25, 0.5, 0.75, 0}, Colour{1, 1, 1, 0}, Colour{0, 0, 0, 0}})
        for (const Colour& dst : Destinations())
            if (Blend(d, src, dst) != dst)
                return false;
    return true;
}

// All 11 factors that Factor models; with the five operations in kOps, the sweeps below try 11 x
// 11 x 5 = 605 blends.
constexpr DWORD kFactors[] = {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
    D3DBLEND_SRCALPHASAT};
constexpr DWORD kOps[] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT, D3DBLENDOP_MIN, D3DBLENDOP_MAX};

// The vertex colour alone, blended by its alpha: a filled shape.
D3D9DrawState Filled()
{
    // Stage 0 selects the vertex colour for both colour and alpha, and the disabled stage 1 ends
    // the chain there.
    D3D9DrawState d;
    d.colorStage[0] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, 0};
    d.alphaStage[0] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, 0};
    d.colorStage[1] = {D3DTOP_DISABLE, 0, 0, 0};
    d.alphaStage[1] = {D3DTOP_DISABLE, 0, 0, 0};
    // Blending by source alpha, the same for colour and alpha: out = s*As + d*(1 - As).
    d.blend = true;
    d.srcBlend = d.srcBlendAlpha = D3DBLEND_SRCALPHA;
    d.destBlend = d.destBlendAlpha = D3DBLEND_INVSRCALPHA;
    d.blendOp = d.blendOpAlpha = D3DBLENDOP_ADD;
    // All four channels are written.
    d.colorWrite = 0xf;
    return d;
}

// The texture times the vertex colour, blended by its alpha: a sprite.
D3D9DrawState Sprite(D3D9Surface* texture)
{
    // Starts from Filled and changes only stage 0, the texture and the sampler, so the blend by
    // alpha stays.
    D3D9DrawState d = Filled();
    d.textures[0] = texture;
    // The texture is modulated by the vertex colour, in colour and in alpha.
    d.colorStage[0] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0};
    d.alphaStage[0] = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0};
    d.samplers[0] = {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 0};
    return d;
}

// Sets one factor pair and one operation for colour and alpha alike, as the cases below describe a
// blend.
void SetBlend(D3D9DrawState& d, DWORD src, DWORD dest, DWORD op)
{
    d.srcBlend = d.srcBlendAlpha = src;
    d.destBlend = d.destBlendAlpha = dest;
    d.blendOp = d.blendOpAlpha = op;
}

// Three vertices at x 0, 10, 20 and y 0, 10, 0; only the alpha of each vertex colour is set from
// the arguments.
D3D9DrawBatch Triangle(float a0, float a1, float a2)
{
    D3D9DrawBatch batch;
    batch.vertices.resize(3);
    const float alphas[3] = {a0, a1, a2};
    for (size_t i = 0; i < 3; ++i) {
        batch.vertices[i].x = static_cast<float>(i * 10);
        batch.vertices[i].y = static_cast<float>(i % 2 * 10);
        batch.vertices[i].color[3] = alphas[i];
    }
    return batch;
}

TEST(D3D9DrawState, BlendKeepsSourceOnlyWhereTheBlendEquationDoes)
{
    // Every pair of factors and operation for colour, with alpha blended
    // the same way or with the sprite's factors: the rule never says an
    // opaque source is kept where the equation changes it, nor any
    // translucent one.
    int kept = 0;
    // Each of the 605 blends is tried twice: once with alpha blended like colour, once split.
    for (DWORD src : kFactors)
        for (DWORD dest : kFactors)
            for (DWORD op : kOps)
                for (bool separate : {false, true}) {
                    D3D9DrawState d = Filled();
                    SetBlend(d, src, dest, op);
                    // In the split form the pair under test moves to the alpha factors and colour
                    // takes the sprite's SRCALPHA and INVSRCALPHA; the operation stays shared.
                    if (separate) {
                        std::swap(d.srcBlend, d.srcBlendAlpha);
                        std::swap(d.destBlend, d.destBlendAlpha);
                        d.srcBlend = D3DBLEND_SRCALPHA;
                        d.destBlend = D3DBLEND_INVSRCALPHA;
                    }
                    // A true second argument asks about an opaque source; whenever the rule says
                    // yes, the equation worked out over every destination must agree.
                    if (D3D9DrawState::BlendKeepsSource(d, true)) {
                        ++kept;
                        EXPECT_TRUE(KeepsSources(d, 1.0))
                            << "factors " << src << ", " << dest << ", operation " << op << (separate ? ", alpha" : "");
                    }
                    // Asked about a translucent source, a yes must also hold for sources of alpha
                    // 0.5.
                    if (D3D9DrawState::BlendKeepsSource(d, false)) {
                        EXPECT_TRUE(KeepsSources(d, 0.5)) << "translucent: factors " << src << ", " << dest
                                                          << ", operation " << op << (separate ? ", alpha" : "");
                    }
                }
    // At least one blend must be accepted, or the checks above would pass for a rule that never
    // says yes.
    EXPECT_GT(kept, 0);

    // What the rule must say of the blends the renderer sets.
    struct Case {
        const char* what;
        bool blend;
        DWORD src, dest, op;
        // opaque is what the rule is told of the source; keeps is the answer it must give.
        bool opaque, keeps;
    } cases[] = {
        {"blending off", false, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, false, true},
        {"by alpha, opaque", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true, true},
        {"by alpha, translucent", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, false, false},
        {"premultiplied, opaque", true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true, true},
        {"copy", true, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, true, true},
        {"additive", true, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, true, false},
        {"additive by alpha", true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, true, false},
        {"multiplied", true, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, true, false},
        {"by alpha, taken away", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT, true, false},
        {"by alpha, the darker", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MIN, true, false},
    };
    // Each renderer blend is set on Filled. Additive ONE, ONE with an opaque source gives s + d;
    // REVSUBTRACT gives d*0 - s*1, clamped to 0; MIN gives min(s, d). None of these keeps the
    // source.
    for (const Case& c : cases) {
        D3D9DrawState d = Filled();
        d.blend = c.blend;
        SetBlend(d, c.src, c.dest, c.op);
        EXPECT_EQ(D3D9DrawState::BlendKeepsSource(d, c.opaque), c.keeps) << c.what;
    }
}

TEST(D3D9DrawState, ChangesNothingOnlyWhereEveryPixelStays)
{
    // Every pair of factors and operation, vertex alpha 0 throughout: the
    // rule never says nothing changes where the equation changes a pixel.
    int still = 0;
    // Each of the 605 blends with vertex alpha 0 everywhere; blends the rule rejects are skipped,
    // and every other one must keep each destination.
    for (DWORD src : kFactors)
        for (DWORD dest : kFactors)
            for (DWORD op : kOps) {
                D3D9DrawState d = Filled();
                SetBlend(d, src, dest, op);
                if (!D3D9DrawState::ChangesNothing(d, Triangle(0, 0, 0)))
                    continue;
                ++still;
                EXPECT_TRUE(KeepsDestinations(d)) << "factors " << src << ", " << dest << ", operation " << op;
            }
    // At least one blend must pass, or the loop would have checked nothing.
    EXPECT_GT(still, 0);
}

TEST(D3D9DrawState, ChangesNothingReadsTheSourceAlphaOffStateAndVertices)
{
    SimulatedTextures textures;
    D3D9Surface* texture = textures.Make(4, 4);
    ASSERT_NE(texture, nullptr);
    struct Case {
        const char* what;
        D3D9DrawState state;
        D3D9DrawBatch batch;
        bool nothing;
    };
    // Copies a state, applies one change to the copy and returns it, so each case differs from
    // Filled or Sprite only in the lines it shows.
    auto with = [](D3D9DrawState d, auto change) {
        change(d);
        return d;
    };
    // clear has alpha 0 at every vertex, faint has 0.5 at the second vertex only, and solid has 1
    // at all three.
    const D3D9DrawBatch clear = Triangle(0, 0, 0), faint = Triangle(0, 0.5f, 0), solid = Triangle(1, 1, 1);
    const Case cases[] = {
        {"filled, alpha 0", Filled(), clear, true},
        {"filled, alpha 0 but at one corner", Filled(), faint, false},
        {"filled, alpha 1", Filled(), solid, false},
        {"sprite, alpha 0", Sprite(texture), clear, true},
        {"sprite, alpha 0 but at one corner", Sprite(texture), faint, false},
        {"no stage: the vertex colour", with(Filled(), [](D3D9DrawState& d) { d.colorStage[0][0] = D3DTOP_DISABLE; }),
            clear, true},
        {"alpha of the texture alone",
            with(Sprite(texture),
                [](D3D9DrawState& d) {
                    // Alpha now comes from the texture alone, so clear vertices no longer decide
                    // the answer.
                    d.alphaStage[0] = {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, 0};
                }),
            clear, false},
        {"alpha of the texture factor",
            with(Filled(),
                [](D3D9DrawState& d) {
                    // Alpha comes from the texture factor instead of the vertices, so clear
                    // vertices no longer decide it.
                    d.alphaStage[0] = {D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0, 0};
                }),
            clear, false},
        {"alpha of the vertices, complemented",
            with(Filled(),
                [](D3D9DrawState& d) {
                    // Complementing turns vertex alpha 0 into 1.
                    d.alphaStage[0] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT, 0, 0};
                }),
            clear, false},
        {"alpha added to the texture's",
            with(Sprite(texture), [](D3D9DrawState& d) { d.alphaStage[0][0] = D3DTOP_ADD; }), clear, false},
        {"a second stage",
            with(Sprite(texture),
                [](D3D9DrawState& d) {
                    // A second stage makes the answer false even though it only adds to colour.
                    d.colorStage[1] = {D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TFACTOR, 0};
                }),
            clear, false},
        {"blending off", with(Filled(), [](D3D9DrawState& d) { d.blend = false; }), clear, false},
        {"additive", with(Filled(), [](D3D9DrawState& d) { SetBlend(d, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD); }),
            clear, false},
        {"additive by alpha",
            with(Filled(), [](D3D9DrawState& d) { SetBlend(d, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD); }),
            clear, true},
        {"the darker", with(Filled(), [](D3D9DrawState& d) { d.blendOp = d.blendOpAlpha = D3DBLENDOP_MIN; }), clear,
            false},
        {"alpha cleared", with(Filled(), [](D3D9DrawState& d) { d.destBlendAlpha = D3DBLEND_ZERO; }), clear, false},
        {"no colour written", with(Filled(), [](D3D9DrawState& d) { d.colorWrite = 0; }), solid, true},
        {"no colour written, stencil counted",
            with(Filled(),
                [](D3D9DrawState& d) {
                    // Colour is masked off, but each drawn pixel increments the stencil, and that
                    // is a change.
                    d.colorWrite = 0;
                    d.stencil = true;
                    d.stencilPass = D3DSTENCILOP_INCR;
                }),
            solid, false},
        {"alpha 0, stencil on", with(Filled(), [](D3D9DrawState& d) { d.stencil = true; }), clear, false},
    };
    // Each case states what ChangesNothing must answer for its state and vertices.
    for (const Case& c : cases)
        EXPECT_EQ(D3D9DrawState::ChangesNothing(c.state, c.batch), c.nothing) << c.what;
}

TEST(D3D9DrawState, AlphaIsOneFollowsTheCombinersArguments)
{
    SimulatedTextures textures;
    D3D9Surface* texture = textures.Make(4, 4);
    ASSERT_NE(texture, nullptr);
    struct Case {
        const char* what;
        D3D9DrawState state;
        bool opaqueTexture; // the texture's alpha is 1 everywhere
        bool one;
    };
    auto with = [](D3D9DrawState d, auto change) {
        change(d);
        return d;
    };
    // The opaqueTexture flag is all the rule is told of the texture's alpha; everything else comes
    // from the state.
    const Case cases[] = {
        {"filled", Filled(), false, true},
        {"no stage", with(Filled(), [](D3D9DrawState& d) { d.colorStage[0][0] = D3DTOP_DISABLE; }), false, true},
        {"sprite, opaque texture", Sprite(texture), true, true},
        {"sprite, texture with lesser alpha", Sprite(texture), false, false},
        {"sprite without its texture (white)", Sprite(nullptr), false, true},
        {"opaque texture with a clear border",
            with(Sprite(texture),
                [](D3D9DrawState& d) {
                    // Border addressing on one axis is enough for samples outside the texture to
                    // take the border colour.
                    d.samplers[0].addressU = D3DTADDRESS_BORDER;
                    // D3DCOLOR is ARGB, so the top byte 00 is the border's alpha: clear.
                    d.samplers[0].border = 0x00ffffff;
                }),
            true, false},
        {"opaque texture with an opaque border",
            with(Sprite(texture),
                [](D3D9DrawState& d) {
                    d.samplers[0].addressV = D3DTADDRESS_BORDER;
                    // The top byte ff gives an opaque border, so the answer stays one.
                    d.samplers[0].border = 0xff000000;
                }),
            true, true},
        {"opaque texture factor",
            with(Filled(),
                [](D3D9DrawState& d) {
                    // SELECTARG2 takes the second argument, here the texture factor.
                    d.alphaStage[0] = {D3DTOP_SELECTARG2, 0, D3DTA_TFACTOR, 0};
                    // The top byte ff makes the factor's alpha 1.
                    d.textureFactor = 0xff102030;
                }),
            false, true},
        {"translucent texture factor",
            with(Filled(),
                [](D3D9DrawState& d) {
                    d.alphaStage[0] = {D3DTOP_SELECTARG2, 0, D3DTA_TFACTOR, 0};
                    // The top byte fe, one step below ff, is enough to make the answer false.
                    d.textureFactor = 0xfe102030;
                }),
            false, false},
        {"complemented vertex alpha",
            with(Filled(),
                [](D3D9DrawState& d) {
                    // Complemented vertex alpha is 1 minus the vertex alpha, which can be below 1.
                    d.alphaStage[0] = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT, 0, 0};
                }),
            false, false},
        {"specular alpha",
            with(Filled(),
                [](D3D9DrawState& d) {
                    // Specular alpha is not taken as 1.
                    d.alphaStage[0] = {D3DTOP_SELECTARG1, D3DTA_SPECULAR, 0, 0};
                }),
            false, false},
        {"alpha subtracted", with(Sprite(texture), [](D3D9DrawState& d) { d.alphaStage[0][0] = D3DTOP_SUBTRACT; }),
            true, false},
        {"a second stage",
            with(Sprite(texture),
                [](D3D9DrawState& d) {
                    // A second stage, here on colour only, makes the answer false even with an
                    // opaque texture.
                    d.colorStage[1] = {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, 0};
                }),
            true, false},
    };
    // Each case states what AlphaIsOne must answer given its state and texture flag.
    for (const Case& c : cases)
        EXPECT_EQ(D3D9DrawState::AlphaIsOne(c.state, c.opaqueTexture), c.one) << c.what;
}

} // namespace
