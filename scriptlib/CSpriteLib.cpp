// The `sprite` library: the material operations on scene sprites.
#include "scene/CSprite.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CSpriteLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr CLibTarget<CSprite> Sprite{.library = "sprite",
    .registry = CObjectLib::Registry,
    .classBit = ClassMask::Sprite};

constexpr auto Table = LibTable(CSpriteRows<Sprite>::Rows);
} // namespace

const CLibRow* const SpriteLibFunctions = Table.data();
