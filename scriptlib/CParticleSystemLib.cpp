// The `particleSystem` library: particle systems of the scene by ID.
#include "scene/CGameObject.h"
#include "scene/CParticleSystem.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CParticleSystemLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr CLibTarget<CParticleSystem> Particles{.library = "particleSystem",
    .registry = CObjectLib::Registry,
    .classBit = ClassMask::ParticleSystem};

using Rows = CParticleSystemRows<Particles>;

// The space is any scene object.
int setSpace(lua_State* L, const char* library, CParticleSystem* system, int handles)
{
    return CParticleSystemLibImpl::setSpace(L, library, system, CObjectLib::FindObject(L, handles + 1));
}

constexpr auto Table = LibTable(Rows::Rows, std::array{Bind<"setSpace", Rows::System, setSpace, 1>});
} // namespace

const CLibRow* const ParticleSystemLibFunctions = Table.data();
