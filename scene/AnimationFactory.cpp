/*
 * Builds an animation of a concrete kind from either its XML element name or its stored numeric
 * type id. Each new animation gets the target, an empty name and a call to OnCreated before
 * ownership passes to the caller. Both lookups cover the same seven kinds. An unknown name or id,
 * including the base "ANIMATION" name, yields null.
 */
#include "scene/AnimationFactory.h"

#include "scene/CColorPropertyAnimation.h"
#include "scene/CCompositeAnimation.h"
#include "scene/CFloatPropertyAnimation.h"
#include "scene/CFrameSequenceAnimation.h"
#include "scene/CMoveAnimation.h"
#include "scene/CRectFPropertyAnimation.h"
#include "scene/CVector2PropertyAnimation.h"

namespace {
// Runs the post-construction hook only once the object is fully built, when virtual calls reach
// the derived class. A null animation passes through untouched.
std::unique_ptr<CAnimation> Created(std::unique_ptr<CAnimation> animation)
{
    if (animation != nullptr)
        animation->OnCreated();
    return animation;
}
} // namespace

std::unique_ptr<CAnimation> CreateAnimationByTag(CGameObject* target, const std::string& tag)
{
    // The names are the AnimationTypeName strings and are compared exactly, so "move" in lower
    // case gives null.
    if (tag == AnimationTypeName::FrameSequence)
        return Created(std::make_unique<CFrameSequenceAnimation>(target, ""));
    if (tag == AnimationTypeName::Composite)
        return Created(std::make_unique<CCompositeAnimation>(target, ""));
    if (tag == AnimationTypeName::FloatProperty)
        return Created(std::make_unique<CFloatPropertyAnimation>(target, ""));
    if (tag == AnimationTypeName::Vector2Property)
        return Created(std::make_unique<CVector2PropertyAnimation>(target, ""));
    if (tag == AnimationTypeName::ColorProperty)
        return Created(std::make_unique<CColorPropertyAnimation>(target, ""));
    if (tag == AnimationTypeName::RectFProperty)
        return Created(std::make_unique<CRectFPropertyAnimation>(target, ""));
    if (tag == AnimationTypeName::Move)
        return Created(std::make_unique<CMoveAnimation>(target, ""));
    return nullptr;
}

// Matches the type id that CAnimation::Save writes first. A reader can therefore create the right
// kind from that id and then call its Load, which reads the id again and checks it.
std::unique_ptr<CAnimation> CreateAnimationByTypeId(CGameObject* target, int typeId)
{
    switch (typeId) {
    case AnimationTypeComposite:
        return Created(std::make_unique<CCompositeAnimation>(target, ""));
    case AnimationTypeFrameSequence:
        return Created(std::make_unique<CFrameSequenceAnimation>(target, ""));
    case AnimationTypeFloatProperty:
        return Created(std::make_unique<CFloatPropertyAnimation>(target, ""));
    case AnimationTypeVector2Property:
        return Created(std::make_unique<CVector2PropertyAnimation>(target, ""));
    case AnimationTypeColorProperty:
        return Created(std::make_unique<CColorPropertyAnimation>(target, ""));
    case AnimationTypeRectFProperty:
        return Created(std::make_unique<CRectFPropertyAnimation>(target, ""));
    case AnimationTypeMove:
        return Created(std::make_unique<CMoveAnimation>(target, ""));
    default:
        return nullptr;
    }
}
