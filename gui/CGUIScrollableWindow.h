#pragma once
#include <memory>
#include <string>

#include "core/CFloatProperty.h"
#include "core/CVector2Property.h"
#include "gui/CGUIComposite.h"
#include "gui/CGUIWindow.h"

class CGUIScrollBar;

// A window that shows part of a larger content area. It owns the content
// window, which it shifts by `scroll_position` and clips to its own
// rectangle, and two scroll bars, one along its lower edge and one rotated
// along its right edge, kept in step with `content_size` and
// `scroll_position` in both directions. Objects linked to the window become
// children of the content and scroll with it.
//
// The content ("content") and the bars ("hscroll", "vscroll") are internal
// parts. Record: the game-object record, then the horizontal bar's, the
// vertical bar's and the content's records.
class CGUIScrollableWindow : public CGUIComposite<CGUIWindow> {
public:
    explicit CGUIScrollableWindow(const std::string& name);
    ~CGUIScrollableWindow() override;

    const std::string& GetTypeName() const override;
    void Refresh() override;
    bool Link(CGameObject* child) override;
    void OnChildEvent(CGameObject* sender, int code) override;
    void Draw() override;
    bool LoadXml(TiXmlElement* element) override;

    // Setters of `size` and `enabled`. Each side of the size is at least 20.
    using CGameObject::SetSize;
    virtual void SetSize(CProperty* property, const Vector2& value);
    virtual void SetEnabled(CProperty* property, bool value);

    void SetContentSize(CProperty* property, const Vector2& value);
    // Not clamped: the content always follows the stored position, while
    // the bars show their own clamped values.
    void SetScrollPosition(CProperty* property, const Vector2& value);
    void SetScrollWidth(CProperty* property, float value);
    void SetScrollBtnSize(CProperty* property, float value);

    // Places the bars and the content for the current size, bars and widths.
    void UpdateLayout();
    void UpdateContentPosition();
    // Per axis the content size less the window's size, at least 0.
    Vector2 GetScrollSize() const;

    CGUIWindow* GetContent() const { return m_content.get(); }
    CGUIScrollBar* GetHorizontalBar() const { return m_horizontalBar.get(); }
    CGUIScrollBar* GetVerticalBar() const { return m_verticalBar.get(); }
    const Vector2& GetViewSize() const { return m_viewSize; }
    Vector2 GetContentSize() const { return m_contentSize.Get(); }
    Vector2 GetScrollPosition() const { return m_scrollPosition.Get(); }
    float GetScrollWidth() const { return m_scrollWidth.Get(); }
    float GetScrollBtnSize() const { return m_scrollBtnSize.Get(); }
    CVector2Property& GetContentSizeProperty() { return m_contentSize; }
    CVector2Property& GetScrollPositionProperty() { return m_scrollPosition; }
    CFloatProperty& GetScrollWidthProperty() { return m_scrollWidth; }
    CFloatProperty& GetScrollBtnSizeProperty() { return m_scrollBtnSize; }

private:
    // Half the smaller side of the window: the widest the bars may be.
    float HalfSmallerSide() const;

    std::unique_ptr<CGUIWindow> m_content;
    std::unique_ptr<CGUIScrollBar> m_horizontalBar;
    std::unique_ptr<CGUIScrollBar> m_verticalBar;
    CVector2Property m_contentSize;
    CVector2Property m_scrollPosition;
    CFloatProperty m_scrollWidth;
    CFloatProperty m_scrollBtnSize;
    Vector2 m_viewSize;
};
