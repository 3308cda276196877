#pragma once
#include <string>

#include "core/IPropertyEventHandler.h"
#include "core/ISerializable.h"
#include "core/Types.h"

class TiXmlElement;

// A named, typed value of an object. It reads itself from an XML attribute,
// writes itself to one when it differs from its default, has a stream record,
// and tells its owner when Set changes it. Loading (XML or stream), CopyFrom,
// Clear and Reset change the value silently.
class CProperty : public ISerializable {
public:
    using ChangedCallback = void (IPropertyEventHandler::*)(CProperty* property);

    // Type codes of the typed property classes.
    enum TypeCode : u32 {
        TypeBase = 0,
        TypeBool = 1,
        TypeInt = 2,
        TypeFloat = 3,
        TypeString = 4,
        TypeWString = 5,
        TypeVector2 = 6,
        TypeRectF = 7,
        TypeColor = 8,
        TypeMaterial = 9,
        TypeComposite = 10,
    };
    // Bits of the type flag word. Bit 0 is always set; each typed class adds
    // 1 << its type code; composites (and so material properties) carry 0x400.
    static constexpr u32 FlagProperty = 0x1;
    static constexpr u32 FlagMaterial = 0x200;
    static constexpr u32 FlagComposite = 0x400;

    CProperty(const std::string& name, IPropertyEventHandler* owner, ChangedCallback changed);
    CProperty(const CProperty& other);
    CProperty& operator=(const CProperty& other);
    ~CProperty() override;

    // Takes the value of another property of the same type (no callbacks).
    virtual void CopyFrom(const CProperty* source);
    // Reads the value from the attribute named by the qualified name.
    virtual void LoadXml(TiXmlElement* element);
    // Writes that attribute, unless the value is the default.
    virtual void SaveXml(TiXmlElement* element);
    // The value differs from the default.
    virtual bool IsModified() const = 0;
    // The value becomes zero or empty.
    virtual void Clear() = 0;
    // The value becomes the default.
    virtual void Reset() = 0;

    // Stores the parent and recomputes the qualified name.
    void SetParent(CProperty* parent);
    // The own name preceded by the names of all parents, outermost first.
    std::string GetFullName(char separator) const;

    const std::string& GetName() const { return m_name; }
    u32 GetTypeCode() const { return m_typeCode; }
    u32 GetTypeFlags() const { return m_typeFlags; }
    bool HasFlags(u32 flags) const { return (m_typeFlags & flags) == flags; }
    CProperty* GetParent() const { return m_parent; }
    const std::string& GetQualifiedName() const { return m_qualifiedName; }
    IPropertyEventHandler* GetOwner() const { return m_owner; }
    ChangedCallback GetChangedCallback() const { return m_changed; }
    // Replaces the changed callback (a subclass of the owner takes over how
    // a property of its base reacts; null removes the reaction).
    void SetChangedCallback(ChangedCallback changed) { m_changed = changed; }

protected:
    // Sets the type code and adds its flag bit.
    void SetTypeCode(u32 code);
    // Calls the changed callback on the owner when both are there.
    void CallChanged();

    std::string m_name;
    u32 m_typeCode = TypeBase;
    u32 m_typeFlags = FlagProperty;
    CProperty* m_parent = nullptr;
    std::string m_qualifiedName;
    IPropertyEventHandler* m_owner = nullptr;
    ChangedCallback m_changed = nullptr;
};
