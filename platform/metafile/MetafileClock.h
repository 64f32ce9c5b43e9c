#pragma once

#include <chrono>

namespace platform {

// What times a metafile's play: the steady clock, or a clock of a test's own.
class MetafileClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~MetafileClock() = default;
    virtual TimePoint Now() const = 0;

    // std::chrono::steady_clock, shared by every play.
    static const MetafileClock& Steady();
};

} // namespace platform
