#pragma once

class CPack;

// Hears of a pack it listens to when that pack is de-initialised, exactly
// once and before the pack's root object is deleted.
class IPackListener {
public:
    virtual ~IPackListener() = default;
    virtual void OnPackDeInit(CPack* pack) = 0;
};
