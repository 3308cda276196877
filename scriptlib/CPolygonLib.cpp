// The `polygon` library: the fill colour of scene polygons.
#include "core/CColorProperty.h"
#include "scene/CPolygon.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
// Looks up IDs in the scene-object registry and keeps only objects whose class mask has the
// Polygon bit; this reason goes with a miss.
constexpr CLibTarget<CPolygon> Polygon{.library = "polygon",
    .registry = CObjectLib::Registry,
    .classBit = ClassMask::Polygon,
    .notFound = "Polygon not found"};

using Colors = CColorOperations<&CPolygon::GetBackColorProperty>;

// Each colour row acts on the polygon's back colour property: setColor takes red, green and blue,
// and setAlpha takes one value.
constexpr auto Table = LibTable(std::array{
    Bind<"getColor", Polygon, Colors::getColor, 0>,
    Bind<"setColor", Polygon, Colors::setColor, 3>,
    Bind<"getAlpha", Polygon, Colors::getAlpha, 0>,
    Bind<"setAlpha", Polygon, Colors::setAlpha, 1>,
});
} // namespace

const CLibRow* const PolygonLibFunctions = Table.data();
