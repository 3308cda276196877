#pragma once
#include <memory>

#include "scene/CGameObject.h"

class CSound;

// Places a sound in a scene or GUI tree. The object owns one sound, which
// has its own sound ID from the start; it is neither drawn nor hit.
//
// Record: the game object's record, then the sound's own record.
class CSoundObject : public CGameObject {
public:
    explicit CSoundObject(const std::string& name);
    ~CSoundObject() override;

    const std::string& GetTypeName() const override;
    bool HitTest(const Vector2& point) override;
    void Update() override;
    void Draw() override;
    // Loads the object, then the sound from the element's "SOUND" child.
    bool LoadXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    CSound* GetSound() const { return m_sound.get(); }

private:
    std::unique_ptr<CSound> m_sound;
};
