#include "core/CLogoScreen.h"

CLogoScreen::CLogoScreen() = default;
CLogoScreen::~CLogoScreen() = default;

bool CLogoScreen::Load()
{
    // Logo images need sprites and textures, which the renderer does not
    // draw yet: there is nothing to show.
    return false;
}

bool CLogoScreen::Run()
{
    return true;
}
