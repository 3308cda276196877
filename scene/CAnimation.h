#pragma once
#include <functional>
#include <list>
#include <string>

#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CPropertySet.h"
#include "core/CRegistryObject.h"
#include "core/CStringProperty.h"
#include "core/IPropertyEventHandler.h"
#include "core/Types.h"
#include "scene/IAnimationListener.h"

class CAnimationVisitor;
class CCompositeAnimation;
class CGameObject;
class CRegistry;
class CStream;
class TiXmlElement;

// Kinds of animation. The value is stored in every animation record.
enum AnimationType : u32 {
    AnimationTypeBase = 0,
    AnimationTypeSimple = 1,
    AnimationTypeComposite = 2,
    AnimationTypeProperty = 3,
    AnimationTypeFloatProperty = 4,
    AnimationTypeVector2Property = 5,
    AnimationTypeColorProperty = 6,
    AnimationTypeRectFProperty = 7,
    AnimationTypeMove = 8,
    AnimationTypeFrameSequence = 9,
};

// Class bits of the animation kinds; an animation's mask holds its own bit
// and the bits of all its bases.
namespace AnimationClass {
constexpr u32 Base = 0x2;
constexpr u32 Simple = 0x4;
constexpr u32 Composite = 0x8;
constexpr u32 Property = 0x10;
constexpr u32 FloatProperty = 0x20;
constexpr u32 Vector2Property = 0x40;
constexpr u32 ColorProperty = 0x80;
constexpr u32 RectFProperty = 0x100;
constexpr u32 Move = 0x200;
constexpr u32 FrameSequence = 0x400;
} // namespace AnimationClass

// Type names: the XML element of each animation kind.
namespace AnimationTypeName {
extern const std::string Animation;
extern const std::string Composite;
extern const std::string FloatProperty;
extern const std::string Vector2Property;
extern const std::string ColorProperty;
extern const std::string RectFProperty;
extern const std::string Move;
extern const std::string FrameSequence;
} // namespace AnimationTypeName

// The base of every animation: a registered object with its own properties,
// a run state (playing, active) and a progress in seconds of game time.
// Subclasses apply a value whenever the progress changes. The animation
// advances only while it is active (listed by its target's attached
// animations, which tick it) and playing.
//
// Record: u32 type id, the registry ID, the property set, then playing and
// active (1 byte each), start time and progress at start (floats).
//
// Every destructor calls DoDeInit first; a subclass that adds properties
// also empties the set (m_properties.Clear()) in its destructor, since the
// set touches its properties when it is destroyed.
class CAnimation : public IPropertyEventHandler, public CRegistryObject {
public:
    CAnimation(CGameObject* target, const std::string& name);
    ~CAnimation() override;

    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    // Change callback of progress; called by Activate as well.
    virtual void OnPropertyChanged(CProperty* property);
    virtual void OnDurationChanged(CProperty* property);
    virtual void DeInit();
    virtual void OnCreated() {}
    virtual const std::string& GetTypeName() const;
    virtual void OnStart();
    virtual void OnStop();
    virtual void Activate();
    virtual void Deactivate();
    // True when both would drive the same thing, so only one may be active.
    virtual bool IsSame(CAnimation* other);
    virtual void LoadXml(TiXmlElement* element);
    virtual void Accept(CAnimationVisitor& visitor) = 0;
    virtual void CopyFrom(CAnimation* other);

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    // The serial name (not the name property).
    std::string GetName() const override { return m_serialName; }

    void Play();
    void Stop();
    void MakeActive();
    void MakeInactive();
    // Advances the progress from the game clock; run by the attached animations.
    void Tick();
    void DoDeInit();

    u32 GetTypeId() const { return m_typeId; }
    u32 GetClassMask() const { return m_classMask; }
    bool IsKindOf(u32 classBits) const { return (m_classMask & classBits) == classBits; }
    CGameObject* GetTarget() const { return m_target; }
    CCompositeAnimation* GetOwnerComposite() const { return m_ownerComposite; }
    void SetOwnerComposite(CCompositeAnimation* composite) { m_ownerComposite = composite; }
    bool IsPlaying() const { return m_playing; }
    bool IsActive() const { return m_active; }
    IAnimationListener* GetListener() const { return m_listener; }
    void SetListener(IAnimationListener* listener) { m_listener = listener; }
    float GetStartTime() const { return m_startTime; }
    float GetProgressAtStart() const { return m_progressAtStart; }

    CPropertySet& GetProperties() { return m_properties; }
    const std::string& GetAnimationName() const { return m_name.Get(); }
    void SetAnimationName(const std::string& name) { m_name.SetValue(name); }
    float GetProgress() const { return m_progress.Get(); }
    void SetProgress(float progress) { m_progress.Set(progress); }
    float GetDuration() const { return m_duration.Get(); }
    void SetDuration(float duration) { m_duration.Set(duration); }
    bool IsLooping() const { return m_loop.Get(); }
    bool GetStartPlaying() const { return m_startPlaying.Get(); }
    CFloatProperty& GetProgressProperty() { return m_progress; }
    CFloatProperty& GetDurationProperty() { return m_duration; }
    CBoolProperty& GetLoopProperty() { return m_loop; }
    CStringProperty& GetOnStartProperty() { return m_onStart; }
    CStringProperty& GetOnStopProperty() { return m_onStop; }
    CBoolProperty& GetStartPlayingProperty() { return m_startPlaying; }

protected:
    // Subclass constructors set their type id and add their class bit.
    void SetType(u32 typeId, u32 ownBit)
    {
        m_typeId = typeId;
        m_classMask |= ownBit;
    }
    // Runs on_start or on_stop with the registry ID in place of the first "{0}".
    void RunHandler(const std::string& handler);
    // Tells the author why the animation of this element found no property
    // to change at `path` on its target: none named, none of that name, or
    // one that `wrongKind` describes (" is not a material ...").
    void ReportUnresolvedProperty(const TiXmlElement* element, const std::string& path,
        const std::string& wrongKind) const;
    // The same for an animation copied (CopyFrom) from a template of
    // Animations/Animations.xml, which has no target of its own: the line
    // names the template's element. Nothing is told for another source.
    void ReportUnresolvedCopiedProperty(const CAnimation* source, const std::string& path,
        const std::string& wrongKind) const;

    u32 m_typeId = AnimationTypeBase;
    u32 m_classMask = AnimationClass::Base;
    bool m_deInitialised = false;
    CPropertySet m_properties;
    CGameObject* m_target = nullptr;
    CCompositeAnimation* m_ownerComposite = nullptr;

    CStringProperty m_name;
    CFloatProperty m_progress;
    CFloatProperty m_duration;
    CBoolProperty m_loop;
    CStringProperty m_onStart;
    CStringProperty m_onStop;
    CBoolProperty m_startPlaying;

    bool m_playing = false;
    float m_startTime = 0.0f;
    float m_progressAtStart = 0.0f;
    bool m_active = false;
    std::string m_serialName;
    IAnimationListener* m_listener = nullptr;
    // Where the animation was read from (XmlPlace) and how a line names its
    // element (XmlElementWithName); copies take them from their source.
    // Empty for an animation not read from a file.
    std::string m_xmlPlace;
    std::string m_xmlElement;

private:
    void ReportUnresolvedAt(const std::string& place, const std::string& element, const std::string& path,
        const std::string& wrongKind) const;
    void OnProgressSet(CProperty* property, float value);
    void OnDurationSet(CProperty* property, float value);
    void OnProgressChanged(CProperty* property) { OnPropertyChanged(property); }
    void OnDurationChangedCallback(CProperty* property) { OnDurationChanged(property); }
};

// A list of animations in a record: u32 count, then each registry ID. An
// animation without an ID cannot be written.
bool SaveAnimationIds(CStream* stream, const std::list<CAnimation*>& animations);
// Reads such a list back, handing each ID that names an animation of the
// registry (none without a registry) to `take` as it is read; IDs of
// nothing are passed over. False when the stream ends early or `take`
// refuses an animation.
bool LoadAnimationIds(CStream* stream, const CRegistry* registry, const std::function<bool(CAnimation*)>& take);
