#include "scriptlib/CLayoutWindowGUILib.h"

#include "scriptlib/CLayoutWindowItemLib.h"
#include "scriptlib/CTextControlLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "layoutWindow.gui";

struct GUISideTraits {
    static constexpr const char* Library = ::Library;
    static constexpr bool Side = CGUILayoutWindow::GUISide;
    static CGameObject* FindSource(lua_State* L, int index) { return CGUILib::FindObject(L, index); }
};

using Impl = CLayoutWindowItemLib<GUISideTraits>;

constexpr CLibTarget<CGameObject> Item = Impl::ObjectItem("object not found");
constexpr CLibTarget<CGameObject> TextItem{Library, nullptr, ClassMask::TextControl, nullptr, 2,
    Impl::FindTextControlItem};

using Objects = CObjectRows<Item>;

constexpr auto Table = LibTable(Impl::ItemRows, Objects::Placement, Objects::Hint, Objects::Animation, Impl::SharedRows,
    CTextControlRows<TextItem>::Rows);
} // namespace

int CLayoutWindowGUILib::addItem(lua_State* L)
{
    return Impl::addItem(L);
}

int CLayoutWindowGUILib::deleteItem(lua_State* L)
{
    return Impl::deleteItem(L);
}

const CLibRow* const LayoutWindowGUILibFunctions = Table.data();
