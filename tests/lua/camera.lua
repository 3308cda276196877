-- The camera library.
checkCases({
    {"getPosition count", camera.getPosition, {1}, err = "camera.getPosition: Invalid number of arguments (0 expected, 1 given)"},
    {"setZoom count", camera.setZoom, {}, err = "camera.setZoom: Invalid number of arguments (1 expected, 0 given)"},
    {"setViewSize count", camera.setViewSize, {1}, err = "camera.setViewSize: Invalid number of arguments (2 expected, 1 given)"},
})

camera.setPosition(30, -20)
assertSame({camera.getPosition()}, {30, -20}, nil, "position")
camera.setAngle(90)
assertSame(camera.getAngle(), 90, 1e-4, "angle")
camera.setAngle(0)

-- Zoom in percent; 1 percent and below (or not a number) is 1.
for _, c in ipairs({{200, 200}, {50, 50}, {0, 1}, {-50, 1}, {0.5, 1}, {"x", 1}}) do
    camera.setZoom(c[1])
    assertSame(camera.getZoom(), c[2], 1e-4, "zoom " .. tostring(c[1]))
end
camera.setZoom(100)

camera.setViewSize(0, 600)
assertSame({camera.getViewSize()}, {1, 600}, nil, "view size floor")
camera.setViewSize(1024, 768)
assertSame({camera.getViewSize()}, {1024, 768}, nil, "view size")

local wx, wy = camera.screenToWorld(100, 200)
assertSame({camera.worldToScreen(wx, wy)}, {100, 200}, 1e-3, "screen and world round trip")
camera.setZoom(200)
local zx = camera.screenToWorld(100, 200)
assert(math.abs(zx - wx) > 1, "zoom changes the world point under a pixel")
camera.setZoom(100)
camera.setPosition(0, 0)
