#include "gui/LoaderScreen.h"

LoaderScreen::LoaderScreen() = default;
LoaderScreen::~LoaderScreen() = default;

bool LoaderScreen::Load(TiXmlElement*)
{
    // GUI packs do not load yet, so no loader screen can be built.
    return false;
}
