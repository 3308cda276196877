/*
 * Wraps Save and Load so that a failure shows a Panic box and returns false. The OnSaved or
 * OnLoaded hook runs only after success.
 */
#include "core/ISerializable.h"

#include "core/Panic.h"

bool ISerializable::Serialize(CStream* stream)
{
    if (!Save(stream)) {
        Panic("Serialization error");
        return false;
    }
    OnSaved();
    return true;
}

bool ISerializable::Deserialize(CStream* stream)
{
    if (!Load(stream)) {
        Panic("Deserialization error");
        return false;
    }
    OnLoaded();
    return true;
}
