#pragma once

#include "platform/metafile/MetafileClock.h"
#include "platform/metafile/MetafilePlayTime.h"

#include <chrono>

// A clock for metafile plays that moves on by step each time it is read (standing still with no step),
// so that where a play runs out of time depends on what it does, never on the machine's speed.
class FakeMetafileClock final : public platform::MetafileClock {
public:
    explicit FakeMetafileClock(std::chrono::nanoseconds step = {}) : m_step(step) {}

    TimePoint Now() const override
    {
        const TimePoint now = m_now;
        m_now += m_step;
        ++m_reads;
        return now;
    }
    int Reads() const { return m_reads; }

private:
    std::chrono::nanoseconds m_step;
    mutable TimePoint m_now{};
    mutable int m_reads = 0;
};

// A play time that never runs out: the tests that are not about time play every record.
inline platform::MetafilePlayTime UntimedPlay()
{
    static const FakeMetafileClock stopped;
    return {platform::MetafilePlayTime::kScreenLimit, &stopped};
}
