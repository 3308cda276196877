#pragma once
#include "core/CSingleton.h"

// Saved games: requests, state files and their loader screens.
class CSaveMan : public CSingleton {
public:
    CSaveMan();
    ~CSaveMan() override;

    // Carries out a pending save or load request.
    void ProcessRequest();
};

extern CSaveMan* g_pSaveMan;
