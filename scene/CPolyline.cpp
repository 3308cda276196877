/*
 * Implements the visible polyline. Every hit and shape test answers false, so it never takes
 * clicks or meets other objects. Drawing runs the base draw, then one open line through the
 * vertices moved into local space.
 */
#include "scene/CPolyline.h"

#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

CPolyline::CPolyline(const std::string& name)
    : CPolyObject(name),
      m_color("color", Color(255, 255, 255, 255), Color(255, 255, 255, 255))
{
    SetType(TypeIdPolyline, ClassMask::Polyline);
    m_properties.AddProperty(&m_color);
}

CPolyline::~CPolyline()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CPolyline::GetTypeName() const
{
    return GameObjectTypeName::Polyline;
}

bool CPolyline::HitTest(const Vector2& /*point*/)
{
    return false;
}

bool CPolyline::Contains(CGameObject* /*other*/)
{
    return false;
}

bool CPolyline::Intersects(CGameObject* /*other*/)
{
    return false;
}

bool CPolyline::IsInsideRectObject(CGameObject* /*object*/)
{
    return false;
}

bool CPolyline::IsInsidePolygon(CPolyObject* /*polygon*/)
{
    return false;
}

bool CPolyline::IntersectsRectObject(CGameObject* /*object*/)
{
    return false;
}

bool CPolyline::IntersectsPolygon(CPolyObject* /*polygon*/)
{
    return false;
}

void CPolyline::Draw()
{
    CGameObject::Draw();
    // Without vertices nothing more is drawn; the base draw has already run.
    if (g_pRenderer == nullptr || m_vertices.empty())
        return;
    g_pRenderer->SetTexture(nullptr);
    const std::vector<Vector2> points = GetLocalPoints();
    // GetLocalPoints subtracts the pivot from each vertex, so the line lines up with the object's
    // local rectangle.
    g_pRenderer->DrawPolyline(points.data(), static_cast<u32>(points.size()), m_color.Get());
}
