#include "gui/CGUIControl.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `control` library: whether any GUI control is enabled.
namespace {
// The target of the property rows.
constexpr CLibTarget<CGUIControl> Target{"control", CGUILib::Registry, ClassMask::Control, "control not found"};
} // namespace

const CLibRow ControlLibRows[] = {
    GetProperty<"getEnabled", Target, &CGUIControl::GetEnabledProperty>,
    SetProperty<"setEnabled", Target, &CGUIControl::GetEnabledProperty>,
    {},
};

const CLibRow* const ControlLibFunctions = ControlLibRows;
