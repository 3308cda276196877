#pragma once
#include "core/CSingleton.h"

// Player profiles and the profile list.
class CProfileMan : public CSingleton {
public:
    CProfileMan();
    ~CProfileMan() override;
};

extern CProfileMan* g_pProfileMan;
