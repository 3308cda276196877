#pragma once
#include <string>

#include "gui/CGUITextControl.h"

// A text control that only shows its text.
class CGUILabel : public CGUITextControl {
public:
    explicit CGUILabel(const std::string& name);
    ~CGUILabel() override;

    const std::string& GetTypeName() const override;
};
