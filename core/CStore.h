#pragma once
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/Types.h"

class CMemoryStream;
class CSource;

// The file store: the program folder, the assets folder (the one source on
// the search list) and the player's personal folder under the user's
// application-data folder. Files are read whole into memory streams.
class CStore : public CSingleton {
public:
    CStore();
    ~CStore() override;

    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;

    // Sets up the three sources and creates the personal folder when absent.
    bool Init() override;

    // Appends a source to the search list (the store owns it); returns the
    // number of sources on the list.
    u32 AddSource(CSource* source);
    // The first source of the search list that opens the name; the caller
    // owns the stream. Null when none does.
    CMemoryStream* OpenStream(const std::string& name);

    CSource* GetApplicationSource() const { return m_applicationSource; }
    CSource* GetAssetsSource() const { return m_assetsSource; }
    CSource* GetPersonalSource() const { return m_personalSource; }

private:
    std::vector<CSource*> m_searchList;
    CSource* m_applicationSource = nullptr;
    CSource* m_assetsSource = nullptr;
    CSource* m_personalSource = nullptr;
};

extern CStore* g_pStore;

// Folders under the assets folder that hold the application's, the levels',
// the locations' and the GUI packs' files.
extern const std::string Application;
extern const std::string Levels;
extern const std::string Locations;
extern const std::string GUI;
