#pragma once
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CPropertySet.h"
#include "core/Types.h"
// Included from a higher floor: the application keeps the list of application scripts it hands to the script manager.
#include "game/CScriptFile.h"
#include "platform/win32/windows.h"

class CSingletonRegistry;
class CStringProperty;
class LoaderScreen;

// The one application object: start-up, the frame loop, pause and close
// handling, the application's handlers, scripts and loader screens.
class CApplication {
public:
    explicit CApplication(const std::vector<std::string>& arguments);
    ~CApplication();

    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Runs frames until the quit message arrives. After a start that
    // started nothing (HasStartedNothing) it runs none: it tells the author
    // and the player so, and the start counts as failed.
    void Run();
    // One frame; false once the quit message was met, or once the load of
    // a save that was the whole start failed (told as a start that started
    // nothing, which counts as failed).
    bool Tick();

    void OnClose();
    void Quit();
    void SetUserPaused(bool paused);
    void SetActivated(bool activated);
    void UpdatePaused();

    LoaderScreen* FindLoaderScreen(const std::string& name) const;
    // The first content: the command line's choice, else the configured
    // start GUI, location or level.
    void LoadStartContent();
    void LoadGUI(const std::string& name);
    void LoadLocation(const std::string& name);
    void LoadLevel(const std::string& name);

    HINSTANCE GetModuleHandle() const { return m_module; }
    const std::string& GetProgramFolder() const { return m_programFolder; }
    const std::vector<std::string>& GetArguments() const { return m_arguments; }
    bool IsActivated() const { return m_activated; }
    bool IsUserPaused() const { return m_userPaused; }
    bool IsCloseAllowed() const { return m_closeAllowed; }
    // Whether start-up told the player of a failure (the application data
    // or the first content did not load, or Run found that nothing
    // started); the program's exit status says so.
    bool HasStartFailed() const { return m_startFailed; }
    // Whether the start started nothing: neither config.xml nor the command
    // line named a start, and Application.xml's scripts and on_load loaded
    // no GUI pack, level or location, asked for no load of a save, left no
    // command waiting that could load one and did not quit.
    bool HasStartedNothing() const { return m_startedNothing; }
    const std::string& GetOnSaveState() const;
    const std::string& GetOnLoadState() const;
    const std::vector<CScriptFile>& GetScripts() const { return m_scripts; }
    CPropertySet& GetHandlers() { return m_handlers; }

    // While the gate is closed the window procedure passes every message to
    // the system and forwards nothing.
    static bool IsInputGateOpen() { return s_inputGate; }

    // Whether a panic raised on the calling thread is to show nothing: a
    // CQuietPanic lives that was made on this thread.
    bool IsPanicQuiet() const;

    // What the command line's first argument does to the start.
    enum class ArgumentStart {
        None,    // no argument: the configured start applies
        Nothing, // no "level=", "location=" or "gui=" with a name: nothing starts
        Named,   // the level, location or GUI pack named is loaded (or failed)
    };
    static ArgumentStart ArgumentStartOf(const std::vector<std::string>& arguments);

    // Whether Application.xml in the assets folder could start something
    // when nothing else names a start: it has an on_load or lists a script.
    // One that is not there runs nothing, and one that does not parse (told
    // at its line) stops the start before its scripts.
    static bool MayApplicationFileStart(const std::string& assetsPath);

private:
    friend class CQuietPanic;

    bool LoadApplicationData();
    void ClearApplicationData();
    // Loads what the command line's first argument names (ArgumentStartOf).
    ArgumentStart ApplyDebugArgument();
    // Whether anything was loaded or asked for that shows the player a
    // game (HasStartedNothing).
    bool IsContentStarted() const;
    // The same but for a load of a save that waits for the save step.
    bool IsContentLoaded() const;
    // Tells that the start started nothing (CConfigMan::TellNothingToStart)
    // and counts it as failed; `more` adds to why the scripts did not make
    // up for it.
    void TellStartedNothing(const std::string& more);
    void CheckForeground();
    // Hands the queued messages to the window procedure; false when the
    // quit came. Once one changed the screens, the rest wait for the next
    // frame.
    bool PumpMessages();
    // The frame's deletions, the release of finished animations and the
    // waiting saves and loads.
    void EndFrameWork();
    void RunHandler(const CStringProperty& handler);

    HINSTANCE m_module = nullptr;
    std::string m_programFolder;
    std::unique_ptr<CSingletonRegistry> m_managers;
    std::vector<std::string> m_arguments;
    bool m_activated = true;
    bool m_userPaused = false;
    bool m_closeAllowed = true;
    bool m_startFailed = false;
    bool m_startedNothing = false;
    // The start is a load of a save alone, not yet carried out.
    bool m_startRestsOnLoad = false;
    // Quit was called: the quit message is on its way.
    bool m_quitAsked = false;
    CPropertySet m_handlers;
    std::unique_ptr<CStringProperty> m_onLoad;
    std::unique_ptr<CStringProperty> m_onExit;
    std::unique_ptr<CStringProperty> m_onPaused;
    std::unique_ptr<CStringProperty> m_onActivated;
    std::unique_ptr<CStringProperty> m_onSaveState;
    std::unique_ptr<CStringProperty> m_onLoadState;
    std::vector<CScriptFile> m_scripts;
    std::map<u32, std::unique_ptr<LoaderScreen>> m_loaderScreens;
    MSG m_message{};
    bool m_firstForegroundCheck = true;
    bool m_lastForeground = false;
    // The living CQuietPanic and the thread they were made on.
    int m_quietPanics = 0;
    std::thread::id m_quietThread;

    static bool s_inputGate;
};

extern CApplication* g_pApplication;
