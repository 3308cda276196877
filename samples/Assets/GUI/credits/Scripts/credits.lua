-- credits.lua: the credits: the lines of Locale/credits.xml, one label each
-- in the text style the line names, in a scrollable window. After a moment
-- at the top they scroll by themselves to the end; the player can scroll
-- them too.
credits = credits or {}

local SPEED = 75     -- pixels a second
local WAIT = 1.5     -- seconds at the top before scrolling
local STEP = 0.02    -- seconds between two steps
local IDLE = 1       -- seconds without input before they scroll on

local function control(path)
    return screens.control("credits", path)
end

-- The labels fill the window "list", which then becomes the content of the
-- scrollable window, its upper left corner at the content's.
function credits.fill()
    local list = control("list")
    credits.list = list
    local scroller = control("scroller")
    utility.fillGUIControlByCredits(list)
    local width, height = gui.getSize(list)
    gui.link(list, scroller)
    gui.setPosition(list, 0, 0)
    scrollableWindow.setContentSize(scroller, width, height)
    scrollableWindow.setScrollPosition(scroller, 0, 0)
    credits.startScrolling()
end

-- Every opening of the screen scrolls on its own run, so a step of an
-- earlier run that is still due does nothing.
function credits.startScrolling()
    credits.run = (credits.run or 0) + 1
    credits.last = utility.getTime() + WAIT
    utility.scheduleCommand(WAIT, "credits.step(" .. credits.run .. ")")
end

-- A step moves the credits on by the time since the last one, unless the
-- player has just used the mouse or keys: then the player scrolls, and
-- the credits go on from there once the player lets them be.
function credits.step(run)
    if run ~= credits.run or not screens.isOpen("credits") then
        return
    end
    local now = utility.getTime()
    local elapsed = now - credits.last
    credits.last = now
    if utility.getIdleTime() >= IDLE then
        local scroller = control("scroller")
        local _, y = scrollableWindow.getScrollPosition(scroller)
        local _, range = scrollableWindow.getScrollSize(scroller)
        if y < range then
            scrollableWindow.setScrollPosition(scroller, 0, math.min(range, y + elapsed * SPEED))
        end
    end
    utility.scheduleCommand(STEP, "credits.step(" .. run .. ")")
end

function credits.close()
    credits.run = (credits.run or 0) + 1
    screens.close("credits")
end
