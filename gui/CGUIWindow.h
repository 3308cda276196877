#pragma once
#include <string>

#include "gui/CGUIControl.h"

// A control whose subtree is clipped to its rectangle. Nested windows clip
// to the intersection of their rectangles.
class CGUIWindow : public CGUIControl {
public:
    explicit CGUIWindow(const std::string& name);
    ~CGUIWindow() override;

    const std::string& GetTypeName() const override;
    // The game object's render step inside the window's clip.
    void Render() override;
};
