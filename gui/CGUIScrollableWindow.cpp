/*
 * Implements a window that shows part of a larger content window and owns two scroll bars. Its
 * four properties call back into setters here. Content size feeds the content window's pivot and
 * size and the bars' maxima. Scroll position feeds the bar values, while width and button size
 * feed the layout. UpdateLayout sizes and places both bars from the window's size, then calls
 * UpdateContentPosition, which offsets the content by the stored scroll position. Bar drags come
 * back through OnChildEvent, and Refresh reapplies every stored value in the same order the
 * setters use.
 */
#include "gui/CGUIScrollableWindow.h"

#include <algorithm>

#include "core/CStream.h"
#include "core/Utils.h"
#include "gui/CGUIScrollBar.h"
#include "gui/InternalParts.h"
#include "scene/GameObjectTypes.h"

namespace {
// A quarter turn in radians, negative. The vertical bar is built as a horizontal bar and turned by
// this angle to lie along the right edge.
constexpr float kQuarterTurnDown = -1.5707964f;

// Casts a member setter of this class to the property's setter type, so that each property calls
// back into the methods below.
CVector2Property::Setter Vector2Setter(void (CGUIScrollableWindow::*setter)(CProperty*, const Vector2&))
{
    return static_cast<CVector2Property::Setter>(setter);
}

CFloatProperty::Setter FloatSetter(void (CGUIScrollableWindow::*setter)(CProperty*, float))
{
    return static_cast<CFloatProperty::Setter>(setter);
}
} // namespace

// Both bars and the content are made without names. Each of the four properties has one of this
// class's setters, so a Set on any of them goes through the clamping and relayout below.
CGUIScrollableWindow::CGUIScrollableWindow(const std::string& name)
    : CGUIComposite(name),
      m_content(std::make_unique<CGUIWindow>("")),
      m_horizontalBar(std::make_unique<CGUIScrollBar>("")),
      m_verticalBar(std::make_unique<CGUIScrollBar>("")),
      m_contentSize("content_size", Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), this, nullptr,
          Vector2Setter(&CGUIScrollableWindow::SetContentSize)),
      m_scrollPosition("scroll_position", Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), this, nullptr,
          Vector2Setter(&CGUIScrollableWindow::SetScrollPosition)),
      m_scrollWidth("scroll_width", 10.0f, 10.0f, this, nullptr, FloatSetter(&CGUIScrollableWindow::SetScrollWidth)),
      m_scrollBtnSize("scroll_btn_size", 10.0f, 10.0f, this, nullptr,
          FloatSetter(&CGUIScrollableWindow::SetScrollBtnSize))
{
    // Registers the owned objects as internal parts in record order: horizontal bar, vertical bar,
    // content. Both bars are Front parts, so they are hit anywhere over the window, and the first
    // listed wins where they overlap. The content is hit only inside the window.
    SetInternalParts({{"hscroll", m_horizontalBar.get(), InternalPart::Kind::Front},
                         {"vscroll", m_verticalBar.get(), InternalPart::Kind::Front},
                         {"content", m_content.get(), InternalPart::Kind::Content}},
        FrontHits::FirstListedWins);
    m_content->Refresh();
    m_horizontalBar->Refresh();
    m_verticalBar->Refresh();
    // The bars report their events to this window, so OnChildEvent hears their mouse moves and
    // releases.
    m_horizontalBar->SetEventReceiver(this);
    m_verticalBar->SetEventReceiver(this);
    SetType(TypeIdScrollableWindow, ClassMask::ScrollableWindow);
    CProperty* const properties[] = {&m_contentSize, &m_scrollPosition, &m_scrollWidth, &m_scrollBtnSize};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
    // The inherited size and enabled properties are redirected to this class's setters, so a
    // resize relayouts the bars and enabling reaches both bars.
    m_size.SetSetter(Vector2Setter(&CGUIScrollableWindow::SetSize));
    m_size.SetChangedCallback(nullptr);
    m_enabled.SetSetter(static_cast<CBoolProperty::Setter>(&CGUIScrollableWindow::SetEnabled));
    m_enabled.SetChangedCallback(nullptr);
}

CGUIScrollableWindow::~CGUIScrollableWindow()
{
    // DoDeInit runs while the parts still exist. The parts are then forgotten before their owning
    // pointers are reset, so the composite base no longer lists them when they are deleted.
    DoDeInit();
    ForgetInternalParts();
    m_horizontalBar.reset();
    m_verticalBar.reset();
    m_content.reset();
    m_properties.Clear();
}

const std::string& CGUIScrollableWindow::GetTypeName() const
{
    return GameObjectTypeName::ScrollableWindow;
}

// ----------------------------------------------------------------- setters

float CGUIScrollableWindow::HalfSmallerSide() const
{
    const Vector2 size = GetSize();
    // A 300x100 window gives 50.
    return std::min(size.x, size.y) / 2.0f;
}

void CGUIScrollableWindow::SetSize(CProperty* /*property*/, const Vector2& value)
{
    // The floor of 20 keeps HalfSmallerSide at 10 or more, so the Clamp range in SetScrollWidth
    // never inverts.
    m_size.SetValue(Vector2(std::max(value.x, 20.0f), std::max(value.y, 20.0f)));
    // Set goes through SetScrollWidth, which clamps and relayouts. A 100x30 request with a width
    // of 30 gives min(30, 15) = 15.
    m_scrollWidth.Set(std::min(m_scrollWidth.Get(), HalfSmallerSide()));
    UpdateLayout();
}

void CGUIScrollableWindow::SetEnabled(CProperty* /*property*/, bool value)
{
    // The flag is stored without its setter and then passed to both bars through their own enabled
    // properties. The content keeps its own state.
    m_enabled.SetValue(value);
    m_horizontalBar->GetEnabledProperty().Set(value);
    m_verticalBar->GetEnabledProperty().Set(value);
}

void CGUIScrollableWindow::SetContentSize(CProperty* /*property*/, const Vector2& value)
{
    m_contentSize.SetValue(value);
    m_content->SetPivot(Vector2(-value.x / 2.0f, value.y / 2.0f));
    m_content->SetSize(value);
    // The bar maxima take the full content width and height, while UpdateLayout gives the bars the
    // view size as their large change.
    m_horizontalBar->GetMaxProperty().Set(value.x);
    m_verticalBar->GetMaxProperty().Set(value.y);
    UpdateLayout();
}

void CGUIScrollableWindow::SetScrollPosition(CProperty* /*property*/, const Vector2& value)
{
    // Only the content moves here, so UpdateContentPosition is enough and no relayout runs.
    m_scrollPosition.SetValue(value);
    m_horizontalBar->GetValueProperty().Set(value.x);
    m_verticalBar->GetValueProperty().Set(value.y);
    UpdateContentPosition();
}

void CGUIScrollableWindow::SetScrollWidth(CProperty* /*property*/, float value)
{
    // With a 60x200 window, a requested width of 40 is clamped to 30.
    m_scrollWidth.SetValue(Clamp(value, 10.0f, HalfSmallerSide()));
    UpdateLayout();
}

void CGUIScrollableWindow::SetScrollBtnSize(CProperty* /*property*/, float value)
{
    const float size = value > 10.0f ? value : 10.0f;
    // Whichever bar the comparison picks takes the size first. The value it keeps is read back and
    // given to the other bar, so both bars end with one button size.
    const bool horizontalFirst = m_horizontalBar->GetSize().x <= m_verticalBar->GetSize().y;
    CGUIScrollBar* first = horizontalFirst ? m_horizontalBar.get() : m_verticalBar.get();
    CGUIScrollBar* other = horizontalFirst ? m_verticalBar.get() : m_horizontalBar.get();
    first->GetBtnSizeProperty().Set(size);
    m_scrollBtnSize.SetValue(first->GetBtnSize());
    other->GetBtnSizeProperty().Set(m_scrollBtnSize.Get());
}

// ------------------------------------------------------------------ layout

void CGUIScrollableWindow::UpdateLayout()
{
    const float sw = m_scrollWidth.Get();
    const RectF& rect = GetLocalRect();
    // The view is the window less one bar width on each axis that shows a bar. A 200x100 window
    // with width 10 and both bars visible gives a 190x90 view, which becomes the bars' large
    // change.
    m_viewSize = GetSize();
    if (m_horizontalBar->IsVisible())
        m_viewSize.y -= sw;
    if (m_verticalBar->IsVisible())
        m_viewSize.x -= sw;
    m_horizontalBar->GetLargeChangeProperty().Set(m_viewSize.x);
    m_verticalBar->GetLargeChangeProperty().Set(m_viewSize.y);

    // Each bar's pivot is offset by half its own length and half its width. The vertical bar has
    // the view height as its length and is turned, then anchored at (rect.right - sw,
    // rect.bottom).
    m_horizontalBar->SetPivot(Vector2(-m_viewSize.x / 2.0f, -sw / 2.0f));
    m_horizontalBar->SetSize(Vector2(m_viewSize.x, sw));
    m_horizontalBar->SetPosition(Vector2(rect.left, rect.top));

    m_verticalBar->SetPivot(Vector2(-m_viewSize.y / 2.0f, -sw / 2.0f));
    m_verticalBar->SetSize(Vector2(m_viewSize.y, sw));
    m_verticalBar->SetAngle(kQuarterTurnDown);
    m_verticalBar->SetPosition(Vector2(rect.right - sw, rect.bottom));
    UpdateContentPosition();
}

// The content is shifted left by scroll.x and its y raised by scroll.y. With rect.left = -100 and
// scroll (30, 20), x becomes -130 and y becomes rect.bottom + 20.
void CGUIScrollableWindow::UpdateContentPosition()
{
    const RectF& rect = GetLocalRect();
    const Vector2 scroll = m_scrollPosition.Get();
    m_content->SetPosition(Vector2(rect.left - scroll.x, rect.bottom + scroll.y));
}

Vector2 CGUIScrollableWindow::GetScrollSize() const
{
    const Vector2 content = m_contentSize.Get();
    const Vector2 size = GetSize();
    // Content of 500x80 in a 200x100 window gives (300, 0).
    return Vector2(std::max(content.x - size.x, 0.0f), std::max(content.y - size.y, 0.0f));
}

void CGUIScrollableWindow::OnChildEvent(CGameObject* sender, int code)
{
    // Only mouse moves and releases count, and only from one of the two bars. Any other code or
    // sender leaves the position as it is.
    if (code != ChildEventMouseMove && code != ChildEventMouseUp)
        return;
    Vector2 scroll = m_scrollPosition.Get();
    if (sender == m_horizontalBar.get())
        scroll.x = m_horizontalBar->GetValue();
    else if (sender == m_verticalBar.get())
        scroll.y = m_verticalBar->GetValue();
    else
        return;
    // SetValue skips SetScrollPosition, which would push the value straight back into the bars.
    m_scrollPosition.SetValue(scroll);
    UpdateContentPosition();
}

// --------------------------------------------------------------- overrides

void CGUIScrollableWindow::Refresh()
{
    // After the base refresh, this repeats what SetContentSize and SetScrollPosition do, using the
    // stored values. Values stored without their setters therefore still reach the content and the
    // bars.
    CGUIComposite::Refresh();
    const Vector2 content = m_contentSize.Get();
    const Vector2 scroll = m_scrollPosition.Get();
    m_content->SetPivot(Vector2(-content.x / 2.0f, content.y / 2.0f));
    m_content->SetSize(content);
    m_horizontalBar->GetMaxProperty().Set(content.x);
    m_verticalBar->GetMaxProperty().Set(content.y);
    m_horizontalBar->GetValueProperty().Set(scroll.x);
    m_verticalBar->GetValueProperty().Set(scroll.y);
    UpdateLayout();
}

void CGUIScrollableWindow::Draw()
{
    // The window's own look is drawn first, then the content, clipped by CGUIWindow's Render, and
    // the bars last, so the bars lie over the content.
    CGUIComposite::Draw();
    m_content->Render();
    m_horizontalBar->Render();
    m_verticalBar->Render();
}

bool CGUIScrollableWindow::Link(CGameObject* child)
{
    return m_content->Link(child);
}

bool CGUIScrollableWindow::LoadXml(TiXmlElement* element)
{
    // The content's children are deleted before the base load, so a reload does not keep an
    // earlier load's children beside the new ones.
    m_content->DeleteAllChildren();
    return CGUIComposite::LoadXml(element);
}
