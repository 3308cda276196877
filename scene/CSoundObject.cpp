/*
 * Implements the sound object. It creates its sound on construction and registers it with the
 * sound manager when one exists. The sound is stored after the object's own data in XML and in
 * records.
 */
#include "scene/CSoundObject.h"

#include <tinyxml.h>

#include "scene/GameObjectTypes.h"
#include "sound/CSound.h"
#include "sound/CSoundMan.h"

CSoundObject::CSoundObject(const std::string& name) : CGameObject(name), m_sound(std::make_unique<CSound>())
{
    SetType(TypeIdSoundObject, ClassMask::SoundObject);
    if (g_pSoundMan)
        g_pSoundMan->RegisterSound(m_sound.get());
}

CSoundObject::~CSoundObject()
{
    // DoDeInit runs while the sound still exists, before the sound is freed.
    DoDeInit();
    m_sound.reset();
}

const std::string& CSoundObject::GetTypeName() const
{
    return GameObjectTypeName::SoundObject;
}

bool CSoundObject::HitTest(const Vector2&)
{
    return false;
}

void CSoundObject::Update()
{
    CGameObject::Update();
}

void CSoundObject::Draw() {}

bool CSoundObject::LoadXml(TiXmlElement* element)
{
    const bool loaded = CGameObject::LoadXml(element);
    if (element)
        if (TiXmlElement* sound = element->FirstChildElement("SOUND"))
            m_sound->LoadXml(sound);
    // The result reflects only the object's own load; the sound's load is not checked.
    return loaded;
}

bool CSoundObject::Save(CStream* stream)
{
    return CGameObject::Save(stream) && m_sound->Serialize(stream);
}

bool CSoundObject::Load(CStream* stream)
{
    return CGameObject::Load(stream) && m_sound->Deserialize(stream);
}
