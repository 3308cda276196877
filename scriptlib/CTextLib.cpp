// The `text` library: the text-control operations on text controls placed
// in a location's scene.
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CTextControlLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr CLibTarget<CGUITextControl> Text{.library = "text",
    .registry = CObjectLib::Registry,
    .classBit = ClassMask::TextControl};

constexpr auto Table = LibTable(CTextControlRows<Text>::Rows);
} // namespace

const CLibRow* const TextLibFunctions = Table.data();
