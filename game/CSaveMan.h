#pragma once
#include <deque>
#include <string>

#include "core/CSingleton.h"
#include "core/Types.h"

class CSource;
class CStream;
class LoaderScreen;

// Saved games. Scripts only ask for a save or a load; the request is
// carried out at the frame's save step. A save file, the save name plus
// ".sav" in the current profile's folder, is a state file:
//   the loader-screen name (counted string), then the parts of the clock,
//   input, script state, GUI, level, animations and sound, each exactly as
//   its owner writes it.
// Save names are one plain file name. Every request taken is carried out,
// in the order asked, one after the other at the save step: two saves asked
// for in one frame both write their file, and a load asked for after a save
// loads once the save is stored. A load that fails part-way puts the game
// back as it stood before the load. While a save or load is carried out
// (its handlers run then) no other request is taken: it would change the
// one under way. At most kMostWaiting requests wait for one save step: a
// script asking for more in a loop would hold the frame for as long as
// they all take, with nothing drawn.
class CSaveMan : public CSingleton {
public:
    CSaveMan();
    ~CSaveMan() override;

    // The most requests that wait for one save step.
    static constexpr size_t kMostWaiting = 16;

    // Note a save or load for the next save step, after those noted before;
    // `place` is the script line that asks ("" from the engine), for the
    // lines that tell of a mistake in the request. False, with nothing
    // noted, while a save or load is carried out or kMostWaiting requests
    // wait already (RequestRefusal).
    bool RequestSave(const std::string& name, const std::string& place = std::string());
    bool RequestLoad(const std::string& name, const std::string& place = std::string());
    // Why a request is not taken now, "" when it is: what alone decides
    // whether RequestSave and RequestLoad take one.
    std::string RequestRefusal() const;
    bool SaveExists(const std::string& name);
    bool DeleteSave(const std::string& name);
    // Reads only the first field of the save, its loader-screen name.
    bool GetSaveLoaderScreen(const std::string& name, std::string& out);
    // Carries out the waiting requests in the order asked: at every frame's
    // save step, and in the frame whose quit ends the program.
    void ProcessRequest();

    // Runs the objects' on_savestate handlers and writes the state file;
    // the application's on_save_state runs only once a requested save is
    // stored (ProcessRequest).
    bool SaveState(CStream* stream);
    bool LoadState(CStream* stream);
    // Draws one loading frame of the load's loader screen.
    void ShowLoadProgress();

    // Whether a request waits for the save step.
    bool IsPending() const { return !m_requests.empty(); }
    // Whether a load waits among the requests (a save alone shows nothing).
    bool IsLoadPending() const;
    LoaderScreen* GetLoaderScreen() const { return m_loaderScreen; }
    // The path of the save file being read while a requested load is
    // carried out, "" at any other time: what a mistake found in a saved
    // object names.
    const std::string& GetLoadingPath() const { return m_loadingPath; }
    u32 GetProgressStep() const { return m_progressStep; }

    // Whether a save name is one plain file name: not empty, not "." or
    // "..", no separator, drive colon or control byte.
    static bool IsPlainSaveName(const std::string& name);
    // What is wrong with a name that is not plain, in the words of a line
    // to the script's author ("the save name \"a/b\" holds a \"/\""); "" for
    // a plain name.
    static std::string SaveNameRefusal(const std::string& name);
    // Tells at `place` that `call` ("game.saveState", say) was asked for
    // with the save name `name` and no current profile, and what is done
    // instead (`instead`, "nothing saved"); the name's control bytes are
    // shown as text, so the line stays one line.
    static void ReportNoProfile(const std::string& place, const std::string& call, const std::string& name,
        const std::string& instead);

private:
    // The current profile's source, or null with the given box shown.
    CSource* ProfileSource(const char* message) const;
    std::string FileName(const std::string& name) const { return m_prefix + name + ".sav"; }
    // The state file without any handler: parts 1 to 8.
    bool WriteParts(CStream* stream);
    // Reads parts 2 to 8 after the loader-screen name, or only the first
    // `count` of them; with progress, loading frames are drawn around them.
    // `touched` (when given) receives how many of them, counted from the
    // first, the reading may have changed in the running game.
    bool ReadParts(CStream* stream, bool progress, u32 count = kPartCount, u32* touched = nullptr);

    // The parts after the loader-screen name: time, input, scripts,
    // interface, level, animations, sound.
    static constexpr u32 kPartCount = 7;

    // The save file's path on disk, for the messages that name it; "" for
    // a name that is not plain.
    std::string SavePath(CSource* source) const;
    // Tells the author why the name of the request is no save name.
    void ReportNotPlain(const char* failure, const char* instead) const;
    bool Request(const std::string& name, const std::string& place, bool isLoad);
    // Carries out the request of m_name, m_place and m_isLoad.
    void CarryOut();

    std::string m_prefix;
    std::string m_loadingPath;
    struct WaitingRequest {
        std::string name;
        std::string place;
        bool isLoad = false;
    };
    // The requests taken since the last save step, in the order asked.
    std::deque<WaitingRequest> m_requests;
    // The request carried out now or last.
    bool m_isLoad = false;
    // A request is being carried out: its handlers are running.
    bool m_carryingOut = false;
    std::string m_name;
    std::string m_place;
    LoaderScreen* m_loaderScreen = nullptr;
    u32 m_progressStep = 0;
    u32 m_stepCount = 1;
};

extern CSaveMan* g_pSaveMan;
