#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"

class CRegistryObject;
class IRegistryListener;

// Hands out small numeric IDs for objects of one kind, so that scripts and
// saved games can refer to them. Freed IDs are reused lowest first; -1
// (0xFFFFFFFF) means no object. The registry owns none of its objects.
class CRegistry {
public:
    static constexpr u32 NoId = 0xFFFFFFFFu;
    // IDs at or above this are refused by Set: they can only come from a
    // damaged saved game, and honouring them would allocate without bound.
    static constexpr u32 IdLimit = 1u << 20;

    CRegistry() = default;

    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // A new ID for the object; NoId when it is null or already registered.
    u32 Add(CRegistryObject* object);
    // Enters an object under the ID its ID field holds (after loading).
    // False when it is null, registered, has no ID, an ID at or above
    // IdLimit, or when that ID is taken.
    bool Set(CRegistryObject* object);
    bool Delete(CRegistryObject* object);
    // Forgets every object (their IDs become -1); the next Add gives 0.
    void Clear();

    CRegistryObject* Get(u32 id) const;
    u32 FindIdByName(const std::string& name) const;
    CRegistryObject* GetByName(const std::string& name) const;
    u32 FindIdByObject(const CRegistryObject* object) const;
    bool Contains(const CRegistryObject* object) const;

    u32 GetCount() const { return m_count; }
    u32 GetSlotCount() const { return static_cast<u32>(m_slots.size()); }
    IRegistryListener* GetListener() const { return m_listener; }
    void SetListener(IRegistryListener* listener) { m_listener = listener; }

private:
    std::vector<CRegistryObject*> m_slots;
    std::map<u32, u32> m_nameIndex;
    std::map<const CRegistryObject*, u32> m_objectIndex;
    std::set<u32> m_freeIds;
    u32 m_count = 0;
    IRegistryListener* m_listener = nullptr;
};
