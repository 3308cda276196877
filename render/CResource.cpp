/*
 * Reference counting for shared resources; the base Load reads nothing, and an unbalanced Release
 * panics.
 */
#include "render/CResource.h"

#include "core/Panic.h"

CResource::CResource(const std::string& id) : m_id(id) {}

bool CResource::Load(CStream* stream)
{
    return false;
}

u32 CResource::AddRef()
{
    return ++m_refCount;
}

u32 CResource::Release()
{
    if (m_refCount == 0) {
        Panic("Resource release error");
        return 0;
    }
    return --m_refCount;
}
