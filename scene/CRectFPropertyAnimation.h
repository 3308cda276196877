#pragma once
#include "scene/CPropertyAnimation.h"

// Key-framed animation of a rectangle property.
class CRectFPropertyAnimation : public CPropertyAnimation {
public:
    CRectFPropertyAnimation(CGameObject* target, const std::string& name);
    ~CRectFPropertyAnimation() override;

    const std::string& GetTypeName() const override;
    // Applies the value at the current progress while active.
    void OnPropertyChanged(CProperty* property) override;
};
