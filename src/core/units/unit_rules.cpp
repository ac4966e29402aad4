/*
 * Passes a unit's draw to the toolkit overload that takes the generator itself, so the call does
 * not recurse.
 */
#include "core/units/unit_rules.h"

#include "core/toolkit/random.h"

int RandomRange(IUnitRules& rules, int lo, int hi)
{
    return RandomRange(rules.Random(), lo, hi);
}
