#pragma once
#include <string>
#include <vector>

#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CStringProperty.h"
#include "scene/CSimpleAnimation.h"

class CMaterialProperty;
class CSmoothMaterial;
class CTexture;

// Shows a sequence of textures, the frames, spread evenly over the duration
// on a material property of the target (`property`, a path such as
// "default"). With `smooth` it cross-fades neighbouring frames through a
// smooth material; a plain material is replaced by a smooth copy when the
// animation is first activated. The animation holds one reference to each
// frame; a frame whose texture could not be had is an empty frame.
//
// Record: the animation record, u32 frame count, then each frame's texture
// ID as a counted string ("" for an empty frame).
class CFrameSequenceAnimation : public CSimpleAnimation {
public:
    CFrameSequenceAnimation(CGameObject* target, const std::string& name);
    ~CFrameSequenceAnimation() override;

    const std::string& GetTypeName() const override;
    void OnPropertyChanged(CProperty* property) override;
    void OnDurationChanged(CProperty* property) override;
    void Activate() override;
    bool IsSame(CAnimation* other) override;
    void LoadXml(TiXmlElement* element) override;
    void CopyFrom(CAnimation* other) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    void OnLoaded() override;

    // Appends the texture (a reference of its own) and shows the frame of
    // the current progress; null adds nothing.
    void AddFrame(CTexture* texture);
    void ClearFrames();

    // The frame the progress falls in: 0 without frames or duration.
    u32 GetFrameIndex() const;
    // Frames passed at the progress, with the fraction into the current one.
    float GetFramePosition() const;

    const std::vector<CTexture*>& GetFrames() const { return m_frames; }
    CMaterialProperty* GetMaterialProperty() const { return m_materialProperty; }
    bool IsSmooth() const { return m_smooth.Get(); }
    float GetSmoothFactor() const { return m_smoothFactor.Get(); }
    CStringProperty& GetPropertyPathProperty() { return m_property; }
    CBoolProperty& GetSmoothProperty() { return m_smooth; }
    CFloatProperty& GetSmoothFactorProperty() { return m_smoothFactor; }
    CBoolProperty& GetAlphaBlendProperty() { return m_alphaBlend; }

private:
    void ResolveMaterialProperty();
    // Shows the frame of the current progress on the smooth material.
    void ApplyFrame();
    CSmoothMaterial* GetSmoothMaterial() const;
    void AppendFrame(CTexture* texture);
    void OnPropertyPathChanged(CProperty* property);
    void OnSmoothFactorSet(CProperty* property, float value);

    std::vector<CTexture*> m_frames;
    CMaterialProperty* m_materialProperty = nullptr;
    CStringProperty m_property;
    CBoolProperty m_smooth;
    CFloatProperty m_smoothFactor;
    CBoolProperty m_alphaBlend;
};
