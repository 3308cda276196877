#pragma once
#include <string>

#include "core/ISerializable.h"
#include "core/Types.h"

class CStream;

// Anything that a CRegistry can number. The record is the ID alone (4 bytes,
// -1 when none); loading it does not touch any registry: the owner then
// enters the object under that ID with CRegistry::Set.
class CRegistryObject : public ISerializable {
public:
    CRegistryObject() = default;
    ~CRegistryObject() override = default;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // The name under which registries index the object.
    virtual std::string GetName() const = 0;

    i32 GetId() const { return m_id; }
    void SetId(i32 id) { m_id = id; }

private:
    i32 m_id = -1;
};
