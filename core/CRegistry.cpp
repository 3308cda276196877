/*
 * Maps small numeric IDs to objects with a slot vector indexed by ID, maps from object and from
 * name hash to ID, and a set of freed IDs. Add takes the lowest freed ID or appends a slot; Set
 * restores an ID the object already carries; Delete frees the slot and trims trailing empty slots.
 * Each of these writes the object's ID field where needed and informs the listener last.
 */
#include "core/CRegistry.h"

#include "core/CRegistryObject.h"
#include "core/IRegistryListener.h"
#include "core/Panic.h"
#include "core/Utils.h"

u32 CRegistry::Add(CRegistryObject* object)
{
    if (object == nullptr || m_objectIndex.count(object) != 0)
        return NoId;

    u32 id = 0;
    if (!m_freeIds.empty()) {
        // std::set is ordered, so begin() is the lowest freed ID.
        id = *m_freeIds.begin();
        if (m_slots[id] != nullptr)
            Panic("Registry::Add free ID error");
        m_freeIds.erase(m_freeIds.begin());
        m_slots[id] = object;
    } else {
        id = static_cast<u32>(m_slots.size());
        m_slots.push_back(object);
    }

    m_objectIndex[object] = id;
    // A later object whose name has the same hash replaces the earlier entry in the name index.
    m_nameIndex[NameHash(object->GetName())] = id;
    ++m_count;
    object->SetId(static_cast<i32>(id));
    if (m_listener != nullptr)
        m_listener->OnAdd(this, object);
    return id;
}

bool CRegistry::Set(CRegistryObject* object)
{
    if (object == nullptr || m_objectIndex.count(object) != 0 || object->GetId() == -1)
        return false;
    const u32 id = static_cast<u32>(object->GetId());
    if (id >= IdLimit)
        return false;
    // Slots between the old end and id are filled with null but not entered as free IDs, so Add
    // never hands them out; only Set fills them.
    if (id >= m_slots.size())
        m_slots.resize(static_cast<size_t>(id) + 1, nullptr);
    if (m_slots[id] != nullptr) {
        Panic("CRegistry::Set(): objects have some ID");
        return false;
    }

    m_slots[id] = object;
    m_objectIndex[object] = id;
    m_nameIndex[NameHash(object->GetName())] = id;
    // The ID may have been freed earlier; removing it keeps Add from handing it out a second time.
    m_freeIds.erase(id);
    ++m_count;
    if (m_listener != nullptr)
        m_listener->OnAdd(this, object);
    return true;
}

bool CRegistry::Delete(CRegistryObject* object)
{
    const auto found = m_objectIndex.find(object);
    if (object == nullptr || found == m_objectIndex.end())
        return false;

    // The registry's own record of the ID counts, not the object's field,
    // which a loaded record may have overwritten.
    const u32 id = found->second;
    m_objectIndex.erase(found);
    m_nameIndex.erase(NameHash(object->GetName()));

    if (id >= m_slots.size()) {
        Panic("CRegistry::Delete() invalid index");
        return false;
    }

    m_slots[id] = nullptr;
    m_freeIds.insert(id);
    // Trailing empty slots are trimmed and their IDs leave the free set, so the slot count stays
    // the next fresh ID. Example: slots [A, B, C]; deleting B frees 1; deleting C then trims both,
    // leaving [A] and no free IDs.
    while (!m_slots.empty() && m_slots.back() == nullptr) {
        m_freeIds.erase(static_cast<u32>(m_slots.size() - 1));
        m_slots.pop_back();
    }

    if (m_count == 0) {
        Panic("CRegistry::Delete() count==0");
        return false;
    }
    --m_count;
    // The listener hears of the removal only after the ID has been reset to -1.
    object->SetId(-1);
    if (m_listener != nullptr)
        m_listener->OnRemove(this, object);
    return true;
}

void CRegistry::Clear()
{
    std::vector<CRegistryObject*> objects;
    for (CRegistryObject* object : m_slots) {
        if (object == nullptr)
            continue;
        object->SetId(-1);
        // Objects are gathered only when a listener will receive them, which happens in OnClear
        // after all state is emptied.
        if (m_listener != nullptr)
            objects.push_back(object);
    }
    m_slots.clear();
    m_nameIndex.clear();
    m_objectIndex.clear();
    m_freeIds.clear();
    m_count = 0;
    if (m_listener != nullptr)
        m_listener->OnClear(this, objects);
}

CRegistryObject* CRegistry::Get(u32 id) const
{
    // NoId, or any ID past the last slot, gives null.
    return id < m_slots.size() ? m_slots[id] : nullptr;
}

u32 CRegistry::FindIdByName(const std::string& name) const
{
    // An empty name is never looked up and always gives NoId.
    if (name.empty())
        return NoId;
    const auto it = m_nameIndex.find(NameHash(name));
    return it != m_nameIndex.end() ? it->second : NoId;
}

CRegistryObject* CRegistry::GetByName(const std::string& name) const
{
    return Get(FindIdByName(name));
}

u32 CRegistry::FindIdByObject(const CRegistryObject* object) const
{
    const auto it = m_objectIndex.find(object);
    return it != m_objectIndex.end() ? it->second : NoId;
}

bool CRegistry::Contains(const CRegistryObject* object) const
{
    return m_objectIndex.count(object) != 0;
}
