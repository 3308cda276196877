#pragma once
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "core/Panic.h"
#include "platform/win32/windows.h"

// Creates the engine's managers in their fixed order and destroys them in
// reverse. A manager that cannot start ends the process at once.
class CSingletonRegistry {
public:
    // Creates the 18 managers of the engine.
    CSingletonRegistry();
    // Runs the given creators instead (each calls CreateSingleton).
    explicit CSingletonRegistry(const std::function<void(CSingletonRegistry&)>& creators);
    ~CSingletonRegistry();

    CSingletonRegistry(const CSingletonRegistry&) = delete;
    CSingletonRegistry& operator=(const CSingletonRegistry&) = delete;

    // Constructs one manager, publishes it in its global and runs its Init.
    // When allocation or Init fails the manager is deleted and the process
    // ends at once with exit status 1 (Init has told the player why); the
    // managers created before it are left as they are.
    template <typename T, typename... Args>
    void CreateSingleton(T*& global, Args&&... args)
    {
        T* manager = nullptr;
        try {
            manager = new T(std::forward<Args>(args)...);
        } catch (const std::bad_alloc&) {
            manager = nullptr;
            Panic("Not enough memory to start");
        }
        global = manager;
        if (!manager || !manager->Init()) {
            delete manager;
            global = nullptr;
            ExitProcess(1);
        }
        // The entry keeps the address of the global, so that teardown can
        // null it once the manager is gone.
        m_entries.push_back([&global]() {
            if (global) {
                delete global;
                global = nullptr;
            }
        });
    }

    size_t GetCount() const { return m_entries.size(); }

private:
    std::vector<std::function<void()>> m_entries;
};
