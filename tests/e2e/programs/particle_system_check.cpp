// Draws particle effects of a game folder's particles.xml through
// particle-system objects and the renderer, the way a location draws them,
// until it is killed or its window is closed. Used by
// tests/e2e/particle_system.sh, which takes a screenshot and compares it
// with a reference picture.
//
// Usage: particle_system_check <game folder> <seconds> <effect ID> <emitter> <x> <y> [...]
// Each group of four arguments makes one particle system at world point
// (x, y) (the home view: 1024 x 768 world units, y up), started at once and
// moved to `seconds` on its timeline. The effects are not advanced
// afterwards, so every frame shows the same picture. "READY" is printed
// once frames have been presented.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CRenderer.h"
#include "render/CTextureMan.h"
#include "scene/CParticleSystem.h"
#include "tests/e2e/programs/ProgramSupport.h"

using e2e::Create;
using e2e::Destroy;

namespace {

int Fail(const char* what)
{
    return e2e::Fail("particle_system_check", what);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7 || (argc - 3) % 4 != 0)
        return Fail("usage: particle_system_check <game folder> <seconds> <effect ID> <emitter> <x> <y> [...]");
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const float seconds = std::strtof(argv[2], nullptr);

    int status = 0;
    if (!Create(g_pConfigMan, new CConfigMan(folder)) || !Create(g_pTimeMan, new CTimeMan())
        || !Create(g_pStore, new CStore()) || !Create(g_pRenderer, new CRenderer())
        || !Create(g_pTextureMan, new CTextureMan())
        || !Create(g_pMagicParticleSystemMan, new CMagicParticleSystemMan())) {
        status = Fail("a manager did not start");
    }

    std::vector<std::unique_ptr<CParticleSystem>> systems;
    for (int i = 3; status == 0 && i + 3 < argc; i += 4) {
        auto system = std::make_unique<CParticleSystem>("ps");
        system->GetParticleSystemProperty().Set(argv[i]);
        system->GetEmitterProperty().Set(argv[i + 1]);
        if (system->GetEmitter() == nullptr) {
            status = Fail("an effect or emitter did not load");
            break;
        }
        system->SetPosition(Vector2(std::strtof(argv[i + 2], nullptr), std::strtof(argv[i + 3], nullptr)));
        system->StartNow();
        system->GetProgressProperty().Set(seconds);
        systems.push_back(std::move(system));
    }

    if (status == 0) {
        e2e::RunFrames([&systems]() {
            for (const auto& system : systems)
                system->Render();
        });
    }

    systems.clear();
    Destroy(g_pMagicParticleSystemMan);
    Destroy(g_pTextureMan);
    Destroy(g_pRenderer);
    Destroy(g_pStore);
    Destroy(g_pTimeMan);
    Destroy(g_pConfigMan);
    return status;
}
