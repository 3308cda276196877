#pragma once

// The start-up logos: the images of "Logos/" fading in and out in turn.
class CLogoScreen {
public:
    CLogoScreen();
    ~CLogoScreen();

    CLogoScreen(const CLogoScreen&) = delete;
    CLogoScreen& operator=(const CLogoScreen&) = delete;

    // True when at least one image loaded.
    bool Load();
    // Shows every image; false when a quit message interrupted it.
    bool Run();
};
