#pragma once
#include <memory>
#include <string>

#include "core/CFloatProperty.h"
#include "core/CStringProperty.h"
#include "gui/CGUIComposite.h"
#include "gui/CGUIControl.h"

class CGUIButton;

// A control that holds `value` between `min` and `max`, changed by two
// arrow buttons and a slider dragged along the track. The bar is laid out
// lengthwise along its own x axis: the decreasing arrow at the left end,
// the increasing arrow at the right end, the slider between them, as long
// as the part of the range that `large_change` covers. A vertical bar is
// the same control rotated.
//
// The three buttons are internal parts ("btnleft", "btnright",
// "btnslider"): the bar owns, places, draws, hit-tests, loads and saves
// them, and passes their input events on as its own.
//
// Record: the game-object record, then the left button's, the right
// button's and the slider's records.
class CGUIScrollBar : public CGUIComposite<CGUIControl> {
public:
    explicit CGUIScrollBar(const std::string& name);
    ~CGUIScrollBar() override;

    const std::string& GetTypeName() const override;
    void Refresh() override;
    void OnChildEvent(CGameObject* sender, int code) override;
    void Draw() override;
    bool Load(CStream* stream) override;
    // A change of the bar's size or pivot lays its buttons out again.
    void OnPropertyChanged(CProperty* property) override;

    // Setters: keep min <= max, large_change within 1..range and value
    // within the range; SetValue runs on_value_changed.
    void SetMin(CProperty* property, float value);
    void SetMax(CProperty* property, float value);
    void SetValue(CProperty* property, float value);
    void SetLargeChange(CProperty* property, float value);
    void SetBtnSize(CProperty* property, float value);

    // Geometry: the arrows at the ends, then the slider on the track.
    void LayoutParts();
    void UpdateButtons();
    void UpdateSlider();

    // The event of one of the buttons with the cursor already in the bar's
    // local frame (OnChildEvent takes it from the mouse).
    void OnPartEvent(CGameObject* sender, int code, const Vector2& localCursor);

    CGUIButton* GetLeftButton() const { return m_leftButton.get(); }
    CGUIButton* GetRightButton() const { return m_rightButton.get(); }
    CGUIButton* GetSlider() const { return m_slider.get(); }
    bool IsDragging() const { return m_dragging; }

    float GetMin() const { return m_min.Get(); }
    float GetMax() const { return m_max.Get(); }
    float GetValue() const { return m_value.Get(); }
    float GetLargeChange() const { return m_largeChange.Get(); }
    float GetSmallChange() const { return m_smallChange.Get(); }
    float GetBtnSize() const { return m_btnSize.Get(); }
    CFloatProperty& GetMinProperty() { return m_min; }
    CFloatProperty& GetMaxProperty() { return m_max; }
    CFloatProperty& GetValueProperty() { return m_value; }
    CFloatProperty& GetLargeChangeProperty() { return m_largeChange; }
    CFloatProperty& GetSmallChangeProperty() { return m_smallChange; }
    CFloatProperty& GetBtnSizeProperty() { return m_btnSize; }
    CStringProperty& GetOnValueChangedProperty() { return m_onValueChanged; }

private:
    std::unique_ptr<CGUIButton> m_leftButton;
    std::unique_ptr<CGUIButton> m_rightButton;
    std::unique_ptr<CGUIButton> m_slider;
    CFloatProperty m_min;
    CFloatProperty m_max;
    CFloatProperty m_value;
    CFloatProperty m_largeChange;
    CFloatProperty m_smallChange;
    CFloatProperty m_btnSize;
    CStringProperty m_onValueChanged;
    bool m_dragging = false;
    Vector2 m_dragStartPoint;
    float m_dragStartValue = 0.0f;
};
