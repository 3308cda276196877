/*
 * Assembles the `layoutWindow.gui` table from CLayoutWindowItemLib on the GUI side. It adds object
 * rows and text-control rows for items, each named by the window and an item ID.
 */
#include "scriptlib/CLayoutWindowGUILib.h"

#include "scriptlib/CLayoutWindowItemLib.h"
#include "scriptlib/CTextControlLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
using Impl = CLayoutWindowItemLib<CLayoutWindowGUILib>;

constexpr CLibTarget<CGameObject> Item = Impl::ObjectItem("object not found");
// handles = 2 means the window and the item ID are consumed before any further argument.
constexpr CLibTarget<CGUITextControl> TextItem{.library = Impl::Library,
    .classBit = ClassMask::TextControl,
    .handles = 2,
    .find = Impl::FindTextControlItem};

using Objects = CObjectRows<Item>;

constexpr auto Table = LibTable(Impl::ItemRows, Objects::Placement, Objects::Hint, Objects::Animation, Impl::SharedRows,
    CTextControlRows<TextItem>::Rows);
} // namespace

const CLibRow* const LayoutWindowGUILibFunctions = Table.data();
