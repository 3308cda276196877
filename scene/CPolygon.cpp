/*
 * Implements the clickable polygon. Hit tests wind the polygon's vertices around a point taken
 * into vertex space. Shape tests against other objects are handed to the other object's
 * IsInsidePolygon or IntersectsPolygon, so the other object's type picks the test. Drawing happens
 * only while the configuration shows polygons.
 */
#include "scene/CPolygon.h"

#include <cmath>

#include "core/CConfigMan.h"
#include "core/Utils.h"
#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

CPolygon::CPolygon(const std::string& name)
    : CPolyObject(name),
      m_backColor("back_color", Color(255, 255, 255, 255), Color(255, 255, 255, 255)),
      m_fill("fill", false, false)
{
    SetType(TypeIdPolygon, ClassMask::Polygon);
    m_properties.AddProperty(&m_backColor);
    m_properties.AddProperty(&m_fill);
}

CPolygon::~CPolygon()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CPolygon::GetTypeName() const
{
    return GameObjectTypeName::Polygon;
}

bool CPolygon::HitTest(const Vector2& point)
{
    const size_t n = m_vertices.size();
    if (n < 3 || !CGameObject::HitTest(point))
        return false;
    Matrix3 inverse = GetWorldMatrix();
    if (!inverse.Invert())
        return false;
    // The inverse world matrix takes the point to local space, and adding the pivot moves it to
    // vertex space, where vertex v sits at local v - pivot.
    const Vector2 p = point * inverse + GetPivot();
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = m_vertices[i] - p;
        const Vector2 b = m_vertices[(i + 1) % n] - p;
        // A point within 0.01 of a vertex (squared distance under 0.0001) counts as inside, which
        // also keeps atan2 away from a zero vector.
        if (a.Dot(a) < 0.0001f || b.Dot(b) < 0.0001f)
            return true;
        sum += NormalizeAngle(std::atan2(b.y, b.x) - std::atan2(a.y, a.x));
    }
    // Each edge adds the signed angle it sweeps around the point. Inside, the total is near plus
    // or minus 2 pi; outside, it is near 0, so pi splits the two cases. A square centred on the
    // point gives four quarter turns, 2 pi.
    return std::fabs(sum) > 3.1415927f;
}

bool CPolygon::Contains(CGameObject* other)
{
    return other != nullptr && other->IsInsidePolygon(this);
}

bool CPolygon::Intersects(CGameObject* other)
{
    return other != nullptr && other->IntersectsPolygon(this);
}

bool CPolygon::IntersectsRectObject(CGameObject* object)
{
    return object != nullptr && object->IntersectsPolygon(this);
}

bool CPolygon::IsInsideRectObject(CGameObject* object)
{
    if (object == nullptr)
        return false;
    Quad quad(object->GetLocalRect());
    quad.Transform(object->GetWorldMatrix());
    for (const Vector2& corner : quad.corners) {
        if (!HitTest(corner))
            return false;
    }
    return true;
}

bool CPolygon::IsInsidePolygon(CPolyObject* polygon)
{
    // Whether the other polygon's vertices all lie in this polygon's rectangle.
    return polygon != nullptr && polygon->AreVerticesInsideRectOf(this);
}

bool CPolygon::IntersectsPolygon(CPolyObject* polygon)
{
    if (polygon == nullptr)
        return false;
    // Three tests in order: the other polygon's vertices inside this rectangle, this rectangle
    // inside the other polygon, or an edge crossing.
    return IsInsidePolygon(polygon) || polygon->IsInsideRectObject(this) || polygon->CrossesRectOf(this);
}

void CPolygon::Draw()
{
    if (g_pConfigMan == nullptr || !g_pConfigMan->GetShowPolygons())
        return;
    CGameObject::Draw();
    if (g_pRenderer == nullptr)
        return;
    g_pRenderer->SetTexture(nullptr);
    const std::vector<Vector2> points = GetLocalPoints();
    const u32 count = static_cast<u32>(points.size());
    if (count == 0)
        return;
    // Two vertices make only a segment, so they are drawn as lines.
    if (count == 2)
        g_pRenderer->DrawLines(points.data(), count, m_backColor.Get());
    else if (m_fill.Get())
        g_pRenderer->DrawPolygon(points.data(), count, m_backColor.Get());
    else
        g_pRenderer->DrawPolygonOutline(points.data(), count, m_backColor.Get());
}
