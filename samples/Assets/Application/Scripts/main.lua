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

-- The engine writes its check of this run into the current player's
-- folder, by which the scripts find the players' files
-- (saveFiles.confirmCurrent); what earlier versions left there goes once
-- it is found (saveFiles.removeLeftovers).
saveFiles.confirmCurrent()
