/*
 * Builds one shared registry from the static class descriptors and hands out a reference to it; a
 * class that game files should be able to name has to have its classInfo listed here.
 */
#include "core/game/game_classes.h"

#include "core/archive/class_registry.h"
#include "core/archive/ob_array.h"
#include "core/board/war_cell.h"
#include "core/board/war_zone.h"
#include "core/units/army.h"
#include "core/units/art_brigade.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"

const CClassRegistry& GameClassRegistry()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const CClassRegistry registry{
        &CObArray::classInfo,    &CWarCell::classInfo,    &CWarZone::classInfo,
        &CArmy::classInfo,       &CCorps::classInfo,      &CDivision::classInfo,
        &CInfBrigade::classInfo, &CCavBrigade::classInfo, &CArtBrigade::classInfo,
    };
    return registry;
}
