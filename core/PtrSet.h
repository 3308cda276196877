#pragma once
#include <iterator>
#include <list>
#include <map>

// An ordered owning set of pointers: a list in insertion order plus a map
// from each pointer to its place in the list. It holds things waiting for
// deletion at a safe point of the frame (packs or game objects); the
// destructor deletes what is left.
template <typename T>
class PtrSet {
public:
    PtrSet() = default;
    ~PtrSet() { DeleteAll(); }

    PtrSet(const PtrSet&) = delete;
    PtrSet& operator=(const PtrSet&) = delete;

    // Ignores null and pointers already present.
    bool Insert(T* pointer)
    {
        if (pointer == nullptr || m_index.count(pointer))
            return false;
        m_index[pointer] = m_items.insert(m_items.end(), pointer);
        return true;
    }
    bool Contains(const T* pointer) const { return m_index.count(const_cast<T*>(pointer)) != 0; }
    bool IsEmpty() const { return m_items.empty(); }
    void DeleteAllPacks() { DeleteAll(); }
    void DeleteAllObjects() { DeleteAll(); }

    // Deletes every pointer in set order, then empties the set. A deletion
    // that queues new pointers sees them deleted in the same call.
    void DeleteAll()
    {
        while (!m_items.empty()) {
            T* pointer = m_items.front();
            m_items.pop_front();
            m_index.erase(pointer);
            delete pointer;
        }
    }

private:
    std::list<T*> m_items;
    std::map<T*, typename std::list<T*>::iterator> m_index;
};
