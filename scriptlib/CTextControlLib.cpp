// The `textControl` library: the text-control operations on GUI controls.
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CTextControlLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr CLibTarget<CGUITextControl> TextControl{.library = "textControl",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::TextControl};

constexpr auto Table = LibTable(CTextControlRows<TextControl>::Rows);
} // namespace

const CLibRow* const TextControlLibFunctions = Table.data();
