/*
 * Writes the object's ID as one 4-byte stream value and reads it back; a failed read leaves the ID
 * unchanged.
 */
#include "core/CRegistryObject.h"

#include "core/CStream.h"

bool CRegistryObject::Save(CStream* stream)
{
    return stream != nullptr && stream->WriteValue(m_id);
}

bool CRegistryObject::Load(CStream* stream)
{
    i32 id = -1;
    if (stream == nullptr || !stream->ReadValue(id))
        return false;
    m_id = id;
    return true;
}
