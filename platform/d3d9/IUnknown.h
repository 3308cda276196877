#pragma once
// The reference-counting root of the COM-style interfaces of the graphics
// device and the mouse stand-ins. Only AddRef and Release are used by the
// engine, so that is all the root offers.
#include "platform/win32/wintypes.h"

struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
