/*
 * Reads the steady clock as seconds in a double, fractions included.
 */
#include "engine/base/clock.hpp"

#include <chrono>

namespace qf {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace qf
