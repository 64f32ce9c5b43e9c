/*
 * Supplies the steady clock behind MetafileClock::Steady, and a deadline whose end is fixed from
 * its clock at construction.
 */
#include "platform/metafile/MetafileDeadline.h"

namespace platform {
namespace {

class SteadyClock final : public MetafileClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace

const MetafileClock& MetafileClock::Steady()
{
    static const SteadyClock clock;
    return clock;
}

MetafileDeadline::MetafileDeadline(const MetafileClock& clock, std::chrono::nanoseconds limit)
    : m_clock(clock)
    , m_end(clock.Now() + limit)
{
}

bool MetafileDeadline::Passed()
{
    // Once passed, the clock is no longer read, and the answer stays true even if a test clock
    // moves back.
    if (!m_passed)
        m_passed = m_clock.Now() > m_end;
    return m_passed;
}

} // namespace platform
