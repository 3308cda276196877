#pragma once
#include <string>
#include <vector>

#include "core/CBoolProperty.h"
#include "scene/CSprite.h"

// The base of every GUI control: a sprite that lives in a GUI pack's tree
// and has an enabled state. Enabled changes only how a control looks
// (text colours, button materials); it never blocks input or handlers.
class CGUIControl : public CSprite {
public:
    explicit CGUIControl(const std::string& name);
    ~CGUIControl() override;

    const std::string& GetTypeName() const override;

    bool IsEnabled() const { return m_enabled.Get(); }
    CBoolProperty& GetEnabledProperty() { return m_enabled; }
    // Appends the controls this one owns beside its children (the internal
    // parts of the composite controls); a plain control owns none.
    virtual void AppendInternalParts(std::vector<CGameObject*>& /*out*/) const {}

protected:
    CBoolProperty m_enabled;
};
