/*
 * Holds one object pointer and keeps a listener subscription on exactly that object, dropping it
 * when the pointer changes, the object ends, or the ref goes.
 */
#include "scene/CObjectRef.h"

#include "scene/CGameObject.h"

CObjectRef::~CObjectRef()
{
    Set(nullptr);
}

void CObjectRef::Set(CGameObject* object)
{
    // Setting the same pointer returns early, so the listener is never added twice.
    if (object == m_object)
        return;
    if (m_object != nullptr)
        m_object->RemoveListener(this);
    m_object = object;
    if (m_object != nullptr)
        m_object->AddListener(this);
}

void CObjectRef::OnGameObjectEnd(CGameObject* object)
{
    if (object == m_object)
        Set(nullptr);
}
