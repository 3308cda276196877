// A scene of 10,000 objects (100 layers of 100 objects under one root), each
// with a running property animation: the cost of one frame's update (the
// clock, every object's update and animation ticks with the transforms
// they cause) and of picking under the mouse.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/CTimeMan.h"
#include "platform/win32/Simulation.h"
#include "scene/CAnimationMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CColorPropertyAnimation.h"
#include "scene/CFloatPropertyAnimation.h"
#include "scene/CFloatPropertyKey.h"
#include "scene/CGameObject.h"
#include "scene/CLayer.h"
#include "scene/CMoveAnimation.h"
#include "scene/CVector2PropertyKey.h"

namespace {

// 100 layers of 100 objects gives 10,000 objects, the figure that BM_UpdateFrame reports as its
// "objects" counter.
constexpr int kLayers = 100;
constexpr int kObjectsPerLayer = 100;

// The constructor sets g_pTimeMan and g_pAnimationMan before it creates any layer or object. The
// destructor clears them only after the root and the animation manager have been freed.
struct Scene {
    CTimeMan timeMan;
    std::unique_ptr<CAnimationMan> animationMan = std::make_unique<CAnimationMan>();
    std::unique_ptr<CLayer> root = std::make_unique<CLayer>("root");

    Scene()
    {
        // The clock is reset, unpaused and updated once, so it has a first reading before any
        // animation is started.
        timeMan.Init();
        timeMan.Reset();
        timeMan.SetPaused(false);
        timeMan.Update();
        g_pTimeMan = &timeMan;
        g_pAnimationMan = animationMan.get();
        // Each layer and each object is refreshed before it is attached to its parent.
        root->Refresh();
        for (int l = 0; l < kLayers; ++l) {
            auto* layer = new CLayer("layer" + std::to_string(l));
            layer->Refresh();
            root->AttachChild(layer);
            for (int i = 0; i < kObjectsPerLayer; ++i) {
                auto* object = new CGameObject("object" + std::to_string(i));
                object->SetSize(Vector2(20.0f, 20.0f));
                object->Refresh();
                // Objects sit in 10 columns 100 apart, one row per layer 7 apart. For example,
                // object 23 of layer 4 goes to x = 3 * 100 = 300 and y = 4 * 7 = 28. Objects i and
                // i + 10 of the same layer share a position.
                object->SetPosition(Vector2(static_cast<float>((i % 10) * 100), static_cast<float>(l * 7)));
                layer->AttachChild(object);
                // The index chooses the animations: every object spins, and only even indexes also
                // move.
                AddAnimation(object, i);
            }
        }
    }
    // The root is freed while the animation manager that registered its animations still exists.
    // Only then are the manager and the globals cleared.
    ~Scene()
    {
        root.reset();
        animationMan.reset();
        g_pAnimationMan = nullptr;
        g_pTimeMan = nullptr;
    }

    // Every object turns; every other one also moves back and forth.
    void AddAnimation(CGameObject* object, int index)
    {
        // The angle runs from 0 at time 0 to 6.28 at time 2, over a looping duration of 2, so it
        // turns about once per loop.
        auto spin = std::make_unique<CFloatPropertyAnimation>(object, "spin");
        spin->GetPropertyPathProperty().Set("angle");
        spin->AddKey(std::make_unique<CFloatPropertyKey>(0.0f, 0.0f));
        spin->AddKey(std::make_unique<CFloatPropertyKey>(2.0f, 6.28f));
        spin->SetDuration(2.0f);
        spin->GetLoopProperty().Set(true);
        Start(object->GetAnimationSet().Add(std::move(spin)));
        // With 50 even indexes per layer, there are 5,000 move animations on top of the 10,000
        // spins, for 15,000 running animations in all.
        if (index % 2 == 0) {
            auto move = std::make_unique<CMoveAnimation>(object, "move");
            move->GetPropertyPathProperty().Set("position");
            // The three keys go out to (30, 5) at time 1 and back to the start at time 2, so the
            // loop ends where it began.
            move->AddKey(std::make_unique<CVector2PropertyKey>(0.0f, Vector2(0.0f, 0.0f)));
            move->AddKey(std::make_unique<CVector2PropertyKey>(1.0f, Vector2(30.0f, 5.0f)));
            move->AddKey(std::make_unique<CVector2PropertyKey>(2.0f, Vector2(0.0f, 0.0f)));
            move->SetDuration(2.0f);
            move->GetLoopProperty().Set(true);
            Start(object->GetAnimationSet().Add(std::move(move)));
        }
    }
    // Each animation is added to the manager's registry, then made active, then played, in that
    // order.
    void Start(CAnimation* animation)
    {
        animationMan->GetRegistry().Add(animation);
        animation->MakeActive();
        animation->Play();
    }
    // Each frame advances the simulated clock by exactly 1/60 s before the clock reads it, so
    // every frame has the same step. main selects the simulated platform.
    void Frame()
    {
        sim::AdvanceClockSeconds(1.0 / 60.0);
        timeMan.Update();
        root->UpdateAll();
    }
};

// The scene is built once, outside the timed loop. Its looping animations keep running across all
// iterations.
void BM_UpdateFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["objects"] = kLayers * kObjectsPerLayer;
}
BENCHMARK(BM_UpdateFrame)->Unit(benchmark::kMillisecond);

void BM_PickFrame(benchmark::State& state)
{
    Scene scene;
    // One frame is run first, so the objects have updated positions before the first pick.
    scene.Frame();
    std::vector<CGameObject*> hits;
    float x = 0.0f;
    for (auto _ : state) {
        // x runs 37, 74, …, 999, 1036 and then wraps to 0, because 1036 is the first value at or
        // above 1000.
        x = x >= 1000.0f ? 0.0f : x + 37.0f;
        benchmark::DoNotOptimize(scene.root->FindObjectAt(Vector2(x, 350.0f)));
        // The vector is cleared rather than recreated, so its memory is reused from one pick to
        // the next.
        hits.clear();
        scene.root->CollectObjectsAt(Vector2(x, 350.0f), hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_PickFrame)->Unit(benchmark::kMicrosecond);

// One whole frame as the game runs it: update, then a hover pick.
void BM_UpdateAndPickFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.Frame();
        // The pick always uses the same point, (512, 350).
        benchmark::DoNotOptimize(scene.root->FindObjectAt(Vector2(512.0f, 350.0f)));
    }
}
BENCHMARK(BM_UpdateAndPickFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is forced to "simulated", overwriting any value already set, before any
    // benchmark builds a Scene.
    setenv("ENGINE_PLATFORM", "simulated", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
