#pragma once

class CStream;

// Everything that has a stream record. Parents write and read their
// children through Serialize and Deserialize, which tell the user about a
// failed record; a nested failure is reported once per level.
class ISerializable {
public:
    virtual ~ISerializable() = default;

    virtual bool Save(CStream* stream) = 0;
    virtual bool Load(CStream* stream) = 0;
    virtual void OnSaved() {}
    virtual void OnLoaded() {}

    bool Serialize(CStream* stream);
    bool Deserialize(CStream* stream);
};
