-- The polygon and polyline libraries.
local pg, pl, crate = id("layer/polygon"), id("layer/polyline"), id("layer/sprite")

checkCases({
    {"polygon getColor", polygon.getColor, {pg}, results = {10, 20, 30}},
    {"polygon getAlpha", polygon.getAlpha, {pg}, results = {100}},
    {"polygon on polyline", polygon.getColor, {pl}, err = "polygon.getColor failed: Polygon not found"},
    {"polygon on sprite", polygon.setAlpha, {crate, 1}, err = "polygon.setAlpha failed: Polygon not found"},
    {"polygon count", polygon.setColor, {pg, 1, 2}, err = "polygon.setColor: Invalid number of arguments (4 expected, 3 given)"},
    {"polyline on polygon", polyline.getVertexCount, {pg}, err = "polyline.getVertexCount failed: Polyline not found"},
    {"polyline count", polyline.addVertex, {pl, 1}, err = "polyline.addVertex: Invalid number of arguments (3 expected, 2 given)"},
    {"polyline getColor", polyline.getColor, {pl}, results = {1, 2, 3}},
    {"polyline getVertexCount", polyline.getVertexCount, {pl}, results = {3}},
    {"polyline getVertex", polyline.getVertex, {pl, 1}, results = {0, 5}},
    {"polyline getVertex out of range", polyline.getVertex, {pl, 3}, results = {-10, -5}},
    {"polyline deleteVertex out of range", polyline.deleteVertex, {pl, 3}, results = {false}},
})

-- setColor sets alpha 255; setAlpha keeps the colour.
polygon.setColor(pg, 300, -4, 12.9)
assertSame({polygon.getColor(pg)}, {255, 0, 12}, nil, "polygon colour")
assert(polygon.getAlpha(pg) == 255)
polygon.setAlpha(pg, 7)
assertSame({polygon.getColor(pg)}, {255, 0, 12}, nil, "polygon colour after alpha")
polyline.setAlpha(pl, 300)
assert(polyline.getAlpha(pl) == 255)
polyline.setAlpha(pl, -4)
assert(polyline.getAlpha(pl) == 0)
polyline.setColor(pl, 9, 8, 7)
assertSame({polyline.getColor(pl)}, {9, 8, 7}, nil, "polyline colour")
assert(polyline.getAlpha(pl) == 255)

-- Vertices are measured from the pivot (10, 5).
polyline.clearVertices(pl)
assert(polyline.getVertexCount(pl) == 0)
polyline.addVertex(pl, 1, 1)
assertSame({polyline.getVertex(pl, 0)}, {1, 1}, nil, "added vertex")
polyline.addVertex(pl, 2, 2)
polyline.addVertex(pl, 3, 3)
polyline.insertVertex(pl, 0, 0, 0)
polyline.insertVertex(pl, 99, 9, 9)
polyline.insertVertex(pl, -1, 8, 8)
local points = {}
for i = 0, polyline.getVertexCount(pl) - 1 do
    local x = polyline.getVertex(pl, i)
    points[#points + 1] = x
end
assertSame(points, {0, 1, 2, 3, 9, 8}, nil, "vertex order")
polyline.setVertex(pl, 1, 5, 6)
assertSame({polyline.getVertex(pl, 1)}, {5, 6}, nil, "set vertex")
polyline.setVertex(pl, 50, 5, 6)
assert(polyline.deleteVertex(pl, 0) == true)
assert(polyline.getVertexCount(pl) == 5)
assert(polyline.deleteVertex(pl, -1) == false)
