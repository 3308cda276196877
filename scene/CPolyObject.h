#pragma once
#include <vector>

#include "scene/CGameObject.h"

// The base of polygons and polylines: an object shaped by a list of
// vertices instead of a rectangle. Vertices live in vertex space, the
// local space shifted by the pivot: a vertex v lies at local point
// v - pivot. Setting the size scales the vertices about the pivot.
//
// XML: an "INTERNAL" child whose child elements (any name) give the
// vertices in order by their "position" attribute.
// Record: the game-object record, then u32 vertex count and per vertex
// f32 x, f32 y.
class CPolyObject : public CGameObject {
public:
    explicit CPolyObject(const std::string& name);
    ~CPolyObject() override;

    // The local rectangle spans the vertices (and always reaches x = 1 on
    // its left and x = -1 on its right, the same for y).
    void UpdateLocalRect() override;
    void Refresh() override;
    bool HitTest(const Vector2& point) override;
    bool LoadXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // Vertex operations; they leave the rectangle alone until the next
    // Refresh or change of size or pivot. Indices count from 0.
    bool AddVertex(const Vector2& v);
    // Before index, or at the end when index is past the last vertex.
    bool InsertVertex(u32 index, const Vector2& v);
    bool DeleteVertex(u32 index);
    // (0, 0) when there is no such vertex.
    Vector2 GetVertex(u32 index) const;
    void SetVertex(u32 index, const Vector2& v);
    void ClearVertices() { m_vertices.clear(); }
    u32 GetVertexCount() const { return static_cast<u32>(m_vertices.size()); }
    const std::vector<Vector2>& GetVertices() const { return m_vertices; }

    // Shape tests shared with other objects, all in this object's vertex
    // space. The object's local rectangle there; false when this object is
    // squashed to nothing and has no vertex space.
    bool GetRectInVertexSpace(CGameObject* object, Quad& quad) const;
    // Every vertex lies inside the object's rectangle (true without vertices).
    bool AreVerticesInsideRectOf(CGameObject* object) const;
    // An edge of the object's rectangle crosses an edge of this shape.
    bool CrossesRectOf(CGameObject* object) const;

protected:
    void OnPropertyChanged(CProperty* property) override;
    // The vertices moved into local space (each minus the pivot).
    std::vector<Vector2> GetLocalPoints() const;

    std::vector<Vector2> m_vertices;

private:
    // The size the vertices were last scaled to; a new size scales them
    // by the ratio to it.
    Vector2 m_vertexSize;
};
