// Polygons and polylines: vertices in pivot-shifted space, the winding hit
// test, scaling by size, shape tests against rectangles, XML, records and
// what they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/CBoolProperty.h"
#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "scene/CPolygon.h"
#include "scene/CPolyline.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

// Builds a polygon named "p" from vertices given in unshifted space. Refresh runs last because the
// local rectangle only takes up added vertices on the next Refresh, as the rectangle test shows.
std::unique_ptr<CPolygon> MakePolygon(const std::vector<Vector2>& vertices, const Vector2& pivot = Vector2())
{
    auto polygon = std::make_unique<CPolygon>("p");
    polygon->SetPivot(pivot);
    for (const Vector2& v : vertices)
        polygon->AddVertex(v);
    polygon->Refresh();
    return polygon;
}

// Returns null when the text has no root element, when the root's tag makes no object, or when
// LoadXml refuses the element, so callers need to check only one pointer.
std::unique_ptr<CGameObject> LoadObject(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    TiXmlElement* element = document.RootElement();
    if (element == nullptr)
        return nullptr;
    std::unique_ptr<CGameObject> object = CreateGameObjectByTag(element->ValueStr());
    if (object == nullptr || !object->LoadXml(element))
        return nullptr;
    return object;
}

// Saves into a memory stream that starts without a buffer and returns the written bytes as a
// string. EXPECT_TRUE is used here because gtest's fatal assertions only work in functions that
// return void.
std::string SaveRecord(CGameObject& object)
{
    CMemoryStream stream(nullptr, 0, 64);
    EXPECT_TRUE(object.Save(&stream));
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
}

// Wraps the bytes in a stream for Deserialize and passes on its result. The size is narrowed to
// u32 for the stream's constructor.
bool LoadRecord(CGameObject& object, const std::string& bytes)
{
    CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
    return object.Deserialize(&stream);
}

} // namespace

// Both factories must agree. The object made from a tag and the one made from its type id report
// the same type name, and the tag one also reports its id and class mask.
TEST(Polygon, KindsAndFactories)
{
    struct Case {
        const char* tag;
        i32 typeId;
        u32 mask;
    };
    for (const Case& c : {Case{"POLYGON", TypeIdPolygon, 0x21}, Case{"POLYLINE", TypeIdPolyline, 0x41}}) {
        auto byTag = CreateGameObjectByTag(c.tag);
        ASSERT_NE(byTag, nullptr) << c.tag;
        EXPECT_EQ(byTag->GetTypeId(), c.typeId);
        EXPECT_EQ(byTag->GetClassMask(), c.mask);
        EXPECT_EQ(byTag->GetTypeName(), c.tag);
        auto byId = CreateGameObjectByTypeId(c.typeId);
        ASSERT_NE(byId, nullptr) << c.tag;
        EXPECT_EQ(byId->GetTypeName(), c.tag);
    }
    // A new polygon is opaque white and unfilled.
    CPolygon polygon("p");
    EXPECT_EQ(polygon.GetBackColor(), Color(255, 255, 255, 255));
    EXPECT_FALSE(polygon.IsFilled());
    // These checks pin the polygon's own two properties to positions 22 and 23 of its property
    // list, so inserting a property ahead of them moves the indices and fails here. A polyline has
    // its color at position 22.
    EXPECT_EQ(polygon.GetProperties().GetProperties()[22]->GetName(), "back_color");
    EXPECT_EQ(polygon.GetProperties().GetProperties()[23]->GetName(), "fill");
    CPolyline line("l");
    EXPECT_EQ(line.GetProperties().GetProperties()[22]->GetName(), "color");
}

// Each case is the same right triangle in pivot-shifted space, with legs of 100 along x and y, so
// every query below is an offset from the position.
TEST(Polygon, HitTestWindsAroundThePointInVertexSpace)
{
    struct Case {
        const char* name;
        std::vector<Vector2> vertices;
        Vector2 pivot;
        Vector2 position;
    };
    // The same triangle, given plainly, with a pivot, and moved.
    const Case cases[] = {
        {"plain", {{0, 0}, {100, 0}, {0, 100}}, {0, 0}, {0, 0}},
        {"pivot", {{50, 50}, {150, 50}, {50, 150}}, {50, 50}, {0, 0}},
        {"moved", {{0, 0}, {100, 0}, {0, 100}}, {0, 0}, {300, -20}},
    };
    for (const Case& c : cases) {
        // The pivot case's vertices minus (50, 50) give the plain triangle, so the same offsets
        // must answer alike.
        auto polygon = MakePolygon(c.vertices, c.pivot);
        polygon->SetPosition(c.position);
        // (10, 10) lies inside, since 10 + 10 <= 100.
        EXPECT_TRUE(polygon->HitTest(c.position + Vector2(10, 10))) << c.name;
        // (60, 60) lies past the long edge, where x + y = 120 exceeds 100.
        EXPECT_FALSE(polygon->HitTest(c.position + Vector2(60, 60))) << c.name;
        // A point on a vertex counts as a hit.
        EXPECT_TRUE(polygon->HitTest(c.position + Vector2(100, 0))) << c.name << ": on a vertex";
        // x = -5 is left of the leg along x = 0.
        EXPECT_FALSE(polygon->HitTest(c.position + Vector2(-5, 10))) << c.name;
        // FindObjectAt hands back the hit polygon itself.
        EXPECT_EQ(polygon->FindObjectAt(c.position + Vector2(10, 10)), polygon.get()) << c.name;
    }

    // A concave shape: the notch is outside.
    auto notched = MakePolygon({{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}});
    // The notch is the inward vertex (50, 20). (50, 10) lies below its tip and inside, (50, 60)
    // lies in the notch, and (90, 60) lies in the right arm beside it.
    EXPECT_TRUE(notched->HitTest({50, 10}));
    EXPECT_FALSE(notched->HitTest({50, 60}));
    EXPECT_TRUE(notched->HitTest({90, 60}));

    // Two vertices never make an area; a polyline is never hit.
    EXPECT_FALSE(MakePolygon({{0, 0}, {100, 100}})->HitTest({50, 50}));
    // The same triangle as a polyline. The point (10, 10) that hits the polygon misses here, and
    // FindObjectAt finds nothing.
    CPolyline line("l");
    line.AddVertex({0, 0});
    line.AddVertex({100, 0});
    line.AddVertex({0, 100});
    line.Refresh();
    EXPECT_FALSE(line.HitTest({10, 10}));
    EXPECT_EQ(line.FindObjectAt({10, 10}), nullptr);

    // Squashed to nothing, nothing is hit.
    auto flat = MakePolygon({{0, 0}, {100, 0}, {0, 100}});
    // A zero x scale flattens the triangle onto its leg, so even (0, 10), which lies on that leg
    // in the unscaled shape, misses.
    flat->SetScale({0, 1});
    EXPECT_FALSE(flat->HitTest({0, 10}));
}

TEST(Polygon, LocalRectangleSpansTheVerticesAndTheUnitSquare)
{
    // The expected rectangles match one that starts as (1, 1, -1, -1), the empty polygon's
    // rectangle, and widens to each pivot-shifted vertex. Here min(1, 10) = 1 and max(-1, 20) =
    // 20, so the rectangle reaches back to 1.
    auto polygon = MakePolygon({{10, 10}, {20, 10}, {20, 20}});
    EXPECT_EQ(polygon->GetLocalRect(), RectF(1, 1, 20, 20));
    auto shifted = MakePolygon({{10, 10}, {20, 10}, {20, 20}}, {15, 15});
    // With pivot (15, 15) the vertices become -5..5 on each axis, all beyond that starting
    // rectangle.
    EXPECT_EQ(shifted->GetLocalRect(), RectF(-5, -5, 5, 5));
    // Vertex operations wait for the next refresh.
    shifted->AddVertex({100, 15});
    EXPECT_EQ(shifted->GetLocalRect(), RectF(-5, -5, 5, 5));
    shifted->Refresh();
    // The new vertex (100, 15) minus the pivot is (85, 0), so only the right edge moves.
    EXPECT_EQ(shifted->GetLocalRect(), RectF(-5, -5, 85, 5));
    CPolygon empty("e");
    empty.Refresh();
    // With no vertices the rectangle stays inverted, with left greater than right, and nothing is
    // hit.
    EXPECT_EQ(empty.GetLocalRect(), RectF(1, 1, -1, -1));
    EXPECT_FALSE(empty.HitTest({0, 0}));
}

TEST(Polygon, SizeScalesTheVerticesAboutThePivot)
{
    // Shifted by the pivot (10, 20), the vertices are (0, 0), (50, 0) and (0, 100).
    auto polygon = MakePolygon({{10, 20}, {60, 20}, {10, 120}}, {10, 20});
    // The vertices expected below are the originals scaled by (200/100, 50/100). So this call
    // leaves them as given and only fixes the size that the next call scales from.
    polygon->SetSize({100, 100});
    ASSERT_EQ(polygon->GetVertexCount(), 3u);
    // Shifted vertex (50, 0) becomes (100, 0) and (0, 100) becomes (0, 50). Adding the pivot back
    // gives (110, 20) and (10, 70).
    polygon->SetSize({200, 50});
    EXPECT_EQ(polygon->GetSize(), Vector2(200, 50));
    EXPECT_EQ(polygon->GetVertex(0), Vector2(10, 20));
    EXPECT_EQ(polygon->GetVertex(1), Vector2(110, 20));
    EXPECT_EQ(polygon->GetVertex(2), Vector2(10, 70));
    // The rectangle follows at once.
    EXPECT_EQ(polygon->GetLocalRect(), RectF(0, 0, 100, 50));

    // Too small a size becomes (1, 1).
    polygon->SetSize({0.5f, 0.5f});
    // From (200, 50) to the clamped (1, 1), shifted x 100 becomes 100 * 1/200 = 0.5 and shifted y
    // 50 becomes 1. That gives 10.5 and 21.
    EXPECT_EQ(polygon->GetSize(), Vector2(1, 1));
    EXPECT_FLOAT_EQ(polygon->GetVertex(1).x, 10.5f);
    EXPECT_FLOAT_EQ(polygon->GetVertex(2).y, 21.0f);

    // An axis of no extent cannot be scaled from: its vertices stay put.
    polygon->SetSize({0, 5});
    // (0, 5) is not clamped to (1, 1). Shifted x 0.5 goes to 0, while y goes from 1 to 5, which
    // puts the third vertex at 20 + 5 = 25.
    EXPECT_FLOAT_EQ(polygon->GetVertex(1).x, 10.0f);
    EXPECT_FLOAT_EQ(polygon->GetVertex(2).y, 25.0f);
    polygon->SetSize({4, 10});
    // Every shifted x is now 0, so x stays at 10 whatever the width. y scales from 5 to 10, giving
    // 20 + 10 = 30.
    EXPECT_FLOAT_EQ(polygon->GetVertex(1).x, 10.0f);
    EXPECT_FLOAT_EQ(polygon->GetVertex(2).y, 30.0f);
    polygon->SetSize({std::numeric_limits<float>::infinity(), 10});
    // An infinite width is clamped to (1, 1) like a too-small one, and no vertex takes an infinite
    // or NaN coordinate.
    EXPECT_EQ(polygon->GetSize(), Vector2(1, 1));
    for (const Vector2& v : polygon->GetVertices())
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST(Polygon, VertexOperationsCheckTheirIndex)
{
    // The valid indices here are 0 to 2, so 3 is one past the end.
    auto polygon = MakePolygon({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(polygon->DeleteVertex(3));
    // -1 wraps to the largest u32, which is also out of range.
    EXPECT_FALSE(polygon->DeleteVertex(static_cast<u32>(-1)));
    // An insert index past the end appends rather than fails, so (9, 9) lands at index 3.
    EXPECT_TRUE(polygon->InsertVertex(10, {9, 9}));
    EXPECT_EQ(polygon->GetVertex(3), Vector2(9, 9));
    EXPECT_TRUE(polygon->InsertVertex(0, {-1, 0}));
    EXPECT_EQ(polygon->GetVertex(0), Vector2(-1, 0));
    // The list is now (-1, 0), (0, 0), (1, 0), (2, 0), (9, 9), and deleting index 1 drops (0, 0).
    EXPECT_TRUE(polygon->DeleteVertex(1));
    EXPECT_EQ(polygon->GetVertex(1), Vector2(1, 0));
    // An out-of-range read returns (0, 0).
    EXPECT_EQ(polygon->GetVertex(99), Vector2(0, 0));
    // An out-of-range SetVertex is ignored and adds no vertex, which leaves the count at 4.
    polygon->SetVertex(99, {5, 5});
    polygon->SetVertex(1, {5, 5});
    EXPECT_EQ(polygon->GetVertexCount(), 4u);
    EXPECT_EQ(polygon->GetVertex(1), Vector2(5, 5));
}

TEST(Polygon, ShapeTestsAgainstRectanglesAndPolygons)
{
    // A square polygon from (0, 0) to (100, 100).
    auto square = MakePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Three plain objects of size 20 are placed at (50, 50), (100, 50) and (300, 50): one within
    // the square, one at its right edge x = 100, and one clear of it.
    CGameObject inside("inside");
    inside.Refresh();
    inside.SetSize({20, 20});
    inside.SetPosition({50, 50});
    CGameObject across("across");
    across.Refresh();
    across.SetSize({20, 20});
    across.SetPosition({100, 50});
    CGameObject away("away");
    away.Refresh();
    away.SetSize({20, 20});
    away.SetPosition({300, 50});

    // IsInsideRectObject asks whether the given rectangle lies within the polygon. In these tests
    // X.Contains(Y) holds when X lies within Y, so the small rectangle contains-tests true against
    // the square and not the other way round.
    EXPECT_TRUE(square->IsInsideRectObject(&inside));
    EXPECT_TRUE(inside.Contains(square.get()));
    EXPECT_FALSE(across.Contains(square.get()));
    EXPECT_FALSE(away.Contains(square.get()));
    // Seen from the polygon: the rectangle's edges cross its edges, or it
    // holds all of the polygon's vertices.
    EXPECT_TRUE(square->CrossesRectOf(&across));
    // inside's edges lie wholly within the square and away's wholly outside it, so neither
    // crosses.
    EXPECT_FALSE(square->CrossesRectOf(&inside));
    EXPECT_FALSE(square->CrossesRectOf(&away));
    CGameObject cover("cover");
    cover.Refresh();
    cover.SetSize({300, 300});
    cover.SetPosition({50, 50});
    // cover holds all four corners from (0, 0) to (100, 100), and across does not.
    EXPECT_TRUE(square->AreVerticesInsideRectOf(&cover));
    EXPECT_FALSE(square->AreVerticesInsideRectOf(&across));
    // Asked either way round, rectangle and polygon meet where they overlap.
    EXPECT_TRUE(square->Intersects(&across));
    EXPECT_TRUE(across.Intersects(square.get()));
    EXPECT_TRUE(square->IntersectsRectObject(&inside));
    // cover crosses no edge, yet they still meet because its rectangle holds every vertex.
    EXPECT_TRUE(square->Intersects(&cover));
    EXPECT_FALSE(square->Intersects(&away));
    EXPECT_FALSE(away.Intersects(square.get()));
    // The square lies within cover's rectangle but not within the smaller inside one.
    EXPECT_TRUE(square->Contains(&cover));
    EXPECT_FALSE(square->Contains(&inside));

    // A small triangle inside the square is inside its rectangle.
    auto small = MakePolygon({{40, 40}, {60, 40}, {50, 60}});
    // The triangle lies within the square but the square does not lie within it. They meet even
    // though no edges cross.
    EXPECT_TRUE(small->Contains(square.get()));
    EXPECT_FALSE(square->Contains(small.get()));
    EXPECT_TRUE(square->Intersects(small.get()));
    auto far = MakePolygon({{500, 500}, {600, 500}, {500, 600}});
    // far lies wholly beyond (100, 100), so nothing meets.
    EXPECT_FALSE(far->Intersects(square.get()));

    // Polylines take no part.
    CPolyline line("l");
    line.AddVertex({40, 40});
    line.AddVertex({60, 60});
    line.Refresh();
    // Every shape test on a polyline answers false, even against shapes that its two vertices lie
    // within.
    EXPECT_FALSE(line.Contains(square.get()));
    EXPECT_FALSE(line.Intersects(&inside));
    EXPECT_FALSE(line.IsInsideRectObject(&inside));
    EXPECT_FALSE(line.IsInsidePolygon(square.get()));
    EXPECT_FALSE(line.IntersectsRectObject(&inside));
    EXPECT_FALSE(line.IntersectsPolygon(square.get()));
}

TEST(Polygon, LoadsVerticesFromTheInternalElement)
{
    // Every child of INTERNAL counts as a vertex whatever its tag, and one without a position (the
    // X here) reads as (0, 0). That makes four vertices in all.
    auto object = LoadObject("<POLYGON name=\"door\" pivot=\"5;5\" back_color=\"128;255;0;0\" fill=\"1\">"
                             "<INTERNAL><V position=\"0;0\"/><POINT position=\"100;0\"/><X/>"
                             "<V position=\"0;100\"/></INTERNAL></POLYGON>");
    ASSERT_NE(object, nullptr);
    auto* polygon = static_cast<CPolygon*>(object.get());
    ASSERT_EQ(polygon->GetVertexCount(), 4u);
    EXPECT_EQ(polygon->GetVertex(1), Vector2(100, 0));
    EXPECT_EQ(polygon->GetVertex(2), Vector2(0, 0));
    EXPECT_EQ(polygon->GetVertex(3), Vector2(0, 100));
    EXPECT_TRUE(polygon->IsFilled());
    // XML colors read alpha first: "128;255;0;0" is alpha 128 and red 255, so Color(255, 0, 0,
    // 128).
    EXPECT_EQ(polygon->GetBackColor(), Color(255, 0, 0, 128));
    // The vertices minus the pivot (5, 5) span -5..95.
    EXPECT_EQ(polygon->GetLocalRect(), RectF(-5, -5, 95, 95));

    auto line = LoadObject("<POLYLINE color=\"255;0;0;255\"><INTERNAL><P position=\"1;2\"/></INTERNAL></POLYLINE>");
    ASSERT_NE(line, nullptr);
    // Likewise, "255;0;0;255" is alpha 255, then red 0, green 0 and blue 255.
    EXPECT_EQ(static_cast<CPolyline*>(line.get())->GetColor(), Color(0, 0, 255, 255));
    EXPECT_EQ(static_cast<CPolyline*>(line.get())->GetVertex(0), Vector2(1, 2));

    // Another kind's element is refused.
    CPolygon target("t");
    TiXmlDocument document;
    document.Parse("<POLYLINE/>");
    // LoadXml checks the element's tag against its own kind, so a POLYLINE element does not load
    // into a polygon.
    EXPECT_FALSE(target.LoadXml(document.RootElement()));
}

// A clone keeps properties such as fill but starts with an empty vertex list.
TEST(Polygon, CloneHasNoVertices)
{
    auto polygon = MakePolygon({{0, 0}, {100, 0}, {0, 100}});
    polygon->SetFill(true);
    auto copy = polygon->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CPolygon*>(copy.get())->GetVertexCount(), 0u);
    EXPECT_TRUE(static_cast<CPolygon*>(copy.get())->IsFilled());
}

TEST(Polygon, RecordRoundTripAndDamagedVertexCounts)
{
    auto polygon = MakePolygon({{1, 2}, {3, 4}, {5, 6}});
    polygon->SetBackColor(Color(1, 2, 3, 4));
    const std::string bytes = SaveRecord(*polygon);
    // The vertices close the record: count, then x and y of each.
    ASSERT_GE(bytes.size(), 4u + 24u);
    u32 count = 0;
    // With 3 vertices of 8 bytes each, the count sits 4 + 24 = 28 bytes before the end.
    std::memcpy(&count, bytes.data() + bytes.size() - 28, 4);
    EXPECT_EQ(count, 3u);

    auto copy = CreateGameObjectByTypeId(TypeIdPolygon);
    ASSERT_TRUE(LoadRecord(*copy, bytes));
    auto* loaded = static_cast<CPolygon*>(copy.get());
    ASSERT_EQ(loaded->GetVertexCount(), 3u);
    EXPECT_EQ(loaded->GetVertex(2), Vector2(5, 6));
    EXPECT_EQ(loaded->GetBackColor(), Color(1, 2, 3, 4));
    // The loaded rectangle widens (1, 1, -1, -1) to x 1..5 and y 1..6, since min(1, 2) = 1.
    EXPECT_EQ(loaded->GetLocalRect(), RectF(1, 1, 5, 6));

    // Counts beyond the bytes that follow, up to the largest, fail the
    // record; so does a record cut inside its last vertex.
    for (const u32 bad : {4u, 0x20000000u, 0xFFFFFFFFu}) {
        // A count of 4 asks for 32 bytes where only 24 follow. 0x20000000 vertices of 8 bytes come
        // to 2^32 bytes, which is 0 in 32 bits, and 0xFFFFFFFF is the largest count. Each must
        // fail.
        std::string damaged = bytes;
        std::memcpy(damaged.data() + damaged.size() - 28, &bad, 4);
        auto target = CreateGameObjectByTypeId(TypeIdPolygon);
        sim::ClearMessageBoxes();
        EXPECT_FALSE(LoadRecord(*target, damaged)) << bad;
    }
    auto cut = CreateGameObjectByTypeId(TypeIdPolygon);
    // Dropping 3 bytes cuts into the last vertex's y.
    EXPECT_FALSE(LoadRecord(*cut, bytes.substr(0, bytes.size() - 3)));

    // A polyline record keeps its vertices too, and a polygon refuses it.
    CPolyline line("l");
    // No Refresh follows this AddVertex, yet the saved record still carries the vertex.
    line.AddVertex({7, 8});
    line.SetColor(Color(9, 9, 9, 9));
    const std::string lineBytes = SaveRecord(line);
    auto lineCopy = CreateGameObjectByTypeId(TypeIdPolyline);
    ASSERT_TRUE(LoadRecord(*lineCopy, lineBytes));
    EXPECT_EQ(static_cast<CPolyline*>(lineCopy.get())->GetVertex(0), Vector2(7, 8));
    auto wrong = CreateGameObjectByTypeId(TypeIdPolygon);
    // A polygon's Deserialize refuses a polyline's record.
    EXPECT_FALSE(LoadRecord(*wrong, lineBytes));
}

namespace {
// Each test gets a windowed renderer on the simulated platform with instant sleeps. The D3D9
// device's recorder logs draws with rasterizing off, and a frame is begun so each test's Render
// calls fall inside it. TearDown ends that frame before stopping the renderer.
class PolygonDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        ASSERT_TRUE(g_pRenderer->CheckDevice());
        m_recorder = D3D9GetRecorder(g_pRenderer->GetDevice());
        ASSERT_NE(m_recorder, nullptr);
        m_recorder->SetRasterize(false);
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
    }
    void TearDown() override
    {
        g_pRenderer->EndFrame();
        StopRenderer();
    }

    static void ShowPolygons(bool on)
    {
        // Sets the configuration's show_polygons flag, which decides whether polygons draw.
        // Polylines draw either way.
        static_cast<CBoolProperty*>(g_pConfigMan->GetProperties().FindProperty("show_polygons"))->Set(on);
    }
    const std::vector<D3D9RecordedDraw>& DrawsOf(CGameObject& object)
    {
        // The log is cleared first so the result holds only this object's draws. The returned
        // reference points into the recorder's log and changes on the next DrawsOf.
        m_recorder->ClearLog();
        object.Render();
        return m_recorder->Draws();
    }

    TempFolder m_folder{"polygon_test"};
    D3D9Recorder* m_recorder = nullptr;
};
} // namespace

TEST_F(PolygonDrawTest, PolygonsDrawOnlyWhenTheConfigurationShowsThem)
{
    // The vertices minus the pivot (10, 10) are (0, 0), (100, 0) and (0, 100), and the position
    // (200, 300) goes into the world matrix.
    auto polygon = MakePolygon({{10, 10}, {110, 10}, {10, 110}}, {10, 10});
    polygon->SetPosition({200, 300});
    polygon->SetBackColor(Color(255, 0, 0, 255));
    ShowPolygons(false);
    EXPECT_TRUE(DrawsOf(*polygon).empty());

    ShowPolygons(true);
    struct Case {
        const char* name;
        std::vector<Vector2> vertices;
        bool fill;
        D3DPRIMITIVETYPE type;
        UINT primitives;
        size_t vertexCount;
    };
    // An outline closes back to its first vertex, so its 3 lines take 4 vertices. A filled
    // triangle is one fan primitive of 3 vertices. Two vertices draw a single line even when fill
    // is set.
    const Case cases[] = {
        {"outline", {{10, 10}, {110, 10}, {10, 110}}, false, D3DPT_LINESTRIP, 3, 4},
        {"filled", {{10, 10}, {110, 10}, {10, 110}}, true, D3DPT_TRIANGLEFAN, 1, 3},
        {"segment", {{10, 10}, {110, 10}}, true, D3DPT_LINELIST, 1, 2},
    };
    for (const Case& c : cases) {
        auto shape = MakePolygon(c.vertices, {10, 10});
        shape->SetPosition({200, 300});
        shape->SetBackColor(Color(255, 0, 0, 255));
        shape->SetFill(c.fill);
        const auto& draws = DrawsOf(*shape);
        ASSERT_EQ(draws.size(), 1u) << c.name;
        const D3D9RecordedDraw& draw = draws[0];
        EXPECT_EQ(draw.type, c.type) << c.name;
        EXPECT_EQ(draw.primitiveCount, c.primitives) << c.name;
        EXPECT_EQ(draw.textures[0], nullptr) << c.name;
        ASSERT_EQ(draw.vertices.size(), c.vertexCount) << c.name;
        // Vertices in local space (minus the pivot), placed by the world matrix.
        EXPECT_EQ(draw.vertices[0].x, 0.0f);
        EXPECT_EQ(draw.vertices[1].x, 100.0f);
        // Color(255, 0, 0, 255) is opaque red, which is 0xFFFF0000 as an ARGB diffuse.
        EXPECT_EQ(draw.vertices[0].diffuse, 0xFFFF0000u);
        EXPECT_EQ(draw.world._41, 200.0f);
        EXPECT_EQ(draw.world._42, 300.0f);
    }
    // A polygon without vertices draws nothing even when shown.
    CPolygon empty("e");
    empty.Refresh();
    EXPECT_TRUE(DrawsOf(empty).empty());
    // The flag is turned off again so the setting does not carry into other tests.
    ShowPolygons(false);
}

TEST_F(PolygonDrawTest, PolylinesAlwaysDraw)
{
    // Polygons are hidden, yet the polyline below still draws.
    ShowPolygons(false);
    CPolyline line("l");
    line.Refresh();
    // With no vertices, nothing is drawn.
    EXPECT_TRUE(DrawsOf(line).empty());
    // Pivot (1, 1) shifts (101, 1) to (100, 0). No Refresh follows the additions, and all four
    // vertices still draw.
    line.SetPivot({1, 1});
    for (const Vector2 v : {Vector2(1, 1), Vector2(51, 1), Vector2(51, 51), Vector2(101, 1)})
        line.AddVertex(v);
    line.SetColor(Color(0, 255, 0, 128));
    const auto& draws = DrawsOf(line);
    ASSERT_EQ(draws.size(), 1u);
    // An open strip: 4 vertices make 3 lines, with no closing segment back to the first vertex.
    EXPECT_EQ(draws[0].type, D3DPT_LINESTRIP);
    EXPECT_EQ(draws[0].primitiveCount, 3u);
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    EXPECT_EQ(draws[0].vertices[3].x, 100.0f);
    EXPECT_EQ(draws[0].vertices[3].y, 0.0f);
    // Color(0, 255, 0, 128) gives alpha 0x80 and green 0xFF, which is 0x8000FF00.
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0x8000FF00u);
}
