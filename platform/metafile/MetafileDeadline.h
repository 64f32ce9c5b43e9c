#pragma once

#include "platform/metafile/MetafileClock.h"

#include <chrono>

namespace platform {

// When a play must stop: limit after it started, on clock. The player asks before each record and
// inside the loops that can run long within one (glyphs, region rectangles, gradient triangles and
// rows, mask halves, subpaths, the rows of a picture shrunk by its stretch mode); once passed it stays
// passed, so that nothing more is drawn.
class MetafileDeadline {
public:
    MetafileDeadline(const MetafileClock& clock, std::chrono::nanoseconds limit);

    bool Passed();

private:
    const MetafileClock& m_clock;
    MetafileClock::TimePoint m_end;
    bool m_passed = false;
};

} // namespace platform
