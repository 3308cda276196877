/*
 * Keeps progress clamped between min and max and turns the three into a fill rectangle and a
 * texture rectangle that Draw lays over the control's own drawing. The setters keep min <= max
 * with progress between them. The change callback of min, max, progress, vertical and stretch is
 * OnValueChanged, which recomputes both rectangles. Refresh recomputes them too, so they follow a
 * change of size. Draw only reads the stored rectangles.
 */
#include "gui/CGUIProgressBar.h"

#include <cmath>

#include "core/Utils.h"
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

namespace {
constexpr auto kValueChanged = static_cast<CProperty::ChangedCallback>(&CGUIProgressBar::OnValueChanged);
// A range of this size or less, or a NaN range, leaves the fill empty instead of dividing by
// almost nothing.
constexpr float kSmallestRange = 0.0001f;
} // namespace

// The progress material's changes go to the game object's material handler, not to OnValueChanged.
CGUIProgressBar::CGUIProgressBar(const std::string& name)
    : CGUIControl(name),
      m_min("min", 0.0f, 0.0f, this, kValueChanged, static_cast<CFloatProperty::Setter>(&CGUIProgressBar::SetMin)),
      m_max("max", 100.0f, 0.0f, this, kValueChanged, static_cast<CFloatProperty::Setter>(&CGUIProgressBar::SetMax)),
      m_progress("progress", 75.0f, 0.0f, this, kValueChanged,
          static_cast<CFloatProperty::Setter>(&CGUIProgressBar::SetProgress)),
      m_progressMaterial("progressmat", new CMaterial(), this, nullptr,
          static_cast<CMaterialProperty::MaterialChangedCallback>(&CGameObject::OnMaterialChanged)),
      m_vertical("vertical", false, false, this, kValueChanged),
      m_stretch("stretch", false, false, this, kValueChanged)
{
    SetType(TypeIdProgressBar, ClassMask::ProgressBar);
    CProperty* const properties[] = {&m_min, &m_max, &m_progress, &m_progressMaterial, &m_vertical, &m_stretch};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
}

CGUIProgressBar::~CGUIProgressBar()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CGUIProgressBar::GetTypeName() const
{
    return GameObjectTypeName::ProgressBar;
}

void CGUIProgressBar::SetMin(CProperty* /*property*/, float value)
{
    // Raising min above max drags max up with it before progress is clamped: with 0..100 and
    // progress 75, SetMin(120) leaves min, max and progress all at 120.
    m_min.SetValue(value);
    if (m_min.Get() > m_max.Get())
        m_max.SetValue(m_min.Get());
    m_progress.SetValue(Clamp(m_progress.Get(), m_min.Get(), m_max.Get()));
}

void CGUIProgressBar::SetMax(CProperty* /*property*/, float value)
{
    m_max.SetValue(value);
    if (m_max.Get() < m_min.Get())
        m_min.SetValue(m_max.Get());
    m_progress.SetValue(Clamp(m_progress.Get(), m_min.Get(), m_max.Get()));
}

void CGUIProgressBar::SetProgress(CProperty* /*property*/, float value)
{
    // Out-of-range input is clamped, not refused: with 0..100, 150 becomes 100.
    m_progress.SetValue(Clamp(value, m_min.Get(), m_max.Get()));
}

void CGUIProgressBar::OnValueChanged(CProperty* /*property*/)
{
    UpdateProgressRect();
}

void CGUIProgressBar::UpdateProgressRect()
{
    // Values that are not numbers (from a damaged record or a script) leave
    // the fill empty rather than spreading into the drawing.
    float t = 0.0f;
    const float range = m_max.Get() - m_min.Get();
    if (range > kSmallestRange) {
        const float fraction = (m_progress.Get() - m_min.Get()) / range;
        t = std::isfinite(fraction) ? Clamp(fraction, 0.0f, 1.0f) : 0.0f;
    }
    // Example: a 200 by 20 horizontal bar with range 0..100 and progress 75 has t = 0.75, so the
    // fill runs from x 0 to 150; the shift below moves it to -100..50, across y -10..10.
    const Vector2 size = GetSize();
    const float w = size.x;
    const float h = size.y;
    m_fillRect = RectF(0.0f, 0.0f, w, h);
    if (m_vertical.Get())
        m_fillRect.bottom = t * h;
    else
        m_fillRect.right = t * w;
    m_fillRect.left -= w / 2.0f;
    m_fillRect.right -= w / 2.0f;
    m_fillRect.top -= h / 2.0f;
    m_fillRect.bottom -= h / 2.0f;

    CMaterial* material = m_progressMaterial.GetMaterial();
    m_textureRect = material != nullptr ? material->GetTexRect() : RectF(0.0f, 0.0f, 1.0f, 1.0f);
    // Without stretch, the texture rectangle is cut by the same t, so a 0..1 texture shows only
    // 0..0.75. With stretch, the whole texture is squeezed into the fill.
    if (!m_stretch.Get()) {
        if (m_vertical.Get())
            m_textureRect.bottom = m_textureRect.top + (m_textureRect.bottom - m_textureRect.top) * t;
        else
            m_textureRect.right = m_textureRect.left + (m_textureRect.right - m_textureRect.left) * t;
    }
}

void CGUIProgressBar::Refresh()
{
    CGUIControl::Refresh();
    UpdateProgressRect();
}

void CGUIProgressBar::Draw()
{
    CGUIControl::Draw();
    CMaterial* material = m_progressMaterial.GetMaterial();
    if (g_pRenderer == nullptr || material == nullptr)
        return;
    const Vector2 pivot = GetPivot();
    // The pivot is subtracted only here, so a change of pivot needs no recompute.
    const RectF rect(m_fillRect.left - pivot.x, m_fillRect.top - pivot.y, m_fillRect.right - pivot.x,
        m_fillRect.bottom - pivot.y);
    g_pRenderer->SetTexture(material->GetTexture());
    if (material->GetTexture() != nullptr)
        g_pRenderer->DrawTexturedRect(rect, m_textureRect, material->GetColor());
    else
        g_pRenderer->DrawFilledRect(rect, material->GetColor());
}
