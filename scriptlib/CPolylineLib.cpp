// The `polyline` library: the line colour and the vertices (measured from
// the pivot) of scene polylines.
#include "scene/CPolyline.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CPolylineLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr CLibTarget<CPolyline> Polyline{.library = "polyline",
    .registry = CObjectLib::Registry,
    .classBit = ClassMask::Polyline};

using Rows = CPolylineRows<Polyline, true>;

constexpr auto Table = LibTable(
    std::array{
        Bind<"getColor", Rows::Polyline, Rows::Colors::getColor, 0>,
        Bind<"setColor", Rows::Polyline, Rows::Colors::setColor, 3>,
        Bind<"getAlpha", Rows::Polyline, Rows::Colors::getAlpha, 0>,
        Bind<"setAlpha", Rows::Polyline, Rows::Colors::setAlpha, 1>,
    },
    Rows::Vertices);
} // namespace

const CLibRow* const PolylineLibFunctions = Table.data();
