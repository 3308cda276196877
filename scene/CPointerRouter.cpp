/*
 * Keeps the pointer roles and runs the objects' handlers in a fixed order. Each method first
 * changes the roles, then renews the watch through WatchHeld, and only then calls a handler. A
 * handler that re-enters the router or ends an object therefore finds the roles already in their
 * new state. The watch built here calls Forget whenever a held object ends.
 */
#include "scene/CPointerRouter.h"

#include <algorithm>
#include <utility>

#include "scene/CGameObject.h"

CPointerRouter::CPointerRouter(LivenessTest isLive, ForgetHook onForget)
    : m_isLive(std::move(isLive)),
      m_onForget(std::move(onForget)),
      m_watch([this](CGameObject* object) { Forget(object); })
{
}

bool CPointerRouter::IsLive(const CGameObject* object) const
{
    return object != nullptr && (!m_isLive || m_isLive(object));
}

void CPointerRouter::WatchHeld()
{
    // The list may hold nulls (empty roles, forgotten hits) and may hold an object more than once
    // when it has several roles.
    std::vector<CGameObject*> held = m_hits;
    held.insert(held.end(), m_clickQueue.begin(), m_clickQueue.end());
    held.push_back(m_hovered);
    held.push_back(m_captured);
    m_watch.Watch(std::move(held));
}

// ------------------------------------------------------------ hover pass

void CPointerRouter::Pick(CGameObject* root, const Vector2& point, const CGameObject* cursor)
{
    m_hits.clear();
    m_clickQueue.clear();
    if (root != nullptr)
        root->CollectObjectsAt(point, m_hits);
    // The object made the cursor never counts as hit.
    if (cursor != nullptr)
        m_hits.erase(std::remove(m_hits.begin(), m_hits.end(), cursor), m_hits.end());
    // Walks the hits below the front-most one, front to back. With four hits, i takes 3, 2 and 1,
    // and the indices read are 2, 1 and 0. With one hit or none the loop does not run.
    for (size_t i = m_hits.size(); i-- > 1;) {
        CGameObject* hit = m_hits[i - 1];
        if (hit->IsClickAlways() && !IsInClickQueue(hit))
            m_clickQueue.push_back(hit);
    }
    WatchHeld();
}

CGameObject* CPointerRouter::UpdateHovered()
{
    CGameObject* front = m_hits.empty() ? nullptr : m_hits.back();
    if (front != m_hovered) {
        // The new object is stored before the leave handler runs. It is already watched as a hit,
        // so a leave handler that ends it makes Forget clear m_hovered, and the enter is skipped.
        CGameObject* former = m_hovered;
        m_hovered = front;
        if (IsLive(former))
            former->OnMouseLeave();
        // A leave handler may have taken the new object away.
        if (front != nullptr && m_hovered == front)
            front->OnMouseEnter();
        WatchHeld();
    }
    return front;
}

// ----------------------------------------------------------------- input

CPointerRouter::Outcome CPointerRouter::Click(u32 button)
{
    if (m_hits.empty())
        return Outcome::NoTarget;
    // Handlers may remove objects or edit the click queue: the walk keeps to
    // a copy of the hits and asks the live queue and the liveness test for
    // each one as it comes to it.
    const std::vector<CGameObject*> hits = m_hits;
    bool taken = false;
    // The front slot may hold null after Forget; IsLive then skips it.
    if (IsLive(hits.back()))
        taken = hits.back()->OnClick(button);
    for (size_t i = hits.size() - 1; i-- > 0;) {
        CGameObject* hit = hits[i];
        if (IsInClickQueue(hit) && IsLive(hit))
            taken = hit->OnClick(button) || taken;
    }
    return taken ? Outcome::Taken : Outcome::Declined;
}

CPointerRouter::Outcome CPointerRouter::MouseDown(u32 button)
{
    MouseUp(button);
    if (m_hovered == nullptr)
        return Outcome::NoTarget;
    m_captured = m_hovered;
    // The object is watched before its handler runs, so if OnMouseDown ends it the capture is
    // cleared.
    WatchHeld();
    return m_captured->OnMouseDown(button) ? Outcome::Taken : Outcome::Declined;
}

void CPointerRouter::MouseUp(u32 button)
{
    if (m_captured == nullptr)
        return;
    CGameObject* captured = m_captured;
    // The capture is dropped and unwatched before OnMouseUp, so a re-entrant MouseUp finds nothing
    // and the object never gets a second mouse up.
    m_captured = nullptr;
    WatchHeld();
    captured->OnMouseUp(button);
}

bool CPointerRouter::MouseMove()
{
    CGameObject* target = m_captured != nullptr ? m_captured : m_hovered;
    if (target == nullptr)
        return false;
    target->OnMouseMove();
    return true;
}

// ----------------------------------------------------------------- roles

void CPointerRouter::Forget(CGameObject* object)
{
    if (object == nullptr)
        return;
    const bool hovered = m_hovered == object;
    if (hovered)
        m_hovered = nullptr;
    if (m_captured == object)
        m_captured = nullptr;
    // Hits keep their slots. A forgotten front-most hit leaves a null at the back, and
    // UpdateHovered then hovers nothing.
    std::replace(m_hits.begin(), m_hits.end(), object, static_cast<CGameObject*>(nullptr));
    m_clickQueue.erase(std::remove(m_clickQueue.begin(), m_clickQueue.end(), object), m_clickQueue.end());
    WatchHeld();
    if (hovered)
        object->LoseHover();
    if (m_onForget)
        m_onForget(object);
}

void CPointerRouter::Reset()
{
    CGameObject* former = m_hovered;
    m_hovered = nullptr;
    m_captured = nullptr;
    m_clickQueue.clear();
    WatchHeld();
    if (former != nullptr)
        former->LoseHover();
}

void CPointerRouter::ClearHits()
{
    m_hits.clear();
    m_clickQueue.clear();
    WatchHeld();
}

bool CPointerRouter::IsInClickQueue(const CGameObject* object) const
{
    return object != nullptr && std::find(m_clickQueue.begin(), m_clickQueue.end(), object) != m_clickQueue.end();
}

void CPointerRouter::RemoveFromClickQueue(const CGameObject* object)
{
    m_clickQueue.erase(std::remove(m_clickQueue.begin(), m_clickQueue.end(), object), m_clickQueue.end());
    WatchHeld();
}

void CPointerRouter::ClearClickQueue()
{
    m_clickQueue.clear();
    WatchHeld();
}
