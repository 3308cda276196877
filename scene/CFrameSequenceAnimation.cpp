/*
 * Plays a list of textures as frames spread over the duration on a material property of the
 * target, through a smooth material that can cross-fade a frame into a neighbour. Frames come from
 * XML, a copied animation, a saved record or AddFrame, and every non-null frame holds one
 * reference that ClearFrames gives back. The material property is looked up by path again after a
 * path change, XML, a copy or OnLoaded, and ApplyFrame writes textures and blend into it. Activate
 * swaps a plain material for a smooth copy so that ApplyFrame has one to write to.
 */
#include "scene/CFrameSequenceAnimation.h"

#include <tinyxml.h>

#include "core/CMaterialProperty.h"
#include "core/CStream.h"
#include "core/CXmlAttributeWatch.h"
#include "core/CXmlPlaceScope.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "render/CSmoothMaterial.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
#include "scene/CGameObject.h"

namespace {
// The texture of the ID with one reference for the caller; null for "" or
// an ID the texture manager cannot give.
CTexture* AcquireFrameTexture(const std::string& id)
{
    return g_pTextureMan != nullptr && !id.empty() ? g_pTextureMan->AcquireTexture(id) : nullptr;
}
} // namespace

// A change of the path resolves the material again through OnPropertyPathChanged, and each value
// given to smooth_factor is clamped by OnSmoothFactorSet.
CFrameSequenceAnimation::CFrameSequenceAnimation(CGameObject* target, const std::string& name)
    : CSimpleAnimation(target, name),
      m_property("property", "", "", this,
          static_cast<CProperty::ChangedCallback>(&CFrameSequenceAnimation::OnPropertyPathChanged)),
      m_smooth("smooth", false, false),
      m_smoothFactor("smooth_factor", 0.0f, 0.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(&CFrameSequenceAnimation::OnSmoothFactorSet)),
      m_alphaBlend("alpha_blend", true, true)
{
    SetType(AnimationTypeFrameSequence, AnimationClass::FrameSequence);
    m_properties.AddProperty(&m_property);
    m_properties.AddProperty(&m_smooth);
    m_properties.AddProperty(&m_smoothFactor);
    m_properties.AddProperty(&m_alphaBlend);
}

CFrameSequenceAnimation::~CFrameSequenceAnimation()
{
    // De-initialises while frames and material are still there, and only then gives back the
    // frames' references.
    DoDeInit();
    ClearFrames();
    m_properties.Clear();
}

const std::string& CFrameSequenceAnimation::GetTypeName() const
{
    return AnimationTypeName::FrameSequence;
}

void CFrameSequenceAnimation::ClearFrames()
{
    // The list is emptied before any Release, so m_frames never holds a texture that has already
    // been given back.
    std::vector<CTexture*> frames;
    frames.swap(m_frames);
    for (CTexture* frame : frames)
        if (frame != nullptr)
            frame->Release();
}

void CFrameSequenceAnimation::AppendFrame(CTexture* texture)
{
    // Null stays in the list as an empty frame with no reference; any other texture gains the
    // reference that ClearFrames later gives back.
    if (texture != nullptr)
        texture->AddRef();
    m_frames.push_back(texture);
}

void CFrameSequenceAnimation::AddFrame(CTexture* texture)
{
    if (texture == nullptr)
        return;
    AppendFrame(texture);
    ApplyFrame();
}

void CFrameSequenceAnimation::OnSmoothFactorSet(CProperty* /*property*/, float value)
{
    // Stored clamped: 1.7 keeps 1 and -0.2 keeps 0.
    m_smoothFactor.SetValue(Clamp(value, 0.0f, 1.0f));
}

void CFrameSequenceAnimation::OnPropertyChanged(CProperty* /*property*/)
{
    ApplyFrame();
}

void CFrameSequenceAnimation::OnDurationChanged(CProperty* /*property*/)
{
    ApplyFrame();
}

void CFrameSequenceAnimation::ResolveMaterialProperty()
{
    if (m_target == nullptr)
        return;
    CProperty* found = m_target->GetProperties().FindPropertyByPath(m_property.Get());
    // Only a property flagged as a material is taken; a path to another kind of property, or to
    // nothing, leaves null.
    m_materialProperty = found != nullptr && found->HasFlags(CProperty::FlagMaterial)
        ? static_cast<CMaterialProperty*>(found)
        : nullptr;
}

void CFrameSequenceAnimation::OnPropertyPathChanged(CProperty* property)
{
    // Only the path property's own change counts, and without a material to draw on the animation
    // stops being active.
    if (property != &m_property)
        return;
    ResolveMaterialProperty();
    if (m_materialProperty == nullptr)
        Deactivate();
}

u32 CFrameSequenceAnimation::GetFrameIndex() const
{
    const float duration = GetDuration();
    const size_t count = m_frames.size();
    if (!(duration > 0.0f) || count == 0)
        return 0;
    // Example: 4 frames, duration 2 and progress 1.3 give 2.6, so frame 2; a progress equal to the
    // duration gives 4, clamped to the last frame, 3.
    const double position = static_cast<double>(count) * GetProgress() / duration;
    return static_cast<u32>(ClampInt(TruncToInt(position), 0, static_cast<int>(count) - 1));
}

float CFrameSequenceAnimation::GetFramePosition() const
{
    const float duration = GetDuration();
    if (!(duration > 0.0f) || m_frames.empty())
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_frames.size()) * GetProgress() / duration);
}

CSmoothMaterial* CFrameSequenceAnimation::GetSmoothMaterial() const
{
    CMaterial* material = m_materialProperty != nullptr ? m_materialProperty->GetMaterial() : nullptr;
    return material != nullptr && material->GetTypeId() == CSmoothMaterial::TypeId
        ? static_cast<CSmoothMaterial*>(material)
        : nullptr;
}

void CFrameSequenceAnimation::ApplyFrame()
{
    CSmoothMaterial* material = m_target != nullptr ? GetSmoothMaterial() : nullptr;
    if (material == nullptr)
        return;
    material->SetAlphaBlend(m_alphaBlend.Get());
    if (m_frames.empty()) {
        material->SetTexture(nullptr);
        material->SetAltTexture(nullptr);
        material->SetSmoothFactor(0.0f);
        return;
    }
    const int count = static_cast<int>(m_frames.size());
    const int index = static_cast<int>(GetFrameIndex());
    // The fraction into the current frame, kept in 0 to 1, so a position past the last frame
    // counts as its end.
    const float position = Clamp(GetFramePosition() - static_cast<float>(index), 0.0f, 1.0f);
    int main = index;
    int alt = index;
    float blend = 0.0f;
    const float half = m_smoothFactor.Get() * 0.5f;
    // Frames cross-fade only within half the smooth factor of either edge of a frame; elsewhere
    // the current frame shows alone with blend 0.
    if (m_smooth.Get() && half > 0.0f) {
        if (position < half) {
            main = index - 1;
            if (main < 0)
                main = IsLooping() ? count - 1 : 0;
            // With smooth factor 0.4, half is 0.2, so position 0.1 gives 0.1 * 0.5 / 0.2 + 0.5 =
            // 0.75, with the previous frame as main; position 0 gives 0.5.
            blend = position * 0.5f / half + 0.5f;
        } else if (position > 1.0f - half) {
            alt = index + 1;
            if (alt >= count)
                alt = IsLooping() ? 0 : count - 1;
            // Position 0.9 with half 0.2 gives (0.9 - 1 + 0.2) * 0.5 / 0.2 = 0.25 toward the next
            // frame, and position 1 gives 0.5, matching the next frame's start at 0.5.
            blend = (position - 1.0f + half) * 0.5f / half;
        }
    }
    material->SetTexture(m_frames[static_cast<size_t>(main)]);
    material->SetAltTexture(m_frames[static_cast<size_t>(alt)]);
    material->GetSmoothFactorProperty().Set(blend);
}

void CFrameSequenceAnimation::Activate()
{
    // Acts only when becoming active with a resolved property; a material that is already smooth
    // is kept.
    if (!m_active && m_materialProperty != nullptr) {
        CMaterial* current = m_materialProperty->GetMaterial();
        if (current == nullptr || current->GetTypeId() != CSmoothMaterial::TypeId) {
            // The new material takes the current one's base material settings and is handed to the
            // property.
            auto* smooth = new CSmoothMaterial();
            smooth->CMaterial::CopyFrom(current);
            m_materialProperty->Set(smooth);
        }
    }
    CAnimation::Activate();
}

bool CFrameSequenceAnimation::IsSame(CAnimation* other)
{
    return other != nullptr && (other->GetClassMask() & AnimationClass::FrameSequence) != 0 && CAnimation::IsSame(other)
        && static_cast<CFrameSequenceAnimation*>(other)->m_materialProperty == m_materialProperty;
}

void CFrameSequenceAnimation::LoadXml(TiXmlElement* element)
{
    CAnimation::LoadXml(element);
    // Frames are cleared after the base fields are read, and every child element of FRAMES is one
    // frame, whatever its tag.
    ClearFrames();
    TiXmlElement* frames = element != nullptr ? element->FirstChildElement("FRAMES") : nullptr;
    for (TiXmlElement* frame = frames != nullptr ? frames->FirstChildElement() : nullptr; frame != nullptr;
         frame = frame->NextSiblingElement()) {
        const char* id = frame->Attribute("texture");
        // A texture that cannot be had leaves an empty frame in its place,
        // so the timing of the others stays as written. A frame without
        // one most likely has it misspelt (textur="lantern_1"); beside
        // it, nothing reads another attribute of a frame.
        if (id == nullptr) {
            const std::string has = XmlAttributesText(frame);
            ReportMistake(XmlPlace(frame),
                "<" + frame->ValueStr() + "> of " + XmlElementWithName(element) + " without texture"
                    + (has.empty() ? "" : ", only " + has),
                "an empty frame, drawn without a texture");
        } else {
            CXmlAttributeWatch::ReadAndReportUnread(frame, [&] { CXmlAttributeWatch::Note(frame, "texture"); });
        }
        // A texture that is not listed is told at the frame's own line.
        const CXmlPlaceScope place(frame);
        // Each frame takes a slot even when its texture is missing, holding the reference
        // AcquireFrameTexture gave or null.
        m_frames.push_back(AcquireFrameTexture(id != nullptr ? id : ""));
    }
    ResolveMaterialProperty();
    // Without its material the frames show nowhere.
    if (m_target != nullptr && m_materialProperty == nullptr) {
        ReportUnresolvedProperty(element, m_property.Get(), " is not a material (such as default)");
    }
}

void CFrameSequenceAnimation::CopyFrom(CAnimation* other)
{
    CAnimation::CopyFrom(other);
    // Copying from itself would release the frames before they are copied; a source that is not a
    // frame sequence passes only the base fields.
    if (other == nullptr || other == this || (other->GetClassMask() & AnimationClass::FrameSequence) == 0)
        return;
    ClearFrames();
    // Each copied frame takes a reference of its own, so both animations share the textures.
    for (CTexture* frame : static_cast<CFrameSequenceAnimation*>(other)->m_frames)
        AppendFrame(frame);
    ResolveMaterialProperty();
    // A template of Animations.xml meets its object only now.
    if (m_target != nullptr && m_materialProperty == nullptr)
        ReportUnresolvedCopiedProperty(other, m_property.Get(), " is not a material (such as default)");
}

bool CFrameSequenceAnimation::Save(CStream* stream)
{
    if (!CAnimation::Save(stream) || !stream->WriteValue(static_cast<u32>(m_frames.size())))
        return false;
    for (CTexture* frame : m_frames)
        if (!stream->WriteString(frame != nullptr ? frame->GetID() : std::string()))
            return false;
    return true;
}

bool CFrameSequenceAnimation::Load(CStream* stream)
{
    ClearFrames();
    // The material property stays null until OnLoaded resolves it again.
    m_materialProperty = nullptr;
    u32 count = 0;
    if (!CAnimation::Load(stream) || !stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        std::string id;
        if (!stream->ReadString(id))
            return false;
        CTexture* texture = AcquireFrameTexture(id);
        // Unlike LoadXml, an ID the texture manager cannot give fails the record, and the frames
        // read before it stay in the list.
        if (texture == nullptr && !id.empty())
            return false;
        m_frames.push_back(texture);
    }
    return true;
}

void CFrameSequenceAnimation::OnLoaded()
{
    // Resolves the path against the loaded target, then shows the frame for the loaded progress.
    ResolveMaterialProperty();
    ApplyFrame();
}
