/*
 * Base of every animation. Its named properties are what XML loading, copying and serialization go
 * through, and playback is driven by game time. Play records the start time and progress and runs
 * the on_start handler. Each Tick then derives progress from elapsed time, wrapping when looping
 * and otherwise stopping at the duration, which runs on_stop. The property setters keep progress
 * within zero to duration. Deinitialisation happens once, through DoDeInit or the destructor, and
 * removes the animation from its target's attached list.
 */
#include "scene/CAnimation.h"

#include <cmath>
#include <tinyxml.h>

#include "core/CRegistry.h"
#include "core/CStream.h"
#include "core/CTimeMan.h"
#include "core/CXmlAttributeWatch.h"
#include "core/Panic.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "scene/CAttachedAnimations.h"
#include "scene/CGameObject.h"
#include "scene/ScriptHandler.h"

namespace AnimationTypeName {
// These names are returned by GetTypeName, and the factory compares XML element names against
// them.
const std::string Animation = "ANIMATION";
const std::string Composite = "COMPOSITE";
const std::string FloatProperty = "FLOAT_PROPERTY";
const std::string Vector2Property = "VECTOR2_PROPERTY";
const std::string ColorProperty = "COLOR_PROPERTY";
const std::string RectFProperty = "RECTF_PROPERTY";
const std::string Move = "MOVE";
const std::string FrameSequence = "FRAMESEQUENCE";
} // namespace AnimationTypeName

namespace {
// Every animation constructed gets the next serial number as its name in
// the registry.
u32 g_animationSerial = 0;

// Game time as a float, or 0 when no time manager exists; an animation started then records start
// time 0.
float GameTimeNow()
{
    return g_pTimeMan != nullptr ? static_cast<float>(g_pTimeMan->GetGameTime()) : 0.0f;
}
} // namespace

CAnimation::CAnimation(CGameObject* target, const std::string& name)
    : m_target(target),
      m_name("name", name, ""),
      m_progress("progress", 0.0f, 0.0f, this, static_cast<CProperty::ChangedCallback>(&CAnimation::OnProgressChanged),
          static_cast<CFloatProperty::Setter>(&CAnimation::OnProgressSet)),
      m_duration("duration", 0.0f, 0.0f, this,
          static_cast<CProperty::ChangedCallback>(&CAnimation::OnDurationChangedCallback),
          static_cast<CFloatProperty::Setter>(&CAnimation::OnDurationSet)),
      m_loop("loop", false, false),
      m_onStart("on_start", "", ""),
      m_onStop("on_stop", "", ""),
      m_startPlaying("start_playing", false, false)
{
    // The set holds pointers to these member properties, so it is filled only in the body, after
    // all of them have been constructed.
    m_properties.AddProperty(&m_name);
    m_properties.AddProperty(&m_progress);
    m_properties.AddProperty(&m_duration);
    m_properties.AddProperty(&m_loop);
    m_properties.AddProperty(&m_onStart);
    m_properties.AddProperty(&m_onStop);
    m_properties.AddProperty(&m_startPlaying);
    // Names are in hexadecimal: the first animation gets "0" and the eleventh gets "a".
    m_serialName = Format("%x", g_animationSerial++);
}

CAnimation::~CAnimation()
{
    // By this point the derived parts are already destroyed, so DoDeInit here reaches only
    // CAnimation's own DeInit, and only if it has not run before.
    DoDeInit();
    // The property set touches its properties when it goes; it lets go of
    // them here, while they still exist.
    m_properties.Clear();
}

void CAnimation::OnPropertyChanged(CProperty* /*property*/) {}

void CAnimation::OnDurationChanged(CProperty* /*property*/) {}

void CAnimation::DeInit()
{
    // Calling DeInit after DoDeInit has completed panics; DoDeInit is the entry point that checks
    // the flag first.
    if (m_deInitialised)
        Panic("DoDeInit() call error");
    // The listener hears of it first, while the animation is still on its target's list.
    if (m_listener != nullptr)
        m_listener->OnAnimationDeInit(this);
    // An unregistered animation has no listener to take it off its target's
    // active list; it must not stay there once it is gone.
    if (m_target != nullptr)
        m_target->GetAttachedAnimations().Remove(this);
}

const std::string& CAnimation::GetTypeName() const
{
    return AnimationTypeName::Animation;
}

void CAnimation::RunHandler(const std::string& handler)
{
    // An empty handler runs nothing; otherwise the text is formatted with this animation's id
    // before it runs.
    if (!handler.empty())
        RunHandlerText(FormatHandlerText(handler, GetId()));
}

void CAnimation::ReportUnresolvedProperty(const TiXmlElement* element, const std::string& path,
    const std::string& wrongKind) const
{
    ReportUnresolvedAt(XmlPlace(element), XmlElementWithName(element), path, wrongKind);
}

void CAnimation::ReportUnresolvedCopiedProperty(const CAnimation* source, const std::string& path,
    const std::string& wrongKind) const
{
    // A template has no target; an animation copied from one that has (a
    // clone of an object) was told of when it was read.
    if (source == nullptr || source->m_target != nullptr || source->m_xmlPlace.empty())
        return;
    ReportUnresolvedAt(source->m_xmlPlace, source->m_xmlElement, path, wrongKind);
}

void CAnimation::ReportUnresolvedAt(const std::string& place, const std::string& element, const std::string& path,
    const std::string& wrongKind) const
{
    // There are three cases: no path; a path the target lacks, or no target at all, which quotes
    // an empty object name; or a property of the wrong kind, whose description wrongKind is
    // appended right after the element. For example, path "alpha" on an object "door" without it
    // reports that it names no property of "door".
    const std::string what = "property \"" + path + "\" of " + element;
    if (path.empty())
        ReportMistake(place, element + " without property", "nothing animated");
    else if (m_target == nullptr || m_target->GetProperties().FindPropertyByPath(path) == nullptr)
        ReportMistake(place,
            what + " names no property of \"" + (m_target != nullptr ? m_target->GetObjectName() : "") + "\"",
            "nothing animated");
    else
        ReportMistake(place, what + wrongKind, "nothing animated");
}

void CAnimation::OnStart()
{
    // Recording time and progress at start lets Tick continue from the current progress. Started
    // at progress 1 at game time 10, the progress is 1.5 at time 10.5.
    m_startTime = GameTimeNow();
    m_progressAtStart = m_progress.Get();
    RunHandler(m_onStart.Get());
}

void CAnimation::OnStop()
{
    RunHandler(m_onStop.Get());
}

void CAnimation::Activate()
{
    m_active = true;
    // Activation signals a progress change, so an override can apply the current progress to the
    // target at once.
    OnPropertyChanged(&m_progress);
}

void CAnimation::Deactivate()
{
    m_active = false;
}

bool CAnimation::IsSame(CAnimation* other)
{
    // Any two animations on one target count as the same, even of different kinds, and so do two
    // with no target. A null other matches only through the first test, which it fails.
    return other == this || (other != nullptr && other->m_target == m_target);
}

void CAnimation::LoadXml(TiXmlElement* element)
{
    // An attribute that no property reads is a mistake of the author's.
    CXmlAttributeWatch::ReadAndReportUnread(element, [&] { m_properties.LoadXml(element); });
    // The place and element text are kept so unresolved properties can be reported later,
    // including through copies made from a template.
    m_xmlPlace = element != nullptr ? XmlPlace(element) : std::string();
    m_xmlElement = element != nullptr ? XmlElementWithName(element) : std::string();
}

void CAnimation::CopyFrom(CAnimation* other)
{
    if (other == nullptr || other == this)
        return;
    // Copies property values by name, then the start time, start progress and XML origin. Playing
    // and active state, target and serial name stay as they were.
    for (CProperty* property : other->m_properties.GetProperties())
        m_properties.CopyPropertyValue(property->GetName(), property);
    m_startTime = other->m_startTime;
    m_progressAtStart = other->m_progressAtStart;
    m_xmlPlace = other->m_xmlPlace;
    m_xmlElement = other->m_xmlElement;
}

bool CAnimation::Save(CStream* stream)
{
    // The layout is type id, registry data, properties, playing byte, active byte, start time and
    // start progress; Load reads the same sequence in the same order.
    if (stream == nullptr || !stream->WriteValue(m_typeId) || !CRegistryObject::Save(stream)
        || !m_properties.Serialize(stream))
        return false;
    const u8 playing = m_playing ? 1 : 0;
    const u8 active = m_active ? 1 : 0;
    return stream->WriteValue(playing) && stream->WriteValue(active) && stream->WriteValue(m_startTime)
        && stream->WriteValue(m_progressAtStart);
}

bool CAnimation::Load(CStream* stream)
{
    u32 typeId = 0;
    // A stream written by another kind is rejected before anything is read into this object.
    if (stream == nullptr || !stream->ReadValue(typeId) || typeId != m_typeId)
        return false;
    if (!CRegistryObject::Load(stream) || !m_properties.Deserialize(stream))
        return false;
    u8 playing = 0;
    u8 active = 0;
    // Reading stops at the first failed read. Fields read before the failure keep their new
    // values, for example m_playing when the active byte is missing. Any non-zero byte reads as
    // true.
    if (!stream->ReadValue(playing))
        return false;
    m_playing = playing != 0;
    if (!stream->ReadValue(active))
        return false;
    m_active = active != 0;
    return stream->ReadValue(m_startTime) && stream->ReadValue(m_progressAtStart);
}

void CAnimation::Play()
{
    // OnStart runs before m_playing becomes true, so the start handler sees the animation not yet
    // playing; Stop likewise runs on_stop while still playing.
    if (m_playing)
        return;
    OnStart();
    m_playing = true;
}

void CAnimation::Stop()
{
    if (!m_playing)
        return;
    OnStop();
    m_playing = false;
}

void CAnimation::MakeActive()
{
    // Without a target the call does nothing.
    if (m_target != nullptr)
        m_target->GetAttachedAnimations().SetActive(this, true);
}

void CAnimation::MakeInactive()
{
    if (m_target != nullptr)
        m_target->GetAttachedAnimations().SetActive(this, false);
}

void CAnimation::Tick()
{
    if (!m_playing)
        return;
    const float now = GameTimeNow();
    const float duration = m_duration.Get();
    // A zero or negative duration sets progress to 0 and stops at once, which runs the on_stop
    // handler.
    if (duration <= 0.0f) {
        m_progress.Set(0.0f);
        Stop();
        return;
    }
    const float elapsed = now - m_startTime;
    if (m_loop.Get()) {
        // A looping animation never stops by itself. With duration 2, started at progress 0.5,
        // after 3.7 seconds it gives fmod(4.2, 2) = 0.2.
        m_progress.Set(std::fmod(elapsed + m_progressAtStart, duration));
        return;
    }
    // The progress setter clamps this to the duration. With duration 2 and start progress 0.5, at
    // 1.5 seconds elapsed the progress is 2 and the animation stops.
    m_progress.Set(elapsed + m_progressAtStart);
    if (m_progressAtStart + elapsed >= duration)
        Stop();
}

void CAnimation::DoDeInit()
{
    if (m_deInitialised)
        return;
    // Runs DeInit at most once per object; the flag is set only after it returns.
    DeInit();
    m_deInitialised = true;
}

void CAnimation::OnProgressSet(CProperty* /*property*/, float value)
{
    // Every progress set lands in zero to duration: with duration 3, setting 5 stores 3 and
    // setting -1 stores 0.
    m_progress.SetValue(Clamp(value, 0.0f, m_duration.Get()));
}

void CAnimation::OnDurationSet(CProperty* /*property*/, float value)
{
    // The duration is stored first so the progress setter clamps to the new value. Shortening from
    // 3 to 1 at progress 2 leaves progress 1.
    m_duration.SetValue(value);
    m_progress.Set(Clamp(m_progress.Get(), 0.0f, value));
}

bool SaveAnimationIds(CStream* stream, const std::list<CAnimation*>& animations)
{
    const u32 count = static_cast<u32>(animations.size());
    if (stream == nullptr || !stream->WriteValue(count))
        return false;
    for (CAnimation* animation : animations) {
        // An animation without an id (-1) fails the save, after the count has already been
        // written.
        if (animation->GetId() == -1 || !stream->WriteValue(animation->GetId()))
            return false;
    }
    return true;
}

bool LoadAnimationIds(CStream* stream, const CRegistry* registry, const std::function<bool(CAnimation*)>& take)
{
    u32 count = 0;
    if (stream == nullptr || !stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 id = 0;
        if (!stream->ReadValue(id))
            return false;
        // Ids that resolve to nothing or to a non-animation, or all of them when the registry is
        // null, are skipped but still consumed, so the stream stays aligned. A false from take
        // aborts the load.
        auto* animation = registry != nullptr ? dynamic_cast<CAnimation*>(registry->Get(id)) : nullptr;
        if (animation != nullptr && !take(animation))
            return false;
    }
    return true;
}
