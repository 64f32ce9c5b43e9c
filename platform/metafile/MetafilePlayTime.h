#pragma once

#include "platform/metafile/MetafileClock.h"

#include <chrono>

namespace platform {

// How long one play of a metafile may take, and the clock that times it. The screen allows a second
// a bubble, so that a repaint stays responsive whatever the file; the saved and sent picture allows
// ten, so that a bubble the screen drew whole is saved whole over scenes up to 4096 x 3072. A play
// that runs out of time cuts its file there for every later play (MetafileCuts).
struct MetafilePlayTime {
    static constexpr std::chrono::milliseconds kScreenLimit{1000};
    static constexpr std::chrono::milliseconds kExportLimit{10000};

    std::chrono::milliseconds limit = kScreenLimit;
    const MetafileClock* clock = &MetafileClock::Steady();

    static MetafilePlayTime Screen() { return {}; }
    static MetafilePlayTime Export() { return {kExportLimit, &MetafileClock::Steady()}; }
};

} // namespace platform
