#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/Vector2.h"
#include "gui/CGUIControl.h"
#include "gui/InternalParts.h"

class CStream;
class TiXmlElement;

// The base of the controls with internal parts (scroll bar, list box,
// scrollable window), over the control class each of them builds on. The
// control owns its parts and names them once, in the order of their
// records (SetInternalParts); this base then does for all of them what is
// the same for every such control:
// - the parts get the control's world matrix as their parent transform;
// - content parts are updated with their subtree after the control;
// - hits: the control's own (Base), then the content's where the control
//   itself is hit (ReachesContentAt), then the front parts' in their order;
//   FindObjectAt asks the front parts first, the last listed first unless
//   the control says the first listed wins, then the content, then Base;
// - XML: every part must load from "INTERNAL" before the control's own
//   element is read;
// - records: the control's own, then each part's.
// Drawing stays with each control: each lays its parts over one another in
// its own way.
template <class Base>
class CGUIComposite : public Base {
public:
    explicit CGUIComposite(const std::string& name) : Base(name) {}

    void UpdateWorldTransform() override
    {
        Base::UpdateWorldTransform();
        for (const InternalPart& part : m_parts)
            part.object->SetParentTransform(this->GetWorldMatrix());
    }

    void Update() override
    {
        Base::Update();
        for (const InternalPart& part : m_parts) {
            if (part.kind == InternalPart::Kind::Content)
                part.object->UpdateAll();
        }
    }

    CGameObject* FindObjectAt(const Vector2& point) override
    {
        // A hidden control hides its parts: none of them is hit.
        if (!this->IsVisible())
            return nullptr;
        CGameObject* front = nullptr;
        for (const InternalPart& part : m_parts) {
            if (part.kind != InternalPart::Kind::Front
                || (front != nullptr && m_frontHits == FrontHits::FirstListedWins))
                continue;
            if (CGameObject* hit = part.object->FindObjectAt(point))
                front = hit;
        }
        if (front != nullptr)
            return front;
        if (ReachesContentAt(point)) {
            for (const InternalPart& part : m_parts) {
                if (part.kind != InternalPart::Kind::Content)
                    continue;
                if (CGameObject* hit = part.object->FindObjectAt(point))
                    return hit;
            }
        }
        return Base::FindObjectAt(point);
    }

    void CollectObjectsAt(const Vector2& point, std::vector<CGameObject*>& list) override
    {
        if (!this->IsVisible())
            return;
        Base::CollectObjectsAt(point, list);
        const bool content = ReachesContentAt(point);
        for (const InternalPart::Kind kind : {InternalPart::Kind::Content, InternalPart::Kind::Front}) {
            for (const InternalPart& part : m_parts) {
                if (part.kind == kind && (kind == InternalPart::Kind::Front || content))
                    part.object->CollectObjectsAt(point, list);
            }
        }
    }

    bool LoadXml(TiXmlElement* element) override
    {
        if (LoadInternalParts(element, m_parts) != InternalLoadResult::Loaded)
            return false;
        return Base::LoadXml(element);
    }

    bool Save(CStream* stream) override { return Base::Save(stream) && SaveInternalParts(stream, m_parts); }

    bool Load(CStream* stream) override { return Base::Load(stream) && LoadInternalPartRecords(stream, m_parts); }

    void AppendInternalParts(std::vector<CGameObject*>& out) const override
    {
        for (const InternalPart& part : m_parts)
            out.push_back(part.object);
    }

protected:
    // Which front part's hit counts where several are hit.
    enum class FrontHits { LastListedWins, FirstListedWins };

    // Names the parts, in the order of their records. Called first thing in
    // the control's constructor, with parts that live as long as the list.
    void SetInternalParts(InternalPartList parts, FrontHits frontHits = FrontHits::LastListedWins)
    {
        m_parts = std::move(parts);
        m_frontHits = frontHits;
    }
    // Called by the control's destructor before it deletes its parts.
    void ForgetInternalParts() { m_parts.clear(); }
    const InternalPartList& GetInternalParts() const { return m_parts; }

    // Whether the point reaches the content parts: the control's own hit
    // test unless the control says otherwise.
    virtual bool ReachesContentAt(const Vector2& point) { return this->HitTest(point); }

private:
    InternalPartList m_parts;
    FrontHits m_frontHits = FrontHits::LastListedWins;
};
