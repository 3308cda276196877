-- A game written in ordinary Lua saves and loads: standard-library
-- functions kept in locals and upvalues, objects of a pure-Lua class
-- library (Debian's Penlight: a List and a class, whose modules keep
-- io.stdout and the like), and coroutines holding such locals or
-- suspended inside loops over library iterators.
package.path = "/usr/share/lua/5.1/?.lua;" .. package.path
local advance = advanceSaving

profile.create("Ola")
profile.setCurrent("Ola")

local insert, concat = table.insert, table.concat
bag = {}
function add(item)
    insert(bag, item)
    return concat(bag, ",")
end
add("key")

local List = require("pl.List")
local class = require("pl.class")
inventory = List({"key", "lamp"})
Lantern = class()
function Lantern:_init(oil)
    self.oil = oil
end
function Lantern:burn(hours)
    self.oil = self.oil - hours
    return self.oil
end
lantern = Lantern(10)
lantern:burn(3)

ticker = coroutine.create(function()
    local upper, format = string.upper, string.format
    local count = 0
    while true do
        count = count + 1
        coroutine.yield(format("%s %d", upper("tick"), count))
    end
end)
assert(select(2, coroutine.resume(ticker)) == "TICK 1")

-- Suspended inside loops over ipairs and pairs, whose iterators it holds.
walker = coroutine.create(function(list, set)
    for _, item in ipairs(list) do
        coroutine.yield(item)
    end
    for key in pairs(set) do
        coroutine.yield(key)
    end
    return "done"
end)
assert(select(2, coroutine.resume(walker, {"a", "b"}, {only = true})) == "a")

marker = "saved"
function continueTest()
    assert(marker == "saved", "the save was loaded: " .. tostring(marker))
    assert(add("lamp") == "key,lamp")
    inventory:append("rope")
    assert(tostring(inventory) == "{key,lamp,rope}", tostring(inventory))
    assert(inventory:slice(2, 3):join("+") == "lamp+rope")
    assert(lantern:is_a(Lantern) and lantern:burn(2) == 5)
    local again = Lantern(4)
    assert(again:burn(1) == 3)
    assert(select(2, coroutine.resume(ticker)) == "TICK 2")
    local walked = {}
    while coroutine.status(walker) ~= "dead" do
        walked[#walked + 1] = select(2, coroutine.resume(walker))
    end
    assert(table.concat(walked, ",") == "b,only,done", table.concat(walked, ","))
end
game.saveState("ordinary")
advance(0)
assert(game.isSaveExists("ordinary"), "saved")
marker = "changed"
add("stone")
game.loadState("ordinary")
test = nil
