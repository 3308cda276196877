#include "scriptlib/CLayoutWindowLocationLib.h"

#include "scriptlib/CLayoutWindowItemLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
using Impl = CLayoutWindowItemLib<CLayoutWindowLocationLib>;

// The placement and animation operations test for the item with their own
// reason; the hint operations with the object's.
constexpr CLibTarget<CGameObject> Item = Impl::ObjectItem("Item not found");
constexpr CLibTarget<CGameObject> ItemObject = Impl::ObjectItem("object not found");

constexpr auto Table = LibTable(Impl::ItemRows, CObjectRows<Item>::Placement, CObjectRows<ItemObject>::Hint,
    CObjectRows<Item>::Animation, Impl::SharedRows);
} // namespace

const CLibRow* const LayoutWindowLocationLibFunctions = Table.data();
