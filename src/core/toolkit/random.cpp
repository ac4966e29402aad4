#include "core/toolkit/random.h"

#include <algorithm>
#include <cstdint>

CRandom& PresentationRandom()
{
    static CRandom generator;
    return generator;
}

void ResetPresentationRandom()
{
    PresentationRandom().Reset();
}

int RandomRange(CRandom& generator, int lo, int hi)
{
    // Always draw, so a degenerate range still advances the sequence the same way.
    const std::int64_t r = generator.Next();
    if (hi < lo)
        return hi;
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    // Spans wider than the generator would divide by zero; they get one value per step.
    const std::int64_t step = std::max<std::int64_t>(1, CRandom::kMax / span);
    return static_cast<int>(std::min<std::int64_t>(lo + r / step, hi));
}
