#include "scriptlib/CLayoutWindowLocationLib.h"

#include "scriptlib/CLayoutWindowItemLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "layoutWindow.location";

struct LocationSideTraits {
    static constexpr const char* Library = ::Library;
    static constexpr bool Side = CGUILayoutWindow::LocationSide;
    static CGameObject* FindSource(lua_State* L, int index) { return CObjectLib::FindObject(L, index); }
};

using Impl = CLayoutWindowItemLib<LocationSideTraits>;

// The placement and animation operations test for the item with their own
// reason; the hint operations with the object's.
constexpr CLibTarget<CGameObject> Item = Impl::ObjectItem("Item not found");
constexpr CLibTarget<CGameObject> ItemObject = Impl::ObjectItem("object not found");

constexpr auto Table = LibTable(Impl::ItemRows, CObjectRows<Item>::Placement, CObjectRows<ItemObject>::Hint,
    CObjectRows<Item>::Animation, Impl::SharedRows);
} // namespace

int CLayoutWindowLocationLib::addItem(lua_State* L)
{
    return Impl::addItem(L);
}

int CLayoutWindowLocationLib::deleteItem(lua_State* L)
{
    return Impl::deleteItem(L);
}

const CLibRow* const LayoutWindowLocationLibFunctions = Table.data();
