#pragma once
// Shared by the end-to-end helper programs that build a few of the game's
// managers by hand and draw through the real renderer.
#include <cstdio>

namespace e2e {

// Publishes the manager in its global and runs its Init.
template <typename T>
bool Create(T*& global, T* manager)
{
    global = manager;
    return global->Init();
}

template <typename T>
void Destroy(T*& global)
{
    delete global;
    global = nullptr;
}

inline int Fail(const char* program, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", program, what);
    return 1;
}

} // namespace e2e
