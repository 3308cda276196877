-- Helpers of the script-library tests.

-- The ID of a fixture object by its path below the location.
function id(path)
    local found = object.getIDByPath("fixture" .. (path ~= "" and "/" .. path or ""))
    assert(found ~= 4294967295, "no fixture object " .. path)
    return found
end

-- Calls f with the arguments and checks that it raises an error ending in
-- the expected text (the script position stands in front of it).
function expectError(expected, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "no error, expected: " .. expected)
    err = tostring(err)
    assert(err:sub(-#expected) == expected, string.format("expected error %q, got %q", expected, err))
end

-- Runs every case {name, f, args, results...} of the table: when `err` is
-- set the call must fail with it, else it must give the results (numbers
-- compared within `tolerance` when it is set).
function checkCases(cases)
    for i, c in ipairs(cases) do
        local label = c[1] or tostring(i)
        if c.err then
            expectError(c.err, c[2], unpack(c[3] or {}))
        else
            local got = {pcall(c[2], unpack(c[3] or {}))}
            assert(got[1], label .. ": " .. tostring(got[2]))
            local want = c.results or {}
            assert(#got - 1 == #want, string.format("%s: %d results, expected %d", label, #got - 1, #want))
            for k, w in ipairs(want) do
                local g = got[k + 1]
                if c.tolerance and type(w) == "number" then
                    assert(math.abs(g - w) <= c.tolerance, string.format("%s: result %d is %s, expected %s", label, k, tostring(g), tostring(w)))
                else
                    assert(g == w, string.format("%s: result %d is %s, expected %s", label, k, tostring(g), tostring(w)))
                end
            end
        end
    end
end

-- Compares two values or lists of values.
function same(a, b, tolerance)
    if type(a) == "table" then
        if #a ~= #b then return false end
        for i = 1, #a do
            if not same(a[i], b[i], tolerance) then return false end
        end
        return true
    end
    if tolerance and type(a) == "number" and type(b) == "number" then
        return math.abs(a - b) <= tolerance
    end
    return a == b
end

function assertSame(a, b, tolerance, label)
    local function show(v)
        if type(v) ~= "table" then return tostring(v) end
        local parts = {}
        for i = 1, #v do parts[i] = tostring(v[i]) end
        return "{" .. table.concat(parts, ", ") .. "}"
    end
    assert(same(a, b, tolerance), string.format("%s: got %s, expected %s", label or "value", show(a), show(b)))
end

-- One frame after the clock moved by the seconds (test.advance), with the
-- test's own table of C functions kept aside meanwhile: it is no part of a
-- saved game, and the frame may save one.
function advanceSaving(seconds)
    local t = test
    test = nil
    t.advance(seconds)
    test = t
end

-- Writes the guide's example of the game file (docs/authoring.md, under
-- "File: `Assets/…`") into the test's assets folder.
function useGuideFile(name)
    local asset = name:match("^Assets/(.+)$")
    assert(asset, "not an asset: " .. name)
    test.writeAsset(asset, test.guideFile(name))
end
