#pragma once
#include <string>

class TiXmlElement;

// A loader screen of the application file: a GUI pack drawn, with its
// progress bar, while a level or a saved game loads.
class LoaderScreen {
public:
    LoaderScreen();
    ~LoaderScreen();

    LoaderScreen(const LoaderScreen&) = delete;
    LoaderScreen& operator=(const LoaderScreen&) = delete;

    // Reads name, guipack and progressbar from one LOADER_SCREENS child and
    // loads the pack; false when that fails.
    bool Load(TiXmlElement* element);

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
