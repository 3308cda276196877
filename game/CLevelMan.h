#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/CRegistry.h"
#include "core/CSingleton.h"
#include "core/IInputHandler.h"
#include "core/ISerializable.h"
#include "core/PtrSet.h"
#include "core/Vector2.h"
#include "game/CScriptFile.h"
#include "game/IPackListener.h"
#include "scene/CObjectWatch.h"
#include "scene/CPointerRouter.h"

class CGameObject;
class CGUIPack;
class CLocationPack;
class LoaderScreen;
class TiXmlElement;

// The level manager: the running level with its name, loader screen,
// handlers and scripts, the location packs loaded for it (owned), the
// current location, the registries of location packs and scene objects,
// and the level's GUI packs, which live in the GUI manager. Each frame it
// picks the hovered scene object, updates and draws the current location
// and its hint, and passes input to the objects under the cursor.
//
// Its part of a saved game (LevelStateRecord): u32 pack count, one pack
// record per registered location pack in ID order, the current pack's
// u32 ID (0xFFFFFFFF for none), the counted strings level name,
// start_location, loader-screen name, on_init, on_load, on_update,
// on_saving_state and on_load_state, then u32 GUI pack count and each
// level GUI pack's ID in the GUI manager.
class CLevelMan : public CSingleton, public IInputHandler, public ISerializable, public IPackListener {
public:
    CLevelMan();
    ~CLevelMan() override;

    // ------------------------------------------------------ levels
    // Loads a level folder; an empty start location means the level's own.
    // False, with the running level untouched, when the folder or its
    // level.xml is missing or does not parse.
    bool LoadLevelFile(const std::string& folder, const std::string& startLocation);
    // Closes the level's GUI packs, then clears the level.
    void UnloadLevel();
    // Forgets the level: its packs are queued for deletion and both
    // registries emptied. Handlers, loader screen and current pack stay.
    void Clear();
    bool ParseLevel(TiXmlElement* root);
    void SetLoaderScreen(const std::string& name);
    void DrawLoadingFrame();
    void ReleaseGUIPacks();
    bool IsOwnedGUIPack(const CGUIPack* pack) const;
    // The GUI manager has taken the pack: it is no longer owned here.
    void ReleaseOwnedGUIPack(const CGUIPack* pack);

    // ---------------------------------------------- location packs
    bool LoadLocationPack(const std::string& name);
    bool AddLocationPack(CLocationPack* pack);
    bool RemoveLocationPack(CLocationPack* pack);
    bool SetLocationPack(CLocationPack* pack);
    // The registered location pack named so, or null.
    CLocationPack* FindLocationPack(const std::string& name) const;
    void UnregisterObject(CGameObject* object);

    // --------------------------------------------------- the frame
    bool UpdateHover(bool pickAllowed);
    void PickAt(bool pickAllowed);
    void Update();
    void PostUpdate();
    void Render();
    bool DrawHint();

    bool OnClick(u32 button) override;
    bool OnMouseDown(u32 button) override;
    bool OnMouseUp(u32 button) override;
    bool OnMouseMove() override;
    bool OnKeyDown(u32 key) override;

    void OnPackDeInit(CPack* pack) override;

    // ------------------------------------------------- saved games
    void BeforeSaveState();
    void AfterLoadState();
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // Draws one frame of a loader screen: its progress bar shows step of
    // count (the maximum is at least 1), then its pack's root is drawn
    // when the device is usable. Nothing without a loader screen.
    static void DrawLoaderScreen(LoaderScreen* screen, int step, int count);

    // --------------------------------------------------- accessors
    const std::string& GetLevelName() const { return m_levelName; }
    LoaderScreen* GetLoaderScreen() const { return m_loaderScreen; }
    std::string GetLoaderScreenName() const;
    CRegistry& GetLocationRegistry() { return m_packRegistry; }
    CRegistry& GetObjectRegistry() { return m_objectRegistry; }
    CLocationPack* GetCurrentPack() const { return m_currentPack; }
    CGameObject* GetHovered() const { return m_router.GetHovered(); }
    CGameObject* GetCaptured() const { return m_router.GetCaptured(); }
    const std::vector<CGameObject*>& GetHitList() const { return m_router.GetHits(); }
    const std::vector<CGameObject*>& GetClickQueue() const { return m_router.GetClickQueue(); }
    void ClearClickQueue() { m_router.ClearClickQueue(); }
    void RemoveFromClickQueue(CGameObject* object) { m_router.RemoveFromClickQueue(object); }
    const std::vector<CGUIPack*>& GetLevelGUIPacks() const { return m_levelGUIPacks; }
    const std::string& GetStartLocation() const { return m_startLocation; }
    int GetLoadingStep() const { return m_loadingStep; }
    int GetLoadingStepCount() const { return m_loadingStepCount; }

private:
    // Tells input that the level's screen changed: a level came or went, or
    // its location changed.
    void NoteScreenChange() const;
    // Every registered pack, in ID order.
    std::vector<CLocationPack*> GetRegisteredPacks() const;
    // The objects of every registered pack's tree, pack by pack in ID order.
    std::vector<CGameObject*> CollectLevelObjects() const;
    void ParseLocations(TiXmlElement* section);
    // Tells the author that the start location names no location of the
    // level: the level file's start_location when root is given, else the
    // one a script gave with the level's folder.
    void ReportStartNotFound(const TiXmlElement* root, const std::string& folder) const;
    void ParseGUIs(TiXmlElement* section);
    void StepLoading();
    void RunLevelHandler(const std::string& text);
    bool IsLive(CGameObject* object) const;

    std::string m_levelName;
    LoaderScreen* m_loaderScreen = nullptr;
    std::vector<CLocationPack*> m_levelLocationPacks;
    std::vector<CGUIPack*> m_levelGUIPacks;
    // GUI packs loaded for the level and not yet handed to the GUI manager:
    // owned here until the GUI manager takes one (then it alone owns it and
    // deletes it when it closes it), deleted here otherwise.
    std::vector<std::unique_ptr<CGUIPack>> m_ownedGUIPacks;
    CRegistry m_packRegistry;
    CLocationPack* m_currentPack = nullptr;
    CRegistry m_objectRegistry;
    PtrSet<CLocationPack> m_packsToDelete;
    CLocationPack* m_framePack = nullptr;
    // The objects the frame updates; an entry becomes null when its object
    // ends, until the next hover pass renews the list.
    std::vector<CGameObject*> m_frameObjects;
    CObjectWatch m_frameWatch;
    std::vector<CScriptFile> m_levelScripts;
    std::string m_startLocation;
    std::string m_onInit;
    std::string m_onLoad;
    std::string m_onUpdate;
    std::string m_onSavingState;
    std::string m_onLoadState;
    int m_loadingStep = 0;
    int m_loadingStepCount = 1;
    // Counts level clears, so that a walk run by handlers can tell that a
    // handler replaced the level under it.
    u32 m_levelGeneration = 0;
    // Routes the mouse to the current location's objects; an object gets
    // events only while it is in the scene-object registry. Last, so that
    // it goes first.
    CPointerRouter m_router;
};

extern CLevelMan* g_pLevelMan;
