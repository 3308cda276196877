-- The profile library: create, list, choose and delete profiles.
checkCases({
    {"none", profile.getCount, {}, results = {0}},
    {"getCurrent none", profile.getCurrent, {}, results = {nil}},
    {"create empty", profile.create, {""}, err = "profile.create failed: Error creating profile"},
    {"delete unknown", profile.delete, {"Nobody"}, err = "profile.delete_ failed: Error deleting profile"},
    {"getDisplayName past", profile.getDisplayName, {0}, err = "profile.getDisplayName failed: profile not found"},
    {"getDirectoryName -1", profile.getDirectoryName, {-1}, err = "profile.getDirectoryName failed: profile not found"},
    {"exists count", profile.exists, {}, err = "profile.exists: Invalid number of arguments (1 expected, 0 given)"},
    {"save count", profile.save, {1}, err = "profile.save: Invalid number of arguments (0 expected, 1 given)"},
})

profile.create("Ann")
profile.create("Bob")
expectError("profile.create failed: Error creating profile", profile.create, "Ann")
assert(profile.exists("Ann") and not profile.exists("ann"))
assert(profile.getCount() == 2 and profile.getCurrent() == nil, "create does not choose")
assert(profile.getDisplayName(1) == "Bob")
local annFolder = profile.getDirectoryName(0)
assert(annFolder:match("^prof_%d+$"), annFolder)
assert(test.personalFileExists("Profiles/" .. annFolder))

-- Choosing a profile writes its settings when it has none yet.
profile.setCurrent("Ann")
assert(profile.getCurrent() == "Ann")
assert(test.personalFileExists("Profiles/" .. annFolder .. "/settings.xml"))
profile.setCurrent("Nobody")
assert(profile.getCurrent() == nil)

-- Characters outside the ANSI code page come back as "_"; the code page's
-- own come back as they are.
profile.create("Zo\233")
assert(profile.getDisplayName(2) == "Zo\233")

-- The list file: clear forgets (folders stay until save), load brings back.
profile.save()
profile.clear()
assert(profile.getCount() == 0)
assert(test.personalFileExists("Profiles/" .. annFolder))
profile.load()
assert(profile.getCount() == 3 and profile.exists("Bob"))

-- A list that cannot be written (a folder stands where its temporary file
-- goes) fails; the list written before stays as it was, and the profiles
-- in memory stay.
local written = test.readPersonalFile("Profiles/profiles.bin")
profile.create("Dan")
assert(test.makePersonalFolder("Profiles/profiles.bin.tmp~"))
expectError("profile.save failed: Error saving profiles", profile.save)
assert(test.removePersonalFolder("Profiles/profiles.bin.tmp~"))
assert(test.readPersonalFile("Profiles/profiles.bin") == written, "the list written before stays")
assert(profile.exists("Dan") and profile.getCount() == 4, "the profiles in memory stay")

-- Deleting the current profile leaves none current and removes its folder.
profile.setCurrent("Ann")
profile.delete("Ann")
assert(profile.getCurrent() == nil and not profile.exists("Ann"))
assert(not test.personalFileExists("Profiles/" .. annFolder))

-- clear then save deletes the folders the list no longer names.
local bobFolder = profile.getDirectoryName(0)
profile.clear()
profile.save()
assert(not test.personalFileExists("Profiles/" .. bobFolder))
