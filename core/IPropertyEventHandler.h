#pragma once

// The owner of properties. Properties call their owner's setter and
// changed callbacks through member-function pointers of this class, so every
// class that declares properties with callbacks derives from it.
class IPropertyEventHandler {
public:
    virtual ~IPropertyEventHandler() = default;
};
