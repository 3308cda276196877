#pragma once
#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "scene/CPolyObject.h"

// A closed area given by its vertices, above all an invisible click
// region: it is drawn only while the configuration's show_polygons is on,
// as an outline or, with fill, as a filled convex polygon.
class CPolygon : public CPolyObject {
public:
    explicit CPolygon(const std::string& name);
    ~CPolygon() override;

    const std::string& GetTypeName() const override;
    // Inside the rectangle, and the vertices wind around the point (a
    // point on a vertex counts as inside). Fewer than 3 vertices: never.
    bool HitTest(const Vector2& point) override;
    bool Contains(CGameObject* other) override;
    bool Intersects(CGameObject* other) override;
    bool IsInsideRectObject(CGameObject* object) override;
    bool IsInsidePolygon(CPolyObject* polygon) override;
    bool IntersectsRectObject(CGameObject* object) override;
    bool IntersectsPolygon(CPolyObject* polygon) override;
    void Draw() override;

    const Color& GetBackColor() const { return m_backColor.Get(); }
    void SetBackColor(const Color& color) { m_backColor.Set(color); }
    CColorProperty& GetBackColorProperty() { return m_backColor; }
    bool IsFilled() const { return m_fill.Get(); }
    void SetFill(bool fill) { m_fill.Set(fill); }

private:
    CColorProperty m_backColor;
    CBoolProperty m_fill;
};
