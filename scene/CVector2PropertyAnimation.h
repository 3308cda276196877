#pragma once
#include "scene/CPropertyAnimation.h"

// Key-framed animation of a vector property.
class CVector2PropertyAnimation : public CPropertyAnimation {
public:
    CVector2PropertyAnimation(CGameObject* target, const std::string& name);
    ~CVector2PropertyAnimation() override;

    const std::string& GetTypeName() const override;
    // Applies the value at the current progress while active.
    void OnPropertyChanged(CProperty* property) override;

    // Writes the interpolated value to the target property.
    virtual void ApplyValue(const Vector2& value);
};
