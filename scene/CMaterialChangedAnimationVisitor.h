#pragma once
#include "scene/CAnimationVisitor.h"

class CMaterial;

// Re-targets property animations that drove a property of a material that
// has just been replaced: they drive the same-named property of the new
// material from now on (or nothing, when there is none).
class CMaterialChangedAnimationVisitor : public CAnimationVisitor {
public:
    CMaterialChangedAnimationVisitor(CMaterial* oldMaterial, CMaterial* newMaterial)
        : m_oldMaterial(oldMaterial),
          m_newMaterial(newMaterial)
    {
    }

    void Visit(CAnimation* animation) override;

private:
    CMaterial* m_oldMaterial = nullptr;
    CMaterial* m_newMaterial = nullptr;
};
