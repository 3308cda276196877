#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/ISerializable.h"
#include "core/Types.h"

class CAnimation;
class CAnimationVisitor;
class CCompositeAnimation;
class CGameObject;
class TiXmlElement;

// Owns animations under unique names, keyed by the CRC-32 of the name. The
// key order (as unsigned numbers) is the order of saving, clearing and
// visiting.
//
// Record: u32 count, then per animation its u32 type id and its record.
class CAnimationSet : public ISerializable {
public:
    using Map = std::map<u32, std::unique_ptr<CAnimation>>;

    CAnimationSet(CGameObject* ownerObject, CCompositeAnimation* ownerComposite);
    ~CAnimationSet() override;

    CAnimationSet(const CAnimationSet&) = delete;
    CAnimationSet& operator=(const CAnimationSet&) = delete;

    // Stores the animation under a unique name (renaming it when the name
    // is taken) and returns it; null when it is null or cannot be stored,
    // in which case it is deleted.
    CAnimation* Add(std::unique_ptr<CAnimation> animation);
    // Makes the named animation inactive and deletes it; false when absent.
    bool Remove(const std::string& name);
    CAnimation* Find(const std::string& name) const;
    // The name itself when free, else the first free name "name_i".
    std::string ValidateName(const std::string& name) const;
    void Clear();
    // Reads the animation elements of an "ANIMATIONS" element; unknown
    // element names are skipped.
    void LoadXml(TiXmlElement* element);
    void AcceptAll(CAnimationVisitor& visitor);

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    const Map& GetAnimations() const { return m_animations; }
    size_t GetCount() const { return m_animations.size(); }
    CGameObject* GetOwnerObject() const { return m_ownerObject; }
    CCompositeAnimation* GetOwnerComposite() const { return m_ownerComposite; }

private:
    CGameObject* m_ownerObject = nullptr;
    CCompositeAnimation* m_ownerComposite = nullptr;
    Map m_animations;
};
