-- The 28 libraries are registered, dotted names as fields of their parent,
-- and the libraries hold exactly their 689 functions.
local libraries = {
    "object", "sprite", "text", "polygon", "polyline", "particleSystem", "camera", "utility", "gui", "cursor",
    "control", "textControl", "checkBox", "scrollBar", "progressBar", "listBox", "scrollableWindow",
    "layoutWindow", "layoutWindow.location", "layoutWindow.gui", "level", "location", "guiPack", "animation",
    "sound", "system", "game", "profile",
}
assert(#libraries == 28)

local function library(name)
    local t = _G
    for part in name:gmatch("[^.]+") do
        t = t[part]
        if t == nil then return nil end
    end
    return t
end

for _, name in ipairs(libraries) do
    assert(type(library(name)) == "table", "library " .. name .. " is missing")
end

local functions = {
    object = {
        "getIDByPath", "isIDValid", "getType", "getClass", "checkClass", "getName", "getPosition", "setPosition",
        "getWorldPosition", "setWorldPosition", "getAngle", "setAngle", "getScale", "setScale", "getSize", "setSize",
        "getVisible", "setVisible", "getNearThanParent", "setNearThanParent", "containsPoint", "containsObject",
        "intersectsObject", "link", "unlink", "bringToFront", "sendToBack", "setDepth", "getParentID", "getChildID",
        "getChilds", "getPath", "getClickAlways", "setClickAlways", "getOnClick", "setOnClick", "getOnMouseDown",
        "setOnMouseDown", "getOnMouseUp", "setOnMouseUp", "getOnMouseEnter", "setOnMouseEnter", "getOnMouseLeave",
        "setOnMouseLeave", "isLuaHandlersEnabled", "setLuaHandlersEnabled", "getHintText", "setHintText",
        "getHintTextID", "setHintTextID", "getCursor", "setCursor", "isUnderCursor", "getAnimationByName",
        "playGlobalAnimation", "isAnimationPlaying", "move", "rotate", "scale", "size", "worldToLocal",
        "localToWorld", "screenToLocal", "localToScreen",
    },
    sprite = {
        "getTexture", "setTexture", "getTextureRect", "setTextureRect", "getColor", "setColor", "getAlpha",
        "setAlpha", "animateColor", "animateTexture", "animateTexRect",
    },
    text = {
        "getFont", "setFont", "getText", "setText", "getTextID", "setTextID", "getTextColor", "setTextColor",
        "getTextColorDisabled", "setTextColorDisabled", "getAligment", "setAligment", "getWrap", "setWrap",
        "applyStyle",
    },
    polygon = {"getColor", "setColor", "getAlpha", "setAlpha"},
    polyline = {
        "getColor", "setColor", "getAlpha", "setAlpha", "clearVertices", "addVertex", "insertVertex",
        "deleteVertex", "getVertex", "setVertex", "getVertexCount",
    },
    particleSystem = {
        "start", "stop", "isPlaying", "getRandomStartDelay", "setRandomStartDelay", "getInterrupt", "setInterrupt",
        "getSpacePath", "setSpacePath", "setSpace", "getParticleSystem", "setParticleSystem", "getEmitter",
        "setEmitter", "getEmitterScale", "setEmitterScale", "getMoveParticlesTogether", "setMoveParticlesTogether",
        "getRotateParticlesTogether", "setRotateParticlesTogether", "getProgress", "setProgress", "getInterval1",
        "setInterval1", "getInterval2", "setInterval2", "getRandom", "setRandom", "getLoopMode", "setLoopMode",
        "getColorMode", "setColorMode", "getTint", "setTint", "getTintStrength", "setTintStrength",
    },
    camera = {
        "getPosition", "setPosition", "getAngle", "setAngle", "getZoom", "setZoom", "getViewSize", "setViewSize",
        "screenToWorld", "worldToScreen",
    },
    utility = {
        "getTime", "getIdleTime", "degToRad", "radToDeg", "rand", "randIntRange", "round", "intersectsLines",
        "appendCommand", "deleteCommand", "scheduleCommand", "deleteScheduledCommand", "clearCommands",
        "clearScheduledCommands", "getStringByID", "fillGUIControlByCredits", "openLink", "getChilds", "getParent",
        "findObject",
    },
    animation = {"play", "resume", "stop", "setProgress", "getProgress", "getDuration", "setLoop", "getLoop", "getName"},
    sound = {
        "getSystemVolume", "setSystemVolume", "getSoundVolume", "setSoundVolume", "getMusicVolume", "setMusicVolume",
        "playSound", "playMusic", "load", "isLoaded", "unload", "unloadAll", "getIDFromLocation", "getIDFromGUI",
        "isValid", "play", "stop", "resume", "isPlaying", "playMusicByID", "getPlayingMusic", "getPlayingSound",
        "getDuration", "getProgress", "setProgress", "getVolume", "setVolume", "getLoop", "setLoop",
    },
    level = {"load", "unload", "getCurrentName", "getLoaderScreen", "setLoaderScreen"},
    location = {
        "getIDByName", "getCurrentID", "getObjectIDByPath", "load", "unload", "setCurrent", "getVisible",
        "setVisible", "getHintTextColor", "setHintTextColor", "getHintBackColor", "setHintBackColor", "getHintFont",
        "setHintFont", "clearClickQueue", "deleteFromClickQueue",
    },
    guiPack = {
        "getIDByName", "getObjectIDByPath", "load", "unload", "bringToFront", "sendToBack", "getVisible",
        "setVisible", "getHintTextColor", "setHintTextColor", "getHintBackColor", "setHintBackColor", "getHintFont",
        "setHintFont",
    },
    game = {
        "saveState", "loadState", "isSaveExists", "deleteSave", "getLoaderScreen", "unloadUnusedResources",
        "isPaused", "setPaused", "isActualPaused", "isActive",
    },
    system = {
        "exit", "getDesktopResolution", "getWindowResolution", "setWindowResolution", "isFullScreenMode",
        "setFullScreenMode", "getVideoModeCount", "getVideoModeDesc", "isSettingsExists", "saveSettings",
        "loadSettings", "resetSettings",
    },
    profile = {
        "exists", "create", "delete", "save", "load", "clear", "getCurrent", "setCurrent", "getCount",
        "getDirectoryName", "getDisplayName",
    },
    cursor = {
        "isStandard", "setStandard", "setFromLocation", "setFromGUI", "reset", "isVisible", "setVisible",
        "getIDFromLocation", "getIDFromGUI", "getName", "getAnimationByName", "isLocked", "lock", "unlock",
        "getPosition",
    },
    gui = {
        "getIDByPath", "isIDValid", "getType", "getClass", "checkClass", "getName", "getPosition", "setPosition",
        "getWorldPosition", "setWorldPosition", "getAngle", "setAngle", "getScale", "setScale", "getSize", "setSize",
        "getVisible", "setVisible", "getNearThanParent", "setNearThanParent", "containsPoint", "containsObject",
        "intersectsObject", "link", "unlink", "bringToFront", "sendToBack", "setDepth", "getParentID", "getChildID",
        "getChilds", "getPath", "getClickAlways", "setClickAlways", "clearClickQueue", "deleteFromClickQueue",
        "getOnClick", "setOnClick", "getOnMouseDown", "setOnMouseDown", "getOnMouseUp", "setOnMouseUp",
        "getOnMouseEnter", "setOnMouseEnter", "getOnMouseLeave", "setOnMouseLeave", "isLuaHandlersEnabled",
        "setLuaHandlersEnabled", "getHintText", "setHintText", "getHintTextID", "setHintTextID", "getCursor",
        "setCursor", "isUnderCursor", "getTexture", "setTexture", "getTextureRect", "setTextureRect", "getColor",
        "setColor", "getAlpha", "setAlpha", "getAnimationByName", "playGlobalAnimation", "isAnimationPlaying", "move",
        "rotate", "scale", "size", "animateColor", "animateTexture", "animateTexRect", "worldToLocal", "localToWorld",
        "screenToLocal", "localToScreen", "getPolylineColor", "setPolylineColor", "getPolylineAlpha",
        "setPolylineAlpha", "clearVertices", "addVertex", "insertVertex", "deleteVertex", "getVertex", "setVertex",
        "getVertexCount", "start", "stop", "isPlaying", "getRandomStartDelay", "setRandomStartDelay", "getInterrupt",
        "setInterrupt", "getSpacePath", "setSpacePath", "setSpace", "getParticleSystem", "setParticleSystem",
        "getEmitter", "setEmitter", "getEmitterScale", "setEmitterScale", "getMoveParticlesTogether",
        "setMoveParticlesTogether", "getRotateParticlesTogether", "setRotateParticlesTogether", "getProgress",
        "setProgress", "getInterval1", "setInterval1", "getInterval2", "setInterval2", "getRandom", "setRandom",
        "getLoopMode", "setLoopMode", "getColorMode", "setColorMode", "getTint", "setTint", "getTintStrength",
        "setTintStrength", "resetFocus", "setFocus",
    },
    control = {"getEnabled", "setEnabled"},
    checkBox = {"getChecked", "setChecked"},
    textControl = {
        "getFont", "setFont", "getText", "setText", "getTextID", "setTextID", "getTextColor", "setTextColor",
        "getTextColorDisabled", "setTextColorDisabled", "getAligment", "setAligment", "applyStyle", "getWrap",
        "setWrap",
    },
    scrollBar = {
        "getMin", "setMin", "getMax", "setMax", "getValue", "setValue", "getLargeChange", "setLargeChange",
        "getSmallChange", "setSmallChange", "getBtnSize", "setBtnSize",
    },
    progressBar = {
        "getMin", "setMin", "getMax", "setMax", "getProgress", "setProgress", "getVertical", "setVertical",
        "getStretch", "setStretch", "getProgressTexture", "setProgressTexture", "getProgressTexRect",
        "setProgressTexRect", "getProgressColor", "setProgressColor", "getProgressAlpha", "setProgressAlpha",
    },
    listBox = {
        "getItemHeight", "setItemHeight", "getScrollPosition", "setScrollPosition", "getScrollVisible",
        "setScrollVisible", "getMultiselect", "setMultiselect", "getItemCount", "getItemIndex", "getItem", "setItem",
        "addItem", "deleteItem", "clearItems", "getSelectedItemCount", "isItemSelected", "selectItem", "deselectItem",
        "clearSelection",
    },
    scrollableWindow = {
        "getContentSize", "setContentSize", "getScrollPosition", "setScrollPosition", "getScrollSize",
        "getShowScroll", "setShowScroll", "getScrollWidth", "setScrollWidth", "getScrollBtnSize", "setScrollBtnSize",
        "scroll",
    },
    -- The two sub-libraries are fields of this table besides its functions.
    layoutWindow = {
        "getVerticalLayout", "setVerticalLayout", "getRowSize", "setRowSize", "getItemSize", "setItemSize",
        "getItemOffset", "setItemOffset", "getContentOffset", "setContentOffset", "addItem", "deleteItem",
        "addItemLocation", "deleteItemLocation", "clearItems", "getItemsCount", "scrollToItem",
    },
}

-- The layout window sub-libraries: the item functions, then the shared groups.
local itemFunctions = {
    "getItemIndex", "addItem", "deleteItem", "addChildFromLocation", "addChildFromGUI", "deleteChildLocation",
    "deleteChildGUI", "clearChilds",
}
local objectFunctions = {
    "getName", "getPosition", "setPosition", "getAngle", "setAngle", "getScale", "setScale", "getSize", "setSize",
    "getVisible", "setVisible", "isLuaHandlersEnabled", "setLuaHandlersEnabled", "getHintText", "setHintText",
    "getHintTextID", "setHintTextID", "getAnimationByName", "playGlobalAnimation", "isAnimationPlaying", "move",
    "rotate", "scale", "size",
}
local function join(...)
    local all = {}
    for _, list in ipairs({...}) do
        for _, f in ipairs(list) do all[#all + 1] = f end
    end
    return all
end
functions["layoutWindow.location"] = join(itemFunctions, objectFunctions, functions.sprite, functions.particleSystem)
functions["layoutWindow.gui"] = join(functions["layoutWindow.location"], functions.text)

local counts = {object = 64, sprite = 11, text = 15, polygon = 4, polyline = 11, particleSystem = 36, camera = 10,
    utility = 20, animation = 9, sound = 29, level = 5, location = 16, guiPack = 14, game = 10, system = 12,
    profile = 11, cursor = 15, gui = 126, control = 2, checkBox = 2, textControl = 15, scrollBar = 12,
    progressBar = 18, listBox = 20, scrollableWindow = 12, layoutWindow = 17, ["layoutWindow.location"] = 79,
    ["layoutWindow.gui"] = 94}
local total = 0

for name, list in pairs(functions) do
    assert(#list == counts[name], name .. " list holds " .. #list)
    total = total + #list
    local expected = {}
    for _, f in ipairs(list) do expected[f] = true end
    local t = library(name)
    for f in pairs(expected) do
        assert(type(t[f]) == "function", name .. "." .. f .. " is missing")
    end
    for key in pairs(t) do
        local field = name == "layoutWindow" and (key == "gui" or key == "location")
        assert(expected[key] or field, name .. "." .. tostring(key) .. " is not one of its functions")
    end
end
assert(total == 689, "the libraries hold " .. total .. " functions")
