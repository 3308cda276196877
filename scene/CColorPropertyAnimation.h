#pragma once
#include "scene/CPropertyAnimation.h"

// Key-framed animation of a colour property.
class CColorPropertyAnimation : public CPropertyAnimation {
public:
    CColorPropertyAnimation(CGameObject* target, const std::string& name);
    ~CColorPropertyAnimation() override;

    const std::string& GetTypeName() const override;
    // Applies the value at the current progress while active.
    void OnPropertyChanged(CProperty* property) override;
};
