#pragma once
#include <memory>
#include <string>

#include "gui/CGUIProgressBar.h"

class CGameObject;
class CGUIPack;
class TiXmlElement;

// A loader screen of the application file: a named GUI pack, owned here
// and never opened in the GUI manager, drawn on its own with its progress
// bar while a level or a saved game loads.
class LoaderScreen {
public:
    LoaderScreen();
    ~LoaderScreen();

    LoaderScreen(const LoaderScreen&) = delete;
    LoaderScreen& operator=(const LoaderScreen&) = delete;

    // Reads name, guipack and progressbar from one LOADER_SCREENS child and
    // loads the pack "GUI/<guipack>"; false (the name kept, no pack) when
    // the pack does not load. The progressbar value is a path whose first
    // part stands for the root: "<any>/<child>/...". A misspelt attribute,
    // a pack that does not load and a bar that is not found are told on
    // standard error.
    bool Load(TiXmlElement* element);
    // Forgets the progress bar, deletes the pack and clears the name.
    void Release();

    const std::string& GetName() const { return m_name; }
    CGUIPack* GetPack() const { return m_pack.get(); }
    CGUIProgressBar* GetProgressBar() const { return m_progressBar; }

private:
    // For a bar that is not found: the paths of the tree's progress bars.
    static std::string ProgressBarsOf(CGameObject* root);

    std::string m_name;
    std::unique_ptr<CGUIPack> m_pack;
    CGUIProgressBar* m_progressBar = nullptr;
};
