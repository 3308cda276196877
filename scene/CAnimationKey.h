#pragma once
#include <memory>
#include <string>

#include "core/ISerializable.h"
#include "core/Types.h"

class TiXmlElement;

// Kinds of animation key; the value is written in front of each key record.
enum AnimationKeyType : u32 {
    AnimationKeyBase = 0,
    AnimationKeyFloat = 1,
    AnimationKeyVector2 = 2,
    AnimationKeyRectF = 3,
    AnimationKeyColor = 4,
};

// One key of a property animation: a time in seconds from the animation's
// start and, in the typed keys, a value. Record: the time (float), then the
// value bytes of the typed key.
class CAnimationKey : public ISerializable {
public:
    CAnimationKey() = default;
    ~CAnimationKey() override = default;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    virtual const std::string& GetTypeName() const;
    // "time" (default 0); typed keys also read "value".
    virtual void LoadXml(TiXmlElement* element);
    // The time always; the value when the other key is of the same kind.
    virtual void CopyFrom(const CAnimationKey* other);

    // A new key of the same kind with the same time and value.
    std::unique_ptr<CAnimationKey> Clone() const;

    u32 GetKeyType() const { return m_keyType; }
    float GetTime() const { return m_time; }
    void SetTime(float time) { m_time = time; }

protected:
    u32 m_keyType = AnimationKeyBase;
    float m_time = 0.0f;
};

// "FLOAT_KEY", "VECTOR2_KEY", "RECTF_KEY", "COLOR_KEY"; null for anything else.
std::unique_ptr<CAnimationKey> CreateAnimationKey(const std::string& tag);
// Key kinds 1 to 4; null for any other id.
std::unique_ptr<CAnimationKey> CreateAnimationKeyByTypeId(int id);
