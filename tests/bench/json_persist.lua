-- Reference for the persistence benchmark: the data of BM_PersistPlain
-- encoded and decoded by lua-cjson. Run with Debian's lua5.1 and lua-cjson:
--   lua5.1 tests/bench/json_persist.lua [rounds]
-- Prints "json encode_mvalues_per_s=E decode_mvalues_per_s=D": the mean
-- over the rounds, in CPU time, as the engine's benchmark reports them.
local cjson = require("cjson")

local tables = 100000
local valuesPerTable = 9

local root = {}
for i = 1, tables do
    root[i] = { id = i, name = 'item' .. i, x = i * 0.5, y = -i, found = (i % 3 == 0),
                tags = { 'a', 'b', i % 10 } }
end

local rounds = tonumber(arg[1]) or 5
local encodeTime, decodeTime = 0, 0
local text
for _ = 1, rounds do
    collectgarbage()
    local start = os.clock()
    text = cjson.encode(root)
    encodeTime = encodeTime + (os.clock() - start)
    collectgarbage()
    start = os.clock()
    local back = cjson.decode(text)
    decodeTime = decodeTime + (os.clock() - start)
    assert(#back == tables)
end

local values = tables * valuesPerTable * rounds
print(string.format("json encode_mvalues_per_s=%.3f decode_mvalues_per_s=%.3f bytes=%d",
    values / encodeTime / 1e6, values / decodeTime / 1e6, #text))
