#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CPropertySet.h"
#include "core/CSettings.h"
#include "core/CSingleton.h"
#include "core/Types.h"

class CBoolProperty;
class CFloatProperty;
class CStringProperty;
class CWStringProperty;
class TiXmlDocument;
class TiXmlElement;

// The installation's configuration, read once from config.xml in the program
// folder when the manager is constructed: the CONFIG keys and the default
// SETTINGS. A file that is missing, cannot be read, does not parse or
// holds no element leaves every default, and the manager does not start
// (Init tells the player and fails, so the game ends before anything is
// made on disk). A file whose root holds no CONFIG keeps the CONFIG
// defaults (GetUnreadPlace and GetUnreadReason); it starts nothing, and
// the manager does not start either unless the command line names what to
// start. Where neither the file nor the command line names a start, the
// start is left to Application.xml's scripts; the manager does not start
// when the file has none. An "&" that begins no reference, which the parser
// leaves out of a value or text, is told at its line.
class CConfigMan : public CSingleton {
public:
    // Takes the program folder and the command line from the application
    // object.
    CConfigMan();
    // Reads config.xml from the given folder (used where no application
    // object exists, such as tests and tools); the command line's arguments
    // (the program's name first) tell whether it names what to start.
    explicit CConfigMan(const std::string& programFolder, std::vector<std::string> arguments = {});
    ~CConfigMan() override;

    // False, after a "Panic" box that says why, when config.xml was not
    // read (GetNotReadText), when it holds no CONFIG and the command line
    // names nothing to start, or when nothing names a start (IsStartNamed)
    // and Application.xml has no script that could load one.
    bool Init() override;

    CConfigMan(const CConfigMan&) = delete;
    CConfigMan& operator=(const CConfigMan&) = delete;

    // Reads config.xml over the defaults.
    void LoadConfig();
    // Every key and the default settings back to their defaults.
    void Reset();

    // The current profile's settings when it has a readable settings.xml,
    // otherwise the default settings.
    CSettings GetSettings() const;
    const CSettings& GetDefaultSettings() const { return m_defaultSettings; }

    const std::string& GetProgramFolder() const { return m_programFolder; }
    const WString& GetTitle() const;
    const std::string& GetAssetsPath() const;
    const std::string& GetPersonalFolderName() const;
    // CONFIG's personal_folder_name as written, when it differs from the
    // name read: it holds an "&" that begins no reference, which the parser
    // left out. The store refuses such a name.
    const std::optional<std::string>& GetPersonalFolderNameAsWritten() const { return m_personalFolderNameAsWritten; }
    const std::string& GetStartGUI() const;
    const std::string& GetStartLocation() const;
    const std::string& GetStartLevel() const;
    bool GetShowPolygons() const;
    float GetLogoDuration() const;
    float GetLogoFadeDuration() const;
    // The column of the locale table that holds the game's texts, named in
    // its header row; empty for the first text column.
    const std::string& GetLanguage() const;

    CPropertySet& GetProperties() { return m_properties; }

    // Whether the command line names a level, location or GUI pack to
    // start, or, without a first argument, CONFIG names one. Otherwise the
    // start is only what Application.xml's scripts load.
    bool IsStartNamed() const;
    // Tells the author on standard error and the player in a "Panic" box
    // that nothing starts: the first argument that names no start, else the
    // CONFIG without a start key. `why` says why the scripts do not make up
    // for it ("Application/Application.xml runs no script either").
    void TellNothingToStart(const std::string& why) const;

    // Where the CONFIG keys were read ("config.xml:3"), for a line about a
    // key's value that is told later; "config.xml" when no CONFIG was read.
    const std::string& GetConfigPlace() const { return m_configPlace; }

    // Why config.xml was not read, as the player is told it ("config.xml
    // not found in /games/tiny/", "Error parsing config.xml"); empty when
    // it was read. A file that does not parse is also told on standard
    // error with the parser's line and reason, as it is parsed.
    const std::string& GetNotReadText() const { return m_notReadText; }

    // Why a config.xml that was read gave no CONFIG keys ("no <CONFIG> in
    // the root <GAME>"), and where ("config.xml:1"); both empty when they
    // were read or the file was not.
    const std::string& GetUnreadPlace() const { return m_unreadPlace; }
    const std::string& GetUnreadReason() const { return m_unreadReason; }

private:
    void DeclareProperties();
    // The first argument as a line names it when it starts nothing.
    std::string ArgumentNamingNothing() const;
    // Tells each value and text of the document that lost an "&" to the
    // parser, comparing it with the bytes read with every such "&" kept.
    void TellLeftOutAmpersands(const TiXmlDocument& document, std::string_view bytes, const TiXmlElement* config);

    std::string m_programFolder;
    std::vector<std::string> m_arguments;
    CPropertySet m_properties;
    std::unique_ptr<CWStringProperty> m_title;
    std::unique_ptr<CStringProperty> m_assetsPath;
    std::unique_ptr<CStringProperty> m_personalFolderName;
    std::unique_ptr<CStringProperty> m_startGUI;
    std::unique_ptr<CStringProperty> m_startLocation;
    std::unique_ptr<CStringProperty> m_startLevel;
    std::unique_ptr<CBoolProperty> m_showPolygons;
    std::unique_ptr<CFloatProperty> m_logoDuration;
    std::unique_ptr<CFloatProperty> m_logoFadeDuration;
    std::unique_ptr<CStringProperty> m_language;
    CSettings m_defaultSettings;
    std::string m_configPlace;
    std::string m_notReadText;
    std::string m_unreadPlace;
    std::string m_unreadReason;
    std::optional<std::string> m_personalFolderNameAsWritten;
};

extern CConfigMan* g_pConfigMan;
