-- Draws N textured 64 x 64 alpha-blended sprites per frame at the positions
-- renderer_bench uses and prints the mean milliseconds per frame, of the
-- clock and of the CPU time of the whole process (all threads):
--   love tests/bench/love_sprites N [seconds] [scene]
-- scene: "plain" (the default), "translucent" (alpha 128 everywhere) or
-- "turned" (sprite i turned clockwise by (i mod 7) x 0.1 rad about its upper
-- left corner), as renderer_bench's Sprites, TranslucentSprites and
-- TurnedSprites.
-- Output: "love sprites=N frames=F ms_per_frame=M cpu_ms_per_frame=C".

local size = 64

-- The benchmark's generator: seed = seed * 1103515245 + 12345 (mod 2^32),
-- coordinate = (seed >> 8) mod (extent - 64). Multiplied in 16-bit halves
-- so that doubles stay exact.
local function nextSeed(seed)
    local a = 1103515245
    local lo = seed * (a % 65536)
    local hi = (seed * math.floor(a / 65536)) % 65536
    return (lo + hi * 65536 + 12345) % 4294967296
end

local function positions(count)
    local list = {}
    local seed = 12345
    for i = 1, count do
        seed = nextSeed(seed)
        local x = math.floor(seed / 256) % (1024 - size)
        seed = nextSeed(seed)
        local y = math.floor(seed / 256) % (768 - size)
        list[i] = {x, y}
    end
    return list
end

-- The benchmark's sprite: red and green ramps, blue 160, a half-transparent
-- border four pixels wide on the left and top.
local function spriteImage()
    local data = love.image.newImageData(size, size)
    for y = 0, size - 1 do
        for x = 0, size - 1 do
            local alpha = (x < 4 or y < 4) and 128 or 255
            data:setPixel(x, y, (x * 4) / 255, (y * 4) / 255, 160 / 255, alpha / 255)
        end
    end
    local image = love.graphics.newImage(data)
    image:setFilter("linear", "linear")
    return image
end

function love.run()
    local count = tonumber(arg[2]) or 1000
    local seconds = tonumber(arg[3]) or 3
    local scene = arg[4] or "plain"
    local alpha = scene == "translucent" and 128 / 255 or 1
    local turned = scene == "turned"
    local image = spriteImage()
    local list = positions(count)
    local function frame()
        love.event.pump()
        for _ in love.event.poll() do end
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.graphics.setColor(1, 1, 1, alpha)
        for i = 1, count do
            local p = list[i]
            -- i counts from 1 here, from 0 in renderer_bench.
            local angle = turned and ((i - 1) % 7) * 0.1 or 0
            love.graphics.draw(image, p[1], p[2], angle)
        end
        love.graphics.present()
    end
    return function()
        for _ = 1, 10 do frame() end
        local frames = 0
        local cpuStart = os.clock()
        local start = love.timer.getTime()
        local now = start
        while now - start < seconds do
            frame()
            frames = frames + 1
            now = love.timer.getTime()
        end
        print(string.format("love sprites=%d frames=%d ms_per_frame=%.3f cpu_ms_per_frame=%.3f", count, frames,
            (now - start) * 1000 / frames, (os.clock() - cpuStart) * 1000 / frames))
        io.stdout:flush()
        return 0
    end
end
