// The uniform 32-bit random source every random choice in the game draws from; seedable for repeatable runs.
#pragma once

#include <cstdint>
#include <functional>

namespace eng {

class Random {
public:
    // Uniform over the whole 32-bit range.
    static uint32_t next();
    // Restarts the built-in generator (a 32-bit Mersenne twister) from the seed: same seed, same numbers.
    static void seed(uint32_t value);
    // Seeds from the system's entropy source (the default when nothing was seeded).
    static void seedFromEntropy();
    // Replaces the generator (tests feed fixed sequences); an empty function restores the built-in one.
    static void setSource(std::function<uint32_t()> source);
    // Uniform in [0, 1).
    static float nextFloat();
};

}  // namespace eng
