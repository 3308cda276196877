#pragma once
// The engine's small value types.
#include "core/Color.h"
#include "core/Matrix3.h"
#include "core/Quad.h"
#include "core/RectF.h"
#include "core/Vector2.h"
