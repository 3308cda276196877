#pragma once
#include <memory>
#include <string>

class CGameObject;
class CGUIPack;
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
    CGUIPack* GetPack() const { return m_pack.get(); }
    // The progress bar found by its path in the pack's root, or null.
    CGameObject* GetProgressBar() const { return m_progressBar; }

private:
    std::string m_name;
    std::unique_ptr<CGUIPack> m_pack;
    CGameObject* m_progressBar = nullptr;
};
