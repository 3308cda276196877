-- The sample game's application script: the first profile.

-- The player's profile: made on the first start, current from then on. Its
-- name is in the game's language ("Player", "Spieler").
if profile.getCurrent() == nil then
    local name = utility.getStringByID("default_player")
    if name == "" then
        name = "Player"
    end
    if not profile.exists(name) then
        profile.create(name)
    end
    profile.setCurrent(name)
    -- A list that cannot be written now is tried again at exit, where the
    -- engine tells of a failure.
    pcall(profile.save)
end
