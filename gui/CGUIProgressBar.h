#pragma once
#include <string>

#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CMaterialProperty.h"
#include "gui/CGUIControl.h"

// A control that shows how far `progress` has come between `min` and `max`:
// over its own material it fills that fraction of its rectangle, from the
// left or (vertical) from the lower edge, with the progress material. The
// texture is cut to the same fraction unless `stretch` is set.
class CGUIProgressBar : public CGUIControl {
public:
    explicit CGUIProgressBar(const std::string& name);
    ~CGUIProgressBar() override;

    const std::string& GetTypeName() const override;
    void Refresh() override;
    void Draw() override;

    // Setters: keep min <= max and progress between them.
    void SetMin(CProperty* property, float value);
    void SetMax(CProperty* property, float value);
    void SetProgress(CProperty* property, float value);
    void OnValueChanged(CProperty* property);
    // Recomputes the fill and its texture rectangle.
    void UpdateProgressRect();

    // The fill, centred on the object's origin (the pivot applies when drawn).
    const RectF& GetFillRect() const { return m_fillRect; }
    const RectF& GetTextureRect() const { return m_textureRect; }
    CMaterial* GetProgressMaterial() const { return m_progressMaterial.GetMaterial(); }

    CFloatProperty& GetMinProperty() { return m_min; }
    CFloatProperty& GetMaxProperty() { return m_max; }
    CFloatProperty& GetProgressProperty() { return m_progress; }
    CMaterialProperty& GetProgressMaterialProperty() { return m_progressMaterial; }
    CBoolProperty& GetVerticalProperty() { return m_vertical; }
    CBoolProperty& GetStretchProperty() { return m_stretch; }

private:
    RectF m_fillRect{0.0f, 0.0f, 0.0f, 0.0f};
    RectF m_textureRect{0.0f, 0.0f, 0.0f, 0.0f};

    CFloatProperty m_min;
    CFloatProperty m_max;
    CFloatProperty m_progress;
    CMaterialProperty m_progressMaterial;
    CBoolProperty m_vertical;
    CBoolProperty m_stretch;
};
