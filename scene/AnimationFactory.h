#pragma once
#include <memory>
#include <string>

class CAnimation;
class CGameObject;

// Creates an animation from its XML element name: "FRAMESEQUENCE",
// "COMPOSITE", "FLOAT_PROPERTY", "VECTOR2_PROPERTY", "COLOR_PROPERTY",
// "RECTF_PROPERTY", "MOVE". "ANIMATION" and any other name give null. The
// new animation has the given target, the name "" and has run OnCreated.
std::unique_ptr<CAnimation> CreateAnimationByTag(CGameObject* target, const std::string& tag);
// The same from a stored type id: 2 and 4 to 9; anything else gives null.
std::unique_ptr<CAnimation> CreateAnimationByTypeId(CGameObject* target, int typeId);
