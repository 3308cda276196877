/*
 * Keeps a sorted set of watched objects, without repeats, with one listener subscription for each.
 * Watch compares the new list with the old in a single merge, subscribing to objects that arrived
 * and unsubscribing from those that left. An ending object is removed and the end hook runs, while
 * a de-init only runs the de-init hook.
 */
#include "scene/CObjectWatch.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "scene/CGameObject.h"

CObjectWatch::CObjectWatch(EndHook onEnd, EndHook onDeInit) : m_onEnd(std::move(onEnd)), m_onDeInit(std::move(onDeInit))
{
}

CObjectWatch::~CObjectWatch()
{
    for (CGameObject* object : m_watched)
        object->RemoveListener(this);
}

namespace {
// Plain pointers of unrelated objects have a total order only through std::less.
constexpr std::less<const CGameObject*> Before;
} // namespace

void CObjectWatch::Watch(std::vector<CGameObject*> held)
{
    // The list is normalised first: for example [b, null, a, b] becomes [a, b], matching the
    // stored form.
    std::erase(held, nullptr);
    std::sort(held.begin(), held.end(), Before);
    held.erase(std::unique(held.begin(), held.end()), held.end());
    // Both lists are sorted: one merge finds the objects that came and went.
    auto was = m_watched.begin();
    auto now = held.begin();
    while (was != m_watched.end() || now != held.end()) {
        // An old entry smaller than the current new one, or one left over after the new list is
        // exhausted, is no longer held.
        if (now == held.end() || (was != m_watched.end() && Before(*was, *now))) {
            (*was)->RemoveListener(this);
            ++was;
        } else if (was == m_watched.end() || Before(*now, *was)) {
            (*now)->AddListener(this);
            ++now;
        } else {
            // An object in both lists keeps its existing subscription.
            ++was;
            ++now;
        }
    }
    m_watched = std::move(held);
}

bool CObjectWatch::IsWatching(const CGameObject* object) const
{
    return std::binary_search(m_watched.begin(), m_watched.end(), object, Before);
}

void CObjectWatch::OnGameObjectDeInit(CGameObject* object)
{
    if (m_onDeInit && IsWatching(object))
        m_onDeInit(object);
}

void CObjectWatch::OnGameObjectEnd(CGameObject* object)
{
    const auto at = std::lower_bound(m_watched.begin(), m_watched.end(), object, Before);
    if (at == m_watched.end() || *at != object)
        return;
    // The object is removed and unsubscribed before the hook runs, so the hook already sees it as
    // not watched.
    m_watched.erase(at);
    object->RemoveListener(this);
    if (m_onEnd)
        m_onEnd(object);
}
