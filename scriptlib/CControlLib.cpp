#include "gui/CGUIControl.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `control` library: whether any GUI control is enabled.
namespace {
// The target of the property rows.
constexpr CLibTarget<CGUIControl> Target{.library = "control",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::Control,
    .notFound = "control not found"};

constexpr auto Table = LibTable(std::array{
    GetProperty<"getEnabled", Target, &CGUIControl::GetEnabledProperty>,
    SetProperty<"setEnabled", Target, &CGUIControl::GetEnabledProperty>,
});
} // namespace

const CLibRow* const ControlLibFunctions = Table.data();
