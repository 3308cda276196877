// The stencil contents the OpenGL device keeps as nested rectangles while
// the stencil work keeps to clipping: rectangles counted up and down are
// taken into the model, draws that test the innermost level get its
// scissor box, and anything else hands the contents to the stencil buffer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d9/D3D9StencilModel.h"

namespace {

using Outcome = D3D9StencilModel::Outcome;
using Rect = D3D9StencilModel::Rect;

constexpr int kW = 100, kH = 80;

D3D9DrawBatch Rectangle(float x0, float y0, float x1, float y1)
{
    D3D9DrawBatch batch;
    auto v = [](float x, float y) {
        D3D9ScreenVertex out;
        out.x = x;
        out.y = y;
        return out;
    };
    batch.vertices = {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)};
    return batch;
}

// A draw that tests `func` against `ref` and does `pass` where it passes,
// writing colour or not.
D3D9DrawState Stencil(DWORD func, DWORD ref, DWORD pass, bool colour)
{
    D3D9DrawState d;
    d.stencil = true;
    d.stencilFunc = func;
    d.stencilRef = ref;
    d.stencilMask = 0xff;
    d.stencilWriteMask = pass == D3DSTENCILOP_KEEP ? 0 : 0xff;
    d.stencilFail = D3DSTENCILOP_KEEP;
    d.stencilPass = pass;
    d.colorWrite = colour ? 0xf : 0;
    d.scissor = {0, 0, kW, kH};
    return d;
}

TEST(D3D9StencilModel, ClipsByNestedRectanglesUntilTheWorkLeavesThePattern)
{
    struct Step {
        const char* what;
        D3D9DrawState state;
        D3D9DrawBatch batch;
        Outcome outcome;
        Rect scissor; // of a draw that is drawn
        size_t depth; // nested rectangles after the step
    };
    const Rect whole{0, 0, kW, kH};
    const std::vector<Step> steps = {
        {"count up a rectangle", Stencil(D3DCMP_EQUAL, 0, D3DSTENCILOP_INCR, false),
            Rectangle(9.5f, 9.5f, 59.5f, 49.5f), Outcome::LeaveOut, {}, 1},
        {"draw inside it", Stencil(D3DCMP_EQUAL, 1, D3DSTENCILOP_KEEP, true), Rectangle(0, 0, 90, 70), Outcome::Draw,
            {10, 10, 60, 50}, 1},
        {"count up a second, cut to the first", Stencil(D3DCMP_EQUAL, 1, D3DSTENCILOP_INCR, false),
            Rectangle(39.5f, 29.5f, 89.5f, 69.5f), Outcome::LeaveOut, {}, 2},
        {"draw inside both", Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_KEEP, true), Rectangle(0, 0, 90, 70), Outcome::Draw,
            {40, 30, 60, 50}, 2},
        {"a draw that ignores the stencil", Stencil(D3DCMP_ALWAYS, 0, D3DSTENCILOP_KEEP, true), Rectangle(0, 0, 90, 70),
            Outcome::Draw, whole, 2},
        {"count the second down", Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_DECR, false),
            Rectangle(39.5f, 29.5f, 89.5f, 69.5f), Outcome::LeaveOut, {}, 1},
        {"draw inside the first again", Stencil(D3DCMP_EQUAL, 1, D3DSTENCILOP_KEEP, true), Rectangle(0, 0, 90, 70),
            Outcome::Draw, {10, 10, 60, 50}, 1},
        {"a test of a level the model does not hold", Stencil(D3DCMP_EQUAL, 0, D3DSTENCILOP_KEEP, true),
            Rectangle(0, 0, 90, 70), Outcome::Materialise, {}, 1},
    };
    D3D9StencilModel model;
    ASSERT_TRUE(model.TakeClear(0, true));
    for (const Step& step : steps) {
        D3D9DrawState state = step.state;
        EXPECT_EQ(model.Take(state, step.batch, kW, kH), step.outcome) << step.what;
        EXPECT_EQ(model.nested.size(), step.depth) << step.what;
        if (step.outcome == Outcome::Draw) {
            EXPECT_FALSE(state.stencil) << step.what;
            EXPECT_EQ(state.scissor, step.scissor) << step.what;
        }
    }
}

TEST(D3D9StencilModel, EndCases)
{
    struct Case {
        const char* what;
        D3D9DrawState state;
        D3D9DrawBatch batch;
        Outcome outcome;
    } cases[] = {
        // Counting a turned quad, or a rectangle with an edge so close to a
        // pixel centre that the rasteriser may put it either side,
        // cannot be kept as a rectangle.
        {"turned quad counted", Stencil(D3DCMP_EQUAL, 0, D3DSTENCILOP_INCR, false),
            [] {
                D3D9DrawBatch b = Rectangle(9.5f, 9.5f, 59.5f, 49.5f);
                b.vertices[1].y += 3;
                b.vertices[2].x += 2;
                b.vertices[4].x += 2;
                return b;
            }(),
            Outcome::Materialise},
        {"edge a little off the grid", Stencil(D3DCMP_EQUAL, 0, D3DSTENCILOP_INCR, false),
            Rectangle(9.5f, 9.005f, 59.5f, 49.5f), Outcome::Materialise},
        {"counting that writes colour", Stencil(D3DCMP_EQUAL, 0, D3DSTENCILOP_INCR, true),
            Rectangle(9.5f, 9.5f, 59.5f, 49.5f), Outcome::Materialise},
        {"counted down below the clear", Stencil(D3DCMP_EQUAL, 0, D3DSTENCILOP_DECR, false),
            Rectangle(9.5f, 9.5f, 59.5f, 49.5f), Outcome::Materialise},
        {"replacing the value", Stencil(D3DCMP_ALWAYS, 0, D3DSTENCILOP_REPLACE, false),
            Rectangle(9.5f, 9.5f, 59.5f, 49.5f), Outcome::Materialise},
    };
    for (const Case& c : cases) {
        D3D9StencilModel model;
        D3D9DrawState state = c.state;
        EXPECT_EQ(model.Take(state, c.batch, kW, kH), c.outcome) << c.what;
    }
    // A clear of part of the target keeps the model only where it changes
    // nothing; once the buffer holds the contents, draws go to it as they are.
    D3D9StencilModel model;
    EXPECT_TRUE(model.TakeClear(3, true));
    EXPECT_TRUE(model.TakeClear(3, false));
    EXPECT_FALSE(model.TakeClear(4, false));
    model.Materialised();
    D3D9DrawState state = Stencil(D3DCMP_EQUAL, 3, D3DSTENCILOP_INCR, false);
    EXPECT_EQ(model.Take(state, Rectangle(9.5f, 9.5f, 59.5f, 49.5f), kW, kH), Outcome::Draw);
    EXPECT_TRUE(state.stencil);
}

TEST(D3D9StencilModel, ClearsKeepTheModelOnlyWhereItStillHolds)
{
    // From a clear to 2, with a rectangle counted up or not, or with the
    // buffer holding the contents: a clear of all of the target is kept as
    // its value; a clear of part of it only where it changes no pixel.
    enum class Before { Cleared, Nested, Materialised };
    struct Case {
        const char* what;
        Before before;
        DWORD value;
        bool whole;
        bool kept;
    } cases[] = {
        {"all, to another value", Before::Cleared, 5, true, true},
        {"all, over a rectangle", Before::Nested, 2, true, true},
        {"all, over the buffer", Before::Materialised, 7, true, true},
        {"part, to the value there", Before::Cleared, 2, false, true},
        {"part, to another value", Before::Cleared, 3, false, false},
        {"part, to the value around a rectangle", Before::Nested, 2, false, false},
        {"part, to the value inside a rectangle", Before::Nested, 3, false, false},
        {"part, over the buffer", Before::Materialised, 2, false, false},
    };
    for (const Case& c : cases) {
        D3D9StencilModel model;
        ASSERT_TRUE(model.TakeClear(2, true));
        if (c.before == Before::Nested) {
            D3D9DrawState count = Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_INCR, false);
            ASSERT_EQ(model.Take(count, Rectangle(9.5f, 9.5f, 59.5f, 49.5f), kW, kH), Outcome::LeaveOut);
        }
        if (c.before == Before::Materialised)
            model.Materialised();
        EXPECT_EQ(model.TakeClear(c.value, c.whole), c.kept) << c.what;
        if (!c.kept)
            continue;
        // What the model holds: the value everywhere.
        EXPECT_TRUE(model.modelled) << c.what;
        EXPECT_EQ(model.base, c.value) << c.what;
        EXPECT_TRUE(model.nested.empty()) << c.what;
        D3D9DrawState test = Stencil(D3DCMP_EQUAL, c.value, D3DSTENCILOP_KEEP, true);
        EXPECT_EQ(model.Take(test, Rectangle(0, 0, 90, 70), kW, kH), Outcome::Draw) << c.what;
        EXPECT_EQ(test.scissor, (Rect{0, 0, kW, kH})) << c.what;
    }
}

TEST(D3D9StencilModel, KeepsWhatRectanglesHoldAndHandsTheRestToTheBuffer)
{
    // From a clear and rectangles counted up, one draw: what becomes of it,
    // and the contents the model keeps afterwards. Those are what the device
    // writes into the stencil buffer when the draw needs it (the clear
    // value, one more in each rectangle), before the draw runs there; the
    // model holds them until then. Once the buffer holds them (`buffer`),
    // the model holds nothing and every draw goes to the buffer as it is.
    auto at = [](const Rect& r) {
        return Rectangle(static_cast<float>(r[0]) - 0.5f, static_cast<float>(r[1]) - 0.5f,
            static_cast<float>(r[2]) - 0.5f, static_cast<float>(r[3]) - 0.5f);
    };
    auto masked = [](D3D9DrawState d, DWORD mask) {
        d.stencilMask = mask;
        return d;
    };
    auto writing = [](D3D9DrawState d, DWORD mask) {
        d.stencilWriteMask = mask;
        return d;
    };
    const Rect outer{10, 10, 60, 50};
    const Rect inner{20, 20, 40, 40};
    struct Case {
        const char* what;
        DWORD clear;
        std::vector<Rect> counted; // counted up, each inside the one before
        D3D9DrawState draw;
        Rect drawn;
        Outcome outcome;
        std::vector<Rect> kept; // the rectangles afterwards, on top of the clear
        Rect scissor;           // of a draw that is drawn
        bool buffer = false;    // the buffer holds the contents before the draw
    };
    const std::vector<Case> cases = {
        // A test reads the stencil through its mask: only with all 8 bits
        // does equal to the top mean inside the innermost rectangle.
        {"the top through mask 0xff", 2, {outer}, Stencil(D3DCMP_EQUAL, 3, D3DSTENCILOP_KEEP, true), {0, 0, 90, 70},
            Outcome::Draw, {outer}, outer},
        {"the top through mask 0xfe, which 2 passes too", 2, {outer},
            masked(Stencil(D3DCMP_EQUAL, 3, D3DSTENCILOP_KEEP, true), 0xfe), {0, 0, 90, 70}, Outcome::Materialise,
            {outer}, {}},
        {"the top through mask 0, which every value passes", 0, {outer, inner},
            masked(Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_KEEP, true), 0), {0, 0, 90, 70}, Outcome::Materialise,
            {outer, inner}, {}},
        {"counting up the top through mask 0x01", 0, {outer},
            masked(Stencil(D3DCMP_EQUAL, 1, D3DSTENCILOP_INCR, false), 0x01), inner, Outcome::Materialise, {outer}, {}},
        // A count writes through its write mask: 1 counted up through 0x01
        // becomes 0, not 2.
        {"counting up through write mask 0x01", 0, {outer},
            writing(Stencil(D3DCMP_EQUAL, 1, D3DSTENCILOP_INCR, false), 0x01), inner, Outcome::Materialise, {outer},
            {}},
        // Counting down takes a level off only where the rectangle covers
        // all of the innermost one (outside it the test fails anyway).
        {"counting down over the innermost", 0, {outer, inner}, Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_DECR, false),
            {15, 15, 45, 45}, Outcome::LeaveOut, {outer}, {}},
        {"counting down exactly the innermost", 0, {outer, inner}, Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_DECR, false),
            inner, Outcome::LeaveOut, {outer}, {}},
        {"counting down half of the innermost", 0, {outer, inner}, Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_DECR, false),
            {20, 20, 30, 40}, Outcome::Materialise, {outer, inner}, {}},
        {"counting down across a corner of the innermost", 0, {outer, inner},
            Stencil(D3DCMP_EQUAL, 2, D3DSTENCILOP_DECRSAT, false), {30, 30, 60, 50}, Outcome::Materialise,
            {outer, inner}, {}},
        // The count is 8 bits: counting up from 255 wraps to 0 (or stays
        // at 255, saturating), which no rectangle on top holds.
        {"counting up to 255", 0xfe, {}, Stencil(D3DCMP_EQUAL, 0xfe, D3DSTENCILOP_INCR, false), outer,
            Outcome::LeaveOut, {outer}, {}},
        {"counting up from 255, wrapping", 0xfe, {outer}, Stencil(D3DCMP_EQUAL, 0xff, D3DSTENCILOP_INCR, false), inner,
            Outcome::Materialise, {outer}, {}},
        {"counting up from 255, saturating", 0xfe, {outer}, Stencil(D3DCMP_EQUAL, 0xff, D3DSTENCILOP_INCRSAT, false),
            inner, Outcome::Materialise, {outer}, {}},
        {"counting up from a clear to 255", 0xff, {}, Stencil(D3DCMP_EQUAL, 0xff, D3DSTENCILOP_INCR, false), outer,
            Outcome::Materialise, {}, {}},
        {"counting up once the buffer holds the contents", 0, {outer},
            Stencil(D3DCMP_EQUAL, 1, D3DSTENCILOP_INCR, false), inner, Outcome::Draw, {}, {0, 0, kW, kH}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3D9StencilModel model;
        ASSERT_TRUE(model.TakeClear(c.clear, true));
        for (const Rect& r : c.counted) {
            D3D9DrawState count = Stencil(D3DCMP_EQUAL, c.clear + static_cast<DWORD>(model.nested.size()),
                D3DSTENCILOP_INCR, false);
            ASSERT_EQ(model.Take(count, at(r), kW, kH), Outcome::LeaveOut);
        }
        if (c.buffer)
            model.Materialised();
        D3D9DrawState state = c.draw;
        EXPECT_EQ(model.Take(state, at(c.drawn), kW, kH), c.outcome);
        EXPECT_EQ(model.modelled, !c.buffer);
        EXPECT_EQ(model.base, c.clear);
        EXPECT_EQ(model.nested, c.kept);
        if (c.outcome == Outcome::Draw) {
            // A test the model answers becomes the scissor box; a draw
            // into the buffer keeps its own.
            EXPECT_EQ(state.stencil, c.buffer);
            EXPECT_EQ(state.scissor, c.scissor);
        }
    }
}

} // namespace
