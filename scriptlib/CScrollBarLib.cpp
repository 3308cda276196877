/*
 * Builds the `scrollBar` script table: twelve rows, a getter and a setter over each of six
 * properties of CGUIScrollBar, all bound through GetProperty and SetProperty to one target. That
 * target finds the bar by ID in the GUI manager's registry and fails with "Scrollbar not found"
 * when the entry is missing or lacks the scroll-bar class bit.
 */
#include "gui/CGUIScrollBar.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `scrollBar` library: the six numbers of a GUI scroll bar.
namespace {
// The target of the property rows.
constexpr CLibTarget<CGUIScrollBar> Target{.library = "scrollBar",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::ScrollBar,
    .notFound = "Scrollbar not found"};

// LibTable appends the empty end row, so the array holds thirteen rows; each getter and setter
// pair shares one property accessor.
constexpr auto Table = LibTable(std::array{
    GetProperty<"getMin", Target, &CGUIScrollBar::GetMinProperty>,
    SetProperty<"setMin", Target, &CGUIScrollBar::GetMinProperty>,
    GetProperty<"getMax", Target, &CGUIScrollBar::GetMaxProperty>,
    SetProperty<"setMax", Target, &CGUIScrollBar::GetMaxProperty>,
    GetProperty<"getValue", Target, &CGUIScrollBar::GetValueProperty>,
    SetProperty<"setValue", Target, &CGUIScrollBar::GetValueProperty>,
    GetProperty<"getLargeChange", Target, &CGUIScrollBar::GetLargeChangeProperty>,
    SetProperty<"setLargeChange", Target, &CGUIScrollBar::GetLargeChangeProperty>,
    GetProperty<"getSmallChange", Target, &CGUIScrollBar::GetSmallChangeProperty>,
    SetProperty<"setSmallChange", Target, &CGUIScrollBar::GetSmallChangeProperty>,
    GetProperty<"getBtnSize", Target, &CGUIScrollBar::GetBtnSizeProperty>,
    SetProperty<"setBtnSize", Target, &CGUIScrollBar::GetBtnSizeProperty>,
});
} // namespace

// Table has static storage, so this pointer to its first row stays valid for the whole run.
const CLibRow* const ScrollBarLibFunctions = Table.data();
