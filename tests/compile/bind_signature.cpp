// Compiled, not run: a table row whose operation has a signature the binder
// does not take must stop the build with the binder's own message (the
// build test bind_wrong_signature). Without WRONG_SIGNATURE it compiles.
#include "scriptlib/CScriptLib.h"

namespace {
struct CThing {};

CThing* FindThing(lua_State*, int)
{
    return nullptr;
}

constexpr CLibTarget<CThing> Thing{.library = "thing", .find = FindThing};

#ifdef WRONG_SIGNATURE
// The handle count is missing.
int setSize(lua_State*, const char*, CThing*)
{
    return 0;
}
#else
int setSize(lua_State*, const char*, CThing*, int)
{
    return 0;
}
#endif
} // namespace

const CLibRow ThingRows[] = {
    Bind<"setSize", Thing, setSize, 2>,
    {},
};
