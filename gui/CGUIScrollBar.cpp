/*
 * Keeps value within min..max and shows it as a slider on the track between two arrow buttons.
 * Each setter ends in UpdateSlider, so the geometry follows every change. A size or pivot change,
 * or Refresh, lays out all the parts again. The buttons send their events to the bar: OnChildEvent
 * maps the mouse into the bar's frame, and OnPartEvent changes the value before it re-raises the
 * event as the bar's own.
 */
#include "gui/CGUIScrollBar.h"

#include <algorithm>

#include "core/CStream.h"
#include "core/Utils.h"
#include "gui/CGUIButton.h"
#include "gui/InternalParts.h"
#include "scene/CCursorMan.h"
#include "scene/GameObjectTypes.h"

namespace {
constexpr float kSmallestRange = 0.0001f;

CFloatProperty::Setter FloatSetter(void (CGUIScrollBar::*setter)(CProperty*, float))
{
    return static_cast<CFloatProperty::Setter>(setter);
}

} // namespace

// small_change has no setter, so nothing clamps it.
CGUIScrollBar::CGUIScrollBar(const std::string& name)
    : CGUIComposite(name),
      m_leftButton(std::make_unique<CGUIButton>("")),
      m_rightButton(std::make_unique<CGUIButton>("")),
      m_slider(std::make_unique<CGUIButton>("")),
      m_min("min", 0.0f, 0.0f, this, nullptr, FloatSetter(&CGUIScrollBar::SetMin)),
      m_max("max", 100.0f, 100.0f, this, nullptr, FloatSetter(&CGUIScrollBar::SetMax)),
      m_value("value", 0.0f, 0.0f, this, nullptr, FloatSetter(&CGUIScrollBar::SetValue)),
      m_largeChange("large_change", 10.0f, 10.0f, this, nullptr, FloatSetter(&CGUIScrollBar::SetLargeChange)),
      m_smallChange("small_change", 1.0f, 1.0f),
      m_btnSize("btn_size", 10.0f, 10.0f, this, nullptr, FloatSetter(&CGUIScrollBar::SetBtnSize)),
      m_onValueChanged("on_value_changed", "", "")
{
    SetInternalParts({{"btnleft", m_leftButton.get(), InternalPart::Kind::Front},
        {"btnright", m_rightButton.get(), InternalPart::Kind::Front},
        {"btnslider", m_slider.get(), InternalPart::Kind::Front}});
    // Each part sends its events back to the bar; this is how OnChildEvent hears of arrow clicks
    // and slider drags.
    for (const InternalPart& part : GetInternalParts()) {
        part.object->Refresh();
        part.object->SetEventReceiver(this);
    }
    SetType(TypeIdScrollBar, ClassMask::ScrollBar);
    CProperty* const properties[] = {&m_min, &m_max, &m_value, &m_largeChange, &m_smallChange, &m_btnSize,
        &m_onValueChanged};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
}

CGUIScrollBar::~CGUIScrollBar()
{
    DoDeInit();
    // The part list holds the raw pointers given in the constructor, so it is emptied before the
    // buttons are freed.
    ForgetInternalParts();
    m_leftButton.reset();
    m_rightButton.reset();
    m_slider.reset();
    m_properties.Clear();
}

const std::string& CGUIScrollBar::GetTypeName() const
{
    return GameObjectTypeName::ScrollBar;
}

// ----------------------------------------------------------------- setters

void CGUIScrollBar::SetMin(CProperty* /*property*/, float value)
{
    // With 0..100 and large_change 10, SetMin(95) leaves 95..100, large_change 5 and value 95.
    m_min.SetValue(value);
    if (m_min.Get() > m_max.Get())
        m_max.SetValue(m_min.Get());
    m_largeChange.SetValue(std::min(m_largeChange.Get(), m_max.Get() - m_min.Get()));
    m_value.SetValue(Clamp(m_value.Get(), m_min.Get(), m_max.Get()));
    UpdateSlider();
}

void CGUIScrollBar::SetMax(CProperty* /*property*/, float value)
{
    m_max.SetValue(value);
    if (m_max.Get() < m_min.Get())
        m_min.SetValue(m_max.Get());
    m_largeChange.SetValue(std::min(m_largeChange.Get(), m_max.Get() - m_min.Get()));
    m_value.SetValue(Clamp(m_value.Get(), m_min.Get(), m_max.Get()));
    UpdateSlider();
}

void CGUIScrollBar::SetValue(CProperty* /*property*/, float value)
{
    m_value.SetValue(Clamp(value, m_min.Get(), m_max.Get()));
    UpdateSlider();
    // The handler runs on every call while Lua handlers are enabled, even when clamping leaves the
    // value unchanged.
    if (AreLuaHandlersEnabled())
        RunHandler(m_onValueChanged.Get());
}

void CGUIScrollBar::SetLargeChange(CProperty* /*property*/, float value)
{
    m_largeChange.SetValue(Clamp(value, 1.0f, m_max.Get() - m_min.Get()));
    m_value.SetValue(Clamp(m_value.Get(), m_min.Get(), m_max.Get()));
    UpdateSlider();
}

void CGUIScrollBar::SetBtnSize(CProperty* /*property*/, float value)
{
    // Each arrow gets at most half the width less 5, so at least 5 units of track remain: a width
    // of 100 caps btn_size at 47.5.
    const float limit = (GetSize().x - 5.0f) / 2.0f;
    m_btnSize.SetValue(value < limit ? value : limit);
    UpdateButtons();
}

// ---------------------------------------------------------------- geometry

void CGUIScrollBar::LayoutParts()
{
    const RectF& rect = GetLocalRect();
    m_leftButton->SetPosition(Vector2(rect.left, rect.top));
    m_rightButton->SetPosition(Vector2(rect.right, rect.top));
    UpdateButtons();
}

void CGUIScrollBar::UpdateButtons()
{
    const float h = GetSize().y;
    const float b = m_btnSize.Get();
    m_leftButton->SetPivot(Vector2(-b / 2.0f, -h / 2.0f));
    m_leftButton->SetSize(Vector2(b, h));
    m_rightButton->SetPivot(Vector2(b / 2.0f, -h / 2.0f));
    m_rightButton->SetSize(Vector2(b, h));
    UpdateSlider();
}

void CGUIScrollBar::UpdateSlider()
{
    const Vector2 size = GetSize();
    const RectF& rect = GetLocalRect();
    const float b = m_btnSize.Get();
    // Example: width 120 and btn_size 10 give a track of 100. With 0..100, large_change 10 and
    // value 50, the slider is 10 long and sits at x = left + 60.
    const float track = size.x - 2.0f * b;
    const float range = m_max.Get() - m_min.Get();
    float length = track;
    float offset = 0.0f;
    if (range > kSmallestRange) {
        length = m_largeChange.Get() * track / range;
        offset = (m_value.Get() - m_min.Get()) * track / range;
    }
    length = std::min(length, track);
    m_slider->SetPivot(Vector2(-length / 2.0f, -size.y / 2.0f));
    m_slider->SetSize(Vector2(length, size.y));
    m_slider->SetPosition(Vector2(rect.left + b + offset, rect.top));
}

void CGUIScrollBar::OnPropertyChanged(CProperty* property)
{
    CGUIComposite::OnPropertyChanged(property);
    if (property == &m_size || property == &m_pivot)
        LayoutParts();
}

// ------------------------------------------------------------------- input

void CGUIScrollBar::OnChildEvent(CGameObject* sender, int code)
{
    // A matrix that cannot be inverted, such as one with zero scale, gives no local frame, so the
    // cursor falls back to the origin.
    Matrix3 inverse = GetWorldMatrix();
    const bool placed = inverse.Invert();
    const Vector2 cursor = placed ? CCursorMan::MouseWorldPoint() * inverse : Vector2();
    // Without a cursor in the bar's frame a drag cannot move the value.
    if (!placed && sender == m_slider.get() && code == ChildEventMouseMove) {
        OnMouseMove();
        return;
    }
    OnPartEvent(sender, code, cursor);
}

void CGUIScrollBar::OnPartEvent(CGameObject* sender, int code, const Vector2& localCursor)
{
    if (sender == m_leftButton.get() && code == ChildEventClick) {
        m_value.Set(m_value.Get() - m_smallChange.Get());
    } else if (sender == m_rightButton.get() && code == ChildEventClick) {
        // The right arrow never steps past max - large_change: with max 100 and large_change 10,
        // value 89 goes to 90, and 90 stays at 90.
        m_value.Set(std::min(m_value.Get() + m_smallChange.Get(), m_max.Get() - m_largeChange.Get()));
    } else if (sender == m_slider.get()) {
        if (code == ChildEventMouseDown) {
            m_dragging = true;
            m_dragStartPoint = localCursor;
            m_dragStartValue = m_value.Get();
        } else if (code == ChildEventMouseMove && m_dragging) {
            const float track = GetSize().x - 2.0f * m_btnSize.Get();
            // A track of no length has no position to map the cursor to.
            if (track > 0.0f) {
                // Cursor travel is scaled from track to range: with a track of 100, range 100,
                // start value 20 and the cursor 15 further right, value becomes 35.
                const float candidate = m_dragStartValue
                    + (m_max.Get() - m_min.Get()) * (localCursor.x - m_dragStartPoint.x) / track;
                m_value.Set(std::min(candidate, m_max.Get() - m_largeChange.Get()));
            }
        } else if (code == ChildEventMouseUp) {
            m_dragging = false;
        }
    }
    // Every part event is passed on as the bar's own input with button 1.
    switch (code) {
    case ChildEventClick:
        OnClick(1);
        break;
    case ChildEventMouseDown:
        OnMouseDown(1);
        break;
    case ChildEventMouseMove:
        OnMouseMove();
        break;
    case ChildEventMouseUp:
        OnMouseUp(1);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------ refresh and drawing

void CGUIScrollBar::Refresh()
{
    CGUIComposite::Refresh();
    LayoutParts();
    // The parts take the bar's enabled state, so a disabled bar disables its arrows and slider.
    for (const InternalPart& part : GetInternalParts())
        part.object->GetEnabledProperty().Set(IsEnabled());
}

void CGUIScrollBar::Draw()
{
    CGUIComposite::Draw();
    // The arrows lie over the slider.
    m_slider->Render();
    m_leftButton->Render();
    m_rightButton->Render();
}

// ----------------------------------------------------------------- records

bool CGUIScrollBar::Load(CStream* stream)
{
    // Loading ends any drag, so a later mouse move cannot continue a drag begun earlier.
    m_dragging = false;
    return CGUIComposite::Load(stream);
}
