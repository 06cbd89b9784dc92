#include "engine/base/Random.h"

#include <mutex>
#include <random>

namespace eng {
namespace {
struct RandomState {
    std::mutex mutex;
    std::mt19937 generator{std::random_device{}()};
    std::function<uint32_t()> source;
};
// Never destroyed, like every process-wide state of the engine: code that runs while the program exits
// may still use it.
RandomState& state() {
    static RandomState* const s = new RandomState();
    return *s;
}
}  // namespace

uint32_t Random::next() {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.source) return s.source();
    return static_cast<uint32_t>(s.generator());
}

void Random::seed(uint32_t value) {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.generator.seed(value);
}

void Random::seedFromEntropy() { seed(std::random_device{}()); }

void Random::setSource(std::function<uint32_t()> source) {
    RandomState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

float Random::nextFloat() {
    // 24 random bits: every value is exact in a float and strictly below 1.
    return static_cast<float>(next() >> 8) / 16777216.f;
}

}  // namespace eng
