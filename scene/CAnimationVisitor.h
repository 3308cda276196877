#pragma once

class CAnimation;
class CCompositeAnimation;

// Walks animations: simple animations call Visit, composites call
// VisitComposite and then pass the visitor on to their inner animations.
class CAnimationVisitor {
public:
    virtual ~CAnimationVisitor() = default;
    virtual void Visit(CAnimation* /*animation*/) {}
    virtual void VisitComposite(CCompositeAnimation* /*composite*/) {}
};
