#pragma once
#include "scene/CPropertyAnimation.h"

// Key-framed animation of a float property.
class CFloatPropertyAnimation : public CPropertyAnimation {
public:
    CFloatPropertyAnimation(CGameObject* target, const std::string& name);
    ~CFloatPropertyAnimation() override;

    const std::string& GetTypeName() const override;
    // Applies the value at the current progress while active.
    void OnPropertyChanged(CProperty* property) override;
};
