/*
 * Keeps a polygon's vertices in local space shifted by the pivot, so a local point is a vertex
 * minus the pivot. A change of the size property rescales the vertices about the pivot, and
 * m_vertexSize records the size they match. The rectangle tests map another object's local
 * rectangle into vertex space through this object's inverse world matrix. Vertices come from the
 * children of INTERNAL in XML and follow the game-object part in binary records.
 */
#include "scene/CPolyObject.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "core/CStream.h"
#include "core/Utils.h"
#include "core/XmlAttributes.h"

CPolyObject::CPolyObject(const std::string& name) : CGameObject(name), m_vertexSize(GetSize()) {}

CPolyObject::~CPolyObject()
{
    DoDeInit();
}

// ---------------------------------------------------------------- vertices

bool CPolyObject::AddVertex(const Vector2& v)
{
    m_vertices.push_back(v);
    return true;
}

bool CPolyObject::InsertVertex(u32 index, const Vector2& v)
{
    if (index < m_vertices.size())
        m_vertices.insert(m_vertices.begin() + index, v);
    else
        m_vertices.push_back(v);
    return true;
}

bool CPolyObject::DeleteVertex(u32 index)
{
    if (index >= m_vertices.size())
        return false;
    m_vertices.erase(m_vertices.begin() + index);
    return true;
}

Vector2 CPolyObject::GetVertex(u32 index) const
{
    return index < m_vertices.size() ? m_vertices[index] : Vector2();
}

void CPolyObject::SetVertex(u32 index, const Vector2& v)
{
    if (index < m_vertices.size())
        m_vertices[index] = v;
}

std::vector<Vector2> CPolyObject::GetLocalPoints() const
{
    const Vector2 pivot = GetPivot();
    std::vector<Vector2> points;
    points.reserve(m_vertices.size());
    for (const Vector2& v : m_vertices)
        points.push_back(v - pivot);
    return points;
}

// ------------------------------------------------------ size and rectangle

void CPolyObject::OnPropertyChanged(CProperty* property)
{
    CGameObject::OnPropertyChanged(property);
    if (property != &m_size)
        return;
    // Sizes shorter than 1 (and sizes that are not numbers) become (1, 1).
    Vector2 size = m_size.Get();
    const bool usable = std::isfinite(size.x) && std::isfinite(size.y);
    // For example, size (0.5, 0.5) has length about 0.71 and becomes (1, 1).
    if (!usable || !(std::sqrt(size.x * size.x + size.y * size.y) >= 1.0f))
        size = Vector2(1.0f, 1.0f);
    // An axis that had no extent cannot be scaled from; its vertices stay.
    const Vector2 ratio(m_vertexSize.x != 0.0f ? size.x / m_vertexSize.x : 1.0f,
        m_vertexSize.y != 0.0f ? size.y / m_vertexSize.y : 1.0f);
    const Vector2 pivot = GetPivot();
    for (Vector2& v : m_vertices) {
        const Vector2 q = v - pivot;
        v = Vector2(q.x * ratio.x, q.y * ratio.y) + pivot;
    }
    // Later changes scale from this size. The clamped size is written back so the property agrees
    // with the vertices.
    m_vertexSize = size;
    m_size.SetValue(size);
    UpdateLocalRect();
}

void CPolyObject::Refresh()
{
    // Loads and copies set the size silently; the vertices match it as they are.
    m_vertexSize = m_size.Get();
    CGameObject::Refresh();
}

void CPolyObject::UpdateLocalRect()
{
    RectF rect(1.0f, 1.0f, -1.0f, -1.0f);
    const Vector2 pivot = GetPivot();
    for (const Vector2& v : m_vertices) {
        const Vector2 q = v - pivot;
        rect.left = std::min(rect.left, q.x);
        rect.right = std::max(rect.right, q.x);
        rect.top = std::min(rect.top, q.y);
        rect.bottom = std::max(rect.bottom, q.y);
    }
    m_localRect = rect;
    UpdateWorldBounds();
}

bool CPolyObject::HitTest(const Vector2& /*point*/)
{
    return false;
}

// ------------------------------------------------------------ shape tests

bool CPolyObject::GetRectInVertexSpace(CGameObject* object, Quad& quad) const
{
    Matrix3 inverse = GetWorldMatrix();
    // Fails for a null object or for a world matrix that cannot be inverted, such as one with zero
    // scale.
    if (object == nullptr || !inverse.Invert())
        return false;
    const Vector2 pivot = GetPivot();
    // Adding the pivot to the translation of the world-to-local matrix makes it yield the local
    // point plus the pivot, which is vertex space.
    inverse.m[2][0] += pivot.x;
    inverse.m[2][1] += pivot.y;
    quad = Quad(object->GetLocalRect());
    // The object's local rectangle goes to world through its own matrix, then into this polygon's
    // vertex space.
    quad.Transform(object->GetWorldMatrix() * inverse);
    return true;
}

bool CPolyObject::AreVerticesInsideRectOf(CGameObject* object) const
{
    Quad quad;
    if (!GetRectInVertexSpace(object, quad))
        return false;
    // With no vertices nothing lies outside, so the result is true whenever the quad could be
    // built.
    for (const Vector2& v : m_vertices) {
        if (!quad.Contains(v))
            return false;
    }
    return true;
}

bool CPolyObject::CrossesRectOf(CGameObject* object) const
{
    Quad quad;
    if (m_vertices.empty() || !GetRectInVertexSpace(object, quad))
        return false;
    const size_t n = m_vertices.size();
    // Each side of the quad is tested against each polygon edge, and the last edge closes from the
    // final vertex back to the first. A polygon lying wholly inside the quad, with no edge meeting
    // its sides, gives false.
    for (int i = 0; i < 4; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (IntersectSegments(quad.corners[i], quad.corners[(i + 1) % 4], m_vertices[j], m_vertices[(j + 1) % n]))
                return true;
        }
    }
    return false;
}

// --------------------------------------------------------- XML and records

bool CPolyObject::LoadXml(TiXmlElement* element)
{
    // Cleared first, so a null element or a missing INTERNAL leaves the polygon with no vertices.
    m_vertices.clear();
    if (element != nullptr) {
        if (TiXmlElement* internal = element->FirstChildElement("INTERNAL")) {
            for (TiXmlElement* vertex = internal->FirstChildElement(); vertex != nullptr;
                 vertex = vertex->NextSiblingElement()) {
                m_vertices.push_back(ReadVector2Attribute(vertex, "position", Vector2()));
            }
        }
    }
    return CGameObject::LoadXml(element);
}

bool CPolyObject::Save(CStream* stream)
{
    if (!CGameObject::Save(stream))
        return false;
    // After the game-object part, the record holds a u32 vertex count, then the x and y of each
    // vertex.
    const u32 count = static_cast<u32>(m_vertices.size());
    if (!stream->WriteValue(count))
        return false;
    for (const Vector2& v : m_vertices) {
        if (!stream->WriteValue(v.x) || !stream->WriteValue(v.y))
            return false;
    }
    return true;
}

bool CPolyObject::Load(CStream* stream)
{
    if (!CGameObject::Load(stream))
        return false;
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    // Each vertex takes 8 bytes: a count the stream cannot hold is damage.
    if (count > stream->GetRemaining() / 8)
        return false;
    m_vertices.resize(count);
    for (Vector2& v : m_vertices) {
        if (!stream->ReadValue(v.x) || !stream->ReadValue(v.y))
            return false;
    }
    return true;
}
