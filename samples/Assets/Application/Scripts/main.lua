-- The sample game's application script: the first profile.

-- The player's profile: made on the first start, current from then on.
if profile.getCurrent() == nil then
    if not profile.exists("Player") then
        profile.create("Player")
    end
    profile.setCurrent("Player")
    profile.save()
end
