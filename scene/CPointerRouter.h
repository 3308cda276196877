#pragma once
#include <functional>
#include <vector>

#include "core/Types.h"
#include "core/Vector2.h"
#include "scene/CObjectWatch.h"

class CGameObject;

// The pointer roles of one tree of objects under the mouse and the rules
// that route the mouse to them. The GUI manager and the level manager each
// own one; they differ only in where they look (the root and the point they
// hand to Pick) and in what makes an object still fit for an event (the
// liveness test given at construction).
//
// Roles: the hits (the objects under the mouse, back to front, renewed by
// each Pick), the hovered object (the front-most hit of the last hover
// pass), the captured object (the one a button went down on, until the
// button comes up or goes down again) and the click queue (the hits other
// than the front-most whose click_always is set, front to back).
//
// None of the roles keeps its object alive. Forget lets go of an object in
// every role (its entry in the hits becomes null until the next Pick); the
// router calls it itself when an object it holds ends: it listens to each
// object while it holds it in any role, and to no other.
//
// Handlers run by the router may add, remove or delete objects: every walk
// keeps to a snapshot and asks the live roles and the liveness test before
// each event.
class CPointerRouter {
public:
    // True while an object may still receive events; none means always.
    using LivenessTest = std::function<bool(const CGameObject*)>;
    // Run after the router has let go of an object, for the owner's own
    // pointers to it.
    using ForgetHook = std::function<void(CGameObject*)>;

    // What an event came to: no object to receive it, an object that
    // declined it, or one that took it.
    enum class Outcome { NoTarget, Declined, Taken };

    explicit CPointerRouter(LivenessTest isLive = {}, ForgetHook onForget = {});
    CPointerRouter(const CPointerRouter&) = delete;
    CPointerRouter& operator=(const CPointerRouter&) = delete;

    // Renews the hits and the click queue: the objects of root's tree at
    // point, less the cursor object. A null root leaves both empty.
    void Pick(CGameObject* root, const Vector2& point, const CGameObject* cursor);
    // Makes the front-most hit the hovered object; on a change the former
    // one gets mouse leave (while live) and then the new one mouse enter,
    // unless the leave handler made the router let go of it. Returns the
    // front-most hit.
    CGameObject* UpdateHovered();

    // The front-most hit gets the click, then each other hit, front to back,
    // that is in the click queue at the moment the walk reaches it. Taken
    // when any of them took it.
    Outcome Click(u32 button);
    // The captured object gets mouse up, then the hovered object is
    // captured and gets mouse down.
    Outcome MouseDown(u32 button);
    // The captured object, if any, is let go and gets mouse up.
    void MouseUp(u32 button);
    // The captured object, else the hovered one, gets the move; false when
    // there is neither.
    bool MouseMove();

    // Lets go of the object in every role, then runs the forget hook. A
    // hovered object loses its hover (CGameObject::LoseHover: the cursor it
    // showed gives way, no leave handler runs).
    void Forget(CGameObject* object);
    // Hovered and captured become null, without leave or mouse up (the
    // hovered object loses its hover as in Forget), and the click queue is
    // emptied; the hits stay until the next Pick.
    void Reset();
    // Empties the hits and the click queue.
    void ClearHits();

    CGameObject* GetHovered() const { return m_hovered; }
    CGameObject* GetCaptured() const { return m_captured; }
    const std::vector<CGameObject*>& GetHits() const { return m_hits; }
    const std::vector<CGameObject*>& GetClickQueue() const { return m_clickQueue; }
    bool IsInClickQueue(const CGameObject* object) const;
    void RemoveFromClickQueue(const CGameObject* object);
    void ClearClickQueue();

private:
    bool IsLive(const CGameObject* object) const;
    // Listens to exactly the objects held in some role; run after every
    // change of the roles.
    void WatchHeld();

    LivenessTest m_isLive;
    ForgetHook m_onForget;
    std::vector<CGameObject*> m_hits;
    std::vector<CGameObject*> m_clickQueue;
    CGameObject* m_hovered = nullptr;
    CGameObject* m_captured = nullptr;
    // Last, so that it goes first and unsubscribes from what is still held.
    CObjectWatch m_watch;
};
