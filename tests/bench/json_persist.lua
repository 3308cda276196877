-- Reference for the persistence benchmark: the data of BM_PersistPlain
-- encoded and decoded by lua-cjson. Run with Debian's lua5.1 and lua-cjson:
--   lua5.1 tests/bench/json_persist.lua [rounds]
-- Prints "json encode_mvalues_per_s=E decode_mvalues_per_s=D": the median
-- over the rounds, in CPU time, as compare_persist.sh takes the engine's.
local cjson = require("cjson")

local tables = 100000
local valuesPerTable = 9

local root = {}
for i = 1, tables do
    root[i] = { id = i, name = 'item' .. i, x = i * 0.5, y = -i, found = (i % 3 == 0),
                tags = { 'a', 'b', i % 10 } }
end

local function median(times)
    table.sort(times)
    local n = #times
    if n % 2 == 1 then
        return times[(n + 1) / 2]
    end
    return (times[n / 2] + times[n / 2 + 1]) / 2
end

local rounds = tonumber(arg[1]) or 5
local encodeTimes, decodeTimes = {}, {}
local text
for round = 1, rounds do
    collectgarbage()
    local start = os.clock()
    text = cjson.encode(root)
    encodeTimes[round] = os.clock() - start
    collectgarbage()
    start = os.clock()
    local back = cjson.decode(text)
    decodeTimes[round] = os.clock() - start
    assert(#back == tables)
end

local values = tables * valuesPerTable
print(string.format("json encode_mvalues_per_s=%.3f decode_mvalues_per_s=%.3f bytes=%d",
    values / median(encodeTimes) / 1e6, values / median(decodeTimes) / 1e6, #text))
