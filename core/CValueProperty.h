#pragma once
#include <functional>
#include <string>

#include "core/CProperty.h"
#include "core/Math.h"
#include "core/Types.h"

// Whether a property value differs from another. Floats compare as the
// processor does (a value that is not a number always differs); compound
// values differ when any component does.
inline bool PropertyValueDiffers(bool a, bool b)
{
    return a != b;
}
inline bool PropertyValueDiffers(i32 a, i32 b)
{
    return a != b;
}
inline bool PropertyValueDiffers(float a, float b)
{
    return a != b;
}
inline bool PropertyValueDiffers(const std::string& a, const std::string& b)
{
    return a != b;
}
inline bool PropertyValueDiffers(const WString& a, const WString& b)
{
    return a != b;
}
inline bool PropertyValueDiffers(const Vector2& a, const Vector2& b)
{
    return a.x != b.x || a.y != b.y;
}
inline bool PropertyValueDiffers(const RectF& a, const RectF& b)
{
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}
inline bool PropertyValueDiffers(const Color& a, const Color& b)
{
    return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
}

// The shared part of the value properties (codes 1 to 8): the value, the
// default and the owner's setter. T is the stored type, Param the way the
// value is passed (by value for bool, int and float, else by reference).
template <typename T, typename Param, u32 Code>
class CValueProperty : public CProperty {
public:
    using ValueType = T;
    using Setter = void (IPropertyEventHandler::*)(CProperty* property, Param value);

    CValueProperty(const std::string& name, Param value, Param defaultValue, IPropertyEventHandler* owner,
        ChangedCallback changed, Setter setter)
        : CProperty(name, owner, changed),
          m_value(value),
          m_default(defaultValue),
          m_setter(setter)
    {
        SetTypeCode(Code);
    }

    // With a setter, the owner's setter decides what is stored; without one
    // the value is stored. Then the changed callback runs. Both happen on
    // every call, also when the value does not change.
    void Set(Param value)
    {
        if (m_setter != nullptr && m_owner != nullptr)
            std::invoke(m_setter, m_owner, this, value);
        else
            m_value = value;
        CallChanged();
    }

    // Stores a value without any callback; for owners' setters and loaders.
    void SetValue(Param value) { m_value = value; }

    Param Get() const { return m_value; }
    Param GetDefault() const { return m_default; }
    Setter GetSetter() const { return m_setter; }
    // Attaches the owner's setter after construction (a subclass of the
    // owner takes over a property that its base declared).
    void SetSetter(Setter setter) { m_setter = setter; }

    void CopyFrom(const CProperty* source) override
    {
        if (source != nullptr && source != this && source->GetTypeCode() == Code)
            m_value = static_cast<const CValueProperty*>(source)->m_value;
    }
    bool IsModified() const override { return PropertyValueDiffers(m_value, m_default); }
    void Clear() override { m_value = T{}; }
    void Reset() override { m_value = m_default; }

protected:
    T m_value;
    T m_default;
    Setter m_setter = nullptr;
};
