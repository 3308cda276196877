#pragma once
#include <string>

#include "gui/CGUIControl.h"

// A control that shows its material and nothing else.
class CGUIImage : public CGUIControl {
public:
    explicit CGUIImage(const std::string& name);
    ~CGUIImage() override;

    const std::string& GetTypeName() const override;
};
