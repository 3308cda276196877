#pragma once
#include "core/Types.h"

// The nine input events. Buttons are 1 left, 2 right, 4 middle. Each
// handler returns whether it consumed the event.
class IInputHandler {
public:
    virtual ~IInputHandler() = default;

    virtual bool OnClick(u32 button) { return false; }
    virtual bool OnMouseDown(u32 button) { return false; }
    virtual bool OnMouseUp(u32 button) { return false; }
    virtual bool OnMouseMove() { return false; }
    virtual bool OnMouseEnter() { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnKeyDown(u32 key) { return false; }
    virtual bool OnKeyUp(u32 key) { return false; }
    virtual bool OnChar(char16_t unit) { return false; }
};
