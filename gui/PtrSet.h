#pragma once
#include <list>
#include <map>

// An ordered owning set of pointers: things waiting for deletion at a safe
// point of the frame. Insert refuses null and pointers already held;
// DeleteAll deletes every member in insertion order (through its virtual
// destructor) and empties the set; the destructor does the same.
template <typename T>
class PtrSet {
public:
    PtrSet() = default;
    ~PtrSet() { DeleteAll(); }

    PtrSet(const PtrSet&) = delete;
    PtrSet& operator=(const PtrSet&) = delete;

    bool Insert(T* pointer)
    {
        if (pointer == nullptr || Contains(pointer))
            return false;
        m_positions[pointer] = m_items.insert(m_items.end(), pointer);
        return true;
    }

    bool Contains(T* pointer) const { return m_positions.count(pointer) != 0; }
    bool Empty() const { return m_items.empty(); }
    size_t Size() const { return m_items.size(); }

    void DeleteAll()
    {
        // A destructor may queue more; those go in the same pass.
        while (!m_items.empty()) {
            T* pointer = m_items.front();
            m_items.pop_front();
            m_positions.erase(pointer);
            delete pointer;
        }
    }

private:
    std::list<T*> m_items;
    std::map<T*, typename std::list<T*>::iterator> m_positions;
};
