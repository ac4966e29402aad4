#pragma once

#include <cstdint>

// The game's source of chance: the run-time library's linear congruential generator,
// reproduced exactly and never seeded, so every run of the same battle repeats itself.
class CRandom
{
public:
    static constexpr std::uint32_t kInitialState = 1;
    static constexpr int kMax = 0x7FFF;

    // The next value, 0 .. 32767.
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

    void Reset(std::uint32_t state = kInitialState) { m_state = state; }
    std::uint32_t State() const { return m_state; }

private:
    std::uint32_t m_state = kInitialState;
};

// Sounds and presentations draw from this one, so the timing of a sound never changes a
// battle. Each battle has a generator of its own for its rules.
CRandom& PresentationRandom();
// Back to its first value (tests, and a frontend that wants a fresh run).
void ResetPresentationRandom();

// lo + r / (32767 / (hi - lo + 1)), limited to hi, with r drawn from the generator.
// The top of the range is therefore slightly more likely than the others.
int RandomRange(CRandom& generator, int lo, int hi);
