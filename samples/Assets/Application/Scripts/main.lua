-- main.lua: the sample game's application script: the first player (after
-- screens.lua, whose helpers it uses).

-- The player: made on the first start, current from then on. Its name is
-- in the game's language ("Player", "Spieler"). When the player's folder
-- or the list of players cannot be written, there is no player: the game
-- cannot keep any progress, and says so in the main menu, where "New game"
-- tells it again instead of starting (players.unwritable).
if profile.getCurrent() == nil then
    local name = utility.getStringByID("default_player")
    if name == "" then
        name = "Player"
    end
    if profile.exists(name) or players.make(name) then
        -- A choice that the list cannot keep now is made again at the
        -- next start.
        players.choose(name)
    else
        players.unwritable = true
    end
end

-- The current player's folder is confirmed while it can be written
-- (saveFiles.confirmCurrent).
saveFiles.confirmCurrent()

-- What an earlier version's noting of the save times left behind goes.
saveFiles.removeLeftovers()
