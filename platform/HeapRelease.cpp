#include "platform/HeapRelease.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>  // defines __GLIBC__ with the C library
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

constexpr int MaxArenas = 2;
// The user's thread alone asks, holds and serves.
bool g_releasePending = false;  // asked for and not yet served
bool g_releaseDue = false;  // its pause came while a hold lived
int g_holds = 0;
int g_releases = 0;

void ArmRelease(QCoreApplication& application)
{
    QTimer::singleShot(IdleReleaseDelayMs, &application, [] {
        if (g_holds > 0) {
            g_releaseDue = true;
            return;
        }
        g_releasePending = false;
        ReleaseFreedHeap();
    });
}

} // namespace

void LimitHeapGrowth()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, MaxArenas);
#endif
}

void ReleaseFreedHeap()
{
    ++g_releases;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReleaseFreedHeapWhenIdle()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        ReleaseFreedHeap();
        return;
    }
    if (g_releasePending)
        return;
    g_releasePending = true;
    ArmRelease(*application);
}

int FreedHeapReleases()
{
    return g_releases;
}

HeapReleaseHold::HeapReleaseHold()
{
    ++g_holds;
}

HeapReleaseHold::~HeapReleaseHold()
{
    if (--g_holds > 0 || !std::exchange(g_releaseDue, false))
        return;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        ArmRelease(*application);
    } else {
        g_releasePending = false;
        ReleaseFreedHeap();
    }
}

} // namespace platform
