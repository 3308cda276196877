#pragma once
#include "core/CColorProperty.h"
#include "scene/CPolyObject.h"

// A visible open line through its vertices. It is always drawn and never
// takes part in hit tests or shape tests.
class CPolyline : public CPolyObject {
public:
    explicit CPolyline(const std::string& name);
    ~CPolyline() override;

    const std::string& GetTypeName() const override;
    bool HitTest(const Vector2& point) override;
    bool Contains(CGameObject* other) override;
    bool Intersects(CGameObject* other) override;
    bool IsInsideRectObject(CGameObject* object) override;
    bool IsInsidePolygon(CPolyObject* polygon) override;
    bool IntersectsRectObject(CGameObject* object) override;
    bool IntersectsPolygon(CPolyObject* polygon) override;
    void Draw() override;

    const Color& GetColor() const { return m_color.Get(); }
    void SetColor(const Color& color) { m_color.Set(color); }
    CColorProperty& GetColorProperty() { return m_color; }

private:
    CColorProperty m_color;
};
