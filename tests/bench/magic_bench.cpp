// The particle library's frame cost: 10,000 live particles updated and
// read out (records and corners, as the particle-system draw does).
#include "magic/CEffectWriter.h"
#include "magic/magic.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// This is the pool size of the one particle type, and the number of particles updated each frame
// once the pool is full.
constexpr std::uint32_t kParticles = 10000;
// 1000 / 60 ≈ 16.67, one 60 Hz frame, in the units that Magic_Update takes, the same units as
// LoadFull's 200 warm-up step.
constexpr double kFrame = 1000.0 / 60.0;

// One emitter, one sub-emitter, one type whose pool stays full: particles
// live far longer than the run, so every frame updates exactly kParticles.
std::vector<char> MakeEffect()
{
    magic::SParticleTypeDesc type;
    type.name = "dots";
    type.maxParticles = kParticles;
    // The rate is far above the pool size, so the single warm-up update in LoadFull can fill the
    // pool.
    type.rate = 100000.0f;
    type.lifeMin = 500000.0f;
    type.lifeMax = 600000.0f;
    type.speedMin = 10.0f;
    type.speedMax = 40.0f;
    type.spread = 360.0f;
    type.gravityY = 5.0f;
    type.sizeMin = 4.0f;
    type.sizeMax = 12.0f;
    type.sizeEnd = 2.0f;
    type.spinMin = -90.0f;
    type.spinMax = 90.0f;
    // The colour fades through three keys, at 0, 0.5 and 1.
    type.colors = {{0.0f, 0xFFFFFFFFu}, {0.5f, 0x80FF8040u}, {1.0f, 0x00000000u}};
    magic::SSubEmitterDesc sub;
    sub.name = "sub";
    sub.types.push_back(type);
    magic::SEmitterDesc emitter;
    emitter.name = "bench";
    emitter.loopMode = MAGIC_LOOP_FOREVER;
    emitter.subEmitters.push_back(sub);
    magic::SEffectDesc effect;
    effect.root.entries.push_back({true, 0});
    effect.root.emitters.push_back(emitter);
    return magic::CEffectWriter().Write(effect);
}

// LoadFull writes the effect to memory and loads emitter "bench" from it. The file handle is
// closed as soon as the emitter is loaded, and the emitter is then restarted and warmed up.
HM_EMITTER LoadFull()
{
    const std::vector<char> bytes = MakeEffect();
    HM_FILE file = 0;
    HM_EMITTER emitter = 0;
    Magic_OpenFileInMemory(bytes.data(), std::uint32_t(bytes.size()), &file);
    Magic_LoadEmitter(file, "bench", &emitter);
    Magic_CloseFile(file);
    Magic_Restart(emitter);
    Magic_Update(emitter, 200.0); // fills the pool
    return emitter;
}

// ReadOut locks type 0 of the given sub-emitter and walks particles until Magic_GetNextParticle
// returns null. Every lock is matched by an unlock. Folding each particle's values into sink keeps
// the read-out from being optimised away.
std::size_t ReadOut(HM_EMITTER sub, float& sink)
{
    std::size_t count = 0;
    Magic_LockParticlesType(sub, 0);
    while (const MAGIC_PARTICLE* p = Magic_GetNextParticle()) {
        const MAGIC_PARTICLE_VERTEXES* v = Magic_GetParticleRectangle(p, nullptr);
        sink += v->x1 + v->y3 + float(p->color & 1);
        ++count;
    }
    Magic_UnlockParticlesType();
    return count;
}

void BM_UpdateAndReadOut(benchmark::State& state)
{
    const HM_EMITTER emitter = LoadFull();
    // Index 0 is the effect's only sub-emitter, the one holding the particle type.
    const HM_EMITTER sub = Magic_GetEmitter(emitter, 0);
    float sink = 0.0f;
    std::size_t particles = 0;
    for (auto _ : state) {
        Magic_Update(emitter, kFrame);
        particles = ReadOut(sub, sink);
        benchmark::DoNotOptimize(sink);
    }
    // The count comes from the last iteration. It stays at kParticles because the pool stays full.
    state.counters["particles"] = double(particles);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(particles));
    Magic_UnloadEmitter(emitter);
}
BENCHMARK(BM_UpdateAndReadOut)->Unit(benchmark::kMicrosecond);

void BM_UpdateOnly(benchmark::State& state)
{
    // This runs the same update without the read-out, so subtracting its time from
    // BM_UpdateAndReadOut's gives the cost of reading out.
    const HM_EMITTER emitter = LoadFull();
    for (auto _ : state)
        Magic_Update(emitter, kFrame);
    Magic_UnloadEmitter(emitter);
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
