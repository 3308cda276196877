// Look-ups that every script call makes: an object by registry ID, and a
// property by name; and the record of a typical object's property set.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CFloatProperty.h"
#include "core/CMemoryStream.h"
#include "core/CPropertySet.h"
#include "core/CRegistry.h"
#include "core/CRegistryObject.h"
#include "core/CVector2Property.h"

namespace {

// This is the least a registry entry needs here: an object that reports a fixed name.
class Object : public CRegistryObject {
public:
    explicit Object(std::string name) : m_name(std::move(name)) {}
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

// The vector owns the 10,000 objects, so the raw pointers held by the registry stay valid for the
// whole run.
void RegistryGet(benchmark::State& state)
{
    std::vector<std::unique_ptr<Object>> objects;
    CRegistry registry;
    for (int i = 0; i < 10000; ++i) {
        objects.push_back(std::make_unique<Object>("object_" + std::to_string(i)));
        registry.Add(objects.back().get());
    }
    u32 id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.Get(id));
        // Stepping by 7919 modulo 10000 visits IDs in a scattered order: 0, 7919, 5838, 3757, and
        // so on.
        id = (id + 7919) % 10000;
    }
}
BENCHMARK(RegistryGet);

void RegistryGetByName(benchmark::State& state)
{
    std::vector<std::unique_ptr<Object>> objects;
    CRegistry registry;
    for (int i = 0; i < 10000; ++i) {
        objects.push_back(std::make_unique<Object>("object_" + std::to_string(i)));
        registry.Add(objects.back().get());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.GetByName("object_4711"));
}
BENCHMARK(RegistryGetByName);

// The set holds 24 properties, with floats at even indexes and vectors at odd ones, so "vector_13"
// is the 14th. owned is declared before set, so it is destroyed after set, and the set never
// points at freed properties.
struct TypicalSet {
    std::vector<std::unique_ptr<CProperty>> owned;
    CPropertySet set;
    TypicalSet()
    {
        for (int i = 0; i < 24; ++i) {
            if (i % 2 == 0)
                owned.push_back(std::make_unique<CFloatProperty>("float_" + std::to_string(i), 1.0f, 0.0f));
            else
                owned.push_back(
                    std::make_unique<CVector2Property>("vector_" + std::to_string(i), Vector2(1, 2), Vector2()));
            set.AddProperty(owned.back().get());
        }
    }
};

void PropertyFindByName(benchmark::State& state)
{
    TypicalSet typical;
    for (auto _ : state)
        benchmark::DoNotOptimize(typical.set.FindProperty("vector_13"));
}
BENCHMARK(PropertyFindByName);

void PropertySetRecord(benchmark::State& state)
{
    TypicalSet typical;
    CMemoryStream stream(nullptr, 0, 1024);
    for (auto _ : state) {
        // The stream is rewound before saving and before loading, so each round reuses the same
        // buffer and reads back exactly what it has just written.
        stream.Seek(0, 0);
        typical.set.Save(&stream);
        stream.Seek(0, 0);
        typical.set.Load(&stream);
    }
}
BENCHMARK(PropertySetRecord);

} // namespace

BENCHMARK_MAIN();
