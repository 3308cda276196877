#pragma once
#include <vector>

class CRegistry;
class CRegistryObject;

// Told of every change of a registry. All operations do nothing by default.
class IRegistryListener {
public:
    virtual ~IRegistryListener() = default;

    // After Add or Set entered an object.
    virtual void OnAdd(CRegistry* /*registry*/, CRegistryObject* /*object*/) {}
    // After Delete removed an object.
    virtual void OnRemove(CRegistry* /*registry*/, CRegistryObject* /*object*/) {}
    // Not called by the registry itself.
    virtual void OnAttachAll(CRegistry* /*registry*/, const std::vector<CRegistryObject*>& /*objects*/) {}
    // After Clear, with the objects that were registered, in ID order.
    virtual void OnClear(CRegistry* /*registry*/, const std::vector<CRegistryObject*>& /*objects*/) {}
};
