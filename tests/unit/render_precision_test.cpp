// The whole fast OpenGL device against its plain one: seeded random scenes
// drawn through the renderer twice in one process, once as the device
// chooses for each draw (with every shortcut it takes) and once with the
// precise setup forced on every draw (PlatformSetPreciseRendering), which
// also takes no shortcut and draws every draw as it was given; every frame
// compared pixel by pixel. No channel of any pixel may differ by more than
// two levels.
//
// Under CTest this runs on the simulated platform, which has no OpenGL
// device: the test skips itself. tests/e2e/render_precision.sh runs it on
// the real platform under Xvfb (a few dozen scenes), and
// tests/bench/render_precision.sh at length. Environment:
//   RENDER_PRECISION_SCENES  scenes to draw (default 36)
//   RENDER_PRECISION_SEED    seed of the first scene (default 1)
//   RENDER_PRECISION_DUMP    folder to write the first differing frames to
//                            (binary PPM, fast and precise side by side)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "core/Matrix3.h"
#include "core/Quad.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/win32/Backend.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

// This is the largest difference allowed in one 0-255 channel of one pixel between the fast frame
// and the precise frame.
constexpr int kMaxLevels = 2;
// The frame index drives the camera, the sprite motion and the particle drift, so each scene is
// compared in three different states.
constexpr int kFramesPerScene = 3;

// A small generator of its own, so that a seed draws the same scene on
// every standard library.
class Rng {
public:
    // The seed is multiplied by an odd constant and offset to give the starting state, so
    // different seeds start from different states.
    explicit Rng(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

    uint64_t Next()
    {
        // Each call moves the state on by a fixed odd step, then scrambles it with xor-shifts and
        // multiplies. The output depends only on the seed and on how many calls came before, not
        // on the standard library.
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [lo, hi]
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    float Float(float lo, float hi)
    {
        // The top 53 bits of Next, divided by 2^53, give a fraction in [0, 1), so the result lies
        // in [lo, hi) up to float rounding.
        return lo + (hi - lo) * static_cast<float>(static_cast<double>(Next() >> 11) / 9007199254740992.0);
    }
    // Chance(40) is true for the 40 values 0 to 39 out of 0 to 99.
    bool Chance(int percent) { return Int(0, 99) < percent; }

private:
    uint64_t m_state;
};

u8 Byte(int v)
{
    // Clamping keeps a derived channel value in range: -5 becomes 0 and 300 becomes 255.
    return static_cast<u8>(std::clamp(v, 0, 255));
}

// One textured thing of a scene: where it is at frame 0, how it moves, how
// it is turned, scaled and coloured, and which part of which texture it
// shows.
struct Sprite {
    // This indexes both scene.textures and scene.textureSizes.
    int texture = 0;
    // At frame f the sprite is at position + velocity * f.
    Vector2 position, velocity;
    // At frame f the sprite's turn is angle + spin * f, in radians.
    float angle = 0.0f, spin = 0.0f;
    Vector2 scale{1.0f, 1.0f};
    // The texture rectangle is in fractions of the texture: 0 to 1 covers it whole, and values
    // outside that range go past its edges.
    RectF texRect{0, 0, 1, 1};
    Color color{255, 255, 255, 255};
    bool centred = false; // drawn as a quad about its position
};

// A shape is an untextured primitive drawn through the camera. Fill uses rect, and the other kinds
// use points.
struct Shape {
    enum Kind { Polygon, Lines, Polyline, Fill } kind = Polygon;
    std::vector<Vector2> points;
    Color color{255, 255, 255, 255};
    RectF rect;
};

// One batch of quads shares one texture, each quad has one colour, and all of them move by drift *
// frame.
struct Particles {
    int texture = 0;
    std::vector<Vector2> corners; // four per quad
    std::vector<Color> colors;
    Vector2 drift;
};

struct Clip {
    // The clip quad is given in scene units, and DrawFrame passes it through the camera before
    // pushing it.
    Quad quad;
    int depth = 1; // nested clips inside it, each a smaller copy
};

struct Scene {
    std::vector<std::unique_ptr<CTexture>> textures;
    // textureSizes[i] is the size in texels of textures[i]. The two vectors are always pushed
    // together.
    std::vector<Vector2> textureSizes;
    Color background{0, 0, 0, 255};
    // The camera: zoom, turn and offset about the view's centre, moving a
    // little each frame.
    float zoom = 1.0f, angle = 0.0f, zoomStep = 0.0f, angleStep = 0.0f;
    Vector2 offset, offsetStep;
    std::vector<Sprite> sprites;
    std::vector<Shape> shapes;
    std::vector<Particles> particles;
    std::vector<Clip> clips;    // clip i holds sprite group i + 1
    std::vector<int> clipGroup; // per sprite: 0 outside every clip
    bool smooth = false;        // the smooth material's render-target pass
    // smoothA and smoothB index the two textures that DrawSmooth blends, and smoothFactor lies in
    // [0, 1].
    int smoothA = 0, smoothB = 0;
    float smoothFactor = 0.5f;
    Sprite smoothSprite;
};

CTexture* MakeTexture(Scene& scene, Rng& rng)
{
    // The sizes include 1, odd sizes, and values just below and above powers of two.
    const int sizes[] = {1, 2, 3, 7, 16, 31, 32, 33, 64, 100, 128};
    const int w = sizes[rng.Int(0, 10)], h = sizes[rng.Int(0, 10)];
    const int kind = rng.Int(0, 4);
    // The border is at least 1 texel and at most a quarter of the smaller side. For example, a 100
    // by 33 texture gets a border of 1 to 8.
    const int border = rng.Chance(40) ? rng.Int(1, std::max(1, std::min(w, h) / 4)) : 0;
    std::vector<u32> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, a = 255;
            switch (kind) {
            case 0: // ramps
                // The max(1, w - 1) keeps a one-texel-wide texture from dividing by zero. The last
                // column, x = w - 1, gets 255.
                r = x * 255 / std::max(1, w - 1);
                g = y * 255 / std::max(1, h - 1);
                b = 160;
                break;
            case 1: // noise
                r = rng.Int(0, 255);
                g = rng.Int(0, 255);
                b = rng.Int(0, 255);
                break;
            case 2: // checks with half-transparent texels
                // The colour forms checks two texels wide, and alpha alternates between 255 and
                // 128 on every texel.
                r = g = b = ((x / 2 + y / 2) & 1) ? 240 : 20;
                a = ((x + y) & 1) ? 128 : 255;
                break;
            case 3: // noise with random alpha
                r = rng.Int(0, 255);
                g = rng.Int(0, 255);
                b = rng.Int(0, 255);
                a = rng.Int(0, 255);
                break;
            default: // a soft disc
            {
                const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
                // d is 0 at the centre and 1 at the edge of the ellipse that fits the texture, and
                // alpha falls linearly to 0 at that edge.
                const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
                r = 255;
                g = 200 - x;
                b = 40 + y;
                a = static_cast<int>(255.0f * std::clamp(1.0f - d, 0.0f, 1.0f));
                break;
            }
            }
            // Border texels become fully transparent, whatever the texture's kind.
            if (x < border || y < border || x >= w - border || y >= h - border)
                a = 0;
            // Each texel is packed as ARGB, with alpha in the top byte.
            argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = (static_cast<u32>(a) << 24)
                | (static_cast<u32>(Byte(r)) << 16) | (static_cast<u32>(Byte(g)) << 8) | static_cast<u32>(Byte(b));
        }
    }
    const std::string png = EncodePng(w, h, argb);
    CMemoryStream stream(png.data(), static_cast<u32>(png.size()), 64);
    scene.textures.push_back(std::make_unique<CTexture>(""));
    scene.textureSizes.emplace_back(static_cast<float>(w), static_cast<float>(h));
    // EXPECT_TRUE only records a failure, so the texture and its size stay in the scene even if
    // loading fails.
    EXPECT_TRUE(scene.textures.back()->Load(&stream));
    return scene.textures.back().get();
}

Sprite MakeSprite(const Scene& scene, Rng& rng)
{
    Sprite s;
    // MakeScene makes at least one texture before any sprite, so the range 0 to size - 1 is never
    // empty.
    s.texture = rng.Int(0, static_cast<int>(scene.textures.size()) - 1);
    const bool integer = rng.Chance(50);
    s.position = Vector2(rng.Float(-100.0f, 1100.0f), rng.Float(-100.0f, 850.0f));
    // A sprite on a whole pixel also gets a rounded velocity, so it stays on whole pixels in every
    // frame.
    if (integer)
        s.position = Vector2(std::round(s.position.x), std::round(s.position.y));
    if (rng.Chance(50)) {
        s.velocity = Vector2(rng.Float(-9.0f, 9.0f), rng.Float(-9.0f, 9.0f));
        if (integer || rng.Chance(50))
            s.velocity = Vector2(std::round(s.velocity.x), std::round(s.velocity.y));
    }
    if (rng.Chance(40)) {
        const float quarter = 1.5707963f;
        // Int(1, 3) times a quarter turn gives exact turns of 90, 180 or 270 degrees. Other
        // sprites get any angle.
        s.angle = rng.Chance(30) ? quarter * static_cast<float>(rng.Int(1, 3)) : rng.Float(-3.2f, 3.2f);
        if (rng.Chance(30))
            s.spin = rng.Float(-0.2f, 0.2f);
    }
    // Kinds 0 to 3 (40%) keep the sprite 1:1, kinds 4 and 5 give whole scales of 2 to 8, kinds 6
    // and 7 give up to 4, and kinds 8 and 9 give up to 60. Scales near 0 are possible.
    const int scaleKind = rng.Int(0, 9);
    if (scaleKind <= 3) {
        s.scale = Vector2(1, 1);
    } else if (scaleKind <= 5) {
        const float k = static_cast<float>(rng.Int(2, 8));
        s.scale = Vector2(k, k);
    } else if (scaleKind <= 7) {
        s.scale = Vector2(rng.Float(0.0f, 4.0f), rng.Float(0.0f, 4.0f));
    } else {
        s.scale = Vector2(rng.Float(0.0f, 60.0f), rng.Float(0.0f, 60.0f));
    }
    // A negative scale mirrors the sprite on that axis.
    if (rng.Chance(20))
        s.scale.x = -s.scale.x;
    if (rng.Chance(15))
        s.scale.y = -s.scale.y;
    if (rng.Chance(30)) { // a sub-rectangle, or wrapping
        const Vector2 size = scene.textureSizes[static_cast<size_t>(s.texture)];
        if (rng.Chance(50)) {
            // These pick a sub-rectangle on whole texels that is at least one texel wide. For
            // example, with w = 7 and l = 3, r is 4 to 7, so u runs from 3/7 to r/7.
            const float l = static_cast<float>(rng.Int(0, static_cast<int>(size.x) - 1));
            const float t = static_cast<float>(rng.Int(0, static_cast<int>(size.y) - 1));
            const float r = static_cast<float>(rng.Int(static_cast<int>(l) + 1, static_cast<int>(size.x)));
            const float b = static_cast<float>(rng.Int(static_cast<int>(t) + 1, static_cast<int>(size.y)));
            s.texRect = RectF(l / size.x, t / size.y, r / size.x, b / size.y);
        } else {
            // The left and top edges start below 0.5 and the right and bottom edges end above 1,
            // so this rectangle always covers more than the whole texture.
            s.texRect = RectF(rng.Float(-1.0f, 0.5f), rng.Float(-1.0f, 0.5f), rng.Float(1.0f, 3.0f),
                rng.Float(1.0f, 3.0f));
        }
    }
    // 40% of sprites get white with a random alpha, 18% get a random colour, and the rest stay
    // opaque white.
    if (rng.Chance(40))
        s.color = Color(255, 255, 255, Byte(rng.Int(0, 255)));
    else if (rng.Chance(30))
        s.color = Color(Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)));
    s.centred = rng.Chance(30);
    return s;
}

Vector2 RandomPoint(Rng& rng)
{
    return Vector2(rng.Float(-50.0f, 1070.0f), rng.Float(-50.0f, 820.0f));
}

Color RandomColor(Rng& rng)
{
    // Half of these colours are fully opaque.
    return Color(Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)),
        rng.Chance(50) ? 255 : Byte(rng.Int(0, 255)));
}

// A stack of opaque sprites over translucent ones, in half the scenes:
// turned, scaled and placed by parts of a pixel, some with a texture whose
// border is transparent, so that the later ones hide parts of the earlier
// ones in every way the device looks for. Drawn after the scene's other
// sprites, from a generator of its own (the rest of the scene stays as the
// seed drew it before).
void AddStackOverTranslucency(Scene& scene, uint64_t seed)
{
    Rng rng(seed ^ 0x4545);
    // Half of the scenes return here with nothing added.
    if (!rng.Chance(50))
        return;
    // first indexes the two textures pushed below. Texture first is opaque all over, and texture
    // first + 1 has a transparent border of 1 to 4 texels.
    const int first = static_cast<int>(scene.textures.size());
    for (int t = 0; t < 2; ++t) {
        const int w = rng.Int(8, 48), h = rng.Int(8, 48), border = t == 0 ? 0 : rng.Int(1, 4);
        std::vector<u32> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= border && y >= border && x < w - border && y < h - border;
                // Texels inside the border get alpha 0xFF, and border texels get alpha 0 with a
                // random colour.
                argb[static_cast<size_t>(y * w + x)] = (inside ? 0xFF000000u : 0u)
                    | static_cast<u32>(rng.Int(0, 0xFFFFFF));
            }
        const std::string png = EncodePng(w, h, argb);
        CMemoryStream stream(png.data(), static_cast<u32>(png.size()), 64);
        scene.textures.push_back(std::make_unique<CTexture>(""));
        scene.textureSizes.emplace_back(static_cast<float>(w), static_cast<float>(h));
        EXPECT_TRUE(scene.textures.back()->Load(&stream));
    }
    const Vector2 base(rng.Float(0.0f, 1000.0f), rng.Float(0.0f, 760.0f));
    // near returns a point within spread of base on each axis, which keeps the stack overlapping.
    auto near = [&](float spread) { return base + Vector2(rng.Float(-spread, spread), rng.Float(-spread, spread)); };
    // The first 1 to 8 sprites may use any texture and have an alpha of 20 to 230, so none is
    // fully opaque or fully clear.
    for (int i = rng.Int(1, 8); i > 0; --i) {
        Sprite s;
        s.texture = rng.Int(0, static_cast<int>(scene.textures.size()) - 1);
        s.position = near(40.0f);
        s.angle = rng.Chance(50) ? rng.Float(-3.2f, 3.2f) : 0.0f;
        s.color = Color(Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)), Byte(rng.Int(20, 230)));
        scene.sprites.push_back(s);
    }
    // Then 2 to 24 sprites from the two new textures, in opaque white, are drawn over them.
    for (int i = rng.Int(2, 24); i > 0; --i) {
        Sprite s;
        s.texture = first + rng.Int(0, 1);
        s.position = near(30.0f);
        if (rng.Chance(50))
            s.position = Vector2(std::round(s.position.x), std::round(s.position.y));
        if (rng.Chance(70))
            s.angle = rng.Chance(20) ? 1.5707963f * static_cast<float>(rng.Int(1, 3)) : rng.Float(-3.2f, 3.2f);
        if (rng.Chance(50))
            s.scale = Vector2(rng.Float(0.3f, 3.0f), rng.Float(0.3f, 3.0f));
        s.centred = rng.Chance(50);
        scene.sprites.push_back(s);
    }
    // resize keeps the clip groups already drawn and puts the new sprites in group 0.
    scene.clipGroup.resize(scene.sprites.size(), 0);
}

// The scene depends only on the order of calls to rng. Adding or moving a draw changes every later
// part of every seed's scene.
std::unique_ptr<Scene> MakeScene(uint64_t seed)
{
    Rng rng(seed);
    auto scene = std::make_unique<Scene>();
    const int textures = rng.Int(1, 4);
    for (int i = 0; i < textures; ++i)
        MakeTexture(*scene, rng);
    scene->background = Color(Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)), Byte(rng.Int(0, 255)), 255);
    if (rng.Chance(50)) {
        // Half of the moved cameras get a whole zoom of 1 to 3.
        scene->zoom = rng.Chance(50) ? static_cast<float>(rng.Int(1, 3)) : rng.Float(0.3f, 4.0f);
        scene->angle = rng.Chance(60) ? 0.0f : rng.Float(-3.2f, 3.2f);
        scene->offset = Vector2(rng.Float(-200.0f, 200.0f), rng.Float(-200.0f, 200.0f));
        if (rng.Chance(50))
            scene->offset = Vector2(std::round(scene->offset.x), std::round(scene->offset.y));
        // 40% of these cameras also move a little every frame.
        if (rng.Chance(40)) {
            scene->zoomStep = rng.Float(-0.05f, 0.05f);
            scene->angleStep = rng.Float(-0.05f, 0.05f);
            scene->offsetStep = Vector2(rng.Float(-5.0f, 5.0f), rng.Float(-5.0f, 5.0f));
        }
    }
    // An opaque stack: sprites of an opaque texture over each other, 1:1 or
    // turned.
    if (rng.Chance(30)) {
        // This is the index of the opaque texture about to be pushed.
        const int texture = static_cast<int>(scene->textures.size());
        // The 64 by 48 texels come from a generator of their own, so they take no draws from rng.
        Rng opaque(seed ^ 0x5151);
        std::vector<u32> argb(64 * 48);
        for (auto& p : argb)
            p = 0xFF000000u | static_cast<u32>(opaque.Int(0, 0xFFFFFF));
        const std::string png = EncodePng(64, 48, argb);
        CMemoryStream stream(png.data(), static_cast<u32>(png.size()), 64);
        scene->textures.push_back(std::make_unique<CTexture>(""));
        scene->textureSizes.emplace_back(64.0f, 48.0f);
        EXPECT_TRUE(scene->textures.back()->Load(&stream));
        // Base and offsets are whole numbers, so unturned sprites land on whole pixels.
        const Vector2 base(static_cast<float>(rng.Int(0, 900)), static_cast<float>(rng.Int(0, 700)));
        const bool turned = rng.Chance(50);
        for (int i = rng.Int(2, 30); i > 0; --i) {
            Sprite s;
            s.texture = texture;
            s.position = base + Vector2(static_cast<float>(rng.Int(-30, 30)), static_cast<float>(rng.Int(-30, 30)));
            if (turned) { // some turned, some scaled too
                s.angle = rng.Float(-3.2f, 3.2f);
                if (rng.Chance(30))
                    s.scale = Vector2(rng.Float(0.2f, 3.0f), rng.Float(0.2f, 3.0f));
                if (rng.Chance(30))
                    s.position = s.position + Vector2(rng.Float(0.0f, 1.0f), rng.Float(0.0f, 1.0f));
            }
            scene->sprites.push_back(s);
        }
    }
    // Sprites are drawn in order, so these 1 to 40 random sprites come after the stack and cover
    // it where they overlap.
    for (int i = rng.Int(1, 40); i > 0; --i)
        scene->sprites.push_back(MakeSprite(*scene, rng));
    for (int i = rng.Int(0, 4); i > 0; --i) {
        Shape shape;
        shape.kind = static_cast<Shape::Kind>(rng.Int(0, 3));
        shape.color = RandomColor(rng);
        // Lines takes its points in pairs, so it gets an even count of 2 to 12. The other kinds
        // get 3 to 8 points.
        const int points = shape.kind == Shape::Lines ? 2 * rng.Int(1, 6) : rng.Int(3, 8);
        for (int p = 0; p < points; ++p)
            shape.points.push_back(RandomPoint(rng));
        // The four edges are drawn independently, so a right edge can lie left of the left edge,
        // for example left 900 and right 100.
        shape.rect = RectF(static_cast<float>(rng.Int(-20, 1000)), static_cast<float>(rng.Int(-20, 700)),
            static_cast<float>(rng.Int(0, 1040)), static_cast<float>(rng.Int(0, 790)));
        // Half of the rectangles are replaced by one whose edges are in order.
        if (rng.Chance(50))
            shape.rect = RectF(rng.Float(0, 500), rng.Float(0, 400), rng.Float(500, 1024), rng.Float(400, 768));
        scene->shapes.push_back(shape);
    }
    if (rng.Chance(40)) {
        Particles batch;
        batch.texture = rng.Int(0, static_cast<int>(scene->textures.size()) - 1);
        batch.drift = Vector2(rng.Float(-3.0f, 3.0f), rng.Float(-3.0f, 3.0f));
        const bool axisAligned = rng.Chance(40);
        for (int q = rng.Int(1, 300); q > 0; --q) {
            const Vector2 c = RandomPoint(rng);
            const float size = rng.Chance(50) ? static_cast<float>(rng.Int(1, 64)) : rng.Float(0.5f, 120.0f);
            const float a = axisAligned ? 0.0f : rng.Float(-3.2f, 3.2f);
            // cs and sn are the cosine and sine times half the size. With a = 0 and half size h,
            // the corners come out as c + (-h, -h), (h, -h), (h, h), (-h, h), in that order.
            const float cs = std::cos(a) * size * 0.5f, sn = std::sin(a) * size * 0.5f;
            batch.corners.push_back(c + Vector2(-cs + sn, -sn - cs));
            batch.corners.push_back(c + Vector2(cs + sn, sn - cs));
            batch.corners.push_back(c + Vector2(cs - sn, sn + cs));
            batch.corners.push_back(c + Vector2(-cs - sn, -sn + cs));
            // There is one colour per quad, and DrawFrame reads it as colors[q / 4].
            batch.colors.push_back(rng.Chance(50) ? Color(255, 255, 255, 255) : RandomColor(rng));
        }
        scene->particles.push_back(std::move(batch));
    }
    // Every sprite starts outside every clip. Each clip then claims each sprite with a 40% chance,
    // a later clip overriding an earlier one. The stored value is the clip's index + 1.
    scene->clipGroup.assign(scene->sprites.size(), 0);
    for (int i = rng.Int(0, 2); i > 0; --i) {
        Clip clip;
        const float l = static_cast<float>(rng.Int(0, 700)), b = static_cast<float>(rng.Int(0, 500));
        const float w = rng.Chance(60) ? static_cast<float>(rng.Int(20, 400)) : rng.Float(20.0f, 400.0f);
        const float h = rng.Chance(60) ? static_cast<float>(rng.Int(20, 300)) : rng.Float(20.0f, 300.0f);
        clip.quad = Quad(RectF(l, b, l + w, b + h));
        if (rng.Chance(30)) {
            const Vector2 centre(l + w * 0.5f, b + h * 0.5f);
            // The rectangle is turned by up to one radian about its own centre.
            clip.quad.Transform(MakeTranslationMatrix(Vector2(-centre.x, -centre.y))
                * MakeRotationMatrix(rng.Float(-1.0f, 1.0f)) * MakeTranslationMatrix(centre));
        }
        clip.depth = rng.Int(1, 3);
        scene->clips.push_back(clip);
        for (size_t s = 0; s < scene->sprites.size(); ++s)
            if (rng.Chance(40))
                scene->clipGroup[s] = static_cast<int>(scene->clips.size());
    }
    AddStackOverTranslucency(*scene, seed);
    if (rng.Chance(25) && scene->textures.size() >= 1) {
        scene->smooth = true;
        scene->smoothA = rng.Int(0, static_cast<int>(scene->textures.size()) - 1);
        scene->smoothB = rng.Int(0, static_cast<int>(scene->textures.size()) - 1);
        scene->smoothFactor = rng.Float(0.0f, 1.0f);
        // The smooth sprite is drawn last and shows the render target.
        scene->smoothSprite = MakeSprite(*scene, rng);
        // The render target is drawn whole, so any sub-rectangle picked above is undone.
        scene->smoothSprite.texRect = RectF(0, 0, 1, 1);
    }
    return scene;
}

// The matrices apply left to right: move the view's centre to the origin, zoom, turn, then move
// back, adding the offset.
Matrix3 CameraMatrix(const Scene& scene, int frame)
{
    const float f = static_cast<float>(frame);
    const Vector2 centre(512.0f, 384.0f);
    // The zoom is kept at 0.05 or more. With the ranges MakeScene uses, it stays at 0.2 or more
    // over three frames, for example 0.3 - 0.05 * 2.
    const float zoom = std::max(0.05f, scene.zoom + scene.zoomStep * f);
    return MakeTranslationMatrix(Vector2(-centre.x, -centre.y)) * MakeScaleMatrix(Vector2(zoom, zoom))
        * MakeRotationMatrix(scene.angle + scene.angleStep * f)
        * MakeTranslationMatrix(centre + scene.offset + scene.offsetStep * f);
}

void DrawSprite(const Scene& scene, const Sprite& s, const Matrix3& camera, int frame)
{
    const float f = static_cast<float>(frame);
    const Vector2 size = scene.textureSizes[static_cast<size_t>(s.texture)];
    // The sprite is scaled and turned about its own origin first, then placed and passed through
    // the camera.
    const Matrix3 world = MakeScaleMatrix(s.scale) * MakeRotationMatrix(s.angle + s.spin * f)
        * MakeTranslationMatrix(s.position + s.velocity * f) * camera;
    g_pRenderer->SetWorldTransform(world);
    g_pRenderer->SetTexture(scene.textures[static_cast<size_t>(s.texture)].get());
    // A centred sprite is a quad of the texture's size about the sprite's position. Otherwise the
    // texture's rectangle starts at the position.
    if (s.centred)
        g_pRenderer->DrawTexturedQuad(Vector2(), size, s.texRect, s.color);
    else
        g_pRenderer->DrawTexturedRect(RectF(0, 0, size.x, size.y), s.texRect, s.color);
}

// The smooth material's pass: the two textures blended by a factor into a
// render target of its own, which is then drawn like a texture.
struct SmoothTarget {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* surface = nullptr;
    ~SmoothTarget()
    {
        if (surface)
            surface->Release();
        if (texture)
            texture->Release();
    }
};

void DrawSmooth(const Scene& scene, SmoothTarget& target, const Matrix3& camera, int frame)
{
    IDirect3DDevice9* device = g_pRenderer->GetDevice();
    // The target is created on first use. If creating it fails, the smooth pass is skipped for
    // that frame.
    if (!target.texture) {
        if (FAILED(device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                &target.texture, nullptr))
            || FAILED(target.texture->GetSurfaceLevel(0, &target.surface)))
            return;
    }
    IDirect3DSurface9* previous = nullptr;
    // GetRenderTarget adds a reference to the current target, which is released after that target
    // is restored.
    device->GetRenderTarget(0, &previous);
    device->SetRenderTarget(0, target.surface);
    // Clearing with 0 makes the target transparent black.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    g_pRenderer->SetStageTexture(0, scene.textures[static_cast<size_t>(scene.smoothA)].get());
    g_pRenderer->SetStageTexture(1, scene.textures[static_cast<size_t>(scene.smoothB)].get());
    // Stage 1 lerps: D3DTOP_LERP gives arg0 * arg1 + (1 - arg0) * arg2, so the result is the
    // factor times stage 0's result from texture A, plus one minus the factor times texture B.
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG0, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_LERP);
    // The vertices carry a single set of texture coordinates, so stage 1 samples with set 0 as
    // well.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    // The factor maps to b = 255 - factor * 255. Factor 0 gives 255, all of texture A. Factor 1
    // gives 0, all of texture B. Factor 0.5 gives 127.5, which truncates to 127.
    const u8 b = static_cast<u8>(255.0f - std::clamp(scene.smoothFactor, 0.0f, 1.0f) * 255.0f);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(b, b, b, b));
    struct Vertex {
        float x, y, z, rhw, u, v;
    };
    // These are pretransformed corners at -0.5 and 255.5, which line texel centres up with pixel
    // centres under Direct3D 9's rules and cover the whole 256 by 256 target.
    const Vertex vertices[4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 0.0f},
        {-0.5f, 255.5f, 0.0f, 1.0f, 0.0f, 1.0f},
        {255.5f, 255.5f, 0.0f, 1.0f, 1.0f, 1.0f},
        {255.5f, -0.5f, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(Vertex));
    // Stage 1 is switched off and loses its texture, so later draws use stage 0 alone.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    g_pRenderer->SetStageTexture(1, nullptr);
    if (previous) {
        device->SetRenderTarget(0, previous);
        previous->Release();
    }
    // Changing the render target resets the viewport to the whole target, so the game's viewport
    // has to be set again.
    const GameViewport& viewport = g_pRenderer->GetViewport();
    const D3DVIEWPORT9 gameViewport{viewport.x, viewport.y, viewport.width, viewport.height, 0.0f, 1.0f};
    device->SetViewport(&gameViewport);

    const Sprite& s = scene.smoothSprite;
    const float f = static_cast<float>(frame);
    g_pRenderer->SetWorldTransform(MakeScaleMatrix(s.scale) * MakeRotationMatrix(s.angle + s.spin * f)
        * MakeTranslationMatrix(s.position + s.velocity * f) * camera);
    // The target is bound on the device directly, and SetTexture(nullptr) afterwards unbinds it
    // through the renderer.
    device->SetTexture(0, target.texture);
    g_pRenderer->DrawTexturedQuad(Vector2(), Vector2(256, 256), s.texRect, s.color);
    g_pRenderer->SetTexture(nullptr);
}

Pixels DrawFrame(const Scene& scene, SmoothTarget& smooth, int frame)
{
    // A frame is drawn in a fixed order: background, unclipped sprites, shapes, particles, clipped
    // sprites, then the smooth pass.
    g_pRenderer->ClearFrame();
    g_pRenderer->BeginFrame();
    const Matrix3 camera = CameraMatrix(scene, frame);
    g_pRenderer->SetWorldTransform(camera);
    // The background is drawn through the camera as a rectangle 5000 units across each way.
    g_pRenderer->DrawFilledRect(RectF(-2000, -2000, 3000, 3000), scene.background);
    for (size_t i = 0; i < scene.sprites.size(); ++i)
        if (scene.clipGroup[i] == 0)
            DrawSprite(scene, scene.sprites[i], camera, frame);
    for (const Shape& shape : scene.shapes) {
        g_pRenderer->SetWorldTransform(camera);
        const u32 count = static_cast<u32>(shape.points.size());
        switch (shape.kind) {
        case Shape::Polygon:
            g_pRenderer->DrawPolygon(shape.points.data(), count, shape.color);
            break;
        case Shape::Lines:
            g_pRenderer->DrawLines(shape.points.data(), count, shape.color);
            break;
        case Shape::Polyline:
            g_pRenderer->DrawPolyline(shape.points.data(), count, shape.color);
            break;
        case Shape::Fill:
            g_pRenderer->DrawFilledRect(shape.rect, shape.color);
            break;
        }
    }
    for (const Particles& batch : scene.particles) {
        g_pRenderer->SetWorldTransform(camera);
        g_pRenderer->SetTexture(scene.textures[static_cast<size_t>(batch.texture)].get());
        const Vector2 move = batch.drift * static_cast<float>(frame);
        // q + 3 < size stops before any incomplete quad.
        for (size_t q = 0; q + 3 < batch.corners.size(); q += 4)
            g_pRenderer->AddQuad(batch.corners[q] + move, batch.corners[q + 1] + move, batch.corners[q + 2] + move,
                batch.corners[q + 3] + move, RectF(0, 0, 1, 1), batch.colors[q / 4]);
        // Each batch is flushed before the next texture is set.
        g_pRenderer->FlushBatch();
    }
    for (size_t c = 0; c < scene.clips.size(); ++c) {
        const Clip& clip = scene.clips[c];
        g_pRenderer->SetWorldTransform(camera);
        // Level k is shrunk to 1 - 0.2k about the centre: 1.0, 0.8, then 0.6. The quad goes
        // through the camera here, while sprites get the camera through their world transform.
        for (int level = 0; level < clip.depth; ++level) {
            Quad inner = clip.quad;
            const float shrink = 1.0f - 0.2f * static_cast<float>(level);
            Vector2 centre;
            for (const Vector2& corner : inner.corners)
                centre = centre + corner * 0.25f;
            inner.Transform(MakeTranslationMatrix(Vector2(-centre.x, -centre.y))
                * MakeScaleMatrix(Vector2(shrink, shrink)) * MakeTranslationMatrix(centre) * camera);
            g_pRenderer->PushClip(inner);
            // At level k, sprite i is drawn only when i + k is even. With two or more levels,
            // every sprite in the group is drawn once at level 0 or level 1.
            for (size_t i = 0; i < scene.sprites.size(); ++i)
                if (scene.clipGroup[i] == static_cast<int>(c) + 1 && (i + static_cast<size_t>(level)) % 2 == 0)
                    DrawSprite(scene, scene.sprites[i], camera, frame);
        }
        // Every clip level pushed above is popped, innermost first, before the next clip starts.
        for (int level = 0; level < clip.depth; ++level)
            g_pRenderer->PopClip();
    }
    if (scene.smooth)
        DrawSmooth(scene, smooth, camera, frame);
    g_pRenderer->SetWorldTransform(Matrix3());
    g_pRenderer->EndFrame();
    // The frame is read back before Present, while the back buffer still holds it.
    Pixels pixels = ReadBackBuffer();
    g_pRenderer->Present();
    return pixels;
}

struct Difference {
    int maxLevels = 0;
    size_t pixels = 0;
};

Difference Compare(const Pixels& a, const Pixels& b)
{
    Difference d;
    if (a.argb.size() != b.argb.size()) {
        // A size mismatch reports 256, more than any channel can differ.
        d.maxLevels = 256;
        return d;
    }
    for (size_t i = 0; i < a.argb.size(); ++i) {
        if (a.argb[i] == b.argb[i])
            continue;
        int most = 0;
        // The shifts cover the four bytes, alpha included, and the pixel scores its largest
        // channel difference. For example, 0xFF102030 against 0xFF102333 scores 3.
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most,
                std::abs(
                    static_cast<int>((a.argb[i] >> shift) & 0xff) - static_cast<int>((b.argb[i] >> shift) & 0xff)));
        d.maxLevels = std::max(d.maxLevels, most);
        ++d.pixels;
    }
    return d;
}

// This writes one binary PPM per frame, twice the width, with each row holding the fast pixels and
// then the precise ones. Alpha is dropped, and precise is read with the fast frame's height.
void Dump(const std::string& folder, uint64_t seed, int frame, const Pixels& fast, const Pixels& precise)
{
    std::ofstream out(folder + "/scene" + std::to_string(seed) + "_frame" + std::to_string(frame) + ".ppm",
        std::ios::binary);
    out << "P6\n" << fast.width * 2 << " " << fast.height << "\n255\n";
    for (int y = 0; y < fast.height; ++y)
        for (const Pixels* p : {&fast, &precise})
            for (int x = 0; x < p->width; ++x) {
                const u32 v = p->At(x, y);
                const char rgb[3] = {static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 8) & 0xff),
                    static_cast<char>(v & 0xff)};
                out.write(rgb, 3);
            }
}

uint64_t EnvNumber(const char* name, uint64_t fallback)
{
    const char* v = std::getenv(name);
    // An unset or empty variable gives the fallback, and text that is not a number gives 0.
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

class RenderPrecisionTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (PlatformIsSimulated())
            GTEST_SKIP() << "the simulated platform has no OpenGL device";
        // The renderer is started in a window, using the fixture's temporary folder.
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        ASSERT_TRUE(g_pRenderer->CheckDevice());
        // Turning precise rendering off also serves as a probe. If it fails, the renderer is
        // stopped before skipping.
        if (!PlatformSetPreciseRendering(g_pRenderer->GetDevice(), false)) {
            StopRenderer();
            GTEST_SKIP() << "the device is not the OpenGL one";
        }
    }

    void TearDown() override
    {
        // Only an existing renderer is stopped, since SetUp can skip before starting one.
        if (g_pRenderer)
            StopRenderer();
    }

    // Draws the scene's frames with the fast or the forced precise setup.
    std::vector<Pixels> DrawScene(const Scene& scene, bool precise)
    {
        // Precise rendering is switched on or off for the whole pass.
        PlatformSetPreciseRendering(g_pRenderer->GetDevice(), precise);
        SmoothTarget smooth;
        std::vector<Pixels> frames;
        for (int frame = 0; frame < kFramesPerScene; ++frame)
            frames.push_back(DrawFrame(scene, smooth, frame));
        return frames;
    }

    TempFolder m_folder{"render_precision_test"};
};

} // namespace

TEST_F(RenderPrecisionTest, FastSetupDrawsWhatThePreciseOneDraws)
{
    const uint64_t scenes = EnvNumber("RENDER_PRECISION_SCENES", 36);
    const uint64_t first = EnvNumber("RENDER_PRECISION_SEED", 1);
    const char* dump = std::getenv("RENDER_PRECISION_DUMP");
    size_t framesDiffering = 0, framesOverLimit = 0, pixelsDiffering = 0;
    int worst = 0;
    uint64_t worstSeed = 0;
    // Seeds run from first to first + scenes - 1. Each scene is built once and drawn by both
    // passes, so both passes draw the same data.
    for (uint64_t seed = first; seed < first + scenes; ++seed) {
        const std::unique_ptr<Scene> scene = MakeScene(seed);
        const std::vector<Pixels> fast = DrawScene(*scene, false);
        const std::vector<Pixels> precise = DrawScene(*scene, true);
        for (int frame = 0; frame < kFramesPerScene; ++frame) {
            const Difference d = Compare(fast[static_cast<size_t>(frame)], precise[static_cast<size_t>(frame)]);
            // Identical frames add nothing to the counts.
            if (d.pixels == 0)
                continue;
            ++framesDiffering;
            pixelsDiffering += d.pixels;
            // worstSeed records the scene that gave the largest difference seen so far.
            if (d.maxLevels > worst) {
                worst = d.maxLevels;
                worstSeed = seed;
            }
            if (d.maxLevels > kMaxLevels) {
                // At most the first 20 frames over the limit are dumped.
                if (dump && framesOverLimit < 20)
                    Dump(dump, seed, frame, fast[static_cast<size_t>(frame)], precise[static_cast<size_t>(frame)]);
                ++framesOverLimit;
                ADD_FAILURE() << "scene " << seed << ", frame " << frame << ": " << d.pixels
                              << " pixels differ, by up to " << d.maxLevels << " levels";
            }
        }
    }
    // The summary is printed whether or not the test failed.
    std::printf("render precision: %llu scenes, %llu frames; %zu frames differ (%zu pixels), by at most %d levels"
                " (scene %llu); %zu frames over %d levels\n",
        static_cast<unsigned long long>(scenes), static_cast<unsigned long long>(scenes * kFramesPerScene),
        framesDiffering, pixelsDiffering, worst, static_cast<unsigned long long>(worstSeed), framesOverLimit,
        kMaxLevels);
}
