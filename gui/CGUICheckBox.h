#pragma once
#include <string>

#include "core/CBoolProperty.h"
#include "gui/CGUIButton.h"

// A button with a `checked` value, shown through the pressed look. It does
// not toggle itself: scripts set `checked`.
class CGUICheckBox : public CGUIButton {
public:
    explicit CGUICheckBox(const std::string& name);
    ~CGUICheckBox() override;

    const std::string& GetTypeName() const override;
    // Setter of `checked`: the pressed flag takes the value; the look
    // follows at the next state update.
    void SetChecked(CProperty* property, bool value);

    bool IsChecked() const { return m_checked.Get(); }
    CBoolProperty& GetCheckedProperty() { return m_checked; }

private:
    CBoolProperty m_checked;
};
